#pragma once

#include "reports/vendas/GeraRelPedidosForm.h"
#include "reports/vendas/relatorios_vendas.h"

class PlanoContaRel;
class QComboBox;

// "Relatório de Produtos Vendidos" (7.3): the items sold, listed ("Lista") or summed per product
// ("Agrupado"), with their quantity and value totals.
class TGeraRelProdVendForm : public TGeraRelPedidosForm
{
    Q_OBJECT
public:
    explicit TGeraRelProdVendForm(QWidget* parent = nullptr);

protected:
    db::Consulta consulta() const override;
    std::unique_ptr<TRelBaseForm> relatorio() const override;
    report::Document monta(TRelBaseForm& rel, db::Query& q) const override;
    void showEvent(QShowEvent* e) override;

private:
    bool agrupado() const;
    FiltroProdVend filtroProdVend() const;

    QComboBox* modo_;
    QLineEdit* produto_;
    QComboBox* grupo_;
    PlanoContaRel* plano_;
};
