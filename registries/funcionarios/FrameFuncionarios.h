#pragma once

#include "platform/ui/ListaFrame.h"

// The "Funcionários" tab: searches the employees of the current company through the size
// guard, opens the employee editor and deletes.
class TFrameFuncionarios : public ui::ListaFrame
{
    Q_OBJECT
public:
    explicit TFrameFuncionarios(QWidget* parent = nullptr);

protected:
    db::Consulta consulta(int criterio, const QString& texto) override;
    void novo() override;
    void edita(const QVariant& id) override;
    void exclui(const QVariant& id) override;
};
