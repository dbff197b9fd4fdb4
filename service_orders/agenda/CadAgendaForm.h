#pragma once

#include "platform/ui/EditorRegistro.h"

namespace ui { class DataHoraEdit; }

// "Agenda": one appointment; a new one is numbered at its first "Gravar" and written only then.
class TCadAgendaForm : public ui::EditorRegistro
{
    Q_OBJECT
public:
    TCadAgendaForm(db::Record registro, QWidget* parent = nullptr);

    // "cad" when opened for a new appointment
    QString cadoralt;

protected:
    bool confere() override;
    void completa(db::Record& r) override;
    void salva(db::Record& r) override;

private:
    ui::DataHoraEdit* inicio_;
    ui::DataHoraEdit* fim_;
};
