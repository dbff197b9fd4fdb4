#pragma once

#include "core/documentos/retrato.h"
#include "core/documentos/linhas.h"
#include "core/documentos/plano.h"
#include "core/documentos/totais.h"
#include "platform/money/Decimal.h"
#include "stock/movimentos/movimentos.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <array>
#include <functional>
#include <optional>
#include <vector>

// Rules of the purchase order (no widgets): the order as a value from "Novo Pedido" or "Alterar"
// to "Gravar", its line, cost, spreading, totals and instalment rules, and the list's actions
// (delivery into stock with the price update, invoicing into payables, reopening, deletion), each
// one unit of work that re-reads the order under a lock.

namespace db { class Database; class Record; }

namespace compras {

using money::Decimal;

inline const QString pendente = QStringLiteral("Pendente");
inline const QString entregue = QStringLiteral("Entregue");
inline const QString faturado = QStringLiteral("Entregue / Faturado");

// The order's lines are the kit's (documentos::Linha): code, description, the supplier's code,
// the purchase unit (un, qtde, valor, total) and the stock unit (unent, qtdeent, valorunent) tied
// by the factor, taxes, spread charges and cost; NCM, CEST, QTDEPED and VALORPED in `extras`.
// Its plan rows are the kit's (documentos::Parcela), numbered "000012/01". Its totals are the
// kit's: prod (VLPROD), desc (DESCONTO), ipi, icmsst, frete (VLFRETE), seguro (VLSEGURO), outros
// (VLOUTRO), ii (VLII), total (VLTOTAL).
struct Compra
{
    QVariant idcompra; // invalid until the first save
    QVariantMap cab;   // COMPRAS columns other than the key and the totals, upper-case names
    documentos::Totais totais;
    std::vector<documentos::Linha> itens;
    std::vector<documentos::Parcela> parcelas;
    QString situacao_lida; // the status the order had when it was opened
    // What was stored when it was opened (or last saved): the save compares it under the lock.
    std::optional<documentos::Retrato> lido;
    // The invoice columns (NFENTRADA ... NFCHAVE) as stored when opened or last written: what the
    // fiscal entry's save compares before writing the ones typed here.
    QVariantMap nf_lida;

