#pragma once

#include "reports/comissao/GeraRelComissaoBase.h"

// "Relatório de Comissão (OSs)": a seller's or technician's commission on service orders by
// conclusion date, at his rates or with the amounts typed on the orders, or on their received
// instalments by payment date.
class TGeraRelComissaoOSForm : public TGeraRelComissaoBase
{
    Q_OBJECT
public:
    explicit TGeraRelComissaoOSForm(QWidget* parent = nullptr);

protected:
    bool confere() override { return confereFuncionario(); }
    db::Consulta consulta() const override;
    std::unique_ptr<TRelBaseForm> relatorio() const override;
    report::Document monta(TRelBaseForm& rel, db::Query& q) const override;

private:
    comissao::Fonte fonte() const;
};
