#pragma once

#include <QString>

namespace db { class Database; }

// The database version this program is made for.
inline const QString VERSAO_BANCO_PROGRAMA = QStringLiteral("50025");

// The database is older than the program: its VERSAOBD row is missing, is not a whole number
// or is smaller than the program's version.
bool banco_desatualizado(db::Database& base);
