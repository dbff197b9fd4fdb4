#pragma once

#include "platform/ui/ListaFrame.h"

class QAction;
class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;
struct FiltroProdutos;

// The "Produtos / Estoque" tab: the products with their stock and prices, searched by the text
// criteria, the filters or the bar code; opens the product editor, deletes, exports the grid and
// the e-commerce file, and opens the stock dialogs for the chosen product.
//
// The stock dialogs belong to the stock and production screens; each entry of "Outros" is enabled
// when its dialog is registered (core/Telas.h) and hands it the chosen product as properties:
//   "TAcertoEstoqueForm"    idproduto, qtdedisp (the stock of the list row)
//   "TTransfProdForm"       empresa_origem, nprod, descricao, qtde ("1"); none without a product
//   "TCadProdProducaoForm"  idproduto, empresa, nprod
class TFrameProdutos : public ui::ListaFrame
{
    Q_OBJECT
public:
    enum ColunaLista {
        ColEmpresa, ColCodigo, ColReferencia, ColCodigoForne, ColDescricao, ColMarca, ColGrupo, ColSubgrupo,
        ColLocalizacao, ColEstoque, ColReservado, ColDisponivel, ColUnidade, ColPrecoCompra, ColPrecoCusto,
        ColPreco1, ColPreco2, ColPreco3, ColBarras, ColClasse, ColCategoria, ColStatus
    };

    explicit TFrameProdutos(QWidget* parent = nullptr);
    ~TFrameProdutos() override;

    // Refills the filters, the company, the price headers and formats and the rights from the
    // settings; the first show does it.
    void atualizaLayout();

    void pesquisaBarras();
    void exportarEcommerce();
    void acertoEstoque();
    void transferencia();
    void materiaPrima();

protected:
    db::Consulta consulta(int criterio, const QString& texto) override;
    void novo() override;
    void edita(const QVariant& id) override;
    void exclui(const QVariant& id) override;
    void preparaLayout() override { atualizaLayout(); }
    void showEvent(QShowEvent* e) override;

private:
    FiltroProdutos filtro() const;
    void mostraEmpresa();
    // A user restricted to a company lists its products only: the box holds it, fixed.
    void fixaEmpresa();
    QString empresaPesquisa() const;
    void reordena();
    void mostraImagem();
    void escondeCustos();
    // After a stock dialog that saved: the list searched again and positioned on the product.
    void reabre(const QVariant& idproduto);
    // The row of the chosen product as stored now; an empty map (after the message and a new
    // search) when it is gone or nothing is chosen.
    QVariantMap produtoAtual();

    QLineEdit *empresa_, *nomeEmpresa_, *barras_;
    QComboBox *marca_, *localizacao_, *grupo_;
    QCheckBox* comEstoque_;
    QButtonGroup* classe_;
    QLabel* imagem_;
    QToolButton* outros_;
    QAction *acerto_, *transferencia_, *materiaPrima_, *ecommerce_;
    int ordemAnterior_ = ColDescricao;
    bool recusada_ = false;
};
