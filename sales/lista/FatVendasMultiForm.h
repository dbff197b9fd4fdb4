#pragma once

#include "sales/lista/faturamento_multiplo.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace ui { class DateEdit; }

// "Faturamento Múltiplo de Pedidos": the chosen orders, their total and a common due date; the
// simulation of the receivables, then the billing of all of them.
class TFatVendasMultiForm : public QDialog
{
    Q_OBJECT
public:
    TFatVendasMultiForm(const fatmulti::Escolha& escolha, QWidget* parent = nullptr);

    void simular();
    void confirmar();
    QTableWidget* pedidos() const { return pedidos_; }
    QTableWidget* simulacao() const { return simulacao_; }
    ui::DateEdit* vencimento() const { return vencimento_; }

private:
    std::vector<fatmulti::PedidoEscolhido> escolhidos_;
    QTableWidget* pedidos_;
    QTableWidget* simulacao_;
    QLineEdit* total_;
    ui::DateEdit* vencimento_;
    QPushButton* confirmar_;
};

// "Faturamento" of the desk: the refusal of the ticked rows, or the dialog; true when it billed.
bool abre_faturamento_multiplo(QWidget* pai, const std::vector<QVariantMap>& marcadas);
