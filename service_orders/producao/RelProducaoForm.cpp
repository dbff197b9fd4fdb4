#include "service_orders/producao/RelProducaoForm.h"

#include "core/DM.h"
#include "core/impressos/impressos.h"
#include "service_orders/producao/impressao_producao.h"

report::Document TRelProducaoForm::gera(db::Database& db, int empresa, const QVariant& idproducao)
{
    report::Printout p = producao::impressao_producao(db, empresa, idproducao);
    impressos::poe_cabecalho(p);
    return report::layout(p);
}

TRelProducaoForm::TRelProducaoForm(const QVariant& idproducao, QWidget* parent)
    : report::PreviewDialog(gera(DM->Database, DM->empresa(), idproducao), parent)
{
    setObjectName(QStringLiteral("TRelProducaoForm"));
    setWindowTitle(QStringLiteral("Impressão de Produção"));
}
