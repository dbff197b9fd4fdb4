/*
 * Runs one typed statement, commits it, and formats the entry the history gets for it.
 */
#include "core/ferramentas/console.h"

#include "platform/db/Database.h"

namespace console {

Resultado executa(db::Database& db, const QString& texto)
{
    Resultado r;
    db::Query q(db, texto);
    const db::Query::Kind k = q.kind();
    // The kind is checked before exec(), so a refused statement has not run.
    if (k == db::Query::Kind::Transaction)
        throw db::Error(QStringLiteral("Comandos de transação não são executados pelo console: "
                                       "cada comando executado com sucesso já é gravado."));
    r.consulta = k == db::Query::Kind::Select;
    q.exec();
    if (r.consulta) {
        r.colunas = q.columns();
        r.linhas = q.fetchAll();
    }
    // Reached only when nothing threw, after the rows were read; queries commit here too.
    db.transaction().commitRetaining();
    return r;
}

QString historico(const QString& texto, const QTime& hora)
{
    return QStringLiteral("\n/*Comando SQL - %1*/\n%2").arg(hora.toString(QStringLiteral("HH:mm:ss")), texto);
}

} // namespace console
