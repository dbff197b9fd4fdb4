/*
 * Checks quotations in three layers: line and bar code rules on plain values, then storage against
 * a test database, then the printed request read back as text. Most cases build a quotation in
 * memory, store it with grava, which fills in its number and id, and use those to read, list,
 * order, mail or print it. The fixture seeds three products of company 1, and the expected units,
 * factors and failed lookups follow from those rows. Quotation numbers are predicted from the
 * order of the saves within a test, so an extra save in the middle shifts the later expectations.
 */
#include "stock/cotacao/cotacoes.h"

#include "core/DM.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "stock/cotacao/RelCotacaoForm.h"
#include "tests/support/DbFixture.h"
#include "tests/support/Legivel.h"
#include "tests/support/PdfText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <functional>

using money::Decimal;

namespace {

// Literals are read as UTF-8, so accented texts such as "Concluído" compare equal to what the
// program stores and shows.
QString TC(const char* s) { return QString::fromUtf8(s); }
// Decimal::le reads a comma as the decimal mark, so "2.5" is turned into "2,5" first. The result
// is dereferenced unchecked, so a literal passed here has to be a readable number.
Decimal DC(const char* s) { return *Decimal::le(QString::fromLatin1(s).replace(u'.', u',')); }
// A fixed day keeps these quotations independent of the machine's clock.
const QDate kHojeCotacao(2026, 12, 15);

// Adds the products to the database that DmTest prepares, which is why the base SetUp has to run
// first.
class CotacaoTest : public DmTest
{
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        // Bought by the box (CX) and sold by the unit (UN) with a factor of 12, so 2 CX ordered
        // must enter stock as 24 UN.
        exec("insert into produtos (idproduto, empresa, nprod, descricao, situacao, uncompra, unvenda, fatconversao, codbarras)"
             " values (1, 1, '000010', 'CAIXA DE PARAFUSOS', 'Ativo', 'CX', 'UN', 12, '7891000100103')");
        // The same unit on both sides and no factor given: an ordered 3 must enter as 3.
        exec("insert into produtos (idproduto, empresa, nprod, descricao, situacao, uncompra, unvenda, codbarras)"
             " values (2, 1, '000020', 'ARRUELA', 'Ativo', 'PC', 'PC', '7891000200209')");
        // Exists with a valid code and bar code, so a failed lookup of "30" can only come from its
        // status.
        exec("insert into produtos (idproduto, empresa, nprod, descricao, situacao, uncompra, codbarras)"
             " values (3, 1, '000030', 'INATIVO', 'Inativo', 'UN', '7891000300305')");
    }
    void exec(const char* sql) { db::execute(DM->Database, TC(sql)); }
    QVariant um(const QString& sql, const QVariantHash& p = {}) { return db::scalar(DM->Database, sql, p); }
    // The text lands right after "from", so it can carry a where clause behind the table name.
    int conta(const char* sql) { return um(TC("select count(*) from ") + TC(sql)).toInt(); }
    // Builds the quotation in memory only; the caller stores it. Codes are looked up in company 1
    // and dereferenced unchecked, so each must belong to an active product.
    cotacao::Cotacao com(std::initializer_list<std::pair<const char*, const char*>> itens)
    {
        cotacao::Cotacao c = cotacao::nova(kHojeCotacao);
        for (const auto& [cod, qtde] : itens)
            cotacao::inclui(c, *cotacao::produto_por_codigo(DM->Database, 1, TC(cod)), DC(qtde));
        return c;
    }
    // Runs the statement that sql_lista builds for company 1 and counts the rows, so a filter is
    // judged by what the database returns and not by its SQL text.
    int linhas(const cotacao::Filtro& f)
    {
        const db::Consulta c = cotacao::sql_lista(1, f);
        return int(db::le_linhas(DM->Database, c.sql, c.parametros).size());
    }
};

} // namespace

