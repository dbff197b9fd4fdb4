/*
 * Tests the stock, minimum stock, price table, movement, no-movement and stock card reports at two
 * levels. Statement tests fill a filter, run the SQL with its bound values and compare one column;
 * for products without movement and for running balances, the rows also pass through the C++ step
 * that finishes them. Print tests set the dialog's controls, click its button and look for the
 * expected lines, in order, in the captured preview. Two derived fixtures add movements to the
 * stock products: one with entries, exits, an exchange and an open sale, the other with one
 * product's history in two companies.
 */
#include "platform/ui/DateEdit.h"
#include "reports/estoque/GeraKardexForm.h"
#include "reports/estoque/GeraRelEstoqueForm.h"
#include "reports/estoque/GeraRelEstoqueMovForm.h"
#include "reports/estoque/relatorios_estoque.h"
#include "tests/reports/estoque/ApoioEstoque.h"
#include "platform/db/Query.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include "tests/support/UiScript.h"
#include <QTest>
#include <QPushButton>
#include <QRadioButton>
#include "tests/support/Controles.h"

namespace {

// The rows of a statement with its bound values, after checking that its text holds no value.
std::vector<QVariantList> linhas_de(const db::Consulta& c, QStringList& colunas)
{
    // The one literal allowed in the text is the escape clause of a LIKE. Once it is removed, a
    // remaining quote means that a value was pasted in instead of bound.
    EXPECT_FALSE(QString(c.sql).remove(QStringLiteral("escape '\\'")).contains(u'\'')) << c.sql.toStdString();
    db::Query q(DM->Database, c.sql);
    for (auto it = c.parametros.cbegin(); it != c.parametros.cend(); ++it)
        q.bind(it.key(), it.value());
    q.open();
    // The names are handed back beside the rows because a row is a plain list, whose values are
    // found by the position of their column.
    colunas = q.columns();
    return q.fetchAll();
}

// The values of `coluna` in the rows the products-without-movement report prints for the filter.
QStringList sem_movimento_de(const std::function<void(FiltroSemMovEstoque&)>& preenche, const char* coluna)
{
    FiltroSemMovEstoque f;
    preenche(f);
    QStringList colunas, ignoradas;
    // Two statements feed the result: all products that pass the filter, and the codes that moved
    // in the period. sem_movimento then takes the moved ones out of linhas, which is read again
    // below.
    std::vector<QVariantList> linhas = linhas_de(relatorio_sem_mov_estoque(f), colunas);
    sem_movimento(f, colunas, linhas, linhas_de(movidos_sem_mov_estoque(f), ignoradas));
    QStringList valores;
    // A column name that is not found gives index -1, for which value returns an empty QVariant,
    // so a typing mistake shows up as empty strings in the comparison.
    for (const QVariantList& l : linhas)
        valores << l.value(colunas.indexOf(QString::fromLatin1(coluna))).toString();
    return valores;
}

} // namespace

TEST_F(RelEstoqueTest, StockStatementsFollowTheirFiltersAndOrders)
{
    using F = FiltroEstoque;
    using M = FiltroEstoqueMin;
    const QList<int> um{1};
    // Without a status set, the filters keep active products, so C3 is missing unless a case asks
    // for it. The amounts to buy are minimum less stock: 15 - 10 = 5 for A1, 2 - 0 = 2 for B7 and
    // 8 - 7 = 1 for company 2's A1. C3 is short too, with 4 of 9, but it is inactive.
    confere_consultas({
        {"active, by description", consulta_de<F>(relatorio_estoque, [](F& f) { f.ordem = 2; }), "DESCRICAO",
         {"ARRUELA", "ARRUELA FILIAL", "BROCA D'AGUA", "DISCO"}},
        {"any status, one company", consulta_de<F>(relatorio_estoque, [&](F& f) { f.status.clear(); f.empresas = um; }),
         "NPROD", {"A1", "B7", "C3", "D4"}},
        {"only in stock, largest first", consulta_de<F>(relatorio_estoque, [&](F& f) {
             // B7 has no stock and drops out; the rest come as 50, 10 and 7, the last being
             // company 2's A1.
             f.somenteComEstoque = true;
             f.ordem = 5;
         }),
         "NPROD", {"D4", "A1", "A1"}},
        {"class by its text", consulta_de<F>(relatorio_estoque, [](F& f) { f.classe = QStringLiteral("Matéria-Prima"); }),
         "NPROD", {"B7"}},
        {"a list value keeps its wildcards", consulta_de<F>(relatorio_estoque, [&](F& f) {
             // The percent sign works as a wildcard here and takes both FERRAGENS and FERRAMENTAS,
             // unlike in a typed product code, where the movement tests expect it to stand for
             // itself.
             f.grupo = QStringLiteral("FERRA%");
             f.marca = QStringLiteral("BOSCH");
             f.empresas = um;
         }),
         "NPROD", {"B7", "D4"}},
        {"an apostrophe is a brand like any other", consulta_de<F>(relatorio_estoque, [](F& f) { f.marca = QStringLiteral("D'AGUA"); }),
         "NPROD", {}},
        {"inactive by location, model 2", consulta_de<F>(relatorio_estoque, [](F& f) {
             f.status = QStringLiteral("Inativo");
             f.localiza = QStringLiteral("PRAT 1");
             f.modelo = F::Modelo::Dois;
         }),
         "REFORIGI", {"REF-C3"}},
        {"below minimum, with what to buy", consulta_de<M>(relatorio_estoque_min, [](M&) {}), "QTDECOMPRA", {"5", "2", "1"}},
        {"below minimum in one company", consulta_de<M>(relatorio_estoque_min, [&](M& f) { f.empresas = um; }), "NPROD",
         {"A1", "B7"}},
        // a maximum of 0 is no maximum; above it there is nothing to buy
        {"above maximum", consulta_de<M>(relatorio_estoque_min, [](M& f) { f.acimaMaximo = true; }), "QTDECOMPRA", {"0"}},
    });
}

