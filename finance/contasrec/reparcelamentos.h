#pragma once

#include "platform/db/Error.h"

#include <QString>
#include <QVariant>
#include <vector>

namespace db { class Database; }

// The record of what each renegotiation replaced (no widgets), and its undo. A renegotiation is
// numbered; the rows it made are listed against its number and every row it replaced is copied,
// with its boleto rows, before it is deleted. Undoing it deletes its rows and puts the replaced
// ones back as they were, ids and every column included. The rows a renegotiation made before
// the copies were kept can only be named, never undone.
namespace reparcelamentos {

// A refusal of an action whose debt a renegotiation holds (or any refusal of a check that may
// give one): its text and the renegotiations whose undo lifts it, the text then ending in the
// question that offers it ("Desfazer o reparcelamento? ..."). Thrown inside an action's unit as
// a db::Error, so every screen shows it; the screens of those actions ask its question.
class Recusa : public db::Error
{
public:
    explicit Recusa(const QString& texto, std::vector<int> desfazer = {});
    const std::vector<int>& desfazer() const { return desfazer_; }

private:
    std::vector<int> desfazer_;
};

// Inside the renegotiation's unit, before it deletes the rows it replaces: numbers it, lists the
// rows it made (`novas`) and copies each replaced row with its boleto rows. Returns its number.
int guarda(db::Database& db, const std::vector<QVariant>& novas, const std::vector<int>& substituidas);

// The rows standing that hold now the debt of the rows `ids` a renegotiation replaced: the rows
// that replaced them, followed through every later renegotiation. A row deleted by hand holds
// nothing.
std::vector<int> atuais(db::Database& db, const std::vector<int>& ids);

// The refusal of an action whose debt stands in the renegotiation rows `novas`: `inicio` (what
// was refused and where the debt is) and, on a new line, the undo's question naming the rows it
// deletes and those it puts back with their documents; or, while the renegotiation cannot be
// undone, what to do first (rows received), or that it never can (made before its rows were
// copied), naming the debts its rows hold and that deleting them writes those off.
Recusa recusa(db::Database& db, const QString& inicio, const std::vector<int>& novas);

// Undoes the renegotiations `ids` in one unit of work: the rows each made that still stand (none
// received or cancelled) deleted with their boleto rows and records, the rows it replaced put back
// with their boleto rows. Refused with nothing written, as a db::Error naming why, while a row of
// it is received, cancelled, held by another terminal or renegotiated again, or when another
// terminal undid it first.
void desfaz(db::Database& db, const std::vector<int>& ids);

// What the delete of receivable `id` takes with it besides the row: the debts of the documents
// and receivables a renegotiation moved into it, and the rows it replaced in the kept-rows mode.
// The text the delete's question gains (starting on a new paragraph); empty when none.
QString divida_na_exclusao(db::Database& db, int id);

// The kept rows (IDCONTAREC_REPARC) of renegotiation row `id`, as the advice to delete it names
// them: "nº 7 (pedido 000003, ...)" joined; empty when none.
QString substituidas_mantidas(db::Database& db, const QVariant& id);

} // namespace reparcelamentos
