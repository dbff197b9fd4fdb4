#pragma once

#include "reports/vendas/GeraRelPedidosForm.h"

class PlanoContaRel;
class QComboBox;

// "Relatório de Vendas" (7.1. Listagem): orders by date, status, seller, client, number, brand and
// revenue account, with the totals to bill, billed and reversed.
class TGeraRelVendasForm : public TGeraRelPedidosForm
{
    Q_OBJECT
public:
    explicit TGeraRelVendasForm(QWidget* parent = nullptr);

protected:
    db::Consulta consulta() const override;
    std::unique_ptr<TRelBaseForm> relatorio() const override;
    report::Document monta(TRelBaseForm& rel, db::Query& q) const override;
    void showEvent(QShowEvent* e) override;

private:
    QComboBox* marca_;
    PlanoContaRel* plano_;
};
