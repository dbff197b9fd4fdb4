#pragma once

#include "reports/base/RelBaseForm.h"

// The client contracts layout: one row per contract with its client, the instalment amounts and
// their total (both can be left out).
class TRelContrForm : public TRelBaseForm
{
public:
    explicit TRelContrForm(const CabecalhoRel& c = CabecalhoRel::atual());

    // "Não visualizar valor da parcela": the value column and the total are not printed.
    void ocultaValores();
};
