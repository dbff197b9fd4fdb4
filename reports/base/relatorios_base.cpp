#include "reports/base/relatorios_base.h"

#include "platform/db/Query.h"

QStringList razoes_empresas(db::Database& db, const QString& condicao, const QVariantHash& parametros)
{
    db::Query q(db, QStringLiteral("select razao from empresa where idempresa is not null") + condicao);
    for (auto it = parametros.cbegin(); it != parametros.cend(); ++it)
        q.bind(it.key(), it.value());
    q.open();
    QStringList nomes;
    for (; !q.eof(); q.next())
        if (!q.value(0).toString().isEmpty())
            nomes << q.value(0).toString();
    return nomes;
}

std::optional<QString> funcionario_no_papel(db::Database& db, int empresa, const QString& papel, int idfuncionario)
{
    // the column comes from this fixed list, never from the caller's text
    static const QStringList papeis{QStringLiteral("VENDEDOR"), QStringLiteral("TECNICO")};
    const qsizetype i = papeis.indexOf(papel.toUpper());
    if (i < 0)
        return std::nullopt;
    db::Query q(db, QStringLiteral("select idfuncionario, nome from funcionarios where empresa = :pempresa and ") + papeis[i]
                        + QStringLiteral(" = 'Sim' and idfuncionario = :id"));
    q.bind(QStringLiteral("pempresa"), empresa);
    q.bind(QStringLiteral("id"), idfuncionario);
    q.open();
    if (q.eof() || q.value(0).toInt() == 0)
        return std::nullopt;
    return q.value(1).toString();
}
