#pragma once

// Hands every subsystem's screens to the main window's screen registry (core/Telas.h).
void registra_telas();
