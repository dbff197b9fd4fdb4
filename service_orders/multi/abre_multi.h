#pragma once

class QWidget;

// "Abrir várias OSs" and "Abrir OSs de Contratos", shown modally (the service-order list's menu).
void abre_os_multi(QWidget* pai);
void abre_os_multi_contratos(QWidget* pai);
