#pragma once

#include <QDate>
#include <QLineEdit>
#include <QPointer>
#include <functional>
#include <optional>

namespace ui {

// How a date box reads its text, the one reading of a typed date: dd/mm/yyyy, or the eight digits
// the box's mask shows so. A text of blanks and slashes reads as empty (a null date); nullopt: no
// date ("31/04/2026", "1/2/26", "00/00/0000").
std::optional<QDate> le_data(const QString& texto);
// The mask a date box types through; a grid's date cell takes the same keys.
void mascara_data(QLineEdit* e);
// The message every date box and date cell refuses a text with.
QString texto_data_invalida();

// The refusal of a date box or cell: the message said once (a click on "Gravar" leaves the box and
// then presses the button, which asks again), then the focus back in the box once the focus
// change under way is over, where `volta` places its cursor. `dono` holds this refusal.
class RecusaData
{
public:
    void recusa(QObject* dono, QWidget* caixa, std::function<void()> volta);
    bool avisando() const { return avisando_; } // the message is up

private:
    bool avisando_ = false;
    bool voltando_ = false;
};

// A date box in dd/mm/yyyy that may be left empty (a null date), unlike QDateEdit. A date
// typed wrong ("31/02/1980", "12/03/20") is never read as empty: leaving the box says so and
// keeps the focus, and valida() stays false until it is mended.
class DateEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit DateEdit(QWidget* parent = nullptr);

    QDate date() const;           // null when empty or not a valid date
    void setDate(const QDate& d); // a null date empties the box
    bool isEmpty() const;
    // Empty or a real date.
    bool valida() const;
    // valida(), or the message "Data inválida, proceda a correção." with the focus on the box.
    bool confere();

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    bool event(QEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    RecusaData recusa_;
};

} // namespace ui
