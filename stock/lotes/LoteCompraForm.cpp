#include "stock/lotes/LoteCompraForm.h"

#include "core/DM.h"
#include "platform/ui/Messages.h"
#include "stock/lotes/abre_lote.h"

TLoteCompraForm::TLoteCompraForm(QWidget* parent) : TLoteDocumentoForm(QStringLiteral("Compras - Lote"), parent)
{
    setObjectName(QStringLiteral("LoteCompraForm"));
}

ChaveDocumentoLote TLoteCompraForm::chave() const
{
    return {DocumentoLote::Compra, DM->empresa(), ncompra, {}, 0};
}

void abre_lote_compra(const QString& ncompra, const QString& nprod, const QString& titulo, const money::Decimal& qtde, bool alteravel,
                      QWidget* pai)
{
    TLoteCompraForm f(pai);
    f.ncompra = ncompra;
    f.define(nprod, titulo, qtde);
    if (!alteravel)
        f.ocultaEntrada();
    ui::execDialog(f);
}
