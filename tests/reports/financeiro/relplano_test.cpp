/*
 * Checks the chart-of-accounts reports against a small database whose sums can be worked out by
 * hand, from the query functions up to the printed text. The fixture fills accounts, payables and
 * receivables after the base test's own set-up. Query results are compared as short strings and
 * again with sums taken straight off the tables, so two separate routes have to agree. The dialog
 * tests fill controls found by object name, click the button and read the captured preview or
 * message. The last test applies its changes in sequence to one set of rows, so moving a step
 * alters what the later ones start from.
 */
#include "apps/common/NovoBanco.h"
#include "core/SchemaUpkeep.h"
#include "platform/db/Query.h"
#include "platform/ui/DateEdit.h"
#include "reports/financeiro/GeraRelBalanceteForm.h"
#include "reports/financeiro/GeraRelContasPlanoForm.h"
#include "reports/financeiro/relatorios_financeiro.h"
#include "tests/reports/Apoio.h"
#include "tests/support/Controles.h"
#include "tests/support/UiScript.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>
#include <QLineEdit>
#include <QPushButton>

// A three-level chart on both sides, payables and receivables paid in March 2024 by two companies,
// one before it, one open, a renegotiated receivable and the balance row.
class RelPlanoTest : public RelTest
{
protected:
    void SetUp() override
    {
        RelTest::SetUp();
        // A fatal assertion in the base set-up only returns from that function, so without this
        // check the inserts would run on against a database that may not be ready.
        if (HasFatalFailure())
            return;
        // Parents are inserted before their children, so idcontamae points at a row already there.
        // The codes mix widths on purpose: compared as text, 1.02 comes before 1.1, and the
        // expected lists below rely on that order. No code here is a text prefix of an account
        // outside its own branch; a new 1.10 would be summed under 1.1 by the prefix check in
        // direto.
        const char* planos[] = {
            "(901, null, '1', 'RECEITAS', 'Receitas')",       "(902, 901, '1.01', 'VENDAS', 'Receitas')",
            "(903, 902, '1.01.001', 'BALCÃO', 'Receitas')",   "(904, 901, '1.02', 'SERVIÇOS', 'Receitas')",
            "(905, 901, '1.03', 'RENEGOCIADAS', 'Receitas')", "(906, 901, '1.1', 'JUROS', 'Receitas')",
            "(910, null, '2', 'DESPESAS', 'Despesas')",       "(911, 910, '2.01', 'ADMINISTRATIVAS', 'Despesas')",
            "(912, 911, '2.01.001', 'ALUGUEL', 'Despesas')",  "(913, 910, '2.02', 'PESSOAL', 'Despesas')",
            "(914, 913, '2.02.001', 'SALÁRIOS', 'Despesas')",
        };
        for (const char* p : planos)
            exec(QStringLiteral("insert into planodeconta (idplanoconta, idcontamae, codhierarquia, descricao2, tipo) values ") +
                 QString::fromUtf8(p));
        // Dates sit on the edges of the month: the 1st and the 31st must count in March and 29
        // February must not. Row 2 is posted on 2.01, which has a child account, so a parent's
        // figure is its own postings plus those below: for company 1 in March, 250.50 + 1000 =
        // 1250.50.
        const char* pagas[] = {
            "(1, 1, 'Paga', '2024-03-10', 1000, 912)", "(2, 1, 'Paga', '2024-03-31', 250.5, 911)",
            "(3, 2, 'Paga', '2024-03-01', 500, 912)",  "(4, 1, 'Paga', '2024-02-29', 70, 912)",
            "(5, 1, 'a Pagar', null, null, 914)",      "(6, 1, 'Paga', '2024-03-15', 3000, 914)",
        };
        for (const char* c : pagas)
            exec(QStringLiteral("insert into contaspag (idcontapag, empresa, situacao, datapag, valorpag, idplanoconta) values ") +
                 QString::fromUtf8(c));
        // Row 0 is the balance row and row 4 carries a renegotiation id; both are dated in March,
        // so only their exclusion keeps them out of the sums. Row 5 falls on 1 April, one day past
        // the month.
        const char* recebidas[] = {
            "(0, 1, 'Recebida', '2024-03-05', 999, 903, null)",   "(1, 1, 'Recebida', '2024-03-05', 300, 903, null)",
            "(2, 1, 'Recebida', '2024-03-20', 120, 902, null)",   "(3, 2, 'Recebida', '2024-03-21', 80, 903, null)",
            "(4, 1, 'Recebida', '2024-03-22', 45, 905, 9)",       "(5, 1, 'Recebida', '2024-04-01', 60, 903, null)",
            "(6, 1, 'Recebida', '2024-03-11', 15, 906, null)",
        };
        for (const char* c : recebidas)
            exec(QStringLiteral("insert into contasrec (idcontarec, empresa, situacao, datapag, valorpag, idplanoconta, idcontarec_reparc)"
                                " values ") +
                 QString::fromUtf8(c));
    }

