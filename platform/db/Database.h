#pragma once

#include "platform/db/Error.h"

#include <QString>
#include <functional>
#include <memory>
#include <set>

namespace Firebird {
class IAttachment;
class ITransaction;
}

namespace db {

class Database;
class Query;
class PreparedCache;

// Connection settings; a plain path opens the file with the embedded engine,
// "host:path" or "host/port:path" goes through a server.
struct ConnectParams
{
    QString path;
    QString user = QStringLiteral("SYSDBA");
    QString password{};
    // Database pages the engine keeps in memory for this database; 0 leaves the engine's or the
    // database's own setting.
    int cachePages = 0;
    // Seconds to wait for a server to answer the connection; 0 leaves the engine's (minutes).
    int connectTimeout = 0;
    // The name the engine shows for the connecting process (MON$REMOTE_PROCESS); empty: the
    // client's own.
    QString processo{};
    // Sozinho: the attachment takes the database in the engine's single-user shutdown, refused
    // (nothing changed) while any other attachment exists; until it is brought online again the
    // engine lets in one attachment of its owner or SYSDBA at a time. Online: brings a database so
    // shut down back for everyone, refused while it is online. Manutencao: brings a database so
    // shut down back to the multi-user maintenance it was found in (owner and SYSDBA only), refused
    // unless it is more closed than that. Only the attachment made so; the settings kept for a
    // reconnect are Normal.
    enum class Acesso { Normal, Sozinho, Online, Manutencao };
    Acesso acesso = Acesso::Normal;
};

// The one transaction style of the program: read committed, record versions, no wait.
// It starts with the first statement that needs it; a full commit or rollback ends it
// (closing every open cursor) and the next statement starts it again.
class Transaction
{
public:
    explicit Transaction(Database& db);
    // A transaction that refuses every write (the users' own statements run in one). Instantaneo
    // also reads the database as it stood when the transaction started, whatever commits meanwhile
    // (a file written from many statements that must agree with each other).
    enum class Leitura { Somente, Instantaneo };
    Transaction(Database& db, Leitura);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    bool active() const { return tra_ != nullptr; }
    void start();
    void commit();
    void commitRetaining();
    void rollback();
    void rollbackRetaining();

    Database& database() const { return db_; }
    Firebird::ITransaction* handle(); // starts when needed

private:
    friend class Query;
    friend class Database;
    void closeCursors();
    void abandon(); // lets go of a transaction whose connection is gone
    Database& db_;
    Firebird::ITransaction* tra_ = nullptr;
    std::set<Query*> cursors_;
    bool somenteLeitura_ = false;
    bool instantaneo_ = false;
};

// One attachment with its default transaction.
class Database
{
public:
    Database();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // A settlement of thousands of receivables scattered over the table writes each page it
    // touched synchronously at its commit: twice the rows to a page, half the writes.
    static constexpr int kPageSize = 16384;
    static void create(const ConnectParams& params, int pageSize = kPageSize);
    // The page size in a database file's header; 0 when the file cannot be read as one.
    static int pageSizeOf(const QString& path);

    void connect(const ConnectParams& params);
    void disconnect();
    // Attaches again with the same settings after the connection was lost (a server restart, the
    // network): what the lost transaction held is gone, statements are prepared anew.
    void reconnect();
    void drop(); // drops the attached database and disconnects
    bool connected() const { return att_ != nullptr; }
    const ConnectParams& params() const { return params_; }

    Transaction& transaction() { return *tra_; }
    Firebird::IAttachment* handle() const;

    // Runs one statement without parameters or results (DDL, SET GENERATOR, ...).
    void executeImmediate(const QString& sql);

    // Called from another thread while this attachment runs a statement: the engine stops it, and
    // the call that ran it fails with the engine's "cancelled" error. False when nothing was
    // running to stop (or no connection is made yet).
    bool cancelaOperacao();

    // Forgets the prepared statements (metadata changed).
    void flushStatements();

private:
    friend class Transaction;
    friend class Query;
    ConnectParams params_;
    std::unique_ptr<PreparedCache> cache_;
    unsigned generation_ = 0;
    Firebird::IAttachment* att_ = nullptr;
    bool lost_ = false; // a reconnect failed: statements report a lost connection until one works
    Transaction* tra_;
};

// How a database is shut down, as its header says: read through the engine's service manager,
// which answers also while the database takes no attachment at all.
enum class Desligamento { Desconhecido, Nenhum, Manutencao, Exclusivo, Total };
Desligamento desligamento_do_cabecalho(const ConnectParams& params);

// Called before every commit (full or retaining) of the process's transactions; a test
// terminal stops there so that it can be killed in the middle of a save. Empty by default.
// Returns the previous hook.
using CommitHook = std::function<void()>;
CommitHook setCommitHook(CommitHook hook);

// Called before every statement of the process runs, with its connection and text; a test stands
// another terminal's work there, between two statements of a save. Empty by default. Returns the
// previous hook.
using StatementHook = std::function<void(Database&, const QString&)>;
StatementHook setStatementHook(StatementHook hook);

} // namespace db
