#include "apps/common/Registro.h"

#include "core/configuracoes/telas_configuracoes.h"
#include "core/grupofin/telas_grupofin.h"
#include "core/personalizar/telas_personalizar.h"
#include "core/telas_core.h"
#include "finance/telas.h"
#include "fiscal/telas.h"
#include "quotes/consignacao/telas_consignacao.h"
#include "quotes/orcamentos/telas_orcamentos.h"
#include "registries/telas.h"
#include "reports/telas.h"
#include "sales/telas.h"
#include "service_orders/telas.h"
#include "stock/telas.h"

// Each subsystem registers its commands on the main window and its tabs, dialogs and reports in
// one routine of its own, named registra_telas_<subsystem>() and declared in that subsystem; a
// screen that lands adds one line there.
void registra_telas()
{
    registra_telas_core();
    registra_telas_configuracoes();
    registra_telas_grupofin();
    registra_telas_personalizar();
    registra_telas_registries();
    registra_telas_reports();
    registra_telas_finance();
    registra_telas_sales();
    registra_telas_service_orders();
    registra_telas_stock();
    registra_telas_fiscal();
    registra_telas_consignacao();
    registra_telas_orcamentos();
}
