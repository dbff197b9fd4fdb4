#include "core/documentos/retrato.h"

#include "platform/db/Query.h"

namespace documentos {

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
            texto_ += (v.isNull() ? QStringLiteral("\x1f-") : u'\x1f' + v.toString());
    }
    return *this;
}

} // namespace documentos
