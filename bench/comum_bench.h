#pragma once

#include "apps/common/Inicio.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantHash>

#include <functional>
#include <memory>

namespace db { class Database; }

// What the search benchmarks share: the filled databases they keep, the program started on one as
// a desktop starts it, and a statement run through the data layer alone.
namespace bench {

// A filled database kept under <build>/bench-dados and filled again only when its key changes:
// the base tables' scripts, every other script that names one of `tabelas`, and `enchimento`
// (bump it when the filling changes), and the size of a new database's pages. The start-up
// upkeep's scripts stay out of the key: a kept file gets their steps on each run, as a shop's
// database does. `enche` fills a new database; every fill ends with an account 1 and the
// company's default billing account (a fill's own account 1 stays).
// With `atualiza` false the kept file stays as `enche` left it: an older database, whose first start
// of this version is what is measured.
QString banco_mantido(const QString& nome, int n, const QStringList& tabelas, const QByteArray& enchimento,
                      const std::function<void(db::Database&)>& enche, bool atualiza = true);
// The page cache the program gives the embedded engine on a database of the kept files' pages.
int cache_programa();
// The start-up upkeep's scripts that name one of `tabelas`, for the key of a fill whose postings
// go through the triggers they hang on those tables: the file is filled again when they change.
QByteArray manutencao_de(const QStringList& tabelas);

// The program on `arquivo` with company 1 open; every message box is answered "OK" and counted
// in `recusas`. Widgets made on it must go before it.
struct ProgramaAberto
{
    QTemporaryDir pasta;
    Programa programa;
    int recusas = 0;
};
// `cache_paginas`: another page cache than the program's default, when not empty.
std::unique_ptr<ProgramaAberto> abre_programa(const QString& arquivo, const QString& cache_paginas = {});

// The benchmarks' program on a filled database, one at a time as on a desktop: the session of
// size n, made by `abre` when none or another size is open (that one is closed first). Emptied by
// fecha() before the application goes: its widgets cannot outlive it.
template <class S> class Sessoes
{
public:
    template <class Abre> S& de(int n, Abre abre)
    {
        if (!sessao_ || n_ != n) {
            sessao_.reset();
            sessao_ = std::make_unique<S>();
            abre(*sessao_);
            n_ = n;
        }
        return *sessao_;
    }
    void fecha() { sessao_.reset(); }

private:
    std::unique_ptr<S> sessao_;
    int n_ = -1;
};

// A fixed sequence of numbers: the same filled database on every machine.
struct Sorteio
{
    quint64 s;
    explicit Sorteio(quint64 semente) : s(semente * 6364136223846793005ULL + 1442695040888963407ULL) {}
    quint32 operator()(quint32 n)
    {
        s = s * 6364136223846793005ULL + 1442695040888963407ULL;
        return quint32((s >> 33) % n);
    }
};
template <class T, size_t N> constexpr quint32 tam(const T (&)[N]) { return quint32(N); }

// A file `nome` in this run's own temporary folder, removed when the run ends.
QString arquivo_da_execucao(const QString& nome);
// A copy, at arquivo_da_execucao(nome), of a new database made once per run; its path.
QString copia_banco_novo(const QString& nome);
// A fresh copy of `origem` at arquivo_da_execucao(nome), replacing an earlier one; its path.
QString copia_da_execucao(const QString& origem, const QString& nome);

// The statement through the data layer alone, `plimite` bound to limite + 1 where it is used:
// the rows read, at most limite + 1 (all when limite < 0).
int linhas_cru(db::Database& d, const QString& sql, const QVariantHash& parametros, int limite);

// One side of the finance fills' month of postings: the table, its key, its open and settled
// statuses, and the block that posts item :i on day :c.
struct LadoFinanceiro
{
    const char *tabela, *chave, *aberta, *quitada, *nova;
};
// The side's items falling due on `dia` settled one by one, each in a transaction of its own, as
// the cashier takes them; one in twenty stays open.
void quita_vencidas(db::Database& d, const LadoFinanceiro& l, const QDate& dia);

} // namespace bench
