/*
 * Checks the sales reports from two sides against one small set of orders: the queries behind the
 * filters and sort orders, and the dialogs whose buttons turn those queries into printed previews
 * or a chart. A base fixture fills orders, items, products and accounts, and the derived fixtures
 * add the costs, quantities, services or further orders their own report needs. Static helpers
 * start from a fixed filter, apply a case's change and build the query, so a case shows only what
 * differs. The expected figures are worked out from the inserted rows, so changing one of those
 * rows means recalculating them.
 */
#include "platform/report/Format.h"
#include "reports/vendas/GeraRelVendasForm.h"
#include "reports/vendas/GeraRelVendasLucroForm.h"
#include "reports/vendas/GeraRelProdVend2Form.h"
#include "reports/vendas/GeraRelProdVendForm.h"
#include "reports/vendas/GeraRelServVendForm.h"
#include "reports/vendas/GeraRelVendasGrForm.h"
#include "reports/vendas/PlanoContaRel.h"
#include "reports/vendas/relatorios_vendas.h"
#include "tests/reports/Apoio.h"
#include "platform/ui/Arquivos.h"
#include "tests/support/Controles.h"
#include "tests/support/Processo.h"
#include "tests/support/UiScript.h"

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QFileInfo>
#include <QPieSeries>
#include <QProcess>
#include <QRadioButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// Base data shared by the fixtures below. The derived classes add to these rows or update them but
// keep the order numbers, so a change here reaches the expected lists of nearly the whole suite.
class RelVendasTest : public RelTest
{
protected:
    void SetUp() override
    {
        RelTest::SetUp();
        // A fatal assertion inside the base SetUp only returns from that function, so it has to be
        // checked here before inserting into a database that may not have been set up.
        if (HasFatalFailure())
            return;
        // idvenda, empresa, nvenda, data, cliente code and name, seller, total, status, account, payment
        const char* pedidos[] = {
            "(1, 1, '000212', '2026-03-02', '10:00', '7', 'JOÃO D''AVILA', 1, 'ANA', 100.10, 'Faturado', '1.1 VENDAS BALCÃO', 'Dinheiro')",
            "(2, 1, '000312', '2026-03-05', '11:00', '8', 'MARIA SILVA', 2, 'BIA', 50.25, 'a Faturar', '1.2 VENDAS EXTERNAS', 'Boleto')",
            "(3, 1, '001200', '2026-03-10', '12:00', '9', 'PEDRO LIMA', 1, 'ANA', 30, 'Estornado', '2.1 OUTRAS', 'Cheque')",
            "(4, 1, '004512', '2026-03-31', '13:00', '999', 'SEM CADASTRO', 2, 'BIA', 20, 'Cancelado', null, 'Pix')",
            "(5, 2, '000005', '2026-03-15', '14:00', '7', 'CLIENTE DA FILIAL', 3, 'CAIO', 70, 'Faturado', '1.1 VENDAS BALCÃO', 'Pix')",
            "(6, 1, '000400', '2026-04-01', '15:00', '7', 'JOÃO D''AVILA', 1, 'ANA', 10, 'Faturado', '1.1 VENDAS BALCÃO', 'Pix')",
        };
        // The rows are chosen to sit on the edges of the filters. Order 004512 falls on the last
        // day of March and 000400 on the day after, 001200 contains "12" without ending in it, and
        // client 7 appears under another name in company 2. Four statuses occur, and 004512 has no
        // account. The texts go through fromUtf8 because they hold accented letters.
        for (const char* p : pedidos)
            exec(QStringLiteral("insert into vendas (idvenda, empresa, nvenda, datavenda, horavenda, idcliente, nomecli, idvendedor,"
                                " vendedor, totalvenda, status, planoconta, formapagto) values ")
                 + QString::fromUtf8(p));
        // the same code is another product, of another brand, in the other company
        for (const char* p : {"(1, 1, '000005', 'PARAFUSO', 'ACME')", "(2, 1, '000006', 'PORCA', 'OUTRA')",
                              "(3, 2, '000006', 'PORCA FILIAL', 'ACME')", "(4, 1, '000008', 'CAFÉ', 'GRÃO D''OR')"})
            exec(QStringLiteral("insert into produtos (idproduto, empresa, nprod, descricao, marca) values ") + QString::fromUtf8(p));
        // Order 000212 has two items of the same product, so a brand filter that joined the items
        // would list it twice. Order 004512 has no items at all, so it can appear in the order
        // listing but not in a listing of items.
        for (const char* i : {"(1, 1, '000212', '000005')", "(2, 1, '000212', '000005')", "(3, 1, '000312', '000006')",
                              "(4, 1, '001200', '000008')", "(5, 2, '000005', '000006')"})
            exec(QStringLiteral("insert into ivendas (idivenda, empresa, nvenda, nprod) values ") + QString::fromUtf8(i));
        // Account 10 is the parent and 11 its only registered child. The order account "1.2 VENDAS
        // EXTERNAS" deliberately has no row here, yet the filter by account 10 must still find its
        // order.
        exec(QStringLiteral("insert into planodeconta (idplanoconta, idcontamae, codhierarquia, descricao, tipo) values "
                            "(10, null, '1', '1 RECEITAS', 'Receitas')"));
        exec(QStringLiteral("insert into planodeconta (idplanoconta, idcontamae, codhierarquia, descricao, tipo) values "
                            "(11, 10, '1.1', '1.1 VENDAS BALCÃO', 'Receitas')"));
    }

    // The starting point of the order cases: company 1, all of March 2026, sorted by date. Status,
    // number, client, seller, brand and account stay at their defaults, which must mean no filter,
    // since the unchanged case expects the four March orders of all statuses.
    static FiltroVendas marco()
    {
        FiltroVendas f;
        f.empresas = {1};
        f.de = QDate(2026, 3, 1);
        f.ate = QDate(2026, 3, 31);
        f.ordem = 2;
        return f;
    }
    // Applies one case's change to a fresh copy of the March filter and returns the query built
    // from it. As the copy is new on each call, cases cannot influence one another.
    static db::Consulta com(const std::function<void(FiltroVendas&)>& muda)
    {
        FiltroVendas f = marco();
        muda(f);
        return relatorio_vendas(f);
    }
};

// Each row gives a title, a query, the column to read and the values expected from it in that
// order, so the table checks sorting as well as filtering. An empty list means the query must run
// and find nothing, which is how the cases with a quote show that the text does not break the
// statement.
TEST_F(RelVendasTest, TheListingsFiltersFindTheirOrders)
{
    // Numbers and brands match by their ending: " 12 " loses its spaces and finds 000212, 000312
    // and 004512 but not 001200, and "D'OR" finds "GRÃO D'OR" while "GRÃO" finds nothing. The
    // brand must be looked up with the item's company. Code 000006 is ACME only in company 2, so
    // order 000312 of company 1, which sells that code, must stay out of the ACME case. Without a
    // first date the last date is ignored too, which lets in 000400 of 1 April.
    confere_consultas({
        {"any status, by date", com([](FiltroVendas&) {}), "NVENDA", {"000212", "000312", "001200", "004512"}},
        {"billed only", com([](FiltroVendas& f) { f.status = QStringLiteral("Faturado"); }), "NVENDA", {"000212"}},
        {"number ending in 12", com([](FiltroVendas& f) { f.numero = QStringLiteral(" 12 "); }), "NVENDA", {"000212", "000312", "004512"}},
        {"a quote in the number", com([](FiltroVendas& f) { f.numero = QStringLiteral("1'2"); }), "NVENDA", {}},
        {"part of the client's name, with a quote", com([](FiltroVendas& f) { f.cliente = QStringLiteral("d'avila"); }), "NVENDA", {"000212"}},
        {"seller", com([](FiltroVendas& f) { f.vendedor = 1; }), "NVENDA", {"000212", "001200"}},
        {"brand of two items of one order, counted once; the other company's product of that code aside",
         com([](FiltroVendas& f) { f.marca = QStringLiteral("ACME"); }), "NVENDA", {"000212"}},
        {"brand ending with a quoted text", com([](FiltroVendas& f) { f.marca = QStringLiteral("D'OR"); }), "NVENDA", {"001200"}},
        {"brand is not a prefix", com([](FiltroVendas& f) { f.marca = QStringLiteral("GRÃO"); }), "NVENDA", {}},
        {"an account and those under it", com([](FiltroVendas& f) { f.planoconta = 10; }), "NVENDA", {"000212", "000312"}},
        {"a leaf account", com([](FiltroVendas& f) { f.planoconta = 11; }), "NVENDA", {"000212"}},
        {"every company", com([](FiltroVendas& f) { f.empresas.clear(); }), "NVENDA", {"000212", "000312", "001200", "000005", "004512"}},
        {"no first date: no date filter", com([](FiltroVendas& f) { f.de = {}; }), "NVENDA",
         {"000212", "000312", "001200", "004512", "000400"}},
        {"by number", com([](FiltroVendas& f) { f.ordem = 1; }), "NVENDA", {"000212", "000312", "001200", "004512"}},
        {"by client", com([](FiltroVendas& f) { f.ordem = 3; }), "NOMECLI", {"JOÃO D'AVILA", "MARIA SILVA", "PEDRO LIMA", "SEM CADASTRO"}},
    });
}

