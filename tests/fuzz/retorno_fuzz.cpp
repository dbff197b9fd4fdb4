// libFuzzer target of the bank return reader: any bytes must end in titles or in the reader's
// message, never in a crash, a hang or undefined behaviour. The first byte chooses the bank and
// layout, the rest is the file. Built and run by scripts/fuzz-retorno.sh; inputs that once
// failed are kept in tests/platform/boleto/fuzz.
#include "platform/boleto/cnab.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {
struct Alvo
{
    const char* banco;
    boleto::Layout layout;
};
const Alvo kAlvos[] = {{"237", boleto::Layout::Cnab400}, {"341", boleto::Layout::Cnab400},
                       {"237", boleto::Layout::Cnab240}, {"001", boleto::Layout::Cnab240},
                       {"104", boleto::Layout::Cnab240}, {"756", boleto::Layout::Cnab240},
                       {"033", boleto::Layout::Cnab240}, {"341", boleto::Layout::Cnab240},
                       {"001", boleto::Layout::Cnab400}, {"033", boleto::Layout::Cnab400},
                       {"041", boleto::Layout::Cnab400}, {"104", boleto::Layout::Cnab400},
                       {"756", boleto::Layout::Cnab400}};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho)
{
    if (tamanho == 0)
        return 0;
    const Alvo& a = kAlvos[dados[0] % (sizeof(kAlvos) / sizeof(kAlvos[0]))];
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(dados + 1), qsizetype(tamanho - 1));
    // an account with its assignor fields, as a return is never read without them
    boleto::Cedente c;
    c.agencia = QStringLiteral("1234");
    c.conta = QStringLiteral("1234567");
    // Banrisul's code carries its two check digits
    c.codigoCedente = QLatin1String(a.banco) == QLatin1String("041") ? QStringLiteral("456789012") : QStringLiteral("4567890");
    c.convenio = QStringLiteral("1234567");
    try {
        for (const boleto::TituloRetorno& t : boleto::le_retorno(bytes, boleto::banco(a.banco), a.layout, c)) {
            // every title names its line and carries no negative amount
            if (t.linha < 2 || t.valorRecebido.valor() < 0 || t.valorDocumento.valor() < 0)
                std::abort();
            if (t.liquidacao() && t.codigo.isEmpty())
                std::abort();
        }
    } catch (const boleto::Erro& erro) {
        if (erro.mensagem().isEmpty())
            std::abort();
    }
    return 0;
}
