#include "stock/lotes/LoteProducaoForm.h"

#include "core/DM.h"

TLoteProducaoForm::TLoteProducaoForm(QWidget* parent) : TLoteDocumentoForm(QStringLiteral("Produção - Lote"), parent)
{
    setObjectName(QStringLiteral("LoteProducaoForm"));
}

ChaveDocumentoLote TLoteProducaoForm::chave() const
{
    return {DocumentoLote::Producao, DM->empresa(), nproducao, {}, tipo.toInt()};
}
