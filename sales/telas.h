#pragma once

// The sales subsystem's commands on the main window (its screens register here as they land).
void registra_telas_sales();