// Drives one dialog through three searches in a row. The fields keep their contents between
// clicks, so each step builds on the one before: first all statuses in March, then no first date
// and a client, then an account on top of those.
TEST_F(RelVendasTest, TheListingTotalsThreeStatusesAndPrintsTheDateFilter)
{
    Previas previas(pasta());
    TGeraRelVendasForm f;
    f.defineEmpresa(QStringLiteral("1"), QStringLiteral("EMPRESA MODELO"));
    ASSERT_TRUE(abre(f));
    EXPECT_EQ(achar<QComboBox>(f, "sRadioGroup1")->currentText(), QStringLiteral("Faturado"));
    EXPECT_EQ(achar<QLineEdit>(f, "sEdit7")->text(), QStringLiteral("RELATÓRIO DE PEDIDOS DE VENDA"));
    // The dialog opens on "Faturado", which would leave only order 000212 in March. The three
    // totals need the other statuses as well.
    achar<QComboBox>(f, "sRadioGroup1")->setCurrentIndex(0); // "Todos"
    achar<QLineEdit>(f, "sDateEdit1")->setText(QStringLiteral("01/03/2026"));
    achar<QLineEdit>(f, "sDateEdit2")->setText(QStringLiteral("31/03/2026"));
    achar<QPushButton>(f, "sBitBtn1")->click();
    ASSERT_EQ(previas.docs.size(), 1u);
    QString t = previas.texto();
    // The texts are listed in the order they should be printed: title, filter line, rows by date,
    // then the company and its totals. The cancelled order prints its row of R$ 20,00 but goes
    // into none of the three totals, so they add up to 180,35 although the rows add up to 200,35.
    EXPECT_TRUE(emOrdem(t, {QStringLiteral("RELATÓRIO DE PEDIDOS DE VENDA"), QStringLiteral("FILTRO POR DATA DO PEDIDO: 01/03/2026 à 31/03/2026"),
                            QStringLiteral("1 000212 02/03/2026 - 10:00 7 JOÃO D'AVILA ANA R$ 100,10 Faturado"),
                            QStringLiteral("000312"), QStringLiteral("001200"),
                            QStringLiteral("1 004512 31/03/2026 - 13:00 999 SEM CADASTRO BIA R$ 20,00 Cancelado"),
                            QStringLiteral("EMPRESA: 1 - EMPRESA MODELO"), QStringLiteral("TOTAL A FATURAR: R$ 50,25"), QStringLiteral("TOTAL FATURADO: R$ 100,10"),
                            QStringLiteral("TOTAL ESTORNADO: R$ 30,00")}))
        << t.toStdString();

    // without a first date: no filter line, every date
    achar<QLineEdit>(f, "sDateEdit1")->clear();
    // The lower case text must still find "JOÃO D'AVILA". With the dates out of play his two
    // billed orders count, 100,10 of March and 10,00 of April, giving 110,10, and the other two
    // totals print as zero instead of disappearing.
    achar<QLineEdit>(f, "sEdit4")->setText(QStringLiteral("d'avila"));
    achar<QPushButton>(f, "sBitBtn1")->click();
    t = previas.texto();
    // The first preview did have this line, so the check also relies on texto() giving the text of
    // the latest preview alone.
    EXPECT_FALSE(t.contains(QStringLiteral("FILTRO POR DATA"))) << t.toStdString();
    EXPECT_TRUE(emOrdem(t, {QStringLiteral("000212"), QStringLiteral("000400"), QStringLiteral("TOTAL A FATURAR: R$ 0,00"),
                            QStringLiteral("TOTAL FATURADO: R$ 110,10"), QStringLiteral("TOTAL ESTORNADO: R$ 0,00")}))
        << t.toStdString();

    // an account picked counts only while ticked
    f.findChild<PlanoContaRel*>()->recebe_planoconta(999, QStringLiteral("9 NENHUMA"));
    // Account 999 has no row in planodeconta and no order uses it. While the box is not ticked it
    // must change nothing, so 000400 is still printed.
    achar<QPushButton>(f, "sBitBtn1")->click();
    EXPECT_TRUE(previas.texto().contains(QStringLiteral("000400")));
    // Once ticked, the unknown account must match no order. Falling back to no account filter
    // would bring 000400 and the 110,10 back.
    achar<QCheckBox>(f, "sCheckBox1")->setChecked(true);
    achar<QPushButton>(f, "sBitBtn1")->click();
    t = previas.texto();
    EXPECT_FALSE(t.contains(QStringLiteral("000400"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("TOTAL FATURADO: R$ 0,00"))) << t.toStdString();
}

// The list is built from grupofin, keeping only rows of type MARC that belong to the form's
// company. Of the four rows inserted, 902 fails on the company and 903 on the type. The empty
// first entry lets the user search without a brand.
TEST_F(RelVendasTest, TheBrandListHoldsTheCurrentCompanysBrands)
{
    for (const char* g : {"(900, 'ACME', 'MARC', 1)", "(901, 'BRAVO', 'MARC', 1)", "(902, 'DA FILIAL', 'MARC', 2)", "(903, 'VENDAS', 'DEPTO', 1)"})
        exec(QStringLiteral("insert into grupofin (idgrupo, descricao, tipo, empresa) values ") + QString::fromUtf8(g));
    TGeraRelVendasForm f;
    f.defineEmpresa(QStringLiteral("1"), QStringLiteral("EMPRESA MODELO"));
    ASSERT_TRUE(abre(f));
    auto* marcas = achar<QComboBox>(f, "sComboBox1");
    QStringList itens;
    for (int i = 0; i < marcas->count(); ++i)
        itens << marcas->itemText(i);
    EXPECT_EQ(itens, (QStringList{"", "ACME", "BRAVO"}));
    tela(f, QStringLiteral("relatorio_vendas"), true);
}

// Adds groups and costs for the profit report. Only items 1, 2 and 6 belong to a billed order of
// company 1, and item 6 is the one without a cost.
class RelVendasLucroTest : public RelVendasTest
{
protected:
    void SetUp() override
    {
        RelVendasTest::SetUp();
        if (HasFatalFailure())
            return;
        // The updates go by product code alone, so both companies' 000006 end up in FERRAGENS.
        exec(QStringLiteral("update produtos set grupo = 'FERRAGENS' where nprod in ('000005', '000006')"));
        exec(QStringLiteral("update produtos set grupo = 'ALIMENTOS' where nprod = '000008'"));
        // qtde, unit price, total, unit cost
        exec(QStringLiteral("update ivendas set descricao = 'PARAFUSO', qtde = 2, valorprod = 30, valortotal = 60, precocusto = 20 where idivenda = 1"));
        // The two items of the same product have different costs, so the report has to take the
        // cost from the item. Item 1 gives 60 - 2 x 20 = 20 and item 2 gives 30 - 1 x 25.5 = 4.5.
        exec(QStringLiteral("update ivendas set descricao = 'PARAFUSO', qtde = 1, valorprod = 30, valortotal = 30, precocusto = 25.5 where idivenda = 2"));
        // These items belong to orders that are not billed or to company 2. With a total of 99 and
        // a cost of 1, any of them slipping into the report of company 1 would visibly shift its
        // totals.
        exec(QStringLiteral("update ivendas set qtde = 1, valortotal = 99, precocusto = 1 where idivenda in (3, 4, 5)"));
        // no cost stored: neither cost nor profit
        exec(QStringLiteral("insert into ivendas (idivenda, empresa, nvenda, nprod, descricao, qtde, valorprod, valortotal) values "
                            "(6, 1, '000212', '000008', 'CAFÉ', 1, 40.1, 40.1)"));
    }
    // Starts from company 1, March and sort order 2, like the filter of the order listing, and
    // sets no status, because this report limits itself to billed orders.
    static db::Consulta lucro(const std::function<void(FiltroVendasLucro&)>& muda)
    {
        FiltroVendasLucro f;
        f.empresas = {1};
        f.de = QDate(2026, 3, 1);
        f.ate = QDate(2026, 3, 31);
        f.ordem = 2;
        muda(f);
        return relatorio_vendas_lucro(f);
    }
};

// The group must match in full, unlike the brand in the order listing, which matches by its
// ending. The number "1200" does fit order 001200, but that order is reversed, so the result is
// empty. An item without a cost gives an empty profit, not its whole price of 40.1.
TEST_F(RelVendasLucroTest, OnlyBilledOrdersItemsWithAnExactGroup)
{
    // The last case shows that sort order 4 goes by product code: items 1 and 2 have 000005, then
    // comes item 5 of company 2 with 000006, and item 6 with 000008 closes the list. That is why
    // order 000005 stands between two rows of 000212.
    confere_consultas({
        {"billed orders only", lucro([](FiltroVendasLucro&) {}), "IDIVENDA", {"1", "2", "6"}},
        {"exact group", lucro([](FiltroVendasLucro& f) { f.grupo = QStringLiteral("FERRAGENS"); }), "IDIVENDA", {"1", "2"}},
        {"a group's beginning is no group", lucro([](FiltroVendasLucro& f) { f.grupo = QStringLiteral("FERRA"); }), "IDIVENDA", {}},
        {"a quote in the group", lucro([](FiltroVendasLucro& f) { f.grupo = QStringLiteral("D'OR"); }), "IDIVENDA", {}},
        {"number ending", lucro([](FiltroVendasLucro& f) { f.numero = QStringLiteral("1200"); }), "IDIVENDA", {}},
        {"no cost, no profit", lucro([](FiltroVendasLucro& f) { f.grupo = QStringLiteral("ALIMENTOS"); }), "LUCRO", {""}},
        {"profit of each item", lucro([](FiltroVendasLucro& f) { f.grupo = QStringLiteral("FERRAGENS"); f.ordem = 1; }), "LUCRO", {"20", "4.5"}},
        {"every company", lucro([](FiltroVendasLucro& f) { f.empresas.clear(); f.ordem = 4; }), "NVENDA", {"000212", "000212", "000005", "000212"}},
    });
}

// Checks the dialog's group list and then the printed report. The list must leave out subgroups
// and other companies' groups, and it comes sorted, since ALIMENTOS was inserted after FERRAGENS
// but is expected first.
TEST_F(RelVendasLucroTest, TheProfitReportTotalsWhatHasACost)
{
    for (const char* g : {"(1, 'FERRAGENS', 'nao', 1)", "(2, 'ALIMENTOS', 'nao', 1)", "(3, 'PARAFUSOS', 'sim', 1)", "(4, 'FILIAL', 'nao', 2)"})
        exec(QStringLiteral("insert into grupos (idgrupo, grupo, subgrupo, empresa) values ") + QString::fromUtf8(g));
    Previas previas(pasta());
    TGeraRelVendasLucroForm f;
    f.defineEmpresa(QStringLiteral("1"), QStringLiteral("EMPRESA MODELO"));
    ASSERT_TRUE(abre(f));
    auto* grupos = achar<QComboBox>(f, "sComboBox1");
    QStringList itens;
    for (int i = 0; i < grupos->count(); ++i)
        itens << grupos->itemText(i);
    EXPECT_EQ(itens, (QStringList{"", "ALIMENTOS", "FERRAGENS"}));
    achar<QLineEdit>(f, "sDateEdit1")->setText(QStringLiteral("01/03/2026"));
    achar<QLineEdit>(f, "sDateEdit2")->setText(QStringLiteral("31/03/2026"));
    achar<QPushButton>(f, "sBitBtn1")->click();
    ASSERT_EQ(previas.docs.size(), 1u);
    const QString t = previas.texto();
    // Sales add up to 60 + 30 + 40,10 = 130,10, costs to 40 + 25,50 = 65,50 and profit to 20 +
    // 4,50 = 24,50. Sales minus costs would give 64,60, so the profit total must be summed from
    // the items' own profits, leaving CAFÉ out. The line break expected right after its R$ 40,10
    // proves that its cost and profit columns print empty.
    EXPECT_TRUE(emOrdem(t, {QStringLiteral("RELATÓRIO DE PRODUTOS VENDIDOS X LUCRO"),
                            QStringLiteral("FILTRO POR DATA DO PEDIDO: 01/03/2026 à 31/03/2026"),
                            QStringLiteral("EMP Nº PEDIDO DATA PEDIDO CÓDIGO PRODUTO QTDE VLR UNITÁRIO VLR TOTAL VLR CUSTO TOTAL CUSTO TOTAL LUCRO"),
                            QStringLiteral("1 000212 02/03/2026 000005 PARAFUSO 2 R$ 30,00 R$ 60,00 R$ 20,00 R$ 40,00 R$ 20,00"),
                            QStringLiteral("1 000212 02/03/2026 000005 PARAFUSO 1 R$ 30,00 R$ 30,00 R$ 25,50 R$ 25,50 R$ 4,50"),
                            QStringLiteral("1 000212 02/03/2026 000008 CAFÉ 1 R$ 40,10 R$ 40,10\n"),
                            QStringLiteral("TOTAL VENDAS: R$ 130,10"), QStringLiteral("TOTAL CUSTO: R$ 65,50"), QStringLiteral("TOTAL LUCRO: R$ 24,50")}))
        << t.toStdString();
    tela(f, QStringLiteral("relatorio_vendas_lucro"), true);
}

// Makes the two companies share product codes 000005 and 000006, so a grouping or join that
// forgets the company would mix their quantities. It also adds an item whose code has no product
// row.
class RelProdVendTest : public RelVendasTest
{
protected:
    void SetUp() override
    {
        RelVendasTest::SetUp();
        if (HasFatalFailure())
            return;
        exec(QStringLiteral("insert into produtos (idproduto, empresa, nprod, descricao, marca) values (5, 2, '000005', 'PARAFUSO FILIAL', null)"));
        // Runs after the insert above, so that PARAFUSO FILIAL of company 2 gets the group as
        // well.
        exec(QStringLiteral("update produtos set grupo = 'FERRAGENS' where nprod in ('000005', '000006')"));
        // The item loop that follows copies each description from the product of the same code and
        // company, so item 5 becomes PORCA FILIAL although it shares its code with PORCA.
        exec(QStringLiteral("update produtos set grupo = 'ALIMENTOS' where nprod = '000008'"));
        // id: qtde, total
        for (const auto& [id, qtde, total] : {std::tuple{1, 2.0, 60.0}, {2, 1.5, 45.0}, {3, 1.0, 10.0}, {4, 1.0, 5.0}, {5, 1.0, 7.0}})
            exec(QStringLiteral("update ivendas set qtde = :q, valorprod = 30, valortotal = :t, descricao = (select descricao from produtos p "
                                "where p.nprod = ivendas.nprod and p.empresa = ivendas.empresa) where idivenda = :id"),
                 {{QStringLiteral("q"), qtde}, {QStringLiteral("t"), total}, {QStringLiteral("id"), id}});
        // Only one item gets a note, so the printed list is checked with the notes column both
        // filled and empty.
        exec(QStringLiteral("update ivendas set obs = 'ENTREGAR CEDO' where idivenda = 1"));
        // Gives company 2 a second product in its one billed order. The item of code 000099
        // inserted next has 9 units worth 99, more than any valid product's quantity, so it would
        // head the list by quantity if it were not left out.
        exec(QStringLiteral("insert into ivendas (idivenda, empresa, nvenda, nprod, descricao, qtde, valorprod, valortotal) values "
                            "(7, 2, '000005', '000005', 'PARAFUSO FILIAL', 2, 7, 14)"));
        // its product row is gone
        exec(QStringLiteral("insert into ivendas (idivenda, empresa, nvenda, nprod, descricao, qtde, valorprod, valortotal) values "
                            "(8, 1, '000212', '000099', 'APAGADO', 9, 11, 99)"));
    }
    // Hides the inherited function of the same name and starts differently: no company is set,
    // which here means every company, and the status is already "Faturado". Cases about other
    // orders therefore have to clear the status first.
    static FiltroProdVend marco(const std::function<void(FiltroProdVend&)>& muda)
    {
        FiltroProdVend f;
        f.de = QDate(2026, 3, 1);
        f.ate = QDate(2026, 3, 31);
        f.status = QStringLiteral("Faturado");
        f.ordem = 4;
        muda(f);
        return f;
    }
    // Builds the query of single items, one row per item sold, without any grouping.
    static db::Consulta prod(const std::function<void(FiltroProdVend&)>& muda) { return relatorio_produtos_itens(marco(muda)); }
    // The grouped list's values of `coluna`, its items read and summed as "Gerar" does.
    static QStringList agrupados(const std::function<void(FiltroProdVend&)>& muda, const QString& coluna)
    {
        // The same filter goes to the query and to agrupa_produtos, which replaces the columns and
        // rows it is handed. Both need it, because the sort order and the group chosen also affect
        // the summing.
        const FiltroProdVend f = marco(muda);
        return valores_apos(relatorio_produtos_agrupados(f), coluna,
                            [&](QStringList& c, std::vector<QVariantList>& l) { agrupa_produtos(DM->Database, f, c, l); });
    }
};

// Covers the item list first and then the grouped list. The item list returns a row for each item,
// so 000212 appears twice under the ending "12", while 004512 fits that ending but has no items
// and is missing.
TEST_F(RelProdVendTest, ItemsAndProductsSoldOfTwoCompaniesSharingACode)
{
    confere_consultas({
        {"items of both companies, the one without a product row left out", prod([](FiltroProdVend&) {}), "NPROD",
         {"000005", "000005", "000005", "000006"}},
        {"order number ending in 12", prod([](FiltroProdVend& f) { f.status.clear(); f.numero = QStringLiteral("12"); }),
         "NVENDA", {"000212", "000212", "000312"}},
        {"product code ending in 6", prod([](FiltroProdVend& f) { f.status.clear(); f.produto = QStringLiteral("6"); }), "NVENDA",
         {"000312", "000005"}},
        {"a quote in the code", prod([](FiltroProdVend& f) { f.produto = QStringLiteral("0'5"); }), "NPROD", {}},
        {"exact group", prod([](FiltroProdVend& f) { f.status.clear(); f.grupo = QStringLiteral("ALIMENTOS"); }), "NVENDA", {"001200"}},
        {"a group's beginning is no group", prod([](FiltroProdVend& f) { f.grupo = QStringLiteral("FERRA"); }), "NVENDA", {}},
    });
    // The grouped cases keep the change to the filter instead of a finished query, because their
    // values exist only after the rows have been read and summed.
    struct Caso
    {
        const char* nome;
        std::function<void(FiltroProdVend&)> muda;
        const char* coluna;
        QStringList valores;
    };
    // Three rows remain after grouping by code and company: 000005 of company 1 with 2 + 1.5 = 3.5
    // units worth 60 + 45 = 105, 000005 of company 2 with 2 units worth 14, and 000006 of company
    // 2 with 1 unit worth 7. The first three cases read different columns of that same list, so
    // their values line up by position.
    const Caso casos[] = {
        {"grouped per product and company, by quantity", [](FiltroProdVend& f) { f.ordem = 6; }, "QTDE", {"3.5", "2", "1"}},
        {"...the companies of those rows", [](FiltroProdVend& f) { f.ordem = 6; }, "EMPRESA", {"1", "2", "2"}},
        {"...their values", [](FiltroProdVend& f) { f.ordem = 6; }, "VALORTOTAL", {"105", "14", "7"}},
        {"grouped by code", [](FiltroProdVend& f) { f.empresas = {2}; }, "NPROD", {"000005", "000006"}},
        {"by company", [](FiltroProdVend& f) { f.ordem = 0; }, "EMPRESA", {"1", "2", "2"}},
        {"by description", [](FiltroProdVend& f) { f.ordem = 5; }, "DESCRICAO", {"PARAFUSO", "PARAFUSO FILIAL", "PORCA FILIAL"}},
        {"the account of the orders", [](FiltroProdVend& f) { f.ordem = 4; f.empresas = {1}; }, "PLANOCONTA", {"1.1 VENDAS BALCÃO"}},
        {"exact group", [](FiltroProdVend& f) { f.status.clear(); f.grupo = QStringLiteral("ALIMENTOS"); }, "NPROD", {"000008"}},
        {"a group's beginning is no group", [](FiltroProdVend& f) { f.grupo = QStringLiteral("FERRA"); }, "NPROD", {}},
        {"client with a quote", [](FiltroProdVend& f) { f.cliente = QStringLiteral("d'avila"); }, "NPROD", {"000005"}},
        {"a quote in the code", [](FiltroProdVend& f) { f.produto = QStringLiteral("0'5"); }, "NPROD", {}},
    };
    for (const Caso& c : casos) {
        // Names the case in a failure message, since every case fails on the same line.
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(agrupados(c.muda, QString::fromLatin1(c.coluna)), c.valores);
    }
}

// Summed outside the engine, the grouped list gives what the engine's own grouping gives: the
// greatest description and account as the database collates them, an item counted once per
// product row of its code (a code registered twice doubles it; in a group only the rows of that
// group count), empty sums of empty quantities, and empty values first or last as it orders them.
TEST_F(RelProdVendTest, TheGroupedListSumsAsTheEngineWould)
{
    // With the next insert, code 000005 has three product rows in company 1, two of them in
    // FERRAGENS. Its items are therefore counted three times without a group filter and twice with
    // that one.
    exec(QStringLiteral("insert into produtos (idproduto, empresa, nprod, descricao, grupo) values (6, 1, '000005', 'PARAFUSO 2', 'FERRAGENS')"));
    exec(QStringLiteral("insert into produtos (idproduto, empresa, nprod, descricao, grupo) values (7, 1, '000005', 'PARAFUSO 3', 'OUTRO')"));
    // by code point "Á" would come after "B"; the database's collation puts it with the "A"s
    exec(QStringLiteral("update ivendas set descricao = 'PARAFUSO ÁGIL' where idivenda = 1"));
    // The trailing spaces are part of the test: this is the greatest description of the product
    // and must come back with them intact.
    exec(QStringLiteral("update ivendas set descricao = 'PARAFUSO BETA  ' where idivenda = 2"));
    exec(QStringLiteral("insert into produtos (idproduto, empresa, nprod, descricao) values (8, 1, '000009', 'SEM NOME')"));
    // The only item of 000009 has neither description nor quantity. Its group must show an empty
    // sum, not zero, and it is expected first by description and last by quantity.
    exec(QStringLiteral("insert into ivendas (idivenda, empresa, nvenda, nprod, descricao, qtde, valorprod, valortotal) values "
                        "(9, 1, '000212', '000009', null, null, 1, 1)"));
    // Together with the next item this gives two descriptions differing only in case. By code
    // point "porca" would be the greater, but "PORCA" is expected, as the database collates them.
    exec(QStringLiteral("insert into ivendas (idivenda, empresa, nvenda, nprod, descricao, qtde, valorprod, valortotal) values "
                        "(10, 1, '000212', '000006', 'porca', 1, 1, 1)"));
    exec(QStringLiteral("insert into ivendas (idivenda, empresa, nvenda, nprod, descricao, qtde, valorprod, valortotal) values "
                        "(11, 1, '000212', '000006', 'PORCA', 1, 1, 1)"));
    const auto um = [](FiltroProdVend& f) { f.empresas = {1}; };
    EXPECT_EQ(agrupados([&](FiltroProdVend& f) { um(f); f.ordem = 5; }, QStringLiteral("DESCRICAO")),
              (QStringList{"", "PARAFUSO BETA  ", "PORCA"}));
    // The 2 + 1.5 units of 000005 count three times, giving 10.5, and their 105 becomes 315 in the
    // next check. The two items of 000006 have a single product row and stay at 2. Item 3 has that
    // code too, but its order is not billed.
    EXPECT_EQ(agrupados([&](FiltroProdVend& f) { um(f); f.ordem = 6; }, QStringLiteral("QTDE")), (QStringList{"10.5", "2", ""}));
    EXPECT_EQ(agrupados([&](FiltroProdVend& f) { um(f); f.ordem = 6; }, QStringLiteral("VALORTOTAL")), (QStringList{"315", "2", "1"}));
    // Only two of the three product rows of 000005 are in FERRAGENS, so 3.5 becomes 7 and not
    // 10.5. Product 000009 has no group and drops out.
    EXPECT_EQ(agrupados([&](FiltroProdVend& f) { um(f); f.grupo = QStringLiteral("FERRAGENS"); f.ordem = 4; }, QStringLiteral("QTDE")),
              (QStringList{"7", "2"}));
    // the engine's own grouping of the same items, row for row
    const QString engine = QStringLiteral(
        "select v.nprod, max(v.descricao) descricao, sum(v.qtde) * (select count(*) from produtos p where p.nprod = v.nprod"
        " and p.empresa = v.empresa) qtde, max(x.planoconta) planoconta from ivendas v join vendas x on x.nvenda = v.nvenda"
        " and x.empresa = v.empresa where v.empresa = 1 and x.status = 'Faturado' and x.datavenda between '2026-03-01' and '2026-03-31'"
        " and exists (select 1 from produtos p where p.nprod = v.nprod and p.empresa = v.empresa) group by v.nprod, v.empresa order by 1");
    // Each row becomes one text with its fields parted by a bar, so a difference shows the whole
    // row. Null values turn into empty text here and in the list compared with it.
    QStringList doBanco;
    for (const QVariantMap& l : db::le_linhas(DM->Database, engine, {}))
        doBanco << l.value(QStringLiteral("NPROD")).toString() + u'|' + l.value(QStringLiteral("DESCRICAO")).toString() + u'|'
                       + l.value(QStringLiteral("QTDE")).toString() + u'|' + l.value(QStringLiteral("PLANOCONTA")).toString();
    // The grouped list is produced once for each column and the rows are put together again by
    // position. This works because sort order 4 goes by code, and within one company a code forms
    // a single group, so the four runs return the rows in the same order.
    const QStringList colunas[] = {agrupados([&](FiltroProdVend& f) { um(f); f.ordem = 4; }, QStringLiteral("NPROD")),
                                   agrupados([&](FiltroProdVend& f) { um(f); f.ordem = 4; }, QStringLiteral("DESCRICAO")),
                                   agrupados([&](FiltroProdVend& f) { um(f); f.ordem = 4; }, QStringLiteral("QTDE")),
                                   agrupados([&](FiltroProdVend& f) { um(f); f.ordem = 4; }, QStringLiteral("PLANOCONTA"))};
    QStringList nossas;
    for (qsizetype i = 0; i < colunas[0].size(); ++i)
        nossas << colunas[0][i] + u'|' + colunas[1][i] + u'|' + colunas[2][i] + u'|' + colunas[3][i];
    EXPECT_EQ(nossas, doBanco);
}

// A product's items summed past what a double holds to the cent keep the exact figure, which
// prints whole and orders the list by its size; a sum a double holds stays the number it was.
TEST_F(RelProdVendTest, TheGroupedListSumsPastADoublesDigitsExactly)
{
    // The amount is 922337203685477 cents. Ten thousand of them make 9223372036854770000, still
    // below the signed 64-bit maximum of 9223372036854775807, and one more brings the sum to
    // 9224294374058455477, which is past it. This is why the loop adds 10001 rows.
    const double limite = 9223372036854.77;
    QStringList colunas{QStringLiteral("NPROD"), QStringLiteral("DESCRICAO"), QStringLiteral("QTDE"), QStringLiteral("VALORTOTAL"),
                        QStringLiteral("EMPRESA"), QStringLiteral("PLANOCONTA")};
    // The small product is put in first, so finding it second afterwards proves that the rows were
    // sorted by the summed quantity.
    std::vector<QVariantList> linhas{{QStringLiteral("000006"), QStringLiteral("PORCA"), 2.0, 1.5, 1, QVariant()}};
    for (int i = 0; i < 10001; ++i)
        linhas.push_back({QStringLiteral("000005"), QStringLiteral("PARAFUSO"), limite, limite, 1, QVariant()});
    FiltroProdVend f;
    f.ordem = 6; // by quantity, the largest first
    // Works on the two lists in place: 10002 item rows go in and one row per product comes out.
    agrupa_produtos(DM->Database, f, colunas, linhas);
    ASSERT_EQ(linhas.size(), 2u);
    EXPECT_EQ(linhas[0][0].toString(), QStringLiteral("000005"));
    EXPECT_EQ(report::formatValue(linhas[0][2], QStringLiteral("#,##0.###")), QStringLiteral("92.242.943.740.584.554,77"));
    EXPECT_EQ(report::formatValue(linhas[0][3], QStringLiteral("R$ #,##0.00")), QStringLiteral("R$ 92.242.943.740.584.554,77"));
    // The other product has a single row, so its sum must still equal the plain number 1.5.
    EXPECT_EQ(linhas[1][3], QVariant(1.5));
    // The footer must also accept the exact figures that the grouping leaves in the rows:
    // 92.242.943.740.584.554,77 plus 1,50 ends in 556,27.
    EXPECT_EQ(totais_itens(colunas, linhas).valor, QStringLiteral("R$ 92.242.943.740.584.556,27"));
}

// The quantity is summed first, then rounded to a whole number and padded to two digits: 2 + 1.5 =
// 3.5 gives "04", no rows give "00", and 120 keeps its three digits.
TEST_F(RelProdVendTest, QuantityTotalsInWholeUnitsAndTheFilterLines)
{
    struct Caso
    {
        std::vector<double> qtdes;
        const char* esperado;
    };
    for (const Caso& c : {Caso{{2, 1.5}, "04"}, Caso{{7}, "07"}, Caso{{}, "00"}, Caso{{120}, "120"}}) {
        std::vector<QVariantList> linhas;
        for (double q : c.qtdes)
            linhas.push_back({q, 1.005});
        EXPECT_EQ(totais_itens({QStringLiteral("QTDE"), QStringLiteral("VALORTOTAL")}, linhas).quantidade, QString::fromLatin1(c.esperado));
    }
    EXPECT_EQ(filtro_itens(QDate(2026, 3, 1), QDate(2026, 3, 31), QStringLiteral("ana")),
              QStringLiteral("Filtro por data do pedido: 01/03/2026 à 31/03/2026 - Cliente: ana"));
    // Without a first date the date part disappears, but the separator before the client stays, so
    // the text starts with " - ". With no client either, the line is empty.
    EXPECT_EQ(filtro_itens({}, QDate(2026, 3, 31), QStringLiteral("ana")), QStringLiteral(" - Cliente: ana"));
    EXPECT_EQ(filtro_itens({}, QDate(2026, 3, 31)), QString());
}

// The footers add the stored values, then round: three rows of 0,255 total 0,77, not three 0,26.
TEST(TotaisVendasItens, AddTheStoredValuesThenRound)
{
    // Columns are found by name, so the rows need only the two that the totals read. 0.255 three
    // times makes 0.765 and rounds to 0,77, and 0.125 twice makes exactly 0,25, where rounding
    // each one up first would give 0,26. The cancelled 9.0 must not show up in any total.
    const QStringList colunas{QStringLiteral("STATUS"), QStringLiteral("TOTALVENDA")};
    const std::vector<QVariantList> pedidos{{QStringLiteral("a Faturar"), 0.255}, {QStringLiteral("a Faturar"), 0.255},
                                            {QStringLiteral("a Faturar"), 0.255}, {QStringLiteral("Faturado"), 1.005},
                                            {QStringLiteral("Faturado"), 1.005},  {QStringLiteral("Estornado"), 0.125},
                                            {QStringLiteral("Estornado"), 0.125}, {QStringLiteral("Cancelado"), 9.0}};
    const TotaisVendas t = totais_vendas(colunas, pedidos);
    EXPECT_EQ(t.aFaturar, QStringLiteral("R$ 0,77"));
    EXPECT_EQ(t.faturado, QStringLiteral("R$ 2,01"));
    EXPECT_EQ(t.estornado, QStringLiteral("R$ 0,25"));

    // The quantities add up to exactly 3, and the single digit is padded to "03".
    const std::vector<QVariantList> itens{{1.25, 0.255}, {1.25, 0.255}, {0.5, 0.255}};
    const TotaisItens i = totais_itens({QStringLiteral("QTDE"), QStringLiteral("VALORTOTAL")}, itens);
    EXPECT_EQ(i.quantidade, QStringLiteral("03"));
    EXPECT_EQ(i.valor, QStringLiteral("R$ 0,77"));
}

// Ten thousand and one orders or items at the limit total past what 64 bits of cents hold: the
// footers print the exact figure, and past exact reach say so, never fail or print another figure.
TEST(TotaisVendasItens, TotalsPastSixtyFourBitsPrintExact)
{
    const double limite = 9223372036854.77;
    // One row more than ten thousand is what takes the sum in cents past the signed 64-bit range.
    const std::vector<QVariantList> pedidos(10001, QVariantList{QStringLiteral("Faturado"), limite});
    const TotaisVendas t = totais_vendas({QStringLiteral("STATUS"), QStringLiteral("TOTALVENDA")}, pedidos);
    EXPECT_EQ(t.faturado, QStringLiteral("R$ 92.242.943.740.584.554,77"));
    EXPECT_EQ(t.aFaturar, QStringLiteral("R$ 0,00"));

    const QStringList colunas{QStringLiteral("QTDE"), QStringLiteral("VALORTOTAL")};
    const TotaisItens i = totais_itens(colunas, std::vector<QVariantList>(10001, QVariantList{limite, limite}));
    // The quantity is the same sum rounded to whole units, so ,77 lifts the last digit from 4 to
    // 5. Unlike the value, it prints without thousands separators.
    EXPECT_EQ(i.quantidade, QStringLiteral("92242943740584555"));
    EXPECT_EQ(i.valor, QStringLiteral("R$ 92.242.943.740.584.554,77"));
    // Adding 1 to 1e300 is beyond what the exact sum covers, so the footer prints a fixed text in
    // place of a number.
    const TotaisItens fora = totais_itens(colunas, {{1.0, 1e300}, {1.0, 1.0}});
    EXPECT_EQ(fora.valor, QStringLiteral("fora do alcance"));
}

// Prints both layouts from one dialog. The item list is landscape with nine columns, and the
// grouped list is portrait with five. A click adds one preview, so the count is checked before
// looking at the page orientation of the newest.
TEST_F(RelProdVendTest, TheItemListAndTheGroupedListPrintTheirTotals)
{
    Previas previas(pasta());
    TGeraRelProdVendForm f;
    f.defineEmpresa(QStringLiteral("1"), QStringLiteral("EMPRESA MODELO"));
    ASSERT_TRUE(abre(f));
    achar<QLineEdit>(f, "sDateEdit1")->setText(QStringLiteral("01/03/2026"));
    achar<QLineEdit>(f, "sDateEdit2")->setText(QStringLiteral("31/03/2026"));
    achar<QPushButton>(f, "sBitBtn1")->click();
    ASSERT_EQ(previas.docs.size(), 1u);
    EXPECT_TRUE(previas.docs[0].landscape());
    QString t = previas.texto();
    // The total of 105,00 comes from the two PARAFUSO items alone. The 10 of order 000312 and the
    // 5 of 001200 stay out because the dialog starts on billed orders, and the 99 of the item
    // without a product row is left out as well. The quantity prints as 1,5 in its row, while the
    // footer rounds 3,5 to 04.
    EXPECT_TRUE(emOrdem(t, {QStringLiteral("RELATÓRIO DE PRODUTOS VENDIDOS"), QStringLiteral("Filtro por data do pedido: 01/03/2026 à 31/03/2026"),
                            QStringLiteral("EMP Nº PEDIDO DATA PEDIDO CÓDIGO PRODUTO QTDE VLR UNITÁRIO VLR TOTAL OBSERVAÇÕES"),
                            QStringLiteral("1 000212 02/03/2026 000005 PARAFUSO 2 R$ 30,00 R$ 60,00 ENTREGAR CEDO"),
                            QStringLiteral("1 000212 02/03/2026 000005 PARAFUSO 1,5 R$ 30,00 R$ 45,00"),
                            QStringLiteral("TOTAL QTDE: 04"), QStringLiteral("TOTAL VALOR: R$ 105,00")}))
        << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("APAGADO")));

    // The second entry of this list selects the grouped layout. The dates typed earlier are still
    // in place, so the filter line shows the period and the client together.
    achar<QComboBox>(f, "sComboBox1")->setCurrentIndex(1);
    achar<QLineEdit>(f, "sEdit4")->setText(QStringLiteral("d'avila"));
    achar<QPushButton>(f, "sBitBtn1")->click();
    ASSERT_EQ(previas.docs.size(), 2u);
    EXPECT_FALSE(previas.docs[1].landscape());
    t = previas.texto();
    EXPECT_TRUE(emOrdem(t, {QStringLiteral("Filtro por data do pedido: 01/03/2026 à 31/03/2026 - Cliente: d'avila"),
                            QStringLiteral("EMP CÓDIGO PRODUTO QTDE VLR TOTAL"), QStringLiteral("1 000005 PARAFUSO 3,5 R$ 105,00"),
                            QStringLiteral("TOTAL QTDE: 04"), QStringLiteral("TOTAL VALOR: R$ 105,00")}))
        << t.toStdString();
    tela(f, QStringLiteral("relatorio_produtos_vendidos"), true);
}

