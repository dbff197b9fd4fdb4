#pragma once

#include <QString>

// The products the product benchmarks search: n products of company 1 with the columns a shop
// fills (descriptions of product type, model and measure, brands, groups, locations, bar codes,
// prices, stock, 5 % inactive, notes on a fifth of them), supplier codes on half of them and
// open orders reserving stock, with EST_RESERVA "S". The same rows on every machine. The filled
// database is kept under <build>/bench-dados and made again only when the product, order or
// base schema files or this filling change.
namespace produtos_bench {

// The file of the filled database (filling it the first time).
QString banco(int n);

// The i-th product (0-based) as filled.
QString codigo(int i);     // NPROD: i + 1 with six digits
QString barras(int i);     // an EAN-13
QString descricao(int i);

// A description fragment found on about 1 in 256 products ("faloni"), one found on about 1 in
// 24 (over the limit of 500 at 100,000), one found on none.
QString fragmento_raro();
QString fragmento_comum();
QString fragmento_nenhum();

} // namespace produtos_bench
