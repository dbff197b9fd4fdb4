#pragma once

#include "platform/db/Query.h"

#include <QString>
#include <QVariantHash>
#include <vector>

// Rules of the chart of accounts (no widgets): one tree for every company, each row coded by its
// dotted hierarchy code, revenue ("Receitas") or expense ("Despesas").

namespace db { class Record; }

// The display name every tree, list and picker shows: "code - name", or the name alone.
QString descricao_plano(const QString& codigo, const QString& nome);

// Every row ordered by display name (every column).
std::vector<db::Row> planos(db::Database& db, QStringList& colunas);
// The picker's search: rows of one type whose display name holds `texto` in any case.
// The picker's statement: rows of `tipo` whose name contains `texto` (case-insensitive, literal).
QString sql_busca_planos(const QString& tipo, const QString& texto, QVariantHash& p);
std::vector<db::Row> busca_planos(db::Database& db, const QString& tipo, const QString& texto, QStringList& colunas);

// What refuses a row: a code another row has, a parent code that does not exist, a code whose
// prefix names another row than the parent chosen (`idmae`, none for a top-level row), a parent
// of the other type, rows under the code of the other type. Empty when the row may be saved.
QString confere_plano(db::Database& db, const QVariant& id, const QString& codigo, const QString& tipo,
                      const QVariant& idmae = QVariant());
// Saves, one unit of work; a new row, or one whose code or name is written, takes its display name
// from them, compared like them with what was read.
void grava_plano(db::Database& db, db::Record& conta);
// Deletes the row (children and rows pointing to it stay), one unit of work.
void exclui_plano(db::Database& db, db::Record& conta);

// The accounts of one type ("Receitas", "Despesas") with each one's parent (IDCONTAMAE; 0 or
// itself at the top), by description: what the accounts tree box shows.
struct ContaArvore
{
    int id = 0;
    QString descricao;
    int mae = 0;
};
std::vector<ContaArvore> arvore_contas(db::Database& db, const QString& tipo);
