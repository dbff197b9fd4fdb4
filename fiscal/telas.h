#pragma once

// The tax and exchange files' dialogs on the main window.
void registra_telas_fiscal();
