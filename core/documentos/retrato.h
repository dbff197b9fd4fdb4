#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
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
    // The header row `id` of `tabela`: the columns named (every column when none is), kept by
    // name, so that a save writing only some of them can compare only those.
    Retrato& cabecalho(db::Database& db, const QString& tabela, const QString& chave, const QVariant& id,
                       const QStringList& colunas = {});
    // Whether the header columns named (all of them when none is) hold the same in both.
    bool mesmo_cabecalho(const Retrato& o, const QStringList& colunas = {}) const;
    // The header columns named read again as stored now: for what this terminal wrote into them
    // itself from a dialog of the open document, which is not another terminal's change.
    void rele_cabecalho(db::Database& db, const QStringList& colunas);
    const QString& texto() const { return texto_; }
    bool operator==(const Retrato& o) const { return texto_ == o.texto_ && cab_ == o.cab_; }
    bool operator!=(const Retrato& o) const { return !(*this == o); }

private:
    QString texto_;
    QString tabela_, chave_;
    QVariant id_;
    QMap<QString, QString> cab_;
};

} // namespace documentos
