/*
 * Tests the serial number and lot reports, on their statements and on the printed text, and checks
 * that the stock dialogs disable their print button during a preview. The fixture adds serials,
 * lots and lot items to the stock products, with rows that lack a product, share a code between
 * companies or cancel out to zero. The statement tests compare columns of the rows; the print
 * tests open a dialog, click its button and read the captured preview.
 */
#include "reports/estoque/GeraKardexForm.h"
#include "reports/estoque/GeraRelEstoqueForm.h"
#include "reports/estoque/GeraRelEstoqueMovForm.h"
#include "reports/estoque/relatorios_estoque.h"
#include "tests/reports/estoque/ApoioEstoque.h"

#include <QLineEdit>
#include <QPushButton>

class RelSerieLotesTest : public RelEstoqueTest
{
protected:
    void SetUp() override
    {
        RelEstoqueTest::SetUp();
        if (HasFatalFailure())
            return;
        // Serial SN-001 points at this movement by its id, 31, so the report can show its date,
        // history and order number 777.
        exec(QStringLiteral("insert into prodmov (idprodmov, codigo, empresa, tipo, data, status, historico, numeropedido)"
                            " values (31, 'M1', 1, 'Entrada', '2024-05-02', 'Concluído', 'COMPRA', '777')"));
        // C3's product is inactive; 9912 has no product; the second A1 is the other company's
        const char* seriais[] = {"(1, 'A1', 'SN-001', 1, 'Disponível', 31)", "(2, 'B7', 'SN-O''1', 1, 'Indisponível', null)",
                                 "(3, 'C3', 'SN-003', 1, 'Disponível', null)", "(4, 'A1', 'SN-201', 2, 'Disponível', null)",
                                 "(5, '9912', 'SN-912', 1, 'Disponível', null)", "(6, '1299', 'SN-129', 1, 'Disponível', null)"};
        // Codes 9912 and 1299 both hold 12 but only the first ends with it, which tells a match on
        // the end from a match anywhere. The doubled apostrophe in SN-O''1 is SQL quoting; the
        // stored serial has one.
        for (const char* s : seriais)
            exec(QStringLiteral("insert into produtosserial (idprodutosserial, codigo, serial, empresa, status, idprodmov) values ")
                 + QString::fromUtf8(s));

        // two products of one description, and one code in both companies
        const QString revenda = QStringLiteral("Mercadoria para Revenda");
        // The quantities equal the sums of the lot balances below: 6 for E1, 5 + 0.5 + 7 = 12.5
        // for E2 and 3 for company 2's E1.
        produto({1, "E1", "PARAFUSO", "ACME", "FERRAGENS", "PRAT 1", revenda, "Ativo", 6, 0, 0, 1, 1, 1, 1});
        produto({1, "E2", "PARAFUSO", "ACME", "FERRAGENS", "PRAT 1", "Matéria-Prima", "Ativo", 12.5, 0, 0, 1, 1, 1, 1});
        produto({2, "E1", "PARAFUSO", "ACME", "FERRAGENS", "PRAT 1", revenda, "Ativo", 3, 0, 0, 1, 1, 1, 1});
        const char* lotes[] = {"(1, 'LOTE A', 'L-01', '2024-01-01', '2025-01-31', 1)", "(2, 'LOTE B', 'L-02', '2024-02-01', null, 1)",
                               "(3, 'LOTE C', 'L-03', '2024-03-01', null, 2)",        "(4, 'LOTE D', 'L-04', '2023-12-01', null, 1)",
                               "(5, 'LOTE E', 'L-05', '2024-04-01', null, 1)",        "(6, 'LOTE F', 'L-06', '2023-11-01', null, 1)"};
        // Lot ids run out of step with the start dates: of E2's lots, L-06 starts in November
        // 2023, before L-02 and L-05, so an order by id would show up as wrong.
        for (const char* l : lotes)
            exec(QStringLiteral("insert into produtoslote (idprodutoslote, nomelote, numerolote, datainicio, datafinal, empresa) values ")
                 + QString::fromUtf8(l));
        // balances: L-01 6, L-02 5, L-03 3, L-04 0 (left out), L-05 0.5, L-06 7
        const char* itens[] = {"(1, 1, 'E1', 1, 'Entrada', 10)", "(2, 1, 'E1', 1, 'Saída', 4)",  "(3, 2, 'E2', 1, 'Entrada', 5)",
                               "(4, 3, 'E1', 2, 'Entrada', 3)",  "(5, 4, 'E1', 1, 'Entrada', 2)", "(6, 4, 'E1', 1, 'Ajuste', 2)",
                               "(7, 5, 'E2', 1, 'Entrada', 1)",  "(8, 5, 'E2', 1, 'Saída', 0.5)", "(9, 6, 'E2', 1, 'Entrada', 7)",
                               "(10, 6, 'ZZ', 1, 'Entrada', 9)"};
        // An 'Entrada' adds and the other types take away: L-01 has 10 - 4 = 6, and the 'Ajuste'
        // of 2 brings L-04 to 0. The item of code ZZ has no product and must not count, or L-06
        // would show 16 instead of 7.
        for (const char* i : itens)
            exec(QStringLiteral("insert into produtosloteitens (idprodutosloteitens, idprodutoslote, nprod, empresa, tipo, qtde) values ")
                 + QString::fromUtf8(i));
    }
};

