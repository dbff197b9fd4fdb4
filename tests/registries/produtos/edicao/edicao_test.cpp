/*
 * Tests the mass editing of products at three depths: the arithmetic and cell texts called
 * directly, the run that stores changes called without a screen, and the form driven through its
 * widgets. Form tests follow one path: search, put or type texts into cells, apply, then compare
 * the message boxes and the stored rows. What a run stored is read through a second connection,
 * which sees committed data only, so a pending change never passes for a written one. The
 * fixture's active products are the shared state: sorted by description they are rows 0 to 3,
 * ARRUELA, BUCHA, CABO and DISCO, with costs 8, 0, 4 and 10 from which the expected figures are
 * worked.
 */
#include "core/DM.h"
#include "platform/db/Query.h"
#include "platform/money/Dinheiro.h"
#include "registries/produtos/edicao/UpdateProdForm.h"
#include "registries/produtos/edicao/edicao_produtos.h"
#include "tests/support/DbFixture.h"
#include "tests/support/QtText.h"
#include "tests/support/UiScript.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <set>
#include <tuple>

namespace c = col_edicao;

// ---- the arithmetic and the cells' texts, without a database

TEST(EdicaoProdutosRegras, MarginAndPriceFollowFromTheCostAlone)
{
    enum Digitado { Margem, Preco };
    // The plain cases are cost * (1 + margin / 100) and (price - cost) / cost * 100: 8 with 25 %
    // gives 10, and 9 over 8 gives 12.5 %. The tie cases use a cost of 8000 because one unit over
    // it is 0.0125 %, exactly halfway between 0.012 and 0.013, and the even last digit wins;
    // 8001.08 gives 0.0135 and goes up to 0.014.
    const struct
    {
        const char* nome;
        double custo;
        Digitado digitado;
        double valor;
        double esperado;     // the computed new price or new margin
        const char* texto;   // as the grid shows it with two price decimals
    } casos[] = {
        {"a margin over the cost", 8, Margem, 25, 10, "10,00"},
        {"a price over the cost", 8, Preco, 9, 12.5, "12,500"},
        {"a margin over a zero cost", 0, Margem, 25, 0, "0,00"},
        {"a price over a zero cost", 0, Preco, 9, 0, "0,000"},
        {"a negative cost is no base", -3, Margem, 10, 0, "0,00"},
        {"a price over a negative cost", -3, Preco, 9, 0, "0,000"},
        {"a margin a third", 3, Preco, 4, 33.333, "33,333"},
        {"a price of zero is all the cost lost", 3, Preco, 0, -100, "-100,000"},
        {"a tie goes to the even neighbour, down", 8000, Preco, 8001, 0.012, "0,012"},
        {"a tie goes to the even neighbour, up", 8000, Preco, 8001.08, 0.014, "0,014"},
        {"a negative tie to the even neighbour", 8000, Preco, 7999, -0.012, "-0,012"},
        {"just above a tie rounds up", 8000, Preco, 8001.0001, 0.013, "0,013"},
        {"the shown price rounds its half away from zero", 1, Margem, 0.5, 1.005, "1,01"},
        {"a negative margin", 10, Margem, -15, 8.5, "8,50"},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nome);
        if (k.digitado == Margem) {
            // The price comes back unrounded: a cost of 1 with 0.5 % must give 1.005, and only its
            // text is cut to two decimals. The comparison therefore allows the last few bits of a
            // double to differ.
            const double p = preco_pela_margem(k.custo, k.valor);
            EXPECT_DOUBLE_EQ(p, k.esperado);
            EXPECT_EQ(texto_preco(p, 2), QString::fromUtf8(k.texto));
        } else {
            const double m = margem_pelo_preco(k.custo, k.valor);
            // A margin is rounded inside the function, so it has to be the very double that the
            // literal denotes, with no tolerance: 4 over 3 is 33.333 and not 33.3333...
            EXPECT_EQ(m, k.esperado) << "rounded to three decimals exactly";
            EXPECT_EQ(texto_margem(m), QString::fromUtf8(k.texto));
        }
    }
}

TEST(EdicaoProdutosRegras, CellsShowAndReadNumbersTheBrazilianWay)
{
    // The same value goes through both formatters. The price form groups thousands and pads to the
    // asked decimals, the plain form does neither: 1234.5 is "1.234,50" in one and "1234,5" in the
    // other. A missing value also splits them, into "0,00" and an empty text.
    const struct
    {
        QVariant v;
        int casas;
        const char* preco;
        const char* simples;
    } mostrados[] = {
        {1234.5, 2, "1.234,50", "1234,5"},
        {1234.5, 3, "1.234,500", "1234,5"},
        {0.123456, 6, "0,123456", "0,123456"},
        {1234567.891, 1, "1.234.567,9", "1234567,891"},
        {12.0, 0, "12", "12"},     // a setting outside 1..6 shows the plain form
        {1.5, 7, "1,5", "1,5"},
        {QVariant(), 2, "0,00", ""}, // no value
        {-2.675, 2, "-2,68", "-2,675"},
    };
    for (const auto& m : mostrados) {
        SCOPED_TRACE(m.preco);
        // The half is judged on the decimal figure: -2.675 must show -2,68 although the double
        // nearest to it lies slightly closer to zero than the half.
        EXPECT_EQ(texto_preco(m.v, m.casas), QString::fromUtf8(m.preco));
        EXPECT_EQ(texto_numero(m.v), QString::fromUtf8(m.simples));
    }
    // Qt's default number formatting would write 1e+06 here, which a user could not edit as a
    // plain figure.
    EXPECT_EQ(texto_numero(1e6), QStringLiteral("1000000")) << "no exponent";
    EXPECT_EQ(texto_margem(QVariant()), QStringLiteral("0,000"));

    // A single point is read by what surrounds it. "1.5" is a decimal because a group needs three
    // digits, "1.500" is one thousand five hundred, and "0.250" is a quarter because no grouped
    // number starts with a lone zero. "0.250.000" fits neither reading and gives no value.
    const struct
    {
        const char* texto;
        std::optional<double> valor, quantidade;
    } lidos[] = {
        // every number cell reads as every number box does
        {"1.234,56", 1234.56, 1234.56},
        {"12,5", 12.5, 12.5},
        {"-3", -3.0, -3.0},
        {"1.5", 1.5, 1.5},
        {"0.250", 0.25, 0.25},
        {"1.500", 1500.0, 1500.0},
        {"0.250.000", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {",", std::nullopt, std::nullopt},
        {"-", std::nullopt, std::nullopt},
        {"1,2,3", std::nullopt, std::nullopt},
        {"abc", std::nullopt, std::nullopt},
        {"inf", std::nullopt, std::nullopt},
    };
    for (const auto& l : lidos) {
        SCOPED_TRACE(l.texto);
        // Comparing optionals checks that a value is present as well as what it is, so an empty or
        // broken text must give no value and may not pass as 0.
        EXPECT_EQ(le_valor(QString::fromUtf8(l.texto)), l.valor);
        // Quantities are held to the same table as values: a text may not mean one number in a
        // price cell and another in a stock cell.
        EXPECT_EQ(le_quantidade(QString::fromUtf8(l.texto)), l.quantidade);
    }
}

// A row read again over a new cost: of each table's pair the cell typed last stays and the other is
// worked out from the cost now; a cost of 0 or less works out 0; a pair never typed keeps its texts.
TEST(EdicaoProdutosRegras, AfterTheReReadTheCellWorkedOutFollowsTheNewCost)
{
    // The product as the search found it, with a cost of 8. The pairs below are consistent with
    // that cost: a price of 16 is 100 % over 8, and a margin of 50 % makes 12.
    ProdutoEdicao antes;
    antes.nprod = QStringLiteral("001");
    antes.descricao = QStringLiteral("ARRUELA");
    antes.precocusto = 8.0;
    // With a new cost of 10 a typed price of 16 gives a margin of 60 %, and a typed margin of 50 %
    // gives a price of 15. With a cost of 0 or -1 the derived cell becomes zero while the typed
    // one keeps its text.
    const struct
    {
        const char* nome;
        double custo;
        Digitada digitada;
        const char *margem, *preco;       // the pair as the grid held it
        const char *novaMargem, *novoPreco; // the pair after the re-read
    } casos[] = {
        {"a typed price", 10, Digitada::Preco, "100,000", "16,00", "60,000", "16,00"},
        {"a typed margin", 10, Digitada::Margem, "50,000", "12,00", "50,000", "15,00"},
        {"a price over a zero cost", 0, Digitada::Preco, "100,000", "16,00", "0,000", "16,00"},
        {"a margin over a negative cost", -1, Digitada::Margem, "50,000", "12,00", "50,000", "0,00"},
        {"a pair not typed by keys is kept", 10, Digitada::Nenhuma, "50,000", "12,00", "50,000", "12,00"},
        {"a typed cell left empty works nothing out", 10, Digitada::Margem, "", "12,00", "", "12,00"},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nome);
        ProdutoEdicao agora = antes;
        // The cost is the single difference between the two readings, so any other cell that moved
        // would be the fault of the merge.
        agora.precocusto = k.custo;
        QStringList celulas = celulas_edicao(antes, 1, 2);
        // All three tables start with identical texts, so a merge that touched the wrong table
        // would show up in tables 1 and 3.
        for (int t = 1; t <= 3; ++t) {
            celulas[c::novaMargem(t)] = QString::fromUtf8(k.margem);
            celulas[c::novoPreco(t)] = QString::fromUtf8(k.preco);
        }
        // the second table only: the others hold the same texts, typed by no key
        const QStringList r = celulas_relidas(antes, agora, celulas, 2, {Digitada::Nenhuma, k.digitada, Digitada::Nenhuma});
        // Margin and price are joined with a bar so that one failed comparison prints the whole
        // pair.
        EXPECT_EQ(r[c::novaMargem(2)] + u'|' + r[c::novoPreco(2)], QString::fromUtf8(k.novaMargem) + u'|' + QString::fromUtf8(k.novoPreco));
        // One cell from each neighbouring table is enough here: table 1 would betray a recomputed
        // margin and table 3 a recomputed price.
        EXPECT_EQ(r[c::novaMargem(1)] + u'|' + r[c::novoPreco(3)], QString::fromUtf8(k.margem) + u'|' + QString::fromUtf8(k.preco));
        // The cost cell was not edited, so it takes the value read now and not the one the grid
        // held.
        EXPECT_EQ(r[c::PrecoCusto], texto_preco(k.custo, 2));
    }
}

