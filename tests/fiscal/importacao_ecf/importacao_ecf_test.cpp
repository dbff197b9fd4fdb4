/*
 * Checks how the sales files of a till are turned into sales, items, stock movements, receivables
 * and cash entries. Small builders compose pipe-separated records, the fixture writes them to a
 * folder, and the importer reads the file whole, books it in the database and moves it to the
 * "old" subfolder. Most of the tests look at the same three things after a refusal or a stop: the
 * rows in the tables, the place of the file and the message. The fixture seeds one sale, so a
 * count of 1 in vendas means nothing was booked. The last tests go through the window, which runs
 * the files of a folder in turn.
 */
#include "core/DM.h"
#include "core/programa.h"
#include "fiscal/pafecf/PafEcfForm.h"
#include "fiscal/pafecf/importacao_ecf.h"
#include "platform/db/Consulta.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/ini/IniFile.h"
#include "tests/support/Conteudo.h"
#include "tests/support/Controles.h"
#include "tests/support/DbFixture.h"
#include "tests/support/Parada.h"
#include "tests/support/PastaTrancada.h"
#include "tests/support/UiScript.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>

using namespace Qt::StringLiterals;

namespace {

// A record with its fields at their numbers, the others empty.
QString registro(const char* tipo, int campos, std::initializer_list<std::pair<int, QString>> valores)
{
    // The list is created at its full size, so campos must be greater than the highest field
    // number given in valores.
    QStringList f(campos);
    f[0] = QString::fromLatin1(tipo);
    for (const auto& [i, v] : valores)
        f[i] = v;
    // Joining keeps the empty fields: prazo with 1, 20260410 and 10 gives
    // DPA||1||77|1|20260410|10, eight fields and seven pipes.
    return f.join(u'|');
}

QString cupom(const QString& terminal, const QString& numero, const QString& cliente, const QString& nome, const QString& total,
              const QString& ajuste, const QString& tipo = u"Venda"_s, const QString& cancelado = u"N"_s)
{
    // Field 17 is the total before the adjustment in field 18, whose sign decides its kind: -5.00
    // is booked as a discount, 5 as a surcharge. Field 21 is the code of the payment condition
    // seeded in SetUp.
    return registro("DOC", 24, {{1, terminal}, {4, numero}, {7, u"20260310"_s}, {8, u"143512"_s}, {11, tipo}, {12, cliente},
                                {15, u"123.456.789-00"_s}, {16, nome}, {17, total}, {18, ajuste}, {21, u"01"_s}, {23, cancelado}});
}

QString item(const QString& seq, const QString& nprod, const QString& qtde, const QString& preco, const QString& cancelado = u"N"_s,
             const QString& vendedor = QString())
{
    // Field 4 stays 77 even under coupons of other numbers, and those files are still booked: an
    // item belongs to the coupon above it in the file. There is no line total; it comes from
    // quantity times price.
    return registro("DIT", 16, {{2, u"1"_s}, {4, u"77"_s}, {5, seq}, {7, nprod}, {8, qtde}, {9, preco}, {13, cancelado}, {15, vendedor}});
}

QString pagamento(const QString& codigo, const QString& valor)
{
    // Field 6 is the name quoted in error messages, such as FORMA DN, while the code in field 7
    // decides how the payment is booked.
    return registro("DPG", 9, {{2, u"1"_s}, {4, u"77"_s}, {6, u"FORMA "_s + codigo}, {7, codigo}, {8, valor}});
}

QString prazo(const QString& parcela, const QString& vencto, const QString& valor)
{
    // The installment in field 5 is free text, as one test passes 01/02; the due date in field 6
    // must be a real date written as yyyymmdd.
    return registro("DPA", 8, {{2, u"1"_s}, {4, u"77"_s}, {5, parcela}, {6, vencto}, {7, valor}});
}

class ImportacaoEcfTest : public DmTest
{
protected:
    // The seeded rows are the smallest set that lets a coupon be booked with its lookups resolved:
    // products, seller, payment condition, account plan and cash accounts.
    void SetUp() override
    {
        DmTest::SetUp();
        pastaEcf = pasta() + u"/ecf"_s;
        QDir().mkpath(pastaEcf);
        // P1 is under stock control and S1 below is not, so that both kinds of stock movement can
        // be compared.
        sql(u"insert into produtos (idproduto, nprod, descricao, precocompra, precocusto, precovenda, situacao, controlaestoque,"
            " empresa) values (1, 'P1', 'PARAFUSO', 1, 1.5, 3, 'Ativo', 'Sim', 1)"_s);
        sql(u"insert into produtos (idproduto, nprod, descricao, precovenda, situacao, controlaestoque, empresa)"
            " values (2, 'S1', 'SERVICO AVULSO', 10, 'Ativo', 'Não', 1)"_s);
        sql(u"insert into funcionarios (idfuncionario, nome, empresa) values (4, 'VENDEDOR QUATRO', 1)"_s);
        sql(u"insert into codpagto (idcondpagto, codigo, descricao, empresa) values (1, '01', 'A VISTA', 1)"_s);
        sql(u"insert into planodeconta (idplanoconta, descricao) values (30, '1.1 VENDAS')"_s);
        // With this sale numbered 000005, the next one booked gets 000006. Its id, 500, lets
        // queries leave it out.
        sql(u"insert into vendas (idvenda, nvenda, empresa) values (500, '000005', 1)"_s);
        // Account 1 is the fallback used when the settings name no default account; account 3
        // below is the default given in contexto.
        sql(u"insert into contas (idconta, nome, empresa) values (1, 'CAIXA', 1)"_s);
        sql(u"insert into contas (idconta, nome, empresa) values (3, 'CAIXA LOJA', 1)"_s);
        // Committed so that the second connection opened by some tests can see these rows, and so
        // that an import that is rolled back does not take them along.
        DM->Transaction().commitRetaining();
        // The values follow the order of the struct's members. They come back in the booked sale:
        // ADMIN as the user of the cash entries, VAREJO as the price table, 30 as the plan 1.1
        // VENDAS and 3 as the account paid into.
        contexto = {1, u"ADMIN"_s, u"VAREJO"_s, u"SERV"_s, 30, 3};
    }

    void sql(const QString& s, const QVariantHash& p = {}) { db::execute(DM->Database, s, p); }
    // Gives a null value when no row is found, which toInt turns into 0. A row is a map keyed by
    // column name, so first() follows the order of the names and not of the select: ask for a
    // single column.
    QVariant um(const QString& s, const QVariantHash& p = {})
    {
        const auto l = db::le_linhas(DM->Database, s, p, 1);
        return l.empty() ? QVariant() : l.front().first();
    }
    QString arquivo(const QString& nome, const QStringList& linhas)
    {
        const QString c = pastaEcf + u'/' + nome;
        QFile f(c);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // Written in Latin-1, which agrees with Windows-1252 on the accented letters used here,
        // with CRLF after every line, the last included. An existing file of the same name is
        // overwritten.
        f.write(linhas.join(u"\r\n"_s).toLatin1() + "\r\n");
        return c;
    }

