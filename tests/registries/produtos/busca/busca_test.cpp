// The product picker as a user drives it: its criteria and filters, the size guard, single pick
// and multi-add with the panel.

#include "core/DM.h"
#include "platform/db/Query.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/Arquivos.h"
#include "platform/ui/MoneyEdit.h"
#include "registries/produtos/busca/BuscaProdForm.h"
#include "tests/registries/produtos/busca/Documento.h"
#include "tests/support/Controles.h"
#include "tests/support/DbFixture.h"
#include "tests/support/Dialogos.h"
#include "tests/support/QtText.h"
#include "tests/support/UiScript.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTest>
#include <algorithm>

namespace {

// Does not commit; a test that needs its change committed does that itself.
void exec_busca(const QString& sql, const QVariantHash& p = {})
{
    db::execute(DM->Database, sql, p);
}

// `sets` goes into the statement as plain text, so the caller passes complete assignments with
// their own quotes. The company is opened again after the commit so that DM works with the new
// settings, which is why tests call this before they build the picker.
void configura_busca(const QString& sets)
{
    exec_busca(QStringLiteral("update config set ") + sets + QStringLiteral(" where empresa = 1"));
    DM->Transaction().commitRetaining();
    DM->abre_empresa(1);
}

// The enum's integer is used as the combo index, so the items of cb_pesquisa must stay in the
// order of CriterioBuscaProduto. Return in the text box starts the search, as a user would do it.
void pesquisa(TBuscaProdForm& b, CriterioBuscaProduto criterio, const QString& texto)
{
    achar<QComboBox>(b, "cb_pesquisa")->setCurrentIndex(int(criterio));
    auto* t = achar<QLineEdit>(b, "tx_pesquisa");
    t->setText(texto);
    QTest::keyClick(t, Qt::Key_Return);
}

// Gives the text as displayed, so expected values must carry the decimal comma and the number of
// decimals, such as "9,000".
QString caixa(QWidget& f, const char* nome)
{
    return achar<QLineEdit>(f, nome)->text();
}

// The picker's public field `linha` hides the list's rows: they are read through the base.
const ui::BuscaDialog& lista(const TBuscaProdForm& b)
{
    return b;
}

// Sorted as text, not as numbers: "0012", "112", "12", "120". Expected lists must be written in
// that order. A test that checks the order of the rows reads `coluna` directly instead.
QStringList codigos(const TBuscaProdForm& b)
{
    QStringList c = coluna(lista(b), QStringLiteral("NPROD"));
    std::sort(c.begin(), c.end());
    return c;
}

// Moves to the row of that code.
void escolhe(TBuscaProdForm& b, const QString& nprod)
{
    // Without a match the current row stays as it was. The loop runs on after a match, so with
    // duplicate codes the last one would win.
    for (int i = 0; i < b.linhas(); ++i)
        if (lista(b).linha(i).value(QStringLiteral("NPROD")).toString() == nprod)
            b.setLinhaAtual(i);
}

// Registers the steps to run once a TBuscaProdForm is the active window. It must exist before the
// call that opens the picker, because that call returns only after the picker closes; the steps
// therefore have to end by closing it, with a pick, reject() or Escape.
struct TurnoBusca : Dialogos
{
    explicit TurnoBusca(std::function<void(TBuscaProdForm&)> passos) { quando<TBuscaProdForm>(std::move(passos), Janela::Ativa); }
};

// Keeps what the picker hands over, in order. The supplier code is read from the form at the
// moment of the handover, so `produtos` and `codforne` grow together and the same index belongs to
// the same pick.
struct Recebidos : RecebeProdutoEscolhido
{
    std::vector<ProdutoEscolhido> produtos;
    QStringList codforne;
    void recebe_produto(const ProdutoEscolhido& p, const TBuscaProdForm& b) override
    {
        produtos.push_back(p);
        codforne << b.codforne;
    }
};

} // namespace

