#pragma once

#include "platform/db/Database.h"

// Connection values from a config.ini [geral]: `base`, and the user and password of the
// database (`usuario_base`, `senha_base`), whose defaults are the program's own. Every program
// of the suite that opens the database reads them the same way.
db::ConnectParams parametros_conexao(const QString& configIni);

// The embedded engine's page cache when `cache_paginas` is empty: the same memory whatever the
// size of the database's pages.
int cache_desktop(int tamanhoPagina);
