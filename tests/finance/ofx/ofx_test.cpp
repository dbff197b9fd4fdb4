/*
 * Checks the OFX statement reader and the import of a statement into an account's ledger. The
 * LeitorOfx tests use no database: sample files and small buffers go through le_arquivo or
 * le_extrato, and the fields, the amounts in cents or the text of ofx::Erro are compared, for five
 * samples also with the output of a Python reader. The ImportaOfxTest tests run on the fixture's
 * database, where importa writes a file's first statement and livro reads the rows back over a
 * second connection, so the rows compared there are committed ones. Accounts 7 and 8 are created
 * before each of these tests.
 */
#include "core/DM.h"
#include "finance/ofx/importacao.h"
#include "finance/ofx/ofx.h"
#include "platform/db/Query.h"
#include "tests/support/DbFixture.h"
#include "tests/support/Pastas.h"
#include "tests/support/Processo.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace {

const QString kPasta = pasta_fonte() + QStringLiteral("/tests/finance/ofx/");

QString extrato(const char* nome) { return kPasta + QStringLiteral("extratos/") + QString::fromLatin1(nome); }

QByteArray bytes(const QString& caminho)
{
    QFile f(caminho);
    // EXPECT and not ASSERT: a failing ASSERT returns without a value, which does not compile in a
    // function that has a result. A file that does not open is reported here and gives empty
    // bytes.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << caminho.toStdString();
    return f.readAll();
}

// The statement as the program's reader gives it, in the shape of the test reader's output.
QJsonObject como_json(const ofx::Extrato& e)
{
    // Amounts go in as whole cents, so -150.00 is -15000 and no floating-point rounding enters the
    // comparison. The opening balance is left out of the object; other tests check saldoInicial
    // against the closing balance and the transactions.
    QJsonArray movs;
    for (const ofx::Movimento& m : e.movimentos)
        movs.append(QJsonObject{{"tipo", m.tipo},
                                {"data", m.data.toString(Qt::ISODate)},
                                {"valor", qint64(m.valor.valor())},
                                {"id", m.id},
                                {"documento", m.documento},
                                {"memo", m.memo}});
    return QJsonObject{{"banco", e.banco},
                       {"agencia", e.agencia},
                       {"conta", e.conta},
                       {"tipoConta", e.tipoConta},
                       {"saldoFinal", qint64(e.saldoFinal.valor())},
                       {"movimentos", movs}};
}

// Runs ofx_referencia.py on the file and parses what it prints, so python3 must be on the PATH. A
// script that fails, or prints something that is not a JSON object, ends in an empty object, which
// the caller has to test for.
QJsonObject referencia(const QString& caminho)
{
    QProcess p;
    p.start(QStringLiteral("python3"), {kPasta + QStringLiteral("ofx_referencia.py"), caminho});
    EXPECT_TRUE(terminou(p));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

} // namespace

// Every well-formed statement made for the tests reads the same through the program's reader
// and through an independent one (Python's XML parser, SGML closed into XML first).
TEST(LeitorOfx, ReadsEveryStatementAsTheIndependentReaderDoes)
{
    for (const char* nome : {"sgml_chknum_1252.ofx", "sgml_sem_chknum_bom.ofx", "xml_uma_linha.ofx", "negativos_fitid_repetido.ofx",
                             "sem_fitid.ofx"}) {
        // Names the sample in the failures below, which would otherwise look alike for all five
        // files.
        SCOPED_TRACE(nome);
        const ofx::Extrato e = ofx::le_arquivo(extrato(nome)).front();
        const QJsonObject nosso = como_json(e);
        const QJsonObject deles = referencia(extrato(nome));
        // An empty reference means the script gave nothing usable. Stopping here keeps that apart
        // from a real difference between the two readers.
        ASSERT_FALSE(deles.isEmpty());
        EXPECT_EQ(nosso, deles) << QJsonDocument(nosso).toJson().toStdString() << "\n" << QJsonDocument(deles).toJson().toStdString();
        EXPECT_EQ(e.movimentos.size(), size_t(deles.value("movimentos").toArray().size()));
    }
}

