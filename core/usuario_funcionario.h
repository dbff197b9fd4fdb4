#pragma once

#include <QString>

// The signed-in user's employee, from the access row (0 / empty when nobody is or it has none).
int usuario_idfunc();          // IDFUNC
QString usuario_funcionario(); // FUNCIONARIO, the employee's name