TEST_F(RelEstoqueTest, CurrentStockPrintsTheTablesTheSettingsAskForWithTheirStockValues)
{
    Previas previas(pasta());
    // Three decimals apply to the unit prices; the totals below are still expected with two.
    config(QStringLiteral("CASASDEC_PROD = 3"));
    TGeraRelEstoqueForm f;
    f.defineEmpresa(QStringLiteral("1"), QStringLiteral("EMPRESA MODELO"));
    ASSERT_TRUE(abre(f));
    // The group marked 'sim' and the group of company 2 are not offered, and a blank entry comes
    // first.
    EXPECT_EQ(itens_est(f, "cbGrupo"), (QStringList{"", "FERRAGENS", "FERRAMENTAS"}));
    EXPECT_EQ(itens_est(f, "cbMarca"), (QStringList{"", "ACME", "BOSCH"}));
    // The choices come from the registered lists, not from the products: PRAT 2 is used by B7 and
    // D4 but is not registered, so it is missing.
    EXPECT_EQ(itens_est(f, "cbLocaliza"), (QStringList{"", "PRAT 1"}));
    EXPECT_EQ(itens_est(f, "rgClasse").size(), 7);
    EXPECT_EQ(achar<QComboBox>(f, "cbStatus")->currentText(), QStringLiteral("Ativo"));
    achar<QPushButton>(f, "sBitBtn1")->click();
    ASSERT_EQ(previas.docs.size(), 1u);
    EXPECT_TRUE(previas.docs[0].landscape());
    QString t = previas.texto();
    // Each total is quantity times price over the listed rows. Purchase: 10 x 1.50 + 50 x 3 = 165;
    // the three tables: 25 + 200 = 225, 22.50 + 175 = 197.50 and 21.25 + 162.50 = 183.75. B7 is
    // listed but has no stock, so it adds nothing.
    EXPECT_TRUE(emOrdem(t, {QStringLiteral("Página: 1 / 1"), QStringLiteral("RELATÓRIO DE ESTOQUE"),
                            QStringLiteral("EMP CÓDIGO REFERÊNCIA PRODUTO MARCA GRUPO LOCALIZ. QT DISP QT MIN VLR COMPRA Varejo Atacado Especial"),
                            QStringLiteral("1 A1 REF-A1 ARRUELA ACME FERRAGENS PRAT 1 10 15 R$ 1,500 R$ 2,500 R$ 2,250 R$ 2,125"),
                            QStringLiteral("1 B7 REF-B7 BROCA D'AGUA BOSCH FERRAMENTAS PRAT 2 0 2 R$ 20,000"),
                            QStringLiteral("1 D4 REF-D4 DISCO"), QStringLiteral("EMPRESA: 1 - EMPRESA MODELO"),
                            QStringLiteral("TOTAL COMPRA: R$ 165,00 Varejo: R$ 225,00 Atacado: R$ 197,50 Especial: R$ 183,75")}))
        << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("CHAVE VELHA")));
    EXPECT_FALSE(t.contains(QStringLiteral("FILIAL")));

    // one table: one price column and one sales total; the class and a list narrow the rows
    config(QStringLiteral("EST_QTDETABPRECOS = 'Trabalhar com 01 tabela de preço', CASASDEC_PROD = 2"));
    escolhe_est(f, "cbGrupo", QStringLiteral("FERRAGENS"));
    // The dialog has been open since before the settings changed, so this run shows that they are
    // taken at printing time and not when the dialog opens.
    achar<QPushButton>(f, "sBitBtn1")->click();
    t = previas.texto();
    // The group filter removes B7, which had added nothing, so both totals stay as in the first
    // run.
    EXPECT_TRUE(emOrdem(t, {QStringLiteral("QT MIN VLR COMPRA Varejo"), QStringLiteral("1 A1 REF-A1 ARRUELA ACME FERRAGENS PRAT 1 10 15 R$ 1,50 R$ 2,50"),
                            QStringLiteral("DISCO"), QStringLiteral("TOTAL COMPRA: R$ 165,00 Varejo: R$ 225,00")}))
        << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("Atacado")));
    EXPECT_FALSE(t.contains(QStringLiteral("BROCA")));

    // two tables of one name each keep their own prices
    config(QStringLiteral("EST_QTDETABPRECOS = 'Trabalhar com 02 tabelas de preço', EST_TAB02 = 'Varejo'"));
    achar<QPushButton>(f, "sBitBtn1")->click();
    t = previas.texto();
    // The second table is now called Varejo as well. Its price of 2.25 and its total of 197.50
    // must still come from its own column, so the columns cannot be told apart by name.
    EXPECT_TRUE(emOrdem(t, {QStringLiteral("VLR COMPRA Varejo Varejo"), QStringLiteral("R$ 1,50 R$ 2,50 R$ 2,25"),
                            QStringLiteral("Varejo: R$ 225,00 Varejo: R$ 197,50")}))
        << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("Especial")));
}

TEST_F(RelEstoqueTest, ModelTwoListsSupplierCodesWithoutPricesOrTotals)
{
    Previas previas(pasta());
    // The product's id comes from a generator, so it is looked up by code and company instead of
    // being written here.
    exec(QStringLiteral("insert into produtosforne (idprodutosforne, idproduto, codigoforne) select 1, idproduto, 'FOR-77'"
                        " from produtos where nprod = 'D4' and empresa = 1"));
    TGeraRelEstoqueForm f;
    f.defineEmpresa(QStringLiteral("1"), QStringLiteral("EMPRESA MODELO"));
    ASSERT_TRUE(abre(f));
    escolhe_est(f, "rgModelo", QStringLiteral("Modelo 2"));
    // Leaves out products without stock, which is why B7 must not appear below.
    achar<QCheckBox>(f, "ckQtde")->setChecked(true);
    ordena_est(f, QStringLiteral("Qtde Disponível"));
    achar<QPushButton>(f, "sBitBtn1")->click();
    ASSERT_EQ(previas.docs.size(), 1u);
    const QString t = previas.texto();
    // The largest quantity comes first. A1 has no supplier code, so its line goes straight from
    // the reference to the description.
    EXPECT_TRUE(emOrdem(t, {QStringLiteral("EMP CÓDIGO REFERÊNCIA COD. FORNE. PRODUTO MARCA GRUPO LOCALIZ. QT DISP"),
                            QStringLiteral("1 D4 REF-D4 FOR-77 DISCO BOSCH FERRAGENS PRAT 2 50"),
                            QStringLiteral("1 A1 REF-A1 ARRUELA ACME FERRAGENS PRAT 1 10")}))
        << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("R$")));
    EXPECT_FALSE(t.contains(QStringLiteral("TOTAL")));
    EXPECT_FALSE(t.contains(QStringLiteral("BROCA")));
}

