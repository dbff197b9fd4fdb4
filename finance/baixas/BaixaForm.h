#pragma once

#include "finance/baixas/baixas.h"
#include "platform/ui/Seam.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace ui {
class DateEdit;
class MoneyEdit;
} // namespace ui

// The receipt of a settled receivable, until the receipt dialog takes it: shown after the
// commit when "Imprimir Recibo" is ticked.
ui::Seam<void(QWidget*, const baixas::Recibo&)>& recibo_baixa();

// "Recebimento de Conta" / "Pagamento de Conta": settles one open instalment. The caller opens
// it on the instalment (abre) and gives what refreshes its list (aoConcluir).
class BaixaForm : public QDialog
{
    Q_OBJECT
public:
    BaixaForm(baixas::Lado lado, QWidget* parent = nullptr);
    ~BaixaForm() override;

    // Loads the instalment; false (and "Registro não localizado!") when it is gone.
    bool abre(int id);
    void setAoConcluir(std::function<void()> f) { aoConcluir_ = std::move(f); }
    // "Confirmar Recebimento" / "Confirmar Pagamento": false while the dialog stays open.
    bool confirmar();
    const baixas::BaixaSimples& baixa() const { return b_; }

protected:
    void done(int r) override;

private:
    void mostra();
    void mostraSaldo();

    baixas::Lado lado_;
    baixas::BaixaSimples b_;
    std::function<void()> aoConcluir_;
    QLineEdit *codigo_, *descricao_, *emissao_;
    ui::MoneyEdit *valor_, *juros_ = nullptr, *multa_ = nullptr, *devido_ = nullptr;
    ui::DateEdit* data_;
    ui::MoneyEdit* recebido_;
    QLabel* rotuloSaldo_;
    ui::MoneyEdit* saldo_;
    QRadioButton *lancaSaldo_, *lancaDesconto_;
    QLineEdit* obs_;
    QComboBox* conta_;
    QComboBox* especie_;
    QCheckBox* recibo_ = nullptr;
};

class TBaixaRecForm : public BaixaForm
{
    Q_OBJECT
public:
    explicit TBaixaRecForm(QWidget* parent = nullptr) : BaixaForm(baixas::Lado::Receber, parent) {}
};

class TBaixaPagForm : public BaixaForm
{
    Q_OBJECT
public:
    explicit TBaixaPagForm(QWidget* parent = nullptr) : BaixaForm(baixas::Lado::Pagar, parent) {}
};