    // Turns each account into one comparable string, its code and then one figure per period, as
    // in 2=70.00/4250.50/0.00. Two fixed decimals keep floating-point noise out of the comparison,
    // and the list keeps the order the query returned, so that order is tested too.
    static QStringList figuras(const std::vector<ContaPlano>& contas)
    {
        QStringList v;
        for (const ContaPlano& c : contas) {
            QStringList valores;
            for (double x : c.valores)
                valores << QString::number(x, 'f', 2);
            v << c.codigo + u'=' + valores.join(u'/');
        }
        return v;
    }

    // What was paid or received on the accounts whose code begins with `codigo`, read straight off the tables.
    double direto(LadoPlano lado, const QString& codigo, const QList<int>& empresas, QDate de, QDate ate)
    {
        const QString tabela = lado == LadoPlano::Pagar ? QStringLiteral("contaspag") : QStringLiteral("contasrec");
        // Matches by plain text prefix, without the parent links, and between takes in both end
        // dates. With 2.01 it picks up the postings of 2.01 and 2.01.001.
        QString sql = QStringLiteral("select sum(c.valorpag) from %1 c join planodeconta p on p.idplanoconta = c.idplanoconta "
                                     "where p.codhierarquia starting with :cod and c.datapag between :de and :ate")
                          .arg(tabela);
        // Receivables leave out the balance row and the renegotiated ones. Without this, March for
        // both companies would come to 515 + 999 + 45 = 1559 instead of 515.
        if (lado == LadoPlano::Receber)
            sql += QStringLiteral(" and c.idcontarec <> 0 and c.idcontarec_reparc is null");
        double soma = 0;
        for (int e : empresas)
            soma += db::scalar(DM->Database, sql + QStringLiteral(" and c.empresa = :e"),
                               {{QStringLiteral("cod"), codigo}, {QStringLiteral("de"), de}, {QStringLiteral("ate"), ate},
                                {QStringLiteral("e"), e}})
                        .toDouble();
        return soma;
    }
};

TEST_F(RelPlanoTest, EachAccountSumsItsCodeAndThoseUnderItAndTheTotalIsThePlainSum)
{
    const PeriodoPlano marco{QDate(2024, 3, 1), QDate(2024, 3, 31)};
    struct Caso
    {
        const char* nome;
        LadoPlano lado;
        QList<int> empresas;
        QStringList figuras;
        double total;
    } casos[] = {
        {"payables, one company", LadoPlano::Pagar, {1},
         {"2=4250.50", "2.01=1250.50", "2.01.001=1000.00", "2.02=3000.00", "2.02.001=3000.00"}, 4250.5},
        {"payables, two companies", LadoPlano::Pagar, {1, 2},
         {"2=4750.50", "2.01=1750.50", "2.01.001=1500.00", "2.02=3000.00", "2.02.001=3000.00"}, 4750.5},
        // 1.03 only has a renegotiated receivable and is left out; 1.02 has none and is listed
        {"receivables", LadoPlano::Receber, {1, 2},
         {"1=515.00", "1.01=500.00", "1.01.001=380.00", "1.02=0.00", "1.1=15.00"}, 515},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The call takes a list of periods and gives one value per period in each account; with
        // March alone, valores has a single entry, the one read at index 0 below.
        const auto contas = contas_por_plano(DM->Database, c.lado, c.empresas, {marco});
        EXPECT_EQ(figuras(contas), c.figuras);
        const double total = total_por_plano(DM->Database, c.lado, c.empresas, marco);
        EXPECT_DOUBLE_EQ(total, c.total);
        EXPECT_DOUBLE_EQ(total, contas.front().valores[0]); // the top-level account holds everything
        // the same figures read straight off the tables by code prefix
        for (const ContaPlano& conta : contas)
            EXPECT_DOUBLE_EQ(conta.valores[0], direto(c.lado, conta.codigo, c.empresas, marco.de, marco.ate)) << conta.codigo.toStdString();
    }
}