TEST_F(RelEstoqueTest, ALongListingNumbersItsPages)
{
    Previas previas(pasta());
    // The numbers are padded to three digits, P000 to P089, so that the order as text is also the
    // order as numbers.
    for (int i = 0; i < 90; ++i)
        produto({1, QStringLiteral("P%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("PRODUTO %1").arg(i, 3, 10, QLatin1Char('0')),
                 "ACME", "FERRAGENS", "PRAT 1", "Mercadoria para Revenda", "Ativo", 1, 0, 0, 1, 2, 2, 2});
    TGeraRelEstoqueForm f;
    f.defineEmpresa(QStringLiteral("1"), QStringLiteral("EMPRESA MODELO"));
    ASSERT_TRUE(abre(f));
    achar<QPushButton>(f, "sBitBtn1")->click();
    ASSERT_EQ(previas.docs.size(), 1u);
    // With A1, B7 and D4 the listing has 93 rows. The page count is asserted first because pages 2
    // and 3 are read next.
    ASSERT_EQ(previas.docs[0].pageCount(), 3);
    EXPECT_TRUE(previas.texto(2).contains(QStringLiteral("Página: 2 / 3")));
    // The total covers the whole listing and not just the last page: 165 for the fixture's
    // products plus 90 x 1.
    EXPECT_TRUE(previas.texto(3).contains(QStringLiteral("TOTAL COMPRA: R$ 255,00")));
}

TEST_F(RelEstoqueTest, MinimumStockPrintsWhatToBuyAndItsTotal)
{
    Previas previas(pasta());
    config(QStringLiteral("CASASDEC_PROD = 3"));
    TGeraRelEstoqueMinForm f;
    f.defineEmpresa(QStringLiteral("1, 2"), QStringLiteral("EMPRESA MODELO, FILIAL NORTE"));
    ASSERT_TRUE(abre(f));
    ordena_est(f, QStringLiteral("Empresa"));
    achar<QPushButton>(f, "sBitBtn1")->click();
    ASSERT_EQ(previas.docs.size(), 1u);
    QString t = previas.texto();
    // Each line's amount is the missing quantity times the purchase price: 5 x 1.50 = 7.50, 2 x 20
    // = 40 and, for company 2, 1 x 1 = 1, together 48.50.
    EXPECT_TRUE(emOrdem(t, {QStringLiteral("RELATÓRIO DE ESTOQUE MÍNIMO / MÁXIMO"),
                            QStringLiteral("QT DISP QT MIN QT MAX VLR COMPRA QT P/ COMPRA TOTAL P/ COMPRA"),
                            QStringLiteral("1 A1 REF-A1 ARRUELA ACME FERRAGENS PRAT 1 10 15 0 R$ 1,500 5 R$ 7,50"),
                            QStringLiteral("1 B7 REF-B7 BROCA D'AGUA BOSCH FERRAMENTAS PRAT 2 0 2 5 R$ 20,000 2 R$ 40,00"),
                            QStringLiteral("2 A1 REF-A1 ARRUELA FILIAL"), QStringLiteral("TOTAL P/ COMPRA: R$ 48,50")}))
        << t.toStdString();
    escolhe_est(f, "rgFiltro", QStringLiteral("Produtos com estoque acima da qtde máxima"));
    achar<QPushButton>(f, "sBitBtn1")->click();
    t = previas.texto();
    // D4 has 50 against a maximum of 20. There is nothing to buy, so the quantity and the total
    // print as zero instead of going negative.
    EXPECT_TRUE(emOrdem(t, {QStringLiteral("1 D4 REF-D4 DISCO BOSCH FERRAGENS PRAT 2 50 10 20 R$ 3,000 0 R$ 0,00"),
                            QStringLiteral("TOTAL P/ COMPRA: R$ 0,00")}))
        << t.toStdString();
    // A1 has 10 in stock and a maximum of 0; it would be listed if 0 were taken as a limit.
    EXPECT_FALSE(t.contains(QStringLiteral("ARRUELA")));
}

// Adds to the stock products a set of movements around March 2024: A1 and D4 move in March, B7
// only in April, and C3 only in a sale still open. One more line has no product code. The tests of
// the movement report and of the products without movement read the same rows from opposite sides.
class RelMovEstoqueTest : public RelEstoqueTest
{
protected:
    void SetUp() override
    {
        RelEstoqueTest::SetUp();
        if (HasFatalFailure())
            return;
        // both companies number their movements from M1; lines of status 1 leave the stock alone
        const char* movs[] = {
            "(1, 'M1', 1, 'Entrada', '2024-03-05', 'Concluído', 'COMPRA', '100')",
            "(2, 'M2', 1, 'Saída', '2024-03-20', 'Concluído', 'VENDA', '200')",
            "(3, 'M3', 1, 'Troca', '2024-03-25', 'Concluído', 'TROCA', '300')",
            "(4, 'M4', 1, 'Entrada', '2024-04-10', 'Concluído', 'COMPRA', '400')",
            "(5, 'M1', 2, 'Entrada', '2024-03-06', 'Concluído', 'COMPRA FILIAL', '500')",
            "(6, 'M5', 1, 'Saída', '2024-03-15', 'Em Andamento', 'VENDA ABERTA', '600')",
            "(7, 'M6', 1, 'Entrada', '2024-03-16', 'Concluído', 'SEM CODIGO', '700')",
        };
        // Headers go in before their lines, since the insert of the lines joins to them.
        for (const char* m : movs)
            exec(QStringLiteral("insert into prodmov (idprodmov, codigo, empresa, tipo, data, status, historico, numeropedido) values ")
                 + QString::fromUtf8(m));
        const char* linhas[] = {
            "(1, 'M1', 1, 'A1', 'ARRUELA', 10, 1.5, 15)", "(2, 'M1', 1, 'D4', 'DISCO', 5, 3, 15)",
            "(3, 'M2', 1, 'A1', 'ARRUELA', 2, 2.5, 5)",   "(4, 'M3', 1, 'D4', 'DISCO', 1, 4, 4)",
            "(5, 'M4', 1, 'B7', 'BROCA', 3, 20, 60)",     "(6, 'M1', 2, 'A1', 'ARRUELA FILIAL', 7, 1, 7)",
            "(7, 'M5', 1, 'C3', 'CHAVE VELHA', 1, 8, 8)", "(8, 'M6', 1, null, 'AVULSO', 1, 1, 1)",
        };
        // The outer parentheses are cut off so that the row's values can serve as a select list.
        // The join then fetches the type from the movement, by code and company together: M1
        // exists in both companies, and the code alone would give two rows.
        for (const char* l : linhas)
            exec(QStringLiteral("insert into iprodmov (idiprodmov, codigomovimento, empresa, nprod, descricao, qtdeent, valor,"
                                " valortotal, status, tipo) select v.*, 1, m.tipo from (select ")
                 + QString::fromUtf8(l).mid(1).chopped(1)
                 + QStringLiteral(" from rdb$database) v (a, b, c, d, e, f, g, h) join prodmov m on m.codigo = v.b and m.empresa = v.c"));
    }
};

TEST_F(RelMovEstoqueTest, MovementAndNoMovementStatementsFollowTheirFilters)
{
    using F = FiltroMovEstoque;
    using S = FiltroSemMovEstoque;
    const QDate marco(2024, 3, 1), fimMarco(2024, 3, 31);
    confere_consultas({
        {"March in one company, by date", consulta_de<F>(relatorio_mov_estoque, [&](F& f) {
             // COMPRA comes twice because M1 has two lines. The open sale and the line without a
             // code are listed here, although neither counts as movement for the other report.
             f.empresas = {1};
             f.de = marco;
             f.ate = fimMarco;
             f.ordem = 5;
         }),
         "HISTORICO", {"COMPRA", "COMPRA", "VENDA ABERTA", "SEM CODIGO", "VENDA", "TROCA"}},
        {"codes ending with 7", consulta_de<F>(relatorio_mov_estoque, [](F& f) { f.codigo = QStringLiteral("7"); }), "NPROD", {"B7"}},
        {"exits of every company", consulta_de<F>(relatorio_mov_estoque, [](F& f) {
             // No exit exists in company 2, so both rows are company 1's, in the order of their
             // dates, 15 and 20 March.
             f.tipo = QStringLiteral("Saída");
             f.ordem = 5;
         }),
         "HISTORICO",
         {"VENDA ABERTA", "VENDA"}},
        {"an apostrophe in the code", consulta_de<F>(relatorio_mov_estoque, [](F& f) { f.codigo = QStringLiteral("D'4"); }), "NPROD",
         {}},
        {"a percent sign in the code is itself", consulta_de<F>(relatorio_mov_estoque, [](F& f) { f.codigo = QStringLiteral("%"); }),
         "NPROD", {}},
    });
    const struct
    {
        const char* nome;
        std::function<void(S&)> preenche;
        QStringList valores;
    } semMovimento[] = {
        // an open movement is no movement, and a line without a code hides nothing
        {"no movement in March", [&](S& f) {
             // A1 and D4 moved in March. B7 moved only in April and C3 only in the open sale, so
             // both are listed.
             f.empresas = {1};
             f.status.clear();
             f.de = marco;
             f.ate = fimMarco;
             f.ordem = 1;
         },
         {"B7", "C3"}},
        {"the other company's movements do not count", [&](S& f) {
             // Company 2 has one product, A1, and its own M1 moved it on 6 March, so nothing is
             // left.
             f.empresas = {2};
             f.de = marco;
             f.ate = fimMarco;
         },
         {}},
        {"codes match over the listed companies", [&](S& f) {
             // On 6 March only company 2's A1 moved. With both companies listed, that hides
             // company 1's A1 too, whose own movement was the day before.
             f.empresas = {1, 2};
             f.status.clear();
             f.de = QDate(2024, 3, 6);
             f.ate = QDate(2024, 3, 6);
             f.ordem = 0;
         },
         {"B7", "C3", "D4"}},
        {"no exit of that type", [&](S& f) {
             // A1 had an entry in March but no exit, so with the type set it counts as unmoved.
             f.empresas = {2};
             f.tipo = QStringLiteral("Saída");
             f.de = marco;
             f.ate = fimMarco;
         },
         {"A1"}},
        {"blank dates: the whole history", [&](S& f) {
             // Without dates B7's entry in April counts too, which leaves C3, whose sale is still
             // open.
             f.empresas = {1};
             f.status.clear();
         },
         {"C3"}},
        {"from a date on, active only", [&](S& f) {
             // B7 moved on 10 April and C3 is inactive, which leaves A1 and D4, whose movements
             // are all in March.
             f.empresas = {1};
             f.de = QDate(2024, 4, 1);
             f.ordem = 1;
         },
         {"A1", "D4"}},
    };
    for (const auto& c : semMovimento)
        EXPECT_EQ(sem_movimento_de(c.preenche, "NPROD"), c.valores) << c.nome;
}

// a product without a code has no movement: it stays listed beside the codes left unmoved
TEST_F(RelMovEstoqueTest, AProductWithoutCodeIsWithoutMovement)
{
    // Movement M6, also in March, has a line without a code. The two empty codes must not be
    // matched with each other, or this product would be hidden.
    exec(QStringLiteral("insert into produtos (idproduto, empresa, nprod, descricao, situacao) values (900, 1, null, 'SEM CODIGO', 'Ativo')"));
    EXPECT_EQ(sem_movimento_de(
                  [](FiltroSemMovEstoque& f) {
                      f.empresas = {1};
                      f.status.clear();
                      f.de = QDate(2024, 3, 1);
                      f.ate = QDate(2024, 3, 31);
                      f.ordem = 2;
                  },
                  "DESCRICAO"),
              (QStringList{"BROCA D'AGUA", "CHAVE VELHA", "SEM CODIGO"}));
}

// The products kept are ordered outside the engine: each order gives the order the engine's own
// ORDER BY gives the same rows, accents, blanks and empty values included.
TEST_F(RelMovEstoqueTest, ProductsWithoutMovementComeInTheEnginesOrder)
{
    // These two rows bring in what makes sorting differ: accents, lower case, and an empty group,
    // brand and quantity.
    exec(QStringLiteral("insert into produtos (idproduto, empresa, nprod, descricao, grupo, localiza, marca, qtdedisp, situacao)"
                        " values (900, 1, 'Z9', 'ÁGUA SANITÁRIA', 'ÉLETRICA', 'a1', 'Zeta', 7, 'Ativo')"));
    exec(QStringLiteral("insert into produtos (idproduto, empresa, nprod, descricao, grupo, localiza, marca, qtdedisp, situacao)"
                        " values (901, 2, 'Y8', 'agulha', null, 'B2', null, null, 'Ativo')"));
    // One ORDER BY for each value of ordem, by position; the array after it names the column
    // compared for that order. The two must stay in step.
    const char* const colunas[] = {"e.empresa, e.descricao", "e.nprod", "e.descricao", "e.grupo", "e.localiza", "e.qtdedisp desc", "e.marca"};
    const char* const mostrada[] = {"DESCRICAO", "NPROD", "DESCRICAO", "GRUPO", "LOCALIZA", "QTDEDISP", "MARCA"};
    for (int ordem = 0; ordem < 7; ++ordem) {
        SCOPED_TRACE(colunas[ordem]);
        const auto preenche = [ordem](FiltroSemMovEstoque& f) {
            f.empresas = {1, 2};
            f.status.clear();
            f.de = QDate(2024, 3, 1);
            f.ate = QDate(2024, 3, 31);
            f.ordem = ordem;
        };
        // The report's own result, ordered in C++; the rest of the loop builds the expected list
        // from the engine's order.
        const QStringList relatorio = sem_movimento_de(preenche, mostrada[ordem]);
        FiltroSemMovEstoque f;
        preenche(f);
        // The order is appended to the end of the report's statement, which works only while that
        // statement has no ORDER BY of its own.
        db::Consulta pelo_banco = relatorio_sem_mov_estoque(f);
        pelo_banco.sql += QStringLiteral(" order by ") + QString::fromLatin1(colunas[ordem]);
        QStringList cols, ignoradas;
        std::vector<QVariantList> linhas = linhas_de(pelo_banco, cols);
        std::vector<QVariantList> movidos = linhas_de(movidos_sem_mov_estoque(f), ignoradas);
        QStringList codigos;
        // Codes may be stored with trailing blanks, so both sides of the comparison are trimmed.
        for (const QVariantList& m : movidos)
            codigos << m.value(0).toString().trimmed();
        QStringList esperado;
        for (const QVariantList& l : linhas) {
            // A product without a code is kept, because it cannot match a movement.
            const QVariant codigo = l.value(int(cols.indexOf(QStringLiteral("NPROD"))));
            if (codigo.isNull() || !codigos.contains(codigo.toString().trimmed()))
                esperado << l.value(int(cols.indexOf(QString::fromLatin1(mostrada[ordem])))).toString();
        }
        // Keeps the comparison from passing on lists too short to show an order. Here B7, C3, Z9
        // and Y8 are left, as A1 and D4 moved in March.
        ASSERT_GE(esperado.size(), 3);
        EXPECT_EQ(relatorio, esperado);
    }
}

// Hundreds of moved codes, some written with trailing blanks: read from the open statement as the
// report reads it, every one of them is left out and every other product kept, as from rows
// already read.
TEST_F(RelMovEstoqueTest, EveryMovedCodeAmongManyIsLeftOutAsTheRowsAreRead)
{
    // Creates N001 to N600 and gives every third one a line on M1 of 5 March. Where the number is
    // also even the line's code ends in a blank: N003 is written plain and N006 with the blank, so
    // 100 of the 200 moved codes match only if blanks are ignored. Status 1 leaves the stock
    // alone.
    exec(QStringLiteral("execute block as declare i integer = 1; begin while (i <= 600) do begin"
                        " insert into produtos (idproduto, empresa, nprod, descricao, situacao)"
                        "  values (1000 + :i, 1, 'N' || lpad(:i, 3, '0'), 'PRODUTO ' || :i, 'Ativo');"
                        " if (mod(i, 3) = 0) then"
                        "  insert into iprodmov (idiprodmov, codigomovimento, empresa, nprod, descricao, qtdeent, valor, valortotal,"
                        "   status, tipo) values (1000 + :i, 'M1', 1, 'N' || lpad(:i, 3, '0') || iif(mod(:i, 2) = 0, ' ', ''),"
                        "   'PRODUTO', 1, 1, 1, 1, 'Entrada');"
                        " i = i + 1; end end"));
    FiltroSemMovEstoque f;
    f.empresas = {1};
    f.status.clear();
    f.de = QDate(2024, 3, 1);
    f.ate = QDate(2024, 3, 31);
    f.ordem = 1;
    const auto abre = [](db::Query& q, const db::Consulta& c) {
        for (auto it = c.parametros.cbegin(); it != c.parametros.cend(); ++it)
            q.bind(it.key(), it.value());
        q.open();
    };
    // The query takes only the SQL text, so the values have to be bound from the same statement
    // before it is opened.
    db::Query produtos(DM->Database, relatorio_sem_mov_estoque(f).sql);
    abre(produtos, relatorio_sem_mov_estoque(f));
    db::Query movidos(DM->Database, movidos_sem_mov_estoque(f).sql);
    abre(movidos, movidos_sem_mov_estoque(f));
    // The names are taken before the rows are read, because produtos is passed on as an open query
    // and its rows are used up there.
    const QStringList colunas = produtos.columns();
    QStringList lidos, esperados;
    // This form of sem_movimento reads the products from the open query and returns the kept rows,
    // while the other one works on rows already in memory.
    for (const QVariantList& l : sem_movimento(f, produtos, movidos.fetchAll()))
        lidos << l.value(int(colunas.indexOf(QStringLiteral("NPROD")))).toString();
    // The 400 numbers not divisible by 3, in rising order, which is also the order by code that
    // the filter asks for.
    for (int i = 1; i <= 600; ++i)
        if (i % 3)
            esperados << QStringLiteral("N%1").arg(i, 3, 10, QChar(u'0'));
    // The pattern sets aside B7 and C3, the fixture's products that had no movement in March
    // either.
    EXPECT_EQ(lidos.filter(QRegularExpression(QStringLiteral("^N"))), esperados);
    // Both ways of reading must give the same rows in the same order, this time with the fixture's
    // products included.
    EXPECT_EQ(lidos, sem_movimento_de([&](FiltroSemMovEstoque& g) { g = f; }, "NPROD"));
}

TEST_F(RelMovEstoqueTest, MovementReportTotalsEntriesAndExitsOnly)
{
    Previas previas(pasta());
    config(QStringLiteral("CASASDEC_PROD = 3"));
    TGeraRelEstoqueMovForm f;
    f.defineEmpresa(QStringLiteral("1"), QStringLiteral("EMPRESA MODELO"));
    ASSERT_TRUE(abre(f));
    EXPECT_EQ(itens_est(f, "cbGrupo"), (QStringList{"", "FERRAGENS", "FERRAMENTAS"}));
    // This dialog has no brand box, so findChild is used, where null is the expected answer.
    EXPECT_EQ(f.findChild<QComboBox*>(QStringLiteral("cbMarca")), nullptr);
    achar<ui::DateEdit>(f, "sDateEdit1")->setDate(QDate(2024, 3, 1));
    achar<ui::DateEdit>(f, "sDateEdit2")->setDate(QDate(2024, 3, 31));
    achar<QPushButton>(f, "sBitBtn1")->click();
    ASSERT_EQ(previas.docs.size(), 1u);
    QString t = previas.texto();
    // Entries add up to 15 + 15 for the two lines of M1 and 1 for M6, which is 31; exits to 5 for
    // M2 and 8 for the open M5, which is 13. The exchange of 4 is listed but goes into neither
    // total.
    EXPECT_TRUE(emOrdem(t, {QStringLiteral("RELATÓRIO DE MOVIMENTAÇÃO DE ESTOQUE"),
                            QStringLiteral("Por data de movimentação: 01/03/2024 à 31/03/2024"),
                            QStringLiteral("EMP CÓDIGO REFERÊNCIA PRODUTO GRUPO VLR COMPRA QT MOV VALOR DATA TIPO Nº PEDIDO HISTÓRICO"),
                            QStringLiteral("1 A1 REF-A1 ARRUELA FERRAGENS R$ 1,500 10 R$ 1,500 05/03/2024 Entrada 100 COMPRA"),
                            QStringLiteral("TROCA"), QStringLiteral("TOTAL SAÍDA: R$ 13,00 TOTAL ENTRADA: R$ 31,00")}))
        << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("FILIAL")));

    // An empty date opens that end of the period; with both empty no period heading may be
    // printed.
    achar<ui::DateEdit>(f, "sDateEdit1")->setDate({});
    achar<ui::DateEdit>(f, "sDateEdit2")->setDate({});
    escolhe_est(f, "rgTipo", QStringLiteral("Entrada"));
    achar<QPushButton>(f, "sBitBtn1")->click();
    t = previas.texto();
    EXPECT_FALSE(t.contains(QStringLiteral("Por data")));
    // The April entry of 60 now counts too: 31 + 60 = 91. Exits are filtered out, and their total
    // still prints, as zero.
    EXPECT_TRUE(t.contains(QStringLiteral("TOTAL SAÍDA: R$ 0,00 TOTAL ENTRADA: R$ 91,00"))) << t.toStdString();
}

