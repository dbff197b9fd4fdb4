#pragma once

#include "platform/report/Document.h"

#include <QString>
#include <QVariantHash>

namespace db { class Database; }

// The client list tab's "Listagem em PDF": code, name (with the trade name in brackets), three
// phones, CPF/CNPJ, city/UF and contact of the clients of `empresa`, under the settings' header
// lines and the typed `titulo`, landscape.
//
// The rows are "select * from clientes where empresa = :pempresa" + `filtros` + `ordem`:
// - `filtros`: the list's conditions, each beginning with " and", over the columns of CLIENTES
//   without an alias, made of the list's fixed texts with `:name` placeholders (for example
//   " and bloqueado <> 'Inativo' and upper(razao) like :texto escape '\\'");
// - `params`: the values of those placeholders (`pempresa` is bound here);
// - `ordem`: a fixed " ORDER BY ..." clause (with " DESC"), or empty.
// Throws db::Error when the database refuses the statement.
report::Document listagem_clientes(db::Database& db, int empresa, const QString& filtros, const QVariantHash& params,
                                   const QString& ordem, const QString& titulo);

// The same over a complete statement of CLIENTES rows with its bound values (the client list's
// own search, in list order).
report::Document listagem_clientes(db::Database& db, const QString& sql, const QVariantHash& params, const QString& titulo);

// The same written to `arquivoPdf` without a preview; false when the file cannot be written.
bool imprime_listagem_clientes(int empresa, const QString& filtros, const QVariantHash& params, const QString& ordem,
                               const QString& titulo, const QString& arquivoPdf);
