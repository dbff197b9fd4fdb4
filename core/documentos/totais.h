#pragma once

#include "core/documentos/plano.h"
#include "platform/money/Decimal.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <vector>

namespace documentos {

using money::Decimal;

// A document's totals: running sums of its product and service lines, the overall discount and
// surcharge as percentage and amount, and what the document adds to them.
struct Totais
{
    Decimal prod, serv, sub;
    Decimal descp, desc, acrp, acr;
    Decimal frete, ipi, icmsst;
    Decimal seguro, outros, ii; // purchases
    Decimal total;
    bool frete_no_total = true; // a purchase's freight billed apart stays out of its total

    // sub = prod + serv; total = frete + sub + ipi + icmsst + seguro + outros + ii + acr − desc.
    void somatotal();
    // A percentage above `teto` becomes `teto`; the amount is that share of the sub-total.
    void desconto_percentual(const Decimal& p, const Decimal& teto = 100);
    void acrescimo_percentual(const Decimal& p, const Decimal& teto = 1000);
    // The percentage follows the amount; over a sub-total of 0 it is 0.
    void desconto_valor(const Decimal& v);
    void acrescimo_valor(const Decimal& v);
};

// Lots chosen for a product of an open document, saved with it.
struct Lote
{
    QVariant id;
    QString codigo; // NPROD
    QString lote;   // NLOTE
    Decimal qtde;
};
// Adds `qtde` to the row of that product and lot, or a new row.
void adiciona_lote(std::vector<Lote>& lotes, const QString& codigo, const QString& lote, const Decimal& qtde);

} // namespace documentos
