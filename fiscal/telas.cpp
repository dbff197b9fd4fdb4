#include "fiscal/telas.h"

#include "core/Telas.h"
#include "fiscal/contabil/IntegracaoContabilForm.h"
#include "fiscal/importacao/TabelasImpConfigForm.h"
#include "fiscal/importacao/TabelasImpForm.h"
#include "fiscal/pafecf/PafEcfForm.h"
#include "fiscal/sintegra/SintegraForm.h"
#include "fiscal/sped/SpedFiscalForm.h"

void registra_telas_fiscal()
{
    telas::registra_dialogo<TIntegracaoContabilForm>(QStringLiteral("TIntegracaoContabilForm"));
    telas::registra_dialogo<TPafEcfForm>(QStringLiteral("TPafEcfForm"));
    telas::registra_dialogo<TSintegraForm>(QStringLiteral("TSintegraForm"));
    telas::registra_dialogo<TSpedFiscalForm>(QStringLiteral("TSpedFiscalForm"));
    telas::registra_dialogo<TTabelasImpConfigForm>(QStringLiteral("TTabelasImpConfigForm"));
    telas::registra_dialogo<TTabelasImpForm>(QStringLiteral("TTabelasImpForm"));
}
