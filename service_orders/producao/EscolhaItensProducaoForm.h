#pragma once

#include "service_orders/producao/producao.h"

#include <QDialog>

class QTableWidget;

// "Escolha de Matéria-Prima p/ Produção": the composition's rows with a tick each; "Incluir"
// accepts with the ticked ones (none ticked still adds the product), "Cancelar" adds nothing.
class TEscolhaItensProducaoForm : public QDialog
{
    Q_OBJECT
public:
    TEscolhaItensProducaoForm(std::vector<producao::Componente> componentes, QWidget* parent = nullptr);

    void marcaTodos();
    void marca(int linha, bool sim);
    std::vector<producao::Componente> escolhidos() const;

private:
    std::vector<producao::Componente> componentes_;
    QTableWidget* grade_;
};