class BuscaProdTest : public DmTest
{
protected:
    // The base runs first because DM and the test's own folder come from it.
    void SetUp() override
    {
        DmTest::SetUp();
        QDir::setCurrent(pasta()); // FORM.INI goes to the current folder
        struct P { int id, empresa; const char *nprod, *descricao, *ref, *classe, *situacao; double estoque; };
        // Products 5 and 6 also contain "cabo" but must never be listed: one is inactive, the
        // other belongs to company 2. That leaves seven products for an unfiltered search in
        // company 1. Code 12 exists in both companies, so a search that forgot the company would
        // show it twice.
        const P produtos[] = {
            {1, 1, "12", "CABO USB", "R-12", "Mercadoria para Revenda", "Ativo", 5},
            {2, 1, "0012", "Microcabo", "X120", "Matéria-Prima", "Ativo", 1},
            {3, 1, "112", "Parafuso 50% aço", "12", "Produto Intermediário", "Ativo", 1},
            {4, 1, "120", "Cabo de força", nullptr, "Produto Acabado", "Ativo", 1},
            {5, 1, "200", "Cabo inativo", nullptr, "Mercadoria para Revenda", "Inativo", 1},
            {6, 2, "12", "CABO da filial", nullptr, "Mercadoria para Revenda", "Ativo", 1},
            {7, 1, "300", "Tinta branca", nullptr, "Material de Uso e Consumo", "Ativo", 1},
            {8, 1, "400", "Óleo d'oliva", nullptr, "Mercadoria para Revenda", "Ativo", 1},
            {9, 1, "500", "Parafuso 500 mm", nullptr, "Mercadoria para Revenda", "Ativo", 1},
        };
        // A null pointer becomes a null QVariant, so a missing reference is stored as NULL and not
        // as an empty text. The literals hold accents, hence fromUtf8.
        const auto v = [](const char* s) { return s ? QVariant(QString::fromUtf8(s)) : QVariant(); };
        for (const P& p : produtos)
            exec_busca(QStringLiteral("insert into produtos (idproduto, empresa, nprod, descricao, reforigi, classe, situacao, qtdedisp,"
                                " precovenda, precovenda2, precovenda3, precocusto, unvenda) values (:id, :e, :n, :d, :r, :c, :s, :q,"
                                " 10, 9, 8, 5, 'PC')"),
                 {{"id", p.id}, {"e", p.empresa}, {"n", v(p.nprod)}, {"d", v(p.descricao)}, {"r", v(p.ref)}, {"c", v(p.classe)},
                  {"s", v(p.situacao)}, {"q", p.estoque}});
        // the latest supplier code counts: 12 is now ABC, 0012 moved from ABC to XYZ
        exec_busca(QStringLiteral("insert into produtosforne (idprodutosforne, idproduto, codigoforne) values (1, 1, 'F-OLD')"));
        // The later row of a product has the higher idprodutosforne. Searching "ABC" must
        // therefore find product 1 through row 2, but not product 2, whose row 3 is overtaken by
        // row 4.
        exec_busca(QStringLiteral("insert into produtosforne (idprodutosforne, idproduto, codigoforne) values (2, 1, 'ABC')"));
        exec_busca(QStringLiteral("insert into produtosforne (idprodutosforne, idproduto, codigoforne) values (3, 2, 'ABC')"));
        exec_busca(QStringLiteral("insert into produtosforne (idprodutosforne, idproduto, codigoforne) values (4, 2, 'XYZ')"));
        // The three names label the price tables: a document whose table is "Atacado" sells at
        // precovenda2, here 9, and one on "Varejo" at precovenda, here 10.
        configura_busca(QStringLiteral("est_tab01 = 'Varejo', est_tab02 = 'Atacado', est_tab03 = 'Especial', casasdec_prod = 2"));
    }
};

