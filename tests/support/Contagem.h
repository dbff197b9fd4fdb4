#pragma once

// The rows of every table of a database, to show that an action refused wrote nothing anywhere.

#include "platform/db/Query.h"

#include <QMap>
#include <QString>
#include <QStringList>

// Rows by table, every table of the database (views and the engine's own left out).
inline QMap<QString, qlonglong> contagem_tabelas(db::Database& base)
{
    QStringList tabelas;
    db::Query q(base, QStringLiteral("select trim(rdb$relation_name) from rdb$relations"
                                     " where coalesce(rdb$system_flag, 0) = 0 and rdb$view_blr is null"));
    for (q.open(); !q.eof(); q.next())
        tabelas << q.value(0).toString();
    QMap<QString, qlonglong> r;
    // the names come from the catalogue, never from outside
    for (const QString& t : tabelas)
        r[t] = db::scalar(base, QStringLiteral("select count(*) from \"") + t + u'"').toLongLong();
    return r;
}

// "TABELA: before -> after" for each table whose count changed; empty when none did.
inline QStringList tabelas_alteradas(const QMap<QString, qlonglong>& antes, const QMap<QString, qlonglong>& depois)
{
    QStringList r;
    for (auto it = depois.cbegin(); it != depois.cend(); ++it)
        if (antes.value(it.key(), -1) != it.value())
            r << QStringLiteral("%1: %2 -> %3").arg(it.key()).arg(antes.value(it.key(), -1)).arg(it.value());
    return r;
}
