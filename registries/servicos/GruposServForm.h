#pragma once

#include "platform/ui/EditorLista.h"

// "Grupos de Serviço": the company's service groups.
class TGruposServForm : public ui::EditorLista
{
    Q_OBJECT
public:
    explicit TGruposServForm(QWidget* parent = nullptr);
};
