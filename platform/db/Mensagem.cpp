#include "platform/db/Mensagem.h"

#include "platform/db/Error.h"

#include <QLoggingCategory>

namespace db {

namespace {
Q_LOGGING_CATEGORY(lcBanco, "zeltra.banco")
} // namespace

QString mensagem_usuario(const Error& e)
{
    const QString explicacao = e.explicacao();
    if (explicacao.isEmpty())
        return e.message();
    qCWarning(lcBanco).noquote() << e.message();
    return explicacao;
}

} // namespace db
