#pragma once
// Internal: access to Firebird's interfaces and conversion of its failures.

#include "platform/db/Error.h"

#include <cerrno>
#include <firebird/Interface.h>

namespace db::fb {

Firebird::IMaster* master();
Firebird::IUtil* util();
Firebird::IProvider* provider();
// The client library stops the engine on SIGINT and SIGTERM, even while the program is still
// working with it. A program that ends itself on those signals refuses that stop and names its own
// handler of them, which takes them back after every attach (below).
void recusa_parada_por_sinal(void (*tratador)(int) = nullptr);
// The client puts its own handler of SIGINT and SIGTERM in front of the program's at its first
// attach; its stop, refused or not, then runs on a thread of its own, which crashed the process
// ending at the same time. Called after every attach attempt: the program's handler alone again.
void fica_com_os_sinais();

// Turns a failed status into db::Error.
[[noreturn]] void raise(Firebird::IStatus* status);

// Runs f with a throwing status wrapper; Firebird's exceptions become db::Error.
template <class F>
auto call(F&& f)
{
    Firebird::IStatus* st = master()->getStatus();
    Firebird::ThrowStatusWrapper status(st);
    // The engine retries some file calls while errno reads EINTR, even after they succeeded: a
    // signal that interrupted an earlier call of this thread would make it spin forever.
    errno = 0;
    try {
        if constexpr (std::is_void_v<decltype(f(&status))>) {
            f(&status);
            st->dispose();
        } else {
            auto r = f(&status);
            st->dispose();
            return r;
        }
    } catch (const Firebird::FbException& e) {
        struct Guard { Firebird::IStatus* s; ~Guard() { s->dispose(); } } g{st};
        raise(e.getStatus());
    }
}

// As call(f), on a status the caller keeps for many calls (a cursor's fetches): a status made and
// disposed of per row was a sizeable part of reading many rows.
template <class F>
auto call(Firebird::IStatus* st, F&& f)
{
    st->init();
    Firebird::ThrowStatusWrapper status(st);
    errno = 0;
    try {
        return f(&status);
    } catch (const Firebird::FbException& e) {
        raise(e.getStatus());
    }
}

} // namespace db::fb