TEST_F(RelPlanoTest, LevelKeepsShortCodesAndPeriodsGetTheirOwnColumns)
{
    const std::vector<PeriodoPlano> meses = {{QDate(2024, 2, 1), QDate(2024, 2, 29)},
                                             {QDate(2024, 3, 1), QDate(2024, 3, 31)},
                                             {QDate(2024, 4, 1), QDate(2024, 4, 30)}};
    // The level limits which accounts are listed, not what is summed: at level 1 only account 2
    // remains, yet it holds 70 from 29 February and the 4250.50 of March posted further down.
    // April has no payment and still gets its own 0.00 column.
    EXPECT_EQ(figuras(contas_por_plano(DM->Database, LadoPlano::Pagar, {1}, meses, 1)), QStringList{"2=70.00/4250.50/0.00"});
    // At level 2, 1.01.001 disappears and its amounts stay in 1.01: 300 + 120 = 420 in March and
    // 60 in April. Company 2's 80 is not asked for.
    EXPECT_EQ(figuras(contas_por_plano(DM->Database, LadoPlano::Receber, {1}, meses, 2)),
              (QStringList{"1=0.00/435.00/60.00", "1.01=0.00/420.00/60.00", "1.02=0.00/0.00/0.00", "1.1=0.00/15.00/0.00"}));
    // A level deeper than the chart is accepted and lists all five payable accounts.
    EXPECT_EQ(contas_por_plano(DM->Database, LadoPlano::Pagar, {1}, meses, 5).size(), 5u);
    // the same read gives each month's whole amount of the view, as its own total does
    for (LadoPlano lado : {LadoPlano::Pagar, LadoPlano::Receber}) {
        std::vector<double> totais;
        // The totals come back through the last argument, one per period, from the same call that
        // lists the accounts. Level 1 is passed to show that they do not depend on how many
        // accounts are listed.
        contas_por_plano(DM->Database, lado, {1, 2}, meses, 1, &totais);
        // Fatal on purpose: the loop indexes totais by the periods, so a shorter vector must stop
        // the test here.
        ASSERT_EQ(totais.size(), meses.size());
        for (size_t i = 0; i < meses.size(); ++i)
            EXPECT_DOUBLE_EQ(totais[i], total_visao_plano(DM->Database, lado, {1, 2}, meses[i])) << i;
    }
}

