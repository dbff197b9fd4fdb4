/*
 * Checks the database layer against a real Firebird engine: values going in and coming back,
 * transactions, savepoints and units, row records, the catalogue, script splitting, connections
 * and the texts a user reads when something fails. Most tests run on the fixture's connection
 * `db`, and those about other terminals open a second connection to the same database and use its
 * transaction to see what has really been committed. Writes stay pending until a commit, so the
 * order of write, look from the other side, commit and look again is what carries the proof.
 * Failures are expected as db::Error, judged by message, by engine codes and by what is left in
 * the tables. The last tests build their own database files, since they drop, fill up or damage
 * them.
 */
#include "platform/db/Catalog.h"
#include "platform/db/Mensagem.h"
#include "platform/db/Query.h"
#include "platform/db/Record.h"
#include "platform/db/Savepoint.h"
#include "platform/db/Unidade.h"
#include "platform/db/Script.h"
#include "tests/support/DbFixture.h"
#include "tests/support/Espera.h"

#include <QDate>
#include <functional>
#include <limits>
#include <ibase.h>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QThread>
#include <csignal>
#include <thread>
#include <sys/resource.h>

using db::Query;

namespace {

// A scratch table with every column type the program uses.
void criaTabelaTipos(db::Database& db)
{
    // The sequence is named after the table because Record takes a new row's id from
    // GEN_<table>_ID when none is set; without it, inserting through Record into TIPOS would have
    // no id to use.
    db::runScript(db, QStringLiteral(
        "CREATE TABLE TIPOS (ID INTEGER NOT NULL PRIMARY KEY, S SMALLINT, I INTEGER, B BIGINT,"
        " D DOUBLE PRECISION, N NUMERIC(15,2), DC DECIMAL(18,4), C CHAR(10), V VARCHAR(100),"
        " DT DATE, TM TIME, TS TIMESTAMP, TX BLOB SUB_TYPE TEXT, BIN BLOB SUB_TYPE BINARY, BO BOOLEAN);"
        "CREATE SEQUENCE GEN_TIPOS_ID;"));
}

// What the database layer wrote to the log while a test listened.
QStringList gLog;
// Qt takes a plain function as message handler, with no place for an object, so the lines gather
// in the global gLog. While it is installed it stands in for the usual handler: messages of other
// categories are dropped, not printed.
void guarda_log(QtMsgType, const QMessageLogContext& c, const QString& m)
{
    // Compared by content through QByteArray, since comparing two char pointers would only tell
    // whether they are the same address.
    if (c.category && QByteArray(c.category) == "zeltra.banco")
        gLog << m;
}

} // namespace

// Adds nothing to DbTest, which supplies `db` and segundoTerminal(); the empty class gives these
// tests a suite name of their own.
class DatabaseTest : public DbTest {};

// One list of column and value pairs drives the whole test: it fills a row through Record, is
// compared with what Query reads back, and then names the columns to be written and read as null.
// A new column type needs a column in criaTabelaTipos and one line in the list.
TEST_F(DatabaseTest, EveryTypeRoundTripsIncludingNull)
{
    criaTabelaTipos(db);
    QByteArray bin;
    // 70000 bytes do not fit in one blob segment, whose length is a 16-bit number (65535 at most),
    // so both writing and reading have to go in pieces. Each byte value from 0 to 255 recurs, so a
    // copy that stops at a zero byte would show.
    for (int i = 0; i < 70000; ++i)
        bin.append(char(i % 256));
    QString bigText;
    // The phrase has 27 characters, so the loop stops at 2593 copies, 70011 characters. In UTF-8
    // that is 35 bytes a copy, with characters of two and three bytes, so a piece's border can
    // fall inside a character and must not spoil it.
    while (bigText.size() < 70000)
        bigText += QStringLiteral("ação çÇ é ü — linha longa; ");

    struct Case { const char* col; QVariant value; };
    // Values sit at the edges where a wrong conversion shows: 32767 is the largest SMALLINT, and
    // 9007199254740993 is 2^53 + 1, which a double would turn into ...992. "Açaí" is shorter than
    // its CHAR(10), so it comes back equal only if the padding blanks are removed; the time
    // carries milliseconds.
    const std::vector<Case> cases = {
        {"S", 32767}, {"I", -2147483647}, {"B", qlonglong(9007199254740993LL)},
        {"D", 1234.5678}, {"N", 1234567.89}, {"DC", -98765.4321}, {"C", QStringLiteral("Açaí")},
        {"V", QStringLiteral("D'Ávila \"aspas\" ção")}, {"DT", QDate(2026, 2, 28)},
        {"TM", QTime(23, 59, 58, 123)}, {"TS", QDateTime(QDate(1999, 12, 31), QTime(8, 30, 15))},
        {"TX", bigText}, {"BIN", bin}, {"BO", true},
    };
    // No ID is given, so insert() draws it from GEN_TIPOS_ID and returns it; the select further
    // down finds the row by that value.
    db::Record r(db, QStringLiteral("TIPOS"), QStringLiteral("ID"));
    for (const auto& c : cases)
        r.setValue(QString::fromLatin1(c.col), c.value);
    const QVariant id = r.insert();
    db.transaction().commitRetaining();

    Query q(db, QStringLiteral("select * from tipos where id = :id"));
    q.bind(QStringLiteral("id"), id).open();
    ASSERT_FALSE(q.eof());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.col);
        const QVariant got = q.value(QString::fromLatin1(c.col));
        // Doubles are compared with a tolerance of a few last digits because N and DC are kept as
        // scaled integers: 1234567.89 is stored as 123456789 and divided by 100 on the way back,
        // which need not give the very same bits.
        if (c.value.typeId() == QMetaType::Double)
            EXPECT_DOUBLE_EQ(got.toDouble(), c.value.toDouble());
        else
            EXPECT_EQ(got, c.value) << got.toString().left(40).toStdString();
    }
    // The comparison in the loop prints just the first 40 characters when it fails; the length
    // tells whether a long text was cut short.
    EXPECT_EQ(q.value(QStringLiteral("TX")).toString().size(), bigText.size());

    // and NULL in every column
    db::Record vazio(db, QStringLiteral("TIPOS"), QStringLiteral("ID"));
    for (const auto& c : cases)
        vazio.setValue(QString::fromLatin1(c.col), QVariant());
    const QVariant id2 = vazio.insert();
    // The same Query is bound and opened again while still on the first row, so this also checks
    // that a reopened cursor reads the new id's row and not the old one.
    q.bind(QStringLiteral("id"), id2).open();
    for (const auto& c : cases)
        EXPECT_TRUE(q.value(QString::fromLatin1(c.col)).isNull()) << c.col;
}

TEST_F(DatabaseTest, AnInvalidDateIsStoredAsNullAndAnOutOfRangeOneIsRefusedInPortuguese)
{
    criaTabelaTipos(db);
    Query ins(db, QStringLiteral("insert into tipos (id, dt, ts) values (:id, :dt, :ts)"));
    // QDate() and QDateTime() are typed but invalid, which is what an empty date box gives; they
    // must be stored as NULL and not as some default day.
    ins.bind(QStringLiteral("id"), 1).bind(QStringLiteral("dt"), QDate()).bind(QStringLiteral("ts"), QDateTime()).exec();
    Query q(db, QStringLiteral("select dt, ts from tipos where id = 1"));
    q.open();
    ASSERT_FALSE(q.eof());
    EXPECT_TRUE(q.value(0).isNull());
    EXPECT_TRUE(q.value(1).isNull());

    struct Caso { const char* nome; QVariant dt; QVariant ts; const char* primeira; };
    // Firebird's dates end at 31/12/9999, so 01/01/10000 is a valid QDate one day past what the
    // column can hold. The last case is a text, which goes to conversion instead and gets another
    // message. Only the beginning of each message is compared.
    const std::vector<Caso> casos = {
        {"ano 10000", QDate(10000, 1, 1), QVariant(), "Data fora do intervalo aceito pelo banco de dados."},
        {"carimbo no ano 10000", QVariant(), QDateTime(QDate(10000, 1, 1), QTime(0, 0)),
         "Data fora do intervalo aceito pelo banco de dados."},
        {"texto numa data", QStringLiteral("31/02/2026"), QVariant(),
         "Um valor informado não pôde ser convertido para o tipo do campo."},
    };
    // Id 1 is taken by the row above. The id moves on even when the insert fails, so no case can
    // be refused for a repeated key instead of for its date.
    int id = 2;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        QString mensagem;
        try {
            Query(db, QStringLiteral("insert into tipos (id, dt, ts) values (:id, :dt, :ts)"))
                .bind(QStringLiteral("id"), id++).bind(QStringLiteral("dt"), c.dt).bind(QStringLiteral("ts"), c.ts).exec();
        } catch (const db::Error& e) {
            mensagem = e.message();
        }
        EXPECT_TRUE(mensagem.startsWith(QString::fromUtf8(c.primeira))) << mensagem.toStdString();
    }
    // Counted in the same transaction as the refused inserts: a result of 1 means that they left
    // no row, not even a pending one.
    Query conta(db, QStringLiteral("select count(*) from tipos"));
    conta.open();
    EXPECT_EQ(conta.value(0).toInt(), 1);
}