// ---- the screen and its run on a database

namespace {

// Runs a statement on the program's own connection and leaves it uncommitted. The caller has to
// commit before another terminal can see the change.
void exec(const QString& sql, const QVariantHash& p = {})
{
    db::execute(DM->Database, sql, p);
}

// The connection is a parameter so that the same helper reads either through the program's own
// session or through a second terminal.
QVariant valor_edicao(db::Database& base, const QString& sql, const QVariantHash& p = {})
{
    return db::scalar(base, sql, p);
}

// Fetches every row before the query goes out of scope, so the result can be indexed and compared
// freely afterwards.
std::vector<db::Row> linhas(db::Database& base, const QString& sql)
{
    db::Query q(base, sql);
    q.open();
    return q.fetchAll();
}

// The lookup goes by object name and gives null if no table has it. The helpers below use the
// pointer straight away, so the name here and the one the form sets must stay equal.
QTableWidget* grade(QWidget& f)
{
    return f.findChild<QTableWidget*>(QStringLiteral("AdvStringGrid1"));
}

// A cell without an item reads as an empty text, so an expectation of "" does not tell an empty
// item from a missing one.
QString celula(QWidget& f, int linha, int coluna)
{
    const QTableWidgetItem* i = grade(f)->item(linha, coluna);
    return i ? i->text() : QString();
}

// A value the user leaves in a cell (typed and confirmed).
void poe(QWidget& f, int linha, int coluna, const QString& texto)
{
    // Sets the item directly, past the editor and its key events. Tests that fill a margin or
    // price this way therefore write both cells of the pair themselves. The item must already
    // exist, as there is no null check.
    grade(f)->item(linha, coluna)->setText(texto);
}

// Types into a cell through its editor, key by key, and leaves the editor open.
QWidget* digita(QWidget& f, int linha, int coluna, const QString& texto)
{
    // Tests that type this way show the form first. The recomputation of the other cell is
    // expected while the editor is still open, before the text is committed to the item.
    QTableWidget* g = grade(f);
    g->setCurrentCell(linha, coluna);
    g->editItem(g->item(linha, coluna));
    // For a cell being edited, indexWidget gives the open editor, which is the widget the keys
    // have to reach.
    auto* e = qobject_cast<QLineEdit*>(g->indexWidget(g->model()->index(linha, coluna)));
    EXPECT_NE(e, nullptr);
    // EXPECT_NE records the failure but lets the function run on, so the null pointer has to be
    // caught separately before it is used.
    if (!e)
        return nullptr;
    // Selecting and deleting first makes the typed text replace the old one. The characters then
    // arrive one at a time, so the form also sees each half-typed number on the way.
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Backspace);
    QTest::keyClicks(e, texto);
    return e;
}

} // namespace

// Company 1: four active products (listed by description), an inactive one and an old movement
// numbered 000041; company 2 holds its own product of code 001.
class EdicaoProdutosTest : public DmTest
{
protected:
    // Order matters: the base class prepares the connection, the settings and products are written
    // and committed, and the company is opened last, when its settings are already in place.
    void SetUp() override
    {
        DmTest::SetUp();
        // A fatal assertion in the base SetUp returns from that function only. Without this check
        // the inserts below would run on a fixture that was never completed.
        if (HasFatalFailure())
            return;
        // Two price decimals and three tables are the starting point for every test of the class.
        // A test that needs other settings updates them, commits and opens the company again
        // before it builds a form.
        exec(QStringLiteral("update config set casasdec_prod = 2, est_tab01 = 'Varejo', est_tab02 = 'Atacado', est_tab03 = 'Especial',"
                            " est_qtdetabprecos = 'Trabalhar com 03 tabelas de preço' where empresa = 1"));
        // Each row has a part to play: BUCHA has a cost of 0, so no margin can be worked from it;
        // CABO is not counted in stock; BROCA is inactive and must stay out of the list; company 2
        // repeats code 001, which shows whether statements are limited to one company.
        const struct
        {
            int id, empresa;
            const char *nprod, *descricao, *grupo, *controla, *situacao;
            double custo, margem, preco, qtde;
        } ps[] = {
            {1, 1, "001", "ARRUELA LISA 1/4", "FIXACAO", "Sim", "Ativo", 8, 12.5, 9, 10},
            {2, 1, "002", "BUCHA 100% NYLON", "FIXACAO", "Sim", "Ativo", 0, 30, 5, 5},
            {3, 1, "003", "CABO PP 2X1", "ELETRICA", "Não", "Ativo", 4, 50, 6, 3},
            {4, 1, "004", "DISCO DE CORTE", "ABRASIVOS", "Sim", "Ativo", 10, 20, 12, 7},
            {5, 1, "005", "BROCA ANTIGA", "FIXACAO", "Sim", "Inativo", 2, 10, 2.2, 1},
            {6, 2, "001", "ARRUELA DA FILIAL", "FIXACAO", "Sim", "Ativo", 8, 12.5, 9, 4},
        };
        // The margin and price parameters are each used twice, so tables 1 and 2 start equal.
        // Table 3 is left unset and the grid shows it as zero. Every product starts with a minimum
        // quantity of 2 and no change date, which is what later checks for an untouched row rely
        // on.
        for (const auto& p : ps)
            exec(QStringLiteral("insert into produtos (idproduto, empresa, nprod, descricao, grupo, controlaestoque, situacao,"
                                " precocusto, plucro, precovenda, plucro2, precovenda2, qtdedisp, marca, ncmsh, csticms, qtdemin)"
                                " values (:id, :e, :n, :d, :g, :c, :s, :custo, :m, :p, :m, :p, :q, 'ACME', '73182100', '00', 2)"),
                 {{QStringLiteral("id"), p.id}, {QStringLiteral("e"), p.empresa}, {QStringLiteral("n"), QString::fromUtf8(p.nprod)},
                  {QStringLiteral("d"), QString::fromUtf8(p.descricao)}, {QStringLiteral("g"), QString::fromUtf8(p.grupo)},
                  {QStringLiteral("c"), QString::fromUtf8(p.controla)}, {QStringLiteral("s"), QString::fromUtf8(p.situacao)},
                  {QStringLiteral("custo"), p.custo}, {QStringLiteral("m"), p.margem}, {QStringLiteral("p"), p.preco},
                  {QStringLiteral("q"), p.qtde}});
        // Gives the company a highest movement number of 000041, so the first adjustment a run
        // makes has to be 000042. The id 900 lets a query leave this movement out.
        exec(QStringLiteral("insert into prodmov (idprodmov, codigo, tipo, historico, data, empresa, status)"
                            " values (900, '000041', 'Entrada', 'Entrada de Mercadoria', '2026-01-05', 1, 'Concluído')"));
        // The second terminals of the tests see committed rows only, so without this commit they
        // would find no products.
        DM->Transaction().commitRetaining();
        DM->abre_empresa(1);
    }

