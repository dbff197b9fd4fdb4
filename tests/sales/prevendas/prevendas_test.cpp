/*
 * Drives the ticket functions (new ticket, add and remove lines, discounts, validate, save, read
 * back, complete, delete, search) against a real test database. A ticket is first built purely in
 * memory: nova() makes it, inclui() adds lines against the stock on hand, and the totals follow
 * each change. The save then numbers the ticket and stores it with its lines, and the tests read
 * the rows back by SQL or through le_prevenda(). SetUp commits its rows, so a second connection
 * sees them and a failed save cannot take them away. Ticket numbers count per company, and every
 * rule about stock refers to the two products inserted there.
 */
#include "sales/prevendas/prevendas.h"

#include "apps/common/NovoBanco.h"
#include "core/SchemaUpkeep.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Unidade.h"
#include "tests/support/Contagem.h"
#include "tests/support/DbFixture.h"
#include "tests/support/QtText.h"

#include <functional>

using namespace prevendas;
using documentos::Linha;

namespace {

// The literals hold accented Portuguese, so they are decoded as UTF-8; any other decoding would
// break comparisons such as the one with "Concluído".
QString qpv(const char* s) { return QString::fromUtf8(s); }
// The parsed result is dereferenced without a check, so the text must be a number that Decimal::le
// accepts. A comma is the decimal sign: "0,25" is a quarter.
Decimal dpv(const char* s) { return *Decimal::le(qpv(s)); }
// Runs in the connection's current transaction and does not commit. Tests that create or drop
// triggers and tables commit afterwards themselves.
void sql_pv(db::Database& d, const char* s) { db::execute(d, qpv(s)); }
// The text is pasted straight after "from", so a caller can add a condition to the table name, as
// in "iprevenda where nprevenda = '000002'".
int conta_pv(db::Database& d, const char* tabela)
{
    return db::scalar(d, qpv("select count(*) from ") + qpv(tabela)).toInt();
}

// Builds a line as if it had been typed, with the discount value worked out from the percentage.
// The total is not filled in here; adding the line to a ticket or saving it does that.
Linha item(const char* cod, const char* qtde, const char* valor, const char* descp = "0", const char* obs = "")
{
    Linha l;
    l.codigo = qpv(cod);
    l.descricao = qpv("ITEM ") + qpv(cod);
    l.qtde = dpv(qtde);
    l.valor = dpv(valor);
    l.descp = dpv(descp);
    // Discount in money from the percentage: 2 at 10 is 20 gross, and 10 % of that is 2, which
    // leaves the 18 that the save test reads back.
    l.descv = l.bruto() * l.descp / 100;
    l.obs = qpv(obs);
    return l;
}

// Company 1 with two products (P1 with 10 on hand, P2 with 1), a service, a seller and clients.
class PreVendaTest : public DbTest
{
protected:
    // The base class goes first because it provides the db used below. The three clients have
    // codes that all end in "010", the lowest of them inactive, which the search by code depends
    // on.
    void SetUp() override
    {
        DbTest::SetUp();
        for (const char* s : {
                 "insert into produtos (idproduto, empresa, nprod, codbarras, descricao, precovenda, precovenda2, precovenda3, qtdedisp,"
                 " situacao) values (1, 1, '0001', '789', 'CABO', 10, 9, 8, 10, 'Ativo')",
                 "insert into produtos (idproduto, empresa, nprod, codbarras, descricao, precovenda, precovenda2, precovenda3, qtdedisp,"
                 " situacao) values (2, 1, '0002', '790', 'MOUSE', 20, 18, 16, 1, 'Ativo')",
                 "insert into servicos (idservico, empresa, nservico, descricao, valor, valor2, valor3) values (1, 1, 'S1', 'INSTALACAO', 50, 45, 40)",
                 "insert into clientes (idcliente, empresa, cod, razao, bloqueado) values (1, 1, '0010', 'INATIVO', 'Inativo')",
                 "insert into clientes (idcliente, empresa, cod, razao, bloqueado) values (2, 1, '1010', 'MARIA', 'Ativo')",
                 "insert into clientes (idcliente, empresa, cod, razao, bloqueado) values (3, 1, '2010', 'JOSE', 'Ativo')",
             })
            sql_pv(db, s);
        db.transaction().commitRetaining();
        // The position of a name picks the price column: the first goes with precovenda, the
        // second with precovenda2, the third with precovenda3. "Atacado" therefore gives 18 for
        // the second product.
        cfg.tabelas = {qpv("Varejo"), qpv("Atacado"), qpv("Especial")};
        cfg.tabelas_serv = {qpv("Normal"), QString(), QString()};
        cfg.tabela_venda = qpv("Varejo");
        cfg.especie = qpv("Dinheiro");
    }

