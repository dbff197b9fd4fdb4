// The exclusive run of the upkeep: the wait for the other computers, the engine's single-user
// shutdown taken and marked as the system's, and the database given back as it was found.

#include "core/upkeep/exclusivo.h"
#include "core/upkeep/catalogo.h"

#include "core/SchemaUpkeep.h"
#include "core/conexoes.h"
#include "core/senhas.h"
#include "platform/db/Catalog.h"
#include "platform/db/Consulta.h"
#include "platform/db/Database.h"
#include "platform/db/Unidade.h"
#include "platform/db/Query.h"

#include <QDateTime>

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
const QString kVersaoAnterior = QStringLiteral("Um computador com uma versão anterior do Zeltra5 alterou o banco de dados: todos os "
                                               "computadores precisam usar esta versão. A correção do banco de dados aguarda o "
                                               "encerramento do sistema nos computadores abaixo e começa sozinha quando todos saírem.");
const QString kManutencao = QStringLiteral("O banco de dados foi fechado para manutenção pelo seu administrador. O sistema continua "
                                           "sozinho quando ele for reaberto; para desistir, clique em Sair.");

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

bool tem_nivelestrutura(db::Database& db)
{
    return db::scalar(db, QStringLiteral("select count(*) from rdb$relations r where r.rdb$relation_name = 'NIVELESTRUTURA'")).toInt() > 0;
}

void grava_marca(db::Database& db, Marca m)
{
    if (!tem_nivelestrutura(db))
        return;
    db::execute(db, QStringLiteral("update or insert into nivelestrutura (id, exclusivo) values (1, :e) matching (id)"),
                {{QStringLiteral("e"), static_cast<int>(m)}});
    db.transaction().commit();
}

// Gives the database this start holds alone back as `volta` says; this connection stays, plain.
// False when the user left while another start, in alone between, held it (that one gives it
// back).
bool devolve(db::Database& db, Tela& tela, Marca volta)
{
    const db::ConnectParams normal = com(db, db::ConnectParams::Acesso::Normal);
    const db::ConnectParams::Acesso acesso =
        volta == Marca::Manutencao ? db::ConnectParams::Acesso::Manutencao : db::ConnectParams::Acesso::Online;
    db.disconnect();
    for (;;) {
        try {
            db.connect(com(db, acesso));
            break;
        } catch (const db::Error& e) {
            if (e.has(isc_bad_shutdown_mode)) { // another start gave it back meanwhile
                if (!entra(db, normal, tela))
                    return false;
                break;
            }
            if (!fechado_por_outro(e))
                throw;
        }
        // another start got in alone between: it gives it back
        tela.aguarda(kAguardaOutroTerminal);
        if (!tela.espera(1000))
            return false;
    }
    esquece_marca_antiga(db);
    return true;
}

} // namespace

int modo_desligamento(db::Database& db)
{
    db.transaction().commit(); // a fresh look at the monitoring tables
    return db::scalar(db, QStringLiteral("select mon$shutdown_mode from mon$database")).toInt();
}

Marca marca_exclusivo(db::Database& db)
{
    if (!tem_nivelestrutura(db))
        return Marca::Nenhuma;
    switch (db::scalar(db, QStringLiteral("select coalesce(max(exclusivo), 0) from nivelestrutura")).toInt()) {
    case 1:
        return Marca::Online;
    case 2:
        return Marca::Manutencao;
    default:
        return Marca::Nenhuma;
    }
}

void esquece_marca_antiga(db::Database& db)
{
    if (marca_exclusivo(db) != Marca::Nenhuma && modo_desligamento(db) != 2)
        grava_marca(db, Marca::Nenhuma);
}

bool entra(db::Database& db, const db::ConnectParams& params, Tela& tela)
{
    for (;;) {
        try {
            db.connect(params);
            return true;
        } catch (const db::Error& e) {
            if (!fechado_por_outro(e))
                throw;
        }
        // a start of this version takes it in single-user only: shut to everyone, or to all but the
        // owner and SYSDBA, it is its administrator's doing
        const db::Desligamento d = db::desligamento_do_cabecalho(params);
        tela.aguarda(d == db::Desligamento::Total || d == db::Desligamento::Manutencao ? kManutencao : kAguardaOutroTerminal);
        if (!tela.espera(1000))
            return false;
    }
}