TEST_F(DatabaseTest, ParametersBindByNameEverywhereTheyAppear)
{
    // The two ':id' between quotes are plain text, so four appearances give two parameters. A
    // single bind() by name has to fill both, and names are reported in upper case whatever the
    // case in the SQL.
    Query q(db, QStringLiteral("select count(*) from empresa where idempresa = :id or (idempresa = :id and ':id' = ':id')"));
    EXPECT_EQ(q.paramNames(), QStringList({QStringLiteral("ID"), QStringLiteral("ID")}));
    q.bind(QStringLiteral("id"), 1).open();
    EXPECT_EQ(q.value(0).toInt(), 1);

    // a value with quotes and LIKE wildcards stays a value
    db::execute(db, QStringLiteral("update empresa set razao = :r where idempresa = 1"),
                {{QStringLiteral("r"), QStringLiteral("D'Ávila 100% _certo_")}});
    // likeEscape puts the escape character before % and _, so the typed "100% _cer" is looked for
    // literally and found in the stored name; only the % added at each end works as a wildcard.
    EXPECT_EQ(db::scalar(db, QStringLiteral("select count(*) from empresa where razao like :p escape '\\'"),
                         {{QStringLiteral("p"), u'%' + db::likeEscape(QStringLiteral("100% _cer")) + u'%'}}).toInt(), 1);
    // Shows that the escaping matters: the stored text has a blank between % and _, so "100%_" is
    // not in it and the count is 0. Unescaped, the same pattern would match the row.
    EXPECT_EQ(db::scalar(db, QStringLiteral("select count(*) from empresa where razao like :p escape '\\'"),
                         {{QStringLiteral("p"), u'%' + db::likeEscape(QStringLiteral("100%_")) + u'%'}}).toInt(), 0);

    // A parameter nobody bound is an error on open, not a silent NULL, which would make the
    // condition fail and look like an empty result.
    Query sem(db, QStringLiteral("select 1 from rdb$database where 1 = :falta"));
    EXPECT_THROW(sem.open(), db::Error);
}

TEST_F(DatabaseTest, RowsReadByNameAndPositionInOrder)
{
    // Columns answer to their alias, NOME as CIDADE, listed in upper case but found in any case.
    // The 15 cities of RR come from the table as the fixture's database fills it, and their order
    // from the query.
    Query q(db, QStringLiteral("select nome as cidade, uf from cidades where uf = :uf order by nome"));
    q.bind(QStringLiteral("uf"), QStringLiteral("RR")).open();
    EXPECT_EQ(q.columns(), QStringList({QStringLiteral("CIDADE"), QStringLiteral("UF")}));
    QStringList nomes;
    while (!q.eof()) {
        EXPECT_EQ(q.value(1).toString(), QStringLiteral("RR"));
        nomes << q.value(QStringLiteral("cidade")).toString();
        q.next();
    }
    EXPECT_EQ(nomes.size(), 15);
    EXPECT_EQ(nomes.first(), QStringLiteral("Alto Alegre"));
    // A name that is not in the result raises an error; a null in its place would make a misspelt
    // column look like an empty one.
    EXPECT_THROW(q.value(QStringLiteral("naoexiste")), db::Error);
}

// Texts that repeat down a column are read as one shared copy: every row still reads its own
// value, whether the column repeats a few values, more values than are kept, none at all (the
// looking stops), or texts too long to keep; empty, null and padded ones included.
TEST_F(DatabaseTest, TextsRepeatedDownAColumnReadAsTheirOwnValues)
{
    // Ten rows, 0 to 9. Joined to itself four times as units, tens, hundreds and thousands it
    // gives 0 to 9999 without needing a table, and the query keeps the first 3000.
    const QString digitos = QStringLiteral("(select 0 n from rdb$database union all select 1 from rdb$database union all select 2"
                                           " from rdb$database union all select 3 from rdb$database union all select 4 from"
                                           " rdb$database union all select 5 from rdb$database union all select 6 from rdb$database"
                                           " union all select 7 from rdb$database union all select 8 from rdb$database union all"
                                           " select 9 from rdb$database)");
    // Each column repeats in its own way: `poucos` cycles through four values with '' and null
    // among them, `muitos` has 300 different texts, `unicos` never repeats, `longos` has 71
    // characters, and `fixos` is padded to 5 by its CHAR type. Row 305, for example, must read '',
    // G5, P305, 70 X's and a 1, and then 2 without its blanks.
    Query q(db, QStringLiteral("select i, case mod(i, 4) when 0 then 'ÁGUA' when 1 then '' when 2 then null else 'UN' end poucos,"
                               " 'G' || mod(i, 300) muitos, 'P' || i unicos, lpad('', 70, 'X') || mod(i, 2) longos,"
                               " cast(mod(i, 3) as char(5)) fixos"
                               " from (select a.n + 10 * b.n + 100 * c.n + 1000 * d.n i from ")
                    + digitos + QStringLiteral(" a, ") + digitos + QStringLiteral(" b, ") + digitos + QStringLiteral(" c, ") + digitos
                    + QStringLiteral(" d) where i < 3000 order by i"));
    for (int vez = 0; vez < 2; ++vez) { // a cursor opened again starts afresh
        q.open();
        int linhas = 0;
        for (; !q.eof(); q.next(), ++linhas) {
            const int i = q.value(0).toInt();
            ASSERT_EQ(i, linhas);
            const QVariant poucos = q.value(1);
            // An empty text and a null alternate in this column, so a shared copy that confused
            // them would fail here: row 5 must be empty but not null, row 6 must be null.
            switch (i % 4) {
            case 0: EXPECT_EQ(poucos.toString(), QStringLiteral("ÁGUA")); break;
            case 1: EXPECT_TRUE(!poucos.isNull() && poucos.toString().isEmpty()) << i; break;
            case 2: EXPECT_TRUE(poucos.isNull()) << i; break;
            default: EXPECT_EQ(poucos.toString(), QStringLiteral("UN"));
            }
            EXPECT_EQ(q.value(2).toString(), QStringLiteral("G%1").arg(i % 300));
            EXPECT_EQ(q.value(3).toString(), QStringLiteral("P%1").arg(i));
            EXPECT_EQ(q.value(4).toString(), QString(70, u'X') + QString::number(i % 2));
            EXPECT_EQ(q.value(5).toString(), QString::number(i % 3));
        }
        // The checks inside the loop pass for a cursor that stops early; the total shows that all
        // 3000 rows were read on both openings.
        EXPECT_EQ(linhas, 3000);
    }
}

TEST_F(DatabaseTest, RetainingCommitKeepsTransactionAndShowsRowsToOtherTerminal)
{
    auto outro = segundoTerminal();
    db::execute(db, QStringLiteral("update empresa set razao = 'NOVA' where idempresa = 1"));
    // Opened before the commits so that its state tells them apart: the retaining commit leaves it
    // on its row, the full commit closes it and eof() turns true.
    Query aberta(db, QStringLiteral("select idempresa from empresa"));
    aberta.open();
    // This read leaves the second connection's transaction open, and the read after the commit
    // runs in that same transaction. It sees NOVA there because the default transaction reads
    // whatever is committed at the time of each statement.
    EXPECT_EQ(db::scalar(*outro, QStringLiteral("select razao from empresa where idempresa = 1")).toString(),
              QStringLiteral("EMPRESA MODELO"));

    db.transaction().commitRetaining();
    EXPECT_TRUE(db.transaction().active());
    EXPECT_FALSE(aberta.eof()) << "a retaining commit keeps cursors open";
    EXPECT_EQ(db::scalar(*outro, QStringLiteral("select razao from empresa where idempresa = 1")).toString(),
              QStringLiteral("NOVA"));

    // a full commit ends the transaction and closes cursors; the next statement starts again
    db.transaction().commit();
    EXPECT_FALSE(db.transaction().active());
    EXPECT_TRUE(aberta.eof());
    EXPECT_EQ(db::scalar(db, QStringLiteral("select count(*) from empresa")).toInt(), 1);
    EXPECT_TRUE(db.transaction().active());
}