TEST_F(RelMovEstoqueTest, ProductsWithoutMovementAreValuedLikeTheStock)
{
    Previas previas(pasta());
    TGeraRelEstoqueSemMovForm f;
    f.defineEmpresa(QStringLiteral("1"), QStringLiteral("EMPRESA MODELO"));
    ASSERT_TRUE(abre(f));
    // Brings in C3, which is inactive and would otherwise be left out.
    escolhe_est(f, "cbStatus", QStringLiteral("Todos"));
    achar<ui::DateEdit>(f, "sDateEdit1")->setDate(QDate(2024, 3, 1));
    achar<ui::DateEdit>(f, "sDateEdit2")->setDate(QDate(2024, 3, 31));
    achar<QPushButton>(f, "sBitBtn1")->click();
    ASSERT_EQ(previas.docs.size(), 1u);
    const QString t = previas.texto();
    // Only C3 has stock to value: 4 x 5 = 20 at purchase price and 4 x 8 = 32 in each of the three
    // tables. B7 is listed with a quantity of 0 and adds nothing.
    EXPECT_TRUE(emOrdem(t, {QStringLiteral("Página: 1 / 1"), QStringLiteral("RELATÓRIO DE PRODUTOS SEM MOVIMENTAÇÃO DE ESTOQUE"),
                            QStringLiteral("Por data de movimentação: 01/03/2024 à 31/03/2024"),
                            QStringLiteral("VLR COMPRA Varejo Atacado Especial"), QStringLiteral("1 B7 REF-B7 BROCA D'AGUA"),
                            QStringLiteral("1 C3 REF-C3 CHAVE VELHA ACME FERRAMENTAS PRAT 1 4 9 R$ 5,00 R$ 8,00"),
                            QStringLiteral("TOTAL COMPRA: R$ 20,00 Varejo: R$ 32,00 Atacado: R$ 32,00 Especial: R$ 32,00")}))
        << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("ARRUELA")));

    // "De" empty filters up to "Até", and the heading says so
    achar<ui::DateEdit>(f, "sDateEdit1")->setDate({});
    achar<QPushButton>(f, "sBitBtn1")->click();
    const QString aberto = previas.texto();
    EXPECT_TRUE(emOrdem(aberto, {QStringLiteral("RELATÓRIO DE PRODUTOS SEM MOVIMENTAÇÃO DE ESTOQUE"),
                                 QStringLiteral("Por data de movimentação: à 31/03/2024"), QStringLiteral("VLR COMPRA")}))
        << aberto.toStdString();
}

