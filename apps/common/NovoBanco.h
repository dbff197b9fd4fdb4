#pragma once

#include "platform/db/Database.h"
#include "platform/db/Script.h"

#include <vector>

// Every subsystem's DDL, in the order a new database needs it.
std::vector<db::EmbeddedFile> scripts_do_banco();

// Creates a new database: every table of every subsystem, then the seed rows and the cities.
void cria_banco(const db::ConnectParams& params);
// The same on an attached, empty database.
void cria_estrutura(db::Database& db);
