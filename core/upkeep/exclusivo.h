#pragma once

// The exclusive run of the upkeep: waiting until no other computer has the system open, taking the
// database to itself with the engine's single-user shutdown, and opening it again.

#include <QString>
#include <QStringList>

namespace db { class Database; class Error; }

namespace upkeep {

// What the start shows while it waits and runs (its splash), and the box of a refused step.
class Tela
{
public:
    virtual ~Tela() = default;
    // Paints again what is shown.
    virtual void pinta() = 0;
    // What the start waits on, with the way out; empty: back to the plain splash.
    virtual void aguarda(const QString& aviso) = 0;
    // Waits `ms`, painting; false when the user left.
    virtual bool espera(int ms) = 0;
    // A step's refusal, shown once the database is open to everyone again.
    virtual void erro(const QString& texto) = 0;
};

extern const QString kAguardaOutroTerminal;
extern const QString kAguardaEncerramento;

// The engine refused the connection because another start has the database to itself, or is
// taking it.
bool fechado_por_outro(const db::Error& e);

// The engine's shutdown mode as this connection sees it now: 0 online.
int modo_desligamento(db::Database& db);

// Whether the engine was shut down for the upkeep by a start of this system (not by someone else's
// maintenance, which is left as it is).
bool desligado_pelo_sistema(db::Database& db);

// The steps that change, run with the database to itself; `trazOnline`: it brings the database
// open to everyone again afterwards.
void muda_sozinho(db::Database& db, Tela& tela, QStringList& reescritas, bool trazOnline);

// Tries once to take the database to itself; false (connected again as before) when another
// connection is there.
bool toma_sozinho(db::Database& db, const QString& processo);

// The steps that change are due: waits until no other computer has the system open, then runs
// them alone. False when the user left.
bool espera_e_muda(db::Database& db, Tela& tela, QStringList& reescritas);

} // namespace upkeep
