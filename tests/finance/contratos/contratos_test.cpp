/*
 * Exercises the monthly billing of client contracts into receivables, with or without boletos, and
 * the monthly posting of fixed payables, against a real test database. The fixture seeds clients,
 * contracts and one bank account and commits them. The tests then run the billing functions
 * directly, or through the billing window, and read the tables back as text. Most of them bill the
 * same month twice, or spoil one input first, because the rules under test are one posting per
 * contract and month, and nothing written when a run is refused.
 */
#include "core/DM.h"
#include "finance/boletos/lista_boletos.h"
#include "finance/contratos/ContratosForms.h"
#include "finance/contratos/contratos.h"
#include "platform/db/Consulta.h"
#include "platform/db/Query.h"
#include "tests/support/Contagem.h"
#include "tests/support/DbFixture.h"
#include "tests/support/QtText.h"
#include "tests/support/UiScript.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

// Of the five contracts, 11 and 12 are the ones a run for company 1 may bill: 13 is ended, 14
// belongs to a blocked client and 15 to a client of company 2. That is why a full run for a fresh
// month is expected to post exactly 2. Adding a running contract here changes those counts.
class ContratosTest : public DmTest
{
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        // Ten characters longer than the 70 an account name is cut to. Contract 12 carries it with
        // a null category, so its receivable shows both the cut and a name without the category
        // prefix.
        const QString longo = QString(80, u'x');
        for (const QString& s : {
                 QStringLiteral("insert into clientes (idcliente, cod, razao, empresa, bloqueado) values (1, '0001', 'ACME', 1, 'Ativo')"),
                 QStringLiteral("insert into clientes (idcliente, cod, razao, empresa, bloqueado) values (2, '0002', 'BLOQ', 1, 'Bloqueado')"),
                 QStringLiteral("insert into clientes (idcliente, cod, razao, empresa, bloqueado) values (3, '0003', 'OUTRA', 2, 'Ativo')"),
                 QStringLiteral("insert into contratoscli (idcontratoscli, idcliente, numero, descritivo, categoria, valor, diavencto, status)"
                                " values (11, 1, 'C-11', 'Suporte mensal', 'Suporte', 300, '31', 'Em Andamento')"),
                 QStringLiteral("insert into contratoscli (idcontratoscli, idcliente, numero, descritivo, categoria, valor, diavencto, status)"
                                " values (12, 1, 'C-12', '%1', null, 120.5, '10', 'Em Andamento')").arg(longo),
                 QStringLiteral("insert into contratoscli (idcontratoscli, idcliente, numero, descritivo, categoria, valor, diavencto, status)"
                                " values (13, 1, 'C-13', 'Antigo', 'Suporte', 50, '5', 'Encerrado')"),
                 QStringLiteral("insert into contratoscli (idcontratoscli, idcliente, numero, descritivo, categoria, valor, diavencto, status)"
                                " values (14, 2, 'C-14', 'Bloqueado', 'Suporte', 60, '5', 'Em Andamento')"),
                 QStringLiteral("insert into contratoscli (idcontratoscli, idcliente, numero, descritivo, categoria, valor, diavencto, status)"
                                " values (15, 3, 'C-15', 'Outra empresa', 'Suporte', 70, '5', 'Em Andamento')"),
                 QStringLiteral("insert into contas (idconta, nome, tipo, empresa, juros, multa, obs, incluirtarifa, tarifabancaria)"
                                " values (40, 'BANCO', 'C. Corrente com Boleto', 1, 1, 2, 'Instr', 1, 3.5)"),
             })
            db::execute(DM->Database, s);
        // Commits the seed rows so that a second connection sees them too, as the two-terminal
        // test needs, while the transaction stays open for the test.
        DM->Transaction().commitRetaining();
    }
    // Turns each row into one string, its columns joined by '|', so a whole result set is compared
    // in a single expectation. Queries passed here need an "order by" when they can return several
    // rows, and wrap nullable columns in coalesce(..., '-') to tell a null from an empty text.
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
    // Billing request for company 1. No account is set, so a run with it writes receivables
    // without boletos; the boleto test sets idconta itself. The run date is fixed at 20/01/2025,
    // which keeps the results independent of the clock.
    static contratos::Faturamento fat(int mes, int ano)
    {
        contratos::Faturamento f;
        f.empresa = 1;
        f.mes = mes;
        f.ano = ano;
        f.grupo = QStringLiteral("1.1 - Contratos");
        f.centrocusto = QStringLiteral("ADM");
        f.hoje = QDate(2025, 1, 20);
        return f;
    }
};

} // namespace

