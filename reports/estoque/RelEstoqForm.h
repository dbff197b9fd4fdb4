#pragma once

#include "reports/base/RelBaseForm.h"

// The current stock layouts: model 1 with the purchase price and the price tables the settings
// ask for (EST_QTDETABPRECOS), each with its stock value total; model 2 with the supplier's code
// and no prices. Also the layout of products without movement.
class TRelEstoqForm : public TRelBaseForm
{
public:
    enum class Modelo { Um, Dois };
    // `tabelas` 1 to 3, captioned with `nomes` (EST_TAB01..03).
    TRelEstoqForm(Modelo modelo, int tabelas, const QStringList& nomes, const CabecalhoRel& c = CabecalhoRel::atual());
    // With the open settings row's tables.
    explicit TRelEstoqForm(Modelo modelo);
};

// "Relatório de Estoque Mínimo / Máximo": the quantity to buy up to the minimum and its value.
class TRelEstoqueMinForm : public TRelBaseForm
{
public:
    explicit TRelEstoqueMinForm(const CabecalhoRel& c = CabecalhoRel::atual());
};

// "RELATÓRIO DE MOVIMENTAÇÃO DE ESTOQUE": the movement lines with the value of the entries and of
// the exits (other types count in neither).
class TRelEstoqueMovForm : public TRelBaseForm
{
public:
    explicit TRelEstoqueMovForm(const CabecalhoRel& c = CabecalhoRel::atual());
};

// The line under a layout's title ("QRTitRep2"); nothing when empty.
void poe_subtitulo(TRelBaseForm& r, const QString& texto);
// "Por data de movimentação: " and the period, when its first date is set.
QString subtitulo_periodo(const QDate& de, const QDate& ate);
// The same for a report that filters by either date alone: the end left open is left blank.
QString subtitulo_periodo_aberto(const QDate& de, const QDate& ate);

// "RELATÓRIO DE KARDEX": a product's counted lines with their invoice and the running balance.
class TRelKardexForm : public TRelBaseForm
{
public:
    // `produto`: "code - description" under the title.
    explicit TRelKardexForm(const QString& produto, const CabecalhoRel& c = CabecalhoRel::atual());
};

// "RELATÓRIO DE ESTOQUE - TABELA DE PREÇO" (portrait): one price table's prices.
class TRelEstoqTabelaForm : public TRelBaseForm
{
public:
    struct Opcoes
    {
        QString tabela;       // the caption of the price column
        QString coluna;       // PRECOVENDA, PRECOVENDA2 or PRECOVENDA3
        bool semQtde = false; // no "QTDE" column
        bool semMarcaGrupo = false; // no "MARCA" and "GRUPO"; the product takes their room
    };
    explicit TRelEstoqTabelaForm(const Opcoes& o, const CabecalhoRel& c = CabecalhoRel::atual());
};

// "RELATÓRIO DE ESTOQUE - Nº DE SERIE": one row per serial number with the movement that brought
// it in.
class TRelEstoqueSerieForm : public TRelBaseForm
{
public:
    explicit TRelEstoqueSerieForm(const CabecalhoRel& c = CabecalhoRel::atual());
};

// "RELATÓRIO DE ESTOQUE (LOTES)": each product's lots under its own captions, closed by its
// quantity on hand and class; the lots' balances summed at the end.
class TRelEstoqLotesForm : public TRelBaseForm
{
public:
    explicit TRelEstoqLotesForm(const CabecalhoRel& c = CabecalhoRel::atual());
};

// "RELATÓRIO DE PEDIDOS DE COMPRAS": the purchase orders with their total, under the date filter's
// caption; PDF only.
class TRelComprasForm : public TRelBaseForm
{
public:
    // `filtro`: the line above the columns ("FILTRO POR DATA DO PEDIDO: ..."), or empty.
    explicit TRelComprasForm(const QString& filtro, const CabecalhoRel& c = CabecalhoRel::atual());
};

// "REGISTRO DE INVENTÁRIO" (portrait, A4 Plus): the products with their quantity, unit cost and
// value, each page headed alike with the book and "FOLHA: " numbered from the first page given.
class TRelInvetarioForm : public TRelBaseForm
{
public:
    struct Opcoes
    {
        QDate data;         // "ESTOQUE EXISTENTE EM: "
        QString livro;      // "LIVRO: "; empty: nothing after it
        QString observacoes;
        int npagina = 1;    // the first page's number
    };
    explicit TRelInvetarioForm(const Opcoes& o, const CabecalhoRel& c = CabecalhoRel::atual());
};