TEST(LeitorOfx, ReadsTagsInAnyOrderEncodingsAndBalances)
{
    const ofx::Extrato a = ofx::le_arquivo(extrato("sgml_chknum_1252.ofx")).front();
    ASSERT_EQ(a.movimentos.size(), 3u);
    EXPECT_EQ(a.movimentos[0].memo, QStringLiteral("DEPÓSITO EM ESPÉCIE"));
    EXPECT_EQ(a.movimentos[1].memo, QStringLiteral("TARIFA MANUTENÇÃO “PACOTE”")) << "Windows-1252 quotes";
    EXPECT_EQ(a.movimentos[2].memo, QStringLiteral("PAGTO ÁGUA & ESGOTO")) << "a bare & is kept";
    EXPECT_EQ(a.movimentos[0].data, QDate(2026, 11, 5)) << "time and zone dropped";
    EXPECT_EQ(a.movimentos[0].documento, QStringLiteral("000101"));
    EXPECT_EQ(a.saldoFinal.valor(), 100000);
    // The opening balance is worked back from the closing one by taking the transactions out:
    // +200.00, -50.00 and -150.00 are undone from 1000.00 as 100000 - 20000 + 5000 + 15000, which
    // is 100000 cents again.
    EXPECT_EQ(a.saldoInicial.valor(), 100000 - 20000 + 5000 + 15000);

    const ofx::Extrato b = ofx::le_arquivo(extrato("sgml_sem_chknum_bom.ofx")).front();
    ASSERT_EQ(b.movimentos.size(), 3u);
    EXPECT_EQ(b.movimentos[1].memo, QStringLiteral("COMPRA CARTÃO")) << "memo kept without CHKNUM, tags reordered";
    EXPECT_EQ(b.movimentos[1].valor.valor(), -9990);
    EXPECT_EQ(b.movimentos[1].tipo, QStringLiteral("POS"));
    EXPECT_EQ(b.movimentos[1].data, QDate(2026, 11, 11));
    EXPECT_TRUE(b.movimentos[1].documento.isEmpty());

    const ofx::Extrato c = ofx::le_arquivo(extrato("xml_uma_linha.ofx")).front();
    ASSERT_EQ(c.movimentos.size(), 3u);
    EXPECT_EQ(c.banco, 260);
    EXPECT_EQ(c.movimentos[0].memo, QStringLiteral("Pix enviado - Açougue Irmãos & Cia"));
    EXPECT_EQ(c.movimentos[1].memo, QStringLiteral("Salário <novembro>"));
    // The same sum with other signs: transactions of -150.00, +2500.00 and -12.34 taken out of
    // 3000.00 leave 66234 cents. A sign error in the reader would show here, since these three do
    // not cancel out.
    EXPECT_EQ(c.saldoInicial.valor(), 300000 + 15000 - 250000 + 1234);
}

// le_valor and le_data return whether the text is valid and put the result in their second
// argument. That argument is compared for accepted texts; for refused ones the return value is
// what counts.
TEST(LeitorOfx, AmountsAndDates)
{
    // Point and comma both work as the decimal mark, but a text with both is refused, because a
    // thousands separator is not accepted. A third decimal rounds half away from zero: 1.005 gives
    // 101 and -1.005 gives -101, while 1.004 gives 100. The limit on size is on the value and not
    // on the text length: 99999999999999 is refused with or without zeros in front, while a longer
    // run of zeros ending in .01 is read as 1 cent.
    struct Caso
    {
        const char* texto;
        bool ok;
        qint64 centavos;
    } casos[] = {
        {"-150.00", true, -15000}, {"-150,00", true, -15000}, {"12", true, 1200},      {"+75.5", true, 7550},
        {".5", true, 50},          {"-0.01", true, -1},       {"1.005", true, 101},    {"-1.005", true, -101},
        {"1.004", true, 100},      {"-1,150.00", false, 0},  {"1.150,00", false, 0},  {"", false, 0},
        {"-", false, 0},           {"12a", false, 0},         {"1 000", false, 0},     {"99999999999999", false, 0},
        // zero-padded fields of fixed width
        {"-00000000001500.00", true, -150000}, {"000000000000000000000.01", true, 1}, {"0000", true, 0},
        {"-00000099999999999999", false, 0},
    };
    for (const Caso& c : casos) {
        money::Centavos v;
        EXPECT_EQ(ofx::le_valor(QString::fromUtf8(c.texto), v), c.ok) << c.texto;
        if (c.ok) {
            EXPECT_EQ(v.valor(), c.centavos) << c.texto;
        }
    }
    // An invalid QDate() in the table means that the text must be refused. 20261131 has the right
    // eight digits but November ends on the 30th, 2026110 is a digit short, and dashes are not
    // accepted. What follows the eight digits, a time and a zone, does not move the day.
    struct Data
    {
        const char* texto;
        QDate data;
    } datas[] = {
        {"20261105", QDate(2026, 11, 5)},          {"20261105120000[-3:BRT]", QDate(2026, 11, 5)},
        {"20261105120000.000[-03:EST]", QDate(2026, 11, 5)}, {"20261131", QDate()}, {"2026110", QDate()}, {"2026-11-05", QDate()},
    };
    for (const Data& d : datas) {
        QDate lida;
        EXPECT_EQ(ofx::le_data(QString::fromUtf8(d.texto), lida), d.data.isValid()) << d.texto;
        if (d.data.isValid()) {
            EXPECT_EQ(lida, d.data) << d.texto;
        }
    }
}

