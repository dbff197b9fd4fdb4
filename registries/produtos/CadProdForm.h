#pragma once

#include "platform/ui/EditorRegistro.h"
#include "registries/fornecedores/BuscaForneForm.h"
#include "registries/grupos/BuscaGrupoForm.h"
#include "registries/produtos/abre_produto.h"
#include "registries/produtos/produtos.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
namespace ui { class DateEdit; class EditorLinhas; class Grade; class MoneyEdit; }

// "Cadastro de Produto": one product with its prices and margins, tax set-up, stock limits and
// flags, and its side pages (supplier codes, serials, batches, statistics, history,
// reservations), picture, labels and vehicle data.
class TCadProdForm : public ui::EditorRegistro, public RecebeGrupo, public RecebeSubgrupo, public RecebeFornecedor
{
    Q_OBJECT
public:
    // idproduto 0 starts a new product; `preenche` gives a new product the opener's values
    // before the editor's own defaults.
    explicit TCadProdForm(int idproduto, QWidget* parent = nullptr, const std::function<void(db::Record&)>& preenche = {});

    // The opener: "compra" or "venda" for the hand-backs.
    QString origem;
    // The opener's receiver (none for most openers).
    RecebeProduto* receptor = nullptr;

    const db::Record& produto() const { return registro(); }
    // False when the product asked for is no longer there (it shows a new one then).
    bool localizado() const { return localizado_; }

    void recebe_grupo(const QString& cod, const QString& nome) override;
    void recebe_subgrupo(const QString& cod, const QString& nome) override;
    void recebe_fornecedor(const QString& cod, const QString& razao) override;
    // "Cancelar", Escape or closing: a new product's supplier codes go with it.
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;
    void salva(db::Record& produto) override;
    void mostraErro(const db::Error& e) override;

private:
    QWidget* montaPrincipal();
    QWidget* montaOutros();
    QWidget* montaSeriais();
    QWidget* montaLotes();
    QWidget* montaFornecedores();
    QWidget* montaEstatisticas();
    QWidget* montaHistorico();
    QWidget* montaReservas();
    QWidget* montaImagem(QWidget* pai);
    ui::MoneyEdit* numero(const QString& coluna, int decimais, int largura = 100);

    void ligaPrecos();
    void mostraPrecos(const QString& exceto);
    void controles();
    void paginas();
    void confereMarca();
    bool confereGrupo(bool enter);
    bool confereSubgrupo(bool enter);
    void localizaSubgrupo();
    void formacaoPreco();
    void etiqueta();
    void veiculo();
    void escolheImagem();
    void gravaImagem();
    void excluiImagem();
    void mostraImagem(const QString& arquivo);
    void paginaMostrada(int indice);
    void listaHistorico();
    void consultaLote();
    QString nprod() const;
    int idproduto() const;
    // The product id the supplier page's rows carry: a new product's editor's own key.
    int produtoFornecedores();

    int casas_ = 2, casasQtde_ = 0;
    bool custoOculto_ = false;
    QTabWidget* paginas_ = nullptr;
    QWidget *pgSeriais_ = nullptr, *pgLotes_ = nullptr, *pgFornecedores_ = nullptr, *pgEstatisticas_ = nullptr,
            *pgHistorico_ = nullptr, *pgReservas_ = nullptr;
    QLineEdit *codigo_ = nullptr, *grupoCod_ = nullptr, *grupo_ = nullptr, *subgrupoCod_ = nullptr, *subgrupo_ = nullptr;
    QComboBox *marca_ = nullptr, *empresa_ = nullptr;
    QCheckBox *estoque_ = nullptr, *serial_ = nullptr, *lote_ = nullptr;
    ui::MoneyEdit *compra_ = nullptr, *custo_ = nullptr, *margem_[3] = {}, *preco_[3] = {};
    ui::MoneyEdit *disponivel_ = nullptr, *compraUn_ = nullptr, *compraVenda_ = nullptr;
    QPushButton *formacao_ = nullptr, *veiculo_ = nullptr, *etiqueta_ = nullptr, *consultaLote_ = nullptr;
    QLabel* imagem_ = nullptr;
    bool localizado_ = true;
    int chaveFornecedores_ = 0; // a new product's supplier codes wait under it until the save
    QString imagemEscolhida_;
    ui::Grade *seriais_ = nullptr, *lotes_ = nullptr, *historico_ = nullptr, *reservas_ = nullptr;
    ui::EditorLinhas* fornecedores_ = nullptr;
    ui::DateEdit *histDe_ = nullptr, *histAte_ = nullptr;
    QLineEdit *forneCod_ = nullptr, *forneNome_ = nullptr;
    std::vector<QWidget*> estatisticas_;
    ui::MoneyEdit *resEstoque_ = nullptr, *resReservado_ = nullptr, *resSaldo_ = nullptr;
};
