#pragma once

#include <QDate>
#include <QLineEdit>

namespace ui {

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
    bool avisando_ = false;
    bool voltando_ = false;
};

} // namespace ui
