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
// "Valor Tarifa Bancária:", "Juros (Mora Diária):" and "Multa:" below zero or past the limit, by
// caption: a boleto composed with them would ask for less than the receivable the return settles.
QString recusa_valores_conta(const db::Record& conta);
// Saves an account of the company, one unit of work; refused (a db::Error) as above.
void grava_conta(db::Database& db, db::Record& conta, int empresa);
// Why an account may not be deleted: the payment kinds that book to it, its cash movements, the
// open boletos it issued and the companies whose settings name it the default billing account
// (CONTAPADRAOFAT), named; empty when nothing does.
QString recusa_exclusao_conta(db::Database& db, int idconta);
// Deletes it, refused (a db::Error) as above.
void exclui_conta(db::Database& db, db::Record& conta);
// The account a clerk chose for a cash row, read again inside the unit that posts into it: gone
// (deleted on another terminal since the dialog listed it), a db::Error "A conta N não está
// cadastrada: ela foi excluída em outro terminal. " + `nada` (the path's own "nothing done").
// Registered is enough, whatever its company: the dialogs may list every company's accounts. No
// lock on its row: every posting into it would wait on the others.
void confere_conta_escolhida(db::Database& db, const QVariant& idconta, const QString& nada);
