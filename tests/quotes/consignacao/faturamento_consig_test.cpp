// Billing a consignment against the real database: the plan of a term over what is left, the
// checks of the plan rows, the posting into finance with TOTALFAT in one unit, several runs, the
// reversal, and two terminals billing at once.

#include "platform/db/Error.h"
#include "tests/quotes/consignacao/fixture.h"

#include <thread>

using namespace consignacao;
using documentos::Decimal;

namespace {

// Writes one text per instalment as label|form|due date|value, so that a whole plan is compared in
// one check and a mismatch prints readable rows, such as 01/03|Boleto|09/04/2027|33,33.
QStringList plano_texto(const std::vector<documentos::Parcela>& p)
{
    QStringList r;
    for (const documentos::Parcela& l : p)
        r << l.parcela + '|' + l.forma + '|' + l.vencto.toString("dd/MM/yyyy") + '|' + l.valor.texto();
    return r;
}

// Builds a term with just the four fields that shape a plan. pentrada is the entry as a
// percentage; its text must be readable as a decimal, because the result of le() is dereferenced
// unchecked. With the defaults the first instalment falls due on the day itself and the next ones
// 30 days apart.
pedidos::Termo termo(int qtdeparc, const char* pentrada, int vencinicial = 0, int intdias = 30)
{
    pedidos::Termo t;
    t.qtdeparc = qtdeparc;
    t.pentrada = *Decimal::le(QString::fromLatin1(pentrada));
    t.vencinicial = vencinicial;
    t.intdias = intdias;
    return t;
}

} // namespace

// A consignment remitted and returned with `vendido` sold (one line of that value, nothing back).
class FaturaConsigTest : public ConsigTest
{
protected:
    // The order is fixed: the remittance, then the sold quantities, then the return. No returned
    // quantity is typed, so the line's full value becomes the sold total that the tests bill.
    Consignacao vendida(const char* vendido = "100")
    {
        Consignacao c = consig({linha("P1", "1", vendido)});
        remete(DM->Database, c, sessao());
        // An EXPECT and not an ASSERT, since the fatal form returns without a value and cannot be
        // used in a function that returns one.
        EXPECT_FALSE(todos_vendidos(c));
        retorna(DM->Database, c, sessao());
        // Set in memory after the return was saved, so a copy read from the database does not
        // carry it.
        c.cab["IDPLANOCONTA"] = 12;
        return c;
    }
    // Fills the plan by hand and bypasses lanca_plano(), so a test can hold rows that no term
    // would yield. Row i is labelled i of n and falls due dias × i days after hoje(): with the
    // default 10, three rows fall due on 20/03, 30/03 and 09/04.
    void plano(Consignacao& c, std::initializer_list<std::pair<const char*, const char*>> linhas, int dias = 10)
    {
        c.plano.clear();
        int i = 0;
        for (const auto& [forma, valor] : linhas) {
            ++i;
            c.plano.push_back({documentos::rotulo_parcela(i, int(linhas.size())), QString::fromUtf8(forma), hoje().addDays(dias * i),
                               Decimal::le(QString::fromLatin1(valor))->centavos()});
        }
    }
};

