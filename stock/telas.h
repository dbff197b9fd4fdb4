#pragma once

// The stock subsystem's screens on the main window (its screens register here as they land).
void registra_telas_stock();
