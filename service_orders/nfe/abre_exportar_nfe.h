#pragma once

#include "service_orders/nfe/emissao_nfe.h"

class QWidget;

// "Exportar p/ NFe" over the chosen orders, shown modally (the service-order list's action).
void abre_exportar_nfe(QWidget* pai, const osnfe::Abertura& origem);
