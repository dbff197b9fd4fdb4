#pragma once

#include "platform/ui/EditorDocumento.h"
#include "quotes/consignacao/consignacao.h"

class ItensConsignacao;
class PlanoConsignacao;
class RetornoConsignacao;
class QTabWidget;
namespace ui {
class BlocoTotais;
class CampoBusca;
}

// "Consignação": one consignment, opened by the list on a new or a stored one and kept as a value
// until one of its steps ("Gravar", "[Remessa/Saída]", "[Retorno/Entrada]") writes it and closes
// the window; "Cancelar" and closing drop it. Built on the document kit: the header is a table of
// the kit's fields, the pages are parts of their own, the totals the kit's block.
class TCadConsignacaoForm : public ui::EditorDocumento
{
    Q_OBJECT
public:
    explicit TCadConsignacaoForm(QWidget* parent = nullptr);
    ~TCadConsignacaoForm() override;

    // The consignment to show, its buttons switched by its status.
    void abre(const consignacao::Consignacao& c);
    void mostraFaturamento();

    bool gravar();
    bool remessa();
    bool retorno();
    void cancelar();

    const consignacao::Consignacao& consignacao() const { return c_; }
    consignacao::Consignacao& consignacao() { return c_; }
    void mostra();

private:
    void monta();
    void liga();
    bool leCabecalho();
    void mostraTotais();
    // A step of the window: the header read, the step run (its refusal shown), the window closed.
    bool passo(const std::function<void()>& executa);

    pedidos::ConfigPedido cfg_;
    consignacao::Consignacao c_;
    ui::CampoBusca *cliente_, *vendedor_;
    ui::BlocoTotais* totais_;
    QTabWidget* abas_;
    ItensConsignacao* itens_;
    RetornoConsignacao* retorno_;
    PlanoConsignacao* plano_;
};
