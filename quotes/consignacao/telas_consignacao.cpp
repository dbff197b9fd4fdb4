#include "quotes/consignacao/telas_consignacao.h"

#include "core/Telas.h"
#include "quotes/consignacao/FrameConsignacao.h"

void registra_telas_consignacao()
{
    telas::registra_aba(QStringLiteral("Consignação"), [] { return new TFrameConsignacao(); });
}
