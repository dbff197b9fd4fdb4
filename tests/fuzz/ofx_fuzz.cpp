// The bank statement reader.
#include "tests/fuzz/alvos.h"

#include "finance/ofx/ofx.h"

#include <cstdlib>

int fuzz_ofx(const uint8_t* dados, size_t tamanho)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(dados), qsizetype(tamanho));
    try {
        const std::vector<ofx::Extrato> extratos = ofx::le_extratos(bytes);
        if (extratos.empty())
            std::abort();
        // every transaction read has its date and each statement a balance that adds up
        for (const ofx::Extrato& e : extratos) {
            qint64 soma = 0;
            for (const ofx::Movimento& m : e.movimentos) {
                if (!m.data.isValid())
                    std::abort();
                soma += m.valor.valor();
            }
            if (e.saldoFinal.valor() - soma != e.saldoInicial.valor())
                std::abort();
        }
    } catch (const ofx::Erro& erro) {
        if (erro.mensagem().isEmpty())
            std::abort();
    }
    return 0;
}

#if defined(ZELTRA_FUZZ_ALVO_ofx)
ZELTRA_FUZZ_ENTRADA(ofx, fuzz_ofx)
#endif
