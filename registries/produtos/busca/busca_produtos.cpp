/*
 * Builds the product search statement, turns its rows into typed products and adds a chosen
 * product to a document's lines or links it to a purchase line. A picked row goes through
 * produto_da_linha into a ProdutoEscolhido, which the pricing, stock and column functions then
 * read. The price table matched by tabela_do_documento decides the grid's price column, the
 * panel's price and the list price kept on an order line. adiciona_item does its refusals and
 * questions before it changes a line or a total, so a refused product leaves both as they were.
 */
#include "registries/produtos/busca/busca_produtos.h"

#include "core/documentos/validacao.h"
#include "platform/db/Query.h"
#include "platform/db/Record.h"
#include "platform/db/Savepoint.h"

#include <QDateTime>
#include <algorithm>

namespace {

QString s(const QVariantMap& l, const char* c) { return l.value(QString::fromLatin1(c)).toString(); }
documentos::Decimal d(const QVariantMap& l, const char* c) { return documentos::decimal(l.value(QString::fromLatin1(c))); }
// Turns a typed null into an invalid QVariant, so that isValid() later means "has a value".
// adiciona_item tests idproduto that way and associa_linha_compra tests fatconversao.
QVariant v(const QVariantMap& l, const char* c)
{
    const QVariant x = l.value(QString::fromLatin1(c));
    return x.isNull() ? QVariant() : x;
}

// Opens the where clause of every search, so each further condition starts with " and". The
// products must be under the alias x.
const QString kAtivo = QStringLiteral(" where x.situacao = 'Ativo' and x.empresa = :pempresa");

// 'Produto Intermediário' is in both lists: it is made in one production screen and consumed in
// the other. Any other origin adds no condition.
QString filtro_classe(const QString& origem)
{
    if (origem == u"producao01")
        return QStringLiteral(" and (x.classe = 'Mercadoria para Revenda' or x.classe = 'Produto Acabado'"
                              " or x.classe = 'Produto Intermediário')");
    if (origem == u"producao02")
        return QStringLiteral(" and (x.classe = 'Matéria-Prima' or x.classe = 'Material de Uso e Consumo'"
                              " or x.classe = 'Produto Intermediário')");
    return {};
}

// The price fields the "Valor" column may show; anything else falls back to table 1.
QString campo_valor_valido(const QString& campo)
{
    // A column name cannot be bound as a parameter and goes into the statement text, so only these
    // four names get through.
    static const QStringList campos{QStringLiteral("PRECOVENDA"), QStringLiteral("PRECOVENDA2"),
                                    QStringLiteral("PRECOVENDA3"), QStringLiteral("PRECOCUSTO")};
    // Compared in upper case, so "precocusto" also finds its field; the SQL callers lower it
    // again.
    const QString c = campo.toUpper();
    return campos.contains(c) ? c : campos.first();
}

// The alias c is the products table joined inside the sorting subquery, not the x of the filter or
// the p of the output.
QString ordenacao(const PesquisaProduto& p)
{
    QString campo;
    switch (p.ordem) {
    case ColCodigo: campo = QStringLiteral("c.nprod"); break;
    case ColReferencia: campo = QStringLiteral("c.reforigi"); break;
    case ColDescricao: campo = QStringLiteral("c.descricao"); break;
    case ColMarca: campo = QStringLiteral("c.marca"); break;
    case ColEstoque: campo = QStringLiteral("c.qtdedisp"); break;
    case ColValor: campo = QStringLiteral("c.") + campo_valor_valido(p.campo_valor).toLower(); break;
    case ColClasse: campo = QStringLiteral("c.classe"); break;
    case ColCategoria: campo = QStringLiteral("c.categoria"); break;
    default: return {}; // "Código Forne." and anything unknown: no order
    }
    return QStringLiteral(" ORDER BY ") + campo + (p.decrescente ? QStringLiteral(" DESC") : QString());
}

} // namespace

// Any number other than 2 or 3 gives table 1, 0 included. Callers for whom 0 means "no table" must
// test it before calling.
documentos::Decimal ProdutoEscolhido::preco(int tabela) const
{
    return tabela == 2 ? precovenda2 : tabela == 3 ? precovenda3 : precovenda;
}

