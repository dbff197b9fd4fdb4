#pragma once

#include "reports/base/RelBaseForm.h"

// The sales x profit layout: one row per billed item with its cost and profit, and their totals.
class TRelVendasLucroForm : public TRelBaseForm
{
public:
    explicit TRelVendasLucroForm(const CabecalhoRel& c = CabecalhoRel::atual());
    void setFiltro(const QString& filtro);
};
