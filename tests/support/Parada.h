#pragma once

#include <QString>
#include <functional>
#include <string>

namespace db {
class Database;
}

// A piece of work stopped as a killed process or a power cut stops it, at each of its steps, for
// the test to see what is left and what a rerun does. The work runs in a new process of the test
// program, a death test in the "threadsafe" style: that process runs the test again from its start
// up to the stop, so the test keeps what only it does behind `!parada::no_filho()` and hands the
// process the paths it shares through `parada::partilhado`.
namespace parada {

enum class Onde
{
    Instrucao,     // before the work's statement number `instrucao` (from 1)
    Commit,        // before its first commit
    DepoisDoCommit // just after its first commit, before anything else it does
};

struct Ponto
{
    Onde onde = Onde::Instrucao;
    int instrucao = 0;
};

// Whether this is the stopped process.
bool no_filho();
// In the test's process, sets and returns `valor`; in the stopped process, the value it was given.
QString partilhado(const char* nome, const QString& valor);

enum class Fim
{
    Parado,   // SIGKILL where it was asked
    Terminou, // the work ended before that point (it has fewer statements)
    Falhou    // the work threw: a test fault
};
// Runs `trabalho` over a connection of its own to the database `base`, stopped at `p` with SIGKILL.
Fim roda(const Ponto& p, const QString& base, const std::function<void(db::Database&)>& trabalho);
// Stops `trabalho` before each of its statements in turn, then before its commit and just after it.
// `prepara` lays the same start before each run; `confere` judges what each stop left (`onde` names
// the stop; `terminou`: the work ended before it). Returns the number of statements it was stopped at.
int em_cada_passo(const QString& base, const std::function<void(db::Database&)>& trabalho, const std::function<void()>& prepara,
                  const std::function<void(const std::string& onde, bool terminou)>& confere);

} // namespace parada