// The keys must be the upper-case column names. A column absent from the row gives an empty string
// or an invalid variant instead of an error.
ProdutoEscolhido produto_da_linha(const QVariantMap& l)
{
    ProdutoEscolhido p;
    p.idproduto = v(l, "IDPRODUTO");
    p.nprod = s(l, "NPROD");
    p.reforigi = s(l, "REFORIGI");
    p.codbarras = s(l, "CODBARRAS");
    p.descricao = s(l, "DESCRICAO");
    p.marca = s(l, "MARCA");
    p.precovenda = d(l, "PRECOVENDA");
    p.precovenda2 = d(l, "PRECOVENDA2");
    p.precovenda3 = d(l, "PRECOVENDA3");
    p.qtdedisp = d(l, "QTDEDISP");
    p.classe = s(l, "CLASSE");
    p.anota = s(l, "ANOTA");
    p.unvenda = s(l, "UNVENDA");
    p.uncompra = s(l, "UNCOMPRA");
    p.precocompra = d(l, "PRECOCOMPRA");
    p.precocusto = d(l, "PRECOCUSTO");
    // Kept as a variant like IDPRODUTO and FATCONVERSAO: a decimal could not tell "no value" from
    // zero.
    p.qtdeproducao = v(l, "QTDEPRODUCAO");
    p.producaoescolha = s(l, "PRODUCAOESCOLHA");
    p.fatconversao = v(l, "FATCONVERSAO");
    p.precocompra2 = d(l, "PRECOCOMPRA2");
    p.categoria = s(l, "CATEGORIA");
    p.empresa = l.value(QStringLiteral("EMPRESA")).toInt();
    p.controlalote = s(l, "CONTROLALOTE");
    p.imagem = s(l, "IMAGEM");
    p.imagemext = s(l, "IMAGEMEXT");
    p.nprod_forne = s(l, "NPROD_FORNE");
    return p;
}

