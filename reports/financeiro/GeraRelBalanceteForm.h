#pragma once

#include "reports/base/GeraRelBaseForm.h"

class QCheckBox;
class QSpinBox;

// "Balancete Financeiro": per month of a quarter (or one month) the amounts paid per expense account
// and received per revenue account, down to the chosen level, and each month's net result.
class TGeraRelBalanceteForm : public TGeraRelBaseForm
{
    Q_OBJECT
public:
    explicit TGeraRelBalanceteForm(QWidget* parent = nullptr);

protected:
    bool confere() override;
    std::unique_ptr<TRelBaseForm> relatorio() const override;
    report::Document monta(TRelBaseForm& rel, db::Query& q) const override;
    void showEvent(QShowEvent* e) override;

private:
    bool porMes() const;

    QCheckBox* zebra_;
    QSpinBox* nivel_;
    QComboBox* tipo_;
    QLineEdit* ano_;
    QComboBox* trimestre_;
    QComboBox* mes_;
};
