#pragma once

#include "reports/base/GeraRelBaseForm.h"

class QComboBox;
namespace ui { class DateEdit; }

// "Relatório de Clientes" (1.1. Listagem): clients by registration or change date, seller,
// city, state and status.
class TGeraRelCliForm : public TGeraRelBaseForm
{
    Q_OBJECT
public:
    explicit TGeraRelCliForm(QWidget* parent = nullptr);

protected:
    db::Consulta consulta() const override;
    std::unique_ptr<TRelBaseForm> relatorio() const override;

private:
    QComboBox* porData_;
    ui::DateEdit* de_;
    ui::DateEdit* ate_;
    QLineEdit* vendedor_;
    QLineEdit* uf_;
    QLineEdit* cidade_;
    QComboBox* status_;
};
