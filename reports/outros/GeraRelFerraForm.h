#pragma once

#include "reports/base/GeraRelBaseForm.h"

class QComboBox;

// "Relatório de Patrimônio" (3.1. Patrimônio): assets by cost centre, status and a text in the
// description or the responsible employee.
class TGeraRelFerraForm : public TGeraRelBaseForm
{
    Q_OBJECT
public:
    explicit TGeraRelFerraForm(QWidget* parent = nullptr);

    // The statement of the current choices, with its values in `params`.
    QString sql(QVariantHash& params) const;

protected:
    void gera() override;

private:
    QComboBox* departamento_;
    QComboBox* status_;
    QComboBox* tipoPesquisa_;
    QLineEdit* pesquisa_;
};