// Checks that the report button is disabled and that the company field takes digits only.
TEST_F(RelVendasTest, ThePractisedPricesDialogTakesOneCompanyAndHasNoReportYet)
{
    TGeraRelProdVend2Form f;
    f.defineEmpresa(QStringLiteral("1"), QStringLiteral("EMPRESA MODELO"));
    ASSERT_TRUE(abre(f));
    EXPECT_FALSE(achar<QPushButton>(f, "sBitBtn1")->isEnabled());
    auto* empresa = achar<QLineEdit>(f, "sEdit1");
    empresa->clear();
    // The text is typed key by key because setText would bypass the check on input. The comma is
    // refused, so "1,2" leaves "12" and a list of companies cannot be entered.
    QTest::keyClicks(empresa, QStringLiteral("1,2"));
    EXPECT_EQ(empresa->text(), QStringLiteral("12"));
    EXPECT_EQ(achar<QComboBox>(f, "sRadioGroup1")->currentText(), QStringLiteral("Faturado"));
}

// Adds services sold, kept in ivendas2 apart from the products. Codes 0012 and 0120 both contain
// "12" but only the first ends in it, and 0012 exists in both companies.
class RelServVendTest : public RelVendasTest
{
protected:
    void SetUp() override
    {
        RelVendasTest::SetUp();
        if (HasFatalFailure())
            return;
        // id, company, order, code, description, qtde, unit, total
        for (const char* i : {"(1, 1, '000212', '0012', 'INSTALAÇÃO', 1.5, 40, 60)", "(2, 1, '000212', '0120', 'FRETE D''ÁGUA', 1, 15.5, 15.5)",
                              "(3, 1, '000312', '0012', 'INSTALAÇÃO', 2, 40, 80)", "(4, 2, '000005', '0012', 'INSTALAÇÃO FILIAL', 1, 9, 9)",
                              "(5, 1, '001200', '0007', 'MONTAGEM', 1, 30, 30)"})
            exec(QStringLiteral("insert into ivendas2 (idivendas2, empresa, nvenda, nserv, descricao, qtde, valorserv, valortotal) values ")
                 + QString::fromUtf8(i));
        exec(QStringLiteral("update ivendas2 set obs = 'NO LOCAL' where idivendas2 = 1"));
    }
    // Builds the services query for company 1 in March, sorted by code. The status is left unset,
    // so orders of any status count until a case narrows them.
    static db::Consulta serv(const std::function<void(FiltroServVend&)>& muda)
    {
        FiltroServVend f;
        f.empresas = {1};
        f.de = QDate(2026, 3, 1);
        f.ate = QDate(2026, 3, 31);
        f.ordem = 4;
        muda(f);
        return relatorio_servicos_vendidos(f);
    }
};

