/*
 * Turns the filters of the service-order reports into SQL with bound parameters, and writes the
 * order listing to a spreadsheet. A statement starts as a fixed select, receives its conditions
 * through ComandoRelatorio and gets its grouping or ordering last, so that the conditions fall
 * inside the right where clause. The listing and the parts report first choose the orders in an
 * inner select and wrap it, keeping the alias o in both levels so the same order clauses fit. The
 * result is a db::Consulta, text plus parameters, whose column names the report layouts read.
 * Statuses are filtered in every report, so an order with a null status appears in none.
 */
#include "reports/os/relatorios_os.h"

#include "core/config.h"
#include "platform/db/Query.h"
#include "platform/spreadsheet/Xlsx.h"
#include "reports/base/ordem.h"

namespace {

// The number is sorted as an expression: walking its index would read every order to find a month.
QString SO(const char* s) { return QString::fromUtf8(s); }

// f.ordem chooses the entry, so new orderings must keep the positions of the existing ones. The
// columns are named through o, which is the wrapped select where ordens_filtradas uses them.
const char* const ordensOS[] = {" order by o.empresa, o.nordem", " order by substring(o.nordem from 1)", " order by o.datacadastro",
                                " order by o.datapentrega", " order by o.dataentrega", " order by o.dataconclusao",
                                " order by o.nomecliente", " order by o.vendedor", " order by o.tecnico",
                                " order by o.descricao", " order by o.situacao", " order by o.tipoatendimento"};

// An empty result means no period filter, and callers test for it. The last two columns use the
// alias t, which exists only in the outsourced services' statement; elsewhere those two values
// must not reach the SQL.
QString coluna_data(DataOS d)
{
    switch (d) {
    case DataOS::Nenhum: return {};
    case DataOS::Cadastro: return QStringLiteral("o.datacadastro");
    case DataOS::PrazoEntrega: return QStringLiteral("o.datapentrega");
    case DataOS::Entrega: return QStringLiteral("o.dataentrega");
    case DataOS::Conclusao: return QStringLiteral("o.dataconclusao");
    case DataOS::Remessa: return QStringLiteral("t.dataenvio");
    case DataOS::Retorno: return QStringLiteral("t.dataretorno");
    }
    return {};
}

// The filters every report shares, in the order the listing adds them; the client's name only
// where the report offers it.
void condicoes_os(ComandoRelatorio& c, const FiltroOS& f, bool nomeCliente, const QString& parte)
{
    c.empresas(QStringLiteral("o.empresa"), f.empresas);
    if (const QString col = coluna_data(f.data); !col.isEmpty())
        c.periodo(col, QStringLiteral("data"), f.de, f.ate, ComandoRelatorio::DataVazia::PontaAberta);
    c.igual(QStringLiteral("o.idvendedor"), QStringLiteral("vendedor"), f.vendedor);
    c.igual(QStringLiteral("o.idtecnico"), QStringLiteral("tecnico"), f.tecnico);
    if (nomeCliente)
        c.contem(QStringLiteral("o.nomecliente"), QStringLiteral("cliente"), f.cliente);
    // `parte` is the column that holds the code. The typed code is trimmed because a stray blank
    // would take part in the comparison.
    c.como(parte, QStringLiteral("codparte"), f.codCliente.trimmed());
}

// Each ticked status is its own value; none ticked lists nothing.
void situacoes(ComandoRelatorio& c, const QStringList& s)
{
    // The condition compares 0 with a bound 1 and is false for every row, so the statement still
    // runs and returns its columns with no rows. Leaving the filter out would list all statuses
    // instead.
    if (s.isEmpty()) {
        c.condicao(QStringLiteral("0 = :nenhuma"), QStringLiteral("nenhuma"), 1);
        return;
    }
    // Two statuses give the parameters situacao1 and situacao2, each bound to its own value, and
    // one `in` list naming both. The text varies with the number of statuses, never with their
    // contents.
    QStringList nomes;
    for (int i = 0; i < s.size(); ++i) {
        const QString p = QStringLiteral("situacao%1").arg(i + 1);
        nomes << db::searchParam(p);
        c.liga(p, s[i]);
    }
    // condicao takes a parameter along with its text, so situacao1 is passed again with the value
    // it already has.
    c.condicao(QStringLiteral("o.situacao in (") + nomes.join(QStringLiteral(", ")) + u')', QStringLiteral("situacao1"), s[0]);
}

} // namespace

