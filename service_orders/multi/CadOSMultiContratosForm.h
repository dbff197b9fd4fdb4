#pragma once

#include "service_orders/multi/CadOSMultiBase.h"

class QCheckBox;
class QComboBox;
class QPlainTextEdit;

// "Abrir OSs de Contratos": one order for every running contract of the company's active clients,
// of one category or of all.
class TCadOSMultiContratosForm : public TCadOSMultiBase
{
    Q_OBJECT
public:
    explicit TCadOSMultiContratosForm(QWidget* parent = nullptr);
    // "Cadastrar OSs"; the numbers of the orders made.
    QStringList cadastrar();

private:
    QComboBox* local_;
    QComboBox* categoria_;
    QPlainTextEdit* defeito_;
    QCheckBox* incluiObs_;
};
