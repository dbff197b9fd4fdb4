#pragma once

#include "reports/base/GeraRelBaseForm.h"

class QCheckBox;
class QComboBox;
namespace ui { class DateEdit; }

// "Relatório de Contratos" (1.5. Contratos): client contracts by status and due date.
class TGeraRelContrForm : public TGeraRelBaseForm
{
    Q_OBJECT
public:
    explicit TGeraRelContrForm(QWidget* parent = nullptr);

protected:
    db::Consulta consulta() const override;
    std::unique_ptr<TRelBaseForm> relatorio() const override;

private:
    QComboBox* status_;
    ui::DateEdit* de_;
    ui::DateEdit* ate_;
    QCheckBox* semValor_;
};
