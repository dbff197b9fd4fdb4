#pragma once

#include "reports/base/GeraRelBaseForm.h"

class QCheckBox;
class QComboBox;

// "Relatório de Funcionários" (3.2 Funcionários): employees by status and department.
class TGeraRelFuncForm : public TGeraRelBaseForm
{
    Q_OBJECT
public:
    explicit TGeraRelFuncForm(QWidget* parent = nullptr);

    // The statement of the current choices, with its values in `params`.
    QString sql(QVariantHash& params) const;

protected:
    void gera() override;
    void showEvent(QShowEvent* e) override;

private:
    QComboBox* status_;
    QComboBox* departamento_;
    QCheckBox* salario_;
};
