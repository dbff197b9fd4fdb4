#pragma once

#include "platform/db/Database.h"
#include "platform/db/Script.h"

#include <vector>

// Every subsystem's DDL files.
std::vector<db::EmbeddedFile> scripts_do_banco();
// Hands them to the core (upkeep and upgrade) once.
void registra_scripts_do_banco();

// Creates a new database: the oldest tables, the upkeep, the seed rows, the versioned upgrade
// and the cities.
void cria_banco(const db::ConnectParams& params, bool demonstracao = false);
// What the demonstration database adds to a new one: company 1 ready to sell, buy and service.
void cria_demonstracao(db::Database& db);
// The same on an attached, empty database.
void cria_estrutura(db::Database& db);
// Only the tables of the oldest databases in the field (version 50001, before any upkeep).
void cria_base_inicial(db::Database& db);