TEST_F(DatabaseTest, ASnapshotReadsTheDatabaseAsItStoodAtItsFirstStatementAndRefusesWrites)
{
    auto outro = segundoTerminal();
    // A second transaction on the same connection, beside the default one. Queries take part in it
    // only when it is passed to them, as `q` and `escrita` do; db::scalar(db, ...) below still
    // runs in the default transaction.
    db::Transaction foto(db, db::Transaction::Leitura::Instantaneo);
    Query q(db, foto);
    q.setSql(QStringLiteral("select razao from empresa where idempresa = 1"));
    q.open();
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("EMPRESA MODELO"));
    // The cursor is closed but the transaction is not ended, so opening it again runs the select
    // anew inside the same snapshot. What stays fixed is the transaction's view, not rows kept by
    // the query.
    q.close();

    db::execute(*outro, QStringLiteral("update empresa set razao = 'NOVA' where idempresa = 1"));
    outro->transaction().commit();
    q.open();
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("EMPRESA MODELO")) << "a commit after the start stays unseen";
    q.close();
    EXPECT_EQ(db::scalar(db, QStringLiteral("select razao from empresa where idempresa = 1")).toString(),
              QStringLiteral("NOVA")) << "the default transaction reads committed rows";

    Query escrita(db, foto);
    escrita.setSql(QStringLiteral("update empresa set razao = 'X' where idempresa = 1"));
    EXPECT_THROW(escrita.exec(), db::Error);
    // Ending the transaction is what releases the old view: the next open() starts it again by
    // itself, and the new snapshot includes the other terminal's commit.
    foto.rollback();
    q.open();
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("NOVA")) << "a new snapshot starts after the end";
}

TEST_F(DatabaseTest, RollbackRetainingUndoesButKeepsTransaction)
{
    // The change is left pending and then undone. The value read back shows the undo, and active()
    // shows that no new transaction had to be started.
    db::execute(db, QStringLiteral("update empresa set razao = 'X' where idempresa = 1"));
    db.transaction().rollbackRetaining();
    EXPECT_TRUE(db.transaction().active());
    EXPECT_EQ(db::scalar(db, QStringLiteral("select razao from empresa where idempresa = 1")).toString(),
              QStringLiteral("EMPRESA MODELO"));
}

TEST_F(DatabaseTest, SecondTerminalGetsLockConflictAtOnce)
{
    auto outro = segundoTerminal();
    // Left uncommitted on purpose: the pending update holds the row, and the second connection is
    // refused straight away instead of waiting for this one to finish.
    db::execute(db, QStringLiteral("update empresa set razao = 'MINHA' where idempresa = 1"));
    try {
        db::execute(*outro, QStringLiteral("update empresa set razao = 'SUA' where idempresa = 1"));
        FAIL() << "expected a lock conflict";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.isLockConflict()) << e.tecnico().toStdString();
        EXPECT_NE(e.gdscode(), 0);
        EXPECT_NE(e.sqlcode(), 0);
        // the user reads the program's line alone; the engine's text is kept apart
        EXPECT_EQ(e.message(), QStringLiteral("O registro está sendo gravado por outro terminal. Aguarde a gravação do outro "
                                              "terminal e tente novamente."));
        EXPECT_EQ(QString::fromUtf8(e.what()), e.message());
        EXPECT_EQ(db::mensagem_usuario(e), e.message());
        // Firebird words an update conflict as a "deadlock" even when no two transactions wait for
        // each other, so this word shows that the engine's own text was kept.
        EXPECT_TRUE(e.tecnico().contains(QStringLiteral("deadlock"))) << e.tecnico().toStdString();
        // told with another text, the failure keeps its codes and the engine's text
        const db::Error outra = e.comMensagem(QStringLiteral("Outro texto."));
        EXPECT_TRUE(outra.isLockConflict());
        EXPECT_EQ(outra.tecnico(), e.tecnico());
    }
}

// The tests' sign that a connection met another one's hold: each refusal of a held row or of a
// repeated key (an uncommitted one among them) is counted as such, on whatever thread it is met and
// whatever the logging rules say; no other refusal is.
TEST_F(DatabaseTest, HoldsMetAreCountedAsTheTestsSign)
{
    // With these levels switched off a count taken from printed log lines would stay at 0, so the
    // counting has to work without them. The rules hold for the whole process, which is why they
    // are reset at the end of the test.
    QLoggingCategory::setFilterRules(QStringLiteral("zeltra.banco.debug=false\nzeltra.banco.info=false"));
    auto outro = segundoTerminal();
    {
        espera::Conflitos conflitos;
        // Both writes stay pending until the commit further down: row 1 is held, and key 2 exists
        // for this connection only, yet the engine already refuses it to another one.
        db::execute(db, QStringLiteral("update empresa set razao = 'MINHA' where idempresa = 1"));
        db::execute(db, QStringLiteral("insert into empresa (idempresa, razao) values (2, 'NOVA')"));
        const struct
        {
            const char* nome;
            const char* sql;
            int travas, chaves;
        } casos[] = {
            {"a row held", "update empresa set razao = 'SUA' where idempresa = 1", 1, 0},
            {"a key written, not yet committed", "insert into empresa (idempresa, razao) values (2, 'OUTRA')", 0, 1},
            {"a key stored", "insert into empresa (idempresa, razao) values (1, 'DUPLA')", 0, 1},
            {"any other refusal", "select * from tabela_que_nao_existe", 0, 0},
        };
        for (const auto& c : casos) {
            SCOPED_TRACE(c.nome);
            // The counters add up over the cases, so each case compares the difference from its
            // own start and not the total.
            const int travas = conflitos.travas(), chaves = conflitos.chaves();
            EXPECT_THROW(db::execute(*outro, QString::fromLatin1(c.sql)), db::Error);
            EXPECT_EQ(conflitos.travas() - travas, c.travas);
            EXPECT_EQ(conflitos.chaves() - chaves, c.chaves);
            // Ends the second connection's transaction, so that nothing of one refusal is carried
            // into the next case or into the thread that uses this connection afterwards.
            outro->transaction().rollback();
        }

        // another thread retrying as the program does: the wait ends once it met the hold
        const int antes = conflitos.vistos();
        std::atomic<bool> gravou{false};
        // From here until join() the second connection belongs to the thread alone; the main
        // thread uses only `db` and the counters.
        std::thread segundo([&] {
            for (;;) {
                try {
                    db::execute(*outro, QStringLiteral("update empresa set razao = 'SUA' where idempresa = 1"));
                    outro->transaction().commit();
                    gravou = true;
                    return;
                } catch (const db::Error& e) {
                    // Only a lock conflict is tried again. Any other failure ends the thread with
                    // `gravou` still false, so the test fails instead of looping for ever.
                    if (!e.isLockConflict())
                        return;
                }
                QThread::msleep(25);
            }
        });
        // The result is kept and checked only after join(). Leaving the test here would destroy a
        // thread still running, which ends the whole process.
        const bool encontrou = espera::conflito(conflitos, "the other thread to meet this one's hold", antes);
        EXPECT_FALSE(gravou.load());
        // Has to come before join(): the thread retries for as long as the row is held, so waiting
        // for it first would never end.
        db.transaction().commit();
        segundo.join();
        EXPECT_TRUE(encontrou);
        EXPECT_TRUE(gravou.load());
    }
    QLoggingCategory::setFilterRules(QString());
    EXPECT_EQ(db::scalar(db, QStringLiteral("select razao from empresa where idempresa = 1")).toString(), QStringLiteral("SUA"));
}