TEST_F(RelPlanoTest, GroupedDialogNeedsACompanyAndPrintsTheIndentedAccounts)
{
    Previas previas(pasta());
    UiScript caixas;
    TGeraRelContasPagar2Form f;
    // With no company chosen, the click must give exactly one message and no preview. The same
    // form is then completed and used again, so a refused print must leave it usable.
    f.defineEmpresa(QString(), QString());
    EXPECT_TRUE(abre(f));
    EXPECT_EQ(achar<QLineEdit>(f, "sEdit7")->text(), QStringLiteral("RELATÓRIO DE CONTAS PAGAS"));
    EXPECT_TRUE(achar<QCheckBox>(f, "ckZebra")->isChecked());
    achar<QPushButton>(f, "sBitBtn1")->click();
    ASSERT_EQ(caixas.messages().size(), 1);
    EXPECT_EQ(caixas.messages()[0].title, QStringLiteral("Atenção"));
    EXPECT_EQ(caixas.texts(), QStringList{QStringLiteral("Campo \"Empresa\" de preenchimento obrigatório!")});
    EXPECT_TRUE(previas.docs.empty());

    f.defineEmpresa(QStringLiteral("1,2"), QStringLiteral("EMPRESA MODELO, FILIAL NORTE"));
    achar<ui::DateEdit>(f, "sDateEdit1")->setDate(QDate(2024, 3, 1));
    achar<ui::DateEdit>(f, "sDateEdit2")->setDate(QDate(2024, 3, 31));
    achar<QPushButton>(f, "sBitBtn1")->click();
    ASSERT_EQ(previas.docs.size(), 1u);
    const QString t = previas.texto();
    // emOrdem is given the expected pieces in page order. The company filter covers both
    // companies, so the amounts are those of the two-company payables case above, now in Brazilian
    // format with a dot for thousands and a comma for decimals.
    EXPECT_TRUE(emOrdem(t, {QStringLiteral("RELATÓRIO DE CONTAS PAGAS"), QStringLiteral("(01/03/2024 à 31/03/2024)"), QStringLiteral("CÓDIGO"),
                            QStringLiteral("NOME DA CONTA / SUBCONTA"), QStringLiteral("TOTAL"), QStringLiteral("2 DESPESAS R$ 4.750,50"),
                            QStringLiteral("2.01 ADMINISTRATIVAS R$ 1.750,50"), QStringLiteral("2.01.001 ALUGUEL R$ 1.500,00"),
                            QStringLiteral("EMPRESA: 1,2 - EMPRESA MODELO, FILIAL NORTE"), QStringLiteral("VALOR TOTAL:"),
                            QStringLiteral("R$ 4.750,50")}))
        << t.toStdString();

    TGeraRelContasReceber2Form r;
    r.defineEmpresa(QStringLiteral("1"), QStringLiteral("EMPRESA MODELO"));
    EXPECT_EQ(achar<QLineEdit>(r, "sEdit7")->text(), QStringLiteral("RELATÓRIO DE CONTAS RECEBIDAS"));
    achar<ui::DateEdit>(r, "sDateEdit1")->setDate(QDate(2024, 3, 1));
    achar<ui::DateEdit>(r, "sDateEdit2")->setDate(QDate(2024, 3, 31));
    achar<QPushButton>(r, "sBitBtn1")->click();
    ASSERT_EQ(previas.docs.size(), 2u);
    const QString rt = previas.texto();
    // An account without movement is printed with a dash rather than R$ 0,00. Company 1's total is
    // 300 + 120 + 15 = 435, with the 45 renegotiated left out together with its account.
    EXPECT_TRUE(emOrdem(rt, {QStringLiteral("1.01.001 BALCÃO R$ 300,00"), QStringLiteral("1.02 SERVIÇOS -"), QStringLiteral("VALOR TOTAL:"),
                             QStringLiteral("R$ 435,00")}))
        << rt.toStdString();
    EXPECT_FALSE(rt.contains(QStringLiteral("RENEGOCIADAS")));
}

// An older database may hold a view of that name reading something else: the upkeep puts ours in
// its place, and leaves ours alone afterwards.
TEST_F(RelPlanoTest, UpkeepReplacesAnOlderViewOfTheSameName)
{
    // The fixture's database is already complete, so the upkeep changes nothing. Checking this
    // first ties the 1 expected below to the replaced view alone.
    EXPECT_EQ(garante_estrutura(DM->Database), 0);
    for (const char* s : {"drop view contaspagplanoconta",
                          "create view contaspagplanoconta (codhierarquia, valortotal, datapag, empresa) as"
                          " select p.codhierarquia, c.valor, c.datavencto, c.empresa from contaspag c"
                          " join planodeconta p on p.idplanoconta = c.idplanoconta"}) {
        DM->Database.executeImmediate(QString::fromUtf8(s));
        // Firebird completes DDL at commit, so the drop is committed before the same name is
        // created again.
        DM->Transaction().commitRetaining();
    }
    const PeriodoPlano marco{QDate(2024, 3, 1), QDate(2024, 3, 31)};
    EXPECT_EQ(garante_estrutura(DM->Database), 1);
    EXPECT_DOUBLE_EQ(total_visao_plano(DM->Database, LadoPlano::Pagar, {1}, marco), 4250.5);
    EXPECT_DOUBLE_EQ(total_visao_plano(DM->Database, LadoPlano::Receber, {1}, marco), 435);
    EXPECT_EQ(garante_estrutura(DM->Database), 0);
}

