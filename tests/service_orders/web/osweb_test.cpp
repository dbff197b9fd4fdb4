/*
 * Checks the web integration against two real databases: the fixture's local one and a MariaDB
 * server, where each test gets a database of its own. Orders go out through publica and are
 * withdrawn through remove, outside requests come in through novas, importa_linhas or importa, and
 * clients go out through exporta_clientes. After a run the tests compare both sides, reading
 * remote rows with remoto and local marks with local_web. The time of a run is passed in, which
 * lets the stamps be compared exactly. Some tests stop the server or refuse a commit halfway to
 * see what each side keeps, and the last two work through the dialog and the order list.
 */
#include "service_orders/web/OSWebForm.h"
#include "service_orders/web/osweb.h"

#include "core/DM.h"
#include "platform/ui/Grade.h"
#include "service_orders/lista/FrameOS.h"
#include "core/programa.h"
#include "platform/db/Query.h"
#include "platform/db/Script.h"
#include "platform/ini/IniFile.h"
#include "tests/support/Controles.h"
#include "tests/support/DbFixture.h"
#include "tests/support/MariaDbServidor.h"
#include "tests/support/UiScript.h"

#include <QAction>
#include <QCheckBox>
#include <QListWidget>
#include <QMenu>
#include <QToolButton>

using namespace osweb;

