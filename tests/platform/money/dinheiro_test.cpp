/*
 * Checks the money types against answers worked out by hand. Doubles enter through
 * Fracao::de_reais as fractions counted in cents, and typed text enters through Decimal::le.
 * Products and quotients stay exact until a rounding function, or a conversion to text, doubles or
 * cents, ends the calculation. The later tests push values past the 64-bit range of cents, where
 * the types must throw or return no value instead of a wrong figure.
 */
#include "platform/money/Decimal.h"
#include "platform/money/Dinheiro.h"

#include <gtest/gtest.h>
#include <limits>

using money::Centavos;
using money::Fracao;

TEST(DinheiroTest, RoundingRulesOnExactDecimals)
{
    // reais as stored, cents after each rule
    const struct { double reais; std::int64_t arredonda, corta; } casos[] = {
        {100.005, 10001, 10000},   // the typed half rounds away even though the double is below it
        {0.125, 13, 12},
        {2.675, 268, 267},         // a double of 2.67499999…
        {-2.675, -268, -267},      // halves away from zero on both sides
        {1.004999, 100, 100},
        {0.01, 1, 1},
        {0, 0, 0},
        {12345678901.235, 1234567890124, 1234567890123},
        {33.333333333333336, 3333, 3333},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(money::arredonda_centavos(c.reais).valor(), c.arredonda) << c.reais;
        EXPECT_EQ(money::corta_centavos(Fracao::de_reais(c.reais)).valor(), c.corta) << c.reais;
    }
}

TEST(DinheiroTest, FractionsStayExactUntilARuleRoundsThem)
{
    // 10000/3 cents is 3333.33…, so rounding first and multiplying by 3 would give 9999; the kept
    // fraction gives back 10000.
    const Fracao terco = Fracao(10000) / Fracao(3); // 100.00 in three
    EXPECT_EQ(money::arredonda_centavos(terco).valor(), 3333);
    EXPECT_EQ(money::arredonda_centavos(terco * Fracao(3)).valor(), 10000) << "no cent lost on the way";
    // 10000/6 + 4 is 1670.67 cents: the cut gives 1670, where rounding would give 1671.
    EXPECT_EQ(money::corta_centavos(Fracao(10000) / Fracao(6) + Fracao(4)).valor(), 1670);
    EXPECT_TRUE(Fracao(1, 3) < Fracao(1, 2));
    EXPECT_THROW(Fracao(1) / Fracao(0), std::domain_error);
    EXPECT_EQ(Centavos(123456).texto(), QStringLiteral("1234,56"));
    // The sign has to survive although the part in reais is zero.
    EXPECT_EQ(Centavos(-5).texto(), QStringLiteral("-0,05"));
    EXPECT_EQ(Centavos(1999).reais(), 19.99);
}

TEST(DinheiroTest, DailyInterestIsTheExactProductLeftUnrounded)
{
    // The second argument is a percentage: 150 × 0,33 / 100 = 0,495, with the half cent still
    // there for a later rule to round.
    EXPECT_EQ(money::mora_diaria(*money::Decimal::le("150"), *money::Decimal::le("0,33")), *money::Decimal::le("0,495"));
    EXPECT_EQ(money::mora_diaria(*money::Decimal::le("1234,56"), *money::Decimal::le("0,07")), *money::Decimal::le("0,864192"));
    EXPECT_EQ(money::mora_diaria(money::Decimal(-10), money::Decimal(1)), *money::Decimal::le("-0,1"));
    EXPECT_TRUE(money::mora_diaria(money::Decimal(100), money::Decimal()).zero());
}

TEST(DinheiroTest, DecimalPlacesRoundTheirHalvesAwayOrToTheEvenNeighbour)
{
    // The places count decimals of reais, not of cents. 0.0125 to three places is 12.5
    // thousandths, so it goes to 13 away from zero or to the even 12; 0.0135 is 13.5, where both
    // rules meet at 14.
    const struct { double v; int casas; double longe, par; } casos[] = {
        {0.0125, 3, 0.013, 0.012},
        {0.0135, 3, 0.014, 0.014},
        {-0.0125, 3, -0.013, -0.012},
        {12.5, 0, 13, 12},
        {13.5, 0, 14, 14},
        {1.005, 2, 1.01, 1.0},         // the typed half, though the double is below it
        {2.0000005, 6, 2.000001, 2.0},
        {33.3333333, 3, 33.333, 33.333},
        {0.46, 1, 0.5, 0.5},
        {1234567.8915, 3, 1234567.892, 1234567.892},
        {0, 3, 0, 0},
    };
    for (const auto& c : casos) {
        const Fracao f = Fracao::de_reais(c.v);
        EXPECT_EQ(money::arredonda_casas(f, c.casas).reais(), c.longe) << c.v << " to " << c.casas;
        EXPECT_EQ(money::arredonda_casas_par(f, c.casas).reais(), c.par) << c.v << " to " << c.casas;
    }
}