// Fills `par` with the company and the text parameters of the chosen criterion; with empty text
// just the company is set. The statement nests three reads of products: x finds at most :plimite
// ids, c supplies the sort key and p the full row. The cut comes before the sort, so once there
// are more matches than the limit, the sort orders the ids found and not the first ones of the
// whole table.
QString sql_busca_produtos(const PesquisaProduto& p, QVariantHash& par)
{
    par[QStringLiteral("pempresa")] = p.empresa;
    QString f = filtro_classe(p.origem);
    const QString t = p.texto.trimmed();
    // a description search reads the narrow search rows and joins only the products that match
    const bool porDescricao = !t.isEmpty() && p.criterio == CriterioBuscaProduto::Descricao;
    // The "+ 0" makes d's side an expression, which an index on d.idproduto cannot serve. That
    // steers the join to start at the search rows and look each product up by its id.
    const QString fonte = porDescricao ? QStringLiteral("produtos_pesquisa d join produtos x on x.idproduto = d.idproduto + 0")
                                       : QStringLiteral("produtos x");
    // The search rows carry a company of their own; filtering on it cuts them down before the
    // join, while kAtivo filters the product side.
    if (porDescricao)
        f += QStringLiteral(" and d.empresa = :pempresa");
    if (!t.isEmpty()) {
        // The parameter's text in the statement, shared by the four criteria; each case binds
        // ptexto with its own pattern.
        const QString valor = db::searchParam(QStringLiteral("ptexto"));
        switch (p.criterio) {
        case CriterioBuscaProduto::Descricao:
            // the search rows hold the description upper-cased by the engine
            par[QStringLiteral("ptexto")] = u'%' + db::likeEscape(t.toUpper()) + u'%';
            f += QStringLiteral(" and d.descricao like ") + valor + QStringLiteral(" escape '\\'");
            break;
        case CriterioBuscaProduto::Codigo: {
            // the reversed-code index finds the codes that end with the text; LIKE decides
            QList<uint> c = t.toUcs4();
            // Reversed by code point, not by UTF-16 unit, so a surrogate pair is not torn apart.
            // For the text "123" the prefix is "321", which the reversed code "321BA" of product
            // "AB123" starts with.
            std::reverse(c.begin(), c.end());
            par[QStringLiteral("pcodinv")] = QString::fromUcs4(reinterpret_cast<const char32_t*>(c.constData()), c.size());
            par[QStringLiteral("ptexto")] = u'%' + db::likeEscape(t);
            f += QStringLiteral(" and reverse(x.nprod) starting with ") + db::searchParam(QStringLiteral("pcodinv"))
                 + QStringLiteral(" and x.nprod like ") + valor + QStringLiteral(" escape '\\'");
            break;
        }
        case CriterioBuscaProduto::Referencia:
            par[QStringLiteral("ptexto")] = u'%' + db::likeEscape(t);
            f += QStringLiteral(" and ") + db::semAcento(QStringLiteral("x.reforigi")) + QStringLiteral(" like ") + valor
                 + QStringLiteral(" escape '\\'");
            break;
        // The same subquery feeds NPROD_FORNE in the output, so the search tests the code the grid
        // shows: the one with the highest idprodutosforne. A product without supplier rows yields
        // null there and does not match.
        case CriterioBuscaProduto::CodigoForne:
            par[QStringLiteral("ptexto")] = u'%' + db::likeEscape(t);
            f += QStringLiteral(" and (select first 1 f.codigoforne from produtosforne f where f.idproduto = x.idproduto"
                                " order by f.idprodutosforne desc) like ")
                 + valor + QStringLiteral(" escape '\\'");
            break;
        }
    }
    // the matching ids stop one past the size guard's limit and are sorted with their key alone;
    // the wide rows are read for them after: sorting the wide rows costs several times more
    return QStringLiteral("select p.idproduto, p.nprod, p.reforigi, p.codbarras, p.descricao, p.marca, p.precovenda,"
                          " p.precovenda2, p.precovenda3, p.qtdedisp, p.classe, p.anota, p.unvenda, p.uncompra,"
                          " p.precocompra, p.precocusto, p.qtdeproducao, p.producaoescolha, p.fatconversao,"
                          " p.precocompra2, p.categoria, p.empresa, p.controlalote, p.imagem, p.imagemext,"
                          " (select first 1 f.codigoforne from produtosforne f where f.idproduto = p.idproduto"
                          " order by f.idprodutosforne desc) nprod_forne, p.")
           + campo_valor_valido(p.campo_valor).toLower()
           + QStringLiteral(" valor from (select s.idproduto from (select first (:plimite) x.idproduto from ") + fonte + kAtivo + f
           + QStringLiteral(") s join produtos c on c.idproduto = s.idproduto") + ordenacao(p)
           + QStringLiteral(") t join produtos p on p.idproduto = t.idproduto");
}

// ---- panel

QString numero_curto(double valor)
{
    // Fifteen significant digits drop the binary noise of a double: 0.1 + 0.2 comes out as "0,3".
    // From 1e15 up the 'g' format changes to an exponent.
    return QString::number(valor, 'g', 15).replace(u'.', u',');
}

// ---- targets

int tabela_do_documento(const QString& tabelapreco, const RegrasItem& r)
{
    // With tables "Varejo", "Atacado", "Especial", the name "Atacado" gives 2. The callers treat 0
    // differently: coluna_valor goes to table 1, preco_painel gives no price and colunas_pedido
    // leaves the list price alone.
    return documentos::coluna_preco({r.tabelas[0], r.tabelas[1], r.tabelas[2]}, tabelapreco, documentos::RegraTabela::PrimeiraIgual)
        .value_or(0);
}

// The values are positional: com_precos, preco_fixo, tabela_documento, custo. Reordering the
// fields of PainelAlvo would silently change these five panels. The setting grants the change of
// price, hence the negation for preco_fixo.
PainelAlvo painel_pedido(const RegrasItem& r) { return {true, !r.altera_preco_venda, true, false}; }
PainelAlvo painel_orcamento(const RegrasItem& r) { return {true, !r.altera_preco_orcamento, true, false}; }
PainelAlvo painel_consignacao() { return {true, false, false, false}; }
PainelAlvo painel_producao() { return {false, false, false, true}; }
PainelAlvo painel_composicao() { return {false, false, false, false}; }

