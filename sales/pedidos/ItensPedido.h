#pragma once

#include "sales/pedidos/pedidos.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
namespace ui {
class CampoBusca;
class EditorDocumento;
class GradeLinhas;
class LinhaEntrada;
}

// The pages of the sales order's window that hold its lines: "Itens" (barcode, the kit's entry
// row, "Localizar", "Retirar", "Cadastrar Produto", "Lote" and the grid) and "Serviços" (the
// services' table, the technician, the entry row and the grid). Each action runs a line rule of
// pedidos.h on the order and says so through `mudou`; their controls follow the window's state.

class ItensPedido : public QWidget
{
    Q_OBJECT
public:
    ItensPedido(ui::EditorDocumento& janela, pedidos::Pedido& p, const pedidos::ConfigPedido& cfg, QWidget* pai);
    ~ItensPedido() override;

    // The header typed so far into the order (the price table the lines use).
    std::function<void()> leCabecalho = [] {};

    void mostra(); // grid and its total from the order
    void limpa();  // the entry row
    void incluir();
    void leCodigoBarras();
    void retirar();
    void abreLote();
    void localizar();
    void cadastrar();

    ui::LinhaEntrada* entrada() const { return entrada_; }
    QLineEdit* barras() const { return barras_; }

Q_SIGNALS:
    void mudou();   // lines and totals changed
    void mostrar(); // the whole order to be shown again (the header was read)

private:
    class Alvo;
    void produto(const std::optional<pedidos::Produto>& p, bool porCodigo);
    void incluida(const documentos::Inclusao& r);

    ui::EditorDocumento& janela_;
    pedidos::Pedido& p_;
    const pedidos::ConfigPedido& cfg_;
    QLineEdit* barras_;
    ui::LinhaEntrada* entrada_;
    ui::GradeLinhas* grade_;
    QLabel* total_;
    std::unique_ptr<Alvo> alvo_;
};

class ServicosPedido : public QWidget
{
    Q_OBJECT
public:
    ServicosPedido(ui::EditorDocumento& janela, pedidos::Pedido& p, const pedidos::ConfigPedido& cfg, QWidget* pai);

    std::function<void()> leCabecalho = [] {};

    void mostra();
    void limpa();
    void incluir();
    void retirar();

    ui::CampoBusca* tecnico() const { return tecnico_; }
    QComboBox* tabela() const { return tabela_; }

Q_SIGNALS:
    void mudou();

private:
    void servico(const std::optional<pedidos::Servico>& s, bool porCodigo);

    ui::EditorDocumento& janela_;
    pedidos::Pedido& p_;
    const pedidos::ConfigPedido& cfg_;
    QComboBox* tabela_;
    ui::CampoBusca* tecnico_;
    ui::LinhaEntrada* entrada_;
    ui::GradeLinhas* grade_;
    QLabel* total_;
};

// A seller's or technician's box: the code looked up among the company's employees of that role,
// the search opening the employee list of that kind; read into the header's id (none when empty)
// and name columns, and shown from them.
void liga_funcionario(ui::CampoBusca* campo, const QString& papel, int tipo);
void le_funcionario(QVariantMap& h, const ui::CampoBusca* c, const char* id, const char* nome);
void poe_funcionario(ui::CampoBusca* c, const QVariantMap& h, const char* id, const char* nome);
