#pragma once

#include "core/funcionarios_usuarios.h"
#include "platform/ui/EditorLista.h"

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;

// "Cadastro de Usuários": the program's users. Passwords are kept as hashes and never shown:
// a password box left empty while editing keeps the stored one.
class TUsuariosForm : public ui::EditorLista
{
    Q_OBJECT
public:
    explicit TUsuariosForm(QWidget* parent = nullptr);

private:
    void habilita(bool edicao);
    // Enter in the employee id: the lookup for an empty id, the name of a typed one.
    void funcionario();

    QLineEdit* senha_;
    QCheckBox* restringe_;
};
