/*
 * Reads the names of the user's database objects from the engine's system tables into sets held in
 * memory, from which later lookups are answered without SQL. Names are upper-cased on the way in
 * and again at each lookup, so both sides must keep doing it. The note methods change only this
 * snapshot and run nothing in the database; what another connection creates or drops stays unseen
 * until a reload.
 */
#include "platform/db/Catalog.h"

#include "platform/db/Query.h"

#include <algorithm>

namespace db {

void Catalog::reload(Database& db)
{
    tables_.clear(); views_.clear(); generators_.clear(); indexes_.clear();
    triggers_.clear(); procedures_.clear(); constraints_.clear(); columns_.clear();
    // The first column tells the kind of each row; the third carries the view mark or the column
    // name. Names are trimmed because the system tables pad them with blanks. Constraints the
    // engine named itself (INTEG_...) are left out, so hasConstraint is false for them.
    Query q(db, QStringLiteral(
        "select 'T', trim(rdb$relation_name), iif(rdb$view_blr is null, '', 'V') from rdb$relations"
        " where coalesce(rdb$system_flag, 0) = 0"
        " union all select 'C', trim(f.rdb$relation_name), trim(f.rdb$field_name) from rdb$relation_fields f"
        " join rdb$relations r on r.rdb$relation_name = f.rdb$relation_name"
        " where coalesce(r.rdb$system_flag, 0) = 0"
        " union all select 'G', trim(rdb$generator_name), '' from rdb$generators where coalesce(rdb$system_flag, 0) = 0"
        " union all select 'I', trim(rdb$index_name), '' from rdb$indices where coalesce(rdb$system_flag, 0) = 0"
        " union all select 'R', trim(rdb$trigger_name), '' from rdb$triggers where coalesce(rdb$system_flag, 0) = 0"
        " union all select 'P', trim(rdb$procedure_name), '' from rdb$procedures where coalesce(rdb$system_flag, 0) = 0"
        " union all select 'K', trim(rdb$constraint_name), '' from rdb$relation_constraints"
        " where rdb$constraint_name not starting with 'INTEG_'"));
    q.open();
    while (!q.eof()) {
        const QString kind = q.value(0).toString();
        const QString name = q.value(1).toString().toUpper();
        const QString extra = q.value(2).toString();
        // The query has no ORDER BY, so a table's columns are listed in the order the rows happen
        // to come.
        if (kind == u"T")
            (extra == u"V" ? views_ : tables_).insert(name);
        else if (kind == u"C")
            columns_[name].append(extra.toUpper());
        else if (kind == u"G")
            generators_.insert(name);
        else if (kind == u"I")
            indexes_.insert(name);
        else if (kind == u"R")
            triggers_.insert(name);
        else if (kind == u"P")
            procedures_.insert(name);
        else if (kind == u"K")
            constraints_.insert(name);
        q.next();
    }
}

QSet<QString>& Catalog::set(Kind kind)
{
    switch (kind) {
    case Kind::Table: return tables_;
    case Kind::View: return views_;
    case Kind::Generator: return generators_;
    case Kind::Index: return indexes_;
    case Kind::Trigger: return triggers_;
    case Kind::Procedure: return procedures_;
    case Kind::Constraint: break;
    }
    return constraints_;
}

void Catalog::note(Kind kind, const QString& name, bool exists)
{
    QSet<QString>& s = set(kind);
    if (exists)
        s.insert(name.toUpper());
    else
        s.remove(name.toUpper());
    // Without this, hasColumn would still find the columns of a dropped table, and a table created
    // again under that name would inherit them.
    if (!exists && (kind == Kind::Table || kind == Kind::View))
        columns_.remove(name.toUpper());
}

void Catalog::noteColumn(const QString& table, const QString& column)
{
    // An unknown table gets its column list here but does not enter tables_; that takes a note of
    // its own.
    QStringList& cols = columns_[table.toUpper()];
    if (!cols.contains(column.toUpper()))
        cols.append(column.toUpper());
}

bool Catalog::hasColumn(const QString& table, const QString& column) const
{
    auto it = columns_.find(table.toUpper());
    return it != columns_.end() && it->contains(column.toUpper());
}

QStringList Catalog::tables() const
{
    // A QSet has no fixed order; sorting makes the list the same each time.
    QStringList out(tables_.begin(), tables_.end());
    std::sort(out.begin(), out.end());
    return out;
}

QStringList Catalog::columns(const QString& table) const
{
    return columns_.value(table.toUpper());
}

} // namespace db
