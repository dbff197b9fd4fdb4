#pragma once

#include <QLineEdit>
#include <QVariant>

namespace ui {

// A number box with Brazilian separators ("1.234,56"), right-aligned; empty means null.
class MoneyEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit MoneyEdit(QWidget* parent = nullptr, int decimais = 2);

    QVariant value() const;             // double, or invalid when empty
    void setValue(const QVariant& v);   // invalid empties the box

    static QString formata(double v, int decimais = 2);
    static QVariant interpreta(const QString& texto);

protected:
    void focusOutEvent(QFocusEvent* e) override;

private:
    int decimais_;
};

} // namespace ui