TEST_F(BuscaProdTest, CriteriaAndClassFiltersOverTheCompanysActiveProducts)
{
    using C = CriterioBuscaProduto;
    // `origem` is what the caller of the picker passes in, and it selects the class filter; an
    // empty one applies no class filter.
    struct Caso { QString origem; C criterio; QString texto; QStringList codigos; };
    // The two production origins split the classes. producao01 drops raw material (0012) and
    // consumables (300); producao02 keeps just those two and the intermediate product 112, which
    // thus appears under both. The expected lists are in the text order that `codigos` produces.
    const Caso casos[] = {
        {"", C::Descricao, "", {"0012", "112", "12", "120", "300", "400", "500"}},
        {"", C::Descricao, "cabo", {"0012", "12", "120"}}, // CABO USB, Microcabo, Cabo de força
        {"", C::Descricao, "  CABO ", {"0012", "12", "120"}},
        {"", C::Descricao, "50%", {"112"}},                // "%" is a letter, not a wildcard
        {"", C::Descricao, "d'oliva", {"400"}},
        {"", C::Descricao, "óleo", {"400"}},
        {"", C::Codigo, "12", {"0012", "112", "12"}},      // ends with 12: not 120
        {"", C::Codigo, "2_", {}},
        {"", C::Codigo, "x' or '1'='1", {}},
        {"", C::Referencia, "12", {"112", "12"}},          // R-12 and 12, not X120
        {"", C::Referencia, "r-12", {"12"}},                // whatever the case
        {"", C::Referencia, "x120", {"0012"}},
        {"", C::CodigoForne, "ABC", {"12"}},               // only the latest code of each product
        {"", C::CodigoForne, "xyz", {}},                   // as typed
        {"", C::CodigoForne, "XYZ", {"0012"}},
        {"producao01", C::Descricao, "", {"112", "12", "120", "400", "500"}},
        {"producao02", C::Descricao, "", {"0012", "112", "300"}},
        {"producao02", C::Descricao, "cabo", {"0012"}},
    };
    UiScript ui;
    for (const Caso& c : casos) {
        // A new script for each case, since each call below opens a new picker. The steps run
        // inside busca_produto, while `c` is still alive, so capturing it by reference holds.
        TurnoBusca t([&c](TBuscaProdForm& b) {
            EXPECT_EQ(b.linhas(), 0); // nothing until the first search
            pesquisa(b, c.criterio, c.texto);
            EXPECT_EQ(codigos(b), c.codigos) << c.origem.toStdString() << " " << int(c.criterio) << " " << c.texto.toStdString();
            b.reject();
        });
        // No receiver is needed, as the steps reject the picker without picking a row.
        busca_produto(nullptr, c.origem);
    }
    // Searches that find nothing, such as "2_", leave the grid empty without a message box.
    EXPECT_TRUE(ui.texts().isEmpty());
}

TEST_F(BuscaProdTest, SearchOverTheLimitIsRefusedAndHeaderClicksSort)
{
    // With a limit of 2, "cabo" matches three products (0012, 12, 120) and is refused with no rows
    // shown, while "parafuso" matches exactly two (112, 500) and passes: the limit itself is still
    // allowed.
    configura_busca(QStringLiteral("limitereg = 2"));
    UiScript ui;
    TurnoBusca t([](TBuscaProdForm& b) {
        pesquisa(b, CriterioBuscaProduto::Descricao, QStringLiteral("cabo"));
        EXPECT_EQ(b.linhas(), 0);
        pesquisa(b, CriterioBuscaProduto::Descricao, QStringLiteral("parafuso"));
        EXPECT_EQ(codigos(b), QStringList({"112", "500"}));
        // a click on "Código" sorts by the code, a second one the other way
        auto* grade = achar<QTableView>(b, "grid");
        // The section's position is its left edge inside the header's viewport; five pixels more
        // land within the "Código" heading. The click must go to the viewport, which is the widget
        // that receives mouse events in an item view.
        const int x = grade->horizontalHeader()->sectionViewportPosition(ColCodigo) + 5;
        QTest::mouseClick(grade->horizontalHeader()->viewport(), Qt::LeftButton, {}, QPoint(x, 5));
        // The first click puts the higher code on top, the second the lower one. `codigos` would
        // hide this, as it sorts the column itself.
        EXPECT_EQ(coluna(lista(b), QStringLiteral("NPROD")), QStringList({"500", "112"}));
        QTest::mouseClick(grade->horizontalHeader()->viewport(), Qt::LeftButton, {}, QPoint(x, 5));
        EXPECT_EQ(coluna(lista(b), QStringLiteral("NPROD")), QStringList({"112", "500"}));
        b.reject();
    });
    busca_produto(nullptr, QString());
    // One message for the whole session: the refused "cabo". The search with two rows and both
    // sorts stay within the limit.
    ASSERT_EQ(ui.messages().size(), 1);
    // The number in the text is the configured limit, not the count of rows found.
    EXPECT_EQ(ui.messages()[0].text, QStringLiteral("Sua busca retornou mais de 2 registros.\rRedefina a busca e tente novamente."));
    EXPECT_EQ(ui.messages()[0].title, QStringLiteral("ATENÇÃO"));
    EXPECT_EQ(ui.messages()[0].icon, ui::Icon::Error);
}

