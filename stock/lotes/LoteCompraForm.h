#pragma once

#include "stock/lotes/LoteDocumentoForm.h"

// "Compras - Lote": ICOMPRALOTE of the purchase `ncompra`.
class TLoteCompraForm : public TLoteDocumentoForm
{
    Q_OBJECT
public:
    explicit TLoteCompraForm(QWidget* parent = nullptr);
    QString ncompra;

protected:
    ChaveDocumentoLote chave() const override;
    QString origem() const override { return QStringLiteral("compra"); }
    bool cadastraNoPicker() const override { return true; }
};
