#pragma once

#include "platform/money/Decimal.h"

#include <QLineEdit>
#include <QVariant>
#include <optional>

namespace ui {

// A number box with Brazilian separators ("1.234,56"), right-aligned; empty means null. It
// takes `decimais` places. A value it was given stands as given while the box shows it
// untouched: showing 10.27 with one place does not make it 10.3.
class MoneyEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit MoneyEdit(QWidget* parent = nullptr, int decimais = 2);

    QVariant value() const;             // double, or invalid when empty
    void setValue(const QVariant& v);   // invalid empties the box
    // Takes up to `maximo` places and shows a value with as many as it has, at least decimais():
    // a rate of 0,0333 % is typed and shown as such, 2 as "2,00".
    void setDecimaisMaximas(int maximo);

    // The exact value typed (nothing when empty or malformed) and its setter.
    std::optional<money::Decimal> decimal() const { return money::Decimal::le(text()); }
    void setDecimal(const money::Decimal& v) { setText(formata(v, decimais_)); }
    // Like setValue, for an exact value: it stands as given while the box shows it untouched
    // (a 33,333… % shown as "33,33" is read back whole); a typed text is read as typed.
    void setExato(const money::Decimal& v);
    std::optional<money::Decimal> exato() const;
    int decimais() const { return decimais_; }

    // Rounded to the decimals by the decimal the value stands for, halves away from zero.
    static QString formata(double v, int decimais = 2);
    static QString formata(const money::Decimal& v, int decimais = 2);
    static QVariant interpreta(const QString& texto);

protected:
    void focusOutEvent(QFocusEvent* e) override;

private:
    int decimais_;
    int maximas_;
    QVariant dado_;      // the value last given
    std::optional<money::Decimal> exato_; // and exactly
    QString mostrado_;   // the text it was shown as
};

} // namespace ui
