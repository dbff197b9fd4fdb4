/*
 * Shows what a bank return contains and settles the boletos it pays. The constructor fills the
 * liquidations and the other occurrences from the reading already in memory; the first show looks
 * up the matching open boletos in the database and fills the middle grid, the total and the fees.
 * Confirming checks the fee and the date, asks the user, and hands the matched list to the
 * settlement. localizacao_ links the two halves: what localiza_boletos leaves there is what
 * confirmar settles, so the lookup has to come first. A database error is shown and leaves the
 * dialog open; only a finished settlement accepts it.
 */
#include "finance/boletos/BoletoRetornoForm.h"

#include "core/DM.h"
#include "platform/db/Error.h"
#include "platform/ui/Grade.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/Formulario.h"
#include "platform/ui/Messages.h"
#include "platform/ui/MoneyEdit.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
const QLocale kBrRetorno(QLocale::Portuguese, QLocale::Brazil);
// Two decimals with Brazilian separators: 123456 centavos become "R$ 1.234,56".
QString rs_retorno(money::Centavos c) { return QStringLiteral("R$ ") + kBrRetorno.toString(c.reais(), 'f', 2); }
QString rs_retorno(const money::Decimal& v) { return rs_retorno(v.centavos()); }
// An invalid date gives an empty cell.
QString dt(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

QTableWidget* tabela(QWidget* pai, const char* nome, const QStringList& titulos)
{
    auto* t = new QTableWidget(0, int(titulos.size()), pai);
    t->setObjectName(QString::fromLatin1(nome));
    t->setHorizontalHeaderLabels(titulos);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->verticalHeader()->hide();
    t->horizontalHeader()->setStretchLastSection(true);
    return t;
}
// Appends one row. The values are positional, so their order must follow the titles given to
// tabela. The table must not be sorting while it is filled: a sorted table could move the row
// after one cell and the rest would land elsewhere. The table owns the items.
void linha(QTableWidget* t, const QStringList& valores)
{
    const int r = t->rowCount();
    t->insertRow(r);
    for (int c = 0; c < valores.size(); ++c)
        t->setItem(r, c, new QTableWidgetItem(valores[c]));
}
} // namespace

// The account, the reading and the session are kept as copies, because the lookup and the
// settlement use them after the constructor has returned.
TBoletoRetornoForm::TBoletoRetornoForm(const boletos::ContaBoleto& conta, const boletos::LeituraRetorno& leitura,
                                       const boletos::Sessao& sessao, QWidget* parent)
    : QDialog(parent), conta_(conta), leitura_(leitura), sessao_(sessao)
{
    setObjectName(QStringLiteral("BoletoRetornoForm"));
    setWindowTitle(QStringLiteral("Retorno - Baixa de Boletos"));
    auto* v = new QVBoxLayout(this);
    auto* topo = new QHBoxLayout;
    auto* nomeConta = new QLineEdit(conta.nome, this);
    nomeConta->setObjectName(QStringLiteral("sEdit1"));
    nomeConta->setReadOnly(true);
    topo->addWidget(new QLabel(QStringLiteral("Conta:"), this));
    topo->addWidget(nomeConta, 1);
    v->addLayout(topo);

    // Parallel arrays: index 0 is the liquidations, 1 the boletos to settle, 2 the other
    // occurrences. grades_ and titulos_ use the same index, while the label names count from 1
    // (lb_grade1 to lb_grade3).
    const char* nomes[] = {"grade_liquidadas", "grade_boletos", "grade_outras"};
    const QString legendas[] = {QStringLiteral("Transações liquidadas presentes no retorno"),
                                QStringLiteral("Boletos a serem liquidados presentes no retorno"),
                                QStringLiteral("Outras transações presentes no retorno")};
    const QStringList titulos[] = {
        {QStringLiteral("Nosso Número"), QStringLiteral("Pagamento"), QStringLiteral("Valor Pago"), QStringLiteral("Tarifa"),
         QStringLiteral("Descrição Ocorrência")},
        {QStringLiteral("Cliente (Sacado)"), QStringLiteral("Cód."), QStringLiteral("Nosso Num. Compl."), QStringLiteral("Nosso Num."),
         QStringLiteral("Vencimento"), QStringLiteral("Pagamento"), QStringLiteral("Valor Pago")},
        {QStringLiteral("Nosso Número"), QStringLiteral("Data"), QStringLiteral("Valor"), QStringLiteral("Descrição Ocorrência")}};
    for (int i = 0; i < 3; ++i) {
        titulos_[i] = new QLabel(legendas[i], this);
        titulos_[i]->setObjectName(QStringLiteral("lb_grade%1").arg(i + 1));
        QFont f = titulos_[i]->font();
        f.setBold(true);
        titulos_[i]->setFont(f);
        grades_[i] = tabela(this, nomes[i], titulos[i]);
        v->addWidget(titulos_[i]);
        v->addWidget(grades_[i], 1);
    }
    // These are the positions of the money columns in titulos above; reordering the titles means
    // changing them too.
    ui::figuras_inteiras(grades_[0], {2, 3});
    ui::figuras_inteiras(grades_[1], {6});
    ui::figuras_inteiras(grades_[2], {2});
    // Grids 0 and 2 need only the reading. A liquidation shows the amount received, another
    // occurrence the amount of the document. Grid 1 waits for the database.
    for (const boletos::LinhaRetorno& l : leitura.liquidacoes)
        linha(grades_[0], {l.chave, dt(l.titulo.data), rs_retorno(l.titulo.valorRecebido), l.titulo.valorDespesaCobranca.texto(),
                           l.titulo.descricao});
    for (const boletos::LinhaRetorno& l : leitura.outras)
        linha(grades_[2], {l.chave, dt(l.titulo.data), rs_retorno(l.titulo.valorDocumento), l.titulo.descricao});
    titulos_[0]->setText(titulos_[0]->text() + QStringLiteral(" (%1)").arg(grades_[0]->rowCount()));
    grades_[0]->resizeColumnsToContents();
    grades_[2]->resizeColumnsToContents();

    auto* rodape = new QHBoxLayout;
    total_ = ui::caixa_de_soma(this, QStringLiteral("ed_total"), QStringLiteral("R$ "));
    // the fees of every boleto of the return, the user may correct: as wide as any sum of them
    taxas_ = new ui::MoneyEdit(this);
    taxas_->setObjectName(QStringLiteral("ed_taxas"));
    taxas_->setLimite(ui::maior_soma());
    data_ = new ui::DateEdit(this);
    data_->setObjectName(QStringLiteral("ed_data"));
    data_->setDate(QDate::currentDate());
    auto* confirmar = ui::botao(this, QStringLiteral("bt_confirmar"), QStringLiteral("Confirmar Faturamento"));
    auto* fechar = ui::botao(this, QStringLiteral("bt_fechar"), QStringLiteral("Fechar"));
    rodape->addWidget(new QLabel(QStringLiteral("Valor Total dos Boletos:"), this));
    rodape->addWidget(total_);
    rodape->addWidget(new QLabel(QStringLiteral("Total de Taxas:"), this));
    rodape->addWidget(taxas_);
    rodape->addWidget(new QLabel(QStringLiteral("Data da Baixa:"), this));
    rodape->addWidget(data_);
    rodape->addStretch();
    rodape->addWidget(confirmar);
    rodape->addWidget(fechar);
    v->addLayout(rodape);
    resize(1000, 640);
    connect(confirmar, &QPushButton::clicked, this, &TBoletoRetornoForm::confirmar);
    connect(fechar, &QPushButton::clicked, this, &QDialog::reject);
}