// Every kind of engine failure a user can meet, raised by the engine itself where it can be here:
// the message is the program's Portuguese, the engine's English goes to the log.
TEST_F(DatabaseTest, EngineErrorsReachTheUserInPortuguese)
{
    // One parent and one child pointing to it are enough for every case below: parent 1 cannot be
    // deleted, parent 99 does not exist, CURTO takes 5 characters and N is required. NUMERIC(4,2)
    // is kept as a 16-bit integer scaled by 100, so 123456 would need 12345600 and overflows.
    db::runScript(db, QStringLiteral("CREATE TABLE PAI (ID INTEGER NOT NULL PRIMARY KEY);"
                                     "CREATE TABLE FILHO (ID INTEGER NOT NULL PRIMARY KEY, PAI INTEGER REFERENCES PAI (ID),"
                                     " CURTO VARCHAR(5), N NUMERIC(4,2) NOT NULL);"
                                     "CREATE EXCEPTION E_RECUSA 'Pedido recusado pela regra da loja.';"
                                     "INSERT INTO PAI VALUES (1);"
                                     "INSERT INTO FILHO VALUES (1, 1, 'A', 1);"));
    auto outro = segundoTerminal();
    const QString trava = QStringLiteral("O registro está sendo gravado por outro terminal. Aguarde a gravação do outro terminal e "
                                         "tente novamente.");
    struct Caso
    {
        const char* nome;
        std::function<void()> falha;
        QString esperado;
    };
    // Each case is an action that must fail and the full text the user must read. The "%1" in the
    // last one stands for the engine's code, filled in from the error itself because the number is
    // not the point of the test.
    const std::vector<Caso> casos = {
        {"lock conflict",
         [&] {
             db::execute(db, QStringLiteral("update pai set id = id where id = 1"));
             db::execute(*outro, QStringLiteral("update pai set id = id where id = 1"));
         },
         trava},
        {"deadlock inside one terminal",
         [&] {
             // The update leaves row 1 held by the connection's own transaction. The autonomous
             // transaction inside the block is a separate one, so it collides with that hold
             // although only one terminal is at work.
             db::execute(db, QStringLiteral("update filho set curto = 'B' where id = 1"));
             db::execute(db, QStringLiteral("execute block as begin in autonomous transaction do "
                                            "update filho set curto = 'C' where id = 1; end"));
         },
         trava},
        {"duplicate key", [&] { db::execute(db, QStringLiteral("insert into pai values (1)")); },
         QStringLiteral("Já existe um registro com este código ou valor. Confira os valores informados.")},
        {"key in use", [&] { db::execute(db, QStringLiteral("delete from pai where id = 1")); },
         QStringLiteral("O registro está em uso por outros registros e não pode ser excluído nem ter o código alterado.")},
        {"key of nothing", [&] { db::execute(db, QStringLiteral("insert into filho (id, pai, n) values (2, 99, 1)")); },
         QStringLiteral("O registro faz referência a outro registro que não existe. Confira os valores informados.")},
        {"truncation", [&] { db::execute(db, QStringLiteral("update filho set curto = 'ABCDEFGH' where id = 1")); },
         QStringLiteral("Um texto informado é maior do que o campo aceita. Encurte o texto e tente novamente.")},
        {"overflow", [&] { db::execute(db, QStringLiteral("update filho set n = 123456 where id = 1")); },
         QStringLiteral("Um valor informado é maior do que o campo aceita. Confira os valores informados.")},
        // a division by zero raises the overflow's code too: it is not a value too big for its field
        {"division by zero, whole and scaled", [&] { db::scalar(db, QStringLiteral("select n / (n - n) from filho where id = 1")); },
         QStringLiteral("Um cálculo com os valores informados dividiu por zero. Confira os valores informados.")},
        {"division by zero, floating", [&] { db::scalar(db, QStringLiteral("select cast(n as double precision) / 0 from filho")); },
         QStringLiteral("Um cálculo com os valores informados dividiu por zero. Confira os valores informados.")},
        {"missing value", [&] { db::execute(db, QStringLiteral("insert into filho (id) values (3)")); },
         QStringLiteral("Um campo obrigatório ficou sem valor ou um valor não é aceito pelo campo. Confira os valores "
                        "informados.")},
        {"conversion", [&] { db::scalar(db, QStringLiteral("select cast('12a' as integer) from rdb$database")); },
         QStringLiteral("Um valor informado não pôde ser convertido para o tipo do campo. Confira os valores informados.")},
        {"the database's own exception", [&] { db::execute(db, QStringLiteral("execute block as begin exception e_recusa; end")); },
         QStringLiteral("Pedido recusado pela regra da loja.")},
        {"any other", [&] { db::execute(db, QStringLiteral("select * from tabela_que_nao_existe")); },
         QStringLiteral("O banco de dados recusou a operação (erro %1). Tente novamente ou informe o suporte.")},
    };
    // Words of the engine's English that must not reach the user, searched for in any letter case.
    // The name of the exception is among them: the user reads its text, not its identifier.
    const QStringList ingles{QStringLiteral("deadlock"), QStringLiteral("conflict"), QStringLiteral("violation"),
                             QStringLiteral("truncation"), QStringLiteral("overflow"), QStringLiteral("exception"),
                             QStringLiteral("unknown"), QStringLiteral("divide"), QStringLiteral("shutdown"), QStringLiteral("validation"),
                             QStringLiteral("conversion"), QStringLiteral("E_RECUSA")};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        gLog.clear();
        // The handler is in place only while the failure is raised, and both ways out put the
        // former one back before anything is checked. Otherwise later log lines would go on
        // vanishing into gLog.
        const QtMessageHandler anterior = qInstallMessageHandler(guarda_log);
        try {
            c.falha();
            qInstallMessageHandler(anterior);
            ADD_FAILURE() << "expected an error";
            continue;
        } catch (const db::Error& e) {
            qInstallMessageHandler(anterior);
            const QString esperado = c.esperado.contains(u"%1") ? c.esperado.arg(e.gdscode()) : c.esperado;
            EXPECT_EQ(e.message(), esperado) << e.tecnico().toStdString();
            for (const QString& w : ingles)
                EXPECT_FALSE(e.message().contains(w, Qt::CaseInsensitive)) << w.toStdString();
            EXPECT_NE(e.tecnico(), e.message());
            // what the engine said reaches the log, but for the lock conflicts a terminal retries
            if (!e.isLockConflict())
                EXPECT_TRUE(gLog.join(u'\n').contains(e.tecnico())) << gLog.join(u'\n').toStdString();
        }
        // Several cases leave a row held or a change pending. Both connections start over here, so
        // that the next case fails for its own reason and not on a leftover lock.
        db.transaction().rollback();
        outro->transaction().rollback();
    }
    // a time-out on a wait transaction (the program starts none) and a connection the server shut
    // go by their codes
    const db::Error espera(QString(), isc_lock_timeout, -901, {isc_lock_timeout, isc_deadlock, isc_update_conflict});
    EXPECT_EQ(espera.explicacao(), QStringLiteral("O registro continua sendo gravado por outro terminal depois da espera. "
                                                  "Aguarde a gravação do outro terminal e tente novamente."));
    const db::Error perdida(QString(), isc_att_shutdown, -902, {isc_att_shutdown});
    // most boxes catch the failure themselves: the text alone tells what became of the work and what to do
    EXPECT_EQ(perdida.explicacao(),
              QStringLiteral("A conexão com o banco de dados foi perdida; o que não tinha sido gravado foi desfeito. Verifique a "
                             "rede e se o servidor do banco de dados está ligado; depois feche o programa e abra-o novamente."));
    // the program's own failures carry their text and nothing else
    const db::Error propria(QStringLiteral("Registro não localizado!"));
    EXPECT_TRUE(propria.explicacao().isEmpty());
    EXPECT_EQ(propria.tecnico(), propria.message());
}