QStringList situacoes_os(db::Database& db, int empresa)
{
    QStringList r;
    const auto linhas = db::le_linhas(db, QStringLiteral("select idostipo, situacao from ostipo where empresa = :pempresa order by situacao"),
                                      {{QStringLiteral("pempresa"), empresa}});
    // Only the first row in name order is looked at: a null or zero id there gives an empty list,
    // even if other rows follow.
    if (linhas.empty() || linhas.front().value(QStringLiteral("IDOSTIPO")).toLongLong() == 0)
        return r;
    for (const QVariantMap& l : linhas)
        r << l.value(QStringLiteral("SITUACAO")).toString();
    return r;
}

// A date that is not set prints as nothing, since an invalid QDate formats to an empty string; the
// separator stays, as in "FILTRO POR DATA DE ENTREGA:  À 31/03/2026".
QString subtitulo_data_os(DataOS data, const QDate& de, const QDate& ate)
{
    QString prefixo;
    switch (data) {
    case DataOS::Cadastro: prefixo = SO("FILTRO POR DATA DE CADASTRO: "); break;
    case DataOS::PrazoEntrega: prefixo = SO("FILTRO POR PRAZO DE CONCLUSÃO: "); break;
    case DataOS::Entrega: prefixo = SO("FILTRO POR DATA DE ENTREGA: "); break;
    case DataOS::Conclusao: prefixo = SO("FILTRO POR DATA DE CONCLUSÃO: "); break;
    case DataOS::Remessa: prefixo = SO("FILTRO POR DATA DE REMESSA: "); break;
    case DataOS::Retorno: prefixo = SO("FILTRO POR DATA DE RETORNO: "); break;
    case DataOS::Nenhum: return {};
    }
    // MM is the month in Qt's date format, unlike the lower-case mm in the report and spreadsheet
    // masks.
    return prefixo + de.toString(QStringLiteral("dd/MM/yyyy")) + SO(" À ") + ate.toString(QStringLiteral("dd/MM/yyyy"));
}

namespace {
// The period's orders are chosen and sorted on their own, then read whole again by their record
// key: sorting the printed columns of a month cost more than reading them twice.
db::Consulta ordens_filtradas(const QString& colunas, const FiltroOS& f)
{
    // The record key is carried out under the name registro because the outer select needs it to
    // find the same record again. The conditions are added to this inner select, before it is
    // wrapped.
    ComandoRelatorio c(QStringLiteral("select o.rdb$db_key as registro, o.* from ordemservico o where o.nordem is not null"));
    condicoes_os(c, f, true, QStringLiteral("o.idcliente"));
    situacoes(c, f.situacoes);
    db::Consulta r = c.consulta();
    // Only the text is replaced; the parameters collected in r still belong to the placeholders
    // inside the parentheses. `colunas` has to use the alias d, the second reading, while the
    // order clause uses o. A record key matches one record, so the join neither repeats nor drops
    // an order.
    r.sql = QStringLiteral("select ") + colunas + QStringLiteral(" from (") + r.sql
            + QStringLiteral(") o left join ordemservico d on d.rdb$db_key = o.registro") + clausula_ordem(ordensOS, f.ordem);
    return r;
}
} // namespace

