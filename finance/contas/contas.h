#pragma once

#include "platform/db/Query.h"

#include <QStringList>
#include <utility>
#include <vector>

// Rules of the cash and bank accounts (no widgets): the company's CONTAS rows.

namespace db { class Record; }

// The account types, as TIPO stores them.
const QStringList& tipos_conta();
// The title characteristics a boleto account offers.
const QStringList& caracteristicas_titulo();

// The company's accounts by name: id and name.
std::vector<std::pair<int, QString>> contas_da_empresa(db::Database& db, int empresa);
// Every column of the company's accounts.
std::vector<db::Row> contas(db::Database& db, int empresa, QStringList& colunas);
// Saves an account of the company, one unit of work.
void grava_conta(db::Database& db, db::Record& conta, int empresa);
void exclui_conta(db::Database& db, db::Record& conta);
