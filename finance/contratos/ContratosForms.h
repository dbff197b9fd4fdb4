#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QTableWidget;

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
    void carrega();

private:
    QVariantMap atual() const;

    QTableWidget* lista_;
    std::vector<QVariantMap> fixas_;
};

void registra_telas_contratos();
