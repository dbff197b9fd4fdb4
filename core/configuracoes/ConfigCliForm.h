#pragma once

#include "platform/ui/EditorRegistro.h"

// "Configurações Clientes": the captions of the client record's ten extra fields and which of
// its optional tabs it shows, for the current company.
class TConfigCliForm : public ui::EditorRegistro
{
    Q_OBJECT
public:
    explicit TConfigCliForm(QWidget* parent = nullptr);

protected:
    void salva(db::Record& registro) override;
    void gravado() override;
};
