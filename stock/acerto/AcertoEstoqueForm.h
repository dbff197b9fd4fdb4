#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
namespace ui { class MoneyEdit; }

// "Acerto de Estoque": one product's stock on hand set to the quantity counted, through a
// movement of the difference or written directly. The products list hands it the product as
// the properties "idproduto" and "qtdedisp" (the stock its row shows) before showing it.
class TAcertoEstoqueForm : public QDialog
{
    Q_OBJECT
public:
    explicit TAcertoEstoqueForm(QWidget* parent = nullptr);

    // Reads the product of "idproduto"; false when it is gone.
    bool carrega();
    bool gravar();

    ui::MoneyEdit* campoCorreta() const { return correta_; }
    QCheckBox* marcaMovimento() const { return movimento_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    int idproduto_ = 0;
    bool carregado_ = false;
    QLineEdit *codigo_, *descricao_;
    ui::MoneyEdit *disponivel_, *correta_;
    QCheckBox* movimento_;
};