TEST_F(RelServVendTest, ServicesSoldByTheirOrdersFiltersAndCodeEnding)
{
    // The sort orders can be read from the results: 1 goes by order number, 4 by code, 5 by
    // description and 6 by quantity with the largest first. The ending "1200" finds the service of
    // a reversed order, because no status is set in that case.
    confere_consultas({
        {"any status, by code", serv([](FiltroServVend&) {}), "NSERV", {"0007", "0012", "0012", "0120"}},
        {"billed orders", serv([](FiltroServVend& f) { f.status = QStringLiteral("Faturado"); f.ordem = 5; }), "DESCRICAO",
         {"FRETE D'ÁGUA", "INSTALAÇÃO"}},
        {"code ending in 12, not 120", serv([](FiltroServVend& f) { f.servico = QStringLiteral(" 12"); f.ordem = 1; }), "NVENDA",
         {"000212", "000312"}},
        {"a quote in the code", serv([](FiltroServVend& f) { f.servico = QStringLiteral("0'12"); }), "NSERV", {}},
        {"order number ending", serv([](FiltroServVend& f) { f.numero = QStringLiteral("1200"); }), "NSERV", {"0007"}},
        {"client with a quote", serv([](FiltroServVend& f) { f.cliente = QStringLiteral("D'AVILA"); }), "NSERV", {"0012", "0120"}},
        {"seller", serv([](FiltroServVend& f) { f.vendedor = 2; }), "NVENDA", {"000312"}},
        {"every company, largest quantity first", serv([](FiltroServVend& f) { f.empresas.clear(); f.ordem = 6; }), "QTDE",
         {"2", "1.5", "1", "1", "1"}},
    });
}

