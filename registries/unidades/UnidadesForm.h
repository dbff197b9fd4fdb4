#pragma once

#include "platform/ui/EditorLista.h"

// "Unidades": the company's units of measure, with their description and the quantity rule
// quotes use.
class TUnidadesForm : public ui::EditorLista
{
    Q_OBJECT
public:
    explicit TUnidadesForm(QWidget* parent = nullptr);
};