ColunaValor coluna_valor(const PainelAlvo* alvo, const QString& tabelapreco, const RegrasItem& r)
{
    // Cost comes first: such a target ignores the price tables altogether.
    if (alvo && alvo->custo)
        return {QStringLiteral("PRECOCUSTO"), QStringLiteral("Preço de Custo")};
    int tabela = 0;
    if (!alvo || alvo->tabela_documento)
        tabela = tabela_do_documento(tabelapreco, r);
    // No match falls back to table 1, which also keeps the index tabela - 1 within the array.
    if (tabela == 0)
        tabela = 1;
    // Table 1's column has no digit: 1 gives PRECOVENDA, 2 gives PRECOVENDA2 with tabelas[1] as
    // its title.
    return {tabela == 1 ? QStringLiteral("PRECOVENDA") : QStringLiteral("PRECOVENDA%1").arg(tabela), r.tabelas[tabela - 1]};
}

// Goes by the document's table even where the panel's tabela_documento is false, since that flag
// concerns the grid's column alone.
std::optional<documentos::Decimal> preco_painel(const PainelAlvo& alvo, const QString& tabelapreco, const RegrasItem& r, const ProdutoEscolhido& p)
{
    if (!alvo.com_precos)
        return std::nullopt;
    const int tabela = tabela_do_documento(tabelapreco, r);
    if (tabela == 0)
        return std::nullopt;
    return p.preco(tabela);
}

documentos::Decimal saldo_sem_reserva(db::Database& db, int empresa, const QString& nprod)
{
    // The left join keeps a product that has no reservation row; its null quantity counts as 0.
    // With 10 in stock and 4 reserved the result is 6.
    const QVariant v = db::scalar(db,
                                  QStringLiteral("select (p.qtdedisp - (case when e.qtde is null then 0 else e.qtde end))qtde_saldo"
                                                 " from produtos p left join vi_estoque_reserva e on e.nprod = p.nprod and"
                                                 " e.empresa = p.empresa where p.empresa = :pempresa and p.nprod = :nprod"),
                                  {{QStringLiteral("pempresa"), empresa}, {QStringLiteral("nprod"), nprod}});
    return documentos::decimal(v);
}

ResultadoItem LinhasDocumento::adiciona_item(const ProdutoEscolhido& p, ItemPainel& painel, const Inclusao& inc)
{
    // The "::" is needed: inside the class the plain name finds the three-argument member, which
    // hides the free function.
    return ::adiciona_item(*this, p, painel, inc);
}

documentos::RegraEstoque regra_estoque_pedido(const RegrasItem& r) { return {!r.permite_negativo, r.reserva, true}; }
// Takes the settings just to match the other two; permite_negativo does not loosen this rule.
documentos::RegraEstoque regra_estoque_prevenda(const RegrasItem&) { return {true, false, false}; }
documentos::RegraEstoque regra_estoque_consignacao(const RegrasItem& r) { return {!r.permite_negativo, false, false}; }

void colunas_pedido(documentos::Linha& l, const ProdutoEscolhido& p, const Inclusao& inc, const QString& tabelapreco)
{
    l.extras[QStringLiteral("NVENDA")] = inc.vhash;
    l.precocompra = p.precocompra;
    l.precocusto = p.precocusto;
    // When no table matches, l.precovenda stays as the new line had it, while the purchase and
    // cost prices are set in either case.
    const int tabela = tabela_do_documento(tabelapreco, inc.regras);
    if (tabela > 0)
        l.precovenda = p.preco(tabela);
}

void colunas_prevenda(documentos::Linha& l) { l.extras[QStringLiteral("NPREVENDA")] = QString(); }

void colunas_orcamento(documentos::Linha& l, const ProdutoEscolhido& p, const Inclusao& inc)
{
    l.extras[QStringLiteral("UN")] = p.unvenda;
    if (inc.regras.info_produto)
        l.obs = p.anota;
}