// Gives one product, K1, a history in two companies that share movement codes. It covers the cases
// the card must tell apart: a purchase and a sale with invoices, an adjustment without one, a
// cancelled invoice and a line that does not count.
class KardexTest : public RelEstoqueTest
{
protected:
    void SetUp() override
    {
        RelEstoqueTest::SetUp();
        if (HasFatalFailure())
            return;
        // K1 starts with no stock in both companies, so its quantity on hand at the end comes from
        // the movement lines alone and can be compared with the card's last balance.
        for (int e : {1, 2})
            produto({e, "K1", "CABO PP", "ACME", "FERRAGENS", "PRAT 1", "Mercadoria para Revenda", "Ativo", 0, 0, 0, 2, 3, 3, 3});
        // both companies number their movements from M1; M4's line is not counted
        const char* movs[] = {
            "(11, 'M1', 1, 'Entrada', '2024-01-10', 'COMPRA', '100', null, 70)",
            "(12, 'M2', 1, 'Entrada', '2024-02-10', 'AJUSTE', '200', null, null)",
            "(13, 'M3', 1, 'Saída', '2024-03-10', 'VENDA', '300', 50, null)",
            "(14, 'M4', 1, 'Entrada', '2024-03-11', 'ABERTO', '400', null, null)",
            "(21, 'M1', 2, 'Entrada', '2024-01-05', 'COMPRA FILIAL', '500', null, null)",
            "(22, 'M2', 2, 'Saída', '2024-02-01', 'VENDA FILIAL', '600', null, null)",
        };
        // The closing parenthesis is cut off so that the status, the same for all rows, can be
        // added as the last value.
        for (const char* m : movs)
            exec(QStringLiteral("insert into prodmov (idprodmov, codigo, empresa, tipo, data, historico, numeropedido, idvenda, idcompra,"
                                " status) values ")
                 + QString::fromUtf8(m).chopped(1) + QStringLiteral(", 'Concluído')"));
        // The last value is the line's status. M4's 100 pieces have status 1; counted by mistake,
        // they would raise company 1's balance from 11 to 111.
        const char* linhas[] = {"(11, 'M1', 1, 'Entrada', 10, 2)", "(12, 'M2', 1, 'Entrada', 4, 2)", "(13, 'M3', 1, 'Saída', 3, 2)",
                                "(14, 'M4', 1, 'Entrada', 100, 1)", "(21, 'M1', 2, 'Entrada', 6, 2)", "(22, 'M2', 2, 'Saída', 1, 2)"};
        // written last to first, so that they are stored out of the order the card prints them in
        for (auto l = std::rbegin(linhas); l != std::rend(linhas); ++l)
            exec(QStringLiteral("insert into iprodmov (idiprodmov, codigomovimento, empresa, tipo, qtdeent, status, nprod, descricao,"
                                " valor, valortotal) values ")
                 + QString::fromUtf8(*l).chopped(1) + QStringLiteral(", 'K1', 'CABO PP', 2, 2)"));
        // Movement M3 refers to this sale, and both invoices carry its order number, 300. Only the
        // authorised one may appear on the card.
        exec(QStringLiteral("insert into vendas (idvenda, empresa) values (50, 1)"));
        for (const char* n : {"(1, 1, '300', '000123', 1, 'Autorizada')", "(2, 1, '300', '000122', 1, 'Cancelada')"})
            exec(QStringLiteral("insert into notafiscal (idnf, empresa, npedido, numero, serie, status) values ") + QString::fromUtf8(n));
        // Movement M1 of company 1 refers to this purchase, which supplies the document 5544 / A
        // on its line.
        exec(QStringLiteral("insert into compras (idcompra, empresa, nfentrada, nfserie) values (70, 1, '5544', 'A')"));
    }
};

