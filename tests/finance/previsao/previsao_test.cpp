/*
 * Checks the cash forecast from the stored bills up to the screen and the exported workbook. The
 * fixture plants a chart of accounts and its helpers add payables and receivables; the tests
 * commit these, call previsao::calcula with a fixed date and compare its lines as text in cents.
 * One test holds the kept monthly amounts against sums taken afresh from the items after each
 * change, another drives the tab through its controls, and the last looks up the registered tabs.
 * Items are committed before the forecast or the tab reads them, and dates are passed in, so no
 * result depends on the day of the run.
 */
#include "apps/common/NovoBanco.h"
#include "core/DM.h"
#include "core/SchemaUpkeep.h"
#include "core/Telas.h"
#include "finance/previsao/FramePrevCaixa.h"
#include "finance/previsao/previsao.h"
#include "finance/telas.h"
#include "platform/db/Query.h"
#include "platform/ui/Arquivos.h"
#include "tests/support/Controles.h"
#include "tests/support/DbFixture.h"
#include "tests/support/Processo.h"
#include "tests/support/UiScript.h"

#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTableWidget>
#include <QTest>

using money::Centavos;

namespace {

// A chart with 1.1 beside 1.10, two rows sharing the code 1.3, an account without a code, one
// whose receivables were all replaced (1.4) and two accounts left out of the forecast ("nao").
class PrevisaoTest : public DmTest
{
protected:
    void SetUp() override
    {
        // The inserts below already go through DM->Database, so the base set-up has to run first.
        DmTest::SetUp();
        // Each string is a ready list of values: id, code, description, type and the flag that
        // shows the account in the forecast. The ids are what the tests pass as plano, so 3 is the
        // rent, 4 the hidden expense and 13 the hidden revenue; changing one here redirects the
        // items of every test that uses it.
        const char* plano[] = {
            "1, '2', '2 - DESPESAS', 'Despesas', 'sim'",     "2, '2.01', '2.01 - FIXAS', 'Despesas', 'sim'",
            "3, '2.01.003', '2.01.003 - ALUGUEL', 'Despesas', 'sim'", "4, '2.02', '2.02 - OCULTA', 'Despesas', 'nao'",
            "10, '1', '1 - RECEITAS', 'Receitas', 'sim'",    "11, '1.1', '1.1 - VENDAS', 'Receitas', 'sim'",
            "12, '1.10', '1.10 - SERVIÇOS', 'Receitas', 'sim'", "13, '1.2', '1.2 - OCULTA', 'Receitas', 'nao'",
            "15, '1.3', '1.3 - A', 'Receitas', 'sim'",        "16, '1.3', '1.3 - B', 'Receitas', 'sim'",
            "17, '', 'SEM CÓDIGO', 'Receitas', 'sim'",        "18, '1.4', '1.4 - REPARCELADA', 'Receitas', 'sim'",
        };
        for (const char* p : plano)
            db::execute(DM->Database, QStringLiteral("insert into planodeconta (idplanoconta, codhierarquia, descricao, tipo, fluxo)"
                                                     " values (%1)").arg(QString::fromUtf8(p)));
        // Commits the chart while keeping the transaction open, so the tests go on in the same
        // one.
        DM->Transaction().commitRetaining();
    }

    // One counter serves both tables, so ids run on across payables and receivables in the order
    // of the calls. Tests that update items by id rely on that order: adding a call in the middle
    // shifts the ids after it. GoogleTest builds a new fixture for each test, which starts it at 0
    // again.
    int id_ = 0;
    // Adds one payable, by default open and of company 1. The status is matched as exact text by
    // the queries on open items, so "a Pagar" has to be written just so.
    void pagar(int plano, double valor, const char* vencto, const char* situacao = "a Pagar", int empresa = 1)
    {
        db::execute(DM->Database,
                    QStringLiteral("insert into contaspag (idcontapag, idplanoconta, valor, datavencto, situacao, empresa)"
                                   " values (:id, :p, :v, :d, :s, :e)"),
                    {{QStringLiteral("id"), ++id_}, {QStringLiteral("p"), plano}, {QStringLiteral("v"), valor},
                     {QStringLiteral("d"), QDate::fromString(QString::fromLatin1(vencto), Qt::ISODate)},
                     {QStringLiteral("s"), QString::fromUtf8(situacao)}, {QStringLiteral("e"), empresa}});
    }
    // Adds one receivable, which always belongs to company 1. A value in reparc marks it as
    // replaced by other receivables, and it then no longer counts as open even with the status "a
    // Receber"; left empty, the column stays null and the item counts.
    void receber(int plano, double valor, const char* vencto, const char* situacao = "a Receber", QVariant reparc = {})
    {
        db::execute(DM->Database,
                    QStringLiteral("insert into contasrec (idcontarec, idplanoconta, valor, datavencto, situacao, empresa,"
                                   " idcontarec_reparc) values (:id, :p, :v, :d, :s, 1, :r)"),
                    {{QStringLiteral("id"), ++id_}, {QStringLiteral("p"), plano}, {QStringLiteral("v"), valor},
                     {QStringLiteral("d"), QDate::fromString(QString::fromLatin1(vencto), Qt::ISODate)},
                     {QStringLiteral("s"), QString::fromUtf8(situacao)}, {QStringLiteral("r"), reparc}});
    }

