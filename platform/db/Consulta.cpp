#include "platform/db/Consulta.h"

#include "platform/db/Query.h"

#include <algorithm>
#include <numeric>

namespace db {

std::vector<QVariantMap> le_linhas(Database& db, const QString& sql, const QVariantHash& parametros, int maximo)
{
    Query q(db, sql);
    for (auto it = parametros.begin(); it != parametros.end(); ++it)
        q.bind(it.key(), it.value());
    q.open();
    QStringList nomes = q.columns();
    for (QString& n : nomes)
        n = n.toUpper();
    // each row's map is built in its own key order, every column appended at its end instead of
    // searched for; of two columns of one name the later still wins
    std::vector<int> ordem(size_t(nomes.size()));
    std::iota(ordem.begin(), ordem.end(), 0);
    std::stable_sort(ordem.begin(), ordem.end(), [&](int a, int b) { return nomes[a] < nomes[b]; });
    std::vector<QVariantMap> linhas;
    while (!q.eof() && maximo != 0) {
        QVariantMap m;
        for (const int i : ordem)
            m.insert(m.cend(), nomes[i], q.value(i));
        linhas.push_back(std::move(m));
        if (maximo > 0 && int(linhas.size()) >= maximo)
            break;
        q.next();
    }
    q.close();
    return linhas;
}

std::optional<std::vector<QVariantMap>> le_guardado(Database& db, const Consulta& c, const QString& ordem, int limite)
{
    QVariantHash p = c.parametros;
    p.insert(QStringLiteral("plimite"), limite + 1);
    if (c.ordenada) {
        std::vector<QVariantMap> linhas = le_linhas(db, c.sql, p, limite + 1);
        if (int(linhas.size()) > limite)
            return std::nullopt;
        return linhas;
    }
    // A sorted read sorts every match before its first row comes, which for a common fragment
    // costs more than the whole search; an unsorted one stops at limit + 1 rows.
    std::vector<QVariantMap> linhas = le_linhas(db, c.sql, p, limite + 1);
    if (int(linhas.size()) > limite)
        return std::nullopt;
    if (linhas.size() > 1 && !ordem.isEmpty())
        linhas = le_linhas(db, c.sql + ordem, p, limite + 1);
    if (int(linhas.size()) > limite) // another terminal's rows came in between
        return std::nullopt;
    return linhas;
}

QVariantMap le_por_chave(Database& db, const QString& tabela, const QString& campo, const QVariant& id)
{
    const auto r = le_linhas(db, QStringLiteral("select * from %1 where %2 = :id").arg(tabela, campo), {{QStringLiteral("id"), id}});
    return r.empty() ? QVariantMap() : r.front();
}

void exclui_por_chave(Database& db, const QString& tabela, const QString& campo, const QVariant& id)
{
    execute(db, QStringLiteral("delete from %1 where %2 = :id").arg(tabela, campo), {{QStringLiteral("id"), id}});
}

} // namespace db