db::Consulta relatorio_oss(const FiltroOS& f, bool textos)
{
    // The two null casts keep REPARO and DEFEITO in the result when the texts are not wanted, so
    // the column names are the same in both cases. The invoicing date is a subselect rather than a
    // join: an order invoiced on 05/03 and 20/03 stays one row showing 20/03, and one never
    // invoiced shows null.
    return ordens_filtradas(
        QStringLiteral("d.idordem, d.nordem, d.nomecliente, d.descricao, d.tecnico, d.situacao, d.vltotal, ")
            + (textos ? QStringLiteral("d.reparo, d.defeito, ") : QStringLiteral("cast(null as varchar(1)) as reparo, cast(null as varchar(1)) as defeito, "))
            + QStringLiteral("d.empresa, d.idcliente, d.nserie, d.vendedor, d.dataconclusao, d.datacadastro, d.dataentrega, "
                             "d.datapentrega, d.vlpecas, d.vlservicos, "
                             "(select max(f.datafat) from fatos f where f.idos = d.idordem) as datafat"),
        f);
}

db::Consulta relatorio_tecnico_oss(const FiltroOS& f)
{
    // The count takes the name IDORDEM, which the technician page prints and sums. The name goes
    // through max because the grouping is by id: orders of one technician saved under two
    // spellings still make one row.
    ComandoRelatorio c(QStringLiteral("select count(o.idordem) as idordem, max(o.tecnico) as tecnico from ordemservico o "
                                      "where o.nordem is not null"));
    condicoes_os(c, f, true, QStringLiteral("o.idcliente"));
    situacoes(c, f.situacoes);
    db::Consulta r = c.consulta();
    // Added after the filters, as group by must follow the where clause. "order by 2" is the
    // technician's name; f.ordem is not used, since its columns are not part of the grouping.
    r.sql += QStringLiteral(" group by o.idtecnico order by 2");
    return r;
}

db::Consulta exportacao_oss(const FiltroOS& f)
{
    // The order of these columns matters: planilha_oss pairs them with its headings by position.
    return ordens_filtradas(QStringLiteral("d.nordem, d.nomecliente, d.descricao, d.nserie, d.datacadastro, d.datapentrega, "
                                           "d.dataentrega, d.dataconclusao, d.horaini, d.horafin, d.tecnico, d.situacao, "
                                           "d.tipoatendimento, d.localatendimento, d.defeito, d.reparo, d.nfiscal, d.nfiscaldata, "
                                           "d.vlpecas, d.vlservicos, d.vltotal"),
                            f);
}

sheet::Gravacao planilha_oss(db::Database& db, const FiltroOS& f, const QString& arquivo)
{
    const QString data = QStringLiteral("dd/mm/yyyy");
    // The quotes belong to the spreadsheet format and make "R$ " literal text.
    const QString reais = QStringLiteral("\"R$ \"#,##0.00");
    // One entry for each column of exportacao_oss, in the same order. A column added in one place
    // must be added at the same position in the other, and the index list in the row loop below
    // shifted.
    const std::vector<sheet::Column> colunas = {
        {SO("N. da OS")}, {SO("Cliente"), {}, 50}, {SO("Descrição"), {}, 50}, {SO("N. de Serie")},
        {SO("Data de Cadastro"), data}, {SO("Prazo de Entrega"), data}, {SO("Data de Entrega"), data},
        {SO("Data de Conclusão"), data}, {SO("Hora Inicio")}, {SO("Hora Final")}, {SO("Técnico Responsável")},
        {SO("Situação da OS")}, {SO("Tipo de Atendimento")}, {SO("Local de Atendimento")}, {SO("Defeito"), {}, 100},
        {SO("Reparo"), {}, 100}, {SO("Nota Fiscal")}, {SO("Data Emissão NF"), data}, {SO("Valor Produtos"), reais},
        {SO("Valor Serviços"), reais}, {SO("Valor Total"), reais}};
    const db::Consulta c = exportacao_oss(f);
    db::Query q(db, c.sql);
    for (auto it = c.parametros.cbegin(); it != c.parametros.cend(); ++it)
        q.bind(it.key(), it.value());
    q.open();
    std::vector<QVariantList> linhas;
    // All rows are gathered in memory before the file is written, so a wide period costs memory in
    // proportion.
    for (; !q.eof(); q.next()) {
        // The indexes listed are the text columns. Those left out are the dates, 4 to 7 and 17,
        // and the money, 18 to 20, which keep their type so that the column formats apply.
        QVariantList l = q.row();
        // texts as texts, an empty one when null; dates and money stay empty
        for (int i : {0, 1, 2, 3, 8, 9, 10, 11, 12, 13, 14, 15, 16})
            l[i] = l[i].isNull() ? QVariant(QString()) : QVariant(l[i].toString());
        linhas.push_back(std::move(l));
    }
    return sheet::writeXlsx(arquivo, colunas, linhas, SO("Ordens de Serviço"), 0x9CCFFF);
}

