#pragma once

#include "platform/money/Dinheiro.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

namespace db { class Database; }

// The cash forecast (no widgets): what falls due in each of the coming periods, account by
// account of the chart of accounts, rolled up along the account tree, in cents.
namespace previsao {

enum class Periodo { Semanal, Semestral };

struct Linha
{
    QString descricao;
    int recuo = 0;  // spaces before the name: one less than the code's length
    QString grupo;  // "Receitas" or "Despesas"
    std::vector<money::Centavos> valores;
    QString texto() const { return QString(recuo, u' ') + descricao; }
};

struct Demonstrativo
{
    QStringList cabecalhos; // one per period
    std::vector<Linha> linhas; // expense accounts, then revenue accounts, each by code
    std::vector<money::Centavos> saldo; // receivables minus payables, per period
};

// Six months from the first day of `hoje`'s month, or `hoje` and the six days after it.
// Only accounts with FLUXO "sim" get a line. An account sums its own open items and those of
// the accounts below it (a code that starts with its code and a point). The six-month final line
// counts every open item whose code is that of a chart row of its group, shown or not; the weekly
// one only those of shown accounts. Each open item counts once, whatever chart rows share its code.
Demonstrativo calcula(db::Database& db, int empresa, Periodo periodo, const QDate& hoje);

// "JAN/2025": fixed abbreviations, whatever the machine's language.
QString cabecalho_mes(const QDate& d);
// "Segunda-Feira" and, on a second line, "15/12/2025".
QString cabecalho_dia(const QDate& d);
// "R$ 1.234,56"; "-R$ 100,00".
QString formata(money::Centavos valor);

// The grid's first column as shown and the spreadsheet's title.
inline const QString kSaldoFinal = QStringLiteral("[=] SALDO FINAL");

} // namespace previsao
