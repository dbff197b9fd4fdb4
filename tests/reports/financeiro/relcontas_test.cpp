/*
 * Checks account statements from the rows the queries return up to the text of the printed
 * preview. SetUp inserts the accounts and movements before each test, and the expected figures are
 * worked out from them, so a changed movement alters the totals in several tests. Some tests call
 * extrato_conta, extrato_todas_contas and totais_extrato directly, while others drive
 * TRelContasForm through its widgets and read what Previas collected. The last one changes
 * movements in SQL and compares the sums in saldoscontas with fresh sums over icontas after each
 * step.
 */
#include "apps/common/NovoBanco.h"
#include "core/SchemaUpkeep.h"
#include "platform/db/Query.h"
#include "platform/ui/DateEdit.h"
#include "reports/financeiro/RelContas2Form.h"
#include "reports/financeiro/RelContasForm.h"
#include "reports/financeiro/extrato_contas.h"
#include "tests/reports/Apoio.h"
#include "tests/support/Controles.h"
#include "tests/support/UiScript.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

// A bank account with movements before, on both ends of and after March 2024, a cash account, a
// second company's bank account and an account whose only movement was reversed.
class RelContasTest : public RelTest
{
protected:
    void SetUp() override
    {
        RelTest::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so without this check
        // the inserts below would run against a database that was not prepared.
        if (HasFatalFailure())
            return;
        exec(QStringLiteral("update config set contapadraofat = 81 where empresa = 1"));
        DM->abre_empresa(1);
        // The type decides the balance rows: a detailed statement of a 'Conta Corrente' account
        // has an opening and a closing balance, one of a 'Dinheiro' account has neither. The last
        // number is the company.
        for (const char* c : {"(81, 'BANCO DO BRASIL', 'Conta Corrente', 1)", "(82, 'CAIXA LOJA', 'Dinheiro', 1)",
                              "(83, 'BANCO FILIAL', 'Conta Corrente', 2)", "(84, 'BANCO ESTORNADO', 'Conta Corrente', 1)"})
            exec(QStringLiteral("insert into contas (idconta, nome, tipo, empresa) values ") + QString::fromLatin1(c));
        // For March, account 81 opens with 100, gains 50, loses 30 and closes with 120. The 999
        // dated one day later must stay out of that statement, yet it counts in the current
        // balance: 120 + 999 = 1119. Movement 8 has a null value, not a zero, and is still listed.
        const char* movs[] = {
            "(1, 81, '2024-02-29', 'Depósito inicial', 100)", "(2, 81, '2024-03-01', 'Recebimento', 50)",
            "(3, 81, '2024-03-31', 'Pagamento', -30)",        "(4, 81, '2024-04-01', 'Depois', 999)",
            "(5, 82, '2024-03-10', 'Venda balcão', 40)",      "(6, 83, '2024-01-01', 'Abertura', 10)",
            "(7, 83, '2024-03-15', 'Filial', 70)",            "(8, 84, '2024-03-05', 'Estornado', null)",
        };
        for (const char* m : movs)
            exec(QStringLiteral("insert into icontas (idiconta, idconta, data, descricao, valor) values ") + QString::fromUtf8(m));
    }

    // "<account>:<description>=<value>" a row, an empty value as "-"
    static QStringList linhas(const std::vector<QVariantList>& v)
    {
        QStringList r;
        for (const QVariantList& l : v)
            r << l[0].toString() + u':' + l[3].toString() + u'=' + (l[10].isNull() ? QStringLiteral("-") : QString::number(l[10].toDouble()));
        return r;
    }

    // Changes the right on the access level of user 1's profile and only then enters, so the user
    // comes in with the new right. Build the form after this call to test it under those rights.
    void direitos(int permcaixas, int restringe)
    {
        exec(QStringLiteral("update nivelacesso set fin_mov_permcaixas = :p where descricao = (select perfilacesso from usuarios "
                            "where idusuario = 1)"),
             {{QStringLiteral("p"), permcaixas}});
        entra(restringe);
    }
};

