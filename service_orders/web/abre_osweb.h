#pragma once

#include <QStringList>

class QWidget;

// "OS Web - Exportação" with the numbers ticked in the service-order list, shown modally.
void abre_osweb(QWidget* pai, const QStringList& numeros);
