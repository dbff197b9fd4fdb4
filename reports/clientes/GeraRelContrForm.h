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

    // The statement of the current choices, with its values in `params`.
    QString sql(QVariantHash& params) const;

protected:
    void gera() override;

private:
    QComboBox* status_;
    ui::DateEdit* sDateEdit1;
    ui::DateEdit* sDateEdit2;
    QCheckBox* semValor_;
};
