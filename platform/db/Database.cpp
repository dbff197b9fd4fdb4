/*
 * Manages one Firebird attachment and its transactions. Connecting turns the settings into a
 * parameter block and attaches; statements then ask for the attachment and for the transaction,
 * which starts at its first use. Ending a connection follows a fixed order: the transaction goes
 * first, then the cached statements, then the attachment they belong to. The generation counter
 * rises whenever an attachment is made or given up. After a failed reconnect, requests for the
 * handle report a lost connection instead of a missing one.
 */
#include "platform/db/Database.h"

#include "platform/db/Fb.h"
#include "platform/db/Larguras.h"
#include "platform/db/Prepared.h"
#include "platform/db/Remoto.h"

#include <QFile>
#include <QRegularExpression>
#include "platform/db/Query.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ibase.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

using namespace Firebird;

namespace db {

namespace {

// A pageSize of 0 means attaching, above 0 creating: cache settings go only with the first, page
// size, character set and dialect only with the second. The caller must dispose of the returned
// builder.
IXpbBuilder* makeDpb(ThrowStatusWrapper* status, const ConnectParams& p, int pageSize)
{
    IXpbBuilder* dpb = fb::util()->getXpbBuilder(status, IXpbBuilder::DPB, nullptr, 0);
    dpb->insertString(status, isc_dpb_user_name, p.user.toUtf8().constData());
    if (!p.password.isEmpty())
        dpb->insertString(status, isc_dpb_password, p.password.toUtf8().constData());
    dpb->insertString(status, isc_dpb_lc_ctype, "UTF8");
    // the path is passed as UTF-8 whatever the locale says
    dpb->insertTag(status, isc_dpb_utf8_filename);
    if (p.connectTimeout > 0)
        dpb->insertInt(status, isc_dpb_connect_timeout, p.connectTimeout);
    if (!p.processo.isEmpty())
        dpb->insertString(status, isc_dpb_process_name, p.processo.toUtf8().constData());
    if (p.acesso == ConnectParams::Acesso::Sozinho) {
        // no wait: refused at once while another attachment exists, never ending one
        dpb->insertInt(status, isc_dpb_shutdown, isc_dpb_shut_single | isc_dpb_shut_attachment);
        dpb->insertInt(status, isc_dpb_shutdown_delay, 0);
    } else if (p.acesso == ConnectParams::Acesso::Online) {
        dpb->insertInt(status, isc_dpb_online, isc_dpb_shut_normal);
    } else if (p.acesso == ConnectParams::Acesso::Manutencao) {
        dpb->insertInt(status, isc_dpb_online, isc_dpb_shut_multi);
    }
    if (pageSize == 0 && p.cachePages > 0) {
        // a shared cache (embedded, SuperServer) is sized by the configuration when the database
        // is opened; a connection's own cache (Classic) by the buffer count
        dpb->insertString(status, isc_dpb_config, QStringLiteral("DefaultDbCachePages = %1").arg(p.cachePages).toUtf8().constData());
        dpb->insertInt(status, isc_dpb_num_buffers, p.cachePages);
    }
    if (pageSize > 0) {
        dpb->insertInt(status, isc_dpb_page_size, pageSize);
        dpb->insertString(status, isc_dpb_set_db_charset, "UTF8");
        dpb->insertInt(status, isc_dpb_sql_dialect, 3);
    }
    return dpb;
}

// A static inside the function is built at first use, so a hook can be set even while other static
// objects are being initialized.
CommitHook& commitHook()
{
    static CommitHook hook;
    return hook;
}

} // namespace

StatementHook& statementHook()
{
    static StatementHook hook;
    return hook;
}

CommitHook setCommitHook(CommitHook hook)
{
    // The swap leaves the previous hook in the parameter, which is returned so that the caller can
    // put it back.
    std::swap(commitHook(), hook);
    return hook;
}

StatementHook setStatementHook(StatementHook hook)
{
    std::swap(statementHook(), hook);
    return hook;
}

// ---- Transaction ----

Transaction::Transaction(Database& db) : db_(db) {}

Transaction::Transaction(Database& db, Leitura l) : db_(db), somenteLeitura_(true), instantaneo_(l == Leitura::Instantaneo) {}

Transaction::~Transaction()
{
    if (tra_) {
        // Work not committed is rolled back; an exception leaving a destructor would end the
        // program, so it is dropped.
        try {
            rollback();
        } catch (...) {
        }
    }
}

void Transaction::start()
{
    if (tra_)
        return;
    IAttachment* att = db_.handle();
    tra_ = fb::call([&](ThrowStatusWrapper* st) {
        IXpbBuilder* tpb = fb::util()->getXpbBuilder(st, IXpbBuilder::TPB, nullptr, 0);
        tpb->insertTag(st, somenteLeitura_ ? isc_tpb_read : isc_tpb_write);
        // Concurrency is the engine's snapshot isolation. Otherwise each read sees the latest
        // committed version of a record, even while another transaction has a change to it
        // pending.
        if (instantaneo_) {
            tpb->insertTag(st, isc_tpb_concurrency);
        } else {
            tpb->insertTag(st, isc_tpb_read_committed);
            tpb->insertTag(st, isc_tpb_rec_version);
        }
        // A conflicting write fails at once instead of waiting for the other transaction to end.
        tpb->insertTag(st, isc_tpb_nowait);
        ITransaction* t = att->startTransaction(st, tpb->getBufferLength(st), tpb->getBuffer(st));
        tpb->dispose();
        return t;
    });
}

ITransaction* Transaction::handle()
{
    start();
    return tra_;
}

void Transaction::closeCursors()
{
    // The loop runs over a copy, so a query that takes itself out of cursors_ during the call does
    // not break the iteration.
    auto open = cursors_;
    for (Query* q : open)
        q->cursorClosedByTransaction();
    cursors_.clear();
}

void Transaction::commit()
{
    if (!tra_)
        return;
    // The hook runs only when a transaction is active, and before the cursors close: if it throws,
    // the transaction and its cursors are still as they were.
    if (commitHook())
        commitHook()();
    closeCursors();
    // If this throws, tra_ keeps its handle and the caller can still roll back, as executaAParte
    // does. The cursors are closed by then either way.
    fb::call([&](ThrowStatusWrapper* st) { tra_->commit(st); });
    tra_ = nullptr;
}

void Transaction::commitRetaining()
{
    if (!tra_)
        return;
    if (commitHook())
        commitHook()();
    // The work becomes permanent but the transaction goes on under the same handle, so the open
    // cursors are not closed.
    fb::call([&](ThrowStatusWrapper* st) { tra_->commitRetaining(st); });
}

void Transaction::rollback()
{
    if (!tra_)
        return;
    closeCursors();
    try {
        fb::call([&](ThrowStatusWrapper* st) { tra_->rollback(st); });
    } catch (...) {
        // Unlike a failed commit, a failed rollback forgets the handle, so the next statement
        // starts a new transaction; the error still reaches the caller.
        tra_ = nullptr;
        throw;
    }
    tra_ = nullptr;
}

void Transaction::rollbackRetaining()
{
    if (!tra_)
        return;
    fb::call([&](ThrowStatusWrapper* st) { tra_->rollbackRetaining(st); });
}

// Neither commits nor rolls back: it closes the cursors on this side and lets go of the handle.
// Work not committed is lost.
void Transaction::abandon()
{
    closeCursors();
    if (tra_)
        tra_->release();
    tra_ = nullptr;
}

// ---- Database ----

Database::Database() : cache_(std::make_unique<PreparedCache>()), tra_(new Transaction(*this)) {}

Database::~Database()
{
    // disconnect still uses tra_ for its rollback, so tra_ may be deleted only afterwards.
    try {
        disconnect();
    } catch (...) {
    }
    delete tra_;
}

void Database::create(const ConnectParams& params, int pageSize)
{
    struct Sinais
    {
        ~Sinais() { fb::fica_com_os_sinais(); }
    } sinais;
    IAttachment* att = fb::call([&](ThrowStatusWrapper* st) {
        IXpbBuilder* dpb = makeDpb(st, params, pageSize);
        IAttachment* a = fb::provider()->createDatabase(st, params.path.toUtf8().constData(),
                                                        dpb->getBufferLength(st), dpb->getBuffer(st));
        dpb->dispose();
        return a;
    });
    // Creating a database also attaches to it; that attachment is closed at once, and using the
    // database takes a connect of its own.
    fb::call([&](ThrowStatusWrapper* st) { att->detach(st); });
}

int Database::pageSizeOf(const QString& path)
{
    // the header page opens with the page's own 16-byte heading, then the page size (16 bits,
    // the machine's order)
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray h = f.read(18);
    if (h.size() < 18 || h[0] != 1) // 1: the header page's type
        return 0;
    quint16 tamanho = 0;
    std::memcpy(&tamanho, h.constData() + 16, sizeof tamanho);
    // A page size is a power of two, which shares no bit with the number below it: 16384 & 16383
    // is 0 and passes, 5000 & 4999 is 4992 and gives 0.
    return tamanho >= 1024 && (tamanho & (tamanho - 1)) == 0 ? tamanho : 0;
}

namespace {

// A report reads and frees its rows by the hundred thousand. glibc gave the freed top of the heap
// back to the system after each statement, and the next one faulted every page in again (a month
// of movements took three times as long). Freed memory up to 256 MB is kept for reuse instead.
void guardaMemoriaLiberada()
{
#ifdef __GLIBC__
    // The static makes this run once per process, at the first connect. Blocks of 32 MB or more
    // are still mapped on their own and go back to the system when freed; smaller ones come from
    // the heap that is kept.
    static const bool feito = mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024) && mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    (void)feito;
#endif
}

} // namespace