// A due day past the end of the month falls on its last day: 31 gives 28/02/2025 and 30/04/2025,
// and 30 gives 29/02/2024 in a leap year. The account name joins category and description with " -
// ", and a 90-character description without category comes back with 70.
TEST_F(ContratosTest, DueDaysAndNames)
{
    EXPECT_EQ(contratos::vencimento_mes(31, 2, 2025), QDate(2025, 2, 28));
    EXPECT_EQ(contratos::vencimento_mes(31, 4, 2025), QDate(2025, 4, 30));
    EXPECT_EQ(contratos::vencimento_mes(31, 1, 2025), QDate(2025, 1, 31));
    EXPECT_EQ(contratos::vencimento_mes(30, 2, 2024), QDate(2024, 2, 29));
    EXPECT_EQ(contratos::nome_conta(QStringLiteral("Suporte"), QStringLiteral("Mensal")), QStringLiteral("Suporte - Mensal"));
    EXPECT_EQ(contratos::nome_conta(QString(), QString(90, u'y')).size(), 70);
    EXPECT_EQ(contratos::nome_mes(3), QStringLiteral("Março"));
}

TEST_F(ContratosTest, BillsRunningContractsOfActiveClientsOncePerMonth)
{
    // a category bills only its own
    auto f = fat(2, 2025);
    // Contract 11 is the one billable contract in this category, since 12 has none, so the first
    // run posts 1.
    f.categoria = QStringLiteral("Suporte");
    EXPECT_EQ(contratos::lanca_contratos(DM->Database, f).lancados, 1);
    // An empty category means no filter. The second run meets 11 again, skips it as billed for
    // February, and posts 12.
    f.categoria.clear();
    const auto r = contratos::lanca_contratos(DM->Database, f);
    EXPECT_EQ(r.lancados, 1); // the other running one; 11 was billed for February already
    // The receivable takes the client's code '0001' rather than the key 1, the due day 31 becomes
    // 28/02/2025, and idcrediario is 0 rather than null. Group and cost centre come from the
    // request, and the payment kind stays null because no boleto was asked for.
    EXPECT_EQ(linhas(QStringLiteral("select nomeconta, ndoc, parcela, datavencto, idcliente, cliente, centrocusto, grupo, idcrediario,"
                                    " coalesce(especie, '-') from contasrec order by ndoc")),
              (QStringList{"Suporte - Suporte mensal|C-11|XX/XX|2025-02-28|0001|ACME|ADM|1.1 - Contratos|0|-",
                           QString(70, u'x') + "|C-12|XX/XX|2025-02-10|0001|ACME|ADM|1.1 - Contratos|0|-"}));
    // billing February again: nothing; another month bills again
    EXPECT_EQ(contratos::lanca_contratos(DM->Database, fat(2, 2025)).lancados, 0);
    // The block is per month: February having been billed does not keep 11 and 12 out of March.
    EXPECT_EQ(contratos::lanca_contratos(DM->Database, fat(3, 2025)).lancados, 2);
}

