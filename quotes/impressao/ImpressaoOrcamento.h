#pragma once

// The quote's printouts with their previews and devices: what the print dialog runs by model, and
// the e-mail's PDF.

#include "quotes/impressao/impressao_orcamento.h"

class QWidget;

namespace orcimp {

// Prints the stored quote `idorcamento` by model ("A4 1 via", "A4 2 vias", "Cupom" or a template
// name); nothing for a quote that does not exist. Failures are shown.
void imprime(const QVariant& idorcamento, const QString& modelo, const Opcoes& op, const QString& pastaPrograma, QWidget* parent);

// Registers "A4 1 via" as the PDF of the e-mails of kind "orcamento", with the switches of
// config.ini [orcamento].
void registra_impressao_orcamento();

} // namespace orcimp
