#include "platform/report/Format.h"
#include "reports/base/RelBaseForm.h"
#include "reports/base/relatorios_base.h"
#include "tests/reports/Apoio.h"

namespace {

// A price list as a stock layout builds it on the frame: numbered pages, prices in the
// settings' decimals, a total.
class RelPrecos : public TRelBaseForm
{
public:
    static Opcoes opcoes()
    {
        Opcoes o;
        o.paisagem = false;
        o.paginas = true;
        return o;
    }
    RelPrecos() : TRelBaseForm(opcoes())
    {
        setName(QStringLiteral("Tabela de Preço"));
        coluna(QStringLiteral("CÓDIGO"), QStringLiteral("NPROD"), 20);
        coluna(QStringLiteral("DESCRIÇÃO"), QStringLiteral("DESCRICAO"), 90);
        coluna(QStringLiteral("PREÇO"), QStringLiteral("PRECO"), 30, mascara_preco());
        rodape().label({100, yTotais, 30, 0}, QStringLiteral("TOTAL:")).bold();
        rodape().sum({130, yTotais, 30, 0}, QStringLiteral("PRECO")).bold();
    }
};

std::vector<QVariantList> produtos(int n)
{
    std::vector<QVariantList> l;
    for (int i = 1; i <= n; ++i)
        l.push_back({QStringLiteral("P%1").arg(i, 4, 10, QChar(u'0')), QStringLiteral("PRODUTO %1").arg(i), 12.3456});
    return l;
}

} // namespace

TEST(MascaraPreco, FollowsTheDecimalPlacesOfProductPrices)
{
    const std::pair<int, const char*> casos[] = {{1, "R$ 1.234,6"}, {2, "R$ 1.234,57"}, {3, "R$ 1.234,568"},
                                                 {4, "R$ 1.234,5678"}, {5, "R$ 1.234,56780"}, {6, "R$ 1.234,567800"},
                                                 {0, "R$ 1.234,57"}, {7, "R$ 1.234,57"}};
    for (auto [casas, esperado] : casos)
        EXPECT_EQ(report::formatNumber(1234.5678, mascara_preco(casas)), QString::fromUtf8(esperado)) << casas;
}

class RelBaseTest : public RelTest
{
};

TEST_F(RelBaseTest, ThreePagesAreNumberedPageOfNAndPricesUseTheSettingsDecimals)
{
    exec(QStringLiteral("update config set casasdec_prod = 3 where empresa = 1"));
    DM->abre_empresa(1);

    RelPrecos rel;
    rel.setTitulo(QStringLiteral("TABELA DE PREÇOS"));
    rel.setEmpresa(QStringLiteral("1"), QStringLiteral("EMPRESA MODELO"));
    int n = 100;
    report::Document doc = rel.gera({QStringLiteral("NPROD"), QStringLiteral("DESCRICAO"), QStringLiteral("PRECO")}, produtos(n));
    while (doc.pageCount() < 3) // as many rows as three pages hold, whatever the fonts measure
        doc = rel.gera({QStringLiteral("NPROD"), QStringLiteral("DESCRICAO"), QStringLiteral("PRECO")}, produtos(n += 10));
    ASSERT_EQ(doc.pageCount(), 3);
    const QString arq = pasta() + QStringLiteral("/precos.pdf");
    ASSERT_TRUE(doc.savePdf(arq));

    const QString p1 = simples(pdfText(arq, 1)), p2 = simples(pdfText(arq, 2)), p3 = simples(pdfText(arq, 3));
    EXPECT_TRUE(emOrdem(p1, {QStringLiteral("MODELO COMÉRCIO LTDA"), QStringLiteral("GERADO POR: ADMIN"), QStringLiteral("Página: 1 / 3"),
                             QStringLiteral("TABELA DE PREÇOS"), QStringLiteral("CÓDIGO DESCRIÇÃO PREÇO"),
                             QStringLiteral("P0001 PRODUTO 1 R$ 12,346")}));
    EXPECT_TRUE(emOrdem(p2, {QStringLiteral("Página: 2 / 3"), QStringLiteral("CÓDIGO DESCRIÇÃO PREÇO"), QStringLiteral("R$ 12,346")}));
    EXPECT_TRUE(emOrdem(p3, {QStringLiteral("Página: 3 / 3"), QStringLiteral("CÓDIGO DESCRIÇÃO PREÇO"),
                             QStringLiteral("P%1 PRODUTO %2 R$ 12,346").arg(n, 4, 10, QChar(u'0')).arg(n),
                             QStringLiteral("EMPRESA: 1 - EMPRESA MODELO"), QStringLiteral("TOTAL:"),
                             // the stored prices add up, then the sum is rounded to the total's two decimals
                             QStringLiteral("R$ ") + report::formatNumber(n * 12.3456, QStringLiteral("#,##0.00"))}));
    // the header lines and the login are printed once, on the first page
    EXPECT_FALSE(p2.contains(QStringLiteral("GERADO POR")));
    EXPECT_FALSE(p2.contains(QStringLiteral("Página: 1")));
    EXPECT_FALSE(p1.contains(QStringLiteral("EMPRESA:")));
}

