/*
 * Keeps what a receivables renegotiation replaced, explains what stands in the way of undoing it,
 * and undoes it. guarda stores under one renegotiation number the ids of the new rows and full
 * copies of the replaced rows and their boletos; desfaz later deletes the new rows and inserts the
 * copies back. Two kinds of record are read: contasrec_reparceladas links a new row to each row it
 * replaced, and origens and atuais walk it backwards and forwards, while the contasrec_reparc_
 * tables hold what an undo needs. estado sorts a renegotiation's rows by what became of them;
 * recusa uses it without locks to word a question, and desfaz repeats it with locks before
 * writing.
 */
#include "finance/contasrec/reparcelamentos.h"

#include "core/documentos/linhas.h"
#include "finance/contasrec/contasrec.h"
#include "platform/db/Consulta.h"
#include "platform/db/Query.h"
#include "platform/db/Unidade.h"

#include <QStringList>
#include <algorithm>
#include <map>
#include <set>

namespace reparcelamentos {

// The text goes to db::Error, so a handler of that type receives a refusal too. The list holds
// renegotiation numbers, not receivable ids, in the form desfaz takes; refusals that have no undo
// to offer are built without it.
Recusa::Recusa(const QString& texto, std::vector<int> desfazer) : db::Error(texto), desfazer_(std::move(desfazer)) {}

namespace {

// Binds for a query with a single parameter; the name is given without the colon.
QVariantHash par(const char* nome, const QVariant& v) { return {{QString::fromLatin1(nome), v}}; }

bool existe(db::Database& db, int id)
{
    // No row gives an invalid QVariant, so validity is the test and the selected 1 has no meaning
    // of its own.
    return db::scalar(db, QStringLiteral("select 1 from contasrec where idcontarec = :id"), par("id", id)).isValid();
}

// The columns of a table, as the catalogue has them: the copies take every one.
QStringList colunas(db::Database& db, const QString& tabela)
{
    QStringList r;
    // The catalogue pads names with blanks, hence the trim, and stores unquoted names in upper
    // case, so `tabela` must be passed in upper case to match.
    for (const QVariantMap& l : db::le_linhas(db, QStringLiteral("select trim(rdb$field_name) as nome from rdb$relation_fields"
                                                                 " where rdb$relation_name = :t order by rdb$field_position"),
                                              par("t", tabela)))
        r << l.value(QStringLiteral("NOME")).toString();
    return r;
}

// "insert into copy (...) select ... from source" and back, over every column of `origem`; the
// names come from the catalogue, never from outside.
QString lista(const QStringList& c) { return u'"' + c.join(QStringLiteral("\", \"")) + u'"'; }

// Gives the columns of `origem` after checking that `copia` has each of them. Extra columns in
// `copia`, such as idreparcelamento, are allowed and left out of the list. Both guarda and desfaz
// call this with the live table as `origem`, so a column added to CONTASREC alone stops the saving
// and the restoring with an error instead of losing its values silently.
QStringList colunas_copiadas(db::Database& db, const QString& origem, const QString& copia)
{
    const QStringList o = colunas(db, origem), c = colunas(db, copia);
    for (const QString& col : o)
        if (!c.contains(col))
            throw db::Error(QStringLiteral("A tabela %1 não tem a coluna %2 de %3, e as contas de um reparcelamento não podem ser "
                                           "guardadas nem repostas sem ela. Nada foi gravado.")
                                .arg(copia, col, origem));
    return o;
}

// "pedido 000001" and the like: the document a row (or a record) names, empty for none.
QString documento(const QVariantMap& l)
{
    // The order decides when a row carries several numbers: the first one filled in wins, so a row
    // with both NVENDA and NORDEM is named by its pedido.
    const std::pair<const char*, const char*> docs[] = {
        {"NVENDA", "pedido %1"}, {"NORDEM", "OS %1"}, {"NCONSIG", "consignação %1"}, {"NRECARGA", "recarga %1"}};
    for (const auto& [coluna, texto] : docs)
        if (const QString n = l.value(QString::fromLatin1(coluna)).toString(); !n.isEmpty())
            return QString::fromUtf8(texto).arg(n);
    return {};
}

// The joins that give a row's or a record's document its number.
const QString kDocumentos = QStringLiteral(" left join vendas v on v.idvenda = c.idvenda left join ordemservico o on o.idordem = c.idos"
                                           " left join vendas_consig g on g.idconsig = c.idconsig"
                                           " left join recargas rc on rc.idrecarga = c.idrecarga");
// Goes with kDocumentos: the aliases v, o, g and rc come from those joins, which in turn need the
// main table of the query to be aliased c and to carry idvenda, idos, idconsig and idrecarga. They
// are left joins so that a row of no document still appears, with the four numbers null.
const QString kNumeros = QStringLiteral("v.nvenda, o.nordem, g.nconsig, rc.nrecarga");

// A null date gives an empty text.
QString data(const QVariant& d) { return d.toDate().toString(QStringLiteral("dd/MM/yyyy")); }

// A receivable as a question names it: its document (or history), instalment, due date, value and client.
QString descreve(const QVariantMap& l)
{
    QString doc = documento(l);
    if (doc.isEmpty())
        doc = l.value(QStringLiteral("NOMECONTA")).toString();
    QStringList partes;
    if (!doc.isEmpty())
        partes << doc;
    partes << QStringLiteral("parcela %1").arg(l.value(QStringLiteral("PARCELA")).toString())
           << QStringLiteral("vencimento %1").arg(data(l.value(QStringLiteral("DATAVENCTO"))))
           << QStringLiteral("R$ %1").arg(documentos::decimal(l.value(QStringLiteral("VALOR"))).centavos().texto());
    if (const QString c = l.value(QStringLiteral("CLIENTE")).toString(); !c.isEmpty())
        partes << QStringLiteral("cliente %1").arg(c);
    // Both values are filled in by one arg call, so a percent sign followed by a digit in a
    // client's name or a history is not taken for a placeholder.
    return QStringLiteral("nº %1 (%2)").arg(l.value(QStringLiteral("IDCONTAREC")).toString(), partes.join(QStringLiteral(", ")));
}

QString numeros(const std::vector<int>& ids)
{
    QStringList r;
    for (int id : ids)
        r << QStringLiteral("nº %1").arg(id);
    return r.join(QStringLiteral(", "));
}

// The rows a renegotiation replaced that hold no renegotiation's record themselves (the debts of
// documents and receivables it moved), followed back through every renegotiation before: "nº 1
// (pedido 000001)", or "nº 2" for a row of no document. From the records, so also for
// renegotiations made before the copies.
QStringList origens(db::Database& db, const std::vector<int>& novas)
{
    QStringList r;
    // `vistas` starts with the given rows and takes each row queued later, so a row reached by two
    // paths is expanded once and a loop in the records cannot keep the walk going.
    std::set<int> vistas(novas.begin(), novas.end()), origem;
    std::vector<int> fila = novas;
    std::map<int, QString> nomes;
    while (!fila.empty()) {
        const int id = fila.back();
        fila.pop_back();
        // `anteriores` counts the records in which the replaced row is itself the new row of an
        // earlier renegotiation. Above zero, the row is only a step on the way and is queued; at
        // zero it is an origin and gets named. With 1 replaced by 5 and 5 by 9, starting from 9
        // finds 5 with one earlier record, queues it, and from 5 reaches 1 with none, so only 1 is
        // listed.
        for (const QVariantMap& l : db::le_linhas(db, QStringLiteral("select c.idsubstituida, ") + kNumeros
                                                          + QStringLiteral(", (select count(*) from contasrec_reparceladas a where"
                                                                           " a.idcontarec = c.idsubstituida) as anteriores"
                                                                           " from contasrec_reparceladas c")
                                                          + kDocumentos + QStringLiteral(" where c.idcontarec = :id"),
                                                  par("id", id))) {
            const int sub = l.value(QStringLiteral("IDSUBSTITUIDA")).toInt();
            if (l.value(QStringLiteral("ANTERIORES")).toInt() > 0) {
                if (vistas.insert(sub).second)
                    fila.push_back(sub);
                continue;
            }
            const QString doc = documento(l);
            // Several records may name the same replaced row, as when one debt was split into
            // three instalments. A record with a document overrides one without, and a blank one
            // does not erase a name already found.
            if (!doc.isEmpty() || !nomes.count(sub))
                nomes[sub] = doc;
        }
    }
    for (const auto& [id, doc] : nomes)
        r << (doc.isEmpty() ? QStringLiteral("nº %1").arg(id) : QStringLiteral("nº %1 (%2)").arg(id).arg(doc));
    return r;
}

// What a renegotiation stands on now, to be undone.
struct Estado
{
    std::vector<int> deletar;  // its rows standing
    std::vector<int> excluidas; // its rows deleted by hand
    std::vector<int> refeitas;  // its rows another renegotiation replaced
    QStringList quitadas;       // its rows received or cancelled, with their status
};

// Sorts the rows of a renegotiation by what became of them. With `trava` each standing row is also
// locked until the transaction ends, so the answer still holds when the caller writes; without it
// the answer is only good for wording a question. Take rows 10, 11 and 12, where 10 still exists,
// 11 is gone but recorded as replaced, and 12 is gone with no such record: they land in deletar,
// refeitas and excluidas.
Estado estado(db::Database& db, int reparcelamento, bool trava)
{
    Estado e;
    for (const QVariantMap& n : db::le_linhas(db, QStringLiteral("select idcontarec from contasrec_reparc_novas where idreparcelamento = :r"
                                                                 " order by idcontarec"),
                                              par("r", reparcelamento))) {
        const int id = n.value(QStringLiteral("IDCONTAREC")).toInt();
        std::vector<QVariantMap> l;
        try {
            l = db::le_linhas(db, QStringLiteral("select situacao from contasrec where idcontarec = :id") + (trava ? QStringLiteral(" with lock") : QString()),
                              par("id", id));
        } catch (const db::Error& x) {
            // Only a lock conflict is reworded for the user; other database errors pass through
            // unchanged.
            if (!x.isLockConflict())
                throw;
            throw db::Error(QStringLiteral("A conta %1 do reparcelamento está sendo baixada ou alterada em outro terminal.\nNada foi desfeito; "
                                           "tente novamente em instantes.")
                                .arg(id));
        }
        if (!l.empty()) {
            e.deletar.push_back(id);
            // A settled or cancelled row is still standing, so it is in deletar as well as in
            // quitadas. Callers must look at quitadas before acting on deletar.
            if (const QString s = l.front().value(QStringLiteral("SITUACAO")).toString(); s != situacao::aReceber)
                e.quitadas << QStringLiteral("nº %1 (\"%2\")").arg(id).arg(s);
        } else if (db::scalar(db, QStringLiteral("select first 1 1 from contasrec_reparceladas where idsubstituida = :id"), par("id", id)).isValid()) {
            e.refeitas.push_back(id);
        } else {
            e.excluidas.push_back(id);
        }
    }
    return e;
}

// The rows renegotiation `r` put back, each as a question names it.
QStringList voltam(db::Database& db, int r)
{
    QStringList v;
    // Read from the copies, since the replaced rows may no longer be in contasrec; the copies
    // carry the same columns, so descreve works on them as on live rows.
    for (const QVariantMap& l : db::le_linhas(db, QStringLiteral("select c.*, ") + kNumeros + QStringLiteral(" from contasrec_reparc_copias c")
                                                      + kDocumentos + QStringLiteral(" where c.idreparcelamento = :r order by c.idcontarec"),
                                              par("r", r)))
        v << descreve(l);
    return v;
}

} // namespace

// Must run while the replaced rows and their boletos are still in their tables and unchanged: the
// copies are selected from there, and an id no longer present copies nothing without raising an
// error. It opens no unit, so the caller has to run it in the same one as the renegotiation's own
// writes. Returns the number under which everything was stored, the one desfaz expects.
int guarda(db::Database& db, const std::vector<QVariant>& novas, const std::vector<int>& substituidas)
{
    const int r = int(db::nextId(db, QStringLiteral("GEN_REPARCELAMENTOS_ID")));
    for (const QVariant& n : novas)
        db::execute(db, QStringLiteral("insert into contasrec_reparc_novas (idreparcelamento, idcontarec) values (:r, :id)"),
                    {{QStringLiteral("r"), r}, {QStringLiteral("id"), n}});
    const QString contas = lista(colunas_copiadas(db, QStringLiteral("CONTASREC"), QStringLiteral("CONTASREC_REPARC_COPIAS")));
    const QString boletos = lista(colunas_copiadas(db, QStringLiteral("CONTASREC_BOLETOS"), QStringLiteral("CONTASREC_REPARC_BOLETOS")));
    for (int id : substituidas) {
        const QVariantHash p{{QStringLiteral("r"), r}, {QStringLiteral("id"), id}};
        // The same column list fills both %1, so values pair by name whatever the column order of
        // the two tables; the renegotiation number goes in front as a bound value.
        db::execute(db, QStringLiteral("insert into contasrec_reparc_copias (idreparcelamento, %1) select :r, %1 from contasrec"
                                       " where idcontarec = :id").arg(contas),
                    p);
        // A receivable with no boleto simply adds no row here.
        db::execute(db, QStringLiteral("insert into contasrec_reparc_boletos (idreparcelamento, %1) select :r, %1 from contasrec_boletos"
                                       " where idcontarec = :id").arg(boletos),
                    p);
    }
    return r;
}

// Follows the records forward from `ids` to the rows that now carry their debt. If 1 was replaced
// by 5 and 6, and 6 by 9, starting from 1 gives 5 and 9: 5 exists and is kept, 6 is gone and is
// followed. The result is in ascending order without repeats, and leaves out the starting ids even
// when they still exist, because `vistas` begins with them.
std::vector<int> atuais(db::Database& db, const std::vector<int>& ids)
{
    std::set<int> vistas(ids.begin(), ids.end()), r;
    std::vector<int> fila = ids;
    while (!fila.empty()) {
        const int id = fila.back();
        fila.pop_back();
        for (const QVariantMap& l : db::le_linhas(db, QStringLiteral("select distinct idcontarec from contasrec_reparceladas where idsubstituida = :id"),
                                                  par("id", id))) {
            const int nova = l.value(QStringLiteral("IDCONTAREC")).toInt();
            if (!vistas.insert(nova).second)
                continue;
            if (existe(db, nova))
                r.insert(nova);
            else
                fila.push_back(nova); // renegotiated again, or deleted by hand (then nothing follows)
        }
    }
    return {r.begin(), r.end()};
}

// Builds the refusal for `novas`, with `inicio` opening the text. Its outcomes are tried in order:
// settled or cancelled rows that must be reversed first, then an undo to offer, then the
// explanation that no undo is possible. Only the second carries renegotiation numbers. Nothing is
// written or locked, so the answer may be out of date by the time the user confirms, which is why
// desfaz checks again.
Recusa recusa(db::Database& db, const QString& inicio, const std::vector<int>& novas)
{
    // the renegotiations that made the rows; a row listed by none was made before the copies
    std::set<int> feitas;
    std::vector<int> antigas;
    for (int id : novas) {
        const auto r = db::le_linhas(db, QStringLiteral("select idreparcelamento from contasrec_reparc_novas where idcontarec = :id"), par("id", id));
        if (r.empty())
            antigas.push_back(id);
        for (const QVariantMap& l : r)
            feitas.insert(l.value(QStringLiteral("IDREPARCELAMENTO")).toInt());
    }
    std::vector<int> desfazer;
    QStringList quitadas, excluidas;
    // `feitas` remembers each renegotiation ever queued, so one reached through several rows is
    // examined once.
    std::vector<int> fila(feitas.begin(), feitas.end());
    while (!fila.empty()) {
        const int r = fila.back();
        fila.pop_back();
        const Estado e = estado(db, r, false);
        // Example: renegotiation A made rows 5 and 6, and B later replaced 6. A is skipped, with
        // its settled rows not mentioned yet, and B is queued through the copy it keeps of 6. Only
        // B is offered; once it is undone, 6 stands again and A can be offered on another call.
        if (!e.refeitas.empty()) {
            // rows of it renegotiated again: those later renegotiations go first (their own rows
            // may all have been deleted by hand, so they need not be among `novas`)
            for (int x : e.refeitas)
                for (const QVariantMap& l : db::le_linhas(db, QStringLiteral("select idreparcelamento from contasrec_reparc_copias"
                                                                             " where idcontarec = :id"),
                                                          par("id", x)))
                    if (feitas.insert(l.value(QStringLiteral("IDREPARCELAMENTO")).toInt()).second)
                        fila.push_back(l.value(QStringLiteral("IDREPARCELAMENTO")).toInt());
            continue;
        }
        quitadas << e.quitadas;
        for (int x : e.excluidas)
            excluidas << QStringLiteral("nº %1").arg(x);
        if (e.quitadas.isEmpty())
            desfazer.push_back(r);
    }
    // One settled or cancelled row in the renegotiations examined is enough to withhold the whole
    // offer, even if others among them could be undone.
    if (!quitadas.isEmpty())
        return Recusa(inicio + QStringLiteral("\nPara desfazer o reparcelamento, estorne antes as contas dele já recebidas ou canceladas: %1; "
                                              "depois tente novamente.")
                                   .arg(quitadas.join(QStringLiteral(", "))));
    if (!desfazer.empty()) {
        QStringList volta;
        std::vector<int> saem;
        // The lists are gathered across all the renegotiations offered, so the user confirms one
        // question covering them together.
        for (int r : desfazer) {
            volta << voltam(db, r);
            const Estado e = estado(db, r, false);
            saem.insert(saem.end(), e.deletar.begin(), e.deletar.end());
        }
        const bool um = desfazer.size() == 1;
        QString t = inicio + u'\n';
        if (saem.empty()) // its rows all deleted by hand (a later one, whose undo comes first)
            t += (um ? QStringLiteral("Desfazer o reparcelamento? Voltarão as contas que ele substituiu: %1.")
                     : QStringLiteral("Desfazer os reparcelamentos? Voltarão as contas que eles substituíram: %1."))
                     .arg(volta.join(QStringLiteral(", ")));
        else
            t += (um ? QStringLiteral("Desfazer o reparcelamento? As contas do reparcelamento %1 serão excluídas e voltarão as contas que "
                                      "ele substituiu: %2.")
                     : QStringLiteral("Desfazer os reparcelamentos? As contas dos reparcelamentos %1 serão excluídas e voltarão as contas "
                                      "que eles substituíram: %2."))
                     .arg(numeros(saem), volta.join(QStringLiteral(", ")));
        // Rows deleted by hand do not prevent the undo, but their debt comes back with the
        // replaced rows, so the user is told before agreeing.
        if (!excluidas.isEmpty())
            t += (um ? QStringLiteral("\nAs contas %1 do reparcelamento já foram excluídas; as que ele substituiu voltarão mesmo assim.")
                     : QStringLiteral("\nAs contas %1 dos reparcelamentos já foram excluídas; as que eles substituíram voltarão mesmo assim."))
                     .arg(excluidas.join(QStringLiteral(", ")));
        return Recusa(t, desfazer);
    }
    // Reached when no stored renegotiation can be offered, as for rows made before copies were
    // kept. The debts are traced from the rows with no stored renegotiation, or from `novas` when
    // there are none.
    return Recusa(inicio + QStringLiteral("\nO reparcelamento foi feito sem guardar as contas que substituiu e não pode ser desfeito. Suas "
                                          "contas levam a dívida das contas %1; excluí-las apaga essa dívida.")
                               .arg(origens(db, antigas.empty() ? novas : antigas).join(QStringLiteral(", "))));
}

void desfaz(db::Database& db, const std::vector<int>& ids)
{
    // One unit covers the whole list, so a refusal on the second renegotiation also takes back the
    // first. They are handled in the order given, each seeing the writes of those before it: a
    // later renegotiation has to precede the one whose rows it replaced, or the refeitas check
    // below stops the run.
    db::emUnidade(db, [&] {
        for (int r : ids) {
            // Locks the standing rows before the checks, so another terminal cannot settle one
            // between this reading and the deletes.
            const Estado e = estado(db, r, true);
            // The copies are removed at the end of an undo, so finding none means there is nothing
            // left to put back. Going on without this check would delete rows and restore nothing.
            const bool copias = db::scalar(db, QStringLiteral("select first 1 1 from contasrec_reparc_copias where idreparcelamento = :r"),
                                           par("r", r)).isValid();
            if (!copias)
                throw db::Error(QStringLiteral("O reparcelamento já foi desfeito em outro terminal. Nada foi desfeito."));
            if (!e.quitadas.isEmpty())
                throw db::Error(QStringLiteral("Não é possível desfazer o reparcelamento: suas contas %1 já foram recebidas ou canceladas. "
                                               "Estorne-as antes. Nada foi desfeito.")
                                    .arg(e.quitadas.join(QStringLiteral(", "))));
            if (!e.refeitas.empty())
                throw db::Error(QStringLiteral("Não é possível desfazer o reparcelamento: suas contas %1 foram reparceladas de novo. Desfaça "
                                               "antes aquele reparcelamento. Nada foi desfeito.")
                                    .arg(numeros(e.refeitas)));
            const QVariantHash p = par("r", r);
            // The copies return under the ids they had, so a receivable already holding one of
            // those ids would collide with the insert or duplicate the debt.
            if (const QVariant volta = db::scalar(db, QStringLiteral("select first 1 c.idcontarec from contasrec_reparc_copias c join contasrec x"
                                                                     " on x.idcontarec = c.idcontarec where c.idreparcelamento = :r"),
                                                  p);
                volta.isValid())
                throw db::Error(QStringLiteral("Não é possível desfazer o reparcelamento: a conta %1 que ele substituiu já existe de novo. "
                                               "Nada foi desfeito.")
                                    .arg(volta.toString()));
            // The deletes find their rows through contasrec_reparc_novas, which is why that table
            // is emptied only at the end.
            const QString novas = QStringLiteral("(select idcontarec from contasrec_reparc_novas where idreparcelamento = :r)");
            db::execute(db, QStringLiteral("delete from contasrec_boletos where idcontarec in ") + novas, p);
            // Drops the links from the deleted rows to the ones coming back. Left in place, they
            // would make estado report a restored row later deleted by hand as renegotiated again,
            // and atuais would follow them to rows that no longer exist.
            db::execute(db, QStringLiteral("delete from contasrec_reparceladas where idcontarec in ") + novas, p);
            db::execute(db, QStringLiteral("delete from contasrec where idcontarec in ") + novas, p);
            const QString contas = lista(colunas_copiadas(db, QStringLiteral("CONTASREC"), QStringLiteral("CONTASREC_REPARC_COPIAS")));
            const QString boletos = lista(colunas_copiadas(db, QStringLiteral("CONTASREC_BOLETOS"), QStringLiteral("CONTASREC_REPARC_BOLETOS")));
            // The receivables go in before their boletos, which refer to them by idcontarec.
            db::execute(db, QStringLiteral("insert into contasrec (%1) select %1 from contasrec_reparc_copias where idreparcelamento = :r").arg(contas), p);
            db::execute(db, QStringLiteral("insert into contasrec_boletos (%1) select %1 from contasrec_reparc_boletos where idreparcelamento = :r")
                                .arg(boletos),
                        p);
            // Clearing the three tables marks the renegotiation as undone: a second attempt finds
            // no copies and is refused. Table names cannot be bound as parameters, so they come
            // from this constant list.
            for (const char* t : {"contasrec_reparc_boletos", "contasrec_reparc_copias", "contasrec_reparc_novas"})
                db::execute(db, QStringLiteral("delete from %1 where idreparcelamento = :r").arg(QLatin1String(t)), p);
        }
    });
}

// Text to add to the question asked before deleting receivable `id`; empty when it carries no
// other debt. The two warnings are independent and can both appear: the first concerns debts known
// from the renegotiation records, the second replaced rows still standing in contasrec.
QString divida_na_exclusao(db::Database& db, int id)
{
    QString t;
    if (const QStringList o = origens(db, {id}); !o.isEmpty())
        t += QStringLiteral("\n\nEsta conta é de um reparcelamento e leva a dívida das contas %1; excluí-la apaga essa dívida.")
                 .arg(o.join(QStringLiteral(", ")));
    if (const QString m = substituidas_mantidas(db, id); !m.isEmpty())
        t += QStringLiteral("\n\nCom ela serão excluídas as contas que ela substituiu, e a dívida delas: %1.").arg(m);
    return t;
}

// Lists the replaced rows that stayed in contasrec and point at `id` through idcontarec_reparc,
// unlike voltam, which reads the stored copies. An empty text means there are none, and
// divida_na_exclusao relies on that to leave its second warning out.
QString substituidas_mantidas(db::Database& db, const QVariant& id)
{
    QStringList r;
    for (const QVariantMap& l : db::le_linhas(db, QStringLiteral("select c.*, ") + kNumeros + QStringLiteral(" from contasrec c") + kDocumentos
                                                      + QStringLiteral(" where c.idcontarec_reparc = :id order by c.idcontarec"),
                                              par("id", id)))
        r << descreve(l);
    return r.join(QStringLiteral(", "));
}

} // namespace reparcelamentos
