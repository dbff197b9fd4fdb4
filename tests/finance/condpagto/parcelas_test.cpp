/*
 * Checks how an amount and a payment term become a plan of instalments: the cents of each row, the
 * labels, the due dates, the payment indicator and the refusals. Most cases go through gera, which
 * turns the double into a Decimal and calls gera_parcelas; valores then reduces the plan to
 * integer cents for comparison. The modes exercised are rounding, cutting to cents and repeating
 * the whole amount. For amounts too small to divide, confere_parcelas must give the reason and
 * gera_parcelas must come back empty for the same input.
 */
#include "finance/condpagto/condpagto.h"

#include <gtest/gtest.h>
#include "tests/support/QtText.h"

namespace {
// Serves as today in every plan and as the base date in many, so the payment indicator does not
// depend on the day the suite runs.
const QDate kHojeTermo(2026, 12, 14);

// The kit's plan rule over an amount given as the tests write it.
std::optional<documentos::PlanoParcelas> gera(double valor, const documentos::TermoPagto& t, const QDate& base, const QString& forma,
                                              documentos::ModoParcelas modo, const QDate& hoje)
{
    return documentos::gera_parcelas(money::Decimal::de_double(valor), t, base, forma, modo, hoje);
}

// Integer cents make the comparison exact, which a double such as 33.33 could not promise.
std::vector<std::int64_t> valores(const documentos::PlanoParcelas& p)
{
    std::vector<std::int64_t> v;
    for (const documentos::Parcela& x : p.parcelas)
        v.push_back(x.valor.valor());
    return v;
}
} // namespace

TEST(GeraParcelasTest, WorkedExamplesAndEdgesGiveTheRowsAndCentsAreNeverLost)
{
    // The last row is the rounded total minus the rows before it, which is how no cent is lost.
    // 100,00 over six gives 16,67 five times, 83,35 in all, and leaves 16,65; cut instead of
    // rounded it gives 16,66 five times and leaves 16,70. The total is rounded even when the
    // shares are cut: 100,009 in one cut instalment is 100,01.
    const struct
    {
        const char* caso;
        double total;
        int n;
        // A percentage, not an amount, and the entry is one of the n rows. 10 over 99,99 is 9,999,
        // rounded to 10,00; the remaining 89,991 over three is 29,997, rounded to 30,00 twice, and
        // the last row takes 99,99 - 70,00 = 29,99.
        double entrada;
        documentos::ModoParcelas modo;
        std::vector<std::int64_t> linhas; // cents
    } casos[] = {
        {"three equal shares", 100.00, 3, 0, documentos::ModoParcelas::Arredonda, {3333, 3333, 3334}},
        {"six shares rounded up, last corrected down", 100.00, 6, 0, documentos::ModoParcelas::Arredonda, {1667, 1667, 1667, 1667, 1667, 1665}},
        {"entry that divides", 100.00, 3, 30, documentos::ModoParcelas::Arredonda, {3000, 3500, 3500}},
        {"entry rounded up, last from the unrounded share", 99.99, 4, 10, documentos::ModoParcelas::Arredonda, {1000, 3000, 3000, 2999}},
        {"cut to cents", 100.00, 6, 0, documentos::ModoParcelas::Corta, {1666, 1666, 1666, 1666, 1666, 1670}},
        {"one instalment", 250.37, 1, 0, documentos::ModoParcelas::Arredonda, {25037}},
        {"one instalment with an entry takes it all", 250.37, 1, 40, documentos::ModoParcelas::Arredonda, {25037}},
        {"total with more decimals is split rounded", 100.005, 2, 0, documentos::ModoParcelas::Arredonda, {5001, 5000}},
        {"one cent over one", 0.01, 1, 0, documentos::ModoParcelas::Arredonda, {1}},
        {"one cent over three", 0.01, 3, 0, documentos::ModoParcelas::Arredonda, {0, 0, 1}},
        {"one cent cut over two", 0.01, 2, 0, documentos::ModoParcelas::Corta, {0, 1}},
        {"one instalment cut, corrected like the last of many", 100.009, 1, 0, documentos::ModoParcelas::Corta, {10001}},
        {"amounts that do not divide", 1000.00, 7, 0, documentos::ModoParcelas::Arredonda, {14286, 14286, 14286, 14286, 14286, 14286, 14284}},
        {"awkward entry", 1000.00, 3, 33.333, documentos::ModoParcelas::Arredonda, {33333, 33334, 33333}},
        {"large values", 98765432.19, 12, 0, documentos::ModoParcelas::Arredonda,
         {823045268, 823045268, 823045268, 823045268, 823045268, 823045268, 823045268, 823045268, 823045268, 823045268, 823045268,
          823045271}},
        {"large values cut", 98765432.19, 12, 5, documentos::ModoParcelas::Corta,
         {493827160, 852974187, 852974187, 852974187, 852974187, 852974187, 852974187, 852974187, 852974187, 852974187, 852974187,
          852974189}},
    };
    for (const auto& c : casos) {
        // The term lists the number of instalments, the entry percentage, the days to the first
        // due date and the days between due dates.
        const auto p = gera(c.total, {c.n, money::Decimal::de_double(c.entrada), 0, 30}, kHojeTermo, QStringLiteral("Boleto"), c.modo, kHojeTermo);
        ASSERT_TRUE(p) << c.caso;
        EXPECT_EQ(valores(*p), c.linhas) << c.caso;
        std::int64_t soma = 0;
        for (auto v : c.linhas)
            soma += v;
        EXPECT_EQ(p->total.valor(), soma) << c.caso;
        // Here the sum is also held against the amount itself: 100,005 must add up to 100,01,
        // split as 50,01 and 50,00.
        if (c.modo == documentos::ModoParcelas::Arredonda) {
            EXPECT_EQ(soma, money::arredonda_centavos(c.total).valor()) << c.caso << ": the plan adds up to the total";
        }
    }
}