TEST(DinheiroTest, AResultBeyondTheExactTypesIsAnErrorNeverAnAmount)
{
    // a float's tail carried as a decimal: 17 significant digits in every term
    const Fracao cauda = Fracao::de_reais(33.33000183105469);
    // 5970 cents × 3333.000183… / 10000 is 33.33% of 59.70, about 1989.80 cents. This still fits;
    // three more factors with the long tail do not.
    const Fracao f = Fracao::de_reais(59.70) * cauda / Fracao(10000);
    EXPECT_THROW((void)money::arredonda_centavos(f * cauda * cauda * cauda), std::overflow_error);
    EXPECT_THROW((void)Fracao::de_reais(1e300), std::overflow_error);
    // NaN has no decimal form and is reported with the same exception type as a value that is too
    // large.
    EXPECT_THROW((void)Fracao::de_reais(std::numeric_limits<double>::quiet_NaN()), std::overflow_error);
    EXPECT_THROW((void)money::corta_centavos(Fracao::de_reais(1e30)), std::overflow_error);
    EXPECT_EQ(money::arredonda_centavos(f).valor(), 1990);
}

TEST(DinheiroTest, AValueBeyondTheRangeIsRefusedInArithmeticReadingAndTextNeverWrapped)
{
    using money::Decimal;
    const Decimal grande = *Decimal::le(QStringLiteral("1000000000000000"));
    // 1e15 × 1e15 once came out as 5,076,944,270,305,264,000: exact, it is shown whole and never
    // becomes a double or cents
    const Decimal produto = grande * grande;
    EXPECT_EQ(produto.texto(0), QStringLiteral("1000000000000000000000000000000"));
    // The product may exist as an exact value outside the range; the limit bites at the
    // conversions below, and in further products once the exact type itself runs out.
    EXPECT_FALSE(produto.fracao().no_alcance());
    EXPECT_THROW((void)produto.toDouble(), std::overflow_error);
    EXPECT_THROW((void)produto.centavos(), std::overflow_error);
    EXPECT_THROW((void)(produto * produto * produto), std::overflow_error);
    EXPECT_THROW((void)Fracao::de_reais(1e30), std::overflow_error);

    // reading: a 29-digit number once showed as 7886392056514347007
    struct Caso { const char* texto; const char* curto; };
    // The edge is the largest signed 64-bit count of cents, 9223372036854775807, read as
    // 92233720368547758,07; one cent more is refused. A tiny fraction is not refused: it is read,
    // and its short text shows 0.
    const std::vector<Caso> casos = {
        {"12345678901234567890123456789", nullptr},
        {"-12345678901234567890123456789", nullptr},
        {"92233720368547758,08", nullptr},
        {"92233720368547758,07", "92233720368547758,07"},
        {"-92233720368547758,07", "-92233720368547758,07"},
        {"1.000.000.000.000.000", "1000000000000000"},
        {"0,000000000000000000000000001", "0"},
    };
    for (const auto& c : casos) {
        const auto d = Decimal::le(QString::fromLatin1(c.texto));
        if (!c.curto) {
            EXPECT_FALSE(d.has_value()) << c.texto;
            continue;
        }
        ASSERT_TRUE(d.has_value()) << c.texto;
        EXPECT_EQ(d->curto(), QString::fromLatin1(c.curto)) << c.texto;
    }

    // text and the way to doubles at the edge, and the conversions between the two types
    const Decimal borda = *Decimal::le(QStringLiteral("92233720368547758,07"));
    EXPECT_EQ(borda.texto(2), QStringLiteral("92233720368547758,07"));
    EXPECT_EQ(borda.texto(4), QStringLiteral("92233720368547758,0700"));
    // The addition itself passes; only the conversion refuses the sum.
    EXPECT_THROW((void)(borda + Decimal(1)).toDouble(), std::overflow_error);
    EXPECT_DOUBLE_EQ(borda.toDouble(), 92233720368547758.07);
    // The fraction is in cents and the decimal in reais, so 100/3 shows as 0,333… and still
    // converts back unchanged.
    const Decimal terco = Decimal::de_fracao(Fracao(100, 3));
    EXPECT_EQ(terco.fracao(), Fracao(100, 3));
    EXPECT_EQ(terco.curto(), QStringLiteral("0,33333333333333333333"));
    EXPECT_EQ((Decimal::de_double(1.5) * Decimal::de_double(10.01)).curto(), QStringLiteral("15,015"));
}

TEST(DinheiroTest, TypedQuantitiesReadTheirPointAsThousandsOnlyAfterAFirstGroupThatIsNoZero)
{
    using money::Decimal;
    struct Caso { const char* texto; const char* curto; };
    // a quantity of 2,5 typed as "0.250" once removed 250 of it
    const std::vector<Caso> casos = {
        {"0.250", "0,25"},      {"00.250", "0,25"},   {"-0.250", "-0,25"}, {"0.5", "0,5"},
        {"1.500", "1500"},      {"12.500", "12500"},  {"1.500.000", "1500000"},
        {"1.500,25", "1500,25"}, {"2,5", "2,5"},       {"1.5", "1,5"},
        {"0.250,5", nullptr},   {"0.250.000", nullptr}, {"1.50.000", nullptr},
    };
    // A single point before exactly three digits separates thousands, so 1.500 is 1500, while 1.5
    // is one and a half. After a zero group the point is decimal, so 0.250 is 0,25, and a further
    // comma or point then makes the text unreadable.
    for (const auto& c : casos) {
        const auto d = Decimal::le(QString::fromLatin1(c.texto));
        if (!c.curto) {
            EXPECT_FALSE(d.has_value()) << c.texto;
            continue;
        }
        ASSERT_TRUE(d.has_value()) << c.texto;
        EXPECT_EQ(d->curto(), QString::fromLatin1(c.curto)) << c.texto;
    }
}
