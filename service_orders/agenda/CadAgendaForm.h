#pragma once

#include "platform/ui/EditorRegistro.h"

class QDateTimeEdit;

// "Agenda": one appointment; a new one is numbered at its first "Gravar" and written only then.
class TCadAgendaForm : public ui::EditorRegistro
{
    Q_OBJECT
public:
    TCadAgendaForm(db::Record registro, QWidget* parent = nullptr);

    // "cad" when opened for a new appointment
    QString cadoralt;

protected:
    void completa(db::Record& r) override;
    void salva(db::Record& r) override;

private:
    QDateTimeEdit* inicio_;
    QDateTimeEdit* fim_;
};
