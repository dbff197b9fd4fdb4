/*
 * Turns typed entries, bar-code scans and services into lines of a quote held in memory. The
 * database is only read here, for units, notes and prices. An added or removed line goes through
 * the documentos kit, which returns the variation it caused; that goes into totais.prod or
 * totais.serv and soma then derives the grand totals. An edited line recounts the whole quote
 * through recalcula instead, and repricing replaces the product total outright.
 */
#include "quotes/orcamentos/linhas_orcamento.h"

#include "core/documentos/validacao.h"
#include "platform/db/Query.h"

namespace orcamentos {

DadosProduto dados_produto(db::Database& db, int empresa, const QString& nprod)
{
    // The left join keeps a product whose unit has no UNID row; its formula then comes back null.
    db::Query q(db, S("select p.anota, p.unvenda, g.formula from produtos p left join grupofin g on g.descricao = p.unvenda"
                      " and g.empresa = p.empresa and g.tipo = 'UNID' where p.empresa = :pempresa and p.nprod = :nprod"));
    q.bind(S("pempresa"), empresa).bind(S("nprod"), nprod).open();
    DadosProduto d;
    if (q.eof())
        return d;
    d.anota = q.value(0).toString();
    d.unvenda = q.value(1).toString();
    const QString f = q.value(2).toString();
    // The formula must match exactly; another text, or none, falls to Un, and the quantity is then
    // taken as typed.
    d.tipo = f == u"Largura x Altura" ? TipoUnidade::M2 : f == u"Comprimento" ? TipoUnidade::Comp : TipoUnidade::Un;
    return d;
}

documentos::Inclusao inclui_produto(Orcamento& o, const EntradaProduto& e, const DadosProduto& p, bool infoProd)
{
    documentos::Inclusao r;
    if (e.codigo.trimmed().isEmpty() || e.descricao.isEmpty() || e.qtde.zero())
        return r;
    Linha l;
    l.codigo = e.codigo.trimmed();
    l.descricao = e.descricao;
    l.valor = e.valor;
    l.descp = e.descp;
    l.descv = e.descv;
    l.extras[S("UN")] = p.unvenda;
    // A measure that cannot be read counts as zero, which brings the line's quantity and total to
    // zero.
    const auto numero = [](const QString& t) { return Decimal::le(t).value_or(Decimal()); };
    documentos::Juncao juncao = juncao_codigo;
    if (p.tipo == TipoUnidade::Un) {
        l.qtde = e.qtde;
        // The discount is an amount for the whole line, not for one unit: 3 at 10.00 with descv
        // 5.00 give 25.00.
        l.total = e.qtde * e.valor - e.descv;
        // the line to merge into is the one of the remark typed, whatever a new line carries
        l.obs = e.obs.trimmed();
    } else {
        // the typed quantity times the measure; the line's value is never discounted
        const Decimal medida = p.tipo == TipoUnidade::M2 ? numero(e.largura) * numero(e.altura) : numero(e.comprimento);
        // Two pieces of 1.5 by 2 have a medida of 3, so the line holds 6 units, and at 10.00 its
        // total is 60.00.
        l.qtde = e.qtde * medida;
        l.total = l.qtde * e.valor;
        l.obs = S("QTDE = ") + e.qtdeTexto
                + (p.tipo == TipoUnidade::M2 ? S(", LARG = ") + e.largura + S(", ALT = ") + e.altura
                                             : S(", COMP = ") + e.comprimento);
        // The remark describes the measures of this entry alone, so adding another quantity to the
        // line would make it untrue.
        juncao = documentos::Juncao::Nenhuma;
    }
    r = documentos::inclui(o.produtos, l, juncao, std::nullopt, {}, {}, desconto_juncao);
    // The notes replace the remark only once the line is in, because the merge has to compare the
    // remark as typed.
    if (r.situacao == documentos::Inclusao::Incluida && p.tipo == TipoUnidade::Un && infoProd && !p.anota.isEmpty())
        o.produtos[size_t(r.linha)].obs = p.anota;
    // With another outcome the totals stay as they were.
    if (r.situacao == documentos::Inclusao::Incluida || r.situacao == documentos::Inclusao::Somada) {
        o.totais.prod += r.variacao;
        soma(o);
    }
    return r;
}

documentos::Inclusao inclui_barras(Orcamento& o, const ProdutoLido& p, const Decimal& qtde, const DadosProduto& d, bool infoProd)
{
    Linha l;
    l.codigo = p.nprod;
    l.descricao = p.descricao;
    l.qtde = qtde;
    // A product without a price in the quote's table still enters, at zero.
    l.valor = p.preco.value_or(Decimal());
    documentos::calcula(l);
    l.extras[S("UN")] = d.unvenda;
    if (infoProd)
        l.obs = d.anota;
    const documentos::Inclusao r = documentos::inclui(o.produtos, l, documentos::Juncao::Codigo, std::nullopt, {}, {}, desconto_juncao);
    o.totais.prod += r.variacao;
    soma(o);
    return r;
}

QString unidade_servico(db::Database& db, int empresa, const QString& nservico)
{
    return db::scalar(db, S("select unidade from servicos where empresa = :pempresa and nservico = :n"),
                      {{S("pempresa"), empresa}, {S("n"), nservico}})
        .toString();
}

documentos::Inclusao inclui_servico(Orcamento& o, const Linha& nova, const QString& unidade)
{
    if (nova.codigo.trimmed().isEmpty() || nova.descricao.isEmpty() || nova.qtde.zero())
        return {};
    // Works on a copy, so the caller's line keeps its own flag, unit and total.
    Linha l = nova;
    l.servico = true;
    l.extras[S("UN")] = unidade;
    documentos::calcula(l);
    const documentos::Inclusao r = documentos::inclui(o.servicos, l, documentos::Juncao::Codigo, std::nullopt, {}, {}, desconto_juncao);
    o.totais.serv += r.variacao;
    soma(o);
    return r;
}

void retira(Orcamento& o, bool produto, int i, const Decimal& qtde)
{
    auto& linhas = produto ? o.produtos : o.servicos;
    (produto ? o.totais.prod : o.totais.serv) += documentos::retira(linhas, i, qtde, desconto_juncao);
    soma(o);
}

void edita_linha(Orcamento& o, bool produto, int i, const Decimal& qtde, const Decimal& valor)
{
    // An index outside the list leaves the quote as it was.
    auto& linhas = produto ? o.produtos : o.servicos;
    if (i < 0 || size_t(i) >= linhas.size())
        return;
    Linha& l = linhas[size_t(i)];
    l.qtde = qtde;
    l.valor = valor;
    // Cleared before calcula, so the old percentage does not reduce the new total.
    l.descp = 0;
    documentos::calcula(l);
    recalcula(o);
}

std::optional<int> coluna_tabela(const std::array<QString, 3>& nomes, const QString& tabela)
{
    return documentos::coluna_preco(nomes, tabela, documentos::RegraTabela::PrimeiraIgual);
}

void repreca(db::Database& db, int empresa, Orcamento& o, const std::array<QString, 3>& nomes, const QString& tabela)
{
    // Cleared before the closing soma, which would otherwise take the old discount off the new
    // product total.
    o.totais.descp = o.totais.desc = o.totais.acrp = o.totais.acr = 0;
    const auto col = coluna_tabela(nomes, tabela);
    db::Query q(db, S("select precovenda, precovenda2, precovenda3 from produtos where nprod = :nprod and empresa = :pempresa"));
    o.totais.prod = documentos::repreca(
        o.produtos,
        [&](const Linha& l) -> std::optional<Decimal> {
            // The answer is empty when the product does not exist. Without a matching table column
            // the line's own price is given back. Column numbers start at 1 and the query's fields
            // at 0, so table 2 reads field 1, precovenda2.
            q.bind(S("nprod"), l.codigo).bind(S("pempresa"), empresa).open();
            std::optional<Decimal> r;
            if (!q.eof())
                r = col ? documentos::decimal(q.value(*col - 1)) : l.valor;
            // The same query serves each line, so it is closed before the next bind and open.
            q.close();
            return r;
        },
        desconto_repreco);
    o.cab[S("TABELAPRECO")] = tabela;
    soma(o);
}

} // namespace orcamentos
