#pragma once

#include "reports/base/GeraRelBaseForm.h"

class QComboBox;

// "Relatório de Vendas x Lucro" (7.7): the items of billed orders with their cost and profit.
class TGeraRelVendasLucroForm : public TGeraRelBaseForm
{
    Q_OBJECT
public:
    explicit TGeraRelVendasLucroForm(QWidget* parent = nullptr);

protected:
    db::Consulta consulta() const override;
    std::unique_ptr<TRelBaseForm> relatorio() const override;
    void showEvent(QShowEvent* e) override;

private:
    ui::DateEdit* de_;
    ui::DateEdit* ate_;
    QLineEdit* cliente_;
    QLineEdit* vendedor_;
    QLineEdit* numero_;
    QComboBox* grupo_;
};