TEST(CotacaoRegras, LinesMergeByCodeAndLeaveByQuantity)
{
    cotacao::Cotacao c = cotacao::nova(kHojeCotacao);
    EXPECT_EQ(c.cab.value(TC("STATUS")).toString(), TC("Pendente"));
    const cotacao::Produto a{TC("A"), TC("PRODUTO A"), TC("CX")}, b{TC("B"), TC("PRODUTO B"), TC("UNIDADE")};
    // The result is the index of the line that took the quantity. A repeated code answers with its
    // existing line: A goes in with 2, then 5, both at index 0, and ends as one line of 7.
    EXPECT_EQ(cotacao::inclui(c, a, DC("2")), 0);
    EXPECT_EQ(cotacao::inclui(c, b, DC("1")), 1);
    EXPECT_EQ(cotacao::inclui(c, a, DC("5")), 0);
    EXPECT_EQ(c.itens.size(), 2u);
    EXPECT_EQ(c.itens[0].qtde, DC("7"));
    // A line keeps three characters of the unit, so UNIDADE becomes UNI.
    EXPECT_EQ(c.itens[1].un, TC("UNI"));
    // A default Decimal is zero. -1 says no line took the quantity, so callers must test the
    // result before using it as an index.
    EXPECT_EQ(cotacao::inclui(c, a, Decimal()), -1);
    EXPECT_EQ(cotacao::inclui(c, {TC(""), TC("X"), {}}, DC("1")), -1);
    // a negative or zero quantity taken away would add to the line or leave it as it is
    for (const char* q : {"-5", "0"})
        EXPECT_EQ(cotacao::retira(c, 0, DC(q)), TC("Informe uma quantidade maior que zero para retirar.")) << q;
    EXPECT_EQ(c.itens[0].qtde, DC("7"));
    // retira answers with the message to show the user; an empty text means the quantity was
    // taken.
    EXPECT_EQ(cotacao::retira(c, 0, DC("3")), QString());
    EXPECT_EQ(c.itens[0].qtde, DC("4"));
    // Taking 40 from the 4 left removes the line instead of leaving -36. B then moves from index 1
    // to 0, so an index held from before a removal may point at another line.
    cotacao::retira(c, 0, DC("40"));
    ASSERT_EQ(c.itens.size(), 1u);
    EXPECT_EQ(c.itens[0].codigo, TC("B"));

    // Text typed, quantity expected, code expected. A null quantity marks a text that must be
    // refused: a star needs a number before it, while no star at all means 1. Spaces around the
    // parts are dropped and the quantity takes a decimal comma.
    const std::tuple<const char*, const char*, const char*> leituras[] = {
        {"7891000100103", "1", "7891000100103"}, {"5*7891000100103", "5", "7891000100103"},
        {"2,5 * 789 ", "2.5", "789"}, {"x*789", nullptr, nullptr}, {"*789", nullptr, nullptr}};
    for (const auto& [texto, qtde, codigo] : leituras) {
        const auto l = cotacao::le_barras(TC(texto));
        if (!qtde) {
            EXPECT_FALSE(l) << texto;
            // A refused text has no result to look into, so the checks below must be skipped.
            continue;
        }
        // Stops the test here, because the next lines dereference the reading.
        ASSERT_TRUE(l) << texto;
        EXPECT_EQ(l->qtde, DC(qtde)) << texto;
        EXPECT_EQ(l->codigo, TC(codigo)) << texto;
    }
}

TEST_F(CotacaoTest, LookupsByCodeDescriptionAndWholeBarcode)
{
    // The short code "10" reaches the stored 000010.
    EXPECT_EQ(cotacao::produto_por_codigo(DM->Database, 1, TC("10"))->nprod, TC("000010"));
    // The unit offered is the one of purchase (CX), not the one of sale (UN).
    EXPECT_EQ(cotacao::produto_por_codigo(DM->Database, 1, TC("10"))->un, TC("CX"));
    EXPECT_FALSE(cotacao::produto_por_codigo(DM->Database, 1, TC("30"))); // inactive
    // A percent sign is not a wildcard here; otherwise it would match the first product found.
    EXPECT_FALSE(cotacao::produto_por_codigo(DM->Database, 1, TC("%")));
    EXPECT_EQ(cotacao::produto_por_id(DM->Database, 1, 2)->descricao, TC("ARRUELA"));
    // Product 2 belongs to company 1, so its id gives nothing when asked for by company 2.
    EXPECT_FALSE(cotacao::produto_por_id(DM->Database, 2, 2));
    EXPECT_EQ(cotacao::produto_por_barras(DM->Database, 1, TC("7891000200209"))->nprod, TC("000020"));
    // the whole bar code, by equality
    EXPECT_FALSE(cotacao::produto_por_barras(DM->Database, 1, TC("7891000200%")));
    // These are the last nine digits of product 2's bar code, so matching by the ending would
    // wrongly find it.
    EXPECT_FALSE(cotacao::produto_por_barras(DM->Database, 1, TC("000200209")));
}

