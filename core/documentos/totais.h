#pragma once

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
    Decimal total;

    // sub = prod + serv; total = frete + sub + ipi + icmsst + acr − desc.
    void somatotal();
    // A percentage above `teto` becomes `teto`; the amount is that share of the sub-total.
    void desconto_percentual(const Decimal& p, const Decimal& teto = 100);
    void acrescimo_percentual(const Decimal& p, const Decimal& teto = 1000);
    // The percentage follows the amount; over a sub-total of 0 it is 0.
    void desconto_valor(const Decimal& v);
    void acrescimo_valor(const Decimal& v);
};

// One instalment of a document's plan.
struct Parcela
{
    QString parcela;      // "01/03"
    QString forma;        // payment kind
    QDate vencto;         // empty: a row the save does not write
    money::Centavos valor;
};

// The label of row i (from 1) of n: "01/03".
QString rotulo_parcela(int i, int n);
money::Centavos soma(const std::vector<Parcela>& plano);
// The custom plan takes n rows: labels rewritten, new rows empty, extra rows dropped.
void muda_quantidade(std::vector<Parcela>& plano, int n);
// The custom plan after row r (from 0) took a value: the rest of `total` is spread over the
// rows after r, each shown to cents, and the last row takes the difference. Nothing to spread
// when r is the last row.
void redistribui(std::vector<Parcela>& plano, int r, money::Centavos total);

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
