/*
 * Drives the SPED and Sintegra generators end to end over one made-up month, November 2026, and
 * judges what they produce. The fixture fills db before each test; a test then changes rows or
 * parameters, runs a generator, and looks at the refusal it returns, the file in pasta() or the
 * lines built in memory. Written files are as a rule run through the checkers in verifica, and two
 * tests also compare them with golden copies. The generators read a snapshot of their own, so a
 * changed row has to be committed before the run. The tables that try bad rows on both generators
 * put each row back, and commit again, before the next case.
 */
#include "fiscal/sintegra/geracao_sintegra.h"
#include "fiscal/sped/geracao_sped.h"
#include "platform/db/Query.h"
#include "tests/fiscal/livros/mes_fiscal.h"
#include "tests/fiscal/sintegra/verifica_sintegra.h"
#include "tests/fiscal/sped/verifica_sped.h"
#include "tests/support/DbFixture.h"
#include "tests/support/QtText.h"
#include "tests/support/Pastas.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace teste_livros {

const QString kFixtures = pasta_fonte() + u"/tests/fiscal/livros/fixtures/"_s;
// The clock of every run here. Dates taken from it reach the output, as 02122026 in E116 and
// 20261202 in record 74, so a real clock would make the golden copies and those expectations fail
// on the next day.
const QDateTime kAgora(QDate(2026, 12, 2), QTime(10, 30));

