#include "stock/compras/compras.h"

#include "core/numeracao.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Unidade.h"

#include <QHash>
#include <QSet>
#include <array>
#include <cmath>
#include <map>

namespace compras {

namespace {

QString S(const char* s) { return QString::fromUtf8(s); }

Decimal dec(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return {};
    const double d = v.toDouble();
    return std::isfinite(d) ? Decimal::de_double(d) : Decimal();
}
double dbl(const Decimal& d) { return d.toDouble(); }
Decimal centavos(const Decimal& d) { return Decimal::de_centavos(d.centavos()); }

std::vector<db::Row> linhas(db::Database& db, const QString& sql, const QVariantHash& p = {})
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
    Decimal Totais::*campo;
};
const std::vector<ColunaTotal>& colunas_totais()
{
    static const std::vector<ColunaTotal> c = {
        {"VLPROD", &Totais::vlprod},     {"IPI", &Totais::ipi},         {"ICMSST", &Totais::icmsst},
        {"VLFRETE", &Totais::vlfrete},   {"VLSEGURO", &Totais::vlseguro}, {"VLOUTRO", &Totais::vloutro},
        {"VLII", &Totais::vlii},         {"DESCONTO", &Totais::desconto}, {"VLTOTAL", &Totais::vltotal}};
    return c;
}

Item item_de(const db::Query& q)
{
    Item i;
    i.id = q.value(S("IDICOMPRA"));
    i.nprod = q.value(S("NPROD")).toString();
    i.descricao = q.value(S("DESCRICAO")).toString();
    i.codforne = q.value(S("CODFORNE")).toString();
    i.un = q.value(S("UN")).toString();
    i.unent = q.value(S("UNENT")).toString();
    i.ncm = q.value(S("NCM")).toString();
    i.cest = q.value(S("CEST")).toString();
    i.obs = q.value(S("OBS")).toString();
    i.qtde = dec(q.value(S("QTDE")));
    i.valorprod = dec(q.value(S("VALORPROD")));
    i.valortotal = dec(q.value(S("VALORTOTAL")));
    if (!q.value(S("FATCONVERSAO")).isNull())
        i.fator = dec(q.value(S("FATCONVERSAO")));
    i.qtdeent = dec(q.value(S("QTDEENT")));
    i.valorunent = dec(q.value(S("VALORPRODUNENT")));
    i.ipi = dec(q.value(S("IPI")));
    i.icmsst = dec(q.value(S("ICMSST")));
    i.frete = dec(q.value(S("FRETE")));
    i.seguro = dec(q.value(S("SEGURO")));
    i.outros = dec(q.value(S("OUTROS")));
    i.ii = dec(q.value(S("II")));
    i.custototal = dec(q.value(S("CUSTOTOTAL")));
    i.custoun = dec(q.value(S("CUSTOUN")));
    i.qtdeped = q.value(S("QTDEPED"));
    i.valorped = q.value(S("VALORPED"));
    return i;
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
        p.fator = dec(q.value(S("FATCONVERSAO")));
    p.precocompra = dec(q.value(S("PRECOCOMPRA")));
    p.precocompra2 = dec(q.value(S("PRECOCOMPRA2")));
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

bool sem_fator(const Item& i) { return !i.fator || i.fator->zero(); }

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

std::optional<Compra> le_compra(db::Database& db, const QVariant& idcompra)
{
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
        c.totais.*(t.campo) = dec(q.value(QString::fromLatin1(t.coluna)));
    c.situacao_lida = c.situacao();
    const QVariantHash p{{S("n"), c.ncompra()}, {S("e"), c.cab.value(S("EMPRESA"))}};
    db::Query l(db, S("select * from icompra where ncompra = :n and empresa = :e order by idicompra"));
    l.bind(S("n"), p[S("n")]).bind(S("e"), p[S("e")]).open();
    for (; !l.eof(); l.next())
        c.itens.push_back(item_de(l));
    db::Query f(db, S("select numero, formapagto, vencto, valor from fatcompras where ncompra = :n and empresa = :e"
                      " order by idfatcompras"));
    f.bind(S("n"), p[S("n")]).bind(S("e"), p[S("e")]).open();
    for (; !f.eof(); f.next())
        c.parcelas.push_back({f.value(0).toString(), f.value(1).toString(), f.value(2).toDate(),
                              money::arredonda_centavos(f.value(3).toDouble())});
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

void conversao(Item& i)
{
    if (sem_fator(i)) {
        i.qtdeent = i.qtde;
        i.valorunent = i.valorprod;
        return;
    }
    i.qtdeent = i.qtde * *i.fator;
    // over 0 stock units the unit price stays as it was
    if (!i.qtdeent.zero())
        i.valorunent = i.valortotal / i.qtdeent;
}

void custo(Item& i)
{
    i.custototal = i.valortotal + i.ipi + i.icmsst + i.frete + i.seguro + i.outros + i.ii;
    if (!i.qtdeent.zero())
        i.custoun = i.custototal / i.qtdeent;
}

void soma(Compra& c)
{
    Totais& t = c.totais;
    t.vltotal = t.vlprod - t.desconto + t.vlseguro + t.vloutro + t.vlii + t.icmsst + t.ipi;
    if (c.frete_no_total())
        t.vltotal += t.vlfrete;
}

void soma_itens(Compra& c)
{
    Decimal prod, ipi, st;
    for (const Item& i : c.itens) {
        prod += i.valortotal;
        ipi += i.ipi;
        st += i.icmsst;
    }
    c.totais.vlprod = centavos(prod);
    c.totais.ipi = centavos(ipi);
    c.totais.icmsst = centavos(st);
    soma(c);
}

void recalcula(Compra& c)
{
    Decimal frete, seguro, outros, ii;
    for (const Item& i : c.itens) {
        frete += i.frete;
        seguro += i.seguro;
        outros += i.outros;
        ii += i.ii;
    }
    c.totais.vlfrete = centavos(frete);
    c.totais.vlseguro = centavos(seguro);
    c.totais.vloutro = centavos(outros);
    c.totais.vlii = centavos(ii);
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
    return db::scalar(db, S("select first 1 codigoforne from produtosforne where idfornecedor = :f and codigo = :n"
                            " and idempresa = :e"),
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
    const Decimal preco = dec(q.value(S("PRECO")));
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

int inclui(Compra& c, const Entrada& e, const std::optional<ProdutoCompra>& p)
{
    if (e.nprod.trimmed().isEmpty() || e.descricao.trimmed().isEmpty() || e.qtde.zero())
        return -1;
    for (int k = 0; k < int(c.itens.size()); ++k) {
        Item& i = c.itens[size_t(k)];
        if (i.nprod != e.nprod)
            continue;
        // the line's own price, taxes and cost stay; only its quantity and value follow
        i.qtde += e.qtde;
        i.valortotal = i.valorprod * i.qtde;
        conversao(i);
        soma_itens(c);
        return k;
    }
    Item i;
    i.nprod = e.nprod;
    i.descricao = e.descricao;
    i.qtde = e.qtde;
    i.valorprod = e.valor;
    i.valortotal = e.total;
    i.ipi = e.ipi;
    i.icmsst = e.icmsst;
    i.codforne = e.codforne;
    if (p) {
        i.un = p->uncompra;
        i.unent = p->unvenda;
        i.fator = p->fator;
    }
    conversao(i);
    custo(i);
    c.itens.push_back(i);
    soma_itens(c);
    return int(c.itens.size()) - 1;
}

bool associa_produto(db::Database& db, int empresa, Compra& c, int k, const QVariant& idproduto)
{
    const auto p = produto_por_id(db, empresa, idproduto);
    if (!p || k < 0 || k >= int(c.itens.size()))
        return false;
    Item& i = c.itens[size_t(k)];
    db::emUnidade(db, [&] {
        const QVariant ja = db::scalar(db, S("select first 1 idprodutosforne from produtosforne where idempresa = :e"
                                             " and idfornecedor = :f and codigoforne = :cf"),
                                       {{S("e"), empresa}, {S("f"), c.texto("CODFORNECEDOR")}, {S("cf"), i.codforne}});
        if (ja.isValid())
            db::execute(db, S("update produtosforne set idproduto = :idp, codigo = :n where idprodutosforne = :id"),
                        {{S("idp"), p->idproduto}, {S("n"), p->nprod}, {S("id"), ja}});
        else
            db::execute(db, S("insert into produtosforne (idprodutosforne, idproduto, codigo, codigoforne, idfornecedor, fornecedor,"
                              " preco, dataatualiza, idempresa) values (gen_id(gen_produtosforne_id, 1), :idp, :n, :cf, :f,"
                              " :fn, :p, current_date, :e)"),
                        {{S("idp"), p->idproduto}, {S("n"), p->nprod}, {S("cf"), i.codforne},
                         {S("f"), c.texto("CODFORNECEDOR")}, {S("fn"), c.texto("FORNECEDOR")}, {S("p"), dbl(i.valorprod)},
                         {S("e"), empresa}});
    });
    i.nprod = p->nprod;
    return true;
}

void retira(Compra& c, int k, const Decimal& qtde)
{
    if (k < 0 || k >= int(c.itens.size()))
        return;
    Item& i = c.itens[size_t(k)];
    if (qtde >= i.qtde) {
        c.itens.erase(c.itens.begin() + k);
    } else {
        i.qtde -= qtde;
        i.valortotal = i.valorprod * i.qtde;
        conversao(i);
    }
    soma_itens(c);
}

void qtde_digitada(Compra& c, int k, const Decimal& qtde)
{
    Item& i = c.itens.at(size_t(k));
    i.qtde = qtde;
    i.valortotal = qtde * i.valorprod;
    conversao(i);
    custo(i);
    soma_itens(c);
}

void valor_digitado(Compra& c, int k, const Decimal& valor)
{
    Item& i = c.itens.at(size_t(k));
    i.valorprod = valor;
    i.valortotal = valor * i.qtde;
    conversao(i);
    custo(i);
    soma_itens(c);
}

void grava_custos(Compra& c, int k)
{
    Item& i = c.itens.at(size_t(k));
    conversao(i);
    custo(i);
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
    if (c.totais.vlprod.zero())
        return S("O total dos produtos é zero: não há sobre o que ratear.");
    Decimal Totais::*cab = nullptr;
    Decimal Item::*linha = nullptr;
    switch (e) {
    case Encargo::IcmsSt: cab = &Totais::icmsst; linha = &Item::icmsst; break;
    case Encargo::Ipi: cab = &Totais::ipi; linha = &Item::ipi; break;
    case Encargo::Frete: cab = &Totais::vlfrete; linha = &Item::frete; break;
    case Encargo::Seguro: cab = &Totais::vlseguro; linha = &Item::seguro; break;
    case Encargo::Outros: cab = &Totais::vloutro; linha = &Item::outros; break;
    }
    // shares stay unrounded, so they add back up to the header's value
    const Decimal valor = c.totais.*cab;
    const Decimal base = c.totais.vlprod;
    for (Item& i : c.itens) {
        i.*linha = i.valortotal * valor / base;
        custo(i);
    }
    return {};
}

// ---- instalments

QString proximo_numero(db::Database& db, int empresa)
{
    // the first entry of the numbering index: the company's highest number as
    // max(cast(ncompra as integer)) counts it
    db::Query q(db, S("select first 1 ncompra from compras where lpad(empresa, 11, '0') || lpad(ncompra, 20, '0')"
                      " starting with :prefixo and ncompra > '' order by lpad(empresa, 11, '0') || lpad(ncompra, 20, '0') desc"));
    q.bind(S("prefixo"), QString::number(empresa).rightJustified(11, u'0')).open();
    qlonglong n = 0;
    if (!q.eof()) {
        const QString t = q.value(0).toString().trimmed();
        bool ok = false;
        n = t.toLongLong(&ok);
        if (!ok)
            throw db::Error(S("conversion error from string \"%1\"").arg(t));
    }
    return QString::number(n + 1).rightJustified(6, u'0');
}

void gera_a_vista(Compra& c, const QString& prefixo, const QDate& hoje)
{
    recalcula(c);
    c.parcelas.push_back({prefixo + S("/01"), S("Dinheiro"), hoje, c.totais.vltotal.centavos()});
}

QString gera_a_prazo(Compra& c, const QString& prefixo, int n, const QDate& primeiro, int intervalo)
{
    if (n > 120)
        return S("Qtde de parcelas ultrapassou o limite.\rLimite: 120");
    if (n < 1)
        return S("Informe uma quantidade de parcelas de 1 a 120.");
    if (!primeiro.isValid())
        return S("Informe a data do 1º vencimento.");
    recalcula(c);
    const money::Centavos t = c.totais.vltotal.centavos();
    const money::Centavos p = (Decimal::de_centavos(t) / Decimal(n)).centavos();
    money::Centavos s;
    for (int k = 1; k <= n; ++k) {
        c.parcelas.push_back({prefixo + u'/' + QString::number(k).rightJustified(2, u'0'), {},
                              primeiro.addDays(qint64(k - 1) * intervalo), p});
        s = s + p;
    }
    c.parcelas.back().valor = c.parcelas.back().valor + (t - s);
    return {};
}

money::Centavos soma_parcelas(const Compra& c)
{
    money::Centavos s;
    for (const Parcela& p : c.parcelas)
        s = s + p.valor;
    return s;
}

// ---- the save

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

namespace {

void grava_cabecalho(db::Database& db, const Compra& c, bool insere)
{
    QStringList cols = colunas_cab();
    for (const ColunaTotal& t : colunas_totais())
        cols << QString::fromLatin1(t.coluna);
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
        q.bind(QString::fromLatin1(t.coluna), dbl(c.totais.*(t.campo)));
    q.bind(S("idcompra"), c.idcompra);
    q.exec();
}

QVariant opcional(const std::optional<Decimal>& d) { return d ? QVariant(dbl(*d)) : QVariant(); }

void grava_itens(db::Database& db, std::vector<Item>& itens, const QString& ncompra, const QVariant& empresa)
{
    QSet<qlonglong> mantidas;
    for (const Item& i : itens)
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
                                  " ncm, cest, obs, qtdeped, valorped");
    QStringList nomes = cols.split(S(", "));
    QStringList ps, sets;
    for (const QString& n : nomes) {
        ps << u':' + n;
        sets << n + S(" = :") + n;
    }
    db::Query ins(db, S("insert into icompra (idicompra, ") + cols + S(") values (:id, ") + ps.join(S(", ")) + u')');
    db::Query upd(db, S("update icompra set ") + sets.join(S(", ")) + S(" where idicompra = :id"));
    for (Item& i : itens) {
        const bool novo = !i.id.isValid();
        if (novo)
            i.id = db::nextId(db, S("GEN_ICOMPRA_ID"));
        db::Query& q = novo ? ins : upd;
        q.bind(S("id"), i.id)
            .bind(S("ncompra"), ncompra)
            .bind(S("empresa"), empresa)
            .bind(S("nprod"), i.nprod)
            .bind(S("descricao"), i.descricao)
            .bind(S("codforne"), i.codforne)
            .bind(S("un"), i.un)
            .bind(S("qtde"), dbl(i.qtde))
            .bind(S("valorprod"), dbl(i.valorprod))
            .bind(S("valortotal"), dbl(i.valortotal))
            .bind(S("fatconversao"), opcional(i.fator))
            .bind(S("unent"), i.unent)
            .bind(S("qtdeent"), dbl(i.qtdeent))
            .bind(S("valorprodunent"), dbl(i.valorunent))
            .bind(S("ipi"), dbl(i.ipi))
            .bind(S("icmsst"), dbl(i.icmsst))
            .bind(S("frete"), dbl(i.frete))
            .bind(S("seguro"), dbl(i.seguro))
            .bind(S("outros"), dbl(i.outros))
            .bind(S("ii"), dbl(i.ii))
            .bind(S("custototal"), dbl(i.custototal))
            .bind(S("custoun"), dbl(i.custoun))
            .bind(S("ncm"), i.ncm)
            .bind(S("cest"), i.cest)
            .bind(S("obs"), i.obs.left(50))
            .bind(S("qtdeped"), i.qtdeped)
            .bind(S("valorped"), i.valorped);
        q.exec();
    }
}

} // namespace

void grava_compra(db::Database& db, int empresa, Compra& original)
{
    Compra c = original;
    recalcula(c);
    db::Unidade u(db);
    if (c.novo()) {
        c.cab[S("EMPRESA")] = empresa;
        c.idcompra = db::nextId(db, S("GEN_COMPRAS_ID"));
        grava_com_numero(
            db, [&] { return proximo_numero(db, empresa); },
            [&](const QString& numero) {
                c.cab[S("NCOMPRA")] = numero;
                grava_cabecalho(db, c, true);
            });
        // instalments generated before the save carry the number foreseen then
        for (Parcela& p : c.parcelas) {
            const qsizetype barra = p.numero.lastIndexOf(u'/');
            if (barra >= 0)
                p.numero = c.ncompra() + p.numero.mid(barra);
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
        grava_cabecalho(db, c, false);
    }
    const QString n = c.ncompra();
    const QVariant emp = c.cab.value(S("EMPRESA"));
    grava_itens(db, c.itens, n, emp);
    db::execute(db, S("delete from fatcompras where ncompra = :n and empresa = :e"), {{S("n"), n}, {S("e"), emp}});
    db::Query f(db, S("insert into fatcompras (idfatcompras, idcompra, ncompra, empresa, numero, vencto, valor, formapagto)"
                      " values (gen_id(gen_fatcompras_id, 1), :id, :n, :e, :numero, :vencto, :valor, :forma)"));
    for (const Parcela& p : c.parcelas) {
        f.bind(S("id"), c.idcompra).bind(S("n"), n).bind(S("e"), emp).bind(S("numero"), p.numero);
        f.bind(S("vencto"), p.vencto.isValid() ? QVariant(p.vencto) : QVariant()).bind(S("valor"), p.valor.reais());
        f.bind(S("forma"), p.forma);
        f.exec();
    }
    u.conclui();
    original = c;
}

// ---- list actions

namespace {

const QString kSemCadastro = S("Existem produtos que não estão cadastrados no estoque.\rProdutos com código 0 (ZERO), são produtos"
                               " que não constam no estoque. Para cadastra-los abra o pedido e clique com o botão direito"
                               " sobre os mesmos.");
const QString kNaoLocalizado = S("Registro não localizado!");

struct Cabeca
{
    QVariant id;
    QString ncompra, situacao, codforne, fornecedor, comprador, centrocusto, planoconta, freteinc;
    QVariant idplano, empresa;
    Decimal vlprod;
    QVariantMap resto;
};

// The order as stored now; `trava` reads it under a lock that the unit's end releases, so a
// second terminal's action on it waits for nothing and is refused at once.
std::optional<Cabeca> le_cabeca(db::Database& db, const QVariant& idcompra, bool trava)
{
    db::Query q(db, S("select * from compras where idcompra = :id") + (trava ? S(" with lock") : QString()));
    q.bind(S("id"), idcompra).open();
    if (q.eof())
        return std::nullopt;
    Cabeca c;
    c.resto = mapa(q);
    c.id = q.value(S("IDCOMPRA"));
    c.ncompra = q.value(S("NCOMPRA")).toString();
    c.situacao = q.value(S("SITUACAO")).toString();
    c.codforne = q.value(S("CODFORNECEDOR")).toString();
    c.fornecedor = q.value(S("FORNECEDOR")).toString();
    c.comprador = q.value(S("COMPRADOR")).toString();
    c.centrocusto = q.value(S("CENTROCUSTO")).toString();
    c.planoconta = q.value(S("PLANODECONTA")).toString();
    c.idplano = q.value(S("IDPLANODECONTA"));
    c.freteinc = q.value(S("FRETEINC")).toString();
    c.empresa = q.value(S("EMPRESA"));
    c.vlprod = dec(q.value(S("VLPROD")));
    return c;
}

bool tem_sem_cadastro(db::Database& db, const Cabeca& c)
{
    return db::scalar(db, S("select first 1 1 from icompra where ncompra = :n and empresa = :e and nprod = '0'"),
                      {{S("n"), c.ncompra}, {S("e"), c.empresa}})
        .isValid();
}

// Lots are counted in stock units: the lines' QTDEENT of each lot-controlled product against its
// lot rows, exactly.
bool lotes_conferem(db::Database& db, const Cabeca& c)
{
    std::map<QString, Decimal> itens, lotes;
    for (const db::Row& r : linhas(db, S("select i.nprod, i.qtdeent from icompra i join produtos p on p.nprod = i.nprod"
                                         " and p.empresa = i.empresa where i.ncompra = :n and i.empresa = :e"
                                         " and p.controlalote = 'Sim'"),
                                   {{S("n"), c.ncompra}, {S("e"), c.empresa}})) {
        itens[r[0].toString()] += dec(r[1]);
        lotes.emplace(r[0].toString(), Decimal());
    }
    for (const db::Row& r : linhas(db, S("select nprod, qtde from icompralote where ncompra = :n and empresa = :e"),
                                   {{S("n"), c.ncompra}, {S("e"), c.empresa}})) {
        const auto it = lotes.find(r[0].toString());
        if (it != lotes.end())
            it->second += dec(r[1]);
    }
    for (const auto& [nprod, q] : itens)
        if (lotes[nprod] != q)
            return false;
    return true;
}

Resultado recusa(const QString& texto, const QString& titulo = S("ERRO"))
{
    Resultado r;
    r.tipo = Resultado::Recusado;
    r.recusa = {texto, titulo};
    return r;
}

std::optional<Resultado> confere_entrega(db::Database& db, const Sessao& s, const std::optional<Cabeca>& c)
{
    if (!c)
        return recusa(kNaoLocalizado);
    if (c->situacao != pendente)
        return recusa(S("O procedimento de confirmação de entrega só pode ser feito com o pedido de status PENDENTE."));
    if (tem_sem_cadastro(db, *c))
        return recusa(kSemCadastro);
    if (s.lote && !lotes_conferem(db, *c))
        return recusa(S("Produtos com quantidade incorreta no lote.\rFavor verificar o lote dos produtos."));
    return std::nullopt;
}

// A product's prices as the delivery carries them from line to line.
struct Precos
{
    bool existe = false, conta = true;
    QVariant compra0, compra20, custo0; // as stored before the delivery
    Decimal custo, qtde, compra, compra2;
    std::array<Decimal, 3> venda;
    std::array<QVariant, 3> margem;
    bool muda_custo = false, muda_venda = false, muda_margem = false;
};

const std::array<const char*, 3> kVenda = {"PRECOVENDA", "PRECOVENDA2", "PRECOVENDA3"};
const std::array<const char*, 3> kMargem = {"PLUCRO", "PLUCRO2", "PLUCRO3"};

void vendas_do_custo(Precos& p, const Decimal& k)
{
    for (size_t n = 0; n < 3; ++n)
        p.venda[n] = preco_venda(k, p.margem[n]);
    p.muda_venda = true;
}

void margens_do_custo(Precos& p, const Decimal& k)
{
    // over a cost of 0 a margin has no meaning: it keeps its value
    if (k.zero())
        return;
    for (size_t n = 0; n < 3; ++n)
        p.margem[n] = dbl((p.venda[n] - k) / k * Decimal(100));
    p.muda_margem = true;
}

void aplica_metodo(Precos& p, const QString& metodo, const Item& i)
{
    const Decimal k = i.custoun;
    const Decimal c0 = p.custo;
    if (metodo == metodo::todos) {
        p.custo = k;
        p.muda_custo = true;
        vendas_do_custo(p, k);
    } else if (metodo == metodo::se_maior) {
        if (k > c0) {
            p.custo = k;
            p.muda_custo = true;
            vendas_do_custo(p, k);
        }
    } else if (metodo == metodo::margem) {
        p.custo = k;
        p.muda_custo = true;
        if (k > c0)
            vendas_do_custo(p, k);
        else
            margens_do_custo(p, k);
    } else if (metodo == metodo::medio) {
        const Decimal a = custo_medio(k, i.qtdeent, c0, p.qtde);
        p.custo = a;
        p.muda_custo = true;
        vendas_do_custo(p, a);
    }
    p.compra = i.valorunent;
    p.compra2 = i.valorprod;
}

void grava_precos(db::Database& db, const QVariant& empresa, const QString& nprod, const Precos& p, const QVariant& idcompra)
{
    QStringList sets = {S("precocompra_old = :c0"), S("precocompra2_old = :c20"), S("precocusto_old = :cu0"),
                        S("precocompra = :c"), S("precocompra2 = :c2")};
    if (p.muda_custo)
        sets << S("precocusto = :cu");
    for (size_t n = 0; n < 3; ++n) {
        if (p.muda_venda)
            sets << QString::fromLatin1(kVenda[n]).toLower() + S(" = :v") + QString::number(n);
        if (p.muda_margem)
            sets << QString::fromLatin1(kMargem[n]).toLower() + S(" = :m") + QString::number(n);
    }
    sets << S("precocompra_idcompra = :id");
    db::Query q(db, S("update produtos set ") + sets.join(S(", ")) + S(" where empresa = :e and nprod = :n"));
    q.bind(S("c0"), p.compra0).bind(S("c20"), p.compra20).bind(S("cu0"), p.custo0);
    q.bind(S("c"), dbl(p.compra)).bind(S("c2"), dbl(p.compra2)).bind(S("id"), idcompra);
    if (p.muda_custo)
        q.bind(S("cu"), dbl(p.custo));
    for (size_t n = 0; n < 3; ++n) {
        if (p.muda_venda)
            q.bind(S("v") + QString::number(n), dbl(p.venda[n]));
        if (p.muda_margem)
            q.bind(S("m") + QString::number(n), p.margem[n]);
    }
    q.bind(S("e"), empresa).bind(S("n"), nprod);
    q.exec();
}

void preco_fornecedor(db::Database& db, const Cabeca& c, const Item& i)
{
    const QVariant id = db::scalar(db, S("select first 1 idprodutosforne from produtosforne where idempresa = :e and codigo = :n"
                                         " and idfornecedor = :f"),
                                   {{S("e"), c.empresa}, {S("n"), i.nprod}, {S("f"), c.codforne}});
    if (id.isValid() && id.toInt() != 0) {
        db::execute(db, S("update produtosforne set preco = :p, dataatualiza = current_date where idprodutosforne = :id"),
                    {{S("p"), dbl(i.valorprod)}, {S("id"), id}});
        return;
    }
    const QVariant idproduto = db::scalar(db, S("select first 1 idproduto from produtos where empresa = :e and nprod = :n"),
                                          {{S("e"), c.empresa}, {S("n"), i.nprod}});
    db::execute(db,
                S("insert into produtosforne (idprodutosforne, idproduto, codigo, codigoforne, idfornecedor, fornecedor, preco,"
                  " dataatualiza, idempresa, idcompra) values (gen_id(gen_produtosforne_id, 1), :idp, :n, :cf, :f, :fn, :p,"
                  " current_date, :e, :idc)"),
                {{S("idp"), idproduto}, {S("n"), i.nprod}, {S("cf"), i.codforne}, {S("f"), c.codforne},
                 {S("fn"), c.fornecedor}, {S("p"), dbl(i.valorprod)}, {S("e"), c.empresa}, {S("idc"), c.id}});
}

std::vector<Item> itens_da_compra(db::Database& db, const Cabeca& c)
{
    std::vector<Item> r;
    db::Query l(db, S("select * from icompra where ncompra = :n and empresa = :e order by idicompra"));
    l.bind(S("n"), c.ncompra).bind(S("e"), c.empresa).open();
    for (; !l.eof(); l.next())
        r.push_back(item_de(l));
    return r;
}

MovimentoGravado entrada_estoque_compra(db::Database& db, const Sessao& s, const Cabeca& c)
{
    const std::vector<Item> itens = itens_da_compra(db, c);
    // every product's cost and stock read once, under its lock, before the movement moves it
    std::map<QString, Precos> precos;
    db::Query prod(db, S("select controlaestoque, precocusto, qtdedisp, precocompra, precocompra2, precovenda, precovenda2,"
                         " precovenda3, plucro, plucro2, plucro3 from produtos where nprod = :n and empresa = :e with lock"));
    for (const Item& i : itens) {
        if (precos.count(i.nprod))
            continue;
        Precos p;
        prod.bind(S("n"), i.nprod).bind(S("e"), c.empresa).open();
        if (!prod.eof()) {
            p.existe = true;
            p.conta = prod.value(0).toString() != S("Não");
            p.custo0 = prod.value(1);
            p.custo = dec(prod.value(1));
            p.qtde = dec(prod.value(2));
            p.compra0 = prod.value(3);
            p.compra20 = prod.value(4);
            for (size_t n = 0; n < 3; ++n) {
                p.venda[n] = dec(prod.value(int(5 + n)));
                p.margem[n] = prod.value(int(8 + n));
            }
        }
        prod.close();
        precos.emplace(i.nprod, p);
    }

    Movimento m;
    m.empresa = c.empresa.toInt();
    m.tipo = movimento::entrada;
    m.historico = S("Pedido de Compra");
    m.origem = OrigemMovimento::Compra;
    m.idorigem = c.id;
    m.numeropedido = c.ncompra;
    m.responsavel = c.comprador;
    m.data = s.hoje;
    m.totalitens = dbl(c.vlprod);
    m.status = movimento::concluido;
    if (s.lote) {
        m.lotes = LotesDocumento::Compra;
        m.numerolotes = c.ncompra;
    }
    // each line sees the cost and stock the lines before it left
    for (const Item& i : itens) {
        m.linhas.push_back({i.nprod, i.descricao, dbl(i.qtdeent), dbl(i.valorprod), dbl(i.valortotal), {}});
        Precos& p = precos[i.nprod];
        aplica_metodo(p, s.metodo, i);
        if (p.conta)
            p.qtde += i.qtdeent;
    }
    const MovimentoGravado mov = gera_movimento_estoque(db, m);
    for (const auto& [nprod, p] : precos)
        if (p.existe)
            grava_precos(db, c.empresa, nprod, p, c.id);
    for (const Item& i : itens)
        preco_fornecedor(db, c, i);
    return mov;
}

// The prices of the products this order priced last: purchase, purchase-unit and cost prices
// from the values before it, sale prices from that cost and the current margins.
void restaura_precos(db::Database& db, const Cabeca& c)
{
    db::Query q(db, S("select idproduto, precocompra_old, precocompra2_old, precocusto_old, plucro, plucro2, plucro3"
                      " from produtos where precocompra_idcompra = :id and empresa = :e with lock"));
    q.bind(S("id"), c.id).bind(S("e"), c.empresa).open();
    const std::vector<db::Row> rows = q.fetchAll();
    db::Query u(db, S("update produtos set precocompra = :c, precocompra2 = :c2, precocusto = :cu, precocompra_old = 0,"
                      " precocompra2_old = 0, precocusto_old = 0, precocompra_idcompra = 0, precovenda = :v0,"
                      " precovenda2 = :v1, precovenda3 = :v2 where idproduto = :id"));
    for (const db::Row& r : rows) {
        const Decimal custo = dec(r[3]);
        u.bind(S("c"), r[1]).bind(S("c2"), r[2]).bind(S("cu"), r[3]).bind(S("id"), r[0]);
        for (int n = 0; n < 3; ++n)
            u.bind(S("v") + QString::number(n), dbl(preco_venda(custo, r[size_t(4 + n)])));
        u.exec();
    }
}

} // namespace

Decimal preco_venda(const Decimal& custo, const QVariant& margem)
{
    if (margem.isNull() || !margem.isValid() || !std::isfinite(margem.toDouble()))
        return custo;
    const money::Fracao& f = custo.fracao(); // in cents
    // cut toward zero to thousandths of a real (tenths of a cent)
    const money::Fracao cortado(f.num() * 10 / f.den(), 10);
    return custo + Decimal::de_fracao(cortado) * dec(margem) / Decimal(100);
}

Decimal custo_medio(const Decimal& custo, const Decimal& qtde, const Decimal& custo0, const Decimal& qtde0)
{
    const Decimal total = qtde + qtde0;
    if (total.zero())
        return custo;
    const Decimal a = (custo * qtde + custo0 * qtde0) / total;
    return Decimal::de_fracao(money::arredonda_casas_par(a.fracao(), 6));
}

Resultado entrega(db::Database& db, const Sessao& s, const QVariant& idcompra, const Confirma& confirma)
{
    if (auto r = confere_entrega(db, s, le_cabeca(db, idcompra, false)))
        return *r;
    if (!confirma(S("Confirma a entrega do pedido?\rCom isso os itens serão creditados no estoque e o pedido não poderá mais"
                    " ser alterado.\r\rMétodo de atualização de preços:\r")
                  + s.metodo))
        return {};
    db::Unidade u(db);
    const auto c = le_cabeca(db, idcompra, true);
    if (auto r = confere_entrega(db, s, c))
        return *r;
    db::execute(db, S("update compras set situacao = :s, dataentrega = :d where idcompra = :id"),
                {{S("s"), entregue}, {S("d"), s.hoje}, {S("id"), idcompra}});
    Resultado r;
    r.movimento = entrada_estoque_compra(db, s, *c);
    u.conclui();
    r.tipo = Resultado::Feito;
    return r;
}

namespace {

std::optional<Resultado> confere_fatura(const std::optional<Cabeca>& c)
{
    if (!c)
        return recusa(kNaoLocalizado);
    if (c->situacao != entregue)
        return recusa(S("O procedimento de faturamento só pode ser feito com o pedido de status ENTREGUE."));
    if (c->planoconta.isEmpty())
        return recusa(S("O procedimento de faturamento só pode ser feito se o PLANO DE CONTA estiver preenchido."));
    return std::nullopt;
}

void insere_pagar(db::Database& db, const QVariantHash& v)
{
    db::execute(db,
                S("insert into contaspag (idcontapag, datacad, parcela, situacao, anexos, nomeconta, ndoc, datavencto, valor,"
                  " especie, forneorfunc, idforne, fornecedor, idplanoconta, grupo, centrocusto, empresa, idcompra)"
                  " values (gen_id(gen_contaspag_id, 1), :datacad, :parcela, 'a Pagar', 'Não', :nomeconta, :ndoc, :vencto,"
                  " :valor, :especie, 'Fornecedor', :idforne, :fornecedor, :idplano, :grupo, :cc, :empresa, :idcompra)"),
                v);
}

} // namespace

Resultado fatura(db::Database& db, const Sessao& s, const QVariant& idcompra, const Confirma& confirma)
{
    const auto antes = le_cabeca(db, idcompra, false);
    if (auto r = confere_fatura(antes))
        return *r;
    if (!confirma(S("Confirma faturamento do pedido de compra?\rNúmero: ") + antes->ncompra))
        return {};
    db::Unidade u(db);
    const auto c = le_cabeca(db, idcompra, true);
    if (auto r = confere_fatura(c))
        return *r;
    const std::vector<db::Row> parcelas =
        linhas(db, S("select numero, vencto, valor, formapagto from fatcompras where ncompra = :n and empresa = :e"
                     " order by idfatcompras"),
               {{S("n"), c->ncompra}, {S("e"), c->empresa}});
    const int n = int(parcelas.size());
    for (int k = 0; k < n; ++k) {
        const db::Row& p = parcelas[size_t(k)];
        insere_pagar(db, {{S("datacad"), s.hoje},
                          {S("parcela"), QString::number(k + 1).rightJustified(2, u'0') + u'/'
                                             + QString::number(n).rightJustified(2, u'0')},
                          {S("nomeconta"), S("Pedido de Compra ") + c->ncompra},
                          {S("ndoc"), p[0]},
                          {S("vencto"), p[1]},
                          {S("valor"), p[2]},
                          {S("especie"), p[3]},
                          {S("idforne"), c->codforne},
                          {S("fornecedor"), c->fornecedor},
                          {S("idplano"), c->idplano},
                          {S("grupo"), c->planoconta},
                          {S("cc"), c->centrocusto},
                          {S("empresa"), c->empresa},
                          {S("idcompra"), c->id}});
    }
    db::execute(db, S("update compras set situacao = :s, dataentrega = :d where idcompra = :id"),
                {{S("s"), faturado}, {S("d"), s.hoje}, {S("id"), idcompra}});
    if (c->freteinc == S("Não")) {
        const QVariantMap& r = c->resto;
        insere_pagar(db, {{S("datacad"), s.hoje},
                          {S("parcela"), S("01/01")},
                          {S("nomeconta"), S("(Frete) Pedido de Compra ") + c->ncompra},
                          {S("ndoc"), r.value(S("FRETE_NDOC"))},
                          {S("vencto"), r.value(S("FRETE_VENC"))},
                          {S("valor"), r.value(S("VLFRETE"))},
                          {S("especie"), QVariant()},
                          {S("idforne"), r.value(S("FRETE_CODFORNECEDOR"))},
                          {S("fornecedor"), r.value(S("FRETE_FORNECEDOR"))},
                          {S("idplano"), r.value(S("FRETE_IDPLANODECONTA"))},
                          {S("grupo"), r.value(S("FRETE_PLANODECONTA"))},
                          {S("cc"), c->centrocusto},
                          {S("empresa"), c->empresa},
                          {S("idcompra"), c->id}});
    }
    u.conclui();
    Resultado r;
    r.tipo = Resultado::Feito;
    return r;
}

namespace {

std::optional<Resultado> confere_estorno(db::Database& db, const std::optional<Cabeca>& c)
{
    if (!c)
        return recusa(kNaoLocalizado);
    if (c->situacao != entregue)
        return recusa(S("O procedimento de estorno de entrega só pode ser feito com o pedido de status ENTREGUE."));
    if (tem_sem_cadastro(db, *c))
        return recusa(kSemCadastro);
    return std::nullopt;
}

void desfaz_entrega(db::Database& db, const Cabeca& c)
{
    ExclusaoMovimentos x;
    x.empresa = c.empresa.toInt();
    x.origem = OrigemMovimento::Compra;
    x.idorigem = c.id;
    exclui_movimento_estoque(db, x);
    db::execute(db, S("delete from produtosforne where idcompra = :id and idempresa = :e"), {{S("id"), c.id}, {S("e"), c.empresa}});
}

} // namespace

Resultado estorna(db::Database& db, const Sessao&, const QVariant& idcompra, const Confirma& confirma)
{
    if (auto r = confere_estorno(db, le_cabeca(db, idcompra, false)))
        return *r;
    if (!confirma(S("Confirma a estorno de entrega do pedido?\rCom isso os itens serão debitados no estoque.")))
        return {};
    db::Unidade u(db);
    const auto c = le_cabeca(db, idcompra, true);
    if (auto r = confere_estorno(db, c))
        return *r;
    desfaz_entrega(db, *c);
    restaura_precos(db, *c);
    db::execute(db, S("update compras set situacao = :s, dataentrega = null where idcompra = :id"),
                {{S("s"), pendente}, {S("id"), idcompra}});
    u.conclui();
    Resultado r;
    r.tipo = Resultado::Feito;
    return r;
}

Resultado exclui(db::Database& db, const Sessao&, const QVariant& idcompra, bool exclui_pagas, const Confirma& confirma)
{
    const auto antes = le_cabeca(db, idcompra, false);
    if (!antes)
        return recusa(kNaoLocalizado);
    if (!confirma(S("Deseja excluir o registro selecionado?\rCom isso os produtos desse pedido serão debitados do estoque e seu"
                    " faturamento será excluido.\rNúmero do Pedido: ")
                  + antes->ncompra))
        return {};
    db::Unidade u(db);
    const auto c = le_cabeca(db, idcompra, true);
    if (!c)
        return recusa(kNaoLocalizado);
    const QVariantHash ne{{S("n"), c->ncompra}, {S("e"), c->empresa}};
    const QVariantHash ie{{S("id"), c->id}, {S("e"), c->empresa}};
    if (!exclui_pagas
        && db::scalar(db, S("select first 1 1 from contaspag where idcompra = :id and empresa = :e"
                            " and situacao is distinct from 'a Pagar'"),
                      ie)
               .isValid())
        return recusa(S("O pedido tem contas a pagar já pagas e você não tem permissão de excluir contas a pagar.\r"
                        "Sem permissão de acesso."));
    desfaz_entrega(db, *c);
    db::execute(db, S("delete from icompralote where ncompra = :n and empresa = :e"), ne);
    db::execute(db, S("update produtos set precocompra = precocompra_old, precocompra_idcompra = null, precocompra_old = null"
                      " where precocompra_idcompra = :id and empresa = :e"),
                ie);
    db::execute(db, S("delete from fatcompras where ncompra = :n and empresa = :e"), ne);
    db::execute(db, S("delete from icontas where idcompra = :id"), {{S("id"), c->id}});
    db::execute(db, S("delete from icompra where ncompra = :n and empresa = :e"), ne);
    db::execute(db, S("delete from contaspag where idcompra = :id and empresa = :e"), ie);
    // the fiscal entry goes with its order, or the next order of that number would inherit it
    db::execute(db, S("delete from notafiscalentprod where ncompra = :n and empresa = :e"), ne);
    db::execute(db, S("delete from notafiscalent where ncompra = :n and empresa = :e"), ne);
    db::execute(db, S("delete from compras where idcompra = :id"), {{S("id"), c->id}});
    u.conclui();
    Resultado r;
    r.tipo = Resultado::Feito;
    return r;
}

int gera_etiquetas(db::Database& db, int empresa, const QString& ncompra)
{
    return db::emUnidade(db, [&] {
        db::execute(db, S("delete from etiquetas"));
        const std::vector<db::Row> rows =
            linhas(db, S("select i.nprod, p.reforigi, p.descricao, p.codbarras, p.precovenda, p.precovenda2, p.precovenda3,"
                         " i.qtde from icompra i left join produtos p on p.nprod = i.nprod and p.empresa = i.empresa"
                         " where i.empresa = :e and i.ncompra = :n order by i.idicompra"),
                   {{S("e"), empresa}, {S("n"), ncompra}});
        db::Query ins(db, S("insert into etiquetas (idetiqueta, var1, var2, var3, var4, var5, var6, var7)"
                            " values (gen_id(gen_etiquetas_id, 1), :v1, :v2, :v3, :v4, :v5, :v6, :v7)"));
        int total = 0;
        for (const db::Row& r : rows) {
            // one label per whole unit: 2.5 gives two, below 1 none
            const money::Fracao f = dec(r[7]).fracao();
            const qlonglong n = qlonglong(f.num() / (f.den() * 100));
            for (qlonglong k = 0; k < n; ++k) {
                for (int v = 0; v < 7; ++v)
                    ins.bind(S("v") + QString::number(v + 1), r[size_t(v)]);
                ins.exec();
                ++total;
            }
        }
        return total;
    });
}

// ---- the list

const QStringList& colunas_lista()
{
    static const QStringList c = {S("NCOMPRA"),    S("DATAPEDIDO"), S("FORNECEDOR"), S("COMPRADOR"),   S("NFENTRADA"),
                                  S("VLTOTAL"),    S("SITUACAO"),   S("DATACOMPRA"), S("CENTROCUSTO"), S("PLANODECONTA")};
    return c;
}

QString sql_lista_vazia()
{
    return QStringLiteral("select * from compras where 1 = 0");
}

ConsultaLista sql_lista(int empresa, const Filtro& f, bool status)
{
    ConsultaLista r;
    QString c;
    QVariantHash& p = r.parametros;
    p[S("pempresa")] = empresa;
    if (f.inicio.isValid()) {
        c += f.por_nota ? S(" and nfdata between :ini and :fim") : S(" and datapedido between :ini and :fim");
        p[S("ini")] = f.inicio;
        p[S("fim")] = f.fim.isValid() ? QVariant(f.fim) : QVariant(QMetaType(QMetaType::QDate));
    }
    if (!f.nota.trimmed().isEmpty()) {
        c += S(" and nfentrada like :nota escape '\\'");
        p[S("nota")] = u'%' + db::likeEscape(f.nota.trimmed());
    }
    if (!f.fornecedor.trimmed().isEmpty()) {
        c += S(" and upper(fornecedor) like :forne escape '\\'");
        p[S("forne")] = u'%' + db::likeEscape(f.fornecedor.trimmed().toUpper()) + u'%';
    }
    if (!f.numero.trimmed().isEmpty()) {
        c += S(" and ncompra like :numero escape '\\'");
        p[S("numero")] = u'%' + db::likeEscape(f.numero.trimmed());
    }
    if (status) {
        const std::array<std::pair<bool, QString>, 3> st = {{{f.pendente, pendente}, {f.entregue, entregue}, {f.faturado, faturado}}};
        for (size_t k = 0; k < st.size(); ++k)
            if (!st[k].first) {
                c += S(" and situacao is distinct from :s%1").arg(k);
                p[S("s%1").arg(k)] = st[k].second;
            }
        if (colunas_lista().contains(f.ordem.toUpper()))
            c += S(" order by ") + f.ordem.toLower() + (f.desc ? S(" desc") : QString());
    }
    r.sql = S("select * from compras where empresa = :pempresa") + c;
    return r;
}

bool excede(db::Database& db, int empresa, const Filtro& f, int limite)
{
    // reads at most limit + 1 rows; the status boxes take no part in it
    const ConsultaLista c = sql_lista(empresa, f, false);
    db::Query q(db, S("select first %1 1 from compras where empresa = :pempresa").arg(limite + 1)
                        + c.sql.mid(c.sql.indexOf(S(" where empresa = :pempresa")) + 26));
    for (auto it = c.parametros.cbegin(); it != c.parametros.cend(); ++it)
        q.bind(it.key(), it.value());
    q.open();
    int n = 0;
    for (; !q.eof(); q.next())
        ++n;
    return n > limite;
}

Lista busca(db::Database& db, int empresa, const Filtro& f, int limite)
{
    Lista r;
    if (excede(db, empresa, f, limite)) {
        r.excedeu = true;
        return r;
    }
    const ConsultaLista c = sql_lista(empresa, f, true);
    db::Query q(db, c.sql);
    for (auto it = c.parametros.cbegin(); it != c.parametros.cend(); ++it)
        q.bind(it.key(), it.value());
    q.open();
    Decimal total;
    for (; !q.eof(); q.next()) {
        r.linhas.push_back(mapa(q));
        total += dec(q.value(S("VLTOTAL")));
    }
    r.total = total.centavos();
    return r;
}

std::pair<QString, QString> emails_fornecedor(db::Database& db, const QVariant& idfornecedor)
{
    const auto r = linhas(db, S("select email1, email2 from fornecedores where idfornecedor = :id"), {{S("id"), idfornecedor}});
    if (r.empty())
        return {};
    return {r[0][0].toString(), r[0][1].toString()};
}

std::optional<Impressao> dados_impressao(db::Database& db, const QVariant& idcompra)
{
    db::Query q(db, S("select * from compras where idcompra = :id"));
    q.bind(S("id"), idcompra).open();
    if (q.eof())
        return std::nullopt;
    Impressao r;
    r.compra = mapa(q);
    q.close();
    db::Query i(db, S("select i.*, p.localiza from icompra i left join produtos p on p.nprod = i.nprod and p.empresa = i.empresa"
                      " where i.empresa = :e and i.ncompra = :n order by i.idicompra"));
    i.bind(S("e"), r.compra.value(S("EMPRESA"))).bind(S("n"), r.compra.value(S("NCOMPRA"))).open();
    for (; !i.eof(); i.next())
        r.itens.push_back(mapa(i));
    const QVariant idf = r.compra.value(S("IDFORNECEDOR"));
    if (!idf.isNull() && idf.toInt() != 0) {
        db::Query fq(db, S("select * from fornecedores where idfornecedor = :id"));
        fq.bind(S("id"), idf).open();
        if (!fq.eof())
            r.fornecedor = mapa(fq);
    }
    return r;
}

} // namespace compras
