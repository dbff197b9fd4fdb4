#include "platform/ui/DateEdit.h"

#include "platform/ui/Messages.h"

#include <QFocusEvent>
#include <QTimer>

namespace ui {

DateEdit::DateEdit(QWidget* parent) : QLineEdit(parent)
{
    setInputMask(QStringLiteral("99/99/9999;_"));
    setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 16);
    // never squeezed by its row below a whole date: "01/2027" reads as another date
    setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00/00/0000")) + 16);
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

bool DateEdit::valida() const
{
    return isEmpty() || date().isValid();
}

bool DateEdit::confere()
{
    if (valida())
        return true;
    // said once: a click on "Gravar" leaves the box and presses the button
    if (voltando_)
        return false;
    avisando_ = true;
    aviso(QStringLiteral("Data inválida, proceda a correção."));
    avisando_ = false;
    // after the focus change that is under way, back to this box
    voltando_ = true;
    QTimer::singleShot(0, this, [this] {
        voltando_ = false;
        setFocus(Qt::OtherFocusReason);
        const int livre = displayText().indexOf(u'_');
        if (livre >= 0)
            setCursorPosition(livre);
        else
            selectAll();
    });
    return false;
}

void DateEdit::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    // a box (the message) or a popup takes the focus only for a while; a closing window asks nothing
    if (e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason && !avisando_ && isVisible())
        confere();
}

void DateEdit::mousePressEvent(QMouseEvent* e)
{
    QLineEdit::mousePressEvent(e);
    // typing starts at the first free position, not where the click fell in the blanks
    const int livre = displayText().indexOf(u'_');
    if (livre >= 0 && cursorPosition() > livre)
        setCursorPosition(livre);
}

} // namespace ui
