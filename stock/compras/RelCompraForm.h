#pragma once

#include "platform/report/Printout.h"
#include "stock/compras/compras.h"

class QWidget;

// "Impressão de Compra": the purchase order printout ("PEDIDO DE COMPRA") on the document
// printout base, from one order's data.
class TRelCompraForm
{
public:
    // `casas`: CASASDEC_PROD, the unit price's decimals.
    TRelCompraForm(const compras::Impressao& dados, int casas);

    // The printout before the firm's header lines, logo or letterhead go in.
    report::Printout& printout() { return p_; }
    report::Document gera() const;

private:
    report::Printout p_;
};

// The list's "Imprimir": the order's printout with the company's header (or its letterhead when
// TIMB_COMPRA is "S") in the preview.
void mostra_relatorio_compra(const QVariant& idcompra, QWidget* parent = nullptr);
// The document e-mail's attachment: the same printout as a PDF file; false when the order is gone.
bool pdf_relatorio_compra(const QVariant& idcompra, const QString& arquivo);
