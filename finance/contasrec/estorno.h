#pragma once

#include "platform/money/Dinheiro.h"

#include <QString>
#include <QVariant>

// The undo of a settlement (no widgets), shared by every screen that reverses one: the cash book's
// "Estornar", the lists' "Baixa / Estorno", and the reversals of the documents whose receivables
// were settled. A settlement may have posted a balance instalment, named by the settled row
// (IDCONTAREC_SALDO, IDCONTAPAG_SALDO; several rows settled together name the same one): the undo
// takes it back, or refuses, before writing, while that balance was itself settled, renegotiated
// or sent to the bank.

namespace db { class Database; }

namespace estorno {

enum class Lado { Receber, Pagar };

// Why the settlement of instalment `id` cannot be undone because of its balance (the text to
// show, naming the balance and what to undo first); empty when it can. A balance a renegotiation
// replaced (followed through every later one) is refused by throwing reparcelamentos::Recusa,
// which offers the renegotiation's undo to the screen.
QString recusa_saldo(db::Database& db, Lado lado, int id);

// Holds, for the caller's unit, settled instalment `id`, the balance its settlement posted and
// that balance's boleto rows, so that no settlement, renegotiation or remittance of them by another
// terminal lands between a reversal's checks and its writes: that terminal meets the lock. One
// held elsewhere stops the reversal (a db::Error naming it).
// Called first in the reversal's unit, before its checks.
void trava_quitada(db::Database& db, Lado lado, int id);
// The same for every instalment of a document (`coluna`, `id` as in desfaz_saldos_documento).
void trava_documento(db::Database& db, Lado lado, const QString& coluna, const QVariant& id);

// The part of balance `saldo` that one of the rows settled together left unpaid: `deste` of
// `de_todos`, in what each received (by their values when nothing came in), rounded to the cent.
money::Centavos parte_do_saldo(money::Centavos saldo, money::Centavos deste, money::Centavos de_todos);

// The balance the settlement of `id` posted, taken back: deleted (with its boleto row) when `id`
// is the last settled row that names it, else lowered by `id`'s part (parte_do_saldo of the
// balance as it stands, by VALORPAG of the settled rows that name it, `id` included), so what
// stays is what the others alone left; the link on `id` cleared. Runs inside the caller's unit,
// after `recusa_saldo` said nothing.
void desfaz_saldo(db::Database& db, Lado lado, int id);

// Reopens settled instalment `id` ("Recebida"/"Paga"), the one path of both reversals, under
// trava_quitada: its balance
// as above, the rows a renegotiation replaced by it and settled with it reopened, its boleto back
// to "Novo" with no pay date, every cash movement still booked for it marked "[ESTORNO] " and left
// without value, and the row "a Receber"/"a Pagar" with no paid value, date, discount or notes.
// Refused (the text returned, nothing written) as `recusa_saldo`. Runs inside the caller's unit.
QString reabre_quitada(db::Database& db, Lado lado, int id);

// A document's reversal deletes all its instalments (`coluna` the document's column: IDVENDA, IDOS,
// IDCONSIG or IDRECARGA of receivables, IDCOMPRA or IDOS of payables; `id` the document's): the
// balances their settlements posted outside the document (rows of several documents settled
// together) go back with them, as `desfaz_saldo` takes them; or the refusal of the first that
// cannot, with nothing written. Called before the reversal writes anything, under
// trava_documento (which the reversal calls first itself, before its own checks).
QString desfaz_saldos_documento(db::Database& db, Lado lado, const QString& coluna, const QVariant& id);

} // namespace estorno
