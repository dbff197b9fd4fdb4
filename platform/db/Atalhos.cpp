/*
 * Small helpers that each run a single statement through a Query and close it. Only executaAParte
 * opens and ends a transaction itself; the others never commit.
 */
#include "platform/db/Query.h"

#include <QRegularExpression>

// One statement in one call: a value, a write, a write of its own, the next number of a generator.
namespace db {

QVariant scalar(Database& db, const QString& sql, const QVariantHash& params)
{
    Query q(db, sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        q.bind(it.key(), it.value());
    q.open();
    QVariant v = q.eof() ? QVariant() : q.value(0);
    q.close();
    return v;
}

void execute(Database& db, const QString& sql, const QVariantHash& params)
{
    Query q(db, sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        q.bind(it.key(), it.value());
    q.exec();
    q.close();
}

bool executaAParte(Database& db, const QString& sql, const QVariantHash& params)
{
    Transaction t(db);
    try {
        Query q(db, t);
        q.setSql(sql);
        for (auto it = params.begin(); it != params.end(); ++it)
            q.bind(it.key(), it.value());
        q.exec();
        q.close();
        // A failed commit is caught like a failed statement: q is already destroyed when the
        // handler rolls back and returns false.
        t.commit();
        return true;
    } catch (const Error&) {
        t.rollback();
        return false;
    }
}

qint64 nextId(Database& db, const QString& generator)
{
    static const QRegularExpression ident(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*$"));
    // An identifier cannot be bound as a parameter, so the name goes into the text; one with a
    // space or quote throws first.
    if (!ident.match(generator).hasMatch())
        throw Error(QStringLiteral("Nome de gerador inválido: %1").arg(generator));
    // Generators stand outside transactions: a rollback does not give the number back.
    return scalar(db, QStringLiteral("select gen_id(%1, 1) from rdb$database").arg(generator)).toLongLong();
}

} // namespace db