TEST_F(RelSerieLotesTest, SerialAndLotStatementsFollowTheirFilters)
{
    using S = FiltroSerieEstoque;
    using L = FiltroProdutosEstoque;
    // The serial filter starts out at active products, so the first case drops SN-003, whose
    // product is inactive, and the two serials without a product. The lot cases expect E1's lot
    // first, then E2's by start date, then company 2's E1, although all three products are called
    // PARAFUSO.
    confere_consultas({
        {"active products' serials, by serial", consulta_de<S>(relatorio_serie_estoque, [](S& f) { f.ordem = 6; }), "SERIAL",
         {"SN-001", "SN-201", "SN-O'1"}},
        {"any status in one company, by code", consulta_de<S>(relatorio_serie_estoque, [](S& f) {
             // Clearing the status also lets in 9912 and 1299, which have no product to take a
             // status from.
             f.status.clear();
             f.empresas = {1};
             f.ordem = 1;
         }),
         "CODIGO", {"1299", "9912", "A1", "B7", "C3"}},
        {"codes ending with 12", consulta_de<S>(relatorio_serie_estoque, [](S& f) {
             f.status.clear();
             f.codigo = QStringLiteral("12");
         }),
         "CODIGO", {"9912"}},
        {"the status is the product's, not the serial's", consulta_de<S>(relatorio_serie_estoque, [](S& f) {
             // SN-003 is itself 'Disponível'; it is found because its product C3 is inactive.
             f.status = QStringLiteral("Inativo");
         }),
         "SERIAL", {"SN-003"}},
        {"an apostrophe in the serial is text", consulta_de<S>(relatorio_serie_estoque, [](S& f) { f.serial = QStringLiteral("SN-O'1"); }),
         "STATUS", {"Indisponível"}},
        {"an apostrophe in the code is text", consulta_de<S>(relatorio_serie_estoque, [](S& f) { f.codigo = QStringLiteral("'7"); }),
         "SERIAL", {}},
        {"the movement that brought it in", consulta_de<S>(relatorio_serie_estoque, [](S& f) { f.serial = QStringLiteral("SN-001"); }),
         "NUMEROPEDIDO", {"777"}},
        {"a brand of the list", consulta_de<S>(relatorio_serie_estoque, [](S& f) { f.marca = QStringLiteral("BOSCH"); }), "SERIAL",
         {"SN-O'1"}},
        // each product's lots together, whatever it shares with another product
        {"lots by description, company, code and start", consulta_de<L>(relatorio_lotes_estoque, [](L&) {}), "NUMEROLOTE",
         {"L-01", "L-06", "L-02", "L-05", "L-03"}},
        {"lot balances above 0.01", consulta_de<L>(relatorio_lotes_estoque, [](L&) {}), "TOT", {"6", "7", "5", "0.5", "3"}},
        {"lots of one company and class", consulta_de<L>(relatorio_lotes_estoque, [](L& f) {
             // E2 is the one product of this class with lots, so L-01 and L-03 go.
             f.empresas = {1};
             f.classe = QStringLiteral("Matéria-Prima");
         }),
         "NUMEROLOTE", {"L-06", "L-02", "L-05"}},
    });
}

TEST_F(RelSerieLotesTest, SerialReportPrintsTheMovementOfEachSerial)
{
    Previas previas(pasta());
    TGeraRelEstoqueSerieForm f;
    f.defineEmpresa(QStringLiteral("1"), QStringLiteral("EMPRESA MODELO"));
    ASSERT_TRUE(abre(f));
    EXPECT_EQ(itens_est(f, "cbGrupo"), (QStringList{"", "FERRAGENS", "FERRAMENTAS"}));
    EXPECT_EQ(achar<QComboBox>(f, "cbStatus")->currentText(), QStringLiteral("Ativo"));
    ordena_est(f, QStringLiteral("Nº de Serie"));
    achar<QPushButton>(f, "sBitBtn1")->click();
    ASSERT_EQ(previas.docs.size(), 1u);
    const QString t = previas.texto();
    // The movement's date, history and order number end the first line; SN-O'1 has no movement, so
    // its line stops at the status.
    EXPECT_TRUE(emOrdem(t, {QStringLiteral("Página: 1 / 1"), QStringLiteral("RELATÓRIO DE ESTOQUE - Nº DE SERIE"),
                            QStringLiteral("EMP CÓDIGO REFERÊNCIA PRODUTO MARCA GRUPO Nº DE SERIE STATUS DATA HISTÓRICO"),
                            QStringLiteral("1 A1 REF-A1 ARRUELA ACME FERRAGENS SN-001 Disponível 02/05/2024 COMPRA 777"),
                            QStringLiteral("1 B7 REF-B7 BROCA D'AGUA BOSCH FERRAMENTAS SN-O'1 Indisponível"),
                            QStringLiteral("EMPRESA: 1 - EMPRESA MODELO")}))
        << t.toStdString();
    // SN-201 belongs to company 2, and SN-003 to an inactive product.
    EXPECT_FALSE(t.contains(QStringLiteral("SN-201")));
    EXPECT_FALSE(t.contains(QStringLiteral("SN-003")));
}

