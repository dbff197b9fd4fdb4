#pragma once

#include "platform/db/Query.h"

#include <QString>
#include <QStringList>
#include <QTime>
#include <vector>

namespace db { class Database; }

// The SQL console's work, on whichever connection it is given (the program's shared one, or
// the company administration program's own).
namespace console {

struct Resultado
{
    bool consulta = false; // rows for the grid; otherwise a command was run
    QStringList colunas;
    std::vector<db::Row> linhas;
};

// Runs the typed text on the connection's transaction: a statement the server reports as a
// select is read whole, anything else is executed; then commits retaining. A failure throws
// db::Error with the server's message and commits nothing. Statements that end or start the
// transaction are refused: the connection's one transaction belongs to the program.
Resultado executa(db::Database& db, const QString& texto);

// What the history gains for a statement run at `hora`: an empty line, the time comment and
// the statement.
QString historico(const QString& texto, const QTime& hora);

} // namespace console
