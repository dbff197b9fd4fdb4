#pragma once

// How another feature opens the settlements, without their forms.

#include "finance/baixas/baixas.h"

#include <functional>
#include <vector>

class QWidget;

// Opens the settlement of one open instalment modally; false when it did not open (the
// instalment is gone or could not be read: the user was told). `aoConcluir` refreshes the
// opener's list after each settlement.
bool abre_baixa(baixas::Lado lado, int id, std::function<void()> aoConcluir, QWidget* pai = nullptr);

// Opens the settlement of several instalments modally, `idmodelo` giving the defaults.
void abre_baixa_multipla(baixas::Lado lado, const std::vector<int>& ids, int idmodelo, std::function<void()> aoConcluir,
                         QWidget* pai = nullptr);
