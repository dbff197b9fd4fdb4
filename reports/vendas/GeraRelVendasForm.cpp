/*
 * Adds a brand box and a revenue account picker to the shared order-report dialog and lists the
 * orders that match. Both extra choices join the shared filters in consulta, relatorio creates the
 * list with its date line, and monta puts the amounts to bill, billed and reversed on it from the
 * rows read. The brand list is reloaded each time the dialog is shown.
 */
#include "reports/vendas/GeraRelVendasForm.h"

#include "core/DM.h"
#include "core/principal.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/report/Format.h"
#include "platform/ui/DateEdit.h"
#include "reports/vendas/PlanoContaRel.h"
#include "reports/vendas/RelVendasForm.h"
#include "reports/vendas/relatorios_vendas.h"

#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>

TGeraRelVendasForm::TGeraRelVendasForm(QWidget* parent)
    : TGeraRelPedidosForm(QStringLiteral("Relatório de Vendas"), QStringLiteral("RELATÓRIO DE PEDIDOS DE VENDA"), {.tagVendedor = QStringLiteral("relvenda")}, parent)
{
    setObjectName(QStringLiteral("GeraRelVendasForm"));

    marca_ = lista(QStringLiteral("Marca"), {QString()}, 0, QStringLiteral("sComboBox1"), 3);
    marca_->setEditable(true);

    plano_ = new PlanoContaRel(grupoFiltros, filtros(), 4);

    defineOrdens({QStringLiteral("Empresa"), QStringLiteral("Nº do Pedido"), QStringLiteral("Data"), QStringLiteral("Cliente"),
                  QStringLiteral("Vendedor"), QStringLiteral("Forma de Pagto")},
                 2);
}

void TGeraRelVendasForm::showEvent(QShowEvent* e)
{
    TGeraRelPedidosForm::showEvent(e);
    // clear() on an editable combo box also wipes its typed text, so the text is kept aside and
    // put back once the list is refilled.
    const QString digitada = marca_->currentText();
    marca_->clear();
    marca_->addItem(QString());
    try {
        // A failed read leaves the list with just the blank entry and shows no message; the brand
        // can still be typed.
        marca_->addItems(descricoes_grupofin(DM->Database, DM->empresa(), QStringLiteral("MARC")));
    } catch (const db::Error&) {
    }
    // On an editable box this sets the text itself, so a brand that is not in the list survives
    // too.
    marca_->setCurrentText(digitada);
}

db::Consulta TGeraRelVendasForm::consulta() const
{
    auto f = filtro<FiltroVendas>();
    preenche(f);
    f.marca = marca_->currentText();
    f.planoconta = plano_->escolhido();
    return relatorio_vendas(f);
}

std::unique_ptr<TRelBaseForm> TGeraRelVendasForm::relatorio() const
{
    auto rel = std::make_unique<TRelVendasForm>();
    rel->setFiltro(filtro_data_pedido(de_->date(), ate_->date()));
    return rel;
}

report::Document TGeraRelVendasForm::monta(TRelBaseForm& rel, db::Query& q) const
{
    return comLinhas(rel, q, [&](const QStringList& colunas, const std::vector<QVariantList>& linhas) {
        const TotaisVendas t = totais_vendas(colunas, linhas);
        static_cast<TRelVendasForm&>(rel).setTotais(t.aFaturar, t.faturado, t.estornado);
    });
}