#include "reports/base/GeraRelBaseForm.h"
#include "tests/support/UiScript.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <stdexcept>

namespace {

// The frame with a member whose run fails the way a layout fault does.
class GeraFalha : public TGeraRelBaseForm
{
public:
    GeraFalha() : TGeraRelBaseForm(QStringLiteral("Relatório"), QStringLiteral("RELATÓRIO")) {}

protected:
    db::Consulta consulta() const override { return {QStringLiteral("select 1 from rdb$database"), {}}; }
    std::unique_ptr<TRelBaseForm> relatorio() const override { throw std::invalid_argument("report: no column DATAALT"); }
};

} // namespace

// Closing the program or its tab destroys a dialog that is still shown: hiding it takes the
// focus from the company box, whose signal must not reach the half-destroyed dialog.
TEST_F(RelBaseTest, DialogDestroyedWhileShownRunsNoSlotOfItsOwn)
{
    UiScript ui;
    auto* d = new GeraFalha;
    d->show();
    QApplication::setActiveWindow(d);
    auto* empresa = d->findChild<QLineEdit*>(QStringLiteral("sEdit1"));
    ASSERT_NE(empresa, nullptr);
    empresa->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return empresa->hasFocus(); }));
    empresa->clear();
    QTest::keyClicks(empresa, QStringLiteral("1,,2")); // malformed: leaving the box shows a box
    delete d;
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(u'|').toStdString();
}

// An error escaping the member's run is shown where "Gerar" entered it, and the dialog goes on.
TEST_F(RelBaseTest, ErrorOfTheRunIsShownWhereTheButtonEnteredIt)
{
    UiScript ui;
    GeraFalha d;
    d.show();
    auto* gerar = d.findChild<QPushButton*>(QStringLiteral("sBitBtn1"));
    ASSERT_NE(gerar, nullptr);
    gerar->click(); // straight from the signal, no event handler around it
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.messages()[0].text, QStringLiteral("report: no column DATAALT"));
    EXPECT_EQ(ui.messages()[0].title, QStringLiteral("ERRO"));
    EXPECT_TRUE(d.isVisible());
}

