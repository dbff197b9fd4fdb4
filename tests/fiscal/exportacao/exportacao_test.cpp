/*
 * Checks the fixed-width text exports: the line builder, the accounting file contabil.txt and the
 * cliente, produto and vendedor files for the shop front. The builder tests run without a
 * database, while the export tests derive from fixtures that insert rows through DM and commit
 * them before calling an exporter. Results are then read back either as the returned lines or from
 * the file on disk, and cut up by field widths, so a value in the wrong column fails. Failures are
 * part of the contract: a value that does not fit must name its file, line and field and leave no
 * new file behind. The two window tests drive the same exporters through the forms and compare the
 * messages shown.
 */
#include "core/DM.h"
#include "core/helpers.h"
#include "core/programa.h"
#include "fiscal/contabil/IntegracaoContabilForm.h"
#include "fiscal/contabil/contabil.h"
#include "fiscal/pafecf/PafEcfForm.h"
#include "fiscal/pafecf/pafecf.h"
#include "fiscal/texto/texto_fixo.h"
#include "platform/db/Consulta.h"
#include "platform/ini/IniFile.h"
#include "tests/support/Controles.h"
#include "tests/support/DbFixture.h"
#include "tests/support/UiScript.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

using namespace Qt::StringLiterals;

namespace {

// A file that cannot be opened reads as empty, so a missing file and an empty one look alike here;
// tests that care compare with the expected bytes or call QFile::exists.
QByteArray le(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE needs a function returning void, and when it fails it leaves only this helper: the
// calling test carries on. Opening with WriteOnly truncates, so the old content is replaced, not
// extended.
void escreve(const QString& caminho, const QByteArray& bytes)
{
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A line cut into its fields by their widths, as the reading program cuts it.
QStringList fatia(const QString& linha, std::initializer_list<int> larguras)
{
    // The widths must add up to exactly the line's length. mid past the end returns a short or
    // empty text without complaint, so the check on the sum is what reveals a line too short or
    // too long. Widths {2, 7} on "010009999" give "01" and "0009999".
    QStringList r;
    int p = 0;
    for (int w : larguras) {
        r << linha.mid(p, w);
        p += w;
    }
    EXPECT_EQ(p, linha.size()) << linha.toStdString();
    return r;
}

// The file's lines, each checked to end with CR LF and read as Windows-1252.
QStringList linhas(const QString& caminho)
{
    // Each byte becomes one QChar through fromLatin1, so positions in the returned strings equal
    // byte offsets in the file. Accented letters come out right, but bytes 0x80 to 0x9F become
    // control characters, which is why the euro sign is checked on the raw bytes from le instead.
    const QByteArray b = le(caminho);
    EXPECT_TRUE(b.endsWith("\r\n"));
    QStringList r;
    // Splitting at LF leaves an empty piece after the last one, and that is the piece skipped. A
    // blank record would still hold its CR, so it is kept as an empty string and counts in the
    // size.
    for (const QByteArray& l : b.split('\n')) {
        if (l.isEmpty())
            continue;
        EXPECT_TRUE(l.endsWith('\r')) << l.toStdString();
        r << QString::fromLatin1(l.chopped(1));
    }
    return r;
}

TEST(TextoFixo, DigitsRoundTheStoredDecimalHalfAwayFromZeroAndDropSignAndSeparator)
{
    struct Caso
    {
        // The value is a double on purpose of the case: 2.675 is held in binary as slightly less
        // than 2.675, so rounding the raw double would give 267, not 268.
        double valor;
        int inteiros, casas;
        const char* esperado;
    } casos[] = {
        {2.675, 8, 2, "0000000268"},         // the decimal the double stands for, not 2.67499...
        {2500.75, 13, 2, "000000000250075"}, // a sale of 2,500.75
        {-12.5, 9, 3, "000000012500"},       // the sign dropped
        {-0.005, 2, 2, "0001"},
        {18, 2, 2, "1800"},
        {0, 9, 3, "000000000000"},
        {100000000, 8, 2, "10000000000"}, // one digit more than the pattern
    };
    for (const Caso& c : casos)
        EXPECT_EQ(texto_fixo::digitos(c.valor, c.inteiros, c.casas), QString::fromLatin1(c.esperado)) << c.valor;

    // Linha turns an overflow into an exception because one extra digit would push the later
    // fields to the right. With 8 + 2 digits the largest amount is 99999999.99, and with 7 the
    // largest code is 9999999; both limits are accepted just below.
    EXPECT_THROW(texto_fixo::Linha().numero(u"LIMITECRED"_s, 100000000, 8, 2), texto_fixo::Estouro);
    EXPECT_THROW(texto_fixo::Linha().inteiro(u"Conta"_s, 10000000, 7), texto_fixo::Estouro);
    EXPECT_EQ(texto_fixo::Linha().inteiro(u"Conta"_s, 9999999, 7).numero(u"V"_s, 99999999.99, 8, 2).texto(), u"99999999999999999"_s);
    // texto cuts or pads on the right with blanks, giving "abcd" and "ab  ". zeros pads on the
    // left, giving "000012", but still cuts on the right, so "1234567" loses its last digit and
    // not its first.
    EXPECT_EQ(texto_fixo::Linha().texto(u"abcdef"_s, 4).texto(u"ab"_s, 4).zeros(u"12"_s, 6).zeros(u"1234567"_s, 6).texto(),
              u"abcdab  000012123456"_s);
}

TEST(TextoFixo, FilesAreWindows1252WithCrLfAndReplaceTheOldOneOnlyWhenWhole)
{
    // grava returns an optional message: no value means the file was written. The old content is
    // there to prove it is replaced and not appended to.
    const QString pasta = test_dir() + u"/texto_fixo"_s;
    QDir().mkpath(pasta);
    const QString arq = pasta + u"/a.txt"_s;
    escreve(arq, "antigo\r\n");
    ASSERT_FALSE(texto_fixo::grava(arq, {u"LIMPAR"_s, u"Ação €✓"_s}).has_value());
    // The euro sign exists in Windows-1252 as byte 0x80, while the check mark does not exist there
    // and becomes one question mark. Latin-1 would have no place for either.
    EXPECT_EQ(le(arq), QByteArray("LIMPAR\r\nA\xe7\xe3o \x80?\r\n"));
    EXPECT_EQ(QDir(pasta).entryList(QDir::Files), QStringList{u"a.txt"_s}); // no temporary left

    // grava does not create missing folders. It reports both the file and the folder, with native
    // separators, so the expected text has to convert both paths the same way.
    const auto erro = texto_fixo::grava(pasta + u"/nao/existe/b.txt"_s, {u"x"_s});
    ASSERT_TRUE(erro.has_value());
    EXPECT_EQ(*erro, u"Não foi possível gravar o arquivo %1: A pasta %2 não existe."_s
                         .arg(QDir::toNativeSeparators(pasta + u"/nao/existe/b.txt"_s), QDir::toNativeSeparators(pasta + u"/nao/existe"_s)));
}

// Widths count what the file holds: a character outside the Basic Plane, an accent typed apart,
// one Windows-1252 lacks and a line break each take their place without shifting the next field.
TEST(TextoFixo, WidthsCountTheBytesWrittenAndTextsStayOnOneLine)
{
    // Each case pairs a typed text with what the file should hold. The emoji is two UTF-16 units
    // but one "?", e followed by U+0301 is joined into one é, and the accent on q, which has no
    // joined form, disappears. CR LF counts as one break and gives one blank.
    struct Caso
    {
        QString texto, gravado;
    } casos[] = {
        {u"cliente \U0001F600 vip"_s, u"cliente ? vip"_s},
        {u"Jose\u0301 Ac\u0327a\u0303o"_s, u"José Ação"_s},
        {u"q\u0301 \u4E2D\u6587 \u20AC"_s, u"q ?? \u20AC"_s},
        {u"RUA A\r\nFUNDOS\nCASA\t2"_s, u"RUA A FUNDOS CASA 2"_s},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(texto_fixo::como_gravado(c.texto), c.gravado);
        // Width 4 makes the fields cut the text and width 30 makes them pad it, so both paths are
        // measured.
        for (const int largura : {4, 30}) {
            const QString l = texto_fixo::Linha().texto(c.texto, largura).zeros(c.texto, largura).fixo(u"|"_s).texto();
            // Two fields of the same width and the closing bar make 2 * 4 + 1 = 9 or 2 * 30 + 1 =
            // 61 bytes. Counting the bytes after conversion catches a field that was measured
            // before its characters were replaced.
            EXPECT_EQ(para_1252(l).size(), 2 * largura + 1) << c.gravado.toStdString();
        }
    }
}

// A negative value in a field without sign stops the file naming the field; the front-of-store
// stock is the one field written as its size.
TEST(TextoFixo, NegativeValuesInFieldsWithoutSignAreRefused)
{
    // Written as try and catch, unlike the EXPECT_THROW checks, because the exception itself is
    // inspected: its negativo flag selects the wording about the missing sign instead of the one
    // about width.
    try {
        texto_fixo::Linha().numero(u"Valor"_s, -2.675, 13, 2);
        ADD_FAILURE() << "no refusal";
    } catch (const texto_fixo::Estouro& e) {
        EXPECT_TRUE(e.negativo);
        EXPECT_EQ(texto_fixo::mensagem_estouro(u"contabil.txt"_s, 3, e),
                  u"O valor do campo \"Valor\" na linha 3 do arquivo contabil.txt é negativo, e o campo não tem sinal. "
                  u"A exportação foi interrompida."_s);
    }
    EXPECT_THROW(texto_fixo::Linha().inteiro(u"Conta"_s, -55, 7), texto_fixo::Estouro);
    // what rounds to zero has no sign to lose
    EXPECT_EQ(texto_fixo::Linha().numero(u"V"_s, -0.004, 2, 2).texto(), u"0000"_s);
    // grandeza is the variant of numero that drops the sign: -5 with three decimals becomes 5000
    // in twelve digits, where numero would throw.
    EXPECT_EQ(texto_fixo::Linha().grandeza(u"QTDEDISP"_s, -5, 9, 3).texto(), u"000000005000"_s);
}

// Base of both export fixtures. The rows go in through the same DM->Database that the exporters
// are given, so an exporter also sees changes not yet committed.
class ExportacaoTest : public DmTest
{
protected:
    void sql(const QString& s, const QVariantHash& p = {}) { db::execute(DM->Database, s, p); }
    // Commits but keeps the transaction usable for the next statement. It also marks the point a
    // later rollbackRetaining returns to, so rows committed here survive it.
    void grava() { DM->Transaction().commitRetaining(); }
};

// Company 1: clients 10 (code 1100) and 11 (no code), orders with chart entries 5 (code 3100)
// and 6; a supplier 7 (code 2200); bank accounts 1 (code 1500) and 2 (code 1600); company 2's
// account 9.
class ContabilTest : public ExportacaoTest
{
protected:
    void SetUp() override
    {
        ExportacaoTest::SetUp();
        // The row's key and its code differ: idcliente is 1 and cod is '10'. Invoices refer to the
        // client by cod, so a join on the key would not find this client.
        sql(u"insert into clientes (idcliente, cod, razao, empresa, contabilidade) values (1, '10', 'ANA', 1, 1100)"_s);
        sql(u"insert into clientes (idcliente, cod, razao, empresa) values (2, '11', 'BETO', 1)"_s);
        sql(u"insert into planodeconta (idplanoconta, descricao, contabilidade) values (5, '1.1 VENDAS', 3100)"_s);
        // The entries of the chart decide the other side of the pair: 3100 is the credit of the
        // sales, while the 0 in the next entry counts as no code and makes the payable fall back
        // to its supplier's code.
        sql(u"insert into planodeconta (idplanoconta, descricao, contabilidade) values (6, '2.1 COMPRAS', 0)"_s);
        sql(u"insert into vendas (idvenda, nvenda, empresa, idplanoconta) values (1, '000001', 1, 5)"_s);
        sql(u"insert into vendas (idvenda, nvenda, empresa, idplanoconta) values (2, '000002', 1, 5)"_s);
        sql(u"insert into fornecedores (idfornecedor, cod, razao, empresa, contabilidade) values (1, '7', 'FORN', 1, 2200)"_s);
        sql(u"insert into contas (idconta, nome, empresa, contabilidade2) values (1, 'CAIXA', 1, 1500)"_s);
        sql(u"insert into contas (idconta, nome, empresa, contabilidade2) values (2, 'BANCO', 1, 1600)"_s);
        sql(u"insert into contas (idconta, nome, empresa, contabilidade2) values (9, 'OUTRA', 2, 1700)"_s);
        // The payable points at chart entry 6, whose code is 0, and at supplier '7' by cod. A
        // payment linked to it is therefore posted to 2200.
        sql(u"insert into contaspag (idcontapag, empresa, idplanoconta, idforne, valor) values (1, 1, 6, '7', 80)"_s);
        grava();
    }

    // The customer name is built in SQL from the code, so client "10" is stored as "CLIENTE 10",
    // the text later expected in the entry's history. pedido is matched with vendas.nvenda, not
    // with its key.
    void nota(int id, const char* numero, const QDate& d, double total, const char* cli, const char* pedido, int empresa = 1)
    {
        sql(u"insert into notafiscal (idnf, empresa, numero, dataemi, totalnota, nomecli, codcli, npedido)"
            " values (:id, :e, :n, :d, :t, 'CLIENTE ' || :c, :c, :p)"_s,
            {{u"id"_s, id}, {u"e"_s, empresa}, {u"n"_s, QString::fromLatin1(numero)}, {u"d"_s, d}, {u"t"_s, total},
             {u"c"_s, QString::fromLatin1(cli)}, {u"p"_s, QString::fromLatin1(pedido)}});
    }
    // Arguments left out are empty QVariants and are stored as null. In the tests a flag of 0 or
    // null together with a payable gives a payment, and a flag of 2 with the transfer columns
    // gives a transfer between the accounts origem and destino.
    void movimento(int id, int conta, const QDate& d, double valor, const QString& descricao, QVariant flag = {},
                   QVariant pagar = {}, QVariant transf = {}, QVariant origem = {}, QVariant destino = {})
    {
        sql(u"insert into icontas (idiconta, idconta, data, valor, descricao, flag1, idcontapag, transf, transf_origi, transf_destino)"
            " values (:id, :c, :d, :v, :ds, :f, :p, :t, :o, :de)"_s,
            {{u"id"_s, id}, {u"c"_s, conta}, {u"d"_s, d}, {u"v"_s, valor}, {u"ds"_s, descricao}, {u"f"_s, flag}, {u"p"_s, pagar},
             {u"t"_s, transf}, {u"o"_s, origem}, {u"de"_s, destino}});
    }

    // Company 1 is fixed here; the tests vary the period and the login, and rows of company 2 must
    // stay out of the result.
    contabil::Resultado gera(const QDate& i, const QDate& f, const QString& login = u"ADMIN"_s)
    {
        return contabil::gera(DM->Database, {1, i, f, login});
    }
};

TEST_F(ContabilTest, APeriodWithoutMovementsGivesTheHeaderAndTheTrailer)
{
    // Both ends of the period go into the header, and a period without movements is not an error:
    // the result still has its two framing lines.
    const auto r = gera(QDate(2026, 3, 1), QDate(2026, 3, 31));
    ASSERT_FALSE(r.erro);
    ASSERT_EQ(r.linhas.size(), 2);
    // The widths add up to 54, the header's length.
    EXPECT_EQ(fatia(r.linhas[0], {2, 7, 14, 10, 10, 1, 2, 5, 1, 2}),
              (QStringList{u"01"_s, u"0009999"_s, u"42917265300958"_s, u"01/03/2026"_s, u"31/03/2026"_s, u"N"_s, u"05"_s,
                           u"00000"_s, u"0"_s, u"17"_s}));
    EXPECT_EQ(r.linhas[1], QString(100, u'9'));
    // empty dates select nothing
    EXPECT_EQ(gera(QDate(), QDate()).linhas.size(), 2);
}

TEST_F(ContabilTest, InvoicesPayablesAndTransfersBecomeNumberedEntryPairs)
{
    // The later invoice is inserted first, so the order expected below can come only from sorting
    // by date and not from the order of insertion or the keys.
    const QDate d1(2026, 3, 2), d2(2026, 3, 5);
    nota(2, "000012", d2, 99.9, "11", "000002");   // client without a code: debit 0
    nota(1, "000011", d1, 2500.75, "10", "000001");
    nota(3, "000013", d1, 10, "10", "000099");     // no such order: left out
    nota(4, "000014", d1, 10, "10", "000001", 2);  // another company
    nota(5, "000015", QDate(2026, 4, 1), 10, "10", "000001"); // outside the period
    // Payments are stored as negative movements, and the amount is written without the sign: -80
    // becomes 8000 in cents.
    movimento(1, 1, d2, -80, u"PAGTO FORN"_s, 0, 1);              // chart code 0: the supplier's
    movimento(2, 1, d1, -5, u"SEM CONTA A PAGAR"_s);              // no payable: left out
    // This row and the next are the two halves of one transfer, from account 1 to account 2. Only
    // one pair of lines comes out, carrying the description of the DESTINO half; taking both
    // halves would post the amount twice.
    movimento(3, 1, d1, -7, u"TRANSF SAIDA"_s, 2, {}, u"ORIGEM"_s, 1, 2);
    movimento(4, 2, d1, 7, QString(150, u'x'), 2, {}, u"DESTINO"_s, 1, 2);
    movimento(5, 2, d1, 9, u"TRANSF DE OUTRA"_s, 2, {}, u"DESTINO"_s, 9, 2); // origin of company 2
    grava();

    // The login is longer than its 30 positions and must be cut, not refused: only numbers and
    // codes stop the file, since shortening them would change their value.
    const auto r = gera(QDate(2026, 3, 1), QDate(2026, 3, 31), u"um login de usuário bem mais longo que trinta"_s);
    ASSERT_FALSE(r.erro) << r.erro->toStdString();
    // Header and trailer, plus a pair of lines for each of the two sales, the one payment and the
    // one transfer that qualify.
    ASSERT_EQ(r.linhas.size(), 2 + 4 * 2);
    // An entry pair is a 150-wide line with date and login followed by a 664-wide line with
    // accounts, amount and history. The two sets of widths below add up to these sizes.
    const QList<int> tamanhos = {54, 150, 664, 150, 664, 150, 664, 150, 664, 100};
    for (int i = 0; i < r.linhas.size(); ++i)
        EXPECT_EQ(r.linhas[i].size(), tamanhos[i]) << i;

    const auto cab = [&](int i) { return fatia(r.linhas[i], {2, 7, 1, 10, 30, 100}); };
    const auto lan = [&](int i) { return fatia(r.linhas[i], {2, 7, 7, 7, 15, 7, 512, 7, 100}); };
    // The literal has 31 characters, so left(30) ends at the "l" of the last word, where the field
    // ends.
    EXPECT_EQ(cab(1), (QStringList{u"02"_s, u"0000001"_s, u"X"_s, u"02/03/2026"_s, u"um login de usuário bem mais lo"_s.left(30),
                                   QString(100, u' ')}));
    QStringList l = lan(2);
    // Fields 2 and 3 are the debit and credit accounts: a sale debits the client's 1100 and
    // credits the chart's 3100. The pair shares no number; its second line takes the next one,
    // here 2.
    EXPECT_EQ(l.mid(0, 6), (QStringList{u"03"_s, u"0000002"_s, u"0001100"_s, u"0003100"_s, u"000000000250075"_s, u"0000000"_s}));
    EXPECT_EQ(l[6].trimmed(), u"NFe 000011 - CLIENTE 10"_s);
    EXPECT_EQ(l[7], u"0009999"_s);
    EXPECT_EQ(l[8], QString(100, u' '));

    // sales by date, then payables, then transfers; the sequence runs across the three
    l = lan(4);
    EXPECT_EQ(cab(3)[3], u"05/03/2026"_s);
    EXPECT_EQ(l.mid(1, 5), (QStringList{u"0000004"_s, u"0000000"_s, u"0003100"_s, u"000000000009990"_s, u"0000000"_s}));
    l = lan(6);
    // A payment debits the supplier, 2200, and credits the bank account the money left, 1500.
    EXPECT_EQ(l.mid(1, 4), (QStringList{u"0000006"_s, u"0002200"_s, u"0001500"_s, u"000000000008000"_s}));
    EXPECT_EQ(l[6].trimmed(), u"PAGTO FORN"_s);
    l = lan(8);
    // A transfer debits the destination, account 2 with code 1600, and credits the origin, account
    // 1 with code 1500.
    EXPECT_EQ(l.mid(1, 4), (QStringList{u"0000008"_s, u"0001600"_s, u"0001500"_s, u"000000000000700"_s}));
    EXPECT_EQ(l[6], QString(150, u'x') + QString(362, u' '));
}

TEST_F(ContabilTest, ACodeOrAmountTooWideForItsFieldStopsTheFileWithoutWritingIt)
{
    nota(1, "000011", QDate(2026, 3, 2), 2500.75, "10", "000001");
    // Eight digits in a field of seven, one more than the largest code that fits.
    sql(u"update clientes set contabilidade = 10000000 where cod = '10'"_s);
    grava();
    auto r = gera(QDate(2026, 3, 1), QDate(2026, 3, 31));
    ASSERT_TRUE(r.erro);
    EXPECT_EQ(*r.erro, texto_fixo::mensagem_estouro(u"contabil.txt"_s, 3, u"Conta Débito"_s));
    EXPECT_TRUE(r.linhas.isEmpty());

    // The account is put back in range first; otherwise the export would stop at the debit field
    // again and never reach the amount. The new total has 14 integer digits against the 13
    // allowed.
    sql(u"update clientes set contabilidade = 1 where cod = '10'"_s);
    sql(u"update notafiscal set totalnota = 10000000000000"_s);
    grava();
    r = gera(QDate(2026, 3, 1), QDate(2026, 3, 31));
    ASSERT_TRUE(r.erro);
    EXPECT_TRUE(r.erro->contains(u"\"Valor\""_s)) << r.erro->toStdString();
}

// A description with an emoji keeps the company code in its place; a negative amount or account
// code stops the file naming the line and the field.
TEST_F(ContabilTest, DescriptionsKeepTheRecordWidthAndSignsAreNeverDropped)
{
    nota(1, "000011", QDate(2026, 3, 2), 10, "10", "000001");
    // The flag is null here and not 0, and the movement still counts as a payment because it names
    // a payable. The description carries an emoji and a CR LF, each of which must shrink to one
    // byte.
    movimento(1, 1, QDate(2026, 3, 5), -80, u"PAGTO \U0001F600 ENERGIA\r\nMARÇO"_s, {}, 1);
    grava();
    auto r = gera(QDate(2026, 3, 1), QDate(2026, 3, 31));
    ASSERT_FALSE(r.erro) << r.erro->toStdString();
    ASSERT_EQ(r.linhas.size(), 6);
    const QByteArray l = para_1252(r.linhas[4]);
    EXPECT_EQ(l.size(), para_1252(r.linhas[2]).size());
    // The history starts at byte 45, which is 2 + 7 + 7 + 7 + 15 + 7, and is 512 wide, so the
    // company code checked next starts at 45 + 512 = 557.
    EXPECT_EQ(l.mid(45, 22), QByteArray("PAGTO ? ENERGIA MAR\xc7O "));
    EXPECT_EQ(l.mid(557, 7), QByteArray("0009999"));

    struct Caso
    {
        const char* nome;
        const char* sql;
        const char* campo;
    } casos[] = {
        {"negative amount", "update notafiscal set totalnota = -2.675", "Valor"},
        {"negative account", "update clientes set contabilidade = -55 where cod = '10'", "Conta Débito"},
    };
    for (const Caso& c : casos) {
        // Each case commits its change, so both columns are reset before the next one; without
        // this the negative amount would still be there and hide the account's error.
        sql(u"update notafiscal set totalnota = 10"_s);
        sql(u"update clientes set contabilidade = 1100 where cod = '10'"_s);
        sql(QString::fromUtf8(c.sql));
        grava();
        r = gera(QDate(2026, 3, 1), QDate(2026, 3, 31));
        ASSERT_TRUE(r.erro) << c.nome;
        EXPECT_TRUE(r.erro->contains(u"\"%1\" na linha 3 do arquivo contabil.txt é negativo"_s.arg(QString::fromUtf8(c.campo))))
            << c.nome << ": " << r.erro->toStdString();
        EXPECT_TRUE(r.linhas.isEmpty());
    }
}

// Covers the path from the typed dates and file name to the bytes on disk, including the file name
// the form offers by itself.
TEST_F(ContabilTest, TheDialogWritesTheFileWhereItsBoxSays)
{
    nota(1, "000011", QDate(2026, 3, 2), 2500.75, "10", "000001");
    grava();
    UiScript ui;
    TIntegracaoContabilForm f;
    f.defineEmpresa(1, u"EMPRESA UM"_s);
    ASSERT_TRUE(abre(f));
    EXPECT_EQ(achar<QLineEdit>(f, "sEdit3")->text(), arquivo_programa(u"contabil.txt"_s));
    EXPECT_EQ(achar<QLineEdit>(f, "sEdit2")->text(), u"EMPRESA UM"_s);
    tela(f, u"integracao_contabil"_s, true);
    digita(f, "sDateEdit1", u"01/03/2026"_s);
    digita(f, "sDateEdit2", u"31/03/2026"_s);
    clica(f, "sBitBtn1");
    EXPECT_EQ(ui.texts(), QStringList{u"Informações exportadas com sucesso!"_s});
    const QStringList l = linhas(arquivo_programa(u"contabil.txt"_s));
    // Header, the two lines of the single sale and the trailer. The amount sits at 2 + 7 + 7 + 7 =
    // 23 in the third line.
    ASSERT_EQ(l.size(), 4);
    EXPECT_EQ(l[2].mid(23, 15), u"000000000250075"_s);

    // a file that cannot be written: the message, the old file kept
    ui.clear();
    // The folder does not exist, so grava fails after the entries were built without error; the
    // form must show that message alone, with no success message beside it.
    digita(f, "sEdit3", pasta() + u"/nao/existe/contabil.txt"_s);
    clica(f, "sBitBtn1");
    ASSERT_EQ(ui.texts().size(), 1);
    EXPECT_TRUE(ui.texts()[0].startsWith(u"Não foi possível gravar o arquivo"_s));
}

// Clients, products and sellers of company 1 (and one of company 2 each).
class PafTest : public ExportacaoTest
{
protected:
    void SetUp() override
    {
        ExportacaoTest::SetUp();
        // This client fills the awkward fields: blanks around the names and the number, a null
        // birth date, punctuation in its documents and a line break in the notes. The expected
        // line for ZETA shows what becomes of each.
        sql(u"insert into clientes (idcliente, cod, tipo, razao, fantasia, datacad, datanasc, dataalt, fone1, email1, endereco,"
            " numero, cidade, uf, cep, ie, rg, cnpjcpf, anotacoes, limitecred, empresa) values (1, '101', 'J', '  ZETA LTDA ',"
            " ' ZETA ', '2020-01-02', null, '2026-03-04', '(11) 5555-0000', 'z@z.com', 'RUA A', ' 12 ', 'SÃO PAULO', 'SP',"
            " '01000-000', '123.456.789/0001-1', '99.888', '12.345.678/0001-90', 'linha 1' || ascii_char(13) || ascii_char(10) || 'linha 2',"
            " 1234.5, 1)"_s);
        // A person ('F') instead of a company, with a seven-digit number for a field of six and no
        // credit limit.
        sql(u"insert into clientes (idcliente, cod, tipo, razao, numero, ie, rg, cnpjcpf, empresa, dataalt) values"
            " (2, '102', 'F', 'ALFA', '1234567', '1.1', '12.345-6 /7', '123.456.789-00', 1, '2026-01-01')"_s);
        // An empty document and, in the next row, a null one: two ways of having no document, and
        // both clients are left out.
        sql(u"insert into clientes (idcliente, cod, razao, cnpjcpf, empresa) values (3, '103', 'SEM DOC', '', 1)"_s);
        sql(u"insert into clientes (idcliente, cod, razao, empresa) values (4, '104', 'NULO', 1)"_s);
        sql(u"insert into clientes (idcliente, cod, razao, cnpjcpf, empresa) values (5, '105', 'OUTRA', '1', 2)"_s);
        // The other awkward row: blanks around code and description, a price with four decimals,
        // an empty tax situation, an inactive status and a negative stock.
        sql(u"insert into produtos (idproduto, nprod, codbarras, descricao, unvenda, precovenda, idst, icms, prodprop, grupocod,"
            " grupo, marca, situacao, ncmsh, qtdedisp, empresa) values (1, ' 0001 ', '789', ' BOLA ', 'UN', 12.3456, '', 18,"
            " 'Sim', '01', 'ESPORTE', 'MARCA', 'Inativo', '95066200', -5, 1)"_s);
        sql(u"insert into produtos (idproduto, nprod, descricao, precovenda, idst, empresa, situacao) values"
            " (2, '0002', 'ARCO', 1, 'T', 1, 'Ativo')"_s);
        // The only seller who qualifies. MARIA is a seller but inactive, and JOSE is active but
        // not a seller.
        sql(u"insert into funcionarios (idfuncionario, nome, status, vendedor, empresa) values (7, ' JOAO ', 'Ativo', 'Sim', 1)"_s);
        sql(u"insert into funcionarios (idfuncionario, nome, status, vendedor, empresa) values (8, 'MARIA', 'Inativo', 'Sim', 1)"_s);
        sql(u"insert into funcionarios (idfuncionario, nome, status, vendedor, empresa) values (9, 'JOSE', 'Ativo', 'Não', 1)"_s);
        // Later tests change rows without committing and roll back to this point.
        grava();
    }

    // By default a request takes everything and carries a null starting date; a date matters to
    // the tests only with Modo::Atualizados. Files go to the test's own folder.
    pafecf::Pedido pedido(pafecf::Modo m = pafecf::Modo::Todos, const QDate& desde = {})
    {
        return {1, m, desde, QDate(2026, 3, 10), pasta()};
    }
    QString arq(const char* nome) const { return QDir(pasta()).filePath(QString::fromLatin1(nome)); }
};

TEST_F(PafTest, ClientLinesFollowTheirFieldTable)
{
    const auto r = pafecf::exporta_clientes_ecf(DM->Database, pedido());
    ASSERT_FALSE(r.erro);
    const QStringList l = linhas(arq("cliente.txt"));
    ASSERT_EQ(l.size(), 3); // LIMPAR, "  ZETA" (leading blanks sort first), ALFA; no document or another company's: left out
    EXPECT_EQ(l[0], u"LIMPAR"_s);
    // The 32 widths add up to 752. They also give the offsets used elsewhere: the address starts
    // at 219, the notes at 561 and the credit limit at 642.
    const std::initializer_list<int> campos = {20, 1, 50, 30, 8, 8, 12, 12, 14, 14, 50, 50, 6, 30, 30, 30, 2, 9, 80, 20, 20, 65, 80,
                                               1, 10, 16, 6, 30, 6, 30, 6, 6};
    const QStringList alfa = fatia(l[2], campos);
    EXPECT_EQ(l[1].size(), 752);
    EXPECT_EQ(alfa[0].trimmed(), u"102"_s);
    EXPECT_EQ(alfa[4], u"30121899"_s); // null dates: the platform's day zero
    EXPECT_EQ(alfa[12], u"123456"_s);  // number cut to six
    EXPECT_EQ(alfa[19], u"1234567             "_s); // a person's RG, cleaned
    // A null credit limit is written as zero in its 8 + 2 digits, not as blanks.
    EXPECT_EQ(alfa[24], u"0000000000"_s);

    const QStringList z = fatia(l[1], campos);
    // Field 19 depends on the type: this company shows its IE without punctuation, where ALFA
    // shows the RG. Field 20 keeps the document as typed. The number ' 12 ' is trimmed and filled
    // with zeros, and 1234.5 becomes 0000123450.
    const QStringList esperado = {
        u"101"_s.leftJustified(20), u"J"_s, u"ZETA LTDA"_s.leftJustified(50), u"ZETA"_s.leftJustified(30), u"02012020"_s,
        u"30121899"_s, u"301218990001"_s, u"040320260000"_s, u"(11) 5555-0000"_s, QString(14, u' '),
        u"z@z.com"_s.leftJustified(50), u"RUA A"_s.leftJustified(50), u"000012"_s, QString(30, u' '), QString(30, u' '),
        u"S?O PAULO"_s.leftJustified(30).replace(u"?"_s, u"Ã"_s), u"SP"_s, u"01000-000"_s, QString(80, u' '),
        u"12345678900011"_s.leftJustified(20), u"12.345.678/0001-90"_s.leftJustified(20), QString(65, u' '),
        u"linha 1 linha 2"_s.leftJustified(80), u"9"_s, u"0000123450"_s, QString(16, u' '), u"0     "_s, QString(30, u' '),
        u"0     "_s, QString(30, u' '), u"000000"_s, u"000000"_s};
    EXPECT_EQ(z, esperado);
    // the accent is one Windows-1252 byte
    EXPECT_TRUE(le(arq("cliente.txt")).contains("S\xc3O PAULO"));
}

// Texts as a shop types them (an emoji, an accent typed apart, a letter Windows-1252 lacks, a line
// break) keep every line of the three files at its width and every later field in its place.
TEST_F(PafTest, TypedTextsKeepEveryLineAtItsWidth)
{
    // The texts are bound as parameters, so they reach the database as they stand, with the line
    // break and the separate accents.
    sql(u"update clientes set anotacoes = :a, endereco = :e, fantasia = :f where idcliente = 1"_s,
        {{u"a"_s, u"cliente \U0001F600 vip"_s}, {u"e"_s, u"RUA A\r\nFUNDOS"_s}, {u"f"_s, u"Jose\u0301 \u4E2D"_s}});
    sql(u"update produtos set descricao = :d where idproduto = 1"_s, {{u"d"_s, u"BOLA \U0001F600 \u4E2D\u0301"_s}});
    sql(u"update funcionarios set nome = :n where idfuncionario = 7"_s, {{u"n"_s, u"JOA\u0303O \U0001F600"_s}});
    grava();
    ASSERT_FALSE(pafecf::exporta_clientes_ecf(DM->Database, pedido()).erro);
    ASSERT_FALSE(pafecf::exporta_produtos_ecf(DM->Database, pedido()).erro);
    ASSERT_FALSE(pafecf::exporta_vendedores_ecf(DM->Database, pedido()).erro);
    for (const auto& [nome, largura] : {std::pair{"cliente.txt", 752}, std::pair{"produto.txt", 500}, std::pair{"vendedor.txt", 36}}) {
        QList<QByteArray> l = le(arq(nome)).split('\n');
        // Taking off the last piece also proves that the file ends with LF. The loop below starts
        // at 1 because the opening LIMPAR line is shorter than the records.
        ASSERT_EQ(l.takeLast(), QByteArray()) << nome;
        ASSERT_GE(l.size(), 2) << nome;
        for (qsizetype i = 1; i < l.size(); ++i)
            EXPECT_EQ(l[i].size(), largura + 1) << nome << " line " << i + 1; // with its CR
    }
    const QByteArray zeta = le(arq("cliente.txt")).split('\n').value(1);
    // Reads fields that come after altered text: the address follows the changed fantasy name and
    // the credit limit follows the notes, so a width miscounted earlier would show here.
    EXPECT_EQ(zeta.mid(219, 50).trimmed(), QByteArray("RUA A FUNDOS"));
    EXPECT_EQ(zeta.mid(561, 80).trimmed(), QByteArray("cliente ? vip"));
    EXPECT_EQ(zeta.mid(642, 10), QByteArray("0000123450")); // the credit limit where it belongs
    EXPECT_TRUE(le(arq("vendedor.txt")).contains("JO\xc3O ?"));
}

TEST_F(PafTest, ProductAndSellerLinesFollowTheirFieldTables)
{
    ASSERT_FALSE(pafecf::exporta_produtos_ecf(DM->Database, pedido()).erro);
    QStringList l = linhas(arq("produto.txt"));
    ASSERT_EQ(l.size(), 3);
    // The 40 widths add up to 500. Fields 30 to 37 are eight equal ones, of which the first and
    // the last are checked for zeros below.
    const std::initializer_list<int> campos = {20, 20, 40, 20, 4, 12, 6, 1, 4, 65, 1, 1, 1, 1, 1, 6, 30, 6, 30, 6,
                                               30, 6, 30, 6, 6, 20, 6, 20, 20, 20, 6, 6, 6, 6, 6, 6, 6, 6, 1, 12};
    // The stored description ' BOLA ' begins with a blank and sorts before ARCO, although it is
    // written trimmed.
    const QStringList bola = fatia(l[1], campos), arco = fatia(l[2], campos); // " BOLA" sorts first
    EXPECT_EQ(l[1].size(), 500);
    EXPECT_EQ(bola[0], u"0001"_s.leftJustified(20));
    EXPECT_EQ(bola[2], u"BOLA"_s.leftJustified(40));
    EXPECT_EQ(bola[5], u"000000012346"_s); // 12.3456 to three decimals, halves away from zero
    EXPECT_EQ(bola[7], u"F"_s);            // empty tax situation
    // The rate has two integer digits and two decimals: 18 becomes 1800, and 99.99 is the largest
    // that fits.
    EXPECT_EQ(bola[8], u"1800"_s);
    EXPECT_EQ(bola[14], u"S"_s);
    EXPECT_EQ(bola[24], u"000001"_s); // inactive
    EXPECT_EQ(bola[39], u"000000005000"_s); // negative stock without its sign
    EXPECT_EQ(arco[7], u"T"_s);
    EXPECT_EQ(arco[8], u"0000"_s); // no rate
    EXPECT_EQ(arco[14], u"N"_s);
    EXPECT_EQ(arco[24], u"000000"_s);
    EXPECT_EQ(arco[30] + arco[37], u"000000000000"_s);

    ASSERT_FALSE(pafecf::exporta_vendedores_ecf(DM->Database, pedido()).erro);
    l = linhas(arq("vendedor.txt"));
    // Six positions for the id, filled with blanks on the right, and thirty for the trimmed name
    // make the 36 of this file.
    EXPECT_EQ(l, (QStringList{u"LIMPAR"_s, u"7     JOAO                          "_s}));
}

TEST_F(PafTest, TooWideValuesStopTheFileAndNothingFoundLeavesTheOldOne)
{
    escreve(arq("cliente.txt"), "anterior\r\n");
    escreve(arq("produto.txt"), "anterior\r\n");
    // "Atualizados" from the 5th: no client changed; the old file stays
    auto r = pafecf::exporta_clientes_ecf(DM->Database, pedido(pafecf::Modo::Atualizados, QDate(2026, 3, 5)));
    // The third outcome besides written and failed: no row found sets neither gravado nor erro,
    // and callers must test both to tell the cases apart.
    EXPECT_FALSE(r.gravado);
    EXPECT_FALSE(r.erro);
    EXPECT_EQ(le(arq("cliente.txt")), QByteArray("anterior\r\n"));
    // from the 4th: ZETA only, still opened by LIMPAR
    r = pafecf::exporta_clientes_ecf(DM->Database, pedido(pafecf::Modo::Atualizados, QDate(2026, 3, 4)));
    // The starting date is included: ZETA was changed on 2026-03-04 exactly, while ALFA's change
    // in January falls outside.
    EXPECT_TRUE(r.gravado);
    EXPECT_EQ(linhas(arq("cliente.txt")).size(), 2);

    struct Caso
    {
        const char* atualiza;
        const char* arquivo;
        int linha;
        const char* campo;
    } casos[] = {
        {"update clientes set limitecred = 100000000 where idcliente = 1", "cliente.txt", 2, "LIMITECRED"},
        {"update produtos set precovenda = 1000000000 where idproduto = 2", "produto.txt", 3, "PRECOVENDA"},
        {"update produtos set icms = 100 where idproduto = 1", "produto.txt", 2, "ICMS"},
        {"update produtos set idst = 'FF' where idproduto = 1", "produto.txt", 2, "IDST"},
        {"update produtos set qtdedisp = 1e9 where idproduto = 1", "produto.txt", 2, "QTDEDISP"},
    };
    for (const Caso& c : casos) {
        // Written afresh in each round, so the final comparison proves that this failed export
        // left the file alone.
        escreve(arq(c.arquivo), "anterior\r\n");
        sql(QString::fromLatin1(c.atualiza));
        const bool clientes = QString::fromLatin1(c.arquivo) == u"cliente.txt"_s;
        r = clientes ? pafecf::exporta_clientes_ecf(DM->Database, pedido()) : pafecf::exporta_produtos_ecf(DM->Database, pedido());
        ASSERT_TRUE(r.erro) << c.atualiza;
        EXPECT_EQ(*r.erro, texto_fixo::mensagem_estouro(QString::fromLatin1(c.arquivo), c.linha, QString::fromLatin1(c.campo)));
        EXPECT_EQ(le(arq(c.arquivo)), QByteArray("anterior\r\n")) << c.atualiza;
        // Undoes only this case's update, which was never committed, and returns to the rows of
        // SetUp. Otherwise the first bad value would stop the later exports too.
        DM->Transaction().rollbackRetaining();
    }
}

// A code or number of the front-of-store files typed in other digits (full width, Arabic-Indic)
// or with a sign the file's code page lacks stops the file naming the field and the value: never
// a "?" in its place, the old file kept.
TEST_F(PafTest, CodesInOtherDigitsStopTheFileNamingTheField)
{
    // valor repeats the text as typed, because the message has to quote it and cannot show the
    // converted form.
    struct Caso
    {
        const char* atualiza;
        const char* arquivo;
        int linha;
        const char* campo;
        const char* valor;
    } casos[] = {
        {"update clientes set cep = '０１０００-０００' where idcliente = 1", "cliente.txt", 2, "CEP", "０１０００-０００"},
        {"update clientes set numero = '١٢' where idcliente = 1", "cliente.txt", 2, "NUMERO", "١٢"},
        {"update clientes set cnpjcpf = '１２.345.678/0001-90' where idcliente = 1", "cliente.txt", 2, "CNPJCPF", "１２.345.678/0001-90"},
        {"update clientes set fone1 = '(11) ٥٥٥٥-0000' where idcliente = 1", "cliente.txt", 2, "FONE1", "(11) ٥٥٥٥-0000"},
        {"update clientes set ie = '１２３' where idcliente = 1", "cliente.txt", 2, "IE", "１２３"},
        {"update produtos set codbarras = '７８９' where idproduto = 1", "produto.txt", 2, "CODBARRAS", "７８９"},
        {"update produtos set ncmsh = '٩٥٠٦٦٢٠٠' where idproduto = 1", "produto.txt", 2, "NCMSH", "٩٥٠٦٦٢٠٠"},
        {"update produtos set nprod = '0001★' where idproduto = 1", "produto.txt", 2, "NPROD", "0001★"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.atualiza);
        escreve(arq(c.arquivo), "anterior\r\n");
        // fromUtf8 is needed here because these statements hold characters outside Latin-1;
        // fromLatin1 would store several wrong characters for each digit.
        sql(QString::fromUtf8(c.atualiza));
        const bool clientes = QString::fromLatin1(c.arquivo) == u"cliente.txt"_s;
        const auto r = clientes ? pafecf::exporta_clientes_ecf(DM->Database, pedido()) : pafecf::exporta_produtos_ecf(DM->Database, pedido());
        ASSERT_TRUE(r.erro);
        // The exception is built through Estouro::caracteres, which carries the offending text
        // along with the field's name, unlike the overflow cases that pass the name alone.
        EXPECT_EQ(*r.erro, texto_fixo::mensagem_estouro(QString::fromLatin1(c.arquivo), c.linha,
                                                          texto_fixo::Estouro::caracteres(QString::fromLatin1(c.campo), QString::fromUtf8(c.valor))));
        EXPECT_FALSE(r.erro->contains(u'?'));
        EXPECT_EQ(le(arq(c.arquivo)), QByteArray("anterior\r\n"));
        DM->Transaction().rollbackRetaining();
    }
    // as typed in 0 to 9 the same lines are written
    ASSERT_FALSE(pafecf::exporta_clientes_ecf(DM->Database, pedido()).erro);
    // The control run: the last rollback brought the plain digits back, so the refusals above came
    // from the changed values and not from the rows themselves.
    ASSERT_FALSE(pafecf::exporta_produtos_ecf(DM->Database, pedido()).erro);
}

TEST_F(PafTest, TheWindowExportsTheTickedTablesAndKeepsTheStamp)
{
    // The settings go into config.ini before the window is created, since it shows the folder and
    // the stamps from there as soon as it is open.
    ini::IniFile::setValue(arquivo_programa(u"config.ini"_s), u"PAF"_s, u"direxporta"_s, pasta());
    ini::IniFile::setValue(arquivo_programa(u"config.ini"_s), u"PAF"_s, u"dtimp"_s, u"Ultima Importação: 01/03/2026 - 10:00:00"_s);
    UiScript ui;
    TPafEcfForm f;
    ASSERT_TRUE(abre(f));
    EXPECT_EQ(achar<QLineEdit>(f, "sEdit2")->text(), pasta());
    // The option groups follow their tables' boxes: this one is disabled until sCheckBox2 is
    // ticked further down.
    EXPECT_FALSE(achar(f, "sRadioGroup2")->isEnabled());
    EXPECT_TRUE(achar(f, "sRadioGroup1")->isEnabled());
    EXPECT_FALSE(achar(f, "dtProd")->isEnabled());
    EXPECT_FALSE(achar(f, "CheckBoxFormaPagto")->isEnabled());
    tela(f, u"paf_ecf"_s);

    // nothing ticked: told so, no success, no stamp
    achar<QCheckBox>(f, "sCheckBox3")->setChecked(false);
    clica(f, "sBitBtn1");
    // The confirmation comes before the check for ticked tables, so even an empty selection is
    // asked about first.
    EXPECT_EQ(ui.texts(), (QStringList{u"Exportar dados para o Frente de Caixa?"_s, u"Selecione ao menos uma tabela para exportar."_s}));
    EXPECT_TRUE(ini::IniFile::value(arquivo_programa(u"config.ini"_s), u"PAF"_s, u"dtexp"_s).isEmpty());

    // "Não": nothing happens
    ui.clear();
    achar<QCheckBox>(f, "sCheckBox2")->setChecked(true);
    EXPECT_TRUE(achar(f, "sRadioGroup2")->isEnabled());
    // Refusing must leave the disk untouched although a table is now ticked, so the missing
    // cliente.txt is the proof.
    ui.answer(ui::Answer::No);
    clica(f, "sBitBtn1");
    EXPECT_FALSE(QFile::exists(arq("cliente.txt")));

    ui.clear();
    achar<QCheckBox>(f, "CheckBoxVendedores")->setChecked(true);
    clica(f, "sBitBtn1");
    EXPECT_EQ(ui.texts().last(), u"Informações exportadas com sucesso!"_s);
    EXPECT_TRUE(QFile::exists(arq("cliente.txt")));
    EXPECT_TRUE(QFile::exists(arq("vendedor.txt")));
    EXPECT_FALSE(QFile::exists(arq("produto.txt")));
    // The stamp is written to config.ini only after a successful export; its time varies, so only
    // the opening words are compared. The memo shows it first, with the import stamp on the second
    // line.
    const QString stamp = ini::IniFile::value(arquivo_programa(u"config.ini"_s), u"PAF"_s, u"dtexp"_s);
    EXPECT_TRUE(stamp.startsWith(u"Ultima Exportação: "_s)) << stamp.toStdString();
    EXPECT_EQ(achar<QPlainTextEdit>(f, "sMemo1")->toPlainText(), stamp + u"\nUltima Importação: 01/03/2026 - 10:00:00"_s);

    // a value too wide: the message, no success, the stamp kept
    sql(u"update clientes set limitecred = 100000000 where idcliente = 1"_s);
    // A known text replaces the stamp, because two real stamps taken close together could be equal
    // and would not show whether the failed export wrote one.
    ini::IniFile::setValue(arquivo_programa(u"config.ini"_s), u"PAF"_s, u"dtexp"_s, u"antes"_s);
    ui.clear();
    clica(f, "sBitBtn1");
    // The question and the error, and nothing else: a third text would mean that success was
    // announced after a failed table.
    ASSERT_EQ(ui.texts().size(), 2);
    EXPECT_EQ(ui.texts()[1], texto_fixo::mensagem_estouro(u"cliente.txt"_s, 2, u"LIMITECRED"_s));
    EXPECT_EQ(ini::IniFile::value(arquivo_programa(u"config.ini"_s), u"PAF"_s, u"dtexp"_s), u"antes"_s);
}

} // namespace