TEST_F(BuscaProdTest, AHeadingClickOverTheLimitKeepsTheRowsShown)
{
    // The two "parafuso" products fill the limit exactly, so a single further match is enough to
    // go over it.
    configura_busca(QStringLiteral("limitereg = 2"));
    UiScript ui;
    TurnoBusca t([](TBuscaProdForm& b) {
        pesquisa(b, CriterioBuscaProduto::Descricao, QStringLiteral("parafuso"));
        ASSERT_EQ(codigos(b), QStringList({"112", "500"}));
        // meanwhile a third one comes: the re-sort is over the limit
        exec_busca(QStringLiteral("insert into produtos (idproduto, empresa, nprod, descricao, situacao) values (10, 1, '600', 'Parafuso novo', 'Ativo')"));
        auto* grade = achar<QTableView>(b, "grid");
        const int x = grade->horizontalHeader()->sectionViewportPosition(ColCodigo) + 5;
        // Sorting queries the database again, so it meets the inserted product: three matches
        // against a limit of 2. The sort is refused and the two rows already listed remain.
        QTest::mouseClick(grade->horizontalHeader()->viewport(), Qt::LeftButton, {}, QPoint(x, 5));
        EXPECT_EQ(codigos(b), QStringList({"112", "500"}));
        // the search button over the limit leaves the grid empty
        pesquisa(b, CriterioBuscaProduto::Descricao, QStringLiteral("parafuso"));
        // The same refusal has another result in a new search: the old rows belong to an earlier
        // request and are cleared.
        EXPECT_EQ(b.linhas(), 0);
        b.reject();
    });
    busca_produto(nullptr, QString());
    // One refusal comes from the heading click and one from the repeated search.
    ASSERT_EQ(ui.messages().size(), 2);
    EXPECT_EQ(ui.messages()[0].text, QStringLiteral("Sua busca retornou mais de 2 registros.\rRedefina a busca e tente novamente."));
}

TEST_F(BuscaProdTest, SinglePickHandsTheRowOverOnceAndCloses)
{
    UiScript ui;
    // Shared by both pickers below, so the count of 1 at the end also shows that the second one
    // handed nothing over.
    Recebidos r;
    {
        // The enclosing block ends this script before the next one is registered, so these steps
        // cannot run on the second picker.
        TurnoBusca t([](TBuscaProdForm& b) {
            // searched before showing; the panel is not there and "Incluir" does nothing
            EXPECT_EQ(codigos(b), QStringList({"0012", "12", "120"}));
            EXPECT_FALSE(achar<QGroupBox>(b, "gb_incluir")->isVisible());
            EXPECT_TRUE(achar<QPushButton>(b, "bt_ok")->isVisible());
            auto* grade = achar<QTableView>(b, "grid");
            escolhe(b, QStringLiteral("12"));
            // Alt+Enter is the key for adding in the multi-add panel. In single pick it must
            // neither close the picker nor hand a row over; the single product received at the end
            // confirms the latter.
            QTest::keyClick(grade, Qt::Key_Return, Qt::AltModifier);
            EXPECT_TRUE(b.isVisible());
            // Plain Enter takes the current row, closes the picker and leaves Accepted as its
            // result.
            QTest::keyClick(grade, Qt::Key_Return);
            EXPECT_FALSE(b.isVisible());
            EXPECT_EQ(b.result(), QDialog::Accepted);
        });
        // The third argument is the search text, run as soon as the picker opens; that is why the
        // steps find rows without typing.
        busca_produto(&r, QStringLiteral("transfprod"), QStringLiteral("cabo"));
    }
    ASSERT_EQ(r.produtos.size(), size_t(1));
    const ProdutoEscolhido& p = r.produtos[0];
    EXPECT_EQ(p.nprod, QStringLiteral("12"));
    EXPECT_EQ(p.descricao, QStringLiteral("CABO USB"));
    // The supplier code handed over is the latest one of the product, ABC, and not the older
    // F-OLD.
    EXPECT_EQ(p.nprod_forne, QStringLiteral("ABC"));
    EXPECT_EQ(p.precovenda2, documentos::Decimal(9));
    EXPECT_EQ(p.qtdedisp, documentos::Decimal(5));
    EXPECT_EQ(p.unvenda, QStringLiteral("PC"));
    EXPECT_EQ(p.empresa, 1);

    // "OK" on an empty grid does nothing and the picker stays
    {
        TurnoBusca t([](TBuscaProdForm& b) {
            achar<QPushButton>(b, "bt_ok")->click();
            EXPECT_TRUE(b.isVisible());
            b.reject();
        });
        // Called without a search text, so the grid is still empty when "OK" is clicked.
        busca_produto(&r, QStringLiteral("movprod"));
    }
    EXPECT_EQ(r.produtos.size(), size_t(1));
    EXPECT_TRUE(ui.texts().isEmpty());
}

