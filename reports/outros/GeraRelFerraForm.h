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

protected:
    db::Consulta consulta() const override;
    std::unique_ptr<TRelBaseForm> relatorio() const override;

private:
    QComboBox* departamento_;
    QComboBox* status_;
    QComboBox* tipoPesquisa_;
    QLineEdit* pesquisa_;
};
