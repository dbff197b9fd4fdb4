#pragma once

#include "platform/db/Query.h"

#include <QMap>
#include <QSet>
#include <memory>

namespace db {

// One row of a table that remembers which columns changed since it was loaded (a stored row's
// column given the value it holds is no change).
// insert() takes the id from the table's generator (GEN_<TABLE>_ID) unless the id was set
// or the record was made without a generator; update() writes only the changed columns,
// keyed on the id column, and fails with "Registro não localizado!" when the row is gone, even
// with nothing to write;
// remove() deletes by id. A stored row never moves to another company: an update that changes
// its EMPRESA is refused (a screen left open across a company switch would move it). An update
// first re-reads the columns it writes under a lock and compares them with what was loaded: when
// another terminal changed any of them since, nothing is written and the error says so (the
// record keeps what was set, and a second update writes over the other terminal's change, now
// known). A column set by rule (setPorRegra) is written but never compared.
class Record
{
public:
    Record(Database& db, const QString& table, const QString& idColumn, const QString& generator = QString());

    // Loads the row with that id; false when it is gone.
    bool load(const QVariant& id);
    // Starts a new row (nothing loaded, every column empty).
    void clear();

    bool isNew() const { return isNew_; }
    QVariant id() const { return value(idColumn_); }
    QVariant value(const QString& column) const;
    void setValue(const QString& column, const QVariant& value);
    // A column the save sets by rule (an export's mark): written by the next update whatever was
    // read, and never compared, since a change of it by another terminal is no edit this one
    // would overwrite.
    void setPorRegra(const QString& column, const QVariant& value);
    bool isChanged(const QString& column) const { return changed_.contains(column.toUpper()); }
    // The caption the form shows for the column: a refusal names the field by it, and by the
    // column's name where the form gives none.
    void setRotulo(const QString& column, const QString& rotulo) { rotulos_.insert(column.toUpper(), rotulo); }
    QStringList changedColumns() const; // sorted, so equal sets give equal statements

    // Inserts (new) or updates (loaded) and returns the id.
    QVariant post();
    QVariant insert();
    void update();
    void remove();

    // The row's EMPRESA is a plain value (a user's company restriction), not the company that
    // owns it: an update may change it.
    void empresaLivre() { empresaLivre_ = true; }

    const QString& table() const { return table_; }
    const QString& idColumn() const { return idColumn_; }

private:
    void confereConcorrencia();

    Database& db_;
    QString table_, idColumn_, generator_;
    QMap<QString, QVariant> values_;
    // The stored values the editor saw and those its updates wrote, shared by the copies a save
    // posts on its behalf.
    struct Lidos
    {
        QMap<QString, QVariant> valores, escritos;
    };
    std::shared_ptr<Lidos> lidos_ = std::make_shared<Lidos>();
    QSet<QString> changed_;
    QSet<QString> porRegra_; // of changed_, those set by rule
    QMap<QString, QString> rotulos_;
    QVariant loadedId_;
    QVariant empresaDona_; // EMPRESA as stored: a row stays with its company
    bool isNew_ = true;
    bool empresaLivre_ = false;
};

// The update of a record whose columns another terminal changed since they were read.
class Concorrencia : public Error
{
public:
    using Error::Error;
};

// Rejects anything that is not a plain SQL identifier (names come from code, never from users).
const QString& checkIdentifier(const QString& name);

} // namespace db