// Each case starts from a consignment without lines whose two totals are set directly, so the plan
// depends on nothing but the totals, the term and the day.
TEST_F(FaturaConsigTest, PlansOfATermOverWhatIsLeft)
{
    struct Caso
    {
        // May hold more than two places: 100,005 is brought to 100,01 before the split, which
        // gives 50,01 and 50,00.
        const char* totalvenda;
        // What was billed before. The plan covers totalvenda less this, so 100 with 60 billed
        // plans 40,00.
        const char* totalfat;
        // The first due date is the day plus vencinicial and the later ones step by intdias: from
        // 10/03, 30 and 30 give 09/04, 09/05 and 08/06. An entry of 50 puts half in the first row
        // and splits the other half over the rest.
        pedidos::Termo t;
        // The last row takes what rounding leaves over, so the rows add up to the amount exactly:
        // 33,33 + 33,33 + 33,34 = 100,00.
        QStringList plano;
    } casos[] = {
        {"100", "0", termo(3, "0", 30), {"01/03|Boleto|09/04/2027|33,33", "02/03|Boleto|09/05/2027|33,33", "03/03|Boleto|08/06/2027|33,34"}},
        {"100", "0", termo(3, "50", 0), {"01/03|Boleto|10/03/2027|50,00", "02/03|Boleto|09/04/2027|25,00", "03/03|Boleto|09/05/2027|25,00"}},
        {"100", "60", termo(1, "0"), {"01/01|Boleto|10/03/2027|40,00"}},
        {"100", "0", termo(1, "30"), {"01/01|Boleto|10/03/2027|100,00"}}, // one instalment takes the entry and the rest
        {"100,005", "0", termo(2, "0"), {"01/02|Boleto|10/03/2027|50,01", "02/02|Boleto|09/04/2027|50,00"}},
    };
    for (const Caso& k : casos) {
        Consignacao c = consig({});
        c.cab["FORMAPAGTO"] = "Boleto";
        c.totalvenda = d(k.totalvenda);
        c.totalfat = d(k.totalfat);
        // An empty result means the plan was laid; a refusal comes back as the text to show and
        // does not throw.
        EXPECT_EQ(lanca_plano(c, k.t, hoje()), std::nullopt);
        EXPECT_EQ(plano_texto(c.plano), k.plano) << k.totalvenda << " " << k.totalfat;
    }
    Consignacao feita = consig({});
    feita.totalvenda = d("100");
    feita.totalfat = d("100");
    EXPECT_EQ(lanca_plano(feita, termo(2, "0"), hoje()), QString("Essa consignação já encontra-se faturada totalmente."));
    EXPECT_TRUE(feita.plano.empty());
    // A sold total without a value is refused with the same text as one billed whole, so the
    // absent value must not be taken for an amount to plan.
    feita.totalvenda.reset();
    feita.totalfat = Decimal();
    EXPECT_EQ(lanca_plano(feita, termo(2, "0"), hoje()), texto_faturada()) << "nothing sold yet";
    Consignacao pouca = consig({});
    // 0,347 becomes 0,35, and a tenth of it, 0,035, rounds to 0,04. Nine rows of 0,04 make 0,36,
    // which would leave -0,01 for the tenth, so the split is refused and the plan stays empty.
    pouca.totalvenda = d("0,347");
    pouca.totalfat = Decimal();
    EXPECT_EQ(lanca_plano(pouca, termo(10, "0"), hoje()),
              QString("Não é possível dividir R$ 0,35 em 10 parcelas: a última ficaria com R$ -0,01. Diminua a quantidade de parcelas."));
    EXPECT_TRUE(pouca.plano.empty());
}

// The seeded term 3X carries a discount of 5. It shows up in totaldesc, but the sold total stays
// at 100,00 and the plan adds up to 100,00, not 95,00.
TEST_F(FaturaConsigTest, TheTermsDiscountAndSurchargeChangeNeitherPlanNorTotals)
{
    Consignacao c = vendida();
    const auto ts = pedidos::termos(DM->Database, 1, "Boleto");
    // Fatal, because ts[0] is read next; the fixture has exactly one term for Boleto.
    ASSERT_EQ(ts.size(), 1u);
    aplica_termo(c, ts[0]);
    EXPECT_EQ(c.texto("CONDPAGTOCOD"), "3X");
    EXPECT_EQ(c.totaldesc.texto(2), "5,00");
    EXPECT_EQ(c.totalvenda->texto(2), "100,00");
    c.cab["FORMAPAGTO"] = "Boleto";
    lanca_plano(c, ts[0], hoje());
    EXPECT_EQ(documentos::soma(c.plano).texto(), "100,00");
}

