#pragma once

#include <QString>

namespace db {

class Error;

// What a user reads of a database failure: the explanation alone where the program has one (a
// lock conflict, a full disk ...), the engine's own text going to the log; any other failure as
// it came.
QString mensagem_usuario(const Error& e);

} // namespace db
