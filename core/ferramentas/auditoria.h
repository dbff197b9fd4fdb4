#pragma once

#include "platform/db/Query.h"

#include <QStringList>
#include <vector>

namespace db { class Database; }

// The change log that database triggers outside the program keep (ibe$log_tables,
// ibe$log_keys, ibe$log_fields).
namespace auditoria {

enum class Tabela { Todos, Clientes };

struct Resultado
{
    QStringList colunas; // ID, TABELA, OP, DATA_HORA, USUARIO, CAMPO, VALOR_ANTERIOR, VALOR_NOVO
    std::vector<db::Row> linhas;
};

// One row per changed field. A missing log table throws db::Error with the server's message.
Resultado pesquisa(db::Database& db, Tabela tabela);

// Deletes the field rows of the log (of every table, or of CLIENTES only); the log and key rows
// stay. No commit: the shared transaction's next commit keeps it.
void exclui(db::Database& db, Tabela tabela);

} // namespace auditoria
