#pragma once

#include <QDialog>

class QLineEdit;

namespace ui { class MoneyEdit; }

// "Incluir Flex": a manual adjustment of a seller's flex balance, positive or negative.
class TIncluiFlexForm : public QDialog
{
    Q_OBJECT
public:
    explicit TIncluiFlexForm(QWidget* parent = nullptr);

    void buscaVendedor();
    void gravar();

private:
    // the employee lookup's choice into the id and name boxes
    void escolhe();

    QLineEdit* descricao_;
    ui::MoneyEdit* valor_;
    QLineEdit* id_;
    QLineEdit* nome_;
};
