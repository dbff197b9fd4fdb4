#include "platform/db/Query.h"
#include "tests/support/DbFixture.h"
#include "tests/support/Pastas.h"
#include "tests/support/Processo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <csignal>
#include <sys/resource.h>

namespace {

struct Saida
{
    int codigo = -1; // -1: did not end normally
    QString erros;
};

// Runs zeltra-db as a user would; `limite` caps the size of any file it writes (a full disk).
Saida zeltraDb(const QStringList& args, const QProcessEnvironment& ambiente = QProcessEnvironment::systemEnvironment(),
               qint64 limite = 0)
{
    QProcess p;
    p.setProcessEnvironment(ambiente);
    if (limite > 0)
        p.setChildProcessModifier([limite] {
            const struct rlimit r = {rlim_t(limite), rlim_t(limite)};
            ::setrlimit(RLIMIT_FSIZE, &r);
            ::signal(SIGXFSZ, SIG_IGN); // a write past the cap fails instead of ending the program
        });
    p.start(pasta_build() + QStringLiteral("/bin/zeltra-db"), args);
    EXPECT_TRUE(terminou(p));
    Saida s;
    if (p.exitStatus() == QProcess::NormalExit)
        s.codigo = p.exitCode();
    s.erros = QString::fromUtf8(p.readAllStandardError()).trimmed();
    return s;
}

QString pastaNova(const QString& nome)
{
    const QString d = test_dir() + u'/' + nome;
    QDir(d).removeRecursively();
    QDir().mkpath(d);
    return d;
}

int empresas(const QString& banco)
{
    db::Database db;
    db.connect({banco});
    return db::scalar(db, QStringLiteral("select count(*) from empresa")).toInt();
}

} // namespace

TEST(ZeltraDb, RefusesIncompleteArgumentsWithTheUsageLine)
{
    const QString banco = pastaNova(QStringLiteral("argumentos")) + QStringLiteral("/NOVO.FDB");
    const QStringList casos[] = {
        {},
        {QStringLiteral("create")},
        {QStringLiteral("create"), banco, QStringLiteral("SYSDBA")}, // a user without a password
        {QStringLiteral("create"), banco, QStringLiteral("SYSDBA"), QStringLiteral("senha"), QStringLiteral("mais")},
        {QStringLiteral("criar"), banco},
        {QStringLiteral("demo")},
        {QStringLiteral("create"), QString()},
        {QStringLiteral("create"), QStringLiteral("  ")},
        {QStringLiteral("create"), QString(), QStringLiteral("SYSDBA"), QStringLiteral("senha")},
    };
    for (const QStringList& args : casos) {
        SCOPED_TRACE(args.join(u' ').toStdString());
        const Saida s = zeltraDb(args);
        EXPECT_EQ(s.codigo, 2);
        EXPECT_EQ(s.erros, QStringLiteral("uso: zeltra-db create|demo <banco> [usuario senha]"));
        EXPECT_FALSE(QFileInfo::exists(banco));
    }
}

// The path reaches Firebird as UTF-8 whatever the locale: an accented folder under LC_ALL=C.
TEST(ZeltraDb, CreatesADatabaseInAnAccentedFolderUnderTheCLocale)
{
    const QString banco = pastaNova(QStringLiteral("Gestão São João")) + QStringLiteral("/Relatórios.fdb");
    QProcessEnvironment c = QProcessEnvironment::systemEnvironment();
    c.remove(QStringLiteral("LANG"));
    c.remove(QStringLiteral("LC_CTYPE"));
    c.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    const Saida s = zeltraDb({QStringLiteral("create"), banco}, c);
    EXPECT_EQ(s.codigo, 0) << s.erros.toStdString();
    ASSERT_TRUE(QFileInfo::exists(banco)) << s.erros.toStdString();
    EXPECT_EQ(empresas(banco), 1);
}

// A database that could not be finished (the disk filled up at any point of its making) is not
// left under its name, so the next run creates it instead of refusing it as existing.
TEST(ZeltraDb, FailureHalfwayLeavesNoFileBehind)
{
    const qint64 completo = QFileInfo(template_database()).size();
    ASSERT_GT(completo, 3 << 20); // room for the engine's own lock file below the cap
    const QString banco = pastaNova(QStringLiteral("disco cheio")) + QStringLiteral("/NOVO.FDB");
    for (int sextos : {3, 4, 5}) {
        SCOPED_TRACE(sextos);
        const Saida cheio = zeltraDb({QStringLiteral("create"), banco}, QProcessEnvironment::systemEnvironment(),
                                     completo * sextos / 6);
        EXPECT_NE(cheio.codigo, 0);
        EXPECT_FALSE(QFileInfo::exists(banco));
    }
    const Saida depois = zeltraDb({QStringLiteral("create"), banco});
    EXPECT_EQ(depois.codigo, 0) << depois.erros.toStdString();
    EXPECT_EQ(empresas(banco), 1);
    EXPECT_EQ(QDir(QFileInfo(banco).path()).entryList(QDir::Files), QStringList{QStringLiteral("NOVO.FDB")});
}

// "create" makes an empty company; "demo" the same company ready to sell, buy and service.
TEST(ZeltraDb, DemoAddsTheFirstDaysRegistersWhereCreateAddsNone)
{
    const QString pasta = pastaNova(QStringLiteral("demo"));
    const char* contagens = "select (select count(*) from planodeconta), (select count(*) from grupofin where tipo = 'ES'),"
                            " (select count(*) from codpagto), (select count(*) from contas), (select count(*) from ostipo),"
                            " (select count(*) from clientes), (select count(*) from produtos), (select count(*) from servicos)"
                            " from rdb$database";
    struct Caso
    {
        const char* comando;
        QString contagem;
    } casos[] = {{"create", QStringLiteral("0|0|0|0|0|0|0|0")}, {"demo", QStringLiteral("7|6|2|2|3|3|5|3")}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.comando);
        const QString banco = pasta + u'/' + QString::fromLatin1(c.comando) + QStringLiteral(".fdb");
        const Saida s = zeltraDb({QString::fromLatin1(c.comando), banco});
        ASSERT_EQ(s.codigo, 0) << s.erros.toStdString();
        db::Database db;
        db.connect({banco});
        db::Query q(db, QString::fromLatin1(contagens));
        q.open();
        QStringList v;
        for (int i = 0; i < 8; ++i)
            v << q.value(i).toString();
        EXPECT_EQ(v.join(u'|'), c.contagem);
    }
}