    // "descrição: cents of each period"
    static QStringList linhas(const previsao::Demonstrativo& d)
    {
        // Cents are written as whole numbers, so a comparison depends on neither rounding nor the
        // money format. The text of each line keeps its indentation, which lets the expected lists
        // check the depth in the tree too.
        QStringList r;
        for (const previsao::Linha& l : d.linhas) {
            QStringList v;
            for (Centavos c : l.valores)
                v << QString::number(c.valor());
            r << l.texto() + QStringLiteral(": ") + v.join(u' ');
        }
        // The final line is not among d.linhas but held apart in d.saldo, so it is added here as
        // the last text, under the same label the screen uses.
        QStringList s;
        for (Centavos c : d.saldo)
            s << QString::number(c.valor());
        r << previsao::kSaldoFinal + QStringLiteral(": ") + s.join(u' ');
        return r;
    }
};

} // namespace

TEST_F(PrevisaoTest, SixMonthsRollUpAlongTheTreeAndCountEachOpenItemOnceInTheFinalLine)
{
    pagar(3, 100.00, "2025-11-30");                   // last day of the first month: 2.01.003, 2.01 and 2
    pagar(4, 50.00, "2026-04-30");                    // a hidden account: under 2, and in the final line
    pagar(3, 30.00, "2025-10-31");                    // overdue from last month: nowhere
    pagar(3, 70.00, "2026-05-01");                    // after the window
    pagar(3, 80.00, "2025-11-20", "Paga");
    pagar(3, 90.00, "2025-11-20", "a Pagar", 2);      // another company
    receber(12, 10.00, "2025-12-31");                 // 1.10: not under 1.1
    receber(11, 20.00, "2026-01-01");
    receber(15, 40.00, "2026-02-28");                 // 1.3 twice on the chart, once in the final line
    receber(18, 1000.00, "2025-11-20", "a Receber", 99); // replaced: nowhere, its account still shown
    receber(13, 300.00, "2026-03-15");                // hidden 1.2: under 1, and in the final line
    receber(17, 5.00, "2025-11-16");                  // no code: its own line only
    receber(11, 0.29, "2025-11-17", "Cancelada");
    DM->Transaction().commitRetaining();

    const previsao::Demonstrativo d = previsao::calcula(DM->Database, 1, previsao::Periodo::Semestral, QDate(2025, 11, 15));
    EXPECT_EQ(d.cabecalhos, (QStringList{"NOV/2025", "DEZ/2025", "JAN/2026", "FEV/2026", "MAR/2026", "ABR/2026"}));
    // Expenses come first, and the account without a code precedes "1" because an empty code sorts
    // before it. The indentation is one space less than the length of the code: none for "2",
    // three for "2.01", seven for "2.01.003". In the final line November is 500 - 10000 = -9500.
    // February shows 4000 on both 1.3 lines, yet only 4000 in their parent and in the final line,
    // since the item is counted once. April's -5000 comes from the hidden 2.02, which has no line
    // of its own.
    EXPECT_EQ(linhas(d), (QStringList{
                             "2 - DESPESAS: 10000 0 0 0 0 5000",
                             "   2.01 - FIXAS: 10000 0 0 0 0 0",
                             "       2.01.003 - ALUGUEL: 10000 0 0 0 0 0",
                             "SEM CÓDIGO: 500 0 0 0 0 0",
                             "1 - RECEITAS: 0 1000 2000 4000 30000 0",
                             "  1.1 - VENDAS: 0 0 2000 0 0 0",
                             "   1.10 - SERVIÇOS: 0 1000 0 0 0 0",
                             "  1.3 - A: 0 0 0 4000 0 0",
                             "  1.3 - B: 0 0 0 4000 0 0",
                             "  1.4 - REPARCELADA: 0 0 0 0 0 0",
                             "[=] SALDO FINAL: -9500 1000 2000 4000 30000 -5000",
                         }));
    EXPECT_EQ(d.linhas[0].grupo, QStringLiteral("Despesas"));
    EXPECT_EQ(d.linhas[3].grupo, QStringLiteral("Receitas"));

    // the views the reports read hold the same open items, whatever their due date
    const auto visao = [](const char* v) {
        // Gives one "code=total" text per code for company 1. Grouping is by code and not by
        // account, so rows that share a code come out as one entry.
        QStringList r;
        db::Query q(DM->Database, QStringLiteral("select codhierarquia, sum(valortotal) from %1 where empresa = 1"
                                                 " group by codhierarquia order by codhierarquia").arg(QLatin1String(v)));
        for (q.open(); !q.eof(); q.next())
            r << q.value(0).toString() + u'=' + QString::number(q.value(1).toDouble());
        return r;
    };
    // The 200 is 100 + 30 + 70: the overdue item and the one after the window count here, while
    // the paid one and the one of company 2 stay out.
    EXPECT_EQ(visao("contasapagplanoconta"), (QStringList{"2.01.003=200", "2.02=50"}));
    // The entry with nothing before the equals sign is the account without a code. 1.4 is absent
    // because its only receivable was replaced, and 1.1 holds 20 because the cancelled 0.29 is not
    // open. The item of the doubled code 1.3 counts once, as 40.
    EXPECT_EQ(visao("contasarecplanoconta"), (QStringList{"=5", "1.1=20", "1.10=10", "1.2=300", "1.3=40"}));

    // a leap February; a window that starts on the month's last day
    receber(11, 12.34, "2028-02-29");
    DM->Transaction().commitRetaining();
    const previsao::Demonstrativo f = previsao::calcula(DM->Database, 1, previsao::Periodo::Semestral, QDate(2028, 2, 29));
    EXPECT_EQ(f.cabecalhos.front(), QStringLiteral("FEV/2028"));
    EXPECT_EQ(f.cabecalhos.back(), QStringLiteral("JUL/2028"));
    // The empty braces are amounts of zero. The items of 2025 and 2026 lie outside this window and
    // leave no trace in it.
    EXPECT_EQ(f.saldo, (std::vector<Centavos>{Centavos(1234), {}, {}, {}, {}, {}}));
}

