/*
 * Holds the queries and rules behind the cheque list and the cheque dialog. sql_cheques turns a
 * Filtro into a statement with its parameters, joining each receivable to its latest event, by
 * date and then by code; a cheque without events stays in the list with those columns null. cor
 * sorts a row into a colour class without touching the database. The remaining functions read one
 * cheque and read, add or delete its events, the two writes each inside db::emUnidade.
 */
#include "finance/cheques/cheques.h"

#include "platform/db/Consulta.h"
#include "platform/db/Query.h"
#include "platform/db/Record.h"
#include "platform/db/Unidade.h"

#include <limits>

namespace cheques {

// The positions are the values of Filtro::modo: 0 to 2 have their own case in sql_cheques, and the
// last falls to its default.
QStringList modos()
{
    return {QStringLiteral("por Nome do Cliente"), QStringLiteral("por Cód. Cliente"), QStringLiteral("por Número do Cheque"),
            QStringLiteral("por Cód.")};
}

// Apart from the first entry, which sets no condition, these texts are compared with the SITUACAO
// column as they stand, so rewording one changes what is found.
QStringList situacoes() { return {QStringLiteral("Todos"), QStringLiteral("a Receber"), QStringLiteral("Recebida")}; }

// Runs parallel to the colunas array in sql_cheques, where "Nenhum" has no column.
QStringList tipos_data()
{
    return {QStringLiteral("Nenhum"), QStringLiteral("Emissão"), QStringLiteral("Vencimento"), QStringLiteral("Recebimento")};
}

// The dialog stores the chosen text itself as the event's status, so a reworded entry leaves the
// events already saved with the old words.
QStringList eventos()
{
    return {QStringLiteral("Devolvido 1ª vez"), QStringLiteral("Devolvido 2ª vez"), QStringLiteral("Reapresentado 1ª vez"),
            QStringLiteral("Reapresentado 2ª vez"), QStringLiteral("Repassado")};
}

// Returns a message when the filter is refused and nothing when the statement is ready. sql is set
// only on success, but p may already hold values after a refusal and is not cleared first, so
// callers pass an empty one.
std::optional<QString> sql_cheques(db::Database& db, const Filtro& f, QString& sql, QVariantHash& p)
{
    // The company's cheque kinds are read first and bound one by one: the engine then reaches
    // the cheques by their kind, and two kinds of one name list a cheque once.
    QStringList especies;
    db::Query k(db, QStringLiteral("select distinct descricao from grupofin where empresa = :e and descricao is not null"
                                   " and (tipo2 = 'Cheque (a Prazo)' or tipo2 = 'Cheque (a Vista)')"));
    k.bind(QStringLiteral("e"), f.empresa);
    for (k.open(); !k.eof(); k.next()) {
        // The value must be stored before the placeholder is appended: both lines take their
        // number from especies.size(), so the first kind is pespecie0 in both. The other order
        // would bind a name the statement does not use.
        p[QStringLiteral("pespecie%1").arg(especies.size())] = k.value(0).toString();
        especies << QStringLiteral(":pespecie%1").arg(especies.size());
    }
    const QString t = f.texto.trimmed();
    const QStringList sit = situacoes();
    // Position 0 or one outside the list means no condition on the status.
    const bool comSituacao = f.situacao > 0 && f.situacao < sit.size();
    // A name is looked for in the narrow copy of the receivables' kind and client
    // (contasrecbusca), which is then joined to the few receivables found; the status is the
    // receivable's own. The open cheques alone ("a Receber") are few beside the settled ones a
    // company's history piles up: those are reached through the receivables' own index by status.
    const bool abertos = comSituacao && sit[f.situacao] == QLatin1String("a Receber");
    const bool porNome = f.modo == 0 && !t.isEmpty() && !abertos;
    // Company and kind are tested on this alias, so a name search narrows contasrecbusca before
    // the join. With no cheque kinds the condition becomes 1 = 0, because an empty "in ()" is not
    // valid SQL, and the list comes out empty.
    const QString b = porNome ? QStringLiteral("b") : QStringLiteral("cr");
    // Only the list's columns: the engine sorts whole rows, and the receivable's wide text
    // columns made the sort cost more than the search.
    QString s = QStringLiteral(
        "select cr.idcontarec, cr.datacad, cr.ch_numero, cr.ch_banco, cr.idcliente, cr.cliente, cr.situacao,"
        " cr.datavencto, cr.valor, cr.datapag, cr.especie, cr.empresa, h.status as hist_status, h.data as hist_data"
        " from %1"
        " left join historicocheques h on h.codigo = (select first 1 u.codigo from historicocheques u"
        " where u.idcheque = cr.idcontarec order by u.idcheque desc, u.data desc, u.codigo desc)"
        " where %2.empresa = :pempresa and %3")
                    .arg(porNome ? QStringLiteral("contasrecbusca b join contasrec cr on cr.idcontarec = b.idcontarec")
                                 : QStringLiteral("contasrec cr"),
                         b,
                         especies.isEmpty() ? QStringLiteral("1 = 0")
                                            : QStringLiteral("%1.especie in (%2)").arg(b, especies.join(QStringLiteral(", "))));
    p[QStringLiteral("pempresa")] = f.empresa;
    if (comSituacao) {
        s += QStringLiteral(" and cr.situacao = :psituacao");
        p[QStringLiteral("psituacao")] = sit[f.situacao];
    }
    if (!t.isEmpty()) {
        switch (f.modo) {
        case 0:
            // position() looks for plain text anywhere in the name, so % and _ have no special
            // meaning. The typed text is upper-cased; cr.cliente gets upper() to match, while
            // b.cliente is compared as stored and so has to be in upper case already.
            s += QStringLiteral(" and position(%1 in %2) > 0")
                     .arg(db::searchParam(QStringLiteral("ptexto")), porNome ? QStringLiteral("b.cliente") : QStringLiteral("upper(cr.cliente)"));
            p[QStringLiteral("ptexto")] = t.toUpper();
            break;
        case 1:
            // The one wildcard stands in front, after the typed text is escaped, so codes are
            // matched by their end: "12" finds 12 and 512 but not 120.
            s += QStringLiteral(" and cr.idcliente like %1 escape '\\'").arg(db::searchParam(QStringLiteral("ptexto")));
            p[QStringLiteral("ptexto")] = QStringLiteral("%") + db::likeEscape(t);
            break;
        case 2:
            s += QStringLiteral(" and cr.ch_numero = %1").arg(db::searchParam(QStringLiteral("ptexto")));
            p[QStringLiteral("ptexto")] = t;
            break;
        default: {
            bool ok = false;
            const qlonglong id = t.toLongLong(&ok);
            // Parsed as 64 bits and then held to the range of int, so 3000000000 is refused with
            // the same message as "12a" instead of wrapping into another id.
            if (!ok || id < std::numeric_limits<int>::min() || id > std::numeric_limits<int>::max())
                return QStringLiteral("'%1' não é um número inteiro válido.").arg(t);
            s += QStringLiteral(" and cr.idcontarec = :pcodigo");
            p[QStringLiteral("pcodigo")] = int(id);
            break;
        }
        }
    }
    static const char* const colunas[] = {nullptr, "cr.datacad", "cr.datavencto", "cr.datapag"};
    // The check keeps index 0, the null pointer, from being used. between includes both ends, and
    // a null date never matches, so filtering by receipt date leaves out cheques that have none.
    if (f.tipoData > 0 && f.tipoData < 4) {
        s += QStringLiteral(" and %1 between :pinicio and :pfim").arg(QLatin1String(colunas[f.tipoData]));
        p[QStringLiteral("pinicio")] = f.inicio;
        p[QStringLiteral("pfim")] = f.fim;
    }
    sql = s;
    return std::nullopt;
}

// Without a valid due date the class is Padrao, even for a received cheque. For an open one, due
// yesterday gives dias = -1 and Vencida, due today to two days ahead gives 0 to 2 and AVencer, and
// 3 or more gives AReceber.
Cor cor(const QString& situacao, const QDate& vencimento, const QDate& hoje)
{
    if (!vencimento.isValid())
        return Cor::Padrao;
    if (situacao == QLatin1String("a Receber")) {
        const qint64 dias = hoje.daysTo(vencimento);
        if (dias < 0)
            return Cor::Vencida;
        return dias <= 2 ? Cor::AVencer : Cor::AReceber;
    }
    return situacao == QLatin1String("Recebida") ? Cor::Recebida : Cor::Padrao;
}

// Oldest first, with the code settling equal dates.
std::vector<Evento> historico(db::Database& db, int idcheque)
{
    std::vector<Evento> r;
    db::Query q(db, QStringLiteral("select codigo, data, descricao, status from historicocheques where idcheque = :id"
                                   " order by data, codigo"));
    q.bind(QStringLiteral("id"), idcheque);
    for (q.open(); !q.eof(); q.next())
        r.push_back({q.value(0).toInt(), q.value(1).toDateTime(), q.value(2).toString(), q.value(3).toString()});
    return r;
}

// An empty map stands for a cheque that does not exist or belongs to another company.
QVariantMap le_cheque(db::Database& db, int empresa, int idcheque)
{
    const auto l = db::le_linhas(db, QStringLiteral("select * from contasrec where idcontarec = :id and empresa = :e"),
                                 {{QStringLiteral("id"), idcheque}, {QStringLiteral("e"), empresa}}, 1);
    return l.empty() ? QVariantMap() : l.front();
}

int inclui_evento(db::Database& db, int idcheque, const QDateTime& data, const QString& descricao, const QString& status)
{
    return db::emUnidade(db, [&] {
        db::Record h(db, QStringLiteral("HISTORICOCHEQUES"), QStringLiteral("CODIGO"), QStringLiteral("GEN_HISTORICOCHEQUES_ID"));
        h.setValue(QStringLiteral("IDCHEQUE"), idcheque);
        h.setValue(QStringLiteral("DATA"), data);
        // Longer text is cut without a message. The value returned after the insert is the new
        // event's code.
        h.setValue(QStringLiteral("DESCRICAO"), descricao.left(150));
        h.setValue(QStringLiteral("STATUS"), status);
        return h.insert().toInt();
    });
}

// A code that matches no row deletes nothing and is not an error.
void exclui_evento(db::Database& db, int codigo)
{
    db::emUnidade(db, [&] {
        db::execute(db, QStringLiteral("delete from historicocheques where codigo = :c"), {{QStringLiteral("c"), codigo}});
    });
}

} // namespace cheques
