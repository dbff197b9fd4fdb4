/*
 * Builds the SQL and side data of the service-order list for one company. A search passes through
 * consulta, which resolves each filter row by its displayed name against the rules from regras,
 * then appends conditions to a fixed select while collecting the bound parameters beside it. The
 * names offered by tipos_filtro and the names in those rules have to agree, as the text is the
 * only link between them. The remaining functions read preset filter values, status colours and
 * counts for the information panel, or reduce the ticked rows to what an invoice or a number list
 * needs.
 */
#include "service_orders/lista/lista_os.h"

#include "core/config.h"
#include "core/documentos/linhas.h"
#include "service_orders/os/ordens.h"
#include "platform/db/Query.h"
#include "platform/money/Dinheiro.h"

namespace oslista {

namespace {

// How a kind becomes a condition: the column, and whether the value is looked for inside it
// (upper case, between wildcards) or matched as a "like" pattern of its own.
struct Regra
{
    // Compared whole and case-sensitively with the kind chosen in a filter row, so it is both the
    // displayed text and the lookup key.
    QString tipo;
    // Concatenated into the SQL, as a column name cannot be a bound parameter; it must come from
    // this code, never from typed text.
    QString coluna;
    bool contem = false;
};

// The order here is the order tipos_filtro offers. Renaming a kind that has preset values also
// means changing the comparison in valores_filtro, which repeats the text.
const std::vector<Regra>& fixas()
{
    static const std::vector<Regra> r{
        {QStringLiteral("por Nº da OS"), QStringLiteral("nordem")},
        {QStringLiteral("por Protocolo"), QStringLiteral("nprotocolo")},
        {QStringLiteral("por Equipamento"), QStringLiteral("descricao"), true},
        {QStringLiteral("por Nº de Serie"), QStringLiteral("nserie")},
        {QStringLiteral("por Marca"), QStringLiteral("marca")},
        {QStringLiteral("por Cod. Cliente"), QStringLiteral("idcliente")},
        {QStringLiteral("por Cliente"), QStringLiteral("nomecliente"), true},
        {QStringLiteral("por Solicitante"), QStringLiteral("solicitante"), true},
        {QStringLiteral("por Vendedor"), QStringLiteral("vendedor"), true},
        {QStringLiteral("por Técnico"), QStringLiteral("tecnico"), true},
        {QStringLiteral("por Tipo de Atendimento"), QStringLiteral("tipoatendimento")},
        {QStringLiteral("por Local de Atendimento"), QStringLiteral("localatendimento")},
        {QStringLiteral("por NF Serviço"), QStringLiteral("nfiscal")},
        {QStringLiteral("por NF Produto"), QStringLiteral("nfiscalprod")},
        {QStringLiteral("por Centro de Custo"), QStringLiteral("centrocusto")},
        {QStringLiteral("por Garantia Serviços"), QStringLiteral("garantia")},
    };
    return r;
}

// Joins the fixed rules with the configured names. Lookups take the first match, so a configured
// name equal to a fixed kind resolves to the fixed column. The campos switch is not consulted
// here, only in tipos_filtro.
std::vector<Regra> regras(const NomesOS& n)
{
    std::vector<Regra> r = fixas();
    // The array counts from 0 and the columns from 1: a name in campo[2] filters on campo3. An
    // empty name adds no rule.
    for (int i = 0; i < 6; ++i)
        if (!n.campo[size_t(i)].isEmpty())
            r.push_back({n.campo[size_t(i)], QStringLiteral("campo%1").arg(i + 1)});
    if (!n.nomDesc.isEmpty())
        r.push_back({n.nomDesc, QStringLiteral("descricao"), true});
    if (!n.nomSerie.isEmpty())
        r.push_back({n.nomSerie, QStringLiteral("nserie")});
    return r;
}

// The left join keeps orders whose status has no row in OSTIPO; their colours come back null. The
// text ends inside the where clause because consulta appends " and ..." to it. consulta also
// searches for two exact pieces of this text, blanks and case included, so an edit to the from or
// where part must be repeated there, or the replacement silently does nothing and the alias b
// stays undefined.
const QString kCabeca = QStringLiteral(
    "select o.IDORDEM, o.EMPRESA, o.NORDEM, o.DATACADASTRO, o.NPROTOCOLO, o.IDCLIENTE, o.NOMECLIENTE, o.SOLICITANTE, o.DESCRICAO,"
    " o.NSERIE, o.MARCA, o.SITUACAO, o.VENDEDOR, o.TECNICO, o.DATAPENTREGA, o.DATAPENTREGADIAS, o.DATACONCLUSAO, o.DATAENTREGA,"
    " o.HORAINI, o.HORAFIN, o.TIPOATENDIMENTO, o.LOCALATENDIMENTO, o.CAMPO1, o.CAMPO2, o.CAMPO3, o.CAMPO4, o.CAMPO5, o.CAMPO6,"
    " o.VOLTS, o.VLPECAS, o.VLSERVICOS, o.VLTOTAL, o.FORMADEPAGTO, o.CENTROCUSTO, o.PLANODECONTA, S.COR, S.CORFUNDO"
    " from ORDEMSERVICO o left join OSTIPO s on s.empresa = o.empresa and s.situacao = o.situacao where o.empresa = :pempresa");

} // namespace

NomesOS nomes_os()
{
    NomesOS n;
    const os::ConfigOS c = os::config_os();
    n.nomDesc = c.nomDesc;
    n.nomSerie = c.nomSerie;
    n.campos = config::campos_os();
    // config::campo_os is asked for 1 to 6, while the array holds the answers at 0 to 5.
    for (int i = 0; i < 6; ++i)
        n.campo[size_t(i)] = config::campo_os(i + 1);
    return n;
}

// Gives the kinds in display order: fixed ones, the two configured names, then the custom fields
// if campos is on. The order differs from regras, which does no harm because kinds are found by
// name, not by position.
QStringList tipos_filtro(const NomesOS& n)
{
    QStringList r;
    for (const Regra& x : fixas())
        r << x.tipo;
    if (!n.nomDesc.isEmpty())
        r << n.nomDesc;
    if (!n.nomSerie.isEmpty())
        r << n.nomSerie;
    if (n.campos)
        for (const QString& c : n.campo)
            if (!c.isEmpty())
                r << c;
    return r;
}

// Returns the preset values for a kind. An empty list means either that the kind has no presets,
// in which case the database is not touched, or that its group has no rows for the company.
QStringList valores_filtro(db::Database& db, int empresa, const QString& tipo)
{
    QString grupo;
    if (tipo == QLatin1String("por Marca"))
        grupo = QStringLiteral("MARC");
    else if (tipo == QLatin1String("por Tipo de Atendimento"))
        grupo = QStringLiteral("OSTP");
    else if (tipo == QLatin1String("por Local de Atendimento"))
        grupo = QStringLiteral("OSLC");
    else if (tipo == QLatin1String("por Centro de Custo"))
        grupo = QStringLiteral("CC");
    else if (tipo == QStringLiteral("por Garantia Serviços"))
        return {QStringLiteral("Sim"), QStringLiteral("Não")};
    else
        return {};
    db::Query q(db, QStringLiteral("select descricao from grupofin where tipo = :tipo and empresa = :pempresa order by descricao"));
    q.bind(QStringLiteral("tipo"), grupo).bind(QStringLiteral("pempresa"), empresa);
    QStringList r;
    for (q.open(); !q.eof(); q.next())
        r << q.value(0).toString();
    return r;
}

// The columns the list may be sorted by, in upper case because consulta upper-cases the request
// before looking it up. It works as an allow-list: a name missing here never reaches the ORDER BY.
const QStringList& campos_lista()
{
    static const QStringList c{
        QStringLiteral("NORDEM"), QStringLiteral("NPROTOCOLO"), QStringLiteral("DATACADASTRO"), QStringLiteral("DATAPENTREGA"),
        QStringLiteral("DATAPENTREGADIAS"), QStringLiteral("DATACONCLUSAO"), QStringLiteral("DATAENTREGA"), QStringLiteral("HORAINI"),
        QStringLiteral("HORAFIN"), QStringLiteral("IDCLIENTE"), QStringLiteral("NOMECLIENTE"), QStringLiteral("SOLICITANTE"),
        QStringLiteral("DESCRICAO"), QStringLiteral("MARCA"), QStringLiteral("NSERIE"), QStringLiteral("CAMPO1"), QStringLiteral("CAMPO2"),
        QStringLiteral("CAMPO3"), QStringLiteral("CAMPO4"), QStringLiteral("CAMPO5"), QStringLiteral("CAMPO6"), QStringLiteral("VOLTS"),
        QStringLiteral("SITUACAO"), QStringLiteral("TECNICO"), QStringLiteral("VENDEDOR"), QStringLiteral("TIPOATENDIMENTO"),
        QStringLiteral("LOCALATENDIMENTO"), QStringLiteral("VLPECAS"), QStringLiteral("VLSERVICOS"), QStringLiteral("VLTOTAL"),
        QStringLiteral("FORMADEPAGTO"), QStringLiteral("CENTROCUSTO"), QStringLiteral("PLANODECONTA"), QStringLiteral("COR"),
        QStringLiteral("CORFUNDO")};
    return c;
}

// Returns the statement with its named parameters. Values are bound, and only column names from
// the rules and lists above are written into the text. Parameters are numbered by position, s0
// onwards for statuses and f1 to f3 for filter rows, so a skipped row leaves a gap instead of
// shifting the others.
Comando consulta(const Pesquisa& p, const NomesOS& n, int empresa, const QString& ordem, bool desc)
{
    Comando c;
    const std::vector<Regra> rs = regras(n);
    // A client-name fragment reads the narrow copy of the orders, which then leads the join. The
    // engine tries a row's conditions in their written order, and the fragment refuses nearly every
    // row: it comes first, so the status list is compared only on the rows it lets through.
    QStringList nomes;
    // A first pass over the filter rows, needed because the choice of leading table must be known
    // before any other condition is written. It binds the name fragments itself; the later pass
    // skips them.
    for (int i = 0; i < 3; ++i) {
        const Filtro& f = p.filtros[size_t(i)];
        const auto r = std::find_if(rs.begin(), rs.end(), [&](const Regra& x) { return x.tipo == f.tipo; });
        if (r != rs.end() && r->contem && r->coluna == QLatin1String("nomecliente") && !f.valor.trimmed().isEmpty()) {
            // The column is compared as stored, without upper(), while the value is upper-cased.
            // Under a case-sensitive collation the match therefore depends on the narrow copy
            // holding names in upper case.
            nomes << QStringLiteral("b.nomecliente like :f%1").arg(i + 1);
            c.parametros.insert(QStringLiteral("f%1").arg(i + 1), u'%' + f.valor.trimmed().toUpper() + u'%');
        }
    }
    const bool estreita = !nomes.isEmpty();
    c.sql = kCabeca;
    if (estreita) {
        c.sql.replace(QStringLiteral(" from ORDEMSERVICO o left join"),
                      QStringLiteral(" from ORDEMSERVICO_BUSCA b join ORDEMSERVICO o on o.idordem = b.idordem left join"));
        // With "ana" in row 1 and "sil" in row 3, both by client name, the clause becomes "where
        // b.nomecliente like :f1 and b.nomecliente like :f3 and b.empresa = :pempresa".
        c.sql.replace(QStringLiteral(" where o.empresa = :pempresa"),
                      QStringLiteral(" where ") + nomes.join(QStringLiteral(" and ")) + QStringLiteral(" and b.empresa = :pempresa"));
    }
    // The status condition follows the leading table; the date, priority and remaining filter
    // conditions stay on o, which is joined in both forms.
    const QString t = estreita ? QStringLiteral("b") : QStringLiteral("o");
    c.parametros.insert(QStringLiteral("pempresa"), empresa);
    // The closing blank is the status list's own: with nothing ticked only one-blank statuses match.
    QStringList itens;
    for (int i = 0; i < p.situacoes.size(); ++i) {
        itens << QStringLiteral(":s%1").arg(i);
        c.parametros.insert(QStringLiteral("s%1").arg(i), p.situacoes[i]);
    }
    // Two ticked statuses give "in (:s0, :s1, ' ')". The literal also keeps the list from being
    // empty, which would be a syntax error, and lets orders with a blank status through whatever
    // is ticked.
    itens << QStringLiteral("' '");
    c.sql += QStringLiteral(" and %1.situacao in (").arg(t) + itens.join(QStringLiteral(", ")) + u')';

    // Indexed by the numeric value of PorData, so its enumerators and these columns must keep the
    // same order. The empty first entry stands for no date condition.
    static const QString datas[] = {QString(), QStringLiteral("datacadastro"), QStringLiteral("datapentrega"),
                                    QStringLiteral("dataentrega"), QStringLiteral("dataconclusao"), QStringLiteral("dataalt")};
    if (p.porData != PorData::Nenhum) {
        // Both ends are included. Orders with a null in the chosen date column drop out, and a
        // start later than the end matches nothing.
        c.sql += QStringLiteral(" and o.%1 between :dini and :dfim").arg(datas[int(p.porData)]);
        c.parametros.insert(QStringLiteral("dini"), p.inicio);
        c.parametros.insert(QStringLiteral("dfim"), p.fim);
    }
    if (!p.prioridade.isEmpty()) {
        c.sql += QStringLiteral(" and o.prioridade = :prioridade");
        c.parametros.insert(QStringLiteral("prioridade"), p.prioridade);
    }
    for (int i = 0; i < 3; ++i) {
        const Filtro& f = p.filtros[size_t(i)];
        const QString v = f.valor.trimmed();
        if (v.isEmpty())
            continue;
        const auto r = std::find_if(rs.begin(), rs.end(), [&](const Regra& x) { return x.tipo == f.tipo; });
        // An unknown kind is ignored rather than refused, so the list is simply not narrowed by
        // that row.
        if (r == rs.end() || (r->contem && estreita && r->coluna == QLatin1String("nomecliente")))
            continue; // a name fragment stands at the head
        const QString nome = QStringLiteral("f%1").arg(i + 1);
        if (r->contem) {
            c.sql += QStringLiteral(" and upper(o.%1) like :%2").arg(r->coluna, nome);
            // " motor " is bound as "%MOTOR%". A % or _ typed inside the value keeps its meaning
            // as a wildcard.
            c.parametros.insert(nome, u'%' + v.toUpper() + u'%');
        } else if (v.contains(u'%') || v.contains(u'_')) {
            // Here the user's own pattern is bound as typed, without a change of case: "12%" finds
            // 12, 120 and 1234.
            c.sql += QStringLiteral(" and o.%1 like :%2").arg(r->coluna, nome);
            c.parametros.insert(nome, v);
        } else {
            // a pattern without wildcards matches the whole value: an equality the index answers
            c.sql += QStringLiteral(" and o.%1 = :%2").arg(r->coluna, nome);
            c.parametros.insert(nome, v);
        }
    }
    const QString campo = ordem.toUpper();
    // An empty or unlisted sort column leaves the statement without an ORDER BY, so the row order
    // is then up to the database.
    if (campos_lista().contains(campo)) {
        // The two colour columns come from the status table and need its alias; the others in the
        // list belong to the order.
        const bool status = campo == QLatin1String("COR") || campo == QLatin1String("CORFUNDO");
        c.sql += QStringLiteral(" ORDER BY %1.%2").arg(status ? QStringLiteral("s") : QStringLiteral("o"), campo);
        if (desc)
            c.sql += QStringLiteral(" DESC");
    }
    return c;
}

// Label i describes contagens[i] as filled by informacoes, so the two orders must change together.
const std::array<QString, 7>& rotulos_informacoes()
{
    static const std::array<QString, 7> r{QStringLiteral("Cadastradas Hoje: "), QStringLiteral("Concluídas Hoje: "),
                                          QStringLiteral("Prazo de Conclusão Hoje: "), QStringLiteral("Prazo de Conclusão D+1: "),
                                          QStringLiteral("Prazo de Conclusão D+2: "), QStringLiteral("Última Alteração Hoje: "),
                                          QStringLiteral("Alterações de Histórico Hoje: ")};
    return r;
}

// Reads the statuses with a count of 0, without counting orders. A status stored twice with
// different colours appears twice.
std::vector<Informacoes::Situacao> situacoes_os(db::Database& db, int empresa)
{
    db::Query q(db, QStringLiteral("select situacao, cor, corfundo from ostipo where empresa = :pempresa order by situacao, cor"));
    q.bind(QStringLiteral("pempresa"), empresa);
    std::vector<Informacoes::Situacao> r;
    for (q.open(); !q.eof(); q.next())
        r.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), 0});
    return r;
}

