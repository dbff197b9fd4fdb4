#pragma once

#include "platform/db/Consulta.h"

// The box lists and lookups show when the size guard refuses a search (aviso_limite_registros).
void avisa_limite_registros();
// The size guard of lists and lookups: the limit (limite_busca) and its box. Their searches read
// at most limit + 1 rows instead of counting first.
db::Guarda guarda_registros();
// The same guard that also sets `recusada` when it refuses: the list keeps what a refused search
// must not change (its footer). `recusada` lives as long as the guard.
db::Guarda guarda_registros(bool& recusada);
