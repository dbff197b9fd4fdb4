#pragma once

#include <QString>
#include <QVariantHash>

namespace db { class Database; }

// What an editor read of a stored document, kept beside its copy: its save reads the same rows
// again under the document's lock and refuses when they differ, so a change another terminal
// committed meanwhile is never written over nor billed from the old copy.
namespace documentos {

class Retrato
{
public:
    // Every row of the statement (its values bound), each column as stored, in the statement's order.
    Retrato& le(db::Database& db, const QString& sql, const QVariantHash& parametros);
    const QString& texto() const { return texto_; }
    bool operator==(const Retrato& o) const { return texto_ == o.texto_; }
    bool operator!=(const Retrato& o) const { return !(*this == o); }

private:
    QString texto_;
};

} // namespace documentos
