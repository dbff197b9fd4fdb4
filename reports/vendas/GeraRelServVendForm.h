#pragma once

#include "reports/base/GeraRelBaseForm.h"

class QComboBox;

// "Relatório de Serviços Vendidos" (7.6): the service items of orders with their quantity and
// value totals.
class TGeraRelServVendForm : public TGeraRelBaseForm
{
    Q_OBJECT
public:
    explicit TGeraRelServVendForm(QWidget* parent = nullptr);

protected:
    db::Consulta consulta() const override;
    std::unique_ptr<TRelBaseForm> relatorio() const override;
    report::Document monta(TRelBaseForm& rel, db::Query& q) const override;

private:
    QComboBox* status_;
    ui::DateEdit* de_;
    ui::DateEdit* ate_;
    QLineEdit* cliente_;
    QLineEdit* vendedor_;
    QLineEdit* numero_;
    QLineEdit* servico_;
};
