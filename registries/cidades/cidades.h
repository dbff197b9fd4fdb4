#pragma once

namespace db { class Database; }

// Fills CIDADES with the municipalities shipped with the program (new databases only).
void carrega_cidades(db::Database& db);