// Rounded shares of a tiny amount take more than it holds and leave the last instalment nothing
// or less: such a plan is refused with its reason, and every caller gets the same text.
TEST(GeraParcelasTest, AnAmountTooSmallForItsInstalmentsBuildsNoPlan)
{
    const auto arr = documentos::ModoParcelas::Arredonda;
    // 0,347 becomes 0,35, a tenth of it rounds to 0,04, and nine of those make 0,36, so the last
    // would be -0,01. With 0,01 over three each share rounds to 0,00 and the last keeps the cent,
    // which is accepted: zeros before the last row are no reason to refuse, and neither is a total
    // of zero.
    const struct
    {
        const char* caso;
        double total;
        int n;
        documentos::ModoParcelas modo;
        QString recusa;                   // empty: built
        std::vector<std::int64_t> linhas; // cents, when built
    } casos[] = {
        {"nine of 0,04 and a last of -0,01", 0.347, 10, arr,
         "Não é possível dividir R$ 0,35 em 10 parcelas: a última ficaria com R$ -0,01. Diminua a quantidade de parcelas.", {}},
        {"one cent over two leaves the last 0,00", 0.01, 2, arr,
         "Não é possível dividir R$ 0,01 em 2 parcelas: a última ficaria com R$ 0,00. Diminua a quantidade de parcelas.", {}},
        {"0,36 over ten leaves the last 0,00", 0.36, 10, arr,
         "Não é possível dividir R$ 0,36 em 10 parcelas: a última ficaria com R$ 0,00. Diminua a quantidade de parcelas.", {}},
        {"the last keeps one cent", 0.01, 3, arr, {}, {0, 0, 1}},
        {"a zero total keeps its plan of zeros", 0, 3, arr, {}, {0, 0, 0}},
        {"cut to cents the last takes the rest", 0.347, 10, documentos::ModoParcelas::Corta, {}, {3, 3, 3, 3, 3, 3, 3, 3, 3, 8}},
    };
    for (const auto& c : casos) {
        const documentos::TermoPagto termo{c.n, {}, 0, 30};
        const money::Decimal valor = money::Decimal::de_double(c.total);
        // An empty text must go with a plan and a reason with none, so a caller may ask first and
        // rely on the answer.
        EXPECT_EQ(documentos::confere_parcelas(valor, termo, c.modo), c.recusa) << c.caso;
        const auto p = documentos::gera_parcelas(valor, termo, kHojeTermo, QStringLiteral("Boleto"), c.modo, kHojeTermo);
        EXPECT_EQ(p.has_value(), c.recusa.isEmpty()) << c.caso;
        if (p)
            EXPECT_EQ(valores(*p), c.linhas) << c.caso;
    }
    // 100,00 over three divides without trouble, so this text can come from nothing but the
    // negative interval.
    EXPECT_EQ(documentos::confere_parcelas(money::Decimal(100), {3, {}, 0, -30}, arr),
              "O intervalo entre as parcelas não pode ser negativo.")
        << "the term's own refusal first";
}

