#pragma once

#include "platform/db/Query.h"
#include "platform/money/Dinheiro.h"

#include <QDate>
#include <QStringList>
#include <optional>
#include <vector>

// Rules of the payment terms (no widgets): the company's CODPAGTO rows and the instalment rule
// that turns an amount into a plan.

namespace db { class Record; }

// What a term says about the plan.
struct TermoPagto
{
    int qtdeparc = 1;     // QTDEPARC
    double pentrada = 0;  // PENTRADA, % of the total in the first instalment
    int vencinicial = 0;  // VENCINICIAL, days from the base date to the first due date
    int intdias = 0;      // INTDIAS, days between due dates
};

enum class ModoParcelas {
    Arredonda, // the sales order: the total and each instalment rounded to cents, halves away from zero
    Corta,     // service-order invoicing: the total as it is, each instalment cut to whole cents
};

struct Parcela
{
    QString parcela;  // "01/03"
    QString especie;  // the payment kind's description
    QDate vencto;
    money::Centavos valor;
};

struct PlanoParcelas
{
    std::vector<Parcela> parcelas;
    money::Centavos total;  // the sum of the instalments
    QString nf_formapagto;  // the invoice's payment indicator
};

// The instalment rule. `hoje` is the computer's date, for the payment indicator. A term
// without instalments (old rows with QTDEPARC 0 or empty) gives no plan.
std::optional<PlanoParcelas> gera_parcelas(double valor, const TermoPagto& termo, const QDate& base,
                                           const QString& especie, ModoParcelas modo, const QDate& hoje);

TermoPagto termo_pagto(const db::Row& codpagto, const QStringList& colunas);

// The company's terms by description (every column).
std::vector<db::Row> condicoes_pagto(db::Database& db, int empresa, QStringList& colunas);
// Saves a term of the company, one unit of work; the code in upper case, the counts as given.
void grava_condicao_pagto(db::Database& db, db::Record& termo, int empresa);
void exclui_condicao_pagto(db::Database& db, db::Record& termo);
