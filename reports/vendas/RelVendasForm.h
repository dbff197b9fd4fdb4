#pragma once

#include "reports/base/RelBaseForm.h"

// The sales listing layout: per order its company, number, date and time, client, seller, total,
// status, price table and payment; the filter line and the totals to bill, billed and reversed.
class TRelVendasForm : public TRelBaseForm
{
public:
    explicit TRelVendasForm(const CabecalhoRel& c = CabecalhoRel::atual());
    void setFiltro(const QString& filtro);
    void setTotais(const QString& aFaturar, const QString& faturado, const QString& estornado);
};

// The products-sold layout's loading packing list page.
class TRelProdVendForm : public TRelBaseForm
{
public:
    explicit TRelProdVendForm(const CabecalhoRel& c = CabecalhoRel::atual());
    void setRodape(const QString& pesoTotal, const QString& pedidos);
};
