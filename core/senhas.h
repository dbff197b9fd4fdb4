#pragma once

#include <QString>

namespace db { class Database; }

// Passwords of the program's users. A password is kept as a salted PBKDF2-HMAC-SHA256 hash of
// its upper-cased text ("pbkdf2_sha256$iterations$salt$hash", base64). Older databases hold the
// plain upper-case text; such a value is still accepted so that the login can replace it.

QString hash_senha(const QString& senha);

// Whether the typed text matches the stored value (hash or old plain text), in constant time.
// An empty typed text or an empty stored value never matches.
bool senha_confere(const QString& digitada, const QString& armazenada);

// The stored value is an old plain-text password, not a hash.
bool senha_em_texto(const QString& armazenada);

// The password new accounts start with: config.ini [geral] senha_inicial, "0629" by default.
QString senha_inicial();

// The manager password (CONFIG.SENHAMASTER) is typed exactly, case kept: it is kept as the same
// hash of its text as typed. Empty, it is no password and stays empty.
QString hash_senha_gerente(const QString& senha);
// The one check of the manager password, wherever it releases something: the typed text against
// the stored value (its hash, or the plain text an older version kept), case kept, in constant
// time. With no password set only an empty answer matches; an empty answer matches nothing else.
bool senha_gerente_confere(const QString& digitada, const QString& armazenada);

// Users' and manager passwords kept as typed (an older version's, or written by a statement typed
// by hand): whether any is left, and each replaced by its hash, empty ones left empty; how many.
// A data mend: run only with the database to itself (the versioned upgrade, the start's upkeep
// alone), the login reading both forms meanwhile. Commits nothing itself.
bool ha_senhas_em_texto(db::Database& db);
int cifra_senhas_em_texto(db::Database& db);
