#pragma once

#include "platform/ui/EditorDocumento.h"
#include "sales/trocas/trocas.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class EntradaTroca;
namespace ui { class BlocoTotais; class DateEdit; class GradeLinhas; }

// "Troca / Devolução de Mercadoria": the order found by its number's ending, the exchange typed as
// a value from "Realizar Troca" to "Gravar" (one unit of work), "Cancelar" or closing drops it.
class TTrocaForm : public ui::EditorDocumento
{
    Q_OBJECT
public:
    explicit TTrocaForm(QWidget* parent = nullptr);

    void localizar(const QString& numero);
    void realizar();
    void faturar();
    void gravar();
    void cancelar();

private:
    void mostraPedido();
    void mostraTotais();
    void vendedorDigitado();
    void formaMudou();

    std::optional<trocas::PedidoTroca> pedido_;
    trocas::PedidoTroca atual_; // the order shown; the lines page reads it
    trocas::Troca t_;
    QLineEdit* edLocalizar_;
    QTabWidget* abas_;
    ui::GradeLinhas* itensPedido_;
    ui::BlocoTotais *totaisPedido_, *totais_;
    EntradaTroca* entrada_;
    QGroupBox* faturamento_;
    QComboBox* forma_;
    ui::DateEdit* vencimento_;
    QLabel* lbVencimento_;
    QCheckBox* lancar_;
};