// Every save binds its values here: a number that is no number and a text beyond its column are
// refused before the engine sees them, naming the column, and nothing is written.
TEST_F(DatabaseTest, BindingRefusesNonFiniteNumbersAndTextsBeyondTheirColumn)
{
    criaTabelaTipos(db);
    db::execute(db, QStringLiteral("insert into tipos (id, v, c) values (1, 'antes', 'antes')"));
    // 100 characters but 200 bytes in UTF-8: a limit counted in bytes would refuse it although the
    // column takes it.
    const QString cem = QString(100, u'ç');
    struct Caso
    {
        const char* sql;
        QVariant valor;
        QString recusa; // empty: accepted
    };
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    // An empty `recusa` means that the value must be accepted; otherwise the message must match
    // exactly. Limits are tried from both sides: 100 characters pass and 101 do not, 10 characters
    // plus blanks pass and 11 do not. Infinity is refused like NaN, also in a scaled column.
    const std::vector<Caso> casos = {
        {"update tipos set d = :x where id = 1", nan, QStringLiteral("Valor inválido em \"D\": não é um número.")},
        {"update tipos set n = :x where id = 1", inf, QStringLiteral("Valor inválido em \"N\": não é um número.")},
        {"insert into tipos (id, d) values (2, :x)", -inf, QStringLiteral("Valor inválido em \"D\": não é um número.")},
        {"update tipos set d = :x where id = 1", 1.5, {}},
        // characters, not bytes: 100 "ç" fill a varchar(100)
        {"update tipos set v = :x where id = 1", cem, {}},
        {"update tipos set v = :x where id = 1", cem + u'x', QStringLiteral("O campo V aceita no máximo 100 caracteres.")},
        {"insert into tipos (id, c) values (3, :x)", QStringLiteral("12345678901"),
         QStringLiteral("O campo C aceita no máximo 10 caracteres.")},
        // blanks beyond the end are dropped, as the engine always did
        {"update tipos set c = :x where id = 1", QStringLiteral("1234567890   "), {}},
        // the screens' name of a column they know
        {"update produtos set descricao = :x where idproduto = -1", QString(301, u'a'),
         QStringLiteral("O campo Descrição aceita no máximo 300 caracteres.")},
        // a text blob takes any length
        {"update tipos set tx = :x where id = 1", QString(70000, u'a'), {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.sql);
        // Each case works inside its own savepoint, undone at the end even when the value was
        // accepted. Row 1 is thus the same at the start of every case, and the row count in the
        // catch stays at 1.
        db::Savepoint sp(db);
        // The three columns are joined into one text to compare them at once. D starts out null,
        // and joining a null would make the whole text null, hence the coalesce.
        const QString antes = db::scalar(db, QStringLiteral("select v || '|' || c || '|' || coalesce(d, -1) from tipos where id = 1"))
                                  .toString();
        try {
            db::execute(db, QString::fromLatin1(c.sql), {{QStringLiteral("x"), c.valor}});
            EXPECT_TRUE(c.recusa.isEmpty()) << "accepted";
        } catch (const db::Error& e) {
            EXPECT_EQ(e.message(), c.recusa);
            // Code 0 marks an error raised by the program itself: had the value reached the
            // engine, its refusal would carry a code.
            EXPECT_EQ(e.gdscode(), 0) << "refused before the engine";
            EXPECT_EQ(db::scalar(db, QStringLiteral("select v || '|' || c || '|' || coalesce(d, -1) from tipos where id = 1"))
                          .toString(),
                      antes);
            EXPECT_EQ(db::scalar(db, QStringLiteral("select count(*) from tipos")).toInt(), 1);
        }
        sp.rollback();
    }
}

TEST_F(DatabaseTest, UniqueViolationIsRecognisable)
{
    try {
        db::execute(db, QStringLiteral("insert into empresa (idempresa, razao) values (1, 'DUPLA')"));
        FAIL() << "expected a unique-key violation";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.isUniqueViolation()) << e.message().toStdString();
        // The two kinds must not overlap: a lock conflict is worth trying again, a repeated key
        // will be refused each time.
        EXPECT_FALSE(e.isLockConflict());
    }
}

TEST_F(DatabaseTest, FailedActionInsideSavepointLeavesNothing)
{
    db::execute(db, QStringLiteral("insert into grupofin (idgrupo, descricao) values (100, 'ANTES')"));
    EXPECT_THROW(db::inSavepoint(db, [&] {
                     db::execute(db, QStringLiteral("insert into grupofin (idgrupo, descricao) values (101, 'A')"));
                     db::execute(db, QStringLiteral("insert into grupofin (idgrupo, descricao) values (102, 'B')"));
                     // Repeats key 101, so the third insert fails after two have worked.
                     // inSavepoint must undo those two and pass the error on, while row 100,
                     // written before the savepoint, stays.
                     db::execute(db, QStringLiteral("insert into grupofin (idgrupo, descricao) values (101, 'DUP')"));
                 }),
                 db::Error);
    // Committed before counting, to show that the undone rows are not merely hidden and then
    // written by the next commit. Of the keys 100 to 102 one is left.
    db.transaction().commitRetaining();
    EXPECT_EQ(db::scalar(db, QStringLiteral("select count(*) from grupofin where idgrupo between 100 and 102")).toInt(), 1);

    // a released savepoint keeps its rows
    db::inSavepoint(db, [&] {
        db::execute(db, QStringLiteral("insert into grupofin (idgrupo, descricao) values (103, 'C')"));
    });
    EXPECT_EQ(db::scalar(db, QStringLiteral("select count(*) from grupofin where idgrupo = 103")).toInt(), 1);
}

TEST_F(DatabaseTest, NestedUnitsCommitOnlyAtTheOutermost)
{
    auto outro = segundoTerminal();
    auto visiveis = [&](const char* ids) {
        outro->transaction().commit(); // a fresh snapshot
        return db::scalar(*outro, QStringLiteral("select count(*) from grupofin where idgrupo in (%1)").arg(QLatin1String(ids))).toInt();
    };
    auto insere = [&](int id) {
        db::execute(db, QStringLiteral("insert into grupofin (idgrupo, descricao) values (%1, 'U')").arg(id));
    };

    {
        // The first unit opened is the outer one, and it alone decides on the commit. The count of
        // open units is back at 1 after the inner unit ends, and the other terminal still sees
        // neither row.
        db::Unidade externa(db);
        EXPECT_TRUE(externa.externa());
        insere(200);
        db::emUnidade(db, [&] { insere(201); }); // inner: kept, not committed
        EXPECT_EQ(db::unidadesAbertas(db), 1);
        EXPECT_EQ(visiveis("200, 201"), 0);
        // an inner failure undoes only the inner unit
        EXPECT_THROW(db::emUnidade(db, [&] {
                         // Row 202 goes in, then the repeated key 200 makes the inner unit fail.
                         // Only 202 is undone: the outer unit goes on and still delivers 200 and
                         // 201.
                         insere(202);
                         insere(200);
                     }),
                     db::Error);
        // Concluding the outer unit is what lets the other terminal see 200 and 201; the checks
        // after the block rely on it.
        externa.conclui();
    }
    EXPECT_EQ(db::unidadesAbertas(db), 0);
    EXPECT_EQ(visiveis("200, 201"), 2);
    EXPECT_EQ(visiveis("202"), 0);

    // an outer unit that fails after a concluded inner one keeps nothing of either
    EXPECT_THROW(db::emUnidade(db, [&] {
                     db::emUnidade(db, [&] { insere(210); });
                     insere(211);
                     throw db::Error(QStringLiteral("falha forçada"));
                 }),
                 db::Error);
    // Read through the same connection, which would see its own pending rows: 0 therefore means
    // undone, not just uncommitted. Row 210 goes too, although its inner unit had ended well.
    EXPECT_EQ(db::scalar(db, QStringLiteral("select count(*) from grupofin where idgrupo in (210, 211)")).toInt(), 0);
    EXPECT_EQ(db::unidadesAbertas(db), 0);
}