TEST_F(BuscaProdTest, PurchaseAssociationAsksTheSuppliersCode)
{
    UiScript ui;
    Recebidos r;
    struct Caso { bool aceita; QString resposta; int recebidos; QString codforne; };
    // `recebidos` is a running total, because the receiver outlives the loop: 0 after the
    // cancelled prompt, then 1, then 2.
    const Caso casos[] = {
        {false, "F-10", 0, {}},   // cancelled: nothing handed over, the picker stays
        {true, "F-10", 1, "F-10"},
        {true, "", 2, ""},         // an empty answer still hands the row over, without a code
    };
    for (const Caso& c : casos) {
        QStringList perguntas;
        // Takes the place of the input prompt. `texto` arrives with the suggested value and leaves
        // with the answer, and the return value stands for OK or cancel. The handler captures
        // locals of this loop turn by reference, so the previous one is put back before the turn
        // ends.
        auto antes = ui::setEntradaHandler([&](const QString& titulo, const QString& rotulo, QString& texto) {
            perguntas << titulo + u'|' + rotulo + u'|' + texto;
            texto = c.resposta;
            return c.aceita;
        });
        TurnoBusca t([&c](TBuscaProdForm& b) {
            // Only one code ends with "0012", so Enter can pick just that row.
            pesquisa(b, CriterioBuscaProduto::Codigo, QStringLiteral("0012"));
            QTest::keyClick(achar<QTableView>(b, "grid"), Qt::Key_Return);
            EXPECT_EQ(b.isVisible(), !c.aceita);
            // Needed after a cancelled prompt: the picker is still open then, and execDialog would
            // not return.
            b.reject();
        });
        // Built by hand instead of through busca_produto, so that `codforne` can be set first. Its
        // value F-9 is what the prompt suggests, and the answer replaces it before the receiver
        // reads it.
        TBuscaProdForm f;
        f.origem = QStringLiteral("compras_associar");
        f.codforne = QStringLiteral("F-9");
        f.setReceptor(&r);
        ui::execDialog(f);
        ui::setEntradaHandler(antes);
        EXPECT_EQ(perguntas, QStringList{QStringLiteral("Código do Fornecedor|Digite o código do produto do fornecedor para associar"
                                                        " ao produto:|F-9")});
        ASSERT_EQ(int(r.produtos.size()), c.recebidos);
        // After the cancelled case the list is empty, and last() must not be called on an empty
        // list.
        if (c.recebidos > 0) {
            EXPECT_EQ(r.codforne.last(), c.codforne);
        }
    }
}

