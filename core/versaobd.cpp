#include "core/versaobd.h"

#include "platform/db/Query.h"

bool banco_desatualizado(db::Database& base)
{
    db::Query q(base, QStringLiteral("select versao from versaobd where id = 1"));
    q.open();
    if (q.eof())
        return true;
    bool ok = false;
    const qint64 versao = q.value(0).toString().trimmed().toLongLong(&ok);
    return !ok || versao < VERSAO_BANCO_PROGRAMA.toLongLong();
}
