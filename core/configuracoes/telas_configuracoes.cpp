/*
 * Ties each settings dialog class to its own class name as a text key, through
 * telas::registra_dialogo.
 */
#include "core/configuracoes/telas_configuracoes.h"

#include "core/Telas.h"
#include "core/configuracoes/ConfigCliForm.h"
#include "core/configuracoes/ConfigFinForm.h"

void registra_telas_configuracoes()
{
    telas::registra_dialogo<TConfigFinForm>(QStringLiteral("TConfigFinForm"));
    telas::registra_dialogo<TConfigCliForm>(QStringLiteral("TConfigCliForm"));
}
