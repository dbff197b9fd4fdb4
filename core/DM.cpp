#include "core/DM.h"

#include "core/SchemaUpkeep.h"
#include "core/AvisoEncerravel.h"
#include "core/programa.h"
#include "core/tabelas.h"
#include "platform/db/Larguras.h"
#include "platform/db/Query.h"
#include "platform/db/Remoto.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/LimiteTexto.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Slot.h"

#include <QApplication>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <exception>
#include <memory>
#include <thread>
#include <unistd.h>

TDM* DM = nullptr;

TDM::TDM()
    : AcessoQuery(Database), ConfigQuery(Database), ConfigCliQuery(Database), NFEmitenteQuery(Database), GrupoFinQuery(Database)
{
    ConfigQuery.setSql(QStringLiteral("select * from config where empresa = :pempresa"));
    ConfigCliQuery.setSql(QStringLiteral("select * from configcli where empresa = :pempresa"));
    NFEmitenteQuery.setSql(QStringLiteral("select * from nfemitente where empresa = :pempresa"));
    fixas_ = {&AcessoQuery, &ConfigQuery, &ConfigCliQuery, &NFEmitenteQuery};
    DM = this;
    // the screens' text boxes take what the program's database columns hold
    ui::defineLarguras([](const QString& tabela, const QString& coluna) {
        return DM && DM->Database.connected() ? db::largura(DM->Database, tabela, coluna) : 0;
    });
}

TDM::~TDM()
{
    if (DM == this) {
        DM = nullptr;
        ui::setConexaoPerdida({});
        ui::defineLarguras({});
    }
}

QString TDM::reconecta()
{
    try {
        Database.reconnect();
        abre_tabelas();
    } catch (const db::Error& e) {
        return QStringLiteral("A conexão com o banco de dados foi perdida e não pôde ser refeita. Verifique a rede e se o "
                              "servidor do banco de dados está ligado; depois feche o programa e abra-o novamente.\n\n")
               + e.message();
    }
    return QStringLiteral("A conexão com o banco de dados foi perdida e foi refeita. O que ainda não tinha sido gravado "
                          "foi desfeito: confira os dados e repita a operação.");
}

namespace {

// Tables every version of the program has had and the upkeep never creates.
bool banco_do_programa(db::Database& db)
{
    const int n = db::scalar(db, QStringLiteral("select count(*) from rdb$relations where rdb$relation_name in ('EMPRESA', 'USUARIOS', 'CONFIG')"
                                                " and coalesce(rdb$system_flag, 0) = 0"))
                      .toInt();
    // the read ends here, before the upkeep, which may attach again with the database to itself
    db.transaction().commitRetaining();
    return n == 3;
}

// A server that accepts the connection and never answers keeps the client's attach waiting up to
// the start's check limit, or under -sc the client's own (minutes), where no event loop runs to take
// a SIGTERM or SIGINT. The attach runs on a thread of its own while the start waits as its other
// waits do; the end asked for meanwhile ends the process there, with the status of those waits:
// the attach cannot be called off, and nothing has been written yet.
void conecta_atendendo_ao_fim(db::Database& db, const db::ConnectParams& params)
{
    if (!db::remoto(params.path)) {
        db.connect(params);
        return;
    }
    struct Estado
    {
        std::atomic<bool> pronto{false};
        std::exception_ptr erro;
    };
    auto estado = std::make_shared<Estado>();
    std::thread conexao([&db, params, estado] {
        try {
            db.connect(params);
        } catch (...) {
            estado->erro = std::current_exception();
        }
        estado->pronto = true;
    });
    while (!estado->pronto) {
        if (!encerramento::espera(10)) {
            std::fflush(nullptr);
            ::_exit(1);
        }
    }
    conexao.join();
    if (estado->erro)
        std::rethrow_exception(estado->erro);
}

// The start's one box for a database it cannot work on, with the reason under it.
void falha_conexao(const QString& motivo)
{
    encerramento::avisa({QStringLiteral("Não foi possível realizar a comunicação com o banco de dados. "
                                        "Verifique as configurações ou entre em contato com o suporte da Marvo Divezuro.")
                             + QStringLiteral("\n\n") + motivo,
                         QStringLiteral("ATENÇÃO"), ui::Icon::Error, ui::Buttons::Ok});
}

} // namespace

