#pragma once

#include "fiscal/sintegra/sintegra.h"

#include <QDateTime>
#include <functional>

namespace db {
class Database;
}

// The Sintegra run: the period's issued and received invoices of an issuer profile, read in one
// snapshot, turned into records 10 to 75. Reads only; writes nothing but the file.
namespace sintegra {

struct Parametros
{
    int idemitente = 0;
    QDate inicio, fim;
    int convenio = 3;  // position of "Código de Identificação do Convênio", 1 to 3
    int natureza = 3;  // position of "Natureza das Operações Informadas", 1 to 3
    QString finalidade = QStringLiteral("1");
    QString responsavel;
    bool r50 = true, r51 = false, r54 = true, r70 = true, r74 = false, r75 = true;
    QString pasta;
    // the clock of record 74's date
    QDateTime agora;
    std::function<void(const QString&)> log;
};

Arquivo monta(db::Database& db, const Parametros& p);

// Checks, builds and writes Sintegra.txt into the folder (whole or not at all); the refusal or
// error text, or nothing when written.
std::optional<QString> gera(db::Database& db, const Parametros& p);

} // namespace sintegra
