#pragma once

#include <QDoubleSpinBox>

namespace ui {

// A number box with arrows and a range (a rate, a margin in millimetres) that reads what is typed
// as every number box does (money::Decimal::le: "0.250" is 0,25, "1.500" is 1500, "1.5" is 1,5),
// rounded to its decimals, and shows its value with Brazilian separators ("1.234,5"). A text the
// rule refuses, or a figure outside the range, is never taken: left so, or on Enter, the box goes
// back to the value it held when it took the focus (or last took Enter).
class DecimalSpinBox : public QDoubleSpinBox
{
public:
    explicit DecimalSpinBox(QWidget* parent = nullptr);

    QValidator::State validate(QString& texto, int& pos) const override;
    double valueFromText(const QString& texto) const override;
    QString textFromValue(double v) const override;
    void fixup(QString& texto) const override;

protected:
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void assenta(); // a text not taken gives way to the value held before
    QString semAfixos(const QString& texto) const;
    double antes_ = 0; // the value when the box took the focus
};

} // namespace ui
