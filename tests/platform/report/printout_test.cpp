// The document printout base: what a document gives is where the layout puts it; parts left
// empty are left out; two copies share a sheet and a long copy goes on over more sheets.

#include "platform/report/Printout.h"
#include "tests/support/DbFixture.h"
#include "tests/support/PdfText.h"

#include <QDir>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

QString texto(const report::Document& d, int* paginas = nullptr)
{
    static int n = 0;
    const QString arq = test_dir() + QStringLiteral("/printout%1.pdf").arg(++n);
    EXPECT_TRUE(d.savePdf(arq));
    if (paginas)
        *paginas = pdfPages(arq);
    return simples(pdfText(arq));
}

report::Printout documento(int linhas)
{
    report::Printout p;
    p.name = QStringLiteral("Pedido de Compra");
    p.title = QStringLiteral("PEDIDO DE COMPRA");
    p.header = {QStringLiteral("FIRMA LTDA"), QStringLiteral("RUA A, 1")};
    p.fields = {{{QStringLiteral("Número:"), QStringLiteral("77"), 60}, {QStringLiteral("Data:"), QStringLiteral("01/02/2027")}},
                {{QStringLiteral("Fornecedor:"), QStringLiteral("ACME S/A")}}};
    p.lines.title = QStringLiteral("ITENS");
    p.lines.columns = {{QStringLiteral("Código"), 25}, {QStringLiteral("Descrição"), 0, Qt::AlignLeft, true},
                       {QStringLiteral("Total"), 30, Qt::AlignRight}};
    for (int i = 1; i <= linhas; ++i)
        p.lines.rows.push_back({QStringLiteral("C%1").arg(i), QStringLiteral("PECA %1").arg(i), QStringLiteral("R$ %1,00").arg(i)});
    p.totals = {{QStringLiteral("Valor Total:"), QStringLiteral("R$ 99,00"), true}};
    p.signatures = {{QStringLiteral("ANA"), QStringLiteral("Comprador")}, {QStringLiteral("ACME"), QStringLiteral("Fornecedor")}};
    return p;
}

} // namespace

TEST(Printout, PlacesEachPartInOrderAndLeavesOutWhatIsEmpty)
{
    int paginas = 0;
    const QString t = texto(report::layout(documento(3)), &paginas);
    EXPECT_EQ(paginas, 1);
    EXPECT_TRUE(emOrdem(t, {"FIRMA LTDA", "RUA A, 1", "PEDIDO DE COMPRA", "Número: 77", "Data: 01/02/2027", "Fornecedor: ACME S/A",
                            "ITENS", "Código Descrição Total", "C1 PECA 1 R$ 1,00", "C3 PECA 3 R$ 3,00", "Valor Total: R$ 99,00",
                            "ANA", "ACME", "Comprador", "Fornecedor"}));
    EXPECT_FALSE(t.contains(QStringLiteral("via")));

    // a letterhead page has no header lines; a plan, notes and terms print when given
    report::Printout p = documento(1);
    p.letterhead = true;
    p.plan.title = QStringLiteral("PARCELAS");
    p.plan.columns = {{QStringLiteral("Parcela"), 30}, {QStringLiteral("Valor"), 0, Qt::AlignRight}};
    p.plan.rows = {{QStringLiteral("1/1"), QStringLiteral("R$ 99,00")}};
    p.notesLabel = QStringLiteral("Obs.:");
    p.notes = QStringLiteral("frágil");
    p.terms = QStringLiteral("Termos do pedido");
    const QString l = texto(report::layout(p));
    EXPECT_FALSE(l.contains(QStringLiteral("FIRMA LTDA")));
    EXPECT_TRUE(emOrdem(l, {"PEDIDO DE COMPRA", "C1 PECA 1", "Valor Total:", "PARCELAS", "1/1 R$ 99,00", "Obs.: frágil", "Termos do pedido"}));
}

TEST(Printout, TwoCopiesShareASheetAndALongCopyGoesOn)
{
    int paginas = 0;
    const QString curto = texto(report::layout(documento(3), report::Copies::TwoPerSheet), &paginas);
    EXPECT_EQ(paginas, 1);
    EXPECT_TRUE(emOrdem(curto, {"1ª via", "C3 PECA 3", "Valor Total: R$ 99,00", "2ª via", "C3 PECA 3", "Valor Total: R$ 99,00"}));

    const report::Document longo = report::layout(documento(60), report::Copies::TwoPerSheet);
    const QString t = texto(longo, &paginas);
    EXPECT_GE(paginas, 3);
    EXPECT_EQ(t.count(QStringLiteral("C60 PECA 60")), 2);
    // the lines' captions again on each sheet, in both halves
    EXPECT_EQ(t.count(QStringLiteral("Código Descrição Total")), 2 * paginas);
    EXPECT_EQ(t.count(QStringLiteral("C1 PECA 1 ")), 2);
    // every sheet holds the same rows in both halves
    for (int i = 0; i < longo.pageCount(); ++i) {
        const QStringList s = longo.texts(i).filter(QRegularExpression(QStringLiteral("^C\\d+$")));
        EXPECT_FALSE(s.isEmpty()) << i;
        for (const QString& c : s)
            EXPECT_EQ(s.count(c), 2) << i << " " << c.toStdString();
    }
}
