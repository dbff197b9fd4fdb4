#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantHash>
#include <QVariantMap>
#include <functional>
#include <optional>
#include <vector>

// Rules of the product picker (no widgets): its search over the company's active products, the
// row it hands over, the "Incluir Produto" panel's arithmetic, the line-target interface the
// documents implement and the adding of a product to a document's lines with its stock rules,
// and what the purchase association and the composition copy write or read on "OK".

#include "core/documentos/linhas.h"

namespace db { class Database; class Record; }

// ---- the row handed over
// The picker's columns of PRODUTOS plus the product's latest supplier code (NPROD_FORNE).
struct ProdutoEscolhido
{
    QVariant idproduto;
    QString nprod, reforigi, codbarras, descricao, marca;
    documentos::Decimal precovenda, precovenda2, precovenda3, qtdedisp;
    QString classe, anota, unvenda, uncompra;
    documentos::Decimal precocompra, precocusto;
    QVariant qtdeproducao; // the batch of the bill of materials; empty when none
    QString producaoescolha;
    QVariant fatconversao; // empty when the product has no conversion factor
    documentos::Decimal precocompra2;
    QString categoria;
    int empresa = 0;
    QString controlalote, imagem, imagemext, nprod_forne;

    // Sale price of table n = 1..3.
    documentos::Decimal preco(int tabela) const;
};
// A grid row (upper-case column names, as the search returns them) as the typed row.
ProdutoEscolhido produto_da_linha(const QVariantMap& linha);

// ---- the search
// The picker's criteria, in the order of its "Pesquisa:" box.
enum class CriterioBuscaProduto { Descricao, Codigo, Referencia, CodigoForne };

// The columns of the picker's grid, in order; the price column shows the field `campo_valor`.
enum ColunaBuscaProduto {
    ColCodigo, ColReferencia, ColCodigoForne, ColDescricao, ColMarca, ColEstoque, ColValor, ColClasse, ColCategoria
};

struct PesquisaProduto
{
    int empresa = 0;
    QString origem; // "producao01" / "producao02" add their class filter
    CriterioBuscaProduto criterio = CriterioBuscaProduto::Descricao;
    QString texto;  // trimmed here; empty lists every active product
    QString campo_valor = QStringLiteral("PRECOVENDA"); // PRECOVENDA, PRECOVENDA2, PRECOVENDA3 or PRECOCUSTO
    int ordem = ColDescricao; // the grid's sort column; "Código Forne." leaves the rows unsorted
    bool decrescente = false;
};

// The search statement, its rows stopping after `plimite` matches (bound by the grid) and sorted
// by the grid's column; the text is bound: "Descrição" contains it (case ignored), "Código",
// "Referência" and "Código Forne." (the latest supplier code) end with it, "%" and "_" literal.
// Rows carry the picker's columns, NPROD_FORNE and VALOR (the field `campo_valor`).
QString sql_busca_produtos(const PesquisaProduto& p, QVariantHash& parametros);

// ---- the panel "Incluir Produto": the kit's entry values (quantity, unit price, discount, total)
using ItemPainel = documentos::Entrada;
// Quantity, unit price or discount percentage typed: a percentage above 100 becomes 100, the
// discount amount and the total follow.
inline void painel_digitado(ItemPainel& painel) { documentos::percentual_digitado(painel); }
// Discount amount typed: the percentage follows from it and the total; an amount above quantity ×
// price is cut to it (100 %), and with quantity × price 0 there is no discount.
inline void painel_desconto_digitado(ItemPainel& painel) { documentos::desconto_digitado(painel); }
// Back to quantity 1 and everything else 0 after a product was added.
inline void painel_limpo(ItemPainel& painel) { documentos::limpa(painel); }

// A number as the messages write it: its shortest decimal form with a decimal comma ("2,5").
QString numero_curto(double valor);

// ---- the targets
// Who takes the picker's "Incluir": the documents and the production editors.
enum class TipoAlvo { PedidoVenda, PreVenda, Orcamento, Consignacao, ProducaoAcabado, ProducaoMaterial, Composicao };