namespace {

// Why a connection failed, in the user's words, naming the database it was to reach.
QString motivo_conexao(const Error& e, const QString& caminho)
{
    // Looks for an operating system error number in the list the error carries; this tells a
    // missing file from one that exists but cannot be opened. The first matching test wins, so the
    // narrower one must stay ahead of the plain isc_io_error.
    const auto sistema = [&](long n) { return std::find(e.sistema().begin(), e.sistema().end(), n) != e.sistema().end(); };
    if (e.has(isc_io_error) && sistema(ENOENT))
        return QStringLiteral("O arquivo do banco de dados não foi encontrado: %1").arg(caminho);
    if (e.has(isc_io_error))
        return QStringLiteral("O arquivo do banco de dados não pôde ser aberto: %1").arg(caminho);
    if (e.has(isc_bad_db_format))
        return QStringLiteral("O arquivo %1 não é um banco de dados.").arg(caminho);
    // at the connection this code means the file itself: the engine opened it for reading only
    if (e.has(isc_no_priv))
        return QStringLiteral("O arquivo do banco de dados não pode ser gravado (somente leitura ou sem permissão): %1").arg(caminho);
    if (e.has(isc_connect_reject))
        return QStringLiteral("O servidor do banco de dados recusou a conexão ou não respondeu a tempo: %1").arg(caminho);
    if (e.has(isc_network_error) || e.has(isc_net_connect_err))
        return QStringLiteral("Não foi possível alcançar o servidor do banco de dados: %1. Verifique a rede e se o servidor "
                              "está ligado.")
            .arg(caminho);
    if (e.has(isc_shutdown))
        return QStringLiteral("O banco de dados está fechado para manutenção: %1").arg(caminho);
    if (e.has(isc_login))
        return QStringLiteral("O servidor do banco de dados recusou o usuário ou a senha: %1").arg(caminho);
    return QStringLiteral("%1\n%2").arg(e.message(), caminho);
}

} // namespace

