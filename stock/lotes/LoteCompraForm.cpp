#include "stock/lotes/LoteCompraForm.h"

#include "core/DM.h"

TLoteCompraForm::TLoteCompraForm(QWidget* parent) : TLoteDocumentoForm(QStringLiteral("Compras - Lote"), parent)
{
    setObjectName(QStringLiteral("LoteCompraForm"));
}

ChaveDocumentoLote TLoteCompraForm::chave() const
{
    return {DocumentoLote::Compra, DM->empresa(), ncompra, {}, 0};
}
