#pragma once

#include "platform/db/Query.h"

#include <QStringList>
#include <vector>

// Rules of the units of measure (no widgets): the company's GRUPOFIN rows of type "UNID", whose
// DESCRICAO is the symbol the products' UNVENDA and UNCOMPRA hold and TIPO2 its description.

namespace db { class Record; }

// The quantity rules quotes use, as FORMULA stores them.
const QStringList& formulas_unidade();

// The company's units by symbol (every column).
std::vector<db::Row> unidades(db::Database& db, int empresa, QStringList& colunas);
// Saves a unit of the company, its symbol in upper case, one unit of work.
void grava_unidade(db::Database& db, db::Record& unidade, int empresa);
void exclui_unidade(db::Database& db, db::Record& unidade);
