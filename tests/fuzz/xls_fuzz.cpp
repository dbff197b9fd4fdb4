// The .xls reader (freexl reads from a file only): any bytes give a used range or the reader's message.
#include "tests/fuzz/alvos.h"
#include "tests/fuzz/planilha_fuzz.h"

#include "platform/spreadsheet/Leitura.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

int fuzz_xls(const uint8_t* dados, size_t tamanho)
{
    static const QString caminho =
        QDir::tempPath() + QStringLiteral("/zeltra-fuzz-%1.xls").arg(QCoreApplication::applicationPid());
    {
        QFile f(caminho);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        f.write(reinterpret_cast<const char*>(dados), qint64(tamanho));
    }
    sheet::Limites l;
    l.celulas = 200000;
    confere_planilha(sheet::leXls(caminho, l));
    QFile::remove(caminho);
    return 0;
}

#if defined(ZELTRA_FUZZ_ALVO_xls)
ZELTRA_FUZZ_ENTRADA(xls, fuzz_xls)
#endif
