#include "apps/common/Inicio.h"
#include "apps/common/Sinais.h"
#include "core/upkeep/passos.h"
#include "platform/db/Query.h"
#include "tests/support/DbFixture.h"
#include "tests/support/Pastas.h"
#include "tests/support/Processo.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <csignal>
#include <functional>
#include <sys/syscall.h>

// The signal reaches the program's event loop, not a handler of the database client.
TEST(Sinais, TermAndIntReachTheEventLoop)
{
    QList<int> recebidos;
    trata_sinais_de_termino([&](int s) { recebidos << s; });
    for (int s : {SIGTERM, SIGINT}) {
        recebidos.clear();
        ::raise(s);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !recebidos.isEmpty(); }, 60000)) << s;
        EXPECT_EQ(recebidos, QList<int>{s});
    }
}

// The database client puts its own handler in front at its first attach; its stop then runs on a
// thread of its own that crashed a process ending on the signal. In a fresh process (the death
// test's), the program's handler is the one in place after the first attach, failed or not.
TEST(Sinais, TheProgramsHandlerStaysInFrontAfterTheClientsFirstAttach)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const QString banco = template_database();
    EXPECT_EXIT(
        {
            trata_sinais_de_termino([](int) {});
            auto tratador = [](int s) {
                struct sigaction atual = {};
                ::sigaction(s, nullptr, &atual);
                return reinterpret_cast<void*>(atual.sa_handler);
            };
            void* nosso = tratador(SIGTERM);
            db::Database falha;
            try {
                falha.connect({QStringLiteral("/nao/existe/BANCO.FDB")});
            } catch (const db::Error&) {
            }
            const bool depoisDaFalha = tratador(SIGTERM) == nosso && tratador(SIGINT) == nosso;
            db::Database db;
            db.connect({banco});
            const bool depoisDoAnexo = tratador(SIGTERM) == nosso && tratador(SIGINT) == nosso;
            db.disconnect();
            std::_Exit(depoisDaFalha && depoisDoAnexo ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "");
}

class EncerraPorSinalTest : public DmTest {};

// As closing the main window: what is pending is rolled back and the database detached.
TEST_F(EncerraPorSinalTest, RollsBackWhatIsPendingAndDetaches)
{
    db::execute(DM->Database, QStringLiteral("insert into empresa (idempresa, razao) values (7, 'PENDENTE')"));
    encerra_por_sinal(*programa);
    EXPECT_FALSE(DM->Database.connected());
    auto outro = segundoTerminal();
    EXPECT_EQ(db::scalar(*outro, QStringLiteral("select count(*) from empresa where idempresa = 7")).toInt(), 0);
}

namespace {

// Zeltra5 in a folder of its own (it reads config.ini beside itself) over a copy of the template.
QString instala(const QString& nome)
{
    const QString pasta = test_dir() + u'/' + nome;
    QDir(pasta).removeRecursively();
    QDir().mkpath(pasta);
    EXPECT_TRUE(QFile::copy(pasta_build() + QStringLiteral("/bin/Zeltra5"), pasta + QStringLiteral("/Zeltra5")));
    EXPECT_TRUE(QFile::copy(template_database(), pasta + QStringLiteral("/DADOS5.FDB")));
    QFile::setPermissions(pasta + QStringLiteral("/DADOS5.FDB"), QFile::ReadOwner | QFile::WriteOwner);
    QFile ini(pasta + QStringLiteral("/config.ini"));
    EXPECT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(QStringLiteral("[geral]\nbase=%1/DADOS5.FDB\nlogin_usuario=1\nlogin_empresa=1\n").arg(pasta).toUtf8());
    return pasta;
}

// Whether process `pid` holds the file open.
bool abriu(qint64 pid, const QString& arquivo)
{
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QFileInfo& fd : fds.entryInfoList(QDir::Files | QDir::System))
        if (fd.symLinkTarget() == arquivo)
            return true;
    return false;
}

} // namespace

