#pragma once

#include "fiscal/pafecf/leitura_ecf.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace db {
class Database;
}

// The front-of-store program's sales files ("*.djm"), booked as billed sales orders.
namespace pafecf {

// What the bookings take from the settings and the session.
struct ContextoEcf
{
    int empresa = 0;
    QString login;
    QString tabelaVenda;   // V_TABELAVENDA
    QString tabelaServico; // SERV_TAB01
    QVariant planoConta;   // V_PLANOCONTA
    int contaPadrao = 0;   // CONTAPADRAOFAT (1 when empty)
};

// Books one sales file in one unit of work and moves it into the folder "old" beside it (made
// when missing) before the unit commits, so a file is booked exactly once; appends the import log.
// Throws db::Error with the system's text on any failure; then nothing of the file is booked and
// the file stays where it was.
void importa_arquivo_ecf(db::Database& db, const ContextoEcf& c, const QString& caminho, QStringList& log);
// The same for records already read from `caminho` (le_arquivo_ecf): the file is moved only if it
// is still there, so records read by two terminals are booked by one.
void importa_registros_ecf(db::Database& db, const ContextoEcf& c, const QString& caminho,
                           const std::vector<RegistroEcf>& registros, QStringList& log);

} // namespace pafecf
