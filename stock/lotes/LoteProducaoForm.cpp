#include "stock/lotes/LoteProducaoForm.h"

#include "core/DM.h"
#include "platform/ui/Messages.h"
#include "stock/lotes/abre_lote.h"

TLoteProducaoForm::TLoteProducaoForm(QWidget* parent) : TLoteDocumentoForm(QStringLiteral("Produção - Lote"), parent)
{
    setObjectName(QStringLiteral("LoteProducaoForm"));
}

ChaveDocumentoLote TLoteProducaoForm::chave() const
{
    return {DocumentoLote::Producao, DM->empresa(), nproducao, {}, tipo.toInt()};
}

void abre_lote_producao(const QString& nproducao, const QString& tipo, const QString& nprod, const QString& titulo,
                        const money::Decimal& qtde, bool alteravel, QWidget* pai)
{
    TLoteProducaoForm f(pai);
    f.nproducao = nproducao;
    f.tipo = tipo;
    f.define(nprod, titulo, qtde);
    if (!alteravel)
        f.ocultaEntrada();
    ui::execDialog(f);
}
