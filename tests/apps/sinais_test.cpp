#include "apps/common/Inicio.h"
#include "apps/common/Sinais.h"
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

// The signal reaches the program's event loop, not a handler of the database client.
TEST(Sinais, TermAndIntReachTheEventLoop)
{
    QList<int> recebidos;
    trata_sinais_de_termino([&](int s) { recebidos << s; });
    for (int s : {SIGTERM, SIGINT}) {
        recebidos.clear();
        ::raise(s);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !recebidos.isEmpty(); }, 5000)) << s;
        EXPECT_EQ(recebidos, QList<int>{s});
    }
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

// A start that waits for a server or shows why it cannot go on ends when the system asks for the
// end (SIGTERM: a log-out, a service stop; SIGINT: Ctrl+C) as the start's other waits end: status 1,
// no database touched (the path behind the mute server names a real one). A server that accepts and
// never answers holds the connection under -sc for the client's own limit and in the normal start for
// its check's, here an hour; the failure boxes stay for ever without the signal (no one answers them
// here). Signalled in a box: nothing runs the program's events before it, so the signal reaches the
// program there.
TEST(Sinais, AStartWaitingOrShowingItsFailureEndsOnTermAndInt)
{
    struct Caso
    {
        const char* nome;
        QStringList args;
        bool mudo; // the base is behind a server that never answers; else a file that does not exist
    };
    const Caso casos[] = {
        {"-sc attaching to a mute server", {QStringLiteral("-sc")}, true},
        {"connection check on a mute server", {}, true},
        {"-sc: the box of the failed start", {QStringLiteral("-sc")}, false},
        {"the connection failure box", {}, false},
    };
    for (const Caso& c : casos)
        for (int sinal : {SIGTERM, SIGINT}) {
            SCOPED_TRACE(c.nome);
            SCOPED_TRACE(sinal);
            const QString pasta = instala(QStringLiteral("zeltra5-inicio-%1").arg(sinal));
            const QString banco = pasta + QStringLiteral("/DADOS5.FDB");
            QFile f(banco);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            const QByteArray antes = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
            f.close();
            QTcpServer mudo;
            ASSERT_TRUE(mudo.listen(QHostAddress::LocalHost));
            QFile ini(pasta + QStringLiteral("/config.ini"));
            ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
            ini.write((c.mudo ? QStringLiteral("[geral]\nbase=127.0.0.1/%1:%2\nespera_conexao=3600\n").arg(mudo.serverPort()).arg(banco)
                              : QStringLiteral("[geral]\nbase=%1/naoexiste/DADOS5.FDB\n").arg(pasta))
                          .toUtf8());
            ini.close();
            QProcess p;
            QProcessEnvironment amb = QProcessEnvironment::systemEnvironment();
            amb.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
            p.setProcessEnvironment(amb);
            p.start(pasta + QStringLiteral("/Zeltra5"), c.args);
            ASSERT_TRUE(p.waitForStarted(-1)) << p.errorString().toStdString();
            if (c.mudo) {
                // the start reaches this server and sends its request: from here it waits for the answer
                QTcpSocket* conexao = nullptr;
                ASSERT_TRUE(espera_enquanto_roda(p, [&] {
                    if (!conexao && (mudo.hasPendingConnections() || mudo.waitForNewConnection(0)))
                        conexao = mudo.nextPendingConnection();
                    return conexao && (conexao->bytesAvailable() > 0 || conexao->waitForReadyRead(0));
                })) << "the start ended before it asked this server: " << p.readAllStandardError().toStdString();
            } else {
                ASSERT_TRUE(espera_enquanto_roda(p, [&] { return trata_termino(p.processId()); }))
                    << "the start ended before it took the signals: " << p.readAllStandardError().toStdString();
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
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256), antes);
            f.close();
        }
}