// The panel is reset at the very end, so after a refusal or a No the user still has the typed
// values to correct.
ResultadoItem adiciona_item(LinhasDocumento& doc, const ProdutoEscolhido& p, ItemPainel& painel, const Inclusao& inc)
{
    using documentos::Decimal;
    ResultadoItem r;
    // Either a code or an id is enough to count as a chosen row.
    if (p.nprod.isEmpty() && !p.idproduto.isValid())
        return r;
    if (painel.qtde.zero() || !doc.editando())
        return r;
    // Only the typed values are checked here, before the merge; a non-empty text from
    // confere_linha is the reason for refusing.
    documentos::Linha digitada;
    digitada.qtde = painel.qtde;
    digitada.valor = painel.valor;
    digitada.descp = painel.descp;
    digitada.descv = painel.descv;
    digitada.total = painel.total;
    if (const QString t = documentos::confere_linha(digitada); !t.isEmpty()) {
        r.situacao = ResultadoItem::Recusado;
        r.mensagem = t;
        return r;
    }
    const int i = doc.linha_do_produto(p.nprod);
    const documentos::Linha existente = i >= 0 ? doc.linha(i) : documentos::Linha{};
    // Stock is judged on what the line would hold afterwards: 3 already there and 2 typed are
    // checked as 5. Checking the 2 alone would let repeated adds pass the stock.
    const Decimal q = painel.qtde + existente.qtde;
    const documentos::RegraEstoque regra = doc.regra_estoque(inc.regras);
    // Both figures start from the stock in the picked row, and saldo is replaced only under the
    // reserve rule.
    documentos::Estoque estoque{p.qtdedisp, p.qtdedisp};
    // The reservation is queried only when the rule uses it. Without a database saldo stays equal
    // to the row's stock.
    if (regra.confere && regra.reserva && inc.db)
        estoque.saldo = saldo_sem_reserva(*inc.db, inc.empresa, p.nprod);
    const documentos::Verificacao v = documentos::verifica_estoque(p.descricao, q, estoque, regra);
    if (v.tipo == documentos::Verificacao::Recusa) {
        r.situacao = ResultadoItem::Recusado;
        r.mensagem = v.mensagem;
        return r;
    }
    // A missing confirma callback counts as No; calling an empty std::function would throw.
    if (v.tipo == documentos::Verificacao::Pergunta && !(inc.confirma && inc.confirma(v.mensagem))) {
        r.situacao = ResultadoItem::Desistiu;
        return r;
    }

    if (i < 0) {
        documentos::Linha l;
        l.codigo = p.nprod;
        l.descricao = p.descricao;
        l.qtde = painel.qtde;
        l.valor = painel.valor;
        l.descp = painel.descp;
        l.descv = painel.descv;
        l.total = painel.total;
        // Must run before acrescenta, which receives the finished line.
        doc.colunas_novas(l, p, inc);
        doc.acrescenta(l);
        doc.soma_total(painel.total);
        r.situacao = ResultadoItem::Incluido;
    } else {
        // the line keeps its price; its discount follows the document's rule
        documentos::Linha l = existente;
        documentos::junta(l, painel.qtde, doc.desconto_juncao());
        // The old total goes out and the merged one comes in. For a line of 3 at 10,00 that takes
        // 2 more, without discount, -30 and +50 raise the document by 20. Adding painel.total
        // instead would be wrong when the panel's price differs from the line's.
        doc.soma_total(-existente.total);
        doc.altera(i, l);
        doc.soma_total(l.total);
        r.situacao = ResultadoItem::Somado;
    }
    // Needs the new product total, so it follows soma_total on both paths.
    doc.recalcula_totais();
    painel_limpo(painel);
    return r;
}

// ---- purchase association

namespace {
using documentos::Decimal;
// A line without quantity has no cost per unit (empty, not an infinite number).
QVariant por_unidade(const Decimal& valor, const Decimal& qtde)
{
    return qtde.zero() ? QVariant() : documentos::coluna(valor / qtde);
}
using documentos::decimal;
} // namespace

