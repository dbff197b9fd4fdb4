/*
 * Builds the filtered select over purchases and runs it in two passes: excede first counts the
 * matches up to a limit, and busca reads and totals the rows when that limit is not passed. Both
 * take their conditions from sql_lista, which returns the text and its named parameters together
 * so that each caller binds exactly what the text mentions. The printout follows its own path: the
 * purchase row comes first, and its company, number and supplier id lead to the item rows and the
 * supplier row.
 */
#include "stock/compras/compras.h"

#include "platform/db/Query.h"
#include "stock/compras/comum_compras.h"

#include <array>

// The purchase list's search, the supplier's addresses and the printout's data.
namespace compras {

using namespace detalhe;

// ---- the list

const QStringList& colunas_lista()
{
    // Besides naming the columns, this is the list sql_lista checks a sort column against, so a
    // column missing here cannot be sorted by.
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
    // The company is bound in every case; each condition below adds its text and its parameter in
    // the same branch, since a parameter with no place in the text, or the reverse, would break
    // the caller's binding loop.
    p[S("pempresa")] = empresa;
    if (f.inicio.isValid()) {
        c += f.por_nota ? S(" and nfdata between :ini and :fim") : S(" and datapedido between :ini and :fim");
        p[S("ini")] = f.inicio;
        // Without an end date a null of date type is bound, and a between against null matches no
        // row.
        p[S("fim")] = f.fim.isValid() ? QVariant(f.fim) : QVariant(QMetaType(QMetaType::QDate));
    }
    if (!f.nota.trimmed().isEmpty()) {
        c += S(" and nfentrada like :nota escape '\\'");
        // The wildcard stands only in front, so the text must end the number: "123" finds "000123"
        // but not "001234". The supplier filter below has it on both sides and matches anywhere in
        // the name.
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
        // Each unticked box excludes its status. With only the delivered box ticked, s0 and s2 are
        // added for pending and invoiced. "is distinct from" keeps rows whose status is null,
        // which "<>" would drop.
        for (size_t k = 0; k < st.size(); ++k)
            if (!st[k].first) {
                c += S(" and situacao is distinct from :s%1").arg(k);
                p[S("s%1").arg(k)] = st[k].second;
            }
        // A column name cannot be a bound parameter, so it goes into the text only when
        // colunas_lista has it; any other name leaves the list unordered.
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
    // The 26 is the length of " where empresa = :pempresa", so what remains is just the extra
    // conditions. Change that text in sql_lista and both the search string and the number must
    // follow.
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
    // Over the limit the caller gets the flag alone, with no rows and no total.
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
        total += decimal(q.value(S("VLTOTAL")));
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
    // The left join keeps an item whose product is not registered, with a null localiza. The order
    // by idicompra keeps the printout's order stable.
    db::Query i(db, S("select i.*, p.localiza from icompra i left join produtos p on p.nprod = i.nprod and p.empresa = i.empresa"
                      " where i.empresa = :e and i.ncompra = :n order by i.idicompra"));
    i.bind(S("e"), r.compra.value(S("EMPRESA"))).bind(S("n"), r.compra.value(S("NCOMPRA"))).open();
    for (; !i.eof(); i.next())
        r.itens.push_back(mapa(i));
    const QVariant idf = r.compra.value(S("IDFORNECEDOR"));
    // Null and 0 both mean no supplier is linked; fornecedor then stays empty and the purchase
    // still prints.
    if (!idf.isNull() && idf.toInt() != 0) {
        db::Query fq(db, S("select * from fornecedores where idfornecedor = :id"));
        fq.bind(S("id"), idf).open();
        if (!fq.eof())
            r.fornecedor = mapa(fq);
    }
    return r;
}

} // namespace compras