TEST_F(CotacaoTest, NumbersPerCompanyAndLinesKeptByTheirNumber)
{
    cotacao::Cotacao a = com({{"10", "2"}, {"20", "3"}});
    cotacao::inclui_fornecedor(a, TC("0001"), TC("FORNECEDOR UM"));
    a.fornecedores[0].condicoes = TC("30/60");
    a.fornecedores[0].prazo = TC("10 dias");
    // grava writes the new number and id back into the object passed, and the checks and reads
    // below depend on them.
    cotacao::grava(DM->Database, 1, a);
    EXPECT_EQ(a.ncotacao(), TC("000001"));
    cotacao::Cotacao b = com({{"10", "1"}});
    cotacao::grava(DM->Database, 1, b);
    EXPECT_EQ(b.ncotacao(), TC("000002"));
    // Saved third but first in company 2, so it gets 000001 again. A number identifies a quotation
    // only together with its company, which is why the queries below filter on both where it
    // matters.
    cotacao::Cotacao outra = cotacao::nova(kHojeCotacao);
    cotacao::grava(DM->Database, 2, outra);
    EXPECT_EQ(outra.ncotacao(), TC("000001"));
    // The company stored comes from grava's argument; nova was given only a date.
    EXPECT_EQ(um(TC("select empresa from cotacao where idcotacao = :id"), {{TC("id"), outra.idcotacao}}).toInt(), 2);

    // items added while editing take the number when saved
    cotacao::Cotacao lida = *cotacao::le(DM->Database, a.idcotacao);
    // Guards the itens[1] access on the next line.
    ASSERT_EQ(lida.itens.size(), 2u);
    EXPECT_EQ(lida.itens[1].qtde, DC("3"));
    EXPECT_EQ(lida.fornecedores.at(0).condicoes, TC("30/60"));
    EXPECT_EQ(lida.fornecedores.at(0).prazo, TC("10 dias"));
    // ARRUELA is already in the quotation with 3, so it goes to 4, and the sum checked after
    // saving is 2 + 4 = 6. A second save that added lines without replacing the old ones would
    // give a larger sum.
    cotacao::inclui(lida, *cotacao::produto_por_codigo(DM->Database, 1, TC("20")), DC("1"));
    lida.cab[TC("STATUS")] = cotacao::concluido;
    cotacao::grava(DM->Database, 1, lida);
    EXPECT_EQ(um(TC("select sum(qtde) from cotacao_itens where empresa = 1 and ncotacao = '000001'")).toDouble(), 6.0);
    // Saving quotation 000001 again must leave the line of 000002 alone.
    EXPECT_EQ(conta("cotacao_itens where ncotacao = '000002'"), 1);
    EXPECT_EQ(um(TC("select status from cotacao where idcotacao = :id"), {{TC("id"), a.idcotacao}}).toString(), TC("Concluído"));

    cotacao::exclui(DM->Database, 1, a.idcotacao);
    // The one left is b; company 2's quotation is outside this count.
    EXPECT_EQ(conta("cotacao where empresa = 1"), 1);
    EXPECT_EQ(conta("cotacao_itens where ncotacao = '000001' and empresa = 1"), 0);
    // Only the deleted quotation had a supplier, so an empty table shows that its supplier rows
    // went with the header.
    EXPECT_EQ(conta("cotacao_forne"), 0);
    EXPECT_EQ(conta("cotacao_itens where ncotacao = '000002'"), 1);
}