TEST_F(RelContasTest, StatementRowsWithTheBalancesOfBankAccounts)
{
    const QDate de(2024, 3, 1), ate(2024, 3, 31);
    const ContaMov banco{81, QStringLiteral("BANCO DO BRASIL"), QStringLiteral("Conta Corrente")};
    const ContaMov caixa{82, QStringLiteral("CAIXA LOJA"), QStringLiteral("Dinheiro")};
    const ContaMov estornado{84, QStringLiteral("BANCO ESTORNADO"), QStringLiteral("Conta Corrente")};
    struct Caso
    {
        const char* nome;
        std::vector<QVariantList> linhas;
        QStringList esperado;
        double entradas, saidas;
    } casos[] = {
        {"detailed, both ends of the period", extrato_conta(DM->Database, banco, true, de, ate),
         {"81:SALDO ANTERIOR=100", "81:Recebimento=50", "81:Pagamento=-30", "81:SALDO=120"}, 50, -30},
        {"simple", extrato_conta(DM->Database, banco, false, de, ate), {"81:Recebimento=50", "81:Pagamento=-30"}, 50, -30},
        {"cash account", extrato_conta(DM->Database, caixa, true, de, ate), {"82:Venda balcão=40"}, 40, 0},
        {"reversed only", extrato_conta(DM->Database, estornado, true, de, ate),
         {"84:SALDO ANTERIOR=0", "84:Estornado=-", "84:SALDO=0"}, 0, 0},
        {"every company's accounts", extrato_todas_contas(DM->Database, true, de, ate, std::nullopt),
         {"81:SALDO ANTERIOR=100", "81:Recebimento=50", "81:Pagamento=-30", "81:SALDO=120", "82:Venda balcão=40",
          "83:SALDO ANTERIOR=10", "83:Filial=70", "83:SALDO=80", "84:SALDO ANTERIOR=0", "84:Estornado=-", "84:SALDO=0"},
         160, -30},
        {"one company's accounts, simple", extrato_todas_contas(DM->Database, false, de, ate, 1),
         {"81:Recebimento=50", "81:Pagamento=-30", "82:Venda balcão=40", "84:Estornado=-"}, 90, -30},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(linhas(c.linhas), c.esperado);
        // Balance rows come in the same list as the movements and must stay out of the totals:
        // adding 100 and 120 for account 81 would turn entries of 50 into 270. Exits stay
        // negative, so the period total is entries plus exits.
        const TotaisExtrato t = totais_extrato(c.linhas);
        EXPECT_EQ(t.entradas, money::Decimal::de_double(c.entradas));
        EXPECT_EQ(t.saidas, money::Decimal::de_double(c.saidas));
    }
    EXPECT_DOUBLE_EQ(saldo_conta(DM->Database, 81), 1119);
    EXPECT_EQ(carrega_contas(DM->Database, 1).size(), 3u);
}

