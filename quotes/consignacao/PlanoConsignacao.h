#pragma once

#include "core/documentos/ui/BlocoPlano.h"
#include "quotes/consignacao/consignacao.h"

#include <functional>
#include <vector>

class QTableWidget;
namespace ui {
class EditorDocumento;
}

// The consignment's "Faturamento [F6]" page: the revenue account, the kind and term (by code or
// from the kind's list) as header fields of the window, the rows billed before, and the kit's plan
// block for the rows to bill now, over what is left to bill.
class PlanoConsignacao : public ui::BlocoPlano
{
    Q_OBJECT
public:
    PlanoConsignacao(ui::EditorDocumento& janela, consignacao::Consignacao& c, QWidget* pai);

    std::function<void()> leCabecalho = [] {};
    void carregaTermos();
    void lanca();
    // The rows billed before; the account is kept once a run was billed.
    void mostraFaturadas();

Q_SIGNALS:
    void mostrar();

private:
    void especieMudou();
    void termoEscolhido();
    bool termoDigitado(); // false when no term has the code typed

    ui::EditorDocumento& janela_;
    consignacao::Consignacao& c_;
    std::vector<pedidos::Termo> termos_;
    QTableWidget* faturadas_;
};
