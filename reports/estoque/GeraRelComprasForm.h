#pragma once

#include "reports/base/GeraRelBaseForm.h"

// "Relatório de Compras": the purchase orders by status, supplier and order or invoice dates;
// any user may list other companies.
class TGeraRelComprasForm : public TGeraRelBaseForm
{
    Q_OBJECT
public:
    explicit TGeraRelComprasForm(QWidget* parent = nullptr);

protected:
    db::Consulta consulta() const override;
    std::unique_ptr<TRelBaseForm> relatorio() const override;

private:
    QComboBox* status_;
    QComboBox* porData_;
    ui::DateEdit* de_;
    ui::DateEdit* ate_;
    QLineEdit* fornecedor_;
};
