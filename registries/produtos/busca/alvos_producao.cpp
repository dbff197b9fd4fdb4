/*
 * Turns picked products into lines of a production order or of a product's composition, and sets
 * the panel's quantity back to 1 after each line added.
 */
#include "registries/produtos/busca/alvos_producao.h"

using documentos::Decimal;

ResultadoItem AlvoProducao::adiciona_item(const ProdutoEscolhido& p, ItemPainel& painel, const Inclusao& inc)
{
    // A zero quantity, a product without a code or an order not being edited adds nothing.
    if (painel.qtde.zero() || p.nprod.isEmpty() || !ordem_.editando())
        return {};
    // The order may round q, so it works on a copy: typing 7 and declining the rounding leaves 7
    // in the panel.
    Decimal q = painel.qtde;
    const ResultadoItem r = ordem_.adiciona(p, q, acabados_, inc);
    // a declined rounding keeps what was typed; anything added starts again at 1
    painel.qtde = r.situacao == ResultadoItem::Incluido || r.situacao == ResultadoItem::Somado ? Decimal(1) : painel.qtde;
    return r;
}

ResultadoItem AlvoComposicao::adiciona_item(const ProdutoEscolhido& p, ItemPainel& painel, const Inclusao&)
{
    ResultadoItem r;
    // Only zero is turned away; a negative quantity passes.
    if (painel.qtde.zero() || p.nprod.isEmpty() || !composicao_.editando())
        return r;
    documentos::Linha l;
    l.codigo = p.nprod;
    l.descricao = p.descricao;
    l.qtde = painel.qtde;
    l.extras.insert(QStringLiteral("UN"), p.unvenda);
    composicao_.acrescenta(l);
    painel.qtde = 1;
    r.situacao = ResultadoItem::Incluido;
    return r;
}

std::vector<documentos::Linha> copia_composicao(db::Database& db, const ProdutoEscolhido& p)
{
    std::vector<documentos::Linha> r;
    // The lines keep the order in which composicao_do_produto returns its rows.
    for (const QVariantMap& m : composicao_do_produto(db, p)) {
        documentos::Linha l;
        l.codigo = m.value(QStringLiteral("NPROD")).toString();
        l.descricao = m.value(QStringLiteral("DESCRICAO")).toString();
        l.qtde = documentos::decimal(m.value(QStringLiteral("QTDE")));
        l.extras.insert(QStringLiteral("UN"), m.value(QStringLiteral("UN")));
        r.push_back(l);
    }
    return r;
}
