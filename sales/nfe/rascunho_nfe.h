#pragma once

// A saved sales order made into a draft NF-e (model "55") or NFC-e ("65") for the outside
// invoicing program: header, product and service lines, duplicates or payments, in one unit of
// work under the issuer's one numbering. Amounts are written unrounded.

#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>

namespace db { class Database; }

namespace pedidos {

struct RascunhoNfe
{
    QVariant idnf;
    QString numero;
};

// The draft of the order `idvenda` (nothing for an order never saved: no id or 0), for the issuer
// chosen on its fiscal page. Each call makes a new draft; the order is not changed. A failure
// writes none of the draft's rows.
std::optional<RascunhoNfe> gera_nfe_rascunho(db::Database& db, const QVariant& idvenda, const QString& modelo,
                                             const QDate& hoje);

// The payment code of an NFC-e for a kind's TIPO2 ("01. Dinheiro" ... "99. Outros").
QString codigo_pagamento_nfce(const QString& tipo2);

} // namespace pedidos
