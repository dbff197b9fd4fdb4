/*
 * Searches quotes and carries them over to other documents: a quote becomes a service order
 * written straight to the database, or is read into Repasse structures for another document to
 * take in. gera_os_orcamento does the first and reports whether the quote still lacks approval,
 * which aprova sets as a separate step. repasse does the second, from a comma-separated list such
 * as numeros_para_venda builds, and registra_repasse makes it the reader for quotes. A quote's
 * lines are found by company and quote number, not by the quote's id.
 */
#include "quotes/orcamentos/conversao.h"

#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Record.h"
#include "platform/db/Unidade.h"
#include "quotes/orcamentos/orcamentos.h"

namespace orcamentos {

// Starts from the company's quotes and narrows them by a valid date and by text that is not blank;
// with neither, the company's whole list is selected. Typed values travel as parameters and never
// enter the SQL text.
db::Consulta consulta_busca(int empresa, BuscaPor por, const QString& texto, const QDate& data)
{
    db::Consulta c{S("select * from orcamento where empresa = :pempresa"), {{S("pempresa"), empresa}}};
    if (data.isValid()) {
        c.sql += S(" and data = :data");
        c.parametros[S("data")] = data;
    }
    const QString t = texto.trimmed();
    if (!t.isEmpty()) {
        static const char* const filtros[] = {" and norcamento like :texto escape '\\'", " and idcliente like :texto escape '\\'",
                                              " and upper(nomecli) like :texto escape '\\'"};
        // The enumerator's value is the index, so BuscaPor must keep the order of this array:
        // number, client id, client name.
        c.sql += S(filtros[int(por)]);
        // A name is searched anywhere in upper case, so "silva" becomes %SILVA%; a number or
        // client id is matched from its start, so "12" becomes 12%. likeEscape goes with the
        // escape clause, so that a typed % or _ stands for itself.
        c.parametros[S("texto")] = por == BuscaPor::NomeCliente ? u'%' + db::likeEscape(t.toUpper()) + u'%'
                                                                : u'%' + db::likeEscape(t);
    }
    return c;
}

// Joins "12" and "15" into "12,15", the form that repasse splits again. An empty list gives an
// empty string, for which repasse returns nothing.
QString numeros_para_venda(const QStringList& numeros) { return numeros.join(u','); }

namespace {

// Service-order lines keep no discount and their save works each total out as quantity × value
// again: a quote line with a discount goes over at its net unit value (its total ÷ its quantity,
// kept unrounded in the double column), so the order charges what the quote did, to the cent.
QVariant valor_convertido(const QVariantMap& l, const char* coluna)
{
    const QVariant bruto = l.value(S(coluna));
    const Decimal qtde = documentos::decimal(l.value(S("QTDE")));
    const bool desconto = !documentos::decimal(l.value(S("DESCP"))).zero() || !documentos::decimal(l.value(S("DESCV"))).zero();
    // Without a discount the stored unit value is already right and goes over untouched. A zero
    // quantity takes the same way out, as the division below would have no result.
    if (!desconto || qtde.zero())
        return bruto;
    // With quantity 3 and a total of 29.00 this gives 9.666..., and 3 times that rounds back to
    // 29.00; a unit value rounded to 9.67 would make 29.01.
    return documentos::coluna(documentos::decimal(l.value(S("VALORTOTAL"))) / qtde);
}

} // namespace

OrdemGerada gera_os_orcamento(db::Database& db, const QVariant& idorcamento, const os::ConfigOS& cfg,
                              const os::Sessao& s, const os::FuncionarioUsuario& f)
{
    // The order, its history, its lines and the number written back to the quote belong to one
    // unit of work. The exception below leaves it before a write is made.
    return db::emUnidade(db, [&] {
        const QVariantMap q = db::le_por_chave(db, S("ORCAMENTO"), S("IDORCAMENTO"), idorcamento);
        // The lookup goes by id alone, so the company is compared here; a quote of another company
        // gets the same message as a missing one.
        if (q.isEmpty() || q.value(S("EMPRESA")).toInt() != s.empresa)
            throw db::Error(S("Registro não localizado!"));
        const auto v = [&q](const char* c) { return q.value(S(c)); };
        const auto corta = [&q](const char* c, int n) { return q.value(S(c)).toString().left(n); };

        os::Documento d(db);
        os::nova_os(d, cfg, s, f);
        db::Record& o = d.ordem();
        const QString nordem = os::numera_os(db, s.empresa, cfg);
        o.setValue(S("NORDEM"), nordem);
        o.setValue(S("EMPRESA"), v("EMPRESA"));
        // These two patterns are built from the order's number, so numera_os has to come first.
        // With another pattern NPROTOCOLO stays as nova_os left it.
        if (cfg.padraoProtocolo == u"DD.MM.AAAA.HH.MM" || cfg.padraoProtocolo == u"AAAA.MM.DD.HH.MM")
            o.setValue(S("NPROTOCOLO"), os::protocolo_os(cfg.padraoProtocolo, nordem, s.agora, {}));
        for (const char* c : {"CAMPO1", "CAMPO2", "CAMPO3", "IDCLIENTE"})
            o.setValue(S(c), v(c));
        o.setValue(S("NOMECLIENTE"), v("NOMECLI"));
        o.setValue(S("TABELAPRECO"), corta("TABELAPRECO", 20));
        o.setValue(S("TABELAPRECOS"), corta("TABELAPRECOS", 20));
        // The quote's seller goes over when f.vendedor is set. Otherwise both fields are cleared
        // explicitly, which also removes a value nova_os may have filled in.
        if (f.vendedor) {
            o.setValue(S("IDVENDEDOR"), v("IDVENDEDOR"));
            o.setValue(S("VENDEDOR"), v("VENDEDOR"));
        } else {
            o.setValue(S("IDVENDEDOR"), QVariant());
            o.setValue(S("VENDEDOR"), QVariant());
        }
        o.setValue(S("VLPECAS"), v("VALORPROD"));
        o.setValue(S("VLSERVICOS"), v("VALORSERV"));
        o.setValue(S("VLDESLOCAMENTO"), v("VLFRETE"));
        o.setValue(S("VLDESCONTOPORC"), v("PDESC"));
        o.setValue(S("VLDESCONTO"), v("DESCONTO"));
        o.setValue(S("VLACRESCIMOPORC"), v("PACRE"));
        o.setValue(S("VLACRESCIMO"), v("ACRESCIMO"));
        o.setValue(S("VLTOTAL"), v("VALORTOTAL2"));
        o.setValue(S("VLSALDO"), 0.0);
        o.setValue(S("DEFEITO"), corta("INTRO", 2999));
        o.setValue(S("ANOTA"), v("ANOTA"));
        // The header is posted before the rest because the history and each line need its id.
        const QVariant idordem = o.post();
        os::grava_historico(db, idordem, s.empresa, o.value(S("SITUACAO")).toString(), s);

        const QVariantHash chave{{S("pempresa"), s.empresa}, {S("n"), v("NORCAMENTO")}};
        db::Query prod(db, S("insert into osprod (idosprod, idordem, empresa, nprod, descricao, qtde, valor, valortotal, obs)"
                             " values (:id, :idordem, :empresa, :cod, :descricao, :qtde, :valor, :total, :obs)"));
        db::Query serv(db, S("insert into osserv (idosserv, idordem, empresa, nservico, descricao, qtde, valor, valortotal, obs)"
                             " values (:id, :idordem, :empresa, :cod, :descricao, :qtde, :valor, :total, :obs)"));
        // Each entry pairs a quote table with its columns, generator, insert statement and
        // description limit, 300 characters for products and 200 for services. Both inserts use
        // the same parameter names, so the loop below can bind either of them.
        const struct
        {
            const char *tabela, *ordem, *codigo, *valor, *gerador;
            db::Query* q;
            int descricao;
        } grades[] = {{"iorcamento", "idiorcamento", "NPROD", "VALORPROD", "GEN_OSPROD_ID", &prod, 300},
                      {"iorcamento2", "idiorcamento2", "NSERV", "VALORSERV", "GEN_OSSERV_ID", &serv, 200}};
        for (const auto& g : grades) {
            for (const QVariantMap& l : db::le_linhas(db, S("select * from %1 where empresa = :pempresa and norcamento = :n"
                                                               " order by %2").arg(S(g.tabela), S(g.ordem)),
                                                      chave)) {
                // The statements are reused for each line, so every parameter is bound again
                // before exec. Lines are read in the order of their ids, and the new ids are drawn
                // in that same order.
                g.q->bind(S("id"), db::nextId(db, S(g.gerador))).bind(S("idordem"), idordem).bind(S("empresa"), s.empresa);
                g.q->bind(S("cod"), l.value(S(g.codigo))).bind(S("descricao"), l.value(S("DESCRICAO")).toString().left(g.descricao));
                g.q->bind(S("qtde"), l.value(S("QTDE"))).bind(S("valor"), valor_convertido(l, g.valor));
                g.q->bind(S("total"), l.value(S("VALORTOTAL"))).bind(S("obs"), l.value(S("OBS")).toString().left(500));
                g.q->exec();
            }
        }
        // Records the order's number on the quote, which links the quote to the order. The status
        // is left alone and merely reported in the last value returned, true when it is not
        // exactly "Aprovado".
        db::execute(db, S("update orcamento set nos = :nos where idorcamento = :id"), {{S("nos"), nordem}, {S("id"), idorcamento}});
        return OrdemGerada{idordem, nordem, v("STATUS").toString() != u"Aprovado"};
    });
}

// The company in the condition keeps an id of another company from being changed. When no row
// matches, nothing is updated and no error is raised here.
void aprova(db::Database& db, int empresa, const QVariant& idorcamento)
{
    db::emUnidade(db, [&] {
        db::execute(db, S("update orcamento set status = 'Aprovado' where idorcamento = :id and empresa = :pempresa"),
                    {{S("id"), idorcamento}, {S("pempresa"), empresa}});
    });
}

// Returns one Repasse per quote found, ordered by number and not by the order of the list. A
// number without a quote is left out, a repeated one comes once, and the list is cut at 200
// numbers.
std::vector<documentos::Repasse> repasse(db::Database& db, int empresa, const QString& numeros)
{
    const QString t = numeros.trimmed();
    if (t.isEmpty())
        return {};
    // each number bound on its own; the list's length alone shapes the statement
    const QStringList lista = t.split(u',').mid(0, 200);
    // For "12,15" the markers are ":n0, :n1", with n0 bound to 12 and n1 to 15.
    QStringList marcas;
    QVariantHash par{{S("e"), empresa}};
    for (int i = 0; i < lista.size(); ++i) {
        marcas << S(":n%1").arg(i);
        par.insert(S("n%1").arg(i), lista[i]);
    }
    std::vector<documentos::Repasse> r;
    for (const QVariantMap& o : db::le_linhas(db, S("select * from orcamento where empresa = :e and norcamento in (") + marcas.join(S(", "))
                                                      + S(") order by norcamento"),
                                              par)) {
        const auto d = [&o](const char* c) { return documentos::decimal(o.value(S(c))); };
        documentos::Repasse q;
        q.numero = o.value(S("NORCAMENTO")).toString();
        q.status = o.value(S("STATUS")).toString();
        q.empresa = o.value(S("EMPRESA"));
        q.tabelapreco = o.value(S("TABELAPRECO")).toString();
        q.tabelaprecos = o.value(S("TABELAPRECOS")).toString();
        q.idcliente = o.value(S("IDCLIENTE"));
        q.nomecli = o.value(S("NOMECLI")).toString();
        q.idvendedor = o.value(S("IDVENDEDOR"));
        q.vendedor = o.value(S("VENDEDOR")).toString();
        auto& tt = q.totais;
        tt.desc = d("DESCONTO");
        tt.descp = d("PDESC");
        tt.acr = d("ACRESCIMO");
        tt.acrp = d("PACRE");
        tt.frete = d("VLFRETE");
        tt.ipi = d("VLIPI");
        tt.icmsst = d("VICMSST");
        tt.serv = d("VALORSERV");
        const QVariantHash pl{{S("e"), empresa}, {S("n"), q.numero}};
        // The left join keeps a line whose product is no longer registered; its cost and stock
        // columns then come back null.
        for (const QVariantMap& l : db::le_linhas(db, S("select i.*, p.precocompra, p.precocusto, p.qtdedisp from iorcamento i left join produtos p"
                                                        " on p.nprod = i.nprod and p.empresa = i.empresa"
                                                        " where i.empresa = :e and i.norcamento = :n order by i.idiorcamento"),
                                                  pl)) {
            q.produtos.push_back(documentos::linha_repassada(l, "NPROD", "VALORPROD", true));
            // Pushed together with the product line, so disponivel[i] is the stock of produtos[i].
            // The two vectors must keep the same length and order.
            q.disponivel.push_back(documentos::decimal(l.value(S("QTDEDISP"))));
        }
        for (const QVariantMap& l : db::le_linhas(db, S("select * from iorcamento2 where empresa = :e and norcamento = :n order by idiorcamento2"), pl))
            q.servicos.push_back(documentos::linha_repassada(l, "NSERV", "VALORSERV", false));
        r.push_back(std::move(q));
    }
    return r;
}

void registra_repasse() { documentos::registra_leitor(documentos::Fonte::Orcamento, &repasse); }

} // namespace orcamentos
