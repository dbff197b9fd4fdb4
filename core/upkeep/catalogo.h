#pragma once

#include "core/upkeep/passos.h"

#include <QStringList>
#include <functional>

namespace db { class Catalog; class Database; }

// The level a database's steps that change were brought to (NIVELESTRUTURA): 0 before any.
int nivel_estrutura(db::Database& db);

// Called by the upkeep between its steps and between the parts of a long conversion, so the
// start can repaint its splash. Returns the one set before.
using AndamentoEstrutura = std::function<void()>;
AndamentoEstrutura define_andamento_estrutura(AndamentoEstrutura a);

// Which steps a run takes: only those that add, only those that change (the caller has the
// database to itself), or all of them (a new database, the versioned upgrade, the tests).
enum class PassosEstrutura { Adicao, Mudanca, Todos };

// Runs the steps against one reading of the catalogue. What a step created is committed (keeping
// the transaction) before the next step that changes runs; the level of the steps that change is
// written in the commit of the last one, also when one of them was refused. A column of a table
// that does not exist yet waits: its table comes with a later database version, after which the
// upkeep runs again. Returns how many objects were created (a column converted counts as one). An
// adding step that fails throws the database error with the step's object named, what came before
// committed; a refused step that changes (a conversion a shop's view stops, say) throws the same
// only once every other step has run. On a database whose level is above the program's, only the
// adding steps run. Mends run with Todos, and with Mudanca while the level is below the program's.
int garante_estrutura(db::Database& db, PassosEstrutura passos = PassosEstrutura::Todos);
// The same on a catalogue the caller has read and keeps.
int garante_estrutura(db::Database& db, db::Catalog& catalogo, PassosEstrutura passos = PassosEstrutura::Todos);
// The same, naming in `reescritas` the tables whose rows a conversion wrote again: each row's
// former version stays behind until a transaction that began after it reads the row.
int garante_estrutura(db::Database& db, db::Catalog& catalogo, QStringList& reescritas, PassosEstrutura passos);

// Whether a step that changes has something to do on a database at the program's level: a
// conversion or key the engine refused before, a trigger or view not as the program makes it, a
// kept table not yet summed. Reads only the catalogue.
bool mudancas_pendentes(db::Database& db, db::Catalog& catalogo);

// The program's own triggers found with a body an earlier version of the program gave them (a
// program of that version puts its own back at its start). A run of the steps that change replaces
// them and sums again every kept table they feed.
QStringList gatilhos_anteriores(db::Database& db);
