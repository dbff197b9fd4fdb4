#pragma once

#include "reports/base/GeraRelBaseForm.h"
#include "reports/financeiro/extrato_contas.h"

class QCheckBox;

// "Relatório de Mov. de Contas": one account's movements in a period (or every account's), with
// entries, exits, the period's total and, for bank accounts, their balances.
class TRelContasForm : public TGeraRelBaseForm
{
    Q_OBJECT
public:
    explicit TRelContasForm(QWidget* parent = nullptr);

protected:
    bool confere() override;
    std::unique_ptr<TRelBaseForm> relatorio() const override;
    report::Document monta(TRelBaseForm& rel, db::Query& q) const override;
    void showEvent(QShowEvent* e) override;

private:
    // The company's accounts into the selector, on the default account; only when shown.
    void carrega_contas();
    bool detalhado() const;
    std::optional<ContaMov> contaEscolhida() const;

    QCheckBox* zebra_;
    QComboBox* conta_;
    QCheckBox* todas_;
    ui::DateEdit* de_;
    ui::DateEdit* ate_;
    QComboBox* modelo_;
    std::vector<ContaMov> contas_;
};
