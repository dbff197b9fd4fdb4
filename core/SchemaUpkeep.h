#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace db { class Catalog; class Database; struct ConnectParams; }

// One step of the start-up upkeep: makes sure that a generator, a table, a column, an index, a
// trigger or a view exists. Steps of two kinds: those that only add (a generator, a table, a
// column, an index of a table the same run made) run at every start, beside the other terminals;
// the others change what the other terminals run or read (a trigger, a view, an index over rows a
// table already has, a column widened or converted, a kept table's fill, a mend) and run only while
// the start has the database to itself (see atualiza_estrutura). A fill step (INSERT INTO t ...
// SELECT) sums a kept table while it is due: from its creation, whichever start made it, until a
// start filled it. A mend step (UPDATE t ...) fills what older program versions left empty, its
// WHERE keeping it idle once done (an EXECUTE BLOCK RETURNS (N INTEGER) does the same where one
// UPDATE cannot, its first FROM naming its table); it runs when the level below rises. A unique key
// is made only when no rows repeat it.
struct PassoEstrutura
{
    // Correcao: a data fix (EXECUTE BLOCK) run while the index after it is missing; Largura: a
    // text column widened where an older database keeps it narrower; Blob: a column an older
    // database keeps in another type, turned into a BLOB with its values, name and place
    enum class Tipo { Gerador, Tabela, Coluna, Indice, Gatilho, Carga, Visao, Acerto, Correcao, Largura, Blob };
    Tipo tipo;
    QString nome;   // generator, table, index, trigger or view; the filled table of a fill step
    QString coluna; // column steps only; the table of index and trigger steps
    QString texto1; // CREATE GENERATOR / TABLE / INDEX / TRIGGER / VIEW, the column's type (also the BLOB's), the INSERT
    QString texto2; // generators: SET GENERATOR ... TO 0; mend steps: the UPDATE counting its rows;
                    // unique keys: the select that finds a repeated key; a trigger made with CREATE OR
                    // ALTER: its body, which replaces a stored one that differs (a view made so: its select);
                    // widths: the width
    bool mantida = false; // a table step: a kept table, summed by its fill steps
    QString objeto() const { return coluna.isEmpty() ? nome : nome + u'.' + coluna; }
};

// The level of the steps that change: raised with every such step added or changed, so that the
// first start of a program with the new steps runs them, and a program of a lower level runs none
// of them on a database a newer one brought forward.
constexpr int NIVEL_ESTRUTURA = 1;

// The level a database's steps that change were brought to (NIVELESTRUTURA): 0 before any.
int nivel_estrutura(db::Database& db);

// Called by the upkeep between its steps and between the parts of a long conversion, so the
// start can repaint its splash. Returns the one set before.
using AndamentoEstrutura = std::function<void()>;
AndamentoEstrutura define_andamento_estrutura(AndamentoEstrutura a);

// The steps in their fixed order, read from the garante_*.sql files of the schema.
const std::vector<PassoEstrutura>& passos_estrutura();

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

// Measures the selectivity of the database's own indexes where the last measure no longer tells:
// an index made on an empty table, once its table has rows, and every index of a table grown
// markedly since its indexes were last measured (MEDIDAS_TABELAS keeps each table's rows and its
// generator's value at that measure). A table is sized cheaply: by its generator, or while small
// by a count that stops at a ceiling. Each index on its own, a failure (another terminal
// measuring, missing rights) leaving that index as it was. The engine takes an unmeasured index
// for a unique one, and an index measured on a dozen rows for a wide one. Part of the start-up
// upkeep, it commits (keeping the transaction) as the steps do. Returns how many were measured.
int mede_indices(db::Database& db);

// The start-up upkeep: shows the splash, measures the indexes and runs the steps that add, then,
// when the steps that change are due, waits until no other computer has the system open (the
// splash naming them, refreshed every few seconds; starts of this version waiting as well do not
// count, and the one that began waiting first runs the steps), takes the database to itself with
// the engine's single-user shutdown, runs them and brings it online again. It never ends another
// connection. A start that finds the database so shut down by a start stopped half-way finishes
// the job. With "-sc" it does none of it. A failure of the steps is shown in a box and the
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

// How many keys of a table one part of a long conversion covers (the start repaints between parts;
// tests make it small).
int& lote_conversao();

// How long the splash stays up (3 s; tests shorten it).
int& duracao_splash_ms();
