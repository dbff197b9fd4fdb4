#pragma once

#include "platform/money/Decimal.h"

#include <QLineEdit>
#include <QVariant>
#include <optional>

namespace ui {

// A number box with Brazilian separators ("1.234,56"), right-aligned; empty means null.
class MoneyEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit MoneyEdit(QWidget* parent = nullptr, int decimais = 2);

    QVariant value() const;             // double, or invalid when empty
    void setValue(const QVariant& v);   // invalid empties the box

    // The exact value typed (nothing when empty or malformed) and its setter.
    std::optional<money::Decimal> decimal() const { return money::Decimal::le(text()); }
    void setDecimal(const money::Decimal& v) { setText(formata(v, decimais_)); }
    int decimais() const { return decimais_; }

    // Rounded to the decimals by the decimal the value stands for, halves away from zero.
    static QString formata(double v, int decimais = 2);
    static QString formata(const money::Decimal& v, int decimais = 2);
    static QVariant interpreta(const QString& texto);

protected:
    void focusOutEvent(QFocusEvent* e) override;

private:
    int decimais_;
};

} // namespace ui
