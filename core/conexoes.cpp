/*
 * Lists the other attachments to the database from the engine's monitoring tables and tells
 * ordinary ones from starts that are waiting for the upkeep. A waiting start is known by its
 * process name: marca_espera joins a fixed text and a start time, outras cuts the time back out
 * into `espera`, and computadores leaves out the connections where it is not 0. ve_todas tells
 * whether the list can be complete for the current database user.
 */
#include "core/conexoes.h"

#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <QRegularExpression>
#include <QSet>

namespace conexoes {

namespace {
// The closing space belongs to the mark, because outras reads what follows its full length as the
// number. Starts that carry a different text would count as ordinary connections.
const QString kMarca = QStringLiteral("Zeltra5 aguardando a atualização do banco de dados ");
}

QString Conexao::linha() const
{
    return usuario.isEmpty() ? computador : QStringLiteral("%1 (%2)").arg(computador, usuario);
}

QString marca_espera(qint64 desde)
{
    return kMarca + QString::number(desde);
}

std::vector<Conexao> outras(db::Database& db)
{
    // the monitoring tables are a snapshot taken once per transaction: each look is a new one
    db::Transaction leitura(db, db::Transaction::Leitura::Somente);
    db::Query q(db, leitura);
    q.setSql(QStringLiteral("select mon$attachment_id, trim(mon$remote_host), trim(mon$remote_address),"
                            " trim(mon$remote_os_user), mon$remote_process from mon$attachments"
                            " where mon$attachment_id <> current_connection and coalesce(mon$system_flag, 0) = 0"
                            " order by mon$attachment_id"));
    q.open();
    std::vector<Conexao> r;
    for (; !q.eof(); q.next()) {
        Conexao c;
        c.id = q.value(0).toLongLong();
        c.computador = q.value(1).toString();
        // Null columns arrive as empty text, so each fallback runs only while nothing has been
        // found yet.
        if (c.computador.isEmpty())
            c.computador = q.value(2).toString().section(u'/', 0, 0); // the address without its port
        if (c.computador.isEmpty())
            c.computador = QStringLiteral("este computador");
        c.usuario = q.value(3).toString();
        const QString processo = q.value(4).toString();
        // A mark followed by something that is not a number gives 0, the same as an ordinary
        // connection.
        if (processo.startsWith(kMarca))
            c.espera = processo.mid(kMarca.size()).toLongLong();
        r.push_back(c);
    }
    q.close();
    leitura.commit();
    return r;
}

QStringList computadores(const std::vector<Conexao>& c)
{
    QStringList linhas;
    for (const Conexao& x : c)
        if (!x.espera && !linhas.contains(x.linha()))
            linhas << x.linha();
    linhas.sort(Qt::CaseInsensitive);
    return linhas;
}

bool ve_todas(db::Database& db)
{
    return db::scalar(db, QStringLiteral("select count(*) from rdb$database where current_user = 'SYSDBA' or current_role = 'RDB$ADMIN'"
                                         " or current_user = (select trim(mon$owner) from mon$database)"))
               .toInt()
           > 0;
}

} // namespace conexoes