// Runs six dated counts on the orders, one on the history and one query for the statuses. The
// caller passes the day, so all of them refer to the same one.
Informacoes informacoes(db::Database& db, int empresa, const QDate& hoje)
{
    Informacoes r;
    const QString base = QStringLiteral("select count(idordem) from ordemservico where empresa = :pempresa and ");
    const QString condicoes[] = {QStringLiteral("datacadastro = :d"), QStringLiteral("dataconclusao = :d"),
                                 QStringLiteral("datapentrega = :d"), QStringLiteral("datapentrega = :d"),
                                 QStringLiteral("datapentrega = :d"), QStringLiteral("dataalt = :d")};
    // Runs parallel to condicoes: entries 2 to 4 share a condition and differ only in the offset.
    // These are calendar days, so on a Friday D+2 counts Sunday.
    const int dias[] = {0, 0, 0, 1, 2, 0};
    for (int i = 0; i < 6; ++i)
        r.contagens[size_t(i)] = db::scalar(db, base + condicoes[i], {{QStringLiteral("pempresa"), empresa}, {QStringLiteral("d"), hoje.addDays(dias[i])}})
                                     .toInt();
    // Counts history rows, not distinct orders: an order with three entries that day adds three.
    r.contagens[6] = db::scalar(db, QStringLiteral("select count(idordem) from oshist where empresa = :pempresa and data = :d"),
                                {{QStringLiteral("pempresa"), empresa}, {QStringLiteral("d"), hoje}})
                         .toInt();
    // each status counted through the narrow copy's index (a GROUP BY would sort every row)
    db::Query q(db, QStringLiteral("select s.situacao, s.cor, s.corfundo, (select count(*) from ordemservico_busca b"
                                   " where b.empresa = s.empresa and b.situacao = s.situacao) tot"
                                   " from ostipo s where s.empresa = :pempresa order by s.situacao, s.cor"));
    q.bind(QStringLiteral("pempresa"), empresa);
    // A status without orders still appears, with 0. One stored under two colours shows its full
    // count on both rows, so the counts need not add up to the number of orders.
    for (q.open(); !q.eof(); q.next())
        r.situacoes.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toInt()});
    return r;
}

} // namespace oslista

