#include "registries/comum/impressos.h"

#include "core/DM.h"

QStringList linhas_cabecalho()
{
    QStringList l;
    for (const char* c : {"CAB1", "CAB2", "CAB3", "CAB4"}) {
        const QString col = QString::fromLatin1(c);
        db::Query* q = DM ? &DM->ConfigQuery : nullptr;
        l << (q && q->isOpen() && !q->eof() && q->columnIndex(col) >= 0 ? q->value(col).toString() : QString());
    }
    return l;
}
