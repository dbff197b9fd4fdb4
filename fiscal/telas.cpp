#include "fiscal/telas.h"

#include "core/Telas.h"
#include "fiscal/contabil/IntegracaoContabilForm.h"
#include "fiscal/pafecf/PafEcfForm.h"

void registra_telas_fiscal()
{
    telas::registra_dialogo<TIntegracaoContabilForm>(QStringLiteral("TIntegracaoContabilForm"));
    telas::registra_dialogo<TPafEcfForm>(QStringLiteral("TPafEcfForm"));
}