// A dialog gets this event each time it is shown; the flag keeps a later show from repeating the
// lookup and overwriting fees the user has corrected.
void TBoletoRetornoForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!localizado_)
        localiza_boletos();
}

void TBoletoRetornoForm::localiza_boletos()
{
    // Set before the query, so a failed lookup is not repeated by the next show. After a failure
    // the middle grid, the total and the fees stay as they were.
    localizado_ = true;
    grades_[0]->setColumnHidden(3, true);
    try {
        localizacao_ = boletos::localiza_boletos(DM->Database, conta_, leitura_.liquidacoes);
    } catch (const db::Error& e) {
        ui::erro(e.message());
        return;
    }
    // Emptied first, so that a second call does not list the same boletos twice.
    grades_[1]->setRowCount(0);
    for (const boletos::BoletoALiquidar& b : localizacao_.boletos)
        linha(grades_[1], {b.cliente, QString::number(b.idcontarec), b.nossoNumCompleto, QString::number(b.nossoNumero),
                           dt(b.vencimento), dt(b.dataPagto), rs_retorno(b.valor)});
    // The whole title is written again instead of appended to, so a repeated call does not pile up
    // counts.
    titulos_[1]->setText(QStringLiteral("Boletos a serem liquidados presentes no retorno (%1)").arg(grades_[1]->rowCount()));
    grades_[1]->resizeColumnsToContents();
    // Both sums come in centavos. The total box is for display, as confirmar reads
    // localizacao_.total; the fees box is read back, so a correction there counts.
    total_->setExato(money::Decimal::de_centavos(localizacao_.total));
    taxas_->setExato(money::Decimal::de_centavos(localizacao_.taxas));
    if (!localizacao_.ambiguas.isEmpty())
        ui::aviso(QStringLiteral("Os números abaixo correspondem a mais de um boleto em aberto e não serão liquidados:\r")
                  + localizacao_.ambiguas.join(QStringLiteral(", ")));
}

void TBoletoRetornoForm::confirmar()
{
    // An empty box and a malformed number both give no value; the test on the trimmed text tells
    // them apart. Empty goes on as zero fees, malformed is refused.
    const std::optional<money::Decimal> taxas = money::Decimal::le(taxas_->text().remove(QStringLiteral("R$")));
    const bool ok = taxas.has_value();
    if (!ok && !taxas_->text().trimmed().isEmpty()) {
        ui::erro(QStringLiteral("Valor inválido, proceda a correção."));
        taxas_->setFocus();
        return;
    }
    if (ok) {
        // The check answers with the text of the refusal; an empty text means the fees are
        // accepted.
        if (const QString recusa = boletos::confere_taxas(*taxas); !recusa.isEmpty()) {
            ui::erro(recusa);
            taxas_->setFocus();
            return;
        }
    }
    if (!data_->confere() || !data_->date().isValid())
        return;
    // The same amount in centavos goes into the question and into the settlement, so the user
    // confirms exactly what is passed on.
    const money::Centavos t = ok ? taxas->centavos() : money::Centavos();
    if (ui::show({QStringLiteral("Confirma faturamento?\r\rTotal dos Boletos: ") + rs_retorno(localizacao_.total) + QStringLiteral("\r")
                      + QStringLiteral("Total dos Taxas: ") + rs_retorno(t),
                  QStringLiteral("Atenção"), ui::Icon::Question, ui::Buttons::YesNo})
        != ui::Answer::Yes)
        return;
    // Settles the list matched by the lookup, without searching again. On a database error the
    // dialog keeps the typed fee and date for another try.
    try {
        boletos::liquida_retorno(DM->Database, conta_, localizacao_.boletos, data_->date(), t, sessao_);
    } catch (const db::Error& e) {
        ui::erro(e.message());
        return;
    }
    ui::mensagem(QStringLiteral("Faturamento ocorrido com sucesso!"), QStringLiteral("Sucesso"));
    accept();
}
