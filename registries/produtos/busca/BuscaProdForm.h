#pragma once

#include "platform/ui/BuscaDialog.h"
#include "registries/produtos/busca/busca_produtos.h"

class QGroupBox;
class QLabel;
namespace ui { class MoneyEdit; }

class TBuscaProdForm;

// What a single-pick caller of the product picker implements; the picker's public fields (origem,
// linha, codforne) tell the receiver which of its boxes takes the product.
class RecebeProdutoEscolhido
{
public:
    virtual ~RecebeProdutoEscolhido() = default;
    virtual void recebe_produto(const ProdutoEscolhido& produto, const TBuscaProdForm& busca) = 0;
};

// "Localizar Produto": the company's active products. Single pick: "OK" (double click, Enter in
// the grid) hands the row to the receiver once and closes. Multi-add: the panel "Incluir Produto"
// and "Incluir" (Alt+Enter in the grid) add the row to the target's document, and the picker
// stays open.
class TBuscaProdForm : public ui::BuscaDialog
{
    Q_OBJECT
public:
    explicit TBuscaProdForm(QWidget* parent = nullptr);
    ~TBuscaProdForm() override;

    // Set by the caller before showing the picker.
    QString origem;   // the caller's tag
    int linha = 0;    // the stock-transfer grid's row ("transfprod")
    QString codforne; // the supplier's code proposed by "compras_associar"; the answer replaces it
    QString vhash;    // the sales order's provisional key

    void setReceptor(RecebeProdutoEscolhido* receptor) { receptor_ = receptor; }
    // Multi-add mode: shows the panel and hides "OK".
    void setAlvo(AlvoProduto* alvo);
    // The price table of a single-pick caller with one (the service order's TABELAPRECO).
    void setTabelaPreco(const QString& tabela) { tabelaPreco_ = tabela; }
    // Fills the search box and searches (callers that search before showing the picker).
    void pesquisa(const QString& texto);
    void setColunaVisivel(int coluna, bool visivel);
    // The grid's prices stay blank (a caller whose user may not see values).
    void escondePrecos();

    // Hands the current row and the panel to the target.
    void incluir();
    ItemPainel painel() const;

protected:
    db::Consulta consulta(int criterio, const QString& texto) override;
    bool entrega(const QVariantMap& linha) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    void linhaMudou();
    void mostraImagem(int linha);
    void digitado(bool desconto);
    void mostraPainel(const ItemPainel& p, bool comDesconto);
    QString tabelaAlvo() const;
    RegrasItem regras() const;

    RecebeProdutoEscolhido* receptor_ = nullptr;
    AlvoProduto* alvo_ = nullptr;
    QString tabelaPreco_;
    QGroupBox* painel_;
    ui::MoneyEdit* qtde_;
    ui::MoneyEdit* unitario_;
    ui::MoneyEdit* total_;
    ui::MoneyEdit* descv_;
    ui::MoneyEdit* descp_;
    QWidget* precos_;
    QPushButton* incluir_;
    QLabel* imagem_;
};

// Creates the picker for a single pick, shows it modally and frees it. A non-empty `texto` is
// searched before the picker shows.
void busca_produto(RecebeProdutoEscolhido* receptor, const QString& origem, const QString& texto = QString(),
                   QWidget* parent = nullptr);
