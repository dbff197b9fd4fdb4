/*
 * Builds and reads the filters shared by the order report dialogs. Campos decides which optional
 * boxes exist; those left out stay null, and preenche() tests for that, leaving the matching field
 * of the filter as it was.
 */
#include "reports/vendas/GeraRelPedidosForm.h"

#include "platform/ui/DateEdit.h"
#include "reports/vendas/relatorios_vendas.h"

#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

TGeraRelPedidosForm::TGeraRelPedidosForm(const QString& caption, const QString& titulo, const Campos& campos, QWidget* parent)
    : TGeraRelBaseForm(caption, titulo, parent)
{
    if (campos.status) {
        status_ = lista(QStringLiteral("Status"),
                        {QStringLiteral("Todos"), QStringLiteral("a Faturar"), QStringLiteral("Faturado"), QStringLiteral("Estornado")}, 2,
                        QStringLiteral("sRadioGroup1"), 0);
        periodo(de_, ate_, 0, 2, 2);
    } else {
        // Without a status box the label takes column 0 and the dates start in column 1 instead of
        // 2.
        filtros()->addWidget(new QLabel(QStringLiteral("por Data do Pedido"), grupoFiltros), 0, 0);
        periodo(de_, ate_, 0, 1, 3);
    }
    // periodo() has created both editors by now, in either branch. The range starts as today only.
    de_->setDate(QDate::currentDate());
    ate_->setDate(QDate::currentDate());
    cliente_ = texto(QStringLiteral("Cliente"), QStringLiteral("sEdit4"), 1);
    if (campos.numero)
        numero_ = texto(QStringLiteral("Nº do Pedido"), QStringLiteral("sEdit3"), 1, 1);
    if (!campos.tagVendedor.isEmpty())
        vendedor_ = vendedor(2, campos.tagVendedor);
}

void TGeraRelPedidosForm::preenche(FiltroPedidos& f) const
{
    f.de = de_->date();
    f.ate = ate_->date();
    if (status_)
        f.status = escolha(status_);
    if (vendedor_)
        f.vendedor = idDe(vendedor_);
    f.cliente = cliente_->text();
    if (numero_)
        f.numero = numero_->text();
}
