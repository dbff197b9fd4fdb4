/*
 * Turns a stored column into an exact decimal, parsing text with Decimal::le and converting other
 * types through double, and writes decimals back as doubles.
 */
#include "core/documentos/colunas.h"

namespace documentos {

money::Decimal decimal(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return {};
    if (v.typeId() == QMetaType::QString) {
        const QString t = v.toString().trimmed();
        return t.isEmpty() ? money::Decimal() : money::Decimal::le(t).value_or(money::Decimal());
    }
    return money::Decimal::de_double(v.toDouble());
}

QVariant coluna(const money::Decimal& d) { return d.toDouble(); }

} // namespace documentos
