#include "apps/common/Registro.h"

#include "core/telas_core.h"
#include "registries/telas.h"
#include "reports/telas.h"

// Each subsystem registers its tabs, dialogs and reports in one routine of its own, named
// registra_telas_<subsystem>() and declared in that subsystem; a screen that lands adds one
// line there, and a subsystem that gets its first screen adds its call here.
void registra_telas()
{
    registra_telas_core();
    registra_telas_registries();
    registra_telas_reports();
}