// The monthly open amounts the six months read are kept by the items' own writes: after every
// kind of change they equal the sums over the open items; the forecast folds the rows of its
// window without changing a figure; an older database gets them from its items at the next start.
TEST_F(PrevisaoTest, TheKeptMonthlyOpenAmountsAlwaysEqualTheOpenItems)
{
    // Reads the kept amounts as one text per side, company, month and account. A key may be spread
    // over several rows, so they are summed, and keys that add up to zero are dropped: a row left
    // behind by a settled item must not look like a difference.
    const auto mantidos = [] {
        QStringList r;
        db::Query q(DM->Database, QStringLiteral("select lado, empresa, mes, idplanoconta, sum(valor) from contasabertasmes"
                                                 " group by 1, 2, 3, 4 having sum(valor) <> 0 order by 1, 2, 3, 4"));
        for (q.open(); !q.eof(); q.next())
            r << QStringLiteral("%1 %2 %3 %4 %5").arg(q.value(0).toString(), q.value(1).toString(),
                                                     q.value(2).toDate().toString(Qt::ISODate), q.value(3).toString(),
                                                     q.value(4).toString());
        return r;
    };
    // Works out the same list straight from the items, in the same format and order, as the
    // reference for mantidos. The month is the due date less its day plus one: 2025-11-30 - 30 + 1
    // gives 2025-11-01. Items lacking a company, an account or a due date have no key and are left
    // out. A key whose only amount is null sums to null, which fails the test against zero and
    // drops out as well.
    const auto somas = [] {
        QStringList r;
        db::Query q(DM->Database, QStringLiteral(
            "select lado, empresa, mes, idplanoconta, sum(v) from ("
            " select 'P' lado, empresa, datavencto - extract(day from datavencto) + 1 mes, idplanoconta,"
            "  cast(valor * 100 as bigint) v from contaspag where situacao = 'a Pagar'"
            " union all select 'R', empresa, datavencto - extract(day from datavencto) + 1, idplanoconta,"
            "  cast(valor * 100 as bigint) from contasrec where situacao = 'a Receber' and idcontarec_reparc is null)"
            " where empresa is not null and idplanoconta is not null and mes is not null"
            " group by 1, 2, 3, 4 having sum(v) <> 0 order by 1, 2, 3, 4"));
        for (q.open(); !q.eof(); q.next())
            r << QStringLiteral("%1 %2 %3 %4 %5").arg(q.value(0).toString(), q.value(1).toString(),
                                                     q.value(2).toDate().toString(Qt::ISODate), q.value(3).toString(),
                                                     q.value(4).toString());
        return r;
    };
    pagar(3, 100.10, "2025-11-30");
    // As a double, 0.29 times 100 falls just short of 29, so cutting it to whole cents instead of
    // rounding would give 28.
    pagar(3, 0.29, "2025-11-01");
    pagar(4, 50.00, "2026-04-30", "Paga");
    pagar(3, 90.00, "2025-11-20", "a Pagar", 2);
    receber(11, 20.00, "2026-01-01");
    receber(12, 10.05, "2026-01-31");
    receber(18, 1000.00, "2025-11-20", "a Receber", 99);
    // The ids follow from the calls above: 1 to 4 are payables, 5 to 7 receivables. The steps
    // build on each other, so their order matters: item 2 moves to December before its value
    // changes, and item 4 passes to company 1 before it loses its amount. Between them they change
    // every column that decides whether, where and with how much an item counts, and also one that
    // decides nothing.
    const char* passos[] = {
        "update contaspag set situacao = 'Paga' where idcontapag = 1",          // settled
        "update contaspag set situacao = 'a Pagar' where idcontapag = 3",       // reopened
        "update contaspag set datavencto = '2025-12-01' where idcontapag = 2",  // into the next month
        "update contaspag set valor = 12.34 where idcontapag = 2",
        "update contaspag set empresa = 1 where idcontapag = 4",
        "update contaspag set idplanoconta = null where idcontapag = 3",
        "update contaspag set valor = null where idcontapag = 4",
        "update contaspag set descricao = 'outra' where idcontapag = 2",        // moves nothing
        "update contasrec set idcontarec_reparc = 7 where idcontarec = 5",      // replaced
        "update contasrec set idcontarec_reparc = null where idcontarec = 7",
        "update contasrec set idplanoconta = 11, datavencto = null where idcontarec = 6",
        "update contasrec set situacao = 'Recebida' where idcontarec = 7",
        "delete from contaspag where idcontapag = 2",
        "delete from contasrec where idcontarec = 6",
    };
    EXPECT_EQ(mantidos(), somas());
    // Guards the comparison above: two empty lists would also be equal.
    EXPECT_FALSE(somas().isEmpty());
    // Comparing after each step, and not just at the end, ties a difference to the statement that
    // caused it, which is printed with the failure.
    for (const char* s : passos) {
        DM->Database.executeImmediate(QString::fromUtf8(s));
        EXPECT_EQ(mantidos(), somas()) << s;
    }
    DM->Transaction().commitRetaining();
    const auto linhasMantidas = [] {
        return db::scalar(DM->Database, QStringLiteral("select count(*) from contasabertasmes")).toInt();
    };
    // rows an older version left, one per posting (ten a key, summing to nothing): the forecast folds them
    db::execute(DM->Database, QStringLiteral("insert into contasabertasmes (lado, empresa, mes, idplanoconta, valor)"
                                             " select lado, empresa, mes, idplanoconta, v from"
                                             " (select distinct lado, empresa, mes, idplanoconta from contasabertasmes) cross join"
                                             " (select 150 v from rdb$database union all select -150 from rdb$database) cross join"
                                             " (select 1 n from rdb$database union all select 2 from rdb$database union all select 3 from rdb$database"
                                             "  union all select 4 from rdb$database union all select 5 from rdb$database)"));
    DM->Transaction().commitRetaining();
    // Counts raw rows, unlike mantidos, because folding changes the number of rows and not their
    // sums.
    const int antes = linhasMantidas();
    const QStringList figuras = linhas(previsao::calcula(DM->Database, 1, previsao::Periodo::Semestral, QDate(2025, 11, 15)));
    EXPECT_LT(linhasMantidas(), antes);
    // Takes the row count of the fullest key in the window: sorting downwards and keeping the
    // first makes 1 mean that no key there has more than one row.
    EXPECT_EQ(db::scalar(DM->Database, QStringLiteral("select first 1 count(*) from contasabertasmes where empresa = 1 and mes between '2025-11-01'"
                                                      " and '2026-04-30' group by lado, empresa, mes, idplanoconta order by 1 desc"))
                  .toInt(),
              1);
    EXPECT_EQ(mantidos(), somas());
    // A second run reads the rows already folded and has to give the figures of the run that
    // folded them.
    EXPECT_EQ(linhas(previsao::calcula(DM->Database, 1, previsao::Periodo::Semestral, QDate(2025, 11, 15))), figuras);

    // an older database, without the kept amounts: the upkeep makes them from the items
    for (const char* s : {"drop trigger contaspag_abertasmes", "drop trigger contasrec_abertasmes", "drop table contasabertasmes"}) {
        DM->Database.executeImmediate(QString::fromUtf8(s));
        DM->Transaction().commitRetaining();
    }
    // These two are written while no trigger exists, so only the upkeep can bring them into the
    // kept amounts.
    pagar(3, 40.00, "2026-02-10");
    receber(11, 5.00, "2026-02-11");
    DM->Transaction().commitRetaining();
    // The steps have to be registered before garante_estrutura is called, which then runs them.
    registra_scripts_do_banco(); // the upkeep's steps, as the program's start-up has them
    EXPECT_EQ(garante_estrutura(DM->Database), 6);
    EXPECT_EQ(mantidos(), somas());
    // The three keys are the new payable and the new receivable of February 2026, and November
    // 2025 for item 4, which is open but has a null amount. Item 3 has no account and so no key.
    EXPECT_EQ(linhasMantidas(), 3); // one row a key, the one of a missing amount too
    // An item added after the upkeep shows that the triggers work again and do not just leave the
    // amounts of the first fill: February goes from 4000 to 4100 cents.
    pagar(3, 1.00, "2026-02-10");
    EXPECT_EQ(mantidos(), somas());
    // Run again on a complete database, the upkeep finds nothing left to do.
    EXPECT_EQ(garante_estrutura(DM->Database), 0);
}

