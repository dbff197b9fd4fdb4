// The .xlsx reader: any bytes give a used range or the reader's message.
#include "tests/fuzz/alvos.h"
#include "tests/fuzz/planilha_fuzz.h"

#include "platform/spreadsheet/Leitura.h"

int fuzz_xlsx(const uint8_t* dados, size_t tamanho)
{
    sheet::Limites l;
    l.celulas = 200000; // a range the fuzzer widens must not fill the memory
    confere_planilha(sheet::leXlsx(QByteArray(reinterpret_cast<const char*>(dados), qsizetype(tamanho)),
                                   QStringLiteral("fuzz.xlsx"), l));
    return 0;
}

#if defined(ZELTRA_FUZZ_ALVO_xlsx)
ZELTRA_FUZZ_ENTRADA(xlsx, fuzz_xlsx)
#endif
