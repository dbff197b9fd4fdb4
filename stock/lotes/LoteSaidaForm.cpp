#include "stock/lotes/LoteSaidaForm.h"

#include "core/DM.h"
#include "platform/db/Error.h"
#include "platform/ui/Formulario.h"
#include "platform/ui/Messages.h"
#include "platform/ui/MoneyEdit.h"
#include "stock/lotes/abre_lote.h"
#include "stock/lotes/CadLoteForm.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QTableWidget>

namespace {

QString titulo_saida(const QString& descricao)
{
    return QStringLiteral("Movimentação de Estoque - Lote") + QStringLiteral(" [") + descricao + u']';
}

constexpr Qt::WindowFlags kSaidaSemFechar = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;

// "Qtde" takes digits and one decimal comma.
class EdicaoQtde : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* pai, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* e = new QLineEdit(pai);
        e->setObjectName(QStringLiteral("ed_qtde"));
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,12}(,\\d{0,6})?")), e));
        return e;
    }
};

constexpr int kQtde = 6;

} // namespace

TLoteSaidaForm::TLoteSaidaForm(const LinhaLote& linha, const QString& descricao, QWidget* parent)
    : QDialog(parent, kSaidaSemFechar), linha_(linha)
{
    setObjectName(QStringLiteral("LoteSaidaForm"));
    setWindowTitle(titulo_saida(descricao));
    grade_ = new QTableWidget(0, 7, this);
    grade_->setObjectName(QStringLiteral("grade"));
    grade_->setHorizontalHeaderLabels({QStringLiteral("ID"), QStringLiteral("Número"), QStringLiteral("Descrição"),
                                       QStringLiteral("Disponível"), QStringLiteral("Data Inicio"), QStringLiteral("Validade"),
                                       QStringLiteral("Qtde")});
    grade_->verticalHeader()->hide();
    grade_->setSelectionMode(QAbstractItemView::SingleSelection);
    grade_->setItemDelegateForColumn(kQtde, new EdicaoQtde(grade_));
    const int larguras[] = {50, 100, 220, 80, 80, 80, 70};
    for (int c = 0; c < 7; ++c)
        grade_->setColumnWidth(c, larguras[c]);
    try {
        saldos_ = saldos_produto(DM->Database, linha.empresa, linha.nprod);
    } catch (const db::Error& e) {
        ui::erro(e.message());
    }
    grade_->setRowCount(int(saldos_.size()));
    const auto data = [](const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); };
    for (int i = 0; i < int(saldos_.size()); ++i) {
        const SaldoLote& s = saldos_[size_t(i)];
        const QString textos[] = {s.idlote.toString(), s.numero, s.descricao, ui::MoneyEdit::formata(s.saldo, 3),
                                  data(s.inicio), data(s.validade), QString()};
        for (int c = 0; c < 7; ++c) {
            auto* item = new QTableWidgetItem(textos[c]);
            if (c == kQtde)
                item->setBackground(QColor(Qt::yellow));
            else
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            if (c == 0 || c == 3 || c == kQtde)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grade_->setItem(i, c, item);
        }
    }
    qint64 disponivel = 0;
    for (const SaldoLote& s : saldos_)
        disponivel += milionesimos(s.saldo);
    cobre_ = disponivel >= milionesimos(linha.qtde);
    auto* selecionar = ui::botao(this, QStringLiteral("bt_selecionar"), QStringLiteral("Selecionar"));
    auto* base = new QHBoxLayout;
    if (!cobre_) {
        // no split can add up to the line: the user is not held in a dialog without a way out
        auto* aviso = new QLabel(QStringLiteral("Os lotes do produto têm %1 disponível, menos que a quantidade da "
                                                "movimentação (%2). Clique em \"Sair\" para deixar a saída sem lote.")
                                     .arg(ui::MoneyEdit::formata(de_milionesimos(disponivel), 3),
                                          ui::MoneyEdit::formata(linha.qtde, 3)),
                                 this);
        aviso->setObjectName(QStringLiteral("lb_sem_saldo"));
        aviso->setWordWrap(true);
        base->addWidget(aviso, 1);
        auto* sair = ui::botao(this, QStringLiteral("bt_sair"), QStringLiteral("Sair"));
        connect(sair, &QPushButton::clicked, this, &TLoteSaidaForm::reject);
        base->addWidget(sair);
    } else {
        base->addStretch(1);
    }
    base->addWidget(selecionar);
    auto* todo = new QVBoxLayout(this);
    todo->addWidget(grade_, 1);
    todo->addLayout(base);
    connect(selecionar, &QPushButton::clicked, this, &TLoteSaidaForm::selecionar);
    connect(grade_, &QTableWidget::currentCellChanged, this, [this](int, int, int anterior, int) { confereLinha(anterior); });
    connect(grade_, &QTableWidget::cellChanged, this, [this](int l, int c) {
        if (c == kQtde)
            confereLinha(l);
    });
    resize(720, 360);
}

void TLoteSaidaForm::defineQtde(int linha, const QString& texto)
{
    grade_->item(linha, kQtde)->setText(texto);
}

void TLoteSaidaForm::confereLinha(int linha)
{
    if (linha < 0 || linha >= int(saldos_.size()))
        return;
    QTableWidgetItem* item = grade_->item(linha, kQtde);
    qint64 q = 0;
    if (item->text().isEmpty() || (le_quantidade(item->text(), q) && q <= milionesimos(saldos_[size_t(linha)].saldo)))
        return;
    QSignalBlocker b(grade_);
    item->setText(QString());
    ui::erro(QStringLiteral("Quantidade indisponível."));
}

void TLoteSaidaForm::selecionar()
{
    std::vector<qint64> partes;
    std::vector<SaidaLote> saidas;
    bool legivel = true;
    for (int i = 0; i < int(saldos_.size()); ++i) {
        const QString t = grade_->item(i, kQtde)->text();
        qint64 q = 0;
        legivel = legivel && le_quantidade(t, q);
        if (t.trimmed().isEmpty())
            continue;
        partes.push_back(q);
        saidas.push_back({saldos_[size_t(i)].idlote, de_milionesimos(q)});
    }
    if (!legivel || !soma_confere(partes, linha_.qtde)) {
        ui::erro(QStringLiteral("A soma da quantidade a retirar do(s) lote(s) não está de acordo com a quantidade da movimentação."));
        return;
    }
    if (ui::show({QStringLiteral("Confirma saída dos lotes no estoque?"), QStringLiteral("ATENÇÃO"), ui::Icon::Warning,
                  ui::Buttons::YesNo})
        != ui::Answer::Yes)
        return;
    try {
        grava_lotes_saida(DM->Database, linha_, saidas);
    } catch (const db::Error& e) {
        ui::erro(e.message());
        return;
    }
    gravado_ = true;
    accept();
}

void TLoteSaidaForm::reject()
{
    if (!cobre_)
        QDialog::reject();
}

void TLoteSaidaForm::closeEvent(QCloseEvent* e)
{
    if (gravado_ || !cobre_)
        e->accept();
    else
        e->ignore();
}

void abre_lote_saida(const LinhaLote& linha, const QString& descricao, QWidget* pai)
{
    TLoteSaidaForm d(linha, descricao, pai);
    ui::execDialog(d);
}
