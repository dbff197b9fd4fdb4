#pragma once

#include "fiscal/sped/sped.h"

#include <QDateTime>
#include <functional>

namespace db {
class Database;
}

// The SPED EFD run: the period's documents of an issuer profile read in one snapshot of the
// database and turned into the records of blocks 0, C, E and H (D, G and K without data, block 1
// with its 1010). Reads only; writes nothing but the file.
namespace sped {

struct Parametros
{
    int idemitente = 0;
    QDate inicio, fim;
    QString versao = QStringLiteral("1.10");
    bool inventario = false;
    int finalidade = 0;
    QString perfil = QStringLiteral("A");
    int atividade = 0;
    // "Código do Cliente/Fornecedor = CPF/CNPJ"
    bool codigo_cnpj = false;
    QString pasta;
    // the clock of E116/E250's due date
    QDateTime agora;
    // one line per block and per record made
    std::function<void(const QString&)> log;
    // called between blocks 0 and C (another terminal saves there in a test)
    std::function<void()> apos_bloco0;
};

// The records of the file. Throws Recusa (no profile, a value the layout cannot take) or db::Error.
Arquivo monta(db::Database& db, const Parametros& p);

// Checks the period, folder and profile, builds the file and writes Sped.txt into the folder
// (whole or not at all). The refusal or error text, or nothing when written.
std::optional<QString> gera(db::Database& db, const Parametros& p);

} // namespace sped