namespace {

// Two run times a week apart, so a first post can be told from an update. The first has a
// one-digit day, month and hour, which shows the zero padding in "02/03/2026 - 08:05".
const QDateTime kPrimeira(QDate(2026, 3, 2), QTime(8, 5));
const QDateTime kSegunda(QDate(2026, 3, 9), QTime(17, 40));

void sql_web(const QString& s, const QVariantHash& p = {}) { db::execute(DM->Database, s, p); }
// Each row becomes its columns joined by a bar. SQL null is spelled <null>, so that a cleared
// field does not compare equal to an empty text.
QStringList local_web(const QString& sql)
{
    QStringList r;
    db::Query q(DM->Database, sql);
    for (q.open(); !q.eof(); q.next()) {
        QStringList c;
        for (int i = 0; i < q.columnCount(); ++i)
            c << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
        r << c.join(u'|');
    }
    return r;
}

class OSWebTest : public DmTest
{
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        MariaDbServidor& s = MariaDbServidor::instancia();
        // The server is shared by the tests and started only if it is not running, for instance
        // after a test that stopped it. A failed start ends SetUp here, and the test body is then
        // not run.
        ASSERT_TRUE(s.ativo() || s.inicia());
        // A database per test keeps rows, and the constraint one test adds, away from the next.
        banco = s.novoBanco();
        // Dates and amounts are text columns on this side, so the tests see exactly what was
        // written, with no conversion by the server. nordem has no unique key: a second post that
        // inserted instead of updating would leave two rows and show up in the count.
        s.sql(banco, QStringLiteral(
                         "CREATE TABLE ordemservico (nordem VARCHAR(20), nomecli VARCHAR(300), descricao VARCHAR(200), nserie VARCHAR(30),"
                         " solicitante VARCHAR(100), dataentrada VARCHAR(10), situacao VARCHAR(30), defeito TEXT, reparos TEXT, observacoes TEXT,"
                         " cpf VARCHAR(20), datapost VARCHAR(20), dataatualiza VARCHAR(20), vldesconto VARCHAR(30), total VARCHAR(30), equip TEXT,"
                         " dataentrega VARCHAR(10), vldeslocamento VARCHAR(30)) CHARACTER SET utf8mb4;"
                         "CREATE TABLE itensos (nordem VARCHAR(20), codigo VARCHAR(20), descricao VARCHAR(200), qtde VARCHAR(30), valor VARCHAR(30),"
                         " valortot VARCHAR(30), posicao VARCHAR(5), tipo VARCHAR(10)) CHARACTER SET utf8mb4;"
                         "CREATE TABLE histsit (nordem VARCHAR(20), data VARCHAR(10), situacao VARCHAR(30), posicao VARCHAR(5)) CHARACTER SET utf8mb4;"
                         "CREATE TABLE zembrax_os (id INT PRIMARY KEY, idcliente VARCHAR(20), tecnico VARCHAR(20), baixada CHAR(1), defeito TEXT,"
                         " nserie VARCHAR(30), localatendimento VARCHAR(100), anota TEXT, reparo TEXT, solicitante VARCHAR(100),"
                         " fonesolicitante VARCHAR(15), datacadastro VARCHAR(20), dataentrega VARCHAR(20), tipoatendimento VARCHAR(100),"
                         " situacao VARCHAR(30)) CHARACTER SET utf8mb4;"
                         "CREATE TABLE zembrax_clientes (idcliente INT, nome VARCHAR(300), cpf VARCHAR(20)) CHARACTER SET utf8mb4;"
                         "CREATE TABLE zembrax_funcionarios (idfuncionario INT, nome VARCHAR(100)) CHARACTER SET utf8mb4;"));
        conexao = {QStringLiteral("127.0.0.1"), QString::number(s.porta()), s.usuario(), s.senha(), banco};
        // The order refers to this client by cod, 0031, while the outside system's tables know it
        // by the numeric idcliente, 31. Publishing and importing both have to join the right pair.
        sql_web(QStringLiteral("insert into clientes (idcliente, empresa, cod, razao, cnpjcpf) values (31, 1, '0031', 'CLIENTE \"A\"', '123.456.789-09')"));
        // The order carries the name CLIENTE, but what gets published is the name in the client's
        // own record, CLIENTE "A". The null dataentrega has to reach the portal as an empty text.
        sql_web(QStringLiteral("insert into ordemservico (idordem, empresa, nordem, idcliente, nomecliente, descricao, situacao, defeito,"
                               " datacadastro, vldesconto, vltotal, vldeslocamento, dataentrega)"
                               " values (1, 1, '000001', '0031', 'CLIENTE', 'NOTEBOOK', 'Aberta', :defeito, '2026-02-27', 0, 987.5, 12.25, null)"),
                {{"defeito", QStringLiteral("tela \"azul\" e a 'tecla' solta")}});
        // This order has no products, services or history, so posting it sends a header alone. The
        // failure tests rely on that.
        sql_web(QStringLiteral("insert into ordemservico (idordem, empresa, nordem, idcliente, situacao, vltotal) values (2, 1, '000002', '0031', 'Aberta', 10)"));
        // Three products against two services, so a count by kind shows which of them was lost or
        // doubled.
        for (int i = 1; i <= 3; ++i)
            sql_web(QStringLiteral("insert into osprod (idosprod, empresa, idordem, nprod, descricao, qtde, valor, valortotal) values (:i, 1, 1, :c, 'PECA', 1.5, 2, 3)"),
                    {{"i", i}, {"c", QStringLiteral("P%1").arg(i)}});
        for (int i = 1; i <= 2; ++i)
            sql_web(QStringLiteral("insert into osserv (idosserv, empresa, idordem, nservico, descricao, qtde, valor, valortotal) values (:i, 1, 1, :c, 'SERV', 1, 987.5, 987.5)"),
                    {{"i", i}, {"c", QStringLiteral("S%1").arg(i)}});
        sql_web(QStringLiteral("insert into oshist (idoshist, empresa, idordem, situacao, data) values (1, 1, 1, 'Aberta', '2026-02-27')"));
        // Orders made by an import get ids from 100 on, clear of the ids set by hand, and the
        // tests pick them out by that range.
        sql_web(QStringLiteral("alter sequence gen_ordemservico_id restart with 100"));
        // Committed so that other connections see these rows too, such as the second terminal in
        // the import test.
        DM->Transaction().commitRetaining();
    }
    // Reads the server directly and not through the integration code, so a mistake there cannot
    // hide itself.
    QList<QStringList> remoto(const QString& consulta) { return MariaDbServidor::instancia().linhas(banco, consulta); }
    QString banco;
    Conexao conexao;
};

} // namespace

