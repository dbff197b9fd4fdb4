#include "platform/db/Unidade.h"

#include "platform/db/Record.h"

#include <map>

namespace db {

namespace {
// The count is per connection; a connection is used by one thread (the GUI's, or a test's
// second terminal), so each thread keeps its own.
std::map<const Database*, int>& profundidades()
{
    thread_local std::map<const Database*, int> m;
    return m;
}
} // namespace

int unidadesAbertas(const Database& db)
{
    auto& m = profundidades();
    auto it = m.find(&db);
    return it == m.end() ? 0 : it->second;
}

void confirmaAgora(Database& db)
{
    if (unidadesAbertas(db) == 0)
        db.transaction().commitRetaining();
}

Unidade::Unidade(Database& db) : db_(db), sp_(db), externa_(unidadesAbertas(db) == 0)
{
    ++profundidades()[&db_];
}

Unidade::~Unidade()
{
    auto& m = profundidades();
    if (--m[&db_] <= 0)
        m.erase(&db_);
    // an unconcluded unit: the savepoint's own destructor rolls back to it
}

void Unidade::conclui()
{
    if (!aberta_)
        return;
    aberta_ = false;
    if (!externa_) {
        sp_.release();
        return;
    }
    // committed with its savepoint standing: a commit that fails leaves the savepoint, whose
    // rollback takes the unit's rows back, so no later commit writes them
    db_.transaction().commitRetaining();
    sp_.forget();
}

void grava_da_empresa(Database& db, Record& registro, int empresa, const std::function<void(Record&)>& antes)
{
    emUnidade(db, [&] {
        if (antes)
            antes(registro);
        registro.setValue(QStringLiteral("EMPRESA"), empresa);
        registro.post();
    });
}

void exclui_registro(Database& db, Record& registro)
{
    emUnidade(db, [&] { registro.remove(); });
}

} // namespace db