TEST(LeitorOfx, CdataMemosAndPaddedAmountsAreReadAndABalanceNobodyUsesRefusesNothing)
{
    // The first memo is one CDATA section, whose < and & are plain characters and not markup. The
    // second has text on both sides of a section, so its three pieces must be joined with their
    // spaces kept. The amount is padded with zeros and the balance element is empty.
    const QByteArray ofx2 =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><?OFX OFXHEADER=\"200\" VERSION=\"211\"?>"
        "<OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS><BANKTRANLIST>"
        "<STMTTRN><TRNTYPE>DEBIT</TRNTYPE><DTPOSTED>20261105</DTPOSTED><TRNAMT>-00000000001500.00</TRNAMT><FITID>A1</FITID>"
        "<MEMO><![CDATA[PAGTO <BOLETO> & TAXA]]></MEMO></STMTTRN>"
        "<STMTTRN><TRNTYPE>CREDIT</TRNTYPE><DTPOSTED>20261106</DTPOSTED><TRNAMT>10.00</TRNAMT><FITID>A2</FITID>"
        "<MEMO>PIX <![CDATA[de <ANA>]]> recebido</MEMO></STMTTRN>"
        "</BANKTRANLIST><LEDGERBAL><BALAMT></BALAMT><DTASOF>20261106</DTASOF></LEDGERBAL></STMTRS></STMTTRNRS>"
        "</BANKMSGSRSV1></OFX>";
    const ofx::Extrato e = ofx::le_extrato(ofx2);
    ASSERT_EQ(e.movimentos.size(), 2u);
    EXPECT_EQ(e.movimentos[0].valor.valor(), -150000);
    EXPECT_EQ(e.movimentos[0].memo, QStringLiteral("PAGTO <BOLETO> & TAXA"));
    EXPECT_EQ(e.movimentos[1].memo, QStringLiteral("PIX de <ANA> recebido"));
    EXPECT_EQ(e.movimentos[1].id, QStringLiteral("A2")) << "the tags after a CDATA section are read on";
    // The empty <BALAMT> reads as zero instead of refusing the file, so the two transactions can
    // still be imported. A bad <TRNAMT> does refuse it, as the malformed samples show.
    EXPECT_EQ(e.saldoFinal.valor(), 0);

    // an unreadable balance in SGML is passed over the same way
    const QByteArray sgml = "OFXHEADER:100\r\n\r\n<OFX><STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20261105<TRNAMT>-1.00<FITID>X"
                            "</STMTTRN><LEDGERBAL><BALAMT>N/D<DTASOF>20261105</LEDGERBAL></OFX>";
    EXPECT_EQ(ofx::le_extrato(sgml).movimentos.size(), 1u);
}

