#pragma once

// How another feature opens "Romaneio" with its orders, without its form.

#include <QStringList>

class QWidget;

void abre_romaneio(QWidget* pai, const QStringList& numeros);