TEST_F(RelSerieLotesTest, LotsReportKeepsEachProductsLotsUnderItsOwnQuantity)
{
    Previas previas(pasta());
    TGeraRelEstoqueLotesForm f;
    f.defineEmpresa(QStringLiteral("1, 2"), QStringLiteral("EMPRESA MODELO, FILIAL NORTE"));
    ASSERT_TRUE(abre(f));
    EXPECT_EQ(itens_est(f, "rgClasse").size(), 7);
    achar<QPushButton>(f, "sBitBtn1")->click();
    ASSERT_EQ(previas.docs.size(), 1u);
    const QString t = previas.texto();
    const QString cab = QStringLiteral("EMP CÓDIGO REFERÊNCIA PRODUTO Nº DO LOTE DESCRIÇÃO QTDE LOTE DATA INICIO VALIDADE");
    // The column heading comes again for each product and the quantity line closes it, so the two
    // E1 of different companies stay apart. The total adds the three quantities: 6 + 12.5 + 3 =
    // 21.5.
    EXPECT_TRUE(emOrdem(t, {QStringLiteral("RELATÓRIO DE ESTOQUE (LOTES)"), cab,
                            QStringLiteral("1 E1 REF-E1 PARAFUSO L-01 LOTE A 6 01/01/2024 31/01/2025"),
                            QStringLiteral("QTDE DISPONÍVEL: 6 Mercadoria para Revenda"), cab,
                            QStringLiteral("1 E2 REF-E2 PARAFUSO L-06 LOTE F 7 01/11/2023"), QStringLiteral("L-02 LOTE B 5"),
                            QStringLiteral("L-05 LOTE E 0,5"), QStringLiteral("QTDE DISPONÍVEL: 12,5 Matéria-Prima"), cab,
                            QStringLiteral("2 E1 REF-E1 PARAFUSO L-03 LOTE C 3"), QStringLiteral("QTDE DISPONÍVEL: 3 Mercadoria para Revenda"),
                            QStringLiteral("QTDE TOTAL: 21,5")}))
        << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("L-04")));
    EXPECT_FALSE(t.contains(QStringLiteral("Página")));
    // Three products have lots to print, hence three headings; grouping by description or by code
    // alone would give fewer.
    EXPECT_EQ(t.count(cab), 3);
}

// While a preview is open its dialog cannot start another run.
TEST_F(RelSerieLotesTest, GerarIsDisabledWhileThePreviewIsOpen)
{
    Previas previas(pasta());
    std::vector<bool> ligado;
    QPushButton* gerar = nullptr;
    // The hook reads the button while the click is still being handled. It captures gerar by
    // reference, so the pointer has to be set for the current dialog before the click.
    previas.naPrevia = [&](report::PreviewDialog&) { ligado.push_back(gerar->isEnabled()); };
    // The ASSERTs in this lambda leave the lambda only, so a dialog that fails does not keep the
    // next ones from being tried; the trace tells which one it was.
    auto roda = [&](TGeraRelBaseForm& f) {
        SCOPED_TRACE(f.objectName().toStdString());
        f.defineEmpresa(QStringLiteral("1"), QStringLiteral("EMPRESA MODELO"));
        ASSERT_TRUE(abre(f));
        gerar = achar<QPushButton>(f, "sBitBtn1");
        // Not every dialog has this field, so findChild is used and a null result skips it. The
        // stock card refuses to print without a product.
        if (auto* codigo = f.findChild<QLineEdit*>(QStringLiteral("sEdit3")))
            codigo->setText(QStringLiteral("A1"));
        const size_t antes = previas.docs.size();
        gerar->click();
        // Checked before ligado.back(), which may not be called on an empty vector if no preview
        // came up.
        ASSERT_EQ(previas.docs.size(), antes + 1);
        EXPECT_FALSE(ligado.back());
        // The button must be usable again once the click returns.
        EXPECT_TRUE(gerar->isEnabled());
    };
    TGeraRelEstoqueForm estoque;
    roda(estoque);
    TGeraRelEstoqueMinForm minimo;
    roda(minimo);
    TGeraRelEstoqueTabelaForm tabela;
    roda(tabela);
    TGeraRelEstoqueMovForm mov;
    roda(mov);
    TGeraRelEstoqueSemMovForm semMov;
    roda(semMov);
    TGeraKardexForm kardex;
    roda(kardex);
}
