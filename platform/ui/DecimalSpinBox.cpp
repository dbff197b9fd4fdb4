#include "platform/ui/DecimalSpinBox.h"

#include "platform/money/Decimal.h"
#include "platform/ui/MoneyEdit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QRegularExpression>

namespace ui {

DecimalSpinBox::DecimalSpinBox(QWidget* parent) : QDoubleSpinBox(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

QString DecimalSpinBox::semAfixos(const QString& texto) const
{
    QString t = texto;
    if (!prefix().isEmpty() && t.startsWith(prefix()))
        t.remove(0, prefix().size());
    if (!suffix().isEmpty() && t.endsWith(suffix()))
        t.chop(suffix().size());
    return t.trimmed();
}

QValidator::State DecimalSpinBox::validate(QString& texto, int&) const
{
    const QString t = semAfixos(texto);
    // the keys a number box takes: a sign where the range has room for one, digits, points, one
    // comma and no more places after it than the box shows
    static const QRegularExpression forma(QStringLiteral("^-?[0-9.]*(,[0-9]*)?$"));
    if (!forma.match(t).hasMatch() || (t.startsWith(u'-') && minimum() >= 0))
        return QValidator::Invalid;
    const qsizetype virgula = t.indexOf(u',');
    if (virgula >= 0 && t.size() - virgula - 1 > decimals())
        return QValidator::Invalid;
    const std::optional<money::Decimal> d = money::Decimal::le(t);
    if (!d)
        return QValidator::Intermediate;
    const double v = d->arredondado(decimals()).toDouble();
    return v >= minimum() && v <= maximum() ? QValidator::Acceptable : QValidator::Intermediate;
}

double DecimalSpinBox::valueFromText(const QString& texto) const
{
    const std::optional<money::Decimal> d = money::Decimal::le(semAfixos(texto));
    return d ? d->arredondado(decimals()).toDouble() : value();
}

QString DecimalSpinBox::textFromValue(double v) const { return MoneyEdit::formata(v, decimals()); }

void DecimalSpinBox::fixup(QString&) const
{
    // nothing to mend: a text the box does not read is not taken
}

void DecimalSpinBox::focusInEvent(QFocusEvent* e)
{
    antes_ = value();
    QDoubleSpinBox::focusInEvent(e);
}

void DecimalSpinBox::assenta()
{
    // a text not taken leaves no part of it behind (a "1.5" read on the way to "1..5")
    QString t = text();
    int pos = 0;
    if (validate(t, pos) != QValidator::Acceptable)
        setValue(antes_);
}

void DecimalSpinBox::focusOutEvent(QFocusEvent* e)
{
    assenta();
    QDoubleSpinBox::focusOutEvent(e);
}

void DecimalSpinBox::keyPressEvent(QKeyEvent* e)
{
    // Enter takes the text as leaving does, before the window acts on it
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        assenta();
        QDoubleSpinBox::keyPressEvent(e);
        antes_ = value();
        return;
    }
    QDoubleSpinBox::keyPressEvent(e);
}

} // namespace ui
