#pragma once

namespace db { class Database; }

// Measures the selectivity of the database's own indexes where the last measure no longer tells:
// an index made on an empty table, once its table has rows, and every index of a table grown
// markedly since its indexes were last measured (MEDIDAS_TABELAS keeps each table's rows and its
// generator's value at that measure). A table is sized cheaply: by its generator, or while small
// by a count that stops at a ceiling. Each index on its own, a failure (another terminal
// measuring, missing rights) leaving that index as it was. The engine takes an unmeasured index
// for a unique one, and an index measured on a dozen rows for a wide one. Part of the start-up
// upkeep, it commits (keeping the transaction) as the steps do. Returns how many were measured.
int mede_indices(db::Database& db);
