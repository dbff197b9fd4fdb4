/*
 * Bills several ticked orders in one go. abre_faturamento_multiplo lets fatmulti::escolhe accept
 * or refuse the ticked rows; when they are accepted, the dialog lists the chosen orders with their
 * total and a due date. simular fills the second grid with the receivables for that date and
 * enables the confirm button, and confirmar asks, bills the same orders and closes the dialog as
 * accepted. The caller gets back just a bool, which is true only once fatmulti::fatura has
 * returned without throwing.
 */
#include "sales/lista/FatVendasMultiForm.h"

#include "core/DM.h"
#include "platform/db/Error.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/Grade.h"
#include "platform/ui/Messages.h"
#include "platform/ui/MoneyEdit.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QString SM(const char* s) { return QString::fromUtf8(s); }

// The number of titles fixes the number of columns, so each filling loop has to match it: nine for
// the orders, seven for the receivables. The grid starts with no rows and belongs to pai.
QTableWidget* grade_fm(QWidget* pai, const char* nome, const QStringList& titulos)
{
    auto* g = new QTableWidget(0, int(titulos.size()), pai);
    g->setObjectName(QString::fromLatin1(nome));
    g->setHorizontalHeaderLabels(titulos);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->verticalHeader()->hide();
    return g;
}

// setItem passes the item to the grid, which deletes the one it replaces. The row has to exist
// already, so callers set the row count before filling.
void celula(QTableWidget* g, int l, int c, const QString& t, bool direita = false)
{
    auto* it = new QTableWidgetItem(t);
    if (direita)
        it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    g->setItem(l, c, it);
}

// money as every other figure of the screen: thousands points and a decimal comma
QString dinheiro(money::Centavos c) { return ui::MoneyEdit::formata(money::Decimal::de_centavos(c)); }

} // namespace

// The chosen orders are copied into escolhidos_, so simulating and billing do not depend on the
// caller's Escolha.
TFatVendasMultiForm::TFatVendasMultiForm(const fatmulti::Escolha& e, QWidget* parent) : QDialog(parent), escolhidos_(e.pedidos)
{
    setObjectName(SM("FatVendasMultiForm"));
    setWindowTitle(SM("Faturamento Múltiplo de Pedidos"));
    auto* raiz = new QVBoxLayout(this);
    raiz->addWidget(new QLabel(SM("Pedidos a serem faturados (%1)").arg(escolhidos_.size()), this));
    pedidos_ = grade_fm(this, "AdvStringGrid1",
                        {SM("Nº do Pedido"), SM("Data"), SM("Hora"), SM("Cód. Cli."), SM("Cliente"), SM("Total"), SM("IDPLANOCONTA"),
                         SM("PLANOCONTA"), SM("IDVENDA")});
    pedidos_->setRowCount(int(escolhidos_.size()));
    for (int i = 0; i < int(escolhidos_.size()); ++i) {
        const fatmulti::PedidoEscolhido& p = escolhidos_[size_t(i)];
        // The values stand in the order of the titles above, and column 5, the total, is the
        // right-aligned one. A total of 123456 cents reads 1.234,56.
        const QString t[] = {p.nvenda, p.data.toString(SM("dd/MM/yyyy")), p.hora, p.idcliente, p.nomecli, dinheiro(p.total),
                             p.idplanoconta.toString(), p.planoconta, p.idvenda.toString()};
        for (int c = 0; c < 9; ++c)
            celula(pedidos_, i, c, t[c], c == 5);
    }
    // Columns 6 to 8 hold the account plan's id and name and the order's id. They are filled but
    // not shown, and billing reads escolhidos_, not these cells.
    for (int c = 6; c < 9; ++c)
        pedidos_->setColumnHidden(c, true);
    pedidos_->setColumnWidth(4, 260);
    ui::figuras_inteiras(pedidos_, {5});
    raiz->addWidget(pedidos_, 1);

    auto* caixa = new QGroupBox(SM("Faturamento"), this);
    auto* lc = new QHBoxLayout(caixa);
    // the orders' sum: as wide as any sum of them
    auto* total = ui::caixa_de_soma(caixa, SM("advAREC"), SM("R$ "));
    // The sum comes ready with the Escolha and is not added up from the grid.
    total->setExato(money::Decimal::de_centavos(e.total));
    total_ = total;
    vencimento_ = new ui::DateEdit(caixa);
    vencimento_->setObjectName(SM("sDateEdit1"));
    vencimento_->setDate(QDate::currentDate());
    auto* simula = new QPushButton(SM("Simular Contas a Receber"), caixa);
    simula->setObjectName(SM("bt_simular"));
    lc->addWidget(new QLabel(SM("Valor Total:"), caixa));
    lc->addWidget(total_);
    lc->addWidget(new QLabel(SM("Data de Vencimento:"), caixa));
    lc->addWidget(vencimento_);
    lc->addWidget(simula);
    lc->addStretch(1);
    raiz->addWidget(caixa);

    raiz->addWidget(new QLabel(SM("Contas a receber a serem geradas"), this));
    simulacao_ = grade_fm(this, "AdvStringGrid2",
                          {SM("Emissão"), SM("Plano de Conta"), SM("Histórico"), SM("Cód. Cli."), SM("Cliente"), SM("Vencimento"), SM("Valor")});
    simulacao_->setColumnWidth(2, 180);
    simulacao_->setColumnWidth(4, 220);
    ui::figuras_inteiras(simulacao_, {6});
    raiz->addWidget(simulacao_, 1);
    confirmar_ = new QPushButton(SM("Confirmar Faturamento"), this);
    confirmar_->setObjectName(SM("bt_confirmar"));
    // simular turns it on, so the button cannot bill before the receivables have been shown once.
    confirmar_->setEnabled(false);
    auto* fim = new QHBoxLayout;
    fim->addStretch(1);
    fim->addWidget(confirmar_);
    raiz->addLayout(fim);
    // the receivables' columns side by side with a value at the limit, none past the view
    resize(1060, 560);

    connect(simula, &QPushButton::clicked, this, [this] { simular(); });
    connect(confirmar_, &QPushButton::clicked, this, [this] { confirmar(); });
}

