#pragma once

#include <QDate>
#include <QLineEdit>

namespace ui {

// A date box in dd/mm/yyyy that may be left empty (a null date), unlike QDateEdit.
class DateEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit DateEdit(QWidget* parent = nullptr);

    QDate date() const;           // null when empty or not a valid date
    void setDate(const QDate& d); // a null date empties the box
    bool isEmpty() const;
};

} // namespace ui
