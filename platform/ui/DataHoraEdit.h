#pragma once

#include "platform/ui/DateEdit.h"

#include <QDateTimeEdit>

namespace ui {

// A date (and time) picker whose date is typed as a clerk types it, left to right: "25/02/2027"
// with its slashes, "01022026", or short parts ("1/2/26" is 01/02/2026, a two-digit year in the
// shown year's century). Qt's own box reads each digit against the date it holds, so a "/" after a
// whole day jumps past the month, a 31st is refused while it shows a short month and a day the
// new month lacks becomes the month's last: here the date typed is read whole, by the date box's
// rule, once it is complete or left. A date that does not exist ("31/04/2026", "29/02/2027")
// stays shown, leaving the box says "Data inválida, proceda a correção." and keeps the focus, and
// confere() stays false until it is mended. A blank or colon after a two-digit year typed from
// the day ends the date; the key typed right after a whole date (the blank before its time, or
// one digit too many) is ignored, never the start of another. A date outside the box's range is refused as one that
// does not exist. Its arrows, calendar and time sections are a QDateTimeEdit's. The display
// format starts with the date as "dd/MM/yyyy".
class DataHoraEdit : public QDateTimeEdit
{
    Q_OBJECT
public:
    DataHoraEdit(const QDateTime& valor, const QString& formato, QWidget* parent = nullptr);

    // What it shows is a date (and time) it holds: no date being typed that it cannot read.
    bool valida() const;
    // A date being typed taken (true), or refused: the message, the focus back in the box (false).
    bool confere();

    QValidator::State validate(QString& texto, int& pos) const override;
    void stepBy(int passos) override;

protected:
    bool focusNextPrevChild(bool proximo) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    bool digitando() const { return parte_ >= 0; }
    void comeca();
    void digita(QChar c);
    void mostra();
    // The date the typed parts make, empty when they make none.
    QDate lida() const;
    // The typed date into the value (true), or false and it stays being typed.
    bool conclui();
    bool recusa();

    QStringList partes_;  // day, month, year as typed (a part not typed yet as it showed)
    int parte_ = -1;      // the part being typed; -1: none
    bool limpa_ = false;  // the next digit starts the part anew
    QString resto_;       // what the box shows after the date (its time)
    bool saltou_ = false; // the last digit filled its part and moved on to the next
    bool doDia_ = false;  // typed from the day, as a whole date is typed
    bool completa_ = false; // a whole date just completed by its last digit
    RecusaData recusa_;
};

} // namespace ui
