#pragma once

#include "platform/db/Query.h"
#include <QVariantHash>

#include <QString>
#include <optional>
#include <vector>

// Rules of the product groups and subgroups (no widgets): GRUPOS rows of a company, SUBGRUPO
// "nao" for a group and "sim" for a subgroup, which carries its parent's code and name.

namespace db { class Record; }

struct GrupoPrincipal
{
    QString cod;
    QString nome;
};

// The company's groups by name, and its subgroups by parent and name (every column).
std::vector<db::Row> grupos(db::Database& db, int empresa, QStringList& colunas);
std::vector<db::Row> subgrupos(db::Database& db, int empresa, QStringList& colunas);
// The groups a subgroup can belong to.
std::vector<GrupoPrincipal> grupos_principais(db::Database& db, int empresa);

// The code a group left without one gets: the number of the company's groups + 1, at least two
// digits ("01", "10", "100"). A subgroup's: the parent's code + "." + the number of its
// subgroups + 1 the same way ("04.01").
QString proximo_codigo_grupo(db::Database& db, int empresa);
QString proximo_codigo_subgrupo(db::Database& db, int empresa, const QString& principalcod);

// Saves a group of the company (a code typed is kept as typed), one unit of work, so the row
// does not depend on another screen's commit or rollback. A code another group of the company
// has is refused (db::Error), as is a subgroup's code another subgroup has.
void grava_grupo(db::Database& db, db::Record& grupo, int empresa);
// Saves a subgroup under its parent PRINCIPALCOD (the parent's name copied), one unit of work.
void grava_subgrupo(db::Database& db, db::Record& subgrupo, int empresa);
// Deletes a group or subgroup, one unit of work; nothing checks who uses it.
void exclui_grupo(db::Database& db, db::Record& grupo);

// The pickers' searches, without ORDER BY: groups, or the subgroups of a parent, whose name
// holds the typed text literally; the values go into `p`.
QString busca_grupos(int empresa, const QString& texto, QVariantHash& p);
QString busca_subgrupos(int empresa, const QString& principalcod, const QString& texto, QVariantHash& p);

// The name of the company's group of that code, and of the subgroup of that code under that
// group's code; nothing when there is none.
std::optional<QString> nome_grupo(db::Database& db, int empresa, const QString& cod);
std::optional<QString> nome_subgrupo(db::Database& db, int empresa, const QString& cod, const QString& principalcod);
