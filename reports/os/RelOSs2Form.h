#pragma once

#include "reports/base/RelBaseForm.h"

// The three pages of the service-order listing: one line per order, the detailed list with its
// sums, and the count of orders per technician.
class TRelOSs2Form : public TRelBaseForm
{
public:
    enum class Pagina { Resumido, Detalhado, Tecnico };
    // `descricao`: the description heading when not empty (OS_NOMDESC); `textos`: the detailed
    // page's third line, "DEFEITO" and "REPAROS".
    TRelOSs2Form(Pagina p, const QString& descricao, bool textos, const CabecalhoRel& c = CabecalhoRel::atual());
    void setSubtitulo(const QString& subtitulo);
};

// The products report's two pages: a list with the cost and sale totals, or grouped by order
// with each order's sum; `custo` shows the purchase price and its total.
class TRelProdOS2Form : public TRelBaseForm
{
public:
    TRelProdOS2Form(bool agrupado, bool custo, const CabecalhoRel& c = CabecalhoRel::atual());
};

// The services executed and the outsourced services, each with its total.
class TRelOSsServForm : public TRelBaseForm
{
public:
    explicit TRelOSsServForm(bool terceirizados, const CabecalhoRel& c = CabecalhoRel::atual());
};
