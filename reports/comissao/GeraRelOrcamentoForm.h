#pragma once

#include "reports/base/GeraRelBaseForm.h"

class QButtonGroup;

// "Relatório de Orçamentos" (9.1. Orçamentos): numbered quotes by issue date, status, seller and
// client.
class TGeraRelOrcamentoForm : public TGeraRelBaseForm
{
    Q_OBJECT
public:
    explicit TGeraRelOrcamentoForm(QWidget* parent = nullptr);

protected:
    db::Consulta consulta() const override;
    std::unique_ptr<TRelBaseForm> relatorio() const override;
    report::Document monta(TRelBaseForm& rel, db::Query& q) const override;

private:
    QLineEdit* cliente_;
    QLineEdit* vendedor_;
    QButtonGroup* status_;
    ui::DateEdit* de_ = nullptr;
    ui::DateEdit* ate_ = nullptr;
};

// "Relatório de Comissão (Orçamentos)" (9.2.): a seller's commission on his approved quotes, at his
// rates, without the quotes' discount.
class TGeraRelComissaoOrcForm : public TGeraRelBaseForm
{
    Q_OBJECT
public:
    explicit TGeraRelComissaoOrcForm(QWidget* parent = nullptr);

protected:
    bool confere() override;
    db::Consulta consulta() const override;
    std::unique_ptr<TRelBaseForm> relatorio() const override;
    report::Document monta(TRelBaseForm& rel, db::Query& q) const override;

private:
    QLineEdit* vendedor_;
    QLineEdit* nome_;
    QButtonGroup* status_;
    ui::DateEdit* de_ = nullptr;
    ui::DateEdit* ate_ = nullptr;
};
