#include "stock/compras/compras.h"

#include "core/documentos/validacao.h"
#include "core/numeracao.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Record.h"
#include "platform/db/Unidade.h"
#include "stock/compras/comum_compras.h"
#include "stock/compras/entrada_fiscal.h"

#include <QSet>

#include <stdexcept>

namespace compras {

namespace detalhe {

std::vector<db::Row> linhas(db::Database& db, const QString& sql, const QVariantHash& p)
{
    db::Query q(db, sql);
    for (auto it = p.cbegin(); it != p.cend(); ++it)
        q.bind(it.key(), it.value());
    q.open();
    return q.fetchAll();
}

QVariantMap mapa(const db::Query& q)
{
    QVariantMap m;
    for (int c = 0; c < q.columnCount(); ++c)
        m.insert(q.columns().at(c).toUpper(), q.value(c));
    return m;
}

Linha item_de(const db::Query& q, bool da_nota)
{
    Linha i;
    i.id = q.value(S("IDICOMPRA"));
    i.codigo = q.value(S("NPROD")).toString();
    i.descricao = q.value(S("DESCRICAO")).toString();
    i.codforne = q.value(S("CODFORNE")).toString();
    i.un = q.value(S("UN")).toString();
    i.unent = q.value(S("UNENT")).toString();
    i.obs = q.value(S("OBS")).toString();
    i.qtde = decimal(q.value(S("QTDE")));
    i.valor = decimal(q.value(S("VALORPROD")));
    i.total = decimal(q.value(S("VALORTOTAL")));
    // the invoice's value is the line's own; a line stored before it was kept goes by the key
    if (const QVariant nfe = q.value(S("VLPRODNFE")); !nfe.isNull())
        i.base_nota = Linha::BaseNota{i.qtde, i.valor, decimal(nfe)};
    else if (da_nota)
        i.base_nota = Linha::BaseNota{i.qtde, i.valor, i.total};
    i.da_nota = i.base_nota || documentos::total_da_nota(i);
    if (!q.value(S("FATCONVERSAO")).isNull())
        i.fator = decimal(q.value(S("FATCONVERSAO")));
    i.qtdeent = decimal(q.value(S("QTDEENT")));
    i.valorunent = decimal(q.value(S("VALORPRODUNENT")));
    i.ipi = decimal(q.value(S("IPI")));
    i.icmsst = decimal(q.value(S("ICMSST")));
    i.frete = decimal(q.value(S("FRETE")));
    i.seguro = decimal(q.value(S("SEGURO")));
    i.outros = decimal(q.value(S("OUTROS")));
    i.ii = decimal(q.value(S("II")));
    i.custototal = decimal(q.value(S("CUSTOTOTAL")));
    i.custoun = decimal(q.value(S("CUSTOUN")));
    // kept as read
    for (const char* c : {"NCM", "CEST", "QTDEPED", "VALORPED"})
        i.extras[QString::fromLatin1(c)] = q.value(QString::fromLatin1(c));
    return i;
}

} // namespace detalhe

using namespace detalhe;

namespace {

Decimal centavos(const Decimal& d) { return Decimal::de_centavos(d.centavos()); }

// The header columns the editor writes; SITUACAO and DATAENTREGA belong to the list's actions.
const QStringList& colunas_cab()
{
    static const QStringList c = {
        S("DATAPEDIDO"), S("NFENTRADA"), S("IDFORNECEDOR"), S("CODFORNECEDOR"), S("FORNECEDOR"), S("DATACOMPRA"),
        S("IDCOMPRADOR"), S("COMPRADOR"), S("CENTROCUSTO"), S("IDPLANODECONTA"), S("PLANODECONTA"),
        S("IDTRANSPORTADORA"), S("TRANSPORTADORA"), S("FRETEPORCONTA"), S("FORMAPAGTO"), S("FORMAPEDIDO"),
        S("CONDICOES"), S("OBS"), S("NFSERIE"), S("NFMODELO"), S("NFDATA"), S("NFCHAVE"), S("FRETEINC"),
        S("FRETE_IDFORNECEDOR"), S("FRETE_CODFORNECEDOR"), S("FRETE_FORNECEDOR"), S("FRETE_IDPLANODECONTA"),
        S("FRETE_PLANODECONTA"), S("FRETE_VENC"), S("FRETE_NDOC")};
    return c;
}

struct ColunaTotal
{
    const char* coluna;
    Decimal documentos::Totais::*campo;
};
const std::vector<ColunaTotal>& colunas_totais()
{
    static const std::vector<ColunaTotal> c = {
        {"VLPROD", &documentos::Totais::prod},     {"IPI", &documentos::Totais::ipi},
        {"ICMSST", &documentos::Totais::icmsst},   {"VLFRETE", &documentos::Totais::frete},
        {"VLSEGURO", &documentos::Totais::seguro}, {"VLOUTRO", &documentos::Totais::outros},
        {"VLII", &documentos::Totais::ii},         {"DESCONTO", &documentos::Totais::desc},
        {"VLTOTAL", &documentos::Totais::total}};
    return c;
}

ProdutoCompra produto_de(const db::Query& q)
{
    ProdutoCompra p;
    p.idproduto = q.value(S("IDPRODUTO"));
    p.nprod = q.value(S("NPROD")).toString();
    p.descricao = q.value(S("DESCRICAO")).toString();
    p.uncompra = q.value(S("UNCOMPRA")).toString();
    p.unvenda = q.value(S("UNVENDA")).toString();
    if (!q.value(S("FATCONVERSAO")).isNull())
        p.fator = decimal(q.value(S("FATCONVERSAO")));
    p.precocompra = decimal(q.value(S("PRECOCOMPRA")));
    p.precocompra2 = decimal(q.value(S("PRECOCOMPRA2")));
    p.controlalote = q.value(S("CONTROLALOTE")).toString() == S("Sim");
    return p;
}

const QString kColunasProduto = S("idproduto, nprod, descricao, uncompra, unvenda, fatconversao, precocompra, precocompra2,"
                                  " controlalote");

std::optional<ProdutoCompra> um_produto(db::Database& db, const QString& sql, const QVariantHash& p)
{
    db::Query q(db, sql);
    for (auto it = p.cbegin(); it != p.cend(); ++it)
        q.bind(it.key(), it.value());
    q.open();
    if (q.eof())
        return std::nullopt;
    return produto_de(q);
}

} // namespace

Compra nova_compra(const QDate& hoje)
{
    Compra c;
    c.cab[S("DATAPEDIDO")] = hoje;
    c.cab[S("SITUACAO")] = pendente;
    c.cab[S("FRETEINC")] = S("Sim");
    c.situacao_lida = pendente;
    return c;
}

namespace {

// Every header column the save writes from its copy, totals included.
QStringList colunas_gravadas()
{
    QStringList cols = colunas_cab();
    for (const ColunaTotal& t : colunas_totais())
        cols << QString::fromLatin1(t.coluna);
    return cols;
}

// What a save must find as the editor read it: every header column it writes, the lines and the
// plan. Read before the copy, so a change committed in between is refused rather than missed.
documentos::Retrato retrato_compra(db::Database& db, const QVariant& idcompra, const QVariant& ncompra, const QVariant& empresa)
{
    const QVariantHash doPedido{{S("n"), ncompra}, {S("e"), empresa}};
    documentos::Retrato r;
    r.cabecalho(db, S("COMPRAS"), S("IDCOMPRA"), idcompra, colunas_gravadas())
        .le(db, S("select idicompra, nprod, qtde, valorprod, valortotal, fatconversao, qtdeent from icompra"
                  " where ncompra = :n and empresa = :e order by idicompra"), doPedido)
        .le(db, S("select idfatcompras, numero, formapagto, vencto, valor from fatcompras where ncompra = :n and empresa = :e"
                  " order by idfatcompras"), doPedido);
    return r;
}

} // namespace

std::optional<Compra> le_compra(db::Database& db, const QVariant& idcompra)
{
    std::optional<documentos::Retrato> lido;
    for (const db::Row& k : linhas(db, S("select ncompra, empresa from compras where idcompra = :id"), {{S("id"), idcompra}}))
        lido = retrato_compra(db, idcompra, k[0], k[1]);
    db::Query q(db, S("select * from compras where idcompra = :id"));
    q.bind(S("id"), idcompra).open();
    if (q.eof())
        return std::nullopt;
    Compra c;
    c.idcompra = q.value(S("IDCOMPRA"));
    for (int i = 0; i < q.columnCount(); ++i) {
        const QString col = q.columns().at(i).toUpper();
        if (col != S("IDCOMPRA"))
            c.cab.insert(col, q.value(i));
    }
    for (const ColunaTotal& t : colunas_totais())
        c.totais.*(t.campo) = decimal(q.value(QString::fromLatin1(t.coluna)));
    c.situacao_lida = c.situacao();
    c.lido = lido;
    for (const QString& col : colunas_nf())
        c.nf_lida[col] = c.cab.value(col);
    const QVariantHash p{{S("n"), c.ncompra()}, {S("e"), c.cab.value(S("EMPRESA"))}};
    db::Query l(db, S("select * from icompra where ncompra = :n and empresa = :e order by idicompra"));
    l.bind(S("n"), p[S("n")]).bind(S("e"), p[S("e")]).open();
    for (; !l.eof(); l.next())
        c.itens.push_back(item_de(l, !c.cab.value(S("NFCHAVE")).toString().trimmed().isEmpty()));
    db::Query f(db, S("select numero, formapagto, vencto, valor from fatcompras where ncompra = :n and empresa = :e"
                      " order by idfatcompras"));
    f.bind(S("n"), p[S("n")]).bind(S("e"), p[S("e")]).open();
    for (; !f.eof(); f.next())
        c.parcelas.push_back({f.value(0).toString(), f.value(1).toString(), f.value(2).toDate(),
                              decimal(f.value(3)).centavos()});
    return c;
}

// ---- lists and lookups

QStringList centros_custo(db::Database& db, int empresa)
{
    QStringList r;
    for (const db::Row& l : linhas(db, S("select descricao from grupofin where tipo = 'CC' and empresa = :e order by descricao"),
                                   {{S("e"), empresa}}))
        r << l[0].toString();
    return r;
}

QStringList especies(db::Database& db, int empresa)
{
    QStringList r;
    for (const db::Row& l : linhas(db, S("select descricao from grupofin where tipo = 'ES' and empresa = :e order by descricao"),
                                   {{S("e"), empresa}}))
        r << l[0].toString();
    return r;
}

std::vector<std::pair<QString, QVariant>> planos_despesa(db::Database& db)
{
    std::vector<std::pair<QString, QVariant>> r;
    for (const db::Row& l : linhas(db, S("select idplanoconta, descricao from planodeconta where tipo = 'Despesas'"
                                         " order by descricao")))
        r.emplace_back(l[1].toString(), l[0]);
    return r;
}

std::vector<std::pair<QString, QVariant>> transportadoras(db::Database& db, int empresa)
{
    std::vector<std::pair<QString, QVariant>> r;
    for (const db::Row& l : linhas(db, S("select idtransportador, razaosocial from transportador where empresa = :e"
                                         " order by razaosocial"),
                                   {{S("e"), empresa}}))
        r.emplace_back(l[1].toString(), l[0]);
    return r;
}

std::optional<Fornecedor> fornecedor_por_codigo(db::Database& db, int empresa, const QString& cod)
{
    const auto r = linhas(db, S("select first 1 idfornecedor, cod, razao from fornecedores where empresa = :e and cod = :c"),
                          {{S("e"), empresa}, {S("c"), cod.trimmed()}});
    if (r.empty())
        return std::nullopt;
    return Fornecedor{r[0][0], r[0][1].toString(), r[0][2].toString()};
}

std::optional<QString> comprador(db::Database& db, int empresa, qlonglong id)
{
    const auto r = linhas(db, S("select nome from funcionarios where empresa = :e and vendedor = 'Sim' and idfuncionario = :id"),
                          {{S("e"), empresa}, {S("id"), id}});
    if (r.empty())
        return std::nullopt;
    return r[0][0].toString();
}

bool controla_lote(db::Database& db, int empresa, const QString& nprod)
{
    return db::scalar(db, S("select first 1 controlalote from produtos where empresa = :e and nprod = :n"),
                      {{S("e"), empresa}, {S("n"), nprod}})
               .toString()
           == S("Sim");
}

// ---- line rules

void soma(Compra& c)
{
    c.totais.frete_no_total = c.frete_no_total();
    c.totais.somatotal();
}

void soma_itens(Compra& c)
{
    Decimal prod, ipi, st;
    for (const Linha& i : c.itens) {
        prod += i.total;
        ipi += i.ipi;
        st += i.icmsst;
    }
    c.totais.prod = centavos(prod);
    c.totais.ipi = centavos(ipi);
    c.totais.icmsst = centavos(st);
    soma(c);
}

void recalcula(Compra& c)
{
    Decimal frete, seguro, outros, ii;
    for (const Linha& i : c.itens) {
        frete += i.frete;
        seguro += i.seguro;
        outros += i.outros;
        ii += i.ii;
    }
    c.totais.frete = centavos(frete);
    c.totais.seguro = centavos(seguro);
    c.totais.outros = centavos(outros);
    c.totais.ii = centavos(ii);
    soma_itens(c);
}

std::optional<ProdutoCompra> produto_exato(db::Database& db, int empresa, const QString& nprod)
{
    return um_produto(db, S("select first 1 ") + kColunasProduto + S(" from produtos where empresa = :e and nprod = :n"),
                      {{S("e"), empresa}, {S("n"), nprod}});
}

std::optional<ProdutoCompra> produto_por_codigo(db::Database& db, int empresa, const QString& codigo)
{
    if (codigo.trimmed().isEmpty())
        return std::nullopt;
    return um_produto(db,
                      S("select first 1 ") + kColunasProduto
                          + S(" from produtos where situacao = 'Ativo' and empresa = :e and nprod like :n escape '\\'"
                              " order by nprod"),
                      {{S("e"), empresa}, {S("n"), u'%' + db::likeEscape(codigo.trimmed())}});
}

std::optional<ProdutoCompra> produto_por_id(db::Database& db, int empresa, const QVariant& id)
{
    return um_produto(db, S("select ") + kColunasProduto + S(" from produtos where empresa = :e and idproduto = :id"),
                      {{S("e"), empresa}, {S("id"), id}});
}

QString codigo_fornecedor(db::Database& db, int empresa, const QString& codfornecedor, const QString& nprod)
{
    // rows under a negative key wait for a new product's save: another terminal's, or left by a stop
    return db::scalar(db, S("select first 1 codigoforne from produtosforne where idfornecedor = :f and codigo = :n"
                            " and idempresa = :e and coalesce(idproduto, 0) >= 0"),
                      {{S("f"), codfornecedor}, {S("n"), nprod}, {S("e"), empresa}})
        .toString();
}

std::optional<ProdutoFornecedor> produto_por_codigo_fornecedor(db::Database& db, int empresa, const QString& codfornecedor,
                                                               const QString& codforne)
{
    db::Query q(db, S("select first 1 pf.preco, p.idproduto, p.nprod, p.descricao, p.uncompra, p.unvenda, p.fatconversao,"
                      " p.precocompra, p.precocompra2, p.controlalote from produtosforne pf"
                      " join produtos p on p.idproduto = pf.idproduto where pf.idfornecedor = :f and pf.codigoforne = :c"
                      " and p.situacao = 'Ativo' and p.empresa = :e and pf.idempresa = :e"));
    q.bind(S("f"), codfornecedor).bind(S("c"), codforne.trimmed()).bind(S("e"), empresa).open();
    if (q.eof())
        return std::nullopt;
    ProdutoFornecedor r{produto_de(q), {}};
    const Decimal preco = decimal(q.value(S("PRECO")));
    r.valor = preco.zero() ? r.produto.precocompra2 : preco;
    return r;
}

std::vector<std::pair<QString, QVariant>> itens_produtos(db::Database& db, int empresa)
{
    std::vector<std::pair<QString, QVariant>> r;
    for (const db::Row& l : linhas(db, S("select idproduto, descricao from produtos where situacao = 'Ativo' and empresa = :e"
                                         " order by descricao"),
                                   {{S("e"), empresa}}))
        r.emplace_back(l[1].toString(), l[0]);
    return r;
}

int inclui(Compra& c, const Linha& e, const std::optional<ProdutoCompra>& p)
{
    if (e.codigo.trimmed().isEmpty() || e.descricao.trimmed().isEmpty() || e.qtde.zero())
        return -1;
    for (int k = 0; k < int(c.itens.size()); ++k) {
        Linha& i = c.itens[size_t(k)];
        if (i.codigo != e.codigo)
            continue;
        // the line's own price, taxes and cost stay; only its quantity and value follow
        i.qtde += e.qtde;
        i.total = i.valor * i.qtde;
        documentos::conversao(i);
        soma_itens(c);
        return k;
    }
    Linha i;
    i.codigo = e.codigo;
    i.descricao = e.descricao;
    i.qtde = e.qtde;
    i.valor = e.valor;
    i.total = e.total;
    i.base_nota = e.base_nota;
    i.ipi = e.ipi;
    i.icmsst = e.icmsst;
    i.codforne = e.codforne;
    if (p) {
        i.un = p->uncompra;
        i.unent = p->unvenda;
        i.fator = p->fator;
    }
    documentos::conversao(i);
    documentos::custo(i);
    c.itens.push_back(i);
    soma_itens(c);
    return int(c.itens.size()) - 1;
}

Linha linha_cadastrada(const ProdutoCompra& p, const Decimal& qtde)
{
    Linha i;
    i.codigo = p.nprod;
    i.descricao = p.descricao;
    i.un = p.uncompra;
    i.unent = p.unvenda;
    i.fator = p.fator;
    i.qtde = qtde;
    i.valor = p.precocompra2;
    i.total = i.qtde * i.valor;
    documentos::conversao(i);
    documentos::custo(i);
    return i;
}

int acrescenta(Compra& c, const Linha& l)
{
    c.itens.push_back(l);
    soma_itens(c);
    return int(c.itens.size()) - 1;
}

bool associa_produto(db::Database& db, int empresa, Compra& c, int k, const QVariant& idproduto)
{
    const auto p = produto_por_id(db, empresa, idproduto);
    if (!p || k < 0 || k >= int(c.itens.size()))
        return false;
    Linha& i = c.itens[size_t(k)];
    db::emUnidade(db, [&] {
        // never another terminal's row waiting for its new product's save
        const QVariant ja = db::scalar(db, S("select first 1 idprodutosforne from produtosforne where idempresa = :e"
                                             " and idfornecedor = :f and codigoforne = :cf and coalesce(idproduto, 0) >= 0"),
                                       {{S("e"), empresa}, {S("f"), c.texto("CODFORNECEDOR")}, {S("cf"), i.codforne}});
        if (ja.isValid())
            db::execute(db, S("update produtosforne set idproduto = :idp, codigo = :n where idprodutosforne = :id"),
                        {{S("idp"), p->idproduto}, {S("n"), p->nprod}, {S("id"), ja}});
        else
            db::execute(db, S("insert into produtosforne (idprodutosforne, idproduto, codigo, codigoforne, idfornecedor, fornecedor,"
                              " preco, dataatualiza, idempresa) values (gen_id(gen_produtosforne_id, 1), :idp, :n, :cf, :f,"
                              " :fn, :p, current_date, :e)"),
                        {{S("idp"), p->idproduto}, {S("n"), p->nprod}, {S("cf"), i.codforne},
                         {S("f"), c.texto("CODFORNECEDOR")}, {S("fn"), c.texto("FORNECEDOR")}, {S("p"), coluna(i.valor)},
                         {S("e"), empresa}});
    });
    i.codigo = p->nprod;
    return true;
}

void produto_da_linha(db::Record& p, const Linha& i, int empresa, const QDate& hoje, const std::array<QVariant, 3>& margens)
{
    p.setValue(S("QTDEDISP"), 0);
    p.setValue(S("QTDEMIN"), 0);
    p.setValue(S("DATACAD"), hoje);
    p.setValue(S("CONTROLAESTOQUE"), S("Sim"));
    p.setValue(S("CONTROLASERIAL"), S("Não"));
    p.setValue(S("PRODPROP"), S("Não"));
    p.setValue(S("SITUACAO"), S("Ativo"));
    p.setValue(S("CLASSE"), S("Mercadoria para Revenda"));
    for (int n = 1; n <= 3; ++n)
        p.setValue(n == 1 ? S("PLUCRO") : S("PLUCRO%1").arg(n), margens[size_t(n - 1)]);
    p.setValue(S("DESCRICAO"), i.descricao);
    p.setValue(S("PRECOCOMPRA"), coluna(i.valor));
    p.setValue(S("UNCOMPRA"), i.un);
    p.setValue(S("UNVENDA"), i.unent);
    p.setValue(S("FATCONVERSAO"), 1);
    p.setValue(S("NCMSH"), i.extras.value(S("NCM")));
    p.setValue(S("CEST"), i.extras.value(S("CEST")));
    p.setValue(S("EMPRESA"), empresa);
    p.setValue(S("ORIGEM"), S("0 - Nacional, exceto as indicadas nos códigos 3 a 5"));
}

void retira(Compra& c, int k, const Decimal& qtde)
{
    if (k < 0 || k >= int(c.itens.size()))
        return;
    Linha& i = c.itens[size_t(k)];
    if (qtde >= i.qtde) {
        c.itens.erase(c.itens.begin() + k);
    } else {
        i.qtde -= qtde;
        i.total = i.valor * i.qtde;
        documentos::conversao(i);
    }
    soma_itens(c);
}

void qtde_digitada(Compra& c, int k, const Decimal& qtde)
{
    Linha& i = c.itens.at(size_t(k));
    i.qtde = qtde;
    i.total = qtde * i.valor;
    grava_custos(c, k);
}

void valor_digitado(Compra& c, int k, const Decimal& valor)
{
    Linha& i = c.itens.at(size_t(k));
    i.valor = valor;
    i.total = valor * i.qtde;
    grava_custos(c, k);
}

void grava_custos(Compra& c, int k)
{
    Linha& i = c.itens.at(size_t(k));
    documentos::conversao(i);
    documentos::custo(i);
    soma_itens(c);
}

QString pergunta_rateio(Encargo e)
{
    switch (e) {
    case Encargo::IcmsSt: return S("Confirma o rateio de ICMS ST em cada produto?");
    case Encargo::Ipi: return S("Confirma o rateio de IPI em cada produto?");
    case Encargo::Frete: return S("Confirma o rateio do FRETE em cada produto?");
    case Encargo::Seguro: return S("Confirma o rateio do SEGURO em cada produto?");
    case Encargo::Outros: return S("Confirma o rateio de OUTRAS DESPESAS em cada produto?");
    }
    return {};
}

QString rateia(Compra& c, Encargo e)
{
    if (c.totais.prod.zero())
        return S("O total dos produtos é zero: não há sobre o que ratear.");
    Decimal documentos::Totais::*cab = nullptr;
    Decimal Linha::*linha = nullptr;
    switch (e) {
    case Encargo::IcmsSt: cab = &documentos::Totais::icmsst; linha = &Linha::icmsst; break;
    case Encargo::Ipi: cab = &documentos::Totais::ipi; linha = &Linha::ipi; break;
    case Encargo::Frete: cab = &documentos::Totais::frete; linha = &Linha::frete; break;
    case Encargo::Seguro: cab = &documentos::Totais::seguro; linha = &Linha::seguro; break;
    case Encargo::Outros: cab = &documentos::Totais::outros; linha = &Linha::outros; break;
    }
    documentos::rateia(c.itens, linha, c.totais.*cab, c.totais.prod);
    return {};
}

// ---- instalments

QString numero_seguinte(db::Database& db, int empresa)
{
    static const numeracao::Serie serie{S("compras"), S("ncompra"), numeracao::chave_empresa(S("ncompra")), S("A compra de número")};
    return numeracao::seguinte(db, serie, empresa);
}

namespace {
// The kit's plan rule, its rows numbered after the order ("000012/01").
QString parcelas_da_compra(Compra& c, const QString& prefixo, const documentos::TermoPagto& t, const QDate& primeiro,
                           const QString& forma)
{
    if (const QString erro = documentos::confere_termo(t); !erro.isEmpty())
        return erro;
    recalcula(c);
    const auto plano = documentos::gera_parcelas(c.totais.total, t, primeiro, forma, documentos::ModoParcelas::Arredonda, primeiro);
    if (!plano)
        return documentos::confere_parcelas(c.totais.total, t, documentos::ModoParcelas::Arredonda);
    for (documentos::Parcela p : plano->parcelas) {
        p.parcela = prefixo + u'/' + p.parcela.left(p.parcela.indexOf(u'/'));
        c.parcelas.push_back(p);
    }
    return {};
}
} // namespace

void gera_a_vista(Compra& c, const QString& prefixo, const QDate& hoje)
{
    parcelas_da_compra(c, prefixo, {1, {}, 0, 0}, hoje, S("Dinheiro"));
}

QString gera_a_prazo(Compra& c, const QString& prefixo, int n, const QDate& primeiro, int intervalo)
{
    if (n > 120)
        return S("Qtde de parcelas ultrapassou o limite.\rLimite: 120");
    if (n < 1)
        return S("Informe uma quantidade de parcelas de 1 a 120.");
    if (!primeiro.isValid())
        return S("Informe a data do 1º vencimento.");
    return parcelas_da_compra(c, prefixo, {n, {}, 0, intervalo}, primeiro, {});
}

money::Centavos soma_parcelas(const Compra& c) { return documentos::soma(c.parcelas); }

// ---- the save

namespace {
QString confere_frete(const Compra& c)
{
    if (c.texto("FRETEINC") != S("Não"))
        return {};
    if (c.cab.value(S("FRETE_IDFORNECEDOR")).toInt() == 0 && c.texto("FRETE_CODFORNECEDOR").isEmpty())
        return S("Campo \"Fornecedor do Frete\" de preenchimento obrigatório.");
    if (c.cab.value(S("FRETE_IDPLANODECONTA")).toInt() == 0)
        return S("Campo \"Plano de Conta do Frete\" de preenchimento obrigatório.");
    if (!c.cab.value(S("FRETE_VENC")).toDate().isValid())
        return S("Campo \"Vencimento do Frete\" de preenchimento obrigatório.");
    return {};
}
} // namespace

QString valida_compra(db::Database& db, const Compra& c)
{
    // the freight billed apart becomes a payable at delivery: it needs whom and how to pay
    if (const QString falta = confere_frete(c); !falta.isEmpty())
        return falta;
    documentos::Validacao v;
    if (!v.linhas(c.itens, S("Produto")).ok())
        return v.texto();
    // the stock-unit quantity is what delivery posts
    for (size_t k = 0; k < c.itens.size() && v.ok(); ++k) {
        const Linha& i = c.itens[k];
        documentos::Validacao qtdeent;
        try {
            qtdeent.numero(i.com_fator() ? i.qtde * *i.fator : i.qtde, S("Qtde Entrada"));
        } catch (const std::overflow_error&) {
            qtdeent.recusa(true, documentos::acima_do_limite(S("Qtde Entrada")));
        }
        v.recusa(!qtdeent.ok(), S("Produto %1 (%2): ").arg(k + 1).arg(i.codigo) + qtdeent.texto());
    }
    return v.totais(c.totais)
        .plano(c.parcelas)
        .datas(c.cab)
        .textos(db, S("COMPRAS"), c.cab)
        .textos(db, S("ICOMPRA"), c.itens, S("Produto"))
        .texto();
}

namespace {

void grava_cabecalho(db::Database& db, const Compra& c, bool insere)
{
    QStringList cols = colunas_gravadas();
    QString sql;
    if (insere) {
        cols << S("NCOMPRA") << S("EMPRESA") << S("SITUACAO");
        QStringList ps;
        for (const QString& col : cols)
            ps << u':' + col;
        sql = S("insert into compras (idcompra, ") + cols.join(S(", ")) + S(") values (:idcompra, ") + ps.join(S(", ")) + u')';
    } else {
        QStringList sets;
        for (const QString& col : cols)
            sets << col + S(" = :") + col;
        sql = S("update compras set ") + sets.join(S(", ")) + S(" where idcompra = :idcompra");
    }
    db::Query q(db, sql);
    for (const QString& col : cols)
        q.bind(col, c.cab.value(col));
    for (const ColunaTotal& t : colunas_totais())
        q.bind(QString::fromLatin1(t.coluna), coluna(c.totais.*(t.campo)));
    q.bind(S("idcompra"), c.idcompra);
    q.exec();
}

void grava_itens(db::Database& db, std::vector<Linha>& itens, const QString& ncompra, const QVariant& empresa)
{
    QSet<qlonglong> mantidas;
    for (const Linha& i : itens)
        if (i.id.isValid())
            mantidas.insert(i.id.toLongLong());
    db::Query apaga(db, S("delete from icompra where idicompra = :id"));
    for (const db::Row& r : linhas(db, S("select idicompra from icompra where ncompra = :n and empresa = :e"),
                                   {{S("n"), ncompra}, {S("e"), empresa}}))
        if (!mantidas.contains(r[0].toLongLong())) {
            apaga.bind(S("id"), r[0]);
            apaga.exec();
        }
    static const QString cols = S("ncompra, empresa, nprod, descricao, codforne, un, qtde, valorprod, valortotal, fatconversao,"
                                  " unent, qtdeent, valorprodunent, ipi, icmsst, frete, seguro, outros, ii, custototal, custoun,"
                                  " ncm, cest, obs, qtdeped, valorped, vlprodnfe");
    QStringList nomes = cols.split(S(", "));
    QStringList ps, sets;
    for (const QString& n : nomes) {
        ps << u':' + n;
        sets << n + S(" = :") + n;
    }
    db::Query ins(db, S("insert into icompra (idicompra, ") + cols + S(") values (:id, ") + ps.join(S(", ")) + u')');
    db::Query upd(db, S("update icompra set ") + sets.join(S(", ")) + S(" where idicompra = :id"));
    for (Linha& i : itens) {
        const bool novo = !i.id.isValid();
        if (novo)
            i.id = db::nextId(db, S("GEN_ICOMPRA_ID"));
        db::Query& q = novo ? ins : upd;
        q.bind(S("id"), i.id)
            .bind(S("ncompra"), ncompra)
            .bind(S("empresa"), empresa)
            .bind(S("nprod"), i.codigo)
            .bind(S("descricao"), i.descricao)
            .bind(S("codforne"), i.codforne)
            .bind(S("un"), i.un)
            .bind(S("qtde"), coluna(i.qtde))
            .bind(S("valorprod"), coluna(i.valor))
            .bind(S("valortotal"), coluna(i.total))
            .bind(S("fatconversao"), coluna(i.fator))
            .bind(S("unent"), i.unent)
            .bind(S("qtdeent"), coluna(i.qtdeent))
            .bind(S("valorprodunent"), coluna(i.valorunent))
            .bind(S("ipi"), coluna(i.ipi))
            .bind(S("icmsst"), coluna(i.icmsst))
            .bind(S("frete"), coluna(i.frete))
            .bind(S("seguro"), coluna(i.seguro))
            .bind(S("outros"), coluna(i.outros))
            .bind(S("ii"), coluna(i.ii))
            .bind(S("custototal"), coluna(i.custototal))
            .bind(S("custoun"), coluna(i.custoun))
            .bind(S("ncm"), i.extras.value(S("NCM")))
            .bind(S("cest"), i.extras.value(S("CEST")))
            .bind(S("obs"), i.obs.left(50))
            .bind(S("qtdeped"), i.extras.value(S("QTDEPED")))
            .bind(S("valorped"), i.extras.value(S("VALORPED")))
            .bind(S("vlprodnfe"), i.base_nota && i.base_nota->qtde == i.qtde && i.base_nota->valor == i.valor
                                      ? coluna(i.base_nota->total) : QVariant());
        q.exec();
    }
}

} // namespace

namespace {

// What a line stores follows from its own values, whatever it was handed: its value is quantity ×
// price (an invoice's line keeps its vProd), then the stock unit and the cost from it.
void refaz_itens(Compra& c)
{
    documentos::refaz_totais(c.itens, documentos::TotalLinha::SemDesconto);
    for (Linha& i : c.itens) {
        try {
            documentos::conversao(i);
            documentos::custo(i);
        } catch (const std::overflow_error&) {
            // beyond the exact type: valida_compra refuses it
        }
    }
}

} // namespace

void grava_compra(db::Database& db, int empresa, Compra& original)
{
    // the lines first: a magnitude beyond the exact types is refused before the sums meet it
    if (const QString v = documentos::Validacao().linhas(original.itens, S("Produto")).texto(); !v.isEmpty())
        throw db::Error(v);
    Compra c = original;
    refaz_itens(c);
    recalcula(c);
    if (const QString v = valida_compra(db, c); !v.isEmpty())
        throw db::Error(v);
    db::Unidade u(db);
    if (c.novo()) {
        c.cab[S("EMPRESA")] = empresa;
        c.idcompra = db::nextId(db, S("GEN_COMPRAS_ID"));
        grava_com_numero(
            db, [&] { return numero_seguinte(db, empresa); },
            [&](const QString& numero) {
                c.cab[S("NCOMPRA")] = numero;
                grava_cabecalho(db, c, true);
            });
        // instalments generated before the save carry the number foreseen then
        for (documentos::Parcela& p : c.parcelas) {
            const qsizetype barra = p.parcela.lastIndexOf(u'/');
            if (barra >= 0)
                p.parcela = c.ncompra() + p.parcela.mid(barra);
        }
    } else {
        db::Query v(db, S("select situacao from compras where idcompra = :id with lock"));
        v.bind(S("id"), c.idcompra).open();
        if (v.eof())
            throw db::Error(S("Registro não localizado!"));
        const QString agora = v.value(0).toString();
        v.close();
        if (agora != c.situacao_lida)
            throw db::Error(S("O pedido mudou para o status \"%1\" em outro terminal. Nada foi gravado: feche o pedido e"
                              " abra-o novamente.")
                                .arg(agora));
        if (c.lido && retrato_compra(db, c.idcompra, c.ncompra(), c.cab.value(S("EMPRESA"))) != *c.lido)
            throw db::Error(S("O pedido %1 foi alterado em outro terminal. Nada foi gravado: feche o pedido e abra-o novamente.")
                                .arg(c.ncompra()));
        grava_cabecalho(db, c, false);
    }
    const QString n = c.ncompra();
    const QVariant emp = c.cab.value(S("EMPRESA"));
    grava_itens(db, c.itens, n, emp);
    db::execute(db, S("delete from fatcompras where ncompra = :n and empresa = :e"), {{S("n"), n}, {S("e"), emp}});
    db::Query f(db, S("insert into fatcompras (idfatcompras, idcompra, ncompra, empresa, numero, vencto, valor, formapagto)"
                      " values (gen_id(gen_fatcompras_id, 1), :id, :n, :e, :numero, :vencto, :valor, :forma)"));
    for (const documentos::Parcela& p : c.parcelas) {
        f.bind(S("id"), c.idcompra).bind(S("n"), n).bind(S("e"), emp).bind(S("numero"), p.parcela);
        f.bind(S("vencto"), p.vencto.isValid() ? QVariant(p.vencto) : QVariant()).bind(S("valor"), p.valor.reais());
        f.bind(S("forma"), p.forma);
        f.exec();
    }
    // what the next save of this copy compares against: what it has just written
    c.lido = retrato_compra(db, c.idcompra, n, emp);
    for (const QString& col : colunas_nf())
        c.nf_lida[col] = c.cab.value(col);
    u.conclui();
    original = c;
}

void entrada_gravada(db::Database& db, Compra& c, const QVariantMap& nf)
{
    for (auto it = nf.cbegin(); it != nf.cend(); ++it)
        c.cab[it.key()] = c.nf_lida[it.key()] = it.value();
    if (c.lido)
        c.lido->rele_cabecalho(db, nf.keys());
}

} // namespace compras
