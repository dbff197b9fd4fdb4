#pragma once

#include "reports/vendas/GeraRelPedidosForm.h"

class QComboBox;

// "Relatório de Vendas x Lucro" (7.7): the items of billed orders with their cost and profit.
class TGeraRelVendasLucroForm : public TGeraRelPedidosForm
{
    Q_OBJECT
public:
    explicit TGeraRelVendasLucroForm(QWidget* parent = nullptr);

protected:
    db::Consulta consulta() const override;
    std::unique_ptr<TRelBaseForm> relatorio() const override;
    void showEvent(QShowEvent* e) override;

private:
    QComboBox* grupo_;
};
