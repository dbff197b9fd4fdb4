#pragma once

#include <QString>
#include <functional>
#include <optional>

class QWidget;

// What the users editor needs of the employee registry, which core cannot see: the lookup (the
// chosen employee's id and name, false when none was chosen) and the name of the current
// company's employee of an id. Installed by the registries; without it the id is typed only.
struct FuncionariosUsuarios
{
    std::function<bool(QWidget* parent, int& id, QString& nome)> busca;
    std::function<std::optional<QString>(int id)> nome;
};
void define_funcionarios_usuarios(FuncionariosUsuarios f);