    QString pastaEcf;
    // Built anew in SetUp for each test, so a test may change it, as the one about accounts does
    // with contaPadrao.
    pafecf::ContextoEcf contexto;
};

TEST_F(ImportacaoEcfTest, FieldsKeepTheirPlaceAndABadLineNamesFileAndLine)
{
    // empty fields keep their numbers; a pipe at the end gives one more empty field
    const QString c = arquivo(u"a.djm"_s, {u"XYZ|||a|"_s, item(u"1"_s, u"P1"_s, u"2.5"_s, u"1.000"_s)});
    // The reader returns a variant, so the alternative held must be checked before std::get, which
    // throws on the wrong one.
    auto lido = pafecf::le_arquivo_ecf(c);
    ASSERT_TRUE(std::holds_alternative<std::vector<pafecf::RegistroEcf>>(lido));
    const auto& r = std::get<std::vector<pafecf::RegistroEcf>>(lido);
    ASSERT_EQ(r.size(), 2u);
    // Four pipes give five fields. A record type the importer has no use for is still read without
    // an error.
    EXPECT_EQ(r[0].campos, (QStringList{u"XYZ"_s, QString(), QString(), u"a"_s, QString()}));
    // The reader keeps fields as text; the point is still there.
    EXPECT_EQ(r[1].campos[8], u"2.5"_s);

    // The bad lines cover a decimal comma, two points, text after a number, a record cut short, 30
    // February, an empty amount and an empty line.
    struct Caso
    {
        QString linha;
        const char* erro;
    } casos[] = {
        {item(u"1"_s, u"P1"_s, u"2,5"_s, u"1"_s), "a.djm, linha 2: \"2,5\" não é um número válido (campo 8)."},
        {item(u"1"_s, u"P1"_s, u"1.234.5"_s, u"1"_s), "a.djm, linha 2: \"1.234.5\" não é um número válido (campo 8)."},
        {item(u"1"_s, u"P1"_s, u"1"_s, u"1"_s, u"N"_s, u"4 OR 1=1"_s), "a.djm, linha 2: \"4 OR 1=1\" não é um número válido (campo 15)."},
        {u"DIT|1|2"_s, "a.djm, linha 2: o registro DIT tem 3 campos e precisa de 16."},
        {prazo(u"1"_s, u"20260230"_s, u"10"_s), "a.djm, linha 2: \"20260230\" não é uma data válida (campo 6)."},
        {cupom(u"1"_s, u"1"_s, {}, {}, u"10"_s, u""_s), "a.djm, linha 2: \"\" não é um número válido (campo 18)."},
        {QString(), "a.djm, linha 2: linha vazia."},
    };
    for (const Caso& k : casos) {
        // The bad line stands second, between a good coupon and its payment. That makes "linha 2"
        // the expected place and would leave a sale behind if booking began before the whole file
        // was checked.
        const QString p = arquivo(u"a.djm"_s, {cupom(u"1"_s, u"1"_s, {}, {}, u"10"_s, u"0"_s), k.linha, pagamento(u"DN"_s, u"10"_s)});
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // Kept to compare with the file after the refusal, which must leave it byte for byte as it
        // was.
        const QByteArray bytes = f.readAll();
        f.close();
        QStringList log;
        try {
            pafecf::importa_arquivo_ecf(DM->Database, contexto, p, log);
            ADD_FAILURE() << "imported: " << k.erro;
        } catch (const db::Error& e) {
            // The texts in the table are UTF-8 char literals, hence fromUtf8; the word they share
            // at the start is added here.
            EXPECT_EQ(e.message(), u"Arquivo "_s + QString::fromUtf8(k.erro));
        }
        EXPECT_TRUE(log.isEmpty()); // read whole before anything is booked
        EXPECT_EQ(um(u"select count(*) from vendas"_s).toInt(), 1);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), bytes) << "the file is never rewritten";
    }
}

// The front of store writes Windows-1252: the same sale saved as UTF-8 by another program is
// refused naming the file and its first line past ASCII, nothing booked; in Windows-1252 it books.
TEST_F(ImportacaoEcfTest, AUtf8FileIsRefusedNamingItsFirstLineWithAccents)
{
    const QStringList linhas = {cupom(u"CX1"_s, u"77"_s, {}, {}, u"3.00"_s, u"0"_s), item(u"1"_s, u"P1"_s, u"1"_s, u"3.00"_s),
                                cupom(u"CX1"_s, u"78"_s, u"00042"_s, u"Ação Beta Ltda"_s, u"3.00"_s, u"0"_s),
                                item(u"1"_s, u"P1"_s, u"1"_s, u"3.00"_s), pagamento(u"DN"_s, u"3.00"_s)};
    const QString c = pastaEcf + u"/utf8.djm"_s;
    {
        QFile f(c);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Written by hand because the fixture's arquivo encodes in Latin-1.
        f.write(linhas.join(u"\r\n"_s).toUtf8() + "\r\n");
    }
    QStringList log;
    try {
        pafecf::importa_arquivo_ecf(DM->Database, contexto, c, log);
        ADD_FAILURE() << "a UTF-8 file was booked";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.message().startsWith(u"Arquivo utf8.djm, linha 3: o arquivo está gravado em UTF-8"_s))
            << e.message().toStdString();
    }
    EXPECT_EQ(um(u"select count(*) from vendas"_s).toInt(), 1);
    EXPECT_TRUE(QFile::exists(c));

    pafecf::importa_arquivo_ecf(DM->Database, contexto, arquivo(u"ansi.djm"_s, linhas), log);
    // Reading the name back with its accents shows that the bytes were decoded properly, not
    // merely accepted.
    EXPECT_EQ(um(u"select nomecli from vendas where idcliente = '00042'"_s).toString(), u"Ação Beta Ltda"_s);
}