    // The moment and the seller are fixed, so the date, time and seller name on the ticket can be
    // compared exactly. The company is a parameter because numbering is separate for each one.
    PreVenda nova(int empresa = 1) { return nova_prevenda(cfg, empresa, QDateTime(QDate(2026, 5, 20), QTime(9, 30)), 7, qpv("ANA")); }
    // Reads the stock on hand again at each call and hands it to inclui_produto, which decides on
    // it. The stock is that of company 1 whatever the ticket's company, and since nothing is saved
    // here it stays at 10 and 1.
    documentos::Inclusao inclui(PreVenda& p, const Linha& l, Caminho c = Caminho::Incluir)
    {
        return inclui_produto(p, l, c, estoque(db, 1, l.codigo));
    }

    // Each test has its own copy, as the fixture is built anew for each one. SetUp gives it the
    // table names and payment kind that a new ticket takes as defaults.
    ConfigPreVenda cfg;
};

// The number stays empty until the save, so an abandoned ticket uses none up. Rows are put in
// directly to shape what the save finds as the highest number.
TEST_F(PreVendaTest, NewTicketTakesTheDefaultsAndNumbersFromTheHighest)
{
    PreVenda p = nova();
    EXPECT_EQ(p.texto("STATUS"), "Aberto");
    EXPECT_EQ(p.texto("HORA"), "09:30");
    EXPECT_EQ(p.texto("TABELAPRECO"), "Varejo");
    EXPECT_EQ(p.texto("TABELAPRECOS"), "Normal");
    EXPECT_EQ(p.texto("FORMAPAGTO"), "Dinheiro");
    EXPECT_EQ(p.texto("NOMEVENDEDOR"), "ANA");
    EXPECT_TRUE(p.codigo().isEmpty());

    // the first ticket of a company, then the highest + 1 whatever gaps lie below, per company
    grava_prevenda(db, p);
    EXPECT_EQ(p.codigo(), "000001");
    // Makes 41 the highest of company 1 while 2 to 40 are free; the next save must give 42. The
    // row of company 2 with 90 must not count, or the result would be 91.
    sql_pv(db, "insert into prevenda (idprevenda, empresa, codigo) values (900, 1, '000041')");
    sql_pv(db, "insert into prevenda (idprevenda, empresa, codigo) values (901, 2, '000090')");
    PreVenda q = nova();
    grava_prevenda(db, q);
    EXPECT_EQ(q.codigo(), "000042");
    // Company 3 has no ticket yet, so its numbering starts at 1 although other companies have
    // higher numbers.
    PreVenda r = nova(3);
    grava_prevenda(db, r);
    EXPECT_EQ(r.codigo(), "000001");
    // A stored number that cannot be read as one leaves no highest to add 1 to. The save throws
    // instead of skipping the row, and the ticket stays new, without an id.
    sql_pv(db, "insert into prevenda (idprevenda, empresa, codigo) values (902, 1, 'X1')");
    PreVenda s = nova();
    EXPECT_THROW(grava_prevenda(db, s), db::Error) << "a stored number that is no number stops the save by name";
    EXPECT_TRUE(s.novo());
}

// Lines typed by "Incluir", the barcode and the service tab; merges, stock refusals, removals
// and totals, each case from the same start.
TEST_F(PreVendaTest, LinesMergeAndLeaveAsTheTicketSays)
{
    // One scenario with the state it must leave. The functions get a fresh ticket each, so the
    // cases do not depend on their order.
    struct Caso
    {
        const char* nome;
        std::function<void(PreVenda&)> faz;
        int linhas;
        // Quantity and total of the line at index 0. Both are null when no line is left, and the
        // loop then skips that check.
        const char* qtde0;
        const char* total0;
        const char* totalprod;
    };
    const Caso casos[] = {
        {"same code and remark: one line, its discount percentage kept",
         [&](PreVenda& p) {
             // The remarks match once the spaces around " A " are ignored. The merged line keeps
             // the price and percentage of the first entry: 2 + 3 = 5 at 10 is 50, less 10 % is
             // 45. With the second entry's price of 12 it would be 54.
             inclui(p, item("0001", "2", "10", "10", " A "));
             inclui(p, item("0001", "3", "12", "0", "A"));
         },
         1, "5", "45", "45"},
        {"another remark: two lines",
         [&](PreVenda& p) {
             // The code is the same but the remarks differ, so the lines stay apart with 20 and
             // 30, 50 together.
             inclui(p, item("0001", "2", "10", "0", "A"));
             inclui(p, item("0001", "3", "10", "0", "B"));
         },
         2, "2", "20", "50"},
        {"the barcode merges whatever the remark",
         [&](PreVenda& p) {
             // The second entry has no remark and still joins the line with remark "A", because it
             // comes in by Caminho::Barras: 2 + 1 = 3.
             inclui(p, item("0001", "2", "10", "0", "A"));
             inclui(p, item("0001", "1", "10"), Caminho::Barras);
         },
         1, "3", "30", "30"},
        {"a quantity above the stock on hand is refused",
         [&](PreVenda& p) { inclui(p, item("0002", "2", "20")); }, 0, nullptr, nullptr, "0"},
        {"a merge above the stock on hand is refused",
         [&](PreVenda& p) {
             // The 3 alone would fit in the stock of 10; the merged 8 + 3 = 11 does not. The limit
             // applies to the sum, and a refusal leaves the existing line at 8.
             inclui(p, item("0001", "8", "10"));
             inclui(p, item("0001", "3", "10"));
         },
         1, "8", "80", "80"},
        {"removing 2 of 5 leaves 3 with the discount percentage",
         [&](PreVenda& p) {
             // The discount value is worked out again from the percentage after the removal: 3 at
             // 10 is 30, less 10 % is 27.
             inclui(p, item("0001", "5", "10", "10"));
             retira_produto(p, 0, dpv("2"));
         },
         1, "3", "27", "27"},
        {"removing the whole quantity or more removes the line",
         [&](PreVenda& p) {
             // Taking 6 from a line of 5 is no error and leaves no negative quantity: the line
             // goes away. The second product then moves up to index 0, which is why the expected
             // first line is 1 at 20.
             inclui(p, item("0001", "5", "10"));
             inclui(p, item("0002", "1", "20"));
             retira_produto(p, 0, dpv("6"));
         },
         1, "1", "20", "20"},
    };
    for (const Caso& c : casos) {
        PreVenda p = nova();
        c.faz(p);
        // Stops the test on a wrong count, because the next checks index the first line and would
        // read past the end of an empty list.
        ASSERT_EQ(int(p.produtos.size()), c.linhas) << c.nome;
        if (c.qtde0) {
            EXPECT_EQ(p.produtos[0].qtde, dpv(c.qtde0)) << c.nome;
            EXPECT_EQ(p.produtos[0].total, dpv(c.total0)) << c.nome;
        }
        // These tickets have no services, discount or surcharge, so the product sum and the grand
        // total must be the same figure.
        EXPECT_EQ(p.totais.prod, dpv(c.totalprod)) << c.nome;
        EXPECT_EQ(p.totais.total, dpv(c.totalprod)) << c.nome;
    }
    PreVenda p = nova();
    // The message opens with the description of the typed line, "ITEM 0002", not with the
    // product's stored "MOUSE". Its parts are separated by carriage returns.
    const auto r = inclui(p, item("0002", "2", "20"));
    EXPECT_EQ(r.situacao, documentos::Inclusao::Recusado);
    EXPECT_EQ(r.mensagem, qpv("ITEM 0002\rQuantidade a retirar é maior que a quantidade em estoque.\r"
                              "Quantidade desse produto em estoque = 1"));
    EXPECT_EQ(inclui(p, item("0009", "1", "5")).situacao, documentos::Inclusao::Recusado) << "a product no one has: 0 on hand";

    // services: merged by code, no stock
    inclui_servico(p, item("S1", "2", "50", "0", "X"));
    // The remarks X and Y differ and the lines merge all the same, unlike products typed by code:
    // 2 + 1 = 3 at 50 is 150. Taking 1 away leaves 2, a sub-total of 100.
    inclui_servico(p, item("S1", "1", "50", "0", "Y"));
    ASSERT_EQ(p.servicos.size(), 1u);
    EXPECT_EQ(p.totais.serv, dpv("150"));
    retira_servico(p, 0, dpv("1"));
    EXPECT_EQ(p.totais.sub, dpv("100"));
}

// Each figure can be typed as a value or as a percentage, and the other one is derived from the
// sum of the lines. Percentages typed above 100 are cut to 100.
TEST_F(PreVendaTest, OverallDiscountAndSurchargeStayValues)
{
    PreVenda p = nova();
    // With no lines yet there is nothing to divide by, so the percentage must come out as 0
    // instead of failing on a division by zero.
    desconto_valor(p, dpv("5"));
    EXPECT_EQ(p.totais.descp, Decimal()) << "a discount typed over a total of 0 is 0 %";
    inclui(p, item("0001", "10", "10"));
    // The sum is now 10 at 10 = 100. The 150 is cut to 100 %, so the discount is the whole 100 and
    // never more than the lines are worth.
    desconto_percentual(p, dpv("150"));
    EXPECT_EQ(p.totais.descp, dpv("100"));
    EXPECT_EQ(p.totais.desc, dpv("100"));
    desconto_percentual(p, dpv("10"));
    acrescimo_valor(p, dpv("20"));
    EXPECT_EQ(p.totais.acrp, dpv("20"));
    acrescimo_percentual(p, dpv("300"));
    EXPECT_EQ(p.totais.acrp, dpv("100"));
    // Puts the surcharge back to 20 after the capped 300 %: 100 − 10 + 20 = 110.
    acrescimo_valor(p, dpv("20"));
    EXPECT_EQ(p.totais.total, dpv("110"));
    // a line added later changes the sub-total; discount and surcharge keep their values
    inclui(p, item("0002", "0,25", "20"));
    // The new line adds 0,25 × 20 = 5, so the sub-total is 105 and the total 105 − 10 + 20 = 115.
    // Had the percentages been kept instead, the discount would be 10,50, the surcharge 21 and the
    // total 115,50.
    EXPECT_EQ(p.totais.desc, dpv("10"));
    EXPECT_EQ(p.totais.acr, dpv("20"));
    EXPECT_EQ(p.totais.total, dpv("115"));
}

// The ticket, its number and its lines are kept together or not at all.
TEST_F(PreVendaTest, SaveIsOneUnitAndEditsRewriteTheLines)
{
    PreVenda p = nova();
    // IDCLIENTE holds the client's code, 1010, and not the idcliente of that row, which is 2.
    p.cab[qpv("IDCLIENTE")] = qpv("1010");
    p.cab[qpv("NOMECLIENTE")] = qpv("MARIA");
    p.cab[qpv("FICHA")] = qpv("77");
    inclui(p, item("0001", "2", "10", "10", "azul"));
    inclui(p, item("0002", "1", "20"));
    inclui_servico(p, item("S1", "1", "50"));

    // a trigger that refuses the third line: nothing of the ticket is stored
    sql_pv(db, "create exception ex_pv 'terceira linha recusada'");
    sql_pv(db, "create trigger pv_terceira for iprevenda2 before insert as begin exception ex_pv; end");
    db.transaction().commitRetaining();
    const PreVenda antes = p;
    EXPECT_THROW(grava_prevenda(db, p), db::Error);
    // Committing before counting would make any row the save had left pending permanent. The zeros
    // below therefore show that the save undid its own writes.
    db.transaction().commitRetaining();
    EXPECT_EQ(conta_pv(db, "prevenda"), 0);
    EXPECT_EQ(conta_pv(db, "iprevenda"), 0);
    // The ticket in memory must be as new as before: no id, no ids on its lines. Otherwise the
    // second attempt below would be taken for an edit of a ticket that does not exist.
    EXPECT_TRUE(p.novo());
    EXPECT_FALSE(p.produtos[0].id.isValid());
    sql_pv(db, "drop trigger pv_terceira");
    db.transaction().commitRetaining();

    grava_prevenda(db, p);
    {
        // Another connection sees only committed rows, and the test does not commit after the
        // save, so finding them here means that grava_prevenda committed by itself.
        const auto segundo = segundoTerminal();
        EXPECT_EQ(conta_pv(*segundo, "iprevenda where nprevenda = '000001' and empresa = 1"), 2) << "committed";
        EXPECT_EQ(conta_pv(*segundo, "iprevenda2 where nprevenda = '000001' and empresa = 1"), 1);
    }
    const auto lida = le_prevenda(db, p.id);
    ASSERT_TRUE(lida);
    EXPECT_EQ(lida->texto("FICHA"), "77");
    EXPECT_EQ(lida->produtos[0].obs, "azul");
    // 2 at 10 less 10 % is 18; with the 20 of the second product and the 50 of the service the
    // ticket comes to 88.
    EXPECT_EQ(lida->produtos[0].total, dpv("18"));
    EXPECT_EQ(lida->totais.total, dpv("88"));
    EXPECT_EQ(lida->cab.value(qpv("DATA")).toDate(), QDate(2026, 5, 20));

    // an edit: one line removed, one changed, one added; the number stays
    PreVenda e = *lida;
    // Index 1 is the second product with quantity 1, so taking 1 removes the line. The "azul"
    // entry then merges into the stored line, 2 + 1 = 3 at 10 less its 10 % = 27, while "verde"
    // has another remark and becomes a new line of 9.
    retira_produto(e, 1, dpv("1"));
    inclui(e, item("0001", "1", "10", "0", "azul"));
    inclui(e, item("0001", "1", "9", "0", "verde"));
    grava_prevenda(db, e);
    EXPECT_EQ(e.codigo(), "000001");
    QStringList gravadas;
    // Turns each stored row into product|quantity|total|remark, ordered by id, so that one
    // comparison covers the contents, the order and the absence of left-over lines.
    for (const QVariantMap& l : db::le_linhas(db, qpv("select nprod, qtde, valortotal, obs from iprevenda order by idiprevenda"), {}))
        gravadas << l.value(qpv("NPROD")).toString() + u'|' + documentos::decimal(l.value(qpv("QTDE"))).curto() + u'|'
                        + documentos::decimal(l.value(qpv("VALORTOTAL"))).curto() + u'|' + l.value(qpv("OBS")).toString();
    EXPECT_EQ(gravadas.join(u';'), "0001|3|27|azul;0001|1|9|verde");

    // refused before writing: a negative line
    PreVenda ruim = nova();
    // Put into the list directly, since the point is what the save does with it. The one ticket
    // counted afterwards is the one saved earlier in this test.
    ruim.produtos.push_back(item("0001", "-1", "10"));
    EXPECT_THROW(grava_prevenda(db, ruim), db::Error);
    EXPECT_EQ(conta_pv(db, "prevenda"), 1);

    // the status alone; then the delete takes service lines too
    conclui_prevenda(db, 1, qpv("000001"));
    // conclui_prevenda is given the company and the number, not the id; the ticket is read back by
    // its id to check that the same one was changed.
    EXPECT_EQ(le_prevenda(db, e.id)->texto("STATUS"), "Concluído");
    exclui_prevenda(db, 1, e.id);
    // Counts are never negative, so a sum of 0 means that each of the three tables is empty.
    EXPECT_EQ(conta_pv(db, "prevenda") + conta_pv(db, "iprevenda") + conta_pv(db, "iprevenda2"), 0);
    // The copy in memory still has its id, so the save treats it as an edit. With the row gone it
    // must throw and not quietly create the ticket again.
    EXPECT_THROW(grava_prevenda(db, e), db::Error) << "a ticket deleted meanwhile is not saved again by an edit";
}

// Two terminals saving new tickets at once get different numbers.
TEST_F(PreVendaTest, TwoTerminalsNeverShareANumber)
{
    auto b = segundoTerminal();
    PreVenda pa = nova(), pb = nova();
    inclui(pa, item("0001", "1", "10"));
    // Added without the stock check. The save works out line totals itself, as the last test of
    // this group shows, so the line can go in as item() makes it.
    pb.produtos.push_back(item("0001", "1", "10"));
    pb.totais.prod = pb.produtos[0].total;
    {
        // Both saves run before this unit is concluded. If the second terminal took its number
        // only from the tickets it can see committed, it could find none and choose 000001 as
        // well.
        db::Unidade a(db);
        grava_prevenda(db, pa);
        grava_prevenda(*b, pb);
        a.conclui();
    }
    EXPECT_EQ(pa.codigo(), "000001");
    EXPECT_EQ(pb.codigo(), "000002");
    EXPECT_EQ(conta_pv(db, "iprevenda where nprevenda = '000002'"), 1);
}

// Covers the lookups by typed code: whatever the user types is treated as a value to compare, so
// text that would mean something in SQL finds nothing.
TEST_F(PreVendaTest, ClientAndSellerByCode)
{
    // All three client codes end in "010". The lowest, 0010, is inactive and passed over, which
    // leaves 1010 ahead of 2010.
    const auto c = prevendas::cliente_por_codigo(db, 1, qpv("010"));
    ASSERT_TRUE(c);
    EXPECT_EQ(c->cod, "1010") << "the lowest code not inactive";
    // The percent sign is a wildcard in a LIKE; taken as one it would return some client, so it
    // must find none.
    EXPECT_FALSE(prevendas::cliente_por_codigo(db, 1, qpv("%")));
    EXPECT_FALSE(prevendas::cliente_por_codigo(db, 1, qpv("' or 1=1 --")));
    sql_pv(db, "insert into funcionarios (idfuncionario, empresa, nome, vendedor) values (7, 1, 'ANA', 'Sim')");
    sql_pv(db, "insert into funcionarios (idfuncionario, empresa, nome, vendedor) values (8, 1, 'BIA', 'Não')");
    // The seller is found by id, and only if the vendedor column says so: 8 is on file but marked
    // "Não". A text that is not just a number finds no one.
    EXPECT_EQ(vendedor(db, 1, qpv("7")).value_or(QString()), "ANA");
    EXPECT_FALSE(vendedor(db, 1, qpv("8")));
    EXPECT_FALSE(vendedor(db, 1, qpv("7 or 1=1")));
    const auto pr = prevendas::produto_por_barras(db, 1, qpv("790"));
    ASSERT_TRUE(pr);
    // Barcode 790 is the product priced 20, 18 and 16, and "Atacado" is the second table. A table
    // name that is none of the three gives no price instead of falling back to the first.
    EXPECT_EQ(prevendas::preco_produto(*pr, qpv("Atacado"), cfg).value_or(Decimal()), dpv("18"));
    EXPECT_FALSE(prevendas::preco_produto(*pr, qpv("Outra"), cfg));
}

// The list: period only with the initial date, seller, client part, number ending; the lookup:
// open tickets only.
TEST_F(PreVendaTest, ListAndLookupSearches)
{
    for (const char* s : {
             "insert into prevenda (idprevenda, empresa, codigo, data, nomecliente, idvendedor, status, ficha)"
             " values (1, 1, '000001', '2026-05-01', 'MARIA SOUZA', 7, 'Aberto', '5')",
             "insert into prevenda (idprevenda, empresa, codigo, data, nomecliente, idvendedor, status)"
             " values (2, 1, '000002', '2026-05-20', 'JOSE', 8, 'Concluído')",
             "insert into prevenda (idprevenda, empresa, codigo, data, nomecliente, idvendedor, status)"
             " values (3, 1, '000012', '2026-06-02', 'ANA MARIA', 7, 'Aberto')",
             "insert into prevenda (idprevenda, empresa, codigo, data, nomecliente, status) values (4, 2, '000001', '2026-05-01', 'X', 'Aberto')",
         })
        sql_pv(db, s);
    // Runs a search and joins the ticket numbers it finds. An "order by" is added to the SQL, so
    // the text from the search functions must not end in one of its own.
    const auto codigos = [&](const db::Consulta& c) {
        QStringList r;
        for (const QVariantMap& l : db::le_linhas(db, c.sql + qpv(" order by codigo"), c.parametros))
            r << l.value(qpv("CODIGO")).toString();
        return r.join(u',');
    };
    struct Caso
    {
        FiltroLista f;
        const char* esperado;
    };
    // The company is fixed at 1, so ticket 000001 of company 2 must not show up in any result; it
    // would appear as a second 000001.
    const auto f = [](QDate inicio, QDate fim, QVariant vendedor, const char* cliente, const char* numero) {
        return FiltroLista{1, inicio, fim, vendedor, qpv(cliente), qpv(numero)};
    };
    // With a final date alone the period is ignored, so the June ticket 000012 is listed although
    // the date is 2 May. "maria" is found in any case and anywhere in the name. "2" is compared
    // with the end of the number and finds 000002 and 000012, while "%" is taken literally and
    // finds nothing.
    const Caso casos[] = {
        {f({}, {}, {}, "", ""), "000001,000002,000012"},
        {f(QDate(2026, 5, 1), QDate(2026, 5, 31), {}, "", ""), "000001,000002"},
        {f(QDate(), QDate(2026, 5, 2), {}, "", ""), "000001,000002,000012"},
        {f({}, {}, 7, "", ""), "000001,000012"},
        {f({}, {}, {}, "maria", ""), "000001,000012"},
        {f({}, {}, {}, "", "2"), "000002,000012"},
        {f({}, {}, {}, "", "%"), ""},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(codigos(consulta_lista(c.f)), qpv(c.esperado)) << c.esperado;
    // Ticket 000002 is "Concluído" and drops out here, though the list above includes it. Of the
    // two open ones only 000012 is dated 2 June 2026.
    EXPECT_EQ(codigos(consulta_busca({1, {}, 0, {}})), "000001,000012") << "only open tickets";
    EXPECT_EQ(codigos(consulta_busca({1, QDate(2026, 6, 2), 0, {}})), "000012");
    EXPECT_EQ(codigos(consulta_busca({1, {}, 2, qpv("souza")})), "000001");
}

// A database made before the ticket editor: its ticket table gains the columns and keys.
TEST_F(PreVendaTest, OlderDatabaseGetsTheTicketColumns)
{
    // iprevenda2 is dropped and not created again by the test, so the service line saved below
    // depends on the upkeep creating the table. prevenda comes back in an older shape, without the
    // codigo column.
    for (const char* s : {"drop table prevenda", "drop table iprevenda2"}) {
        sql_pv(db, s);
        db.transaction().commitRetaining();
    }
    sql_pv(db, "create table prevenda (idprevenda integer not null primary key, empresa integer, nprevenda varchar(20), datacad date)");
    db.transaction().commitRetaining();
    // The scripts must be registered before garante_estrutura, which applies them and returns how
    // many changes it made.
    registra_scripts_do_banco();
    EXPECT_GT(garante_estrutura(db), 20);
    PreVenda p = nova();
    inclui(p, item("0001", "1", "10"));
    inclui_servico(p, item("S1", "1", "50"));
    // The save writes the ticket, a product line and a service line, so it fails if a needed
    // column is still absent: 10 + 50 = 60.
    grava_prevenda(db, p);
    EXPECT_EQ(le_prevenda(db, p.id)->totais.total, dpv("60"));
    // A second run finds nothing left to do. The upkeep has to be repeatable, or it would change
    // the structure again each time it is called.
    EXPECT_EQ(garante_estrutura(db), 0);
}

} // namespace

// The save checks the whole ticket and refuses, in the system's words, what it cannot hold,
// writing nothing anywhere; the sums it stores are its lines' own. A ticket needs no client nor
// seller: one without them is saved.
TEST_F(PreVendaTest, ASaveRefusesBadValuesWritingNothingAndStoresTheSumsOfItsLines)
{
    // 2 × 0001 at 10,00 and a service of 50,00
    const auto valida = [&] {
        // The valid starting point for each case: 20 of products and 50 of service, 70 in all. A
        // new ticket is built per call, so one case's change does not reach the next.
        PreVenda p = nova();
        inclui(p, item("0001", "2", "10"));
        inclui_servico(p, item("S1", "1", "50"));
        return p;
    };
    // Wraps a change to the first product line and then brings its total and the ticket's sums up
    // to date, so the bad value is the only thing wrong. The change is captured by copy because
    // the returned function outlives the argument.
    const auto linha = [](const std::function<void(Linha&)>& muda) {
        return [muda](PreVenda& p) {
            muda(p.produtos.at(0));
            p.produtos[0].total = p.produtos[0].bruto() - p.produtos[0].descv;
            p.totais.prod = documentos::soma(p.produtos);
            p.totais.somatotal();
        };
    };
    const QString neg = qpv("não pode ser menor que zero.");
    // Each case pairs one change with the exact message expected. The text names the line by
    // position and code, then the field as the screen labels it, so a wrong field or line fails
    // the comparison too.
    const struct
    {
        const char* caso;
        // The amounts follow the percentages: 150 % of the line's 20 is 30, and 150 % of the
        // ticket's 70 is 105. A discount of 100 over 70 is about 143 %, so it is refused as a
        // percentage, and a surcharge of −5 likewise gives a negative one. The quantity of 1e15 is
        // over the limit already, before it is multiplied.
        std::function<void(PreVenda&)> muda;
        QString texto;
    } casos[] = {
        {"quantity -3", linha([](Linha& l) { l.qtde = -3; }), qpv("Produto 1 (0001): Valor inválido em \"Qtde\": ") + neg},
        {"price -10", linha([](Linha& l) { l.valor = -10; }), qpv("Produto 1 (0001): Valor inválido em \"Unitário\": ") + neg},
        {"service price -50", [](PreVenda& p) { p.servicos.at(0).valor = -50; p.servicos[0].total = -50; },
         qpv("Serviço 1 (S1): Valor inválido em \"Unitário\": ") + neg},
        {"line discount 150 %", linha([](Linha& l) { l.descp = 150; l.descv = 30; }),
         qpv("Produto 1 (0001): Percentual inválido em \"% Desc.\": informe um valor de 0 a 100.")},
        {"overall discount 150 %", [](PreVenda& p) { p.totais.descp = 150; p.totais.desc = 105; p.totais.somatotal(); },
         qpv("Percentual inválido em \"Desconto %\": informe um valor de 0 a 100.")},
        {"discount 100 over 70, a total below zero", [](PreVenda& p) { desconto_valor(p, dpv("100")); },
         qpv("Percentual inválido em \"Desconto %\": informe um valor de 0 a 100.")},
        {"negative surcharge", [](PreVenda& p) { acrescimo_valor(p, dpv("-5")); },
         qpv("Valor inválido em \"Acréscimo %\": ") + neg},
        {"1e15 × 1e15", linha([](Linha& l) { l.qtde = dpv("1000000000000000"); l.valor = l.qtde; }),
         qpv("Produto 1 (0001): Valor inválido em \"Qtde\": acima do limite de 9.223.372.036.854,77.")},
        {"dated 1800", [](PreVenda& p) { p.cab[qpv("DATA")] = QDate(1800, 1, 1); },
         qpv("Data inválida em \"DATA\": 01/01/1800. Informe uma data de 01/01/1900 a 31/12/2099.")},
        {"dated 2100", [](PreVenda& p) { p.cab[qpv("DATA")] = QDate(2100, 1, 1); },
         qpv("Data inválida em \"DATA\": 01/01/2100. Informe uma data de 01/01/1900 a 31/12/2099.")},
    };
    // Taken once, before the loop, so a row left behind by one case would also show up in those
    // after it.
    const auto antes = contagem_tabelas(db);
    for (const auto& k : casos) {
        PreVenda p = valida();
        // The ticket must be accepted before the change; otherwise the refusal below could come
        // from something else.
        ASSERT_EQ(valida_prevenda(db, p), QString()) << k.caso;
        k.muda(p);
        EXPECT_EQ(valida_prevenda(db, p), k.texto) << k.caso;
        try {
            grava_prevenda(db, p);
            // Reached only if the save returned normally, which would mean that a bad ticket was
            // stored. The check and the save must give the same text.
            ADD_FAILURE() << k.caso << " was saved";
        } catch (const db::Error& e) {
            EXPECT_EQ(e.message(), k.texto) << k.caso;
        }
        EXPECT_TRUE(p.novo()) << k.caso;
        EXPECT_EQ(tabelas_alteradas(antes, contagem_tabelas(db)), QStringList()) << k.caso;
    }

    // sums and line totals handed in are not stored; no client, no seller: saved
    PreVenda p = valida();
    p.cab[qpv("IDVENDEDOR")] = QVariant();
    p.cab[qpv("NOMEVENDEDOR")] = QString();
    // Deliberately wrong sums. The save must work them out from quantity, price and discount and
    // ignore what it is handed.
    p.totais.prod = p.totais.serv = p.totais.sub = p.totais.total = dpv("999");
    p.produtos.at(0).total = p.servicos.at(0).total = dpv("999");
    grava_prevenda(db, p);
    // No condition is needed to pick the row: the refused cases wrote nothing, so this is the only
    // ticket with lines.
    EXPECT_EQ(db::scalar(db, qpv("select valortotal from iprevenda")).toString(), qpv("20"));
    EXPECT_EQ(db::scalar(db, qpv("select valortotal from iprevenda2")).toString(), qpv("50"));
    db::Query q(db, qpv("select totalprodutos, totalserv, totalsub, total from prevenda"));
    q.open();
    ASSERT_FALSE(q.eof());
    EXPECT_EQ(QStringList({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()}),
              QStringList({"20", "50", "70", "70"}));
    // The ticket in memory is corrected as well, from 999 to 70, so it agrees with what was
    // stored.
    EXPECT_EQ(p.totais.total, dpv("70"));
}
