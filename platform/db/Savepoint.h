#pragma once

#include "platform/db/Database.h"

namespace db {

// Guards an action of several statements: unless release() is reached, the destructor rolls
// the transaction back to the savepoint, so a failed action leaves none of its rows.
class Savepoint
{
public:
    explicit Savepoint(Database& db);
    ~Savepoint();
    Savepoint(const Savepoint&) = delete;
    Savepoint& operator=(const Savepoint&) = delete;

    void release();
    void rollback();
    // The savepoint went with a commit: nothing is left to release or roll back.
    void forget() { done_ = true; }

private:
    Database& db_;
    QString name_;
    bool done_ = false;
};

// Runs f inside a savepoint; rethrows after rolling back.
template <class F>
auto inSavepoint(Database& db, F&& f)
{
    Savepoint sp(db);
    if constexpr (std::is_void_v<decltype(f())>) {
        f();
        sp.release();
    } else {
        auto r = f();
        sp.release();
        return r;
    }
}

} // namespace db