// Figures reach the portal rounded to their places, never as the stored binary value: money in
// cents (a unit price in the price places), quantities in the quantity places (three when unset).
TEST(OSWebTextos, FiguresAreRoundedToTheirPlacesBeforeTheyAreWritten)
{
    // The double nearest to 2.675 lies slightly below it, so rounding the binary value would give
    // 2.67; the expected 2.68 and -2.68 round the half away from zero. Trailing zeros are dropped,
    // 987.50 becoming 987.5, and 1e-9 ends as a plain 0 without an exponent.
    struct Caso
    {
        double valor;
        int casas;
        const char* texto;
    } casos[] = {{0.1 + 0.2, 2, "0.3"}, {2.675, 2, "2.68"}, {-2.675, 2, "-2.68"}, {987.5, 2, "987.5"}, {0.12345, 4, "0.1235"},
                 {1e-9, 2, "0"}};
    for (const Caso& c : casos)
        EXPECT_EQ(texto_valor(c.valor, c.casas), QString::fromLatin1(c.texto)) << c.valor;
    // A value that is absent is written as 0, not as an empty text.
    EXPECT_EQ(texto_valor(QVariant()), QStringLiteral("0"));
    // Quantities take a decimal comma, where money takes a point.
    EXPECT_EQ(texto_qtde(0.1 + 0.2), QStringLiteral("0,3"));
    EXPECT_EQ(texto_qtde(1.0005), QStringLiteral("1,001"));
}

// Posting twice: the second run updates the row and keeps its entry and first-post dates,
// rewrites the ticked kinds and leaves the others; positions count per kind; money with a point,
// quantities as typed; quotes of both kinds arrive whole; a number with no order is named, not
// posted; the local marks follow.
TEST_F(OSWebTest, PostingTwiceUpdatesAndKeepsTheFirstDates)
{
    // A default Tipos has products, services and history all ticked, as the three remote tables
    // show below.
    Publicacao p = publica(DM->Database, 1, conexao, {QStringLiteral("000001"), QStringLiteral("000099")}, {}, kPrimeira);
    EXPECT_TRUE(p.erro.isEmpty()) << p.erro.toStdString();
    EXPECT_EQ(p.postadas, QStringList{QStringLiteral("000001")});
    EXPECT_EQ(p.ausentes, QStringList{QStringLiteral("000099")});
    // The ISO date 2026-02-27 arrives as 27/02/2026 and the document 123.456.789-09 as digits
    // only. On a first post datapost and dataatualiza hold the same time.
    EXPECT_EQ(remoto(QStringLiteral("SELECT nordem, nomecli, dataentrada, defeito, cpf, datapost, dataatualiza, total, vldeslocamento, dataentrega FROM ordemservico")),
              (QList<QStringList>{{"000001", "CLIENTE \"A\"", "27/02/2026", "tela \"azul\" e a 'tecla' solta", "12345678909", "02/03/2026 - 08:05",
                                   "02/03/2026 - 08:05", "987.5", "12.25", ""}}));
    EXPECT_EQ(remoto(QStringLiteral("SELECT tipo, posicao, codigo, qtde, valor, valortot FROM itensos ORDER BY tipo, posicao")),
              (QList<QStringList>{{"Produto", "1", "P1", "1,5", "2", "3"}, {"Produto", "2", "P2", "1,5", "2", "3"}, {"Produto", "3", "P3", "1,5", "2", "3"},
                                  {"Serviço", "1", "S1", "1", "987.5", "987.5"}, {"Serviço", "2", "S2", "1", "987.5", "987.5"}}));
    EXPECT_EQ(remoto(QStringLiteral("SELECT data, situacao, posicao FROM histsit")), (QList<QStringList>{{"27/02/2026", "Aberta", "1"}}));
    // The local side differs here: webdataatualiza stays null until an order is posted again,
    // although the remote dataatualiza is already filled.
    EXPECT_EQ(local_web(QStringLiteral("select var_osweb, webdatapost, webdataatualiza from ordemservico where idordem = 1")),
              QStringList{QStringLiteral("S|02/03/2026 - 08:05|<null>")});

    // changed locally; only the services ticked this time
    sql_web(QStringLiteral("update ordemservico set situacao = 'Pronta' where idordem = 1"));
    // A product and a service both go locally, but only services are sent next. The portal must
    // therefore still show three products, one of them gone here, and drop to one service.
    sql_web(QStringLiteral("delete from osprod where idosprod = 3"));
    sql_web(QStringLiteral("delete from osserv where idosserv = 2"));
    DM->Transaction().commitRetaining();
    Tipos t;
    t.produtos = false;
    t.historico = false;
    p = publica(DM->Database, 1, conexao, {QStringLiteral("000001")}, t, kSegunda);
    EXPECT_EQ(p.atualizadas, QStringList{QStringLiteral("000001")});
    // With COUNT(*) at 1, the MIN calls simply read the columns of that one row. situacao and
    // dataatualiza have moved on, while dataentrada and datapost stand.
    EXPECT_EQ(remoto(QStringLiteral("SELECT COUNT(*), MIN(situacao), MIN(dataentrada), MIN(datapost), MIN(dataatualiza) FROM ordemservico")),
              (QList<QStringList>{{"1", "Pronta", "27/02/2026", "02/03/2026 - 08:05", "09/03/2026 - 17:40"}}));
    EXPECT_EQ(remoto(QStringLiteral("SELECT tipo, COUNT(*) FROM itensos GROUP BY tipo ORDER BY tipo")),
              (QList<QStringList>{{"Produto", "3"}, {"Serviço", "1"}}));
    EXPECT_EQ(local_web(QStringLiteral("select var_osweb, webdatapost, webdataatualiza from ordemservico where idordem = 1")),
              QStringList{QStringLiteral("S|02/03/2026 - 08:05|09/03/2026 - 17:40")});

    // removed: the portal's rows go, the local dates are cleared, VAR_OSWEB stays
    const Remocao r = remove(DM->Database, 1, conexao, {QStringLiteral("000001")});
    EXPECT_EQ(r.removidas, QStringList{QStringLiteral("000001")});
    // No count is negative, so a sum of zero means that header, lines and history are all gone.
    EXPECT_EQ(remoto(QStringLiteral("SELECT (SELECT COUNT(*) FROM ordemservico) + (SELECT COUNT(*) FROM itensos) + (SELECT COUNT(*) FROM histsit)")),
              (QList<QStringList>{{"0"}}));
    EXPECT_EQ(local_web(QStringLiteral("select var_osweb, webdatapost, webdataatualiza from ordemservico where idordem = 1")),
              QStringList{QStringLiteral("S|<null>|<null>")});
}

