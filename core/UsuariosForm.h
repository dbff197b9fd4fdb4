#pragma once

#include "platform/ui/EditorLista.h"

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;

// What the users editor needs of the employee registry, which core cannot see: the lookup (the
// chosen employee's id and name, false when none was chosen) and the name of the current
// company's employee of an id. Installed by the registries; without it the id is typed only.
struct FuncionariosUsuarios
{
    std::function<bool(QWidget* parent, int& id, QString& nome)> busca;
    std::function<std::optional<QString>(int id)> nome;
};
void define_funcionarios_usuarios(FuncionariosUsuarios f);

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
