#pragma once

#include "platform/ui/EditorLista.h"

// "Espécie / Formas de Pagamento": the company's payment kinds with their behaviour class and
// billing account.
class TGrupoEspecieForm : public ui::EditorLista
{
    Q_OBJECT
public:
    explicit TGrupoEspecieForm(QWidget* parent = nullptr);
};