    // A product's column as committed (seen from another terminal).
    QVariant produto(db::Database& base, const char* coluna, const char* nprod, int empresa = 1)
    {
        // A column name cannot be a bound parameter, so it is placed into the statement, and
        // callers pass literals from this file. The code and the company are values and are bound.
        return valor_edicao(base, QStringLiteral("select %1 from produtos where nprod = :n and empresa = :e").arg(QLatin1String(coluna)),
                     {{QStringLiteral("n"), QString::fromLatin1(nprod)}, {QStringLiteral("e"), empresa}});
    }
};

TEST_F(EdicaoProdutosTest, TheSearchListsActiveProductsByDescriptionWithBoundFilters)
{
    // "cor" finds DISCO DE CORTE, so the description matches anywhere in the text and without
    // regard to case. "_" must find nothing: taken as a LIKE wildcard it would match every
    // product. ELETRICA with "arruela" finds nothing because both filters must hold at once.
    const struct
    {
        const char* grupo;
        const char* descricao;
        std::vector<const char*> codigos;
    } casos[] = {
        {"", "", {"001", "002", "003", "004"}},
        {"FIXACAO", "", {"001", "002"}},
        {"", "cor", {"004"}},
        {"", "100%", {"002"}},           // the typed text matches literally
        {"", "_", {}},
        {"", "' or ''='", {}},           // quotes are a value, never SQL
        {"ELETRICA", "arruela", {}},
        {"' or 1=1 --", "", {}},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.descricao);
        QStringList esperado, achado;
        for (const char* e : k.codigos)
            esperado << QString::fromLatin1(e);
        for (const ProdutoEdicao& p : produtos_edicao(DM->Database, 1, QString::fromUtf8(k.grupo), QString::fromUtf8(k.descricao)))
            achado << p.nprod;
        // The lists are compared in order, so this checks the sorting by description as well as
        // the selection.
        EXPECT_EQ(achado, esperado);
    }
}

TEST_F(EdicaoProdutosTest, TheGridShowsTheTablesOfTheSettingsAndTheRowsAsListed)
{
    // With two tables configured, the third one's columns must disappear while the column numbers
    // of all the others stay the same.
    exec(QStringLiteral("update config set est_qtdetabprecos = 'Trabalhar com 02 tabelas de preço' where empresa = 1"));
    DM->Transaction().commitRetaining();
    DM->abre_empresa(1);
    UiScript caixas;
    TUpdateProdForm f;
    f.show();
    QTableWidget* g = grade(f);
    // The column count does not depend on the number of tables; unused tables are hidden, not
    // removed. The test stops here on a mismatch because the loops below index all 27 columns.
    ASSERT_EQ(g->columnCount(), 27);
    EXPECT_EQ(g->horizontalHeaderItem(c::preco(1))->text(), QStringLiteral("Varejo (Atual)"));
    EXPECT_EQ(g->horizontalHeaderItem(c::novoPreco(2))->text(), QStringLiteral("Atacado (NOVO)"));
    // Each table takes four columns: current margin, current price, new margin, new price. Table 1
    // starts at 9, table 2 at 13 and table 3 at 17, so 17 to 20 are the ones to hide.
    for (int col = 0; col < 27; ++col)
        EXPECT_EQ(g->isColumnHidden(col), col >= 17 && col <= 20) << col;
    auto* tabela = f.findChild<QComboBox*>(QStringLiteral("sComboBox1"));
    // The choice of table offers only the configured ones, so a preview cannot fill hidden
    // columns. The assertion also protects the access to index 1 that follows.
    ASSERT_EQ(tabela->count(), 2);
    EXPECT_EQ(tabela->itemText(1), QStringLiteral("Atacado"));
    auto* grupo = f.findChild<QComboBox*>(QStringLiteral("sComboBox4"));
    EXPECT_EQ(grupo->itemText(0), QString()) << "the empty choice first";

    f.pesquisa();
    ASSERT_EQ(g->rowCount(), 4);
    // The row of ARRUELA, column by column. The current margins carry a percent sign and three
    // decimals, prices two, and the new cells start empty, which is how a run tells an untouched
    // cell from a typed one.
    const QStringList primeira = {"1", "001", "", "ARRUELA LISA 1/4", "FIXACAO", "73182100", "", "0,00", "8,00", "12,500 %",
                                  "9,00", "", "", "12,500 %", "9,00", "", "", "0,000 %", "0,00", "", "", "ACME", "00", "",
                                  "2", "10", ""};
    for (int col = 0; col < 27; ++col)
        EXPECT_EQ(celula(f, 0, col), primeira[col]) << col;
    // The flags on the items must agree with c::editavel for every column, hidden ones included,
    // so that the rule is kept in one place.
    for (int col = 0; col < 27; ++col)
        EXPECT_EQ(bool(g->item(0, col)->flags() & Qt::ItemIsEditable), c::editavel(col)) << col;

    f.findChild<QLineEdit*>(QStringLiteral("sEdit1"))->setText(QStringLiteral("nada disso"));
    f.pesquisa();
    EXPECT_EQ(g->rowCount(), 1) << "one empty row when nothing is found";
    EXPECT_EQ(celula(f, 0, c::Codigo), QString());
}

