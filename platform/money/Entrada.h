#pragma once

#include "platform/money/Decimal.h"

namespace money {

// A document line being typed: quantity, unit price, discount as percentage and amount, and
// the total they make. The entry row shows it; the document's line rules compute it.
struct Entrada
{
    Decimal qtde = 1, valor, descp, descv, total;
};
// The box of the entry just typed in.
enum class CampoEntrada { Qtde, Valor, Percentual, Desconto, Total };

} // namespace money