// "Gravar" checks the whole quotation before writing anything: a product's quantity below zero or
// beyond the exact range and a date outside 1900–2099 are refused in the system's words, and no
// table gains or loses a row, new or stored. A quotation asks no supplier: it saves without one.
TEST_F(CotacaoTest, SaveRefusesWhatNoQuotationCanHoldAndWritesNothing)
{
    // Stored before the cases run, so each one can also be tried as a change to an existing
    // quotation.
    cotacao::Cotacao guardada = com({{"10", "2"}});
    cotacao::grava(DM->Database, 1, guardada);
    // A case is a name for the trace, the single change that spoils a good quotation, and the
    // exact message expected.
    struct Caso { const char* nome; std::function<void(cotacao::Cotacao&)> muda; const char* recusa; };
    const Caso casos[] = {
        {"negative quantity", [](cotacao::Cotacao& c) { c.itens[0].qtde = DC("-3"); },
         "Produto 1 (000010): Valor inválido em \"Qtde\": não pode ser menor que zero."},
        {"zero quantity", [](cotacao::Cotacao& c) { c.itens[0].qtde = Decimal(); },
         "Produto 1 (000010): a quantidade deve ser maior que zero."},
        {"1e15", [](cotacao::Cotacao& c) { c.itens[0].qtde = DC("1000000000000000"); },
         "Produto 1 (000010): Valor inválido em \"Qtde\": acima do limite de 9.223.372.036.854,77."},
        {"issued in 1800", [](cotacao::Cotacao& c) { c.cab[TC("DATAEMISSAO")] = QDate(1800, 1, 1); },
         "Data inválida em \"DATAEMISSAO\": 01/01/1800. Informe uma data de 01/01/1900 a 31/12/2099."},
        {"due in 2100", [](cotacao::Cotacao& c) { c.cab[TC("DATAPRAZO")] = QDate(2100, 1, 1); },
         "Data inválida em \"DATAPRAZO\": 01/01/2100. Informe uma data de 01/01/1900 a 31/12/2099."},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        // Each case runs twice, on a new quotation and on the stored one read back, since
        // inserting and updating must both refuse it.
        for (bool nova : {true, false}) {
            cotacao::Cotacao c = nova ? com({{"10", "2"}}) : *cotacao::le(DM->Database, guardada.idcotacao);
            // Writes straight into the fields. Going through inclui would not do, as it already
            // turns down a zero quantity before grava could see it.
            k.muda(c);
            // Taken after the quotation is read and spoiled, so a difference later can only come
            // from grava.
            const auto antes = linhas_por_tabela(DM->Database);
            try {
                cotacao::grava(DM->Database, 1, c);
                // Reached only when grava did not throw.
                ADD_FAILURE() << "saved";
            } catch (const db::Error& e) {
                EXPECT_EQ(e.message(), TC(k.recusa));
            }
            EXPECT_EQ(linhas_por_tabela(DM->Database), antes);
        }
    }
    // Row counts cannot show a changed value. The stored quantity still being 2 shows that no
    // refused update reached the existing line.
    EXPECT_EQ(um(TC("select sum(qtde) from cotacao_itens")).toInt(), 2);
    EXPECT_EQ(conta("cotacao_forne"), 0);
}