TEST_F(RelServVendTest, TheServicesListingPrintsItsRowsAndTotals)
{
    Previas previas(pasta());
    TGeraRelServVendForm f;
    f.defineEmpresa(QStringLiteral("1"), QStringLiteral("EMPRESA MODELO"));
    ASSERT_TRUE(abre(f));
    EXPECT_EQ(achar<QComboBox>(f, "sRadioGroup1")->currentText(), QStringLiteral("Faturado"));
    EXPECT_EQ(achar<QLineEdit>(f, "sEdit7")->text(), QStringLiteral("RELATÓRIO DE SERVIÇOS VENDIDOS"));
    achar<QComboBox>(f, "sRadioGroup1")->setCurrentIndex(0);
    achar<QLineEdit>(f, "sDateEdit1")->setText(QStringLiteral("01/03/2026"));
    achar<QLineEdit>(f, "sDateEdit2")->setText(QStringLiteral("31/03/2026"));
    // The code ending selects the two INSTALAÇÃO items of company 1. Order 000312 is not billed
    // yet, so it is printed only because the status was first set to the entry for all of them.
    achar<QLineEdit>(f, "sEdit8")->setText(QStringLiteral("12"));
    achar<QPushButton>(f, "sBitBtn1")->click();
    ASSERT_EQ(previas.docs.size(), 1u);
    EXPECT_TRUE(previas.docs[0].landscape());
    const QString t = previas.texto();
    // The footer adds 1,5 + 2 = 3,5 units, printed as 04, and 60 + 80 = 140,00. FRETE with code
    // 0120 must be absent, which the check below confirms.
    EXPECT_TRUE(emOrdem(t, {QStringLiteral("RELATÓRIO DE SERVIÇOS VENDIDOS"), QStringLiteral("Filtro por data do pedido: 01/03/2026 à 31/03/2026"),
                            QStringLiteral("EMP Nº PEDIDO DATA PEDIDO CÓDIGO SERVIÇO QTDE VLR UNITÁRIO VLR TOTAL OBSERVAÇÕES"),
                            QStringLiteral("1 000212 02/03/2026 0012 INSTALAÇÃO 1,5 R$ 40,00 R$ 60,00 NO LOCAL"),
                            QStringLiteral("1 000312 05/03/2026 0012 INSTALAÇÃO 2 R$ 40,00 R$ 80,00"),
                            QStringLiteral("EMPRESA: 1 - EMPRESA MODELO"), QStringLiteral("TOTAL QTDE: 04"), QStringLiteral("TOTAL VALOR: R$ 140,00")}))
        << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("FRETE"))) << t.toStdString();
    tela(f, QStringLiteral("relatorio_servicos_vendidos"), true);
}

