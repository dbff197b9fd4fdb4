#include "stock/telas.h"

#include "core/Telas.h"
#include "stock/acerto/AcertoEstoqueForm.h"
#include "stock/acerto/TransfProdForm.h"
#include "stock/lotes/FrameLotes.h"
#include "stock/lotes/ProdLoteHistForm.h"

void registra_telas_stock()
{
    // The lots tab; the main window offers it unless the settings turn lots off. The lot, serial
    // and movement dialogs are opened by the documents that move stock.
    telas::registra_aba<TFrameLotes>(QStringLiteral("Lotes"));
    // the lots of a movement line, opened from the product editor's movement history
    telas::registra_dialogo<TProdLoteHistForm>(QStringLiteral("TProdLoteHistForm"));
    // the products list's "Outros": the stock adjustment and the transfer between companies
    telas::registra_dialogo<TAcertoEstoqueForm>(QStringLiteral("TAcertoEstoqueForm"));
    telas::registra_dialogo<TTransfProdForm>(QStringLiteral("TTransfProdForm"));
}
