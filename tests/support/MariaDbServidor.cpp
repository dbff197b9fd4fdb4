/*
 * Runs a private MariaDB server for the tests, created at first use and stopped after the last
 * test. The constructor fills a temporary data folder, starts the server on a free loopback port
 * and creates the test account. Each call to novoBanco then gives a separate database that this
 * account may use. The SQL issued here goes through the command-line client as root over the Unix
 * socket, and linhas turns its text output back into rows.
 */
#include "tests/support/MariaDbServidor.h"

#include "tests/support/Processo.h"

#include <QDir>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

struct MariaDbServidor::Dados
{
    // Declared before the process, so it is destroyed after it: the folder is removed only once
    // the QProcess is gone.
    QTemporaryDir pasta{QDir::tempPath() + QStringLiteral("/zeltra-mariadb-XXXXXX")};
    QProcess servidor;
    int bancos = 0;
    QString socket() const { return pasta.path() + QStringLiteral("/mysqld.sock"); }
};

namespace {

MariaDbServidor* unico = nullptr;

// mariadbd refuses to run as root unless told to
QStringList comoUsuario()
{
    return ::geteuid() == 0 ? QStringList{QStringLiteral("--user=root")} : QStringList{};
}

int portaLivre()
{
    QTcpServer s;
    // Port 0 lets the system choose. The listener closes on return, which frees the port for the
    // server but also for other processes.
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

// Runs a client program to its end, feeding it `entrada`. Returns its standard output when it
// exits with 0, otherwise its error text; `rc` is -1 after a crash.
QString rodaCliente(const QString& programa, const QStringList& args, const QByteArray& entrada, int* rc)
{
    QProcess p;
    p.start(programa, args);
    p.write(entrada);
    // Gives the client its end of input; without it, mariadb would go on waiting for more
    // commands.
    p.closeWriteChannel();
    EXPECT_TRUE(terminou(p));
    *rc = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    const QByteArray err = p.readAllStandardError();
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    return *rc == 0 ? out : QString::fromUtf8(err);
}

// the client's batch output escapes these inside a field
QString desescapa(const QString& s)
{
    QString r;
    r.reserve(s.size());
    // A backslash and the character after it are consumed together, so an escaped backslash
    // followed by n yields a backslash and n, not a line break. A lone backslash at the end is
    // kept.
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == u'\\' && i + 1 < s.size()) {
            const QChar c = s[++i];
            r += c == u'n' ? QChar(u'\n') : c == u't' ? QChar(u'\t') : c == u'0' ? QChar(u'\0') : c == u'r' ? QChar(u'\r') : c;
        } else {
            r += s[i];
        }
    }
    return r;
}

} // namespace

// Stops the server once the tests are over, while the application still runs.
class MariaDbAmbiente : public ::testing::Environment
{
public:
    void TearDown() override { MariaDbServidor::encerra(); }
};

// Runs during static initialisation, so the environment is registered before the tests start.
// GoogleTest owns the object and deletes it.
[[maybe_unused]] static ::testing::Environment* const registro = ::testing::AddGlobalTestEnvironment(new MariaDbAmbiente);

MariaDbServidor& MariaDbServidor::instancia()
{
    // Created on demand, so a test program that never asks for the server does not pay for its
    // installation.
    if (!unico)
        unico = new MariaDbServidor;
    return *unico;
}

void MariaDbServidor::encerra()
{
    delete unico;
    // Null again, so a repeated call deletes nothing.
    unico = nullptr;
}

MariaDbServidor::MariaDbServidor() : d_(new Dados)
{
    int rc = 0;
    // temporary files in the server's own folder, apart from the other test programs' servers
    const QString tmp = d_->pasta.path() + QStringLiteral("/tmp");
    QDir().mkpath(tmp);
    // The "normal" method gives root a login without a password, which the later clients use;
    // socket authentication would tie it to the system user running the tests.
    const QString saida = rodaCliente(QStringLiteral("mariadb-install-db"),
                                      QStringList{QStringLiteral("--no-defaults"), QStringLiteral("--datadir=") + d_->pasta.path() + QStringLiteral("/dados"),
                                                  QStringLiteral("--auth-root-authentication-method=normal"), QStringLiteral("--skip-test-db"),
                                                  QStringLiteral("--skip-name-resolve"), QStringLiteral("--tmpdir=") + tmp}
                                          + comoUsuario(),
                                      {}, &rc);
    if (rc != 0) {
        ADD_FAILURE() << "mariadb-install-db: " << saida.toStdString();
        return;
    }
    // a port taken between the choice and the start: another one
    for (int tentativa = 0; tentativa < 5 && !ativo(); ++tentativa) {
        porta_ = portaLivre();
        inicia();
    }
    if (!ativo())
        return;
    // The host is an address because the server runs with --skip-name-resolve and matches clients
    // by IP, not by name.
    sql({}, QStringLiteral("CREATE USER '%1'@'127.0.0.1' IDENTIFIED BY '%2';").arg(usuario(), senha()));
}

MariaDbServidor::~MariaDbServidor()
{
    para();
    delete d_;
}

