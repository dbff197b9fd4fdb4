#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/db/Database.h"

namespace db { class Query; }

// The users' own reports (RELATORIOS): saved statements per company, grouped, run read-only.

// The five groups a report is kept under.
QStringList grupos_relatorio();

struct RelatorioUsuario
{
    int id = 0;
    QString nome, grupo, comando;
    bool pdata1 = false, pdata2 = false, pfiltro = false; // stored 1 (uses it) or 2
    bool operator==(const RelatorioUsuario&) const = default;
};

// The company's reports by group and name.
std::vector<RelatorioUsuario> relatorios_usuario(db::Database& db, int empresa);
// The company's report of that id; nothing for another company's or a missing one.
std::optional<RelatorioUsuario> relatorio_usuario(db::Database& db, int empresa, int id);
// A new report (id 0) gets its id; stamped with the company. A stored one is written over `lido`,
// the report as the window read it: one another terminal changed or deleted since is refused (a
// db::Error), nothing written. One unit of work.
void grava_relatorio_usuario(db::Database& db, RelatorioUsuario& r, const std::optional<RelatorioUsuario>& lido, int empresa);
void exclui_relatorio_usuario(db::Database& db, int id);

// The tree: each group once, in order, its names under it; a name equal to the one before it in
// the same group shows once, standing for the first report of that name.
struct GrupoArvore
{
    QString grupo;
    std::vector<std::pair<QString, int>> relatorios; // name, id
};
std::vector<GrupoArvore> arvore_relatorios(const std::vector<RelatorioUsuario>& r);

// What the run binds: only the parameters the statement names; a date or the filter not given
// (or its box disabled) stays null.
struct ParametrosRelatorio
{
    QDate data1, data2;
    QString filtro;
};

// Whether the statement, read as the engine reads it (comments and literals skipped), does what a
// read-only run cannot stop though the engine prepares it as a query: a block of its own
// (EXECUTE BLOCK, which may end other terminals' connections) or a move of a sequence (a call
// GEN_ID(...), NEXT VALUE FOR), which no rollback undoes. A word inside a literal or a comment,
// or part of a longer name, is not such a thing.
bool comando_escreve(const QString& sql);

// A user's statement open in a read-only transaction on an attachment of its own, read as the grid
// scrolls. A statement, or any of its later rows, may take minutes: the window runs abre() and
// every le() on another thread, one at a time, and may stop it with cancela() meanwhile; the
// attachment is not the program's, so the window's own reads never wait behind it.
class ExecucaoRelatorio
{
public:
    ExecucaoRelatorio(const db::ConnectParams& conexao, const QString& sql, const ParametrosRelatorio& p);
    ~ExecucaoRelatorio();
    ExecucaoRelatorio(const ExecucaoRelatorio&) = delete;
    ExecucaoRelatorio& operator=(const ExecucaoRelatorio&) = delete;

    // Attaches and opens the statement. "Só é possível relatórios com comando SELECT." for anything
    // the server does not prepare as a query or that comando_escreve finds, before attaching;
    // nothing when it is open. A database error (also
    // the stop asked by cancela()) throws db::Error.
    std::optional<QString> abre();
    // From any thread: stops abre() or a read running on another thread. Called again until that
    // one returns: a stop asked just before the engine started the statement finds nothing to stop.
    void cancela();
    bool cancelada() const { return cancelada_; }
    const QStringList& colunas() const { return colunas_; }
    // Up to `n` more rows (n < 0: all); false once the end was read. A read that ends exactly
    // on the last row knows it is the last only at the next read, which then returns none.
    bool le(int n, std::vector<QVariantList>& linhas);
    // Moves to the end, counting the rows it passes without keeping them.
    qint64 conta();
    bool fim() const { return fim_; }

private:
    db::ConnectParams conexao_;
    std::unique_ptr<db::Database> db_;
    std::unique_ptr<db::Transaction> tra_;
    std::unique_ptr<db::Query> q_;
    QString sql_;
    ParametrosRelatorio p_;
    QStringList colunas_;
    bool fim_ = true;
    bool lida_ = false; // the cursor's row was handed out
    std::mutex conexaoFeita_; // cancela() reaches the attachment only once it is made
    bool conectada_ = false;
    std::atomic<bool> cancelada_ = false;
};

extern const char* const kSoSelect;
