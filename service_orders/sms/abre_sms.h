#pragma once

#include <QString>

class QWidget;

// The list's "SMS": the client of the order (its code and name) in "Envio de SMS", shown modally.
void abre_sms_os(QWidget* pai, const QString& codcli, const QString& nomecliente);
