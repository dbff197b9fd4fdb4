#include "reports/base/relatorios_base.h"

#include "platform/db/Query.h"

ComandoRelatorio& ComandoRelatorio::empresas(const QString& coluna, const QList<int>& ids)
{
    if (ids.isEmpty())
        return *this;
    QStringList nomes;
    for (int i = 0; i < ids.size(); ++i) {
        const QString nome = QStringLiteral("empresa%1").arg(i + 1);
        nomes << u':' + nome;
        c_.parametros.insert(nome, ids[i]);
    }
    c_.sql += QStringLiteral(" and ") + coluna + QStringLiteral(" in (") + nomes.join(QStringLiteral(", ")) + u')';
    return *this;
}

ComandoRelatorio& ComandoRelatorio::igual(const QString& coluna, const QString& param, const QString& valor)
{
    if (valor.isEmpty())
        return *this;
    c_.parametros.insert(param, valor);
    c_.sql += QStringLiteral(" and ") + coluna + QStringLiteral(" = ") + db::searchParam(param);
    return *this;
}

ComandoRelatorio& ComandoRelatorio::igual(const QString& coluna, const QString& param, std::optional<qlonglong> valor)
{
    if (!valor)
        return *this;
    // a number past the column's range finds nothing instead of failing
    c_.parametros.insert(param, *valor);
    c_.sql += QStringLiteral(" and ") + coluna + QStringLiteral(" = cast(:") + param + QStringLiteral(" as bigint)");
    return *this;
}

ComandoRelatorio& ComandoRelatorio::como(const QString& coluna, const QString& param, const QString& valor)
{
    if (valor.isEmpty())
        return *this;
    c_.parametros.insert(param, valor);
    c_.sql += QStringLiteral(" and ") + coluna + QStringLiteral(" like ") + db::searchParam(param);
    return *this;
}

ComandoRelatorio& ComandoRelatorio::terminaCom(const QString& coluna, const QString& param, const QString& texto)
{
    if (texto.isEmpty())
        return *this;
    c_.parametros.insert(param, u'%' + db::likeEscape(texto));
    c_.sql += QStringLiteral(" and ") + coluna + QStringLiteral(" like ") + db::searchParam(param) + QStringLiteral(" escape '\\'");
    return *this;
}

ComandoRelatorio& ComandoRelatorio::contem(const QString& coluna, const QString& param, const QString& texto)
{
    const QString t = texto.trimmed().toUpper();
    if (t.isEmpty())
        return *this;
    c_.parametros.insert(param, u'%' + db::likeEscape(t) + u'%');
    c_.sql += QStringLiteral(" and upper(") + coluna + QStringLiteral(") like ") + db::searchParam(param) + QStringLiteral(" escape '\\'");
    return *this;
}

ComandoRelatorio& ComandoRelatorio::terminaEm(const QString& coluna, const QString& param, const QString& texto)
{
    const QString t = texto.trimmed().toUpper();
    if (t.isEmpty())
        return *this;
    c_.parametros.insert(param, u'%' + db::likeEscape(t));
    c_.sql += QStringLiteral(" and upper(") + coluna + QStringLiteral(") like ") + db::searchParam(param) + QStringLiteral(" escape '\\'");
    return *this;
}

ComandoRelatorio& ComandoRelatorio::condicao(const QString& condicao, const QString& param, const QVariant& valor)
{
    if (valor.isNull() || (valor.typeId() == QMetaType::QString && valor.toString().isEmpty()))
        return *this;
    c_.parametros.insert(param, valor);
    c_.sql += QStringLiteral(" and ") + condicao;
    return *this;
}

ComandoRelatorio& ComandoRelatorio::periodo(const QString& coluna, const QString& param, const QDate& de, const QDate& ate)
{
    if (de.isNull())
        return *this;
    c_.parametros.insert(param + u'1', de);
    if (ate.isNull()) {
        c_.sql += QStringLiteral(" and ") + coluna + QStringLiteral(" >= :") + param + u'1';
        return *this;
    }
    c_.parametros.insert(param + u'2', ate);
    c_.sql += QStringLiteral(" and ") + coluna + QStringLiteral(" between :") + param + QStringLiteral("1 and :") + param + u'2';
    return *this;
}

QStringList razoes_empresas(db::Database& db, const QList<int>& ids)
{
    const db::Consulta c = ComandoRelatorio(QStringLiteral("select razao from empresa where idempresa is not null"))
                               .empresas(QStringLiteral("idempresa"), ids)
                               .consulta();
    QStringList nomes;
    for (const QVariantMap& linha : db::le_linhas(db, c.sql, c.parametros))
        if (!linha.value(QStringLiteral("RAZAO")).toString().isEmpty())
            nomes << linha.value(QStringLiteral("RAZAO")).toString();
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