// A desktop log-out (SIGTERM) or Ctrl+C (SIGINT) ends the real program while its login is up.
TEST(Sinais, Zeltra5EndsCleanlyOnTermAndInt)
{
    for (int sinal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sinal);
        const QString pasta = instala(QStringLiteral("zeltra5-%1").arg(sinal));
        QProcess p;
        QProcessEnvironment amb = QProcessEnvironment::systemEnvironment();
        amb.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(amb);
        p.start(pasta + QStringLiteral("/Zeltra5"), {QStringLiteral("-sc")});
        ASSERT_TRUE(p.waitForStarted(-1)) << p.errorString().toStdString();
        // Before it connects the default action would end it anyway: wait for the connection,
        // then signal until it ends (its handler comes right after the connection).
        EXPECT_TRUE(espera_enquanto_roda(p, [&] { return abriu(p.processId(), pasta + QStringLiteral("/DADOS5.FDB")); })) << "the program ended before it opened its database";
        // signalled again until it ends: the first may come before its handler is in place
        do
            ::kill(pid_t(p.processId()), sinal);
        while (!p.waitForFinished(500));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        // detached: the database opens (an embedded engine keeps it while attached)
        db::Database db;
        ASSERT_NO_THROW(db.connect({pasta + QStringLiteral("/DADOS5.FDB")}));
        EXPECT_EQ(db::scalar(db, QStringLiteral("select count(*) from empresa")).toInt(), 1);
    }
}

namespace {

// Whether process `pid` has its own handlers on SIGTERM and SIGINT (until then their default
// action would end it, not the program).
bool trata_termino(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& linha : status.readAll().split('\n'))
        if (linha.startsWith("SigCgt:")) {
            const quint64 mascara = linha.mid(7).trimmed().toULongLong(nullptr, 16);
            const quint64 ambos = (quint64(1) << (SIGTERM - 1)) | (quint64(1) << (SIGINT - 1));
            return (mascara & ambos) == ambos;
        }
    return false;
}

} // namespace

namespace {

// Whether the main thread of process `pid` waits in an event loop for what comes next: poll(2)
// with a timeout. The start's splash looks at its events without waiting for them, so in a start
// that is a box up.
bool espera_em_caixa(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/syscall").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // the call's number, then its arguments: poll's third is the timeout
    const QList<QByteArray> campos = f.readAll().simplified().split(' ');
#ifdef SYS_poll
    return campos.size() > 3 && campos[0] == QByteArray::number(SYS_poll) && campos[3] != "0x0";
#else
    return true; // no poll(2) here to look for: signalled as soon as the handlers are in place
#endif
}

// What a start's upkeep would change: the catalogue, the level and mark it keeps, and whether the
// database is open to everyone.
QStringList retrato(db::Database& db)
{
    QStringList r;
    for (const char* sql :
         {"select trim(rf.rdb$relation_name) || '.' || trim(rf.rdb$field_name) || ' ' || f.rdb$field_type"
          " || ' ' || coalesce(f.rdb$field_length, 0) from rdb$relation_fields rf"
          " join rdb$fields f on f.rdb$field_name = rf.rdb$field_source where coalesce(rf.rdb$system_flag, 0) = 0",
          "select 'INDICE ' || trim(rdb$index_name) || ' ' || coalesce(rdb$index_inactive, 0) from rdb$indices"
          " where coalesce(rdb$system_flag, 0) = 0",
          "select 'GATILHO ' || trim(rdb$trigger_name) || ' ' || coalesce(rdb$trigger_inactive, 0) || ' '"
          " || hash(rdb$trigger_source) from rdb$triggers where coalesce(rdb$system_flag, 0) = 0",
          "select 'GERADOR ' || trim(rdb$generator_name) from rdb$generators where coalesce(rdb$system_flag, 0) = 0",
          "select 'NIVEL ' || coalesce(nivel, -1) || ' ' || coalesce(exclusivo, 0) from nivelestrutura",
          "select 'DESLIGAMENTO ' || mon$shutdown_mode from mon$database"}) {
        db::Query q(db, QString::fromLatin1(sql));
        q.open();
        for (const db::Row& l : q.fetchAll())
            r << l[0].toString();
    }
    db.transaction().commit();
    r.sort();
    return r;
}

void executa(db::Database& db, std::initializer_list<const char*> sqls)
{
    for (const char* sql : sqls) {
        db.executeImmediate(QString::fromLatin1(sql));
        db.transaction().commit();
    }
}

void define_nivel(db::Database& db, int nivel)
{
    db::execute(db, QStringLiteral("update or insert into nivelestrutura (id, nivel) values (1, :n) matching (id)"),
                {{QStringLiteral("n"), nivel}});
    db.transaction().commit();
}

} // namespace

