#pragma once

#include "platform/ui/EditorDocumento.h"
#include "sales/pedidos/pedidos.h"

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
namespace ui {
class BlocoPlano;
class BlocoTotais;
class CampoBusca;
class DateEdit;
class GradeLinhas;
class LinhaEntrada;
class MoneyEdit;
}

// ":: Pedido de Venda": one order at a time, kept as a value (pedidos::Pedido) from "Novo Pedido
// [F4]" or "Editar Pedido" to "Gravar [F5]"; "Cancelar" drops it. Built on the document kit.
class TVendasForm : public ui::EditorDocumento
{
    Q_OBJECT
public:
    explicit TVendasForm(QWidget* parent = nullptr);
    ~TVendasForm() override;

    // Set by the caller before showing: a new order for that client starts at once.
    QString codcli;
    QString cli;

    // Recomputes the order's totals (also after the product picker added lines).
    void somatotal();
    // Reloads the product description list.
    void carrega_itens_combobox();

    // The actions of the buttons, for callers and tests.
    void novo();
    void editar();
    void cancelar();
    bool gravar();
    void estornar();
    void localizar(const QString& numero);
    void incluirProduto();
    void incluirServico();
    void leCodigoBarras();
    void retirarProduto();
    void retirarServico();
    void lancar();
    void abreLote();

    const pedidos::Pedido& pedido() const { return p_; }
    pedidos::Pedido& pedido() { return p_; }
    // Shows the value in every control (after a change made from outside).
    void mostra();

protected:
    void showEvent(QShowEvent* e) override;
    void fechando() override;

private:
    class AlvoPedido;
    void monta();
    // The header controls into the value; false when a date is malformed.
    bool leCabecalho();
    void mostraLinhas();
    void mostraTotais();
    void mostraPlano();
    void estadoMudou(Estado e);
    void produtoCodigo(const QString& codigo);
    void produtoDescricao(const QVariant& id);
    void servicoCodigo(const QString& codigo);
    void servicoDescricao(const QVariant& id);
    void totalDigitado(const QString& chave);
    void tabelaMudou();
    void especieMudou();
    void termoEscolhido();
    void termoDigitado();
    void naturezaMudou();
    void localizarProduto();
    void cadastrarProduto();
    void carregaTermos();
    bool retira(bool produto);

    pedidos::ConfigPedido cfg_;
    pedidos::Pedido p_;
    QString tabelaLinhas_; // the table the lines were priced with (the label "...")
    std::vector<pedidos::Termo> termos_;
    bool pronto_ = false;
    bool pondo_ = false;

    QLineEdit* edLocalizar_;
    QPushButton *btLocalizar_, *btBuscaPedido_;
    QComboBox* cbImportar_;
    QLineEdit* edImportar_;
    QPushButton *btImportar_, *btBuscaImportar_;
    QLabel *lbNumero_, *lbHora_, *lbTabela_, *lbEstornado_;
    ui::DateEdit* edData_;
    ui::CampoBusca *cliente_, *vendedor_, *tecnico_;
    QPushButton *btDados_, *btHistorico_, *btInfo_, *btSpc_;
    QLineEdit* edComprador_;
    QComboBox *cbTabela_, *cbTabelaServ_, *cbStatus_;
    ui::BlocoTotais* totais_;
    QTabWidget* abas_;
    QLineEdit* edBarras_;
    ui::LinhaEntrada *entradaProd_, *entradaServ_;
    QPushButton *btLocalizarProd_, *btRetirarProd_, *btCadastrarProd_, *btLote_, *btRetirarServ_;
    ui::GradeLinhas *gradeProd_, *gradeServ_;
    QLabel *lbTotalProd_, *lbTotalServ_;
    ui::BlocoPlano* plano_;
    QComboBox *cbEspecie_, *cbTermo_, *cbPlanoConta_;
    QLineEdit* edTermo_;
    QPlainTextEdit* edAnota_;
    QComboBox *cbNatureza_, *cbTransp_, *cbNfForma_, *cbEmitente_, *cbFrete_;
    QLineEdit *edNfCfop_, *edNfEspecie_;
    ui::MoneyEdit *edNfQtde_, *edNfPesoB_, *edNfPesoL_;
    QPlainTextEdit* edNfObs_;
    QPushButton *btImprimir_, *btOutros_, *btNovo_, *btCancelar_, *btEstornar_, *btGravar_, *btEditar_;
    std::unique_ptr<AlvoPedido> alvo_;
};