db::Consulta relatorio_os_produtos(const FiltroOSProd& f)
{
    // The first four entries sort by the order, through the wrapped select o; the last sorts by
    // the line's description and needs the joined osprod.
    static const char* const ordens[] = {" order by o.empresa, o.nordem", " order by substring(o.nordem from 1)", " order by o.datacadastro",
                                         " order by o.nomecliente", " order by e.descricao"};
    // The period's orders first, through the date index, sorted on their own; then their lines
    // through the order's index and the order read whole again by its record key. Outer joins
    // keep the engine from starting at the part lines; the null tests make them inner. The product
    // is looked up through its code's index only: the company's would be read whole per line.
    ComandoRelatorio ordens_periodo(QStringLiteral("select o.rdb$db_key as registro, o.* from ordemservico o where 1 = 1"));
    // "1 = 1" excludes nothing and gives the conditions a where clause to follow. Orders without a
    // number are not left out here, unlike in the listing.
    ordens_periodo.empresas(QStringLiteral("o.empresa"), f.empresas);
    // Remessa and Retorno are passed over because this statement has no alias t; with either of
    // them no period is applied.
    if (const QString col = coluna_data(f.data); !col.isEmpty() && f.data != DataOS::Remessa && f.data != DataOS::Retorno)
        ordens_periodo.periodo(col, QStringLiteral("data"), f.de, f.ate, ComandoRelatorio::DataVazia::PontaAberta);
    ordens_periodo.contem(QStringLiteral("o.nomecliente"), QStringLiteral("cliente"), f.cliente);
    ordens_periodo.como(QStringLiteral("o.idcliente"), QStringLiteral("codparte"), f.codCliente.trimmed());
    situacoes(ordens_periodo, f.situacoes);
    const db::Consulta o = ordens_periodo.consulta();

    // Both the line and the order have a description, so the order's is returned as DESCOS. The
    // where clause drops orders with no lines and lines whose product is not found in the same
    // company.
    ComandoRelatorio c(QStringLiteral("select e.nprod, e.descricao, e.qtde, e.valor, e.valortotal, d.nordem, d.descricao as descos, "
                                      "d.idcliente, d.nomecliente, d.dataentrega, d.datacadastro, d.datapentrega, d.dataconclusao, "
                                      "d.nserie, d.empresa, p.grupo, p.precocompra from (")
                       + o.sql
                       + QStringLiteral(") o left join osprod e on e.idordem = o.idordem and e.empresa = o.empresa "
                                        "left join produtos p on p.nprod = e.nprod and p.empresa + 0 = e.empresa "
                                        "left join ordemservico d on d.rdb$db_key = o.registro "
                                        "where e.idordem is not null and p.nprod is not null"));
    // The wrapped text brings the first statement's placeholders but not their values, so each is
    // bound again here. The names used below, produto and codproduto, must stay different from the
    // ones already taken.
    for (auto it = o.parametros.cbegin(); it != o.parametros.cend(); ++it)
        c.liga(it.key(), it.value());
    c.contem(QStringLiteral("e.descricao"), QStringLiteral("produto"), f.produto);
    c.como(QStringLiteral("e.nprod"), QStringLiteral("codproduto"), f.codProduto.trimmed());
    // numbers are per company: a group is one company's order
    if (f.agrupado) {
        // The chosen order is ignored: the grouped page needs the lines of one order together. If
        // companies 1 and 2 both have an order 100, sorting by company next keeps their lines from
        // mixing.
        db::Consulta r = c.consulta();
        r.sql += QStringLiteral(" order by substring(o.nordem from 1), o.empresa");
        return r;
    }
    return c.ordenado(ordens, f.ordem);
}

