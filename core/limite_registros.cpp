#include "core/DM.h"
#include "core/config.h"
#include "core/helpers.h"
#include "platform/db/Consulta.h"

int limite_busca()
{
    const int limite = config::limite_registros();
    return limite > 0 ? limite : 500;
}

bool limite_registros(const QString& contagem, const QVariantHash& parametros)
{
    db::Query q(DM->Database, contagem);
    for (auto it = parametros.begin(); it != parametros.end(); ++it)
        q.bind(it.key(), it.value());
    q.open();
    const qint64 total = q.eof() ? 0 : q.value(QStringLiteral("totreg")).toLongLong();
    q.close();
    return total <= limite_busca();
}

QString aviso_limite_registros()
{
    return QStringLiteral("Sua busca retornou mais de %1 registros.\nRedefina a busca e tente novamente.").arg(limite_busca());
}
