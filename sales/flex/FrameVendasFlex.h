#pragma once

#include "platform/ui/ListaFrame.h"

class QComboBox;
class QLineEdit;

namespace ui { class DateEdit; }

// "Controle de Flex": the salesmen's flex entries of the current company by period, seller and
// order number, the period's total and the chosen seller's balance; adjustments and deletions.
class TFrameVendasFlex : public ui::ListaFrame
{
    Q_OBJECT
public:
    explicit TFrameVendasFlex(QWidget* parent = nullptr);

    // The seller's balance as last shown, in cents.
    money::Centavos saldo() const { return saldo_; }

protected:
    db::Consulta consulta(int criterio, const QString& texto) override;
    void novo() override;
    void edita(const QVariant& id) override;
    bool confirmaExclusao(const QVariantMap& registro) override;
    void exclui(const QVariant& id) override;
    void linhasMudaram() override;
    bool confereFiltros() override;
    void preparaLayout() override;

private:
    ui::DateEdit* inicio_;
    ui::DateEdit* fim_;
    QComboBox* vendedor_;
    QLineEdit* numero_;
    ui::MoneyEdit* saldoEdit_;
    money::Centavos saldo_;
};
