#pragma once

#include "platform/ui/EditorDocumento.h"
#include "sales/pedidos/pedidos.h"

class CabecalhoPedido;
class ImportacaoPedido;
class ItensPedido;
class NotaPedido;
class PlanoPedido;
class ServicosPedido;
class QLabel;
class QLineEdit;
class QTabWidget;
namespace ui {
class BlocoTotais;
struct Escolha;
}

// ":: Pedido de Venda": one order at a time, kept as a value (pedidos::Pedido) from "Novo Pedido
// [F4]" or "Editar Pedido" to "Gravar [F5]"; "Cancelar" drops it. Built on the document kit: its
// header fields are tables of the kit's fields, its pages (items, services, billing) parts of
// their own, its totals the kit's block, its save the kit's failed-save path.
class TVendasForm : public ui::EditorDocumento
{
    Q_OBJECT
public:
    explicit TVendasForm(QWidget* parent = nullptr);
    ~TVendasForm() override;

    // Set by the caller before showing: a new order for that client starts at once.
    QString codcli;
    QString cli;

    // The actions of the buttons, for callers and tests.
    void novo();
    void editar();
    void cancelar();
    bool gravar();
    void estornar();
    // The order of that number shown (another window's opening); "Localizar Pedido:" asks the
    // user's right first.
    void localizar(const QString& numero);
    void localizarDigitado();
    void incluirProduto();
    void incluirServico();
    void leCodigoBarras();
    void retirarProduto();
    void retirarServico();
    void lancar();
    void abreLote();
    ImportacaoPedido* importacao() const { return importacao_; }

    const pedidos::Pedido& pedido() const { return p_; }
    pedidos::Pedido& pedido() { return p_; }
    // Shows the value in every control (after a change made from outside).
    void mostra();

protected:
    void showEvent(QShowEvent* e) override;
    void fechando() override;

private:
    void monta();
    void liga();
    // The header controls into the value; false when a date is malformed.
    bool leCabecalho();
    void mostraTotais();
    void navega(); // browsing the order just saved, cancelled or found
    void clienteEscolhido(const ui::Escolha& e);
    void tabelaMudou();
    void totalDigitado(const QString& chave);
    void naturezaMudou();
    void importado(pedidos::Pedido p);

    pedidos::ConfigPedido cfg_;
    pedidos::Pedido p_;
    QString tabelaLinhas_; // the table the lines were priced with (the label "...")
    bool pronto_ = false;

    QLineEdit* edLocalizar_;
    ImportacaoPedido* importacao_;
    QLabel* lbEstornado_;
    CabecalhoPedido* cab_;
    ui::BlocoTotais* totais_;
    QTabWidget* abas_;
    ItensPedido* itens_;
    ServicosPedido* servicos_;
    PlanoPedido* plano_;
    NotaPedido* nota_;
};