// The statement's entries, exits and period total add the movements exactly and print whole,
// however many movements at the limit they add: past what a double holds to the cent and past
// 64 bits of cents.
TEST_F(RelContasTest, TheTotalsAddManyMovementsAtTheLimitExactly)
{
    const double limite = 9223372036854.77;
    const ContaMov banco{81, QStringLiteral("BANCO DO BRASIL"), QStringLiteral("Conta Corrente")};
    // Builds a row by hand in the statement's layout, where position matters: account at 0,
    // description at 3, name and type at 7 and 8, value at 10. An item added or removed would
    // shift the value from its place.
    const auto movimento = [&](double valor) {
        return QVariantList{banco.id, 1, QDate(2024, 3, 1), QStringLiteral("MOV"), QVariant(), QVariant(), QVariant(), banco.nome, banco.tipo, 2, valor};
    };
    // Ten movements add up to 92,233,720,368,547.70, where neighbouring doubles are already more
    // than a cent apart. With 10,001 the sum in cents is about 9.224e18, just above the 9.223e18
    // that a signed 64-bit integer can hold.
    const struct
    {
        int quantos;
        const char *entradas, *saidas, *total;
    } casos[] = {
        {10, "R$ 92.233.720.368.547,70", "-R$ 0,03", "R$ 92.233.720.368.547,67"},
        {10001, "R$ 92.242.943.740.584.554,77", "-R$ 0,03", "R$ 92.242.943.740.584.554,74"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.quantos);
        std::vector<QVariantList> linhas(size_t(c.quantos), movimento(limite));
        // Three exits of one cent show whether small amounts survive beside a huge one. In the
        // larger case neighbouring doubles are 16 apart, so a total held in a double would lose
        // the 0.03.
        for (int i = 0; i < 3; ++i)
            linhas.push_back(movimento(-0.01));
        const TotaisExtrato t = totais_extrato(linhas);
        TRelContas2Form rel(true, false);
        rel.setTotais(t.entradas, t.saidas, t.total());
        EXPECT_EQ(rel.item(QStringLiteral("tot0")).text(), QString::fromUtf8(c.entradas));
        EXPECT_EQ(rel.item(QStringLiteral("tot1")).text(), QString::fromUtf8(c.saidas));
        EXPECT_EQ(rel.item(QStringLiteral("tot2")).text(), QString::fromUtf8(c.total));
    }
}

TEST_F(RelContasTest, OneAccountPrintsItsBalancesAndTotals)
{
    Previas previas(pasta());
    TRelContasForm f;
    f.defineEmpresa(QStringLiteral("1"), QStringLiteral("EMPRESA MODELO"));
    ASSERT_TRUE(abre(f));
    auto* conta = achar<QComboBox>(f, "sDBLookupComboBox1");
    EXPECT_EQ(conta->currentText(), QStringLiteral("BANCO DO BRASIL"));
    EXPECT_EQ(conta->count(), 3);
    EXPECT_EQ(achar<QLineEdit>(f, "sEdit7")->text(), QStringLiteral("RELATÓRIO DE MOVIMENTAÇÃO DE CONTA"));
    achar<ui::DateEdit>(f, "sDateEdit1")->setDate(QDate(2024, 3, 1));
    achar<ui::DateEdit>(f, "sDateEdit2")->setDate(QDate(2024, 3, 31));
    achar<QPushButton>(f, "sBitBtn1")->click();
    ASSERT_EQ(previas.docs.size(), 1u);
    EXPECT_TRUE(previas.docs[0].landscape());
    // The opening 100 plus 50 less 30 gives the closing 120, while the period total is 50 - 30 =
    // 20, without the opening balance. The current balance printed at the end is 1119 because it
    // includes the 999 of April, although that movement is not listed.
    QString t = previas.texto();
    EXPECT_TRUE(emOrdem(t, {QStringLiteral("RELATÓRIO DE MOVIMENTAÇÃO DE CONTA"),
                            QStringLiteral("CONTA: BANCO DO BRASIL - DATA: 01/03/2024 À 31/03/2024"), QStringLiteral("DATA EMISSÃO"),
                            QStringLiteral("FORMA DE PAGTO."), QStringLiteral("SALDO ANTERIOR"), QStringLiteral("** R$ 100,00 **"),
                            QStringLiteral("Recebimento"), QStringLiteral("R$ 50,00"), QStringLiteral("Pagamento"), QStringLiteral("SALDO"),
                            QStringLiteral("** R$ 120,00 **"), QStringLiteral("EMPRESA: 1 - EMPRESA MODELO"),
                            QStringLiteral("[+] ENTRADAS: R$ 50,00"), QStringLiteral("[-] SAÍDAS:"), QStringLiteral("TOTAL DO PERÍODO: R$ 20,00"),
                            QStringLiteral("SALDO ATUAL DA CONTA: R$ 1.119,00")}))
        << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("Depois")));

    // The same open form must follow a change of account and model. SALDO has to be missing from
    // the second preview altogether, which rules out the opening, closing and current balance
    // lines at once, since each contains that word.
    conta->setCurrentIndex(conta->findText(QStringLiteral("CAIXA LOJA")));
    achar<QComboBox>(f, "sComboBox1")->setCurrentIndex(1);
    achar<QPushButton>(f, "sBitBtn1")->click();
    ASSERT_EQ(previas.docs.size(), 2u);
    EXPECT_FALSE(previas.docs[1].landscape());
    t = previas.texto();
    EXPECT_TRUE(emOrdem(t, {QStringLiteral("Venda balcão"), QStringLiteral("R$ 40,00"), QStringLiteral("TOTAL DO PERÍODO: R$ 40,00")}))
        << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("SALDO")));
}

