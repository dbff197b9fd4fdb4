#pragma once

#include "core/documentos/plano.h"
#include "platform/db/Query.h"
#include "platform/money/Dinheiro.h"

#include <QDate>
#include <QStringList>
#include <optional>
#include <vector>

// Rules of the payment terms (no widgets): the company's CODPAGTO rows; the instalment rule that
// turns an amount and a term into a plan is the document kit's (documentos::gera_parcelas).

namespace db { class Record; }

documentos::TermoPagto termo_pagto(const db::Row& codpagto, const QStringList& colunas);

// The company's terms by description (every column).
std::vector<db::Row> condicoes_pagto(db::Database& db, int empresa, QStringList& colunas);
// "Aplicar desconto de:" outside 0–100 % and "Aplicar acréscimo de:" outside 0–1000 %, the
// bounds a sales order holds them to, by caption; empty when both are within.
QString recusa_percentuais(const db::Record& termo);
// Saves a term of the company, one unit of work; the code in upper case, the counts as given.
// Refused (db::Error) with an entry outside 0–100 %, a negative interval, or what
// recusa_percentuais refuses.
void grava_condicao_pagto(db::Database& db, db::Record& termo, int empresa);
void exclui_condicao_pagto(db::Database& db, db::Record& termo);
