#include "apps/common/NovoBanco.h"

#include "registries/cidades/cidades.h"

std::vector<db::EmbeddedFile> core_schema_files();
std::vector<db::EmbeddedFile> registries_schema_files();
std::vector<db::EmbeddedFile> finance_schema_files();
std::vector<db::EmbeddedFile> service_orders_schema_files();
std::vector<db::EmbeddedFile> sales_schema_files();

std::vector<db::EmbeddedFile> scripts_do_banco()
{
    std::vector<db::EmbeddedFile> all;
    for (auto files : {core_schema_files(), registries_schema_files(), finance_schema_files(),
                       service_orders_schema_files(), sales_schema_files()})
        all.insert(all.end(), files.begin(), files.end());
    return all;
}

namespace {
bool isSeed(const db::EmbeddedFile& f)
{
    return f.name.find("seed") != std::string_view::npos;
}

QString text(const db::EmbeddedFile& f)
{
    return QString::fromUtf8(f.text.data(), qsizetype(f.text.size()));
}
} // namespace

void cria_estrutura(db::Database& db)
{
    const auto files = scripts_do_banco();
    // Seed rows may fill tables of any subsystem, so they wait for every table.
    for (const auto& f : files)
        if (!isSeed(f))
            db::runScript(db, text(f));
    for (const auto& f : files)
        if (isSeed(f))
            db::runScript(db, text(f));
    carrega_cidades(db);
    db.transaction().commit();
}

void cria_banco(const db::ConnectParams& params)
{
    db::Database::create(params);
    db::Database db;
    db.connect(params);
    cria_estrutura(db);
    db.disconnect();
}
