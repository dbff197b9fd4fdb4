#pragma once

#include "platform/report/Printout.h"

#include <QVariant>

namespace db { class Database; }

namespace producao {

// "ORDEM DE PRODUÇÃO": the order's number, date and notes, the products to make, the raw
// materials with the product each belongs to, and the other materials (left out when there are
// none), each line followed by its notes when it has some. No cost is printed. Texts only: the
// opener puts the firm's header and previews it.
report::Printout impressao_producao(db::Database& db, int empresa, const QVariant& idproducao);

} // namespace producao
