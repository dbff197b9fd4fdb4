/*
 * Sets, releases and rolls back a named savepoint; done_ lets only the first ending take effect,
 * so the destructor rolls back just when nothing ended it before.
 */
#include "platform/db/Savepoint.h"

#include <atomic>

namespace db {

Savepoint::Savepoint(Database& db) : db_(db)
{
    static std::atomic<unsigned> counter{0};
    name_ = QStringLiteral("SP_ZELTRA_%1").arg(++counter);
    db_.executeImmediate(QStringLiteral("SAVEPOINT ") + name_);
}

Savepoint::~Savepoint()
{
    if (!done_) {
        try {
            rollback();
        } catch (...) {
        }
    }
}

void Savepoint::release()
{
    if (done_)
        return;
    done_ = true;
    db_.executeImmediate(QStringLiteral("RELEASE SAVEPOINT %1 ONLY").arg(name_));
}

void Savepoint::rollback()
{
    if (done_)
        return;
    done_ = true;
    // Rolling back to a savepoint leaves it standing, so it is then released.
    db_.executeImmediate(QStringLiteral("ROLLBACK TO SAVEPOINT ") + name_);
    db_.executeImmediate(QStringLiteral("RELEASE SAVEPOINT %1 ONLY").arg(name_));
}

} // namespace db
