#include "registries/telas.h"

void registra_telas_registries()
{
    // The client editor and the client, city and employee lookups are opened by their callers
    // (abre_cadastro_cliente, busca_cliente, busca_cidade, busca_funcionario).
    //
    // To register with the main window's tabs:
    //   tab "Clientes" (caption "Clientes" followed by six blanks), created with
    //   `new TFrameCli(parent)` (registries/FrameCli.h), shown when the access column CAD_CLI
    //   allows it.
    // The client list's printouts join through define_listagem_clientes (the "Listagem em PDF"
    // layout) and define_ficha_cliente (the record card), called by whoever builds them.
}
