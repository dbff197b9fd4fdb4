#pragma once

#include <QString>
#include <QVariant>

class QWidget;

// Opens the receipt window pre-filled (an empty value leaves its box as the window starts it).
namespace recibo {

struct Abertura
{
    QString pagador;
    QVariant valor;     // amount in reais, as stored
    QString extenso;    // the amount in words; empty: none until the amount is touched
    QString referente, referente2;
};
// Through the screen registry, so a feature need not link the window: does nothing while no
// subsystem registered it.
void abre_recibo(const Abertura& a, QWidget* pai);

} // namespace recibo
