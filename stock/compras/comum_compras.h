#pragma once

#include "core/documentos/linhas.h"
#include "platform/db/Query.h"

#include <QString>
#include <QVariantHash>
#include <QVariantMap>
#include <vector>

// What the purchase's rules files share; not part of its interface.
namespace compras::detalhe {

inline QString S(const char* s) { return QString::fromUtf8(s); }
using documentos::coluna;
using documentos::decimal;
using documentos::Linha;
using money::Decimal;

std::vector<db::Row> linhas(db::Database& db, const QString& sql, const QVariantHash& p = {});
// A row with upper-case column names.
QVariantMap mapa(const db::Query& q);
// An ICOMPRA row as the order's line; `da_nota`: the purchase was imported from an NF-e, whose
// line values it stores.
Linha item_de(const db::Query& q, bool da_nota = false);

} // namespace compras::detalhe
