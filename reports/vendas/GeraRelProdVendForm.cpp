/*
 * Drives the sold products report in two modes, a plain item list and a grouped one. The mode box
 * is read anew by consulta(), relatorio() and monta(), and the three must agree, so the choice may
 * not change while a report is being made. The statement gives the rows, and monta() works out the
 * totals and passes them to the layout.
 */
#include "reports/vendas/GeraRelProdVendForm.h"

#include "core/DM.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/ui/DateEdit.h"
#include "reports/vendas/PlanoContaRel.h"
#include "reports/vendas/RelProdVendListas.h"
#include "reports/vendas/relatorios_vendas.h"

#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>

TGeraRelProdVendForm::TGeraRelProdVendForm(QWidget* parent)
    : TGeraRelPedidosForm(QStringLiteral("Relatório de Produtos Vendidos"), QStringLiteral("RELATÓRIO DE PRODUTOS VENDIDOS"), {.tagVendedor = QStringLiteral("relprodvend")}, parent)
{
    setObjectName(QStringLiteral("GeraRelProdVendForm"));

    // Rows 0 to 2 belong to the shared filters, so this dialog's own start at 3.
    produto_ = texto(QStringLiteral("Código do Produto"), QStringLiteral("sEdit8"), 3);
    // Holds only the empty item for now; showEvent() loads the groups.
    grupo_ = lista(QStringLiteral("Grupo"), {QString()}, 0, QStringLiteral("sComboBox4"), 3, 1);
    plano_ = new PlanoContaRel(grupoFiltros, filtros(), 4);
    modo_ = lista(QStringLiteral("Tipo"), {QStringLiteral("Lista"), QStringLiteral("Agrupado")}, 0, QStringLiteral("sComboBox1"), 5);

    defineOrdens({QStringLiteral("Empresa"), QStringLiteral("Nº do Pedido"), QStringLiteral("Data"), QStringLiteral("Cliente"),
                  QStringLiteral("Cód. Produto"), QStringLiteral("Descrição"), QStringLiteral("Qtde")},
                 2);
}

void TGeraRelProdVendForm::showEvent(QShowEvent* e)
{
    TGeraRelPedidosForm::showEvent(e);
    grupo_->clear();
    // Showing the dialog again drops the earlier choice; if the read fails, only this empty item
    // remains.
    grupo_->addItem(QString());
    try {
        grupo_->addItems(grupos_principais_rel(DM->Database, DM->empresa()));
    } catch (const db::Error&) {
    }
    grupo_->setCurrentIndex(0);
}

bool TGeraRelProdVendForm::agrupado() const { return modo_->currentIndex() == 1; }

FiltroProdVend TGeraRelProdVendForm::filtroProdVend() const
{
    auto f = filtro<FiltroProdVend>();
    preenche(f);
    f.produto = produto_->text();
    f.grupo = escolha(grupo_);
    f.planoconta = plano_->escolhido();
    return f;
}

db::Consulta TGeraRelProdVendForm::consulta() const
{
    const FiltroProdVend f = filtroProdVend();
    return agrupado() ? relatorio_produtos_agrupados(f) : relatorio_produtos_itens(f);
}

std::unique_ptr<TRelBaseForm> TGeraRelProdVendForm::relatorio() const
{
    if (agrupado()) {
        auto rel = std::make_unique<TRelProdVendAgrupadoForm>();
        // The filter text of the grouped layout also takes the client; the list passes the dates
        // alone.
        rel->setFiltro(filtro_itens(de_->date(), ate_->date(), cliente_->text()));
        return rel;
    }
    auto rel = std::make_unique<TRelProdVendItensForm>();
    rel->setFiltro(filtro_itens(de_->date(), ate_->date()));
    return rel;
}

report::Document TGeraRelProdVendForm::monta(TRelBaseForm& rel, db::Query& q) const
{
    if (agrupado()) {
        if (!q.isOpen())
            q.open();
        // Grouping works on these local copies and the totals are taken from its result, so the
        // order of the steps matters.
        QStringList colunas = q.columns();
        std::vector<QVariantList> linhas = q.fetchAll();
        agrupa_produtos(DM->Database, filtroProdVend(), colunas, linhas);
        const TotaisItens t = totais_itens(colunas, linhas);
        // The cast holds because relatorio() made this class under the same mode.
        static_cast<TRelProdVendAgrupadoForm&>(rel).setTotais(t.quantidade, t.valor);
        return rel.gera(colunas, std::move(linhas));
    }
    // The list needs no grouping, so the callback only reads the rows to add up the totals.
    return comLinhas(rel, q, [&](const QStringList& colunas, const std::vector<QVariantList>& linhas) {
        const TotaisItens t = totais_itens(colunas, linhas);
        static_cast<TRelProdVendItensForm&>(rel).setTotais(t.quantidade, t.valor);
    });
}
