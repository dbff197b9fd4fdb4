#include "apps/common/NovoBanco.h"

#include "core/SchemaUpkeep.h"
#include "core/esquema.h"
#include "core/versaobd.h"
#include "registries/cidades/cidades.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

std::vector<db::EmbeddedFile> core_schema_files();
std::vector<db::EmbeddedFile> registries_schema_files();
std::vector<db::EmbeddedFile> finance_schema_files();
std::vector<db::EmbeddedFile> service_orders_schema_files();
std::vector<db::EmbeddedFile> sales_schema_files();
std::vector<db::EmbeddedFile> stock_schema_files();
std::vector<db::EmbeddedFile> quotes_schema_files();
std::vector<db::EmbeddedFile> reports_schema_files();
std::vector<db::EmbeddedFile> fiscal_schema_files();
std::vector<db::EmbeddedFile> demo_files();

std::vector<db::EmbeddedFile> scripts_do_banco()
{
    std::vector<db::EmbeddedFile> all;
    for (auto files : {core_schema_files(), registries_schema_files(), finance_schema_files(),
                       service_orders_schema_files(), sales_schema_files(), stock_schema_files(),
                       quotes_schema_files(), reports_schema_files(), fiscal_schema_files()})
        all.insert(all.end(), files.begin(), files.end());
    return all;
}

void registra_scripts_do_banco()
{
    if (scripts_banco().empty())
        define_scripts_banco(scripts_do_banco());
}

void cria_base_inicial(db::Database& db)
{
    registra_scripts_do_banco();
    // one transaction: an empty database either gets every table or none, and is made quickly
    for (const auto& f : scripts_banco()) {
        if (tipo_script(f) != TipoScript::Base)
            continue;
        for (const QString& sql : db::splitScript(texto_script(f))) {
            try {
                db.executeImmediate(sql);
            } catch (const db::Error& e) {
                db.transaction().rollback();
                throw db::Error(e.message(), e.gdscode(), e.sqlcode(), e.codes(), e.sistema(),
                                e.tecnico() + QStringLiteral("\n") + sql.left(300));
            }
        }
    }
    db.transaction().commit();
}

void cria_estrutura(db::Database& db)
{
    // A new database takes the road of the oldest one in the field, so that no second
    // description of the schema can drift from the upgrade: the oldest tables, the start-up
    // upkeep, the seed rows, then the versioned upgrade with its data fixes.
    cria_base_inicial(db);
    garante_estrutura(db);
    for (const auto& f : scripts_banco())
        if (tipo_script(f) == TipoScript::Carga)
            db::runScript(db, texto_script(f));
    atualiza_banco(db, VERSAO_BANCO_PROGRAMA);
    // the upkeep's steps on tables the upgrade brought, so the first start finds nothing to do
    garante_estrutura(db);
    carrega_cidades(db);
    db.transaction().commit();
}

void cria_demonstracao(db::Database& db)
{
    for (const auto& f : demo_files())
        db::runScript(db, texto_script(f));
    db.transaction().commit();
}

namespace {

// Builds the whole database at `params`; on a failure drops what was built.
void constroi(const db::ConnectParams& params, bool demonstracao)
{
    db::Database db;
    try {
        db::Database::create(params);
        db.connect(params);
        cria_estrutura(db);
        if (demonstracao)
            cria_demonstracao(db);
        db.disconnect();
    } catch (...) {
        try {
            if (db.connected())
                db.drop();
        } catch (...) {
            try {
                db.disconnect();
            } catch (...) {
            }
        }
        throw;
    }
}

} // namespace

void cria_banco(const db::ConnectParams& params, bool demonstracao)
{
    // A server's database ("host:path") is dropped on a failure; nothing more can be done there.
    if (params.path.contains(u':')) {
        constroi(params, demonstracao);
        return;
    }
    // A local file is built under a name of its own and takes its name only when complete, so
    // that a failure (a full disk, even one the engine does not survive) leaves nothing the next
    // run would refuse as existing.
    db::ConnectParams provisorio = params;
    provisorio.path = params.path + QStringLiteral(".criando");
    QFile::remove(provisorio.path); // left by a run that did not end
    try {
        constroi(provisorio, demonstracao);
    } catch (...) {
        QFile::remove(provisorio.path);
        throw;
    }
    if (!QFile::rename(provisorio.path, params.path)) {
        QFile::remove(provisorio.path);
        throw db::Error(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(params.path));
    }
}