// Settings the targets' rules read.
struct RegrasItem
{
    QString tabelas[3];            // EST_TAB01..EST_TAB03
    bool permite_negativo = true;  // EST_PERMNEGATIVO is not "N"
    bool reserva = false;          // EST_RESERVA is "S"
    bool info_produto = false;     // O_INFOPROD is "S"
    bool altera_preco_venda = true;     // V_PERM_ALTPRECO is not "N"
    bool altera_preco_orcamento = true; // O_PERM_ALTPRECO is not "N"
};

// The price table 1..3 a document's TABELAPRECO names (EST_TAB01..03), 0 when none.
int tabela_do_documento(const QString& tabelapreco, const RegrasItem& regras);

// What the picker's grid and panel show for a target, stated by the target as data.
struct PainelAlvo
{
    bool com_precos = true;          // the panel shows prices and discounts (production: quantity only)
    bool preco_fixo = false;         // its unit price is read-only
    bool tabela_documento = true;    // the grid's price column follows the document's table (else table 1)
    bool custo = false;              // the grid shows the cost price
};
// The documents' and editors' panels under the settings.
PainelAlvo painel_pedido(const RegrasItem& r);      // sales order and pre-sale: V_PERM_ALTPRECO
PainelAlvo painel_orcamento(const RegrasItem& r);   // quote: O_PERM_ALTPRECO
PainelAlvo painel_consignacao();                    // grid of table 1, panel priced by its table
PainelAlvo painel_producao();                       // cost prices, quantity only
PainelAlvo painel_composicao();                     // table 1, quantity only

// The grid's "Valor" column for a target's panel (or for a single pick, `alvo` null;
// `tabelapreco` is the service order's table for the "os" caller).
struct ColunaValor
{
    QString campo;  // a column of PRODUTOS
    QString titulo;
};
ColunaValor coluna_valor(const PainelAlvo* alvo, const QString& tabelapreco, const RegrasItem& regras);
// The panel's unit price when a row is chosen; nothing keeps the box's value.
std::optional<documentos::Decimal> preco_painel(const PainelAlvo& alvo, const QString& tabelapreco, const RegrasItem& regras,
                                   const ProdutoEscolhido& p);

// What an "Incluir" did.
struct ResultadoItem
{
    enum Situacao {
        Nada,      // no row, quantity 0, or the document not being edited
        Recusado,  // the stock refused it: `mensagem` is shown and the quantity takes the focus
        Desistiu,  // the user answered No to a question
        Incluido,  // a new line
        Somado,    // added to the line of the same product
    } situacao = Nada;
    QString mensagem;
};

// What the picker hands over with each "Incluir".
struct Inclusao
{
    db::Database* db = nullptr;
    int empresa = 0;
    RegrasItem regras;
    QString vhash; // the sales order's provisional key
    // A Yes/No question titled "ATENÇÃO"; true on Yes.
    std::function<bool(const QString&)> confirma;
};

// The target of a multi-add caller.
class AlvoProduto
{
public:
    virtual ~AlvoProduto() = default;
    virtual TipoAlvo tipo() const = 0;
    // The document's TABELAPRECO (documents with a price table).
    virtual QString tabela_preco() const { return {}; }
    // What the picker shows for it (one of the painel_* above).
    virtual PainelAlvo painel(const RegrasItem& regras) const = 0;
    // Adds the product with the panel's values; resets the panel when it added.
    virtual ResultadoItem adiciona_item(const ProdutoEscolhido& p, ItemPainel& painel, const Inclusao& inc) = 0;
};

// The stock rules of the documents, as data each document states (documentos::RegraEstoque):
// the sales order refuses beyond the stock when negative stock is not allowed and asks before
// going into reserved stock; the pre-sale always refuses; the consignment refuses like the
// order, without the reserve; the quote does not look at stock.
documentos::RegraEstoque regra_estoque_pedido(const RegrasItem& r);
documentos::RegraEstoque regra_estoque_prevenda(const RegrasItem& r);
documentos::RegraEstoque regra_estoque_consignacao(const RegrasItem& r);