// Adds orders spread over months and years for the chart. Together with the base rows, company 1
// has billed 11 in February, 100.10 in March, 10 + 40 + 60 = 110 in April, 25 in June and 99 in
// July of 2026. The 500 of May is not billed and the 7 is from April 2025, so both show up at once
// if a filter fails.
class RelVendasGrTest : public RelVendasTest
{
protected:
    void SetUp() override
    {
        RelVendasTest::SetUp();
        if (HasFatalFailure())
            return;
        // id, company, date, total, status: with 000212 (March) and 000400 (1 April) of company 1
        for (const char* p : {"(20, 1, '2026-04-10', 40, 'Faturado')", "(21, 1, '2026-04-20', 60, 'Faturado')",
                              "(22, 1, '2026-06-05', 25, 'Faturado')", "(23, 1, '2026-07-01', 99, 'Faturado')",
                              "(24, 1, '2026-02-10', 11, 'Faturado')", "(25, 1, '2026-05-05', 500, 'a Faturar')",
                              "(26, 1, '2025-04-10', 7, 'Faturado')"})
            exec(QStringLiteral("insert into vendas (idvenda, empresa, datavenda, totalvenda, status) values ") + QString::fromUtf8(p));
    }
    // Turns the points into "label=value" texts that can be compared as a list. QString::number
    // keeps six significant digits by default, which hides the small errors of summed doubles but
    // would also hide differences in larger amounts, so the test values are kept small.
    static QStringList rotulos(const std::vector<PontoGrafico>& pontos)
    {
        QStringList r;
        for (const PontoGrafico& p : pontos)
            r << p.rotulo + u'=' + QString::number(p.valor);
        return r;
    }
};