TEST_F(CotacaoTest, TheListsFilters)
{
    // Saves a quotation with no lines, varying just the three things filtered below: date, status
    // and supplier name.
    const auto grava_em = [&](const QDate& d, const QString& status, const char* forne) {
        cotacao::Cotacao c = cotacao::nova(d);
        c.cab[TC("STATUS")] = status;
        c.cab[TC("FORNECEDOR")] = TC(forne);
        cotacao::grava(DM->Database, 1, c);
    };
    // The order of these calls sets the numbers: 000001, 000002 and 000003.
    grava_em({2026, 1, 10}, cotacao::pendente, "Ferragens Sul");
    grava_em({2026, 2, 10}, cotacao::concluido, "ATACADO NORTE");
    grava_em({2026, 3, 10}, cotacao::pendente, "100% FERRO");
    cotacao::Filtro f;
    EXPECT_EQ(linhas(f), 3);
    f.inicio = {2026, 1, 1};
    EXPECT_EQ(linhas(f), 0) << "a start date alone finds nothing";
    f.fim = {2026, 2, 28};
    // January 10 and February 10 fall in the period; March 10 is left out.
    EXPECT_EQ(linhas(f), 2);
    f.status = cotacao::pendente;
    // Filters add up: of the two in the period, only January's is pending.
    EXPECT_EQ(linhas(f), 1);
    f = {};
    // Finds "Ferragens Sul": outer spaces are dropped, case is ignored, and the text may stand
    // anywhere in the name.
    f.fornecedor = TC(" sul ");
    EXPECT_EQ(linhas(f), 1);
    // Matches only "100% FERRO". As a wildcard it would return all three.
    f.fornecedor = TC("%");
    EXPECT_EQ(linhas(f), 1);
    f = {};
    f.numero = TC("2");
    EXPECT_EQ(linhas(f), 1);
    // All three numbers begin with 0000, so finding none shows that the number is not searched by
    // its beginning, while "2" above does reach 000002.
    f.numero = TC("0000");
    EXPECT_EQ(linhas(f), 0);

    // a period in number order comes sorted by the statement, walking the number index
    grava_em({2026, 1, 5}, cotacao::pendente, "DEPOIS");
    f = {};
    f.inicio = {2026, 1, 1};
    f.fim = {2026, 12, 31};
    const db::Consulta c = cotacao::sql_lista(1, f);
    // Tells the caller that the rows already arrive in order.
    EXPECT_TRUE(c.ordenada);
    QStringList numeros;
    for (const QVariantMap& l : db::le_linhas(DM->Database, c.sql, c.parametros))
        numeros << l.value(TC("NCOTACAO")).toString();
    EXPECT_EQ(numeros, (QStringList{TC("000001"), TC("000002"), TC("000003"), TC("000004")}));
    db::Query q(DM->Database, c.sql);
    // The plan has to name the index in its ORDER step; a sort of the rows would give the same
    // list and go unnoticed above.
    EXPECT_TRUE(q.plan().contains(TC("ORDER COTACAO_IDX_NCOTACAO"))) << q.plan().toStdString();
    // Descending order is not done by the statement, so the flag must be false or the rows would
    // be taken as already sorted.
    f.desc = true;
    EXPECT_FALSE(cotacao::sql_lista(1, f).ordenada) << "the grid's own order";
}

