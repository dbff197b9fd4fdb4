#pragma once

#include "platform/money/Decimal.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <map>
#include <optional>
#include <vector>

namespace db { class Database; }

// The statement of the bank and cash accounts (no widgets).

struct ContaMov
{
    int id = 0;
    QString nome, tipo; // TIPO "Dinheiro": a cash account
    bool caixa() const { return tipo == QStringLiteral("Dinheiro"); }
};
// The company's accounts by name.
std::vector<ContaMov> carrega_contas(db::Database& db, int empresa);

// The statement's rows, columns as `colunas_extrato()`: a bank account's detailed statement
// opens with "SALDO ANTERIOR" (what its movements before the period sum, 0 when none) and
// closes with "SALDO" (up to the last day), both with id 0, once the account has any movement.
QStringList colunas_extrato();
// `atual` takes the bank account's current balance, read in the same pass.
std::vector<QVariantList> extrato_conta(db::Database& db, const ContaMov& conta, bool detalhado, const QDate& de, const QDate& ate,
                                        double* atual = nullptr);
// Every account's, grouped by account; `empresa` keeps to that company's accounts; `atuais` takes
// each bank account's current balance (detailed).
std::vector<QVariantList> extrato_todas_contas(db::Database& db, bool detalhado, const QDate& de, const QDate& ate,
                                               std::optional<int> empresa, std::map<int, double>* atuais = nullptr);
// What all the account's movements sum, whatever their date.
double saldo_conta(db::Database& db, int idconta);

// Entries, exits (negative) and their sum over the rows, balance rows and empty values left out;
// exact, however many movements at the limit they add.
struct TotaisExtrato
{
    money::Decimal entradas, saidas;
    money::Decimal total() const { return entradas + saidas; }
};
TotaisExtrato totais_extrato(const std::vector<QVariantList>& linhas);