// Gives an empty array both for a file that cannot be opened and for one without content. The
// refusal tests use this: after the old file is removed, an empty result means the run left
// nothing to read.
QByteArray le(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The file against its golden copy; a differing file is left in the scratch folder to compare.
void confere_golden(const QByteArray& b, const QString& nome)
{
    // A golden copy that cannot be read comes back empty, so the comparison fails and the produced
    // file is saved in the scratch folder, where it can serve as the first copy of a new case.
    const QByteArray esperado = le(kFixtures + nome);
    if (b != esperado) {
        QFile f(pasta_temp() + u"/"_s + nome);
        // Failing to save the scratch copy is passed over, because the EXPECT_EQ below reports the
        // difference in either case.
        if (f.open(QIODevice::WriteOnly))
            f.write(b);
    }
    EXPECT_EQ(b, esperado) << nome.toStdString() << " differs; see " << pasta_temp().toStdString();
}

// googletest builds a new object and calls SetUp for every TEST_F, so the month is loaded anew for
// each test. The helpers below give parameters for issuer 1 over the whole of November 2026, and a
// test overrides the fields it is about.
class LivrosTest : public DbTest
{
protected:
    void SetUp() override
    {
        // The base has to be set up first, since the next line loads the month through db.
        DbTest::SetUp();
        mes_fiscal::monta(db);
    }

    // Defaults to layout 1.10 without inventory. It returns a fresh value at each call, so a
    // change made to it in one case does not reach the next.
    sped::Parametros sped_(const QString& versao = u"1.10"_s, bool inventario = false)
    {
        sped::Parametros p;
        p.idemitente = 1;
        p.inicio = QDate(2026, 11, 1);
        p.fim = QDate(2026, 11, 30);
        p.versao = versao;
        p.inventario = inventario;
        p.pasta = pasta();
        p.agora = kAgora;
        return p;
    }
    sintegra::Parametros sintegra_(bool todos = false)
    {
        sintegra::Parametros p;
        p.idemitente = 1;
        p.inicio = QDate(2026, 11, 1);
        p.fim = QDate(2026, 11, 30);
        p.responsavel = u"MARIA"_s;
        p.pasta = pasta();
        p.agora = kAgora;
        if (todos)
            p.r51 = p.r74 = true;
        return p;
    }
    // Builds the lines in memory and writes no file, for tests that look at single records. Those
    // that need the file, its name or a refusal message call sped::gera instead.
    QStringList linhas_sped(const sped::Parametros& p) { return sped::linhas(sped::monta(db, p)); }
    // Both files of the month after `sql`, from a folder without either: their refusals, or nothing.
    std::pair<std::optional<QString>, std::optional<QString>> gera_depois(const char* sql)
    {
        db::execute(db, QString::fromUtf8(sql));
        // The generators read a snapshot of their own, so a change left uncommitted here would not
        // be in their files. commitRetaining keeps the transaction of db usable for the statements
        // that follow.
        db.transaction().commitRetaining();
        // Files left by an earlier case would be taken for output of this one, both where a test
        // expects nothing written and where it runs the checker on what it reads.
        for (const char* arquivo : {"Sped.txt", "Sintegra.txt"})
            QFile::remove(pasta() + u'/' + QString::fromLatin1(arquivo));
        // A braced list is evaluated from left to right, so the SPED runs first and Sintegra after
        // it, even when the first refuses. Sintegra gets every box, so records 51 and 74 are tried
        // on the changed row too.
        return {sped::gera(db, sped_()), sintegra::gera(db, sintegra_(true))};
    }
    QStringList linhas_sintegra(const sintegra::Parametros& p) { return sintegra::linhas(sintegra::monta(db, p)); }
};

// Hands the checker the month's kCompraIncompleta. The SPED checks over November pass these
// options; the one over the empty January passes none.
verifica::OpcoesSped opcoes()
{
    return {{QString::fromLatin1(mes_fiscal::kCompraIncompleta)}};
}


// The month's SPED file in "1.10" with and without the inventory and in "1.00", byte for byte,
// each passing the checker; Sped.txt written whole into the folder.
TEST_F(LivrosTest, SpedDoMes)
{
    struct Caso
    {
        const char* versao;
        bool inventario;
        const char* golden;
    };
    // The same Sped.txt is overwritten by each case, so each one is read and compared before the
    // next run starts.
    for (const Caso& c : {Caso{"1.10", false, "sped_110.txt"}, Caso{"1.10", true, "sped_110_inventario.txt"},
                          Caso{"1.00", false, "sped_100.txt"}}) {
        QStringList log;
        sped::Parametros p = sped_(QString::fromLatin1(c.versao), c.inventario);
        // The callback holds log by reference. Both live for one pass of the loop, so the counts
        // below belong to this run alone.
        p.log = [&](const QString& l) { log << l; };
        // ASSERT leaves the test at a refusal; going on would read the file of the previous case
        // and blame the wrong golden copy.
        ASSERT_EQ(sped::gera(db, p), std::nullopt) << c.golden;
        const QByteArray b = le(pasta() + u"/Sped.txt"_s);
        EXPECT_EQ(verifica::sped(b, opcoes()), QStringList()) << c.golden;
        confere_golden(b, QString::fromLatin1(c.golden));
        EXPECT_TRUE(log.contains(u"Bloco C"_s));
        EXPECT_TRUE(log.contains(u"- Registro C100"_s));
        // count compares whole entries, so this asks for exactly one H010 message in a run with
        // inventory, however many stock lines the file has, and for none without it.
        EXPECT_EQ(log.count(u"- Registro H010"_s), c.inventario ? 1 : 0);
    }
}

// The month's Sintegra file with the default boxes and with every box, byte for byte, each
// passing the checker.
TEST_F(LivrosTest, SintegraDoMes)
{
    // Class template deduction turns both literals into const char*, so the two pairs have one
    // type although the file names differ in length. The same form is used in the loops over both
    // files further down.
    for (const auto& [todos, golden] : {std::pair{false, "sintegra.txt"}, std::pair{true, "sintegra_todos.txt"}}) {
        QStringList log;
        sintegra::Parametros p = sintegra_(todos);
        p.log = [&](const QString& l) { log << l; };
        ASSERT_EQ(sintegra::gera(db, p), std::nullopt) << golden;
        const QByteArray b = le(pasta() + u"/Sintegra.txt"_s);
        EXPECT_EQ(verifica::sintegra(b), QStringList()) << golden;
        confere_golden(b, QString::fromLatin1(golden));
        EXPECT_TRUE(log.contains(u"- Registro 50 E"_s));
    }
}

// The SPED's cases, each a line that must be (or must not be) in the file.
TEST_F(LivrosTest, CasosDoSped)
{
    // The two files are built once and shared by all the cases; the inventario flag of a case
    // picks which of them it looks into.
    const QStringList sem = linhas_sped(sped_());
    const QStringList com = linhas_sped(sped_(u"1.10"_s, true));
    // Matches the start of a line, so a case gives just the fields up to the one it is about. For
    // a case marked absent this is stricter: no line of the file may begin that way, whatever
    // follows.
    auto tem = [](const QStringList& l, const QString& inicio) {
        for (const QString& x : l)
            if (x.startsWith(inicio))
                return true;
        return false;
    };
    struct Caso
    {
        const char* nome;
        bool inventario;
        QString linha;
        bool presente;
    };
    // The amounts can be followed by hand. Two rates: 25,00 at 18% is 4,50 and 30,00 at 12% is
    // 3,60, in groups worth 30,92 and 35,33, together 66,25. ST purchase: 40,00 at 18% is 7,20,
    // 50,00 at 18% is 9,00, so 1,80 is retained and the operation is 41,80. E110: credits 46,80
    // less debits 44,10 carry 2,70. E210: returns 30,00 less retention 21,00 carry 9,00. E520:
    // credits 12,50 less debits 11,25 leave 1,25. Changing the loaded month means working these
    // out again.
    const std::vector<Caso> casos = {
        {"inventory: H005 at the period's end", true, u"|H005|30112026|"_s, true},
        {"inventory: every item with its CEST digits", true, u"|0200|P001|PARAFUSO SEXTAVADO|||PC|00|73181500||73||18,00|0100100|"_s, true},
        {"inventory: negative-free stock lines", true, u"|H010|P002|UN|50,500|0,123400|6,23|0|||1||"_s, true},
        {"without inventory: H001 without data", false, u"|H001|1|"_s, true},
        {"without inventory: no H005", false, u"|H005|"_s, false},
        {"empty class: resale goods", false, u"|0200|P003|ARRUELA|||KG|00|"_s, true},
        {"class Produto Acabado: 04", false, u"|0200|P002|PORCA|||UN|04|73181600||73||18,00||"_s, true},
        {"client abroad: its country, no CPF/CNPJ, no city", false, u"|0150|0014C|ACME INC|2496|||||"_s, true},
        {"11 digits: CPF", false, u"|0150|0012C|JOAO DA SILVA|1058||12345678909||3550308|"_s, true},
        {"code 0012 as supplier", false, u"|0150|0012F|PARAFUSOS BRASIL SA|1058|33444555000181||"_s, true},
        {"NFC-e client: no participant", false, u"|0150|0016C|"_s, false},
        {"empty unit: UN", false, u"|0190|UN|Unidade UN|"_s, true},
        {"unit of another company's list, the first row kept", false, u"|0190|KG|QUILOGRAMA|"_s, true},
        {"cancelled: indicators, model, number and key only", false,
         u"|C100|1|0||55|02|1|000104|35261111222333000181555500000010410000000014|||||||||||||||||||||"_s, true},
        {"NFC-e: no participant, ST, IPI, PIS, COFINS", false,
         u"|C100|1|0||65|00|1|000050|35261111222333000181556500000005010000000013|12112026|12112026|3,00|0|0,00|0,00|3,00|9|0,00|0,00|0,00|0,00|0,00|||||||"_s, true},
        {"NFC-e: its C190 with the CSOSN as stored", false, u"|C190|102|5102|0,00|3,00|"_s, true},
        {"two rates: two groups, the freight shared", false, u"|C190|000|5102|18,00|30,92|25,00|4,50|0,00|0,00|0,00|1,25||"_s, true},
        {"two rates: the last group takes the rest", false, u"|C190|100|5102|12,00|35,33|30,00|3,60|"_s, true},
        {"own invoice: no C170 of its items", false, u"|C170|001|P001|PARAFUSO SEXTAVADO|10,00000|"_s, false},
        {"third party: C170 with the origin digit", false, u"|C170|001|P002|PORCA|20,00000|UN|20,00|0,00|0|000|1102||20,00|18,00|3,60|"_s, true},
        {"purchase: IPI 50 becomes 00, PIS 49 becomes 98", false, u"|C170|001|P001|PARAFUSO SEXTAVADO|100,00000|PC|50,00|0,00|0|000|2102||50,00|12,00|6,00|0,00|0,00|0,00|0|00||50,00|5,00|2,50|98|"_s, true},
        {"purchase: IPI 99 becomes 49", false, u"|C170|002|P002|PORCA|10,00000|UN|50,00|0,00|0|100|2102||50,00|12,00|6,00|0,00|0,00|0,00|0|49|"_s, true},
        {"unequal item: no C170", false, u"|C170|001|P001|PARAFUSO SEXTAVADO|50,00000|"_s, false},
        {"unequal item: still in its C190", false, u"|C190|010|1403|18,00|41,80|40,00|7,20|50,00|1,80|0,00|0,00||"_s, true},
        {"purchase without its entry row: no C100", false, u"|C100|0|1|0020F|55|00|1|999|"_s, false},
        {"credits above debits are carried", false, u"|E110|44,10|0,00|0,00|0,00|46,80|0,00|0,00|0,00|0,00|0,00|0,00|0,00|2,70|0,00|"_s, true},
        {"E116 due on the day of the run", false, u"|E116|000|0,00|02122026|123|||||112026|"_s, true},
        {"purchases without ST give their state", false, u"|E200|PR|01112026|30112026|"_s, true},
        {"returns above retention: credit carried", false, u"|E210|1|0,00|30,00|0,00|0,00|0,00|21,00|0,00|0,00|0,00|0,00|0,00|9,00|0,00|"_s, true},
        {"and its E250 of zero", false, u"|E250|001|0,00|02122026|123|||||112026|"_s, true},
        {"retention alone: E250 for all of it", false, u"|E250|001|11,40|02122026|"_s, true},
        {"null IPI situation: out of E510", false, u"|E510|6403||"_s, false},
        {"but in the E520 sums", false, u"|E520|0,00|11,25|12,50|0,00|0,00|1,25|0,00|"_s, true},
    };
    // EXPECT_EQ on a bool lets present and absent cases share one loop, and the rest of the table
    // still runs after a failure; the case name tells which rule broke.
    for (const Caso& c : casos)
        EXPECT_EQ(tem(c.inventario ? com : sem, c.linha), c.presente) << c.nome;
}

// Sintegra's cases by position.
TEST_F(LivrosTest, CasosDoSintegra)
{
    // Every box is on, since records 51 and 74 are looked at below and the default run is not sure
    // to have them.
    const QStringList l = linhas_sintegra(sintegra_(true));
    // The record type is the first two characters of a line. Positions in this test count from 0,
    // as mid does, so they are one less than the column counted from 1.
    auto tipo = [&](const char* t) {
        QStringList r;
        for (const QString& x : l)
            if (x.startsWith(QString::fromLatin1(t)))
                r << x;
        return r;
    };
    const QStringList r50 = tipo("50"), r51 = tipo("51"), r54 = tipo("54"), r70 = tipo("70"), r75 = tipo("75");
    // The six-digit document number sits at a different place in each record type: 45 in records
    // 50 and 70, 43 in 51 and 21 in 54. The caller has to give the position that goes with the
    // list it passes.
    auto de_numero = [](const QStringList& r, int pos, const char* numero) {
        QStringList x;
        for (const QString& s : r)
            if (s.mid(pos, 6) == QString::fromLatin1(numero))
                x << s;
        return x;
    };
    // a client without registration: "ISENTO" in 50 and 51
    EXPECT_EQ(de_numero(r50, 45, "000101").value(0).mid(16, 14), u"ISENTO        "_s);
    // value(0) gives an empty string when nothing matched, so a missing record fails the
    // comparison instead of reading past the list. The field at 16 is 14 wide, hence ISENTO and
    // eight spaces.
    EXPECT_EQ(de_numero(r51, 43, "000101").value(0).mid(16, 14), u"ISENTO        "_s);
    // a supplier without one: empty
    EXPECT_EQ(de_numero(r50, 45, "000789").value(0).mid(16, 14), QString(14, u' '));
    // two rates, two records 50
    EXPECT_EQ(de_numero(r50, 45, "000101").size(), 2);
    // cancelled: situation S and still its 54
    EXPECT_EQ(de_numero(r50, 45, "000104").value(0).right(1), u"S"_s);
    // One item, one record 54: a cancelled invoice keeps its item lines here, whereas its SPED
    // C100 is reduced to the identifying fields.
    EXPECT_EQ(de_numero(r54, 21, "000104").size(), 1);
    // carrier with CNPJ only
    EXPECT_EQ(r70.size(), 1);
    EXPECT_EQ(r70.value(0).mid(45, 6), u"000101"_s);
    EXPECT_EQ(r70.value(0).mid(124, 1), u"0"_s);
    // record 54: origin and CST, the gross value quantity x unit price
    const QString porca = de_numero(r54, 21, "000101").value(1);
    // The second record 54 of invoice 000101 is its second item. The three characters are the
    // origin digit 1 followed by the CST 00.
    EXPECT_EQ(porca.mid(31, 3), u"100"_s);
    // Twelve digits with the last two as decimals, so 000000003000 stands for 30,00.
    EXPECT_EQ(porca.mid(62, 12), u"000000003000"_s);
    // one 75 per code
    QSet<QString> codigos;
    // insert on a set ignores a repeated code, so the check has to come before it; after it,
    // contains would be true for every line.
    for (const QString& x : r75) {
        EXPECT_FALSE(codigos.contains(x.mid(18, 14))) << x.toStdString();
        codigos.insert(x.mid(18, 14));
    }
    // record 74 takes products with an NCM, even an empty one, dated by the run
    const QStringList r74 = tipo("74");
    EXPECT_EQ(r74.size(), 3);
    // The first eight characters after the type are the date as year, month and day. It is the day
    // of kAgora, 2 December, and not the end of the period, 30 November.
    EXPECT_EQ(r74.value(0).mid(2, 8), u"20261202"_s);
}

// A period, folder or profile that cannot be used: its message, no file, and an earlier file
// left whole.
TEST_F(LivrosTest, RecusasSemArquivo)
{
    // Plants an earlier file with known content. A generator that opened Sped.txt for writing
    // before it had finished checking would empty it, and the comparison in the loop would show
    // that.
    QFile antigo(pasta() + u"/Sped.txt"_s);
    ASSERT_TRUE(antigo.open(QIODevice::WriteOnly));
    antigo.write("anterior\r\n");
    antigo.close();
    struct Caso
    {
        const char* nome;
        // Takes the parameters by reference, so a case may change them, the database, or both,
        // just before the run.
        std::function<void(sped::Parametros&)> muda;
        const char* mensagem;
    };
    // Each message is compared as a beginning, because some go on with details such as the folder
    // or the cause. The negative stock stays in the table after its case; the later runs leave
    // inventario false, which keeps it out of their way.
    const std::vector<Caso> casos = {
        {"empty date", [](auto& p) { p.inicio = QDate(); }, "Informe o período inicial e o período final."},
        {"reversed", [](auto& p) { p.fim = QDate(2026, 10, 1); }, "O período inicial é posterior ao período final."},
        {"missing folder", [&](auto& p) { p.pasta = pasta() + u"/falta"_s; }, "O diretório de exportação não existe"},
        {"no profile", [](auto& p) { p.idemitente = 99; }, "Nenhum emitente cadastrado"},
        {"negative stock", [&](auto& p) {
             db::execute(db, u"update produtos set qtdedisp = -2 where nprod = 'P002'"_s);
             db.transaction().commitRetaining();
             // Stock matters to the SPED when the inventory is asked for, so the case has to
             // switch it on to reach the refusal.
             p.inventario = true;
         }, "O item P002 tem estoque negativo"},
        {"an amount beyond any real one", [&](auto& p) {
             db::execute(db, u"update nfprod set vicms = 1e25 where idnf = 10"_s);
             db.transaction().commitRetaining();
         }, "Não foi possível gerar o arquivo: "},
    };
    for (const Caso& c : casos) {
        // Fresh parameters at each pass: the empty date or the unknown issuer of one case would
        // otherwise stop the following ones with the wrong message.
        sped::Parametros p = sped_();
        c.muda(p);
        const auto r = sped::gera(db, p);
        // ASSERT because the next line dereferences the optional.
        ASSERT_TRUE(r.has_value()) << c.nome;
        EXPECT_TRUE(r->startsWith(QString::fromUtf8(c.mensagem))) << c.nome << ": " << r->toStdString();
        EXPECT_EQ(le(pasta() + u"/Sped.txt"_s), QByteArray("anterior\r\n")) << c.nome;
    }
    // Undoes the 1e25 of the last case, giving each of the two items its own tax again: 4,50 for
    // P001 and 3,60 for the other. Otherwise Sintegra could stop at that amount and the test would
    // not reach the invoice number.
    db::execute(db, u"update nfprod set vicms = iif(nprod = 'P001', 4.5, 3.6) where idnf = 10"_s);
    // the nine-digit entry invoice number stops Sintegra naming it
    db::execute(db, u"update compras set nfentrada = '123456789' where idcompra = 1"_s);
    db.transaction().commitRetaining();
    // The record has six positions for the number. The stored 000000789 goes in as 000789 by
    // dropping zeros, while 123456789 has none to drop, and cutting it would name another invoice.
    const auto r = sintegra::gera(db, sintegra_());
    ASSERT_TRUE(r.has_value());
    EXPECT_TRUE(r->contains(u"123456789"_s)) << r->toStdString();
    EXPECT_FALSE(QFile::exists(pasta() + u"/Sintegra.txt"_s));
}

// State registrations typed as they are printed go into both files as their letters and digits,
// whole; each file passes its checker.
TEST_F(LivrosTest, InscricoesDigitadasComPontuacao)
{
    // Each update takes another party or another way of typing: dots, a hyphen, and the word in
    // small letters. Together they cover issuer, clients, supplier and carrier, the four sources
    // of a registration in these files.
    db::execute(db, u"update nfemitente set ie = '110.042.490.114' where idnfemitente = 1"_s);
    db::execute(db, u"update clientes set ie = '123.456.789.012' where cod = '0013'"_s);
    db::execute(db, u"update clientes set ie = 'isento' where cod = '0015'"_s);
    db::execute(db, u"update fornecedores set ie = '111.222.333-444' where cod = '0020'"_s);
    db::execute(db, u"update transportador set ie = '98.765-4' where idtransportador = 1"_s);
    db.transaction().commitRetaining();

    // The variable hides the namespace sped for plain uses of the name, but a name before :: is
    // looked up among namespaces and types alone, so sped::bytes on the next line still reaches
    // the function.
    const QStringList sped = linhas_sped(sped_());
    EXPECT_EQ(verifica::sped(sped::bytes(sped), opcoes()), QStringList());
    // A line starts with a bar, so split gives an empty element 0 and the element number equals
    // the field number: 10 is the registration in the opening record.
    EXPECT_EQ(sped.value(0).split(u'|').value(10), u"110042490114"_s) << sped.value(0).toStdString();

    const QStringList l = linhas_sintegra(sintegra_(true));
    EXPECT_EQ(verifica::sintegra(sintegra::bytes(l)), QStringList());
    // Without a number the first line of the type is taken, for records 10 and 90, which are not
    // looked up by document. The registration is at 16 in all the types asked for here. The text
    // returned when no line matches cannot be confused with a blank field of 14 spaces.
    auto ie_de = [](const QStringList& l, const char* tipo, int pos, const char* numero) {
        for (const QString& x : l)
            if (x.startsWith(QString::fromLatin1(tipo)) && (!numero || x.mid(pos, 6) == QString::fromLatin1(numero)))
                return x.mid(16, 14);
        return u"(nenhum)"_s;
    };
    auto ie = [&](const char* tipo, int pos, const char* numero) { return ie_de(l, tipo, pos, numero); };
    const struct
    {
        const char* onde;
        QString ie;
    } casos[] = {
        {"10", ie("10", 0, nullptr)},           {"90", ie("90", 0, nullptr)},
        {"50 of the client", ie("50", 45, "000102")}, {"51 of the client", ie("51", 43, "000102")},
        {"50 of \"isento\"", ie("50", 45, "000103")},  {"50 of the purchase", ie("50", 45, "000789")},
        {"70 of the carrier", ie("70", 45, "000101")},
    };
    const QString esperado[] = {u"110042490114  "_s, u"110042490114  "_s, u"123456789012  "_s, u"123456789012  "_s,
                                u"ISENTO        "_s, u"111222333444  "_s, u"987654        "_s};
    for (size_t i = 0; i < std::size(casos); ++i)
        EXPECT_EQ(casos[i].ie, esperado[i]) << casos[i].onde;

    // a registration of punctuation alone, or with an accent typed on it, is still the client's
    // "ISENTO"; the purchase's supplier keeps what is stored, even nothing
    db::execute(db, u"update fornecedores set ie = '.-/' where cod = '0020'"_s);
    // The first two leave nothing once punctuation and spaces are gone; the last two come down to
    // the word only when the accent is taken off, in capitals or not.
    for (const QString& digitada : {u".-/"_s, u" - "_s, u"ÍSENTO"_s, u"Ísento"_s}) {
        db::execute(db, u"update clientes set ie = :ie where cod = '0015'"_s, {{u"ie"_s, digitada}});
        // On the first pass this also commits the supplier's update made just before the loop.
        db.transaction().commitRetaining();
        const QStringList m = linhas_sintegra(sintegra_(true));
        EXPECT_EQ(verifica::sintegra(sintegra::bytes(m)), QStringList()) << digitada.toStdString();
        EXPECT_EQ(ie_de(m, "50", 45, "000103"), u"ISENTO        "_s) << digitada.toStdString();
        EXPECT_EQ(ie_de(m, "51", 43, "000103"), u"ISENTO        "_s) << digitada.toStdString();
        EXPECT_EQ(ie_de(m, "50", 45, "000789"), QString(14, u' ')) << digitada.toStdString();
    }
}

// A registration that does not fit its field even without its punctuation, and a client abroad
// without a country, stop the file naming whose they are; nothing is written.
TEST_F(LivrosTest, InscricaoQueNaoCabeEPaisQueFalta)
{
    // sql breaks one row and volta restores the value the month was loaded with. A volta that
    // differs from the loaded value would disturb the cases after it.
    struct Caso
    {
        const char* nome;
        const char *sql, *volta;
        // The two files answer separately: the issuer's registration stops both, those of clients,
        // suppliers and carriers stop Sintegra alone, and the country of a client abroad stops the
        // SPED alone.
        bool sped, sintegra; // which file refuses
        const char* nomeia;
    };
    const Caso casos[] = {
        {"issuer's registration of 16", "update nfemitente set ie = '110.042.490.114.5678' where idnfemitente = 1",
         "update nfemitente set ie = '110042490114' where idnfemitente = 1", true, true,
         "A inscrição estadual \"110.042.490.114.5678\" do emitente OFICINA AÇÃO LTDA tem mais de 14 caracteres"},
        {"client's registration of 15", "update clientes set ie = '123.456.789.012-345' where cod = '0013'",
         "update clientes set ie = '86123456' where cod = '0013'", false, true,
         "Nota fiscal 000102 (modelo 55, série 1): A inscrição estadual \"123.456.789.012-345\" do cliente 0013 - CARIOCA COMERCIO LTDA"},
        {"supplier's registration of 15", "update fornecedores set ie = '111.222.333.444-555' where cod = '0012'",
         "update fornecedores set ie = '111222333444' where cod = '0012'", false, true,
         "do fornecedor 0012 - PARAFUSOS BRASIL SA tem mais de 14"},
        {"carrier's registration of 15", "update transportador set ie = '987.654.321.012.345' where idtransportador = 1",
         "update transportador set ie = '987654' where idtransportador = 1", false, true,
         "A inscrição estadual \"987.654.321.012.345\" da transportadora 1 - RAPIDO TRANSPORTES LTDA tem mais de 14"},
        {"carrier's CNPJ", "update transportador set cnpj = '55.666.777/0001-00' where idtransportador = 1",
         "update transportador set cnpj = '55.666.777/0001-81' where idtransportador = 1", false, true,
         "o CNPJ \"55.666.777/0001-00\" da transportadora 1 - RAPIDO TRANSPORTES LTDA não é um CNPJ válido"},
        {"client abroad without country", "update clientes set paiscod = '' where cod = '0014'",
         "update clientes set paiscod = '2496' where cod = '0014'", true, false,
         "o cliente 0014 - ACME INC é do exterior e não tem o código do país (registro 0150, campo COD_PAIS)"},
        {"client abroad with a name for a country", "update clientes set paiscod = 'EUA' where cod = '0014'",
         "update clientes set paiscod = '2496' where cod = '0014'", true, false,
         "o cliente 0014 - ACME INC é do exterior e o código do país \"EUA\" não é um número (registro 0150, campo COD_PAIS)"},
    };
    for (const Caso& c : casos) {
        const auto [s, t] = gera_depois(c.sql);
        // EXPECT and not ASSERT, so the row is put back below even when the wrong file refuses.
        // value_or is needed because the message is built when there may be no refusal.
        EXPECT_EQ(s.has_value(), c.sped) << c.nome << ": " << s.value_or(QString()).toStdString();
        EXPECT_EQ(t.has_value(), c.sintegra) << c.nome << ": " << t.value_or(QString()).toStdString();
        for (const auto& [r, nome] : {std::pair{s, "Sped.txt"}, std::pair{t, "Sintegra.txt"}}) {
            if (!r)
                continue;
            // contains rather than an equal comparison, since a case may give just the part of the
            // message that names the owner and the reason.
            EXPECT_TRUE(r->contains(QString::fromUtf8(c.nomeia))) << c.nome << ": " << r->toStdString();
            EXPECT_FALSE(QFile::exists(pasta() + u'/' + QString::fromLatin1(nome))) << c.nome;
        }
        // Restores the row for the next case, which would otherwise meet two faults and might be
        // stopped by the wrong one.
        db::execute(db, QString::fromUtf8(c.volta));
        db.transaction().commitRetaining();
    }
}

// A number typed in digits other than 0 to 9 (full width, Arabic-Indic) stops each file that
// carries it, naming the field and whose it is: never a "?" nor a number cut short. A file that
// does not carry the field is written and passes its checker.
TEST_F(LivrosTest, AlgarismosQueNaoSaoDe0A9)
{
    // Each file has its own expected words, as the two may report the same row differently: the
    // purchase's number is quoted with its SPED field in one and as a value in the other. nullptr
    // means the file does not carry the field, or accepts what is in it, and has to be written.
    struct Caso
    {
        const char* nome;
        const char *sql, *volta;
        const char* sped;     // the refusal's words; nullptr: written
        const char* sintegra;
    };
    // The same kind of data can feed one file from one table and the other from another. The NCM
    // of produtos goes to the SPED's record 0200, and the NCM of nfprod to Sintegra's record 75,
    // so each has its own case with nullptr on the other side. Several values have a single odd
    // character, as in 7318150٠, so looking at the first digit would not be enough. The last case
    // is a value that both files accept: 123-A as an address number.
    const Caso casos[] = {
        {"issuer's CNPJ", "update nfemitente set cnpj = '１１.２２２.３３３/０００１-８１' where idnfemitente = 1",
         "update nfemitente set cnpj = '11.222.333/0001-81' where idnfemitente = 1",
         "O cadastro do emitente OFICINA AÇÃO LTDA tem algarismos que não são de 0 a 9 em: CNPJ.",
         "O cadastro do emitente OFICINA AÇÃO LTDA tem algarismos que não são de 0 a 9 em: CNPJ."},
        {"issuer's phone and registration", "update nfemitente set fone = '(11) ３３３３-4444', ie = '110042490١١٤' where idnfemitente = 1",
         "update nfemitente set fone = '(11) 3333-4444', ie = '110042490114' where idnfemitente = 1",
         "tem algarismos que não são de 0 a 9 em: Inscrição estadual, Telefone.",
         "tem algarismos que não são de 0 a 9 em: Inscrição estadual, Telefone."},
        {"accountant's CPF", "update nfemitente set cont_cpf = '１２３.４５６.７８９-０９' where idnfemitente = 1",
         "update nfemitente set cont_cpf = '123.456.789-09' where idnfemitente = 1",
         "tem algarismos que não são de 0 a 9 em: CPF do contador.", nullptr},
        {"client's CNPJ", "update clientes set cnpjcpf = '１１.４４４.７７７/０００１-６１' where cod = '0013'",
         "update clientes set cnpjcpf = '11.444.777/0001-61' where cod = '0013'",
         "O CNPJ/CPF \"１１.４４４.７７７/０００１-６１\" do cliente 0013 - CARIOCA COMERCIO LTDA tem algarismos que não são de 0 a 9.",
         "O CNPJ/CPF \"１１.４４４.７７７/０００１-６１\" do cliente 0013 - CARIOCA COMERCIO LTDA tem algarismos que não são de 0 a 9."},
        {"client's registration", "update clientes set ie = '８６１２３４５６' where cod = '0013'",
         "update clientes set ie = '86123456' where cod = '0013'", nullptr,
         "A inscrição estadual \"８６１２３４５６\" do cliente 0013 - CARIOCA COMERCIO LTDA tem algarismos que não são de 0 a 9."},
        {"country of a client abroad", "update clientes set paiscod = '２４９６' where cod = '0014'",
         "update clientes set paiscod = '2496' where cod = '0014'",
         "o código do país \"２４９６\" do cliente 0014 - ACME INC tem algarismos que não são de 0 a 9 (registro 0150, campo "
         "COD_PAIS)",
         nullptr},
        {"number of a purchase's invoice", "update compras set nfentrada = '٧٨٩' where idcompra = 1",
         "update compras set nfentrada = '000000789' where idcompra = 1",
         "o número da nota fiscal de entrada \"٧٨٩\" tem algarismos que não são de 0 a 9 (registro C100, campo NUM_DOC)",
         "tem algarismos que não são de 0 a 9 (valor ٧٨٩)"},
        {"client's SUFRAMA", "update clientes set suframa = '１２３４５６７８９' where cod = '0013'",
         "update clientes set suframa = null where cod = '0013'",
         "a inscrição na SUFRAMA \"１２３４５６７８９\" do cliente 0013 - CARIOCA COMERCIO LTDA tem algarismos que não são de 0 a 9 "
         "(registro 0150, campo SUFRAMA)",
         nullptr},
        {"supplier's address number", "update fornecedores set numero = '٢' where cod = '0012'",
         "update fornecedores set numero = '2' where cod = '0012'",
         "o número do endereço \"٢\" do fornecedor 0012 - PARAFUSOS BRASIL SA tem algarismos que não são de 0 a 9 (registro "
         "0150, campo NUM)",
         nullptr},
        {"product's NCM", "update produtos set ncmsh = '７３１８.１５.００' where nprod = 'P001'",
         "update produtos set ncmsh = '7318.15.00' where nprod = 'P001'",
         "Item P001: o NCM \"７３１８.１５.００\" tem algarismos que não são de 0 a 9 (registro 0200, campo COD_NCM)", nullptr},
        {"NCM of an invoice's item", "update nfprod set ncm = '7318150٠' where nprod = 'P001'",
         "update nfprod set ncm = '73181500' where nprod = 'P001'", nullptr,
         "O campo Código NCM do registro 75 do produto P001 tem algarismos que não são de 0 a 9 (valor 7318150٠)"},
        {"key of a purchase's invoice", "update compras set nfchave = '４1261144555666000181550010000007891000007890' where idcompra = 1",
         "update compras set nfchave = '41261144555666000181550010000007891000007890' where idcompra = 1",
         "a chave de acesso \"４1261144555666000181550010000007891000007890\" tem algarismos que não são de 0 a 9 (registro "
         "C100, campo CHV_NFE)",
         nullptr},
        // superscript figures (AltGr+1/2/3) are other digits too
        {"client's SUFRAMA with a superscript", "update clientes set suframa = '12345678²' where cod = '0013'",
         "update clientes set suframa = null where cod = '0013'",
         "a inscrição na SUFRAMA \"12345678²\" do cliente 0013 - CARIOCA COMERCIO LTDA tem algarismos que não são de 0 a 9 "
         "(registro 0150, campo SUFRAMA)",
         nullptr},
        {"supplier's address number with a superscript", "update fornecedores set numero = '1²' where cod = '0012'",
         "update fornecedores set numero = '2' where cod = '0012'",
         "o número do endereço \"1²\" do fornecedor 0012 - PARAFUSOS BRASIL SA tem algarismos que não são de 0 a 9", nullptr},
        {"client's CNPJ with a circled figure", "update clientes set cnpjcpf = '11.444.777/0001-6①' where cod = '0013'",
         "update clientes set cnpjcpf = '11.444.777/0001-61' where cod = '0013'",
         "O CNPJ/CPF \"11.444.777/0001-6①\" do cliente 0013 - CARIOCA COMERCIO LTDA tem algarismos que não são de 0 a 9.",
         "O CNPJ/CPF \"11.444.777/0001-6①\" do cliente 0013 - CARIOCA COMERCIO LTDA tem algarismos que não são de 0 a 9."},
        // a letter in a field of digits alone; an address number keeps its letters
        {"client's SUFRAMA with a letter", "update clientes set suframa = '1234567O8' where cod = '0013'",
         "update clientes set suframa = null where cod = '0013'",
         "a inscrição na SUFRAMA \"1234567O8\" do cliente 0013 - CARIOCA COMERCIO LTDA tem letras, e o campo só leva algarismos "
         "(registro 0150, campo SUFRAMA)",
         nullptr},
        {"client's CNPJ with a letter", "update clientes set cnpjcpf = '11.444.777/OOO1-61' where cod = '0013'",
         "update clientes set cnpjcpf = '11.444.777/0001-61' where cod = '0013'",
         "O CNPJ/CPF \"11.444.777/OOO1-61\" do cliente 0013 - CARIOCA COMERCIO LTDA tem letras, e o campo só leva algarismos.",
         "O CNPJ/CPF \"11.444.777/OOO1-61\" do cliente 0013 - CARIOCA COMERCIO LTDA tem letras, e o campo só leva algarismos."},
        {"issuer's CNPJ with a letter", "update nfemitente set cnpj = '11.222.333/OOO1-81' where idnfemitente = 1",
         "update nfemitente set cnpj = '11.222.333/0001-81' where idnfemitente = 1",
         "O cadastro do emitente OFICINA AÇÃO LTDA tem letras em campos só de algarismos: CNPJ.",
         "O cadastro do emitente OFICINA AÇÃO LTDA tem letras em campos só de algarismos: CNPJ."},
        {"accountant's CEP with a letter", "update nfemitente set cont_cep = '0100100O' where idnfemitente = 1",
         "update nfemitente set cont_cep = '01001000' where idnfemitente = 1",
         "tem letras em campos só de algarismos: CEP do contador.", nullptr},
        {"supplier's address number with letters", "update fornecedores set numero = '123-A' where cod = '0012'",
         "update fornecedores set numero = '2' where cod = '0012'", nullptr, nullptr},
    };
    for (const Caso& c : casos) {
        const auto [s, t] = gera_depois(c.sql);
        for (const auto& [r, esperado, nome] : {std::tuple{s, c.sped, "Sped.txt"}, std::tuple{t, c.sintegra, "Sintegra.txt"}}) {
            // The two cases share one loop body, so the trace adds the case and the file to any
            // failure reported inside it.
            SCOPED_TRACE(std::string(c.nome) + ", " + nome);
            // Read before the branch because both sides need it: the checker when the file was
            // written, and the emptiness test when it was refused.
            const QByteArray b = le(pasta() + u'/' + QString::fromLatin1(nome));
            if (!esperado) {
                EXPECT_FALSE(r.has_value()) << r.value_or(QString()).toStdString();
                // nome is a const char*, so one side is made a std::string to compare the text and
                // not the addresses. Running the checker matters here: it shows that the odd value
                // did not slip into the file unnoticed.
                EXPECT_EQ(nome == std::string("Sped.txt") ? verifica::sped(b, opcoes()) : verifica::sintegra(b), QStringList());
                continue;
            }
            ASSERT_TRUE(r.has_value());
            EXPECT_TRUE(r->contains(QString::fromUtf8(esperado))) << r->toStdString();
            // gera_depois removed the earlier files, so anything read here would come from the
            // refused run.
            EXPECT_TRUE(b.isEmpty());
        }
        // Put back and committed, so each case meets the month with a single fault in it.
        db::execute(db, QString::fromUtf8(c.volta));
        db.transaction().commitRetaining();
    }
}

// A code of more digits than its field would be cut into another code: refused by name in each
// file that carries it (the CEST is the SPED's alone).
TEST_F(LivrosTest, UmCodigoMaiorQueSeuCampoPara)
{
    // Works as the table of odd digits does: sped and sintegra hold the words of the refusal, and
    // nullptr asks for a written file that passes its checker.
    struct Caso
    {
        const char* nome;
        const char *sql, *volta;
        const char* sped; // nullptr: written
        const char* sintegra;
    };
    // Digits are counted without punctuation, so 7318.15.00 has 8 and fits. Cut to its field,
    // 7318150012 would become 73181500, the code P001 has in the loaded month, and the error would
    // look like a correct file. In the same way the CEST 100010012 would become 1000100, while
    // 01.001.00 gives the seven digits 0100100.
    const Caso casos[] = {
        {"product's NCM of ten digits", "update produtos set ncmsh = '7318150012' where nprod = 'P001'",
         "update produtos set ncmsh = '7318.15.00' where nprod = 'P001'",
         "Item P001: o NCM \"7318150012\" tem mais de 8 dígitos (registro 0200, campo COD_NCM).", nullptr},
        {"NCM of ten digits of an invoice's item", "update nfprod set ncm = '7318150012' where nprod = 'P001'",
         "update nfprod set ncm = '73181500' where nprod = 'P001'", nullptr,
         "O campo Código NCM do registro 75 do produto P001 tem mais de 8 dígitos (valor 7318150012)."},
        {"CEST of nine digits", "update produtos set cest = '100010012' where nprod = 'P001'",
         "update produtos set cest = '01.001.00' where nprod = 'P001'",
         "Item P001: o CEST \"100010012\" tem mais de 7 dígitos (registro 0200, campo CEST).", nullptr},
    };
    for (const Caso& c : casos) {
        const auto [s, t] = gera_depois(c.sql);
        for (const auto& [r, esperado, nome] : {std::tuple{s, c.sped, "Sped.txt"}, std::tuple{t, c.sintegra, "Sintegra.txt"}}) {
            SCOPED_TRACE(std::string(c.nome) + ", " + nome);
            const QByteArray b = le(pasta() + u'/' + QString::fromLatin1(nome));
            // The file that does not carry the long code has to come out whole; a refusal there
            // would mean that it checks data it never writes.
            if (!esperado) {
                EXPECT_FALSE(r.has_value()) << r.value_or(QString()).toStdString();
                EXPECT_EQ(nome == std::string("Sped.txt") ? verifica::sped(b, opcoes()) : verifica::sintegra(b), QStringList());
                continue;
            }
            ASSERT_TRUE(r.has_value());
            EXPECT_TRUE(r->contains(QString::fromUtf8(esperado))) << r->toStdString();
            EXPECT_TRUE(b.isEmpty());
        }
        db::execute(db, QString::fromUtf8(c.volta));
        db.transaction().commitRetaining();
    }
}

// The SPED is the monthly tax book: a period across months (or a year) is refused before any file;
// Sintegra, whose period check it shares, still takes one.
TEST_F(LivrosTest, SpedDeUmMesSo)
{
    // Two neighbouring months, a whole year, and November 2025 to November 2026. The last has the
    // same month number at both ends, so a check that compares months without years would let it
    // through.
    for (const auto& [inicio, fim] : {std::pair{QDate(2026, 10, 1), QDate(2026, 11, 30)}, std::pair{QDate(2026, 1, 1), QDate(2026, 12, 31)},
                                      std::pair{QDate(2025, 11, 1), QDate(2026, 11, 30)}}) {
        sped::Parametros p = sped_();
        p.inicio = inicio;
        p.fim = fim;
        QFile::remove(pasta() + u"/Sped.txt"_s);
        const auto r = sped::gera(db, p);
        // ASSERT because the optional is dereferenced next to compare the message as a whole.
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(*r, u"O SPED Fiscal é mensal: informe um período dentro de um mesmo mês (de %1 a %2 são meses diferentes)."_s.arg(
                          inicio.toString(u"dd/MM/yyyy"_s), fim.toString(u"dd/MM/yyyy"_s)));
        EXPECT_FALSE(QFile::exists(pasta() + u"/Sped.txt"_s));
    }
    // The same October to November span as the first refused pair, so the difference lies in the
    // generator and not in the dates.
    sintegra::Parametros s = sintegra_();
    s.inicio = QDate(2026, 10, 1);
    EXPECT_EQ(sintegra::gera(db, s), std::nullopt);
}

// A month without documents: no ST assessment, the IPI one with zeros; the file passes.
TEST_F(LivrosTest, PeriodoSemMovimento)
{
    // January 2026 lies outside the loaded month, so the run finds an issuer and no movement.
    sped::Parametros p = sped_();
    p.inicio = QDate(2026, 1, 1);
    p.fim = QDate(2026, 1, 31);
    const QStringList l = linhas_sped(p);
    // filter searches inside each line, so an empty list means no E200 for any state. The checks
    // below use contains on the list, which wants a whole line equal to the text.
    EXPECT_TRUE(l.filter(u"|E200|"_s).isEmpty());
    EXPECT_TRUE(l.contains(u"|E500|0|01012026|31012026|"_s));
    EXPECT_TRUE(l.contains(u"|E520|0,00|0,00|0,00|0,00|0,00|0,00|0,00|"_s));
    // The 1 says that the block is opened without data: the opening record stays although no
    // document follows.
    EXPECT_TRUE(l.contains(u"|C001|1|"_s));
    EXPECT_EQ(verifica::sped(sped::bytes(l)), QStringList());
}

// Another terminal saves an invoice of a new client while the run stands between blocks 0 and
// C: the file shows the database as it stood when the run began, and passes the checker.
TEST_F(LivrosTest, OutroTerminalNoMeioDaGeracao)
{
    // A second connection with its own transaction, as another workstation would have. It has to
    // stay alive until the run is over, because the callback uses it by reference.
    auto b = segundoTerminal();
    sped::Parametros p = sped_();
    // Called by the generator in the middle of its work. A run without a single snapshot would by
    // then have listed its participants in block 0 and would go on to find the new invoice in
    // block C, giving a document whose client is not in the file.
    p.apos_bloco0 = [&] {
        mes_fiscal::insere(*b, "clientes", {{"idcliente", 50}, {"empresa", 1}, {"cod", u"0050"_s},
                                             {"razao", u"NOVO CLIENTE"_s}, {"uf", u"SP"_s},
                                             {"cnpjcpf", u"11.444.777/0001-61"_s}, {"idcidade", 3550308}});
        // The invoice falls inside the period and points to the new client by codcli, so it would
        // belong in the file if it could be seen. Its item below agrees with it: 10,00 at 18% is
        // 1,80.
        mes_fiscal::insere(*b, "notafiscal", {{"idnf", 50}, {"empresa", 1}, {"idnfemitente", 1}, {"numero", u"000150"_s},
                                              {"serie", 1}, {"modelo", u"55"_s}, {"status", u"Enviada"_s},
                                              {"tipodesti", u"Cliente"_s}, {"codcli", u"0050"_s},
                                              {"dataemi", QDate(2026, 11, 28)}, {"totalnota", 10.0}, {"impvicms", 1.8}});
        mes_fiscal::insere(*b, "nfprod", {{"idnfprod", 500}, {"idnf", 50}, {"empresa", 1}, {"nprod", u"P001"_s},
                                          {"cst", u"00"_s}, {"cfop", u"5102"_s}, {"icms", 18.0}, {"valortotal", 10.0},
                                          {"vicms", 1.8}});
        // A full commit while the run is still open. Without it the rows would be invisible to the
        // run in any case, and the test would prove nothing about its snapshot.
        b->transaction().commit();
    };
    const QByteArray arquivo = sped::bytes(linhas_sped(p));
    EXPECT_EQ(verifica::sped(arquivo, opcoes()), QStringList());
    // The number 000150 is given to the invoice of the second terminal, so its absence shows that
    // the run did not pick up the late rows.
    EXPECT_FALSE(arquivo.contains("000150"));
    // the next run sees it
    EXPECT_TRUE(sped::bytes(linhas_sped(sped_())).contains("|0150|0050C|NOVO CLIENTE|"));
}

// The month as a shop fills it: long names and addresses are cut to their fields and the files
// pass the checker; a participant or profile the layout cannot take stops the run naming the
// document, the participant or the missing fields, and no file is written.
TEST_F(LivrosTest, MesComoOUmaLojaPreenche)
{
    const QString longo = u"CARIOCA COMERCIO DE FERRAGENS E PARAFUSOS DO ESTADO DO RIO DE JANEIRO LTDA - FILIAL DA "
                          u"BARRA DA TIJUCA E RECREIO 0123456"_s;
    // Guards the test data itself: the name has to be longer than the 100 characters that are
    // kept, or the cutting would go untested.
    ASSERT_EQ(longo.size(), 120);
    db::execute(db, u"update clientes set razao = :r, endereco = :e where cod = '0013'"_s,
                {{u"r"_s, longo}, {u"e"_s, u"AVENIDA DAS AMERICAS, BLOCO 2, SALA 1501 - ENTRADA PELA RUA LATERAL"_s.leftJustified(80, u'X')}});
    db.transaction().commitRetaining();
    // codigo_cnpj changes how participants are coded. Both ways have to pass the checker with the
    // same long name, and the client without a CNPJ keeps 0014C in both.
    for (const bool cnpj : {false, true}) {
        sped::Parametros p = sped_();
        p.codigo_cnpj = cnpj;
        ASSERT_EQ(sped::gera(db, p), std::nullopt);
        const QByteArray b = le(pasta() + u"/Sped.txt"_s);
        EXPECT_EQ(verifica::sped(b, opcoes()), QStringList()) << cnpj;
        // The country 1058 is the field right after the name, so the bar at its end shows that
        // exactly 100 characters were kept, neither more nor fewer.
        EXPECT_TRUE(b.contains("|" + longo.left(100).toLatin1() + "|1058|")) << cnpj;
        // the client abroad has no CNPJ to be known by: its code stands
        EXPECT_TRUE(b.contains("|0150|0014C|ACME INC|2496|")) << cnpj;
    }
    ASSERT_EQ(sintegra::gera(db, sintegra_(true)), std::nullopt);
    EXPECT_EQ(verifica::sintegra(le(pasta() + u"/Sintegra.txt"_s)), QStringList());

    struct Caso
    {
        const char* nome;
        const char *sql, *volta;
        bool sped, sintegra; // which file refuses
        std::vector<const char*> nomeia;
        // Left out of an initialiser it is 1, so just the case about the other issuer gives it.
        int emitente = 1;
    };
    // Invoice 13 is stored as model 65, which may go to a client without CPF or CNPJ; as model 55
    // it may not, in the SPED. The digits 111444777735 are 12, neither the 11 of a CPF nor the 14
    // of a CNPJ. In 44.555.666/0001-82 the length is right and the last check digit is off by one.
    // The case of issuer 2 changes no row, so sql and volta are empty.
    const std::vector<Caso> casos = {
        {"model 55 to a client without CPF or CNPJ", "update notafiscal set modelo = '55' where idnf = 13",
         "update notafiscal set modelo = '65' where idnf = 13", true, false,
         {"Nota fiscal 000050", "cliente 0016 - CONSUMIDOR", "não tem CPF nem CNPJ"}},
        {"12 digits in the CNPJ", "update clientes set cnpjcpf = '111444777735' where cod = '0013'",
         "update clientes set cnpjcpf = '11.444.777/0001-61' where cod = '0013'", true, true,
         {"Nota fiscal 000102", "111444777735", "cliente 0013"}},
        {"wrong check digits", "update fornecedores set cnpjcpf = '44.555.666/0001-82' where cod = '0020'",
         "update fornecedores set cnpjcpf = '44.555.666/0001-81' where cod = '0020'", true, true,
         {"44.555.666/0001-82", "fornecedor 0020 - FERRAGENS PARANA LTDA"}},
        {"client in Brazil without town", "update clientes set idcidade = null where cod = '0013'",
         "update clientes set idcidade = 3304557 where cod = '0013'", true, false,
         {"cliente 0013", "COD_MUN"}},
        {"default profile", "", "", true, true, {"OUTRO PERFIL", "CNPJ", "Inscrição estadual", "CEP"}, 2},
        {"accountant without a town code", "update nfemitente set cont_codibge = 'SP' where idnfemitente = 1",
         "update nfemitente set cont_codibge = '3550308' where idnfemitente = 1", true, false, {"Código do município (IBGE) do contador"}},
    };
    for (const Caso& c : casos) {
        // the files read a snapshot of their own: each change is committed, then put back
        if (*c.sql)
            db::execute(db, QString::fromUtf8(c.sql));
        // Runs for the case without sql too, where there is no change to commit.
        db.transaction().commitRetaining();
        QFile::remove(pasta() + u"/Sped.txt"_s);
        QFile::remove(pasta() + u"/Sintegra.txt"_s);
        sped::Parametros ps = sped_();
        ps.idemitente = c.emitente;
        sintegra::Parametros pi = sintegra_(true);
        pi.idemitente = c.emitente;
        // Both generators run before anything is judged, and the checks below are EXPECTs, so the
        // row is put back whatever they find.
        const auto rs = sped::gera(db, ps);
        const auto ri = sintegra::gera(db, pi);
        EXPECT_EQ(rs.has_value(), c.sped) << c.nome;
        EXPECT_EQ(ri.has_value(), c.sintegra) << c.nome;
        for (const auto& [r, arquivo] : {std::pair{rs, u"/Sped.txt"_s}, std::pair{ri, u"/Sintegra.txt"_s}}) {
            if (!r)
                continue;
            // Every piece has to be in the message, in no fixed order, so the wording around the
            // names can change without breaking the test. The message has to name the document,
            // the party or the field that a user would look for.
            for (const char* n : c.nomeia)
                EXPECT_TRUE(r->contains(QString::fromUtf8(n))) << c.nome << ": " << r->toStdString();
            EXPECT_FALSE(QFile::exists(pasta() + arquivo)) << c.nome;
        }
        if (*c.volta)
            db::execute(db, QString::fromUtf8(c.volta));
        db.transaction().commitRetaining();
    }
}

} // namespace teste_livros
