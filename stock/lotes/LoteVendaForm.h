#pragma once

#include "stock/lotes/LoteDocumentoForm.h"

// "Pedido de Venda - Lote": IVENDASLOTE of the order `nvenda`; an order not yet saved keeps its
// assignments under its provisional key `vhash`.
class TLoteVendaForm : public TLoteDocumentoForm
{
    Q_OBJECT
public:
    explicit TLoteVendaForm(QWidget* parent = nullptr);
    QString nvenda;
    QString vhash;

protected:
    ChaveDocumentoLote chave() const override;
    QString origem() const override { return QStringLiteral("venda"); }
};
