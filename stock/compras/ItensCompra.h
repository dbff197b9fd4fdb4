#pragma once

#include "stock/compras/compras.h"

#include <QWidget>
#include <functional>
#include <optional>

class QLineEdit;
class QMenu;
class QPushButton;
class PainelCustosCompra;
namespace ui {
class EditorDocumento;
class GradeEditavel;
class LinhaEntrada;
class MoneyEdit;
}

// The purchase order's "Itens" page over the order being edited: the kit's entry row (by code,
// description or the supplier's code, quantity, price, IPI, ICMS ST), "Retirar", "Localizar",
// "Cadastrar Produto", "Editar", "Lote", the grid typed in place, the popup of lines of code "0"
// and the selected line's cost panel. Each action runs a line rule of compras.h on the order and
// says so through `mudou`; the window's keys (Enter, Ctrl+Enter) go through its editor.
class ItensCompra : public QWidget
{
    Q_OBJECT
public:
    ItensCompra(ui::EditorDocumento& janela, compras::Compra& c, int casas, QWidget* pai);
    ~ItensCompra() override;

    // The header typed so far into the order (the supplier a line's lookup needs).
    std::function<void()> leCabecalho = [] {};

    void abre();          // the product list, then mostra
    void mostra();        // grid and cost panel from the order
    void aplicaEstado();  // a delivered or invoiced order keeps its lines

    void incluir();
    void retirar();
    void abreLote();
    void editaCustos();
    void gravaCustos();
    void cadastrarProduto();      // "Cadastrar Produto": a new product, then its line when asked
    void cadastrarProdutoLinha();
    void associarProdutoLinha();
    void localizarProduto();

    ui::GradeEditavel* grade() const { return grade_; }

Q_SIGNALS:
    void mudou(); // the order's lines changed: the window shows its totals again

private:
    class Receptor;
    class Cadastro;
    void liga();
    void entradaProduto(const std::optional<compras::ProdutoCompra>& p, const std::optional<money::Decimal>& valor = {});
    void linhaAlterada(int linha, const QString& campo);
    int linhaValida() const; // the grid's current line, -1 when none
    bool linhaZero(bool associar);

    ui::EditorDocumento& janela_;
    compras::Compra& c_;
    int casas_;
    QLineEdit* edCodForne_;
    ui::LinhaEntrada* entrada_;
    bool totalDigitado_ = false; // the entry's "Valor Total" typed last: it stands, "Valor" follows it
    ui::MoneyEdit *edIpi_, *edSt_;
    QPushButton *btRetirar_, *btLocalizar_, *btCadastrar_, *btEditar_, *btLote_;
    ui::GradeEditavel* grade_;
    QMenu* popup_;
    PainelCustosCompra* custos_;
};
