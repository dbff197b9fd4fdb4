#pragma once

#include "platform/db/Query.h"

#include <vector>

// Rules of the carrier record (no widgets).

namespace db { class Record; }

// The company's carriers by name (every column).
std::vector<db::Row> transportadoras(db::Database& db, int empresa, QStringList& colunas);
// Saves a carrier of the company, one unit of work.
void grava_transportadora(db::Database& db, db::Record& transportadora, int empresa);
void exclui_transportadora(db::Database& db, db::Record& transportadora);
