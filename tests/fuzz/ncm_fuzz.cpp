// The reading of the official NCM file.
#include "tests/fuzz/alvos.h"

#include "registries/cfop/cfop.h"

#include <cstdlib>

int fuzz_ncm(const uint8_t* dados, size_t tamanho)
{
    const QByteArray bytes(reinterpret_cast<const char*>(dados), qsizetype(tamanho));
    const QMap<QString, QString> codigos = le_codigos_ncm(bytes);
    for (auto it = codigos.cbegin(); it != codigos.cend(); ++it) {
        // the column NCM.NUMERO holds ten digits, the description a thousand characters
        if (it.key().size() < 2 || it.key().size() > 10 || it.value().size() > 1000)
            std::abort();
        for (QChar c : it.key())
            if (!c.isDigit())
                std::abort();
    }
    return 0;
}

#if defined(ZELTRA_FUZZ_ALVO_ncm)
ZELTRA_FUZZ_ENTRADA(ncm, fuzz_ncm)
#endif