// A statement refused mid-run (the second order) stops the run with the remote message; the
// order handled before it is marked; a stopped server, an empty host or a port that is not a
// number give their messages and mark nothing.
TEST_F(OSWebTest, FailuresStopTheRunAndKeepWhatWasDone)
{
    // The refusal comes from the server: the check rejects 000002 when its header is written. Its
    // name, recusada, must turn up in the error, which shows that the remote text is passed on.
    MariaDbServidor::instancia().sql(banco, QStringLiteral("ALTER TABLE ordemservico ADD CONSTRAINT recusada CHECK (nordem <> '000002');"));
    const Publicacao p = publica(DM->Database, 1, conexao, {QStringLiteral("000001"), QStringLiteral("000002")}, {}, kPrimeira);
    // A refused statement and a stopped server share this prefix; the text after it tells them
    // apart.
    EXPECT_TRUE(p.erro.startsWith(QStringLiteral("Erro ao conectar: "))) << p.erro.toStdString();
    EXPECT_TRUE(p.erro.contains(QStringLiteral("recusada"))) << p.erro.toStdString();
    EXPECT_EQ(local_web(QStringLiteral("select nordem, var_osweb, webdatapost from ordemservico order by nordem")),
              (QStringList{QStringLiteral("000001|S|02/03/2026 - 08:05"), QStringLiteral("000002|<null>|<null>")}));

    MariaDbServidor::instancia().para();
    const Publicacao q = publica(DM->Database, 1, conexao, {QStringLiteral("000002")}, {}, kSegunda);
    // The server is shared, so it is brought back right after the run and before the checks.
    ASSERT_TRUE(MariaDbServidor::instancia().inicia());
    EXPECT_TRUE(q.erro.startsWith(QStringLiteral("Erro ao conectar: "))) << q.erro.toStdString();
    EXPECT_TRUE(q.postadas.isEmpty());

    // recusa_conexao returns the reason as text, and an empty text when the settings will do. The
    // port is held as a string: an empty one is accepted, while 33o6, with a letter o, is quoted
    // back in the message.
    Conexao semHost = conexao;
    semHost.host.clear();
    EXPECT_EQ(recusa_conexao(semHost), QStringLiteral("Informe o servidor (Host) da integração web nas configurações."));
    Conexao porta = conexao;
    porta.porta = QStringLiteral("33o6");
    EXPECT_EQ(recusa_conexao(porta), QStringLiteral("A porta da integração web (33o6) não é um número válido."));
    porta.porta.clear();
    EXPECT_TRUE(recusa_conexao(porta).isEmpty());
}

