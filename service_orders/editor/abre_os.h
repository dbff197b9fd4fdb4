#pragma once

#include <QString>
#include <QVariant>

class QWidget;

// The openers of the service-order editor, for the screens of other features: a new order with
// the settings' defaults (and a client when given), or a stored order. Modal.
void abre_nova_os(QWidget* pai, const QString& codcli = QString(), const QString& razao = QString());
// An appointment's new order: the order's defaults with the appointment's employee as technician,
// its client and its notes, and no seller.
struct OSAgendada
{
    QVariant idtecnico;
    QString tecnico, codcli, razao, anota;
};
void abre_nova_os_agendada(QWidget* pai, const OSAgendada& a);
// False when the order is gone or was not saved. `responsaveis`: the list's "Alterar", where an
// open order without technician or seller takes the user's employee.
bool abre_os(QWidget* pai, const QVariant& idordem, bool responsaveis = false);
// A stored order shown to be read by another feature's window (the receivables' "Informações do
// Pedido / OS"): no save by any way, no line taken away, whatever the user's rights.
void mostra_os(QWidget* pai, const QVariant& idordem);
