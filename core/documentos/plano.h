#pragma once

#include "platform/money/Decimal.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

// The payment plan every document carries: one row type, the instalment rule that turns an
// amount and a term into rows, and the custom plan's edits. Amounts come in as Decimal; the
// shares are exact fractions of cents (Decimal::fracao), each row whole cents.
namespace documentos {

using money::Decimal;

// One instalment of a document's plan. A document that keeps its rows apart from its header
// (service-order invoicing, consignment billing) also knows the row's key and billing day.
struct Parcela
{
    QString parcela;      // "01/03", or the document's own number ("000012/01")
    QString forma;        // payment kind
    QDate vencto;         // empty: a row the save does not write
    money::Centavos valor;
    QVariant id = {};     // the stored row's key; null while only laid out
    QDate datafat = {};   // the day it was billed; empty while not

    bool salva() const { return id.isValid() && !id.isNull(); }
};

// What a term says about the plan.
struct TermoPagto
{
    int qtdeparc = 1;     // QTDEPARC
    Decimal pentrada;     // PENTRADA, % of the total in the first instalment
    int vencinicial = 0;  // VENCINICIAL, days from the base date to the first due date
    int intdias = 0;      // INTDIAS, days between due dates
    // Store credit's batch counts VENCINICIAL and INTDIAS in months, each due date from the base
    // date itself, so a 31st cut to a short month's end comes back the month after.
    bool emMeses = false;
    int primeira = 1;     // the first row's number: its rows are primeira..primeira+n−1 of the last
};

enum class ModoParcelas {
    Arredonda, // the total and each instalment rounded to cents, halves away from zero
    Corta,     // the total as it is, each instalment cut to whole cents (service-order invoicing)
    Repete,    // each instalment the whole amount in cents, no entry (store credit's batch)
};

struct PlanoParcelas
{
    std::vector<Parcela> parcelas;
    money::Centavos total;  // the sum of the instalments
    QString nf_formapagto;  // the invoice's payment indicator
};

// Why a term cannot build a plan (a negative interval, an entry outside 0–100 %), or empty.
QString confere_termo(const TermoPagto& termo);

// The instalment rule: n rows from base + VENCINICIAL, INTDIAS apart, the entry's share on the
// first (with more than one row), the rest shared, the last taking the difference (in Repete,
// each the amount). `hoje` is
// the computer's date, for the payment indicator. Nothing for a term without instalments (old
// rows with QTDEPARC 0 or empty) or one confere_parcelas refuses.
std::optional<PlanoParcelas> gera_parcelas(const Decimal& valor, const TermoPagto& termo, const QDate& base,
                                           const QString& forma, ModoParcelas modo, const QDate& hoje);
// Why gera_parcelas builds no plan of `valor` on `termo`: confere_termo's refusal, or an amount
// above zero too small for its instalments (the last one, once corrected, below 0,01). Empty
// when it builds one, and for a term without instalments (nothing to refuse, nothing built).
QString confere_parcelas(const Decimal& valor, const TermoPagto& termo, ModoParcelas modo);

// The label of row i (from 1) of n: "01/03".
QString rotulo_parcela(int i, int n);
money::Centavos soma(const std::vector<Parcela>& plano);
// The custom plan takes n rows: labels rewritten, new rows empty, extra rows dropped.
void muda_quantidade(std::vector<Parcela>& plano, int n);
// The custom plan after row r (from 0) took a value: the rest of `total` is spread over the
// rows after r, each shown to cents, and the last row takes the difference. Nothing to spread
// when r is the last row.
void redistribui(std::vector<Parcela>& plano, int r, money::Centavos total);

} // namespace documentos
