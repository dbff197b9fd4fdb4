#pragma once

#include "platform/report/Report.h"
#include "stock/compras/compras.h"

#include <QImage>
#include <QStringList>

class QWidget;

// "Impressão de Compra": the purchase order printout ("PEDIDO DE COMPRA"), on one order's data.
class TRelCompraForm : public report::Report
{
public:
    struct Opcoes
    {
        QStringList cabecalho; // CAB1..CAB4
        QImage logo;           // LOGOREL
        QImage timbrado;       // TIMBRADO when TIMB_COMPRA is "S": printed in place of logo and lines
        int casas = 2;         // CASASDEC_PROD: the unit price's decimals
    };
    TRelCompraForm(const compras::Impressao& dados, const Opcoes& opcoes);

    report::Document gera() const;

    // The unit price's mask for CASASDEC_PROD (1 to 6; any other value two decimals).
    static QString mascara_unitario(int casas);

private:
    compras::Impressao dados_;
};

// The current company's options of the printout (header lines, logo, letterhead, decimals).
TRelCompraForm::Opcoes opcoes_relatorio_compra();
// The list's "Imprimir": the order's printout in the preview.
void mostra_relatorio_compra(const QVariant& idcompra, QWidget* parent = nullptr);
// The document e-mail's attachment: the printout as a PDF file; false when the order is gone.
bool pdf_relatorio_compra(const QVariant& idcompra, const QString& arquivo);
