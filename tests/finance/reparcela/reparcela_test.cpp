/*
 * Checks two ways of rewriting open accounts: duplicating one into later instalments, and
 * replacing several with a new plan. Dates, rounding and the linked adjustments are tested on
 * plain values. Duplication and the form are tested against a database seeded before each test,
 * whose rows are read back as joined text. In the form a plan has to be simulated before it can be
 * confirmed, and both steps may refuse with a message that the tests read from a UI script.
 */
#include "core/DM.h"
#include "finance/reparcela/ReparcelaForms.h"
#include "finance/reparcela/reparcela.h"
#include "platform/db/Query.h"
#include "tests/support/Conteudo.h"
#include "tests/support/Controles.h"
#include "tests/support/DbFixture.h"
#include "tests/support/QtText.h"
#include "tests/support/UiScript.h"

#include <QPushButton>
#include <QApplication>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

using reparcela::Lado;

namespace {

// Seeded ids start at 1001 while the rows created by the code under test get ids below 1000, and
// the queries rely on that to tell new receivables from old ones.
class ReparcelaTest : public DmTest
{
protected:
    void SetUp() override
    {
        // The base class must run first, because the inserts below already use DM's database.
        DmTest::SetUp();
        // Neighbouring literals without a comma join into one statement, so a missing or extra
        // comma changes what is executed. Receivables 1002 and 1003 add up to 100.00; only 1003
        // has a plan account, and only 1002 has a boleto, number 7 on account 40.
        for (const char* s : {
                 "insert into contas (idconta, nome, tipo, empresa, juros, multa, obs) values (40, 'BANCO', 'C. Corrente com Boleto', 1, 0.33, 2, 'Não receber')",
                 "insert into contasrec (idcontarec, nomeconta, ndoc, valor, idcliente, cliente, grupo, situacao, datavencto, empresa, idcrediario,"
                 " blt_conta, especie, idvenda) values (1001, 'Mensalidade', 'N1', 150.5, '0015', 'JOÃO', 'Vendas', 'a Receber', '2026-01-31', 1, 0, 40, 'Boleto', 9)",
                 "insert into contasrec (idcontarec, nomeconta, valor, idcliente, cliente, situacao, datavencto, empresa, idcrediario)"
                 " values (1002, 'A', 60, '0015', 'JOÃO', 'a Receber', '2026-02-10', 1, 0)",
                 "insert into contasrec (idcontarec, nomeconta, valor, idcliente, cliente, situacao, datavencto, empresa, idcrediario)"
                 " values (1003, 'B', 40, '0015', 'JOÃO', 'a Receber', '2026-03-10', 1, 0)",
                 "insert into planodeconta (idplanoconta, codhierarquia, descricao, tipo) values (7, '1.1', '1.1 - Serviços', 'Receitas')",
                 "insert into planodeconta (idplanoconta, codhierarquia, descricao, tipo) values (8, '2.1', '2.1 - Luz', 'Despesas')",
                 "update contasrec set idplanoconta = 7 where idcontarec = 1003",
                 "insert into contasrec_boletos (idboleto, idcontarec, idconta, nossonumero, situacao2) values (70, 1002, 40, 7, 'Novo')",
                 "insert into contaspag (idcontapag, nomeconta, valor, idforne, fornecedor, forneorfunc, situacao, datavencto, empresa)"
                 " values (1005, 'Luz', 80, '7', 'CEMIG', 'Fornecedor', 'a Pagar', '2026-05-31', 1)",
             })
            db::execute(DM->Database, QString::fromUtf8(s));
        // Committed so that a second connection sees these rows and a later rollback doesn't
        // remove them.
        DM->Transaction().commitRetaining();
    }
    static QVariant valor(const QString& sql) { return db::scalar(DM->Database, sql); }
    // Gives one string per row with the columns in select order, joined by a bar. The comparison
    // depends on row order, so a query that returns several rows needs an order by.
    static QStringList linhas(const QString& sql)
    {
        QStringList r;
        db::Query q(DM->Database, sql);
        for (q.open(); !q.eof(); q.next()) {
            QStringList c;
            for (int i = 0; i < q.columnCount(); ++i)
                c << q.value(i).toString();
            r << c.join(u'|');
        }
        return r;
    }
};

} // namespace