TEST_F(ImportacaoEcfTest, ACouponBecomesABilledSaleWithStockExitReceivablesAndCash)
{
    // The payments add up to the net total: 50 + 25 paid at the till and 20 due in April make 95,
    // which is 100 less the discount of 5. The items include one that is cancelled, one without
    // stock control and one whose product is not registered.
    const QString c = arquivo(
        u"caixa1.djm"_s,
        {cupom(u"CX1"_s, u"77"_s, u"00042"_s, u"CLIENTE X"_s, u"100.00"_s, u"-5.00"_s), item(u"1"_s, u"P1"_s, u"2"_s, u"3.00"_s, u"S"_s),
         item(u"2"_s, u"P1"_s, u"10"_s, u"3.00"_s, u"N"_s, u"4"_s), item(u"3"_s, u"S1"_s, u"1.5"_s, u"46.666"_s),
         item(u"4"_s, u"NAOEXISTE"_s, u"1"_s, u"0.01"_s), pagamento(u"DN"_s, u"50.00"_s), pagamento(u"CC"_s, u"25.00"_s),
         prazo(u"2"_s, u"20260410"_s, u"20.00"_s)});
    QStringList log;
    pafecf::importa_arquivo_ecf(DM->Database, contexto, c, log);

    const auto v = db::le_linhas(DM->Database, u"select * from vendas where nvenda = '000006' and empresa = 1"_s, {});
    ASSERT_EQ(v.size(), 1u);
    const QVariantMap& s = v.front();
    EXPECT_EQ(s.value(u"DATAVENDA"_s).toDate(), QDate(2026, 3, 10));
    // The time in the record is 143512; the sale keeps hours and minutes and drops the seconds.
    EXPECT_EQ(s.value(u"HORAVENDA"_s).toString(), u"14:35"_s);
    EXPECT_EQ(s.value(u"IDCLIENTE"_s).toString(), u"00042"_s);
    EXPECT_DOUBLE_EQ(s.value(u"TOTALDESC"_s).toDouble(), 5);
    // The percentage is taken on the total before the discount: 5 of 100 is 5 %.
    EXPECT_DOUBLE_EQ(s.value(u"TOTALDESCP"_s).toDouble(), 5);
    EXPECT_DOUBLE_EQ(s.value(u"TOTALVENDA"_s).toDouble(), 95);
    EXPECT_EQ(s.value(u"STATUS"_s).toString(), u"Faturado"_s);
    // The coupon carries the code 01, and the sale stores the description found for it in
    // codpagto.
    EXPECT_EQ(s.value(u"CONDPAGTO"_s).toString(), u"A VISTA"_s);
    EXPECT_EQ(s.value(u"PLANOCONTA"_s).toString(), u"1.1 VENDAS"_s);
    EXPECT_EQ(s.value(u"TABELAPRECO"_s).toString(), u"VAREJO"_s);
    // the first booked item (sequence 2: the first was cancelled) names the seller
    EXPECT_EQ(s.value(u"IDVENDEDOR"_s).toInt(), 4);
    EXPECT_EQ(s.value(u"VENDEDOR"_s).toString(), u"VENDEDOR QUATRO"_s);

    const auto itens = db::le_linhas(DM->Database, u"select nprod, qtde, valortotal, descricao, precocusto from ivendas"
                                                   " where nvenda = '000006' order by idivenda"_s, {});
    // Three of the four items: the cancelled one is left out, while the unregistered NAOEXISTE is
    // kept with an empty description, so that the sale still matches the coupon.
    ASSERT_EQ(itens.size(), 3u);
    EXPECT_DOUBLE_EQ(itens[1].value(u"VALORTOTAL"_s).toDouble(), 69.999); // 1.5 x 46.666, exact
    EXPECT_EQ(itens[2].value(u"DESCRICAO"_s).toString(), QString());
    EXPECT_DOUBLE_EQ(itens[0].value(u"PRECOCUSTO"_s).toDouble(), 1.5);

    const auto mov = db::le_linhas(DM->Database, u"select i.nprod, i.status, m.tipo, m.responsavel from iprodmov i join prodmov m"
                                                 " on m.codigo = i.codigomovimento and m.empresa = i.empresa where m.numeropedido = '000006'"
                                                 " order by i.idiprodmov"_s, {});
    // Each booked item gets a movement row, even the service and the unregistered product; the
    // status tells whether it touches the stock.
    ASSERT_EQ(mov.size(), 3u);
    EXPECT_EQ(mov[0].value(u"STATUS"_s).toInt(), 2);
    EXPECT_EQ(mov[1].value(u"STATUS"_s).toInt(), 1); // no stock control
    EXPECT_EQ(mov[0].value(u"RESPONSAVEL"_s).toString(), u"VENDEDOR QUATRO"_s);
    // The product had no quantity, so selling 10 leaves it at -10: an import does not refuse for
    // lack of stock. The 2 of the cancelled item are not counted.
    EXPECT_DOUBLE_EQ(um(u"select qtdedisp from produtos where nprod = 'P1'"_s).toDouble(), -10);

    const auto rec = db::le_linhas(DM->Database, u"select parcela, ndoc, valor, valorpag, situacao, especie, datavencto from contasrec"
                                                 " where idvenda = :v order by idcontarec"_s,
                                   {{u"v"_s, s.value(u"IDVENDA"_s)}});
    // One receivable per payment or installment, in the order of the file: DN, CC, then the
    // installment.
    ASSERT_EQ(rec.size(), 3u);
    EXPECT_EQ(rec[0].value(u"ESPECIE"_s).toString(), u"Dinheiro"_s);
    EXPECT_DOUBLE_EQ(rec[1].value(u"VALORPAG"_s).toDouble(), 25);
    EXPECT_TRUE(rec[1].value(u"ESPECIE"_s).isNull());
    EXPECT_EQ(rec[2].value(u"SITUACAO"_s).toString(), u"a Receber"_s);
    // The document number joins the sale number and the installment field of the record, here 2.
    EXPECT_EQ(rec[2].value(u"NDOC"_s).toString(), u"000006/2"_s);
    EXPECT_EQ(rec[2].value(u"DATAVENCTO"_s).toDate(), QDate(2026, 4, 10));
    const auto caixa = db::le_linhas(DM->Database, u"select idconta, valor, formapagto, cliforne, usuario from icontas"
                                                   " where idvenda = :v order by idiconta"_s,
                                     {{u"v"_s, s.value(u"IDVENDA"_s)}});
    // Two entries, as the installment is still to be received and does not enter the cash account.
    ASSERT_EQ(caixa.size(), 2u);
    EXPECT_EQ(caixa[0].value(u"IDCONTA"_s).toInt(), 3);
    EXPECT_DOUBLE_EQ(caixa[1].value(u"VALOR"_s).toDouble(), 25);
    EXPECT_EQ(caixa[0].value(u"CLIFORNE"_s).toString(), u"00042 - CLIENTE X"_s);
    EXPECT_EQ(caixa[0].value(u"USUARIO"_s).toString(), u"ADMIN"_s);

    EXPECT_FALSE(QFile::exists(c));
    EXPECT_TRUE(QFile::exists(pastaEcf + u"/old/caixa1.djm"_s));
    // The coupon number is padded to six digits in the log, 77 becoming 000077.
    EXPECT_EQ(log.mid(0, 3), (QStringList{u"[VENDA]"_s, u"Terminal: CX1"_s, u"Numero do Cupom: 000077"_s}));
    EXPECT_TRUE(log.contains(u"Total: R$ 70,00"_s)) << log.join(u'\n').toStdString(); // 69.999 shown to the cent
}

