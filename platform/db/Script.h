#pragma once

#include "platform/db/Database.h"

#include <string_view>
#include <vector>

namespace db {

// A file compiled into the program (DDL scripts, reference data).
struct EmbeddedFile
{
    std::string_view name;
    std::string_view text;
};

// Splits a script into statements: ";" ends a statement unless "SET TERM" chose another
// terminator (for PSQL bodies); comments and blank statements are dropped.
QStringList splitScript(const QString& script);

// Runs every statement, committing after each so that later ones see the objects made before.
void runScript(Database& db, const QString& script);

} // namespace db
