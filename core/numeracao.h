#pragma once

// Numbering of codes counted as "highest code + 1" (clients, equipment, and the documents that
// number the same way), safe with several terminals on one database.

#include <QString>

#include <functional>

namespace db { class Database; }

namespace numeracao {

// Where a kind of document keeps its numbers. `chave` is the expression of the numbering index
// (the number padded so that text order is number order, after the start that groups a sequence,
// such as the company); the count reads the index's first entry instead of casting every row.
// `nome` names a stored number in a refusal ("A troca de número"), `antes` the action it stops,
// `filtro` leaves rows out of the sequence (a condition on the table's own columns). An empty
// number counts as none, unless `recusaVazio` (a key that sorts it above the numbers).
struct Serie
{
    QString tabela;
    QString coluna;
    QString chave;
    QString nome;
    QString antes = QStringLiteral("gravar");
    QString filtro;
    bool recusaVazio = false;
};

// The key of a company's sequence: the company, then the number padded to `largura`.
QString chave_empresa(const QString& coluna, int largura = 20);
// The start of the key that groups a company's numbers.
QString grupo_empresa(int empresa);

// The highest number among the rows whose key starts with `grupo` (0 when there is none; an empty
// `grupo` reads every row). A stored number that is not made of digits, or too large to be followed,
// is refused by name in the system's words.
qint64 maior(db::Database& db, const Serie& serie, const QString& grupo);
// The engine's plan of the count, to show that it reads the numbering index.
QString plano(db::Database& db, const Serie& serie);
// One more than the company's highest number, padded with zeros to `largura` digits.
QString seguinte(db::Database& db, const Serie& serie, int empresa, int largura = 6);

} // namespace numeracao

// Holds the numbering of the company until the caller's unit of work ends (its commit or the
// rollback of its savepoint): a second terminal numbering at the same moment waits for the
// first one's commit and then counts its code, instead of counting the same highest code.
// Call it inside the unit of work, right before counting, and end the unit right after the post.
// The shared transaction does not wait for locks, so a held numbering is tried again for up to
// `esperaMs` before an error saying another terminal is saving is raised.
void trava_numeracao(db::Database& db, int empresa, int esperaMs = 30000);

// Posts a new document under the next free number (six digits): `proximo` counts it, `grava` posts the
// header under it inside a savepoint of its own. A number another terminal holds, committed or not
// (a unique key or a lock met), is passed over, up to 50 times; any other error goes up. Returns the
// number the document took.
QString grava_com_numero(db::Database& db, const std::function<QString()>& proximo,
                         const std::function<void(const QString&)>& grava);
