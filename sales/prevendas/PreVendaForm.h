#pragma once

#include "platform/ui/EditorDocumento.h"
#include "sales/prevendas/prevendas.h"

class ProdutosPreVenda;
class ServicosPreVenda;
class QTabWidget;
namespace ui {
class BlocoTotais;
class CampoBusca;
}

// "Pré-Venda": one ticket at a time, kept as a value (prevendas::PreVenda) from "Nova
// Pré-Venda[F5]" or "Editar Pedido" to "Gravar"; "Cancelar" drops it. Built on the document
// kit: its header a table of the kit's fields, its line pages a part of their own, its totals
// the kit's block, its save the kit's failed-save path.
class TPreVendaForm : public ui::EditorDocumento
{
    Q_OBJECT
public:
    // `idprevenda`: the ticket shown first (the list's current one); none shows an empty window.
    explicit TPreVendaForm(QWidget* parent = nullptr, const QVariant& idprevenda = {});
    ~TPreVendaForm() override;

    void novo();
    void editar();
    bool gravar();
    void cancelar();
    // The totals after the lines changed.
    void somatotal();

    const prevendas::PreVenda& prevenda() const { return p_; }

private:
    void monta();
    void liga();
    void mostra();
    void mostraTotais();
    bool leCabecalho();
    void totalDigitado(const QString& chave);
    void dadosCliente();

    prevendas::ConfigPreVenda cfg_;
    prevendas::PreVenda p_;
    ui::CampoBusca* cliente_;
    ui::CampoBusca* vendedor_;
    ui::BlocoTotais* totais_;
    QTabWidget* abas_;
    ProdutosPreVenda* itens_;
    ServicosPreVenda* servicos_;
};
