#include "stock/cotacao/cotacoes.h"

#include "core/documentos/validacao.h"
#include "core/numeracao.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Unidade.h"
#include "stock/compras/compras.h"

namespace cotacao {

namespace {

QString S(const char* s) { return QString::fromUtf8(s); }
using documentos::coluna;
using documentos::decimal;
using documentos::Linha;

const QStringList& colunas_cab()
{
    static const QStringList c = {S("DATAEMISSAO"), S("IDFUNCIONARIO"), S("FUNCIONARIO"), S("STATUS"), S("OBS"), S("DATAPRAZO"),
                                  S("IDFORNECEDOR"), S("FORNECEDOR"), S("CODFORNECEDOR")};
    return c;
}

std::optional<Produto> um_produto(db::Database& db, const QString& sql, const QVariantHash& p)
{
    const auto r = db::le_linhas(db, sql, p, 1);
    if (r.empty())
        return std::nullopt;
    return Produto{r[0].value(S("NPROD")).toString(), r[0].value(S("DESCRICAO")).toString(), r[0].value(S("UNCOMPRA")).toString()};
}

// What a save must find as the editor read it: the header, the products and the suppliers.
documentos::Retrato retrato_cotacao(db::Database& db, const QVariant& idcotacao, const QVariant& empresa, const QVariant& ncotacao)
{
    const QVariantHash p{{S("e"), empresa}, {S("n"), ncotacao}};
    documentos::Retrato r;
    r.le(db, S("select * from cotacao where idcotacao = :id"), {{S("id"), idcotacao}})
        .le(db, S("select * from cotacao_itens where empresa = :e and ncotacao = :n order by idcotacao_itens"), p)
        .le(db, S("select * from cotacao_forne where empresa = :e and ncotacao = :n order by idcotacao_forne"), p);
    return r;
}

} // namespace

Cotacao nova(const QDate& hoje)
{
    Cotacao c;
    c.cab[S("DATAEMISSAO")] = hoje;
    c.cab[S("STATUS")] = pendente;
    return c;
}

std::optional<Cotacao> le(db::Database& db, const QVariant& idcotacao)
{
    const auto chave = db::le_linhas(db, S("select empresa, ncotacao from cotacao where idcotacao = :id"), {{S("id"), idcotacao}}, 1);
    if (chave.empty())
        return std::nullopt;
    Cotacao c;
    // read before the copy: a change committed in between is refused rather than missed
    c.lido = retrato_cotacao(db, idcotacao, chave.front().value(S("EMPRESA")), chave.front().value(S("NCOTACAO")));
    const QVariantMap cab = db::le_por_chave(db, S("COTACAO"), S("IDCOTACAO"), idcotacao);
    if (cab.isEmpty())
        return std::nullopt;
    c.idcotacao = cab.value(S("IDCOTACAO"));
    c.cab = cab;
    c.cab.remove(S("IDCOTACAO"));
    const QVariantHash p{{S("e"), cab.value(S("EMPRESA"))}, {S("n"), c.ncotacao()}};
    for (const QVariantMap& r : db::le_linhas(db, S("select * from cotacao_itens where empresa = :e and ncotacao = :n"
                                                     " order by idcotacao_itens"), p)) {
        Linha i;
        i.id = r.value(S("IDCOTACAO_ITENS"));
        i.codigo = r.value(S("NPROD")).toString();
        i.descricao = r.value(S("DESCRICAO")).toString();
        i.un = r.value(S("UN")).toString();
        i.qtde = decimal(r.value(S("QTDE")));
        c.itens.push_back(i);
    }
    for (const QVariantMap& r : db::le_linhas(db, S("select * from cotacao_forne where empresa = :e and ncotacao = :n"
                                                     " order by idcotacao_forne"), p))
        c.fornecedores.push_back({r.value(S("CODFORNECEDOR")).toString(), r.value(S("FORNECEDOR")).toString(),
                                  r.value(S("CONDICOES")).toString(), r.value(S("PRAZOENTREGA")).toString()});
    return c;
}

std::optional<Produto> produto_por_codigo(db::Database& db, int empresa, const QString& codigo)
{
    if (codigo.trimmed().isEmpty())
        return std::nullopt;
    return um_produto(db, S("select first 1 nprod, descricao, uncompra from produtos where situacao = 'Ativo' and empresa = :e"
                            " and nprod like :n escape '\\' order by nprod"),
                      {{S("e"), empresa}, {S("n"), u'%' + db::likeEscape(codigo.trimmed())}});
}

std::optional<Produto> produto_por_id(db::Database& db, int empresa, const QVariant& id)
{
    if (!id.isValid() || id.toLongLong() == 0)
        return std::nullopt;
    return um_produto(db, S("select nprod, descricao, uncompra from produtos where empresa = :e and idproduto = :id"),
                      {{S("e"), empresa}, {S("id"), id}});
}

std::optional<Produto> produto_por_barras(db::Database& db, int empresa, const QString& codbarras)
{
    if (codbarras.isEmpty())
        return std::nullopt;
    return um_produto(db, S("select first 1 nprod, descricao, uncompra from produtos where situacao = 'Ativo' and empresa = :e"
                            " and codbarras = :b"),
                      {{S("e"), empresa}, {S("b"), codbarras}});
}

std::optional<Leitura> le_barras(const QString& texto)
{
    const qsizetype estrela = texto.indexOf(u'*');
    if (estrela < 0)
        return Leitura{Decimal(1), texto.trimmed()};
    const auto q = Decimal::le(texto.left(estrela));
    if (!q)
        return std::nullopt;
    return Leitura{*q, texto.mid(estrela + 1).trimmed()};
}

std::vector<FornecedorLista> fornecedores(db::Database& db, int empresa)
{
    std::vector<FornecedorLista> r;
    for (const QVariantMap& l : db::le_linhas(db, S("select idfornecedor, cod, razao from fornecedores where empresa = :e order by razao"),
                                              {{S("e"), empresa}}))
        r.push_back({l.value(S("IDFORNECEDOR")), l.value(S("COD")).toString(), l.value(S("RAZAO")).toString()});
    return r;
}

int inclui(Cotacao& c, const Produto& p, const Decimal& qtde)
{
    if (p.nprod.trimmed().isEmpty() || p.descricao.trimmed().isEmpty() || qtde.zero())
        return -1;
    for (int k = 0; k < int(c.itens.size()); ++k)
        if (c.itens[size_t(k)].codigo == p.nprod) {
            c.itens[size_t(k)].qtde += qtde;
            return k;
        }
    Linha i;
    i.codigo = p.nprod;
    i.descricao = p.descricao;
    i.un = p.un.left(3);
    i.qtde = qtde;
    c.itens.push_back(i);
    return int(c.itens.size()) - 1;
}

QString retira(Cotacao& c, int k, const Decimal& qtde)
{
    // a negative quantity taken away would add to the line
    if (qtde.negativo() || qtde.zero())
        return S("Informe uma quantidade maior que zero para retirar.");
    if (k < 0 || k >= int(c.itens.size()))
        return {};
    Linha& i = c.itens[size_t(k)];
    if (qtde >= i.qtde)
        c.itens.erase(c.itens.begin() + k);
    else
        i.qtde -= qtde;
    return {};
}

bool inclui_fornecedor(Cotacao& c, const QString& cod, const QString& nome)
{
    if (nome.trimmed().isEmpty())
        return false;
    c.fornecedores.push_back({cod.trimmed(), nome.trimmed(), {}, {}});
    return true;
}

QString numero_seguinte(db::Database& db, int empresa)
{
    static const numeracao::Serie serie{S("cotacao"), S("ncotacao"), numeracao::chave_empresa(S("ncotacao")), S("A cotação de número")};
    return numeracao::seguinte(db, serie, empresa);
}

QString valida(db::Database& db, const Cotacao& c)
{
    // a line of nothing would become a purchase line of nothing
    for (size_t i = 0; i < c.itens.size(); ++i)
        if (c.itens[i].qtde.zero())
            return S("Produto %1 (%2): a quantidade deve ser maior que zero.").arg(i + 1).arg(c.itens[i].codigo);
    documentos::Validacao v;
    return v.linhas(c.itens, S("Produto")).datas(c.cab).textos(db, S("COTACAO"), c.cab).textos(db, S("COTACAO_ITENS"), c.itens, S("Produto")).texto();
}

void grava(db::Database& db, int empresa, Cotacao& original)
{
    if (const QString recusa = valida(db, original); !recusa.isEmpty())
        throw db::Error(recusa);
    Cotacao c = original;
    c.cab[S("EMPRESA")] = empresa;
    db::emUnidade(db, [&] {
        const auto binds = [&](db::Query& q) {
            for (const QString& col : colunas_cab())
                q.bind(col, c.cab.value(col));
            q.bind(S("OBS"), c.cab.value(S("OBS")).toString().left(5000));
            q.bind(S("EMPRESA"), empresa).bind(S("ID"), c.idcotacao);
        };
        QStringList ps, sets;
        for (const QString& col : colunas_cab()) {
            ps << u':' + col;
            sets << col + S(" = :") + col;
        }
        if (c.novo()) {
            c.idcotacao = db::nextId(db, S("GEN_COTACAO_ID"));
            grava_com_numero(
                db, [&] { return numero_seguinte(db, empresa); },
                [&](const QString& numero) {
                    c.cab[S("NCOTACAO")] = numero;
                    db::Query q(db, S("insert into cotacao (idcotacao, empresa, ncotacao, ") + colunas_cab().join(S(", "))
                                        + S(") values (:ID, :EMPRESA, :NCOTACAO, ") + ps.join(S(", ")) + u')');
                    binds(q);
                    q.bind(S("NCOTACAO"), numero);
                    q.exec();
                });
        } else {
            // held to the commit: the lines and suppliers deleted below are the ones read
            if (!db::scalar(db, S("select 1 from cotacao where idcotacao = :id and empresa = :e with lock"),
                            {{S("id"), c.idcotacao}, {S("e"), empresa}})
                     .isValid())
                throw db::Error(S("A cotação %1 foi excluída em outro terminal. Nada foi gravado.").arg(c.ncotacao()));
            if (retrato_cotacao(db, c.idcotacao, empresa, c.ncotacao()) != c.lido)
                throw db::Error(S("A cotação %1 foi alterada em outro terminal. Nada foi gravado: feche a cotação e abra-a novamente.")
                                    .arg(c.ncotacao()));
            db::Query q(db, S("update cotacao set empresa = :EMPRESA, ") + sets.join(S(", ")) + S(" where idcotacao = :ID"));
            binds(q);
            q.exec();
        }
        const QVariantHash chave{{S("e"), empresa}, {S("n"), c.ncotacao()}};
        db::execute(db, S("delete from cotacao_itens where empresa = :e and ncotacao = :n"), chave);
        db::execute(db, S("delete from cotacao_forne where empresa = :e and ncotacao = :n"), chave);
        db::Query i(db, S("insert into cotacao_itens (idcotacao_itens, nprod, descricao, qtde, ncotacao, empresa, un)"
                          " values (:id, :nprod, :d, :q, :n, :e, :un)"));
        for (Linha& l : c.itens) {
            l.id = db::nextId(db, S("GEN_COTACAO_ITENS_ID"));
            i.bind(S("id"), l.id).bind(S("nprod"), l.codigo).bind(S("d"), l.descricao.left(300)).bind(S("q"), coluna(l.qtde));
            i.bind(S("n"), c.ncotacao()).bind(S("e"), empresa).bind(S("un"), l.un.left(3));
            i.exec();
        }
        db::Query f(db, S("insert into cotacao_forne (idcotacao_forne, codfornecedor, fornecedor, condicoes, prazoentrega, ncotacao,"
                          " empresa) values (gen_id(gen_cotacao_forne_id, 1), :cod, :nome, :cond, :prazo, :n, :e)"));
        for (const Participante& p : c.fornecedores) {
            f.bind(S("cod"), p.cod.left(20)).bind(S("nome"), p.fornecedor.left(150)).bind(S("cond"), p.condicoes.left(50));
            f.bind(S("prazo"), p.prazo.left(20)).bind(S("n"), c.ncotacao()).bind(S("e"), empresa);
            f.exec();
        }
        // what the next save of this copy compares against: what it has just written
        c.lido = retrato_cotacao(db, c.idcotacao, empresa, c.ncotacao());
    });
    original = c;
}

void exclui(db::Database& db, int empresa, const QVariant& idcotacao)
{
    db::emUnidade(db, [&] {
        const QString n = db::scalar(db, S("select ncotacao from cotacao where idcotacao = :id and empresa = :e"),
                                     {{S("id"), idcotacao}, {S("e"), empresa}})
                              .toString();
        const QVariantHash chave{{S("e"), empresa}, {S("n"), n}};
        if (!n.isEmpty()) {
            db::execute(db, S("delete from cotacao_forne where empresa = :e and ncotacao = :n"), chave);
            db::execute(db, S("delete from cotacao_itens where empresa = :e and ncotacao = :n"), chave);
        }
        db::execute(db, S("delete from cotacao where idcotacao = :id and empresa = :e"), {{S("id"), idcotacao}, {S("e"), empresa}});
    });
}

QString transforma_em_pedido(db::Database& db, int empresa, const QVariant& idcotacao, const QDate& hoje)
{
    const auto c = le(db, idcotacao);
    if (!c)
        throw db::Error(S("Registro não localizado!"));
    compras::Compra p = compras::nova_compra(hoje);
    for (const Linha& i : c->itens) {
        Linha l;
        l.codigo = i.codigo;
        l.descricao = i.descricao;
        l.qtde = i.qtde;
        l.un = i.un;
        l.unent = i.un;
        // quoted in the product's purchase unit, the line enters stock converted as a purchase does;
        // in any other unit it enters as quoted
        if (const auto prod = compras::produto_exato(db, empresa, i.codigo)) {
            const QString uncompra = prod->uncompra.left(3).trimmed();
            const bool emCompra = !uncompra.isEmpty() && uncompra.compare(i.un.trimmed(), Qt::CaseInsensitive) == 0;
            if (emCompra && prod->fator && !prod->fator->zero()) {
                if (!prod->unvenda.isEmpty())
                    l.unent = prod->unvenda.left(3);
                l.fator = prod->fator;
            }
        }
        documentos::conversao(l);
        p.itens.push_back(l);
    }
    compras::grava_compra(db, empresa, p);
    return p.ncompra();
}

const QStringList& colunas_lista()
{
    static const QStringList c = {S("NCOTACAO"), S("DATAEMISSAO"), S("DATAPRAZO"), S("FUNCIONARIO"), S("STATUS"), S("FORNECEDOR")};
    return c;
}

db::Consulta sql_lista(int empresa, const Filtro& f)
{
    db::Consulta c;
    // the grid's columns only: the remarks (5,000 characters) made each row of a year's search wide
    c.sql = S("select idcotacao, ncotacao, dataemissao, dataprazo, funcionario, status, fornecedor, codfornecedor,"
              " idfornecedor, empresa from cotacao where empresa = :pempresa");
    c.parametros[S("pempresa")] = empresa;
    if (f.inicio.isValid()) {
        // the final date as typed: empty finds nothing
        c.sql += S(" and dataemissao between :inicio and :fim");
        c.parametros[S("inicio")] = f.inicio;
        c.parametros[S("fim")] = f.fim.isValid() ? QVariant(f.fim) : QVariant();
    }
    if (!f.status.isEmpty()) {
        c.sql += S(" and status = :status");
        c.parametros[S("status")] = f.status;
    }
    if (!f.fornecedor.trimmed().isEmpty()) {
        c.sql += S(" and upper(fornecedor) like :forne escape '\\'");
        c.parametros[S("forne")] = u'%' + db::likeEscape(f.fornecedor.trimmed().toUpper()) + u'%';
    }
    if (!f.numero.trimmed().isEmpty()) {
        c.sql += S(" and ncotacao like :numero escape '\\'");
        c.parametros[S("numero")] = u'%' + db::likeEscape(f.numero.trimmed());
    }
    // number order walks the number index, reading only the matching rows and stopping at the size
    // guard: one read, where sorting a year of rows cost five times the reading
    if (f.ordem == u"NCOTACAO" && !f.desc) {
        c.sql += S(" order by ncotacao");
        c.ordenada = true;
    }
    return c;
}

QStringList destinatarios(db::Database& db, int empresa, const QString& ncotacao)
{
    QStringList r;
    for (const QVariantMap& l : db::le_linhas(db, S("select f.email1, f.email2 from cotacao_forne cf join fornecedores f"
                                                     " on f.cod = cf.codfornecedor and f.empresa = cf.empresa"
                                                     " where cf.empresa = :e and cf.ncotacao = :n order by cf.idcotacao_forne"),
                                              {{S("e"), empresa}, {S("n"), ncotacao}}))
        for (const char* col : {"EMAIL1", "EMAIL2"}) {
            const QString e = l.value(QString::fromLatin1(col)).toString().trimmed();
            if (!e.isEmpty())
                r << e;
        }
    return r;
}

std::optional<Impressao> dados_impressao(db::Database& db, const QVariant& idcotacao)
{
    Impressao d;
    d.cotacao = db::le_por_chave(db, S("COTACAO"), S("IDCOTACAO"), idcotacao);
    if (d.cotacao.isEmpty())
        return std::nullopt;
    d.itens = db::le_linhas(db, S("select * from cotacao_itens where empresa = :e and ncotacao = :n order by idcotacao_itens"),
                            {{S("e"), d.cotacao.value(S("EMPRESA"))}, {S("n"), d.cotacao.value(S("NCOTACAO"))}});
    return d;
}

} // namespace cotacao