TEST_F(RelPlanoTest, BalanceMonthsComeFromTheCalendar)
{
    // A quarter gives its three months and is passed with month 0; a single month is passed with
    // quarter 0. Quarter 4 starts at month 3 × 3 + 1 = 10. February covers the full leap-year
    // rule: 2024 and 2000 have 29 days, 2023 and 1900 have 28, as 1900 divides by 100 but not by
    // 400.
    struct Caso
    {
        int ano, trimestre, mes;
        QStringList meses;
    } casos[] = {
        {2024, 1, 0, {"01/01-31/01", "01/02-29/02", "01/03-31/03"}},
        {2023, 1, 0, {"01/01-31/01", "01/02-28/02", "01/03-31/03"}},
        {2024, 2, 0, {"01/04-30/04", "01/05-31/05", "01/06-30/06"}},
        {2024, 4, 0, {"01/10-31/10", "01/11-30/11", "01/12-31/12"}},
        {2000, 0, 2, {"01/02-29/02"}},
        {1900, 0, 2, {"01/02-28/02"}},
    };
    for (const Caso& c : casos) {
        QStringList v;
        for (const PeriodoPlano& p : meses_balancete(c.ano, c.trimestre, c.mes))
            v << p.de.toString(QStringLiteral("dd/MM")) + u'-' + p.ate.toString(QStringLiteral("dd/MM"));
        EXPECT_EQ(v, c.meses) << c.ano << ' ' << c.trimestre << ' ' << c.mes;
    }
    EXPECT_EQ(rotulo_mes(QDate(2024, 4, 1)), QStringLiteral("ABR/2024"));
    // Exactly four digits are wanted, and 0000 is refused although it has them.
    for (const char* ruim : {"202", "20a4", "abcd", "", "0000", "20245"})
        EXPECT_FALSE(ano_balancete(QString::fromLatin1(ruim))) << ruim;
    EXPECT_EQ(ano_balancete(QStringLiteral("2024")), 2024);
}

