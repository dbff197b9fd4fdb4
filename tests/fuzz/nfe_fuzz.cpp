// The NF-e reader of suppliers' and customers' invoices: any bytes give an invoice within the
// limits or a message.
#include "tests/fuzz/alvos.h"

#include "platform/nfe/Nfe.h"

#include <cstdlib>

int fuzz_nfe(const uint8_t* dados, size_t tamanho)
{
    const auto lida = nfe::le(QByteArray(reinterpret_cast<const char*>(dados), qsizetype(tamanho)));
    if (const auto* msg = std::get_if<QString>(&lida)) {
        if (msg->isEmpty())
            std::abort();
        return 0;
    }
    const nfe::Nota& n = std::get<nfe::Nota>(lida);
    const nfe::Limites l;
    if (n.itens.empty() || int(n.itens.size()) > l.itens || int(n.duplicatas.size()) > l.duplicatas
        || n.emitente.documento.isEmpty() || n.nNF <= 0)
        std::abort();
    // the buyer's document, postcode and codes are digits whenever a file is accepted
    const auto digitos = [](const QString& t) {
        for (QChar c : t)
            if (c < u'0' || c > u'9')
                return false;
        return true;
    };
    if (n.destinatario && !(digitos(n.destinatario->documento) && digitos(n.destinatario->cep) && digitos(n.destinatario->cMun)
                            && digitos(n.destinatario->cPais)))
        std::abort();
    if (n.destinatario && n.destinatario->cpf && n.destinatario->documento.isEmpty())
        std::abort();
    if (n.totais.vNF.negativo() || n.totais.vDesc.negativo())
        std::abort();
    for (const nfe::Item& i : n.itens)
        if (i.cProd.isEmpty() || i.qCom.negativo() || i.vUnCom.negativo())
            std::abort();
    return 0;
}

#if defined(ZELTRA_FUZZ_ALVO_nfe)
ZELTRA_FUZZ_ENTRADA(nfe, fuzz_nfe)
#endif
