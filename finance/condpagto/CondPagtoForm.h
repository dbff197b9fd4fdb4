#pragma once

#include "platform/ui/EditorLista.h"

class QCheckBox;

// "Condições de Pagamento": the company's payment terms.
class TCondPagtoForm : public ui::EditorLista
{
    Q_OBJECT
public:
    explicit TCondPagtoForm(QWidget* parent = nullptr);

private:
    void prazo(bool editando);
    QCheckBox* aprazo_;
};
