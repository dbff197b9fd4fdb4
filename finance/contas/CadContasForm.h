#pragma once

#include "platform/ui/EditorLista.h"

// "Cadastro de Contas": the company's cash and bank accounts with what a bank account needs to
// issue boletos and exchange files with its bank.
class TCadContasForm : public ui::EditorLista
{
    Q_OBJECT
public:
    explicit TCadContasForm(QWidget* parent = nullptr);
};
