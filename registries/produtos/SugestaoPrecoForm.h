#pragma once

#include <QDialog>

class QLabel;
namespace db { class Record; }
namespace ui { class MoneyEdit; }

// "Formação de Preço": the new cost from the purchase price per stock unit and the entry costs
// (IPI, ST, freight), and its acceptance into the cost and the sale prices. It works on the
// product editor's row: what it changes is saved or dropped with the product.
class TSugestaoPrecoForm : public QDialog
{
    Q_OBJECT
public:
    TSugestaoPrecoForm(db::Record& produto, int casas, QWidget* parent = nullptr);

    double novoCusto() const { return novo_; }

private:
    void calcula();
    void atualiza();

    db::Record& produto_;
    double novo_ = 0;
    ui::MoneyEdit *ipi_, *st_, *frete_, *atual_, *novoCusto_;
};
