#include "core/personalizar/telas_personalizar.h"

#include "core/Telas.h"
#include "core/personalizar/PersonalisarForm.h"

void registra_telas_personalizar()
{
    telas::registra_dialogo<TPersonalisarForm>(QStringLiteral("TPersonalisarForm"));
}