// A commit refused at its end (a trigger of the commit itself) leaves the unit's rows out: the
// next commit does not write them, and the savepoints of a unit committed still work afterwards.
TEST_F(DatabaseTest, AUnitWhoseCommitFailsLeavesNoneOfItsRows)
{
    // Two triggers work together. The first marks the transaction when a row described as 'RECUSA'
    // is inserted; the second runs at the commit, finds the mark and raises the exception. It
    // clears the mark first, so that one commit is refused and not each one that follows in the
    // same transaction.
    db::runScript(db, QStringLiteral(
        "CREATE EXCEPTION E_COMMIT 'commit recusado';"
        "SET TERM ^;"
        "CREATE TRIGGER TG_MARCA FOR GRUPOFIN AFTER INSERT AS BEGIN"
        " IF (NEW.DESCRICAO = 'RECUSA') THEN RDB$SET_CONTEXT('USER_TRANSACTION', 'RECUSA', 1); END^"
        "CREATE TRIGGER TG_RECUSA ON TRANSACTION COMMIT AS BEGIN"
        " IF (RDB$GET_CONTEXT('USER_TRANSACTION', 'RECUSA') IS NOT NULL) THEN BEGIN"
        " RDB$SET_CONTEXT('USER_TRANSACTION', 'RECUSA', NULL); EXCEPTION E_COMMIT; END END^"
        "SET TERM ;^"));
    // In Firebird new objects come into force when their transaction commits, so the triggers must
    // be committed before the units below depend on them.
    db.transaction().commitRetaining();
    auto outro = segundoTerminal();
    auto visiveis = [&](const char* ids) {
        outro->transaction().commit(); // a fresh snapshot
        return db::scalar(*outro, QStringLiteral("select count(*) from grupofin where idgrupo in (%1)").arg(QLatin1String(ids))).toInt();
    };
    auto insere = [&](int id, const char* desc = "U") {
        db::execute(db, QStringLiteral("insert into grupofin (idgrupo, descricao) values (:id, :d)"),
                    {{QStringLiteral("id"), id}, {QStringLiteral("d"), QString::fromLatin1(desc)}});
    };
    try {
        db::emUnidade(db, [&] {
            // This inner unit ends well and has nothing to do with the refusal; row 400 must still
            // disappear, because the outer unit's commit is the one that fails.
            db::emUnidade(db, [&] { insere(400); });
            insere(401, "RECUSA");
        });
        ADD_FAILURE() << "the commit went through";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("commit recusado"))) << e.message().toStdString();
    }
    EXPECT_EQ(db::unidadesAbertas(db), 0);
    EXPECT_EQ(db::scalar(db, QStringLiteral("select count(*) from grupofin where idgrupo in (400, 401)")).toInt(), 0);
    // The next commit is the real trial: had 400 and 401 stayed pending after the refusal, this
    // unit would write them together with 402.
    db::emUnidade(db, [&] { insere(402); });
    EXPECT_EQ(visiveis("400, 401"), 0);
    EXPECT_EQ(visiveis("402"), 1);
    // after a committed unit, the next one still rolls back on its own failure
    EXPECT_THROW(db::emUnidade(db, [&] {
                     insere(403);
                     // Key 402 is already stored, so the unit fails after 403 went in. The
                     // retaining commit that follows would make 403 visible if it had only been
                     // left pending.
                     insere(402);
                 }),
                 db::Error);
    db.transaction().commitRetaining();
    EXPECT_EQ(visiveis("403"), 0);
}

TEST_F(DatabaseTest, ConfirmaAgoraCommitsOutsideUnitsAndNeverHalfAnEnclosingOne)
{
    auto outro = segundoTerminal();
    auto visiveis = [&](int id) {
        outro->transaction().commit(); // a fresh snapshot
        return db::scalar(*outro, QStringLiteral("select count(*) from grupofin where idgrupo = :id"), {{QStringLiteral("id"), id}}).toInt();
    };
    auto insere = [&](int id) {
        db::execute(db, QStringLiteral("insert into grupofin (idgrupo, descricao) values (:id, 'C')"), {{QStringLiteral("id"), id}});
    };

    // outside every unit: a commit (retaining) of what is pending
    insere(300);
    // The row was written with no unit open, so nothing else would commit it here. The commit is a
    // retaining one: the transaction is still active afterwards.
    db::confirmaAgora(db);
    EXPECT_EQ(visiveis(300), 1);
    EXPECT_TRUE(db.transaction().active());

    // inside a unit, inner or outer: nothing; the outermost unit's end decides
    EXPECT_THROW(db::emUnidade(db, [&] {
                     insere(301);
                     db::confirmaAgora(db);
                     db::emUnidade(db, [&] {
                         insere(302);
                         db::confirmaAgora(db);
                     });
                     // Looked at from the other connection while the outer unit is still open:
                     // both calls to confirmaAgora, one at each depth, must have left the rows
                     // uncommitted.
                     EXPECT_EQ(visiveis(301) + visiveis(302), 0);
                     throw db::Error(QStringLiteral("falha forçada"));
                 }),
                 db::Error);
    // Commits whatever might still be pending; 301 and 302 staying out shows that the failed unit
    // undid them.
    db.transaction().commitRetaining();
    EXPECT_EQ(visiveis(301) + visiveis(302), 0);

    db::emUnidade(db, [&] {
        insere(303);
        db::confirmaAgora(db);
        // The same call does nothing while the unit is open, and 303 appears only once emUnidade
        // has returned.
        EXPECT_EQ(visiveis(303), 0);
    });
    EXPECT_EQ(visiveis(303), 1);
}

TEST_F(DatabaseTest, RecordUpdatesOnlyChangedColumns)
{
    db::Record r(db, QStringLiteral("EMPRESA"), QStringLiteral("IDEMPRESA"));
    ASSERT_TRUE(r.load(1));
    EXPECT_FALSE(r.isNew());

    // another terminal changes a different column of the same row and commits
    {
        auto outro = segundoTerminal();
        // The record above was loaded before this change and still holds the old CNPJ. An update
        // that wrote every column would put the old value back.
        db::execute(*outro, QStringLiteral("update empresa set cnpj = '11222333000181' where idempresa = 1"));
        outro->transaction().commit();
    }
    r.setValue(QStringLiteral("RAZAO"), QStringLiteral("ALTERADA"));
    EXPECT_EQ(r.changedColumns(), QStringList{QStringLiteral("RAZAO")});
    // Writes RAZAO alone. It is not refused either, since the column the other terminal changed is
    // not among those being written.
    r.update();
    db.transaction().commitRetaining();
    Query q(db, QStringLiteral("select razao, cnpj from empresa where idempresa = 1"));
    q.open();
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("ALTERADA"));
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("11222333000181"));
}

// A column given the value it was read with is no change: it is neither written nor compared, so
// another terminal's change of it stays (a screen that sets every box it shows, or a save that
// derives a column again); and a save with nothing left to write still tells a deleted row.
TEST_F(DatabaseTest, RecordSetToTheValueItWasReadWithIsNoChange)
{
    db::execute(db, QStringLiteral("insert into grupofin (idgrupo, descricao, tipo2) values (51, 'LIDO', 'LIDO')"));
    db.transaction().commitRetaining();
    db::Record r(db, QStringLiteral("GRUPOFIN"), QStringLiteral("IDGRUPO"));
    ASSERT_TRUE(r.load(51));
    {
        auto outro = segundoTerminal();
        db::execute(*outro, QStringLiteral("update grupofin set descricao = 'DO OUTRO' where idgrupo = 51"));
        outro->transaction().commit();
    }
    // The record was read with 'LIDO' while the table now holds 'DO OUTRO'. Setting the value as
    // read leaves the column out of the update; otherwise the save would overwrite the other
    // terminal's text or be refused because of it.
    r.setValue(QStringLiteral("DESCRICAO"), QStringLiteral("LIDO"));
    r.setValue(QStringLiteral("TIPO"), QVariant()); // null as read
    r.setValue(QStringLiteral("TIPO2"), QStringLiteral("MEU"));
    EXPECT_EQ(r.changedColumns(), QStringList{QStringLiteral("TIPO2")});
    r.update();
    db.transaction().commitRetaining();
    EXPECT_EQ(db::scalar(*segundoTerminal(), QStringLiteral("select descricao || '|' || tipo2 from grupofin where idgrupo = 51")).toString(),
              QStringLiteral("DO OUTRO|MEU"));
    // once changed, a column set back stays changed: what the user typed is written
    r.setValue(QStringLiteral("TIPO2"), QStringLiteral("OUTRO"));
    r.setValue(QStringLiteral("TIPO2"), QStringLiteral("MEU"));
    EXPECT_TRUE(r.isChanged(QStringLiteral("TIPO2")));

    db::Record sem(db, QStringLiteral("GRUPOFIN"), QStringLiteral("IDGRUPO"));
    ASSERT_TRUE(sem.load(51));
    {
        auto outro = segundoTerminal();
        db::execute(*outro, QStringLiteral("delete from grupofin where idgrupo = 51"));
        outro->transaction().commit();
    }
    // Read as 'MEU' and set to 'MEU', so there is no column to write. update() must still look for
    // the row and raise the error, or the user would take a deleted record for a saved one.
    sem.setValue(QStringLiteral("TIPO2"), QStringLiteral("MEU"));
    try {
        sem.update();
        FAIL() << "a save of a deleted row with nothing to write passed for a save";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Registro não localizado!"));
    }
}