TEST_F(EdicaoProdutosTest, TypingAMarginOrAPriceRecomputesTheOtherAndPreviewFillsTheChosenTable)
{
    UiScript caixas;
    TUpdateProdForm f;
    f.show();
    f.pesquisa();
    // The expectations follow a cost of 8: 25 % makes 10,00, and then typing 9 over it turns the
    // margin into 12,500. The cell typed last decides which of the two is recomputed.
    digita(f, 0, c::novaMargem(1), QStringLiteral("25"));
    EXPECT_EQ(celula(f, 0, c::novoPreco(1)), QStringLiteral("10,00"));
    digita(f, 0, c::novoPreco(1), QStringLiteral("9"));
    EXPECT_EQ(celula(f, 0, c::novaMargem(1)), QStringLiteral("12,500"));
    // "1.000" is one thousand, so the margin is (1000 - 8) / 8 = 124 times the cost, or 12400 %.
    // Read as the number one it would have been negative.
    digita(f, 0, c::novoPreco(2), QStringLiteral("1.000"));
    EXPECT_EQ(celula(f, 0, c::novaMargem(2)), QStringLiteral("12400,000")) << "a price cell reads its grouping";
    digita(f, 0, c::novoPreco(3), QStringLiteral(","));
    EXPECT_EQ(celula(f, 0, c::novaMargem(3)), QString()) << "not yet a number: nothing moves, no box while typing";
    digita(f, 1, c::novaMargem(1), QStringLiteral("40")); // cost 0
    EXPECT_EQ(celula(f, 1, c::novoPreco(1)), QStringLiteral("0,00"));
    // No box may have opened during all this typing, including the lone comma and the product
    // without cost, or the user would be interrupted in the middle of a number.
    EXPECT_TRUE(caixas.texts().isEmpty()) << caixas.texts().join(u'\n').toStdString();

    // the preview: every row with a description, the chosen table only
    poe(f, 3, c::Descricao, QString());
    f.findChild<QDoubleSpinBox*>(QStringLiteral("AdvEdit1"))->setValue(10);
    // The list counts from 0, so index 1 is table 2, the table that already holds the 1.000 typed
    // above. The preview has to overwrite it.
    f.findChild<QComboBox*>(QStringLiteral("sComboBox1"))->setCurrentIndex(1);
    f.visualiza();
    // 10 % over the costs 8, 0 and 4 gives 8,80, 0,00 and 4,40. The product without cost still
    // receives the margin, and the row whose description was cleared is skipped and stays empty.
    const QString margens[] = {"10,000", "10,000", "10,000", ""};
    const QString precos[] = {"8,80", "0,00", "4,40", ""};
    for (int l = 0; l < 4; ++l) {
        EXPECT_EQ(celula(f, l, c::novaMargem(2)), margens[l]) << l;
        EXPECT_EQ(celula(f, l, c::novoPreco(2)), precos[l]) << l;
    }
    EXPECT_EQ(celula(f, 2, c::novoPreco(1)), QString()) << "the other tables stay";
    // "Aplicar Margem:" typed with a point reads as every number box does: a quarter per cent
    auto* margem = f.findChild<QDoubleSpinBox*>(QStringLiteral("AdvEdit1"));
    // Keys are used in place of setValue because the reading of the typed text is what is being
    // tested. A quarter per cent over 8 is 8,02, while 250 % would have given 28,00.
    margem->setFocus();
    margem->selectAll();
    QTest::keyClicks(margem, QStringLiteral("0.250"));
    f.visualiza();
    EXPECT_EQ(celula(f, 0, c::novaMargem(2)), QStringLiteral("0,250"));
    EXPECT_EQ(celula(f, 0, c::novoPreco(2)), QStringLiteral("8,02"));
    // A change date is set when a run writes a product, so none on any product shows that typing
    // and previewing stored nothing.
    auto outro = segundoTerminal();
    EXPECT_EQ(valor_edicao(*outro, QStringLiteral("select count(*) from produtos where dataalt is not null")).toInt(), 0) << "nothing written";
}

TEST_F(EdicaoProdutosTest, ApplyWritesTheRowsChangedAndMakesTheStockChangesOneAdjustment)
{
    UiScript caixas;
    TUpdateProdForm f;
    f.show();
    f.pesquisa();
    ASSERT_EQ(grade(f)->rowCount(), 4);
    // The editor is left open on purpose: applying has to pick up the value still being edited, as
    // when the user clicks the button straight after typing.
    digita(f, 0, c::novaMargem(1), QStringLiteral("25"));      // ARRUELA: price 10,00, its editor still open
    poe(f, 0, c::NovaQtde, QStringLiteral("12,5"));            // +2,5
    // Both cells of the pair are filled, yet the run must ignore them because a product with a
    // cost of 0 keeps its stored prices.
    poe(f, 1, c::novoPreco(1), QStringLiteral("9"));           // BUCHA: cost 0, its prices stay
    poe(f, 1, c::novaMargem(1), QStringLiteral("0,000"));
    // A count equal to the stock still becomes a line of the adjustment, with quantity 0. Only an
    // empty count cell leaves the product out of it.
    poe(f, 1, c::NovaQtde, QStringLiteral("5"));               // unchanged: an exit of 0
    poe(f, 2, c::NovaQtde, QStringLiteral("1"));               // CABO, not counted in stock: -2
    poe(f, 2, c::QtdeMin, QString());                          // an empty minimum stores none
    poe(f, 3, c::Descricao, QStringLiteral("DISCO DE CORTE D'AÇO"));
    poe(f, 3, c::Ncm, QStringLiteral("84'67"));                // values are bound, quotes and all
    poe(f, 3, c::Cest, QStringLiteral("0'1"));
    poe(f, 3, c::Cst, QStringLiteral("060"));
    poe(f, 3, c::Marca, QStringLiteral("D'OESTE"));
    poe(f, 3, c::FatConversao, QStringLiteral("2,5"));
    // The cost is 10, so 15 goes with a margin of 50 %. Table 1 of the same row is left empty, and
    // its stored price of 12 must survive.
    poe(f, 3, c::novoPreco(2), QStringLiteral("15"));
    poe(f, 3, c::novaMargem(2), QStringLiteral("50,000"));
    // a price typed with a point reads as every number box reads it: a quarter, not 250
    digita(f, 3, c::novoPreco(3), QStringLiteral("0.250"));
    EXPECT_EQ(celula(f, 3, c::novaMargem(3)), QStringLiteral("-97,500"));

    f.aplica();
    // The confirmation comes first and the result second, and nothing else may open. The later
    // checks index the messages, so a wrong count stops the test here.
    ASSERT_EQ(caixas.texts(), (QStringList{QStringLiteral("Confirma atualização dos produtos?"),
                                           QStringLiteral("Atualização ocorrida com sucesso.")}));
    EXPECT_EQ(caixas.messages()[0].title, QStringLiteral("ATENÇÃO"));
    EXPECT_EQ(caixas.messages()[1].title, QStringLiteral("OK"));
    // The progress counts every listed row, whether or not it had something to write.
    EXPECT_EQ(f.findChild<QLabel*>(QStringLiteral("sLabel3"))->text(), QStringLiteral("Progresso: 4 de 4"));

    // Opened after the run, so that it reads what the run committed.
    auto outro = segundoTerminal(); // what is committed
    const QDate hoje = QDate::currentDate();
    // ARRUELA has a new price, CABO a cleared minimum quantity and DISCO several new columns. For
    // CABO the cleared minimum is what earns the date, since its count changes no column.
    for (const char* n : {"001", "003", "004"})
        EXPECT_EQ(produto(*outro, "dataalt", n).toDate(), hoje) << n << ": a row with a cell changed";
    EXPECT_TRUE(produto(*outro, "dataalt", "002").isNull()) << "a count and prices its cost of 0 ignores change no column";
    EXPECT_TRUE(produto(*outro, "dataalt", "005").isNull()) << "an inactive product is not listed";
    EXPECT_TRUE(produto(*outro, "dataalt", "001", 2).isNull()) << "another company's product of the same code";
    EXPECT_EQ(produto(*outro, "precovenda", "001").toDouble(), 10);
    EXPECT_EQ(produto(*outro, "plucro", "001").toDouble(), 25);
    EXPECT_EQ(produto(*outro, "precovenda2", "001").toDouble(), 9) << "a table without a new price keeps its price";
    EXPECT_EQ(produto(*outro, "precovenda", "002").toDouble(), 5) << "cost 0: prices never change";
    EXPECT_EQ(produto(*outro, "plucro", "002").toDouble(), 30);
    EXPECT_TRUE(produto(*outro, "qtdemin", "003").isNull());
    // The untouched minimum of DISCO keeps its 2, in contrast with CABO above, whose cell was
    // emptied by the user.
    EXPECT_EQ(produto(*outro, "qtdemin", "004").toDouble(), 2);
    EXPECT_EQ(produto(*outro, "descricao", "004").toString(), QStringLiteral("DISCO DE CORTE D'AÇO"));
    EXPECT_EQ(produto(*outro, "ncmsh", "004").toString(), QStringLiteral("84'67"));
    EXPECT_EQ(produto(*outro, "cest", "004").toString(), QStringLiteral("0'1"));
    EXPECT_EQ(produto(*outro, "csticms", "004").toString(), QStringLiteral("060"));
    EXPECT_EQ(produto(*outro, "marca", "004").toString(), QStringLiteral("D'OESTE"));
    EXPECT_EQ(produto(*outro, "fatconversao", "004").toDouble(), 2.5);
    EXPECT_EQ(produto(*outro, "precovenda2", "004").toDouble(), 15);
    EXPECT_EQ(produto(*outro, "plucro2", "004").toDouble(), 50);
    EXPECT_EQ(produto(*outro, "precovenda", "004").toDouble(), 12);
    EXPECT_EQ(produto(*outro, "precovenda3", "004").toDouble(), 0.25);
    EXPECT_EQ(produto(*outro, "plucro3", "004").toDouble(), -97.5);

    // one adjustment, numbered after the company's highest movement, its items the stock changes
    const auto cab = linhas(*outro, QStringLiteral("select codigo, tipo, historico, data, qtdeitens, totalitens, status"
                                                   " from prodmov where empresa = 1 and idprodmov <> 900"));
    ASSERT_EQ(cab.size(), 1u);
    EXPECT_EQ(cab[0][0].toString(), QStringLiteral("000042"));
    EXPECT_EQ(cab[0][1].toString(), QStringLiteral("Ent/Saí"));
    EXPECT_EQ(cab[0][2].toString(), QStringLiteral("Acerto de Estoque"));
    EXPECT_EQ(cab[0][3].toDate(), hoje);
    // Three lines come from the three rows with a count: ARRUELA, BUCHA and CABO. DISCO had many
    // cells changed but no count, so it is not part of the movement.
    EXPECT_EQ(cab[0][4].toInt(), 3);
    EXPECT_EQ(cab[0][5].toDouble(), 0);
    EXPECT_EQ(cab[0][6].toString(), QStringLiteral("Concluído"));
    using Item = std::tuple<QString, QString, double, int, double>;
    // The query asks for no order, so the lines are gathered in a set and compared without one.
    std::set<Item> itens;
    for (const auto& r : linhas(*outro, QStringLiteral("select nprod, tipo, qtdeent, status, valor from iprodmov"
                                                       " where empresa = 1 and codigomovimento = '000042'")))
        itens.insert({r[0].toString(), r[1].toString(), r[2].toDouble(), r[3].toInt(), r[4].toDouble()});
    // The quantity is never negative: the direction is in the type and the size in the same column
    // for entries and exits. 12,5 against 10 is an entry of 2.5, and 1 against 3 an exit of 2. The
    // status is 2 for products counted in stock and 1 for CABO, which is not.
    EXPECT_EQ(itens, (std::set<Item>{{"001", "Entrada", 2.5, 2, 0}, {"002", "Saída", 0, 2, 0}, {"003", "Saída", 2, 1, 0}}));
    EXPECT_EQ(produto(*outro, "qtdedisp", "001").toDouble(), 12.5);
    EXPECT_EQ(produto(*outro, "qtdedisp", "002").toDouble(), 5);
    // CABO has its line in the adjustment, but since its stock is not controlled the stored 3
    // stays.
    EXPECT_EQ(produto(*outro, "qtdedisp", "003").toDouble(), 3) << "not counted in stock";
    EXPECT_EQ(produto(*outro, "qtdedisp", "004").toDouble(), 7);

    // the grid lists what was written, so running again moves no stock a second time
    EXPECT_EQ(celula(f, 0, c::QtdeDisp), QStringLiteral("12,5"));
    // After a successful run the count cells are emptied. This is what keeps a second click from
    // adjusting the same stock again.
    EXPECT_EQ(celula(f, 0, c::NovaQtde), QString());
    f.aplica();
    auto depois = segundoTerminal();
    // The two movements are the fixture's own and the one from the first run, so the second run,
    // with nothing left to change, made none.
    EXPECT_EQ(valor_edicao(*depois, QStringLiteral("select count(*) from prodmov where empresa = 1")).toInt(), 2);
    EXPECT_EQ(produto(*depois, "qtdedisp", "001").toDouble(), 12.5);
    EXPECT_EQ(produto(*depois, "precovenda", "001").toDouble(), 10);
}

