#pragma once

// Registers the welcome dialog with the main window.
void registra_telas_personalizar();