// The server going away between two statements of a run, in the middle of an order's lines:
// the run says so, the orders sent before stay posted and marked, the one in flight is neither
// on the portal (not even its header) nor marked, and the next run posts it whole.
TEST_F(OSWebTest, AConnectionCutInTheMiddleOfAnOrderLeavesNoHalfOfIt)
{
    int linhas = 0;
    // The hook is handed the text of a remote command before it is sent. 000002 goes first and has
    // no lines, so the second insert into itensos belongs to 000001, whose first line has already
    // been sent. Stopping the server there catches that order half written.
    osweb::antes_do_comando = [&](const QString& comando) {
        if (comando.startsWith(QStringLiteral("insert into itensos")) && ++linhas == 2)
            MariaDbServidor::instancia().para();
    };
    const Publicacao p = publica(DM->Database, 1, conexao, {QStringLiteral("000002"), QStringLiteral("000001")}, {}, kPrimeira);
    // The hook outlives this function but linhas does not, so it is cleared as soon as the run
    // returns.
    osweb::antes_do_comando = nullptr;
    // conexao was filled in SetUp and is used again below, so the server has to come back on the
    // same port and with the data committed before the stop.
    ASSERT_TRUE(MariaDbServidor::instancia().inicia());
    EXPECT_TRUE(p.erro.startsWith(QStringLiteral("Erro ao conectar: "))) << p.erro.toStdString();
    EXPECT_EQ(p.postadas, QStringList{QStringLiteral("000002")});
    EXPECT_EQ(remoto(QStringLiteral("SELECT nordem, total FROM ordemservico")), (QList<QStringList>{{"000002", "10"}}));
    // 000002 has neither lines nor history, so a row found here could only be a leftover of
    // 000001.
    EXPECT_TRUE(remoto(QStringLiteral("SELECT nordem FROM itensos UNION ALL SELECT nordem FROM histsit")).isEmpty());
    EXPECT_EQ(local_web(QStringLiteral("select nordem, var_osweb, webdatapost from ordemservico order by nordem")),
              (QStringList{QStringLiteral("000001|<null>|<null>"), QStringLiteral("000002|S|02/03/2026 - 08:05")}));

    const Publicacao q = publica(DM->Database, 1, conexao, {QStringLiteral("000001")}, {}, kSegunda);
    EXPECT_TRUE(q.erro.isEmpty()) << q.erro.toStdString();
    EXPECT_EQ(q.postadas, QStringList{QStringLiteral("000001")});
    EXPECT_EQ(remoto(QStringLiteral("SELECT tipo, count(*) FROM itensos WHERE nordem = '000001' GROUP BY tipo ORDER BY tipo")),
              (QList<QStringList>{{"Produto", "3"}, {"Serviço", "2"}}));
    // An update keeps datapost, so the later time proves that this was a first post: had the cut
    // run left a header behind, 02/03/2026 would still stand here.
    EXPECT_EQ(remoto(QStringLiteral("SELECT datapost FROM ordemservico WHERE nordem = '000001'")), (QList<QStringList>{{"09/03/2026 - 17:40"}}));
}

