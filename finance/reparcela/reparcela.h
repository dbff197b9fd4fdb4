#pragma once

#include "core/documentos/plano.h"
#include "finance/baixas/baixas.h"
#include "platform/money/Decimal.h"

#include <QDate>
#include <QString>
#include <QVariantMap>
#include <map>
#include <vector>

namespace db { class Database; }

// Rules of duplication and renegotiation (no widgets): each run writes all it writes in one
// unit of work, or nothing.
namespace reparcela {

using baixas::Lado;

// "Duplicar": `total` copies numbered from `inicial`, monthly or every `dias` days.
struct Duplicacao
{
    int total = 1;
    int inicial = 1;
    bool mensal = true;
    int dias = 1;
};

int parcela_final(const Duplicacao& d);
// The copies' numbers and due dates, as store credit's batch lays them out: copy k (1, 2, ...)
// k months after the source's due date (the day kept or cut to the month's last, each copy
// counted from the source), or k × dias days after it; numbered inicial..final "of" the final.
std::vector<documentos::Parcela> copias(const QDate& origem, const Duplicacao& d);

// The instalment "Duplicar" copies, every column; empty when gone.
QVariantMap le_conta(db::Database& db, Lado lado, int id);
// A receivable to be replaced, as the renegotiation shows it; empty when gone.
QVariantMap le_substituida(db::Database& db, int idcontarec);

// Writes the copies of instalment `id` (a receivable collected by boleto gets a boleto per copy,
// numbered on its account's sequence). All of them or none; returns their ids.
std::vector<int> duplica(db::Database& db, Lado lado, int id, const Duplicacao& d, const QDate& hoje);

constexpr int kMaxParcelas = 120;
// "Simular": the instalment rule's n rows of the total, each rounded to cents (halves away from
// zero), the last taking the difference; due every `intervalo` days from `primeiro`. Nothing when
// n is not 1 to 120 or the rule refuses (simula_recusa says why).
std::vector<documentos::Parcela> simula(money::Centavos total, int n, const QDate& primeiro, int intervalo);
QString simula_recusa(money::Centavos total, int n, int intervalo);

// The three linked adjustment fields: a percentage of the total (three decimals, below −100
// taken as 0), an amount, or the renegotiated total; each gives the other two.
struct Ajuste
{
    money::Decimal percentual;
    money::Centavos valor;
    money::Centavos total;
};
Ajuste por_percentual(money::Centavos base, const money::Decimal& percentual);
Ajuste por_valor(money::Centavos base, money::Centavos valor);
Ajuste por_total(money::Centavos base, money::Centavos total);

// A replaced receivable as the dialog read it: the plan's total came from these.
struct Lida
{
    money::Centavos valor;
    QDate vencto;
};

struct Renegociacao
{
    std::vector<int> substituidas;
    std::map<int, Lida> lidas; // by id, each replaced row the dialog read
    std::vector<documentos::Parcela> plano;
    QString idcliente, cliente;
    int idplanoconta = 0;
    QString grupo;
    int empresa = 0;
};

// "Confirmar Reparcelamento": the new receivables, and the replaced ones with their boleto rows
// removed (copied first, for the undo: reparcelamentos::desfaz), in one unit. Each replaced row is re-read under a lock first: one no longer open, gone,
// or whose value or due date another terminal changed since the dialog read it (`lidas`) stops it
// with the text returned, nothing written. Empty when done.
QString confirma(db::Database& db, const Renegociacao& r, const QDate& hoje);

} // namespace reparcela
