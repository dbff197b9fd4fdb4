#pragma once

#include "platform/ui/EditorLista.h"

// "Níveis de Acesso": access profiles, one check box per permission column (checked 1,
// unchecked 2), grouped on the pages of the permission table.
class TNivelAcessoForm : public ui::EditorLista
{
    Q_OBJECT
public:
    explicit TNivelAcessoForm(QWidget* parent = nullptr);
};