bool TDM::DataModuleCreate(const QStringList& args)
{
    const db::ConnectParams params = parametros_conexao(arquivo_programa(QStringLiteral("config.ini")));
    semChecagem_ = !args.isEmpty() && args.first().trimmed() == QLatin1String("-sc");
    if (semChecagem_) {
        if (!Database.connected())
            conecta_atendendo_ao_fim(Database, params);
    } else {
        // a server that accepts and never answers must not leave the user minutes without a sign
        db::ConnectParams checagem = params;
        bool ok = false;
        const int espera = ini::IniFile::value(arquivo_programa(QStringLiteral("config.ini")), QStringLiteral("geral"),
                                               QStringLiteral("espera_conexao"))
                               .trimmed()
                               .toInt(&ok);
        checagem.connectTimeout = ok && espera > 0 ? espera : 15;
        QString motivo;
        if (checagem.path.trimmed().isEmpty()) {
            motivo = QStringLiteral("O arquivo config.ini não informa o banco de dados ([geral] base).");
        } else if (!Database.connected()) {
            const bool janelas = qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
            if (janelas)
                QApplication::setOverrideCursor(Qt::WaitCursor);
            bool aguarda = false;
            try {
                conecta_atendendo_ao_fim(Database, checagem);
            } catch (const db::Error& e) {
                // another start has the database to itself for the upkeep: this one waits for it
                aguarda = fechado_para_atualizacao(e);
                if (!aguarda)
                    motivo = e.message();
            }
            if (janelas)
                QApplication::restoreOverrideCursor();
            if (aguarda) {
                try {
                    if (!aguarda_outro_terminal(Database, checagem))
                        return false;
                } catch (const db::Error& e) {
                    motivo = e.message();
                }
            }
        }
        if (!motivo.isEmpty()) {
            // the Part's words, and under them why: a wrong path, a folder, a closed port
            falha_conexao(motivo);
            return false;
        }
    }
    ui::setConexaoPerdida([this](const db::Error&) { return reconecta(); });
    // config.ini pointing at another program's database: the upkeep would add its tables and
    // columns there and take it to itself. Nothing of it is touched.
    if (!semChecagem_) {
        QString motivo;
        try {
            if (!banco_do_programa(Database))
                motivo = QStringLiteral("O banco de dados %1 não é um banco do Zeltra5 (não tem as tabelas EMPRESA, USUARIOS e CONFIG). "
                                        "Nada foi alterado nele. Confira o banco informado no arquivo config.ini ([geral] base).")
                             .arg(params.path);
        } catch (const db::Error& e) {
            motivo = e.message();
        }
        if (!motivo.isEmpty()) {
            falha_conexao(motivo);
            Database.disconnect();
            return false;
        }
    }
    return atualiza_estrutura(Database, semChecagem_);
}

void TDM::registraTabelaFixa(db::Query* q, db::Query* after)
{
    auto it = std::find(fixas_.begin(), fixas_.end(), after);
    fixas_.insert(after && it != fixas_.end() ? it + 1 : fixas_.end(), q);
}

void TDM::abre_empresa(int empresa)
{
    empresa_ = empresa;
    for (db::Query* q : fixas_) {
        if (!q->paramNames().contains(QStringLiteral("PEMPRESA")))
            continue;
        q->close();
        q->bind(QStringLiteral("pempresa"), empresa);
        q->open();
    }
}

void TDM::abre_tabelas()
{
    for (db::Query* q : fixas_)
        if (!q->sql().isEmpty() && !q->isOpen() && q->allBound())
            q->open();
}

db::Record TDM::registro(const QString& tabela)
{
    const TabelaInfo* t = tabela_info(tabela);
    if (!t)
        throw db::Error(QStringLiteral("Tabela desconhecida: %1").arg(tabela));
    return db::Record(Database, QString::fromLatin1(t->tabela), QString::fromLatin1(t->id),
                      t->gerador ? QString() : QStringLiteral(""));
}
