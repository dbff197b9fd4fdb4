#pragma once

#include "platform/db/Query.h"

class TDM;

// Read-only queries behind the product, client and service-order lists; the list tabs add
// their filters and open them.
class TDM_LISTA
{
public:
    explicit TDM_LISTA(TDM& dm);
    ~TDM_LISTA();

    db::Query L_Prod_Query;
    db::Query L_Cli_Query;
    db::Query L_OSQuery;

    static const QString sqlProdutos;
    static const QString sqlClientes;
    static const QString sqlOS;
};

extern TDM_LISTA* DM_LISTA;
