#pragma once

#include "finance/baixas/baixas.h"
#include "platform/ui/Seam.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QGroupBox;
class QTableWidget;

namespace ui {
class DateEdit;
class MoneyEdit;
} // namespace ui
namespace report { class Document; }

// The report after a multiple settlement is previewed through here (tests read it back).
ui::Seam<void(QWidget*, const report::Document&)>& previa_baixa();

// "Recebimento Múltiplo" / "Pagamento Múltiplo": settles the instalments ticked in a list on one
// date into one account. The caller gives the ids and the row whose party a balance takes.
class BaixaMultiForm : public QDialog
{
    Q_OBJECT
public:
    BaixaMultiForm(baixas::Lado lado, QWidget* parent = nullptr);
    ~BaixaMultiForm() override;

    void abre(const std::vector<int>& ids, int idmodelo);
    void setAoConcluir(std::function<void()> f) { aoConcluir_ = std::move(f); }
    // "Confirmar Baixa": false while the dialog stays open.
    bool confirmar();
    const baixas::BaixaMultipla& baixa() const { return b_; }

private:
    void mostraGrade();
    void mostraTotais(QWidget* menos = nullptr);
    void imprime();
    // The balance question and its instalment, told when another terminal reversed rows meanwhile.
    void lancaSaldo();

    baixas::Lado lado_;
    baixas::BaixaMultipla b_;
    int idmodelo_ = 0;
    std::function<void()> aoConcluir_;
    QGroupBox* grupoGrade_;
    QTableWidget* grade_;
    ui::DateEdit* data_;
    ui::MoneyEdit *totalDevido_, *percentual_, *ajuste_, *totalRecebido_, *saldo_;
    ui::MoneyEdit *juros_ = nullptr, *multa_ = nullptr;
    QComboBox* conta_;
    QComboBox* relatorio_ = nullptr;
};

class TBaixaRecMultiForm : public BaixaMultiForm
{
    Q_OBJECT
public:
    explicit TBaixaRecMultiForm(QWidget* parent = nullptr) : BaixaMultiForm(baixas::Lado::Receber, parent) {}
};

class TBaixaPagMultiForm : public BaixaMultiForm
{
    Q_OBJECT
public:
    explicit TBaixaPagMultiForm(QWidget* parent = nullptr) : BaixaMultiForm(baixas::Lado::Pagar, parent) {}
};
