#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

namespace db {
class Database;
}

// The accounting package's import file: a header, a pair of records (02 entry header, 03 entry
// line) per sales invoice, paid payable and transfer of the period, and a trailer.
namespace contabil {

struct Pedido
{
    int empresa = 0;
    QDate inicio, fim;
    QString login; // who generates the file
};

struct Resultado
{
    QStringList linhas;
    std::optional<QString> erro; // a value that does not fit its field: nothing is written
};

// Reads the three sources (each by date, ties by id) and lays out the lines; writes nothing.
Resultado gera(db::Database& db, const Pedido& p);

// Writes the lines to `caminho` (temporary name, renamed when whole); the error text or nothing.
std::optional<QString> grava(const QString& caminho, const QStringList& linhas);

} // namespace contabil
