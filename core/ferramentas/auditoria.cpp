/*
 * Lists and clears the field changes of the log with fixed SQL, to which the chosen table only
 * adds a condition on CLIENTES.
 */
#include "core/ferramentas/auditoria.h"

#include "platform/db/Savepoint.h"

namespace auditoria {

Resultado pesquisa(db::Database& db, Tabela tabela)
{
    // Keys and fields meet only through their log entry: an entry with 2 key rows and 3 field rows
    // gives 6 result rows, and one without a key row gives none.
    QString sql = QStringLiteral(
        "select (lk.key_value)id, (lt.table_name)tabela, (lt.operation)op, (lt.date_time)data_hora,"
        " (lt.user_name)usuario, (lf.field_name)campo, (lf.old_value)valor_anterior, (lf.new_value)valor_novo"
        " from ibe$log_fields lf, ibe$log_tables lt, ibe$log_keys lk"
        " where lf.log_tables_id = lt.id and lk.log_tables_id = lt.id");
    if (tabela == Tabela::Clientes)
        sql += QStringLiteral(" and lt.table_name = 'CLIENTES'");
    db::Query q(db, sql);
    q.open();
    Resultado r;
    r.colunas = q.columns();
    r.linhas = q.fetchAll();
    return r;
}

void exclui(db::Database& db, Tabela tabela)
{
    db::inSavepoint(db, [&] {
        if (tabela == Tabela::Clientes)
            db::execute(db, QStringLiteral("delete from ibe$log_fields lf where exists (select 1 from ibe$log_tables lt"
                                           " where lt.id = lf.log_tables_id and lt.table_name = 'CLIENTES')"));
        else
            db::execute(db, QStringLiteral("delete from ibe$log_fields"));
    });
}

} // namespace auditoria
