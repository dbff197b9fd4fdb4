#include "platform/ui/DateEdit.h"

#include "platform/ui/Messages.h"
#include "platform/ui/MoneyEdit.h"

#include <QFocusEvent>
#include <QTimer>
#include <algorithm>

namespace ui {

std::optional<QDate> le_data(const QString& texto)
{
    QString digitos = texto;
    digitos.remove(u'/');
    if (digitos.trimmed().isEmpty())
        return QDate();
    const bool soDigitos = texto.size() == 8 && std::all_of(texto.cbegin(), texto.cend(), [](QChar c) { return c.isDigit(); });
    const QDate d = soDigitos ? QDate::fromString(texto, QStringLiteral("ddMMyyyy")) : QDate::fromString(texto, QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid())
        return std::nullopt;
    return d;
}

void mascara_data(QLineEdit* e) { e->setInputMask(QStringLiteral("99/99/9999;_")); }

QString texto_data_invalida() { return QStringLiteral("Data inválida, proceda a correção."); }

void RecusaData::recusa(QObject* dono, QWidget* caixa, std::function<void()> volta)
{
    if (voltando_)
        return;
    // the message runs an event loop of its own: the box, or its owner and this refusal with it,
    // may be gone when it closes
    const QPointer<QObject> d(dono);
    const QPointer<QWidget> c(caixa);
    avisando_ = true;
    aviso(texto_data_invalida());
    if (!d)
        return;
    avisando_ = false;
    voltando_ = true;
    QTimer::singleShot(0, dono, [this, c, volta = std::move(volta)] {
        voltando_ = false;
        if (!c)
            return;
        c->setFocus(Qt::OtherFocusReason);
        if (volta)
            volta();
    });
}

DateEdit::DateEdit(QWidget* parent) : QLineEdit(parent)
{
    mascara_data(this);
    // laid out whole from the start, before it is first polished (a page not yet shown)
    setMinimumWidth(minimumSizeHint().width());
    setMaximumWidth(minimumSizeHint().width() + fontMetrics().horizontalAdvance(u'0'));
}

QSize DateEdit::minimumSizeHint() const
{
    // a whole date, its margins (two pixels a side) and the frame: "01/2027" reads as another date
    int digito = 0;
    for (char c = '0'; c <= '9'; ++c)
        digito = std::max(digito, fontMetrics().horizontalAdvance(QChar::fromLatin1(c)));
    return dicaPara(this, 8 * digito + 2 * fontMetrics().horizontalAdvance(u'/'));
}

QSize DateEdit::sizeHint() const
{
    return {minimumSizeHint().width(), QLineEdit::sizeHint().height()};
}

bool DateEdit::event(QEvent* e)
{
    if (e->type() == QEvent::Polish || e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange) {
        // a screen's limits, or another font, never make it narrower than a whole date
        alargaAte(this, minimumSizeHint().width());
    }
    return QLineEdit::event(e);
}

bool DateEdit::isEmpty() const
{
    const auto d = le_data(text());
    return d && d->isNull();
}

QDate DateEdit::date() const
{
    return le_data(text()).value_or(QDate());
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
    return le_data(text()).has_value();
}

bool DateEdit::confere()
{
    if (valida())
        return true;
    recusa_.recusa(this, this, [this] {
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
    if (e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason && !recusa_.avisando() && isVisible())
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