// The balances before the first day would be carried from the wrong day: a period typed
// backwards is refused before anything runs, for one account and for all, in both models.
TEST_F(RelContasTest, BackwardsPeriodIsRefused)
{
    Previas previas(pasta());
    TRelContasForm f;
    f.defineEmpresa(QStringLiteral("1"), QStringLiteral("EMPRESA MODELO"));
    ASSERT_TRUE(abre(f));
    UiScript caixas;
    achar<ui::DateEdit>(f, "sDateEdit1")->setDate(QDate(2024, 4, 15));
    achar<ui::DateEdit>(f, "sDateEdit2")->setDate(QDate(2024, 3, 15));
    // Pairs one account or all accounts with both models. The recorded boxes are cleared before
    // each click, so a message left from the previous round cannot stand in for a missing one.
    for (const bool todas : {false, true})
        for (const int modelo : {0, 1}) {
            achar<QCheckBox>(f, "sCheckBox1")->setChecked(todas);
            achar<QComboBox>(f, "sComboBox1")->setCurrentIndex(modelo);
            caixas.clear();
            achar<QPushButton>(f, "sBitBtn1")->click();
            EXPECT_EQ(caixas.texts(), QStringList{QStringLiteral("A data inicial não pode ser maior que a data final.")})
                << todas << modelo;
            ASSERT_EQ(caixas.messages().size(), 1);
            EXPECT_EQ(caixas.messages()[0].title, QStringLiteral("Atenção"));
        }
    EXPECT_TRUE(previas.docs.empty());
    // one day is a period
    achar<QCheckBox>(f, "sCheckBox1")->setChecked(false);
    achar<QComboBox>(f, "sComboBox1")->setCurrentIndex(0);
    // With 31 March at both ends, the 50 of 1 March moves into the opening balance: 100 + 50 =
    // 150, and the payment of 30 leaves 120.
    achar<ui::DateEdit>(f, "sDateEdit1")->setDate(QDate(2024, 3, 31));
    achar<ui::DateEdit>(f, "sDateEdit2")->setDate(QDate(2024, 3, 31));
    caixas.clear();
    achar<QPushButton>(f, "sBitBtn1")->click();
    EXPECT_TRUE(caixas.messages().isEmpty());
    ASSERT_EQ(previas.docs.size(), 1u);
    EXPECT_TRUE(emOrdem(previas.texto(), {QStringLiteral("SALDO ANTERIOR"), QStringLiteral("** R$ 150,00 **"), QStringLiteral("Pagamento"),
                                          QStringLiteral("** R$ 120,00 **")}))
        << previas.texto().toStdString();
}

