#pragma once

// The start-up upkeep of the schema. Its parts live in core/upkeep/: the steps and their kinds
// (passos.h), the steps against the catalogue and the level (catalogo.h), the long conversions
// (conversoes.h), the measures of the indexes (medidas.h) and the run with the database to itself
// (exclusivo.h).

#include "core/upkeep/catalogo.h"
#include "core/upkeep/conversoes.h"
#include "core/upkeep/medidas.h"
#include "core/upkeep/passos.h"

#include <QString>
#include <QStringList>

namespace db { class Database; class Error; struct ConnectParams; }

// The start-up upkeep: shows the splash, measures the indexes and runs the steps that add, then,
// when the steps that change are due, waits until no other computer has the system open (the
// splash naming them, refreshed every few seconds; starts of this version waiting as well do not
// count, and the one that began waiting first runs the steps), takes the database to itself with
// the engine's single-user shutdown, runs them and brings it online again. It never ends another
// connection. A start that finds the database so shut down by a start stopped half-way finishes
// the job. Users' and manager passwords kept as typed get their hashes in that run alone, or in
// a run alone of their own when no other computer has the system open. With "-sc" it does none
// of it. A failure of the steps is shown in a box and the
// start-up goes on with the schema as far as it got. False when the program must end: its user
// left through the splash's "Sair" while it waited (nothing more changed), or the steps are due
// and the user connected cannot see the other connections (told so, nothing changed).
bool atualiza_estrutura(db::Database& db, bool semChecagem);

// A start that finds the database shut down by another start running the upkeep: waits on the
// splash, trying again every second, until the database takes its connection. False when its user
// left through the splash. Any other failure to connect is thrown.
bool aguarda_outro_terminal(db::Database& db, const db::ConnectParams& params);
// The connection refused for that reason.
bool fechado_para_atualizacao(const db::Error& e);

// Before the versioned upgrade (which runs the steps that change): the computers where the system
// is still open, one line each; empty when it is closed everywhere but here.
QStringList sistema_aberto(db::Database& db);

// How long the splash stays up (3 s; tests shorten it).
int& duracao_splash_ms();
