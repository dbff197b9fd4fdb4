#pragma once

#include "registries/produtos/busca/BuscaProdForm.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class QTableWidget;
namespace ui { class DateEdit; }
namespace acerto { struct Transferencia; }

// "Transferência entre Empresas": quantities of several products out of one company's stock and
// into another's, copying into the target the products it lacks. The products list hands it the
// properties "empresa_origem", "nprod", "descricao" and "qtde" for the first row.
class TTransfProdForm : public QDialog, public RecebeProdutoEscolhido
{
    Q_OBJECT
public:
    explicit TTransfProdForm(QWidget* parent = nullptr);

    void empresaSaiu(bool origem);
    void funcionarioEnter();
    void qtdeProdutos(int n);
    void codigoDigitado(int linha);
    void buscaDescricao(int linha);
    bool gravar();

    QLineEdit* campoOrigem() const { return origem_; }
    QLineEdit* campoDestino() const { return destino_; }
    QLineEdit* campoFuncionario() const { return func_; }
    QSpinBox* campoQtdeProdutos() const { return qtde_; }
    QTableWidget* grade() const { return grade_; }

    void recebe_produto(const ProdutoEscolhido& produto, const TBuscaProdForm& busca) override;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    bool monta(acerto::Transferencia& t);
    void fixaOrigem();

    QLineEdit *origem_, *destino_, *func_;
    QLabel *nomeOrigem_, *nomeDestino_, *nomeFunc_;
    QPlainTextEdit* obs_;
    ui::DateEdit* data_;
    QSpinBox* qtde_;
    QTableWidget* grade_;
    bool preparado_ = false;
    bool preenchendo_ = false;
};
