#pragma once

#include "registries/clientes/BuscaCliForm.h"
#include "service_orders/multi/CadOSMultiBase.h"

class QLineEdit;
class QSpinBox;
class QTableWidget;

// "Abrir várias OSs": up to 50 orders for one client, one per unit of equipment of the grid.
class TCadOSMultiForm : public TCadOSMultiBase, public RecebeCliente
{
    Q_OBJECT
public:
    explicit TCadOSMultiForm(QWidget* parent = nullptr);

    void recebe_cliente(const ClienteBusca& c) override;
    QTableWidget* equipamentos() const { return grade_; }
    // "Cadastrar OSs"; the numbers of the orders made.
    QStringList cadastrar();

private:
    void linhas(int n);

    ui::CampoBusca* cliente_;
    QLineEdit* solicitante_;
    QSpinBox* qtde_;
    QTableWidget* grade_;
};
