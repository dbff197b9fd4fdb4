#pragma once

#include "platform/db/Script.h"

#include <QString>
#include <vector>

// The DDL files of every subsystem (their schema/ folders), compiled into the program. Core
// cannot see the subsystems, so the program hands their files over before it opens a database.
// A file's name tells its part in the one path every database takes:
//   NNN_*.sql      the tables as the oldest databases (version 50001) have them
//   garante_*.sql  the start-up upkeep: one step per statement, run when its object is missing
//   *seed*.sql     the rows a new database starts with
//   vNNNNN_*.sql   the schema statements of database version NNNNN
void define_scripts_banco(std::vector<db::EmbeddedFile> scripts);
const std::vector<db::EmbeddedFile>& scripts_banco();
// The files, for a reader that keeps what it reads: before the program names them, a program
// fault (an empty list kept would leave every start with nothing to do).
const std::vector<db::EmbeddedFile>& scripts_banco_registrados();

enum class TipoScript { Base, Garante, Carga, Versao };
TipoScript tipo_script(const db::EmbeddedFile& f);
// NNNNN of a vNNNNN_ file; 0 for the others.
int versao_script(const db::EmbeddedFile& f);
QString texto_script(const db::EmbeddedFile& f);
