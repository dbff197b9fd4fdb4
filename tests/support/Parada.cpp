#include "tests/support/Parada.h"

#include "platform/db/Database.h"
#include "tests/support/DbFixture.h"

#include <QDir>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <sys/wait.h>

namespace parada {

namespace {

const char* const kPonto = "ZELTRA_PARADA";
// a bound on the stops, each a process of the test program: a work this long wants a smaller fixture
constexpr int kMaximoDeInstrucoes = 200;

QByteArray variavel(const char* nome) { return QByteArray("ZELTRA_PARADA_") + nome; }

[[noreturn]] void mata() { ::raise(SIGKILL); std::_Exit(9); }

// In the stopped process: the hooks that end it at the point the test's process named.
void arma(db::Database& db)
{
    const QList<QByteArray> p = qgetenv(kPonto).split(':');
    const Onde onde = static_cast<Onde>(p.value(0).toInt());
    if (onde == Onde::Instrucao) {
        db::setStatementHook([n = p.value(1).toInt()](db::Database&, const QString&) mutable {
            if (--n == 0)
                mata();
        });
    } else {
        db::setCommitHook([onde, banco = &db] {
            if (onde == Onde::DepoisDoCommit) {
                // clearing the hook ends this lambda: what it needs is taken first
                db::Transaction& t = banco->transaction();
                db::setCommitHook({});
                t.commitRetaining();
            }
            mata();
        });
    }
}

} // namespace

bool no_filho()
{
    // read once: the test's own process sets the variable for each stopped one it starts
    static const bool filho = qEnvironmentVariableIsSet(kPonto);
    return filho;
}

QString partilhado(const char* nome, const QString& valor)
{
    if (no_filho())
        return qEnvironmentVariable(variavel(nome).constData());
    qputenv(variavel(nome).constData(), valor.toUtf8());
    return valor;
}

Fim roda(const Ponto& p, const QString& base, const std::function<void(db::Database&)>& trabalho)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const bool filho = no_filho();
    if (!filho)
        qputenv(kPonto, QByteArray::number(static_cast<int>(p.onde)) + ':' + QByteArray::number(p.instrucao));
    int estado = 0;
    EXPECT_EXIT(
        {
            // killed, it never removes its own test folder (a copy of the database each time)
            QDir(test_dir()).removeRecursively();
            try {
                db::Database db;
                db.connect({base});
                arma(db);
                trabalho(db);
            } catch (const std::exception& e) {
                fprintf(stderr, "%s\n", e.what());
                std::_Exit(3);
            }
            std::_Exit(0);
        },
        [&estado](int e) {
            estado = e;
            // another end shows the stopped process's own output
            return (WIFSIGNALED(e) && WTERMSIG(e) == SIGKILL) || (WIFEXITED(e) && WEXITSTATUS(e) == 0);
        },
        "");
    if (filho)
        return Fim::Parado; // a death test that is not this process's own: the loop goes on
    qunsetenv(kPonto);
    if (WIFSIGNALED(estado) && WTERMSIG(estado) == SIGKILL)
        return Fim::Parado;
    if (WIFEXITED(estado) && WEXITSTATUS(estado) == 0)
        return Fim::Terminou;
    ADD_FAILURE() << "the stopped work failed on its own (status " << estado << ")";
    return Fim::Falhou;
}

int em_cada_passo(const QString& base, const std::function<void(db::Database&)>& trabalho, const std::function<void()>& prepara,
                  const std::function<void(const std::string& onde, bool terminou)>& confere)
{
    int paradas = 0;
    for (int n = 1;; ++n) {
        if (n > kMaximoDeInstrucoes) {
            ADD_FAILURE() << "the work still ran after " << kMaximoDeInstrucoes << " statements";
            return paradas;
        }
        if (!no_filho())
            prepara();
        const Fim fim = roda({Onde::Instrucao, n}, base, trabalho);
        if (no_filho())
            continue; // the stopped process runs up to its own stop, which ends it
        if (fim == Fim::Falhou)
            return paradas;
        confere("antes da instrução " + std::to_string(n), fim == Fim::Terminou);
        if (fim == Fim::Terminou)
            break;
        ++paradas;
    }
    for (const Onde onde : {Onde::Commit, Onde::DepoisDoCommit}) {
        prepara();
        EXPECT_EQ(roda({onde}, base, trabalho), Fim::Parado);
        confere(onde == Onde::Commit ? "antes do commit" : "depois do commit", false);
    }
    return paradas;
}

} // namespace parada
