#pragma once

#include "reports/base/RelBaseForm.h"

// The client layout of the report dialogs: clients under the full frame (client list and
// birthdays). The first report, the client list tab's PDF listing, lives with that tab
// (registries/listagem_clientes.h).
class TRelCliForm : public TRelBaseForm
{
public:
    explicit TRelCliForm(const CabecalhoRel& c = CabecalhoRel::atual());

    // Birthdays: the registration date column shows the birth date instead.
    void mostraNascimento();
};

// Clients with the date of their latest purchase (portrait), for the two last-purchase reports.
class TRelCliVendForm : public TRelBaseForm
{
public:
    explicit TRelCliVendForm(const CabecalhoRel& c = CabecalhoRel::atual());
};
