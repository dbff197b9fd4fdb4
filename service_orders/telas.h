#pragma once

// The service-order subsystem's commands on the main window (its screens register here as they
// land).
void registra_telas_service_orders();
