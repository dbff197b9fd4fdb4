#pragma once

// What the upkeep's files share and nobody else uses.

#include "core/upkeep/passos.h"

#include <QSet>
#include <QStringList>
#include <vector>

namespace db { class Catalog; class Database; }

namespace upkeep {

// The upkeep's commit point: what a start creates is committed as it goes, since the engine uses a
// new table or column only once its creation is committed, and a later failing step must not take
// an earlier one with it.
void confirma_estrutura(db::Database& db);

// Lets the start repaint its splash (see define_andamento_estrutura).
void avisa();

// The integer primary key of a table, by which a long statement over all its rows runs in parts;
// empty when it has none.
QString chave_inteira(db::Database& db, const QString& tabela);

// The type of a column as the catalogue keeps it (rdb$field_type); a BLOB's:
constexpr int kTipoBlob = 261;
int tipo_coluna(db::Database& db, const QString& tabela, const QString& coluna);

// The engine turns no column into a BLOB: a new column takes the values, then the old one's name
// and place, in one transaction. A refused drop (something depends on the column) leaves the table
// as it was. `reescritas` gets the table once its rows were written again.
void converte_em_blob(db::Database& db, db::Catalog& cat, const PassoEstrutura& p, QStringList& reescritas);

// A body an earlier version of the program gave one of its triggers (anteriores.cpp).
struct CorpoAnterior
{
    const char* gatilho;
    const char* sha1; // of the body from its AS on, its spaces simplified
};
const std::vector<CorpoAnterior>& corpos_anteriores();

} // namespace upkeep
