#pragma once

#include "finance/caixa/caixa.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;
class QToolButton;
class QAction;

namespace ui { class DateEdit; class Grade; }

// "Movimentação de Conta": the cash book of one account in a period, with its totals and
// balance, reconciliation, reversal, deletion, export and the statement import.
class TFrameContas : public QWidget
{
    Q_OBJECT
public:
    explicit TFrameContas(QWidget* parent = nullptr);

    // Runs the search of the chosen account and period (nothing without an account).
    void pesquisar();
    void conciliar();
    void estornar();
    void excluir();
    void exportar();
    void importarOfx();
    void lancamento(caixa::Lancamento::Tipo tipo);

    int conta() const;
    void setConta(int idconta);
    void setPeriodo(const QDate& de, const QDate& ate);
    ui::Grade* grade() const { return grade_; }
    const caixa::Totais& totais() const { return totais_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void prepara();
    void recarregaContas();
    void aplicaPermissoes();
    // The selected row's id, or 0.
    int selecionada() const;

    QComboBox* conta_;
    ui::DateEdit* inicio_;
    ui::DateEdit* fim_;
    QPushButton* pesquisar_;
    QToolButton* cadastrar_;
    QAction* entrada_;
    QAction* saida_;
    QPushButton* conciliar_;
    QPushButton* associar_;
    QPushButton* estornar_;
    QPushButton* excluir_;
    QToolButton* outros_;
    QLabel* entradas_;
    QLabel* saidas_;
    QLabel* total_;
    QLabel* saldoRotulo_;
    QLabel* saldo_;
    ui::Grade* grade_;
    caixa::Totais totais_;
    std::vector<caixa::Conta> contas_;
    int empresa_ = -1;
};
