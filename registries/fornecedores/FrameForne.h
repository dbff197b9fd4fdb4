#pragma once

#include "platform/ui/ListaFrame.h"

class QPushButton;

// The "Fornecedores" tab: searches the suppliers of the current company (no size guard),
// opens the supplier editor, deletes and exports the list.
class TFrameForne : public ui::ListaFrame
{
    Q_OBJECT
public:
    explicit TFrameForne(QWidget* parent = nullptr);

protected:
    db::Consulta consulta(int criterio, const QString& texto) override;
    void novo() override;
    void edita(const QVariant& id) override;
    void exclui(const QVariant& id) override;
};
