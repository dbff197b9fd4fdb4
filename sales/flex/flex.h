#pragma once

#include "platform/db/Consulta.h"
#include "platform/money/Dinheiro.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <vector>

// The salesmen's flex ledger: its rows (IVENDASFLEX), their search, balances and adjustments.

namespace db { class Database; }

namespace flex {

struct Filtro
{
    int empresa = 0;
    int vendedor = 0;    // 0: every seller
    QDate inicio, fim;   // no start: every date
    QString numero;      // the order number ends with it
};

// The live rows of the filter with `TOTALFLEX` (flex per unit times quantity) and `VENDEDOR`
// (the seller's name); one row per entry, in no order.
db::Consulta consulta_flex(const Filtro& f);

// The seller's balance over all his live rows, in cents.
money::Centavos saldo_vendedor(db::Database& db, int empresa, int vendedor);

struct Vendedor
{
    int id = 0;
    QString nome;
};
// The company's employees who sell, by name.
std::vector<Vendedor> vendedores(db::Database& db, int empresa);
// The name of the company's seller of that id; empty when he is not one.
QString nome_vendedor(db::Database& db, int empresa, int id);

// Marks the entry deleted (the next export removes it); one unit of work.
void exclui_flex(db::Database& db, const QVariant& id);

// A manual adjustment of a seller's balance: a signed amount, dated today; one unit of work.
// Refused (db::Error "Vendedor de preenchimento obrigatório") without a seller.
QVariant inclui_acerto(db::Database& db, int empresa, int vendedor, const QString& descricao, money::Centavos valor,
                       const QDate& hoje = QDate::currentDate());

} // namespace flex