// Payments go to the settings' default account, else account 1: one that is not registered refuses
// the file before anything of it is booked, in the billing's words, and leaves it where it was.
TEST_F(ImportacaoEcfTest, PaymentsIntoAnAccountNotRegisteredRefuseTheFileWhole)
{
    // Account 9 does not exist, and 0 means that no default is set, which sends the payment to
    // account 1. The two cases have different messages.
    const std::pair<int, QString> casos[] = {
        {9, u"A forma de pagamento \"FORMA DN\" não tem conta e a conta padrão de faturamento (9) não está cadastrada.\n"
            "Informe a conta no cadastro da forma de pagamento ou nas configurações para faturar."_s},
        {0, u"A forma de pagamento \"FORMA DN\" não tem conta, não há conta padrão de faturamento e a conta 1 não está cadastrada.\n"
            "Informe a conta no cadastro da forma de pagamento ou nas configurações para faturar."_s},
    };
    const QString c = arquivo(u"d.djm"_s, {cupom(u"1"_s, u"1"_s, {}, {}, u"10"_s, u"0"_s), item(u"1"_s, u"P1"_s, u"1"_s, u"10"_s),
                                            pagamento(u"DN"_s, u"10"_s)});
    // Without this the second case would succeed, since SetUp registers account 1.
    sql(u"delete from contas where idconta = 1"_s);
    for (const auto& [conta, texto] : casos) {
        contexto.contaPadrao = conta;
        QStringList log;
        try {
            pafecf::importa_arquivo_ecf(DM->Database, contexto, c, log);
            ADD_FAILURE() << conta << " booked";
        } catch (const db::Error& e) {
            EXPECT_EQ(e.message(), texto);
        }
        EXPECT_EQ(um(u"select count(*) from vendas"_s).toInt(), 1);
        // Adds up three counts in one query; rdb$database is Firebird's system table with a single
        // row, used here to select from.
        EXPECT_EQ(um(u"select (select count(*) from contasrec) + (select count(*) from icontas) + (select count(*) from iprodmov)"
                     " from rdb$database"_s).toInt(), 0);
        EXPECT_TRUE(QFile::exists(c));
    }
    // The same file is booked once the default is a registered account, so the two refusals left
    // nothing that stands in its way.
    contexto.contaPadrao = 3;
    QStringList log;
    pafecf::importa_arquivo_ecf(DM->Database, contexto, c, log);
    EXPECT_EQ(um(u"select idconta from icontas"_s).toInt(), 3);
}

TEST_F(ImportacaoEcfTest, RecordsOutsideAnAcceptedSaleAreLoggedNeverBooked)
{
    // Trace of the file: a payment before any coupon, a coupon with blank customer and zero total,
    // a cancelled coupon with an item, then a quote with an installment. The payment, the item and
    // the installment make the three log lines counted below.
    const QString c = arquivo(u"b.djm"_s, {pagamento(u"DN"_s, u"1"_s), cupom(u"1"_s, u"1"_s, u" "_s, u" "_s, u"0"_s, u"5"_s),
                                            cupom(u"1"_s, u"2"_s, {}, {}, u"10"_s, u"0"_s, u"Venda"_s, u"S"_s),
                                            item(u"1"_s, u"P1"_s, u"1"_s, u"10"_s), cupom(u"1"_s, u"3"_s, {}, {}, u"10"_s, u"0"_s, u"Orçamento"_s),
                                            prazo(u"1"_s, u"20260410"_s, u"10"_s)});
    QStringList log;
    pafecf::importa_arquivo_ecf(DM->Database, contexto, c, log);
    // one sale: the consumer's, whose zero total gives 0 %; nothing else booked into it
    const auto v = db::le_linhas(DM->Database, u"select * from vendas where idvenda <> 500"_s, {});
    ASSERT_EQ(v.size(), 1u);
    // A customer code and name made of blanks count as empty and are replaced by the consumer's.
    EXPECT_EQ(v[0].value(u"IDCLIENTE"_s).toString(), u"0001"_s);
    EXPECT_EQ(v[0].value(u"NOMECLI"_s).toString(), u"Consumidor"_s);
    EXPECT_DOUBLE_EQ(v[0].value(u"TOTALACR"_s).toDouble(), 5);
    // With a total of 0 no percentage can be worked out, so the surcharge of 5 is stored with 0 %
    // and not by dividing by zero.
    EXPECT_DOUBLE_EQ(v[0].value(u"TOTALACRP"_s).toDouble(), 0);
    EXPECT_EQ(um(u"select count(*) from ivendas"_s).toInt(), 0);
    EXPECT_EQ(um(u"select count(*) from contasrec"_s).toInt(), 0);
    EXPECT_EQ(log.count(u"Registro sem venda importada: não lançado."_s), 3);
}

TEST_F(ImportacaoEcfTest, AFailingRowBooksNothingAndTwoTerminalsBookAFileOnce)
{
    // Committed on its own before the trigger is created, because the trigger refers to this
    // exception.
    sql(u"create exception ecf_recusa 'terceira conta recusada'"_s);
    DM->Transaction().commitRetaining();
    // Refuses the third receivable: two rows are already there when it is inserted. By then the
    // sale has been started, so the counts below show that the earlier rows were undone too.
    sql(u"create trigger ecf_recusa_bi for contasrec before insert as begin"
        " if ((select count(*) from contasrec) >= 2) then exception ecf_recusa; end"_s);
    DM->Transaction().commitRetaining();
    const QStringList linhas = {cupom(u"1"_s, u"1"_s, {}, {}, u"30"_s, u"0"_s), item(u"1"_s, u"P1"_s, u"3"_s, u"10"_s),
                                pagamento(u"DN"_s, u"10"_s), pagamento(u"DN"_s, u"10"_s), pagamento(u"DN"_s, u"10"_s)};
    const QString c = arquivo(u"c.djm"_s, linhas);
    QStringList log;
    EXPECT_THROW(pafecf::importa_arquivo_ecf(DM->Database, contexto, c, log), db::Error);
    EXPECT_EQ(um(u"select count(*) from vendas"_s).toInt(), 1);
    EXPECT_EQ(um(u"select count(*) from contasrec"_s).toInt(), 0);
    EXPECT_EQ(um(u"select count(*) from iprodmov"_s).toInt(), 0);
    EXPECT_TRUE(QFile::exists(c));
    EXPECT_FALSE(QFile::exists(pastaEcf + u"/old/c.djm"_s));
    // Removed so that the same file can now be booked in full by the second half of the test.
    sql(u"drop trigger ecf_recusa_bi"_s);
    DM->Transaction().commitRetaining();

    // a second terminal read the same file before the first one booked and moved it
    auto outro = segundoTerminal();
    // Read here, before the first terminal books the file; these records are then handed over
    // directly further down.
    auto lido = pafecf::le_arquivo_ecf(c);
    ASSERT_TRUE(std::holds_alternative<std::vector<pafecf::RegistroEcf>>(lido));
    log.clear();
    pafecf::importa_arquivo_ecf(DM->Database, contexto, c, log);
    QStringList log2;
    try {
        // Takes records already read, so it gets past the reading of a file that is no longer
        // there. What stops it is the move.
        pafecf::importa_registros_ecf(*outro, contexto, c, std::get<std::vector<pafecf::RegistroEcf>>(lido), log2);
        ADD_FAILURE() << "booked twice";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.message(), u"Não foi possível mover o arquivo c.djm para a pasta old; nada dele foi importado. O arquivo já não está"
                               " na pasta: outro terminal o importou e o moveu para a pasta old."_s);
    }
    // Committed so that rows this terminal had written by mistake would be kept and not vanish
    // with an open transaction.
    outro->transaction().commit();
    DM->Transaction().commitRetaining();
    EXPECT_EQ(um(u"select count(*) from vendas"_s).toInt(), 2);
    EXPECT_EQ(um(u"select count(*) from contasrec"_s).toInt(), 3);
    // Compares the stock with the recorded exits. The 3 units sold once give -3 on both sides; a
    // double exit of only one of them would break the equality.
    EXPECT_DOUBLE_EQ(um(u"select qtdedisp from produtos where nprod = 'P1'"_s).toDouble(),
                     -um(u"select sum(qtdeent) from iprodmov where nprod = 'P1' and status = 2"_s).toDouble());
    EXPECT_TRUE(QFile::exists(pastaEcf + u"/old/c.djm"_s));
}