// A bank's file may hold a statement for each of the customer's accounts: each keeps its own
// account, transactions and balances.
TEST(LeitorOfx, AFileOfTwoAccountsGivesTwoStatements)
{
    const auto e = ofx::le_arquivo(extrato("duas_contas.ofx"));
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].conta, QStringLiteral("54321-0"));
    EXPECT_EQ(e[0].tipoConta, QStringLiteral("SAVINGS"));
    ASSERT_EQ(e[0].movimentos.size(), 2u);
    EXPECT_EQ(e[0].saldoFinal.valor(), 500321);
    // The two transactions of this account add up to 500321 - 400000 = 100321 cents. Taking the
    // second account's transaction into the sum would give another opening balance.
    EXPECT_EQ(e[0].saldoInicial.valor(), 400000);
    EXPECT_EQ(e[1].conta, QStringLiteral("12345-6"));
    ASSERT_EQ(e[1].movimentos.size(), 1u);
    EXPECT_EQ(e[1].movimentos[0].id, QStringLiteral("C001"));
    EXPECT_EQ(e[1].saldoInicial.valor(), 125000);
    EXPECT_EQ(ofx::le_arquivo(extrato("sgml_chknum_1252.ofx")).size(), 1u);
}

TEST(LeitorOfx, MalformedFilesGiveAClearMessage)
{
    // The messages are compared in full because they are shown in the user's language and point to
    // the place: the transaction is counted from 1, and the refused text is quoted as the file has
    // it.
    struct Caso
    {
        const char* arquivo;
        const char* mensagem;
    } casos[] = {
        {"ruim_milhar.ofx", "O valor \"-1,150.00\" da 1ª transação do extrato não é um valor válido."},
        {"ruim_data.ofx", "A data \"20261131\" da 1ª transação do extrato não é uma data válida."},
        {"ruim_cortado.ofx", "O arquivo do extrato está incompleto: termina no meio da 2ª transação."},
        {"ruim_sem_ofx.ofx", "O arquivo escolhido não é um extrato OFX."},
        {"nao_existe.ofx", "Não foi possível abrir o arquivo \"nao_existe.ofx\"."},
    };
    for (const Caso& c : casos) {
        try {
            ofx::le_arquivo(extrato(c.arquivo));
            // Reached when the reader accepts a broken file. Without this line a missing exception
            // would let the case pass.
            ADD_FAILURE() << c.arquivo << " was read";
        } catch (const ofx::Erro& e) {
            EXPECT_EQ(e.mensagem(), QString::fromUtf8(c.mensagem)) << c.arquivo;
        }
    }
    // a transaction without its date or amount, and a statement cut after its last transaction
    const QByteArray semData = "<OFX><STMTTRN><TRNTYPE>DEBIT<TRNAMT>-1.00<FITID>X</STMTTRN></OFX>";
    const QByteArray semValor = "<OFX><STMTTRN><DTPOSTED>20260101<FITID>X</STMTTRN></OFX>";
    const QByteArray semFim = "<OFX><STMTTRN><DTPOSTED>20260101<TRNAMT>1<FITID>X</STMTTRN>";
    // Each buffer lacks one thing, so the message can come from one cause: the first has no date,
    // the second no amount, and the third has a complete transaction but no closing </OFX>.
    const std::pair<QByteArray, const char*> outros[] = {
        {semData, "A 1ª transação do extrato não tem data (<DTPOSTED>)."},
        {semValor, "A 1ª transação do extrato não tem valor (<TRNAMT>)."},
        {semFim, "O arquivo do extrato está incompleto: falta o fim do extrato (</OFX>)."},
    };
    for (const auto& [conteudo, mensagem] : outros) {
        try {
            ofx::le_extrato(conteudo);
            ADD_FAILURE() << conteudo.constData() << " was read";
        } catch (const ofx::Erro& e) {
            EXPECT_EQ(e.mensagem(), QString::fromUtf8(mensagem));
        }
    }
}

// Inputs the fuzz target found that once went wrong; each must end in a message or a statement.
TEST(LeitorOfx, FuzzFindingsEndInAMessageOrAStatement)
{
    // The folder is listed at run time, so a new finding becomes a test case by being saved there.
    // An exception of another type than ofx::Erro is not caught and fails the test.
    const QDir pasta(kPasta + QStringLiteral("fuzz"));
    for (const QString& nome : pasta.entryList(QDir::Files)) {
        SCOPED_TRACE(nome.toStdString());
        try {
            ofx::le_extrato(bytes(pasta.filePath(nome)));
        } catch (const ofx::Erro& e) {
            EXPECT_FALSE(e.mensagem().isEmpty());
        }
    }
}

