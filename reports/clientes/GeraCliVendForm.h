#pragma once

#include "reports/base/GeraRelBaseForm.h"
#include "reports/clientes/relatorios_clientes.h"

class QComboBox;
class QSpinBox;

// "Relatório de Clientes" by last purchase. The opener sets the title and the property
// "variavel": "compram" (bought in the last x days) or "naocompram" (has not bought for x days,
// whatever the seller).
class TGeraCliVendForm : public TGeraRelBaseForm
{
    Q_OBJECT
public:
    explicit TGeraCliVendForm(QWidget* parent = nullptr);

protected:
    db::Consulta consulta() const override;
    std::unique_ptr<TRelBaseForm> relatorio() const override;
    report::Document monta(TRelBaseForm& rel, db::Query& q) const override;

private:
    FiltroClientesVenda filtroCliVend() const;

    QSpinBox* dias_;
    QLineEdit* vendedor_;
    QLineEdit* cidade_;
    QLineEdit* uf_;
    QComboBox* status_;
};
