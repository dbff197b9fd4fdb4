// The exclusive run of the upkeep: the wait for the other computers, the engine's single-user
// shutdown taken and marked as the system's, and the database open to everyone again.

#include "core/upkeep/exclusivo.h"
#include "core/upkeep/catalogo.h"

#include "core/SchemaUpkeep.h"
#include "core/conexoes.h"
#include "platform/db/Catalog.h"
#include "platform/db/Consulta.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <QDateTime>
#include <QThread>

#include <ibase.h>
#include <algorithm>
#include <optional>

namespace upkeep {

bool fechado_por_outro(const db::Error& e)
{
    return e.has(isc_shutdown) || e.has(isc_shutinprog) || e.has(isc_att_shutdown);
}

const QString kAguardaOutroTerminal = QStringLiteral("Aguardando outro terminal concluir a atualização do banco de dados...");
const QString kAguardaEncerramento = QStringLiteral("Atualização do banco de dados: aguardando o encerramento do sistema nos "
                                                    "computadores abaixo. Ela começa sozinha quando todos saírem.");

namespace {

// How often a waiting start looks again at the other connections.
constexpr int kIntervaloMs = 2000;

db::ConnectParams com(const db::Database& db, db::ConnectParams::Acesso acesso, const QString& processo = {})
{
    db::ConnectParams p = db.params();
    p.acesso = acesso;
    p.processo = processo;
    return p;
}

} // namespace

int modo_desligamento(db::Database& db)
{
    db.transaction().commit(); // a fresh look at the monitoring tables
    return db::scalar(db, QStringLiteral("select mon$shutdown_mode from mon$database")).toInt();
}

bool desligado_pelo_sistema(db::Database& db)
{
    return db::scalar(db, QStringLiteral("select count(*) from rdb$relations r where r.rdb$relation_name = 'NIVELESTRUTURA'"))
               .toInt()
           && db::scalar(db, QStringLiteral("select coalesce(max(exclusivo), 0) from nivelestrutura")).toInt() == 1;
}

namespace {

void marca_exclusivo(db::Database& db, int exclusivo)
{
    if (db::scalar(db, QStringLiteral("select count(*) from rdb$relations r where r.rdb$relation_name = 'NIVELESTRUTURA'")).toInt() == 0)
        return;
    db::execute(db, QStringLiteral("update or insert into nivelestrutura (id, exclusivo) values (1, :e) matching (id)"),
                {{QStringLiteral("e"), exclusivo}});
    db.transaction().commit();
}

// Brings the database shut down for the upkeep back for everyone; this connection stays, plain.
void abre_para_todos(db::Database& db)
{
    const db::ConnectParams normal = com(db, db::ConnectParams::Acesso::Normal);
    db.disconnect();
    for (;;) {
        try {
            db.connect(com(db, db::ConnectParams::Acesso::Online));
            break;
        } catch (const db::Error& e) {
            if (e.has(isc_bad_shutdown_mode)) { // another start brought it online meanwhile
                db.connect(normal);
                break;
            }
            if (!fechado_por_outro(e))
                throw;
            QThread::msleep(200); // another start got in alone between: it brings it online
        }
    }
    marca_exclusivo(db, 0);
}

} // namespace

void muda_sozinho(db::Database& db, Tela& tela, QStringList& reescritas, bool trazOnline)
{
    tela.aguarda({});
    std::optional<db::Error> falha;
    try {
        if (trazOnline)
            marca_exclusivo(db, 1); // a start stopped half-way leaves it for the next one to finish
        db::Catalog cat(db);
        garante_estrutura(db, cat, reescritas, PassosEstrutura::Mudanca);
    } catch (const db::Error& e) {
        falha = e;
        try {
            db.transaction().rollback();
        } catch (const db::Error&) {
        }
    }
    if (trazOnline)
        abre_para_todos(db);
    if (falha)
        tela.erro(falha->message());
}

bool toma_sozinho(db::Database& db, const QString& processo)
{
    const db::ConnectParams volta = com(db, db::ConnectParams::Acesso::Normal, processo);
    try {
        db.connect(com(db, db::ConnectParams::Acesso::Sozinho));
        return true;
    } catch (const db::Error& e) {
        if (!e.has(isc_shutfail) && !fechado_por_outro(e) && !e.has(isc_bad_shutdown_mode))
            throw;
    }
    for (;;) {
        try {
            db.connect(volta);
            return false;
        } catch (const db::Error& e) {
            if (!fechado_por_outro(e))
                throw;
            QThread::msleep(200); // another start took it meanwhile
        }
    }
}

bool espera_e_muda(db::Database& db, Tela& tela, QStringList& reescritas)
{
    const qint64 desde = QDateTime::currentMSecsSinceEpoch();
    const QString marca = conexoes::marca_espera(desde);
    const db::ConnectParams normal = com(db, db::ConnectParams::Acesso::Normal);
    bool marcada = false;
    for (;;) {
        // the engine let this start in alone: another stopped half-way, or is between its last
        // step and opening the database again; this one finishes for it
        if (modo_desligamento(db) != 0) {
            muda_sozinho(db, tela, reescritas, desligado_pelo_sistema(db));
            return true;
        }
        // another start may have done them meanwhile
        if (nivel_estrutura(db) >= NIVEL_ESTRUTURA) {
            if (marcada)
                db.connect(normal);
            return true;
        }
        const std::vector<conexoes::Conexao> outras = conexoes::outras(db);
        const QStringList computadores = conexoes::computadores(outras);
        if (!computadores.isEmpty()) {
            if (!marcada) {
                // the other starts waiting do not count this one
                db.connect(com(db, db::ConnectParams::Acesso::Normal, marca));
                marcada = true;
            }
            tela.aguarda(kAguardaEncerramento + QStringLiteral("\n\n") + computadores.join(u'\n'));
            if (!tela.espera(kIntervaloMs))
                return false;
            continue;
        }
        const qint64 eu = db::scalar(db, QStringLiteral("select current_connection from rdb$database")).toLongLong();
        const bool outroAntes = std::any_of(outras.begin(), outras.end(), [&](const conexoes::Conexao& c) {
            return c.espera && (c.espera < desde || (c.espera == desde && c.id < eu));
        });
        if (!outroAntes) {
            if (toma_sozinho(db, marcada ? marca : QString())) {
                muda_sozinho(db, tela, reescritas, true);
                return true;
            }
            if (!tela.espera(500))
                return false;
            continue;
        }
        // the start that began waiting first runs them: this one waits, away from the database
        tela.aguarda(kAguardaOutroTerminal);
        db.disconnect();
        for (;;) {
            if (!tela.espera(1000))
                return false;
            try {
                db.connect(com(db, db::ConnectParams::Acesso::Normal, marca));
            } catch (const db::Error& e) {
                if (!fechado_por_outro(e))
                    throw;
                continue;
            }
            break;
        }
        marcada = true;
    }
}

} // namespace upkeep

bool fechado_para_atualizacao(const db::Error& e)
{
    return upkeep::fechado_por_outro(e);
}

QStringList sistema_aberto(db::Database& db)
{
    return conexoes::computadores(conexoes::outras(db));
}
