/*
 * Checks sales, quote and service-order commissions at three levels. The formula tests feed
 * hand-made rows to the calculation. The statement tests run the report queries on a seeded
 * database and pass their rows through the same calculation, which appends the commission columns
 * and returns their sums. The dialog tests fill in the forms, press the run button and read
 * message boxes, preview text and, for quotes, the exported spreadsheet. Database tests share one
 * fixture, whose filters cover March 2026, so the expected amounts can be worked out from its seed
 * rows.
 */
#include "reports/comissao/GeraRelComissaoForm.h"
#include "reports/comissao/GeraRelComissaoOSForm.h"
#include "reports/comissao/GeraRelOrcamentoForm.h"
#include "reports/comissao/comissao.h"
#include "tests/reports/Apoio.h"
#include "tests/support/Controles.h"
#include "tests/support/Processo.h"
#include "tests/support/UiScript.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using comissao::Fonte;

namespace {

// The literals hold accented letters as UTF-8 bytes, so they are decoded explicitly.
QString SC(const char* s) { return QString::fromUtf8(s); }

// Sorts a copy, for cases that should not depend on the order in which a statement returns its
// rows. It compares as text, so "400 " stands before "600 12".
QStringList ordenadas(QStringList l)
{
    l.sort();
    return l;
}

// "45", "16,6665", "" for an empty commission.
QString curto(const QVariant& v)
{
    // An empty value has to stay apart from zero: it becomes "" here, while a commission of 0
    // becomes "0".
    const comissao::Valor x = comissao::valor(v);
    return x ? x->curto() : QString();
}

} // namespace