TEST_F(ReparcelaTest, DuplicationDatesNumbersAndBoletos)
{
    // One month after January 31 is cut to February 29, as 2024 is a leap year. The second copy is
    // March 31; counted from the first copy it would be March 29. Fields left out of the options
    // keep their defaults, here monthly steps.
    const auto leap = reparcela::copias(QDate(2024, 1, 31), {.total = 2});
    ASSERT_EQ(leap.size(), 2u);
    EXPECT_EQ(leap[0].vencto, QDate(2024, 2, 29));
    EXPECT_EQ(leap[1].vencto, QDate(2024, 3, 31)) << "each copy counted from the source";
    // Three copies numbered from 2 run up to 2 + 3 - 1 = 4, hence 02/04 to 04/04. The source is
    // due on January 31, so the copies fall on the last day of the next three months. They keep
    // the amount and the account, but not the source's link to sale 9.
    const auto ids = reparcela::duplica(DM->Database, Lado::Receber, 1001, {.total = 3, .inicial = 2}, QDate(2026, 1, 5));
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_EQ(linhas(QStringLiteral("select parcela, datavencto, situacao, cast(valor as numeric(15,2)), blt_conta, coalesce(idvenda, 0), datacad, idcrediario"
                                    " from contasrec where idcontarec < 1000 order by idcontarec")),
              (QStringList{"02/04|2026-02-28|a Receber|150.5|40|0|2026-01-05|0", "03/04|2026-03-31|a Receber|150.5|40|0|2026-01-05|0",
                           "04/04|2026-04-30|a Receber|150.5|40|0|2026-01-05|0"}));
    // each copy its boleto, numbered consecutively on the account
    EXPECT_EQ(linhas(QStringLiteral("select b.nossonumero, b.situacao2 from contasrec_boletos b join contasrec c on c.idcontarec = b.idcontarec"
                                    " where c.idcontarec < 1000 order by b.nossonumero")),
              (QStringList{"8|Novo", "9|Novo", "10|Novo"}));

    // every 15 days; a payable
    reparcela::duplica(DM->Database, Lado::Pagar, 1005, {.total = 2, .mensal = false, .dias = 15}, QDate(2026, 1, 5));
    // Steps of 15 days from May 31 give June 15 and June 30. With no starting number set, the
    // numbering begins at 01/02.
    EXPECT_EQ(linhas(QStringLiteral("select parcela, datavencto, fornecedor, forneorfunc, situacao from contaspag where idcontapag <> 1005 order by idcontapag")),
              (QStringList{"01/02|2026-06-15|CEMIG|Fornecedor|a Pagar", "02/02|2026-06-30|CEMIG|Fornecedor|a Pagar"}));
}

TEST_F(ReparcelaTest, DuplicationWritesAllCopiesOrNone)
{
    // The trigger refuses only the third copy, so two rows have already been accepted when the
    // error comes.
    db::execute(DM->Database, QStringLiteral("create exception e_teste 'terceira recusada'"));
    db::execute(DM->Database, QStringLiteral("create trigger t_teste for contasrec before insert as begin"
                                             " if (new.parcela = '03/03') then exception e_teste; end"));
    // The trigger is committed on its own, so undoing the copies can't take it away as well.
    DM->Transaction().commitRetaining();
    EXPECT_ANY_THROW(reparcela::duplica(DM->Database, Lado::Receber, 1001, {.total = 3}, QDate(2026, 1, 5)));
    // The three seeded receivables and the one seeded boleto are all that may remain; the two
    // accepted copies must be gone, together with their boletos.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from contasrec")).toInt(), 3);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from contasrec_boletos")).toInt(), 1);
}

