#pragma once

#include <QVariant>

class QWidget;

// Opens "Faturar OS" on a stored order, modally; true when its save went through.
bool abre_faturamento_os(QWidget* pai, const QVariant& idordem);
