#pragma once

#include <QString>
#include <QStringList>
#include <QVariantHash>
#include <vector>

namespace db { class Database; }

// Fills CIDADES with the municipalities shipped with the program (new databases only).
void carrega_cidades(db::Database& db);

struct Cidade
{
    int id = 0;
    QString nome;
};
std::vector<Cidade> cidades_da_uf(db::Database& db, const QString& uf);
// The city of that name within the state (case and accents as stored, blanks trimmed); id 0 if none.
Cidade cidade_na_uf(db::Database& db, const QString& uf, const QString& nome);

// The state box of the registry editors: an empty entry, the 27 state codes and "EX" (abroad).
const QStringList& ufs_cadastro();

// The city lookup's statement: the cities of the state whose name contains the text (case
// ignored, "%" and "_" literal).
QString sql_busca_cidades(const QString& uf, const QString& texto, QVariantHash& parametros);