TEST_F(BuscaProdTest, MultiAddPanelAddsAndStaysOpen)
{
    // 'N' turns on the check against the stock, and three decimals make the configured precision
    // visible in grid and panel.
    configura_busca(QStringLiteral("est_permnegativo = 'N', casasdec_prod = 3"));
    UiScript ui;
    Documento d;
    // This is the name given to the second price table in SetUp. The picker uses it as the heading
    // of the value column and takes the price from precovenda2.
    d.tabela = QStringLiteral("Atacado");
    TurnoBusca t([&d, &ui](TBuscaProdForm& b) {
        EXPECT_FALSE(achar<QPushButton>(b, "bt_ok")->isVisible());
        EXPECT_TRUE(achar<QGroupBox>(b, "gb_incluir")->isVisible());
        auto* grade = achar<QTableView>(b, "grid");
        EXPECT_EQ(grade->model()->headerData(ColValor, Qt::Horizontal).toString(), QStringLiteral("Atacado"));
        pesquisa(b, CriterioBuscaProduto::Descricao, QStringLiteral("cabo"));
        // the order's table: price 2 in the grid, with the settings' decimals, and in the panel
        EXPECT_EQ(lista(b).linha(0).value(QStringLiteral("VALOR")).toDouble(), 9);
        auto* valor = qobject_cast<QStyledItemDelegate*>(grade->itemDelegateForColumn(ColValor));
        ASSERT_NE(valor, nullptr);
        EXPECT_EQ(valor->displayText(1234.5, QLocale()), QStringLiteral("1.234,500"));
        // Going through another row first makes the step to 12 a real change of the current row,
        // whichever row the search left current; the panel is filled from that change.
        escolhe(b, QStringLiteral("0012"));
        escolhe(b, QStringLiteral("12"));
        EXPECT_EQ(caixa(b, "tx_unitario"), QStringLiteral("9,000"));
        digita(b, "tx_qtde", QStringLiteral("2"));
        EXPECT_EQ(caixa(b, "tx_total"), QStringLiteral("18,000"));
        // A discount above 100 % is cut to 100, which brings the total of 18 down to 0.
        digita(b, "tx_descp", QStringLiteral("150"));
        EXPECT_EQ(caixa(b, "tx_descp"), QStringLiteral("100,00"));
        EXPECT_EQ(caixa(b, "tx_total"), QStringLiteral("0,000"));
        // The two discount boxes follow each other: 4.5 off a gross of 2 × 9 = 18 is 25 %, and
        // 13.5 remains.
        digita(b, "tx_descv", QStringLiteral("4,5"));
        EXPECT_EQ(caixa(b, "tx_descp"), QStringLiteral("25,00"));
        EXPECT_EQ(caixa(b, "tx_total"), QStringLiteral("13,500"));

        // Enter does nothing here; Alt+Enter adds and the picker stays
        grade->setFocus();
        QTest::keyClick(grade, Qt::Key_Return);
        EXPECT_TRUE(d.itens.empty());
        EXPECT_TRUE(b.isVisible());
        QTest::keyClick(grade, Qt::Key_Return, Qt::AltModifier);
        ASSERT_EQ(d.itens.size(), size_t(1));
        EXPECT_TRUE(b.isVisible());
        // After an addition the panel starts over with quantity 1 and no price, ready for the next
        // product.
        EXPECT_EQ(caixa(b, "tx_qtde"), QStringLiteral("1,000"));
        EXPECT_EQ(caixa(b, "tx_unitario"), QStringLiteral("0,000"));

        // stock 5 with 2 on the order: 4 more are refused, the quantity takes the focus
        digita(b, "tx_qtde", QStringLiteral("4"));
        achar<QPushButton>(b, "bt_incluir")->click();
        EXPECT_EQ(d.itens.size(), size_t(1));
        EXPECT_DOUBLE_EQ(d.itens[0].value("QTDE").toDouble(), 2);
        EXPECT_TRUE(achar<QLineEdit>(b, "tx_qtde")->hasFocus());
        ASSERT_EQ(ui.messages().size(), 1);
        EXPECT_EQ(ui.messages()[0].text, QStringLiteral("CABO USB\r\rQuantidade a retirar é maior que a quantidade em estoque.\r"
                                                        "Quantidade desse produto em estoque = 5"));
        EXPECT_EQ(ui.messages()[0].icon, ui::Icon::Warning);
        // 2 on the order plus 3 is exactly the stock of 5, which is allowed. The quantity goes
        // into the existing line instead of opening a second one.
        digita(b, "tx_qtde", QStringLiteral("3"));
        achar<QPushButton>(b, "bt_incluir")->click();
        EXPECT_DOUBLE_EQ(d.itens[0].value("QTDE").toDouble(), 5);
        QTest::keyClick(&b, Qt::Key_Escape);
        EXPECT_FALSE(b.isVisible());
    });
    TBuscaProdForm f;
    f.vhash = QStringLiteral("H-1");
    f.setAlvo(&d);
    ui::execDialog(f);
    ASSERT_EQ(d.itens.size(), size_t(1));
    const QVariantMap& l = d.itens[0];
    EXPECT_EQ(l.value("NVENDA").toString(), QStringLiteral("H-1"));
    // The panel showed a price of 0 when the 3 units were added, yet the line keeps its own 9:
    // merging changes the quantity and leaves the price alone.
    EXPECT_DOUBLE_EQ(l.value("VALORPROD").toDouble(), 9);
    EXPECT_DOUBLE_EQ(l.value("DESCV").toDouble(), 11.25);     // merged: its 25 % of own price × 5
    // 5 × 9 = 45, less the discount of 11.25.
    EXPECT_DOUBLE_EQ(l.value("VALORTOTAL").toDouble(), 33.75);
    // One recalculation for each accepted addition; the refused 4 units cause none.
    EXPECT_EQ(d.recalculos, 2);
}

