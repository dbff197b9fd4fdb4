#pragma once

#include "platform/ui/EditorRegistro.h"

// "Informações de Veículo (NFe)": the vehicle data of one product, at most one row per product.
class TCadProdVeicForm : public ui::EditorRegistro
{
    Q_OBJECT
public:
    TCadProdVeicForm(int idproduto, const QString& nprod, int empresa, QWidget* parent = nullptr);

protected:
    void salva(db::Record& veiculo) override;

private:
    int idproduto_, empresa_;
    QString nprod_;
};
