#pragma once

#include <QString>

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