bool MariaDbServidor::ativo() const { return d_->servidor.state() == QProcess::Running; }

// Answers true at once when the server already runs. After para() it starts again on the same port
// and data folder, so databases made earlier are still there.
bool MariaDbServidor::inicia()
{
    if (ativo() || porta_ <= 0)
        return ativo();
    const QString p = d_->pasta.path();
    d_->servidor.setProgram(QStringLiteral("/usr/sbin/mariadbd"));
    d_->servidor.setArguments(QStringList{QStringLiteral("--no-defaults"), QStringLiteral("--datadir=") + p + QStringLiteral("/dados"),
                                          QStringLiteral("--socket=") + d_->socket(), QStringLiteral("--pid-file=") + p + QStringLiteral("/mysqld.pid"),
                                          QStringLiteral("--port=%1").arg(porta_), QStringLiteral("--bind-address=127.0.0.1"),
                                          QStringLiteral("--skip-name-resolve"), QStringLiteral("--skip-log-bin"),
                                          QStringLiteral("--log-error=") + p + QStringLiteral("/erro.log"), QStringLiteral("--tmpdir=") + p + QStringLiteral("/tmp"),
                                          QStringLiteral("--character-set-server=utf8mb4"), QStringLiteral("--collation-server=utf8mb4_general_ci"),
                                          QStringLiteral("--innodb-buffer-pool-size=64M"), QStringLiteral("--innodb-flush-log-at-trx-commit=2")}
                                  + comoUsuario());
    // a test program that dies takes its server with it
    d_->servidor.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    d_->servidor.start();
    if (!d_->servidor.waitForStarted(-1))
        return false;
    // until it answers, or it has ended
    while (ativo()) {
        int rc = 0;
        // A running process may not accept connections yet, so the ping decides. If the server
        // exits instead, for example because its port was taken, the loop ends through ativo().
        rodaCliente(QStringLiteral("mariadb-admin"),
                    {QStringLiteral("--no-defaults"), QStringLiteral("--socket=") + d_->socket(), QStringLiteral("--user=root"),
                     QStringLiteral("--connect-timeout=2"), QStringLiteral("ping")},
                    {}, &rc);
        if (rc == 0)
            return true;
        QThread::msleep(100);
    }
    QFile log(p + QStringLiteral("/erro.log"));
    log.open(QIODevice::ReadOnly);
    if (ativo()) {
        d_->servidor.kill();
        d_->servidor.waitForFinished(-1);
    }
    ADD_FAILURE() << "mariadbd did not start: " << log.readAll().right(2000).toStdString();
    return false;
}

void MariaDbServidor::para()
{
    if (!ativo())
        return;
    // SIGTERM asks for an orderly shutdown. The unlimited wait keeps the data folder in place
    // until the server has finished writing, and lets a later inicia() find its files released.
    d_->servidor.terminate();
    d_->servidor.waitForFinished(-1);
}

QString MariaDbServidor::novoBanco()
{
    // The counter grows before use, so the names run teste_1, teste_2 and so on, without repeats
    // during the server's life.
    const QString nome = QStringLiteral("teste_%1").arg(++d_->bancos);
    sql({}, QStringLiteral("CREATE DATABASE `%1`; GRANT ALL ON `%1`.* TO '%2'@'127.0.0.1';").arg(nome, usuario()));
    return nome;
}

QString MariaDbServidor::sql(const QString& banco, const QString& comandos)
{
    // Batch mode without column names prints one line per row with tabs between fields, the form
    // linhas() splits. The character set matches the UTF-8 bytes sent and read.
    QStringList args{QStringLiteral("--no-defaults"), QStringLiteral("--socket=") + d_->socket(), QStringLiteral("--user=root"),
                     QStringLiteral("--default-character-set=utf8mb4"), QStringLiteral("--batch"), QStringLiteral("--skip-column-names")};
    // With no name the client starts without a default database, as needed for CREATE USER and
    // CREATE DATABASE.
    if (!banco.isEmpty())
        args << banco;
    int rc = 0;
    const QString r = rodaCliente(QStringLiteral("mariadb"), args, comandos.toUtf8(), &rc);
    EXPECT_EQ(rc, 0) << r.toStdString() << "\n" << comandos.left(500).toStdString();
    // A failed command has already failed the test by now; the null string makes linhas() return
    // an empty list rather than parse the error text.
    return rc == 0 ? r : QString();
}

QList<QStringList> MariaDbServidor::linhas(const QString& banco, const QString& consulta)
{
    QList<QStringList> r;
    const QString texto = sql(banco, consulta);
    // Skipping empty parts drops the piece after the final line break, which is not a row.
    for (const QString& linha : texto.split(u'\n', Qt::SkipEmptyParts)) {
        QStringList campos;
        // Split first, unescape afterwards: a tab inside a value is still a backslash and t here,
        // so it cannot pass for a separator. An SQL NULL arrives as the text NULL.
        for (const QString& c : linha.split(u'\t'))
            campos << desescapa(c);
        r << campos;
    }
    return r;
}