// The boleto list and the bank return reach a contract's boleto through its receivable's payment
// kind "Boleto Bancário": a company without that kind of the boleto class is refused before
// anything is written (another company's kind, or one of another class, does not count); with
// it, the boletos take consecutive numbers without fee and the list shows them.
TEST_F(ContratosTest, BoletosNeedTheBoletoKindAndTheListShowsThem)
{
    // Three near misses, each failing one condition: 70 has the right name and class but belongs
    // to company 2, 71 has the right name but another class, and 72 has the right class under
    // another name. A check that drops any one of the three conditions would let this run through.
    db::execute(DM->Database, QStringLiteral("insert into grupofin (idgrupo, tipo, descricao, tipo2, empresa)"
                                             " values (70, 'ES', 'Boleto Bancário', 'Boleto (a Prazo)', 2)"));
    db::execute(DM->Database, QStringLiteral("insert into grupofin (idgrupo, tipo, descricao, tipo2, empresa)"
                                             " values (71, 'ES', 'Boleto Bancário', 'Outros (a Prazo)', 1)"));
    db::execute(DM->Database, QStringLiteral("insert into grupofin (idgrupo, tipo, descricao, tipo2, empresa)"
                                             " values (72, 'ES', 'Boleto', 'Boleto (a Prazo)', 1)"));
    DM->Transaction().commitRetaining();
    auto f = fat(4, 2025);
    // Setting the account is what asks for boletos, and with them for the payment kind.
    f.idconta = 40;
    // Taken before the refused run and compared after it, so a stray write to a table other than
    // the receivables would show up as well.
    const auto antes = contagem_tabelas(DM->Database);
    const auto recusado = contratos::lanca_contratos(DM->Database, f);
    EXPECT_EQ(recusado.lancados, 0);
    EXPECT_EQ(recusado.recusa,
              QStringLiteral("A empresa não tem a espécie \"Boleto Bancário\" com a forma de pagamento \"Boleto (a Prazo)\": sem ela os "
                             "boletos dos contratos não aparecem na lista de boletos nem são baixados pelo retorno. Cadastre-a em "
                             "\"Espécies / Formas de Pagto\" e lance novamente. Nenhum contrato foi lançado."));
    EXPECT_EQ(tabelas_alteradas(antes, contagem_tabelas(DM->Database)), QStringList());
    // without a boleto the kind is not needed
    EXPECT_EQ(contratos::lanca_contratos(DM->Database, fat(5, 2025)).lancados, 2);

    // Correcting the class of kind 71 is enough: it now has the company, the name and the class
    // together.
    db::execute(DM->Database, QStringLiteral("update grupofin set tipo2 = 'Boleto (a Prazo)' where idgrupo = 71"));
    DM->Transaction().commitRetaining();
    // The same request for April that was refused above now posts both contracts, so the refusal
    // left no mark of April as billed.
    EXPECT_EQ(contratos::lanca_contratos(DM->Database, f).lancados, 2);
    // Account 40 has a bank fee of 3.5 with its inclusion switched on, yet the boletos carry 0. A
    // fee of 3.5 would not come out of the cast as 0, so the cast hides nothing here.
    EXPECT_EQ(linhas(QStringLiteral("select b.nossonumero, b.situacao2, cast(b.valortaxa as integer), c.especie, c.blt_conta from contasrec_boletos b"
                                    " join contasrec c on c.idcontarec = b.idcontarec order by b.nossonumero")),
              (QStringList{"1|Novo|0|Boleto Bancário|40", "2|Novo|0|Boleto Bancário|40"}));
    boletos::FiltroBoletos filtro;
    filtro.empresa = 1;
    filtro.idconta = 40;
    // The query comes without an order of its own, so the test appends one before comparing the
    // rows in sequence.
    const boletos::ConsultaBoletos c = boletos::consulta_boletos(filtro);
    QStringList listados;
    for (const QVariantMap& l : db::le_linhas(DM->Database, c.sql + QStringLiteral(" order by b.nossonumero"), c.parametros))
        listados << l.value(QStringLiteral("NDOC")).toString() + u'|' + l.value(QStringLiteral("NOSSONUMERO")).toString();
    EXPECT_EQ(listados, (QStringList{"C-11|1", "C-12|2"}));
}

// A month billed again says so; a company without running contracts is told none was found.
TEST_F(ContratosTest, BillingAMonthAgainSaysItWasBilled)
{
    UiScript ui;
    TFatContratosForm f;
    // The month box counts from 0: index 1 is Fevereiro, and index 2, used further down, is Março.
    f.findChild<QComboBox*>(QStringLiteral("cb_mes"))->setCurrentIndex(1);
    f.findChild<QLineEdit*>(QStringLiteral("tx_ano"))->setText(QStringLiteral("2025"));
    f.lancar();
    // The first text is the confirmation question and the second the outcome. The checks below
    // rely on this order when they look at message 1.
    EXPECT_EQ(ui.texts(), (QStringList{"Confirma lançamento dos contratos mensais ?\nMês: Fevereiro\nAno: 2025",
                                       "Contratos lançados com sucesso no contas a receber!\nTotal de Lançamentos: 2"}));
    // Empties the record so that the next run's question and outcome are messages 0 and 1 again.
    ui.clear();
    f.lancar();
    ASSERT_EQ(ui.messages().size(), 2);
    EXPECT_EQ(ui.messages()[1].text, "Os contratos de Fevereiro/2025 já foram lançados no contas a receber. Nenhum contrato foi lançado.");
    EXPECT_EQ(ui.messages()[1].title, "Atenção");
    // Still the two receivables of the first run, so the second one added nothing.
    EXPECT_EQ(linhas(QStringLiteral("select count(*) from contasrec")), QStringList{"2"});

    // Ending every contract and moving on to March, which was never billed, leaves "none found" as
    // the one fitting answer. With February the already-billed message could hide it.
    db::execute(DM->Database, QStringLiteral("update contratoscli set status = 'Encerrado'"));
    DM->Transaction().commitRetaining();
    ui.clear();
    f.findChild<QComboBox*>(QStringLiteral("cb_mes"))->setCurrentIndex(2);
    f.lancar();
    ASSERT_EQ(ui.messages().size(), 2);
    EXPECT_EQ(ui.messages()[1].text, "Nenhum contrato foi localizado!");
}

