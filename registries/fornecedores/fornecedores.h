#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantHash>

// Rules of the supplier record (no widgets).

namespace db { class Database; class Record; }

// The search criteria of the supplier list and lookup, in the order the "Pesquisa:" box shows.
enum class CriterioFornecedor { RazaoSocial, NomeFantasia, Telefones, Endereco, Cidade, UF };
const QStringList& criterios_fornecedor();

// " and ..." of a search for `texto` by `criterio` (nothing for an empty text), binding the text
// into `parametros`: names, addresses and cities contain it ignoring case, phones contain it as
// typed, the state equals it.
QString filtro_fornecedores(CriterioFornecedor criterio, const QString& texto, QVariantHash& parametros);

// Next automatic supplier code of a company ("0001" for the first).
// The supplier list's statement (every column; inactive rows unless asked for) and the supplier
// lookup's (its columns, active rows), the company's suppliers through the criterion's filter.
QString sql_lista_fornecedores(int empresa, bool inativos, CriterioFornecedor criterio, const QString& texto,
                               QVariantHash& parametros);
QString sql_busca_fornecedores(int empresa, CriterioFornecedor criterio, const QString& texto, QVariantHash& parametros);

QString proximo_codigo_fornecedor(db::Database& db, int empresa);
// Whether another supplier of the company holds that CPF/CNPJ, plain or as typed.
bool fornecedor_com_documento(db::Database& db, int empresa, const QString& digitos, const QString& texto);

// A new supplier row: registered today, a firm, active.
void inicia_fornecedor(db::Record& fornecedor);
// Numbers a new supplier whose code is empty, sets the company and posts, one unit of
// work. Returns the supplier's id.
QVariant grava_fornecedor(db::Database& db, db::Record& fornecedor, int empresa);
void exclui_fornecedor(db::Database& db, int idfornecedor);