// Every row kind: a boleto with the account's next number, cash received with a cash movement on
// the due date, one store-credit record per run; the account's description on every row.
TEST_F(FaturaConsigTest, GravarPostsThePlanAndRaisesTotalfatInOneUnit)
{
    // A receivable from elsewhere whose boleto holds number 57 on account 4, the account of the
    // Boleto kind, so the next number must be 58. It has no idconsig and therefore stays out of
    // the counts by consignment.
    exec("insert into contasrec (idcontarec, situacao, blt_conta, especie, empresa, idcrediario) values (900, 'Recebida', 4, 'Boleto', 1, 0)");
    exec("insert into contasrec_boletos (idboleto, idcontarec, idconta, nossonumero) values (900, 900, 4, 57)");
    Consignacao c = vendida("200");
    // the consignment's row is written once in the save's unit, its billed total with its header
    DM->Database.executeImmediate("create table escritas_consig (tx bigint)");
    DM->Database.transaction().commitRetaining();
    DM->Database.executeImmediate("create trigger escritas_consig for vendas_consig after update as begin"
                                  " insert into escritas_consig values (current_transaction); end");
    // Firebird puts a schema change into effect at commit, so the trigger is committed before the
    // save whose updates it has to record.
    DM->Database.transaction().commitRetaining();
    // The rows add up to 120 of the 200 sold, which leaves 80 for a second run. Their due dates
    // run from 20/03 to 29/04 in steps of ten days.
    plano(c, {{"Boleto", "40"}, {"Dinheiro", "30"}, {"Pix", "10"}, {"Crediário", "20"}, {"Crediário", "20"}});
    grava(DM->Database, c, sessao());
    // One group with a count of 1 means one update in one transaction. A second update in the same
    // unit would read 2, and one in a transaction of its own would add another row.
    EXPECT_EQ(textos("select count(*) from escritas_consig group by tx"), QStringList{"1"});
    const QString id = c.idconsig.toString();
    EXPECT_EQ(textos("select totalfat, planoconta from vendas_consig"), QStringList{"120|1.02 - Consignados"});
    // A successful save empties the plan being edited, and its five rows are then found in
    // faturadas.
    EXPECT_TRUE(c.plano.empty());
    EXPECT_EQ(c.faturadas.size(), 5u);
    // datafat is the day of the billing for each row, not its due date.
    EXPECT_EQ(textos("select parcela, formapagto, valor, datafat, nconsig from fatvendas_consig where idconsig = " + id + " order by idfatconsig"),
              (QStringList{"01/05|Boleto|40|2027-03-10|000001", "02/05|Dinheiro|30|2027-03-10|000001", "03/05|Pix|10|2027-03-10|000001",
                           "04/05|Crediário|20|2027-03-10|000001", "05/05|Crediário|20|2027-03-10|000001"}));
    // Kinds seeded as "(a Vista)" are posted as already received and those "(a Prazo)" as still to
    // receive. NDOC is the consignment's number with the row's position in the run.
    EXPECT_EQ(textos("select nomeconta, ndoc, situacao, especie, grupo, idplanoconta, idcliente, cliente from contasrec where idconsig = " + id
                     + " order by idcontarec"),
              (QStringList{"Consignação 000001|000001/01|a Receber|Boleto|1.02 - Consignados|12|000010|MARIA",
                           "Consignação 000001|000001/02|Recebida|Dinheiro|1.02 - Consignados|12|000010|MARIA",
                           "Consignação 000001|000001/03|Recebida|Pix|1.02 - Consignados|12|000010|MARIA",
                           "Consignação 000001|000001/04|a Receber|Parcela/Crediário|1.02 - Consignados|12|000010|MARIA",
                           "Consignação 000001|000001/05|a Receber|Parcela/Crediário|1.02 - Consignados|12|000010|MARIA"}));
    // The text after the bar is empty because valortaxa is null, which textos() writes as an empty
    // string.
    EXPECT_EQ(textos("select b.nossonumero, b.valortaxa from contasrec_boletos b join contasrec r on r.idcontarec = b.idcontarec where r.idconsig = " + id),
              QStringList{"58|"});
    // The two kinds paid at once move cash, dated on their due dates. Dinheiro goes to account 2,
    // named by its kind; Pix names no account and lands in account 1. The boleto and the store
    // credit write no movement.
    EXPECT_EQ(textos("select idconta, data, valor, grupo, descricao from icontas where idconsig = " + id + " order by idiconta"),
              (QStringList{"2|2027-03-30|30|1.02 - Consignados|Consignação 000001", "1|2027-04-09|10|1.02 - Consignados|Consignação 000001"}));
    EXPECT_EQ(conta("crediario where idconsig = " + id), 1);
    // Both store-credit receivables point to the single record counted above.
    EXPECT_EQ(conta("contasrec r join crediario c on c.idcrediario = r.idcrediario where r.idconsig = " + id), 2);

    // a second run posts only its own rows, its NDOC counting from /01 again
    plano(c, {{"Dinheiro", "80"}});
    grava(DM->Database, c, sessao());
    // The run's amount is added to what was billed before: 120 + 80 = 200.
    EXPECT_EQ(textos("select totalfat from vendas_consig"), QStringList{"200"});
    EXPECT_EQ(textos("select ndoc, valor from contasrec where idconsig = " + id + " and idcontarec > 0 order by idcontarec desc rows 1"),
              QStringList{"000001/01|80"});
    EXPECT_EQ(conta("contasrec where idconsig = " + id), 6);

    // reversed: every receivable with its boleto rows, cash and store-credit rows and the plan go
    estorna_faturamento(DM->Database, c.idconsig);
    // Counts cannot be negative, so a sum of zero proves that each of the tables is empty of this
    // consignment's rows. Boleto 900 is left out because it belongs to the seeded receivable,
    // which the reversal must not touch.
    EXPECT_EQ(conta("contasrec where idconsig = " + id) + conta("icontas where idconsig = " + id) + conta("crediario where idconsig = " + id)
                  + conta("fatvendas_consig") + conta("contasrec_boletos where idboleto <> 900"),
              0);
    // Back to zero and not to null, so the full 200 can be billed again.
    EXPECT_EQ(textos("select totalfat from vendas_consig"), QStringList{"0"});
}