TEST_F(PrevisaoTest, TheWeekStartsTodayAndItsFinalLineCountsOnlyShownAccounts)
{
    pagar(4, 25.00, "2026-06-13");   // hidden 2.02, today
    pagar(3, 12.34, "2026-06-19");   // the seventh day
    pagar(3, 1.00, "2026-06-12");    // yesterday
    pagar(3, 2.00, "2026-06-20");    // the eighth day
    receber(13, 7.00, "2026-06-14"); // hidden 1.2
    receber(11, 3.00, "2026-06-14");
    DM->Transaction().commitRetaining();

    // a Saturday
    const previsao::Demonstrativo d = previsao::calcula(DM->Database, 1, previsao::Periodo::Semanal, QDate(2026, 6, 13));
    ASSERT_EQ(d.cabecalhos.size(), 7);
    EXPECT_EQ(d.cabecalhos[0], QStringLiteral("Sábado\n13/06/2026"));
    EXPECT_EQ(d.cabecalhos[1], QStringLiteral("Domingo\n14/06/2026"));
    EXPECT_EQ(d.cabecalhos[2], QStringLiteral("Segunda-Feira\n15/06/2026"));
    EXPECT_EQ(d.cabecalhos[6], QStringLiteral("Sexta-Feira\n19/06/2026"));
    const QStringList l = linhas(d);
    // The hidden 2.02 still rolls up into its parent, which shows 2500 today.
    EXPECT_EQ(l[0], QStringLiteral("2 - DESPESAS: 2500 0 0 0 0 0 1234"));
    EXPECT_EQ(l[2], QStringLiteral("       2.01.003 - ALUGUEL: 0 0 0 0 0 0 1234"));
    // The 1000 of the second day is 700 from the hidden 1.2 plus 300 from 1.1.
    EXPECT_EQ(l[4], QStringLiteral("1 - RECEITAS: 0 1000 0 0 0 0 0"));
    // Unlike the six months, the week leaves hidden accounts out of the final line: 0 today
    // although the expenses show 2500, and 300 tomorrow and not 1000.
    EXPECT_EQ(l.back(), QStringLiteral("[=] SALDO FINAL: 0 300 0 0 0 0 -1234"));
}

