#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace db { class Catalog; class Database; }

// One step of the start-up upkeep: makes sure that a generator, a table, a column, an index, a
// trigger or a view exists. A fill step (INSERT INTO t ... SELECT) runs only when its table was created
// by the same run, so a table derived from others starts with their rows. A mend step (UPDATE t ...)
// runs at every start and fills what older program versions left empty; its WHERE keeps it idle
// once done (an EXECUTE BLOCK RETURNS (N INTEGER) does the same where one UPDATE cannot: it
// returns how many it mended, and its first FROM names its table). A unique key is made only when no rows repeat it.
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
                    // widths: the width; a fill that sums (a kept total): the names it reads from
    QString objeto() const { return coluna.isEmpty() ? nome : nome + u'.' + coluna; }
};

// Called by the upkeep between its steps and between the batches of a long conversion, so the
// start can repaint its splash; `aviso` says what the upkeep waits on (other terminals' work),
// empty otherwise. Returns the one set before.
using AndamentoEstrutura = std::function<void(const QString& aviso)>;
AndamentoEstrutura define_andamento_estrutura(AndamentoEstrutura a);

// The steps in their fixed order, read from the garante_*.sql files of the schema.
const std::vector<PassoEstrutura>& passos_estrutura();

// Runs every step against one reading of the catalogue and commits (keeping the transaction)
// what it created, also when a later step fails. A column of a table that does not exist yet waits: its table
// comes with a later database version, after which the upkeep runs again. Returns how many
// objects were created (a column converted counts as one); a failing step throws the database
// error with the step's object named. A refused conversion into a BLOB throws only once every
// other step has run.
int garante_estrutura(db::Database& db);
// The same on a catalogue the caller has read and keeps.
int garante_estrutura(db::Database& db, db::Catalog& catalogo);
// The same, naming in `reescritas` the tables whose rows a conversion wrote again: each row's
// former version stays behind until a transaction that began after it reads the row.
int garante_estrutura(db::Database& db, db::Catalog& catalogo, QStringList& reescritas);

// Measures the selectivity of the database's own indexes where the last measure no longer tells:
// an index made on an empty table, once its table has rows, and every index of a table grown
// markedly since its indexes were last measured (MEDIDAS_TABELAS keeps each table's rows and its
// generator's value at that measure). A table is sized cheaply: by its generator, or while small
// by a count that stops at a ceiling. Each index on its own, a failure (another terminal
// measuring, missing rights) leaving that index as it was. The engine takes an unmeasured index
// for a unique one, and an index measured on a dozen rows for a wide one. Part of the start-up
// upkeep, it commits (keeping the transaction) as the steps do. Returns how many were measured.
int mede_indices(db::Database& db);

// The start-up upkeep: shows the splash, measures the indexes and runs the steps, the splash up
// and painted until the last step ends. With "-sc" it does none of it. A failure of the steps is shown in a box and the start-up goes on with the
// schema as far as it got.
void atualiza_estrutura(db::Database& db, bool semChecagem);

// How many keys of a table one part of a long conversion covers (the start repaints between parts;
// tests make it small).
int& lote_conversao();

// How long the splash stays up (3 s; tests shorten it).
int& duracao_splash_ms();
