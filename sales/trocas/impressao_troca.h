#pragma once

// The printouts of a saved exchange, widget-free: the A4 sheet with its two copies and the
// receipt-printer coupon. The screens preview and print them.

#include "platform/money/Decimal.h"
#include "platform/report/Printout.h"
#include "platform/textprint/TextJob.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>
#include <vector>

namespace db { class Database; }

namespace trocas {

struct ItemImpresso
{
    QString tipo, nprod, descricao;
    Decimal qtde, valorprod, valortotal;
};

struct TrocaImpressa
{
    QVariantMap troca;   // TROCA
    QVariantMap venda;   // NVENDA, DATAVENDA, HORAVENDA, VENDEDOR, IDCLIENTE, NOMECLI of the order
    QVariantMap cliente; // CLIENTES; empty when the order has no client
    std::vector<ItemImpresso> itens; // by type: "Entrada" first
    QString t(const char* c) const { return troca.value(QString::fromLatin1(c)).toString(); }
};

// The exchange `idtroca` of the company; nothing when it is gone.
std::optional<TrocaImpressa> le_troca_impressa(db::Database& db, int empresa, const QVariant& idtroca);

// The A4 sheet (two copies a sheet; a copy with more lines than half a sheet goes on over more
// sheets). `casas` is CASASDEC_PROD. Header lines and logo are the caller's.
report::Printout troca_a4(const TrocaImpressa& t, int casas);

// The coupon, `colunas` wide, under the four header lines; the list's adds the client's name.
textprint::Job cupom_troca(const TrocaImpressa& t, const QStringList& cab, int colunas, bool comCliente);

} // namespace trocas
