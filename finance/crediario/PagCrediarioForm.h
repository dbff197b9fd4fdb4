#pragma once

#include "finance/crediario/crediario.h"

#include <QDialog>
#include <vector>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTableWidget;
namespace ui { class DateEdit; class MoneyEdit; }

// "Pagamento de Parcelas": the instalments of one store-credit contract, paid one at a time into
// an account, with interest or discount, an optional balance instalment and a receipt.
class TPagCrediarioForm : public QDialog
{
    Q_OBJECT
public:
    TPagCrediarioForm(int idcrediario, QWidget* parent = nullptr);

    void lista();
    // "Quitar Parcela" on the selected instalment; false when none or it is not "a Receber".
    bool quitar();
    // "Confirmar"; false when refused, answered No or failed (the panel stays open).
    bool confirmar();
    void cancelar();
    void reciboCupom();
    void reciboA4();
    const std::vector<crediario::Parcela>& parcelas() const { return parcelas_; }
    void selecionaParcela(int id);

private:
    const crediario::Parcela* selecionada() const;
    void travado(bool t);
    void porValor();
    void porPercentual();

    int id_;
    QString nomecliente_;
    std::vector<crediario::Parcela> parcelas_;
    crediario::Parcela emPagamento_;
    QButtonGroup* visualizar_;
    QTableWidget* grade_;
    QPushButton *quitar_, *cupom_, *a4_;
    QGroupBox* painel_;
    QLineEdit *valorParcela_, *aPagar_;
    ui::DateEdit *data_, *venctoSaldo_;
    ui::MoneyEdit *percentual_, *juros_;
    QComboBox* conta_;
    crediario::JurosDesc jd_;
};
