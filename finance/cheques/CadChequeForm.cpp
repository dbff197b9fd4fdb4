/*
 * Shows one received cheque in read-only boxes and, below them, its events in a grid with a line
 * of inputs to add one. The constructor reads the cheque once, builds the widgets and ends by
 * filling the grid through mostraHistorico. historico_ and the grid rows run in parallel, which is
 * how eventoAtual turns the selected row into an event code. incluir and excluir write at once and
 * then reload both; a database error is shown and the dialog stays open.
 */
#include "finance/cheques/CadChequeForm.h"

#include "core/DM.h"
#include "core/documentos/validacao.h"
#include "platform/db/Error.h"
#include "platform/report/Format.h"
#include "platform/ui/DataHoraEdit.h"
#include "platform/ui/Formulario.h"
#include "platform/ui/LimiteTexto.h"
#include "platform/ui/Messages.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
QLineEdit* leitura(QWidget* pai, const char* nome, const QVariant& valor)
{
    auto* e = new QLineEdit(report::formatValue(valor), pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setReadOnly(true);
    return e;
}
} // namespace

TCadChequeForm::TCadChequeForm(int idcheque, QWidget* parent) : QDialog(parent), idcheque_(idcheque)
{
    setObjectName(QStringLiteral("CadChequeForm"));
    setWindowTitle(QStringLiteral("Cheque"));
    // Stays empty when the read fails or finds nothing; the dialog is built all the same, its
    // boxes fed with invalid values.
    QVariantMap c;
    try {
        c = cheques::le_cheque(DM->Database, DM->empresa(), idcheque);
    } catch (const db::Error& e) {
        ui::erro(e.message());
    }
    // Keys are matched by exact case, and an unknown one gives an invalid value rather than an
    // error, so a mistyped column name raises no alarm.
    const auto v = [&](const char* col) { return c.value(QString::fromLatin1(col)); };

    auto* dados = new QGroupBox(QStringLiteral("Dados do Cheque"), this);
    auto* g = new QGridLayout(dados);
    // A logical column takes two grid columns, the caption at col * 2 and the box at col * 2 + 1,
    // while span counts grid columns. Titular with span 3 covers 1 to 3 and stops short of the
    // next caption at 4.
    const auto linha = [&](int l, int col, const QString& rotulo, QWidget* w, int span = 1) {
        g->addWidget(new QLabel(rotulo, dados), l, col * 2);
        g->addWidget(w, l, col * 2 + 1, 1, span);
    };
    linha(0, 0, QStringLiteral("Código (ID):"), leitura(dados, "tx_codigo", v("IDCONTAREC")));
    linha(0, 1, QStringLiteral("Emissão:"), leitura(dados, "tx_emissao", v("DATACAD")));
    linha(0, 2, QStringLiteral("Vencimento (bom para):"), leitura(dados, "tx_vencimento", v("DATAVENCTO")));
    linha(1, 0, QStringLiteral("Banco:"), leitura(dados, "tx_banco", v("CH_BANCO")));
    linha(1, 1, QStringLiteral("Agência:"), leitura(dados, "tx_agencia", v("CH_AGE")));
    linha(1, 2, QStringLiteral("Conta:"), leitura(dados, "tx_conta", v("CH_CONTA")));
    linha(2, 0, QStringLiteral("Número:"), leitura(dados, "tx_numero", v("CH_NUMERO")));
    auto* cliente = new QHBoxLayout;
    cliente->addWidget(leitura(dados, "tx_idcliente", v("IDCLIENTE")), 1);
    cliente->addWidget(leitura(dados, "tx_cliente", v("CLIENTE")), 3);
    // Placed by hand because linha takes a widget and this is a layout of two boxes. Grid column 2
    // is logical column 1, and the boxes fill 3 to 5.
    g->addWidget(new QLabel(QStringLiteral("Cliente:"), dados), 2, 2);
    g->addLayout(cliente, 2, 3, 1, 3);
    linha(3, 0, QStringLiteral("Titular:"), leitura(dados, "tx_titular", v("CH_FAV")), 3);
    linha(3, 2, QStringLiteral("CPF/CNPJ:"), leitura(dados, "tx_cpfcnpj", v("CH_FAVCPF")));
    linha(4, 0, QStringLiteral("Obs:"), leitura(dados, "tx_obs", v("CH_OBS")), 5);

    auto* hist = new QGroupBox(QStringLiteral("Histórico de Transações"), this);
    auto* h = new QVBoxLayout(hist);
    auto* entrada = new QHBoxLayout;
    data_ = new ui::DataHoraEdit(QDateTime::currentDateTime(), QStringLiteral("dd/MM/yyyy hh:mm:ss"), hist);
    data_->setObjectName(QStringLiteral("ed_data"));
    data_->setDateRange(documentos::data_minima(), documentos::data_maxima());
    descricao_ = new QLineEdit(hist);
    descricao_->setObjectName(QStringLiteral("tx_historico"));
    // 150 is also the length at which cheques::inclui_evento cuts the description.
    ui::limita(descricao_, QStringLiteral("HISTORICOCHEQUES"), QStringLiteral("DESCRICAO"), 150);
    status_ = new QComboBox(hist);
    status_->setObjectName(QStringLiteral("cb_status"));
    status_->addItems(cheques::eventos());
    // Filling an empty combo box selects its first entry; taking that back makes the user choose,
    // as incluir does nothing without a status.
    status_->setCurrentIndex(-1);
    auto* incluir = ui::botao(hist, QStringLiteral("bt_incluir"), QStringLiteral("Incluir"));
    auto* excluir = ui::botao(hist, QStringLiteral("bt_excluir"), QStringLiteral("Excluir"));
    entrada->addWidget(new QLabel(QStringLiteral("Data:"), hist));
    entrada->addWidget(data_);
    entrada->addWidget(new QLabel(QStringLiteral("Histórico:"), hist));
    entrada->addWidget(descricao_, 1);
    entrada->addWidget(new QLabel(QStringLiteral("Status:"), hist));
    entrada->addWidget(status_);
    entrada->addWidget(incluir);
    entrada->addWidget(excluir);
    h->addLayout(entrada);
    grade_ = new QTableWidget(0, 3, hist);
    grade_->setObjectName(QStringLiteral("grade_historico"));
    grade_->setHorizontalHeaderLabels({QStringLiteral("Data"), QStringLiteral("Histórico"), QStringLiteral("Status")});
    grade_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade_->setSelectionMode(QAbstractItemView::SingleSelection);
    grade_->verticalHeader()->hide();
    grade_->setColumnWidth(0, 140);
    grade_->setColumnWidth(2, 150);
    grade_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    h->addWidget(grade_, 1);

    auto* fechar = ui::botao(this, QStringLiteral("bt_fechar"), QStringLiteral("Fechar Janela"));
    auto* baixo = new QHBoxLayout;
    baixo->addStretch(1);
    baixo->addWidget(fechar);
    auto* v0 = new QVBoxLayout(this);
    v0->addWidget(dados);
    v0->addWidget(hist, 1);
    v0->addLayout(baixo);
    resize(820, 520);

    connect(incluir, &QPushButton::clicked, this, &TCadChequeForm::incluir);
    connect(excluir, &QPushButton::clicked, this, &TCadChequeForm::excluir);
    connect(fechar, &QPushButton::clicked, this, &QDialog::accept);
    // Must come after grade_ is created, since it writes the rows into it.
    mostraHistorico();
}

