#pragma once

// Registers the registries' screens with the main window.
void registra_telas_registries();