// The front-of-store program writes each day's sales under one name: a second MOVTO.djm is booked
// and goes into "old" under a suffix. A copy of a booked file put back is known by the database and
// only moved; one booked before the database kept its files is known by its bytes in "old" and
// refused by name. Nothing of either is booked again.
TEST_F(ImportacaoEcfTest, AFileOfANameSeenBeforeIsBookedUnlessItsBytesWereBooked)
{
    // The two days differ in coupon number and amounts, hence in bytes, while both are saved under
    // one file name.
    const QStringList dia1 = {cupom(u"1"_s, u"1"_s, {}, {}, u"10"_s, u"0"_s), item(u"1"_s, u"P1"_s, u"1"_s, u"10"_s), pagamento(u"DN"_s, u"10"_s)};
    const QStringList dia2 = {cupom(u"1"_s, u"2"_s, {}, {}, u"20"_s, u"0"_s), item(u"1"_s, u"P1"_s, u"2"_s, u"10"_s), pagamento(u"DN"_s, u"20"_s)};
    QStringList log;
    pafecf::importa_arquivo_ecf(DM->Database, contexto, arquivo(u"MOVTO.djm"_s, dia1), log);
    pafecf::importa_arquivo_ecf(DM->Database, contexto, arquivo(u"MOVTO.djm"_s, dia2), log);
    EXPECT_EQ(um(u"select count(*) from vendas"_s).toInt(), 3);
    EXPECT_TRUE(QFile::exists(pastaEcf + u"/old/MOVTO.djm"_s));
    EXPECT_TRUE(QFile::exists(pastaEcf + u"/old/MOVTO_2.djm"_s));
    EXPECT_FALSE(QFile::exists(pastaEcf + u"/MOVTO.djm"_s));
    // The table keeps the original name for both files, although the second one has a suffix in
    // the folder.
    EXPECT_EQ(um(u"select count(*) from arquivos_ecf where empresa = 1 and nome = 'MOVTO.djm'"_s).toInt(), 2);

    log.clear();
    const QString c = arquivo(u"MOVTO.djm"_s, dia1);
    pafecf::importa_arquivo_ecf(DM->Database, contexto, c, log);
    // The last entry is a blank line that separates files in the log.
    EXPECT_EQ(log, (QStringList{u"Arquivo MOVTO.djm já importado: movido para a pasta old."_s, u" "_s}));
    EXPECT_FALSE(QFile::exists(c));
    EXPECT_TRUE(QFile::exists(pastaEcf + u"/old/MOVTO_3.djm"_s));
    EXPECT_EQ(um(u"select count(*) from vendas"_s).toInt(), 3);
    // Takes away the extra copy of the first day, so that "old" again holds one file per day for
    // the checks that follow.
    QFile::remove(pastaEcf + u"/old/MOVTO_3.djm"_s);

    // files booked before the database recorded them
    sql(u"delete from arquivos_ecf"_s);
    DM->Transaction().commitRetaining();
    for (const QStringList& copia : {dia1, dia2}) {
        const QString c = arquivo(u"MOVTO.djm"_s, copia);
        try {
            pafecf::importa_arquivo_ecf(DM->Database, contexto, c, log);
            ADD_FAILURE() << "booked twice";
        } catch (const db::Error& e) {
            // The first day lies in "old" under its own name and the second with the suffix, so
            // the search has to look past the exact name.
            const QString copiaEmOld = copia == dia1 ? u"MOVTO.djm"_s : u"MOVTO_2.djm"_s;
            EXPECT_EQ(e.message(), u"O arquivo MOVTO.djm já foi importado: a pasta old já tem uma cópia dele (%1). Nada dele foi importado."_s
                                       .arg(copiaEmOld));
        }
        // Unlike a copy known by the database, this one stays in the folder. The next round of the
        // loop overwrites it.
        EXPECT_TRUE(QFile::exists(c));
        EXPECT_EQ(um(u"select count(*) from vendas"_s).toInt(), 3);
        EXPECT_EQ(um(u"select count(*) from contasrec"_s).toInt(), 2);
    }
    EXPECT_EQ(QDir(pastaEcf + u"/old"_s).entryList(QDir::Files).size(), 2);
    // the same bytes under another name are another file
    EXPECT_NO_THROW(pafecf::importa_arquivo_ecf(DM->Database, contexto, arquivo(u"CAIXA2.djm"_s, dia1), log));
    // Name and bytes together identify a file: the seeded sale, the two days and this one make 4.
    EXPECT_EQ(um(u"select count(*) from vendas"_s).toInt(), 4);
}

// Two terminals booking one file at the same time: the second meets the first one's record of the
// file before the first commits, and books nothing.
TEST_F(ImportacaoEcfTest, ASecondTerminalBookingTheSameFileMeanwhileBooksNothing)
{
    const QString c = arquivo(u"c.djm"_s, {cupom(u"1"_s, u"1"_s, {}, {}, u"10"_s, u"0"_s), item(u"1"_s, u"P1"_s, u"1"_s, u"10"_s),
                                           pagamento(u"DN"_s, u"10"_s)});
    auto outro = segundoTerminal();
    // Stays empty if the second terminal is not refused, and the comparison below then fails.
    QString recusa;
    bool feito = false;
    // The hook runs the second import from inside the first, which fixes the moment of the clash
    // without threads. It returns the hook that was set before.
    const db::StatementHook antes = db::setStatementHook([&](db::Database& d, const QString& s) {
        // Fires once, at the first insert into VENDAS on the main connection. The statements of
        // the second terminal pass through here too and must be let go, or the hook would start
        // another import.
        if (feito || &d != &DM->Database || !s.startsWith(u"insert into VENDAS"_s))
            return;
        feito = true;
        QStringList log2;
        try {
            pafecf::importa_arquivo_ecf(*outro, contexto, c, log2);
        } catch (const db::Error& e) {
            recusa = e.message();
        }
    });
    QStringList log;
    pafecf::importa_arquivo_ecf(DM->Database, contexto, c, log);
    // Restored before the locals captured by the hook go out of scope.
    db::setStatementHook(antes);
    EXPECT_EQ(recusa, u"O arquivo c.djm já foi importado ou está sendo importado por outro terminal. Nada dele foi importado."_s);
    // Ends the second terminal's transaction, so that the counts below are read in a new one that
    // can see what the first committed.
    outro->transaction().commit();
    EXPECT_EQ(db::scalar(*outro, u"select count(*) from vendas"_s).toInt(), 2);
    EXPECT_EQ(db::scalar(*outro, u"select count(*) from contasrec"_s).toInt(), 1);
    EXPECT_EQ(db::scalar(*outro, u"select count(*) from arquivos_ecf"_s).toInt(), 1);
    EXPECT_TRUE(QFile::exists(pastaEcf + u"/old/c.djm"_s));
}