TEST_F(KardexTest, RunningBalanceCoversTheWholeHistoryOfEachCompany)
{
    using F = FiltroKardex;
    // the balances the stock card prints, from its statement's rows
    const auto saldos = [](const std::function<void(F&)>& preenche) {
        // The statement's rows go through saldo_kardex, which works out the balances, before the
        // column is read.
        F f;
        preenche(f);
        return valores_apos(relatorio_kardex(f), QStringLiteral("SALDOQTDE"),
                            [&](QStringList& c, std::vector<QVariantList>& l) { saldo_kardex(f, c, l); });
    };
    const struct
    {
        const char* nome;
        std::function<void(F&)> preenche;
        QStringList valores;
    } casos[] = {
        {"company 1",
         [](F& f) {
             // The balance runs 10, then 10 + 4 = 14, then 14 - 3 = 11.
             f.codigo = QStringLiteral("K1");
             f.empresas = {1};
         },
         {"10", "14", "11"}},
        {"a period hides earlier lines only",
         [](F& f) {
             // The entries of January and February are not shown but still count: the sale of 3 in
             // March shows 11, not -3.
             f.codigo = QStringLiteral("K1");
             f.empresas = {1};
             f.de = QDate(2024, 3, 1);
             f.ate = QDate(2024, 3, 31);
         },
         {"11"}},
        // an empty date box is an open end; the balances still count from the first movement
        {"no first date: every line up to the last date",
         [](F& f) {
             // The March sale falls after the last date, so the card stops at 14.
             f.codigo = QStringLiteral("K1");
             f.empresas = {1};
             f.ate = QDate(2024, 2, 29);
         },
         {"10", "14"}},
        {"no last date: every line from the first date on",
         [](F& f) {
             // January's entry is hidden, yet the first line shown starts from its 10 and gives
             // 14.
             f.codigo = QStringLiteral("K1");
             f.empresas = {1};
             f.de = QDate(2024, 2, 1);
         },
         {"14", "11"}},
        {"two companies sharing codes and numbers",
         [](F& f) {
             // Company 1's lines come first although company 2's start earlier, and the balance
             // begins anew: 6, then 6 - 1 = 5.
             f.codigo = QStringLiteral("K1");
             f.empresas = {1, 2};
         },
         {"10", "14", "11", "6", "5"}},
        {"an apostrophe in the code", [](F& f) { f.codigo = QStringLiteral("K'1"); }, {}},
    };
    for (const auto& c : casos)
        EXPECT_EQ(saldos(c.preenche), c.valores) << c.nome;
    // the last balance of each company is its quantity on hand
    for (const auto& [empresa, saldo] : {std::pair{1, 11.0}, std::pair{2, 5.0}}) {
        // The stock in the database is kept apart from the card's arithmetic, so this ties the two
        // together: inserting the lines took K1 from 0 to 11 and to 5.
        const auto linhas = db::le_linhas(DM->Database, QStringLiteral("select qtdedisp from produtos where nprod = 'K1' and empresa = :e"),
                                          {{QStringLiteral("e"), empresa}});
        ASSERT_EQ(linhas.size(), 1u);
        EXPECT_DOUBLE_EQ(linhas[0].value(QStringLiteral("QTDEDISP")).toDouble(), saldo) << empresa;
    }
}

