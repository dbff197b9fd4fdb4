#pragma once

#include "platform/money/Decimal.h"

#include <QDialog>
#include <QVariantMap>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
namespace ui { class MoneyEdit; }

// "Boleto": the data of one boleto (number, species, acceptance, interest, fine, instructions,
// statement, the number the return matches, characteristic and fee) of the list's receivable.
class TCadBoletoForm : public QDialog
{
    Q_OBJECT
public:
    explicit TCadBoletoForm(int idcontarec, QWidget* parent = nullptr);

    void gravar();
    // Typing the percentage sets the money value from the receivable's value, and back.
    void percentualDigitado();
    void valorDigitado();

private:
    QVariantMap dados_;
    money::Decimal valor_;
    QLineEdit *nosso_, *completo_, *percentual_, *mora_, *multa_, *taxa_;
    QComboBox *especie_, *aceite_, *carac_;
    QPlainTextEdit *instrucao_, *demonstrativo_;
};