void TFatVendasMultiForm::simular()
{
    // A due date that fails the check leaves the previous simulation and the button as they were.
    if (!vencimento_->confere())
        return;
    const auto contas = fatmulti::simula(escolhidos_, QDate::currentDate(), vencimento_->date());
    // Removes the cells of an earlier simulation but keeps the headings, so simulating again with
    // another due date starts from an empty grid.
    simulacao_->clearContents();
    simulacao_->setRowCount(int(contas.size()));
    for (int i = 0; i < int(contas.size()); ++i) {
        const fatmulti::ContaSimulada& c = contas[size_t(i)];
        const QString t[] = {c.emissao.toString(SM("dd/MM/yyyy")), c.planoconta, c.historico, c.idcliente, c.cliente,
                             c.vencimento.toString(SM("dd/MM/yyyy")), dinheiro(c.valor)};
        for (int k = 0; k < 7; ++k)
            celula(simulacao_, i, k, t[k], k == 6);
    }
    confirmar_->setEnabled(true);
}

// The due date can be edited after the simulation, so it is checked again here. A bad date or any
// answer but yes leaves the dialog open with nothing billed.
void TFatVendasMultiForm::confirmar()
{
    if (!vencimento_->confere())
        return;
    if (ui::show({fatmulti::pergunta(), SM("Atenção"), ui::Icon::Question, ui::Buttons::YesNo}) != ui::Answer::Yes)
        return;
    try {
        // A db::Error skips accept, so the dialog stays open and the user can try again or close
        // it.
        fatmulti::fatura(DM->Database, DM->empresa(), escolhidos_, vencimento_->date(), QDate::currentDate());
    } catch (const db::Error& e) {
        ui::erro(e.message());
        return;
    }
    ui::mensagem(SM("Faturamento ocorrido com sucesso."), SM("Sucesso"), ui::Icon::Information);
    accept();
}

bool abre_faturamento_multiplo(QWidget* pai, const std::vector<QVariantMap>& marcadas)
{
    // A value in recusa means the rows cannot be billed: its text is shown and no dialog is built.
    // Closing the dialog without billing gives false as well.
    const fatmulti::Escolha e = fatmulti::escolhe(marcadas);
    if (e.recusa) {
        ui::aviso(*e.recusa);
        return false;
    }
    TFatVendasMultiForm f(e, pai);
    return ui::execDialog(f) == QDialog::Accepted;
}
