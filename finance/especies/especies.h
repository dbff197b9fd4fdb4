#pragma once

#include "platform/db/Query.h"

#include <QStringList>
#include <utility>
#include <vector>

// Rules of the payment kinds (no widgets): the company's GRUPOFIN rows of type "ES", each with a
// behaviour class in TIPO2 and the account its immediate payments and boletos go to in CONTA.

namespace db { class Record; }

std::vector<db::Row> especies(db::Database& db, int empresa, QStringList& colunas);
// Saves a kind of the company, one unit of work.
void grava_especie(db::Database& db, db::Record& especie, int empresa);
void exclui_especie(db::Database& db, db::Record& especie);
