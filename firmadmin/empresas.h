#pragma once

#include "platform/db/Record.h"

#include <QStringList>
#include <QVariantMap>
#include <vector>

namespace db { class Database; }

// The companies of the database as the company administration program keeps them: the list,
// a company's save (a new one with its settings row copied from company 1) and its removal.
namespace firmadmin {

// IDEMPRESA, RAZAO, CNPJ of every company, by id.
std::vector<QVariantMap> empresas(db::Database& db);

// A row of EMPRESA; a new one takes its id from GEN_EMPRESA_ID when saved.
db::Record registro_empresa(db::Database& db);

// Saves the company in one unit of work; a new one (`cadastro`) also gets its settings row,
// so a company never stands without it. Returns IDEMPRESA.
QVariant grava_empresa(db::Database& db, db::Record& empresa, bool cadastro);

// Removes the EMPRESA row alone: the company's settings and other rows stay.
void exclui_empresa(db::Database& db, int idempresa);

// A copy of company 1's settings row for the company, under a new IDCONFIG; nothing when
// company 1 has none. Runs inside the caller's unit of work.
void copia_config(db::Database& db, int idempresa);

// The settings columns a new company takes from company 1, in their order.
const QStringList& colunas_copiadas();

// The next value of `gerador`, past the highest `coluna` of `tabela`: a database whose rows were
// numbered by "highest + 1" may have left the generator behind, and a taken id would fail.
qint64 proximo_id(db::Database& db, const QString& gerador, const QString& tabela, const QString& coluna);

} // namespace firmadmin