bool muda_sozinho(db::Database& db, Tela& tela, QStringList& reescritas, Marca volta)
{
    tela.aguarda({});
    std::optional<db::Error> falha;
    try {
        db::Catalog cat(db);
        garante_estrutura(db, cat, reescritas, PassosEstrutura::Mudanca);
        // a mend of the rows, as the steps' own: passwords kept as typed get their hashes
        db::emUnidade(db, [&] { cifra_senhas_em_texto(db); });
    } catch (const db::Error& e) {
        falha = e;
        try {
            db.transaction().rollback();
        } catch (const db::Error&) {
        }
    }
    if (volta != Marca::Nenhuma && !devolve(db, tela, volta))
        return false;
    if (falha)
        tela.erro(falha->message());
    return true;
}

Tomada toma_sozinho(db::Database& db, const QString& processo, Tela& tela, Marca& volta)
{
    const db::ConnectParams normal = com(db, db::ConnectParams::Acesso::Normal, processo);
    volta = modo_desligamento(db) == 1 ? Marca::Manutencao : Marca::Online;
    // marked before it is taken: a start stopped right after taking it leaves it marked
    grava_marca(db, volta);
    try {
        db.connect(com(db, db::ConnectParams::Acesso::Sozinho));
        // again: a start that took the mark for a stopped run's may have cleared it meanwhile
        grava_marca(db, volta);
        return Tomada::Tomou;
    } catch (const db::Error& e) {
        if (!e.has(isc_shutfail) && !fechado_por_outro(e) && !e.has(isc_bad_shutdown_mode))
            throw;
    }
    // another start may have taken it meanwhile
    if (!entra(db, normal, tela))
        return Tomada::Saiu;
    esquece_marca_antiga(db);
    return Tomada::Recusada;
}

bool espera_e_muda(db::Database& db, Tela& tela, QStringList& reescritas, const Espera& espera)
{
    const qint64 desde = QDateTime::currentMSecsSinceEpoch();
    const QString marca = conexoes::marca_espera(desde);
    const db::ConnectParams normal = com(db, db::ConnectParams::Acesso::Normal);
    bool marcada = false;
    for (;;) {
        // the engine let this start in alone: another stopped half-way, or is between its last
        // step and giving the database back; this one finishes for it
        if (modo_desligamento(db) == 2)
            return muda_sozinho(db, tela, reescritas, marca_exclusivo(db));
        // another start may have run them meanwhile
        if (!espera.devida(db)) {
            if (marcada)
                return entra(db, normal, tela);
            return true;
        }
        const std::vector<conexoes::Conexao> outras = conexoes::outras(db);
        const QStringList computadores = conexoes::computadores(outras);
        if (!computadores.isEmpty()) {
            if (!marcada) {
                // the other starts waiting do not count this one
                if (!entra(db, com(db, db::ConnectParams::Acesso::Normal, marca), tela))
                    return false;
                marcada = true;
                continue;
            }
            tela.aguarda(espera.aviso + QStringLiteral("\n\n") + computadores.join(u'\n'));
            if (!tela.espera(kIntervaloMs))
                return false;
            continue;
        }
        const qint64 eu = db::scalar(db, QStringLiteral("select current_connection from rdb$database")).toLongLong();
        const bool outroAntes = std::any_of(outras.begin(), outras.end(), [&](const conexoes::Conexao& c) {
            return c.espera && (c.espera < desde || (c.espera == desde && c.id < eu));
        });
        if (!outroAntes) {
            Marca volta = Marca::Online;
            switch (toma_sozinho(db, marcada ? marca : QString(), tela, volta)) {
            case Tomada::Tomou:
                return muda_sozinho(db, tela, reescritas, volta);
            case Tomada::Saiu:
                return false;
            case Tomada::Recusada:
                break;
            }
            if (!tela.espera(500))
                return false;
            continue;
        }
        // the start that began waiting first runs them: this one waits, away from the database
        tela.aguarda(kAguardaOutroTerminal);
        db.disconnect();
        if (!tela.espera(1000) || !entra(db, com(db, db::ConnectParams::Acesso::Normal, marca), tela))
            return false;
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
