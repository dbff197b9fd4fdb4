#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace db { class Database; }

// The other connections to the database, as the engine's monitoring tables show them: the
// system open on other computers, which some steps of the start-up upkeep wait for.
namespace conexoes {

struct Conexao
{
    qint64 id = 0;
    QString computador; // its host name, else its address, else "este computador"
    QString usuario;    // its operating-system user: every terminal connects as the same database user
    qint64 espera = 0;  // a start of this version waiting for the upkeep: when it began waiting; 0 for any other
    QString linha() const; // "COMPUTADOR (usuário)"
};

// Every attachment but this one and the engine's own, read afresh.
std::vector<Conexao> outras(db::Database& db);

// The lines of the connections that are not starts waiting for the upkeep, one per computer and
// user, in order.
QStringList computadores(const std::vector<Conexao>& c);

// The monitoring tables show every attachment only to the database's owner, SYSDBA and the
// administrator role; anyone else sees only their own.
bool ve_todas(db::Database& db);

// The process name a start waiting for the upkeep gives the engine, `desde` when it began waiting
// (milliseconds since the epoch): the earliest of them runs the steps.
QString marca_espera(qint64 desde);

} // namespace conexoes
