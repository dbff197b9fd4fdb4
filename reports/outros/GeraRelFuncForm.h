/*
 * Declares the employee report dialog, which refills its department box in showEvent() and hides
 * the salary column in relatorio() when salario_ is not ticked.
 */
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

protected:
    db::Consulta consulta() const override;
    std::unique_ptr<TRelBaseForm> relatorio() const override;
    void showEvent(QShowEvent* e) override;

private:
    QComboBox* status_;
    QComboBox* departamento_;
    QCheckBox* salario_;
};