// What each document adds to a new line (its colunas_novas calls its own): the sales order's
// provisional key and the product's prices when added (the list price of the order's table when
// one matches), the pre-sale's empty number, the quote's unit and (O_INFOPROD) the product's notes.
void colunas_pedido(documentos::Linha& l, const ProdutoEscolhido& p, const Inclusao& inc, const QString& tabelapreco);
void colunas_prevenda(documentos::Linha& l);
void colunas_orcamento(documentos::Linha& l, const ProdutoEscolhido& p, const Inclusao& inc);

// The small interface a document (pre-sale, quote, consignment) implements over the lines it
// edits; the lines stay unposted for the document's own save. The picker's "Incluir" runs the
// kit's line rules (documentos) with the document's stock rule and its own new-line columns:
// the line of the same product takes the quantity, its discount as the document's rule says.
class LinhasDocumento : public AlvoProduto
{
public:
    ResultadoItem adiciona_item(const ProdutoEscolhido& p, ItemPainel& painel, const Inclusao& inc) final;

    // The document row is being inserted or edited.
    virtual bool editando() const = 0;
    // The document's stock rule under the settings.
    virtual documentos::RegraEstoque regra_estoque(const RegrasItem& r) const = 0;
    // The document's own part of a new line (NVENDA, UN, prices when added ...).
    virtual void colunas_novas(documentos::Linha& l, const ProdutoEscolhido& p, const Inclusao& inc) const
    {
        Q_UNUSED(l); Q_UNUSED(p); Q_UNUSED(inc);
    }
    // The first line of that product (the document moves to it), -1 when none.
    virtual int linha_do_produto(const QString& nprod) = 0;
    // Its quantity, unit price, discount percentage and total, as the merge reads them.
    virtual documentos::Linha linha(int i) const = 0;
    // A new line (code, description, the panel's values, the document's part), after the current one.
    virtual void acrescenta(const documentos::Linha& l) = 0;
    // The line takes the merged quantity, discount (percentage and amount) and total; its other
    // columns stay.
    virtual void altera(int i, const documentos::Linha& l) = 0;
    // What a merge does with the line's discount (the quote and the consignment drop it).
    virtual documentos::DescontoJuncao desconto_juncao() const { return documentos::DescontoJuncao::MantemPercentual; }
    // The document's product total (TOTALPROD, TOTALPRODUTOS or VALORPROD) += valor.
    virtual void soma_total(const documentos::Decimal& valor) = 0;
    virtual void recalcula_totais() = 0;
};

// The common add of the documents: merge into the line of the same product, the document's
// stock rule, then the document's totals; see LinhasDocumento.
ResultadoItem adiciona_item(LinhasDocumento& doc, const ProdutoEscolhido& p, ItemPainel& painel, const Inclusao& inc);

// The company's stock of the product less what open orders reserve.
documentos::Decimal saldo_sem_reserva(db::Database& db, int empresa, const QString& nprod);

// ---- "OK" of the purchase association
struct CompraAssociada
{
    QString codfornecedor, fornecedor; // the purchase's CODFORNECEDOR and FORNECEDOR
};
// Associates the purchase line `icompra` (an ICOMPRA row) with the product: a supplier-code row
// when `codforne` is not empty, then the line's code, description, entry unit and quantities and
// its costs; both posted in one savepoint, not committed (the purchase's save commits).
void associa_linha_compra(db::Database& db, int empresa, const ProdutoEscolhido& p, const QString& codforne,
                          const CompraAssociada& compra, db::Record& icompra, const QDateTime& agora);

// ---- "OK" of the composition copy
// The bill of materials of the chosen product (in its company): NPROD, DESCRICAO, QTDE, UN of
// each IPRODUP row, in their order.
std::vector<QVariantMap> composicao_do_produto(db::Database& db, const ProdutoEscolhido& p);
