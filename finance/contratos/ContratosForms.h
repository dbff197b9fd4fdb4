#pragma once

#include "finance/contratos/contratos.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace ui {
class MoneyEdit;
class Teclado;
} // namespace ui

// "Lançamento de Contratos Mensais": one receivable per running contract for a month.
class TFatContratosForm : public QDialog
{
    Q_OBJECT
public:
    explicit TFatContratosForm(QWidget* parent = nullptr);
    // "Lançar Contratos".
    void lancar();

private:
    QComboBox *mes_, *categoria_, *plano_, *centro_, *conta_;
    QLineEdit* ano_;
    QCheckBox* boleto_;
};

// "Contas a Pagar - Fixas": the fixed monthly payables and their posting in the current month.
class TContasPagFixaForm : public QDialog
{
    Q_OBJECT
public:
    explicit TContasPagFixaForm(QWidget* parent = nullptr);
    void lancarTodas();
    void lancarSelecionada();
    void excluir();
    // The list, keeping the template of that id current when it is still there.
    void carrega(int manter = 0);
    // "Cadastrar" / "Alterar": the fields open for a new template or the current one.
    void cadastrar();
    void alterar();
    // Saves the template being edited; false (edit mode kept, nothing lost) when refused.
    bool gravar();
    void cancelar();
    bool emEdicao() const { return editando_ >= 0; }

    // The lookups hand their choice back here.
    void recebeParte(const QString& codigo, const QString& nome);
    void recebePlano(int idplanoconta, const QString& descricao);

protected:
    void reject() override;

private:
    QVariantMap atual() const;
    void mostra();
    void habilitaEdicao(bool sim);
    void buscaParte();

    QTableWidget* lista_;
    std::vector<QVariantMap> fixas_;
    QGroupBox* campos_;
    QLineEdit *nomeconta_, *ndoc_, *idforne_, *fornecedor_, *dia_;
    QComboBox *plano_, *tipo_, *tipodoc_, *especie_, *centro_;
    ui::MoneyEdit* valor_;
    QPlainTextEdit* obs_;
    QPushButton *cadastrar_, *alterar_, *excluir_, *gravar_, *cancelar_;
    ui::Teclado* teclado_;
    int editando_ = -1; // the template in the fields: -1 none, 0 a new one
    contratos::Fixa lida_; // the template as shown, which its save compares with the stored row
};

void registra_telas_contratos();
