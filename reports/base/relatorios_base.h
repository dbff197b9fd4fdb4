#pragma once

#include <QString>
#include <QStringList>
#include <QVariantHash>
#include <optional>

// What the report filter forms read besides their reports (no widgets).

namespace db { class Database; }

// The names of the companies `condicao` (" and ..." on IDEMPRESA, its values in `parametros`)
// selects, in the stored order; empty names left out.
QStringList razoes_empresas(db::Database& db, const QString& condicao, const QVariantHash& parametros);

// The name of the company's employee of that id whose role column `papel` ("VENDEDOR" or
// "TECNICO") holds "Sim"; nothing otherwise, and for any other role.
std::optional<QString> funcionario_no_papel(db::Database& db, int empresa, const QString& papel, int idfuncionario);
