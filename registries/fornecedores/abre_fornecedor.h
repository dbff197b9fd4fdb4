#pragma once

// How another feature opens the supplier editor, without its form.

#include <QVariant>

class QWidget;

// Opens the editor on a supplier (0: a new one) modally and frees it; the saved supplier's id,
// or an invalid value when nothing was saved.
QVariant abre_cadastro_fornecedor(int idfornecedor, QWidget* parent = nullptr);
