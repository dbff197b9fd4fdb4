#pragma once

// Registers the lookup-list editor with the main window.
void registra_telas_grupofin();