namespace oslista {

// Gathers the ticked orders for one invoice. Either erro is set and the rest stays empty, or the
// numbers, ids, client and both totals are filled; callers must check erro first.
SelecaoNFe selecao_nfe(const std::vector<QVariantMap>& marcadas)
{
    SelecaoNFe s;
    if (marcadas.empty()) {
        s.erro = QStringLiteral("Marque as OSs desejadas");
        return s;
    }
    money::Decimal serv, pecas;
    for (const QVariantMap& l : marcadas) {
        const QString cli = l.value(QStringLiteral("IDCLIENTE")).toString();
        // An empty number list marks the first row, whose client becomes the reference. Later rows
        // are compared by client id alone, so a differing name does not matter.
        if (s.numeros.isEmpty()) {
            s.idcliente = cli;
            s.nomecliente = l.value(QStringLiteral("NOMECLIENTE")).toString();
        } else if (cli != s.idcliente) {
            // Returns a fresh object so that nothing gathered from the earlier rows leaves with
            // the error.
            return SelecaoNFe{{}, {}, {}, {}, QStringLiteral("Não foi possível exportar as OSs p/ a NFe pois são de clientes diferentes!")};
        }
        s.numeros << l.value(QStringLiteral("NORDEM")).toString();
        s.idordens += l.value(QStringLiteral("IDORDEM")).toString() + u',';
        serv += documentos::decimal(l.value(QStringLiteral("VLSERVICOS")));
        pecas += documentos::decimal(l.value(QStringLiteral("VLPECAS")));
    }
    // Each id was added with a comma after it, and the 0 completes the list: ids 101 and 107 give
    // "101,107,0".
    s.idordens += u'0';
    s.servicos = serv;
    s.pecas = pecas;
    return s;
}

// Keeps the order of the ticked rows and makes no check on the client, unlike selecao_nfe; no rows
// give an empty list.
QStringList numeros_marcados(const std::vector<QVariantMap>& marcadas)
{
    QStringList r;
    for (const QVariantMap& l : marcadas)
        r << l.value(QStringLiteral("NORDEM")).toString();
    return r;
}

} // namespace oslista
