/*
 * Turns database rows into a snapshot that can be compared: le appends the rows of a statement to
 * one running text, while cabecalho keeps the columns of a single row by upper-cased name. Both
 * pass values through the same encoding, so two snapshots have to be taken with the same calls in
 * the same order to be comparable. rele_cabecalho works from the table, key and id that cabecalho
 * stored, and does nothing before that call.
 */
#include "core/documentos/retrato.h"

#include "platform/db/Query.h"

namespace documentos {

namespace {

// The separator in front of each value keeps cell borders in the text: "ab", "c" and "a", "bc"
// give different results.
QString como_guardado(const QVariant& v) { return v.isNull() ? QStringLiteral("\x1f-") : u'\x1f' + v.toString(); }

} // namespace

Retrato& Retrato::le(db::Database& db, const QString& sql, const QVariantHash& parametros)
{
    db::Query q(db, sql);
    for (auto it = parametros.cbegin(); it != parametros.cend(); ++it)
        q.bind(it.key(), it.value());
    q.open();
    // a statement of its own per call: rows of one never run into the next one's
    texto_ += u'\x1e';
    for (const db::Row& r : q.fetchAll()) {
        texto_ += u'\x1d';
        for (const QVariant& v : r)
            texto_ += como_guardado(v);
    }
    return *this;
}

Retrato& Retrato::cabecalho(db::Database& db, const QString& tabela, const QString& chave, const QVariant& id,
                            const QStringList& colunas)
{
    tabela_ = tabela;
    chave_ = chave;
    id_ = id;
    // the names are the program's own lists of columns, never a value
    db::Query q(db, QStringLiteral("select ") + (colunas.isEmpty() ? QStringLiteral("*") : colunas.join(QStringLiteral(", "))) + QStringLiteral(" from ")
                        + tabela + QStringLiteral(" where ") + chave + QStringLiteral(" = :id"));
    q.bind(QStringLiteral("id"), id).open();
    cab_.clear();
    // a row gone is told by its missing columns
    if (!q.eof())
        for (int i = 0; i < q.columnCount(); ++i)
            cab_.insert(q.columns().at(i).toUpper(), como_guardado(q.value(i)));
    return *this;
}

bool Retrato::mesmo_cabecalho(const Retrato& o, const QStringList& colunas) const
{
    if (colunas.isEmpty())
        return cab_ == o.cab_;
    // Stored forms begin with \x1f, so the \x1e default differs from each of them: a column
    // missing on one side is a difference, missing on both sides is not.
    for (const QString& c : colunas)
        if (cab_.value(c.toUpper(), QStringLiteral("\x1e")) != o.cab_.value(c.toUpper(), QStringLiteral("\x1e")))
            return false;
    return true;
}

void Retrato::rele_cabecalho(db::Database& db, const QStringList& colunas)
{
    if (tabela_.isEmpty() || colunas.isEmpty())
        return;
    Retrato agora;
    agora.cabecalho(db, tabela_, chave_, id_, colunas);
    // Columns absent from the fresh reading, as when the row is gone, keep their earlier value.
    for (const QString& c : colunas) {
        const QString k = c.toUpper();
        if (agora.cab_.contains(k))
            cab_.insert(k, agora.cab_.value(k));
    }
}

} // namespace documentos