// The save succeeds without an exception, unlike with the bad rows tested below, yet posts
// nothing: the first row's missing date holds back the second row too, although that one has its
// date.
TEST_F(FaturaConsigTest, APlanWithoutAFirstDueDateStoresNothing)
{
    Consignacao c = vendida();
    plano(c, {{"Dinheiro", "50"}, {"Dinheiro", "50"}});
    c.plano[0].vencto = QDate();
    grava(DM->Database, c, sessao());
    EXPECT_EQ(conta("fatvendas_consig") + conta("contasrec"), 0);
    EXPECT_EQ(textos("select totalfat from vendas_consig"), QStringList{"0"});
}

// A plan row that would not become a receivable, or more than is left, stops "Gravar" before
// anything is written.
TEST_F(FaturaConsigTest, BadPlanRowsStopTheSaveNamingTheRow)
{
    // The refused kinds differ in the seeded data: "Vale" does not exist, "Permuta" exists with a
    // class that cannot be billed, and "Boleto sem conta" is a boleto kind without an account.
    struct Caso
    {
        const char* forma;
        const char* valor;
        QString texto;
    } casos[] = {
        {"", "10", "Parcela 02/02: informe a forma de pagamento."},
        {"Vale", "10", "Parcela 02/02: a forma de pagamento \"Vale\" não está cadastrada como espécie de faturamento."},
        {"Permuta", "10", "Parcela 02/02: a forma de pagamento \"Permuta\" não está cadastrada como espécie de faturamento."},
        {"Dinheiro", "0", "Parcela 02/02: o valor deve ser maior que zero."},
        {"Dinheiro", "-5", "Valor inválido em \"Parcela 02/02\": não pode ser menor que zero."},
        {"Boleto sem conta", "10", "Parcela 02/02: a forma de pagamento \"Boleto sem conta\" é do tipo boleto e não tem conta bancária cadastrada."},
        {"Dinheiro", "50,01", "O valor do plano de pagamento (R$ 100,01) é maior que o valor a faturar da consignação (R$ 100,00)."},
    };
    // One consignment serves all the cases, so a refused save must also leave it usable for the
    // next one.
    Consignacao c = vendida();
    for (const Caso& k : casos) {
        // The bad row comes second, after a good one of 50, so checking and writing row by row
        // would leave the first row posted. The last case adds up to 50 + 50,01 = 100,01 against
        // 100,00 left.
        plano(c, {{"Dinheiro", "50"}, {k.forma, k.valor}});
        // Changes the header as well, to show that a refusal over the plan keeps the header's
        // edits out of the table too.
        c.cab["ANOTA"] = "não gravada";
        try {
            grava(DM->Database, c, sessao());
            ADD_FAILURE() << k.forma;
        } catch (const db::Error& e) {
            EXPECT_EQ(e.message(), k.texto);
        }
        EXPECT_EQ(conta("fatvendas_consig") + conta("contasrec") + conta("icontas"), 0) << k.forma;
        EXPECT_EQ(textos("select totalfat, anota from vendas_consig"), QStringList{"0|"}) << k.forma;
    }
}