// The process killed at any point of an import (before each statement, before the commit, after
// it before the move) leaves either nothing booked, or the sales booked once and the file recorded;
// the file is still in the folder, and the next run books it or only moves it, never twice.
TEST_F(ImportacaoEcfTest, AStopAtAnyStepLeavesTheFileToBookOrToMoveAndARerunBooksItOnce)
{
    // The database and the folder need paths that the stopped process and this one agree on, hence
    // the shared names.
    const QString base = parada::partilhado("base", pasta() + u"/parada.fdb"_s);
    const QString caso = parada::partilhado("caso", pasta() + u"/parada"_s);
    const QString caminho = caso + u"/caixa1.djm"_s;
    // The work to be interrupted: one import on the connection it is given.
    const auto trabalho = [&](db::Database& d) {
        QStringList log;
        pafecf::importa_arquivo_ecf(d, contexto, caminho, log);
    };
    // An untouched copy of the seeded database, from which every attempt starts.
    const QString modelo = pasta() + u"/modelo.fdb"_s;
    // One payment and one installment give two receivables but a single cash entry, so the tables
    // have different counts to check.
    const QStringList linhas = {cupom(u"1"_s, u"77"_s, {}, {}, u"30"_s, u"0"_s), item(u"1"_s, u"P1"_s, u"3"_s, u"10"_s),
                                pagamento(u"DN"_s, u"10"_s), prazo(u"01/02"_s, u"20260410"_s, u"20"_s)};
    if (!parada::no_filho()) {
        programa.reset(); // the stopped process opens the database alone
        ASSERT_TRUE(QFile::copy(path, modelo));
    }
    // Returns database and folder to the same start. The old database must be removed first, as
    // QFile::copy does not overwrite. An ASSERT in here leaves just this lambda, not the test.
    const auto prepara = [&] {
        QFile::remove(base);
        ASSERT_TRUE(QFile::copy(modelo, base));
        QDir(caso).removeRecursively();
        QDir().mkpath(caso);
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(linhas.join(u"\r\n"_s).toLatin1() + "\r\n");
    };
    const auto conta = [](db::Database& d, const char* tabela) {
        return db::scalar(d, u"select count(*) from %1"_s.arg(QLatin1String(tabela))).toInt();
    };
    // what the stop left, then the rerun
    const auto confere = [&](const std::string& onde, bool terminou) {
        SCOPED_TRACE(onde);
        db::Database d;
        d.connect({base});
        // The row in arquivos_ecf is written in the same transaction as the sales, so it tells on
        // which side of the commit the stop fell.
        const bool registrado = conta(d, "arquivos_ecf") == 1;
        if (terminou) {
            EXPECT_TRUE(registrado);
            EXPECT_TRUE(QFile::exists(caso + u"/old/caixa1.djm"_s));
        } else {
            // Recorded means the seeded sale plus one, two receivables and one cash entry. Not
            // recorded means the seeded sale alone; any mixture would be a half-booked file.
            EXPECT_EQ(conta(d, "vendas"), registrado ? 2 : 1);
            EXPECT_EQ(conta(d, "contasrec"), registrado ? 2 : 0);
            EXPECT_EQ(conta(d, "icontas"), registrado ? 1 : 0);
            EXPECT_TRUE(QFile::exists(caminho)) << "moved before it was booked";
            QStringList log;
            pafecf::importa_arquivo_ecf(d, contexto, caminho, log);
            // The rerun says the file was already imported exactly when it had been recorded;
            // otherwise it books it.
            EXPECT_EQ(log.contains(u"Arquivo caixa1.djm já importado: movido para a pasta old."_s), registrado);
        }
        // From here on the outcome is the same whichever step was stopped: one sale more than the
        // seed, with its rows, and no second copy.
        EXPECT_EQ(conta(d, "vendas"), 2);
        EXPECT_EQ(conta(d, "ivendas"), 1);
        EXPECT_EQ(conta(d, "iprodmov"), 1);
        EXPECT_EQ(conta(d, "contasrec"), 2);
        EXPECT_EQ(conta(d, "icontas"), 1);
        EXPECT_EQ(conta(d, "arquivos_ecf"), 1);
        EXPECT_FALSE(QFile::exists(caminho));
        // The name has no suffix, which shows that the file was moved once.
        EXPECT_EQ(QDir(caso + u"/old"_s).entryList(QDir::Files), QStringList{u"caixa1.djm"_s});
        // Closes the connection so that the next preparation can replace the database file.
        d.disconnect();
    };
    // The lower bound keeps the test from passing when hardly any step was reached.
    EXPECT_GT(parada::em_cada_passo(base, trabalho, prepara, confere), 10);
}

// A file named "old" where the folder goes: the import is refused saying so, nothing booked, the
// file left where it was.
TEST_F(ImportacaoEcfTest, AFileWhereTheOldFolderGoesIsNamedAndNothingIsBooked)
{
    // An empty plain file takes the name, so the folder can neither be created nor used.
    QFile tampa(pastaEcf + u"/old"_s);
    ASSERT_TRUE(tampa.open(QIODevice::WriteOnly));
    tampa.close();
    const QString c = arquivo(u"MOVTO.djm"_s, {cupom(u"1"_s, u"1"_s, {}, {}, u"10"_s, u"0"_s), item(u"1"_s, u"P1"_s, u"1"_s, u"10"_s),
                                                 pagamento(u"DN"_s, u"10"_s)});
    // Taken as a base, so the checks do not depend on how many sales the fixture seeds.
    const int vendas = um(u"select count(*) from vendas"_s).toInt();
    QStringList log;
    try {
        pafecf::importa_arquivo_ecf(DM->Database, contexto, c, log);
        ADD_FAILURE() << "booked without its move";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.message(), u"Não foi possível mover o arquivo MOVTO.djm para a pasta old; nada dele foi importado. Há um arquivo"
                               " chamado old na pasta %1, no lugar da pasta old: renomeie-o ou retire-o dessa pasta."_s
                                   .arg(QDir::toNativeSeparators(QFileInfo(c).absolutePath())));
    }
    EXPECT_TRUE(QFile::exists(c));
    EXPECT_EQ(um(u"select count(*) from vendas"_s).toInt(), vendas);
    EXPECT_EQ(um(u"select count(*) from contasrec"_s).toInt(), 0);
}

