/*
 * Reads number boxes for an action, turning a missing or refused figure into a warning that puts
 * the user back in the box.
 */
#include "platform/ui/Figura.h"

#include "platform/ui/Messages.h"
#include "platform/ui/MoneyEdit.h"

namespace ui {

std::optional<money::Decimal> figura(MoneyEdit* caixa, Vazio vazio)
{
    if (const std::optional<money::Decimal> v = caixa->exato())
        return v;
    // valida(): empty, since it reads nothing
    if (vazio == Vazio::Zero && caixa->valida())
        return money::Decimal();
    aviso(QStringLiteral("Valor inválido, proceda a correção."));
    caixa->setFocus(Qt::OtherFocusReason);
    caixa->selectAll();
    return std::nullopt;
}

bool figuras(std::initializer_list<MoneyEdit*> caixas, Vazio vazio)
{
    // Stops at the first refusal, so one warning appears and the focus stays on that box.
    for (MoneyEdit* c : caixas)
        if (c && !figura(c, vazio))
            return false;
    return true;
}

} // namespace ui