TEST_F(CotacaoTest, AnOrderFromTheQuotationInPurchaseUnitsWithTheFactor)
{
    cotacao::Cotacao c = com({{"10", "2"}, {"20", "3"}});
    cotacao::grava(DM->Database, 1, c);
    // The same quotation may be ordered more than once; each call creates a new order with the
    // next number.
    const QString n1 = cotacao::transforma_em_pedido(DM->Database, 1, c.idcotacao, kHojeCotacao);
    const QString n2 = cotacao::transforma_em_pedido(DM->Database, 1, c.idcotacao, kHojeCotacao);
    EXPECT_EQ(n1, TC("000001"));
    EXPECT_EQ(n2, TC("000002"));
    db::Query q(DM->Database, TC("select nprod, un, unent, qtde, qtdeent, fatconversao from icompra where ncompra = '000001'"
                                " order by idicompra"));
    q.open();
    // Stops before values are read from an empty result.
    ASSERT_FALSE(q.eof());
    // 2 boxes of 12 enter stock as 24 units
    EXPECT_EQ(q.value(0).toString(), TC("000010"));
    EXPECT_EQ(q.value(1).toString(), TC("CX"));
    EXPECT_EQ(q.value(2).toString(), TC("UN"));
    EXPECT_EQ(q.value(3).toDouble(), 2.0);
    EXPECT_EQ(q.value(4).toDouble(), 24.0);
    q.next();
    // ARRUELA has no factor, so 3 PC enter as 3.
    EXPECT_EQ(q.value(4).toDouble(), 3.0);
    EXPECT_EQ(um(TC("select situacao from compras where ncompra = '000001'")).toString(), TC("Pendente"));
    // Creating orders leaves the quotation's status as it was. The query needs no filter because
    // one quotation exists at this point.
    EXPECT_EQ(um(TC("select status from cotacao")).toString(), TC("Pendente"));

    // A quotation without lines still becomes an order and uses up a number, but writes no order
    // lines.
    cotacao::Cotacao vazia = cotacao::nova(kHojeCotacao);
    cotacao::grava(DM->Database, 1, vazia);
    EXPECT_EQ(cotacao::transforma_em_pedido(DM->Database, 1, vazia.idcotacao, kHojeCotacao), TC("000003"));
    EXPECT_EQ(conta("icompra where ncompra = '000003'"), 0);
    // No quotation has this id; the failure comes as an exception, not as an empty number.
    EXPECT_THROW(cotacao::transforma_em_pedido(DM->Database, 1, 999, kHojeCotacao), db::Error);

    // the box of 12 quoted by the unit: 10 UN enter as 10 UN, with no factor; a line in the
    // purchase unit typed in small letters still converts
    QStringList lidas;
    for (const auto& [un, qtde] : {std::pair{"UN", "10"}, std::pair{"cx", "1"}}) {
        cotacao::Cotacao q = com({{"10", qtde}});
        // Replaces the unit CX that inclui took from the product, as a user retyping it in the
        // line would.
        q.itens[0].un = TC(un);
        cotacao::grava(DM->Database, 1, q);
        const QString n = cotacao::transforma_em_pedido(DM->Database, 1, q.idcotacao, kHojeCotacao);
        // A missing factor is read as 0, so it can be compared as text.
        db::Query u(DM->Database, TC("select un, unent, qtde, qtdeent, coalesce(fatconversao, 0) from icompra where ncompra = :n"));
        u.bind(TC("n"), n).open();
        for (; !u.eof(); u.next())
            lidas << TC("%1 %2 %3 %4 %5").arg(u.value(0).toString(), u.value(1).toString()).arg(u.value(2).toDouble()).arg(u.value(3).toDouble()).arg(u.value(4).toDouble());
    }
    // In the first line the quantity stays 10 with no factor. In the second, 1 box times 12 gives
    // 12 units, and "cx" is kept as typed though it matched CX.
    EXPECT_EQ(lidas, (QStringList{TC("UN UN 10 10 0"), TC("cx UN 1 12 12")}));
}

TEST_F(CotacaoTest, RecipientsAndThePrintedRequest)
{
    // Has two addresses, and both must appear among the recipients.
    exec("insert into fornecedores (idfornecedor, empresa, cod, razao, email1, email2) values (1, 1, '0001', 'UM', 'um@a.com', 'um2@a.com')");
    exec("insert into fornecedores (idfornecedor, empresa, cod, razao, email1) values (2, 1, '0002', 'DOIS', '')");
    // Belongs to company 2, so its address must not be used even though the quotation below names
    // its code.
    exec("insert into fornecedores (idfornecedor, empresa, cod, razao, email1) values (3, 2, '0003', 'OUTRA EMPRESA', 'x@b.com')");
    // Filled only in the second address field, which must count by itself.
    exec("insert into fornecedores (idfornecedor, empresa, cod, razao, email2) values (4, 1, '0004', 'QUATRO', 'quatro@c.com')");
    cotacao::Cotacao c = com({{"10", "2"}, {"20", "3"}});
    // inclui_fornecedor has no database to check against, so it accepts 0003 as well;
    // destinatarios is what leaves out the other company's supplier.
    for (const char* cod : {"0002", "0003", "0001", "0004"})
        cotacao::inclui_fornecedor(c, TC(cod), TC("F ") + TC(cod));
    c.cab[TC("FUNCIONARIO")] = TC("ANA COMPRAS");
    c.cab[TC("OBS")] = TC("Entregar no depósito");
    cotacao::grava(DM->Database, 1, c);
    EXPECT_EQ(cotacao::destinatarios(DM->Database, 1, c.ncotacao()), (QStringList{TC("um@a.com"), TC("um2@a.com"), TC("quatro@c.com")}));
    cotacao::Cotacao sem = cotacao::nova(kHojeCotacao);
    cotacao::inclui_fornecedor(sem, TC("0002"), TC("DOIS"));
    cotacao::grava(DM->Database, 1, sem);
    EXPECT_TRUE(cotacao::destinatarios(DM->Database, 1, sem.ncotacao()).isEmpty());

    const QString pdf = pasta() + TC("/cotacao.pdf");
    // Must succeed before the text is read from the file.
    ASSERT_TRUE(pdf_relatorio_cotacao(c.idcotacao, pdf));
    const QString t = simples(pdfText(pdf));
    for (const char* trecho : {"PEDIDO DE COTAÇÃO", "Nº do Pedido: 000001", "Responsável: ANA COMPRAS", "CAIXA DE PARAFUSOS",
                               "Unitário", "Valor Total", "Observações Finais", "Entregar no depósito",
                               "Solicitamos à V.S.as. apresentar-nos suas melhores condições"})
        EXPECT_TRUE(t.contains(TC(trecho))) << trecho << "\n" << t.toStdString();
    // An id with no quotation gives false, not a blank request.
    EXPECT_FALSE(pdf_relatorio_cotacao(999, pdf));
}