TEST_F(ReparcelaTest, PlanRoundsToCentsWithTheDifferenceOnTheLast)
{
    using money::Centavos;
    const auto valores = [](const std::vector<documentos::Parcela>& p) {
        QStringList r;
        for (const auto& x : p)
            r << QString::number(x.valor.valor());
        return r;
    };
    // 10000 / 3 rounds to 3333, and the last instalment takes what is left: 10000 - 2 x 3333 =
    // 3334.
    EXPECT_EQ(valores(reparcela::simula(Centavos(10000), 3, QDate(2026, 1, 1), 30)), (QStringList{"3333", "3333", "3334"}));
    const auto a = reparcela::por_percentual(Centavos(10000), money::Decimal(-10));
    EXPECT_EQ(a.total, Centavos(9000));
    const auto p = reparcela::simula(a.total, 7, QDate(2026, 1, 1), 30);
    // 9000 / 7 is 1285.71 and rounds up to 1286. Six of those make 7716, so the last one is
    // smaller, 1284.
    EXPECT_EQ(valores(p), (QStringList{"1286", "1286", "1286", "1286", "1286", "1286", "1284"}));
    // The second due date is one interval of 30 days after the date given.
    EXPECT_EQ(p[1].vencto, QDate(2026, 1, 31));
    EXPECT_EQ(p[6].parcela, QStringLiteral("07/07"));
    // 120 instalments is the largest count accepted; 121 and 0 both give an empty plan.
    EXPECT_EQ(reparcela::simula(Centavos(10000), 120, QDate(2026, 1, 1), 30).size(), 120u);
    EXPECT_TRUE(reparcela::simula(Centavos(10000), 121, QDate(2026, 1, 1), 30).empty());
    EXPECT_TRUE(reparcela::simula(Centavos(10000), 0, QDate(2026, 1, 1), 30).empty());
    // 119 rows of a rounded-up cent would leave the last below zero: no plan, and the reason
    EXPECT_TRUE(reparcela::simula(Centavos(60), 120, QDate(2026, 1, 1), 30).empty());
    // 60 / 120 is half a cent and rounds up to 1. After 119 instalments the last would be 60 - 119
    // = -59 cents. An empty reason, as in the next check, means that the plan can be made.
    EXPECT_EQ(reparcela::simula_recusa(Centavos(60), 120, 30),
              QStringLiteral("Não é possível dividir R$ 0,60 em 120 parcelas: a última ficaria com R$ -0,59. Diminua a quantidade de parcelas."));
    EXPECT_EQ(reparcela::simula_recusa(Centavos(10000), 3, 30), QString());
    // the linked fields
    EXPECT_EQ(reparcela::por_percentual(Centavos(10000), money::Decimal(-150)).total, Centavos(10000));
    // -1000 / 30000 is -3.3333...%, kept to three decimals.
    EXPECT_EQ(reparcela::por_valor(Centavos(30000), Centavos(-1000)).percentual, *money::Decimal::le(QStringLiteral("-3,333")));
    EXPECT_EQ(reparcela::por_total(Centavos(10000), Centavos(11050)).valor, Centavos(1050));
}

TEST_F(ReparcelaTest, RenegotiationReplacesInOneUnitAndRefusesARowSettledMeanwhile)
{
    // Collects the messages the form shows. It is cleared between steps so that each comparison
    // sees only the messages of its own step.
    UiScript ui;
    ReparcelamentoForm f({1002, 1003});
    f.findChild<QSpinBox*>(QStringLiteral("ed_qtde"))->setValue(121);
    f.simular();
    EXPECT_EQ(ui.texts(), QStringList{"Qtde de parcelas ultrapassou o limite.\nLimite: 120"});
    EXPECT_TRUE(f.plano().empty());
    ui.clear();
    f.findChild<QSpinBox*>(QStringLiteral("ed_qtde"))->setValue(3);
    f.simular();
    ASSERT_EQ(f.plano().size(), 3u);

    // another terminal settles a replaced row before the confirmation: nothing is written
    auto outro = segundoTerminal();
    db::execute(*outro, QStringLiteral("update contasrec set situacao = 'Recebida' where idcontarec = 1003"));
    outro->transaction().commit();
    EXPECT_FALSE(f.confirmar());
    EXPECT_EQ(ui.texts().last(), QStringLiteral("A conta 1003 não está mais em aberto (situação \"Recebida\"). Nada foi reparcelado."));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from contasrec")).toInt(), 3);
    // With the row open again the same form confirms the plan it already holds; the refusal didn't
    // discard it, and there is no new simulation.
    db::execute(*outro, QStringLiteral("update contasrec set situacao = 'a Receber' where idcontarec = 1003"));
    outro->transaction().commit();
    DM->Transaction().commitRetaining();

    ui.clear();
    EXPECT_TRUE(f.confirmar());
    EXPECT_EQ(ui.texts().last(), QStringLiteral("Processo de reparcelamento de contas ocorrido com sucesso."));
    // 100.00 in three gives 33.33 twice and 33.34 last. The plan account comes from 1003, the only
    // replaced row that has one, and its description fills grupo.
    EXPECT_EQ(linhas(QStringLiteral("select nomeconta, parcela, cast(valor as numeric(15,2)), idcliente, cliente, idcrediario, grupo, idplanoconta from contasrec"
                                    " where idcontarec < 1000 order by idcontarec")),
              (QStringList{"Reparcelamento|01/03|33.33|0015|JOÃO|0|1.1 - Serviços|7", "Reparcelamento|02/03|33.33|0015|JOÃO|0|1.1 - Serviços|7",
                           "Reparcelamento|03/03|33.34|0015|JOÃO|0|1.1 - Serviços|7"}));
    // The replaced receivables are deleted, not just marked, and the boleto of 1002 goes with
    // them.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from contasrec where idcontarec in (1002, 1003)")).toInt(), 0);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from contasrec_boletos where idcontarec = 1002")).toInt(), 0);
}

