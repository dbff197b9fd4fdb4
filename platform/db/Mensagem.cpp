/*
 * Gives out a failure's text, adding the engine's wording only where it differs from the message.
 */
#include "platform/db/Mensagem.h"

#include "platform/db/Error.h"

namespace db {

QString mensagem_usuario(const Error& e)
{
    return e.message();
}

QString mensagem_tecnica(const Error& e)
{
    return e.tecnico() == e.message() ? e.message() : e.message() + QStringLiteral("\n\n") + e.tecnico();
}

} // namespace db
