#include "apps/common/Inicio.h"
#include "apps/common/Sinais.h"
#include "platform/db/Query.h"
#include "tests/support/DbFixture.h"
#include "tests/support/Pastas.h"
#include "tests/support/Processo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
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