// "1..5" (no figure) typed by keys into each adjustment box, or the box emptied: the other boxes and
// the plan simulated stay with no word; "Simular" and "Confirmar Reparcelamento" refuse with the
// focus on that box, the plan kept and nothing written.
TEST_F(ReparcelaTest, AnAdjustmentThatIsNoFigureIsRefusedWhereItWasTyped)
{
    UiScript ui;
    ReparcelamentoForm f({1002, 1003});
    ASSERT_TRUE(abre(f));
    achar<QSpinBox>(f, "ed_qtde")->setValue(3);
    // The three boxes come first, in this order, and then the third column of each plan row. The
    // code below relies on it: mid(3) is the plan alone, and a box's position in the name list is
    // also its position here.
    const auto mostrados = [&] {
        QStringList r;
        for (const char* n : {"ed_percentual", "ed_ajuste", "ed_total_reparcelado"})
            r << achar<QLineEdit>(f, n)->text();
        for (int i = 0; i < achar<QTableWidget>(f, "grid_novas")->rowCount(); ++i)
            r << achar<QTableWidget>(f, "grid_novas")->item(i, 2)->text();
        return r;
    };
    const auto antes = conteudo_tabelas(DM->Database);
    // On a total of 100,00 the three figures mean the same thing, a new total of 90,00, so one
    // expected plan of three times 30,00 serves whichever box is tested.
    for (auto [nome, figura] : {std::pair{"ed_percentual", "-10"}, {"ed_ajuste", "-10,00"}, {"ed_total_reparcelado", "90,00"}})
        for (const char* texto : {"1..5", ""}) {
            SCOPED_TRACE(std::string(nome) + " <- \"" + texto + '"');
            auto* caixa = achar<QLineEdit>(f, nome);
            // "1." reads 1 while "1..5" is typed: the other boxes hold for it; the plan is
            // simulated on that figure, and stays once the text is no figure
            digita(f, nome, *texto ? QStringLiteral("1.") : QString::fromLatin1(figura));
            clica(f, "bt_simular");
            ASSERT_EQ(f.plano().size(), 3u);
            // Taken after the simulation and before the text is spoiled, so it holds the values
            // that must stay.
            QStringList esperados = mostrados();
            if (!*texto)
                EXPECT_EQ(esperados.mid(3), (QStringList{"30,00", "30,00", "30,00"}));
            if (*texto)
                QTest::keyClicks(caixa, QStringLiteral(".5"));
            else
                digita(f, nome, QString());
            // Leaving the box ends the edit, and even then no message may appear and no other box
            // may change.
            QTest::keyClick(caixa, Qt::Key_Tab);
            // Only the box under test may differ, and it must show the text exactly as typed.
            esperados[QStringList{"ed_percentual", "ed_ajuste", "ed_total_reparcelado"}.indexOf(QString::fromLatin1(nome))] =
                QString::fromLatin1(texto);
            EXPECT_EQ(mostrados(), esperados);
            EXPECT_EQ(ui.texts(), QStringList{});
            for (const char* acao : {"bt_simular", "bt_confirmar"}) {
                SCOPED_TRACE(acao);
                // The focus is first moved elsewhere; otherwise finding it on the box afterwards
                // wouldn't show that the refusal put it there.
                achar<QWidget>(f, "ed_qtde")->setFocus();
                clica(f, acao);
                EXPECT_EQ(ui.texts(), QStringList{"Valor inválido, proceda a correção."});
                EXPECT_EQ(QApplication::focusWidget(), caixa);
                EXPECT_EQ(mostrados(), esperados);
                ui.clear();
            }
            // Compared with the contents taken before the loops, so a write made in any earlier
            // round would show up as well.
            EXPECT_EQ(diferencas_conteudo(antes, conteudo_tabelas(DM->Database)), QStringList{});
        }
}