// A start that waits for a server or shows why it cannot go on ends when the system asks for the
// end (SIGTERM: a log-out, a service stop; SIGINT: Ctrl+C) as the start's other waits end: status 1,
// no database touched (the path behind the mute server names a real one). A server that accepts and
// never answers holds the connection under -sc for the client's own limit and in the normal start for
// its check's, here an hour; the failure boxes stay for ever without the signal (no one answers them
// here). Signalled in a box: nothing runs the program's events before it, so the signal reaches the
// program there.
// The upkeep's boxes end it the same way, signalled once the box is up, and no step of the upkeep
// runs after them: a refused adding step leaves the changing steps due (an index taken away) undone.
TEST(Sinais, AStartWaitingOrShowingItsFailureEndsOnTermAndInt)
{
    enum class Base {
        Muda, // behind a server that never answers
        Ausente, // a file that does not exist
        Propria, // the start's own, as `prepara` leaves it, its upkeep showing a box
    };
    struct Caso
    {
        const char* nome;
        QStringList args;
        Base base;
        std::function<void(db::Database&)> prepara = {};
        const char* config = ""; // more of config.ini's [geral]
    };
    const Caso casos[] = {
        {"-sc attaching to a mute server", {QStringLiteral("-sc")}, Base::Muda},
        {"connection check on a mute server", {}, Base::Muda},
        {"-sc: the box of the failed start", {QStringLiteral("-sc")}, Base::Ausente},
        {"the connection failure box", {}, Base::Ausente},
        {"the upkeep due to a user who is neither owner nor SYSDBA", {}, Base::Propria,
         [](db::Database& db) {
             executa(db, {"GRANT SELECT ON NIVELESTRUTURA TO PUBLIC"});
             define_nivel(db, NIVEL_ESTRUTURA - 1);
         },
         "usuario_base=OUTRO\nsenha_base=outra\n"},
        {"a database a newer version brought forward", {}, Base::Propria,
         [](db::Database& db) { define_nivel(db, NIVEL_ESTRUTURA + 1); }},
        {"a refused adding step, changing steps due", {}, Base::Propria,
         [](db::Database& db) {
             // a view holds the name of a table the upkeep makes
             executa(db, {"DROP INDEX OSHIST_IDX_IDORDEM", "DROP TABLE OSHIST",
                          "CREATE VIEW OSHIST (X) AS SELECT IDEMPRESA FROM EMPRESA", "DROP INDEX CLIENTES_IDX_UF"});
         }},
        {"a changing step refused with the database to itself", {}, Base::Propria,
         [](db::Database& db) {
             // the clients' notes as older databases keep them, and a view of the shop's on them
             executa(db, {"ALTER TABLE CLIENTES ADD ANOTACOES_VELHA VARCHAR(5000)", "ALTER TABLE CLIENTES DROP ANOTACOES",
                          "ALTER TABLE CLIENTES ALTER ANOTACOES_VELHA TO ANOTACOES",
                          "CREATE VIEW NOTAS_DA_LOJA AS SELECT IDCLIENTE, ANOTACOES FROM CLIENTES"});
         }},
    };
    for (const Caso& c : casos)
        for (int sinal : {SIGTERM, SIGINT}) {
            SCOPED_TRACE(c.nome);
            SCOPED_TRACE(sinal);
            const QString pasta = instala(QStringLiteral("zeltra5-inicio-%1").arg(sinal));
            const QString banco = pasta + QStringLiteral("/DADOS5.FDB");
            QStringList antes;
            if (c.base == Base::Propria) {
                db::Database db;
                db.connect({banco});
                c.prepara(db);
                antes = retrato(db);
                db.disconnect();
            }
            QFile f(banco);
            const auto resumo = [&] {
                EXPECT_TRUE(f.open(QIODevice::ReadOnly));
                const QByteArray h = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
                f.close();
                return h;
            };
            // the upkeep's own connection writes the file's header: its catalogue is compared instead
            const QByteArray bytes = c.base == Base::Propria ? QByteArray() : resumo();
            QTcpServer mudo;
            ASSERT_TRUE(mudo.listen(QHostAddress::LocalHost));
            QFile ini(pasta + QStringLiteral("/config.ini"));
            ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
            switch (c.base) {
            case Base::Muda:
                ini.write(QStringLiteral("[geral]\nbase=127.0.0.1/%1:%2\nespera_conexao=3600\n").arg(mudo.serverPort()).arg(banco).toUtf8());
                break;
            case Base::Ausente:
                ini.write(QStringLiteral("[geral]\nbase=%1/naoexiste/DADOS5.FDB\n").arg(pasta).toUtf8());
                break;
            case Base::Propria:
                ini.write(QStringLiteral("[geral]\nbase=%1\n%2").arg(banco, QString::fromLatin1(c.config)).toUtf8());
                break;
            }
            ini.close();
            QProcess p;
            QProcessEnvironment amb = QProcessEnvironment::systemEnvironment();
            amb.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
            p.setProcessEnvironment(amb);
            p.start(pasta + QStringLiteral("/Zeltra5"), c.args);
            ASSERT_TRUE(p.waitForStarted(-1)) << p.errorString().toStdString();
            switch (c.base) {
            case Base::Muda: {
                // the start reaches this server and sends its request: from here it waits for the answer
                QTcpSocket* conexao = nullptr;
                ASSERT_TRUE(espera_enquanto_roda(p, [&] {
                    if (!conexao && (mudo.hasPendingConnections() || mudo.waitForNewConnection(0)))
                        conexao = mudo.nextPendingConnection();
                    return conexao && (conexao->bytesAvailable() > 0 || conexao->waitForReadyRead(0));
                })) << "the start ended before it asked this server: " << p.readAllStandardError().toStdString();
                break;
            }
            case Base::Ausente:
                ASSERT_TRUE(espera_enquanto_roda(p, [&] { return trata_termino(p.processId()); }))
                    << "the start ended before it took the signals: " << p.readAllStandardError().toStdString();
                break;
            case Base::Propria:
                ASSERT_TRUE(espera_enquanto_roda(p, [&] { return trata_termino(p.processId()) && espera_em_caixa(p.processId()); }))
                    << "the start ended before its box: " << p.readAllStandardError().toStdString();
                break;
            }
            ::kill(pid_t(p.processId()), sinal);
            // a generous bound only for a start that never ends: the end is the event waited for
            if (!p.waitForFinished(120000)) {
                p.kill();
                p.waitForFinished(-1);
                ADD_FAILURE() << "the start went on after the signal";
                continue;
            }
            EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(p.exitCode(), 1) << p.readAllStandardError().toStdString();
            if (c.base == Base::Propria) {
                db::Database db;
                db.connect({banco});
                const QStringList depois = retrato(db);
                QStringList mudou;
                for (const QString& l : antes)
                    if (!depois.contains(l))
                        mudou << QStringLiteral("- ") + l;
                for (const QString& l : depois)
                    if (!antes.contains(l))
                        mudou << QStringLiteral("+ ") + l;
                EXPECT_TRUE(mudou.isEmpty()) << mudou.join(u'\n').toStdString();
            } else {
                EXPECT_EQ(resumo(), bytes);
            }
        }
}
