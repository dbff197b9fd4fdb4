/*
 * Turns the shared order-report dialog into the services-sold report by adding a service code
 * filter. The dialog's filters, this code included, become the query in consulta, and relatorio
 * creates the list form with the period already in its filter line. Then monta turns the result
 * rows into a document, with the quantity and value totals computed from those same rows.
 */
#include "reports/vendas/GeraRelServVendForm.h"

#include "platform/db/Query.h"
#include "platform/ui/DateEdit.h"
#include "reports/vendas/RelProdVendListas.h"
#include "reports/vendas/relatorios_vendas.h"

#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>

TGeraRelServVendForm::TGeraRelServVendForm(QWidget* parent)
    : TGeraRelPedidosForm(QStringLiteral("Relatório de Serviços Vendidos"), QStringLiteral("RELATÓRIO DE SERVIÇOS VENDIDOS"), {.tagVendedor = QStringLiteral("relservvend")}, parent)
{
    setObjectName(QStringLiteral("GeraRelServVendForm"));
    servico_ = texto(QStringLiteral("Código do Serviço"), QStringLiteral("sEdit8"), 3);

    defineOrdens({QStringLiteral("Empresa"), QStringLiteral("Nº do Pedido"), QStringLiteral("Data"), QStringLiteral("Cliente"),
                  QStringLiteral("Cód. Serviço"), QStringLiteral("Descrição"), QStringLiteral("Qtde")},
                 2);
}

db::Consulta TGeraRelServVendForm::consulta() const
{
    auto f = filtro<FiltroServVend>();
    preenche(f);
    f.servico = servico_->text();
    return relatorio_servicos_vendidos(f);
}

std::unique_ptr<TRelBaseForm> TGeraRelServVendForm::relatorio() const
{
    auto rel = std::make_unique<TRelServVendForm>();
    rel->setFiltro(filtro_itens(de_->date(), ate_->date()));
    return rel;
}

report::Document TGeraRelServVendForm::monta(TRelBaseForm& rel, db::Query& q) const
{
    // The static_cast is not checked at run time, so rel has to be the TRelServVendForm that
    // relatorio creates; with another form the call would be undefined.
    return comLinhas(rel, q, [&](const QStringList& colunas, const std::vector<QVariantList>& linhas) {
        const TotaisItens t = totais_itens(colunas, linhas);
        static_cast<TRelServVendForm&>(rel).setTotais(t.quantidade, t.valor);
    });
}
