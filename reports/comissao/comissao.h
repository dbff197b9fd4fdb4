#pragma once

#include "platform/money/Decimal.h"
#include "reports/base/relatorios_base.h"

#include <QDate>
#include <QMap>
#include <QStringList>
#include <QVariantList>
#include <optional>
#include <vector>

// The commission reports of sales orders, quotes and service orders, and the quote listing (no
// widgets). The statements read the documents with the employee's rates; the commission itself is
// worked out here, in exact decimals, from the columns each row carries.

namespace comissao {

using money::Decimal;
// A stored number; empty where the column is null (an empty rate gives an empty commission, which
// adds nothing to a total).
using Valor = std::optional<Decimal>;

Valor valor(const QVariant& v);
QVariant coluna(const Valor& v);

// base × taxa / 100; empty when either is.
Valor percentual(const Valor& base, const Valor& taxa);
// The base less its discount in percent; an empty discount is no discount.
Valor liquido(const Valor& base, const Valor& descontoPerc);

// Where the commission comes from, each with its own columns and formula.
enum class Fonte {
    Pedido,        // order by order date: products and services after the order's discount
    Recebimento,   // instalments of orders by payment date, at the products rate
    Itens,         // each sold item at its product's rate
    ItensAgrupado, // each product's item totals at its rate
    Orcamento,     // quote products and services, without the quote's discount
    OS,            // service orders at the employee's rates, after VLDESCONTOPORC
    OSDigitada,    // service orders' typed COMPROD and COMOS
    OSRecebimento  // received instalments of service orders at the services rate
};

// The columns a source adds to each row ("VLCOMI", ...), in order.
QStringList colunas_calculadas(Fonte f);
// Those columns of one row, from the row's own columns (upper-case names).
QVariantMap calcula(Fonte f, const QVariantMap& linha);

// A report's rows as read: column names and each row's values in that order.
struct Linhas
{
    QStringList colunas;
    std::vector<QVariantList> linhas;
    QVariant valor(const QVariantList& linha, const QString& coluna) const;
};

// Adds the source's columns to every row; their sums over the rows (empties add nothing), by name.
QMap<QString, Decimal> completa(Fonte f, Linhas& l);

// The exact sum of a column of the rows (empties add nothing).
Decimal soma(const Linhas& l, const QString& coluna);

// The item rows of a seller grouped per company and product: the item totals summed, the
// product's rate, the description (the greatest of the product's lines), ordered by description.
Linhas agrupa_itens(const Linhas& itens);

// A service-order page hides a side whose rate is 0 from that row to the end of the report (every
// row carries the same employee): its value, rate and commission are blanked. Tells which sides
// were hidden from the first row.
struct OcultoOS
{
    bool produtos = false, servicos = false;
};
OcultoOS oculta_lados_zerados(Linhas& l);

// "R$ 1.234,50".
QString reais(const Decimal& d);

} // namespace comissao

// Whose commission: the document's seller or its technician.
enum class PapelComissao { Vendedor, Tecnico };

struct FiltroComissao : FiltroRelatorio
{
    PapelComissao papel = PapelComissao::Vendedor;
    qlonglong funcionario = 0;
    QDate de, ate;
};

// "VENDEDOR: ANA - DATA DO PEDIDO: 01/03/2026 À 31/03/2026"; without a first date the dates are
// left out.
// `abertas`: a report whose empty date is an open end (the service orders') also states a period
// given by its last date alone.
QString filtro_comissao(PapelComissao papel, const QString& nome, const QString& data, const QDate& de, const QDate& ate,
                        bool abertas = false);

// Billed sales orders of the seller (or technician) by order date, with the employee's own rates
// where his row is of the order's company.
db::Consulta comissao_pedido(const FiltroComissao& f);
// One row per instalment of such an order paid in the period, whatever its status.
db::Consulta comissao_recebimento(const FiltroComissao& f);
// The seller's sold items by order date, with their product's current rate.
db::Consulta comissao_itens(const FiltroComissao& f);
// The same items for grouping (agrupa_itens), whatever the chosen order.
db::Consulta comissao_itens_agrupado(const FiltroComissao& f);

// The quote listing ("9.1. Orçamentos"): numbered quotes.
struct FiltroOrcamentos : FiltroRelatorio
{
    QDate de, ate;                    // no first date: every date
    QString status;                   // empty: every status
    std::optional<qlonglong> vendedor; // the id typed, looked up or not
    QString cliente;                   // part of the client's name, any case
};
db::Consulta relatorio_orcamentos(const FiltroOrcamentos& f);
QString filtro_orcamentos(const QDate& de, const QDate& ate);

// The quote commission: the seller's quotes of the period in the chosen statuses, at his rates
// where his row is of the quote's company.
enum class StatusComissaoOrc { Aprovado, AprovadoEConcluido, Concluido };
struct FiltroComissaoOrc : FiltroComissao
{
    StatusComissaoOrc status = StatusComissaoOrc::AprovadoEConcluido;
};
db::Consulta comissao_orcamento(const FiltroComissaoOrc& f);

// Service orders of the seller (or technician) in the ticked statuses (none: nothing).
struct FiltroComissaoOS : FiltroComissao
{
    QStringList situacoes;
};
// By conclusion date, at the employee's rates (`relos`) or with the amounts typed on the orders
// (`relos_os`); the employee's row of any company.
db::Consulta relos(const FiltroComissaoOS& f);
db::Consulta relos_os(const FiltroComissaoOS& f);
// Received instalments by payment date; an employee row of another company leaves the rate empty.
db::Consulta relreceber(const FiltroComissaoOS& f);

// Every company's service-order statuses, in name order (a name two companies keep comes twice);
// none when the first row has no id.
QStringList situacoes_comissao_os(db::Database& db);
