#include "sales/prevendas/BuscaPrevendaForm.h"

#include "core/DM.h"
#include "core/GuardaRegistros.h"
#include "platform/ui/DateEdit.h"
#include "sales/prevendas/prevendas.h"

#include <QBoxLayout>
#include <QLabel>

namespace {
QString B(const char* s) { return QString::fromUtf8(s); }
} // namespace

TBuscaPrevendaForm::TBuscaPrevendaForm(QWidget* parent)
    : ui::BuscaDialog(DM->Database, B("Localizar Pré Venda"), {B("Código"), B("Cód. Cliente"), B("Nome Cliente")},
                      {{B("CODIGO"), B("Código"), 80},
                       {B("DATA"), B("Data"), 80},
                       {B("HORA"), B("Hora"), 50},
                       {B("IDCLIENTE"), B("Cód. Cli."), 70},
                       {B("NOMECLIENTE"), B("Cliente"), 240},
                       {B("NOMEVENDEDOR"), B("Vendedor"), 140},
                       {B("TOTAL"), B("Total"), 90, Qt::AlignRight | Qt::AlignVCenter, QString(), true},
                       {B("FICHA"), B("Ficha"), 70}},
                      parent)
{
    setObjectName(B("BuscaPrevendaForm"));
    data_ = new ui::DateEdit(this);
    data_->setObjectName(B("tx_data"));
    data_->setMaximumWidth(100);
    if (auto* l = qobject_cast<QBoxLayout*>(layout()->itemAt(0)->layout())) {
        l->insertWidget(3, new QLabel(B("por Data:"), this));
        l->insertWidget(4, data_);
    }
    setGuarda(guarda_registros());
    setOrdem(0);
    resize(860, 440);
}

db::Consulta TBuscaPrevendaForm::consulta(int criterio, const QString& texto)
{
    prevendas::FiltroBusca f;
    f.empresa = DM->empresa();
    f.data = data_->isEmpty() ? QDate() : data_->date();
    f.criterio = std::clamp(criterio, 0, 2);
    f.texto = texto;
    return prevendas::consulta_busca(f);
}

bool TBuscaPrevendaForm::entrega(const QVariantMap& l)
{
    const QString c = l.value(B("CODIGO")).toString();
    if (c.isEmpty())
        return false;
    codigo_ = c;
    setProperty("codigo", c);
    return true;
}