TEST_F(EdicaoProdutosTest, ACountIsSetAgainstTheStockAtTheRunNotAtTheSearch)
{
    // Calls the search and the run directly, with no form. Company 2 also has an ARRUELA, so a
    // single result shows the company filter at work too.
    const std::vector<ProdutoEdicao> listados = produtos_edicao(DM->Database, 1, QString(), QStringLiteral("ARRUELA"));
    ASSERT_EQ(listados.size(), 1u);
    {
        // another terminal sells 4 of the 10 listed, after the search
        auto outro = segundoTerminal();
        db::execute(*outro, QStringLiteral("update produtos set qtdedisp = 6 where nprod = '001' and empresa = 1"));
        outro->transaction().commit();
    }
    AlteracaoProduto a;
    // The listed product still says a stock of 10. With the new count also 10, a difference taken
    // from the listing would be 0 and hide the sale.
    a.listado = listados[0];
    a.descricao = QStringLiteral("ARRUELA LISA 1/4");
    a.novaQtde = 10;
    const AplicacaoEdicao r = aplica_edicao(DM->Database, 1, QDate(2026, 12, 14), {a});
    EXPECT_EQ(r.itens, 1);
    auto depois = segundoTerminal();
    // The difference is taken from the stock at the time of the run: 10 counted less 6 stored is
    // an entry of 4.
    EXPECT_EQ(linhas(*depois, QStringLiteral("select tipo, qtdeent from iprodmov where empresa = 1 and nprod = '001'")),
              (std::vector<db::Row>{{QStringLiteral("Entrada"), 4.0}}));
    EXPECT_EQ(produto(*depois, "qtdedisp", "001").toDouble(), 10) << "the count is what stands";
    EXPECT_TRUE(produto(*depois, "dataalt", "001").isNull()) << "a count alone writes no column of the product";
}

