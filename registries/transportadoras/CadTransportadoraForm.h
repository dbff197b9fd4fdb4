#pragma once

#include "platform/ui/EditorLista.h"

// "Cadastro de Transportadoras": the company's carriers, listed and edited in one window.
class TCadTransportadoraForm : public ui::EditorLista
{
    Q_OBJECT
public:
    explicit TCadTransportadoraForm(QWidget* parent = nullptr);
};
