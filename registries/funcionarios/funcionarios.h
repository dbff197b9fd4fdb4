#pragma once

#include <QString>
#include <optional>

// Rules of the employee record used by other screens (no widgets).

namespace db { class Database; }

// The name of the company's employee of that id when it is flagged seller; nothing otherwise.
std::optional<QString> nome_vendedor(db::Database& db, int empresa, int idfuncionario);