// Another terminal works on the listed products while the grid is open: the run writes only the
// cells typed, so a column the other terminal changed and this grid did not keeps its value; one
// this grid typed over, a new price over a changed cost or a product deleted refuses the whole run
// naming each, nothing written, and a second run, over the products read again, writes over the
// change knowingly. A sale meanwhile moves the stock without refusing anything.
TEST_F(EdicaoProdutosTest, AnotherTerminalsChangesStayUnlessTypedOverAndThenRefuseTheWholeRun)
{
    // Starts BUCHA with no NCM and no CEST, so that the grid shows empty cells whose stored value
    // is null. An untouched empty cell must not be written back as an empty text.
    exec(QStringLiteral("update produtos set ncmsh = null, cest = null where nprod = '002'"));
    DM->Transaction().commitRetaining();
    UiScript caixas;
    TUpdateProdForm f;
    f.show();
    f.pesquisa();
    auto outro = segundoTerminal();
    // Commits after each statement. The run then sees the change, and no open transaction keeps
    // the product locked against it.
    const auto grava_outro = [&](const char* sql) {
        db::execute(*outro, QString::fromUtf8(sql));
        outro->transaction().commit();
    };
    // the other terminal renames CABO and sets DISCO's NCM and a sale of ARRUELA; this grid types
    // only DISCO's description and ARRUELA's count
    grava_outro("update produtos set descricao = 'CABO PP 2X1,5' where nprod = '003' and empresa = 1");
    grava_outro("update produtos set ncmsh = '84716052' where nprod = '004' and empresa = 1");
    grava_outro("update produtos set qtdedisp = 6 where nprod = '001' and empresa = 1");
    poe(f, 3, c::Descricao, QStringLiteral("DISCO DE CORTE 7"));
    poe(f, 0, c::NovaQtde, QStringLiteral("10"));
    f.aplica();
    // value(1) gives an empty text when the second box never opened, so a missing message fails
    // the comparison and does not stop the program.
    EXPECT_EQ(caixas.texts().value(1), QStringLiteral("Atualização ocorrida com sucesso."));
    // Opens a new terminal for every read, so each value is as committed at that moment. The
    // connection lasts until the end of the expression, long enough for the value to be returned.
    const auto guardado = [&](const char* coluna, const char* nprod) { return produto(*segundoTerminal(), coluna, nprod); };
    EXPECT_EQ(guardado("descricao", "003").toString(), QStringLiteral("CABO PP 2X1,5")) << "a row left as listed is not written";
    EXPECT_TRUE(guardado("dataalt", "003").isNull());
    // Both terminals changed the same product in different columns and both changes are kept: the
    // description from this grid and the NCM from the other one.
    EXPECT_EQ(guardado("descricao", "004").toString() + u' ' + guardado("ncmsh", "004").toString(),
              QStringLiteral("DISCO DE CORTE 7 84716052"));
    EXPECT_TRUE(guardado("ncmsh", "002").isNull() && guardado("cest", "002").isNull()) << "an untouched empty NCM stays none";
    EXPECT_EQ(valor_edicao(*segundoTerminal(), QStringLiteral("select tipo || ' ' || cast(qtdeent as integer) from iprodmov"
                                                              " where nprod = '001' and empresa = 1")).toString(),
              QStringLiteral("Entrada 4")) << "the count set against the stock after the sale";

    // over the products as now listed: the other terminal raises ARRUELA's cost, renames BUCHA and
    // deletes DISCO; this grid types ARRUELA's price, BUCHA's name and NCM, DISCO's count and
    // CABO's minimum
    caixas.clear();
    // Counts the movements of every company; the figure taken before the refused run is the one
    // that must still hold after it and after the next.
    const auto abertos = [&] { return valor_edicao(*segundoTerminal(), QStringLiteral("select count(*) from prodmov")).toInt(); };
    const int movimentos = abertos();
    grava_outro("update produtos set precocusto = 9 where nprod = '001' and empresa = 1");
    grava_outro("update produtos set descricao = 'BUCHA 8MM' where nprod = '002' and empresa = 1");
    grava_outro("delete from produtos where nprod = '004' and empresa = 1");
    // The successful run listed the products again, so this confirms that row 0 is still ARRUELA
    // before anything is typed by row number.
    ASSERT_EQ(celula(f, 0, c::Codigo), QStringLiteral("001"));
    // Worked out from the listed cost of 8, the price is 12 at this point, while the stored cost
    // is already 9. Writing it would store a price that does not match its margin.
    digita(f, 0, c::novaMargem(1), QStringLiteral("50"));
    poe(f, 1, c::Descricao, QStringLiteral("BUCHA 6MM"));
    poe(f, 1, c::Ncm, QStringLiteral("39269090"));
    // CABO has no conflict at all. It is changed here to show that a refusal holds back the good
    // rows together with the bad ones.
    poe(f, 2, c::QtdeMin, QStringLiteral("4"));
    poe(f, 3, c::NovaQtde, QStringLiteral("1"));
    f.aplica();
    ASSERT_EQ(caixas.texts().size(), 2);
    // Each product is named with the caption of the column in conflict. BUCHA is listed for its
    // description alone: its NCM was typed here too, but the other terminal did not touch that
    // one.
    EXPECT_EQ(caixas.texts()[1], QStringLiteral("Outro terminal alterou produtos depois da pesquisa:\nProduto 001 (Preco Custo)\nProduto 002 "
                                                "(Descrição)\nProduto 004 (excluído)\nNada foi gravado. Os produtos foram lidos novamente e "
                                                "o que você digitou continua na grade: confira e aplique novamente para substituir a "
                                                "alteração do outro terminal."));
    EXPECT_EQ(caixas.messages()[1].title, QStringLiteral("ERRO"));
    EXPECT_EQ(guardado("precovenda", "001").toDouble(), 9);
    // The bar followed by nothing means that the NCM typed here was not stored either, although
    // only the description was in conflict.
    EXPECT_EQ(guardado("descricao", "002").toString() + u'|' + guardado("ncmsh", "002").toString(), QStringLiteral("BUCHA 8MM|"));
    EXPECT_EQ(guardado("qtdemin", "003").toDouble(), 2) << "nothing written, not even the rows that were not refused";
    EXPECT_EQ(abertos(), movimentos);

    // the grid keeps what was typed over the products read again; the deleted one is gone
    ASSERT_EQ(grade(f)->rowCount(), 3);
    EXPECT_EQ(celula(f, 0, c::PrecoCusto), QStringLiteral("9,00"));
    // The typed cell keeps its raw text "50" and is not reformatted to "50,000", while the cell
    // beside it is rebuilt: 9 with 50 % is 13,50.
    EXPECT_EQ(celula(f, 0, c::novaMargem(1)), QStringLiteral("50")) << "as typed";
    EXPECT_EQ(celula(f, 0, c::novoPreco(1)), QStringLiteral("13,50")) << "worked out again from the cost now";
    EXPECT_EQ(celula(f, 1, c::Descricao), QStringLiteral("BUCHA 6MM"));
    EXPECT_EQ(celula(f, 2, c::QtdeMin), QStringLiteral("4"));
    EXPECT_EQ(celula(f, 2, c::Numero), QStringLiteral("3"));
    caixas.clear();
    // The second run compares with the products as read after the refusal. The other terminal's
    // values are now the known starting point, so the same typed texts go through.
    f.aplica();
    EXPECT_EQ(caixas.texts().value(1), QStringLiteral("Atualização ocorrida com sucesso."));
    EXPECT_EQ(guardado("precovenda", "001").toDouble(), 13.5) << "written over the other terminal's change, now known";
    EXPECT_EQ(guardado("descricao", "002").toString() + u'|' + guardado("ncmsh", "002").toString(), QStringLiteral("BUCHA 6MM|39269090"));
    EXPECT_EQ(guardado("qtdemin", "003").toDouble(), 4);
    EXPECT_EQ(abertos(), movimentos) << "the deleted product's count made no movement";
    EXPECT_EQ(valor_edicao(*segundoTerminal(), QStringLiteral("select count(*) from iprodmov where nprod = '004'")).toInt(), 0);
}

