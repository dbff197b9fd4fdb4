#pragma once

#include "reports/base/GeraRelBaseForm.h"

class QComboBox;

// "Relatório de Fornecedores" (1.7. Listagem): suppliers by city, state and status.
class TGeraRelForneForm : public TGeraRelBaseForm
{
    Q_OBJECT
public:
    explicit TGeraRelForneForm(QWidget* parent = nullptr);

protected:
    db::Consulta consulta() const override;
    std::unique_ptr<TRelBaseForm> relatorio() const override;

private:
    QLineEdit* uf_;
    QLineEdit* cidade_;
    QComboBox* status_;
};
