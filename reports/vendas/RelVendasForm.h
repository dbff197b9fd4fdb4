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
    // The code, quantity and weight columns as wide as the widest of these rows' (a code of 20, a
    // figure at the documents' limit), the description giving up the room down to 30 mm: the
    // figures first, a code still wider goes on over more lines of its row.
    void ajustaColunas(const std::vector<QVariantMap>& produtos);

private:
    std::vector<Column> colunas_; // EMP, CÓDIGO, PRODUTO, QTDE, PESO TOTAL
};
