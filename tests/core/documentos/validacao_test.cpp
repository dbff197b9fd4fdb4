// The kit's save checks, plan rule and purchase line rules at their edges.

#include "core/documentos/linhas.h"
#include "core/documentos/plano.h"
#include "core/documentos/validacao.h"
#include "platform/db/Error.h"

#include <gtest/gtest.h>

using namespace documentos;
using money::Decimal;

namespace {
// Checks number, discount and date limits through chained calls on one validation object, then
// installment terms and the arithmetic of purchase lines. Amounts are written with a decimal
// comma, so "2,5" is two and a half, and the parsed result is dereferenced unchecked, so a literal
// that does not parse breaks the test itself. The line tests compare exact decimals: conversion
// sets the stock quantity first, cost then builds on it, and spreading a charge writes a share
// into the chosen field.
Decimal num(const char* t) { return *Decimal::le(QString::fromLatin1(t)); }
QString texto(const Validacao& v) { return v.texto(); }
} // namespace

TEST(Validacao, BoundsOfNumbersDiscountsAndDates)
{
    const struct
    {
        const char* caso;
        // Held by value, because each chain starts from a temporary that is gone once its row is
        // built.
        Validacao v;
        bool aceita;
    } casos[] = {
        {"the limit itself", Validacao().numero(num("9223372036854,77"), "X"), true},
        {"a cent above it", Validacao().numero(num("9223372036854,78"), "X"), false},
        {"below minus the limit", Validacao().numero(num("-9223372036854,78"), "X", true), false},
        {"negative where allowed", Validacao().numero(num("-3"), "X", true), true},
        {"negative", Validacao().numero(num("-0,01"), "X"), false},
        {"100 %", Validacao().percentual(num("100"), "X"), true},
        {"100,01 %", Validacao().percentual(num("100,01"), "X"), false},
        {"discount equal to its base", Validacao().desconto(num("10"), num("10"), "X"), true},
        {"a cent above its base", Validacao().desconto(num("10,01"), num("10"), "X"), false},
        {"first day", Validacao().data(QDate(1900, 1, 1), "X"), true},
        {"last day", Validacao().data(QDate(2099, 12, 31), "X"), true},
        {"day before", Validacao().data(QDate(1899, 12, 31), "X"), false},
        {"day after", Validacao().data(QDateTime(QDate(2100, 1, 1), QTime(0, 0)), "X"), false},
        {"empty date", Validacao().data(QDate(), "X"), true},
        {"empty date required", Validacao().data(QVariant(), "X", true), false},
        {"year 10000 in a header", Validacao().datas({{"DATA", QDate(10000, 1, 1)}, {"NOME", "x"}}), false},
        {"negative interval", Validacao().termo({3, {}, 30, -30}), false},
        {"entry above 100 %", Validacao().termo({3, num("100,5"), 0, 30}), false},
    };
    for (const auto& c : casos)
        EXPECT_EQ(c.v.ok(), c.aceita) << c.caso << ": " << texto(c.v).toStdString();
    // the first refusal is kept and exige() throws it
    Validacao v;
    // Both calls refuse, -1 for being below zero and 200 for being over 100, so a text that names
    // "Qtde" proves the second did not overwrite the first.
    v.numero(Decimal(-1), QStringLiteral("Qtde")).percentual(Decimal(200), QStringLiteral("Desc"));
    EXPECT_EQ(v.texto(), "Valor inválido em \"Qtde\": não pode ser menor que zero.");
    EXPECT_THROW(v.exige(), db::Error);
    EXPECT_NO_THROW(Validacao().exige());
}

TEST(PlanoKit, ANegativeIntervalBuildsNoPlan)
{
    EXPECT_EQ(confere_termo({3, {}, 0, -30}), "O intervalo entre as parcelas não pode ser negativo.");
    EXPECT_FALSE(gera_parcelas(Decimal(300), {3, {}, 0, -30}, QDate(2026, 1, 1), {}, ModoParcelas::Arredonda, QDate(2026, 1, 1)));
    const auto p = gera_parcelas(Decimal(300), {3, {}, 0, 0}, QDate(2026, 1, 1), {}, ModoParcelas::Arredonda, QDate(2026, 1, 1));
    // Stops on an empty result, since the next line dereferences it.
    ASSERT_TRUE(p);
    EXPECT_EQ(p->parcelas[2].vencto, QDate(2026, 1, 1)) << "an interval of 0 keeps one date";
}

TEST(LinhaCompra, ConversionCostAndSpreadingStayExact)
{
    Linha l;
    l.qtde = num("2,5");
    l.valor = num("4");
    l.total = l.bruto();
    l.fator = num("1,003");
    conversao(l);
    EXPECT_EQ(l.qtdeent, num("2,5075"));
    // Holds only while the unit value stays unrounded: 10 / 2,5075 cut to 3,99 would multiply back
    // to 10,004925.
    EXPECT_EQ(l.valorunent * l.qtdeent, l.total);
    l.ipi = num("1");
    // The cost is the total plus the tax, 10 + 1 = 11, and the unit cost spreads it over the
    // 2,5075 stocked.
    custo(l);
    EXPECT_EQ(l.custototal, num("11"));
    EXPECT_EQ(l.custoun * l.qtdeent, num("11"));

    // no factor (or 0): the purchase unit is the stock unit
    Linha s = l;
    // The copy still carries 2,5075 from the first conversion, so conversao() has to replace it
    // with the plain quantity.
    s.fator = Decimal();
    conversao(s);
    EXPECT_EQ(s.qtdeent, num("2,5"));
    EXPECT_EQ(s.valorunent, num("4"));

    // a charge of 10 over totals 1, 1 and 1 gives unrounded thirds that add back to 10
    std::vector<Linha> ls(3);
    for (Linha& x : ls) {
        x.qtde = x.valor = x.total = x.qtdeent = Decimal(1);
    }
    // The last argument is the sum of the line totals, 1 + 1 + 1 = 3.
    rateia(ls, &Linha::frete, Decimal(10), Decimal(3));
    EXPECT_EQ(ls[0].frete + ls[1].frete + ls[2].frete, Decimal(10));
    EXPECT_NE(ls[0].frete, num("3,33"));
    // No custo() call comes between, so rateia() must refresh the cost too.
    EXPECT_EQ(ls[0].custototal, Decimal(1) + ls[0].frete);
}