// Another terminal raises three costs after the search; here a price typed after a margin, a margin
// typed, and a table previewed after a price typed. The run is refused; the grid keeps the cell
// typed last of each pair and works the other out from the new cost, and the second run stores it.
TEST_F(EdicaoProdutosTest, ARunRefusedOverANewCostWorksTheOtherCellOutFromItAgain)
{
    UiScript caixas;
    TUpdateProdForm f;
    f.show();
    f.pesquisa();
    ASSERT_EQ(celula(f, 3, c::Codigo), QStringLiteral("004"));
    // The margin is typed first and the price after it, so the price counts as the user's choice:
    // 16 over a cost of 8 makes the margin 100 %.
    digita(f, 0, c::novaMargem(1), QStringLiteral("50")); // ARRUELA, cost 8
    digita(f, 0, c::novoPreco(1), QStringLiteral("16"));
    EXPECT_EQ(celula(f, 0, c::novaMargem(1)), QStringLiteral("100,000"));
    digita(f, 2, c::novaMargem(1), QStringLiteral("25")); // CABO, cost 4
    EXPECT_EQ(celula(f, 2, c::novoPreco(1)), QStringLiteral("5,00"));
    digita(f, 3, c::novoPreco(2), QStringLiteral("13")); // DISCO, cost 10, then the preview of table 2
    f.findChild<QDoubleSpinBox*>(QStringLiteral("AdvEdit1"))->setValue(10);
    f.findChild<QComboBox*>(QStringLiteral("sComboBox1"))->setCurrentIndex(1);
    // The preview replaces the typed price of 13 with 10 % over the cost of 10, which is 11,00.
    // From here on the margin is the cell to keep, just as if it had been typed last.
    f.visualiza();
    EXPECT_EQ(celula(f, 3, c::novoPreco(2)), QStringLiteral("11,00"));
    auto outro = segundoTerminal();
    // The new costs are 10, 5 and 12, each different from the listed one, so all three products
    // with a new price must be refused.
    for (const auto& [nprod, custo] : {std::pair{"001", 10}, {"003", 5}, {"004", 12}})
        db::execute(*outro, QStringLiteral("update produtos set precocusto = :c where nprod = :n and empresa = 1"),
                    {{QStringLiteral("c"), custo}, {QStringLiteral("n"), QString::fromLatin1(nprod)}});
    outro->transaction().commit();

    f.aplica();
    ASSERT_EQ(caixas.texts().size(), 2);
    EXPECT_TRUE(caixas.texts()[1].startsWith(QStringLiteral("Outro terminal alterou produtos depois da pesquisa:\nProduto 001 (Preco Custo)\n"
                                                             "Produto 003 (Preco Custo)\nProduto 004 (Preco Custo)\nNada foi gravado.")))
        << caixas.texts()[1].toStdString();
    // Worked from the new costs: 16 over 10 is 60 %, 5 with 25 % is 6,25, and 12 with 10 % is
    // 13,20. Typed cells keep their short form, "16" and "25", while cells filled by the program
    // carry all their decimals.
    const struct
    {
        int linha, tabela;
        const char *margem, *preco;
    } relidas[] = {
        {0, 1, "60,000", "16"},  // the price typed last stays
        {2, 1, "25", "6,25"},    // the margin typed
        {3, 2, "10,000", "13,20"}, // the preview's margin
    };
    for (const auto& r : relidas) {
        SCOPED_TRACE(r.linha);
        EXPECT_EQ(celula(f, r.linha, c::novaMargem(r.tabela)), QString::fromLatin1(r.margem));
        EXPECT_EQ(celula(f, r.linha, c::novoPreco(r.tabela)), QString::fromLatin1(r.preco));
    }

    caixas.clear();
    f.aplica();
    EXPECT_EQ(caixas.texts().value(1), QStringLiteral("Atualização ocorrida com sucesso."));
    // What is stored must be the pair shown after the refusal. DISCO is checked in the second
    // table's columns, the one the preview filled.
    const struct
    {
        const char *nprod, *preco, *margem;
        double precoGuardado, margemGuardada;
    } guardados[] = {{"001", "precovenda", "plucro", 16, 60}, {"003", "precovenda", "plucro", 6.25, 25}, {"004", "precovenda2", "plucro2", 13.2, 10}};
    for (const auto& g : guardados) {
        SCOPED_TRACE(g.nprod);
        auto depois = segundoTerminal();
        // A price such as 13.2 has no exact binary form, so the comparison tolerates the last
        // bits.
        EXPECT_DOUBLE_EQ(produto(*depois, g.preco, g.nprod).toDouble(), g.precoGuardado);
        EXPECT_DOUBLE_EQ(produto(*depois, g.margem, g.nprod).toDouble(), g.margemGuardada);
    }
}

TEST_F(EdicaoProdutosTest, AFailureInTheMiddleLeavesNoProductChangedAndNoMovement)
{
    // refusals of the third row, each switched on by its case
    exec(QStringLiteral("create exception e_recusa 'recusado'"));
    // In Firebird a new object can be used once its creation is committed, and the triggers below
    // name this exception.
    DM->Transaction().commitRetaining();
    // The triggers stay quiet until the session variable RECUSA names them. USER_SESSION variables
    // belong to one connection, so the refusal strikes the program's own session and no other
    // terminal.
    exec(QStringLiteral("create trigger t_recusa_produto for produtos active before update as begin"
                        " if (new.nprod = '003' and rdb$get_context('USER_SESSION', 'RECUSA') = 'produto')"
                        " then exception e_recusa; end"));
    exec(QStringLiteral("create trigger t_recusa_item for iprodmov active before insert as begin"
                        " if (new.nprod = '003' and rdb$get_context('USER_SESSION', 'RECUSA') = 'item')"
                        " then exception e_recusa; end"));
    DM->Transaction().commitRetaining();
    // Two failures come from the database in the middle of the writing, and one from a cell that
    // cannot be read. All three must end alike: one error box and nothing stored.
    const struct
    {
        const char* nome;
        const char* recusa;
        const char* qtdeCabo;
        const char* mensagem;
    } casos[] = {
        {"the third product refuses its update", "produto", "1", "recusado"},
        {"the third stock item refuses its line", "item", "1", "recusado"},
        {"a stock cell that is not a number", "", "1..5",
         "'1..5' não é um número válido.\nProduto 003, coluna \"Nova Qtde Disp.\".\nNada foi gravado."},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nome);
        // Each case sets the variable again, replacing what the case before it left. The triggers
        // themselves are created once and stay for the whole loop.
        valor_edicao(DM->Database, QStringLiteral("select rdb$set_context('USER_SESSION', 'RECUSA', :r) from rdb$database"),
              {{QStringLiteral("r"), QString::fromLatin1(k.recusa)}});
        UiScript caixas;
        TUpdateProdForm f;
        f.pesquisa();
        // Row 0 gets a full set of valid changes, so that there is earlier work to undo when the
        // third row fails. The price and margin agree: 11 over 8 is 37.5 %.
        poe(f, 0, c::Descricao, QStringLiteral("ARRUELA NOVA"));
        poe(f, 0, c::novoPreco(1), QStringLiteral("11"));
        poe(f, 0, c::novaMargem(1), QStringLiteral("37,500"));
        poe(f, 0, c::NovaQtde, QStringLiteral("20"));
        poe(f, 2, c::NovaQtde, QString::fromLatin1(k.qtdeCabo));
        // CABO is not counted in stock, so its count alone would not update the product. The
        // changed CST forces that update, without which the product trigger would have no occasion
        // to fire.
        poe(f, 2, c::Cst, QStringLiteral("10"));
        f.aplica();
        ASSERT_EQ(caixas.messages().size(), 2);
        // Looks for the text inside the message, because the database may surround the exception's
        // own words with further details.
        EXPECT_TRUE(caixas.messages()[1].text.contains(QString::fromUtf8(k.mensagem))) << caixas.messages()[1].text.toStdString();
        EXPECT_EQ(caixas.messages()[1].title, QStringLiteral("ERRO"));
        // whatever this terminal commits next, the run left nothing to keep
        DM->Transaction().commitRetaining();
        auto outro = segundoTerminal();
        EXPECT_EQ(valor_edicao(*outro, QStringLiteral("select count(*) from produtos where dataalt is not null")).toInt(), 0);
        EXPECT_EQ(produto(*outro, "descricao", "001").toString(), QStringLiteral("ARRUELA LISA 1/4"));
        EXPECT_EQ(produto(*outro, "precovenda", "001").toDouble(), 9);
        EXPECT_EQ(produto(*outro, "qtdedisp", "001").toDouble(), 10);
        EXPECT_EQ(valor_edicao(*outro, QStringLiteral("select count(*) from prodmov")).toInt(), 1) << "the old movement only";
        // No stock line may remain either, not even those of the rows before the one that failed.
        EXPECT_EQ(valor_edicao(*outro, QStringLiteral("select count(*) from iprodmov")).toInt(), 0);
    }
}