TEST_F(RelContasTest, TodasFollowsTheUsersRights)
{
    // Sets the rights first and builds a new form afterwards, so each call is tested under its own
    // rights. It returns the preview's text, or an empty string when the user may not choose the
    // accounts.
    const auto todas = [&](int permcaixas, int restringe, Previas& previas) {
        direitos(permcaixas, restringe);
        TRelContasForm f;
        f.defineEmpresa(QStringLiteral("1"), QStringLiteral("EMPRESA MODELO"));
        EXPECT_TRUE(abre(f));
        auto* marca = achar<QCheckBox>(f, "sCheckBox1");
        auto* conta = achar<QComboBox>(f, "sDBLookupComboBox1");
        // With this right both the box and the list are locked on account 81, so the lambda leaves
        // before the click and nothing is printed.
        if (permcaixas == 2) {
            EXPECT_FALSE(marca->isEnabled());
            EXPECT_FALSE(conta->isEnabled());
            EXPECT_EQ(conta->currentText(), QStringLiteral("BANCO DO BRASIL"));
            return QString();
        }
        marca->setChecked(true);
        EXPECT_FALSE(conta->isEnabled());
        marca->setChecked(false);
        EXPECT_TRUE(conta->isEnabled());
        marca->setChecked(true);
        achar<ui::DateEdit>(f, "sDateEdit1")->setDate(QDate(2024, 3, 1));
        achar<ui::DateEdit>(f, "sDateEdit2")->setDate(QDate(2024, 3, 31));
        achar<QPushButton>(f, "sBitBtn1")->click();
        return previas.texto();
    };
    Previas previas(pasta());
    const QString todasEmpresas = todas(1, 2, previas);
    // Each account prints its own total and the overall one comes last: entries of 50 + 40 + 70 =
    // 160, less 30, give 130. The reversed account is still named although it adds nothing.
    EXPECT_TRUE(emOrdem(todasEmpresas, {QStringLiteral("DATA: 01/03/2024 À 31/03/2024"), QStringLiteral("CONTA: BANCO DO BRASIL"),
                                        QStringLiteral("** R$ 100,00 **"), QStringLiteral("TOTAL DO PERÍODO: R$ 20,00"),
                                        QStringLiteral("SALDO ATUAL DA CONTA: R$ 1.119,00"), QStringLiteral("CONTA: CAIXA LOJA"),
                                        QStringLiteral("TOTAL DO PERÍODO: R$ 40,00"), QStringLiteral("CONTA: BANCO FILIAL"),
                                        QStringLiteral("TOTAL DO PERÍODO: R$ 70,00"), QStringLiteral("CONTA: BANCO ESTORNADO"),
                                        QStringLiteral("[+] ENTRADAS: R$ 160,00"), QStringLiteral("TOTAL DO PERÍODO: R$ 130,00")}))
        << todasEmpresas.toStdString();
    EXPECT_FALSE(todasEmpresas.contains(QStringLiteral("EMPRESA:")));
    const QString suaEmpresa = todas(1, 1, previas);
    EXPECT_FALSE(suaEmpresa.contains(QStringLiteral("BANCO FILIAL"))) << suaEmpresa.toStdString();
    EXPECT_TRUE(suaEmpresa.contains(QStringLiteral("TOTAL DO PERÍODO: R$ 60,00"))) << suaEmpresa.toStdString();
    const size_t antes = previas.docs.size();
    todas(2, 2, previas);
    EXPECT_EQ(previas.docs.size(), antes);
}

