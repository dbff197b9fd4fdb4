#pragma once

#include <QString>

namespace db {

class Error;

// What a user reads of a database failure: always the program's own text (the engine's went to
// the log when the failure was raised).
QString mensagem_usuario(const Error& e);
// The same with the engine's own text under it, for the database tools (the SQL console, the table
// purge, the audit viewer), whose users read what the database said.
QString mensagem_tecnica(const Error& e);

} // namespace db
