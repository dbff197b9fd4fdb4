#pragma once

#include <QVariant>
#include <initializer_list>
#include <utility>

namespace db {
class Database;
}

// One month of company 1 (November 2026, profile 1 in SP) for both tax files: own invoices at
// two rates with freight and IPI, ST sales to RJ and MG, an ST return from RJ, an NFC-e, a
// cancelled invoice, an export to a client abroad, a supplier's invoice entered as entry, two
// purchases with their entry invoices (one with a supplier's item of other quantity and value
// and an item the supplier's invoice lacks), a purchase without its entry row, code 0012 as
// client and as supplier, products with and without NCM, unit and class; and rows that stay out
// (another profile, a draft, October, a purchase without invoice number). Committed.
namespace mes_fiscal {

void monta(db::Database& db);

// An insert of the named columns with bound values (the test's own fixed table and columns).
void insere(db::Database& db, const char* tabela, std::initializer_list<std::pair<const char*, QVariant>> valores);

// The document numbers whose C190 do not add up to VL_DOC by design (an item the supplier's
// invoice lacks).
inline const char* const kCompraIncompleta = "4567";

} // namespace mes_fiscal
