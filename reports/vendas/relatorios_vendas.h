#pragma once

#include "reports/base/relatorios_base.h"

#include <QVariantList>
#include <optional>
#include <vector>

// The statements of the sales reports (no widgets): each report's typed filter, as its dialog
// fills it, and the statement that lists its rows in the chosen order.

// What the order reports filter alike, on the order (VENDAS v).
struct FiltroPedidos : FiltroRelatorio
{
    QDate de, ate;                    // the order-date range, set by its first date
    QString status;                   // "a Faturar", "Faturado", "Estornado"; empty: any
    std::optional<qlonglong> vendedor;
    QString cliente;                  // part of the client's name
    QString numero;                   // the end of the order number
};

// "7.1. Listagem": orders of VENDAS.
struct FiltroVendas : FiltroPedidos
{
    QString marca;                    // the end of a brand of one of the order's own items
    std::optional<int> planoconta;    // a revenue account: it and every account under it
};
db::Consulta relatorio_vendas(const FiltroVendas& f);

// The listing's footer: TOTALVENDA summed by STATUS; any other status adds to none.
struct TotaisVendas
{
    QString aFaturar, faturado, estornado; // as printed: "R$ 1.234,56"
};
TotaisVendas totais_vendas(const QStringList& colunas, const std::vector<QVariantList>& linhas);

// "FILTRO POR DATA DO PEDIDO: " and the range; empty without a first date.
QString filtro_data_pedido(const QDate& de, const QDate& ate);

// "7.7. Vendas x Lucro": the items of billed orders, each with its cost total (PRECOCUSTO × QTDE)
// and profit; an item without a cost has neither. The status is always "Faturado".
struct FiltroVendasLucro : FiltroPedidos
{
    QString grupo; // the product's main group, exactly; empty: any
};
db::Consulta relatorio_vendas_lucro(const FiltroVendasLucro& f);

// The current company's main product groups, for the profit report's group list.
QStringList grupos_principais_rel(db::Database& db, int empresa);

// "7.3. Produtos Vendidos": the product items of orders (VIPRODVEND) whose product row exists,
// listed one by one or summed per product and company.
struct FiltroProdVend : FiltroPedidos
{
    QString produto; // the end of the product code
    QString grupo;   // the product's main group, exactly
    std::optional<int> planoconta;
};
db::Consulta relatorio_produtos_itens(const FiltroProdVend& f);
// The grouped list in two steps: the statement reads the filter's items (NPROD, DESCRICAO, QTDE,
// VALORTOTAL, EMPRESA, PLANOCONTA) in no order; agrupa_produtos sums them per product and company
// (the greatest description and account of each), counts each sum once per product row of its
// code in its company, in the chosen group (none without one), and orders the rows. Orders
// "Nº do Pedido", "Data" and "Cliente" leave the rows in the order read.
db::Consulta relatorio_produtos_agrupados(const FiltroProdVend& f);
void agrupa_produtos(db::Database& db, const FiltroProdVend& f, QStringList& colunas, std::vector<QVariantList>& linhas);

// QTDE and VALORTOTAL summed; the quantity prints in whole units of at least two digits.
struct TotaisItens
{
    QString quantidade, valor;
};
TotaisItens totais_itens(const QStringList& colunas, const std::vector<QVariantList>& linhas);

// "7.6. Serviços Vendidos": the service items of orders (IVENDAS2).
struct FiltroServVend : FiltroPedidos
{
    QString servico; // the end of the service code
};
db::Consulta relatorio_servicos_vendidos(const FiltroServVend& f);

// "Filtro por data do pedido: " and the range with a first date; the grouped list then adds
// " - Cliente: " and the client text whenever one was typed.
QString filtro_itens(const QDate& de, const QDate& ate, const QString& cliente = {});

// "7.2. Gráfico": billed sales summed per month of a year ("Por Ano", months mesInicial to
// mesFinal, 1 to 12) or per day of a period. Companies are required.
struct FiltroVendasGrafico
{
    QList<int> empresas;
    bool porAno = false;
    QDate de, ate;
    int ano = 0, mesInicial = 1, mesFinal = 12;
};
db::Consulta grafico_vendas(const FiltroVendasGrafico& f);

// A point of the chart: the month's name or the day, and the sum.
struct PontoGrafico
{
    QString rotulo;
    double valor = 0;
};
std::vector<PontoGrafico> pontos_grafico(db::Database& db, const FiltroVendasGrafico& f);

// "Janeiro" .. "Dezembro".
const QStringList& nomes_meses();
// The name chosen in the save box as a bitmap's: ".bmp" added only when it lacks it.
QString nome_imagem_bmp(const QString& nome);
