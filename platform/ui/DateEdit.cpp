#include "platform/ui/DateEdit.h"

namespace ui {

DateEdit::DateEdit(QWidget* parent) : QLineEdit(parent)
{
    setInputMask(QStringLiteral("99/99/9999;_"));
    setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 16);
}

bool DateEdit::isEmpty() const
{
    QString t = text();
    t.remove(u'/');
    return t.trimmed().isEmpty();
}

QDate DateEdit::date() const
{
    if (isEmpty())
        return {};
    return QDate::fromString(text(), QStringLiteral("dd/MM/yyyy"));
}

void DateEdit::setDate(const QDate& d)
{
    if (d.isValid())
        setText(d.toString(QStringLiteral("dd/MM/yyyy")));
    else
        clear();
}

} // namespace ui
