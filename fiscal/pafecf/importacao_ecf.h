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

// Books one sales file in one unit of work that also records it (ARQUIVOS_ECF: company, name and a
// digest of its bytes), then moves it into the folder "old" beside it (made when missing). A file
// the database already records was booked by a run stopped before its move: it is only moved, with
// a line in the log. A file whose bytes "old" holds under its name (or a suffixed one) was booked
// before the database kept them, and is refused. Appends the import log. Throws db::Error with the
// system's text on any failure; then nothing of the file is booked and the file stays where it was.
void importa_arquivo_ecf(db::Database& db, const ContextoEcf& c, const QString& caminho, QStringList& log);
// The same for records already read from `caminho` (le_arquivo_ecf): a file gone meanwhile, or one
// another terminal is booking, books nothing, so records read by two terminals are booked by one.
void importa_registros_ecf(db::Database& db, const ContextoEcf& c, const QString& caminho,
                           const std::vector<RegistroEcf>& registros, QStringList& log);

} // namespace pafecf