// A folder that takes no "old" folder, or an "old" folder that takes no file: the user is told why in
// the system's words, naming the folder. Before the booking nothing is booked; after it, the next
// import moves the file.
TEST_F(ImportacaoEcfTest, AFolderWithoutTheRightToWriteIsToldInPortuguese)
{
    const QString c = arquivo(u"MOVTO.djm"_s, {cupom(u"1"_s, u"1"_s, {}, {}, u"10"_s, u"0"_s), item(u"1"_s, u"P1"_s, u"1"_s, u"10"_s),
                                                 pagamento(u"DN"_s, u"10"_s)});
    const int vendas = um(u"select count(*) from vendas"_s).toInt();
    const QString pastaNativa = QDir::toNativeSeparators(QFileInfo(c).absolutePath());
    QStringList log;
    {
        // The folder stays locked until the end of this block. Its state is asserted, since
        // without an effective lock the import would succeed and the test would prove nothing.
        PastaTrancada trancada(pastaEcf);
        ASSERT_TRUE(trancada.ok());
        try {
            pafecf::importa_arquivo_ecf(DM->Database, contexto, c, log);
            ADD_FAILURE() << "booked without its folder";
        } catch (const db::Error& e) {
            EXPECT_EQ(e.message(), u"Não foi possível mover o arquivo MOVTO.djm para a pasta old; nada dele foi importado. A pasta old "
                                   "não pôde ser criada: Sem permissão para gravar na pasta %1."_s.arg(pastaNativa));
        }
    }
    EXPECT_EQ(um(u"select count(*) from vendas"_s).toInt(), vendas);
    // This time the folder exists beforehand, so the check made before booking passes and the
    // failure comes at the move.
    ASSERT_TRUE(QDir().mkpath(pastaEcf + u"/old"_s));
    {
        PastaTrancada trancada(pastaEcf + u"/old"_s);
        ASSERT_TRUE(trancada.ok());
        try {
            pafecf::importa_arquivo_ecf(DM->Database, contexto, c, log);
            ADD_FAILURE() << "moved into a folder that takes no file";
        } catch (const db::Error& e) {
            // An exception after the booking: the sales are stored although the call throws, which
            // is why the message says imported and promises the move.
            EXPECT_EQ(e.message(), u"O arquivo MOVTO.djm foi importado, mas não foi possível movê-lo para a pasta old; a próxima "
                                   "importação o moverá. Sem permissão para gravar na pasta %1."_s
                                       .arg(QDir::toNativeSeparators(pastaEcf + u"/old"_s)));
        }
    }
    EXPECT_EQ(um(u"select count(*) from vendas"_s).toInt(), vendas + 1);
    log.clear();
    // With the lock gone, this run finds the file recorded, moves it and books nothing more.
    pafecf::importa_arquivo_ecf(DM->Database, contexto, c, log);
    EXPECT_EQ(QDir(pastaEcf + u"/old"_s).entryList(QDir::Files), QStringList{u"MOVTO.djm"_s});
    EXPECT_EQ(um(u"select count(*) from vendas"_s).toInt(), vendas + 1);
}

TEST_F(ImportacaoEcfTest, TheWindowBooksTheListedFilesAndStopsAtTheFirstBadOne)
{
    arquivo(u"1.djm"_s, {cupom(u"1"_s, u"1"_s, {}, {}, u"10"_s, u"0"_s), item(u"1"_s, u"P1"_s, u"1"_s, u"10"_s), pagamento(u"DN"_s, u"10"_s)});
    // The total of this coupon is the letter x, which makes the second of three files unreadable.
    arquivo(u"2.djm"_s, {cupom(u"1"_s, u"2"_s, {}, {}, u"x"_s, u"0"_s)});
    arquivo(u"3.djm"_s, {cupom(u"1"_s, u"3"_s, {}, {}, u"10"_s, u"0"_s), item(u"1"_s, u"P1"_s, u"1"_s, u"10"_s), prazo(u"1"_s, u"20260410"_s, u"10"_s)});
    // Not a sales file; the list must show 3 entries and leave this one out.
    arquivo(u"leia.txt"_s, {u"x"_s});
    // Set before the window is created, which takes the folder to list from here.
    ini::IniFile::setValue(arquivo_programa(u"config.ini"_s), u"PAF"_s, u"dirimporta"_s, pastaEcf);
    UiScript ui;
    TPafEcfForm f;
    ASSERT_TRUE(abre(f));
    auto* lista = achar<QListWidget>(f, "FileListBox1");
    ASSERT_EQ(lista->count(), 3);
    tela(f, u"paf_ecf_importacao"_s);
    clica(f, "sBitBtn2");
    ASSERT_EQ(ui.texts().size(), 2);
    EXPECT_EQ(ui.texts()[0], u"Confirma importação dos lançamentos para o sistema de gestão?"_s);
    EXPECT_EQ(ui.texts()[1], u"Arquivo 2.djm, linha 1: \"x\" não é um número válido (campo 17)."_s);
    EXPECT_EQ(um(u"select count(*) from vendas"_s).toInt(), 2); // the first file only
    ASSERT_EQ(lista->count(), 2); // re-read: 2 and 3 are left
    // The date of the last import is not stored when a run stops on an error.
    EXPECT_TRUE(ini::IniFile::value(arquivo_programa(u"config.ini"_s), u"PAF"_s, u"dtimp"_s).isEmpty());
    EXPECT_TRUE(achar<QListWidget>(f, "lst3")->count() > 0);

    QFile::remove(pastaEcf + u"/2.djm"_s);
    // Reads the folder again, so that the list no longer holds the file just deleted.
    clica(f, "sBitBtn3");
    ui.clear();
    clica(f, "sBitBtn2");
    // Just the confirmation: a run without errors shows no further message.
    EXPECT_EQ(ui.texts().size(), 1);
    EXPECT_EQ(um(u"select count(*) from vendas"_s).toInt(), 3);
    const QString stamp = ini::IniFile::value(arquivo_programa(u"config.ini"_s), u"PAF"_s, u"dtimp"_s);
    EXPECT_TRUE(stamp.startsWith(u"Ultima Importação: "_s));
    EXPECT_TRUE(achar<QPlainTextEdit>(f, "sMemo1")->toPlainText().endsWith(stamp));
    EXPECT_EQ(lista->count(), 0);
}

