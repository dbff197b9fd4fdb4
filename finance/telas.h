#pragma once

// The finance subsystem's commands on the main window (its screens register here as they land).
void registra_telas_finance();
