// The front-of-store sales files: whatever the reader accepts can be booked field by field.
#include "tests/fuzz/alvos.h"

#include "fiscal/pafecf/leitura_ecf.h"

#include <cstdlib>

int fuzz_ecf(const uint8_t* dados, size_t tamanho)
{
    const QByteArray bytes(reinterpret_cast<const char*>(dados), qsizetype(tamanho));
    const auto lido = pafecf::le_registros_ecf(bytes, QStringLiteral("fuzz.djm"));
    const auto* registros = std::get_if<std::vector<pafecf::RegistroEcf>>(&lido);
    if (!registros) {
        if (std::get<QString>(lido).isEmpty())
            std::abort();
        return 0;
    }
    struct Uso
    {
        const char* tipo;
        int campos;
        std::initializer_list<int> numeros;
    };
    static const Uso usos[] = {{"DOC", 24, {17, 18}}, {"DIT", 16, {8, 9}}, {"DPG", 9, {8}}, {"DPA", 8, {7}}};
    int anterior = 0;
    for (const pafecf::RegistroEcf& r : *registros) {
        if (r.campos.isEmpty() || r.linha <= anterior)
            std::abort();
        anterior = r.linha;
        for (const Uso& u : usos) {
            if (r.campos[0] != QLatin1String(u.tipo))
                continue;
            if (r.campos.size() < u.campos)
                std::abort();
            for (int i : u.numeros)
                if (!pafecf::numero_ecf(r.campos[i]))
                    std::abort();
        }
    }
    return 0;
}

#if defined(ZELTRA_FUZZ_ALVO_ecf)
ZELTRA_FUZZ_ENTRADA(ecf, fuzz_ecf)
#endif
