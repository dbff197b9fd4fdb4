#pragma once

#include "platform/db/Database.h"

#include <QHash>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

namespace db {

using Row = QVariantList;

// A scaled numeric past what a double carries digit for digit (16 digits or more): its stored
// integer and the places its point moves.
struct Numero
{
    qint64 unidades = 0;
    int casas = 0;
    // The digits as stored, decimal comma, the trailing zeros of the decimals left out (as a
    // double's shortest form shows them): "92233720368547758,07".
    QString texto() const;
};

// A statement with `:name` parameters on a transaction. A name used twice binds both places.
// open() positions on the first row (eof() when there is none); next() moves on.
// Values: integers as int/qlonglong, scaled numerics and floats as double, texts as QString
// (CHAR padding trimmed), dates as QDate/QTime/QDateTime, text blobs as QString, other blobs
// as QByteArray, NULL as an invalid QVariant.
class Query
{
public:
    explicit Query(Database& db);
    Query(Database& db, Transaction& tra);
    Query(Database& db, const QString& sql);
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    void setSql(const QString& sql);
    const QString& sql() const { return sql_; }
    const QStringList& paramNames() const { return paramNames_; }

    Query& bind(const QString& name, const QVariant& value);
    void clearBindings() { values_.clear(); }
    QVariant boundValue(const QString& name) const { return values_.value(name.toUpper()); }
    bool allBound() const;

    // What the server reports the statement to be; prepares it when it is not yet.
    enum class Kind { Select, Command, Ddl, Transaction };
    Kind kind();
    // The engine's access plan of the statement (which indexes it reads); prepares it.
    QString plan();

    void exec();   // runs the statement; a select is read up to its first row
    void open();
    bool isOpen() const { return cursor_ != nullptr || !eof_; }
    void close();
    bool eof() const { return eof_; }
    bool next();   // false at the end

    int columnCount() const { return int(columns_.size()); }
    const QStringList& columns() const { return columns_; }
    int columnIndex(const QString& name) const; // -1 when absent
    QVariant value(int column) const;
    QVariant value(const QString& column) const; // throws when the column does not exist
    const Row& row() const { return row_; }
    // When set, a scaled numeric of 16 digits or more is read as a Numero, not as the double
    // next to it; for a user's own statement, whose figures are shown as they are stored.
    void setNumerosExatos(bool exatos) { numerosExatos_ = exatos; }

    // Reads every remaining row (the current one included) and closes the cursor.
    std::vector<Row> fetchAll();

    Database& database() const { return db_; }
    Transaction& transaction() const { return tra_; }

private:
    friend class Transaction;
    struct Impl;
    void prepare();
    void release(); // hands the prepared statement back to the attachment's cache
    void fetch();
    void cursorClosedByTransaction();

    Database& db_;
    Transaction& tra_;
    QString sql_;
    QStringList paramNames_;
    QHash<QString, QVariant> values_;
    QStringList columns_;
    QHash<QString, int> columnIndex_;
    Row row_;
    bool eof_ = true;
    bool numerosExatos_ = false;
    void* cursor_ = nullptr; // Firebird::IResultSet*
    std::unique_ptr<Impl> impl_;
};

// Every bound value is checked before the engine sees it: a number that is no finite number, and a
// text longer than the column it is written to or compared with, are refused in the system's words.
// While one of these lives on the thread, non-finite numbers go through as they are: rows written
// as an older program left them (an infinite margin), never the values of a save.
class AceitaNaoFinito
{
public:
    AceitaNaoFinito();
    ~AceitaNaoFinito();
    AceitaNaoFinito(const AceitaNaoFinito&) = delete;
    AceitaNaoFinito& operator=(const AceitaNaoFinito&) = delete;
};

// Converts ":name" placeholders to "?" and lists the names in order (strings, quoted
// identifiers and comments are left alone).
QString parseParams(const QString& sql, QStringList* names);

// Runs `sql` with the bindings and returns the first column of the first row (invalid when none).
QVariant scalar(Database& db, const QString& sql, const QVariantHash& params = {});
void execute(Database& db, const QString& sql, const QVariantHash& params = {});
// Runs `sql` in a transaction of its own and commits it, leaving the connection's transaction and
// what other screens have pending in it alone; a database error rolls it back and gives false.
// For upkeep that changes no figure (folding kept sums), which may give way to another terminal.
bool executaAParte(Database& db, const QString& sql, const QVariantHash& params = {});

// Next value of a generator.
qint64 nextId(Database& db, const QString& generator);

// Escapes % and _ (and the escape char itself) so that user text matches literally in
// LIKE ... ESCAPE '\'.
QString likeEscape(const QString& text);

// ":name" bound as a text of up to 1,000 characters, for typed texts compared with narrower
// columns: a text longer than the column finds nothing instead of failing with a truncation.
QString searchParam(const QString& name);

// A text column compared regardless of case and accents ("sao paulo" LIKE "São Paulo"), for the
// lookups that match whatever the case.
QString semAcento(const QString& column);

} // namespace db

Q_DECLARE_METATYPE(db::Numero)