TEST_F(DatabaseTest, RecordUpdateOfARowAnotherTerminalDeletedFailsAndWritesNothing)
{
    db::execute(db, QStringLiteral("insert into grupofin (idgrupo, descricao) values (50, 'ABERTO')"));
    db.transaction().commitRetaining();
    db::Record r(db, QStringLiteral("GRUPOFIN"), QStringLiteral("IDGRUPO"));
    ASSERT_TRUE(r.load(50));
    {
        auto outro = segundoTerminal();
        db::execute(*outro, QStringLiteral("delete from grupofin where idgrupo = 50"));
        outro->transaction().commit();
    }
    r.setValue(QStringLiteral("DESCRICAO"), QStringLiteral("ALTERADO"));
    try {
        // The row was loaded and then deleted by the other terminal, so the update finds nothing
        // to change. That must be an error, since the statement itself succeeds in SQL with no
        // rows affected.
        r.update();
        FAIL() << "an update of a deleted row passed for a save";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Registro não localizado!"));
    }
    EXPECT_EQ(db::scalar(db, QStringLiteral("select count(*) from grupofin where idgrupo = 50")).toInt(), 0);
    // the change is kept: nothing was written
    EXPECT_TRUE(r.isChanged(QStringLiteral("DESCRICAO")));
}

TEST_F(DatabaseTest, ASaveOverAColumnAnotherTerminalChangedSinceItWasReadIsRefusedOnce)
{
    db::Record r(db, QStringLiteral("EMPRESA"), QStringLiteral("IDEMPRESA"));
    ASSERT_TRUE(r.load(1));
    // Copied before the other terminal writes, so both records hold the same values as read. The
    // copy receives the refusal; the original is used afterwards to check that it knows of it.
    db::Record copia = r; // a save posts a copy on the editor's behalf
    {
        auto outro = segundoTerminal();
        db::execute(*outro, QStringLiteral("update empresa set razao = 'DO OUTRO', cnpj = '1' where idempresa = 1"));
        outro->transaction().commit();
    }
    // The other terminal changed RAZAO and CNPJ while this record sets RAZAO and NOMEFANTASIA.
    // Only RAZAO is in both, so it is the one column the message names; CNPJ is no conflict.
    copia.setValue(QStringLiteral("RAZAO"), QStringLiteral("MINHA"));
    copia.setValue(QStringLiteral("NOMEFANTASIA"), QStringLiteral("FANTASIA"));
    try {
        copia.update();
        FAIL() << "the other terminal's change was written over unseen";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Outro terminal alterou este registro depois que ele foi aberto (RAZAO)."))) 
            << e.message().toStdString();
    }
    // NOMEFANTASIA had no conflict and still shows its old value: a refusal stops the whole save,
    // not just the column in dispute.
    EXPECT_EQ(db::scalar(db, QStringLiteral("select razao || '|' || coalesce(nomefantasia, '') from empresa where idempresa = 1")).toString(),
              QStringLiteral("DO OUTRO|EMPRESA MODELO"))
        << "nothing written";
    EXPECT_EQ(copia.value(QStringLiteral("RAZAO")), QVariant(QStringLiteral("MINHA"))) << "what was typed is kept";

    // told once: saving again means it, also through the editor's own record
    r.setValue(QStringLiteral("RAZAO"), QStringLiteral("MINHA"));
    // Accepted although this object was never refused itself: the warning given to the copy counts
    // for the record it was copied from. The result keeps CNPJ as '1', the other terminal's
    // change.
    r.update();
    db.transaction().commitRetaining();
    EXPECT_EQ(db::scalar(*segundoTerminal(), QStringLiteral("select razao || '|' || cnpj from empresa where idempresa = 1")).toString(),
              QStringLiteral("MINHA|1"));
    // and a later save of the same record compares with what it wrote
    r.setValue(QStringLiteral("RAZAO"), QStringLiteral("MINHA 2"));
    // The basis for comparison is now the 'MINHA' just written. Compared with the value first
    // loaded, the record would be refused because of its own save.
    r.update();
    EXPECT_EQ(db::scalar(db, QStringLiteral("select razao from empresa where idempresa = 1")).toString(), QStringLiteral("MINHA 2"));
}

TEST_F(DatabaseTest, RecordIdsComeFromTheTableGenerator)
{
    // Sets the generator so that the expected ids are known: the two inserts must get 42 and 43.
    // The change is committed first, as a change of structure takes effect at the commit.
    db::execute(db, QStringLiteral("alter sequence gen_grupofin_id restart with 41"));
    db.transaction().commit();
    db::Record a(db, QStringLiteral("GRUPOFIN"), QStringLiteral("IDGRUPO"));
    a.setValue(QStringLiteral("DESCRICAO"), QStringLiteral("UN"));
    EXPECT_EQ(a.insert().toLongLong(), 42);
    db::Record b(db, QStringLiteral("GRUPOFIN"), QStringLiteral("IDGRUPO"));
    b.setValue(QStringLiteral("DESCRICAO"), QStringLiteral("CX"));
    EXPECT_EQ(b.insert().toLongLong(), 43);

    // delete by id
    b.remove();
    EXPECT_EQ(db::scalar(db, QStringLiteral("select count(*) from grupofin where idgrupo = 43")).toInt(), 0);
    EXPECT_FALSE(b.load(43));
    // Table and column names become part of the SQL text and cannot be bound as parameters, so the
    // constructor refuses a name that is not a plain identifier.
    EXPECT_THROW(db::Record(db, QStringLiteral("GRUPOFIN; drop table x"), QStringLiteral("IDGRUPO")), db::Error);
}

TEST_F(DatabaseTest, CatalogSeesObjects)
{
    db::Catalog cat(db);
    EXPECT_TRUE(cat.hasTable(QStringLiteral("config")));
    EXPECT_TRUE(cat.hasColumn(QStringLiteral("CONFIG"), QStringLiteral("limitereg")));
    EXPECT_FALSE(cat.hasColumn(QStringLiteral("CONFIG"), QStringLiteral("NAOEXISTE")));
    EXPECT_TRUE(cat.hasGenerator(QStringLiteral("GEN_USUARIOS_ID")));
    EXPECT_TRUE(cat.hasIndex(QStringLiteral("PK_EMPRESA")));
    EXPECT_FALSE(cat.hasView(QStringLiteral("VI_TESTE")));

    // SET TERM changes the terminator to ^, so that the semicolon inside the trigger's body does
    // not end the statement halfway.
    db::runScript(db, QStringLiteral("CREATE VIEW VI_TESTE AS SELECT IDEMPRESA FROM EMPRESA;"
                                     "SET TERM ^ ;\n"
                                     "CREATE TRIGGER TG_TESTE FOR EMPRESA BEFORE UPDATE AS\n"
                                     "BEGIN\n  NEW.RAZAO = UPPER(NEW.RAZAO);\nEND^\n"
                                     "SET TERM ; ^\n"));
    // The catalogue is filled when it is created, before the script ran, so it is read again
    // before being asked about the new view and trigger.
    cat.reload(db);
    EXPECT_TRUE(cat.hasView(QStringLiteral("vi_teste")));
    // Firebird lists views beside tables in the same system table; the catalogue has to tell them
    // apart.
    EXPECT_FALSE(cat.hasTable(QStringLiteral("vi_teste")));
    EXPECT_TRUE(cat.hasTrigger(QStringLiteral("TG_TESTE")));
    // Shows that the trigger does run and was not cut by the script's splitting: the name comes
    // back in capitals, the accented letter included.
    db::execute(db, QStringLiteral("update empresa set razao = 'minúscula' where idempresa = 1"));
    EXPECT_EQ(db::scalar(db, QStringLiteral("select razao from empresa")).toString(), QStringLiteral("MINÚSCULA"));
}

TEST_F(DatabaseTest, ExecuteBlockAndReturningGiveTheirRow)
{
    Query q(db, QStringLiteral("insert into grupofin (idgrupo, descricao) values (gen_id(gen_grupofin_id, 1), 'R')"
                               " returning idgrupo"));
    // A statement that returns a row is run with exec(), not open(), and its row can be read right
    // after, like that of a select.
    q.exec();
    EXPECT_FALSE(q.eof());
    EXPECT_GT(q.value(0).toInt(), 0);
}

