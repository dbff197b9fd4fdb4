#pragma once

#include <QString>
#include <functional>

class QLineEdit;

// Leaving a CPF/CNPJ box of a registry editor: the check's refusal shown, or the offer to format a
// valid document; then, for a new record, the warning `aviso` when `duplicado` finds the digits or
// the text as it stands. It only warns: the record can still be saved.
void confere_caixa_documento(QLineEdit* documento, bool novo,
                             const std::function<bool(const QString& digitos, const QString& texto)>& duplicado,
                             const QString& aviso);
