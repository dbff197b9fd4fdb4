#pragma once

#include "reports/base/RelBaseForm.h"

// The products-sold item list (landscape) and grouped list (portrait), each with its filter line
// under the title and its quantity and value totals.
class TRelProdVendItensForm : public TRelBaseForm
{
public:
    explicit TRelProdVendItensForm(const CabecalhoRel& c = CabecalhoRel::atual());
    void setFiltro(const QString& filtro);
    void setTotais(const QString& quantidade, const QString& valor);
};

class TRelProdVendAgrupadoForm : public TRelBaseForm
{
public:
    explicit TRelProdVendAgrupadoForm(const CabecalhoRel& c = CabecalhoRel::atual());
    void setFiltro(const QString& filtro);
    void setTotais(const QString& quantidade, const QString& valor);
};

// The services sold, one row per service item (landscape).
class TRelServVendForm : public TRelBaseForm
{
public:
    explicit TRelServVendForm(const CabecalhoRel& c = CabecalhoRel::atual());
    void setFiltro(const QString& filtro);
    void setTotais(const QString& quantidade, const QString& valor);
};
