#include "stock/telas.h"

#include "core/Telas.h"
#include "core/email/email.h"
#include "stock/compras/ComprasForm.h"
#include "stock/compras/FrameCompras.h"
#include "stock/compras/RelCompraForm.h"
#include "stock/cotacao/CotacaoForm.h"
#include "stock/cotacao/FrameCotacao.h"
#include "stock/cotacao/RelCotacaoForm.h"
#include "stock/acerto/AcertoEstoqueForm.h"
#include "stock/acerto/TransfProdForm.h"
#include "stock/etiquetas/EtiquetasImpForm.h"
#include "stock/lotes/FrameLotes.h"
#include "stock/lotes/ProdLoteHistForm.h"
#include "stock/movestoque/FrameMovEstoque.h"

void registra_telas_stock()
{
    // The lots tab; the main window offers it unless the settings turn lots off. The lot, serial
    // and movement dialogs are opened by the documents that move stock.
    telas::registra_aba<TFrameLotes>(QStringLiteral("Lotes"));
    telas::registra_aba<TFrameMovEstoque>(QStringLiteral("Movimentação de Estoque"));
    // the lots of a movement line, opened from the product editor's movement history
    telas::registra_dialogo<TProdLoteHistForm>(QStringLiteral("TProdLoteHistForm"));
    // the purchases tab of the main window's "Pedido de Compra", and the editor for the payables
    // list's "Informações do Pedido"
    telas::registra_aba<TFrameCompras>(QStringLiteral("Pedido de Compra"));
    telas::registra_dialogo<TComprasForm>(QStringLiteral("TComprasForm"));
    telas::registra_abertura(QStringLiteral("TComprasForm"), [](QWidget* pai, const QVariant& idcompra) { abre_compra(idcompra, pai); });
    email::registra_anexo(QStringLiteral("compra"), [](const email::Documento& d, const QString& arquivo) {
        if (!pdf_relatorio_compra(d.id, arquivo))
            throw email::ErroAnexo(QStringLiteral("Registro não localizado!"));
    });
    // the purchase quotations tab, its editor and the request the e-mail attaches
    telas::registra_aba<TFrameCotacao>(QStringLiteral("Cotação p/ Compra"));
    telas::registra_dialogo<TCotacaoForm>(QStringLiteral("TCotacaoForm"));
    email::registra_anexo(QStringLiteral("cotacao"), [](const email::Documento& d, const QString& arquivo) {
        if (!pdf_relatorio_cotacao(d.id, arquivo))
            throw email::ErroAnexo(QStringLiteral("Registro não localizado!"));
    });
    // the products list's "Outros": the stock adjustment and the transfer between companies
    telas::registra_dialogo<TAcertoEstoqueForm>(QStringLiteral("TAcertoEstoqueForm"));
    telas::registra_dialogo<TTransfProdForm>(QStringLiteral("TTransfProdForm"));
    // the label queue, from the main window's bar and the product editor
    telas::registra_dialogo<TEtiquetasImpForm>(QStringLiteral("TEtiquetasImpForm"));
}