    bool novo() const { return !idcompra.isValid(); }
    QString texto(const char* coluna) const { return cab.value(QString::fromLatin1(coluna)).toString(); }
    QString ncompra() const { return texto("NCOMPRA"); }
    QString situacao() const { return texto("SITUACAO"); }
    bool frete_no_total() const { return texto("FRETEINC") != QStringLiteral("Não"); }
};

// A new order as "Novo Pedido" starts it.
Compra nova_compra(const QDate& hoje);
// The stored order; nothing when it is gone.
std::optional<Compra> le_compra(db::Database& db, const QVariant& idcompra);

// ---- the editor's lists and header lookups
QStringList centros_custo(db::Database& db, int empresa);   // GRUPOFIN 'CC'
QStringList especies(db::Database& db, int empresa);        // GRUPOFIN 'ES'
std::vector<std::pair<QString, QVariant>> planos_despesa(db::Database& db);
std::vector<std::pair<QString, QVariant>> transportadoras(db::Database& db, int empresa);
struct Fornecedor
{
    QVariant id;
    QString cod, razao;
};
// A supplier of the company by its code.
std::optional<Fornecedor> fornecedor_por_codigo(db::Database& db, int empresa, const QString& cod);
// A buyer: an employee of the company flagged as seller, by id.
std::optional<QString> comprador(db::Database& db, int empresa, qlonglong id);
// Whether the product's lots are followed.
bool controla_lote(db::Database& db, int empresa, const QString& nprod);

// ---- line rules (conversion, cost and spreading are the kit's: documentos::conversao, custo, rateia)
// VLPROD, ICMSST and IPI from the lines, then `soma`.
void soma_itens(Compra& c);
// "Recalcular": every header charge from the lines, then `soma`.
void recalcula(Compra& c);
// VLTOTAL from the header (freight out of it when FRETEINC is "Não").
void soma(Compra& c);

// The product as "Incluir" reads it.
struct ProdutoCompra
{
    QVariant idproduto;
    QString nprod, descricao, uncompra, unvenda;
    std::optional<Decimal> fator;
    Decimal precocompra, precocompra2;
    bool controlalote = false;
};
std::optional<ProdutoCompra> produto_exato(db::Database& db, int empresa, const QString& nprod);
// "por Código:": the first active product whose code ends with the text; by the description list's id.
std::optional<ProdutoCompra> produto_por_codigo(db::Database& db, int empresa, const QString& codigo);
std::optional<ProdutoCompra> produto_por_id(db::Database& db, int empresa, const QVariant& id);
// The supplier's code of a product (empty when none).
QString codigo_fornecedor(db::Database& db, int empresa, const QString& codfornecedor, const QString& nprod);
// "por Cód. Fornecedor:": the product and price (the supplier's price when not 0).
struct ProdutoFornecedor
{
    ProdutoCompra produto;
    Decimal valor;
};
std::optional<ProdutoFornecedor> produto_por_codigo_fornecedor(db::Database& db, int empresa, const QString& codfornecedor,
                                                               const QString& codforne);
std::vector<std::pair<QString, QVariant>> itens_produtos(db::Database& db, int empresa);

// "Incluir" of the entry row's line (code, supplier's code, description, quantity, price,
// total, IPI, ICMS ST; a total typed comes as its `base_nota`, kept while the line keeps its
// quantity and price): nothing without a code, a description and a quantity other than 0. A product already
// on the order adds the quantity to its line, priced at the line's own price; its taxes and cost
// stay. Returns the line added or merged into, or -1.
int inclui(Compra& c, const documentos::Linha& e, const std::optional<ProdutoCompra>& p);
// "Cadastrar Produto" of the order: the product just registered as a line of `qtde` purchase
// units at its purchase-unit price (the stock-unit price times the factor), in its purchase and
// stock units. `acrescenta` puts such a line on the order and sums it; returns its place.
documentos::Linha linha_cadastrada(const ProdutoCompra& p, const Decimal& qtde);
int acrescenta(Compra& c, const documentos::Linha& l);
// A line of code "0" (from a supplier's invoice) linked to a product of the company: the line
// takes its code, and the supplier's code of the line is kept for that product (PRODUTOSFORNE),
// one unit of work. False when the product is not found.
bool associa_produto(db::Database& db, int empresa, Compra& c, int i, const QVariant& idproduto);
// The new product's columns "Cadastrar Produto" fills from a line of code "0": its description,
// units, price, NCM and CEST, the defaults of a resale item and the price tables' margins.
void produto_da_linha(db::Record& p, const documentos::Linha& i, int empresa, const QDate& hoje,
                      const std::array<QVariant, 3>& margens);
// "Retirar": the whole line when `qtde` is at least its quantity.
void retira(Compra& c, int i, const Decimal& qtde);
// The grid's "Qtde Compra" and "Valor de Compra".
void qtde_digitada(Compra& c, int i, const Decimal& qtde);
void valor_digitado(Compra& c, int i, const Decimal& valor);
// The line panel's save: conversion with the line's own factor and cost.
void grava_custos(Compra& c, int i);

// "Rateio nos Produtos": the header charge spread over the lines by their values, unrounded.
enum class Encargo { IcmsSt, Ipi, Frete, Seguro, Outros };
QString pergunta_rateio(Encargo e);
// Empty when done; the text to show when the order has no products total to spread over.
QString rateia(Compra& c, Encargo e);

// ---- instalments
// Highest number + 1 of the company's orders ("000001" for the first).
QString numero_seguinte(db::Database& db, int empresa);
// "Gerar a Vista": recalculates, then one instalment of the total due today.
void gera_a_vista(Compra& c, const QString& prefixo, const QDate& hoje);
// "Gerar": n instalments from `primeiro`, `intervalo` days apart, each the total / n in cents and
// the difference on the last (the kit's plan rule). The refusal's text (a count outside 1–120, no
// first due date, a negative interval, a total too small for n), or empty when generated.
QString gera_a_prazo(Compra& c, const QString& prefixo, int n, const QDate& primeiro, int intervalo);
money::Centavos soma_parcelas(const Compra& c);

// ---- the save
// The whole order: when freight is billed apart, its supplier, account and due date (the first
// missing one named), then the kit's checks (lines, conversion factors, the quantities in stock
// units, totals, instalments, the header's dates, each text within its column); the refusal's
// text, or empty.
QString valida_compra(db::Database& db, const Compra& c);
// "Gravar": recalculates and writes the whole order in one unit of work: each line's value is
// quantity × price (an invoice's line keeps its vProd), its stock-unit quantity, price and cost
// follow from it, whatever the line was handed; the header's sums follow from the lines. A new
// order takes the
// company's highest number + 1 (the unique key makes a terminal that took the same number try
// the next) and its instalments take that number. Refused (db::Error) when another terminal
// changed the order's status since it was opened, or by valida_compra before anything is
// written. On success `c` carries its id and number.
void grava_compra(db::Database& db, int empresa, Compra& c);
// The supplier invoice's columns (NFENTRADA ... NFCHAVE) the fiscal entry's dialog has just
// written for the open order: into the copy, nf_lida and what its save compares, as this
// terminal's own change rather than another's.
void entrada_gravada(db::Database& db, Compra& c, const QVariantMap& nf);

// ---- list actions
struct Recusa
{
    QString texto, titulo = QStringLiteral("ERRO");
};
using Confirma = std::function<bool(const QString& texto)>;

// EST_METODOPRECO's five texts; any other text updates the purchase prices only.
namespace metodo {
inline const QString compra = QStringLiteral("Atualiza somente preço de compra");
inline const QString todos = QStringLiteral("Atualiza preço de compra, custo e de venda");
inline const QString se_maior = QStringLiteral("Atualiza preço de custo e de venda - Apenas se for maior que entrada anterior");
inline const QString margem = QStringLiteral("Atualiza preço de compra e custo e (margem se custo menor ou venda se custo maior)");
inline const QString medio = QStringLiteral("Atualiza preço de compra, calcula custo médio, e atualiza preço de venda");
} // namespace metodo

struct Sessao
{
    int empresa = 0;
    QDate hoje;
    QString metodo;       // EST_METODOPRECO
    bool lote = false;    // EST_LOTE is "S"
};

// A sale price over a cost: the cost plus the cost cut to three decimals times the margin in
// percent; an empty or infinite margin gives the cost.
Decimal preco_venda(const Decimal& custo, const QVariant& margem);
// The moving average, to six decimals, halves to even; over 0 units the new cost.
Decimal custo_medio(const Decimal& custo, const Decimal& qtde, const Decimal& custo0, const Decimal& qtde0);

// What an action did.
struct Resultado
{
    enum Tipo { Feito, Recusado, Desistiu } tipo = Desistiu;
    Recusa recusa;
    MovimentoGravado movimento; // delivery: the movement the serial picker books against
    bool ok() const { return tipo == Feito; }
};

// "Confirmar Entrega": the checks, the question, then in one unit: the order re-read under a lock,
// one entry movement, the prices of each product by the method (each line seeing the lines before
// it; the prices before the delivery kept once per product), the supplier prices and the lot lines.
Resultado entrega(db::Database& db, const Sessao& s, const QVariant& idcompra, const Confirma& confirma);
// "Faturar": one payable per instalment and the freight payable.
Resultado fatura(db::Database& db, const Sessao& s, const QVariant& idcompra, const Confirma& confirma);
// "Estornar Entrega": the movement with its lots and serial numbers, the supplier prices it
// created and the prices of the products it last priced.
Resultado estorna(db::Database& db, const Sessao& s, const QVariant& idcompra, const Confirma& confirma);
// "Excluir": everything of the order, payables and fiscal entry included; settled payables only
// for a user allowed to delete payables.
Resultado exclui(db::Database& db, const Sessao& s, const QVariant& idcompra, bool exclui_pagas, const Confirma& confirma);

// The label queue emptied and one label per whole purchase unit of each line; one unit of work.
// Returns how many were queued.
int gera_etiquetas(db::Database& db, int empresa, const QString& ncompra);

// ---- the list
struct Filtro
{
    QDate inicio, fim;
    bool por_nota = false; // "por Data da Nota Fiscal"
    bool pendente = true, entregue = true, faturado = false;
    QString fornecedor, nota, numero;
    QString ordem;         // a column of the grid; empty for none
    bool desc = false;
};
struct Lista
{
    std::vector<QVariantMap> linhas;
    money::Centavos total;
    bool excedeu = false;
};
// The columns the list may sort on.
const QStringList& colunas_lista();
// The list's statement: the filters (and, with `status`, the unchecked status boxes) and the
// order when its column is one of the list's.
struct ConsultaLista
{
    QString sql;
    QVariantHash parametros;
};
ConsultaLista sql_lista(int empresa, const Filtro& f, bool status);
// The list's statement when the size guard refused the search: no rows.
QString sql_lista_vazia();
// The size guard over the filters other than the status boxes: more than `limite` rows.
bool excede(db::Database& db, int empresa, const Filtro& f, int limite);
// The company's orders by the filter; `excedeu` (and no rows) when more than `limite` match the
// filters other than the status boxes.
Lista busca(db::Database& db, int empresa, const Filtro& f, int limite);

// The supplier's two e-mail addresses (EMAIL1, EMAIL2), empty when none.
std::pair<QString, QString> emails_fornecedor(db::Database& db, const QVariant& idfornecedor);

// The printout's data.
struct Impressao
{
    QVariantMap compra, fornecedor;
    std::vector<QVariantMap> itens;
};
std::optional<Impressao> dados_impressao(db::Database& db, const QVariant& idcompra);

} // namespace compras
