#pragma once

#include "finance/ofx/ofx.h"
#include "platform/db/Database.h"

#include <QDate>
#include <QStringList>
#include <utility>

// The import of a bank statement into the cash book of one account (no widgets).

namespace ofx {

struct ResultadoImportacao
{
    int importados = 0;
    int ignorados = 0; // already in the account
};

// The bank's transaction id as the book keeps it (NDOC holds 20 characters): a longer id is kept
// as a fixed digest of it, so it still tells transactions apart and still finds its earlier import.
QString chave_transacao(const QString& fitid);

// Whether a statement's account (<ACCTID>) is the book's account (NUMERO with its digit NUMERODIG),
// compared by their digits without leading zeros; banks write agency, number and digit in many
// ways, so the statement's digits may end with the number, with or without its digit. True when
// either side has no number: there is nothing to tell them apart.
bool conta_confere(const QString& acctid, const QString& numero, const QString& digito);
// The same for the book's account `idconta`, read from CONTAS.
bool conta_confere(db::Database& db, int idconta, const QString& acctid);

// The first and last posting dates of the statement (invalid when it has no transaction).
std::pair<QDate, QDate> periodo_extrato(const Extrato& extrato);

// Writes one reconciled book row per transaction not yet in the account, in file order, as
// one unit of work. A transaction with an id is skipped when the account has a row with that
// id, including one written earlier in this import; one without an id is skipped when an earlier
// import left a row of the same date, amount and memo (as many times as such rows exist, so two
// equal lines of one file both go in once). All or nothing: a failure leaves no row.
ResultadoImportacao importa_extrato(db::Database& db, int idconta, const Extrato& extrato, const QString& login);

// The statements of a file that belong to the book's account `idconta` (conta_confere); the
// account of each other one goes into `deixadas`, as its file writes it. Statements of one account
// (one branch and number) go together. Statements of several accounts are refused (Erro, naming
// them and what to register) when the book's account has no number; when more than one account
// matches its number, its branch picks one (<BRANCHID>, or the digits of <ACCTID> before the
// number), and without a branch registered they are refused, naming the branch's field.
std::vector<Extrato> extratos_da_conta(db::Database& db, int idconta, const std::vector<Extrato>& extratos, QStringList* deixadas);
// importa_extrato of each statement, in one unit of work; the counts added up.
ResultadoImportacao importa_extratos(db::Database& db, int idconta, const std::vector<Extrato>& extratos, const QString& login);
// The first and last posting dates of all of them.
std::pair<QDate, QDate> periodo_extratos(const std::vector<Extrato>& extratos);

} // namespace ofx