TEST_F(KardexTest, StockCardPrintsItsInvoicesAndAsksForCompanyAndProduct)
{
    Previas previas(pasta());
    TGeraKardexForm f;
    // Starts without a company, so that the first click meets the first of the two required
    // fields.
    f.defineEmpresa(QString(), QString());
    ASSERT_TRUE(abre(f));
    // The dates stay disabled until the period box is ticked, which happens further down.
    EXPECT_FALSE(achar<ui::DateEdit>(f, "sDateEdit1")->isEnabled());
    // Stands in for the user at the message boxes and records their texts; it has to exist before
    // the first click that brings one up.
    UiScript caixas;
    achar<QPushButton>(f, "sBitBtn1")->click();
    // Filling in the company gets past the first check, so the second click stops at the product.
    // Neither click may open a preview.
    achar<QLineEdit>(f, "sEdit1")->setText(QStringLiteral("1"));
    achar<QPushButton>(f, "sBitBtn1")->click();
    EXPECT_TRUE(previas.docs.empty());
    EXPECT_EQ(caixas.texts(), (QStringList{"Campo \"Empresa\" de preenchimento obrigatório!",
                                           "Campo \"Produto\" de preenchimento obrigatório!"}));

    f.defineEmpresa(QStringLiteral("1, 2"), QStringLiteral("EMPRESA MODELO, FILIAL NORTE"));
    achar<QLineEdit>(f, "sEdit3")->setText(QStringLiteral("1"));
    QTest::keyClick(achar<QLineEdit>(f, "sEdit3"), Qt::Key_Return);
    EXPECT_EQ(achar<QLineEdit>(f, "sEdit3")->text(), QStringLiteral("1")); // several companies: said, nothing looked up
    // Two messages came from the required fields; the third is the answer to Enter with several
    // companies chosen.
    EXPECT_EQ(caixas.messages().size(), 3);
    // With a single company the same text and key do look the product up, and the code found
    // replaces what was typed.
    f.defineEmpresa(QStringLiteral("1"), QStringLiteral("EMPRESA MODELO"));
    QTest::keyClick(achar<QLineEdit>(f, "sEdit3"), Qt::Key_Return);
    EXPECT_EQ(achar<QLineEdit>(f, "sEdit3")->text(), QStringLiteral("A1"));
    achar<QLineEdit>(f, "sEdit3")->setText(QStringLiteral("K1"));
    QTest::keyClick(achar<QLineEdit>(f, "sEdit3"), Qt::Key_Return);
    // Enter on a full code fills in the description, which the card's heading prints below.
    EXPECT_EQ(achar<QLineEdit>(f, "sEdit4")->text(), QStringLiteral("CABO PP"));
    // The product was looked up under one company; going back to two keeps the code, and the card
    // then prints both histories.
    f.defineEmpresa(QStringLiteral("1, 2"), QStringLiteral("EMPRESA MODELO, FILIAL NORTE"));
    achar<QPushButton>(f, "sBitBtn1")->click();
    ASSERT_EQ(previas.docs.size(), 1u);
    QString t = previas.texto();
    // Company 2's January entry comes after company 1's March sale, since each company's history
    // is printed whole. The adjustment has no invoice, so its line goes from the order number
    // straight to the operation.
    EXPECT_TRUE(emOrdem(t, {QStringLiteral("RELATÓRIO KARDEX"), QStringLiteral("PRODUTO: K1 - CABO PP"),
                            QStringLiteral("DATA HISTÓRICO Nº PEDIDO Nº DOC / SERIE OPERAÇÃO QTDE VLR. UNITÁRIO VLR. TOTAL SALDO"),
                            QStringLiteral("10/01/2024 COMPRA 100 5544 / A Entrada 10 R$ 2,00 R$ 2,00 10"),
                            QStringLiteral("10/02/2024 AJUSTE 200 Entrada 4 R$ 2,00 R$ 2,00 14"),
                            QStringLiteral("10/03/2024 VENDA 300 000123 / 1 Saída 3 R$ 2,00 R$ 2,00 11"),
                            QStringLiteral("05/01/2024 COMPRA FILIAL 500 Entrada 6"), QStringLiteral("VENDA FILIAL 600 Saída 1 R$ 2,00 R$ 2,00 5")}))
        << t.toStdString();
    // 000122 is the cancelled invoice of the same order, and ABERTO the movement whose line does
    // not count.
    EXPECT_FALSE(t.contains(QStringLiteral("000122")));
    EXPECT_FALSE(t.contains(QStringLiteral("ABERTO")));

    achar<QCheckBox>(f, "ckData")->setChecked(true);
    achar<ui::DateEdit>(f, "sDateEdit1")->setDate(QDate(2024, 3, 1));
    achar<ui::DateEdit>(f, "sDateEdit2")->setDate(QDate(2024, 3, 31));
    achar<QPushButton>(f, "sBitBtn1")->click();
    t = previas.texto();
    // The balance is still 11, although the lines that lead to it are hidden by the period.
    EXPECT_TRUE(emOrdem(t, {QStringLiteral("Por data de movimentação: 01/03/2024 à 31/03/2024"), QStringLiteral("VENDA 300 000123 / 1 Saída 3 R$ 2,00 R$ 2,00 11")}))
        << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("AJUSTE")));

    // either end left open: the heading says the end that filters
    achar<ui::DateEdit>(f, "sDateEdit1")->setDate({});
    achar<ui::DateEdit>(f, "sDateEdit2")->setDate(QDate(2024, 2, 28));
    achar<QPushButton>(f, "sBitBtn1")->click();
    t = previas.texto();
    EXPECT_TRUE(emOrdem(t, {QStringLiteral("RELATÓRIO KARDEX"), QStringLiteral("Por data de movimentação: à 28/02/2024"),
                            QStringLiteral("PRODUTO: K1 - CABO PP"), QStringLiteral("AJUSTE")}))
        << t.toStdString();
    // The sale of 10 March lies after the last date, so its invoice must be gone.
    EXPECT_FALSE(t.contains(QStringLiteral("000123")));
    achar<ui::DateEdit>(f, "sDateEdit1")->setDate(QDate(2024, 3, 1));
    achar<ui::DateEdit>(f, "sDateEdit2")->setDate({});
    achar<QPushButton>(f, "sBitBtn1")->click();
    t = previas.texto();
    EXPECT_TRUE(emOrdem(t, {QStringLiteral("Por data de movimentação: 01/03/2024 à"), QStringLiteral("000123")})) << t.toStdString();
    // The adjustment of 10 February comes before the first date; with no last date the sale of
    // March is still listed.
    EXPECT_FALSE(t.contains(QStringLiteral("AJUSTE")));
}

