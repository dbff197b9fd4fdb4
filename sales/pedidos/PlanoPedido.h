#pragma once

#include "core/documentos/ui/BlocoPlano.h"
#include "sales/pedidos/pedidos.h"

#include <functional>
#include <vector>

namespace ui {
class EditorDocumento;
}

// The sales order's "Faturamento [F6]" page: the kit's plan block with the order's kind, term (by
// code or from the kind's list) and revenue account as header fields of the window. Choosing a kind
// or a term applies the term to the order; "Lançar [F6]" builds the plan of the order's term.
class PlanoPedido : public ui::BlocoPlano
{
    Q_OBJECT
public:
    PlanoPedido(ui::EditorDocumento& janela, pedidos::Pedido& p, const pedidos::ConfigPedido& cfg, QWidget* pai);

    std::function<void()> leCabecalho = [] {};

    // The terms offered for the order's kind.
    void carregaTermos();
    void lanca();

Q_SIGNALS:
    void mostrar(); // the whole order to be shown again (the header was read)
    void lancado(); // a plan was built: the invoice's payment form changed with it

private:
    void especieMudou();
    void termoEscolhido();
    bool termoDigitado(); // false when no term has the code typed

    ui::EditorDocumento& janela_;
    pedidos::Pedido& p_;
    std::vector<pedidos::Termo> termos_;
};