TEST(LeitorOfx, LongTransactionIdsKeepADistinctKeyThatFitsTheBook)
{
    // Twenty characters is the longest key, and an id of exactly that length is kept as it is. The
    // two longer ids differ in their last character alone, so cutting them at 20 would give one
    // key for both. The last check asks for the same key on a second call, without which a
    // repeated import could not find its rows.
    const QString curto = QStringLiteral("12345678901234567890");
    EXPECT_EQ(ofx::chave_transacao(curto), curto);
    const QString a = ofx::chave_transacao(QStringLiteral("6f1c0e2a-7d4b-4c8e-9a51-1f2e3d4c5b6a"));
    const QString b = ofx::chave_transacao(QStringLiteral("6f1c0e2a-7d4b-4c8e-9a51-1f2e3d4c5b6b"));
    EXPECT_EQ(a.size(), 20);
    EXPECT_NE(a, b);
    EXPECT_EQ(a, ofx::chave_transacao(QStringLiteral("6f1c0e2a-7d4b-4c8e-9a51-1f2e3d4c5b6a")));
}

class ImportaOfxTest : public DmTest
{
protected:
    void SetUp() override
    {
        // The base fixture must be set up first, since DM and its database are used right after.
        // The commit makes both accounts visible to other connections before a test starts.
        DmTest::SetUp();
        db::execute(DM->Database, QStringLiteral("insert into contas (idconta, nome, tipo, empresa) values (7, 'BANCO', 'C. Corrente Simples', 1)"));
        db::execute(DM->Database, QStringLiteral("insert into contas (idconta, nome, tipo, empresa) values (8, 'OUTRO', 'C. Corrente Simples', 1)"));
        DM->Transaction().commitRetaining();
    }
    // Imports just the first statement of the file, and into the given account whatever number the
    // file carries. Matching a statement to its account is extratos_da_conta's work and has its
    // own test.
    ofx::ResultadoImportacao importa(const char* nome, int conta = 7)
    {
        return ofx::importa_extrato(DM->Database, conta, ofx::le_arquivo(extrato(nome)).front(), QStringLiteral("ANA"));
    }
    // What another terminal sees of the account's rows, in id order.
    std::vector<db::Row> livro(int conta = 7)
    {
        // A new connection on each call sees committed rows and not those pending in DM's
        // transaction. The tests do not commit after importa, so finding the rows here also shows
        // that the import commits its own work.
        auto outro = segundoTerminal();
        db::Query q(*outro, QStringLiteral("select data, valor, ndoc, descricao, historicoimp, conciliada, usuario, flag1, idplanoconta"
                                           " from icontas where idconta = :c order by idiconta"));
        q.bind(QStringLiteral("c"), conta);
        q.open();
        return q.fetchAll();
    }
};

TEST_F(ImportaOfxTest, WritesReconciledRowsWithTheIdAndMemoAndImportingAgainAddsNothing)
{
    auto r = importa("sgml_chknum_1252.ofx");
    EXPECT_EQ(r.importados, 3);
    const std::vector<db::Row> primeira = livro();
    ASSERT_EQ(primeira.size(), 3u);
    // A whole row in the order of livro's select: the id goes to ndoc, the memo to both descricao
    // and historicoimp, conciliada is 1, and flag1 and idplanoconta stay null. The ledger holds
    // the amount in units, so -5000 cents is -50.0.
    EXPECT_EQ(primeira[1], (db::Row{QDate(2026, 11, 6), -50.0, QStringLiteral("20261106002"), QStringLiteral("TARIFA MANUTENÇÃO “PACOTE”"),
                                    QStringLiteral("TARIFA MANUTENÇÃO “PACOTE”"), 1, QStringLiteral("ANA"), QVariant(), QVariant()}));
    r = importa("sgml_chknum_1252.ofx");
    EXPECT_EQ(r.importados, 0);
    EXPECT_EQ(r.ignorados, 3);
    // Comparing all rows, and not just their number, also catches a second import that changes
    // rows it should leave alone.
    EXPECT_EQ(livro(), primeira);
    EXPECT_EQ(importa("sgml_chknum_1252.ofx", 8).importados, 3) << "another account takes the same ids";
}

