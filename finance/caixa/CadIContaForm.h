#pragma once

#include "finance/caixa/caixa.h"
#include "finance/planocontas/BuscaPlanoContaForm.h"
#include "registries/clientes/BuscaCliForm.h"
#include "registries/fornecedores/BuscaForneForm.h"
#include "registries/funcionarios/BuscaFuncForm.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace ui {
class DateEdit;
class MoneyEdit;
class Teclado;
} // namespace ui

// The manual movements: an exit writes a payable already paid, an entry a receivable already
// received, each with its cash-book row. Made by the main window's "[-] Saída" and "[+] Entrada"
// with the default account, left free; the cash-book tab fixes its own account (fixaConta).
class LancamentoForm : public QDialog, public RecebePlanoConta
{
    Q_OBJECT
public:
    LancamentoForm(caixa::Lancamento::Tipo tipo, QWidget* parent);

    // The account of the cash-book tab: shown, and the box disabled.
    void fixaConta(int idconta);
    // Saves and closes; false (and the dialog stays) when refused or the database failed.
    bool gravar();

    void recebe_planoconta(int idplanoconta, const QString& descricao) override;

protected:
    void showEvent(QShowEvent* e) override;
    // The party typed by code: found or not (the name stays empty).
    virtual void codigoDigitado() = 0;
    virtual void localizar() = 0;
    virtual void cadastrarParte() = 0;

    caixa::Lancamento::Tipo tipo_;
    QLineEdit* idconta_;
    QComboBox* conta_;
    ui::DateEdit* data_;
    QLineEdit* nomeconta_;
    QLineEdit* idparte_;
    bool parteDigitada_ = false; // the code typed since it was last resolved
    QLineEdit* parte_;
    QLineEdit* plano_;
    QComboBox* tipodoc_;
    QComboBox* centrocusto_;
    QComboBox* especie_;
    QLineEdit* ndoc_;
    QLineEdit* parcela_;
    ui::MoneyEdit* valor_;
    QPlainTextEdit* obs_;
    QPushButton* gravar_;
    QPushButton* cancelar_;
    ui::Teclado* teclado_;
    QVariant idplanoconta_;
    QComboBox* forneorfunc_ = nullptr; // the exit's "Tipo"

private:
    void monta();
    caixa::Lancamento lancamento() const;
};

// "Lançamento de Saída (Despesa)"
class TCadIContaForm : public LancamentoForm, public RecebeFornecedor, public RecebeFuncionario
{
    Q_OBJECT
public:
    explicit TCadIContaForm(QWidget* parent = nullptr);

    void recebe_fornecedor(const QString& cod, const QString& razao) override;
    void recebe_funcionario(int idfuncionario, const QString& nome, int tipo) override;

protected:
    void codigoDigitado() override;
    void localizar() override;
    void cadastrarParte() override;
};

// "Lançamento de Entrada (Receita)"
class TCadIConta2Form : public LancamentoForm, public RecebeCliente
{
    Q_OBJECT
public:
    explicit TCadIConta2Form(QWidget* parent = nullptr);

    void recebe_cliente(const ClienteBusca& cliente) override;

protected:
    void codigoDigitado() override;
    void localizar() override;
    void cadastrarParte() override;
};

// "Transferência entre contas": the amount leaves the origin account and enters the destination.
class TTransfForm : public QDialog
{
    Q_OBJECT
public:
    explicit TTransfForm(QWidget* parent = nullptr);

    // "Confirmar": nothing while the amount is 0; refused for one account on both sides; asks,
    // then writes both rows and closes.
    void confirmar();

private:
    QComboBox* origem_;
    QComboBox* destino_;
    ui::DateEdit* data_;
    ui::MoneyEdit* saida_;
    ui::MoneyEdit* entrada_;
    QPlainTextEdit* obs_;
};
