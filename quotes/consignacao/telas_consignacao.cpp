#include "quotes/consignacao/telas_consignacao.h"

#include "core/Telas.h"
#include "quotes/consignacao/FrameConsignacao.h"
#include "quotes/consignacao/impressao_consig.h"

void registra_telas_consignacao()
{
    consignacao::registra_impressao_consignacao();
    telas::registra_aba(QStringLiteral("Consignação"), [] { return new TFrameConsignacao(); });
}
