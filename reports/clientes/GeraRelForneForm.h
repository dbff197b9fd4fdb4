#pragma once

#include "reports/base/GeraRelBaseForm.h"

class QComboBox;

// "Relatório de Fornecedores" (1.7. Listagem): suppliers by city, state and status.
class TGeraRelForneForm : public TGeraRelBaseForm
{
    Q_OBJECT
public:
    explicit TGeraRelForneForm(QWidget* parent = nullptr);

    // The statement of the current choices, with its values in `params`.
    QString sql(QVariantHash& params) const;

protected:
    void gera() override;

private:
    QLineEdit* sEdit5;
    QLineEdit* sEdit6;
    QComboBox* status_;
};
