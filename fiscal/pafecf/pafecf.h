#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

namespace db {
class Database;
}

// The front-of-store program's registry files: clients, products and sellers, each opened by
// "LIMPAR" and laid out in fixed-width records.
namespace pafecf {

enum class Modo { Todos = 1, Atualizados = 2 };

struct Pedido
{
    int empresa = 0;
    Modo modo = Modo::Todos;
    QDate desde; // "Atualizados": changed from this day...
    QDate hoje;  // ...to this one, both included
    QString pasta;
};

struct Resultado
{
    QStringList linhas;           // "LIMPAR" and the records; empty when nothing matched
    bool gravado = false;         // the file was written (nothing matched: left as it was)
    std::optional<QString> erro;  // a value that does not fit, or a file that cannot be written
};

// Each reads its rows, lays them out and, when there is any, writes its file in the folder.
Resultado exporta_clientes_ecf(db::Database& db, const Pedido& p);
Resultado exporta_produtos_ecf(db::Database& db, const Pedido& p);
Resultado exporta_vendedores_ecf(db::Database& db, const Pedido& p);

// The whole first line of the window's memo after an export, as kept in `dtexp`.
QString linha_exportacao(const QDateTime& agora);

} // namespace pafecf