// A sale billed on an NF-e and an NFC-e lists its exit once per invoice and moves the balance
// once; every later balance of the product follows, on the rows and on the printed card. A
// period typed backwards is refused: the balances run from the first movement ever.
TEST_F(KardexTest, ASaleWithTwoInvoicesMovesTheBalanceOnce)
{
    // A product of its own keeps this history apart from K1's, whose balances the other tests
    // count on.
    produto({1, "000005", "LUVA", "ACME", "FERRAGENS", "PRAT 1", "Mercadoria para Revenda", "Ativo", 0, 0, 0, 2, 3, 3, 3});
    const char* movs[] = {"(31, 'M31', 1, 'Entrada', '2024-05-01', 'COMPRA LUVA', '701', null)",
                          "(32, 'M32', 1, 'Entrada', '2024-05-02', 'AJUSTE LUVA', '702', null)",
                          "(33, 'M33', 1, 'Saída', '2024-05-03', 'VENDA LUVA', '703', 51)",
                          "(34, 'M34', 1, 'Saída', '2024-05-04', 'BAIXA LUVA', '704', null)"};
    // M33 is the only movement tied to a sale, number 51, which gets the two invoices below.
    for (const char* m : movs)
        exec(QStringLiteral("insert into prodmov (idprodmov, codigo, empresa, tipo, data, historico, numeropedido, idvenda, status)"
                            " values ")
             + QString::fromUtf8(m).chopped(1) + QStringLiteral(", 'Concluído')"));
    for (const char* l : {"(31, 'M31', 1, 'Entrada', 10, 2)", "(32, 'M32', 1, 'Entrada', 4, 2)", "(33, 'M33', 1, 'Saída', 3, 2)",
                          "(34, 'M34', 1, 'Saída', 1, 2)"})
        exec(QStringLiteral("insert into iprodmov (idiprodmov, codigomovimento, empresa, tipo, qtdeent, status, nprod, descricao,"
                            " valor, valortotal) values ")
             + QString::fromUtf8(l).chopped(1) + QStringLiteral(", '000005', 'LUVA', 2, 2)"));
    exec(QStringLiteral("insert into vendas (idvenda, empresa) values (51, 1)"));
    // Both invoices carry order number 703 and differ in number, series and model, so the sale's
    // line joins to two rows.
    for (const char* n : {"(3, 1, '703', '000200', 1, '55', 'Enviada')", "(4, 1, '703', '000201', 2, '65', 'Enviada')"})
        exec(QStringLiteral("insert into notafiscal (idnf, empresa, npedido, numero, serie, modelo, status) values ") + QString::fromUtf8(n));

    using F = FiltroKardex;
    const auto saldos = [](const QDate& de, const QDate& ate) {
        F f;
        f.codigo = QStringLiteral("000005");
        f.empresas = {1};
        f.de = de;
        f.ate = ate;
        return valores_apos(relatorio_kardex(f), QStringLiteral("SALDOQTDE"),
                            [&](QStringList& c, std::vector<QVariantList>& l) { saldo_kardex(f, c, l); });
    };
    // The sale takes 14 to 11, its second row repeats 11, and the last exit gives 10. Counted once
    // per invoice, the sale would have led to 8 and then 7.
    EXPECT_EQ(saldos({}, {}), (QStringList{"10", "14", "11", "11", "10"}));
    // The period begins at the sale, so the balance before it, 14, comes from hidden lines, and
    // the repeated row must not move it here either.
    EXPECT_EQ(saldos(QDate(2024, 5, 3), QDate(2024, 5, 4)), (QStringList{"11", "11", "10"}));

    Previas previas(pasta());
    TGeraKardexForm f;
    f.defineEmpresa(QStringLiteral("1"), QStringLiteral("EMPRESA MODELO"));
    ASSERT_TRUE(abre(f));
    achar<QLineEdit>(f, "sEdit3")->setText(QStringLiteral("000005"));
    // The description is set by hand because no Enter is pressed in the code field, so no lookup
    // fills it.
    achar<QLineEdit>(f, "sEdit4")->setText(QStringLiteral("LUVA"));
    achar<QPushButton>(f, "sBitBtn1")->click();
    ASSERT_EQ(previas.docs.size(), 1u);
    const QString t = previas.texto();
    // The invoice number is cut to the part both share, 00020, so that the test does not depend on
    // which invoice prints first; the check after it looks for each one in full.
    EXPECT_TRUE(emOrdem(t, {QStringLiteral("COMPRA LUVA 701 Entrada 10 R$ 2,00 R$ 2,00 10"),
                            QStringLiteral("AJUSTE LUVA 702 Entrada 4 R$ 2,00 R$ 2,00 14"),
                            QStringLiteral("VENDA LUVA 703 00020"), QStringLiteral("Saída 3 R$ 2,00 R$ 2,00 11"),
                            QStringLiteral("VENDA LUVA 703 00020"), QStringLiteral("Saída 3 R$ 2,00 R$ 2,00 11"),
                            QStringLiteral("BAIXA LUVA 704 Saída 1 R$ 2,00 R$ 2,00 10")}))
        << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("000200 / 1")) && t.contains(QStringLiteral("000201 / 2"))) << t.toStdString();

    UiScript caixas;
    achar<QCheckBox>(f, "ckData")->setChecked(true);
    // The first date is one day later than the last. The click must bring up the message and leave
    // the number of previews at one.
    achar<ui::DateEdit>(f, "sDateEdit1")->setDate(QDate(2024, 5, 4));
    achar<ui::DateEdit>(f, "sDateEdit2")->setDate(QDate(2024, 5, 3));
    achar<QPushButton>(f, "sBitBtn1")->click();
    EXPECT_EQ(caixas.texts(), QStringList{QStringLiteral("A data inicial não pode ser maior que a data final.")});
    EXPECT_EQ(previas.docs.size(), 1u);
}

TEST_F(RelEstoqueTest, PriceTableListsTheSettingsTablesAndPrintsTheFirstOfAName)
{
    Previas previas(pasta());
    // With a repeated name the first position wins, which is the column of the first sale price.
    EXPECT_EQ(coluna_tabela_preco({"Varejo", "Varejo", "Especial"}, QStringLiteral("Varejo")), QStringLiteral("PRECOVENDA"));
    config(QStringLiteral("EST_QTDETABPRECOS = 'Trabalhar com 01 tabela de preço'"));
    {
        // The dialog is not opened here: its list is already filled once it is constructed. For
        // that reason the settings are changed before the next dialog is created, unlike in the
        // current stock test.
        TGeraRelEstoqueTabelaForm um;
        EXPECT_EQ(itens_est(um, "cbTabela"), (QStringList{"Varejo"}));
    }
    config(QStringLiteral("EST_QTDETABPRECOS = 'Trabalhar com 02 tabelas de preço', EST_TAB02 = 'Varejo', CASASDEC_PROD = 3"));
    TGeraRelEstoqueTabelaForm f;
    f.defineEmpresa(QStringLiteral("1"), QStringLiteral("EMPRESA MODELO"));
    ASSERT_TRUE(abre(f));
    EXPECT_EQ(itens_est(f, "cbTabela"), (QStringList{"Varejo", "Varejo"}));
    // Chosen by position, since both entries have the same text and a search by text would stop at
    // the first.
    achar<QComboBox>(f, "cbTabela")->setCurrentIndex(1);
    achar<QCheckBox>(f, "ckQtde")->setChecked(true);
    achar<QPushButton>(f, "sBitBtn1")->click();
    ASSERT_EQ(previas.docs.size(), 1u);
    EXPECT_FALSE(previas.docs[0].landscape());
    QString t = previas.texto();
    // The second Varejo is selected, yet the prices are the first table's: 2.50 for A1 and not
    // 2.25, and 4.00 for D4 and not 3.50. The name is what decides the column.
    EXPECT_TRUE(emOrdem(t, {QStringLiteral("Página: 1 / 1"), QStringLiteral("RELATÓRIO DE ESTOQUE - TABELA DE PREÇO"),
                            QStringLiteral("EMP CÓDIGO REFERÊNCIA PRODUTO MARCA GRUPO UN QTDE Varejo"),
                            QStringLiteral("1 A1 REF-A1 ARRUELA ACME FERRAGENS UN 10 R$ 2,500"),
                            QStringLiteral("1 D4 REF-D4 DISCO BOSCH FERRAGENS UN 50 R$ 4,000")}))
        << t.toStdString();
    // B7 has no stock and was left out by ckQtde.
    EXPECT_FALSE(t.contains(QStringLiteral("BROCA")));

    // Ticking these takes columns away: ckSaldo the quantity, ckMarcaGrupo the brand and the
    // group. The code, reference, description, unit and price remain.
    achar<QCheckBox>(f, "ckSaldo")->setChecked(true);
    achar<QCheckBox>(f, "ckMarcaGrupo")->setChecked(true);
    achar<QPushButton>(f, "sBitBtn1")->click();
    t = previas.texto();
    EXPECT_TRUE(emOrdem(t, {QStringLiteral("EMP CÓDIGO REFERÊNCIA PRODUTO UN Varejo"), QStringLiteral("1 A1 REF-A1 ARRUELA UN R$ 2,500")}))
        << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("ACME")));
}
