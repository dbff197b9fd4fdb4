#pragma once

#include <QVariant>

class QWidget;

// The quote list's way to the print dialog of a stored quote, without its form.
void abre_impressao_orcamento(const QVariant& idorcamento, QWidget* pai = nullptr);