void Database::connect(const ConnectParams& params)
{
    guardaMemoriaLiberada();
    // Connecting while connected closes the old attachment first, which rolls back its open
    // transaction.
    if (att_)
        disconnect();
    struct Sinais
    {
        ~Sinais() { fb::fica_com_os_sinais(); }
    } sinais;
    try {
        att_ = fb::call([&](ThrowStatusWrapper* st) {
            IXpbBuilder* dpb = makeDpb(st, params, 0);
            IAttachment* a = fb::provider()->attachDatabase(st, params.path.toUtf8().constData(),
                                                            dpb->getBufferLength(st), dpb->getBuffer(st));
            dpb->dispose();
            return a;
        });
    } catch (const Error& e) {
        throw e.comMensagem(motivo_conexao(e, params.path));
    }
    // Reached only after a successful attach, so a failed one leaves the earlier settings in
    // place.
    params_ = params;
    // A reconnect must not repeat a shutdown or online request: Online, for one, is refused once
    // the database is online.
    params_.acesso = ConnectParams::Acesso::Normal;
    ++generation_;
}

bool remoto(const QString& path)
{
    static const QRegularExpression servidor(QStringLiteral(R"(^(inet[46]?|wnet|xnet)://|^[^/\\:]{2,}(/[^/\\:]+)?:)"));
    return servidor.match(path).hasMatch();
}

