#pragma once

// How another feature opens the instalment editor, without its form.

#include "finance/cadconta/cadconta.h"

#include <QVariant>

class QWidget;

// Opens the editor on an instalment (0: a new one) modally, locked as the list asks; the saved
// instalment's id, or an invalid value when nothing was saved.
QVariant abre_cadastro_conta(cadconta::Lado lado, int id, bool travaValores, QWidget* parent = nullptr);