TEST_F(ImportaOfxTest, DuplicateIdsInsideAFileGoInOnceAndLongIdsAreKept)
{
    auto r = importa("negativos_fitid_repetido.ofx");
    EXPECT_EQ(r.importados, 3);
    // The file has four transactions, two of them with the same id: one of the pair is written and
    // the other is counted as ignored, so both counters together still account for the whole file.
    EXPECT_EQ(r.ignorados, 1);
    std::vector<db::Row> l = livro();
    ASSERT_EQ(l.size(), 3u);
    EXPECT_EQ(l[0][1], -150.0);
    EXPECT_EQ(l[1][1], -1000.5);
    EXPECT_EQ(l[2][1], 75.25);

    r = importa("xml_uma_linha.ofx", 8);
    EXPECT_EQ(r.importados, 3);
    EXPECT_EQ(importa("xml_uma_linha.ofx", 8).importados, 0) << "ids longer than the column still match";
    l = livro(8);
    ASSERT_EQ(l.size(), 3u);
    // The column gets the 20-character key from chave_transacao and not the file's longer id. A
    // later import has to compare by that same key, or its ids would not match the stored ones.
    EXPECT_EQ(l[0][2].toString().size(), 20);
    EXPECT_NE(l[0][2], l[1][2]);
}

TEST_F(ImportaOfxTest, LinesWithoutAnIdMatchEarlierImportsOnDateAmountAndMemo)
{
    auto r = importa("sem_fitid.ofx");
    EXPECT_EQ(r.importados, 3) << "two equal lines of one file both stay";
    // Without ids the lines are compared with rows of earlier imports and not with each other.
    // That is why the equal pair went in whole the first time, and why all three lines are ignored
    // now.
    r = importa("sem_fitid.ofx");
    EXPECT_EQ(r.importados, 0);
    EXPECT_EQ(r.ignorados, 3);
    EXPECT_EQ(livro().size(), 3u);

    // a manual row of the same day and amount is no import: it does not hide a statement line
    db::execute(DM->Database, QStringLiteral("insert into icontas (idiconta, idconta, data, valor, descricao) values (900, 8, '2026-11-18', -10, 'CAFÉ')"));
    DM->Transaction().commitRetaining();
    EXPECT_EQ(importa("sem_fitid.ofx", 8).importados, 3);
}

TEST_F(ImportaOfxTest, AFailureInTheMiddleLeavesNoRow)
{
    // the third transaction's row is refused by the database
    DM->Database.executeImmediate(QStringLiteral("create exception e_teste 'recusado'"));
    // The exception is committed before the trigger that names it is created, and the trigger
    // before the import that must meet it.
    DM->Transaction().commit();
    DM->Database.executeImmediate(QStringLiteral("create trigger t_teste for icontas before insert as begin"
                                                 " if (new.ndoc = '20261107003') then exception e_teste; end"));
    DM->Transaction().commit();
    // The two commits above are full ones, not commitRetaining, so the tables are opened again
    // before the import runs.
    DM->abre_tabelas();
    EXPECT_ANY_THROW(importa("sgml_chknum_1252.ofx"));
    EXPECT_TRUE(livro().empty());
    // The first check could pass with two rows still pending in DM's transaction. Committing it
    // and looking again shows that the import undid them and did not leave them for the next
    // commit to write.
    DM->Transaction().commitRetaining();
    EXPECT_TRUE(livro().empty());
}

