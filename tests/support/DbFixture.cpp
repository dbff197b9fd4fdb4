#include "tests/support/DbFixture.h"

#include "apps/common/Inicio.h"
#include "apps/common/NovoBanco.h"
#include "core/programa.h"
#include "platform/db/Consulta.h"
#include "platform/db/Query.h"
#include "platform/ini/IniFile.h"
#include "tests/support/Pastas.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QDateTime>
#include <QRegularExpression>

QString test_dir()
{
    static QString dir = [] {
        QString d = (pasta_temp() + QStringLiteral("/%1-%2"))
                        .arg(QCoreApplication::applicationName())
                        .arg(QCoreApplication::applicationPid());
        QDir().mkpath(d);
        return d;
    }();
    return dir;
}

QString template_database()
{
    // Made once per build of the program and shared by its runs: every folder of tests runs the
    // program again, and making a new database is most of a short run's time. A new build of the
    // program (another size or time) makes its own.
    static QString path = [] {
        const QFileInfo programa(QCoreApplication::applicationFilePath());
        const QString pasta = pasta_temp() + QStringLiteral("/modelos");
        QDir().mkpath(pasta);
        const QString nome = programa.fileName() + u'-';
        const QString p = QStringLiteral("%1/%2%3-%4.fdb")
                              .arg(pasta, nome)
                              .arg(programa.size())
                              .arg(programa.lastModified().toMSecsSinceEpoch());
        // the runs of one program that start together wait for the first one's database
        // as the program's start does: a test reaching the upkeep first finds the scripts there
        // also when another run made the database
        registra_scripts_do_banco();
        QLockFile trava(pasta + u'/' + programa.fileName() + QStringLiteral(".lock"));
        trava.setStaleLockTime(0);
        trava.lock();
        if (QFile::exists(p))
            return p;
        for (const QString& velho : QDir(pasta).entryList({nome + u'*'}, QDir::Files))
            if (pasta + u'/' + velho != p)
                QFile::remove(pasta + u'/' + velho);
        // made apart and put in place whole: a run that stops half-way leaves no half database
        const QString proprio = test_dir() + QStringLiteral("/template.fdb");
        QFile::remove(proprio);
        db::ConnectParams cp;
        cp.path = proprio;
        cria_banco(cp);
        if (!QFile::rename(proprio, p))
            return proprio;
        return p;
    }();
    return path;
}

void DbTest::SetUp()
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    QString name = QStringLiteral("%1.%2").arg(QString::fromUtf8(info->test_suite_name()),
                                               QString::fromUtf8(info->name()));
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")), QStringLiteral("_"));
    dir_ = test_dir() + u'/' + name;
    QDir(dir_).removeRecursively();
    QDir().mkpath(dir_);
    path = dir_ + QStringLiteral("/dados.fdb");
    ASSERT_TRUE(QFile::copy(template_database(), path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    if (anexa)
        db.connect(params());
}

void DbTest::TearDown()
{
    try {
        db.disconnect();
    } catch (...) {
    }
    QDir(dir_).removeRecursively();
}

db::ConnectParams DbTest::params() const
{
    db::ConnectParams p;
    p.path = path;
    return p;
}

std::unique_ptr<db::Database> DbTest::segundoTerminal() const
{
    auto other = std::make_unique<db::Database>();
    other->connect(params());
    return other;
}

std::map<QString, qint64> linhas_por_tabela(db::Database& d)
{
    std::map<QString, qint64> r;
    for (const QVariantMap& t : db::le_linhas(d, QStringLiteral("select trim(rdb$relation_name) as nome from rdb$relations"
                                                                 " where rdb$system_flag = 0 and rdb$view_blr is null"), {}))
        r[t.value(QStringLiteral("NOME")).toString()] =
            db::scalar(d, QStringLiteral("select count(*) from \"%1\"").arg(t.value(QStringLiteral("NOME")).toString())).toLongLong();
    return r;
}

DmTest::DmTest()
{
    anexa = false; // the program's own connection is the first terminal
}
DmTest::~DmTest() = default;

void DmTest::SetUp()
{
    DbTest::SetUp();
    if (HasFatalFailure())
        return;
    define_pasta_programa(pasta());
    ini::IniFile::setValue(pasta() + QStringLiteral("/config.ini"), QStringLiteral("geral"), QStringLiteral("base"), path);
    programa = std::make_unique<Programa>();
    ASSERT_TRUE(inicia_programa(*programa, {QStringLiteral("-sc")}));
    programa->dm->abre_empresa(1);
}

void DmTest::TearDown()
{
    programa.reset();
    define_pasta_programa(QString());
    DbTest::TearDown();
}
