#pragma once

// How another feature opens the employee editor, without its form.

#include <QVariant>

class QWidget;

// Opens the editor on an employee (0: a new one) modally and frees it; the saved employee's id,
// or an invalid value when nothing was saved.
QVariant abre_cadastro_funcionario(int idfuncionario, QWidget* parent = nullptr);
