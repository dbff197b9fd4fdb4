#include "core/SchemaUpkeep.h"

#include "core/senhas.h"

#include "core/SplashForm.h"
#include "core/conexoes.h"
#include "core/AvisoEncerravel.h"
#include "core/upkeep/exclusivo.h"
#include "platform/db/Catalog.h"
#include "platform/db/Consulta.h"
#include "platform/db/Database.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <optional>

int& duracao_splash_ms()
{
    static int ms = 3000;
    return ms;
}

namespace {

// The splash of a start, absent without windows (tools, benchmarks).
class TelaInicio : public upkeep::Tela
{
public:
    TelaInicio()
    {
        if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
            splash_.emplace();
            splash_->show();
            pinta();
        }
    }
    void pinta() override
    {
        if (!splash_)
            return;
        splash_->repaint();
        QCoreApplication::processEvents();
    }
    void aguarda(const QString& aviso) override
    {
        if (!splash_)
            return;
        splash_->setAviso(aviso);
        splash_->mostraSaida(!aviso.isEmpty());
        pinta();
    }
    bool espera(int ms) override
    {
        QElapsedTimer t;
        t.start();
        for (;;) {
            if (encerramento::pedido() || (splash_ && splash_->saiu()))
                return false;
            const qint64 resta = ms - t.elapsed();
            if (resta <= 0)
                return true;
            encerramento::espera(int(std::min<qint64>(50, resta)));
        }
    }
    void erro(const QString& texto) override
    {
        esconde();
        encerramento::avisa({texto, QStringLiteral("ERRO"), ui::Icon::Error, ui::Buttons::Ok});
    }
    bool visivel() const { return splash_.has_value(); }
    void esconde()
    {
        if (splash_)
            splash_->hide(); // a box is read, not hidden behind it
    }

private:
    std::optional<TSplashForm> splash_;
};

// The triggers an earlier version put back; none when the user cannot read them.
QStringList anteriores(db::Database& db)
{
    try {
        return gatilhos_anteriores(db);
    } catch (const db::Error&) {
        return {};
    }
}

void so_sysdba(TelaInicio& tela)
{
    tela.esconde();
    encerramento::avisa({QStringLiteral("A atualização do banco de dados precisa ser feita com o usuário SYSDBA ou com o dono do "
                                        "banco de dados. Nada foi alterado."),
                         QStringLiteral("ATENÇÃO"), ui::Icon::Warning, ui::Buttons::Ok});
}

} // namespace

bool aguarda_outro_terminal(db::Database& db, const db::ConnectParams& params)
{
    TelaInicio tela;
    return upkeep::entra(db, params, tela) && !encerramento::pedido();
}

bool atualiza_estrutura(db::Database& db, bool semChecagem)
{
    if (semChecagem)
        return true;
    QElapsedTimer t;
    t.start();
    TelaInicio tela;
    // The splash stays up and painted until the last step ends: a conversion of a large table may
    // take minutes, and an empty screen meanwhile looks like a hang.
    const AndamentoEstrutura antes = define_andamento_estrutura([&] { tela.pinta(); });
    struct Restaura
    {
        const AndamentoEstrutura& a;
        ~Restaura() { define_andamento_estrutura(a); }
    } restaura{antes};
    const int nivel = nivel_estrutura(db);
    if (nivel < NIVEL_ESTRUTURA && !conexoes::ve_todas(db)) {
        so_sysdba(tela);
        return false;
    }
    // the end asked for (a signal) meanwhile: no step runs after it
    if (encerramento::pedido())
        return false;
    // measured while the splash is up, so the start takes no longer for it; a start that cannot
    // measure them goes on as before
    try {
        mede_indices(db);
    } catch (const db::Error&) {
    }
    if (tela.visivel())
        tela.espera(duracao_splash_ms() - int(t.elapsed()));
    if (encerramento::pedido())
        return false;
    QStringList reescritas;
    try {
        db::Catalog cat(db);
        garante_estrutura(db, cat, reescritas, PassosEstrutura::Adicao);
    } catch (const db::Error& e) {
        tela.esconde();
        encerramento::avisa({e.message(), QStringLiteral("ERRO"), ui::Icon::Error, ui::Buttons::Ok});
        if (encerramento::pedido())
            return false;
    }
    bool segue = true;
    if (nivel > NIVEL_ESTRUTURA) {
        // its steps would put back what the newer program replaced
        tela.esconde();
        encerramento::avisa({QStringLiteral("Este banco de dados foi atualizado por uma versão mais nova do Zeltra5. Instale a versão "
                                            "nova neste computador."),
                             QStringLiteral("ATENÇÃO"), ui::Icon::Warning, ui::Buttons::Ok});
    } else if (upkeep::modo_desligamento(db) == 2) {
        // the engine let this start in alone: a start stopped half-way (marked), or someone's
        // single-user maintenance
        segue = upkeep::muda_sozinho(db, tela, reescritas, upkeep::marca_exclusivo(db));
    } else {
        try {
            upkeep::esquece_marca_antiga(db);
        } catch (const db::Error&) {
            // a user without rights on it leaves it to the next start of the owner
        }
        if (nivel < NIVEL_ESTRUTURA) {
            segue = upkeep::espera_e_muda(db, tela, reescritas,
                                          {upkeep::kAguardaEncerramento, [](db::Database& d) { return nivel_estrutura(d) < NIVEL_ESTRUTURA; }});
        } else if (!anteriores(db).isEmpty()) {
            // an earlier version's start put its triggers back: what they fed is summed again
            if (!conexoes::ve_todas(db)) {
                so_sysdba(tela);
                return false;
            }
            segue = upkeep::espera_e_muda(db, tela, reescritas,
                                          {upkeep::kVersaoAnterior, [](db::Database& d) { return !anteriores(d).isEmpty(); }});
        } else if (conexoes::ve_todas(db)) {
            // a step refused before, or a password written as typed since (by a statement typed by
            // hand), is seen to when no one else is there, never waited for; the login reads both
            // forms of a password meanwhile
            db::Catalog cat(db);
            upkeep::Marca volta = upkeep::Marca::Online;
            if ((mudancas_pendentes(db, cat) || ha_senhas_em_texto(db)) && conexoes::outras(db).empty()) {
                switch (upkeep::toma_sozinho(db, {}, tela, volta)) {
                case upkeep::Tomada::Tomou:
                    segue = upkeep::muda_sozinho(db, tela, reescritas, volta);
                    break;
                case upkeep::Tomada::Saiu:
                    segue = false;
                    break;
                case upkeep::Tomada::Recusada:
                    break;
                }
            }
        }
    }
    if (!segue || encerramento::pedido())
        return false;
    // Rows a conversion wrote again leave their former versions behind, which the engine clears as
    // a read meets them, and only in a transaction begun after that write: left to the first
    // postings and searches, a bank return on such rows took four times as long. Nothing is open
    // yet at the start, so the transaction ends here and one read clears each table.
    if (!reescritas.isEmpty()) {
        tela.pinta();
        try {
            db.transaction().commit();
            for (const QString& t : reescritas)
                db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM %1").arg(t));
            db.transaction().commit();
        } catch (const db::Error&) {
            try {
                db.transaction().rollback();
            } catch (const db::Error&) {
            }
        }
    }
    // the end was asked for while it waited or ran: it ends here, the database given back
    return !encerramento::pedido();
}
