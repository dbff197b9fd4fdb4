#pragma once

#include "registries/produtos/busca/BuscaProdForm.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QSpinBox;
namespace ui {
class Grade;
class MoneyEdit;
}

// "Impressão de Etiquetas - Produtos": the label queue, filled here, by the product editor or by
// the purchases list, printed on A4 sheets or on a thermal label printer by the layout's setting.
class TEtiquetasImpForm : public QDialog, public RecebeProdutoEscolhido
{
    Q_OBJECT
public:
    explicit TEtiquetasImpForm(QWidget* parent = nullptr);

    void inserir();
    void removerEtiqueta();
    void removerTudo();
    void inserirObservacoes();
    void configuracoes();
    void imprimir();
    void atualiza();

    QComboBox* campoPorta() const { return porta_; }
    ui::Grade* grade() const { return grade_; }
    QLineEdit* campo(const QString& nome) const;
    QSpinBox* campoQtde() const { return qtde_; }

    void recebe_produto(const ProdutoEscolhido& produto, const TBuscaProdForm& busca) override;

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    QComboBox* porta_;
    QLineEdit *codigo_, *referencia_, *descricao_, *barras_, *obs_;
    ui::MoneyEdit *preco1_, *preco2_, *preco3_;
    QSpinBox* qtde_;
    ui::Grade* grade_;
    bool lido_ = false;
};
