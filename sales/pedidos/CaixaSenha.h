#pragma once

#include <QString>

class QWidget;

// The masked password box of the sales order (and the quote editor): the caption, the prompt
// word-wrapped, one masked box and "Confirmar". True with `valor` = the typed text when
// "Confirmar" (or Enter) closes it; false and `valor` unchanged when it is closed otherwise.
bool caixa_senha(const QString& titulo, const QString& prompt, QString& valor, QWidget* pai = nullptr);