TEST_F(PrevisaoTest, AnEmptyChartLeavesTheFinalLineAndMoneyShowsInReais)
{
    db::execute(DM->Database, QStringLiteral("delete from planodeconta"));
    // The account of this payable is no longer on the chart, so its amount reaches no line and not
    // the final one either.
    pagar(3, 100.00, "2025-11-30");
    DM->Transaction().commitRetaining();
    const previsao::Demonstrativo d = previsao::calcula(DM->Database, 1, previsao::Periodo::Semestral, QDate(2025, 11, 1));
    EXPECT_TRUE(d.linhas.empty());
    EXPECT_EQ(d.saldo, std::vector<Centavos>(6));

    EXPECT_EQ(previsao::formata(Centavos(-10000)), QStringLiteral("-R$ 100,00"));
    EXPECT_EQ(previsao::formata(Centavos()), QStringLiteral("R$ 0,00"));
    EXPECT_EQ(previsao::formata(Centavos(123456789)), QStringLiteral("R$ 1.234.567,89"));
    EXPECT_EQ(previsao::formata(Centavos(-5)), QStringLiteral("-R$ 0,05"));
}

// The tab reads on its first show and on "Atualizar" only; its grid exports as shown.
TEST_F(PrevisaoTest, TheTabShowsTheForecastRefreshesOnlyWhenAskedAndExportsTheGridAsShown)
{
    pagar(3, 100.00, "2025-11-30");
    receber(11, 20.00, "2026-01-01");
    DM->Transaction().commitRetaining();

    TFramePrevCaixa f;
    // The date has to be replaced before the tab opens, because the first show already reads the
    // forecast.
    f.hoje = [] { return QDate(2025, 11, 15); };
    f.resize(1366, 700);
    ASSERT_TRUE(abre(f));
    QTableWidget* g = f.grade();
    // One column for the description, six for the months and a last, hidden one for the group.
    ASSERT_EQ(g->columnCount(), 8);
    EXPECT_EQ(g->horizontalHeaderItem(1)->text(), QStringLiteral("NOV/2025"));
    EXPECT_EQ(g->horizontalHeaderItem(7)->text(), QStringLiteral("Grupo"));
    EXPECT_TRUE(g->isColumnHidden(7));
    EXPECT_FALSE(g->isColumnHidden(6));
    // Twelve accounts less the two hidden ones give ten lines; a blank row and the final line
    // follow at rows 10 and 11.
    ASSERT_EQ(g->rowCount(), 10 + 2);
    EXPECT_EQ(g->item(0, 0)->text(), QStringLiteral("2 - DESPESAS"));
    EXPECT_EQ(g->item(0, 1)->text(), QStringLiteral("R$ 100,00"));
    EXPECT_EQ(g->item(0, 1)->foreground().color(), QColor(Qt::red));
    EXPECT_EQ(g->item(4, 3)->text(), QStringLiteral("R$ 20,00"));
    EXPECT_EQ(g->item(4, 3)->foreground().color(), QColor(0, 128, 0));
    EXPECT_EQ(g->item(4, 7)->text(), QStringLiteral("Receitas"));
    EXPECT_TRUE(g->item(10, 0)->text().isEmpty());
    EXPECT_EQ(g->item(11, 0)->text(), QStringLiteral("[=] SALDO FINAL"));
    EXPECT_EQ(g->item(11, 1)->text(), QStringLiteral("-R$ 100,00"));
    EXPECT_EQ(g->item(11, 2)->text(), QStringLiteral("R$ 0,00"));
    // Lines are coloured by their group, red for expenses and green for revenues; the final line
    // keeps the default colour even when negative.
    EXPECT_EQ(g->item(11, 1)->foreground().style(), Qt::NoBrush);
    EXPECT_TRUE(g->item(0, 1)->textAlignment() & Qt::AlignRight);
    tela(f, "prevcaixa_semestral");

    // a resize or a period chosen reads nothing; "Atualizar" does
    pagar(3, 1.00, "2025-11-16");
    DM->Transaction().commitRetaining();
    f.resize(1200, 650);
    assenta();
    clica(f, "rb_periodo0");
    // Had the new payable of 1,00 been read, this would show -R$ 101,00.
    EXPECT_EQ(g->item(11, 1)->text(), QStringLiteral("-R$ 100,00"));
    EXPECT_EQ(g->columnCount(), 8);
    clica(f, "bt_atualizar");
    // Seven days need one column more than six months, so the group moves from column 7 to column
    // 8. Column 7 has to be shown again, or the seventh day would stay hidden.
    ASSERT_EQ(g->columnCount(), 9);
    EXPECT_TRUE(g->isColumnHidden(8));
    EXPECT_FALSE(g->isColumnHidden(7)) << "the seventh day, where the group column was";
    EXPECT_EQ(g->horizontalHeaderItem(1)->text(), QStringLiteral("Sábado\n15/11/2025"));
    EXPECT_EQ(g->item(11, 2)->text(), QStringLiteral("-R$ 1,00"));
    f.resize(1366, 768);
    tela(f, "prevcaixa_semanal");

    // export: the proposed name, the workbook read back as the grid shows it
    const QString xlsx = test_dir() + QStringLiteral("/demonstrativo.xlsx");
    QString sugerido, filtro;
    QStringList abertos;
    // The handlers answer in place of the save dialog and of the program that opens the file. Each
    // call gives back the handler it replaces, which is put back right after the click because
    // these lambdas hold references to local variables.
    const auto s = ui::setSalvarHandler([&](const QString& nome, const QString& fl, const QString&) {
        sugerido = nome;
        filtro = fl;
        return xlsx;
    });
    const auto a = ui::setAbrirHandler([&](const QString& arq) {
        abertos << arq;
        return true;
    });
    clica(f, "bt_exportar");
    ui::setSalvarHandler(s);
    ui::setAbrirHandler(a);
    EXPECT_EQ(sugerido, QStringLiteral("Demonstrativo Financeiro"));
    EXPECT_EQ(filtro, QStringLiteral("Excel (*.xlsx)"));
    EXPECT_EQ(abertos, QStringList{xlsx});
    QProcess py;
    py.start(QStringLiteral("/usr/bin/python3"),
             {QStringLiteral("-c"),
              QStringLiteral("import json, sys, openpyxl\n"
                             "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
                             "print(json.dumps([['' if v is None else str(v) for v in r] for r in ws.iter_rows(values_only=True)]))\n"),
              xlsx});
    ASSERT_TRUE(terminou(py));
    ASSERT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
    const QJsonArray planilha = QJsonDocument::fromJson(py.readAllStandardOutput()).array();
    ASSERT_EQ(planilha.size(), g->rowCount() + 1);
    // Row -1 stands for the header, which is row 0 of the workbook, hence planilha[r + 1]. Eight
    // columns are expected, the description and seven days; the hidden group column must not be
    // exported, and a ninth cell in a row would make the lists differ. The first header cell is
    // expected empty.
    for (int r = -1; r < g->rowCount(); ++r) {
        QStringList grade, lido;
        for (int c = 0; c < 8; ++c)
            grade << (r < 0 ? (c == 0 ? QString() : g->horizontalHeaderItem(c)->text()) : g->item(r, c) ? g->item(r, c)->text() : QString());
        for (const auto& v : planilha[r + 1].toArray())
            lido << v.toString();
        EXPECT_EQ(lido, grade) << r;
    }
}

TEST_F(PrevisaoTest, TheMainWindowButtonsOpenTheForecastAndTheChequesTabs)
{
    // Clears the registry first, so the tabs found below come from registra_telas_finance alone.
    telas::limpa();
    registra_telas_finance();
    const struct
    {
        const char* titulo;
        const char* permissao;
        const char* nome;
    } abas[] = {{"Demonstrativo Financeiro", "FIN_DEMONS", "FramePrevCaixa"}, {"Cheques Recebidos", "FIN_CHEQUE", "FrameCheques"}};
    for (const auto& a : abas) {
        const auto* aba = telas::aba(QString::fromUtf8(a.titulo));
        ASSERT_NE(aba, nullptr) << a.titulo;
        EXPECT_EQ(aba->permissao, QString::fromLatin1(a.permissao));
        // The factory hands over a new widget without a parent to delete it, so the test takes
        // ownership.
        std::unique_ptr<QWidget> w(aba->fabrica());
        EXPECT_EQ(w->objectName(), QString::fromLatin1(a.nome));
    }
}
