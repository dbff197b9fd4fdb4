#include "stock/lotes/LoteVendaForm.h"

#include "core/DM.h"

TLoteVendaForm::TLoteVendaForm(QWidget* parent) : TLoteDocumentoForm(QStringLiteral("Pedido de Venda - Lote"), parent)
{
    setObjectName(QStringLiteral("LoteVendaForm"));
}

ChaveDocumentoLote TLoteVendaForm::chave() const
{
    return {DocumentoLote::Venda, DM->empresa(), nvenda, vhash, 0};
}
