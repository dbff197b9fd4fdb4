#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantHash>

// Rules of the asset record ("Patrimônio", table FERRAMENTAS; no widgets).

namespace db { class Database; class Record; }

// The search criteria of the asset list, in the order the "Pesquisa:" box shows.
enum class CriterioPatrimonio { Codigo, Descricao, NSerie, Funcionario };
const QStringList& criterios_patrimonio();
// " and ..." of the list's filters, binding the values into `parametros`: codes and serial
// numbers ending with the text, descriptions and employees containing it ignoring case; the
// department as a whole value (none when empty); inactive rows unless asked for.
QString filtro_patrimonio(CriterioPatrimonio criterio, const QString& texto, const QString& departamento, bool inativos,
                          QVariantHash& parametros);
// The list's statement: the company's assets through the filters above.
QString sql_lista_patrimonio(const QVariant& empresa, CriterioPatrimonio criterio, const QString& texto,
                             const QString& departamento, bool inativos, QVariantHash& parametros);

// A new asset: registered now, active.
void inicia_patrimonio(db::Record& ferramenta);
// Sets the company and posts, one unit of work; the asset's id.
QVariant grava_patrimonio(db::Database& db, db::Record& ferramenta, int empresa);
void exclui_patrimonio(db::Database& db, int idferramenta);
