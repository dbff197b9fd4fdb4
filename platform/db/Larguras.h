#pragma once

#include <QString>

namespace db {

class Database;

// The longest text a column takes, in characters, as the database's catalogue says: 0 for a
// column that is no char/varchar (a text BLOB takes any length) or that the table lacks. Each
// table's columns are read once per connection.
int largura(Database& db, const QString& tabela, const QString& coluna);

// How the screens call a column a refusal names (upper case); any other goes by its own name.
QString nome_coluna(const QString& coluna);

// Drops what was read of `db` (its metadata changed, or it disconnected).
void esquece_larguras(const Database& db);

} // namespace db