// Contract 11 is valid and could have been billed, but the missing day on 12 refuses the whole
// run. The refusal names the contract and the client, and the empty receivables table shows that
// 11 was not posted on the way.
TEST_F(ContratosTest, AContractWithoutDueDayStopsTheRunBeforeAnyWrite)
{
    db::execute(DM->Database, QStringLiteral("update contratoscli set diavencto = null where idcontratoscli = 12"));
    const auto r = contratos::lanca_contratos(DM->Database, fat(2, 2025));
    EXPECT_EQ(r.lancados, 0);
    EXPECT_EQ(r.recusa, QStringLiteral("O contrato C-12 de ACME não tem dia de vencimento. Nenhum contrato foi lançado."));
    EXPECT_TRUE(linhas(QStringLiteral("select idcontarec from contasrec")).isEmpty());
}

// The row in contratos_faturados is what reserves a contract for a month. While another connection
// holds that row uncommitted, the run is refused as a whole, and contract 12, which nobody else is
// billing, is not posted either.
TEST_F(ContratosTest, TwoTerminalsBillOnce)
{
    // the other terminal is billing contract 11 for February and has not committed
    auto outro = segundoTerminal();
    db::execute(*outro, QStringLiteral("insert into contratos_faturados (idcontratoscli, ano, mes, idcontarec) values (11, 2025, 2, 999)"));
    const auto r = contratos::lanca_contratos(DM->Database, fat(2, 2025));
    EXPECT_EQ(r.lancados, 0);
    EXPECT_EQ(r.recusa, QStringLiteral("Os contratos de Fevereiro/2025 já foram lançados em outro terminal. Nenhum contrato foi lançado."));
    EXPECT_TRUE(linhas(QStringLiteral("select idcontarec from contasrec")).isEmpty());
    // Once the other terminal's row is final, contract 11 counts as billed and the next run posts
    // just 12. No receivable 999 exists, so it is the row in contratos_faturados that decides, not
    // the receivables.
    outro->transaction().commit();
    DM->Transaction().commitRetaining();
    EXPECT_EQ(contratos::lanca_contratos(DM->Database, fat(2, 2025)).lancados, 1);
    EXPECT_EQ(linhas(QStringLiteral("select ndoc from contasrec")), QStringList{"C-12"});
}

// The third argument picks one template, and 0 stands for all of the company's. February posts
// both, its repeat posts none, and March with template 2 posts just 'Luz'. Day 30 falls on
// 29/02/2024, and the day stored as '05' is read as 5.
TEST_F(ContratosTest, FixedPayablesPostOncePerMonth)
{
    db::execute(DM->Database, QStringLiteral("insert into contaspagfixa (idcontapagfixa, nomeconta, valor, diavencto, empresa, fornecedor, forneorfunc)"
                                             " values (1, 'Aluguel', 1500, '30', 1, 'IMOB', 'Fornecedor')"));
    db::execute(DM->Database, QStringLiteral("insert into contaspagfixa (idcontapagfixa, nomeconta, valor, diavencto, empresa) values (2, 'Luz', 80, '05', 1)"));
    EXPECT_EQ(contratos::lanca_fixas(DM->Database, 1, 0, 2, 2024, QDate(2024, 2, 1)).lancados, 2);
    EXPECT_EQ(contratos::lanca_fixas(DM->Database, 1, 0, 2, 2024, QDate(2024, 2, 1)).lancados, 0);
    EXPECT_EQ(contratos::lanca_fixas(DM->Database, 1, 2, 3, 2024, QDate(2024, 3, 1)).lancados, 1);
    EXPECT_EQ(linhas(QStringLiteral("select nomeconta, datavencto, parcela, situacao, coalesce(fornecedor, '-') from contaspag order by datavencto")),
              (QStringList{"Luz|2024-02-05|XX/XX|a Pagar|-", "Aluguel|2024-02-29|XX/XX|a Pagar|IMOB", "Luz|2024-03-05|XX/XX|a Pagar|-"}));
    // Clearing the day of one template makes the April run answer with a refusal that names the
    // account.
    db::execute(DM->Database, QStringLiteral("update contaspagfixa set diavencto = null where idcontapagfixa = 1"));
    EXPECT_EQ(contratos::lanca_fixas(DM->Database, 1, 0, 4, 2024, QDate(2024, 4, 1)).recusa,
              QStringLiteral("A conta fixa \"Aluguel\" não tem dia de vencimento. Nenhuma conta foi lançada."));
}
