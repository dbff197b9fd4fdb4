#pragma once

// The exclusive run of the upkeep: waiting until no other computer has the system open, taking the
// database to itself with the engine's single-user shutdown, and giving it back as it was found.

#include <QString>
#include <QStringList>
#include <functional>

namespace db { class Database; class Error; struct ConnectParams; }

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
    // Waits `ms`, painting; false when the user left, or the end of the program was asked for.
    virtual bool espera(int ms) = 0;
    // A step's refusal, shown once the database is given back.
    virtual void erro(const QString& texto) = 0;
};

extern const QString kAguardaOutroTerminal;
extern const QString kAguardaEncerramento;
extern const QString kVersaoAnterior;
extern const QString kManutencao;

// The engine refused the connection because the database is shut down: another start has it to
// itself, is taking it, or its administrator closed it.
bool fechado_por_outro(const db::Error& e);

// The engine's shutdown mode as this connection sees it now: 0 online, 1 multi-user maintenance,
// 2 single-user (this connection the only one).
int modo_desligamento(db::Database& db);

// The system's mark of its own runs with the database to itself (NIVELESTRUTURA.EXCLUSIVO): what the
// database goes back to once the run ends. Written before the engine's single-user shutdown is
// taken and cleared once the database is given back, so a start stopped at any point leaves a
// single-user database marked for the next start to finish; a database in single-user without it
// is someone else's maintenance, left as it is.
enum class Marca { Nenhuma = 0, Online = 1, Manutencao = 2 };
Marca marca_exclusivo(db::Database& db);
// A mark on a database nobody holds to itself (a start stopped before it took it, or after it gave
// it back) is no run's any more: cleared, so a later single-user shutdown of its administrator is
// never taken for the system's.
void esquece_marca_antiga(db::Database& db);

// Connects with `params`, waiting on the screen while the engine refuses for a shutdown: another
// start of this version has the database to itself ("Aguardando outro terminal..."), or its
// administrator shut it down to everyone, as the header says (said so). False when the user left or
// the end of the program was asked for; any other failure is thrown.
bool entra(db::Database& db, const db::ConnectParams& params, Tela& tela);

// The steps that change and the passwords' mend (cifra_senhas_em_texto), run with the database to
// itself (the engine lets only this start in);
// then the database goes back as `volta` says: online, to the multi-user maintenance it was found
// in, or, with no mark, left in someone else's single-user maintenance. False when the user left
// while another start held the database.
bool muda_sozinho(db::Database& db, Tela& tela, QStringList& reescritas, Marca volta);

// Tries once to take the database to itself, marked before. Tomou: taken, `volta` says what it goes
// back to; Recusada: another connection is there (connected again as before); Saiu: the user left
// while another start held it.
enum class Tomada { Tomou, Recusada, Saiu };
Tomada toma_sozinho(db::Database& db, const QString& processo, Tela& tela, Marca& volta);

// What a start waits for with the database shared: the text above the other computers, and
// whether the steps are still due (another start may have run them meanwhile).
struct Espera
{
    QString aviso;
    std::function<bool(db::Database&)> devida;
};

// The steps that change are due: waits until no other computer has the system open (other starts
// of this version waiting do not count; the one that began first runs them), then runs them alone.
// False when the user left.
bool espera_e_muda(db::Database& db, Tela& tela, QStringList& reescritas, const Espera& espera);

} // namespace upkeep
