/*
 * Lets the user undo the renegotiation that stands in the way of an action. com_desfazer runs the
 * action and reacts to its refusal, while responde handles a refusal found beforehand; both ask
 * through pergunta and undo through desfaz.
 */
#include "finance/contasrec/DesfazReparcelamento.h"

#include "core/DM.h"
#include "finance/contasrec/reparcelamentos.h"
#include "platform/ui/Messages.h"

namespace reparcelamentos {

namespace {
bool pergunta(const Recusa& r)
{
    return ui::show({r.message(), QStringLiteral("ATENÇÃO"), ui::Icon::Warning, ui::Buttons::YesNo, true}) == ui::Answer::Yes;
}
} // namespace

bool com_desfazer(const std::function<void()>& acao)
{
    for (;;) {
        try {
            acao();
            return true;
        } catch (const Recusa& r) {
            // Without anything to undo there is no question to ask, so the same exception goes on.
            if (r.desfazer().empty())
                throw;
            if (!pergunta(r))
                return false;
            // The loop then runs the whole action again, so it must leave nothing half done when
            // it throws.
            desfaz(DM->Database, r.desfazer());
        }
    }
}

bool responde(const Recusa& r)
{
    if (r.desfazer().empty()) {
        ui::mensagem(r.message(), QStringLiteral("ATENÇÃO"), ui::Icon::Error);
        return false;
    }
    if (!pergunta(r))
        return false;
    desfaz(DM->Database, r.desfazer());
    return true;
}

} // namespace reparcelamentos
