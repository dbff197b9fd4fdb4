#pragma once

#include "reports/vendas/GeraRelPedidosForm.h"

class QComboBox;

// "Relatório de Produtos Vendidos" at the prices practised (7.5): one company's filters; it has no
// report yet, so "Gerar" stays disabled.
class TGeraRelProdVend2Form : public TGeraRelPedidosForm
{
    Q_OBJECT
public:
    explicit TGeraRelProdVend2Form(QWidget* parent = nullptr);

protected:
    db::Consulta consulta() const override;
    std::unique_ptr<TRelBaseForm> relatorio() const override;

private:
    QLineEdit* produto_;
};