// The request read back with a code of 20 characters, a unit of 6, the longest description and
// remark and a quantity near the limit: codes and units never broken inside, every word whole,
// nothing smaller than the captions.
TEST(CotacaoImpressa, LongestTextsPrintWholeWithCodesAndUnitsUnbroken)
{
    // Filled by hand, with no database, so the texts can have exactly the lengths wanted.
    cotacao::Impressao d;
    d.cotacao = {{TC("NCOTACAO"), TC("000001")}, {TC("DATAEMISSAO"), QDate(2026, 3, 2)},
                 {TC("FUNCIONARIO"), TC("MARIA APARECIDA DA CONCEIÇÃO SOUZA FERREIRA")},
                 {TC("OBS"), QString(TC("Entregar no depósito da rua de trás em horário comercial. ")).repeated(8).trimmed()}};
    // Nineteen characters plus the line's digit make a code of 20. The digit keeps the three codes
    // apart, so each can be looked for on its own.
    for (int i = 0; i < 3; ++i)
        d.itens.push_back({{TC("NPROD"), TC("P234567890123456789%1").arg(i)},
                           {TC("DESCRICAO"), QString(TC("PARAFUSO SEXTAVADO ZINCADO ")).repeated(4).trimmed()},
                           {TC("UN"), TC("UNIDAD")},
                           {TC("QTDE"), 9999999.999}});
    const report::Document doc = TRelCotacaoForm(d).gera();
    EXPECT_TRUE(legivel(doc, 8));
    // The process id in the name keeps test runs going on at the same time from writing over each
    // other's file.
    const QString pdf = QDir::temp().filePath(TC("cotacao_longa_%1.pdf").arg(QCoreApplication::applicationPid()));
    ASSERT_TRUE(doc.savePdf(pdf));
    // Splitting at white space is what reveals a broken code: cut across two lines it would come
    // back as two words, and the exact search below would miss it.
    const QStringList palavras = pdfText(pdf).split(QRegularExpression(TC("\\s+")), Qt::SkipEmptyParts);
    QFile::remove(pdf);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(palavras.contains(TC("P234567890123456789%1").arg(i))) << palavras.join(u' ').toStdString();
    // One for each line, counted as whole words, so a unit split on even one line fails.
    EXPECT_EQ(palavras.count(TC("UNIDAD")), 3);
    // The quantity prints with a decimal comma, three decimals and no thousands separator.
    EXPECT_EQ(palavras.count(TC("9999999,999")), 3);
    EXPECT_TRUE(palavrasInteiras(palavras.join(u' '), d.cotacao.value(TC("OBS")).toString()));
}