// The time set in the constructor may be old when the dialog opens, so the date starts again from
// the moment it is shown.
void TCadChequeForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    data_->setDateTime(QDateTime::currentDateTime());
}

// On failure the old events are dropped too, so the grid empties and no stale row is left to
// delete. setItem takes ownership of its item and deletes the one it replaces.
void TCadChequeForm::mostraHistorico()
{
    try {
        historico_ = cheques::historico(DM->Database, idcheque_);
    } catch (const db::Error& e) {
        ui::erro(e.message());
        historico_.clear();
    }
    grade_->setRowCount(int(historico_.size()));
    for (int i = 0; i < int(historico_.size()); ++i) {
        const cheques::Evento& ev = historico_[size_t(i)];
        grade_->setItem(i, 0, new QTableWidgetItem(ev.data.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"))));
        grade_->setItem(i, 1, new QTableWidgetItem(ev.descricao));
        grade_->setItem(i, 2, new QTableWidgetItem(ev.status));
    }
}

// Gives 0 for no selection, which excluir takes as nothing to do. The row is used as index into
// historico_, which holds while the grid keeps the order it was filled in; sorting the grid itself
// would pick the wrong event.
int TCadChequeForm::eventoAtual() const
{
    const int i = grade_->currentRow();
    return i >= 0 && i < int(historico_.size()) ? historico_[size_t(i)].codigo : 0;
}

// A missing status ends it before the date is even checked. After an error the typed values stay
// for another try; after success they are reset, and with no status chosen a second click adds
// nothing.
void TCadChequeForm::incluir()
{
    if (status_->currentIndex() < 0 || !data_->confere())
        return;
    try {
        cheques::inclui_evento(DM->Database, idcheque_, data_->dateTime(), descricao_->text(), status_->currentText());
    } catch (const db::Error& e) {
        ui::erro(e.message());
        return;
    }
    mostraHistorico();
    data_->setDateTime(QDateTime::currentDateTime());
    descricao_->clear();
    status_->setCurrentIndex(-1);
}

// The code is taken before the question is asked, and the delete goes by it, not by the row. On
// error the grid stays as it was.
void TCadChequeForm::excluir()
{
    const int codigo = eventoAtual();
    if (codigo == 0)
        return;
    if (ui::show({QStringLiteral("Deseja excluir o registro selecionado?"), QStringLiteral("Excluir"), ui::Icon::Warning,
                  ui::Buttons::YesNo})
        != ui::Answer::Yes)
        return;
    try {
        cheques::exclui_evento(DM->Database, codigo);
    } catch (const db::Error& e) {
        ui::erro(e.message());
        return;
    }
    mostraHistorico();
}
