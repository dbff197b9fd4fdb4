#pragma once

#include "platform/ui/EditorLista.h"

// "Grupos": the company's product groups, with the margins of its price tables shown.
class TGruposForm : public ui::EditorLista
{
    Q_OBJECT
public:
    explicit TGruposForm(QWidget* parent = nullptr);
};
