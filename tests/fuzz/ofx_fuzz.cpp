// libFuzzer target of the bank statement reader: any bytes must end in a statement or in the
// reader's message, never in a crash, a hang or undefined behaviour. Built and run by
// scripts/fuzz-ofx.sh; inputs that once failed are kept in tests/finance/ofx/fuzz.
#include "finance/ofx/ofx.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(dados), qsizetype(tamanho));
    try {
        const ofx::Extrato e = ofx::le_extrato(bytes);
        // every transaction read has its date and a balance that adds up
        qint64 soma = 0;
        for (const ofx::Movimento& m : e.movimentos) {
            if (!m.data.isValid())
                std::abort();
            soma += m.valor.valor();
        }
        if (e.saldoFinal.valor() - soma != e.saldoInicial.valor())
            std::abort();
    } catch (const ofx::Erro& erro) {
        if (erro.mensagem().isEmpty())
            std::abort();
    }
    return 0;
}
