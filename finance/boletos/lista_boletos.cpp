/*
 * Builds the statement behind the boleto list and reads and saves one boleto for its editor. The
 * option lists shown to the user and the arrays inside consulta_boletos share positions: a filter
 * carries only an index, and that index picks the SQL fragment. The query is assembled from fixed
 * fragments while the typed text, ids and dates travel as named parameters beside it. On the
 * editing side, le_boleto gives the record as first read, and grava_dados_boleto later lays the
 * user's changes over that same record inside one unit of work.
 */
#include "finance/boletos/lista_boletos.h"

#include "platform/db/Query.h"

namespace boletos {

// consulta_boletos reads situacao as a position in this order, so a status inserted or moved here
// needs the same change in its situacoes array. "Em Aberto" is the user's word for the stored
// status 'Remessa'.
const QStringList& filtros_situacao()
{
    static const QStringList f{QStringLiteral("Novo"), QStringLiteral("Em Aberto"), QStringLiteral("Liquidado"),
                               QStringLiteral("Cancelado"), QStringLiteral("Novo / Em Aberto")};
    return f;
}

// The position is the criterio switched on in consulta_boletos: 0 to 3 have their own case, and
// the last entry is served by the default branch.
const QStringList& criterios_boleto()
{
    static const QStringList c{QStringLiteral("por Cliente (Sacado)"), QStringLiteral("por Cód. Cliente"),
                               QStringLiteral("por Número de Documento"), QStringLiteral("por Nosso Número"),
                               QStringLiteral("por Cód.")};
    return c;
}

// Position 0, "Nenhum", means no period; 1 to 4 index the date columns in consulta_boletos.
const QStringList& filtros_data()
{
    static const QStringList d{QStringLiteral("Nenhum"), QStringLiteral("Emissão"), QStringLiteral("Vencimento"),
                               QStringLiteral("Recebimento"), QStringLiteral("Remessa")};
    return d;
}

ConsultaBoletos consulta_boletos(const FiltroBoletos& f)
{
    ConsultaBoletos c;
    // The inner join on contasrec_boletos leaves out receivables that have no boleto row, while
    // the left join keeps those whose client is gone, with the name still coming from the
    // receivable. Without coalesce a null valortaxa would make the whole total null; with it, a
    // valor of 100.00 and no fee gives 100.00. The text already has its where clause, so each
    // later fragment starts with " and".
    c.sql = QStringLiteral(
        "select cr.idcontarec, cr.ndoc, cr.datacad, cr.datavencto, cr.valor, cr.blt_conta, cr.parcela,"
        " cr.valor + coalesce(b.valortaxa, 0) as total, b.idboleto, b.especie2, b.nossonumero, b.moradiariap, b.moradiaria,"
        " b.multa, b.instrucao, b.datapagto, b.situacao2, b.aceite, b.datagera, b.historico, b.nossonumcompleto,"
        " b.demonstrativo, b.dataremessa, b.carac, b.valortaxa, c.cod as cli_cod, cr.cliente as cli_nome,"
        " c.cnpjcpf as cli_cpf, c.endereco as cli_end, c.numero as cli_numero, c.bairro as cli_bairro,"
        " c.cidade as cli_cidade, c.uf as cli_uf, c.cep as cli_cep, c.email1 as cli_mail1, c.email2 as cli_mail2"
        " from contasrec cr"
        " join grupofin gf on gf.descricao = cr.especie and gf.empresa = cr.empresa and gf.tipo = 'ES'"
        " join contasrec_boletos b on b.idcontarec = cr.idcontarec"
        " left join clientes c on c.cod = cr.idcliente and c.empresa = cr.empresa"
        " where gf.tipo2 = 'Boleto (a Prazo)' and cr.empresa = :e and cr.blt_conta = :conta");
    c.parametros = {{QStringLiteral("e"), f.empresa}, {QStringLiteral("conta"), f.idconta}};
    static const char* situacoes[] = {" and b.situacao2 in ('Novo')", " and b.situacao2 in ('Remessa')",
                                      " and b.situacao2 in ('Liquidado')", " and b.situacao2 in ('Cancelado')",
                                      " and b.situacao2 in ('Novo', 'Remessa')"};
    // An index out of range is pulled to the nearest end, so the list is filtered by status
    // whatever comes in: -1 becomes 0 ('Novo') and 7 becomes 4 ('Novo' or 'Remessa').
    c.sql += QString::fromLatin1(situacoes[qBound(0, f.situacao, 4)]);

    const QString t = f.texto.trimmed();
    if (!t.isEmpty()) {
        bool ok = false;
        switch (f.criterio) {
        case 0:
            // Both sides are in upper case, so the match ignores case. The escape clause names the
            // backslash that likeEscape's output relies on, so a "%" typed by the user is searched
            // as a character and the only wildcards are those added around the text.
            c.sql += QStringLiteral(" and upper(cr.cliente) like ") + db::searchParam(QStringLiteral("t")) + QStringLiteral(" escape '\\'");
            c.parametros[QStringLiteral("t")] = QStringLiteral("%") + db::likeEscape(t.toUpper()) + QStringLiteral("%");
            break;
        case 1:
            c.sql += QStringLiteral(" and cr.idcliente like ") + db::searchParam(QStringLiteral("t")) + QStringLiteral(" escape '\\'");
            // The wildcard stands only in front, so the text has to end the client's code: "12"
            // finds "0012" but not "0120".
            c.parametros[QStringLiteral("t")] = QStringLiteral("%") + db::likeEscape(f.texto);
            break;
        case 2:
            c.sql += QStringLiteral(" and cr.ndoc = ") + db::searchParam(QStringLiteral("t"));
            c.parametros[QStringLiteral("t")] = f.texto;
            break;
        case 3: {
            const qint64 n = t.toLongLong(&ok);
            // Text that is not a number turns into a condition that is false for each row, giving
            // an empty list; leaving the criterion out would show the whole account instead.
            c.sql += ok ? QStringLiteral(" and b.nossonumero = :t") : QStringLiteral(" and 1 = 0");
            if (ok)
                c.parametros[QStringLiteral("t")] = n;
            break;
        }
        default: {
            // Any criterio other than 0 to 3 ends here. The id is a 32-bit integer, so 3000000000
            // fails the conversion and finds nothing, while the same digits are accepted for
            // nossonumero, read as 64 bits.
            const int n = t.toInt(&ok);
            c.sql += ok ? QStringLiteral(" and cr.idcontarec = :t") : QStringLiteral(" and 1 = 0");
            if (ok)
                c.parametros[QStringLiteral("t")] = n;
            break;
        }
        }
    }
    static const char* datas[] = {nullptr, "cr.datacad", "cr.datavencto", "cr.datapag", "b.dataremessa"};
    // Unlike the status, an index out of range adds no condition, which also keeps the null entry
    // at position 0 from being read. Both dates are included, and a row whose chosen date is null
    // drops out, such as an unpaid one under "Recebimento".
    if (f.data > 0 && f.data <= 4) {
        c.sql += QStringLiteral(" and %1 between :de and :ate").arg(QString::fromLatin1(datas[f.data]));
        c.parametros[QStringLiteral("de")] = f.de;
        c.parametros[QStringLiteral("ate")] = f.ate;
    }
    return c;
}

std::vector<std::pair<int, QString>> contas_boleto(db::Database& db, int empresa)
{
    db::Query q(db, QStringLiteral("select idconta, nome from contas where tipo = 'C. Corrente com Boleto' and empresa = :e order by nome"));
    q.bind(QStringLiteral("e"), empresa);
    q.open();
    std::vector<std::pair<int, QString>> r;
    for (; !q.eof(); q.next())
        r.emplace_back(q.value(0).toInt(), q.value(1).toString());
    return r;
}

} // namespace boletos

