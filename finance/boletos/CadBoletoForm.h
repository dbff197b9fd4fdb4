#pragma once

#include "platform/db/Record.h"
#include "platform/money/Decimal.h"

#include <QDialog>
#include <QMap>
#include <QVariantMap>
#include <optional>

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
    // The text of each editable column's box, by column.
    QMap<QString, QString> textos() const;

    QVariantMap dados_;
    std::optional<db::Record> boleto_; // the row as read: the save compares it and writes only what changed
    QMap<QString, QString> mostrados_; // the boxes as opened
    money::Decimal valor_;
    QLineEdit *nosso_, *completo_, *percentual_, *mora_, *multa_, *taxa_;
    QComboBox *especie_, *aceite_, *carac_;
    QPlainTextEdit *instrucao_, *demonstrativo_;
};
