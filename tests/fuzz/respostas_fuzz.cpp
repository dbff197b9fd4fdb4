// The readers of the postcode, CNPJ and credit bureau replies.
#include "tests/fuzz/alvos.h"

#include "registries/consultas/consultas.h"

#include <cstdlib>

int fuzz_respostas(const uint8_t* dados, size_t tamanho)
{
    const QByteArray bytes(reinterpret_cast<const char*>(dados), qsizetype(tamanho));
    const consultas::Cep cep = consultas::le_resposta_cep(bytes);
    if (cep.encontrado && cep.cidade.isEmpty())
        std::abort();
    const consultas::ResultadoCnpj cnpj = consultas::le_resposta_cnpj(bytes);
    if (cnpj.encontrado && !cnpj.erro.isEmpty())
        std::abort();
    const consultas::Credito credito = consultas::le_resposta_credito(bytes);
    if (!credito.erro.isEmpty() && (credito.comRestricao || credito.semRestricao))
        std::abort();
    return 0;
}

#if defined(ZELTRA_FUZZ_ALVO_respostas)
ZELTRA_FUZZ_ENTRADA(respostas, fuzz_respostas)
#endif
