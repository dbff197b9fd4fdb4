#pragma once

#include "service_orders/os/ordens.h"

// Deletion and reversal of a service order from the list (no widgets). Each is one unit of work:
// when any step fails (the order held in an editor on another terminal) nothing changes.

namespace os {

// Removes the order with its lines, hours, pictures, history, stock movements (every movement's
// serials freed), cash movements, receivables, store-credit contract, payables and instalments,
// and clears the link of the company's quotes to its number.
void exclui_os(db::Database& db, const QVariant& idordem, int empresa);

// Gives the order's goods and billing back: stock movements (serials freed), cash movements,
// receivables, the store-credit contract, payables and instalments go, the parts count as not written off, the status
// becomes `situacao` (OS_SITUACAO_CAD) with VLSALDO 0, and a status-history row is appended.
// Both are refused (a db::Error naming the new rows) before anything is written while receivables
// of the order were replaced by a renegotiation.
void estorna_os(db::Database& db, const QVariant& idordem, const QString& situacao, const Sessao& s);

} // namespace os
