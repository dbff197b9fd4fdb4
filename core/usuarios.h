#pragma once

#include "platform/db/Query.h"

#include <QString>
#include <QStringList>
#include <vector>

// Rules of the program's users and access profiles (no widgets). Each save and delete is one
// unit of work: a failure rolls back its own savepoint only.

namespace db { class Record; }

constexpr int kUsuarioAdmin = 1;

struct EmpresaNome
{
    int id = 0;
    QString razao;
};

// Rows of the users' list (every column; the grid shows login and last access).
std::vector<db::Row> usuarios(db::Database& db, QStringList& colunas);
std::vector<EmpresaNome> empresas(db::Database& db);
// The profile names, in name order.
QStringList perfis(db::Database& db);

// A new user: may use any company.
void inicia_usuario(db::Record& usuario);
// Saves the user: the login trimmed and in upper case, `senha` (when typed) as its hash; a new
// user saved without a password gets the initial one. The ADMIN user keeps its login, its
// company restriction and its company.
void grava_usuario(db::Database& db, db::Record& usuario, const QString& senha);
// Deletes a user with its shortcut row.
void exclui_usuario(db::Database& db, int idusuario);

// Rows of the profiles' list (every column).
std::vector<db::Row> niveis_acesso(db::Database& db, QStringList& colunas);
// A new profile allows everything.
void inicia_nivel_acesso(db::Record& nivel);
void grava_nivel_acesso(db::Database& db, db::Record& nivel);
void exclui_nivel_acesso(db::Database& db, db::Record& nivel);
