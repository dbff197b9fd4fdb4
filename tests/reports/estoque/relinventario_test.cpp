/*
 * Tests the stock inventory register at three levels: the query built from a filter, the printed
 * form and the exported spreadsheet. The fixture fills a small group of products and movements for
 * two companies, small enough that each expected quantity can be added up by hand. The query tests
 * compare product and quantity pairs for today and for past dates, first against fixed lists and
 * then against a sum taken directly from the movement lines after each of a chain of edits. The
 * last two tests check page numbering, totals and filters in the preview, and how the stock value
 * is stored in a cell.
 */
#include "platform/ui/DateEdit.h"
#include "reports/estoque/GeraRelInventForm.h"
#include "reports/estoque/relatorios_estoque.h"
#include "reports/estoque/RelEstoqForm.h"
#include "tests/reports/estoque/ApoioEstoque.h"
#include "tests/support/Processo.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

// The fixture shared by these tests. R1 exists in both companies under the same code, so a sum
// that ignored the company would mix the two.
class RelInventarioTest : public RelEstoqueTest
{
protected:
    void SetUp() override
    {
        RelEstoqueTest::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so without this check the
        // inserts below would still run on a half-prepared database.
        if (HasFatalFailure())
            return;
        const QString revenda = QStringLiteral("Mercadoria para Revenda");
        produto({1, "R1", "CABO", "ACME", "INVENT", "PRAT 1", revenda, "Ativo", 0, 0, 0, 2.5, 3, 3, 3});
        produto({2, "R1", "CABO FILIAL", "ACME", "INVENT", "PRAT 1", revenda, "Ativo", 0, 0, 0, 2, 3, 3, 3});
        produto({1, "R2", "DISJUNTOR", "ACME", "INVENT", "PRAT 1", revenda, "Ativo", 0, 0, 0, 10, 12, 12, 12});
        produto({1, "R3", "LAMPADA", "ACME", "INVENT", "PRAT 1", revenda, "Ativo", 0, 0, 0, 1, 2, 2, 2});
        produto({1, "R4", "ZZ NOVO", "ACME", "INVENT", "PRAT 1", revenda, "Ativo", 0, 0, 0, 1, 2, 2, 2});
        produto({1, "R5", "VELHO", "ACME", "INVENT", "PRAT 1", revenda, "Inativo", 0, 0, 0, 1, 2, 2, 2});
        // R4 alone is registered in December 2024, which makes it the product that the 2024 dates
        // used below must leave out, while the others already exist by the end of January.
        exec(QStringLiteral("update produtos set ncmsh = '85444900', datacad = iif(nprod = 'R4', date '2024-12-01', date '2024-01-01')"
                            " where grupo = 'INVENT'"));
        // R2 has an empty classification rather than a null one. The NCM filter must drop it, and
        // the printed line must go straight from its name to the unit.
        exec(QStringLiteral("update produtos set ncmsh = '' where nprod = 'R2'"));
        // counted lines; both companies number their movements from M1
        const char* movs[] = {"(41, 'M1', 1, 'Entrada', '2024-01-10')", "(42, 'M2', 1, 'Saída', '2024-02-10')",
                              "(43, 'M3', 1, 'Entrada', '2024-06-01')", "(51, 'M1', 2, 'Entrada', '2024-01-05')",
                              "(52, 'M2', 2, 'Saída', '2024-03-01')"};
        // Each literal ends in a parenthesis, which chopped(1) removes so that the columns common
        // to all rows can be appended with a new closing one. The text goes through fromUtf8
        // because of accented values such as 'Saída'.
        for (const char* m : movs)
            exec(QStringLiteral("insert into prodmov (idprodmov, codigo, empresa, tipo, data, status, historico) values ")
                 + QString::fromUtf8(m).chopped(1) + QStringLiteral(", 'Concluído', 'MOV')"));
        // By the end these leave R1 at 10 - 3 = 7 in company 1 and 6 - 1 = 5 in company 2, R2 at 4
        // and R3 at 5. R4 has no line and stays at 0.
        const char* linhas[] = {"(41, 'M1', 1, 'Entrada', 'R1', 10)", "(42, 'M1', 1, 'Entrada', 'R2', 4)",
                                "(43, 'M2', 1, 'Saída', 'R1', 3)",    "(44, 'M3', 1, 'Entrada', 'R3', 5)",
                                "(51, 'M1', 2, 'Entrada', 'R1', 6)",  "(52, 'M2', 2, 'Saída', 'R1', 1)"};
        for (const char* l : linhas)
            exec(QStringLiteral("insert into iprodmov (idiprodmov, codigomovimento, empresa, tipo, nprod, qtdeent, status, descricao,"
                                " valor, valortotal) values ")
                 + QString::fromUtf8(l).chopped(1) + QStringLiteral(", 2, 'ITEM', 1, 1)"));
    }