// The import: new rows become orders numbered within the company in six digits, the local client
// found by its id in the company, no history row, the rows marked; a row another terminal took
// between the read and the mark makes no order.
TEST_F(OSWebTest, ImportMakesEachOrderOnce)
{
    sql_web(QStringLiteral("insert into empresa (idempresa, razao) values (2, 'SEGUNDA')"));
    // Company 2 has already reached 000900. Company 1 must still go on from its own 000002, to
    // 000003 and 000004.
    sql_web(QStringLiteral("insert into ordemservico (idordem, empresa, nordem) values (50, 2, '000900')"));
    DM->Transaction().commitRetaining();
    // Row 2 has an idcliente that only begins with a number. It must match no local client, which
    // leaves the order's idcliente null, and must not be taken for client 31. Row 3 is already
    // marked "S", so novas returns two rows.
    MariaDbServidor::instancia().sql(banco, QStringLiteral(
        "INSERT INTO zembrax_clientes VALUES (31, 'CLIENTE WEB', '1');"
        "INSERT INTO zembrax_funcionarios VALUES (4, 'TECNICO WEB');"
        "INSERT INTO zembrax_os (id, idcliente, tecnico, baixada, defeito, nserie, situacao, datacadastro) VALUES"
        " (1, '31', '4', 'N', 'NAO \"LIGA\"', 'S1', 'Web', '2026-03-01'), (2, '31 or 1=1', '4', 'N', 'RUIDO', 'S2', 'Web', '2026-03-02'),"
        " (3, '31', '4', 'S', 'JA', 'S3', 'Web', '2026-02-01');"));
    ContextoImportacao x;
    x.empresa = 1;
    x.login = QStringLiteral("ANA");
    // With the time 2026-03-02 08:05 this pattern gives 202603020805, without the dots. Both
    // orders of the run get the same protocol, as agora is fixed.
    x.padraoProtocolo = QStringLiteral("AAAA.MM.DD.HH.MM");
    x.agora = kPrimeira;
    const std::vector<QVariantMap> lidas = novas(conexao);
    ASSERT_EQ(lidas.size(), 2u);

    // Reading and importing are separate calls, so two terminals can work from the same list. The
    // second one takes both rows first; this one then finds them marked, creates nothing and
    // counts them in tomadas.
    auto outro = segundoTerminal();
    const Importacao b = importa_linhas(*outro, conexao, x, lidas);
    EXPECT_TRUE(b.erro.isEmpty()) << b.erro.toStdString();
    EXPECT_EQ(b.numeros, (QStringList{"000003", "000004"}));
    const Importacao a = importa_linhas(DM->Database, conexao, x, lidas);
    EXPECT_TRUE(a.numeros.isEmpty());
    EXPECT_EQ(a.tomadas, 2);
    DM->Transaction().commitRetaining();
    // The remote client 31 is stored as its local cod, 0031, and the remote defeito fills both
    // defeito and descricao.
    EXPECT_EQ(local_web(QStringLiteral("select nordem, nprotocolo, idcliente, nomecliente, defeito, descricao, situacao, idtecnico, tecnico, usuariocad"
                                       " from ordemservico where idordem > 50 and empresa = 1 order by nordem")),
              (QStringList{QStringLiteral("000003|202603020805|0031|CLIENTE WEB|NAO \"LIGA\"|NAO \"LIGA\"|Web|4|TECNICO WEB|ANA"),
                           QStringLiteral("000004|202603020805|<null>|CLIENTE WEB|RUIDO|RUIDO|Web|4|TECNICO WEB|ANA")}));
    // The single row is the one from SetUp.
    EXPECT_EQ(local_web(QStringLiteral("select count(*) from oshist")), QStringList{QStringLiteral("1")});
    EXPECT_EQ(remoto(QStringLiteral("SELECT id, baixada FROM zembrax_os ORDER BY id")),
              (QList<QStringList>{{"1", "S"}, {"2", "S"}, {"3", "S"}}));
    // importa reads the remote rows itself, and with all of them marked "S" it has nothing to do.
    EXPECT_TRUE(importa(DM->Database, conexao, x).numeros.isEmpty());
}