// A power cut on the till leaves a file of zeros, or one cut after a coupon's first line. Among
// the listed files, the one of zeros stops the run naming it and its line, after the files before
// it are booked and moved, and before those after it are read; a cut file is refused naming its
// last coupon, nothing of it booked, moved or recorded. Written whole, it is booked once and whole,
// every coupon of it and of the file after it with its items, payments and stock exit.
TEST_F(ImportacaoEcfTest, AZeroFilledOrCutFileIsRefusedWholeAndBookedOnceWhenWhole)
{
    const QStringList primeiro = {cupom(u"CX1"_s, u"10"_s, {}, {}, u"10.00"_s, u"0"_s), item(u"1"_s, u"P1"_s, u"1"_s, u"10.00"_s),
                            pagamento(u"DN"_s, u"10.00"_s)};
    // The items, 2 x 10 and 1 x 10, make the total of 30, split into 10 paid and 20 due. The file
    // thus has a place to be cut after the coupon, within an item and after the items.
    const QStringList segundo = {cupom(u"CX1"_s, u"20"_s, {}, {}, u"30.00"_s, u"0"_s), item(u"1"_s, u"P1"_s, u"2"_s, u"10.00"_s),
                              item(u"2"_s, u"S1"_s, u"1"_s, u"10.00"_s), pagamento(u"DN"_s, u"10.00"_s),
                              prazo(u"1"_s, u"20260410"_s, u"20.00"_s)};
    const QStringList terceiro = {cupom(u"CX1"_s, u"30"_s, {}, {}, u"3.00"_s, u"0"_s), item(u"1"_s, u"P1"_s, u"1"_s, u"3.00"_s),
                              pagamento(u"CC"_s, u"3.00"_s)};
    arquivo(u"1.djm"_s, primeiro);
    arquivo(u"3.djm"_s, terceiro);
    // Writes raw bytes with no encoding or line ends added, which the damaged files need. A failed
    // ASSERT leaves only the lambda.
    const auto grava = [&](const QByteArray& bytes) {
        QFile f(pastaEcf + u"/2.djm"_s);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    const QByteArray inteiro = segundo.join(u"\r\n"_s).toLatin1() + "\r\n";
    grava(QByteArray(4096, '\0'));
    ini::IniFile::setValue(arquivo_programa(u"config.ini"_s), u"PAF"_s, u"dirimporta"_s, pastaEcf);
    UiScript ui;
    TPafEcfForm f;
    ASSERT_TRUE(abre(f));
    auto* lista = achar<QListWidget>(f, "FileListBox1");
    // The list is read again before the import, because 2.djm changes between runs.
    const auto importa = [&] {
        ui.clear();
        clica(f, "sBitBtn3");
        clica(f, "sBitBtn2");
    };
    const auto cupons = [&] {
        // One row per coupon with the number of its rows in four tables. Items are matched by sale
        // number and company, the others by sale id. The seeded sale is left out.
        return db::le_linhas(DM->Database, u"select v.nvenda, v.totalvenda, (select count(*) from ivendas i where i.nvenda = v.nvenda"
                                           " and i.empresa = v.empresa) as itens, (select count(*) from iprodmov m where m.idvenda = v.idvenda)"
                                           " as estoque, (select count(*) from contasrec r where r.idvenda = v.idvenda) as receber,"
                                           " (select count(*) from icontas c where c.idvenda = v.idvenda) as caixa from vendas v"
                                           " where v.idvenda <> 500 order by v.nvenda"_s, {});
    };

    // the file of zeros: the first file booked and moved, the third not read
    importa();
    ASSERT_EQ(ui.texts().size(), 2);
    EXPECT_EQ(ui.texts()[1], u"Arquivo 2.djm, linha 1: a linha tem zeros ou caracteres de controle e não pode ser lida (o arquivo foi "
                             "danificado, como numa queda de energia no caixa). Nada dele foi importado: mova-o para fora da pasta "
                             "de importação para importar os demais."_s);
    EXPECT_EQ(cupons().size(), 1u);
    EXPECT_TRUE(QFile::exists(pastaEcf + u"/old/1.djm"_s));
    EXPECT_EQ(lista->count(), 2);
    // Taken after the first file was booked; the cut files below must leave the tables exactly
    // like this.
    const auto antes = conteudo_tabelas(DM->Database);

    // cut inside the second coupon's item, zeros after it; cut after a line, in the middle, at the end
    struct Corte
    {
        const char* nome;
        QByteArray bytes;
        QString erro;
    };
    const Corte cortes[] = {
        {"zeros no meio de uma linha", inteiro.left(inteiro.indexOf("DIT") + 20) + QByteArray(300, '\0'),
         u"Arquivo 2.djm, linha 2: a linha tem zeros"_s},
        {"depois do cupom", inteiro.left(inteiro.indexOf("DIT")),
         u"Arquivo 2.djm, linha 1: o cupom 000020 do terminal CX1 não tem itens nem pagamento depois dele: o arquivo está incompleto"
         " (cortado, ou a frente de caixa ainda o grava). Nada dele foi importado; importe-o de novo quando estiver completo."_s},
        {"depois dos itens", inteiro.left(inteiro.indexOf("DPG")),
         u"Arquivo 2.djm, linha 1: o cupom 000020 do terminal CX1 não tem pagamento depois dele"_s},
    };
    for (const Corte& c : cortes) {
        SCOPED_TRACE(c.nome);
        grava(c.bytes);
        importa();
        ASSERT_EQ(ui.texts().size(), 2);
        EXPECT_TRUE(ui.texts()[1].startsWith(c.erro)) << ui.texts()[1].toStdString();
        // Compares the content of the tables and not just counts, so a changed value would show as
        // well.
        EXPECT_EQ(diferencas_conteudo(antes, conteudo_tabelas(DM->Database)), QStringList());
        EXPECT_TRUE(QFile::exists(pastaEcf + u"/2.djm"_s));
        EXPECT_FALSE(QFile::exists(pastaEcf + u"/old/2.djm"_s));
        EXPECT_EQ(lista->count(), 2);
    }

    // written whole: both files booked, every coupon once and whole
    grava(inteiro);
    importa();
    // A single text, the confirmation: 2.djm and 3.djm went through in this run.
    EXPECT_EQ(ui.texts().size(), 1) << ui.texts().join(u'\n').toStdString();
    const auto v = cupons();
    ASSERT_EQ(v.size(), 3u);
    // In order of sale number, which is the order of the files. The second has two receivables but
    // one cash entry, as its installment is not yet paid.
    const struct
    {
        double total;
        int itens, receber, caixa;
    } esperados[] = {{10, 1, 1, 1}, {30, 2, 2, 1}, {3, 1, 1, 1}};
    for (size_t i = 0; i < v.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(v[i].value(u"TOTALVENDA"_s).toDouble(), esperados[i].total);
        EXPECT_EQ(v[i].value(u"ITENS"_s).toInt(), esperados[i].itens);
        // The service in the second file has a movement row too, so movements equal items even
        // without stock control.
        EXPECT_EQ(v[i].value(u"ESTOQUE"_s).toInt(), esperados[i].itens);
        EXPECT_EQ(v[i].value(u"RECEBER"_s).toInt(), esperados[i].receber);
        EXPECT_EQ(v[i].value(u"CAIXA"_s).toInt(), esperados[i].caixa);
    }
    EXPECT_EQ(lista->count(), 0);
    EXPECT_EQ(QDir(pastaEcf + u"/old"_s).entryList(QDir::Files), (QStringList{u"1.djm"_s, u"2.djm"_s, u"3.djm"_s}));
    const QStringList log = [&] {
        QStringList l;
        auto* lst3 = achar<QListWidget>(f, "lst3");
        for (int i = 0; i < lst3->count(); ++i)
            l << lst3->item(i)->text();
        return l;
    }();
    // No item or payment lost its coupon, which would be logged and not raise an error.
    EXPECT_FALSE(log.contains(u"Registro sem venda importada: não lançado."_s));
    EXPECT_EQ(um(u"select count(*) from arquivos_ecf"_s).toInt(), 3);
}

} // namespace
