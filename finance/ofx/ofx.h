#pragma once

#include "platform/money/Dinheiro.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <stdexcept>
#include <vector>

// The bank statement reader (no widgets, no database): an OFX file, SGML (version 1) or XML
// (version 2), read by its tags wherever they stand, one per line or all on one line.

namespace ofx {

// One transaction of the statement.
struct Movimento
{
    QString tipo;            // <TRNTYPE> as written (DEBIT, CREDIT, ...)
    QDate data;              // <DTPOSTED>: the date alone, time and zone dropped
    money::Centavos valor;   // <TRNAMT>: negative for money out
    QString id;              // <FITID>: the bank's transaction id, empty when the file has none
    QString documento;       // <CHKNUM>
    QString memo;            // <MEMO>
};

struct Extrato
{
    int banco = 0;               // <BANKID>, 0 when it is not a number
    QString agencia;             // <BRANCHID>, empty when the file has none
    QString conta;               // <ACCTID>
    QString tipoConta;           // <ACCTTYPE>
    money::Centavos saldoFinal;  // <LEDGERBAL><BALAMT> (or the older <LEDGER>), 0 without a readable one
    money::Centavos saldoInicial; // the final balance minus every amount read
    std::vector<Movimento> movimentos; // in file order
};

// A file that cannot be read as a statement; the message is the one the user sees.
class Erro : public std::runtime_error
{
public:
    explicit Erro(const QString& mensagem) : std::runtime_error(mensagem.toStdString()), mensagem_(mensagem) {}
    const QString& mensagem() const { return mensagem_; }

private:
    QString mensagem_;
};

// Reads a whole file, one statement per account it holds (<STMTRS>, <CCSTMTRS>), in file order;
// throws Erro for anything that is not a complete, readable file (no <OFX>, a transaction cut off
// by the end of the file, an amount or date that cannot be read), so a bad file gives nothing at
// all rather than part of it.
std::vector<Extrato> le_extratos(const QByteArray& bytes);
std::vector<Extrato> le_arquivo(const QString& caminho);
// The first statement of the file: the whole of a file of one account.
Extrato le_extrato(const QByteArray& bytes);

// The text of the file: a byte-order mark chooses UTF-8 or UTF-16; without one, UTF-8 when the
// header declares it and the bytes are valid UTF-8, otherwise Windows-1252 (the banks' default).
QString decodifica(const QByteArray& bytes);

// An amount with "." or "," as its decimal separator and no thousands separator ("-150.00",
// "-150,00", "12", zero-padded "-00000000001500.00"); more than two decimals round half away
// from zero. False when it is not one.
bool le_valor(const QString& texto, money::Centavos& valor);
// A date from the first eight digits (yyyymmdd) of a date-time value; false when they do not
// form a date.
bool le_data(const QString& texto, QDate& data);

} // namespace ofx
