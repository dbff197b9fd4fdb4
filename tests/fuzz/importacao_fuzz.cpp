// The bank statement import behind the reader: whatever the reader accepts is booked whole or
// not at all, and a second import of the same statement adds nothing.
#include "tests/fuzz/alvos.h"

#include "finance/ofx/importacao.h"
#include "platform/db/Query.h"
#include "platform/db/Unidade.h"

#include <cstdlib>

namespace {
int linhas(db::Database& db)
{
    return db::scalar(db, QStringLiteral("select count(*) from icontas where idconta = 7")).toInt();
}
} // namespace

int fuzz_importacao(db::Database& db, const uint8_t* dados, size_t tamanho)
{
    const QByteArray bytes(reinterpret_cast<const char*>(dados), qsizetype(tamanho));
    ofx::Extrato extrato;
    try {
        extrato = ofx::le_extrato(bytes);
    } catch (const ofx::Erro&) {
        return 0;
    }
    const int antes = linhas(db);
    db::Unidade descartada(db); // never concluded: the import's rows go with it
    try {
        const ofx::ResultadoImportacao r = ofx::importa_extrato(db, 7, extrato, QStringLiteral("FUZZ"));
        if (r.importados + r.ignorados != int(extrato.movimentos.size()) || linhas(db) != antes + r.importados)
            std::abort();
        const ofx::ResultadoImportacao outra = ofx::importa_extrato(db, 7, extrato, QStringLiteral("FUZZ"));
        if (outra.importados != 0 || linhas(db) != antes + r.importados)
            std::abort();
    } catch (const db::Error&) {
        // refused by the database (a value its columns cannot hold): nothing of it is left
        if (linhas(db) != antes)
            std::abort();
    }
    return 0;
}

#if defined(ZELTRA_FUZZ_ALVO_importacao)
#include "platform/db/Database.h"

#include <QFile>
#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho)
{
    // a copy of the database the script made (ZELTRA_FUZZ_BASE), with the account of the imports
    static QTemporaryDir pasta;
    static db::Database* banco = [] {
        const QString copia = pasta.filePath(QStringLiteral("FUZZ.FDB"));
        if (!QFile::copy(QString::fromLocal8Bit(qgetenv("ZELTRA_FUZZ_BASE")), copia))
            std::abort();
        auto* b = new db::Database;
        db::ConnectParams p;
        p.path = copia;
        b->connect(p);
        db::execute(*b, QStringLiteral("insert into contas (idconta, nome, tipo, empresa) values (7, 'BANCO', 'C. Corrente Simples', 1)"));
        b->transaction().commitRetaining();
        return b;
    }();
    return fuzz_importacao(*banco, dados, tamanho);
}
#endif
