#pragma once

#include "platform/db/Database.h"

#include <QHash>
#include <QSet>

namespace db {

// The user objects of a database, read in one query; names compare case-insensitively.
class Catalog
{
public:
    explicit Catalog(Database& db) { reload(db); }
    void reload(Database& db);

    bool hasTable(const QString& name) const { return tables_.contains(name.toUpper()); }
    bool hasView(const QString& name) const { return views_.contains(name.toUpper()); }
    bool hasColumn(const QString& table, const QString& column) const;
    bool hasGenerator(const QString& name) const { return generators_.contains(name.toUpper()); }
    bool hasIndex(const QString& name) const { return indexes_.contains(name.toUpper()); }
    bool hasTrigger(const QString& name) const { return triggers_.contains(name.toUpper()); }
    bool hasProcedure(const QString& name) const { return procedures_.contains(name.toUpper()); }
    bool hasConstraint(const QString& name) const { return constraints_.contains(name.toUpper()); }

    // Keep the snapshot in step with a statement just run, instead of reading it again.
    enum class Kind { Table, View, Generator, Index, Trigger, Procedure, Constraint };
    void note(Kind kind, const QString& name, bool exists);
    void noteColumn(const QString& table, const QString& column);

    QStringList tables() const;
    QStringList columns(const QString& table) const;

private:
    QSet<QString>& set(Kind kind);
    QSet<QString> tables_, views_, generators_, indexes_, triggers_, procedures_, constraints_;
    QHash<QString, QStringList> columns_;
};

} // namespace db