#include "platform/db/Unidade.h"

namespace boletos {

const QStringList& campos_boleto()
{
    // grava_dados_boleto copies only these columns, so a column missing here is not saved even
    // when it arrives among the changes.
    static const QStringList c{"NOSSONUMERO", "ESPECIE2",  "ACEITE",           "MORADIARIAP", "MORADIARIA", "MULTA",
                               "INSTRUCAO",   "DEMONSTRATIVO", "NOSSONUMCOMPLETO", "CARAC",       "VALORTAXA"};
    return c;
}

QString rotulo_boleto(const QString& coluna)
{
    // the percentage stands beside "Valor Mora Diária" under the row's "Mora Diária:"
    static const QHash<QString, QString> r{{QStringLiteral("NOSSONUMERO"), QStringLiteral("Nosso Número")},
                                           {QStringLiteral("ESPECIE2"), QStringLiteral("Espécie")},
                                           {QStringLiteral("ACEITE"), QStringLiteral("Aceite")},
                                           {QStringLiteral("MORADIARIAP"), QStringLiteral("Mora Diária (%)")},
                                           {QStringLiteral("MORADIARIA"), QStringLiteral("Valor Mora Diária")},
                                           {QStringLiteral("MULTA"), QStringLiteral("Multa")},
                                           {QStringLiteral("INSTRUCAO"), QStringLiteral("Instruções")},
                                           {QStringLiteral("DEMONSTRATIVO"), QStringLiteral("Demonstrativo")},
                                           {QStringLiteral("NOSSONUMCOMPLETO"), QStringLiteral("Nosso Número Completo (p/ Retorno)")},
                                           {QStringLiteral("CARAC"), QStringLiteral("Característica")},
                                           {QStringLiteral("VALORTAXA"), QStringLiteral("Valor Tarifa")}};
    // A column with no caption is returned under its own name, so a message still has something to
    // show.
    return r.value(coluna, coluna);
}

// Returns an empty map when the receivable does not exist or has no boleto row, since the join
// needs both.
QVariantMap le_dados_boleto(db::Database& db, int idcontarec)
{
    db::Query q(db, QStringLiteral("select cr.idcontarec, cr.idcliente, cr.cliente, cr.ndoc, cr.parcela, cr.datacad, cr.datavencto,"
                                   " cr.valor, b.* from contasrec cr join contasrec_boletos b on b.idcontarec = cr.idcontarec"
                                   " where cr.idcontarec = :id"));
    q.bind(QStringLiteral("id"), idcontarec);
    q.open();
    QVariantMap r;
    if (q.eof())
        return r;
    // b.* brings IDCONTAREC a second time. The first value under a name is kept, so the
    // receivable's columns, selected first, win over boleto columns of the same name.
    for (int i = 0; i < q.columnCount(); ++i)
        if (!r.contains(q.columns().at(i)))
            r.insert(q.columns().at(i), q.value(i));
    return r;
}

std::optional<db::Record> le_boleto(db::Database& db, int idboleto)
{
    db::Record r(db, QStringLiteral("CONTASREC_BOLETOS"), QStringLiteral("IDBOLETO"), QString());
    if (!r.load(idboleto))
        return std::nullopt;
    return r;
}

void grava_dados_boleto(db::Database& db, db::Record& lido, const QVariantMap& mudados)
{
    // The row is locked before the update and stays locked until the unit ends, so it cannot be
    // deleted between the existence test and the write. The exception leaves the unit with nothing
    // written.
    db::emUnidade(db, [&] {
        // a save with nothing changed still tells a boleto deleted meanwhile
        if (!db::scalar(db, QStringLiteral("select 1 from contasrec_boletos where idboleto = :id with lock"),
                        {{QStringLiteral("id"), lido.id()}})
                 .isValid())
            throw db::Error(QStringLiteral("Este boleto foi excluído em outro terminal. Nada foi gravado."));
        for (const QString& c : campos_boleto())
            if (mudados.contains(c)) {
                // lido must be the record le_boleto returned, because its values as read are what
                // the update compares. Columns absent from mudados are not touched here.
                lido.setValue(c, mudados.value(c));
                lido.setRotulo(c, rotulo_boleto(c));
            }
        lido.update();
    });
}

} // namespace boletos
