/*
 * Makes the list editor dialog available under its class name.
 */
#include "core/grupofin/telas_grupofin.h"

#include "core/Telas.h"
#include "core/grupofin/GrupoFinForm.h"

void registra_telas_grupofin()
{
    telas::registra_dialogo<TGrupoFinForm>(QStringLiteral("TGrupoFinForm"));
}