namespace {
// The texts as the engine's " order by" and ordena_como_banco give them, ascending then
// descending; an empty value reads "<nulo>".
void confere_ordem_do_banco(const QStringList& textos)
{
    QString sql;
    QVariantHash par;
    for (int i = 0; i < textos.size(); ++i) {
        sql += (i ? QStringLiteral(" union all ") : QString())
               + QStringLiteral("select cast(:t%1 as varchar(20)) t from rdb$database").arg(i);
        par.insert(QStringLiteral("t%1").arg(i), textos[i].isNull() ? QVariant() : QVariant(textos[i]));
    }
    for (const bool desc : {false, true}) {
        SCOPED_TRACE(desc ? "descending" : "ascending");
        QStringList doBanco;
        for (const QVariantMap& l : db::le_linhas(DM->Database, QStringLiteral("select t from (") + sql + QStringLiteral(") order by t")
                                                                 + (desc ? QStringLiteral(" desc") : QString()), par))
            doBanco << (l.value(QStringLiteral("T")).isNull() ? QStringLiteral("<nulo>") : l.value(QStringLiteral("T")).toString().trimmed());
        std::vector<QVariantList> linhas;
        for (const QString& t : textos)
            linhas.push_back({0, t.isNull() ? QVariant() : QVariant(t)});
        ordena_como_banco(linhas, {{1, desc}});
        QStringList nossas;
        for (const QVariantList& l : linhas)
            nossas << (l[1].isNull() ? QStringLiteral("<nulo>") : l[1].toString().trimmed());
        EXPECT_EQ(nossas, doBanco);
    }
}
} // namespace

// Rows a report orders itself come in the order the engine's " order by" gives a text column of
// the database: case, accents, symbols and a character outside the 16-bit range in its collation's
// places, trailing blanks aside, empty first ascending and last descending.
TEST_F(RelBaseTest, RowsOrderedOutsideTheEngineComeAsItsOrderByGivesThem)
{
    confere_ordem_do_banco({QStringLiteral("b"), QStringLiteral("B"), QStringLiteral("Á"), QStringLiteral("Z"), QStringLiteral("a "),
                            QStringLiteral("ção"), QStringLiteral("cao"), QStringLiteral("€"), QStringLiteral("😀"),
                            QStringLiteral("Ａ"), QString(), QStringLiteral(""), QStringLiteral("a b"), QStringLiteral("ab")});
    EXPECT_EQ(compara_como_banco(QStringLiteral("a  "), QStringLiteral("a")), 0);
    EXPECT_LT(compara_como_banco(QVariant(), QStringLiteral("")), 0);
    EXPECT_LT(compara_como_banco(QStringLiteral("Á"), QStringLiteral("Z")), 0);
    EXPECT_LT(compara_como_banco(QStringLiteral("b"), QStringLiteral("B")), 0);
    EXPECT_LT(compara_como_banco(QDate(2026, 1, 2), QDate(2026, 1, 10)), 0);
}

// Capitals, digits, blanks and ASCII signs alone are ordered without the collator: every such
// character, and codes and descriptions as shops write them, still come in the engine's order;
// so do they when one text of the column has a lowercase letter or an accent after them.
TEST_F(RelBaseTest, PlainUppercaseTextsComeInTheEnginesOrder)
{
    QStringList simples = {QStringLiteral("CABO 2.5MM"), QStringLiteral("CABO 2,5MM"), QStringLiteral("CABO-2"),
                           QStringLiteral("CABO2"),      QStringLiteral("CABO 2"),     QStringLiteral("PARAFUSO 3/8\""),
                           QStringLiteral("PARAFUSO 1/4"), QStringLiteral("A B"),      QStringLiteral("AB"),
                           QStringLiteral("A_B"),        QStringLiteral("A  "),        QStringLiteral("10"),
                           QStringLiteral("9"),          QStringLiteral("1"),          QStringLiteral("#1"),
                           QStringLiteral("(A)"),        QStringLiteral("[A]"),        QStringLiteral("A'B"),
                           QStringLiteral(""),           QString()};
    for (char16_t c = 0x20; c < 0x7f; ++c)
        if (c < u'a' || c > u'z')
            simples << QString(QChar(c)) + QStringLiteral("X");
    confere_ordem_do_banco(simples);
    for (const QString& outro : {QStringLiteral("CABO 2.5mm"), QStringLiteral("CABO 2,5 MÁX")}) {
        SCOPED_TRACE(outro.toStdString());
        confere_ordem_do_banco(QStringList(simples) << outro);
    }
}
