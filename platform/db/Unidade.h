#pragma once

#include "platform/db/Savepoint.h"

#include <functional>

namespace db {

// A unit of work of a use case (a save, a delete, a posting, an import). Units nest: the
// outermost one commits (retaining) when concluded; an inner one is only a savepoint, so owner
// routines compose into one save. A unit left without conclui() (an exception, an early return)
// rolls back to its own savepoint, never touching rows other screens have pending.
class Unidade
{
public:
    explicit Unidade(Database& db);
    ~Unidade();
    Unidade(const Unidade&) = delete;
    Unidade& operator=(const Unidade&) = delete;

    // Keeps the unit's rows; the outermost unit also commits them (retaining). A failed commit
    // throws and the unit's rows roll back.
    void conclui();
    // Whether this is the outermost unit, the one that commits.
    bool externa() const { return externa_; }

private:
    Database& db_;
    Savepoint sp_;
    bool externa_;
    bool aberta_ = true;
};

// Runs f in a unit of work and concludes it; rethrows after rolling the unit back.
template <class F>
auto emUnidade(Database& db, F&& f)
{
    Unidade u(db);
    if constexpr (std::is_void_v<decltype(f())>) {
        f();
        u.conclui();
    } else {
        auto r = f();
        u.conclui();
        return r;
    }
}

class Record;

// The save of a small register's row (units, carriers, kinds of payment, accounts, terms, CFOP,
// service groups): `antes` sets what the register adds (its kind, a code in upper case), the row
// takes the company in its EMPRESA column and is posted, all in one unit of work.
void grava_da_empresa(Database& db, Record& registro, int empresa, const std::function<void(Record&)>& antes = {});
// Its delete: the row removed in one unit of work.
void exclui_registro(Database& db, Record& registro);

// How many units are open on db (0 outside any use case).
int unidadesAbertas(const Database& db);

// A commit point a use case must keep in its middle (a posting that keeps each instalment
// although a later one fails). Outside every unit it commits (retaining) what is pending; inside
// a unit it does nothing, so it never makes half of an enclosing unit permanent: the outermost
// unit commits all of it at its end, or nothing.
void confirmaAgora(Database& db);

} // namespace db
