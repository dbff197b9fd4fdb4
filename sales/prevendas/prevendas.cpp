#include "sales/prevendas/prevendas.h"

#include "core/config.h"
#include "core/documentos/validacao.h"
#include "core/numeracao.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Unidade.h"

#include <QSet>

namespace prevendas {

using documentos::Linha;

namespace {

QString S(const char* s) { return QString::fromUtf8(s); }
QString cfg(const char* coluna) { return config::coluna(QString::fromLatin1(coluna)); }
QString fim(const QString& t) { return u'%' + db::likeEscape(t.trimmed()); }

// The header's text columns with their widths.
struct ColunaTexto
{
    const char* nome;
    int largura;
};
const std::vector<ColunaTexto>& colunas_texto()
{
    static const std::vector<ColunaTexto> c{{"HORA", 10},         {"IDCLIENTE", 20},   {"NOMECLIENTE", 150},
                                            {"NOMEVENDEDOR", 150}, {"OBS", 200},       {"FORMAPAGTO", 50},
                                            {"TABELAPRECO", 30},   {"TABELAPRECOS", 30}, {"FICHA", 20},
                                            {"STATUS", 20}};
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
    static const std::vector<ColunaTotal> c{{"TOTALPRODUTOS", &T::prod}, {"TOTALSERV", &T::serv}, {"TOTALSUB", &T::sub},
                                            {"TOTALDESCP", &T::descp},   {"TOTALDESC", &T::desc},  {"TOTALACREP", &T::acrp},
                                            {"TOTALACRE", &T::acr},      {"TOTAL", &T::total}};
    return c;
}

std::optional<ProdutoPV> le_item(db::Query& q)
{
    q.open();
    if (q.eof())
        return std::nullopt;
    return ProdutoPV{q.value(0), q.value(1).toString(), q.value(2).toString(),
                     {documentos::decimal(q.value(3)), documentos::decimal(q.value(4)), documentos::decimal(q.value(5))}};
}

const char* kProduto = "select first 1 idproduto, nprod, descricao, precovenda, precovenda2, precovenda3 from produtos";
const char* kServico = "select first 1 idservico, nservico, descricao, valor, valor2, valor3 from servicos";

Linha linha_lida(const QVariantMap& r, bool produto)
{
    Linha l;
    l.servico = !produto;
    l.id = r.value(produto ? S("IDIPREVENDA") : S("IDIPREVENDA2"));
    l.codigo = r.value(produto ? S("NPROD") : S("NSERV")).toString();
    l.descricao = r.value(S("DESCRICAO")).toString();
    l.obs = r.value(S("OBS")).toString();
    l.qtde = documentos::decimal(r.value(S("QTDE")));
    l.valor = documentos::decimal(r.value(produto ? S("VALORPROD") : S("VALORSERV")));
    if (produto) {
        l.descp = documentos::decimal(r.value(S("DESCP")));
        l.descv = documentos::decimal(r.value(S("DESCV")));
    }
    l.total = documentos::decimal(r.value(S("VALORTOTAL")));
    return l;
}

// Writes one kind of line of the ticket: updates those with an id, inserts the others and
// deletes the stored ones the value no longer has.
void grava_linhas(db::Database& db, std::vector<Linha>& linhas, bool produto, int empresa, const QString& codigo)
{
    const QString tabela = produto ? S("iprevenda") : S("iprevenda2");
    const QString id = produto ? S("idiprevenda") : S("idiprevenda2");
    QSet<qint64> mantidos;
    for (const Linha& l : linhas)
        if (l.id.isValid() && !l.id.isNull())
            mantidos.insert(l.id.toLongLong());
    for (const QVariantMap& r : db::le_linhas(db, S("select %1 from %2 where empresa = :e and nprevenda = :c").arg(id, tabela),
                                              {{S("e"), empresa}, {S("c"), codigo}}))
        if (!mantidos.contains(r.value(id.toUpper()).toLongLong()))
            db::execute(db, S("delete from %1 where %2 = :id").arg(tabela, id), {{S("id"), r.value(id.toUpper())}});
    const QString cols = produto ? S("nprevenda, empresa, nprod, descricao, qtde, valorprod, descp, descv, valortotal, obs")
                                 : S("nprevenda, empresa, nserv, descricao, qtde, valorserv, valortotal, obs");
    const QString vals = produto ? S(":c, :e, :cod, :d, :q, :v, :dp, :dv, :t, :o") : S(":c, :e, :cod, :d, :q, :v, :t, :o");
    db::Query ins(db, S("insert into %1 (%2, %3) values (:id, %4)").arg(tabela, id, cols, vals));
    db::Query upd(db, produto ? S("update iprevenda set nprevenda = :c, empresa = :e, nprod = :cod, descricao = :d, qtde = :q,"
                                  " valorprod = :v, descp = :dp, descv = :dv, valortotal = :t, obs = :o where idiprevenda = :id")
                              : S("update iprevenda2 set nprevenda = :c, empresa = :e, nserv = :cod, descricao = :d, qtde = :q,"
                                  " valorserv = :v, valortotal = :t, obs = :o where idiprevenda2 = :id"));
    for (Linha& l : linhas) {
        const bool nova = !l.id.isValid() || l.id.isNull();
        if (nova)
            l.id = db::nextId(db, produto ? S("GEN_IPREVENDA_ID") : S("GEN_IPREVENDA2_ID"));
        db::Query& q = nova ? ins : upd;
        q.bind(S("id"), l.id).bind(S("c"), codigo).bind(S("e"), empresa).bind(S("cod"), l.codigo.left(20));
        q.bind(S("d"), l.descricao.left(produto ? 300 : 500)).bind(S("q"), documentos::coluna(l.qtde));
        q.bind(S("v"), documentos::coluna(l.valor)).bind(S("t"), documentos::coluna(l.total));
        q.bind(S("o"), l.obs.left(produto ? 100 : 2000));
        if (produto)
            q.bind(S("dp"), documentos::coluna(l.descp)).bind(S("dv"), documentos::coluna(l.descv));
        q.exec();
    }
}

} // namespace

ConfigPreVenda ConfigPreVenda::atual()
{
    ConfigPreVenda c;
    for (int i = 0; i < 3; ++i) {
        c.tabelas[size_t(i)] = config::nome_tabela_preco(i + 1);
        c.tabelas_serv[size_t(i)] = config::nome_tabela_servico(i + 1);
    }
    c.qtde_tabelas = config::tabelas_preco();
    c.qtde_tabelas_serv = config::tabelas_preco_servico();
    c.casas_preco = config::casas_decimais_produto();
    c.tabela_venda = cfg("V_TABELAVENDA");
    c.especie = cfg("V_ESPECIE");
    c.codcli = cfg("V_CODCLI");
    c.nomecli = cfg("V_NOMECLI");
    c.altera_data = cfg("V_PERM_DATA") == S("S");
    c.altera_vendedor = cfg("V_PERMVENDEDOR") == S("S");
    c.altera_preco = cfg("V_PERM_ALTPRECO") != S("N");
    c.desconto_total = cfg("V_PERM_DESCTOT") != S("N");
    c.aba_serv = cfg("V_ABASERV") != S("N");
    return c;
}

PreVenda nova_prevenda(const ConfigPreVenda& c, int empresa, const QDateTime& agora, int idvendedor, const QString& vendedor)
{
    PreVenda p;
    auto& h = p.cab;
    h[S("DATA")] = agora.date();
    h[S("HORA")] = agora.toString(S("hh:mm"));
    h[S("TABELAPRECO")] = c.tabela_venda;
    h[S("TABELAPRECOS")] = c.tabelas_serv[0];
    h[S("FORMAPAGTO")] = c.especie;
    h[S("IDCLIENTE")] = c.codcli;
    h[S("NOMECLIENTE")] = c.nomecli;
    h[S("STATUS")] = aberto;
    h[S("EMPRESA")] = empresa;
    if (idvendedor) {
        h[S("IDVENDEDOR")] = idvendedor;
        h[S("NOMEVENDEDOR")] = vendedor;
    }
    return p;
}

namespace {

// Every header column the save writes from its copy: the status, the totals and the rest.
const QStringList& colunas_gravadas()
{
    static const QStringList c = [] {
        QStringList r{S("EMPRESA"), S("DATA"), S("IDVENDEDOR")};
        for (const ColunaTexto& t : colunas_texto())
            r << S(t.nome);
        for (const ColunaTotal& t : colunas_totais())
            r << S(t.coluna);
        return r;
    }();
    return c;
}

// What a save must find as the editor read it: every header column it writes and the lines. Read
// before the copy, so a change committed in between is refused rather than missed.
documentos::Retrato retrato_prevenda(db::Database& db, const QVariant& id)
{
    const QVariantHash chave{{S("id"), id}};
    const QString daPrevenda = S(" i join prevenda p on p.codigo = i.nprevenda and p.empresa = i.empresa where p.idprevenda = :id order by ");
    documentos::Retrato r;
    r.cabecalho(db, S("PREVENDA"), S("IDPREVENDA"), id, colunas_gravadas())
        .le(db, S("select i.idiprevenda, i.nprod, i.qtde, i.valorprod, i.descp, i.descv, i.valortotal from iprevenda") + daPrevenda
                    + S("i.idiprevenda"), chave)
        .le(db, S("select i.idiprevenda2, i.nserv, i.qtde, i.valorserv, i.valortotal from iprevenda2") + daPrevenda + S("i.idiprevenda2"),
            chave);
    return r;
}

} // namespace

std::optional<PreVenda> le_prevenda(db::Database& db, const QVariant& idprevenda)
{
    const documentos::Retrato lido = retrato_prevenda(db, idprevenda);
    const auto cab = db::le_linhas(db, S("select * from prevenda where idprevenda = :id"), {{S("id"), idprevenda}});
    if (cab.empty())
        return std::nullopt;
    PreVenda p;
    const QVariantMap& r = cab.front();
    p.id = r.value(S("IDPREVENDA"));
    p.lido = lido;
    for (const char* c : {"CODIGO", "DATA", "IDVENDEDOR", "EMPRESA"})
        p.cab[S(c)] = r.value(S(c));
    for (const ColunaTexto& c : colunas_texto())
        p.cab[S(c.nome)] = r.value(S(c.nome));
    for (const ColunaTotal& c : colunas_totais())
        p.totais.*c.campo = documentos::decimal(r.value(S(c.coluna)));
    const QVariantHash par{{S("e"), r.value(S("EMPRESA"))}, {S("c"), p.codigo()}};
    for (const QVariantMap& l : db::le_linhas(db, S("select * from iprevenda where empresa = :e and nprevenda = :c order by idiprevenda"), par))
        p.produtos.push_back(linha_lida(l, true));
    for (const QVariantMap& l : db::le_linhas(db, S("select * from iprevenda2 where empresa = :e and nprevenda = :c order by idiprevenda2"), par))
        p.servicos.push_back(linha_lida(l, false));
    return p;
}

// ---- lookups

std::optional<ProdutoPV> produto_por_codigo(db::Database& db, int empresa, const QString& codigo)
{
    db::Query q(db, S(kProduto) + S(" where situacao = 'Ativo' and empresa = :pempresa and nprod like ") + db::searchParam(S("c"))
                        + S(" escape '\\' order by nprod"));
    q.bind(S("pempresa"), empresa).bind(S("c"), fim(codigo));
    return le_item(q);
}

std::optional<ProdutoPV> produto_por_id(db::Database& db, int empresa, const QVariant& id)
{
    db::Query q(db, S(kProduto) + S(" where empresa = :pempresa and idproduto = :id"));
    q.bind(S("pempresa"), empresa).bind(S("id"), id);
    return le_item(q);
}

std::optional<ProdutoPV> produto_por_barras(db::Database& db, int empresa, const QString& barras)
{
    db::Query q(db, S(kProduto) + S(" where situacao = 'Ativo' and empresa = :pempresa and codbarras = ") + db::searchParam(S("b")));
    q.bind(S("pempresa"), empresa).bind(S("b"), barras.trimmed());
    return le_item(q);
}

std::optional<ProdutoPV> servico_por_codigo(db::Database& db, int empresa, const QString& codigo)
{
    db::Query q(db, S(kServico) + S(" where empresa = :pempresa and nservico like ") + db::searchParam(S("c"))
                        + S(" escape '\\' order by nservico"));
    q.bind(S("pempresa"), empresa).bind(S("c"), fim(codigo));
    return le_item(q);
}

std::optional<ProdutoPV> servico_por_id(db::Database& db, int empresa, const QVariant& id)
{
    db::Query q(db, S(kServico) + S(" where empresa = :pempresa and idservico = :id"));
    q.bind(S("pempresa"), empresa).bind(S("id"), id);
    return le_item(q);
}

Decimal estoque(db::Database& db, int empresa, const QString& nprod)
{
    return documentos::decimal(db::scalar(db, S("select qtdedisp from produtos where empresa = :e and nprod = ") + db::searchParam(S("n")),
                                          {{S("e"), empresa}, {S("n"), nprod}}));
}

std::optional<Decimal> preco_produto(const ProdutoPV& p, const QString& tabela, const ConfigPreVenda& c)
{
    return documentos::preco_tabela(p.precos, c.tabelas, tabela, documentos::RegraTabela::PrimeiraIgual, c.casas_preco);
}

std::optional<Decimal> preco_servico(const ProdutoPV& s, const QString& tabela, const ConfigPreVenda& c)
{
    return documentos::preco_tabela(s.precos, c.tabelas_serv, tabela, documentos::RegraTabela::PrimeiraIgual, c.casas_preco);
}

std::optional<Cliente> cliente_por_codigo(db::Database& db, int empresa, const QString& codigo)
{
    db::Query q(db, S("select first 1 idcliente, cod, razao from clientes where cod like ") + db::searchParam(S("c"))
                        + S(" escape '\\' and bloqueado <> 'Inativo' and empresa = :pempresa order by cod"));
    q.bind(S("c"), fim(codigo)).bind(S("pempresa"), empresa).open();
    if (q.eof())
        return std::nullopt;
    return Cliente{q.value(0).toInt(), q.value(1).toString(), q.value(2).toString()};
}

std::optional<QString> vendedor(db::Database& db, int empresa, const QString& id)
{
    bool ok = false;
    const qint64 n = id.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    const QVariant nome = db::scalar(db, S("select nome from funcionarios where empresa = :e and vendedor = 'Sim' and idfuncionario = :id"),
                                     {{S("e"), empresa}, {S("id"), n}});
    if (!nome.isValid())
        return std::nullopt;
    return nome.toString();
}

// ---- lines

documentos::Inclusao inclui_produto(PreVenda& p, Linha nova, Caminho caminho, const Decimal& estoque)
{
    nova.codigo = nova.codigo.trimmed();
    nova.obs = nova.obs.trimmed();
    nova.servico = false;
    nova.total = nova.bruto() - nova.descv;
    const documentos::RegraEstoque regra{true, false, false};
    const auto r = documentos::inclui(p.produtos, nova, caminho == Caminho::Incluir ? documentos::Juncao::CodigoObs : documentos::Juncao::Codigo,
                                      documentos::Estoque{estoque, estoque}, regra, {});
    if (r.situacao == documentos::Inclusao::Incluida || r.situacao == documentos::Inclusao::Somada) {
        p.totais.prod += r.variacao;
        p.totais.somatotal();
    }
    return r;
}

documentos::Inclusao inclui_servico(PreVenda& p, Linha nova)
{
    nova.codigo = nova.codigo.trimmed();
    nova.servico = true;
    nova.descp = nova.descv = Decimal();
    nova.total = nova.bruto();
    const auto r = documentos::inclui(p.servicos, nova, documentos::Juncao::Codigo, std::nullopt, {}, {});
    if (r.situacao == documentos::Inclusao::Incluida || r.situacao == documentos::Inclusao::Somada) {
        p.totais.serv += r.variacao;
        p.totais.somatotal();
    }
    return r;
}

void retira_produto(PreVenda& p, int i, const Decimal& qtde)
{
    p.totais.prod += documentos::retira(p.produtos, i, qtde);
    p.totais.somatotal();
}

void retira_servico(PreVenda& p, int i, const Decimal& qtde)
{
    p.totais.serv += documentos::retira(p.servicos, i, qtde);
    p.totais.somatotal();
}

void desconto_percentual(PreVenda& p, const Decimal& v) { p.totais.desconto_percentual(v, 100); }
void desconto_valor(PreVenda& p, const Decimal& v) { p.totais.desconto_valor(v); }
void acrescimo_percentual(PreVenda& p, const Decimal& v) { p.totais.acrescimo_percentual(v, 100); }
void acrescimo_valor(PreVenda& p, const Decimal& v) { p.totais.acrescimo_valor(v); }

// ---- save, delete, status

namespace {
// The lines' totals and the sums the ticket keeps of them; what a caller hands in for them is
// never stored.
void soma_linhas(PreVenda& p)
{
    documentos::refaz_totais(p.produtos);
    documentos::refaz_totais(p.servicos, documentos::TotalLinha::SemDesconto);
    p.totais.prod = documentos::soma(p.produtos);
    p.totais.serv = documentos::soma(p.servicos);
    p.totais.somatotal();
}
} // namespace

QString valida_prevenda(db::Database& db, const PreVenda& p)
{
    documentos::Validacao v;
    // the lines before their sums: a magnitude beyond the exact type never reaches them
    if (!v.data(p.cab.value(S("DATA")), S("DATA")).linhas(p.produtos, S("Produto")).linhas(p.servicos, S("Serviço")).ok())
        return v.texto();
    documentos::ColunasLinha servico;
    servico.codigo = "NSERV";
    if (!v.textos(db, S("PREVENDA"), p.cab).textos(db, S("IPREVENDA"), p.produtos, S("Produto")).textos(db, S("IPREVENDA2"), p.servicos, S("Serviço"), servico).ok())
        return v.texto();
    PreVenda r = p;
    soma_linhas(r);
    v.totais(r.totais).numero(r.totais.acrp, S("Acréscimo"));
    return v.texto();
}

QString numero_seguinte(db::Database& db, int empresa)
{
    static const numeracao::Serie serie{S("prevenda"), S("codigo"), numeracao::chave_empresa(S("codigo")), S("A pré-venda de número")};
    return numeracao::seguinte(db, serie, empresa);
}

void grava_prevenda(db::Database& db, PreVenda& p)
{
    if (const QString r = valida_prevenda(db, p); !r.isEmpty())
        throw db::Error(r);
    PreVenda n = p;
    soma_linhas(n);
    db::emUnidade(db, [&] {
        const int empresa = n.cab.value(S("EMPRESA")).toInt();
        QVariantHash v{{S("e"), empresa}, {S("d"), n.cab.value(S("DATA")).toDate()}};
        const QVariant idv = n.cab.value(S("IDVENDEDOR"));
        v.insert(S("idvendedor"), idv.toString().isEmpty() ? QVariant() : QVariant(idv.toInt()));
        QString sets, cols, vals;
        for (const ColunaTexto& c : colunas_texto()) {
            const QString k = S(c.nome).toLower();
            v.insert(k, n.cab.value(S(c.nome)).toString().left(c.largura));
            sets += S(", ") + k + S(" = :") + k;
            cols += S(", ") + k;
            vals += S(", :") + k;
        }
        for (const ColunaTotal& c : colunas_totais()) {
            const QString k = S(c.coluna).toLower();
            v.insert(k, documentos::coluna(n.totais.*c.campo));
            sets += S(", ") + k + S(" = :") + k;
            cols += S(", ") + k;
            vals += S(", :") + k;
        }
        if (n.novo()) {
            n.id = db::nextId(db, S("GEN_PREVENDA_ID"));
            v.insert(S("id"), n.id);
            const QString numero = grava_com_numero(
                db, [&] { return numero_seguinte(db, empresa); },
                [&](const QString& codigo) {
                    QVariantHash w = v;
                    w.insert(S("codigo"), codigo);
                    db::execute(db, S("insert into prevenda (idprevenda, codigo, empresa, data, idvendedor") + cols
                                        + S(") values (:id, :codigo, :e, :d, :idvendedor") + vals + u')',
                                w);
                });
            n.cab[S("CODIGO")] = numero;
        } else {
            v.insert(S("id"), n.id);
            if (!db::scalar(db, S("select 1 from prevenda where idprevenda = :id with lock"), {{S("id"), n.id}}).isValid())
                throw db::Error(S("Registro não localizado!"));
            // another terminal's save or conclusion since this copy was read is not written over
            if (n.lido && retrato_prevenda(db, n.id) != *n.lido)
                throw db::Error(S("A pré-venda %1 foi alterada em outro terminal. Nada foi gravado: feche a pré-venda e abra-a novamente.")
                                    .arg(n.codigo()));
            db::execute(db, S("update prevenda set empresa = :e, data = :d, idvendedor = :idvendedor") + sets + S(" where idprevenda = :id"), v);
        }
        grava_linhas(db, n.produtos, true, empresa, n.codigo());
        grava_linhas(db, n.servicos, false, empresa, n.codigo());
        // what the next save of this copy compares against: what it has just written
        n.lido = retrato_prevenda(db, n.id);
    });
    p = n;
}

void exclui_prevenda(db::Database& db, int empresa, const QVariant& idprevenda)
{
    db::emUnidade(db, [&] {
        const QString codigo = db::scalar(db, S("select codigo from prevenda where empresa = :e and idprevenda = :id"),
                                          {{S("e"), empresa}, {S("id"), idprevenda}})
                                   .toString();
        // the service lines go too: a later ticket may take this number
        if (!codigo.isEmpty()) {
            const QVariantHash p{{S("e"), empresa}, {S("c"), codigo}};
            db::execute(db, S("delete from iprevenda where empresa = :e and nprevenda = :c"), p);
            db::execute(db, S("delete from iprevenda2 where empresa = :e and nprevenda = :c"), p);
        }
        db::execute(db, S("delete from prevenda where empresa = :e and idprevenda = :id"), {{S("e"), empresa}, {S("id"), idprevenda}});
    });
}

void conclui_prevenda(db::Database& db, int empresa, const QString& codigo)
{
    db::emUnidade(db, [&] {
        db::execute(db, S("update prevenda set status = :s where empresa = :e and codigo = :c"),
                    {{S("s"), concluido}, {S("e"), empresa}, {S("c"), codigo}});
    });
}

// ---- searches

db::Consulta consulta_lista(const FiltroLista& f)
{
    db::Consulta c;
    // the columns the list shows: a month's rows are sorted narrow
    c.sql = S("select idprevenda, codigo, data, hora, idcliente, nomecliente, nomevendedor, totaldesc, total, formapagto, tabelapreco,"
              " status, ficha, idvendedor from prevenda where empresa = :pempresa");
    c.parametros.insert(S("pempresa"), f.empresa);
    if (f.inicio.isValid()) {
        c.sql += S(" and data between :inicio and :fim");
        c.parametros.insert(S("inicio"), f.inicio);
        c.parametros.insert(S("fim"), f.fim);
    }
    if (f.idvendedor.isValid() && !f.idvendedor.isNull()) {
        c.sql += S(" and idvendedor = :idvendedor");
        c.parametros.insert(S("idvendedor"), f.idvendedor);
    }
    if (!f.cliente.trimmed().isEmpty()) {
        c.sql += S(" and upper(nomecliente) like :cliente escape '\\'");
        c.parametros.insert(S("cliente"), u'%' + db::likeEscape(f.cliente.trimmed().toUpper()) + u'%');
    }
    if (!f.numero.trimmed().isEmpty()) {
        c.sql += S(" and codigo like :numero escape '\\'");
        c.parametros.insert(S("numero"), fim(f.numero));
    }
    return c;
}

db::Consulta consulta_busca(const FiltroBusca& f)
{
    db::Consulta c;
    c.sql = S("select idprevenda, codigo, data, hora, idcliente, nomecliente, nomevendedor, total, ficha from prevenda"
              " where status = 'Aberto' and empresa = :pempresa");
    c.parametros.insert(S("pempresa"), f.empresa);
    if (f.data.isValid()) {
        c.sql += S(" and data = :data");
        c.parametros.insert(S("data"), f.data);
    }
    const QString t = f.texto.trimmed();
    if (!t.isEmpty()) {
        if (f.criterio == 1) {
            c.sql += S(" and idcliente like :t escape '\\'");
            c.parametros.insert(S("t"), fim(t));
        } else if (f.criterio == 2) {
            c.sql += S(" and upper(nomecliente) like :t escape '\\'");
            c.parametros.insert(S("t"), u'%' + db::likeEscape(t.toUpper()) + u'%');
        } else {
            c.sql += S(" and codigo like :t escape '\\'");
            c.parametros.insert(S("t"), fim(t));
        }
    }
    return c;
}

std::vector<std::pair<QString, QVariant>> vendedores(db::Database& db, int empresa)
{
    std::vector<std::pair<QString, QVariant>> r;
    for (const QVariantMap& l : db::le_linhas(db, S("select idfuncionario, nome from funcionarios where vendedor = 'Sim' and empresa = :e order by nome"),
                                              {{S("e"), empresa}}))
        r.emplace_back(l.value(S("NOME")).toString(), l.value(S("IDFUNCIONARIO")));
    return r;
}

QStringList formas_pagamento(db::Database& db, int empresa)
{
    QStringList r;
    for (const QVariantMap& l : db::le_linhas(db, S("select descricao from grupofin where tipo = 'ES' and empresa = :e order by descricao"),
                                              {{S("e"), empresa}}))
        r << l.value(S("DESCRICAO")).toString();
    return r;
}

std::vector<std::pair<QString, QVariant>> itens_produtos(db::Database& db, int empresa)
{
    std::vector<std::pair<QString, QVariant>> r;
    for (const QVariantMap& l : db::le_linhas(db, S("select idproduto, descricao from produtos where situacao = 'Ativo' and empresa = :e"
                                                    " order by descricao"),
                                              {{S("e"), empresa}}))
        r.emplace_back(l.value(S("DESCRICAO")).toString(), l.value(S("IDPRODUTO")));
    return r;
}

std::vector<std::pair<QString, QVariant>> itens_servicos(db::Database& db, int empresa)
{
    std::vector<std::pair<QString, QVariant>> r;
    for (const QVariantMap& l : db::le_linhas(db, S("select idservico, descricao from servicos where empresa = :e order by descricao"),
                                              {{S("e"), empresa}}))
        r.emplace_back(l.value(S("DESCRICAO")).toString(), l.value(S("IDSERVICO")));
    return r;
}

std::vector<documentos::Repasse> repasse(db::Database& db, int empresa, const QString& texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return {};
    // a capital F: the rest is a card number; a lower-case f is part of a number
    const auto achadas = t.startsWith(u'F')
                             ? db::le_linhas(db, S("select first 1 * from prevenda where empresa = :e and ficha like :f escape '\\'"
                                                   " order by idprevenda desc"),
                                             {{S("e"), empresa}, {S("f"), db::likeEscape(t.mid(1))}})
                             : db::le_linhas(db, S("select first 1 * from prevenda where empresa = :e and codigo like :c escape '\\'"
                                                   " order by codigo"),
                                             {{S("e"), empresa}, {S("c"), fim(t)}});
    if (achadas.empty())
        return {};
    const QVariantMap& pv = achadas.front();
    const auto d = [&](const char* c) { return documentos::decimal(pv.value(S(c))); };
    documentos::Repasse r;
    r.numero = pv.value(S("CODIGO")).toString();
    r.status = pv.value(S("STATUS")).toString();
    r.empresa = pv.value(S("EMPRESA"));
    r.data = pv.value(S("DATA")).toDate();
    r.hora = pv.value(S("HORA")).toString();
    r.tabelapreco = pv.value(S("TABELAPRECO")).toString();
    r.tabelaprecos = pv.value(S("TABELAPRECOS")).toString();
    r.formapagto = pv.value(S("FORMAPAGTO")).toString();
    r.idcliente = pv.value(S("IDCLIENTE"));
    r.nomecli = pv.value(S("NOMECLIENTE")).toString();
    r.idvendedor = pv.value(S("IDVENDEDOR"));
    r.vendedor = pv.value(S("NOMEVENDEDOR")).toString();
    auto& tt = r.totais;
    tt.prod = d("TOTALPRODUTOS");
    tt.serv = d("TOTALSERV");
    tt.sub = d("TOTALSUB");
    tt.desc = d("TOTALDESC");
    tt.descp = d("TOTALDESCP");
    tt.acr = d("TOTALACRE");
    tt.acrp = d("TOTALACREP");
    tt.total = d("TOTAL");
    const QVariantHash par{{S("e"), empresa}, {S("c"), r.numero}};
    for (const QVariantMap& l : db::le_linhas(db, S("select i.*, p.precocompra, p.precocusto from iprevenda i left join produtos p"
                                                    " on p.nprod = i.nprod and p.empresa = i.empresa"
                                                    " where i.empresa = :e and i.nprevenda = :c order by i.idiprevenda"),
                                              par))
        r.produtos.push_back(documentos::linha_repassada(l, "NPROD", "VALORPROD", true));
    for (const QVariantMap& l : db::le_linhas(db, S("select * from iprevenda2 where empresa = :e and nprevenda = :c order by idiprevenda2"), par))
        r.servicos.push_back(documentos::linha_repassada(l, "NSERV", "VALORSERV", false));
    return {r};
}

void registra_repasse() { documentos::registra_leitor(documentos::Fonte::PreVenda, &repasse); }

} // namespace prevendas
