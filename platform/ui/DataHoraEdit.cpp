#include "platform/ui/DataHoraEdit.h"

#include "platform/ui/DateEdit.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <utility>

namespace ui {

namespace {

constexpr int kTamanhoData = 10; // "dd/MM/yyyy", where the display format starts
constexpr int kTamanhos[] = {2, 2, 4};

bool separador(const QKeyEvent* e)
{
    const QString t = e->text();
    return t.size() == 1 && t[0].isPrint() && !t[0].isLetterOrNumber();
}

bool digito(const QKeyEvent* e) { return e->text().size() == 1 && e->text()[0].isDigit(); }

} // namespace

DataHoraEdit::DataHoraEdit(const QDateTime& valor, const QString& formato, QWidget* parent) : QDateTimeEdit(valor, parent)
{
    setDisplayFormat(formato);
    setCalendarPopup(true);
}

QValidator::State DataHoraEdit::validate(QString& texto, int& pos) const
{
    // a date being typed is shown as typed, read only when complete or left
    if (digitando())
        return QValidator::Intermediate;
    return QDateTimeEdit::validate(texto, pos);
}

void DataHoraEdit::comeca()
{
    partes_ = text().left(kTamanhoData).split(u'/');
    resto_ = text().mid(kTamanhoData);
    while (partes_.size() < 3)
        partes_ << QString();
    switch (currentSection()) {
    case MonthSection: parte_ = 1; break;
    case YearSection: parte_ = 2; break;
    default: parte_ = 0; break;
    }
    doDia_ = parte_ == 0;
    limpa_ = true; // the part typed into is typed anew, as a selected section is
}

void DataHoraEdit::mostra()
{
    int fim = 0;
    for (int i = 0; i <= std::min(parte_, 2); ++i)
        fim += int(partes_[i].size()) + (i > 0 ? 1 : 0);
    const QString texto = partes_.join(u'/') + resto_;
    const QSignalBlocker b(lineEdit()); // the box's own reading waits for the whole date
    lineEdit()->setText(texto);
    lineEdit()->setCursorPosition(fim);
}

void DataHoraEdit::digita(QChar c)
{
    QString& parte = partes_[parte_];
    if (c.isDigit()) {
        if (limpa_)
            parte.clear();
        limpa_ = false;
        if (parte.size() >= kTamanhos[parte_])
            return; // the year is whole: nothing more goes into the date
        parte += c;
        saltou_ = false;
        if (parte.size() == kTamanhos[parte_]) {
            if (parte_ < 2) {
                ++parte_;
                limpa_ = saltou_ = true;
            } else if (lida().isValid()) {
                mostra();
                conclui(); // the whole date typed: on to the time, when it shows one
                if (sectionCount() > 3)
                    setSelectedSection(sectionAt(3));
                completa_ = true;
                return;
            }
        }
    } else if (parte_ == 2 && doDia_ && !limpa_ && parte.size() == 2) {
        // a short year ends at the blank or colon before the time, as Tab ends it, so the time
        // typed after it is the time and not the rest of a year
        if (lida().isValid()) {
            mostra();
            conclui();
            if (sectionCount() > 3)
                setSelectedSection(sectionAt(3));
            return;
        }
    } else if (!limpa_ && !parte.isEmpty() && parte_ < 2) {
        // a one-digit day or month ends at its "/"
        if (parte.size() == 1)
            parte.prepend(u'0');
        ++parte_;
        limpa_ = true;
    }
    mostra();
}

QDate DataHoraEdit::lida() const
{
    QString ano = partes_.value(2);
    if (ano.size() == 2) // a short year in the century of the date it showed
        ano = QString::number(date().year() / 100 * 100 + ano.toInt());
    const auto d = le_data(partes_.value(0).rightJustified(2, u'0') + u'/' + partes_.value(1).rightJustified(2, u'0') + u'/' + ano);
    if (!d || d->isNull() || partes_.value(0).isEmpty() || partes_.value(1).isEmpty() || *d < minimumDate() || *d > maximumDate())
        return {};
    return *d;
}

bool DataHoraEdit::conclui()
{
    if (!digitando())
        return true;
    const QDate d = lida();
    if (!d.isValid())
        return false;
    parte_ = -1;
    saltou_ = false;
    setDateTime(QDateTime(d, time()));
    lineEdit()->setText(textFromDateTime(dateTime()));
    return true;
}

bool DataHoraEdit::valida() const { return !digitando() || lida().isValid(); }

bool DataHoraEdit::recusa()
{
    recusa_.recusa(this, this, [this] {
        // what was typed stays shown, selected: the date is typed again from its day
        parte_ = 0;
        limpa_ = true;
        saltou_ = false;
        mostra();
        lineEdit()->setSelection(0, int(partes_.join(u'/').size()));
    });
    return false;
}

bool DataHoraEdit::confere() { return conclui() || recusa(); }

void DataHoraEdit::keyPressEvent(QKeyEvent* e)
{
    // the blank before the time, or one key too many after a whole date typed, which would
    // otherwise start the day again (or the hour) unseen
    if (std::exchange(completa_, false) && (digito(e) || separador(e))) {
        e->accept();
        return;
    }
    const bool naData = currentSection() == DaySection || currentSection() == MonthSection || currentSection() == YearSection;
    if (digitando() || (naData && digito(e))) {
        if (digito(e) || separador(e)) {
            if (saltou_ && separador(e)) {
                saltou_ = false; // the part was whole and typing had moved on by itself
                return;
            }
            if (!digitando())
                comeca();
            digita(e->text()[0]);
            e->accept();
            return;
        }
        if (e->key() == Qt::Key_Backspace) {
            if ((limpa_ || partes_[parte_].isEmpty()) && parte_ > 0)
                --parte_;
            limpa_ = saltou_ = false;
            partes_[parte_].chop(1);
            mostra();
            return;
        }
        if (e->key() == Qt::Key_Escape) {
            // the date it held, as before the typing
            parte_ = -1;
            lineEdit()->setText(textFromDateTime(dateTime()));
            QDateTimeEdit::keyPressEvent(e);
            return;
        }
        // any other key leaves the typing: the date typed, or its refusal
        if (!confere()) {
            e->accept();
            return;
        }
    }
    // the time's sections are Qt's; a ":" after a whole hour still only moves on once
    if (saltou_ && separador(e)) {
        saltou_ = false;
        e->accept();
        return;
    }
    const int antes = currentSectionIndex();
    QDateTimeEdit::keyPressEvent(e);
    saltou_ = digito(e) && currentSectionIndex() != antes;
}

void DataHoraEdit::focusInEvent(QFocusEvent* e)
{
    completa_ = false;
    QDateTimeEdit::focusInEvent(e);
    // reached by Tab the section selected (the day, or the last by Shift+Tab) is also the one the
    // arrows step, whatever section the box was left in
    if (e->reason() == Qt::TabFocusReason || e->reason() == Qt::BacktabFocusReason) {
        const int s = e->reason() == Qt::TabFocusReason ? 0 : sectionCount() - 1;
        setCurrentSectionIndex(s);
        setSelectedSection(sectionAt(s));
    }
}

void DataHoraEdit::focusOutEvent(QFocusEvent* e)
{
    // a box (the message) or a popup takes the focus only for a while; a closing window asks nothing
    const bool passageira = e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason;
    if (digitando() && !passageira && !recusa_.avisando() && isVisible() && !conclui()) {
        QWidget::focusOutEvent(e); // what it shows stays, never the date it held before
        recusa();
        return;
    }
    saltou_ = false;
    QDateTimeEdit::focusOutEvent(e);
}

bool DataHoraEdit::focusNextPrevChild(bool proximo)
{
    // Tab leaves the typing as any key does: the date typed, or its refusal
    if (digitando() && !confere())
        return true;
    return QDateTimeEdit::focusNextPrevChild(proximo);
}

void DataHoraEdit::stepBy(int passos)
{
    if (digitando() && !confere())
        return;
    QDateTimeEdit::stepBy(passos);
}

void DataHoraEdit::mousePressEvent(QMouseEvent* e)
{
    completa_ = false;
    if (digitando() && !confere())
        return;
    QDateTimeEdit::mousePressEvent(e);
}

} // namespace ui