TEST_F(RelPlanoTest, BalancePrintsExpensesThenRevenuesAndEachMonthsNetResult)
{
    Previas previas(pasta());
    UiScript caixas;
    TGeraRelBalanceteForm f;
    f.defineEmpresa(QStringLiteral("1"), QStringLiteral("EMPRESA MODELO"));
    ASSERT_TRUE(abre(f));
    EXPECT_EQ(achar<QLineEdit>(f, "tx_ano")->text(), QDate::currentDate().toString(QStringLiteral("yyyy")));
    EXPECT_EQ(achar<QComboBox>(f, "sComboBox1")->currentText(), QStringLiteral("por Período"));
    // The form opens by period, so the month list is disabled and the quarter list enabled;
    // choosing a single month further down enables the month list.
    EXPECT_FALSE(achar<QComboBox>(f, "sComboBox2")->isEnabled());
    EXPECT_TRUE(achar<QComboBox>(f, "sRadioGroup1")->isEnabled());

    // A three-digit year must stop at the message, before a preview is made.
    achar<QLineEdit>(f, "tx_ano")->setText(QStringLiteral("202"));
    achar<QPushButton>(f, "sBitBtn1")->click();
    EXPECT_TRUE(previas.docs.empty());
    EXPECT_EQ(caixas.texts(), QStringList{QStringLiteral("Ano inválido! Informe o ano com quatro dígitos.")});

    achar<QLineEdit>(f, "tx_ano")->setText(QStringLiteral("2024"));
    // Level 2 lists 2.01 and 2.02 without their children. The quarter is not set here, so the
    // January to March columns below rely on the form opening on the first one.
    achar<QSpinBox>(f, "sSpinEdit1")->setValue(2);
    achar<QPushButton>(f, "sBitBtn1")->click();
    ASSERT_EQ(previas.docs.size(), 1u);
    QString t = previas.texto();
    // Expenses come before revenues although code 2 follows code 1. The last line is revenues less
    // expenses for each month: 0 - 70 = -70 in February and 435 - 4250.50 = -3815.50 in March.
    // Accounts show a dash for nothing, while the total line prints 0,00.
    EXPECT_TRUE(emOrdem(t, {QStringLiteral("BALANCETE FINANCEIRO"), QStringLiteral("CÓDIGO"), QStringLiteral("NOME DA CONTA / SUBCONTA"),
                            QStringLiteral("JAN/2024"), QStringLiteral("FEV/2024"), QStringLiteral("MAR/2024"),
                            QStringLiteral("2 DESPESAS - 70,00 4.250,50"), QStringLiteral("2.01 ADMINISTRATIVAS - 70,00 1.250,50"),
                            QStringLiteral("2.02 PESSOAL - - 3.000,00"), QStringLiteral("1 RECEITAS - - 435,00"),
                            QStringLiteral("1.02 SERVIÇOS - - -"), QStringLiteral("EMPRESA: 1 - EMPRESA MODELO"), QStringLiteral("TOTAL:"),
                            QStringLiteral("0,00 -70,00 -3.815,50")}))
        << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("2.01.001"))); // deeper than the level, counted in its parents
    EXPECT_FALSE(t.contains(QStringLiteral("RENEGOCIADAS")));

    // one month: its column is the third, alone
    auto* tipo = achar<QComboBox>(f, "sComboBox1");
    tipo->setCurrentIndex(tipo->findText(QStringLiteral("por Mês")));
    EXPECT_TRUE(achar<QComboBox>(f, "sComboBox2")->isEnabled());
    // The list counts from zero, so index 3 is April.
    achar<QComboBox>(f, "sComboBox2")->setCurrentIndex(3);
    achar<QSpinBox>(f, "sSpinEdit1")->setValue(1);
    achar<QPushButton>(f, "sBitBtn1")->click();
    ASSERT_EQ(previas.docs.size(), 2u);
    t = previas.texto();
    // April has only the receivable of 60 paid on the 1st, so the net result equals the revenue.
    // The text read is that of the newest preview: the first one did hold MAR/2024, which is
    // checked to be absent below.
    EXPECT_TRUE(emOrdem(t, {QStringLiteral("ABR/2024"), QStringLiteral("2 DESPESAS -"), QStringLiteral("1 RECEITAS 60,00"),
                            QStringLiteral("TOTAL: 60,00")}))
        << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("MAR/2024")));
    EXPECT_FALSE(t.contains(QStringLiteral("1.01")));
}