TEST(GeraParcelasTest, LabelsDueDatesAndThePaymentIndicator)
{
    // The first row falls 30 days after 31/01, which is 02/03 because February 2026 has 28 days;
    // the others fall 60 and 90 days after the base.
    const auto p = gera(300, {3, {}, 30, 30}, QDate(2026, 1, 31), QStringLiteral("Cartão"), documentos::ModoParcelas::Arredonda, kHojeTermo);
    ASSERT_TRUE(p);
    ASSERT_EQ(p->parcelas.size(), 3u);
    EXPECT_EQ(p->parcelas[0].parcela, QStringLiteral("01/03"));
    EXPECT_EQ(p->parcelas[2].parcela, QStringLiteral("03/03"));
    EXPECT_EQ(p->parcelas[1].forma, QStringLiteral("Cartão"));
    // calendar days, no month-end adjustment
    EXPECT_EQ(p->parcelas[0].vencto, QDate(2026, 3, 2));
    EXPECT_EQ(p->parcelas[1].vencto, QDate(2026, 4, 1));
    EXPECT_EQ(p->parcelas[2].vencto, QDate(2026, 5, 1));
    EXPECT_EQ(p->nf_formapagto, QStringLiteral("2 - Pagamento à prazo"));

    // One instalment due today is the cash case. With the base a day earlier the due date is
    // already past, and that does not count as cash.
    const documentos::TermoPagto avista{1, {}, 0, 0};
    EXPECT_EQ(gera(50, avista, kHojeTermo, {}, documentos::ModoParcelas::Arredonda, kHojeTermo)->nf_formapagto, QStringLiteral("1 - Pagamento à vista"));
    EXPECT_EQ(gera(50, avista, kHojeTermo.addDays(-1), {}, documentos::ModoParcelas::Arredonda, kHojeTermo)->nf_formapagto,
              QStringLiteral("2 - Pagamento à prazo"))
        << "an order dated yesterday";
    const auto cem = gera(1200, {12, {}, 0, 30}, kHojeTermo, {}, documentos::ModoParcelas::Arredonda, kHojeTermo);
    EXPECT_EQ(cem->parcelas[11].parcela, QStringLiteral("12/12"));
    EXPECT_FALSE(gera(50, {0, {}, 0, 0}, kHojeTermo, {}, documentos::ModoParcelas::Arredonda, kHojeTermo)) << "a term without instalments builds nothing";
}

// Store credit's batch: every row the whole amount, numbered from its first of the last, months
// counted from the base each time (so a 31st cut short comes back), an entry left out.
TEST(GeraParcelasTest, RepeatedAmountBatchNumbersFromItsFirstAndCountsMonthsFromTheBase)
{
    using documentos::ModoParcelas;
    // The number after the slash is primeira + n - 1: two rows starting at 9 are 09/10 and 10/10.
    // Two digits are the least width, not a limit, as 99/100 shows.
    const struct
    {
        int n, primeira;
        bool meses;
        int passo;
        QDate base;
        QStringList esperado; // "parcela vencimento"
    } casos[] = {
        {3, 1, true, 1, QDate(2024, 1, 31), {"01/03 29/02/2024", "02/03 31/03/2024", "03/03 30/04/2024"}},
        {2, 9, true, 1, QDate(2026, 12, 15), {"09/10 15/01/2027", "10/10 15/02/2027"}},
        {1, 1, true, 1, QDate(2026, 1, 31), {"01/01 28/02/2026"}},
        {3, 1, false, 15, QDate(2026, 3, 10), {"01/03 25/03/2026", "02/03 09/04/2026", "03/03 24/04/2026"}},
        {2, 99, true, 1, QDate(2026, 8, 31), {"99/100 30/09/2026", "100/100 31/10/2026"}},
    };
    for (const auto& c : casos) {
        // The first offset and the interval get the same step, so the k-th row falls k steps after
        // the base: 31/01/2024 plus one, two and three months gives 29/02, 31/03 and 30/04. The
        // entry of 50 is set to prove that this mode ignores it.
        documentos::TermoPagto t{c.n, money::Decimal(50), c.passo, c.passo};
        t.emMeses = c.meses;
        t.primeira = c.primeira;
        const auto p = gera(33.33, t, c.base, QStringLiteral("Crediário"), ModoParcelas::Repete, kHojeTermo);
        ASSERT_TRUE(p) << c.base.toString().toStdString();
        QStringList obtido;
        for (const documentos::Parcela& x : p->parcelas)
            obtido << x.parcela + u' ' + x.vencto.toString(QStringLiteral("dd/MM/yyyy"));
        EXPECT_EQ(obtido, c.esperado);
        EXPECT_EQ(valores(*p), std::vector<std::int64_t>(size_t(c.n), 3333)) << "the entry has no say";
        EXPECT_EQ(p->total, money::Centavos(3333 * c.n));
    }
    const auto zero = gera(0, {2, {}, 1, 1}, QDate(2026, 3, 10), {}, ModoParcelas::Repete, kHojeTermo);
    ASSERT_TRUE(zero) << "a batch of 0,00 is laid out";
    EXPECT_EQ(valores(*zero), (std::vector<std::int64_t>{0, 0}));
}