void Database::reconnect()
{
    // Releasing a remote handle still sends its server a last request (a transaction's rollback)
    // and waits for the answer without a limit: a server that shut the database down may never
    // give one. The client's side of the old connection is closed first, so nothing waits.
    if (att_ && remoto(params_.path)) {
        try {
            fb::call([&](ThrowStatusWrapper* st) { att_->cancelOperation(st, fb_cancel_abort); });
        } catch (...) {
        }
    }
    // The transaction and the cached statements belong to the old attachment and are let go before
    // it is released.
    tra_->abandon();
    cache_->clear();
    ++generation_;
    if (att_)
        att_->release();
    att_ = nullptr;
    // Set before the attempt: if connect throws, it stays true and later statements fail with the
    // lost connection code until an attempt succeeds.
    lost_ = true;
    connect(params_);
    lost_ = false;
}

void Database::flushStatements()
{
    cache_->clear();
    esquece_larguras(*this);
}

void Database::disconnect()
{
    // Cleared even when nothing is attached: after a deliberate disconnect a statement should
    // report "not connected", not a lost connection.
    lost_ = false;
    if (!att_)
        return;
    // A rollback that fails here, say on a broken connection, must not keep the rest from being
    // cleaned up.
    if (tra_->active()) {
        try {
            tra_->rollback();
        } catch (...) {
        }
    }
    cache_->clear();
    esquece_larguras(*this);
    ++generation_;
    IAttachment* a = att_;
    // Cleared before the detach, so the object counts as disconnected even if that throws. A
    // successful detach releases the handle itself; after a failed one it is released by hand.
    att_ = nullptr;
    try {
        fb::call([&](ThrowStatusWrapper* st) { a->detach(st); });
    } catch (...) {
        a->release();
        throw;
    }
}

void Database::drop()
{
    if (!att_)
        throw Error(QStringLiteral("Banco de dados não conectado."));
    // Unlike in disconnect, a failing rollback passes its error on: the drop is not tried and the
    // attachment stays.
    if (tra_->active())
        tra_->rollback();
    cache_->clear();
    ++generation_;
    IAttachment* a = att_;
    att_ = nullptr;
    fb::call([&](ThrowStatusWrapper* st) { a->dropDatabase(st); });
}

bool Database::cancelaOperacao()
{
    IAttachment* a = att_;
    if (!a)
        return false;
    try {
        // This kind of cancel interrupts the running statement and keeps the connection usable,
        // unlike the abort in reconnect, which gives the connection up.
        fb::call([&](ThrowStatusWrapper* st) { a->cancelOperation(st, fb_cancel_raise); });
        return true;
    } catch (const Error&) {
        return false;
    }
}

IAttachment* Database::handle() const
{
    if (!att_ && lost_) {
        // This first error is built only for its explanation text. The one thrown carries that
        // text with the lost connection code, so callers can tell this case by its code.
        const Error perdida(QString(), isc_lost_db_connection, 0, {isc_lost_db_connection});
        throw Error(perdida.explicacao(), isc_lost_db_connection, 0, {isc_lost_db_connection}, {},
                    QStringLiteral("connection lost: the attachment was dropped"));
    }
    if (!att_)
        throw Error(QStringLiteral("Banco de dados não conectado."));
    return att_;
}

void Database::executeImmediate(const QString& sql)
{
    // Prepared statements may describe objects this statement changes.
    static const QRegularExpression ddl(QStringLiteral("^\\s*(CREATE|ALTER|DROP|RECREATE|COMMENT|GRANT|REVOKE)\\b"),
                                        QRegularExpression::CaseInsensitiveOption);
    // The cache is cleared before the statement runs, so it is emptied even if the statement then
    // fails; a statement such as SET GENERATOR leaves it alone.
    if (ddl.match(sql).hasMatch())
        cache_->clear();
    QByteArray text = sql.toUtf8();
    IAttachment* att = handle();
    // Runs in the default transaction, started here if needed, and does not commit: the change
    // lasts only once the caller commits.
    ITransaction* tra = tra_->handle();
    fb::call([&](ThrowStatusWrapper* st) {
        // A length of 0 makes the engine read up to the terminating zero, which QByteArray
        // supplies.
        att->execute(st, tra, 0, text.constData(), SQL_DIALECT_V6, nullptr, nullptr, nullptr, nullptr);
    });
}

} // namespace db
