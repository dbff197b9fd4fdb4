#include "sales/pedidos/pedidos.h"

#include "core/config.h"
#include "core/numeracao.h"
#include "finance/condpagto/condpagto.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Unidade.h"
#include "registries/clientes/clientes.h"

#include <QSet>
#include <algorithm>

namespace pedidos {

using documentos::Linha;
using money::Decimal;

namespace {

const QString S(const char* s) { return QString::fromUtf8(s); }

// The VENDAS columns the order writes, besides IDVENDA, NVENDA, EMPRESA and the totals.
const QStringList& colunas_cab()
{
    static const QStringList c{
        "DATAVENDA", "HORAVENDA", "IDCLIENTE", "NOMECLI", "COMPRADOR", "IDVENDEDOR", "VENDEDOR", "IDTECNICO", "TECNICO",
        "TABELAPRECO", "TABELAPRECOS", "STATUS", "FORMAPAGTO", "CONDPAGTOCOD", "CONDPAGTO", "IDPLANOCONTA", "PLANOCONTA",
        "ANOTA", "NF_NATOP", "NF_CFOP", "NF_FORMAPAGTO", "NF_TRANSP", "NF_QTDE", "NF_ESPECIE", "NF_PESOB", "NF_PESOL",
        "NF_OBS", "TPFRETE", "IDNFEMITENTE"};
    return c;
}

struct ColunaTotal
{
    const char* coluna;
    Decimal documentos::Totais::*campo;
};
const std::vector<ColunaTotal>& colunas_totais()
{
    using T = documentos::Totais;
    static const std::vector<ColunaTotal> c{
        {"TOTALPROD", &T::prod},   {"TOTALSERV", &T::serv}, {"TOTALSUB", &T::sub},       {"TOTALDESCP", &T::descp},
        {"TOTALDESC", &T::desc},   {"TOTALACRP", &T::acrp}, {"TOTALACR", &T::acr},       {"TOTALFRETE", &T::frete},
        {"TOTALIPI", &T::ipi},     {"TOTALICMSST", &T::icmsst}, {"TOTALVENDA", &T::total}};
    return c;
}


QString cfg(const char* coluna) { return config::coluna(QString::fromLatin1(coluna)); }

// The text matched as the ending of a code, bound and with its wildcards escaped.
QString fim(const QString& t) { return QStringLiteral("%") + db::likeEscape(t); }

std::optional<Produto> le_produto(db::Query& q)
{
    q.open();
    if (q.eof())
        return std::nullopt;
    Produto p;
    p.idproduto = q.value(QStringLiteral("IDPRODUTO"));
    p.nprod = q.value(QStringLiteral("NPROD")).toString();
    p.descricao = q.value(QStringLiteral("DESCRICAO")).toString();
    p.precos = {documentos::decimal(q.value(QStringLiteral("PRECOVENDA"))), documentos::decimal(q.value(QStringLiteral("PRECOVENDA2"))),
                documentos::decimal(q.value(QStringLiteral("PRECOVENDA3")))};
    p.precocompra = documentos::decimal(q.value(QStringLiteral("PRECOCOMPRA")));
    p.precocusto = documentos::decimal(q.value(QStringLiteral("PRECOCUSTO")));
    return p;
}

const char* kColunasProduto = "select first 1 idproduto, nprod, descricao, precovenda, precovenda2, precovenda3,"
                              " precocompra, precocusto from produtos";

std::optional<Servico> le_servico(db::Query& q)
{
    q.open();
    if (q.eof())
        return std::nullopt;
    return Servico{q.value(0), q.value(1).toString(), q.value(2).toString(),
                   {documentos::decimal(q.value(3)), documentos::decimal(q.value(4)), documentos::decimal(q.value(5))}};
}

std::vector<std::pair<QString, QVariant>> itens(db::Database& db, const QString& sql, int empresa)
{
    db::Query q(db, sql);
    q.bind(QStringLiteral("pempresa"), empresa).open();
    std::vector<std::pair<QString, QVariant>> r;
    for (; !q.eof(); q.next())
        r.emplace_back(q.value(1).toString(), q.value(0));
    return r;
}

Linha linha_lida(const db::Query& q, bool produto)
{
    Linha l;
    if (produto) {
        l.id = q.value(QStringLiteral("IDIVENDA"));
        l.codigo = q.value(QStringLiteral("NPROD")).toString();
        l.valor = documentos::decimal(q.value(QStringLiteral("VALORPROD")));
        l.descp = documentos::decimal(q.value(QStringLiteral("DESCP")));
        l.descv = documentos::decimal(q.value(QStringLiteral("DESCV")));
        l.precocompra = documentos::decimal(q.value(QStringLiteral("PRECOCOMPRA")));
        l.precocusto = documentos::decimal(q.value(QStringLiteral("PRECOCUSTO")));
        if (const QVariant pv = q.value(QStringLiteral("PRECOVENDA")); !pv.isNull())
            l.precovenda = documentos::decimal(pv);
        l.ipi = documentos::decimal(q.value(QStringLiteral("TOTALIPI")));
        l.icmsst = documentos::decimal(q.value(QStringLiteral("TOTALICMSST")));
    } else {
        l.id = q.value(QStringLiteral("IDIVENDAS2"));
        l.codigo = q.value(QStringLiteral("NSERV")).toString();
        l.valor = documentos::decimal(q.value(QStringLiteral("VALORSERV")));
    }
    l.descricao = q.value(QStringLiteral("DESCRICAO")).toString();
    l.qtde = documentos::decimal(q.value(QStringLiteral("QTDE")));
    l.total = documentos::decimal(q.value(QStringLiteral("VALORTOTAL")));
    l.da_nota = produto && documentos::total_da_nota(l);
    l.obs = q.value(QStringLiteral("OBS")).toString();
    return l;
}

} // namespace

// ---- settings

ConfigPedido ConfigPedido::atual()
{
    ConfigPedido c;
    for (int i = 0; i < 3; ++i) {
        c.tabelas[size_t(i)] = config::nome_tabela_preco(i + 1);
        c.tabelas_serv[size_t(i)] = config::nome_tabela_servico(i + 1);
    }
    c.qtde_tabelas = config::tabelas_preco();
    c.qtde_tabelas_serv = config::tabelas_preco_servico();
    c.casas_preco = config::casas_decimais_produto();
    c.permite_negativo = config::permite_estoque_negativo();
    c.reserva = config::reserva_estoque();
    c.lote = config::controla_lote();
    c.tabela_venda = cfg("V_TABELAVENDA");
    c.status = cfg("V_STATUS");
    c.codcli = cfg("V_CODCLI");
    c.nomecli = cfg("V_NOMECLI");
    const QString plano = cfg("V_PLANOCONTA");
    c.planoconta = plano.isEmpty() ? QVariant() : QVariant(plano.toInt());
    c.especie = cfg("V_ESPECIE");
    c.condpagto = cfg("V_CONDPAGTO");
    c.condpagtodesc = cfg("V_CONDPAGTODESC");
    auto naoN = [](const char* k) { return cfg(k) != QStringLiteral("N"); };
    c.aba_notas = naoN("V_ABANOTAS");
    c.aba_entrega = naoN("V_ABAENTREGA");
    c.aba_serv = naoN("V_ABASERV");
    c.plano_pers = naoN("V_PERM_PLANOPERS");
    c.altera_preco = naoN("V_PERM_ALTPRECO");
    c.desconto_total = naoN("V_PERM_DESCTOT");
    c.calc_ipi = naoN("O_CALCIPI");
    c.calc_icmsst = naoN("O_CALCICMSST");
    c.altera_data = cfg("V_PERM_DATA") == QStringLiteral("S");
    c.altera_vendedor = cfg("V_PERMVENDEDOR") == QStringLiteral("S");
    c.spclogin = config::login_spc();
    return c;
}

QString faz_vhash(const QDateTime& agora, const QString& serialVolume)
{
    const QString serial = serialVolume.rightJustified(12, u'0').mid(8, 4);
    return agora.toString(QStringLiteral("ddMM")) + agora.toString(QStringLiteral("hhmmsszzz")) + u'.' + serial;
}

// ---- the order

Pedido novo_pedido(db::Database& db, int empresa, const ConfigPedido& c, const QDateTime& agora, const QString& vhash,
                   const QString& codcli, const QString& cli, int idvendedor, const QString& vendedor)
{
    Pedido p;
    p.vhash = vhash;
    auto& h = p.cab;
    h[S("DATAVENDA")] = agora.date();
    h[S("HORAVENDA")] = agora.toString(QStringLiteral("hh:mm"));
    h[S("EMPRESA")] = empresa;
    h[S("TABELAPRECO")] = c.tabela_venda;
    h[S("TABELAPRECOS")] = c.tabelas_serv[0];
    h[S("STATUS")] = c.status;
    h[S("IDCLIENTE")] = c.codcli;
    h[S("NOMECLI")] = c.nomecli;
    h[S("IDPLANOCONTA")] = c.planoconta;
    h[S("NF_FORMAPAGTO")] = S("1 - Pagamento à vista");
    if (idvendedor) {
        h[S("IDVENDEDOR")] = idvendedor;
        h[S("VENDEDOR")] = vendedor;
    }
    if (!codcli.isEmpty()) {
        h[S("IDCLIENTE")] = codcli;
        h[S("NOMECLI")] = cli;
        db::Query q(db, S("select first 1 especie, condpagto, condpagtodesc from clientes where cod = :cod"
                          " and bloqueado <> 'Inativo' and empresa = :pempresa"));
        q.bind(S("cod"), codcli).bind(S("pempresa"), empresa).open();
        if (!q.eof() && !q.value(0).toString().isEmpty()) {
            h[S("FORMAPAGTO")] = q.value(0);
            h[S("CONDPAGTOCOD")] = q.value(1);
            h[S("CONDPAGTO")] = q.value(2);
        }
    } else {
        h[S("FORMAPAGTO")] = c.especie;
        h[S("CONDPAGTOCOD")] = c.condpagto;
        h[S("CONDPAGTO")] = c.condpagtodesc;
    }
    return p;
}

namespace {

// What a save must find as the editor read it: the total as stored, the lines, the plan and the
// lots. Read before the copy, so a change committed in between is refused rather than missed.
documentos::Retrato retrato_pedido(db::Database& db, const QVariant& idvenda, const QVariant& nvenda, const QVariant& empresa)
{
    const QVariantHash doPedido{{S("n"), nvenda}, {S("e"), empresa}};
    documentos::Retrato r;
    r.le(db, S("select totalvenda from vendas where idvenda = :id"), {{S("id"), idvenda}})
        .le(db, S("select idivenda, nprod, qtde, valorprod, descp, descv, valortotal from ivendas where nvenda = :n and empresa = :e"
                  " order by idivenda"), doPedido)
        .le(db, S("select idivendas2, nserv, qtde, valorserv, valortotal from ivendas2 where nvenda = :n and empresa = :e"
                  " order by idivendas2"), doPedido)
        .le(db, S("select idfatvendas, parcela, formapagto, vencto, valor from fatvendas where nvenda = :n and empresa = :e"
                  " order by idfatvendas"), doPedido)
        .le(db, S("select idivendaslote, nprod, nlote, qtde from ivendaslote where nvenda = :n and empresa = :e"
                  " order by idivendaslote"), doPedido);
    return r;
}

} // namespace

QString alterado_em_outro_terminal(const QString& nvenda)
{
    return S("O pedido %1 foi alterado em outro terminal. Nada foi gravado: feche o pedido e abra-o novamente.").arg(nvenda);
}

Pedido le_pedido(db::Database& db, const QVariant& idvenda)
{
    Pedido p;
    {
        db::Query k(db, S("select nvenda, empresa from vendas where idvenda = :id"));
        k.bind(S("id"), idvenda).open();
        if (!k.eof())
            p.lido = retrato_pedido(db, idvenda, k.value(0), k.value(1));
    }
    db::Query v(db, S("select * from vendas where idvenda = :id"));
    v.bind(S("id"), idvenda).open();
    if (v.eof())
        throw db::Error(S("Registro não localizado!"));
    p.idvenda = v.value(S("IDVENDA"));
    for (const QString& c : colunas_cab())
        p.cab[c] = v.value(c);
    p.cab[S("NVENDA")] = v.value(S("NVENDA"));
    p.cab[S("EMPRESA")] = v.value(S("EMPRESA"));
    for (const ColunaTotal& t : colunas_totais())
        p.totais.*(t.campo) = documentos::decimal(v.value(QString::fromLatin1(t.coluna)));
    guarda_outros(p.totais, p.totais.total);
    const QVariant nvenda = p.cab.value(S("NVENDA"));
    const QVariant empresa = p.cab.value(S("EMPRESA"));
    db::Query i(db, S("select * from ivendas where nvenda = :n and empresa = :e order by idivenda"));
    i.bind(S("n"), nvenda).bind(S("e"), empresa).open();
    for (; !i.eof(); i.next())
        p.produtos.push_back(linha_lida(i, true));
    db::Query s(db, S("select * from ivendas2 where nvenda = :n and empresa = :e order by idivendas2"));
    s.bind(S("n"), nvenda).bind(S("e"), empresa).open();
    for (; !s.eof(); s.next())
        p.servicos.push_back(linha_lida(s, false));
    db::Query f(db, S("select parcela, formapagto, vencto, valor from fatvendas where nvenda = :n and empresa = :e"
                      " order by idfatvendas"));
    f.bind(S("n"), nvenda).bind(S("e"), empresa).open();
    for (; !f.eof(); f.next())
        p.plano.push_back({f.value(0).toString(), f.value(1).toString(), f.value(2).toDate(), documentos::decimal(f.value(3)).centavos()});
    db::Query l(db, S("select idivendaslote, nprod, nlote, qtde from ivendaslote where nvenda = :n and empresa = :e"
                      " order by idivendaslote"));
    l.bind(S("n"), nvenda).bind(S("e"), empresa).open();
    for (; !l.eof(); l.next())
        p.lotes.push_back({l.value(0), l.value(1).toString(), l.value(2).toString(), documentos::decimal(l.value(3))});
    return p;
}

std::optional<Pedido> localiza_pedido(db::Database& db, int empresa, const QString& numero)
{
    const QString t = numero.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // one order: of the numbers ending with the text, the shortest and lowest (57 finds 000057
    // before 000157)
    QString inverso = t;
    std::reverse(inverso.begin(), inverso.end());
    // the reversed-number index finds the numbers that end with the text; LIKE decides
    db::Query q(db, S("select first 1 idvenda from vendas where empresa = :pempresa and reverse(nvenda) starting with ")
                        + db::searchParam(S("inverso")) + S(" and nvenda like ") + db::searchParam(S("numero"))
                        + S(" escape '\\' order by char_length(nvenda), nvenda"));
    q.bind(S("pempresa"), empresa).bind(S("inverso"), inverso).bind(S("numero"), fim(t)).open();
    if (q.eof())
        return std::nullopt;
    return le_pedido(db, q.value(0));
}

// ---- products and services

std::optional<Produto> produto_por_codigo(db::Database& db, int empresa, const QString& codigo)
{
    QString inverso = codigo;
    std::reverse(inverso.begin(), inverso.end());
    // the reversed-code index finds the codes that end with the text; LIKE decides
    db::Query q(db, S(kColunasProduto) + S(" where situacao = 'Ativo' and empresa = :pempresa and reverse(nprod) starting with ")
                        + db::searchParam(S("inverso")) + S(" and nprod like ") + db::searchParam(S("codigo"))
                        + S(" escape '\\' order by nprod"));
    q.bind(S("pempresa"), empresa).bind(S("inverso"), inverso).bind(S("codigo"), fim(codigo));
    return le_produto(q);
}

std::optional<Produto> produto_por_id(db::Database& db, int empresa, const QVariant& id)
{
    db::Query q(db, S(kColunasProduto) + S(" where empresa = :pempresa and idproduto = :id"));
    q.bind(S("pempresa"), empresa).bind(S("id"), id);
    return le_produto(q);
}

std::optional<Produto> produto_por_barras(db::Database& db, int empresa, const QString& barras)
{
    db::Query q(db, S(kColunasProduto) + S(" where situacao = 'Ativo' and empresa = :pempresa and codbarras = ")
                        + db::searchParam(S("barras")));
    q.bind(S("pempresa"), empresa).bind(S("barras"), barras);
    return le_produto(q);
}

documentos::Estoque estoque_produto(db::Database& db, int empresa, const QString& nprod, bool reserva)
{
    // the balance rounded as the stock is, so that it is the exact difference of the two
    db::Query q(db, reserva ? S("select p.qtdedisp, round(p.qtdedisp - coalesce((select sum(i.qtde) from ivendas i join vendas v"
                                " on v.nvenda = i.nvenda and v.empresa = i.empresa where i.nprod = p.nprod and"
                                " i.empresa = p.empresa and v.status = 'a Faturar'), 0), 10) from produtos p"
                                " where p.empresa = :pempresa and p.nprod = :nprod")
                            : S("select qtdedisp, qtdedisp from produtos where empresa = :pempresa and nprod = :nprod"));
    q.bind(S("pempresa"), empresa).bind(S("nprod"), nprod).open();
    if (q.eof())
        return {};
    return {documentos::decimal(q.value(0)), documentos::decimal(q.value(1))};
}

std::vector<std::pair<QString, QVariant>> itens_produtos(db::Database& db, int empresa)
{
    return itens(db, S("select idproduto, descricao from produtos where situacao = 'Ativo' and empresa = :pempresa"
                       " order by descricao"),
                 empresa);
}

std::vector<std::pair<QString, QVariant>> itens_servicos(db::Database& db, int empresa)
{
    return itens(db, S("select idservico, descricao from servicos where empresa = :pempresa order by descricao"), empresa);
}

std::optional<Servico> servico_por_codigo(db::Database& db, int empresa, const QString& codigo)
{
    db::Query q(db, S("select first 1 idservico, nservico, descricao, valor, valor2, valor3 from servicos"
                      " where empresa = :pempresa and nservico like ")
                        + db::searchParam(S("codigo")) + S(" escape '\\' order by nservico"));
    q.bind(S("pempresa"), empresa).bind(S("codigo"), fim(codigo));
    return le_servico(q);
}

std::optional<Servico> servico_por_id(db::Database& db, int empresa, const QVariant& id)
{
    db::Query q(db, S("select idservico, nservico, descricao, valor, valor2, valor3 from servicos"
                      " where empresa = :pempresa and idservico = :id"));
    q.bind(S("pempresa"), empresa).bind(S("id"), id);
    return le_servico(q);
}

std::optional<Decimal> preco_produto(const Produto& p, const QString& tabela, const ConfigPedido& c)
{
    return documentos::preco_tabela(p.precos, c.tabelas, tabela, documentos::RegraTabela::PrimeiraIgual, c.casas_preco);
}

std::optional<Decimal> preco_servico(const Servico& s, const QString& tabela, const ConfigPedido& c)
{
    return documentos::preco_tabela(s.precos, c.tabelas_serv, tabela, documentos::RegraTabela::PrimeiraIgual, 2);
}

std::optional<Produto> produto_por_nprod(db::Database& db, int empresa, const QString& nprod)
{
    db::Query q(db, S(kColunasProduto) + S(" where empresa = :pempresa and nprod = ") + db::searchParam(S("nprod")));
    q.bind(S("pempresa"), empresa).bind(S("nprod"), nprod);
    return le_produto(q);
}

bool controla_lote(db::Database& db, int empresa, const QString& nprod)
{
    return db::scalar(db, S("select controlalote from produtos where empresa = :pempresa and nprod = :nprod"),
                      {{S("pempresa"), empresa}, {S("nprod"), nprod}})
               .toString()
           == S("Sim");
}

// ---- header lookups

std::optional<ClientePedido> cliente_por_codigo(db::Database& db, int empresa, const QString& codigo)
{
    db::Query q(db, S("select first 1 idcliente, cod, razao, especie, condpagto, condpagtodesc from clientes where cod like ")
                        + db::searchParam(S("cod")) + S(" escape '\\' and bloqueado <> 'Inativo' and empresa = :pempresa order by cod"));
    q.bind(S("cod"), fim(codigo)).bind(S("pempresa"), empresa).open();
    if (q.eof())
        return std::nullopt;
    return ClientePedido{q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                         q.value(4).toString(), q.value(5).toString()};
}

std::optional<std::pair<QString, QString>> documento_cliente(db::Database& db, int empresa, const QString& cod)
{
    db::Query q(db, S("select cnpjcpf, tipo from clientes where empresa = :pempresa and cod = ") + db::searchParam(S("cod")));
    q.bind(S("pempresa"), empresa).bind(S("cod"), cod).open();
    if (q.eof())
        return std::nullopt;
    return std::pair{q.value(0).toString(), q.value(1).toString()};
}

std::optional<QString> funcionario(db::Database& db, int empresa, const QString& id, const QString& papel)
{
    bool ok = false;
    const int n = id.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    const QString coluna = papel == S("tecnico") ? S("tecnico") : S("vendedor");
    db::Query q(db, S("select nome from funcionarios where empresa = :pempresa and ") + coluna
                        + S(" = 'Sim' and idfuncionario = :id"));
    q.bind(S("pempresa"), empresa).bind(S("id"), n).open();
    if (q.eof())
        return std::nullopt;
    return q.value(0).toString();
}

QString nome_funcionario(db::Database& db, int idfuncionario)
{
    return db::scalar(db, S("select nome from funcionarios where idfuncionario = :id"), {{S("id"), idfuncionario}}).toString();
}

namespace {
QStringList textos(db::Database& db, const QString& sql, const QVariantHash& ps)
{
    db::Query q(db, sql);
    for (auto i = ps.begin(); i != ps.end(); ++i)
        q.bind(i.key(), i.value());
    q.open();
    QStringList r;
    for (; !q.eof(); q.next())
        r << q.value(0).toString();
    return r;
}
} // namespace

QStringList especies(db::Database& db, int empresa)
{
    return textos(db, S("select descricao from grupofin where tipo = 'ES' and empresa = :pempresa order by descricao"),
                  {{S("pempresa"), empresa}});
}

QStringList naturezas(db::Database& db, int empresa)
{
    return textos(db, S("select naturezaop from cfop where addvenda = 'S' and empresa = :pempresa order by naturezaop"),
                  {{S("pempresa"), empresa}});
}

std::vector<std::pair<QString, QVariant>> transportadoras(db::Database& db, int empresa)
{
    return itens(db, S("select idtransportador, razaosocial from transportador where empresa = :pempresa order by razaosocial"),
                 empresa);
}

std::vector<std::pair<QString, QVariant>> emitentes(db::Database& db, int empresa)
{
    return itens(db, S("select idnfemitente, razao from nfemitente where empresa = :pempresa order by idnfemitente"), empresa);
}

std::vector<std::pair<QString, QVariant>> planos_receita(db::Database& db)
{
    db::Query q(db, S("select idplanoconta, descricao from planodeconta where tipo = 'Receitas' order by descricao"));
    q.open();
    std::vector<std::pair<QString, QVariant>> r;
    for (; !q.eof(); q.next())
        r.emplace_back(q.value(1).toString(), q.value(0));
    return r;
}

std::vector<Termo> termos(db::Database& db, int empresa, const QString& especie)
{
    db::Query q(db, S("select idcondpagto, codigo, descricao, qtdeparc, vencinicial, intdias, pentrada, descaplicar,"
                      " acraplicar from codpagto where empresa = :pempresa and (especie = :k or especie2 = :k or"
                      " especie3 = :k) order by idcondpagto"));
    q.bind(S("pempresa"), empresa).bind(S("k"), especie).open();
    std::vector<Termo> r;
    for (; !q.eof(); q.next())
        r.push_back({q.value(0), q.value(1).toString(), q.value(2).toString(), q.value(3).toInt(), q.value(4).toInt(),
                     q.value(5).toInt(), documentos::decimal(q.value(6)), documentos::decimal(q.value(7)), documentos::decimal(q.value(8))});
    return r;
}

std::optional<FiscalPedido> fiscal_natureza(db::Database& db, int empresa, const QString& natureza, const QString& codcli,
                                            const QVariant& idemitente)
{
    db::Query c(db, S("select first 1 cfopdentro, cfopfora, anotacoesnfe from cfop where empresa = :pempresa and naturezaop = :n"));
    c.bind(S("pempresa"), empresa).bind(S("n"), natureza).open();
    if (c.eof())
        return std::nullopt;
    const QString ufcli = db::scalar(db, S("select uf from clientes where empresa = :pempresa and cod = :cod"),
                                     {{S("pempresa"), empresa}, {S("cod"), codcli}})
                              .toString();
    const QString ufemit = db::scalar(db, S("select uf from nfemitente where idnfemitente = :id"), {{S("id"), idemitente}})
                               .toString();
    const bool dentro = ufcli.isEmpty() || ufcli == ufemit;
    return FiscalPedido{c.value(dentro ? 0 : 1).toString(), c.value(2).toString()};
}

void guarda_outros(documentos::Totais& t, Decimal total)
{
    t.outros = Decimal();
    t.somatotal();
    t.outros = money::max(total - t.total, Decimal());
    t.somatotal();
}

void aplica_termo(Pedido& p, const Termo& t, bool sobre_subtotal)
{
    p.cab[S("CONDPAGTOCOD")] = t.codigo;
    p.cab[S("CONDPAGTO")] = t.descricao;
    p.totais.somatotal();
    const Decimal base = sobre_subtotal ? p.totais.sub : p.totais.prod;
    p.totais.descp = t.descaplicar;
    p.totais.desc = base * t.descaplicar / 100;
    p.totais.acrp = t.acraplicar;
    p.totais.acr = base * t.acraplicar / 100;
    p.totais.somatotal();
}

bool lanca_plano(db::Database& db, int empresa, Pedido& p, const QDate& hoje, QString* recusa)
{
    const QString especie = p.texto("FORMAPAGTO");
    for (const Termo& t : termos(db, empresa, especie)) {
        if (t.descricao != p.texto("CONDPAGTO"))
            continue;
        const documentos::TermoPagto tp{t.qtdeparc, t.pentrada, t.vencinicial, t.intdias};
        const auto plano = documentos::gera_parcelas(p.totais.total, tp, p.cab.value(S("DATAVENDA")).toDate(), especie,
                                                     documentos::ModoParcelas::Arredonda, hoje);
        if (!plano) {
            if (recusa)
                *recusa = documentos::confere_parcelas(p.totais.total, tp, documentos::ModoParcelas::Arredonda);
            return false;
        }
        p.plano = plano->parcelas;
        p.cab[S("NF_FORMAPAGTO")] = plano->nf_formapagto;
        return true;
    }
    return false;
}

// ---- line actions

Linha linha_produto(const Produto& prod, const Decimal& qtde, const Decimal& valor, const Decimal& descp,
                    const Decimal& descv, const QString& obs, const QString& tabela, const ConfigPedido& c)
{
    Linha l;
    l.codigo = prod.nprod;
    l.descricao = prod.descricao;
    l.qtde = qtde;
    l.valor = valor;
    l.descp = descp;
    l.descv = descv;
    l.total = qtde * valor - descv;
    l.obs = obs;
    l.precocompra = prod.precocompra;
    l.precocusto = prod.precocusto;
    if (const auto pv = preco_produto(prod, tabela, c))
        l.precovenda = *pv;
    return l;
}

documentos::Inclusao inclui_produto(Pedido& p, const Linha& nova, documentos::Juncao juncao,
                                    const std::optional<documentos::Estoque>& estoque, const ConfigPedido& c,
                                    const std::function<bool(const QString&)>& confirma)
{
    const auto r = documentos::inclui(p.produtos, nova, juncao, estoque, c.regra_estoque(), confirma);
    p.totais.prod += r.variacao;
    p.totais.somatotal();
    return r;
}

documentos::Inclusao inclui_servico(Pedido& p, const Linha& nova)
{
    const auto r = documentos::inclui(p.servicos, nova, documentos::Juncao::Codigo, std::nullopt, {}, {});
    p.totais.serv += r.variacao;
    p.totais.somatotal();
    return r;
}

void retira_produto(Pedido& p, int i, const Decimal& qtde)
{
    p.totais.prod += documentos::retira(p.produtos, i, qtde);
    p.totais.somatotal();
}

void retira_servico(Pedido& p, int i, const Decimal& qtde)
{
    p.totais.serv += documentos::retira(p.servicos, i, qtde);
    p.totais.somatotal();
}

void repreca_pedido(db::Database& db, int empresa, Pedido& p, const QString& tabela, const ConfigPedido& c)
{
    p.totais.desc = p.totais.descp = p.totais.acr = p.totais.acrp = Decimal();
    db::Query q(db, S("select first 1 idproduto, nprod, descricao, precovenda, precovenda2, precovenda3, precocompra,"
                      " precocusto from produtos where nprod = :nprod and empresa = :pempresa"));
    p.totais.prod = documentos::repreca(p.produtos, [&](const Linha& l) -> std::optional<Decimal> {
        q.clearBindings();
        q.bind(S("nprod"), l.codigo).bind(S("pempresa"), empresa);
        const auto prod = le_produto(q);
        q.close();
        if (!prod)
            return std::nullopt;
        // a table that matches no setting leaves the price as it was
        return preco_produto(*prod, tabela, c).value_or(l.valor);
    });
    p.cab[S("TABELAPRECO")] = tabela;
    p.totais.somatotal();
}

// ---- the save

namespace {

// The lines' totals and the sums the header keeps of them; what a caller hands in for them is
// never stored.
void soma_linhas(Pedido& p)
{
    documentos::refaz_totais(p.produtos);
    documentos::refaz_totais(p.servicos, documentos::TotalLinha::SemDesconto);
    p.totais.prod = documentos::soma(p.produtos);
    p.totais.serv = documentos::soma(p.servicos);
    p.totais.somatotal();
}

// The values on the kit's checks: the lines first (a magnitude beyond the exact type is refused
// before the sums meet it), then the header over what the lines come to.
QString valida_valores(db::Database& db, const Pedido& p)
{
    documentos::Validacao v;
    if (!v.linhas(p.produtos, S("Produto")).linhas(p.servicos, S("Serviço")).ok())
        return v.texto();
    documentos::ColunasLinha servico;
    servico.codigo = "NSERV";
    if (!v.textos(db, S("VENDAS"), p.cab).textos(db, S("IVENDAS"), p.produtos, S("Produto")).textos(db, S("IVENDAS2"), p.servicos, S("Serviço"), servico).ok())
        return v.texto();
    Pedido r = p;
    soma_linhas(r);
    v.totais(r.totais).plano(r.plano).datas(r.cab);
    for (const documentos::Lote& l : r.lotes)
        v.numero(l.qtde, S("Lote ") + l.lote);
    return v.texto();
}

QString texto_cliente() { return S("Campo cliente de preenchimento obrigatório!"); }
QString texto_plano() { return S("O total do parcelamento não confere com o total do pedido. Verifique!"); }

} // namespace

std::vector<Recusa> confere_pedido(db::Database& db, int empresa, const Pedido& p)
{
    std::vector<Recusa> r;
    db::Query c(db, S("select bloqueado, motivobloqueio from clientes where empresa = :pempresa and cod = :cod"));
    c.bind(S("pempresa"), empresa).bind(S("cod"), p.texto("IDCLIENTE")).open();
    if (!c.eof() && c.value(0).toString() == S("Bloqueado")) {
        r.push_back({S("Motivo: ") + c.value(1).toString(), S("CLIENTE BLOQUEADO")});
        return r;
    }
    if (const QString v = valida_valores(db, p); !v.isEmpty()) {
        r.push_back({v, S("ATENÇÃO")});
        return r;
    }
    // the rest of valida_pedido, after the question the save asks first
    Pedido t = p;
    soma_linhas(t);
    if (t.totais.total.zero())
        r.push_back({S("O total do pedido está com valor R$ 0,00 ZERO.\rDeseja prosseguir?"), S("ATENÇÃO"), true});
    if (documentos::soma(t.plano) != t.totais.total.centavos()) {
        r.push_back({texto_plano(), S("ATENÇÃO"), false, true});
        return r;
    }
    if (p.texto("NOMECLI").trimmed().isEmpty())
        r.push_back({texto_cliente(), S("ATENÇÃO")});
    return r;
}

namespace {

// the company's orders without OPERADOR, as the numbering index holds them
const numeracao::Serie kNumeracao{S("vendas"), S("nvenda"),
                                  S("case when operador is null then ") + numeracao::chave_empresa(S("nvenda")) + S(" end"),
                                  S("O pedido de número")};

void grava_cabecalho(db::Database& db, const Pedido& p, bool insere)
{
    QStringList cols = colunas_cab();
    for (const ColunaTotal& t : colunas_totais())
        cols << QString::fromLatin1(t.coluna);
    QString sql;
    if (insere) {
        QStringList ps;
        for (const QString& c : cols)
            ps << u':' + c;
        sql = S("insert into vendas (idvenda, nvenda, empresa, ") + cols.join(S(", ")) + S(") values (:idvenda, :nvenda,"
                                                                                          " :empresa, ")
              + ps.join(S(", ")) + u')';
    } else {
        QStringList sets;
        for (const QString& c : cols)
            sets << c + S(" = :") + c;
        sql = S("update vendas set ") + sets.join(S(", ")) + S(" where idvenda = :idvenda");
    }
    db::Query q(db, sql);
    for (const QString& c : colunas_cab())
        q.bind(c, p.cab.value(c));
    for (const ColunaTotal& t : colunas_totais())
        q.bind(QString::fromLatin1(t.coluna), documentos::coluna(p.totais.*(t.campo)));
    q.bind(S("idvenda"), p.idvenda);
    if (insere)
        q.bind(S("nvenda"), p.nvenda()).bind(S("empresa"), p.cab.value(S("EMPRESA")));
    q.exec();
}

// Lines: those removed since the order was read are deleted, stored ones updated, new ones
// inserted with ids reserved in one step.
void grava_linhas(db::Database& db, std::vector<Linha>& linhas, bool produtos, const QString& nvenda, const QVariant& empresa)
{
    const QString tabela = produtos ? S("ivendas") : S("ivendas2");
    const QString id = produtos ? S("idivenda") : S("idivendas2");
    QSet<qlonglong> mantidas;
    int novas = 0;
    for (const Linha& l : linhas) {
        if (l.id.isValid())
            mantidas.insert(l.id.toLongLong());
        else
            ++novas;
    }
    db::Query ids(db, S("select ") + id + S(" from ") + tabela + S(" where nvenda = :n and empresa = :e"));
    ids.bind(S("n"), nvenda).bind(S("e"), empresa).open();
    db::Query apaga(db, S("delete from ") + tabela + S(" where ") + id + S(" = :id"));
    for (const db::Row& r : ids.fetchAll())
        if (!mantidas.contains(r[0].toLongLong())) {
            apaga.bind(S("id"), r[0]);
            apaga.exec();
        }
    qlonglong proximo = 0;
    if (novas)
        proximo = db::scalar(db, S("select gen_id(") + (produtos ? S("gen_ivendas_id") : S("gen_ivendas2_id")) + S(", ")
                                     + QString::number(novas) + S(") from rdb$database"))
                      .toLongLong()
                  - novas + 1;
    const QString cols = produtos ? S("nvenda, empresa, nprod, descricao, qtde, valorprod, descp, descv, valortotal, obs,"
                                      " precocompra, precocusto, precovenda, totalipi, totalicmsst")
                                  : S("nvenda, empresa, nserv, descricao, qtde, valorserv, valortotal, obs");
    const QStringList nomes = cols.split(S(", "));
    QStringList ps, sets;
    for (const QString& c : nomes) {
        ps << u':' + c;
        sets << c + S(" = :") + c;
    }
    db::Query ins(db, S("insert into ") + tabela + u'(' + id + S(", ") + cols + S(") values (:id, ") + ps.join(S(", ")) + u')');
    db::Query upd(db, S("update ") + tabela + S(" set ") + sets.join(S(", ")) + S(" where ") + id + S(" = :id"));
    for (Linha& l : linhas) {
        db::Query& q = l.id.isValid() ? upd : ins;
        if (!l.id.isValid())
            l.id = proximo++;
        q.bind(S("id"), l.id).bind(S("nvenda"), nvenda).bind(S("empresa"), empresa);
        q.bind(produtos ? S("nprod") : S("nserv"), l.codigo).bind(S("descricao"), l.descricao).bind(S("qtde"), documentos::coluna(l.qtde));
        q.bind(produtos ? S("valorprod") : S("valorserv"), documentos::coluna(l.valor)).bind(S("valortotal"), documentos::coluna(l.total));
        q.bind(S("obs"), l.obs);
        if (produtos) {
            q.bind(S("descp"), documentos::coluna(l.descp)).bind(S("descv"), documentos::coluna(l.descv)).bind(S("precocompra"), documentos::coluna(l.precocompra));
            q.bind(S("precocusto"), documentos::coluna(l.precocusto)).bind(S("precovenda"), l.precovenda ? documentos::coluna(*l.precovenda) : QVariant());
            q.bind(S("totalipi"), documentos::coluna(l.ipi)).bind(S("totalicmsst"), documentos::coluna(l.icmsst));
        }
        q.exec();
    }
}

} // namespace

namespace {

// Under the order's lock: another terminal's save since this copy was read is not written over.
void confere_lido(db::Database& db, const Pedido& p)
{
    if (p.lido && retrato_pedido(db, p.idvenda, p.nvenda(), p.cab.value(S("EMPRESA"))) != *p.lido)
        throw db::Error(alterado_em_outro_terminal(p.nvenda()));
}

QString valida(db::Database& db, const Pedido& p, bool com_plano)
{
    if (const QString v = valida_valores(db, p); !v.isEmpty())
        return v;
    Pedido t = p;
    soma_linhas(t);
    if (com_plano && documentos::soma(t.plano) != t.totais.total.centavos())
        return texto_plano();
    return p.texto("NOMECLI").trimmed().isEmpty() ? texto_cliente() : QString();
}
} // namespace

QString valida_pedido(db::Database& db, const Pedido& p) { return valida(db, p, true); }
QString valida_pedido_sem_plano(db::Database& db, const Pedido& p) { return valida(db, p, false); }

void grava_pedido(db::Database& db, int empresa, Pedido& original)
{
    if (const QString v = valida_pedido(db, original); !v.isEmpty())
        throw db::Error(v);
    Pedido p = original;
    soma_linhas(p);
    db::Unidade u(db);
    p.cab[S("EMPRESA")] = p.cab.value(S("EMPRESA"), empresa);
    if (p.cliente_novo) {
        db::Record cli(db, S("CLIENTES"), S("IDCLIENTE"), S("GEN_CLIENTES_ID"));
        inicia_cliente(cli);
        for (auto it = p.cliente_novo->cbegin(); it != p.cliente_novo->cend(); ++it)
            cli.setValue(it.key(), it.value());
        grava_cliente(db, cli, empresa);
        p.cab[S("IDCLIENTE")] = cli.value(S("COD"));
        p.cliente_novo.reset();
    }
    if (p.novo()) {
        p.idvenda = db::nextId(db, S("GEN_VENDAS_ID"));
        grava_com_numero(
            db, [&] { return numeracao::seguinte(db, kNumeracao, empresa); },
            [&](const QString& numero) {
                p.cab[S("NVENDA")] = numero;
                grava_cabecalho(db, p, true);
            });
    } else {
        // read under the lock the save's update takes anyway: a billing another terminal commits
        // after this read can no longer slip in before the update
        db::Query v(db, S("select status from vendas where idvenda = :id with lock"));
        v.bind(S("id"), p.idvenda).open();
        if (v.eof())
            throw db::Error(S("Registro não localizado!"));
        // billed or reversed by another terminal since it was opened: not written over
        if (v.value(0).toString() != S("a Faturar"))
            throw db::Error(S("É permitido somente editar um pedido com o status de \"a Faturar\""));
        v.close();
        confere_lido(db, p);
        grava_cabecalho(db, p, false);
    }
    const QString nvenda = p.nvenda();
    const QVariant emp = p.cab.value(S("EMPRESA"));
    grava_linhas(db, p.produtos, true, nvenda, emp);
    grava_linhas(db, p.servicos, false, nvenda, emp);
    if (!p.orcamentos.isEmpty()) {
        db::Query o(db, S("update orcamento set nvenda = :n where empresa = :pempresa and norcamento = :o"));
        for (const QString& n : std::as_const(p.orcamentos))
            o.bind(S("n"), nvenda).bind(S("pempresa"), emp).bind(S("o"), n).exec();
    }

    db::execute(db, S("delete from fatvendas where nvenda = :n and empresa = :pempresa"), {{S("n"), nvenda}, {S("pempresa"), emp}});
    db::Query f(db, S("insert into fatvendas (idfatvendas, parcela, formapagto, vencto, valor, idvenda, nvenda, empresa)"
                      " values (gen_id(gen_fatvendas_id, 1), :parcela, :forma, :vencto, :valor, :idvenda, :nvenda, :empresa)"));
    for (const documentos::Parcela& r : p.plano) {
        if (!r.vencto.isValid())
            continue;
        f.bind(S("parcela"), r.parcela).bind(S("forma"), r.forma).bind(S("vencto"), r.vencto).bind(S("valor"), r.valor.reais());
        f.bind(S("idvenda"), p.idvenda).bind(S("nvenda"), nvenda).bind(S("empresa"), emp);
        f.exec();
    }

    db::execute(db, S("delete from ivendaslote where empresa = :pempresa and (nvenda = :n or nvenda = :vhash)"),
                {{S("pempresa"), emp}, {S("n"), nvenda}, {S("vhash"), p.vhash}});
    db::Query l(db, S("insert into ivendaslote (idivendaslote, nvenda, empresa, nprod, nlote, qtde)"
                      " values (gen_id(gen_ivendaslote_id, 1), :nvenda, :empresa, :nprod, :nlote, :qtde)"));
    for (documentos::Lote& r : p.lotes) {
        l.bind(S("nvenda"), nvenda).bind(S("empresa"), emp).bind(S("nprod"), r.codigo).bind(S("nlote"), r.lote);
        l.bind(S("qtde"), documentos::coluna(r.qtde));
        l.exec();
    }
    // what the next save of this copy compares against: what it has just written
    p.lido = retrato_pedido(db, p.idvenda, nvenda, emp);
    u.conclui();
    original = p;
}

QString numero_seguinte_venda(db::Database& db, int empresa) { return numeracao::seguinte(db, kNumeracao, empresa); }

} // namespace pedidos
