#pragma once

// The core's own dialogs in the screen registry.
void registra_telas_core();