// A local commit refused after the remote row was marked (a trigger of the commit itself): the
// mark goes back to "N", the order is not kept (a later commit does not write it), the run stops
// and says why; the next run imports the rest once each.
TEST_F(OSWebTest, ARefusedLocalCommitGivesTheRemoteRowBack)
{
    // The insert trigger only sets a flag in the transaction when nserie is FALHA; the commit
    // trigger raises if it finds the flag. The insert therefore succeeds and the failure comes at
    // the commit. The flag is cleared before raising, or a later commit of the same transaction
    // would be refused as well. SET TERM changes the separator while the bodies, which contain
    // semicolons, are read.
    db::runScript(DM->Database, QStringLiteral(
        "CREATE EXCEPTION E_COMMIT_OS 'gravacao recusada';"
        "SET TERM ^;"
        "CREATE TRIGGER TG_OS_MARCA FOR ORDEMSERVICO AFTER INSERT AS BEGIN"
        " IF (NEW.NSERIE = 'FALHA') THEN RDB$SET_CONTEXT('USER_TRANSACTION', 'RECUSA_OS', 1); END^"
        "CREATE TRIGGER TG_OS_RECUSA ON TRANSACTION COMMIT AS BEGIN"
        " IF (RDB$GET_CONTEXT('USER_TRANSACTION', 'RECUSA_OS') IS NOT NULL) THEN BEGIN"
        " RDB$SET_CONTEXT('USER_TRANSACTION', 'RECUSA_OS', NULL); EXCEPTION E_COMMIT_OS; END END^"
        "SET TERM ;^"));
    DM->Transaction().commitRetaining();
    // The order that fails sits in the middle: row 1 shows that finished work stays, row 3 that
    // the run goes no further.
    MariaDbServidor::instancia().sql(banco, QStringLiteral(
        "INSERT INTO zembrax_os (id, idcliente, tecnico, baixada, defeito, nserie, situacao, datacadastro) VALUES"
        " (1, '31', '4', 'N', 'UM', 'S1', 'Web', '2026-03-01'), (2, '31', '4', 'N', 'DOIS', 'FALHA', 'Web', '2026-03-02'),"
        " (3, '31', '4', 'N', 'TRES', 'S3', 'Web', '2026-03-03');"));
    ContextoImportacao x;
    x.empresa = 1;
    x.agora = kPrimeira;
    const Importacao a = importa(DM->Database, conexao, x);
    EXPECT_EQ(a.numeros, QStringList{QStringLiteral("000003")});
    EXPECT_TRUE(a.erro.contains(QStringLiteral("gravacao recusada"))) << a.erro.toStdString();
    // Row 2 was marked and given back, row 3 was not reached; both are open to the next run.
    EXPECT_EQ(remoto(QStringLiteral("SELECT id, baixada FROM zembrax_os ORDER BY id")), (QList<QStringList>{{"1", "S"}, {"2", "N"}, {"3", "N"}}));
    // Had the refused order stayed pending, this commit would write it, since the trigger has
    // cleared its flag by now.
    DM->Transaction().commitRetaining();
    EXPECT_EQ(local_web(QStringLiteral("select defeito from ordemservico where idordem >= 100 order by idordem")), QStringList{QStringLiteral("UM")});

    // With another nserie the insert trigger sets no flag, so the same remote row can now go
    // through.
    MariaDbServidor::instancia().sql(banco, QStringLiteral("UPDATE zembrax_os SET nserie = 'S2' WHERE id = 2;"));
    const Importacao b = importa(DM->Database, conexao, x);
    EXPECT_TRUE(b.erro.isEmpty()) << b.erro.toStdString();
    // The refused order leaves no gap in the numbers: DOIS takes 000004, right after UM's 000003.
    EXPECT_EQ(b.numeros, (QStringList{QStringLiteral("000004"), QStringLiteral("000005")}));
    EXPECT_EQ(local_web(QStringLiteral("select defeito from ordemservico where idordem >= 100 order by idordem")),
              (QStringList{QStringLiteral("UM"), QStringLiteral("DOIS"), QStringLiteral("TRES")}));
    EXPECT_EQ(remoto(QStringLiteral("SELECT id, baixada FROM zembrax_os ORDER BY id")), (QList<QStringList>{{"1", "S"}, {"2", "S"}, {"3", "S"}}));
}

// "Exportar Clientes" sends the clients the outside system lacks and leaves the others as they are.
TEST_F(OSWebTest, ExportClientsSendsOnlyTheMissingOnes)
{
    sql_web(QStringLiteral("insert into clientes (idcliente, empresa, cod, razao, cnpjcpf) values (32, 1, '0032', 'NOVO', '11.222.333/0001-81')"));
    DM->Transaction().commitRetaining();
    // Client 31 exists on both sides with a different name and document. A count of 1 and an
    // untouched remote row show that clients are matched by id and not overwritten.
    MariaDbServidor::instancia().sql(banco, QStringLiteral("INSERT INTO zembrax_clientes VALUES (31, 'NOME REMOTO', 'X');"));
    EXPECT_EQ(exporta_clientes(DM->Database, 1, conexao), 1);
    // The document keeps its punctuation here, unlike the cpf of a published order, which is
    // reduced to digits.
    EXPECT_EQ(remoto(QStringLiteral("SELECT idcliente, nome, cpf FROM zembrax_clientes ORDER BY idcliente")),
              (QList<QStringList>{{"31", "NOME REMOTO", "X"}, {"32", "NOVO", "11.222.333/0001-81"}}));
}