namespace {
// Shared by both service reports: `alias` is the table of the lines, `parte` the column compared
// with the party's code, and `remessa` tells whether that table has the sending and return dates.
// The array reference fixes the size, so an order list without exactly five entries does not
// compile.
db::Consulta servicos(const QString& inicio, const FiltroOSServ& f, const QString& alias, const QString& parte,
                      const char* const (&ordens)[5], bool remessa)
{
    ComandoRelatorio c(inicio);
    c.empresas(QStringLiteral("o.empresa"), f.empresas);
    // These two dates belong to the outsourced line. Without `remessa` the period is skipped for
    // them, as the column would name a table the statement does not join.
    const bool propria = f.data == DataOS::Remessa || f.data == DataOS::Retorno;
    if (const QString col = coluna_data(f.data); !col.isEmpty() && (remessa || !propria))
        c.periodo(col, QStringLiteral("data"), f.de, f.ate, ComandoRelatorio::DataVazia::PontaAberta);
    c.contem(alias + QStringLiteral(".descricao"), QStringLiteral("servico"), f.servico);
    c.como(alias + QStringLiteral(".nservico"), QStringLiteral("codservico"), f.codServico.trimmed());
    c.como(parte, QStringLiteral("codparte"), f.codParte.trimmed());
    situacoes(c, f.situacoes);
    return c.ordenado(ordens, f.ordem);
}
} // namespace

db::Consulta relatorio_os_servicos(const FiltroOSServ& f)
{
    static const char* const ordens[] = {" order by o.empresa, o.nordem", " order by substring(o.nordem from 1)", " order by o.datacadastro",
                                         " order by o.nomecliente", " order by s.descricao"};
    // The join compares the company as well as the id, and a line without a matching order is
    // dropped.
    return servicos(QStringLiteral("select s.nservico, s.descricao, s.qtde, s.valor, s.valortotal, o.nordem, o.datacadastro, o.empresa "
                                   "from osserv s join ordemservico o on o.idordem = s.idordem and o.empresa = s.empresa "
                                   "where o.nordem is not null"),
                    f, QStringLiteral("s"), QStringLiteral("o.idcliente"), ordens, false);
}

db::Consulta relatorio_os_servicos_terc(const FiltroOSServ& f)
{
    // The same positions as in the services report, except that the fourth sorts by the supplier
    // instead of the client.
    static const char* const ordens[] = {" order by o.empresa, o.nordem", " order by substring(o.nordem from 1)", " order by o.datacadastro",
                                         " order by t.fornecedor", " order by t.descricao"};
    // The party is the supplier here, so codParte is compared with t.codfornecedor and the client
    // is not filtered.
    return servicos(QStringLiteral("select o.nordem, o.datacadastro, o.empresa, t.codfornecedor, t.fornecedor, t.nservico, "
                                   "t.descricao, t.qtde, t.valor, t.valortotal, t.dataenvio, t.dataretorno from osservterc t "
                                   "join ordemservico o on o.idordem = t.idordem and o.empresa = t.empresa "
                                   "where o.nordem is not null"),
                    f, QStringLiteral("t"), QStringLiteral("t.codfornecedor"), ordens, true);
}

// Trimmed so that a setting of blanks counts as empty and TRelOSs2Form falls back to its own
// heading.
QString nome_descricao_os() { return config::coluna(QStringLiteral("OS_NOMDESC")).trimmed(); }
