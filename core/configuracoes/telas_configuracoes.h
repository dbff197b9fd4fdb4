#pragma once

// Registers the settings dialogs with the main window.
void registra_telas_configuracoes();
