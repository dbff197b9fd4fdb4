/*
 * Pairs the shared search limit with the box that reports a refusal.
 */
#include "core/GuardaRegistros.h"

#include "core/helpers.h"
#include "platform/ui/Messages.h"

void avisa_limite_registros()
{
    ui::mensagem(aviso_limite_registros(), QStringLiteral("ATENÇÃO"), ui::Icon::Warning);
}

db::Guarda guarda_registros()
{
    return {limite_busca, avisa_limite_registros};
}

db::Guarda guarda_registros(bool& recusada)
{
    return {limite_busca, [&recusada] {
                // Set before the box opens, so the flag already holds while the box is up.
                recusada = true;
                avisa_limite_registros();
            }};
}
