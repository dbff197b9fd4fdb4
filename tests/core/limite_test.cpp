/*
 * Checks that limite_registros runs a count query and accepts it while its totreg does not exceed
 * the limit in company 1's settings, and that avisa_limite_registros names that limit in its
 * message. limite() sets the limit and conta() asks about an exact number of rows.
 */
#include "apps/common/Inicio.h"
#include "core/GuardaRegistros.h"
#include "core/helpers.h"
#include "tests/support/DbFixture.h"
#include "tests/support/UiScript.h"

class LimiteRegistrosTest : public DmTest
{
protected:
    void limite(const QVariant& v)
    {
        db::execute(DM->Database, QStringLiteral("update config set limitereg = :l where empresa = 1"), {{QStringLiteral("l"), v}});
        DM->Transaction().commitRetaining();
        // The company is opened again after the commit, so the checks work with the limit just
        // written.
        DM->abre_empresa(1);
    }
    // a count of exactly n rows, through bound parameters
    bool conta(int n)
    {
        // "first" caps the inner select at n rows, so the count is exactly n as long as cidades
        // has that many; these tests need 501.
        return limite_registros(QStringLiteral("select count(*) totreg from (select first (:n) id from cidades)"),
                                {{QStringLiteral("n"), n}});
    }
};

TEST_F(LimiteRegistrosTest, DefaultLimitIs500WhenEmptyOrZero)
{
    // The empty QVariant stores null, so null and 0 must both lead to 500.
    for (const QVariant& v : {QVariant(), QVariant(0)}) {
        limite(v);
        EXPECT_EQ(limite_busca(), 500);
        EXPECT_TRUE(conta(500));
        EXPECT_FALSE(conta(501));
    }
}

TEST_F(LimiteRegistrosTest, SettingsLimitApplies)
{
    limite(10);
    EXPECT_TRUE(conta(10));
    EXPECT_FALSE(conta(11));
    // values travel as parameters: a quote in them is just a character (13 cities match)
    EXPECT_FALSE(limite_registros(QStringLiteral("select count(*) totreg from cidades where nome like :nome"),
                                  {{QStringLiteral("nome"), QStringLiteral("%D'Oeste%")}}));
    EXPECT_TRUE(limite_registros(QStringLiteral("select count(*) totreg from cidades where nome like :nome"),
                                 {{QStringLiteral("nome"), QStringLiteral("Alta Floresta D'Oeste")}}));

    UiScript ui;
    // UiScript records the box.
    avisa_limite_registros();
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.messages()[0].text, QStringLiteral("Sua busca retornou mais de 10 registros.\nRedefina a busca e tente novamente."));
    EXPECT_EQ(ui.messages()[0].title, QStringLiteral("ATENÇÃO"));
}
