#pragma once

#include "finance/crediario/crediario.h"

#include <QDialog>
#include <vector>

class ContaEmArvore;
class QButtonGroup;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class QStackedWidget;
class QTableWidget;
namespace ui { class CampoBusca; class DateEdit; class MoneyEdit; }

// "Crediário": one store-credit contract and its instalments. A new contract keeps the
// instalments added here until "Gravar" writes them with it; a saved one's adds and deletes are
// written at once. A new contract holding instalments cannot be closed until they are removed.
class TCadCrediarioForm : public QDialog
{
    Q_OBJECT
public:
    // `id` 0: a new contract.
    TCadCrediarioForm(int id, QWidget* parent = nullptr);

    int idGravado() const { return gravado_; }
    const std::vector<crediario::Parcela>& parcelas() const { return parcelas_; }
    // "Cadastrar" under "Adicionar Parcelas"; false when refused (said).
    bool adicionar();
    // "Excluir Parcela" on the selected row, asked on its status as stored when pressed.
    bool excluirParcela();
    // "Gravar"; false when refused or failed (said), the window stays.
    bool gravar();
    void reject() override;

private:
    void poe(const crediario::Contrato& c);
    crediario::Contrato le() const;
    void mostraParcelas();
    void recarregaParcelas(); // a saved contract's instalments as stored
    void inicialMudou();

    crediario::Contrato contrato_;
    std::vector<crediario::Parcela> parcelas_;
    int gravado_ = 0;
    QLineEdit *codigo_, *nmovimento_, *ndoc_, *obs_, *numero_;
    ui::DateEdit *cadastro_, *encerra_, *vencto_, *primeira_;
    QComboBox *situacao_, *tipodoc_, *centro_, *intervalo_;
    ContaEmArvore* plano_;
    ui::CampoBusca* cliente_;
    QPlainTextEdit* anota_;
    QTableWidget* grade_;
    QButtonGroup* modo_;
    QStackedWidget* paginas_;
    ui::MoneyEdit *valorUma_, *valorLote_;
    QSpinBox *inicial_, *final_, *dias_;
};