// What no other screen accepts is refused at the cell check, before anything is written and by the
// column's caption; a run that fails however it fails leaves the form working.
TEST_F(EdicaoProdutosTest, FiguresNoOtherScreenAcceptsAreRefusedByCaptionAndTheFormStaysAlive)
{
    // Builds the expected text from reason, product code and caption. The three texts are given to
    // a single arg call, which fills all the places at once, so a percent sign inside one of them
    // is never taken for a place to fill.
    const auto recusa = [](const char* motivo, const char* nprod, const char* coluna) {
        return QStringLiteral("%1\nProduto %2, coluna \"%3\".\nNada foi gravado.")
            .arg(QString::fromUtf8(motivo), QString::fromLatin1(nprod), QString::fromUtf8(coluna));
    };
    // Each case puts one bad text into an otherwise valid grid. The message must quote the text as
    // typed and name the column by its caption, so that the user finds the cell.
    const struct
    {
        const char* nome;
        int linha, coluna;
        const char* texto;
        QString mensagem;
    } casos[] = {
        {"a stock past the limit", 2, c::NovaQtde, "100000000000000000000",
         recusa("'100000000000000000000' passa do limite de 9.223.372.036.854,77.", "003", "Nova Qtde Disp.")},
        {"a stock of 1e15", 2, c::NovaQtde, "1000000000000000",
         recusa("'1000000000000000' passa do limite de 9.223.372.036.854,77.", "003", "Nova Qtde Disp.")},
        {"a minimum quantity past the limit", 1, c::QtdeMin, "100000000000000000000",
         recusa("'100000000000000000000' passa do limite de 9.223.372.036.854,77.", "002", "Qtde Min.")},
        {"a negative minimum quantity", 1, c::QtdeMin, "-1", recusa("'-1' não pode ser menor que zero.", "002", "Qtde Min.")},
        {"a negative conversion factor", 0, c::FatConversao, "-3", recusa("'-3' não pode ser menor que zero.", "001", "Fat. Conv.")},
        {"a margin past the limit", 0, c::novaMargem(2), "100000000000000000000",
         recusa("'100000000000000000000' passa do limite de 9.223.372.036.854,77.", "001", "Nova Margem 2")},
        {"a negative price", 3, c::novoPreco(3), "-5,00", recusa("'-5,00' não pode ser menor que zero.", "004", "Novo Preço 3")},
        {"an NCM longer than its column", 2, c::Ncm, "73182100000", recusa("O texto tem 11 caracteres; a coluna aceita no máximo 10.", "003", "NCM")},
    };
    UiScript caixas;
    // One form serves all the cases, so every refusal has to leave it able to search and apply
    // again for the next one.
    TUpdateProdForm f;
    f.show();
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nome);
        caixas.clear();
        // A new search clears the cells of the previous case; otherwise its bad text would be
        // refused again in place of the new one.
        f.pesquisa();
        poe(f, 0, c::Descricao, QStringLiteral("ARRUELA NOVA"));
        poe(f, 0, c::NovaQtde, QStringLiteral("20"));
        // A new price sits directly to the right of its margin. The partner cell is filled with a
        // valid figure so that the cell under test is the only reason for a refusal.
        if (c::tabela_nova_margem(k.coluna))
            poe(f, k.linha, k.coluna + 1, QStringLiteral("11"));
        if (c::tabela_novo_preco(k.coluna))
            poe(f, k.linha, k.coluna - 1, QStringLiteral("10"));
        poe(f, k.linha, k.coluna, QString::fromLatin1(k.texto));
        f.aplica();
        ASSERT_EQ(caixas.messages().size(), 2);
        EXPECT_EQ(caixas.messages()[1].text, k.mensagem);
        EXPECT_EQ(caixas.messages()[1].title, QStringLiteral("ERRO"));
        auto outro = segundoTerminal();
        EXPECT_EQ(valor_edicao(*outro, QStringLiteral("select count(*) from produtos where dataalt is not null")).toInt(), 0);
        EXPECT_EQ(valor_edicao(*outro, QStringLiteral("select count(*) from iprodmov")).toInt(), 0);
    }

    // "Aplicar Margem" of -150 % makes every price below zero: the first row with a cost refuses
    caixas.clear();
    f.pesquisa();
    // 8 with -150 % is 8 * (1 - 1.5) = -4. The margin itself is accepted as a number, and it is
    // the negative price it produces that must be refused.
    f.findChild<QDoubleSpinBox*>(QStringLiteral("AdvEdit1"))->setValue(-150);
    f.findChild<QComboBox*>(QStringLiteral("sComboBox1"))->setCurrentIndex(0);
    f.visualiza();
    f.aplica();
    ASSERT_EQ(caixas.messages().size(), 2);
    EXPECT_EQ(caixas.messages()[1].text, recusa("'-4,00' não pode ser menor que zero.", "001", "Novo Preço 1"));

    // a stock stored past the exact range makes the run itself fail: said, nothing kept, and the
    // form answers its buttons again
    exec(QStringLiteral("update produtos set qtdedisp = 1e18 where nprod = '003' and empresa = 1"));
    DM->Transaction().commitRetaining();
    caixas.clear();
    f.pesquisa();
    // The count of 0 is a valid cell and passes the check. The failure comes later, when the
    // difference from the stored stock is worked out during the run.
    poe(f, 2, c::NovaQtde, QStringLiteral("0"));
    f.aplica();
    ASSERT_EQ(caixas.messages().size(), 2);
    EXPECT_EQ(caixas.messages()[1].text, money::texto_fora_do_alcance());
    // Puts the stock back to the fixture's 3, so that what follows depends on the form having
    // recovered and not on the data.
    exec(QStringLiteral("update produtos set qtdedisp = 3 where nprod = '003' and empresa = 1"));
    DM->Transaction().commitRetaining();
    caixas.clear();
    f.pesquisa();
    EXPECT_EQ(celula(f, 2, c::QtdeDisp), QStringLiteral("3")) << "\"Pesquisar\" works again";
    // A plain count on another product, to show that a complete run works after one that broke
    // off.
    poe(f, 0, c::NovaQtde, QStringLiteral("12"));
    f.aplica();
    EXPECT_EQ(caixas.texts().count(QStringLiteral("Atualização ocorrida com sucesso.")), 1) << caixas.texts().join(u'\n').toStdString();
    auto outro = segundoTerminal();
    EXPECT_EQ(produto(*outro, "qtdedisp", "001").toDouble(), 12);
}

TEST_F(EdicaoProdutosTest, ASearchWithoutMatchesOrRowsWithoutDescriptionWriteNothing)
{
    UiScript caixas;
    TUpdateProdForm f;
    f.findChild<QLineEdit*>(QStringLiteral("sEdit1"))->setText(QStringLiteral("nada disso"));
    f.pesquisa();
    // The blank row of a search without results has editable items but no product behind it, so a
    // count typed there must lead nowhere.
    poe(f, 0, c::NovaQtde, QStringLiteral("3")); // typed into the empty row
    f.aplica();
    f.findChild<QLineEdit*>(QStringLiteral("sEdit1"))->clear();
    f.pesquisa();
    // A row without a description is skipped as a whole, so the count of 99 beside it must not
    // reach the stock.
    for (int l = 0; l < 4; ++l) {
        poe(f, l, c::Descricao, QString());
        poe(f, l, c::NovaQtde, QStringLiteral("99"));
    }
    f.aplica();
    // A run that finds nothing to write still ends with the success message. Two such runs were
    // made, and the boxes were not cleared between them.
    EXPECT_EQ(caixas.texts().count(QStringLiteral("Atualização ocorrida com sucesso.")), 2) << caixas.texts().join(u'\n').toStdString();
    auto outro = segundoTerminal();
    EXPECT_EQ(valor_edicao(*outro, QStringLiteral("select count(*) from produtos where dataalt is not null")).toInt(), 0);
    EXPECT_EQ(valor_edicao(*outro, QStringLiteral("select count(*) from prodmov")).toInt(), 1);
    EXPECT_EQ(valor_edicao(*outro, QStringLiteral("select count(*) from iprodmov")).toInt(), 0);

    // The script's answer changes to No for the boxes still to come; the runs above had their
    // confirmation accepted.
    caixas.answer(ui::Answer::No);
    f.aplica();
    // Two runs with two boxes each make four, and the fifth is the confirmation just declined,
    // after which no result box may follow.
    EXPECT_EQ(caixas.texts().size(), 5) << "No stops before anything";
}
