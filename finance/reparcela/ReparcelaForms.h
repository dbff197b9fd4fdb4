#pragma once

#include "finance/reparcela/reparcela.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QTableWidget;

namespace ui {
class DateEdit;
class MoneyEdit;
} // namespace ui

// "Duplicar Lançamento - Contas a Receber" / "- Contas a Pagar": copies of one instalment.
class DuplicarForm : public QDialog
{
    Q_OBJECT
public:
    DuplicarForm(reparcela::Lado lado, int id, QWidget* parent = nullptr);

    // "Duplicar": false while the dialog stays open.
    bool duplicar();
    reparcela::Duplicacao duplicacao() const;

private:
    void atualizaParcelaFinal();

    reparcela::Lado lado_;
    int id_;
    QString nomeconta_, valor_;
    QSpinBox *total_, *inicial_, *final_, *dias_;
    QRadioButton *mensal_, *cadaDias_;
};

// "Reparcelamento": open receivables of a client replaced by a new plan.
class ReparcelamentoForm : public QDialog
{
    Q_OBJECT
public:
    ReparcelamentoForm(const std::vector<int>& ids, QWidget* parent = nullptr);

    void simular();
    // "Confirmar Reparcelamento": false while the dialog stays open.
    bool confirmar();
    const std::vector<documentos::Parcela>& plano() const { return plano_; }

private:
    void mostraAjuste(const reparcela::Ajuste& a, QWidget* digitado);

    std::vector<int> ids_;
    std::map<int, reparcela::Lida> lidas_;
    money::Centavos base_;
    QString idcliente_, cliente_;
    std::vector<documentos::Parcela> plano_;
    ui::MoneyEdit *valorTotal_, *percentual_, *ajuste_, *totalReparcelado_;
    QSpinBox *qtde_, *intervalo_;
    ui::DateEdit* primeiro_;
    QTableWidget *substituidas_, *novas_;
    QComboBox* planoConta_;
};

void registra_telas_reparcela();
