#pragma once

#include "platform/money/Decimal.h"

#include <QVariant>

// The one way a document's number columns (stored as doubles) become exact decimals and back.
namespace documentos {

// The decimal a stored value stands for (a text as typed); null, empty or a text that is no
// number is 0. Beyond the exact range,
// std::overflow_error.
money::Decimal decimal(const QVariant& v);
// What a number column stores.
QVariant coluna(const money::Decimal& d);

} // namespace documentos