// Which statements of a file are the account's: those of one account go together; where one number
// is in two branches, the account's branch picks its own (the file's <BRANCHID>, or what the number
// leaves of <ACCTID>), and without a branch registered nothing is chosen.
TEST_F(ImportaOfxTest, TheBranchPicksTheAccountsStatementsAmongThoseOfOneNumber)
{
    // Hides the file-level function of the same name within this test: here it builds a statement
    // in memory, with just the two fields that the choice depends on.
    const auto extrato = [](const char* agencia, const char* conta) {
        ofx::Extrato e;
        e.agencia = QString::fromUtf8(agencia);
        e.conta = QString::fromUtf8(conta);
        return e;
    };
    // The registered branch, the file's statements, and the expected result: either the chosen and
    // the passed-over accounts, or a refusal text. recusa is null where a choice is expected, even
    // an empty one.
    struct Caso
    {
        const char *nome, *agencia, *agenciaDigito;
        std::vector<ofx::Extrato> arquivo;
        QStringList escolhidas, deixadas;
        const char* recusa;
    };
    // Branches are compared as whole numbers without leading zeros: 123 picks 0123/012345-6, while
    // 012 does not pick 0123/12345-6 although the text starts with it. A check digit may be part
    // of the branch, as in 0123 with digit 4 against 01234. A branch that fits none of the
    // statements chooses nothing and lists them all as passed over; the refusals are for a missing
    // branch, or a statement that does not tell its own.
    const Caso casos[] = {
        {"one account twice", "", "", {extrato("", "0123/12345-6"), extrato("", "0123/12345-6")},
         {"0123/12345-6", "0123/12345-6"}, {}, nullptr},
        {"branch before the number", "0123", "", {extrato("", "0123/12345-6"), extrato("", "0456/12345-6")},
         {"0123/12345-6"}, {"0456/12345-6"}, nullptr},
        {"number with its leading zero", "123", "", {extrato("", "0456/012345-6"), extrato("", "0123/012345-6")},
         {"0123/012345-6"}, {"0456/012345-6"}, nullptr},
        {"branch with its digit", "0123", "4", {extrato("", "01234 12345-6"), extrato("", "04567 12345-6")},
         {"01234 12345-6"}, {"04567 12345-6"}, nullptr},
        {"the file's branch", "0456", "", {extrato("0123", "12345-6"), extrato("0456", "12345-6")},
         {"0456/12345-6"}, {"0123/12345-6"}, nullptr},
        {"another account's branches", "0789", "", {extrato("", "0123/12345-6"), extrato("", "0456/12345-6")},
         {}, {"0123/12345-6", "0456/12345-6"}, nullptr},
        {"a branch prefix of another", "012", "", {extrato("", "0123/12345-6"), extrato("", "0456/12345-6")},
         {}, {"0123/12345-6", "0456/12345-6"}, nullptr},
        {"no branch registered", "", "", {extrato("", "0123/12345-6"), extrato("", "0456/12345-6")}, {}, {},
         "Mais de um extrato do arquivo (contas 0123/12345-6, 0456/12345-6) confere com o número da conta BANCO (12345 6).\n"
         "Informe a agência da conta no Cadastro de Contas (Tabelas Financeiro > Contas, campo \"Agência:\") e importe o arquivo "
         "novamente. Nada foi importado."},
        {"a statement without its branch", "0123", "", {extrato("", "12345-6"), extrato("", "0456/12345-6")}, {}, {},
         "Mais de um extrato do arquivo (contas 12345-6, 0456/12345-6) confere com o número da conta BANCO (12345 6) e a agência "
         "da conta (0123) não aponta um só deles. Nada foi importado."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The cases reuse row 7, so both branch fields are set every time and nothing is carried
        // over from the case before. The number stays 12345 with digit 6.
        db::execute(DM->Database, QStringLiteral("update contas set numero = '12345', numerodig = '6', agencia = :a, agenciadig = :d"
                                                 " where idconta = 7"),
                    {{QStringLiteral("a"), QString::fromUtf8(c.agencia)}, {QStringLiteral("d"), QString::fromUtf8(c.agenciaDigito)}});
        QStringList deixadas;
        try {
            QStringList escolhidas;
            for (const ofx::Extrato& e : ofx::extratos_da_conta(DM->Database, 7, c.arquivo, &deixadas))
                escolhidas << (e.agencia.isEmpty() ? e.conta : e.agencia + u'/' + e.conta);
            // Getting this far means nothing was refused, so a case that expects a refusal fails
            // here.
            EXPECT_EQ(c.recusa, nullptr);
            EXPECT_EQ(escolhidas, c.escolhidas);
            EXPECT_EQ(deixadas, c.deixadas);
        } catch (const ofx::Erro& e) {
            // A refusal in a case that expects none is compared with an empty text and so fails,
            // showing the message.
            EXPECT_EQ(e.mensagem(), QString::fromUtf8(c.recusa ? c.recusa : ""));
        }
    }
}