// The balances come from each account's movements summed per month, kept by the movements' own
// writes: after every kind of change the kept sums equal the movements', the balances of periods
// that start and end inside months equal sums over the movements, the statement folds an
// account's rows without changing a figure, and an older database gets the sums at its next start.
TEST_F(RelContasTest, KeptMonthlySumsAlwaysEqualTheMovements)
{
    // Adds the kept rows up by account and month, because one key may be spread over several rows.
    // The having clause skips keys whose count is back to zero: once movement 4 loses its date,
    // April may still have a kept row with nothing in it, while icontas has no April group to
    // compare it with.
    const auto mantidos = [] {
        QStringList r;
        db::Query q(DM->Database, QStringLiteral("select idconta, mes, cast(sum(valor) as numeric(18, 4)), sum(qtde) from saldoscontas"
                                                 " group by 1, 2 having sum(qtde) <> 0 order by 1, 2"));
        for (q.open(); !q.eof(); q.next())
            r << QStringLiteral("%1 %2 %3 %4").arg(q.value(0).toString(), q.value(1).toDate().toString(Qt::ISODate),
                                                  q.value(2).toString(), q.value(3).toString());
        return r;
    };
    // Gets the same list from the movements themselves. Taking away the day and adding one gives
    // the first of the month: 2024-03-31 less 31 plus 1 is 2024-03-01, and a null date forms its
    // own group. Account 84 has just a null value, so its sum is null, and the kept one must be
    // null too.
    const auto somas = [] {
        QStringList r;
        db::Query q(DM->Database, QStringLiteral("select idconta, data - extract(day from data) + 1, cast(sum(valor) as numeric(18, 4)),"
                                                 " count(*) from icontas where idconta is not null group by 1, 2 order by 1, 2"));
        for (q.open(); !q.eof(); q.next())
            r << QStringLiteral("%1 %2 %3 %4").arg(q.value(0).toString(), q.value(1).toDate().toString(Qt::ISODate),
                                                  q.value(2).toString(), q.value(3).toString());
        return r;
    };
    // the statement's balance rows against sums straight over the movements
    const ContaMov banco{81, QStringLiteral("BANCO DO BRASIL"), QStringLiteral("Conta Corrente")};
    const auto confere_saldos = [&](const char* passo) {
        // A whole month, a stretch inside one month, a period from one month's last day to
        // another's first, and a month before any movement. Where a period cuts a month, the
        // monthly sums are not enough and single days have to be counted as well.
        const std::pair<QDate, QDate> periodos[] = {{QDate(2024, 3, 1), QDate(2024, 3, 31)}, {QDate(2024, 3, 10), QDate(2024, 3, 20)},
                                                    {QDate(2024, 2, 29), QDate(2024, 4, 1)}, {QDate(2023, 1, 1), QDate(2023, 1, 31)}};
        for (const auto& [de, ate] : periodos) {
            // The condition sets the limit: "data < :d" keeps the first day out of the opening
            // balance, "data <= :d" takes the last day into the closing one, and an empty
            // condition also counts movements without a date.
            const auto soma = [](const char* onde, const QDate& d) {
                return db::scalar(DM->Database, QStringLiteral("select coalesce(sum(valor), 0) from icontas where idconta = 81")
                                                    + QString::fromLatin1(onde),
                                  {{QStringLiteral("d"), d}})
                    .toDouble();
            };
            double atual = -1;
            const auto v = extrato_conta(DM->Database, banco, true, de, ate, &atual);
            // The balance rows must be there even when the period has no movements, as in January
            // 2023. The assertion also guards front() and back(), which are undefined on an empty
            // vector.
            ASSERT_GE(v.size(), 2u) << passo;
            EXPECT_NEAR(v.front()[10].toDouble(), soma(" and data < :d", de), 1e-9) << passo << ' ' << qPrintable(de.toString(Qt::ISODate));
            EXPECT_NEAR(v.back()[10].toDouble(), soma(" and data <= :d", ate), 1e-9) << passo << ' ' << qPrintable(ate.toString(Qt::ISODate));
            EXPECT_NEAR(atual, soma("", de), 1e-9) << passo;
            std::map<int, double> atuais;
            const auto todas = extrato_todas_contas(DM->Database, true, de, ate, std::nullopt, &atuais);
            EXPECT_NEAR(atuais[81], atual, 1e-9) << passo;
        }
    };
    // The steps build on one another, so their order matters. After the last one, March of account
    // 81 holds 25.5 and -30, that is -4.5 over two movements, February holds 0.2 over two, and the
    // 999 belongs to no month.
    const char* passos[] = {
        "insert into icontas (idiconta, idconta, data, descricao, valor) values (20, 81, '2024-03-12', 'Meio', 0.1)",
        "insert into icontas (idiconta, idconta, data, descricao, valor) values (21, 81, '2024-03-12', 'Meio', 0.2)",
        "update icontas set valor = 25.5 where idiconta = 2",
        "update icontas set data = '2024-03-25' where idiconta = 20",    // within the month
        "update icontas set data = '2024-02-10' where idiconta = 21",    // into another month
        "update icontas set idconta = 83 where idiconta = 3",
        "update icontas set idconta = 81 where idiconta = 3",
        "update icontas set data = null where idiconta = 4",             // no date: current balance only
        "update icontas set valor = null where idiconta = 1",
        "update icontas set descricao = 'outra' where idiconta = 2",     // adds nothing
        "delete from icontas where idiconta = 20",
    };
    confere_saldos("as filled");
    EXPECT_EQ(mantidos(), somas());
    for (const char* s : passos) {
        exec(QString::fromUtf8(s));
        EXPECT_EQ(mantidos(), somas()) << s;
        confere_saldos(s);
    }
    DM->Transaction().commitRetaining();
    // Counts the stored rows as they are. mantidos() gives the same answer for folded and unfolded
    // rows, so it cannot show that folding took place.
    const auto linhasMantidas = [] { return db::scalar(DM->Database, QStringLiteral("select count(*) from saldoscontas")).toInt(); };
    // rows an older version left, one per posting (ten a key, summing to nothing, none to a missing
    // sum): the report folds them
    db::execute(DM->Database, QStringLiteral("insert into saldoscontas (idconta, mes, valor, qtde)"
                                             " select idconta, mes, iif(s is null, null, v), 0 from"
                                             " (select idconta, mes, sum(valor) s from saldoscontas group by idconta, mes) cross join"
                                             " (select 1.5 v from rdb$database union all select -1.5 from rdb$database) cross join"
                                             " (select 1 n from rdb$database union all select 2 from rdb$database union all select 3 from rdb$database"
                                             "  union all select 4 from rdb$database union all select 5 from rdb$database)"));
    DM->Transaction().commitRetaining();
    const int antes = linhasMantidas();
    extrato_todas_contas(DM->Database, true, QDate(2024, 3, 1), QDate(2024, 3, 31), std::nullopt);
    EXPECT_LT(linhasMantidas(), antes);
    // Takes the highest number of rows found for one account and month; if that is 1, no key is
    // left with more than one row.
    EXPECT_EQ(db::scalar(DM->Database, QStringLiteral("select first 1 count(*) from saldoscontas group by idconta, mes order by 1 desc"))
                  .toInt(),
              1);
    EXPECT_EQ(mantidos(), somas());
    confere_saldos("folded");

    // an older database, without the kept sums: the upkeep makes them from the movements
    for (const char* s : {"drop trigger icontas_saldoscontas", "drop table saldoscontas"}) {
        // The trigger goes first because it depends on the table, and Firebird refuses to drop a
        // table that another object still uses.
        exec(QString::fromUtf8(s));
        DM->Transaction().commitRetaining();
    }
    // Written while neither the trigger nor the table exists, so nothing records it. The sums can
    // include this 7 only if they are rebuilt from icontas.
    exec(QStringLiteral("insert into icontas (idiconta, idconta, data, descricao, valor) values (22, 81, '2024-03-02', 'Nova', 7)"));
    DM->Transaction().commitRetaining();
    registra_scripts_do_banco(); // the upkeep's steps, as the program's start-up has them
    EXPECT_EQ(garante_estrutura(DM->Database), 4);
    EXPECT_EQ(mantidos(), somas());
    confere_saldos("made by the upkeep");
    // Shows that the trigger is back as well as the table: March of account 81 goes from 2.5 to
    // 10.5 in the kept sums only if this insert updates them.
    exec(QStringLiteral("insert into icontas (idiconta, idconta, data, descricao, valor) values (23, 81, '2024-03-03', 'Depois', 8)"));
    EXPECT_EQ(mantidos(), somas());
    // A second run finds nothing left to do and returns 0, where the first returned 4.
    EXPECT_EQ(garante_estrutura(DM->Database), 0);
}
