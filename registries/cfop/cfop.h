#pragma once

#include "platform/db/Query.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// Rules of the tax registries (no widgets): the natures of operation (CFOP) of a company, the
// ICMS-ST relationships per destination state and NCM, and the NCM reference list.

namespace db { class Record; }

// ---- natures of operation
std::vector<db::Row> cfops(db::Database& db, int empresa, QStringList& colunas);
// A new nature starts with its four switches off.
void inicia_cfop(db::Record& cfop);
// Saves a nature of the company, one unit of work; a CFOP that is not four digits is refused
// (db::Error).
void grava_cfop(db::Database& db, db::Record& cfop, int empresa);
void exclui_cfop(db::Database& db, db::Record& cfop);

// ---- ICMS-ST relationships
// The destination states in the order the editor offers them ("EX": abroad).
const QStringList& ufs_st();

enum class CriterioST { Ncm, Descricao };
struct FiltroST
{
    CriterioST criterio = CriterioST::Ncm;
    QString texto;      // as typed: a whole NCM, or a part of the description
    QString ordem = QStringLiteral("NCM"); // a grid column: UF, NCM, DESCRICAONCM, ALIQORI, ALIQDESTI
    bool decrescente = false;
};
// The company's relationships that match the filter.
std::vector<db::Row> relacionamentos(db::Database& db, int empresa, const FiltroST& f, QStringList& colunas);

// Why the row cannot be saved ("Campo "UF" de preenchimento obrigatório!", the pair already
// registered), or empty. The (UF, NCM) pair is unique across companies, for a new row and for
// an edited one alike (`codigo` is the edited row's id, null for a new row).
QString confere_relacionamento(db::Database& db, const QString& uf, const QString& ncm, const QVariant& codigo);
// Saves the row for the company, one unit of work. A new row's pair is counted again under a lock
// every save of a new pair takes, and refused (db::Error, the check's text) when another
// terminal stored it meanwhile.
void grava_relacionamento(db::Database& db, db::Record& rel, int empresa);
void exclui_relacionamento(db::Database& db, db::Record& rel);

// ---- NCM reference list
// The description of an NCM; nothing when the code is not listed.
std::optional<QString> descricao_ncm(db::Database& db, const QString& numero);
bool ncm_vazia(db::Database& db);

struct ImportacaoNcm
{
    int codigos = 0;   // codes read and stored
    QString erro;      // why nothing was imported, in the user's words
};
// Loads the official NCM list from its CSV file (code;description;..., with or without a
// heading line, separated by ";" or ","; UTF-8 or Windows-1252). Codes keep only their digits.
// The table is replaced in one unit of work; a file with no code in it changes nothing.
ImportacaoNcm importa_ncm(db::Database& db, const QString& arquivo);
// The codes of such a file, by their digits, with their descriptions.
QMap<QString, QString> le_codigos_ncm(const QByteArray& bytes);