TEST_F(RelVendasGrTest, BilledSalesPerMonthOfTheYearOrPerDayOfThePeriod)
{
    // Reads the points for company 1 from March to June 2026 unless the case changes that. By year
    // the year and month bounds apply, and with porAno off the two dates do.
    auto pontos = [](const std::function<void(FiltroVendasGrafico&)>& muda) {
        FiltroVendasGrafico f;
        f.empresas = {1};
        f.porAno = true;
        f.ano = 2026;
        f.mesInicial = 3;
        f.mesFinal = 6;
        muda(f);
        return rotulos(pontos_grafico(DM->Database, f));
    };
    struct Caso { const char* nome; QStringList pontos, esperados; };
    // Months and days without billed sales give no point at all, so May is missing instead of
    // showing zero. For both companies March is 100.1 + 70 = 170.1. The period ending on 15 April
    // takes in the sale of the 10th but not that of the 20th.
    const Caso casos[] = {
        {"March to June: the months with billed sales", pontos([](auto&) {}), {"Março=100.1", "Abril=110", "Junho=25"}},
        {"both companies", pontos([](auto& f) { f.empresas = {1, 2}; f.mesFinal = 3; }), {"Março=170.1"}},
        {"the whole year", pontos([](auto& f) { f.mesInicial = 1; f.mesFinal = 12; }),
         {"Fevereiro=11", "Março=100.1", "Abril=110", "Junho=25", "Julho=99"}},
        {"another year", pontos([](auto& f) { f.ano = 2025; }), {"Abril=7"}},
        {"a period: one point per day with sales",
         pontos([](auto& f) { f.porAno = false; f.de = QDate(2026, 3, 1); f.ate = QDate(2026, 4, 15); }),
         {"02/03/2026=100.1", "01/04/2026=10", "10/04/2026=40"}},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(c.pontos, c.esperados) << c.nome;
    // The statement built for a default filter must hold no quoted literal.
    EXPECT_FALSE(grafico_vendas({}).sql.contains(u'\''));
    // The ending is added unless the name already has it in either case, so "VENDAS.BMP" stays as
    // it is. Another ending is not replaced: "vendas.png" becomes "vendas.png.bmp".
    for (const auto& [nome, esperado] : {std::pair{"vendas.bmp", "vendas.bmp"}, {"vendas", "vendas.bmp"}, {"VENDAS.BMP", "VENDAS.BMP"},
                                         {"vendas.png", "vendas.png.bmp"}})
        EXPECT_EQ(nome_imagem_bmp(QString::fromLatin1(nome)), QString::fromLatin1(esperado));
}

// The kept day sums follow every write of orders: after each, the chart's days and months equal
// the sums over the orders themselves, and folding the rows changes none of them.
TEST_F(RelVendasGrTest, TheChartFollowsEditsOfOrdersAndFoldsItsRows)
{
    // Reads the chart's points through the code under test. The year and the dates are both set,
    // so the same filter serves months and days. The month bounds stay at their defaults, which
    // must span the whole year for the comparison by month to hold.
    const auto grafico = [](bool porAno) {
        FiltroVendasGrafico f;
        f.empresas = {1, 2};
        f.porAno = porAno;
        f.ano = 2026;
        f.de = QDate(2026, 1, 1);
        f.ate = QDate(2026, 12, 31);
        return rotulos(pontos_grafico(DM->Database, f));
    };
    const auto pelos_pedidos = [](bool porAno) {
        QStringList r;
        for (const QVariantMap& l : db::le_linhas(
                 DM->Database,
                 porAno ? QStringLiteral("select extract(month from datavenda) k, sum(totalvenda) t from vendas where status = 'Faturado'"
                                         " and empresa in (1, 2) and datavenda between '2026-01-01' and '2026-12-31' group by 1 order by 1")
                        : QStringLiteral("select datavenda k, sum(totalvenda) t from vendas where status = 'Faturado'"
                                         " and empresa in (1, 2) and datavenda between '2026-01-01' and '2026-12-31' group by 1 order by 1"),
                 {}))
            r << (porAno ? nomes_meses().value(l.value(QStringLiteral("K")).toInt() - 1)
                         : l.value(QStringLiteral("K")).toDate().toString(QStringLiteral("dd/MM/yyyy")))
                     + u'=' + QString::number(l.value(QStringLiteral("T")).toDouble());
        return r;
    };
    // Compares both views after a step, since days and months are summed separately and one could
    // be right while the other is wrong.
    const auto confere = [&](const char* passo) {
        for (bool porAno : {false, true})
            EXPECT_EQ(grafico(porAno), pelos_pedidos(porAno)) << passo << (porAno ? " by month" : " by day");
    };
    confere("as filled");
    // The steps are cumulative and their order matters. Order 21 first joins order 22 on 5 June,
    // making 85, then 22 leaves for company 3, outside the filter, and 60 remains. The order added
    // later in company 2 brings that day to 60.1. The last step changes only a client's name,
    // which must leave the points as they were.
    const char* passos[][2] = {
        {"an order billed", "update vendas set status = 'Faturado' where idvenda = 25"},
        {"a total changed", "update vendas set totalvenda = 41.35 where idvenda = 20"},
        {"an order moved to another day", "update vendas set datavenda = '2026-06-05' where idvenda = 21"},
        {"an order moved to another company", "update vendas set empresa = 3 where idvenda = 22"},
        {"a day of orders without a total", "update vendas set totalvenda = null where idvenda = 23"},
        {"an order reversed", "update vendas set status = 'Estornado' where idvenda = 24"},
        {"an order deleted", "delete from vendas where idvenda = 1"},
        {"an order added", "insert into vendas (idvenda, empresa, datavenda, totalvenda, status) values (30, 2, '2026-06-05', 0.1, 'Faturado')"},
        {"a change the sums do not read", "update vendas set nomecli = 'OUTRO' where idvenda = 20"},
    };
    for (const auto& [passo, sql] : passos) {
        exec(QString::fromUtf8(sql));
        confere(passo);
    }
    EXPECT_TRUE(grafico(false).contains(QStringLiteral("01/07/2026=0"))) << "a day of orders without a total is still a day";

    // many writes of one order: the chart folds each day's rows into one and shows the same
    for (int i = 0; i < 20; ++i)
        exec(QStringLiteral("update vendas set totalvenda = :t where idvenda = 30"), {{QStringLiteral("t"), 0.1 * (i + 1)}});
    // Counts the kept rows of company 2 only. Order 30, the one just rewritten twenty times,
    // belongs to it.
    const auto linhas = [] { return db::scalar(DM->Database, QStringLiteral("select count(*) from vendasdia where empresa = 2")).toInt(); };
    DM->Database.transaction().commitRetaining(); // the fold's own transaction sees what is committed
    // The count is taken before confere, because reading the chart is what folds the rows.
    const int antes = linhas();
    confere("after many writes");
    EXPECT_LT(linhas(), antes);
    // After folding, no day and status of company 2 may be left with more than one row.
    EXPECT_EQ(db::scalar(DM->Database, QStringLiteral("select count(*) from (select datavenda, status from vendasdia where empresa = 2"
                                                      " group by datavenda, status having count(*) > 1)")).toInt(), 0);
    // This time the chart is read from rows already folded, so it shows that the folded sums are
    // right and that reading them again is harmless.
    confere("folded");
}

// Goes through the chart dialog in one sitting: choosing the year, drawing the three chart types,
// saving the image and being refused without a company. The last part relies on the points drawn
// earlier still being there.
TEST_F(RelVendasGrTest, TheChartDrawsTheMonthsAndSavesABitmap)
{
    UiScript caixas;
    TGeraRelVendasGrForm f;
    f.defineEmpresa(1, QStringLiteral("EMPRESA MODELO"));
    ASSERT_TRUE(abre(f));
    EXPECT_EQ(f.grafico()->title(), QStringLiteral("Relatório Gráfico de Vendas - Ano: %1").arg(QDate::currentDate().year()));
    EXPECT_FALSE(achar<QComboBox>(f, "cb1")->isEnabled());
    // Selecting the year switches the month lists on and the dates off, so only the fields of the
    // chosen mode can be edited.
    achar<QRadioButton>(f, "rbAno")->click();
    EXPECT_TRUE(achar<QComboBox>(f, "cb1")->isEnabled());
    EXPECT_FALSE(achar<QLineEdit>(f, "sDateEdit1")->isEnabled());
    // The lists count from 0, so 2 is March and 5 is June.
    achar<QComboBox>(f, "cb1")->setCurrentIndex(2);
    achar<QComboBox>(f, "cb2")->setCurrentIndex(5);
    auto* ano = achar<QLineEdit>(f, "edt1");
    ano->setFocus();
    ano->setText(QStringLiteral("2026"));
    // The title is checked before the chart is drawn, so it must follow the year as soon as Return
    // confirms it.
    QTest::keyClick(ano, Qt::Key_Return);
    EXPECT_EQ(f.grafico()->title(), QStringLiteral("Relatório Gráfico de Vendas - Ano: 2026"));
    achar<QPushButton>(f, "sBitBtn1")->click();
    // A single series is expected, and the cast gives null if it is not a pie. The slices carry
    // the month and its amount, with May absent because it has no billed sales.
    ASSERT_EQ(f.grafico()->series().size(), 1);
    auto* pizza = qobject_cast<QPieSeries*>(f.grafico()->series().first());
    ASSERT_NE(pizza, nullptr);
    QStringList fatias;
    for (QPieSlice* s : pizza->slices())
        fatias << s->label();
    EXPECT_EQ(fatias, (QStringList{"Março: R$ 100,10", "Abril: R$ 110,00", "Junho: R$ 25,00"}));
    assenta(); // the chart lays its new series out from the event loop
    tela(f, QStringLiteral("relatorio_vendas_grafico"), true);
    // Choosing another type redraws at once, without pressing the button. The counts of one series
    // and two axes show that what the former type drew is removed and does not pile up.
    for (int tipo : {1, 2}) {
        achar<QComboBox>(f, "sRadioGroup1")->setCurrentIndex(tipo);
        ASSERT_EQ(f.grafico()->series().size(), 1);
        EXPECT_EQ(f.grafico()->series().first()->type(), tipo == 1 ? QAbstractSeries::SeriesTypeBar : QAbstractSeries::SeriesTypeLine);
        EXPECT_EQ(f.grafico()->axes().size(), 2);
        assenta();
        tela(f, QStringLiteral("relatorio_vendas_grafico_%1").arg(tipo), true);
    }

    // "Salvar Imagem": a name with ".bmp" keeps it, one without gets it
    QStringList escolhidos = {pasta() + QStringLiteral("/vendas.bmp"), pasta() + QStringLiteral("/grafico")};
    // Stands in for the save dialog and hands out one prepared path per call, so the two clicks
    // below use up the list exactly. The handler it replaces is kept and put back after the loop.
    const auto antes = ui::setSalvarHandler([&](const QString&, const QString& filtro, const QString&) {
        EXPECT_EQ(filtro, QStringLiteral("Imagem BMP (*.bmp)"));
        return escolhidos.takeFirst();
    });
    for (const char* arquivo : {"vendas.bmp", "grafico.bmp"}) {
        achar<QPushButton>(f, "sBitBtn3")->click();
        const QString caminho = pasta() + u'/' + QString::fromLatin1(arquivo);
        ASSERT_TRUE(QFileInfo::exists(caminho)) << arquivo;
        QProcess py;
        // Opens the file with Pillow, so python3 must have it installed. This proves that the
        // content is really a bitmap, not just named like one, and that its size in pixels equals
        // that of the chart view on screen.
        py.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import sys; from PIL import Image; i = Image.open(sys.argv[1]);"
                                                                                            " print(i.format, i.size[0], i.size[1])"),
                                             caminho});
        ASSERT_TRUE(terminou(py));
        EXPECT_EQ(QString::fromUtf8(py.readAllStandardOutput()).trimmed(),
                  QStringLiteral("BMP %1 %2").arg(f.vista()->width()).arg(f.vista()->height()));
    }
    EXPECT_FALSE(QFileInfo::exists(pasta() + QStringLiteral("/vendas.bmp.bmp")));
    ui::setSalvarHandler(antes);

    // no company: said, and the chart keeps what it drew
    achar<QLineEdit>(f, "sEdit1")->clear();
    // Forgets any earlier messages, so the count of one below refers to this click alone.
    caixas.clear();
    achar<QPushButton>(f, "sBitBtn1")->click();
    ASSERT_EQ(caixas.messages().size(), 1);
    EXPECT_EQ(caixas.messages()[0].text, QStringLiteral("É obrigatório selecionar uma empresa."));
    EXPECT_EQ(caixas.messages()[0].title, QStringLiteral("ATENÇÃO"));
    EXPECT_EQ(caixas.messages()[0].icon, ui::Icon::Warning);
    // March, April and June are still held, so the refused click did not clear the chart's data.
    EXPECT_EQ(f.pontos().size(), 3u);
}
