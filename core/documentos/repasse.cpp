/*
 * Keeps one process-wide table from source kind to reader function, and builds receiver lines from
 * stored rows, so that a receiver gets typed documents by calling the reader its source registered
 * beforehand.
 */
#include "core/documentos/repasse.h"

#include <map>
#include <stdexcept>

namespace documentos {

namespace {
std::map<Fonte, LeitorRepasse>& leitores()
{
    // A function-local static is built on first use, so a registration made while other globals
    // are still being initialised finds a constructed map.
    static std::map<Fonte, LeitorRepasse> m;
    return m;
}
} // namespace

Linha linha_repassada(const QVariantMap& r, const char* codigo, const char* valor, bool produto, bool desconto)
{
    const auto d = [&r](const char* c) { return decimal(r.value(QString::fromLatin1(c))); };
    Linha l;
    l.servico = !produto;
    l.codigo = r.value(QString::fromLatin1(codigo)).toString();
    l.descricao = r.value(QStringLiteral("DESCRICAO")).toString();
    l.qtde = d("QTDE");
    l.valor = d(valor);
    // A service line keeps these fields as Linha initialises them; a product line taken without
    // the discount does the same for descp and descv.
    if (produto) {
        if (desconto) {
            l.descp = d("DESCP");
            l.descv = d("DESCV");
        }
        l.precocompra = d("PRECOCOMPRA");
        l.precocusto = d("PRECOCUSTO");
        l.ipi = d("IPI");
        l.icmsst = d("ICMSST");
    }
    l.total = d("VALORTOTAL");
    l.obs = r.value(QStringLiteral("OBS")).toString();
    return l;
}

// Registering a source again replaces its earlier reader.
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
