#pragma once

#include <QString>

// The signed-in session: who is logged in (the access row `DM->AcessoQuery`) and for which
// company (`DM->empresa()` and its settings rows). No widgets: the login and company dialogs
// and the main window call these.

enum class ResultadoLogin { Ok, EmpresaNaoPermitida, SenhaIncorreta };

// Signs the user in for the company: checks the company restriction, then the password; on
// success remembers both ids in config.ini, opens the access row and the company's settings
// rows, stamps ULTIMOACESSO and replaces an old plain-text password by its hash.
ResultadoLogin efetua_login(int idusuario, int idempresa, const QString& senha);

// Switches the signed-in user to another company; false (nothing changes) when the user is
// restricted to another company or the company does not exist.
bool troca_empresa(int idempresa);

QString razao_empresa(int idempresa);

// Columns of the access row of the signed-in user (0 / empty when nobody is).
int usuario_id();
QString usuario_login();
bool usuario_restrito(); // RESTRINGEEMPR = 1: only the company EMPRESA

// A permission column of the access row allows its command: 1 allows, 2 denies. A column the
// profile lacks, or a user without a profile, is denied.
bool permitido(const QString& coluna);