// In the first case the 10 % discount comes off each side before its rate: 1000 becomes 900 and at
// 5 % gives 45, 200 becomes 180 and at 10 % gives 18. The instalment uses the products rate alone:
// 333.33 at 5 % is 16.6665, with no rounding to cents.
TEST(ComissaoFormulas, EachSourceWorksItsCommissionFromItsRow)
{
    // Stands for a database null. A null rate and a rate of 0 have different results, so the cases
    // need both.
    const QVariant nulo;
    struct Caso
    {
        const char* nome;
        Fonte fonte;
        QVariantMap linha;
        // As long as the source's own list of computed columns: two texts where products and
        // services are apart, one for items and instalments.
        QStringList esperado; // the source's columns, in order
    } casos[] = {
        {"order: 10 % off products 1,000.00 and services 200.00 at 5 % and 10 %", Fonte::Pedido,
         {{"TOTALPROD", 1000.0}, {"TOTALSERV", 200.0}, {"TOTALDESCP", 10.0}, {"COMVENDA", 5.0}, {"COMSERVICO", 10.0}}, {"45", "18"}},
        {"order without a discount percentage counts without discount", Fonte::Pedido,
         {{"TOTALPROD", 1000.0}, {"TOTALSERV", 200.0}, {"TOTALDESCP", nulo}, {"COMVENDA", 5.0}, {"COMSERVICO", 10.0}}, {"50", "20"}},
        {"order: an empty rate gives an empty commission, a rate of 0 gives 0", Fonte::Pedido,
         {{"TOTALPROD", 1000.0}, {"TOTALSERV", 200.0}, {"TOTALDESCP", 0.0}, {"COMVENDA", nulo}, {"COMSERVICO", 0.0}}, {"", "0"}},
        {"instalment received at the products rate", Fonte::Recebimento,
         {{"VALORPAG", 333.33}, {"COMVENDA", 5.0}, {"COMSERVICO", 50.0}, {"TOTALVENDA", 1000.0}}, {"16,6665"}},
        {"item at its product's rate", Fonte::Itens, {{"VALORTOTAL", 150.5}, {"COMISSAO", 2.5}}, {"3,7625"}},
        {"item at a rate of 0", Fonte::Itens, {{"VALORTOTAL", 150.5}, {"COMISSAO", 0.0}}, {"0"}},
        {"item at an empty rate", Fonte::Itens, {{"VALORTOTAL", 150.5}, {"COMISSAO", nulo}}, {""}},
        {"quote 1,000.00 and 300.00 whatever its discount", Fonte::Orcamento,
         {{"VALORPROD", 1000.0}, {"VALORSERV", 300.0}, {"DESCONTO", 50.0}, {"VALORTOTAL3", 1250.0}, {"COMVENDA", 5.0}, {"COMSERVICO", 10.0}},
         {"50", "30"}},
        {"service order: VLDESCONTOPORC 10 on 200 and 100 at 5 % and 10 %", Fonte::OS,
         {{"VLPECAS", 200.0}, {"VLSERVICOS", 100.0}, {"VLDESCONTOPORC", 10.0}, {"COMVENDA", 5.0}, {"COMSERVICO", 10.0}}, {"9", "9"}},
        {"service order without VLDESCONTOPORC", Fonte::OS,
         {{"VLPECAS", 200.0}, {"VLSERVICOS", 100.0}, {"VLDESCONTOPORC", nulo}, {"COMVENDA", 5.0}, {"COMSERVICO", 10.0}}, {"10", "10"}},
        {"service order's typed amounts whatever the rates", Fonte::OSDigitada,
         {{"VLPECAS", 200.0}, {"VLSERVICOS", 100.0}, {"COMPROD", 12.34}, {"COMOS", 7.0}, {"COMVENDA", 0.0}, {"COMSERVICO", 0.0}},
         {"12,34", "7"}},
        {"service-order instalment at the services rate, sellers too", Fonte::OSRecebimento,
         {{"VALORPAG", 150.0}, {"COMVENDA", 5.0}, {"COMSERVICO", 10.0}}, {"15"}},
        {"service-order instalment of an employee row of another company", Fonte::OSRecebimento,
         {{"VALORPAG", 150.0}, {"COMSERVICO", nulo}}, {""}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        QVariantMap linha;
        for (auto it = c.linha.cbegin(); it != c.linha.cend(); ++it)
            linha.insert(it.key(), it.value());
        const QVariantMap r = comissao::calcula(c.fonte, linha);
        QStringList obtido;
        // Reading by the source's column list fixes the order of the texts. A column the
        // calculation did not fill reads as an invalid value and shows up as "".
        for (const QString& col : comissao::colunas_calculadas(c.fonte))
            obtido << curto(r.value(col));
        EXPECT_EQ(obtido, c.esperado);
    }
}

// The three rated rows give 0.01, 0.02 and 0.03, and the sum must equal the decimal 0.06 exactly,
// not just to a tolerance. The row of 999 has no rate: it adds nothing to the sum and its own
// commission stays empty instead of turning into 0.
TEST(ComissaoFormulas, TotalsAddExactValuesAndLeaveEmptiesOut)
{
    comissao::Linhas l;
    l.colunas = {SC("VALORTOTAL"), SC("COMISSAO")};
    l.linhas = {{0.1, 10.0}, {0.2, 10.0}, {999.0, QVariant()}, {0.3, 10.0}};
    // Changes l in place, adding the commission column at the end of the names and of each row,
    // and returns the sums keyed by column name. The checks on last() below rely on that position.
    const auto somas = comissao::completa(Fonte::Itens, l);
    EXPECT_EQ(somas.value(SC("VLCOMISSAO")), money::Decimal::le(SC("0,06")).value());
    EXPECT_EQ(comissao::reais(somas.value(SC("VLCOMISSAO"))), SC("R$ 0,06"));
    EXPECT_TRUE(l.linhas[2].last().isNull());
    EXPECT_EQ(l.colunas.last(), SC("VLCOMISSAO"));
}

// Items are grouped by company and product code together. The two P1 rows of company 1 become 100
// + 50.5 = 150.5, at 2 % 3.01; company 2's P1 stays apart with 10 at 5 % = 0.5. The list is sorted
// by description, and the commissions add up to 3.51.
TEST(ComissaoFormulas, GroupedItemsSumPerCompanyAndProductByDescription)
{
    comissao::Linhas l;
    l.colunas = {SC("EMPRESA"), SC("NVENDA"), SC("NPROD"), SC("DESCRICAO"), SC("VALORTOTAL"), SC("COMISSAO")};
    l.linhas = {{1, SC("1"), SC("P1"), SC("ZINCO"), 100.0, 2.0},
                {1, SC("2"), SC("P2"), SC("ARRUELA"), 10.0, QVariant()},
                {1, SC("3"), SC("P1"), SC("ZINCO"), 50.5, 2.0},
                {2, SC("4"), SC("P1"), SC("BARRA"), 10.0, 5.0}};
    // Grouping comes first and the commission is worked out on the grouped total, hence the
    // separate source for grouped items.
    comissao::Linhas g = comissao::agrupa_itens(l);
    const auto somas = comissao::completa(Fonte::ItensAgrupado, g);
    QStringList linhas;
    // The order number is gone after grouping, so the columns are now company, product code,
    // description and summed total, with the commission last. ARRUELA's text ends in a blank
    // because its rate is empty.
    for (const QVariantList& r : g.linhas)
        linhas << r[0].toString() + u' ' + r[1].toString() + u' ' + r[2].toString() + u' ' + curto(r[3]) + u' ' + curto(r.last());
    EXPECT_EQ(linhas, (QStringList{SC("1 P2 ARRUELA 10 "), SC("2 P1 BARRA 10 0,5"), SC("1 P1 ZINCO 150,5 3,01")}));
    EXPECT_EQ(somas.value(SC("VLCOMISSAO")).curto(), SC("3,51"));
}

// Row 2 has a products rate of 0, which blanks the products amount and commission in that row and
// also in row 3, whose own rate is 5. Services go on untouched: 50 at 10 % is 5 in the rows
// checked.
TEST(ComissaoFormulas, AZeroRateHidesItsSideFromThatRowOn)
{
    comissao::Linhas l;
    l.colunas = {SC("NORDEM"), SC("VLPECAS"), SC("COMVENDA"), SC("VLSERVICOS"), SC("COMSERVICO")};
    l.linhas = {{SC("1"), 100.0, 5.0, 50.0, 10.0}, {SC("2"), 100.0, 0.0, 50.0, 10.0}, {SC("3"), 100.0, 5.0, 50.0, 10.0}};
    // The commission columns must be there before the sides are hidden, since the checks below
    // read VLCOMP and VLCOMS as well as the source amounts.
    comissao::completa(Fonte::OS, l);
    const comissao::OcultoOS o = comissao::oculta_lados_zerados(l);
    // The flags speak of a side as a whole. Row 1 still shows its products, so neither side counts
    // as hidden.
    EXPECT_FALSE(o.produtos);
    EXPECT_FALSE(o.servicos);
    EXPECT_EQ(curto(l.valor(l.linhas[0], SC("VLCOMP"))), SC("5"));
    for (int i : {1, 2}) {
        EXPECT_TRUE(l.valor(l.linhas[i], SC("VLPECAS")).isNull());
        EXPECT_TRUE(l.valor(l.linhas[i], SC("VLCOMP")).isNull());
        EXPECT_EQ(curto(l.valor(l.linhas[i], SC("VLCOMS"))), SC("5"));
    }
    comissao::Linhas z;
    // Takes back only the five source columns, leaving out the two that the calculation added.
    // With a single row and a services rate of 0, no row shows services, and that side is reported
    // as hidden.
    z.colunas = l.colunas.mid(0, 5);
    z.linhas = {{SC("1"), 100.0, 5.0, 50.0, 0.0}};
    EXPECT_TRUE(comissao::oculta_lados_zerados(z).servicos);
}

// Two companies' employees, orders, receivables, quotes and service orders.
class ComissaoTest : public RelTest
{
protected:
    // ANA (1) is an employee of company 1 but also appears as seller on rows of company 2. This is
    // what tells the sources apart: some drop such a row, some keep it with her rates, some keep
    // it with an empty commission. DIVA (4) has a products rate of 0, for the dialog that hides
    // that side.
    void SetUp() override
    {
        RelTest::SetUp();
        // A fatal failure in the base SetUp returns only from there, so it has to be tested before
        // the inserts.
        if (HasFatalFailure())
            return;
        // id, company, name, seller, technician, products rate, services rate
        for (const char* f : {"(1, 1, 'ANA', 'Sim', 'Não', 5, 10)", "(2, 1, 'TÉO', 'Não', 'Sim', 3, 20)",
                              "(3, 2, 'CAIO', 'Sim', 'Sim', 0, 10)", "(4, 1, 'DIVA', 'Sim', 'Não', 0, 10)"})
            exec(SC("insert into funcionarios (idfuncionario, empresa, nome, vendedor, tecnico, comvenda, comservico) values ") + SC(f));
        // idvenda, company, number, date, client, products, services, discount %, total, status, seller, technician
        for (const char* p : {"(1, 1, '000001', '2026-03-02', '7', 'JOÃO', 1000, 200, 10, 1080, 'Faturado', 1, 2)",
                              "(2, 1, '000002', '2026-03-05', '8', 'MARIA', 100, 0, null, 100, 'Faturado', 1, null)",
                              "(3, 1, '000003', '2026-03-06', '8', 'MARIA', 100, 0, 0, 100, 'a Faturar', 1, null)",
                              "(4, 2, '000004', '2026-03-06', '9', 'FILIAL', 100, 0, 0, 100, 'Faturado', 1, null)",
                              "(5, 1, '000005', '2026-04-01', '7', 'JOÃO', 100, 0, 0, 100, 'Faturado', 1, null)"})
            exec(SC("insert into vendas (idvenda, empresa, nvenda, datavenda, idcliente, nomecli, totalprod, totalserv, "
                    "totaldescp, totalvenda, status, idvendedor, idtecnico) values ") + SC(p));
        // three instalments of order 1 paid in March (one still 'Aberta' though paid), one in April
        for (const char* c : {"(1, 1, 1, 360, '2026-03-10', '2026-03-10', 'Recebida')", "(2, 1, 1, 360, '2026-03-20', '2026-03-12', 'Aberta')",
                              "(3, 1, 1, 360, '2026-03-30', '2026-03-31', 'Recebida')", "(4, 1, 1, 0, '2026-04-30', '2026-04-02', 'Recebida')",
                              "(5, 2, 4, 100, '2026-03-10', '2026-03-10', 'Recebida')"})
            exec(SC("insert into contasrec (idcontarec, empresa, idvenda, valorpag, datavencto, datapag, situacao) values ") + SC(c));
        // P1 exists in both companies with different rates, 2 and 9, so a join that forgets the
        // company gives wrong amounts. P2 has no rate and must give an empty commission.
        for (const char* p : {"(1, 1, 'P1', 'PARAFUSO', 2)", "(2, 1, 'P2', 'ARRUELA', null)", "(3, 2, 'P1', 'PARAFUSO FILIAL', 9)"})
            exec(SC("insert into produtos (idproduto, empresa, nprod, descricao, comissao) values ") + SC(p));
        // Items name their order by company and number, not by idvenda. Those of order 000001 add
        // up to its 1000 of products; order 000003 is not billed, so its item must not be counted.
        for (const char* i : {"(1, 1, '000001', 'P1', 'PARAFUSO', 600)", "(2, 1, '000001', 'P2', 'ARRUELA', 400)",
                              "(3, 1, '000002', 'P1', 'PARAFUSO', 100)", "(4, 1, '000003', 'P1', 'PARAFUSO', 100)",
                              "(5, 2, '000004', 'P1', 'PARAFUSO FILIAL', 100)"})
            exec(SC("insert into ivendas (idivenda, empresa, nvenda, nprod, descricao, valortotal) values ") + SC(i));
        // id, company, number, date, client, products, services, total, status, seller
        for (const char* o : {"(1, 1, '0001', '2026-03-02', 'JOÃO', 1000, 300, 1200, 'Aprovado', 1)",
                              "(2, 1, '0002', '2026-03-03', 'MARIA', 100, 0, 100, 'Aguard. Aprovação', 1)",
                              "(3, 1, '0003', '2026-03-04', 'PEDRO', 100, 0, 100, 'Aprovado/Concluído', 1)",
                              "(4, 1, '0004', '2026-03-05', 'LUCAS', 100, 0, 100, 'Não Aprovado', 1)",
                              "(5, 2, '0005', '2026-03-05', 'FILIAL', 100, 0, 100, 'Aprovado', 1)",
                              "(6, 1, null, '2026-03-05', 'SEM NÚMERO', 100, 0, 100, 'Aguard. Aprovação', 1)"})
            exec(SC("insert into orcamento (idorcamento, empresa, norcamento, data, nomecli, valorprod, valorserv, valortotal3, status, "
                    "idvendedor) values ") + SC(o));
        // id, company, number, concluded, parts, services, discount %, typed commissions, status, seller, technician, total
        for (const char* o : {"(1, 1, '0001', '2026-03-10', 200, 100, 10, 1, 2, 'Concluída', 1, 2, 270)",
                              "(2, 1, '0002', '2026-03-11', 200, 100, null, 3, 4, 'Concluída', 1, null, 300)",
                              "(3, 1, '0003', '2026-03-12', 200, 100, null, 3, 4, 'Aberta', 1, null, 300)",
                              "(4, 2, '0004', '2026-03-12', 200, 100, null, 5, 6, 'Concluída', 1, null, 300)",
                              "(5, 1, '0005', '2026-04-12', 200, 100, null, 5, 6, 'Concluída', 1, null, 300)",
                              "(6, 1, '0006', '2026-03-15', 200, 100, null, 5, 6, 'Concluída', 4, null, 300)",
                              "(7, 1, '0007', '2026-03-16', 50, 100, null, 5, 6, 'Concluída', 4, null, 150)"})
            exec(SC("insert into ordemservico (idordem, empresa, nordem, dataconclusao, vlpecas, vlservicos, vldescontoporc, comprod, comos, "
                    "situacao, idvendedor, idtecnico, vltotal) values ") + SC(o));
        // These share the table with the orders' instalments, hence ids from 11 on, and point to a
        // service order through idos. Instalments 11 and 12 have the same amount on purpose: both
        // must appear. Number 14 is still 'Aberta' and must not, although it has a payment date.
        for (const char* c : {"(11, 1, 1, 100, '2026-03-10', 'Recebida')", "(12, 1, 1, 100, '2026-03-11', 'Recebida')",
                              "(13, 1, 1, 70, '2026-03-12', 'Recebida')", "(14, 1, 2, 300, '2026-03-12', 'Aberta')",
                              "(15, 2, 4, 300, '2026-03-13', 'Recebida')"})
            exec(SC("insert into contasrec (idcontarec, empresa, idos, valorpag, datapag, situacao) values ") + SC(c));
    }

    // Works for any filter type that has these fields, so sales, quote and service-order tests
    // share the same period: both companies, 1 to 31 March 2026, first ordering. Tests change just
    // what their case is about.
    template <class F>
    static F marco(qlonglong funcionario, PapelComissao papel = PapelComissao::Vendedor)
    {
        F f;
        f.empresas = {1, 2};
        f.funcionario = funcionario;
        f.papel = papel;
        f.de = QDate(2026, 3, 1);
        f.ate = QDate(2026, 3, 31);
        f.ordem = 1;
        return f;
    }
    // Service orders also need the ticked statuses: with an empty list the statements find
    // nothing, as two of the cases show.
    static FiltroComissaoOS os(qlonglong funcionario, PapelComissao papel = PapelComissao::Vendedor)
    {
        auto f = marco<FiltroComissaoOS>(funcionario, papel);
        f.situacoes = {SC("Concluída")};
        return f;
    }
    // The boxes shown since the last call: "TITLE|text|icon".
    static QStringList caixas(UiScript& ui)
    {
        QStringList r;
        for (const ui::Message& m : ui.messages())
            r << m.title + u'|' + m.text + u'|' + QString::number(int(m.icon));
        // Empties the record, so the next call returns only the boxes shown after this one. An
        // expected empty list therefore means "none since the last check".
        ui.clear();
        return r;
    }
    // Types an id and presses Enter in it.
    static void escolhe(QWidget& f, const char* caixa, const QString& id)
    {
        digita(f, caixa, id);
        // Typing alone does not look the employee up; the name is filled in by Enter. Tests of an
        // id without a name call digita directly instead.
        QTest::keyClick(achar<QLineEdit>(f, caixa), Qt::Key_Return);
    }
    // The dialogs open with other dates, while the seed rows lie in March 2026; without this a run
    // would not find them.
    static void emMarco(QWidget& f)
    {
        achar<QLineEdit>(f, "sDateEdit1")->setText(SC("01/03/2026"));
        achar<QLineEdit>(f, "sDateEdit2")->setText(SC("31/03/2026"));
    }

    // "<column> <commission columns>" per row of the statement, the commission worked out.
    static QStringList linhas(const db::Consulta& c, Fonte fonte, const char* chave)
    {
        valores_relatorio(c, SC(chave));
        db::Query q(DM->Database, c.sql);
        // Binds whatever parameters the statement brings along, so one helper serves statements
        // with different filters.
        for (auto it = c.parametros.cbegin(); it != c.parametros.cend(); ++it)
            q.bind(it.key(), it.value());
        q.open();
        comissao::Linhas l{q.columns(), {}};
        for (const auto& r : q.fetchAll())
            l.linhas.push_back(r);
        // Only the added columns matter here; the sums it returns are left aside.
        comissao::completa(fonte, l);
        QStringList r;
        for (const QVariantList& v : l.linhas) {
            QString t = l.valor(v, SC(chave)).toString();
            // The separating blank is added even for an empty commission, so an expected text such
            // as "400 " or "300 " ends in a blank that must not be trimmed.
            for (const QString& col : comissao::colunas_calculadas(fonte))
                t += u' ' + curto(l.valor(v, col));
            r << t;
        }
        return r;
    }
};

// Of ANA's orders, 000003 is not billed, 000004 belongs to a company where she has no employee row
// and 000005 is from April. The technician's rates on 000001 give 900 at 3 % = 27 and 180 at 20 %
// = 36. Each instalment of 360 at 5 % gives 18. Items keep company 2's row, because their rate
// comes from the product and not from the employee.
TEST_F(ComissaoTest, SalesCommissionRowsAndRates)
{
    // Starts from the March filter and lets a case change one field. The empty default needs the
    // test below, since calling an empty std::function throws.
    auto com = [](qlonglong id, PapelComissao p, const std::function<void(FiltroComissao&)>& muda = {}) {
        auto f = marco<FiltroComissao>(id, p);
        if (muda)
            muda(f);
        return f;
    };
    struct Caso
    {
        const char* nome;
        // Both lists are filled while the table is being built, so every statement has run before
        // the loop starts. An error inside a statement is thus reported without the case's name.
        QStringList obtido, esperado;
    } casos[] = {
        {"billed orders of the seller in March, his row of the order's company; an empty discount is none",
         linhas(comissao_pedido(com(1, PapelComissao::Vendedor)), Fonte::Pedido, "NVENDA"), {"000001 45 18", "000002 5 0"}},
        {"the technician's orders at the technician's own rates",
         linhas(comissao_pedido(com(2, PapelComissao::Tecnico)), Fonte::Pedido, "NVENDA"), {"000001 27 36"}},
        {"by client", linhas(comissao_pedido(com(1, PapelComissao::Vendedor, [](auto& f) { f.ordem = 3; })), Fonte::Pedido, "NOMECLI"),
         {"JOÃO 45 18", "MARIA 5 0"}},
        {"instalments paid in March, whatever their status, one row each, by payment date",
         linhas(comissao_recebimento(com(1, PapelComissao::Vendedor, [](auto& f) { f.ordem = 2; })), Fonte::Recebimento, "DATAPAG"),
         {"2026-03-10 18", "2026-03-12 18", "2026-03-31 18"}},
        {"an empty first date finds nothing",
         linhas(comissao_pedido(com(1, PapelComissao::Vendedor, [](auto& f) { f.de = {}; })), Fonte::Pedido, "NVENDA"), {}},
        {"items of the seller's orders in both companies at their product's current rate; an empty rate an empty commission",
         ordenadas(linhas(comissao_itens(com(1, PapelComissao::Vendedor)), Fonte::Itens, "VALORTOTAL")), {"100 2", "100 9", "400 ", "600 12"}},
        {"the other company's items with that company's product",
         linhas(comissao_itens(com(1, PapelComissao::Vendedor, [](auto& f) { f.empresas = {2}; })), Fonte::Itens, "DESCRICAO"),
         {"PARAFUSO FILIAL 9"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(c.obtido, c.esperado);
    }
}

TEST_F(ComissaoTest, QuoteListingAndCommission)
{
    // The plain listing starts from company 1 with the period open, unlike the commission filters,
    // which start from March and both companies.
    auto lista = [](const std::function<void(FiltroOrcamentos&)>& muda) {
        FiltroOrcamentos f;
        f.empresas = {1};
        f.ordem = 1;
        muda(f);
        return relatorio_orcamentos(f);
    };
    // Quote 6 has no number and is left out even by the widest filter. "Aprovado" is matched as a
    // whole: neither 'Não Aprovado' nor 'Aprovado/Concluído' comes with it. The client text " ma"
    // still finds MARIA, so the leading blank and the case do not count.
    confere_consultas({
        {"every numbered quote of the company", lista([](auto&) {}), "NORCAMENTO", {"0001", "0002", "0003", "0004"}},
        {"approved", lista([](auto& f) { f.status = SC("Aprovado"); }), "NORCAMENTO", {"0001"}},
        {"seller 1 in both companies", lista([](auto& f) { f.empresas = {1, 2}; f.vendedor = 1; f.status = SC("Aprovado"); }), "NORCAMENTO",
         {"0001", "0005"}},
        {"seller 2", lista([](auto& f) { f.vendedor = 2; }), "NORCAMENTO", {}},
        {"dates", lista([](auto& f) { f.de = QDate(2026, 3, 3); f.ate = QDate(2026, 3, 4); }), "NORCAMENTO", {"0002", "0003"}},
        {"client, by client", lista([](auto& f) { f.cliente = SC(" ma"); f.ordem = 3; }), "NOMECLI", {"MARIA"}},
    });
    auto com = [](StatusComissaoOrc s) {
        auto f = marco<FiltroComissaoOrc>(1);
        f.status = s;
        return comissao_orcamento(f);
    };
    // the quote of the other company: the seller has no row there
    EXPECT_EQ(linhas(com(StatusComissaoOrc::AprovadoEConcluido), Fonte::Orcamento, "NORCAMENTO"), (QStringList{SC("0001 50 30"), SC("0003 5 0")}));
    // Each single status gives its share of the pair above: 1000 at 5 % and 300 at 10 % are 50 and
    // 30, and the concluded quote's 100 gives 5 with no services.
    EXPECT_EQ(linhas(com(StatusComissaoOrc::Aprovado), Fonte::Orcamento, "NORCAMENTO"), QStringList{SC("0001 50 30")});
    EXPECT_EQ(linhas(com(StatusComissaoOrc::Concluido), Fonte::Orcamento, "NORCAMENTO"), QStringList{SC("0003 5 0")});
}

// Order 0001 has 10 % off: 200 and 100 become 180 and 90, which gives 9 and 9 at the seller's
// rates and 5.4 and 18 at the technician's 3 % and 20 %. Without a discount the amounts are 10 and
// 10. The typed source ignores rates and takes the amounts stored on the order.
TEST_F(ComissaoTest, ServiceOrderCommissionRowsAndRates)
{
    // an order without a status, received in March: no ticked status is its own, as in the listings
    exec(SC("insert into ordemservico (idordem, empresa, nordem, dataconclusao, vlpecas, vlservicos, comprod, comos, situacao, idvendedor, "
            "vltotal) values (8, 1, '0008', '2026-03-13', 200, 100, 7, 8, '', 1, 300)"));
    // Received and paid within the period, so only the order's empty status keeps this instalment
    // of 50 out of the results.
    exec(SC("insert into contasrec (idcontarec, empresa, idos, valorpag, datapag, situacao) values (16, 1, 8, 50, '2026-03-14', 'Recebida')"));
    struct Caso
    {
        const char* nome;
        // The statements also run here, as the table is built. The last case keeps company 2's
        // instalment of 300 but leaves its commission empty, where the listing by conclusion does
        // give that order an amount.
        QStringList obtido, esperado;
    } casos[] = {
        {"concluded in March in the ticked status, at the seller's rates; the other company's order too",
         linhas(relos(os(1)), Fonte::OS, "NORDEM"), {"0001 9 9", "0002 10 10", "0004 10 10"}},
        {"the technician's own rates", linhas(relos(os(2, PapelComissao::Tecnico)), Fonte::OS, "NORDEM"), {"0001 5,4 18"}},
        {"the amounts typed on the orders", linhas(relos_os(os(1)), Fonte::OSDigitada, "NORDEM"), {"0001 1 2", "0002 3 4", "0004 5 6"}},
        {"no status ticked: nothing",
         linhas(relos([] { auto f = os(1); f.situacoes.clear(); return f; }()), Fonte::OS, "NORDEM"), {}},
        {"no status ticked: no instalment",
         linhas(relreceber([] { auto f = os(1); f.situacoes.clear(); return f; }()), Fonte::OSRecebimento, "VALORPAG"), {}},
        {"received instalments only, at the services rate; another company's employee row leaves it empty",
         linhas(relreceber([] { auto f = os(1); f.ordem = 2; return f; }()), Fonte::OSRecebimento, "VALORPAG"),
         {"100 10", "100 10", "70 7", "300 "}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(c.obtido, c.esperado);
    }
    for (const char* t : {"(1, 1, 'Aberta')", "(2, 2, 'Aberta')", "(3, 1, 'Concluída')"})
        exec(SC("insert into ostipo (idostipo, empresa, situacao) values ") + SC(t));
    // One entry for each row of the table: company 2's status is there and equal names are not
    // merged.
    EXPECT_EQ(situacoes_comissao_os(DM->Database), (QStringList{SC("Aberta"), SC("Aberta"), SC("Concluída")}));
}

namespace {
// The icon's number as caixas writes it after the last bar of each text.
const QString erro = QString::number(int(ui::Icon::Error));
} // namespace

// Walks one form through its refusals in turn, putting right one thing before provoking the next.
// The state carries over from step to step, so moving a step changes which message the following
// one gets.
TEST_F(ComissaoTest, SalesDialogSaysWhatIsMissingAndPreviewsNothing)
{
    // Stands ready although nothing should be printed: the check at the end that it holds no
    // document proves that each refused run stopped before the preview.
    Previas previas(pasta());
    UiScript ui;
    TGeraRelComissaoForm f;
    f.defineEmpresa(SC("1"), SC("EMPRESA MODELO"));
    ASSERT_TRUE(abre(f));
    EXPECT_EQ(f.windowTitle(), SC("Relatório de Comissão (Vendas)"));
    EXPECT_EQ(achar<QLineEdit>(f, "sEdit7")->text(), SC("RELATÓRIO DE COMISSÃO - PEDIDOS"));
    EXPECT_TRUE(achar<QRadioButton>(f, "sRadioGroup2_1")->isChecked()); // "Nº do Pedido"
    EXPECT_EQ(achar<QLineEdit>(f, "sDateEdit1")->text(), QDate::currentDate().toString(SC("dd/MM/yyyy")));

    // With neither person filled in, the run must stop with exactly one box.
    clica(f, "sBitBtn1");
    EXPECT_EQ(caixas(ui), QStringList{SC("ATENÇÃO|Vendedor ou Técnico de preenchimento obrigatório!|") + erro});
    escolhe(f, "tx_id_func", SC("1"));
    EXPECT_EQ(achar<QLineEdit>(f, "tx_nome_func")->text(), SC("ANA"));
    escolhe(f, "tx_id_func2", SC("1")); // ANA is no technician
    EXPECT_EQ(achar<QLineEdit>(f, "tx_nome_func2")->text(), QString());
    // TÉO is a technician, so his name is filled in. Now both names are there, which the next run
    // must refuse.
    escolhe(f, "tx_id_func2", SC("2"));
    EXPECT_EQ(achar<QLineEdit>(f, "tx_nome_func2")->text(), SC("TÉO"));
    clica(f, "sBitBtn1");
    EXPECT_EQ(caixas(ui), QStringList{SC("ATENÇÃO|Não é permitido preencher o Vendedor e o Técnico, escolha um!|") + erro});
    // Emptying the id also clears the name, which takes the technician out of the run.
    digita(f, "tx_id_func2", QString());
    EXPECT_EQ(achar<QLineEdit>(f, "tx_nome_func2")->text(), QString());
    // With the person in order, the missing first date is the next thing refused.
    achar<QLineEdit>(f, "sDateEdit1")->clear();
    clica(f, "sBitBtn1");
    EXPECT_EQ(caixas(ui), QStringList{SC("ERRO|Data do pedido de preenchimento obrigatório!|") + erro});
    // Restores the dates, so the refusals that follow can only come from the missing name.
    emMarco(f);

    // a seller id typed over the picked one, without Enter, has no name: the run stops
    digita(f, "tx_id_func", SC("3"));
    EXPECT_EQ(achar<QLineEdit>(f, "tx_nome_func")->text(), QString());
    clica(f, "sBitBtn1");
    EXPECT_EQ(caixas(ui), QStringList{SC("ATENÇÃO|Vendedor ou Técnico de preenchimento obrigatório!|") + erro});

    // the item sources are the seller's: the technician pair goes off
    clica(f, "sRadioGroup3_1");
    EXPECT_FALSE(achar<QLineEdit>(f, "tx_id_func2")->isEnabled());
    clica(f, "sBitBtn1");
    // The message differs from the one above: with the technician's box disabled, only the seller
    // is asked for.
    EXPECT_EQ(caixas(ui), QStringList{SC("ERRO|Vendedor de preenchimento obrigatório!|") + erro});
    clica(f, "sRadioGroup3_0");
    EXPECT_TRUE(achar<QLineEdit>(f, "tx_id_func2")->isEnabled());

    // by receipt only the employee's rates count
    clica(f, "sRadioGroup3_2");
    // Chosen while the third commission source is active, so the switch has to move that choice
    // back to the first and then lock the group. The technician's box, which goes off with the
    // item sources, must be usable again.
    clica(f, "sRadioGroup1_1");
    EXPECT_TRUE(achar<QRadioButton>(f, "sRadioGroup3_0")->isChecked());
    EXPECT_FALSE(achar<QGroupBox>(f, "sRadioGroup3")->isEnabled());
    EXPECT_TRUE(achar<QLineEdit>(f, "tx_id_func2")->isEnabled());
    // Going back to the order date unlocks the group.
    clica(f, "sRadioGroup1_0");
    EXPECT_TRUE(achar<QGroupBox>(f, "sRadioGroup3")->isEnabled());
    EXPECT_TRUE(previas.docs.empty());
    tela(f, SC("relatorio_comissao_vendas"), true);
}

// Runs the four pages from one form and checks headings, rows and totals in their printed order.
// By receipt the sale value is repeated on each of the three instalments, so its total is 3 x
// 1.080 = 3.240,00, and the commission is 3 x 18 = 54,00. Items give 12 + 2 + 9 = 23,00, and the
// grouped page must reach the same sum by 700 at 2 % plus 9.
TEST_F(ComissaoTest, SalesDialogPrintsEachPage)
{
    Previas previas(pasta());
    UiScript ui;
    TGeraRelComissaoForm f;
    // Both companies are chosen, so the item pages also list company 2's order 000004 while the
    // order page leaves it out.
    f.defineEmpresa(SC("1,2"), SC("EMPRESA MODELO, FILIAL NORTE"));
    ASSERT_TRUE(abre(f));
    emMarco(f);
    escolhe(f, "tx_id_func", SC("1"));
    struct Pagina
    {
        // Names of the two radio buttons to click: the period's basis and the commission's source.
        const char* origem;
        const char* comissao;
        QStringList esperado;
    } paginas[] = {
        {"sRadioGroup1_0", "sRadioGroup3_0",
         {SC("RELATÓRIO DE COMISSÃO - PEDIDOS"), SC("VENDEDOR: ANA - DATA DO PEDIDO: 01/03/2026 À 31/03/2026"),
          SC("EMP Nº PEDIDO DATA - HORA DA VENDA COD CLI CLIENTE STATUS VL. PRODUTOS COMISSÃO VL. SERVIÇOS COMISSÃO"),
          SC("1 000001 02/03/2026 7 JOÃO Faturado R$ 1.000,00 R$ 45,00 R$ 200,00 R$ 18,00"),
          SC("1 000002 05/03/2026 8 MARIA Faturado R$ 100,00 R$ 5,00 R$ 0,00 R$ 0,00"),
          SC("EMPRESA: 1,2 - EMPRESA MODELO, FILIAL NORTE"), SC("R$ 1.100,00 R$ 50,00 R$ 200,00 R$ 18,00")}},
        {"sRadioGroup1_1", "sRadioGroup3_0",
         {SC("VENDEDOR: ANA - DATA DE PAGAMENTO: 01/03/2026 À 31/03/2026"),
          SC("EMP Nº PEDIDO DATA - HORA DA VENDA COD CLI CLIENTE STATUS VALOR VENDA DATA PAGTO DATA VENCTO VLR PARCELA VLR COMISSÃO"),
          SC("1 000001 02/03/2026 7 JOÃO Faturado R$ 1.080,00 10/03/2026 10/03/2026 R$ 360,00 R$ 18,00"),
          SC("1 000001 02/03/2026 7 JOÃO Faturado R$ 1.080,00 12/03/2026 20/03/2026 R$ 360,00 R$ 18,00"),
          SC("1 000001 02/03/2026 7 JOÃO Faturado R$ 1.080,00 31/03/2026 30/03/2026 R$ 360,00 R$ 18,00"),
          SC("R$ 3.240,00 R$ 54,00")}},
        {"sRadioGroup1_0", "sRadioGroup3_1",
         {SC("VENDEDOR: ANA - DATA DO PEDIDO: 01/03/2026 À 31/03/2026"),
          SC("EMP Nº PEDIDO DATA CODIGO PRODUTO TOTAL COMISSÃO R$ COMISSÃO"), SC("1 000001 02/03/2026 P1 PARAFUSO R$ 600,00 2,00 % R$ 12,00"),
          SC("1 000002 05/03/2026 P1 PARAFUSO R$ 100,00 2,00 % R$ 2,00"), SC("2 000004 06/03/2026 P1 PARAFUSO FILIAL R$ 100,00 9,00 % R$ 9,00"),
          SC("EMPRESA: 1,2 - EMPRESA MODELO, FILIAL NORTE R$ 23,00"),
          SC("Eu, _________________________ afirmo que recebi os valores acima descritos nesse período.")}},
        {"sRadioGroup1_0", "sRadioGroup3_2",
         {SC("EMP CODIGO PRODUTO TOTAL COMISSÃO R$ COMISSÃO"), SC("1 P2 ARRUELA R$ 400,00"), SC("1 P1 PARAFUSO R$ 700,00 2,00 % R$ 14,00"),
          SC("2 P1 PARAFUSO FILIAL R$ 100,00 9,00 % R$ 9,00"), SC("R$ 23,00"), SC("Eu, _________________________ afirmo que recebi os valores acima descritos nesse período.")}},
    };
    for (const Pagina& p : paginas) {
        SCOPED_TRACE(p.comissao);
        // The basis goes first: choosing the receipt date resets and locks the sources, and only
        // going back to the order date makes the later ones selectable.
        clica(f, p.origem);
        clica(f, p.comissao);
        clica(f, "sBitBtn1");
        // Empties the record on every round, so a box shown for one page cannot be blamed on the
        // next.
        EXPECT_EQ(caixas(ui), QStringList{});
        const QString t = previas.texto();
        EXPECT_TRUE(emOrdem(t, p.esperado)) << t.toStdString();
    }
    // The previews add up, one for each page, while texto() reads the latest.
    EXPECT_EQ(previas.docs.size(), 4u);
    // the technician's orders name the technician
    clica(f, "sRadioGroup3_0");
    // The seller has to be emptied first, because a run with both a seller and a technician is
    // refused.
    digita(f, "tx_id_func", QString());
    escolhe(f, "tx_id_func2", SC("2"));
    clica(f, "sBitBtn1");
    const QString t = previas.texto();
    EXPECT_TRUE(emOrdem(t, {SC("TÉCNICO: TÉO - DATA DO PEDIDO: 01/03/2026 À 31/03/2026"), SC("R$ 27,00 R$ 200,00 R$ 36,00")}))
        << t.toStdString();
}

// The listing differs from the commission dialogs in what it demands: the seller's id counts
// without a looked-up name, and the period may be left open. The total covers quotes 0001 to 0004
// of company 1: 1.200 + 3 x 100 = 1.500,00.
TEST_F(ComissaoTest, QuoteListingFiltersByTheTypedSellerAndPrintsOnA4)
{
    Previas previas(pasta());
    TGeraRelOrcamentoForm f;
    f.defineEmpresa(SC("1"), SC("EMPRESA MODELO"));
    ASSERT_TRUE(abre(f));
    EXPECT_EQ(f.windowTitle(), SC("Relatório de Orçamentos"));
    EXPECT_TRUE(achar<QRadioButton>(f, "sRadioGroup1_2")->isChecked()); // "Aprovado"
    EXPECT_TRUE(achar<QRadioButton>(f, "sRadioGroup3_2")->isChecked()); // "Data de Emissão"
    emMarco(f);
    // Replaces the opening choice "Aprovado", so that quotes of the other statuses appear too.
    clica(f, "sRadioGroup1_0");
    clica(f, "sRadioGroup3_1");
    digita(f, "tx_id_func", SC("1")); // no Enter
    clica(f, "sBitBtn1");
    ASSERT_EQ(previas.docs.size(), 1u);
    // A4 upright, in millimetres.
    EXPECT_EQ(previas.docs.back().paperSize(), QSizeF(210, 297));
    QString t = previas.texto();
    EXPECT_TRUE(emOrdem(t, {SC("RELATÓRIO DE ORÇAMENTOS"), SC("FILTRO POR DATA DE EMISSÃO: 01/03/2026 À 31/03/2026"),
                            SC("EMP NÚMERO EMISSÃO VALIDADE CLIENTE VENDEDOR VLR TOTAL STATUS"), SC("1 0001 02/03/2026 JOÃO R$ 1.200,00 Aprovado"),
                            SC("0002"), SC("0003"), SC("1 0004 05/03/2026 LUCAS R$ 100,00 Não Aprovado"), SC("EMPRESA: 1 - EMPRESA MODELO"),
                            SC("R$ 1.500,00")}))
        << t.toStdString();
    // No quote has seller 2, so no row may be left, yet the page is still printed, with a total of
    // R$ 0,00.
    digita(f, "tx_id_func", SC("2"));
    // An empty first date is accepted here: it lifts the date filter, and the line that describes
    // the period goes with it.
    achar<QLineEdit>(f, "sDateEdit1")->clear();
    clica(f, "sBitBtn1");
    t = previas.texto();
    EXPECT_FALSE(t.contains(SC("0001"))) << t.toStdString();
    EXPECT_FALSE(t.contains(SC("FILTRO POR DATA"))) << t.toStdString();
    EXPECT_TRUE(t.contains(SC("R$ 0,00"))) << t.toStdString();
    tela(f, SC("relatorio_orcamentos"), true);
}

TEST_F(ComissaoTest, QuoteCommissionChecksPrintsAndExports)
{
    Previas previas(pasta());
    UiScript ui;
    entra(1); // a user kept in his company may still choose others here
    TGeraRelComissaoOrcForm f;
    f.defineEmpresa(SC("1"), SC("EMPRESA MODELO"));
    ASSERT_TRUE(abre(f));
    EXPECT_TRUE(achar<QLineEdit>(f, "sEdit1")->isEnabled());
    EXPECT_EQ(achar<QLineEdit>(f, "sEdit7")->text(), SC("RELATÓRIO DE COMISSÃO - ORÇAMENTOS"));
    EXPECT_TRUE(achar<QRadioButton>(f, "sRadioGroup1_1")->isChecked());
    clica(f, "sBitBtn1");
    EXPECT_EQ(caixas(ui), QStringList{SC("ATENÇÃO|Vendedor de preenchimento obrigatório!|") + erro});
    // Giving the seller lets the next run get as far as the date check.
    escolhe(f, "tx_id_func", SC("1"));
    achar<QLineEdit>(f, "sDateEdit1")->clear();
    clica(f, "sBitBtn1");
    EXPECT_EQ(caixas(ui), QStringList{SC("ERRO|Data do orçamento de preenchimento obrigatório!|") + erro});
    EXPECT_TRUE(previas.docs.empty());
    emMarco(f);

    // Has no extension: the workbook is read back below from this name with ".xlsx" added.
    const QString arquivo = pasta() + SC("/comissao_orc");
    // The handler stands in for the question about the file name. It is shared by the whole
    // program and refers to locals of this test, so the earlier one is kept and put back after the
    // run.
    auto nomes = report::setSaveNameHandler([&](QWidget*, const QString&) { return arquivo; });
    // Must be set before the run, because the export button is pressed from within the preview
    // that the run opens. The ASSERT leaves only this lambda, not the test.
    previas.naPrevia = [](report::PreviewDialog& p) {
        auto* b = p.findChild<QPushButton*>(SC("btnSalvarPlanilha"));
        ASSERT_NE(b, nullptr);
        b->click();
    };
    clica(f, "sBitBtn1");
    report::setSaveNameHandler(nomes);
    const QString t = previas.texto();
    // The totals are 1.000 + 100 = 1.100,00 of products with 50 + 5 = 55,00, and 300,00 of
    // services with 30,00.
    EXPECT_TRUE(emOrdem(t, {SC("RELATÓRIO DE COMISSÃO - ORÇAMENTOS"), SC("VENDEDOR: ANA - DATA DO ORÇAMENTO: 01/03/2026 À 31/03/2026"),
                            SC("EMP Nº ORCAMENTO DATA ORCAMENTO COD CLI CLIENTE STATUS VL. PRODUTOS COMISSÃO VL. SERVIÇOS COMISSÃO"),
                            SC("1 0001 02/03/2026 JOÃO Aprovado R$ 1.000,00 R$ 50,00 R$ 300,00 R$ 30,00"),
                            SC("1 0003 04/03/2026 PEDRO Aprovado/Concluído R$ 100,00 R$ 5,00 R$ 0,00 R$ 0,00"),
                            SC("R$ 1.100,00 R$ 55,00 R$ 300,00 R$ 30,00")}))
        << t.toStdString();
    EXPECT_FALSE(t.contains(SC("Aguard."))) << t.toStdString();

    // Reads the workbook with another program, so the check does not depend on the code that wrote
    // it. The machine needs Python at this path with openpyxl installed. Each row is printed with
    // repr, which keeps text, numbers, dates and empty cells apart.
    QProcess py;
    py.start(SC("/usr/bin/python3"), {SC("-c"), SC("import openpyxl,sys\n"
                                                   "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
                                                   "for r in ws.iter_rows(values_only=True): print('|'.join(repr(v) for v in r))"),
                                      arquivo + SC(".xlsx")});
    ASSERT_TRUE(terminou(py));
    const QStringList linhas = QString::fromUtf8(py.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    // The heading and two quotes: the printed total line is not exported. Python's error output is
    // shown when the count differs.
    ASSERT_EQ(linhas.size(), 3) << QString::fromUtf8(py.readAllStandardError()).toStdString();
    EXPECT_EQ(linhas[0], SC("'EMP'|'Nº ORCAMENTO'|'DATA ORCAMENTO'|'COD CLI'|'CLIENTE'|'STATUS'|'VL. PRODUTOS'|'COMISSÃO'|'VL. SERVIÇOS'|'COMISSÃO'"));
    // Numbers and dates must arrive as such, not as formatted text, while the quote number stays
    // text and keeps its leading zeros. The missing client code is an empty cell.
    EXPECT_EQ(linhas[1], SC("1|'0001'|datetime.datetime(2026, 3, 2, 0, 0)|None|'JOÃO'|'Aprovado'|1000|50|300|30"));
    EXPECT_EQ(linhas[2], SC("1|'0003'|datetime.datetime(2026, 3, 4, 0, 0)|None|'PEDRO'|'Aprovado/Concluído'|100|5|0|0"));
    tela(f, SC("relatorio_comissao_orcamentos"), true);
}

TEST_F(ComissaoTest, ServiceOrderDialogListsEveryCompanysStatusesAndHidesAZeroSide)
{
    // Inserted before the form exists, since the form fills its status list from these rows.
    for (const char* t : {"(1, 1, 'Aberta')", "(2, 2, 'Concluída')", "(3, 1, 'Concluída')"})
        exec(SC("insert into ostipo (idostipo, empresa, situacao) values ") + SC(t));
    Previas previas(pasta());
    UiScript ui;
    TGeraRelComissaoOSForm f;
    f.defineEmpresa(SC("1"), SC("EMPRESA MODELO"));
    ASSERT_TRUE(abre(f));
    EXPECT_EQ(f.windowTitle(), SC("Relatório de Comissão (OSs)"));
    EXPECT_EQ(achar<QLineEdit>(f, "sEdit7")->text(), SC("RELATÓRIO DE COMISSÃO (OS)"));
    auto* lista = achar<QListWidget>(f, "sCheckListBox1");
    // The dialog is for company 1, yet company 2's status is listed, and the name found in both
    // companies appears twice.
    ASSERT_EQ(lista->count(), 3);
    EXPECT_EQ(lista->item(1)->text(), SC("Concluída"));
    EXPECT_EQ(lista->item(2)->text(), SC("Concluída"));
    EXPECT_TRUE(achar<QRadioButton>(f, "sRadioGroupORDEM_1")->isChecked());

    clica(f, "sBitBtn1");
    EXPECT_EQ(caixas(ui), QStringList{SC("ATENÇÃO|Vendedor ou Técnico de preenchimento obrigatório!|") + erro});
    // DIVA is chosen because her products rate is 0.
    escolhe(f, "tx_id_func", SC("4"));
    escolhe(f, "tx_id_func2", SC("2"));
    clica(f, "sBitBtn1");
    EXPECT_EQ(caixas(ui), QStringList{SC("ATENÇÃO|Não é permitido preencher o Vendedor e o Técnico, escolha um!|") + erro});
    digita(f, "tx_id_func2", QString());
    EXPECT_TRUE(previas.docs.empty());

    emMarco(f);
    // Ticking one of the two equal names is enough. It leaves orders 0006 and 0007, the concluded
    // ones DIVA sold in March.
    lista->item(2)->setCheckState(Qt::Checked);
    clica(f, "sBitBtn1");
    QString t = previas.texto();
    // DIVA's products rate is 0: no products columns, no products total
    EXPECT_TRUE(emOrdem(t, {SC("RELATÓRIO DE COMISSÃO (OS)"), SC("VENDEDOR: DIVA - DATA DE CONCLUSÃO: 01/03/2026 À 31/03/2026"),
                            SC("EMP Nº DA OS CADASTRO CONCLUSÃO R$ SERV. % COM. SERVIÇOS"), SC("1 0006 15/03/2026 R$ 100,00 10,00 % R$ 10,00"),
                            SC("1 0007 16/03/2026 R$ 100,00 10,00 % R$ 10,00"), SC("EMPRESA: 1 - EMPRESA MODELO"), SC("R$ 20,00")}))
        << t.toStdString();
    EXPECT_FALSE(t.contains(SC("R$ PROD."))) << t.toStdString();
    // 200,00 is the parts amount of order 0006, so the hidden side must not come through in a row
    // either.
    EXPECT_FALSE(t.contains(SC("R$ 200,00"))) << t.toStdString();

    // the typed amounts, still without the products side
    clica(f, "sRadioGroup2_1");
    clica(f, "sBitBtn1");
    t = previas.texto();
    // The services commissions are now the 6 typed on each order, 12,00 in all. The percentage
    // column goes, since no rate is used.
    EXPECT_TRUE(emOrdem(t, {SC("EMP Nº DA OS CADASTRO CONCLUSÃO R$ SERV. COM. SERVIÇOS"), SC("1 0006 15/03/2026 R$ 100,00 R$ 6,00"),
                            SC("R$ 12,00")}))
        << t.toStdString();
    EXPECT_FALSE(t.contains(SC("10,00 %"))) << t.toStdString();

    // received instalments: "Ordem de Serviço" goes back to "Funcionário" and is locked
    clica(f, "sRadioGroup1_1");
    EXPECT_TRUE(achar<QRadioButton>(f, "sRadioGroup2_0")->isChecked());
    EXPECT_FALSE(achar<QGroupBox>(f, "sRadioGroup2")->isEnabled());
    // Emptied first, so that ANA is entered in a clean box in place of DIVA. Her three received
    // instalments belong to order 0001.
    digita(f, "tx_id_func", QString());
    escolhe(f, "tx_id_func", SC("1"));
    clica(f, "sRadioGroupORDEM_2");
    clica(f, "sBitBtn1");
    t = previas.texto();
    // The order's total of 270 is repeated on each of the three instalments, giving 810,00; the
    // commission is 10 + 10 + 7 = 27,00. The fourth instalment, still 'Aberta', is missing from
    // both sums.
    EXPECT_TRUE(emOrdem(t, {SC("VENDEDOR: ANA - DATA DE PAGAMENTO: 01/03/2026 À 31/03/2026"),
                            SC("EMP Nº DA OS CADASTRO CONCLUSÃO COD CLI CLIENTE TOTAL DA OS DATA PAGTO DATA VENCTO VLR PARCELA VLR COMISSÃO"),
                            SC("10/03/2026 R$ 100,00 R$ 10,00"), SC("11/03/2026 R$ 100,00 R$ 10,00"), SC("12/03/2026 R$ 70,00 R$ 7,00"),
                            SC("R$ 810,00 R$ 27,00")}))
        << t.toStdString();
    // Covers all three printed runs, as the record was last emptied before the first of them.
    EXPECT_EQ(caixas(ui), QStringList{});
    tela(f, SC("relatorio_comissao_os"), true);
}

// Each id box asks the same lookup under a tag of its own, and the tags are collected in the order
// of the calls: two for sales, two for service orders, one for the quote listing and one for quote
// commissions. The last entry comes from the listing's button.
TEST_F(ComissaoTest, EmptyIdBoxesOpenTheEmployeeLookupUnderTheirTags)
{
    QStringList pedidos;
    auto anterior = define_busca_funcionario_rel([&](QWidget*, const QString& tag, int& id, QString& nome) {
        pedidos << tag;
        id = 2;
        nome = SC("TÉO");
        return true;
    });
    TGeraRelComissaoForm vendas;
    TGeraRelComissaoOSForm os;
    TGeraRelOrcamentoForm lista;
    TGeraRelComissaoOrcForm orc;
    const std::pair<QDialog*, const char*> caixas[] = {{&vendas, "tx_id_func"}, {&vendas, "tx_id_func2"}, {&os, "tx_id_func"},
                                                       {&os, "tx_id_func2"}, {&lista, "tx_id_func"}, {&orc, "tx_id_func"}};
    for (const auto& [d, caixa] : caixas) {
        SCOPED_TRACE(caixa);
        ASSERT_TRUE(abre(*d));
        // Enter in an empty box is what opens the lookup; with an id typed in, Enter looks that id
        // up.
        escolhe(*d, caixa, QString());
        EXPECT_EQ(achar<QLineEdit>(*d, caixa)->text(), SC("2"));
        // The name box is found from the id box's own name: "tx_id_func2" becomes "tx_nome_func2",
        // so the second pair is checked against its own field.
        EXPECT_EQ(achar<QLineEdit>(*d, QString::fromLatin1(caixa).replace(SC("id"), SC("nome")))->text(), SC("TÉO"));
        // The sales and service-order forms each come up twice in the list, so they are hidden
        // before being opened again.
        d->hide();
    }
    // the listing's button opens it whatever the box holds
    digita(lista, "tx_id_func", SC("9"));
    clica(lista, "bt_busca_func");
    // The typed 9 is replaced by the employee picked in the lookup.
    EXPECT_EQ(achar<QLineEdit>(lista, "tx_id_func")->text(), SC("2"));
    define_busca_funcionario_rel(anterior);
    EXPECT_EQ(pedidos, (QStringList{SC("relcomivenda"), SC("relcomivendas"), SC("relcomios"), SC("relcomios2"), SC("relorcamento"),
                                    SC("relcomiorc"), SC("relorcamento")}));
}
