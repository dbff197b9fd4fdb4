#pragma once

#include "platform/ui/EditorDocumento.h"
#include "stock/compras/compras.h"

#include <map>

class ItensCompra;
class PlanoCompra;
class QGroupBox;
class QLabel;
class QPushButton;
class QTabWidget;
namespace ui {
class BlocoTotais;
class CampoBusca;
}

// ":: Pedido de Compra": one purchase order kept as a value (compras::Compra) from "Novo Pedido"
// or "Alterar" to "Gravar"; "Cancelar" and closing drop it. Built on the document kit: its header
// is a table of the kit's fields, its lines the kit's entry row and lines, its totals the kit's
// block, its save the kit's checks and failed-save path.
class TComprasForm : public ui::EditorDocumento
{
    Q_OBJECT
public:
    explicit TComprasForm(QWidget* parent = nullptr);
    ~TComprasForm() override;

    // The order to edit: a new one (nova_compra) or one read by le_compra.
    void abre(const compras::Compra& c);
    const compras::Compra& compra() const { return c_; }
    compras::Compra& compra() { return c_; }

    // The actions of the buttons, for callers and tests.
    bool gravar();
    void incluir();
    void retirar();
    void recalcular();
    void rateio(compras::Encargo e);
    void geraAVista();
    void geraAPrazo(); // the group's "Gerar"
    void abreLote();
    void abreNfEntrada(); // "Informações da NF de Entrada"
    void editaCustos();
    void gravaCustos();
    void cadastrarProdutoLinha(); // popup on a line of code "0"
    void associarProdutoLinha();
    void localizarProduto();
    // The lines, totals, instalments and cost panel from the value.
    void mostra();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void monta();
    void montaTotais(QWidget* pagina);
    void liga();
    bool leCabecalho();
    void aplicaEstado();
    void totalDigitado(const QString& coluna);
    QString prefixoParcelas();

    compras::Compra c_;
    int casas_ = 2;
    bool pondo_ = false;

    QLabel *lbTotalProd_, *lbDesconto_, *lbTotal_;
    ui::CampoBusca *comprador_, *fornecedor_, *freteForne_;
    QTabWidget* abas_;
    ItensCompra* itens_;
    ui::BlocoTotais* totais_;
    std::map<compras::Encargo, QPushButton*> rateios_;
    QGroupBox* gbFrete_;
    PlanoCompra* plano_;
    QPushButton *btRecalcular_, *btRecalcular2_, *btNf_, *btGravar_, *btCancelar_;
};

// Opens the editor on a new order (`idcompra` invalid) or a stored one, modally; the order's id
// when it was saved, nothing otherwise.
QVariant abre_compra(const QVariant& idcompra, QWidget* parent = nullptr);
