#pragma once

// Numbering of codes counted as "highest code + 1" (clients, equipment, and the documents that
// number the same way), safe with several terminals on one database.

#include <QString>

#include <functional>

namespace db { class Database; }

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