// The dialog: its ticks come from and go back to config.ini; an empty list says so.
TEST_F(OSWebTest, DialogTicksAndEmptyList)
{
    UiScript ui;
    const QString arq = arquivo_programa(QStringLiteral("config.ini"));
    // Only the services tick is switched off beforehand; products is not set by this test and has
    // to come up ticked.
    ini::IniFile::setValue(arq, QStringLiteral("ordemservico"), QStringLiteral("osweb_serv"), QStringLiteral("0"));
    {
        // The inner block destroys the form before config.ini is read again, so the ticks must be
        // saved by then at the latest.
        TOSWebForm f;
        f.show();
        tela(f, QStringLiteral("osweb"));
        EXPECT_TRUE(achar<QCheckBox>(f, "ck_produtos")->isChecked());
        EXPECT_FALSE(achar<QCheckBox>(f, "ck_servicos")->isChecked());
        achar<QCheckBox>(f, "ck_historico")->setChecked(false);
        f.postar();
        EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Nenhuma ordem de serviço para exportação.")});
    }
    EXPECT_EQ(ini::IniFile::value(arq, QStringLiteral("ordemservico"), QStringLiteral("osweb_hist")), QStringLiteral("0"));
    // A ticked box is stored as -1 and an unticked one as 0.
    EXPECT_EQ(ini::IniFile::value(arq, QStringLiteral("ordemservico"), QStringLiteral("osweb_prod")), QStringLiteral("-1"));
}

// The list's "Exportar OSs p/ Web (Selecionadas)": hidden by OS_OS_WEB; with nothing ticked it
// says so; the ticked numbers go to the dialog.
TEST_F(OSWebTest, ListEntry)
{
    UiScript ui;
    sql_web(QStringLiteral("insert into ostipo (idostipo, empresa, situacao) values (1, 1, 'Aberta')"));
    DM->Transaction().commitRetaining();
    // Aberta is the status of both orders from SetUp, and the list has to show the two of them for
    // the row count below.
    ini::IniFile::setValue(arquivo_programa(QStringLiteral("situacoes.ini")), QStringLiteral("listaos"), QStringLiteral("Aberta"), QStringLiteral("Sim"));
    DM->AcessoQuery.setSql(QStringLiteral("select * from nivelacesso where idnivel = 1"));
    // The value 2 hides the entry and 1 shows it. AcessoQuery is opened after each change, so that
    // it holds the new right when the menu asks.
    sql_web(QStringLiteral("update nivelacesso set os_os_web = 2"));
    DM->AcessoQuery.open();
    TFrameOS lista;
    lista.show();
    auto* web = lista.findChild<QAction*>(QStringLiteral("act_web"));
    ASSERT_NE(web, nullptr);
    QMenu* menu = achar<QToolButton>(lista, "bt_outros")->menu();
    // The entry's visibility is settled when the menu is about to open, so the signal is emitted
    // by hand and the menu need not be shown. It has to be emitted again after the right changes.
    Q_EMIT menu->aboutToShow();
    EXPECT_FALSE(web->isVisible());
    sql_web(QStringLiteral("update nivelacesso set os_os_web = 1"));
    DM->AcessoQuery.open();
    Q_EMIT menu->aboutToShow();
    EXPECT_TRUE(web->isVisible());
    web->trigger();
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Marque as OSs desejadas")});
    // ASSERT, because the next line ticks row 1, the second row counting from 0, which is 000002.
    ASSERT_EQ(lista.linhas(), 2);
    lista.grade()->modelo()->setMarcada(1, true);
    QStringList recebidas;
    // Copies the orders out of the dialog's list and rejects it, so the trigger returns without a
    // user.
    auto h = ui::setDialogHandler([&](QDialog& d) {
        if (auto* l = d.findChild<QListWidget*>(QStringLiteral("lst_ordens")))
            for (int i = 0; i < l->count(); ++i)
                recebidas << l->item(i)->text();
        return int(QDialog::Rejected);
    });
    web->trigger();
    // The handler refers to the local recebidas, so the earlier one goes back once the dialog has
    // closed.
    ui::setDialogHandler(h);
    EXPECT_EQ(recebidas, QStringList{QStringLiteral("000002")});
}