// "1..5" typed by keys into each box of the panel (a text the one reading refuses; "1." on the way is
// a valid 1), then "Incluir": the total as the last figure read left it, the refusal, the focus
// on the box, nothing added to the document.
TEST_F(BuscaProdTest, ARefusedFigureInThePanelStopsIncluirAtItsBox)
{
    UiScript ui;
    Documento d;
    d.tabela = QStringLiteral("Varejo");
    TurnoBusca t([&d, &ui](TBuscaProdForm& b) {
        pesquisa(b, CriterioBuscaProduto::Descricao, QStringLiteral("cabo"));
        escolhe(b, QStringLiteral("12"));
        for (const char* nome : {"tx_qtde", "tx_unitario", "tx_descp", "tx_descv"}) {
            SCOPED_TRACE(nome);
            auto* m = achar<ui::MoneyEdit>(b, nome);
            // Kept so that the box can be restored at the end of the turn and the next box is
            // tested with the others holding valid figures.
            const QString mostrado = m->text();
            digita(b, nome, QStringLiteral("1."));
            const QString comUm = caixa(b, "tx_total");
            // Completes "1..5". The unreadable text must not change the total that was worked out
            // from "1.".
            QTest::keyClicks(m, QStringLiteral(".5"));
            EXPECT_EQ(caixa(b, "tx_total"), comUm);
            achar<QPushButton>(b, "bt_incluir")->click();
            EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Valor inválido, proceda a correção.")});
            EXPECT_EQ(QApplication::focusWidget(), m);
            EXPECT_TRUE(d.itens.empty());
            // Emptied so that the next box is checked against its own message alone.
            ui.clear();
            digita(b, nome, mostrado);
        }
        QTest::keyClick(&b, Qt::Key_Escape);
    });
    TBuscaProdForm f;
    f.setAlvo(&d);
    ui::execDialog(f);
    EXPECT_TRUE(d.itens.empty());
}

TEST_F(BuscaProdTest, PriceReadOnlyByTheSettingsAndProductionPanelWithQuantityOnly)
{
    configura_busca(QStringLiteral("v_perm_altpreco = 'N'"));
    // `fixo` tells whether the unit price box is read-only, `precos` whether the price and
    // discount boxes are shown.
    struct Caso { TipoAlvo tipo; bool fixo, precos; };
    // The setting locks the price for sales orders and pre-sales only; quotes and consignments
    // stay editable under the same 'N'. In a composition the price box is hidden, so it needs no
    // lock.
    const Caso casos[] = {
        {TipoAlvo::PedidoVenda, true, true},
        {TipoAlvo::PreVenda, true, true},
        {TipoAlvo::Orcamento, false, true},
        {TipoAlvo::Consignacao, false, true},
        {TipoAlvo::Composicao, false, false},
    };
    for (const Caso& c : casos) {
        Documento d;
        // The type is set before the document is given to the form and before the form is shown,
        // as the panel is laid out by it.
        d.tipo_ = c.tipo;
        TBuscaProdForm f;
        f.setAlvo(&d);
        Dialogos::mostra(f, Dialogos::Janela::Visivel);
        EXPECT_EQ(achar<QLineEdit>(f, "tx_unitario")->isReadOnly(), c.fixo) << int(c.tipo);
        EXPECT_EQ(achar<QLineEdit>(f, "tx_unitario")->isVisible(), c.precos) << int(c.tipo);
        EXPECT_EQ(achar<QLineEdit>(f, "tx_descp")->isVisible(), c.precos) << int(c.tipo);
        EXPECT_TRUE(achar<QLineEdit>(f, "tx_qtde")->isVisible());
        f.reject();
    }
}

TEST_F(BuscaProdTest, FormKeepsItsSizeInFormIni)
{
    {
        // The first form is closed and destroyed before the file is read, so its size has been
        // written by then.
        TBuscaProdForm f;
        Dialogos::mostra(f, Dialogos::Janela::Visivel);
        f.resize(900, 500);
        f.reject();
    }
    EXPECT_EQ(ini::IniFile::value(QDir(pasta()).filePath(QStringLiteral("FORM.INI")), QStringLiteral("BuscaProdForm"),
                                  QStringLiteral("Width")),
              QStringLiteral("900"));
    TBuscaProdForm outra;
    // The second form is never shown: the stored size is already applied when it is constructed.
    EXPECT_EQ(outra.size(), QSize(900, 500));
}