    // Returns the register as "product=quantity" strings in the register's own order. That order
    // matters to callers, since two entries both start with "R1=" and only their position tells
    // the companies apart.
    static QStringList quantidades(const FiltroInventario& f)
    {
        const auto ordena = [](QStringList& c, std::vector<QVariantList>& l) { ordena_inventario(c, l); };
        QStringList r;
        // The report is run once per column and the results are joined by index, so both runs need
        // the same filter and the same ordering, or quantities would land on the wrong products.
        const QStringList produtos = valores_apos(relatorio_inventario(f), QStringLiteral("NPROD"), ordena),
                          quantidades = valores_apos(relatorio_inventario(f), QStringLiteral("QTDEDISP"), ordena);
        for (qsizetype i = 0; i < produtos.size(); ++i)
            r << produtos[i] + u'=' + quantidades[i];
        return r;
    }
};

TEST_F(RelInventarioTest, RetroactiveQuantitiesCountTheProductsOwnCompanyUpToTheDate)
{
    using F = FiltroInventario;
    // Builds a filter limited to the fixture's group and lets the caller change the rest, so
    // products of other groups cannot enter the expected lists.
    auto inventario = [](const std::function<void(F&)>& muda) {
        F f;
        f.grupo = QStringLiteral("INVENT");
        muda(f);
        return f;
    };
    // the register dated today by the movements is the quantity on hand
    const QStringList hoje = {"R1=7", "R1=5", "R2=4", "R3=5", "R4=0"};
    EXPECT_EQ(quantidades(inventario([](F&) {})), hoje);
    EXPECT_EQ(quantidades(inventario([](F& f) { f.retroativa = true; })), hoje);
    // An explicit date of today must give the same result as the unset date in the previous check.
    EXPECT_EQ(quantidades(inventario([](F& f) {
                  f.retroativa = true;
                  f.data = QDate::currentDate();
              })),
              hoje);

    struct Caso
    {
        const char* nome;
        std::function<void(F&)> muda;
        QStringList esperado;
    };
    // At the end of March R1 is 10 - 3 = 7 in company 1. At the end of January the February and
    // March exits have not happened yet, so the two companies show 10 and 6. R3 has its first
    // entry in June and is 0 on both dates, which is why the stock filter removes it.
    const std::vector<Caso> casos = {
        // a first entry after the date gives 0; a product registered after it is left out
        {"end of March", [](F& f) { f.data = QDate(2024, 3, 31); }, {"R1=7", "R1=5", "R2=4", "R3=0"}},
        {"end of January", [](F& f) { f.data = QDate(2024, 1, 31); }, {"R1=10", "R1=6", "R2=4", "R3=0"}},
        {"only in stock", [](F& f) {
             f.data = QDate(2024, 3, 31);
             f.somenteComEstoque = true;
         },
         {"R1=7", "R1=5", "R2=4"}},
        {"only with NCM, one company", [](F& f) {
             f.data = QDate(2024, 3, 31);
             f.somenteComNcm = true;
             f.empresas = {1};
         },
         {"R1=7", "R3=0"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The retroactive basis is switched on before the case's own change, so each case only
        // states what it adds.
        EXPECT_EQ(quantidades(inventario([&](F& f) {
                      f.retroativa = true;
                      c.muda(f);
                  })),
                  c.esperado);
    }
    // the today basis: the quantity on hand, products registered after a typed date left out
    EXPECT_EQ(quantidades(inventario([](F& f) {
                  f.data = QDate(2024, 3, 31);
                  f.somenteComEstoque = true;
              })),
              (QStringList{"R1=7", "R1=5", "R2=4", "R3=5"}));
    // No apostrophe in the statement means that no quoted text, such as the group name set in the
    // filter, was written into it.
    EXPECT_FALSE(relatorio_inventario(inventario([](F& f) { f.retroativa = true; })).sql.contains(u'\''));
}

// The kept day sums follow every write of lines and headers: after each, the register at several
// dates equals the sums over the lines joined to their headers.
TEST_F(RelInventarioTest, RetroactiveQuantitiesFollowEditsOfLinesAndHeaders)
{
    // The independent reference: it adds entries and subtracts exits straight from the lines. The
    // inner join means a line without a header counts for nothing and a line with two headers of
    // its number counts once for each. Sorting by description gives the order the register is
    // expected to have, so the lists can be compared whole.
    const auto pelas_linhas = [](const QDate& ate) {
        QStringList r;
        for (const QVariantMap& l : db::le_linhas(
                 DM->Database,
                 QStringLiteral("select p.nprod, (select coalesce(sum(case when ip.tipo = 'Entrada' then ip.qtdeent else -ip.qtdeent end), 0)"
                                " from iprodmov ip join prodmov pm on pm.codigo = ip.codigomovimento and pm.empresa = ip.empresa"
                                " where ip.nprod = p.nprod and ip.empresa = p.empresa and ip.tipo in ('Entrada', 'Saída')"
                                " and pm.data <= :ate) qtdedisp from produtos p where p.situacao = 'Ativo' and p.grupo = 'INVENT'"
                                " and p.datacad <= :ate order by p.descricao"),
                 {{QStringLiteral("ate"), ate}}))
            r << l.value(QStringLiteral("NPROD")).toString() + u'=' + l.value(QStringLiteral("QTDEDISP")).toString();
        return r;
    };
    const auto confere = [&](const char* passo) {
        // The dates fall before the first exits, between them and the June entry, and after R4's
        // registration, so an edit that touches only one period still shows up at one of them.
        for (const QDate& d : {QDate(2024, 1, 31), QDate(2024, 3, 31), QDate(2025, 1, 1)}) {
            FiltroInventario f;
            f.grupo = QStringLiteral("INVENT");
            f.retroativa = true;
            f.data = d;
            EXPECT_EQ(quantidades(f), pelas_linhas(d)) << passo << " " << d.toString(Qt::ISODate).toStdString();
        }
    };
    confere("as filled");
    const char* passos[][2] = {
        {"a quantity changed", "update iprodmov set qtdeent = 8.5 where idiprodmov = 41"},
        {"an entry made an exchange", "update iprodmov set tipo = 'Troca' where idiprodmov = 42"},
        {"a line moved to another product", "update iprodmov set nprod = 'R3' where idiprodmov = 43"},
        {"a line without quantity", "update iprodmov set qtdeent = null where idiprodmov = 44"},
        {"a movement's date moved", "update prodmov set data = '2024-04-01' where idprodmov = 41"},
        {"a movement renumbered", "update prodmov set codigo = 'M9' where idprodmov = 52"},
        {"a line deleted", "delete from iprodmov where idiprodmov = 51"},
        {"a movement deleted", "delete from prodmov where idprodmov = 42"},
        {"a line before its movement", "insert into iprodmov (idiprodmov, codigomovimento, empresa, tipo, nprod, qtdeent, status)"
                                       " values (45, 'M7', 1, 'Entrada', 'R2', 2, 1)"},
        {"its movement after it", "insert into prodmov (idprodmov, codigo, empresa, tipo, data) values (47, 'M7', 1, 'Entrada', '2024-01-20')"},
        {"a second movement of that number", "insert into prodmov (idprodmov, codigo, empresa, tipo, data, repeticao)"
                                             " values (48, 'M7', 1, 'Entrada', '2024-03-02', 1)"},
        {"a line moved to the other company", "update iprodmov set empresa = 2, codigomovimento = 'M1' where idiprodmov = 45"},
    };
    for (const auto& [passo, sql] : passos) {
        exec(QString::fromUtf8(sql));
        // Checked after each single write, so a failure names the first step at which the kept
        // sums drift from the lines.
        confere(passo);
    }
}

TEST_F(RelInventarioTest, RegisterNumbersItsSheetsFromTheFirstPageOnAFolioSheet)
{
    // Seventy rows push the register onto a second page. Each is worth 2 × 1.25 = 2.50.
    for (int i = 0; i < 70; ++i)
        produto({1, QStringLiteral("P%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("PRODUTO %1").arg(i, 3, 10, QLatin1Char('0')),
                 "ACME", "FERRAGENS", "PRAT 1", "Mercadoria para Revenda", "Ativo", 2, 0, 0, 1.25, 2, 2, 2});
    // Places their registration before the date typed below, so the date filter keeps them.
    exec(QStringLiteral("update produtos set datacad = '2024-01-01' where nprod starting with 'P'"));
    Previas previas(pasta());
    // Three decimals for products is what makes prices print as "R$ 2,500"; the company total
    // keeps two.
    config(QStringLiteral("CASASDEC_PROD = 3"));
    TGeraRelInventForm f;
    f.defineEmpresa(QStringLiteral("1"), QStringLiteral("EMPRESA MODELO"));
    ASSERT_TRUE(abre(f));
    EXPECT_FALSE(achar<QLineEdit>(f, "sEdit7")->isVisible());
    EXPECT_EQ(achar<QSpinBox>(f, "sSpinEdit1")->value(), 1);
    EXPECT_TRUE(achar<QRadioButton>(f, "rbHoje")->isChecked());
    achar<ui::DateEdit>(f, "sDateEdit1")->setDate(QDate(2024, 3, 31));
    achar<QLineEdit>(f, "tx_livro")->setText(QStringLiteral("7"));
    // The number of the first sheet, so the two pages must read 101 and 102.
    achar<QSpinBox>(f, "sSpinEdit1")->setValue(101);
    achar<QPlainTextEdit>(f, "mm_obs")->setPlainText(QStringLiteral("ENCERRAMENTO DO EXERCÍCIO"));
    // Stays checked for the second print too, where it removes the products whose retroactive
    // quantity is 0.
    achar<QCheckBox>(f, "ckQtde")->setChecked(true);
    achar<QPushButton>(f, "sBitBtn1")->click();
    ASSERT_EQ(previas.docs.size(), 1u);
    const report::Document& doc = previas.docs[0];
    EXPECT_FALSE(doc.landscape());
    EXPECT_NEAR(doc.paperSize().width(), 210, 0.01);
    EXPECT_NEAR(doc.paperSize().height(), 330, 0.01);
    // fullRectPoints works in whole points, so 330 mm, about 935.4 points, is compared with a
    // tolerance of one.
    EXPECT_NEAR(doc.pageLayout().fullRectPoints().height(), 330 / 25.4 * 72, 1);
    // Fatal, because the loop reads the text of both pages.
    ASSERT_EQ(doc.pageCount(), 2);
    for (int p = 1; p <= 2; ++p) {
        SCOPED_TRACE(p);
        const QString t = previas.texto(p);
        EXPECT_TRUE(emOrdem(t, {QStringLiteral("MODELO COMÉRCIO LTDA"), QStringLiteral("LIVRO: 7"), QStringLiteral("GERADO POR: ADMIN"),
                                QStringLiteral("FOLHA: %1").arg(100 + p), QStringLiteral("REGISTRO DE INVENTÁRIO"),
                                QStringLiteral("ESTOQUE EXISTENTE EM: 31/03/2024"),
                                QStringLiteral("CÓDIGO PRODUTO CLAS. FISCAL UN QTDE VLR UNITÁRIO VLR TOTAL")}))
            << t.toStdString();
        EXPECT_FALSE(t.contains(QStringLiteral("2026 "))) << "no date and time";
    }
    // today's quantities of the products registered by the date; 70 × R$ 2,50 of the others
    const QString t = previas.texto();
    // The total is 17.50 + 40.00 + 5.00 for R1 to R3 plus 70 × 2.50 = 175.00, which gives 237.50.
    // The R1 of company 2 is not part of it, since the form was set to company 1.
    EXPECT_TRUE(emOrdem(t, {QStringLiteral("R1 CABO 85444900 UN 7 R$ 2,500 R$ 17,500"), QStringLiteral("R2 DISJUNTOR UN 4 R$ 10,000 R$ 40,000"),
                            QStringLiteral("R3 LAMPADA 85444900 UN 5"), QStringLiteral("P069 PRODUTO 069"),
                            QStringLiteral("EMPRESA: 1 - EMPRESA MODELO R$ 237,50"), QStringLiteral("ENCERRAMENTO DO EXERCÍCIO")}))
        << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("ZZ NOVO")));

    // the retroactive basis as of today, without a book number: products without movements have
    // nothing and are left out
    achar<QLineEdit>(f, "tx_livro")->clear();
    achar<QPlainTextEdit>(f, "mm_obs")->clear();
    achar<QRadioButton>(f, "rbRetroativa")->setChecked(true);
    // A null date stands for today, as the printed heading checked below shows.
    achar<ui::DateEdit>(f, "sDateEdit1")->setDate({});
    achar<QSpinBox>(f, "sSpinEdit1")->setValue(1);
    achar<QPushButton>(f, "sBitBtn1")->click();
    // The preview list grows with each print, so the second register is the second entry.
    ASSERT_EQ(previas.docs.size(), 2u);
    const QString t2 = previas.texto();
    EXPECT_TRUE(emOrdem(t2, {QStringLiteral("FOLHA: 1"), QStringLiteral("ESTOQUE EXISTENTE EM: ") + QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")),
                             QStringLiteral("R1 CABO 85444900 UN 7 R$ 2,500 R$ 17,500"), QStringLiteral("R2 DISJUNTOR UN 4 R$ 10,000 R$ 40,000"),
                             QStringLiteral("R3 LAMPADA 85444900 UN 5 R$ 1,000 R$ 5,000"), QStringLiteral("R$ 62,50")}))
        << t2.toStdString();
    EXPECT_FALSE(t2.contains(QStringLiteral("LIVRO")));
    EXPECT_FALSE(t2.contains(QStringLiteral("PRODUTO 001")));
    // The date is now today, so R4's registration no longer excludes it; it is absent because it
    // has no quantity.
    EXPECT_FALSE(t2.contains(QStringLiteral("ZZ NOVO")));
}

// The register's spreadsheet carries each row's stock value as the listing prints it: a number
// where a cell's number holds it as it is, its whole text where it does not; never a blank.
TEST_F(RelInventarioTest, TheSpreadsheetKeepsEveryStockValueWhole)
{
    const double limite = 9223372036854.77;
    TRelInvetarioForm rel(TRelInvetarioForm::Opcoes{.data = QDate(2028, 8, 28), .npagina = 1});
    const QStringList colunas{QStringLiteral("NPROD"), QStringLiteral("DESCRICAO"), QStringLiteral("NCMSH"), QStringLiteral("UNVENDA"),
                              QStringLiteral("QTDEDISP"), QStringLiteral("PRECOCOMPRA")};
    // The rows are handed over directly, without a query, and must follow the order of colunas.
    // The stock value is not among them: it is worked out from the last two columns, quantity and
    // purchase price.
    rel.gera(colunas, {{QStringLiteral("R1"), QStringLiteral("CABO"), QString(), QStringLiteral("UN"), 1.5, 10.01},
                       {QStringLiteral("R2"), QStringLiteral("DISJUNTOR"), QString(), QStringLiteral("UN"), limite, limite}});
    const QString arquivo = pasta() + QStringLiteral("/inventario.xlsx");
    ASSERT_TRUE(rel.salvaPlanilha(arquivo).gravado);
    QProcess py;
    // Reads the file back with openpyxl, skipping the heading row and printing the last cell of
    // each row. repr puts quotes around text but not around numbers, which lets the check below
    // tell the two cell types apart.
    py.start(QStringLiteral("/usr/bin/python3"),
             {QStringLiteral("-c"), QStringLiteral("import openpyxl,sys\n"
                                                   "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
                                                   "for r in ws.iter_rows(min_row=2, values_only=True): print(repr(r[-1]))"),
              arquivo});
    ASSERT_TRUE(terminou(py));
    // 1.5 × 10.01 = 15.015 fits a numeric cell. The product of limite with itself has 28 digits,
    // more than a double can hold exactly, so that cell must carry the full formatted text.
    EXPECT_EQ(QString::fromUtf8(py.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts),
              (QStringList{QStringLiteral("15.015"), QStringLiteral("'R$ 85.070.591.730.234.508.727.154.071,75'")}));
}
