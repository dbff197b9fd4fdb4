#include "registries/telas.h"

void registra_telas_registries()
{
    // The client editor and the client and city lookups are opened by their callers
    // (abre_cadastro_cliente, busca_cliente, busca_cidade); the menu entries join here
    // together with the client list.
}
