#pragma once

#include "reports/comissao/GeraRelComissaoBase.h"

// "Relatório de Comissão (Vendas)": a seller's or technician's commission on billed orders by
// order date or on their instalments by payment date, or a seller's per item or per product.
class TGeraRelComissaoForm : public TGeraRelComissaoBase
{
    Q_OBJECT
public:
    explicit TGeraRelComissaoForm(QWidget* parent = nullptr);

protected:
    bool confere() override;
    db::Consulta consulta() const override;
    std::unique_ptr<TRelBaseForm> relatorio() const override;
    report::Document monta(TRelBaseForm& rel, db::Query& q) const override;

private:
    comissao::Fonte fonte() const;
};
