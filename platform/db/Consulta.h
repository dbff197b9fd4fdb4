#pragma once

#include <QString>
#include <QVariantHash>
#include <QVariantMap>
#include <functional>
#include <optional>
#include <vector>

namespace db {

class Database;

// What one search runs: the statement, without its ORDER BY unless `ordenada`, and its bound values. A statement
// may stop reading early inside a derived table with "first (:plimite)": the grid binds
// `plimite` to the rows the size guard reads (limit + 1), or to every row when there is no guard.
struct Consulta
{
    QString sql;
    QVariantHash parametros;
    // The statement already sorts by the grid's order where it chose to.
    bool ordenada = false;
};

// The size guard: the most rows a search may list (read at every search, the settings may
// change) and what a search that finds more does (the screens show a box). The search itself reads
// at most limit + 1 rows, so the guard costs no statement of its own.
struct Guarda
{
    std::function<int()> limite;
    std::function<void()> recusa;
    explicit operator bool() const { return bool(limite); }
};

// Runs a statement with its bound values; each row keyed by the upper-cased column name. With
// `maximo` >= 0 it stops reading after that many rows.
std::vector<QVariantMap> le_linhas(Database& db, const QString& sql, const QVariantHash& parametros, int maximo = -1);

// A search under the size guard: nothing when it finds more than `limite` rows, else its rows in
// `ordem` (an ORDER BY clause put behind a statement that is not `ordenada`). The guard is decided
// on an unsorted read of limit + 1 rows, and only a result within the limit is read sorted.
std::optional<std::vector<QVariantMap>> le_guardado(Database& db, const Consulta& c, const QString& ordem, int limite);

// The row of `tabela` whose `campo` is `id` (empty when there is none), and its removal. Table
// and key column are the program's own names, never typed text.
QVariantMap le_por_chave(Database& db, const QString& tabela, const QString& campo, const QVariant& id);
void exclui_por_chave(Database& db, const QString& tabela, const QString& campo, const QVariant& id);

} // namespace db