// Quantities and costs are worked out from the purchase line's own figures, converted to the
// product's unit when it has a factor.
void associa_linha_compra(db::Database& db, int empresa, const ProdutoEscolhido& p, const QString& codforne,
                          const CompraAssociada& compra, db::Record& l, const QDateTime& agora)
{
    // Reads the line as it stands now. The fields it is asked for are not among those set below,
    // so the setValue calls do not disturb the sums.
    const auto n = [&l](const char* c) { return decimal(l.value(QString::fromLatin1(c))); };
    db::Savepoint sp(db);
    if (!codforne.isEmpty()) {
        db::Record f(db, QStringLiteral("PRODUTOSFORNE"), QStringLiteral("IDPRODUTOSFORNE"), QStringLiteral("GEN_PRODUTOSFORNE_ID"));
        f.setValue(QStringLiteral("IDPRODUTO"), p.idproduto);
        f.setValue(QStringLiteral("CODIGO"), p.nprod);
        f.setValue(QStringLiteral("CODIGOFORNE"), codforne);
        f.setValue(QStringLiteral("IDFORNECEDOR"), compra.codfornecedor);
        f.setValue(QStringLiteral("FORNECEDOR"), compra.fornecedor);
        // The price per unit as purchased, before any conversion.
        f.setValue(QStringLiteral("PRECO"), l.value(QStringLiteral("VALORPROD")));
        f.setValue(QStringLiteral("DATAATUALIZA"), agora.date());
        f.setValue(QStringLiteral("IDEMPRESA"), empresa);
        f.post();
    }
    // Written even when empty, which clears a code the line had before.
    l.setValue(QStringLiteral("CODFORNE"), codforne);
    l.setValue(QStringLiteral("NPROD"), p.nprod);
    l.setValue(QStringLiteral("DESCRICAO"), p.descricao);
    l.setValue(QStringLiteral("UNENT"), p.unvenda);
    l.setValue(QStringLiteral("FATCONVERSAO"), p.fatconversao);
    Decimal qtdeent;
    // Without a factor the entry quantity and unit price are the purchased ones, copied as they
    // are.
    if (!p.fatconversao.isValid()) {
        qtdeent = n("QTDE");
        l.setValue(QStringLiteral("QTDEENT"), l.value(QStringLiteral("QTDE")));
        l.setValue(QStringLiteral("VALORPRODUNENT"), l.value(QStringLiteral("VALORPROD")));
    } else {
        // With QTDE 2, a factor of 12 and VALORTOTAL 120, QTDEENT is 24 and VALORPRODUNENT is 5. A
        // factor of 0 gives quantity 0, and por_unidade then leaves the unit values empty.
        qtdeent = n("QTDE") * decimal(p.fatconversao);
        l.setValue(QStringLiteral("QTDEENT"), documentos::coluna(qtdeent));
        l.setValue(QStringLiteral("VALORPRODUNENT"), por_unidade(n("VALORTOTAL"), qtdeent));
    }
    // Taxes and expenses are added to the line's total before dividing: 120 plus IPI 12 and FRETE
    // 12 is 144, and over 24 units CUSTOUN is 6.
    const Decimal custo = n("VALORTOTAL") + n("IPI") + n("ICMSST") + n("FRETE") + n("SEGURO") + n("OUTROS") + n("II");
    l.setValue(QStringLiteral("CUSTOTOTAL"), documentos::coluna(custo));
    l.setValue(QStringLiteral("CUSTOUN"), por_unidade(custo, qtdeent));
    l.post();
    // Reached only after the posts went through; an exception from either one skips it.
    sp.release();
}

std::vector<QVariantMap> composicao_do_produto(db::Database& db, const ProdutoEscolhido& p)
{
    db::Query q(db, QStringLiteral("select nprod, descricao, qtde, un from iprodup where empresa = :pempresa"
                                   " and nprodorigi = :nprod order by idiprodup"));
    q.bind(QStringLiteral("pempresa"), p.empresa).bind(QStringLiteral("nprod"), p.nprod);
    q.open();
    std::vector<QVariantMap> r;
    // Values are read by position, so the order of the select list and these indexes must change
    // together. A product without a composition gives an empty vector.
    for (; !q.eof(); q.next())
        r.push_back({{QStringLiteral("NPROD"), q.value(0)},
                     {QStringLiteral("DESCRICAO"), q.value(1)},
                     {QStringLiteral("QTDE"), q.value(2)},
                     {QStringLiteral("UN"), q.value(3)}});
    return r;
}