// Whole months come from the amounts kept per month by the instalments' own writes, months a period
// cuts from the instalments: after every kind of change the kept sums equal the views', each
// account's figure over whole and cut months equals its sum straight off the tables, the reports
// fold a key's rows without changing a figure, and an older database gets the sums at its next start.
TEST_F(RelPlanoTest, KeptMonthlyAmountsAlwaysEqualTheInstalments)
{
    // Kept amounts as one line of text per side, company, month and account. Summing first makes
    // the result independent of how many rows a key has, and keys that come to zero are dropped
    // because a reversed amount may leave rows behind. The cast gives both lists the same number
    // of decimals, so they can be compared as text.
    const auto mantidos = [] {
        QStringList r;
        db::Query q(DM->Database, QStringLiteral("select k.lado, k.empresa, k.mes, p.codhierarquia, cast(sum(k.valor) as numeric(18, 4))"
                                                 " from pagosmes k join planodeconta p on p.idplanoconta = k.idplanoconta"
                                                 " group by 1, 2, 3, 4 having sum(k.valor) <> 0 order by 1, 2, 3, 4"));
        for (q.open(); !q.eof(); q.next())
            r << QStringLiteral("%1 %2 %3 %4 %5").arg(q.value(0).toString(), q.value(1).toString(),
                                                     q.value(2).toDate().toString(Qt::ISODate), q.value(3).toString(), q.value(4).toString());
        return r;
    };
    // The same lines built from the views. A date becomes the first of its month by taking off its
    // day and adding one: 10 March - 10 + 1 = 1 March.
    const auto somas = [] {
        QStringList r;
        db::Query q(DM->Database, QStringLiteral(
            "select lado, empresa, mes, codhierarquia, cast(sum(valortotal) as numeric(18, 4)) from ("
            " select 'P' lado, empresa, datapag - extract(day from datapag) + 1 mes, codhierarquia, valortotal from contaspagplanoconta"
            " union all select 'R', empresa, datapag - extract(day from datapag) + 1, codhierarquia, valortotal from contasrecplanoconta)"
            " where empresa is not null group by 1, 2, 3, 4 having sum(valortotal) <> 0 order by 1, 2, 3, 4"));
        for (q.open(); !q.eof(); q.next())
            r << QStringLiteral("%1 %2 %3 %4 %5").arg(q.value(0).toString(), q.value(1).toString(),
                                                     q.value(2).toDate().toString(Qt::ISODate), q.value(3).toString(), q.value(4).toString());
        return r;
    };
    // Run after each change: first kept sums against the views, then account figures against the
    // tables, then period totals against the views. The period from 15 February to 10 April mixes
    // both sources: for the payables as filled, 70 from the cut February plus 4750.50 from the
    // whole March make 4820.50. A month split in two must not be counted twice: March gives 4500
    // up to the 15th and 250.50 after it.
    const auto confere = [&](const char* passo) {
        EXPECT_EQ(mantidos(), somas()) << passo;
        const std::vector<PeriodoPlano> periodos[] = {
            {{QDate(2024, 3, 1), QDate(2024, 3, 31)}},
            {{QDate(2024, 2, 15), QDate(2024, 4, 10)}},                                            // cut at both ends
            {{QDate(2024, 2, 1), QDate(2024, 3, 31)}, {QDate(2024, 4, 1), QDate(2024, 4, 30)}},   // whole months
            {{QDate(2024, 3, 1), QDate(2024, 3, 15)}, {QDate(2024, 3, 16), QDate(2024, 4, 30)}},  // a month split in two
        };
        for (LadoPlano lado : {LadoPlano::Pagar, LadoPlano::Receber})
            for (const auto& ps : periodos) {
                // Level 5 is deeper than the chart, so no account is left out for its depth.
                const auto contas = contas_por_plano(DM->Database, lado, {1, 2}, ps, 5);
                for (const ContaPlano& c : contas)
                    for (size_t i = 0; i < ps.size(); ++i)
                        EXPECT_NEAR(c.valores[i], direto(lado, c.codigo, {1, 2}, ps[i].de, ps[i].ate), 1e-9)
                            << passo << ' ' << c.codigo.toStdString() << ' ' << i;
                for (const PeriodoPlano& p : ps)
                    EXPECT_NEAR(total_por_plano(DM->Database, lado, {1, 2}, p), total_visao_plano(DM->Database, lado, {1, 2}, p), 1e-9)
                        << passo;
            }
    };
    // Each statement works on what the previous ones left. Together they change each part of a
    // kept key, the amount, month, account and company, and also bring rows into the sums and take
    // them out. A move has to lower the old key as well as raise the new one: row 2 takes 250.50
    // out of March and puts it into April.
    const char* passos[] = {
        "update contaspag set valorpag = 1000.1 where idcontapag = 1",
        "update contaspag set datapag = '2024-04-05' where idcontapag = 2",        // into another month
        "update contaspag set idplanoconta = 914 where idcontapag = 3",
        "update contaspag set empresa = 1 where idcontapag = 3",
        "update contaspag set datapag = '2024-03-20', valorpag = 0.3, situacao = 'Paga' where idcontapag = 5",  // paid now
        "update contaspag set datapag = null where idcontapag = 6",                // reopened
        "update contasrec set idcontarec_reparc = 9 where idcontarec = 2",        // renegotiated
        "update contasrec set idcontarec_reparc = null where idcontarec = 4",
        "update contasrec set datapag = '2024-02-20' where idcontarec = 5",
        "update contasrec set descricao = 'outra' where idcontarec = 1",           // adds nothing
        "delete from contasrec where idcontarec = 3",
        "delete from contaspag where idcontapag = 4",
    };
    // Checked before the first change, so that a failure later on points at the step named in its
    // message.
    confere("as filled");
    for (const char* s : passos) {
        exec(QString::fromUtf8(s));
        confere(s);
    }
    DM->Transaction().commitRetaining();
    const auto linhas = [] { return db::scalar(DM->Database, QStringLiteral("select count(*) from pagosmes")).toInt(); };
    // rows an older version left, one per posting (ten a key, summing to nothing, none to a missing
    // sum): the report folds them
    db::execute(DM->Database, QStringLiteral("insert into pagosmes (lado, empresa, mes, idplanoconta, valor)"
                                             " select lado, empresa, mes, idplanoconta, iif(s is null, null, v) from"
                                             " (select lado, empresa, mes, idplanoconta, sum(valor) s from pagosmes group by lado, empresa, mes, idplanoconta) cross join"
                                             " (select 1.5 v from rdb$database union all select -1.5 from rdb$database) cross join"
                                             " (select 1 n from rdb$database union all select 2 from rdb$database union all select 3 from rdb$database"
                                             "  union all select 4 from rdb$database union all select 5 from rdb$database)"));
    DM->Transaction().commitRetaining();
    const int antes = linhas();
    // The whole year is asked for on both sides, so each kept month of 2024 is read as a whole
    // month and its rows can be folded. The reports therefore write to pagosmes as well as read
    // it.
    contas_por_plano(DM->Database, LadoPlano::Pagar, {1, 2}, {{QDate(2024, 1, 1), QDate(2024, 12, 31)}});
    contas_por_plano(DM->Database, LadoPlano::Receber, {1, 2}, {{QDate(2024, 1, 1), QDate(2024, 12, 31)}});
    EXPECT_LT(linhas(), antes);
    // Takes the largest number of rows found under one key; 1 means that no key has a second row
    // left.
    EXPECT_EQ(db::scalar(DM->Database, QStringLiteral("select first 1 count(*) from pagosmes group by lado, empresa, mes, idplanoconta"
                                                      " order by 1 desc"))
                  .toInt(),
              1);
    confere("folded");

    // an older database, without the kept amounts: the upkeep makes them from the instalments
    for (const char* s : {"drop trigger contaspag_pagosmes", "drop trigger contasrec_pagosmes", "drop table pagosmes"}) {
        exec(QString::fromUtf8(s));
        DM->Transaction().commitRetaining();
    }
    // Written while no trigger exists, so nothing records this 12 as it is inserted; it can reach
    // the kept sums only if the upkeep rebuilds them from the instalments.
    exec(QStringLiteral("insert into contaspag (idcontapag, empresa, situacao, datapag, valorpag, idplanoconta)"
                        " values (7, 1, 'Paga', '2024-03-03', 12, 912)"));
    DM->Transaction().commitRetaining();
    registra_scripts_do_banco(); // the upkeep's steps, as the program's start-up has them
    EXPECT_EQ(garante_estrutura(DM->Database), 6);
    confere("made by the upkeep");
    // An insert after the upkeep shows that the trigger is back too: the rebuilt amounts alone
    // would lack this 13.
    exec(QStringLiteral("insert into contasrec (idcontarec, empresa, situacao, datapag, valorpag, idplanoconta)"
                        " values (8, 1, 'Recebida', '2024-03-04', 13, 903)"));
    confere("after the upkeep");
    // A second run finds nothing to do, so repeated starts do not add the amounts again.
    EXPECT_EQ(garante_estrutura(DM->Database), 0);
}