TEST_F(FaturaConsigTest, AFailureOnTheSecondReceivableChangesNothing)
{
    exec("create exception recusa_segunda 'segunda parcela recusada'");
    DM->Transaction().commitRetaining();
    // Lets the first receivable through, when the count is 0, and raises on the second, when it is
    // 1, so the failure comes halfway through the posting.
    exec("create trigger contasrec_recusa for contasrec before insert as begin"
         " if ((select count(*) from contasrec where idconsig = new.idconsig) >= 1) then exception recusa_segunda; end");
    DM->Transaction().commitRetaining();
    Consignacao c = vendida();
    plano(c, {{"Dinheiro", "50"}, {"Dinheiro", "50"}});
    EXPECT_THROW(grava(DM->Database, c, sessao()), db::Error);
    EXPECT_EQ(c.plano.size(), 2u) << "the plan stays in the editor";
    // Commits and does not roll back: rows the failed save had left pending would be kept and
    // counted below, where a rollback would hide them.
    DM->Transaction().commitRetaining();
    EXPECT_EQ(conta("fatvendas_consig") + conta("contasrec") + conta("icontas"), 0);
    EXPECT_EQ(textos("select totalfat from vendas_consig"), QStringList{"0"});
}

// Deletion takes the consignment and its billing rows but leaves what finance holds: the one cash
// row of 100 gave a receivable and a cash movement, hence 2.
TEST_F(FaturaConsigTest, DeletingKeepsFinanceRows)
{
    Consignacao c = vendida();
    plano(c, {{"Dinheiro", "100"}});
    grava(DM->Database, c, sessao());
    exclui(DM->Database, c.idconsig);
    EXPECT_EQ(conta("vendas_consig") + conta("fatvendas_consig"), 0);
    EXPECT_EQ(conta("contasrec") + conta("icontas"), 2);
}

// Two terminals billing the whole of one consignment at once: billed once.
TEST_F(FaturaConsigTest, TwoTerminalsBillingAtOnceBillOnce)
{
    Consignacao c = vendida();
    // Each thread writes its own element and the test reads them after both joins, so no lock is
    // needed.
    QString resposta[2];
    const auto terminal = [&](int t) {
        auto base = segundoTerminal();
        // Both terminals may read the consignment while nothing is billed yet. The amount left
        // must therefore be judged again during the save, not taken from this copy.
        Consignacao k = *le_consignacao(*base, c.idconsig);
        // The account was never stored by vendida(), so the copy read back needs it again.
        k.cab["IDPLANOCONTA"] = 12;
        plano(k, {{"Dinheiro", "100"}});
        try {
            grava(*base, k, sessao());
            resposta[t] = "faturou";
        } catch (const db::Error& e) {
            resposta[t] = e.message();
        }
        base->transaction().commit();
    };
    std::thread um(terminal, 0), dois(terminal, 1);
    um.join();
    dois.join();
    // Which terminal wins is not fixed, so the answers are compared without regard to order. The
    // loser is told that 0,00 is left, the figure after the winner's billing.
    const std::multiset<QString> r{resposta[0], resposta[1]};
    EXPECT_EQ(r, (std::multiset<QString>{"faturou", "O valor do plano de pagamento (R$ 100,00) é maior que o valor a faturar da consignação (R$ 0,00)."}));
    DM->Transaction().commitRetaining();
    // One receivable and a billed total of 100: a double billing would show 2 and 200.
    EXPECT_EQ(conta("contasrec"), 1);
    EXPECT_EQ(textos("select totalfat from vendas_consig"), QStringList{"100"});
}
