#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantHash>
#include <optional>

// Rules of the employee record (no widgets).

namespace db { class Database; class Record; }

// The name of the company's employee of that id when it is flagged seller; nothing otherwise.
std::optional<QString> nome_vendedor(db::Database& db, int empresa, int idfuncionario);
// The name of the company's employee of that id; nothing when there is none.
std::optional<QString> nome_funcionario(db::Database& db, int empresa, int idfuncionario);

// The search criteria of the employee list, in the order the "Pesquisa:" box shows.
enum class CriterioFuncionario { Nome, Cargo, Endereco };
const QStringList& criterios_funcionario();
// " and ..." of the list's filters (inactive rows unless asked for, then the text by the
// criterion, ignoring case), binding the text into `parametros`.
QString filtro_funcionarios(CriterioFuncionario criterio, const QString& texto, bool inativos, QVariantHash& parametros);
// The list's statement: the company's employees through the filters above.
QString sql_lista_funcionarios(const QVariant& empresa, CriterioFuncionario criterio, const QString& texto, bool inativos,
                               QVariantHash& parametros);

// The employee lookup's statement: the company's employees not inactive, only sellers or only
// technicians when `restricao` asks for them, whose name contains the text (case ignored, "%" and
// "_" literal).
enum class RestricaoFuncionario { Nenhuma, Vendedores, Tecnicos };
QString sql_busca_funcionarios(int empresa, RestricaoFuncionario restricao, const QString& texto, QVariantHash& parametros);

// A new employee: registered today, active, technician and seller, no commissions.
void inicia_funcionario(db::Record& funcionario);
// Sets the company and posts, one unit of work; the employee's id.
QVariant grava_funcionario(db::Database& db, db::Record& funcionario, int empresa);
void exclui_funcionario(db::Database& db, int idfuncionario);
