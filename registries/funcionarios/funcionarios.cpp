#include "registries/funcionarios/funcionarios.h"

#include "platform/db/Query.h"

std::optional<QString> nome_vendedor(db::Database& db, int empresa, int idfuncionario)
{
    db::Query q(db, QStringLiteral("select idfuncionario, nome from funcionarios where empresa = :pempresa"
                                   " and vendedor = 'Sim' and idfuncionario = :id"));
    q.bind(QStringLiteral("pempresa"), empresa).bind(QStringLiteral("id"), idfuncionario);
    q.open();
    if (q.eof())
        return std::nullopt;
    const QString nome = q.value(QStringLiteral("NOME")).toString();
    q.close();
    return nome;
}