// An EXECUTE BLOCK's header takes bound parameters; its body's ":names" are its own variables.
TEST_F(DatabaseTest, ExecuteBlockBindsItsHeaderAndLeavesItsBodyVariables)
{
    // Only the name after "=" in the header is a parameter. Were :e, :n and :razao in the body
    // taken as parameters too, paramNames() would list them and open() would fail for want of
    // values.
    Query q(db, QStringLiteral("execute block (e integer = :pempresa) returns (n integer, razao varchar(100)) as\n"
                               "begin select count(*), max(razao) from empresa where idempresa = :e into :n, :razao; suspend; end"));
    EXPECT_EQ(q.paramNames(), QStringList{QStringLiteral("PEMPRESA")});
    q.bind(QStringLiteral("pempresa"), 1).open();
    ASSERT_FALSE(q.eof());
    EXPECT_EQ(q.value(0).toInt(), 1);
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("EMPRESA MODELO"));
}

TEST(ScriptSplit, HonoursSetTermCommentsAndQuotes)
{
    // Seven lines give four statements. Comments vanish even with a semicolon inside, ';' and '--'
    // between quotes are text, and the two SET TERM lines change the terminator without being
    // returned. The trigger keeps its inner semicolons and loses only the final ^.
    const QStringList s = db::splitScript(QStringLiteral(
        "-- comentário; com ponto e vírgula\n"
        "CREATE TABLE A (X VARCHAR(10) DEFAULT 'a;b');\n"
        "/* bloco; */ INSERT INTO A VALUES ('--não é comentário');\n"
        "SET TERM ^ ;\n"
        "CREATE TRIGGER T FOR A AS BEGIN X = 1; END^\n"
        "SET TERM ; ^\n"
        "DROP TABLE A;\n"));
    ASSERT_EQ(s.size(), 4);
    EXPECT_EQ(s[0], QStringLiteral("CREATE TABLE A (X VARCHAR(10) DEFAULT 'a;b')"));
    EXPECT_EQ(s[1], QStringLiteral("INSERT INTO A VALUES ('--não é comentário')"));
    EXPECT_EQ(s[2], QStringLiteral("CREATE TRIGGER T FOR A AS BEGIN X = 1; END"));
}

TEST(Connection, CreateAttachDropAndFailures)
{
    db::ConnectParams p;
    p.path = test_dir() + QStringLiteral("/criado.fdb");
    // Clears what an earlier interrupted run may have left, since the file is to be created anew.
    QFile::remove(p.path);
    db::Database::create(p);
    db::Database d;
    d.connect(p);
    EXPECT_EQ(db::scalar(d, QStringLiteral("select rdb$character_set_name from rdb$database")).toString().trimmed(),
              QStringLiteral("UTF8"));
    EXPECT_EQ(db::scalar(d, QStringLiteral("select mon$page_size from mon$database")).toInt(), 16384);
    // Asked by path and not through the connection, and it must agree with what the engine reports
    // for the attached database.
    EXPECT_EQ(db::Database::pageSizeOf(p.path), 16384);
    EXPECT_EQ(db::scalar(d, QStringLiteral("select mon$remote_protocol from mon$attachments where mon$attachment_id = current_connection")),
              QVariant()) << "a plain path attaches through the embedded engine";
    // Dropping deletes the file and also ends the connection, so nothing is left to disconnect.
    d.drop();
    EXPECT_FALSE(d.connected());
    EXPECT_FALSE(QFile::exists(p.path));

    // what is no database gives 0. A file of 8 KB pages is read in the start's tests: this program
    // opens a damaged file below, and the engine read its rubbish into a crash in most runs once
    // the process had used pages of another size
    p.path = test_dir() + QStringLiteral("/lixo.fdb");
    // An empty file, one of zeros and one of ones: a file too short to hold a header and two whose
    // contents are no header. None may be taken for a page size.
    for (const QByteArray& conteudo : {QByteArray(), QByteArray(4096, '\0'), QByteArray(4096, '\x01')}) {
        QFile f(p.path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(conteudo);
        f.close();
        EXPECT_EQ(db::Database::pageSizeOf(p.path), 0) << conteudo.size();
    }
    QFile::remove(p.path);
    EXPECT_EQ(db::Database::pageSizeOf(p.path), 0);

    db::Database falha;
    // The folder does not exist either. After the failed attempt the object must say that it is
    // not connected.
    p.path = test_dir() + QStringLiteral("/nao/existe.fdb");
    EXPECT_THROW(falha.connect(p), db::Error);
    EXPECT_FALSE(falha.connected());
}

// A full disk and a damaged page: the user reads what happened in Portuguese first, the engine's
// text under it.
TEST(Connection, DiskFullAndDamagedFileSayWhatHappened)
{
    db::ConnectParams p;
    p.path = test_dir() + QStringLiteral("/sem-espaco.fdb");
    QFile::remove(p.path);
    QFile::copy(template_database(), p.path);
    {
        db::Database d;
        d.connect(p);
        // Rows of up to 8000 characters make the file outgrow its size soon; the table is
        // committed first, while the file may still grow.
        db::execute(d, QStringLiteral("create table grande (t varchar(8000))"));
        d.transaction().commit();
        struct rlimit antes;
        ::getrlimit(RLIMIT_FSIZE, &antes);
        struct rlimit r = antes;
        // Caps the files this process may write at the database's present size, so the first
        // attempt to extend it fails as on a full disk. It works because the engine runs embedded
        // in this process. Only the soft limit is lowered, so it can be raised again afterwards.
        r.rlim_cur = rlim_t(QFileInfo(p.path).size());
        // Going past the limit sends SIGXFSZ, which by default kills the process. Ignored, it lets
        // the write return an error that the engine can report.
        auto* sinal = ::signal(SIGXFSZ, SIG_IGN);
        ::setrlimit(RLIMIT_FSIZE, &r);
        QString mensagem;
        bool cheio = false;
        try {
            // 20000 rows of 8000 characters come to 160 million, far more than the free pages
            // already in the file can take. The commit is inside the try as well, because pages
            // may be written out only then.
            for (int i = 0; i < 20000; ++i)
                db::execute(d, QStringLiteral("insert into grande values (:t)"), {{QStringLiteral("t"), QString(8000, u'x')}});
            d.transaction().commit();
        } catch (const db::Error& e) {
            mensagem = e.message();
            cheio = e.isDiskFull();
        }
        ::setrlimit(RLIMIT_FSIZE, &antes);
        ::signal(SIGXFSZ, sinal);
        // Checked once the limit and the signal are back as they were, so that a failure can be
        // reported to a file without running into the limit itself.
        EXPECT_TRUE(cheio) << mensagem.toStdString();
        EXPECT_EQ(mensagem, QStringLiteral("O disco do banco de dados está cheio. Libere espaço no disco e tente novamente."));
        // The transaction holds rows that found no room, so ending it may fail too. That is no
        // concern of this test, and the error is dropped so that it does not hide the result.
        try {
            d.transaction().rollback();
            d.disconnect();
        } catch (const db::Error&) {
        }
    }

    // pages of the catalogue overwritten with rubbish
    p.path = test_dir() + QStringLiteral("/danificado.fdb");
    QFile::remove(p.path);
    QFile::copy(template_database(), p.path);
    {
        QFile f(p.path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        const qint64 tamanho = db::Database::pageSizeOf(p.path);
        ASSERT_GT(tamanho, 0);
        // Pages 4 to 63, counted from 0, keep their first 16 and last 176 bytes and lose the rest.
        // With pages of 16384 bytes, page 4 is overwritten from byte 65552 on for 16192 bytes. The
        // first pages stay whole, so the file still passes for a database. The block's end closes
        // the file before the engine opens it.
        for (qint64 pagina = 4; pagina < 64; ++pagina) {
            f.seek(pagina * tamanho + 16);
            f.write(QByteArray(tamanho - 192, char(0x5a)));
        }
    }
    QString mensagem;
    bool danificado = false;
    // The damage may be noticed on connecting or only by one of the selects, the first of which
    // reads the catalogue itself. Either way it ends in the same catch and must give the same
    // message.
    try {
        db::Database d;
        d.connect(p);
        db::scalar(d, QStringLiteral("select count(*) from rdb$relation_fields"));
        db::scalar(d, QStringLiteral("select count(*) from empresa"));
    } catch (const db::Error& e) {
        mensagem = e.message();
        danificado = e.isDamaged();
    }
    EXPECT_TRUE(danificado) << mensagem.toStdString();
    EXPECT_TRUE(mensagem.startsWith(QStringLiteral("O arquivo do banco de dados está danificado."))) << mensagem.toStdString();
}
