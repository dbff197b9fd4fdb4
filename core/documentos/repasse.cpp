#include "core/documentos/repasse.h"

#include <map>
#include <stdexcept>

namespace documentos {

namespace {
std::map<Fonte, LeitorRepasse>& leitores()
{
    static std::map<Fonte, LeitorRepasse> m;
    return m;
}
} // namespace

void registra_leitor(Fonte f, LeitorRepasse leitor) { leitores()[f] = std::move(leitor); }

std::vector<Repasse> le_repasse(Fonte f, db::Database& db, int empresa, const QString& texto)
{
    const auto it = leitores().find(f);
    // a reader missing is a wiring fault of the program, not a user's mistake
    if (it == leitores().end())
        throw std::logic_error("no reader registered for this document");
    return it->second(db, empresa, texto);
}

} // namespace documentos
