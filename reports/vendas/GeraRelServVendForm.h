#pragma once

#include "reports/vendas/GeraRelPedidosForm.h"

class QComboBox;

// "Relatório de Serviços Vendidos" (7.6): the service items of orders with their quantity and
// value totals.
class TGeraRelServVendForm : public TGeraRelPedidosForm
{
    Q_OBJECT
public:
    explicit TGeraRelServVendForm(QWidget* parent = nullptr);

protected:
    db::Consulta consulta() const override;
    std::unique_ptr<TRelBaseForm> relatorio() const override;
    report::Document monta(TRelBaseForm& rel, db::Query& q) const override;

private:
    QLineEdit* servico_;
};
