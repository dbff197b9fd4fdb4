// The purchase order window, the purchases tab and the order printout on a started program.

#include "core/DM.h"
#include "core/Telas.h"
#include "stock/telas.h"
#include "platform/db/Query.h"
#include "core/documentos/ui/BlocoPlano.h"
#include "platform/ui/GradeEditavel.h"
#include "platform/ui/LinhaEntrada.h"
#include "platform/ui/MoneyEdit.h"
#include "stock/compras/ComprasForm.h"
#include "stock/compras/ComprasNFForm.h"
#include "stock/compras/nfe_compras.h"
#include "stock/compras/FrameCompras.h"
#include "stock/compras/RelCompraForm.h"
#include "core/documentos/validacao.h"
#include "platform/report/Format.h"
#include "stock/seriais/SerieEntradaForm.h"
#include "registries/produtos/CadProdForm.h"
#include "core/email/EnvioEmailForm.h"
#include "core/email/email.h"
#include "finance/listas/ListaContas.h"
#include "tests/support/Conteudo.h"
#include "tests/support/Controles.h"
#include "tests/support/DbFixture.h"
#include "tests/support/Dialogos.h"
#include "tests/support/Legivel.h"
#include "tests/support/PdfText.h"
#include "tests/support/QtText.h"
#include "tests/support/UiScript.h"
#include "tests/support/Pastas.h"
#include "platform/ui/Arquivos.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QGroupBox>
#include <QTest>

using money::Decimal;

namespace {

// Texts with accents must come through here; fromLatin1, which the helpers below use for plain
// ASCII names and codes, would turn one accented letter into two characters.
QString utf8(const char* s) { return QString::fromUtf8(s); }

// Finds a child control by its object name, at any depth. A name that is not found is reported
// with EXPECT, which does not stop the test, and null is returned, so the names passed here must
// match the window's own. With no type given it looks for a plain QWidget, enough when the control
// is just a target for keys.
template <class T = QWidget>
T* achar(QWidget& f, const char* nome)
{
    T* c = f.findChild<T*>(QString::fromLatin1(nome));
    EXPECT_NE(c, nullptr) << nome;
    return c;
}

// Real key events are sent, so the box's own key handling runs, which setText would bypass. The
// selection comes first so that the keys replace the old text instead of adding to it. The focus
// is not moved, so nothing that depends on leaving the box is set off here.
void digita(QWidget& f, const char* nome, const QString& texto)
{
    auto* e = achar<QLineEdit>(f, nome);
    e->selectAll();
    QTest::keyClicks(e, texto);
}

// A line from the entry row: code + Enter, then the quantity typed.
void entra(TComprasForm& f, const char* codigo, const char* qtde)
{
    // Enter must come before the quantity, because it is what looks the product up and fills the
    // row. The price is not typed: it comes from the product, 60 a box for P1 and 12,50 for P2.
    // The line is then added by a direct call, without leaving the quantity box.
    auto* c = achar<QLineEdit>(f, "entrada_codigo");
    c->setText(QString::fromLatin1(codigo));
    QTest::keyClick(c, Qt::Key_Return);
    digita(f, "entrada_qtde", QString::fromLatin1(qtde));
    f.incluir();
}

// A line of a product the shop has not registered (code "0"): 4 × 2,00 under the supplier's code.
documentos::Linha linha_sem_codigo(const QString& descricao, const QString& codforne)
{
    // The line is built outside the entry row, so its total has to be given by hand and must agree
    // with quantity times price. The two calls at the end then work on the line with those figures
    // already in place.
    documentos::Linha z;
    z.codigo = utf8("0");
    z.descricao = descricao;
    z.codforne = codforne;
    z.qtde = Decimal(4);
    z.valor = Decimal(2);
    z.total = Decimal(8);
    documentos::conversao(z);
    documentos::custo(z);
    return z;
}

// The window and the tab at the size of a small notebook's screen, as a picture to look at.
void foto(QWidget& w, const char* nome)
{
    // Pictures are taken when the environment variable names a folder; unset or empty, the helper
    // returns before it touches the window, so an ordinary run neither resizes nor shows anything
    // here. The folder has to exist, since saving a picture does not create it.
    const QByteArray pasta = qgetenv("ZELTRA_FOTOS");
    if (pasta.isEmpty())
        return;
    w.resize(1366, 768);
    w.show();
    assenta();
    w.grab().save(QDir(QString::fromLocal8Bit(pasta)).filePath(QString::fromLatin1(nome) + utf8(".png")));
}

} // namespace

// Starts each test from the same small shop: company 1 with lots turned on, two stock-controlled
// products and one supplier. The figures worked out in the tests below rest on these rows, so
// changing a price, a factor or a stock here changes the expected totals there.
class TelasComprasTest : public DmTest
{
protected:
    void SetUp() override
    {
        // The base set-up goes first, as the statements below already use the database it
        // prepares.
        DmTest::SetUp();
        exec("update config set casasdec_prod = 2, est_lote = 'S', est_metodopreco = 'Atualiza preço de compra, custo e de venda'"
             " where empresa = 1");
        // P1 is bought by the box and sold by the unit: 60 a box with a factor of 12 gives 5 a
        // unit, and 2 boxes enter as 24 units. Its stock starts at 0.
        exec("insert into produtos (idproduto, empresa, nprod, descricao, situacao, controlaestoque, precocompra2, uncompra,"
             " unvenda, fatconversao, qtdedisp, precocusto, plucro) values (1, 1, 'P1', 'CAIXA DE PARAFUSOS', 'Ativo', 'Sim', 60,"
             " 'CX', 'UN', 12, 0, 4, 50)");
        // P2 has the same unit for buying and selling and no conversion factor, so quantities pass
        // unchanged. It starts with 3 in stock, which the delivery test adds to.
        exec("insert into produtos (idproduto, empresa, nprod, descricao, situacao, controlaestoque, precocompra2, uncompra,"
             " unvenda, qtdedisp) values (2, 1, 'P2', 'CHAVE DE FENDA', 'Ativo', 'Sim', 12.5, 'UN', 'UN', 3)");
        // The supplier has an id, 7, and a separate code, 000007. Windows are given the code,
        // while an order stores both. The two e-mail addresses differ so that the e-mail test can
        // tell the recipient from the copy.
        exec("insert into fornecedores (idfornecedor, empresa, cod, razao, fantasia, cidade, uf, email1, email2)"
             " values (7, 1, '000007', 'FERRAGENS SUL LTDA', 'FERRASUL', 'PELOTAS', 'RS', 'compras@ferrasul.com', 'x@y.com')");
        // The rows are committed before the company is opened. Tests that change the settings
        // afterwards repeat this pair of calls, since the settings in use are those read when the
        // company is opened.
        DM->Transaction().commitRetaining();
        DM->abre_empresa(1);
    }
    // Runs a statement in the data module's transaction without committing it. A test that needs
    // the change settled, for example before a window reads the order again, calls commitRetaining
    // itself.
    void exec(const char* sql) { db::execute(DM->Database, QString::fromUtf8(sql)); }
    // The table name is joined straight into the statement, so pass it literal names from the test
    // code and nothing else.
    int conta(const char* tabela)
    {
        return db::scalar(DM->Database, utf8("select count(*) from ") + QString::fromLatin1(tabela)).toInt();
    }
};

// Runs two windows in turn. The first adds a line and is cancelled, and the three order tables
// must stay empty; the second goes through supplier, lines, freight, instalments and save, and the
// stored rows are compared with what the window showed.
TEST_F(TelasComprasTest, CancelarLeavesNothingAndGravarWritesTheWholeOrder)
{
    // Message boxes are collected here instead of waiting for a person, so a test can read their
    // texts and, where it matters, set the answer beforehand.
    UiScript ui;
    {
        TComprasForm f;
        f.abre(compras::nova_compra(QDate::currentDate()));
        f.show();
        entra(f, "P1", "2");
        ASSERT_EQ(f.compra().itens.size(), 1u);
        // 2 boxes of 12 make 24 units, and 60 a box divided by 12 makes 5 a unit.
        EXPECT_EQ(f.compra().itens[0].qtdeent, Decimal(24));
        EXPECT_EQ(f.compra().itens[0].valorunent, Decimal(5));
        // lots wait for the first save
        auto* g0 = achar<ui::GradeEditavel>(f, "grade_itens");
        // The lot action works on the grid's current row, so a row has to be selected before it is
        // called.
        g0->setCurrentIndex(g0->model()->index(0, 0));
        f.abreLote();
        EXPECT_EQ(ui.texts(), QStringList{utf8("A compra ainda não foi gerada. Para poder selecionar o lote do produto, grave a"
                                             " compra e acesse novamente.")});
        // Cancelling happens inside the inner scope, so the first window is destroyed before the
        // tables are counted.
        achar<QPushButton>(f, "bt_cancelar")->click();
    }
    for (const char* t : {"compras", "icompra", "fatcompras"})
        EXPECT_EQ(conta(t), 0) << t;

    ui.clear();
    TComprasForm f;
    f.abre(compras::nova_compra(QDate::currentDate()));
    f.show();
    auto* forne = achar<QLineEdit>(f, "fornecedor_codigo");
    forne->setText(utf8("000007"));
    QTest::keyClick(forne, Qt::Key_Return);
    entra(f, "P1", "2");
    entra(f, "P2", "3");
    entra(f, "P1", "1"); // the same product: 3 boxes at the line's own price
    ASSERT_EQ(f.compra().itens.size(), 2u);
    // The repeated code was merged into the first line: 2 + 1 boxes at 60 make 180. With 3 of P2
    // at 12,50, which is 37,50, the order comes to 217,50.
    EXPECT_EQ(f.compra().itens[0].total, Decimal(180));
    EXPECT_EQ(achar<ui::MoneyEdit>(f, "tot_VLTOTAL")->text(), utf8("217,50"));
    // freight billed apart asks for its fields and keeps the window
    auto* inc = achar<QComboBox>(f, "FRETEINC");
    // The freight choice decides which fields are required. It is put back to "Sim" after the
    // refusal, otherwise the save at the end of the test would stop at the same field.
    inc->setCurrentText(utf8("Não"));
    EXPECT_FALSE(f.gravar());
    EXPECT_EQ(ui.texts().last(), utf8("Campo \"Fornecedor do Frete\" de preenchimento obrigatório."));
    inc->setCurrentText(utf8("Sim"));
    achar<QPushButton>(f, "bt_gerar_prazo")->click();
    // 121 is the first number past the limit of 120. The spin box has to accept it for the check
    // to be reached, because a QSpinBox cuts a value down to its own maximum without a word.
    achar<QSpinBox>(f, "qtde_parcelas")->setValue(121);
    f.geraAPrazo();
    EXPECT_EQ(ui.texts().last(), utf8("Qtde de parcelas ultrapassou o limite.\rLimite: 120"));
    achar<QSpinBox>(f, "qtde_parcelas")->setValue(3);
    f.geraAPrazo();
    ASSERT_EQ(f.compra().parcelas.size(), 3u);
    // An instalment is labelled with the order number and its own two-digit position. The order
    // already shows its number here, before the save.
    EXPECT_EQ(f.compra().parcelas[0].parcela, utf8("000001/01"));
    foto(f, "compra_editor");
    achar<QTabWidget>(f, "abas")->setCurrentIndex(2);
    foto(f, "compra_totais");
    // The collected messages are printed on failure, because a refused save explains itself in a
    // message and returns just false.
    ASSERT_TRUE(f.gravar()) << ui.texts().join(utf8(" | ")).toStdString();
    // The window was given only the supplier's code; the name and the id 7 stored here were taken
    // from the supplier's record when Enter was pressed.
    EXPECT_EQ(db::scalar(DM->Database, utf8("select ncompra || ' ' || fornecedor || ' ' || idfornecedor from compras")).toString(),
              utf8("000001 FERRAGENS SUL LTDA 7"));
    EXPECT_EQ(db::scalar(DM->Database, utf8("select vltotal from compras")).toDouble(), 217.5);
    EXPECT_EQ(conta("icompra"), 2);
    // The sum is compared rather than the parts, so the three instalments must add up to the
    // order's total whatever way it is divided. The filter leaves out instalments not tied to a
    // stored order.
    EXPECT_EQ(db::scalar(DM->Database, utf8("select sum(valor) from fatcompras where idcompra is not null")).toDouble(), 217.5);
}

// Typed by keys as a typist does, each line shows, keeps and stores one figure per box: "0.250" is a
// quarter, "12.36" twelve reais and thirty-six, and a "Valor Total" typed stands, its price following.
TEST_F(TelasComprasTest, ALineTypedByKeysIsShownKeptAndStoredAsTyped)
{
    UiScript ui;
    TComprasForm f;
    f.abre(compras::nova_compra(QDate::currentDate()));
    f.show();
    // Focus moves between controls only in an active window, and this test depends on boxes being
    // left with Tab. Without the wait, the steps that follow a focus change might not run and the
    // figures would stay unformatted.
    QApplication::setActiveWindow(&f);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    auto* forne = achar<QLineEdit>(f, "fornecedor_codigo");
    forne->setText(utf8("000007"));
    QTest::keyClick(forne, Qt::Key_Return);
    auto* codigo = achar<QLineEdit>(f, "entrada_codigo");
    auto* qtde = achar<ui::MoneyEdit>(f, "entrada_qtde");
    auto* valor = achar<ui::MoneyEdit>(f, "entrada_valor");
    auto* total = achar<ui::MoneyEdit>(f, "entrada_total");
    // Types into a box and leaves it with Tab. Leaving matters: the checks that follow read the
    // formatted text and the figures worked out from it.
    const auto digita_e_sai = [](ui::MoneyEdit* e, const char* texto) {
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, QString::fromLatin1(texto));
        QTest::keyClick(e, Qt::Key_Tab);
    };
    const auto produto = [&](const char* p) {
        codigo->setFocus();
        codigo->setText(QString::fromLatin1(p));
        QTest::keyClick(codigo, Qt::Key_Return);
    };

    produto("P2");
    digita_e_sai(qtde, "0.250");
    digita_e_sai(valor, "12.36");
    EXPECT_EQ(qtde->text(), utf8("0,250"));
    EXPECT_EQ(valor->text(), utf8("12,36"));
    // 0,25 × 12,36 is exactly 3,09, so this line involves no rounding.
    EXPECT_EQ(total->text(), utf8("3,09"));
    QTest::keyClick(valor, Qt::Key_Return, Qt::ControlModifier);

    produto("P1");
    digita_e_sai(qtde, "3");
    // A dot is read in two ways in this test: "0.250" in the quantity is a quarter, while "1.000"
    // in the total is one thousand.
    digita_e_sai(total, "1.000");
    // 1000 divided by 3 is 333,33 after rounding, and 3 × 333,33 would give 999,99. The total must
    // therefore be kept as typed; working it out again from the price would lose a cent.
    EXPECT_EQ(valor->text(), utf8("333,33")) << "the price from the total typed";
    EXPECT_EQ(total->text(), utf8("1.000,00"));
    QTest::keyClick(total, Qt::Key_Return, Qt::ControlModifier);

    ASSERT_EQ(f.compra().itens.size(), 2u) << ui.texts().join(utf8(" | ")).toStdString();
    const auto& l = f.compra().itens;
    EXPECT_EQ(l[0].qtde, *Decimal::le(utf8("0,25")));
    EXPECT_EQ(l[0].valor, *Decimal::le(utf8("12,36")));
    EXPECT_EQ(l[0].total, *Decimal::le(utf8("3,09")));
    EXPECT_EQ(l[1].qtde, Decimal(3));
    EXPECT_EQ(l[1].valor, *Decimal::le(utf8("333,33")));
    EXPECT_EQ(l[1].total, Decimal(1000)) << "the total typed stands";
    auto* g = achar<ui::GradeEditavel>(f, "grade_itens");
    // Reads a cell as the grid shows it. Columns 4, 5 and 6 are the quantity, the price and the
    // total, and the quantity is shown with three decimals.
    const auto celula = [&](int r, int c) { return g->model()->index(r, c).data().toString(); };
    EXPECT_EQ((QStringList{celula(0, 4), celula(0, 5), celula(0, 6)}), (QStringList{"0,250", "12,36", "3,09"}));
    EXPECT_EQ((QStringList{celula(1, 4), celula(1, 5), celula(1, 6)}), (QStringList{"3,000", "333,33", "1.000,00"}));
    // 3,09 + 1.000,00. No tax, freight or discount was typed, so the products' total and the
    // order's total are the same.
    EXPECT_EQ(achar<QLabel>(f, "lb_total_produtos")->text(), utf8("1.003,09"));
    EXPECT_EQ(achar<QLabel>(f, "lb_total")->text(), utf8("1.003,09"));

    ASSERT_TRUE(f.gravar()) << ui.texts().join(utf8(" | ")).toStdString();
    // Ordering by the line's id returns the lines as they were added. The join repeats the order's
    // two totals on each row, which is why 1003.09 appears in both comparisons.
    db::Query q(DM->Database, utf8("select i.qtde, i.valorprod, i.valortotal, c.vlprod, c.vltotal from icompra i"
                                   " join compras c on c.ncompra = i.ncompra and c.empresa = i.empresa order by i.idicompra"));
    q.open();
    EXPECT_EQ(q.row(), (db::Row{0.25, 12.36, 3.09, 1003.09, 1003.09}));
    q.next();
    EXPECT_EQ(q.row(), (db::Row{3.0, 333.33, 1000.0, 1003.09, 1003.09}));
}

// "1..5" typed by keys into each figure box of a stored order (a text the one reading refuses; "1."
// on the way is a valid 1), then the box's action: the refusal "Valor inválido, proceda a
// correção.", the focus on the box, and nothing stored or taken as 0 — no line added, no total,
// cost or fiscal figure changed, every table as it was.
TEST_F(TelasComprasTest, ARefusedFigureStopsEachActionAtItsBoxWithNothingChanged)
{
    UiScript ui;
    {
        TComprasForm n;
        n.abre(compras::nova_compra(QDate::currentDate()));
        auto* forne = achar<QLineEdit>(n, "fornecedor_codigo");
        forne->setText(utf8("000007"));
        QTest::keyClick(forne, Qt::Key_Return);
        // 2 of P2 at 12,50 make an order of 25,00, the figure that must still stand after each
        // refusal below.
        entra(n, "P2", "2");
        ASSERT_TRUE(n.gravar()) << ui.texts().join(u'|').toStdString();
    }
    ui.clear();
    const QVariant id = db::scalar(DM->Database, utf8("select idcompra from compras"));
    // The snapshot is taken after the order is stored and before the window under test opens, so
    // that a difference found at the end can only come from the refused actions.
    const auto antes = conteudo_tabelas(DM->Database);
    const compras::Compra lida = *compras::le_compra(DM->Database, id);
    TComprasForm f;
    f.abre(lida);
    f.show();
    QApplication::setActiveWindow(&f);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    auto* abas = achar<QTabWidget>(f, "abas");
    // Leaves the focus in the box with the bad text still in it. Whether the box is then left with
    // Tab or an action is called directly is up to each loop.
    const auto digita_recusado = [&](ui::MoneyEdit* m) {
        m->setFocus();
        m->selectAll();
        QTest::keyClicks(m, utf8("1..5"));
    };
    // Compares the whole list of messages, so a second message or a question would fail too. The
    // list is cleared at the end because the next check expects to find a single message again.
    const auto recusou = [&](QWidget* caixa) {
        EXPECT_EQ(ui.texts(), QStringList{utf8("Valor inválido, proceda a correção.")});
        EXPECT_EQ(QApplication::focusWidget(), caixa);
        ui.clear();
    };

    // the entry row and its taxes: Ctrl+Enter adds nothing, the line stays as it was
    abas->setCurrentIndex(0);
    for (const char* nome : {"entrada_qtde", "entrada_valor", "entrada_total", "entrada_ipi", "entrada_icmsst"}) {
        SCOPED_TRACE(nome);
        auto* codigo = achar<QLineEdit>(f, "entrada_codigo");
        codigo->setFocus();
        codigo->setText(utf8("P1"));
        // The product is looked up first, so that the row is complete but for the one bad figure
        // and the refusal can be put down to it.
        QTest::keyClick(codigo, Qt::Key_Return);
        auto* caixa = achar<ui::MoneyEdit>(f, nome);
        digita_recusado(caixa);
        QTest::keyClick(caixa, Qt::Key_Tab);
        EXPECT_EQ(caixa->text(), utf8("1..5"));
        // The shortcut is sent to another box after the bad one was left, so finding the focus on
        // the bad box shows that the refusal put it there.
        QTest::keyClick(achar<QLineEdit>(f, "entrada_codforne"), Qt::Key_Return, Qt::ControlModifier);
        recusou(caixa);
        ASSERT_EQ(f.compra().itens.size(), 1u);
        // The order still holds its single line of P2 at 12,50; P1, which was in the entry row,
        // was not added.
        EXPECT_EQ(f.compra().itens[0].valor, *Decimal::le(utf8("12,5")));
        // The bad text and the rest of the row are cleared so that the next box is tested with
        // just its own bad figure.
        caixa->clear();
        achar<ui::LinhaEntrada>(f, "entrada")->limpa();
    }

    // the selected line's costs: "Gravar Custos" keeps the panel open and the line's figures
    auto* grade = achar<ui::GradeEditavel>(f, "grade_itens");
    // The cost panel edits the grid's current line. A copy of that line is taken next, before any
    // cost is touched, to compare with after each refusal.
    grade->setCurrentIndex(grade->model()->index(0, 0));
    const documentos::Linha linha = f.compra().itens[0];
    for (const char* nome : {"painel_ICMSST", "painel_IPI", "painel_FRETE", "painel_SEGURO", "painel_OUTROS", "painel_II"}) {
        SCOPED_TRACE(nome);
        achar<QPushButton>(f, "bt_custo_editar")->click();
        auto* caixa = achar<ui::MoneyEdit>(f, nome);
        const QString mostrado = caixa->text();
        digita_recusado(caixa);
        achar<QPushButton>(f, "bt_custo_gravar")->click();
        recusou(caixa);
        EXPECT_TRUE(achar<QPushButton>(f, "bt_custo_gravar")->isEnabled()) << "the panel stays open";
        EXPECT_EQ(f.compra().itens[0].frete, linha.frete);
        EXPECT_EQ(f.compra().itens[0].ipi, linha.ipi);
        EXPECT_EQ(f.compra().itens[0].custototal, linha.custototal);
        // Putting the shown figure back and saving must pass without a message. That also closes
        // the edit, so the next round can open it afresh.
        caixa->setText(mostrado);
        achar<QPushButton>(f, "bt_custo_gravar")->click();
        ASSERT_TRUE(ui.texts().isEmpty()) << ui.texts().join(u'|').toStdString();
    }

    // the order's totals: left, the figure stays as typed and the totals as they were; "Gravar"
    // and the freight's apportionment refuse it
    abas->setCurrentIndex(2);
    // A copy, not a reference: it has to keep the totals as they were while the window goes on
    // working on its own.
    const documentos::Totais totais = f.compra().totais;
    for (const char* nome : {"tot_DESCONTO", "tot_ICMSST", "tot_IPI", "tot_VLFRETE", "tot_VLSEGURO", "tot_VLOUTRO", "tot_VLII"}) {
        SCOPED_TRACE(nome);
        auto* caixa = achar<ui::MoneyEdit>(f, nome);
        const QString mostrado = caixa->text();
        digita_recusado(caixa);
        QTest::keyClick(caixa, Qt::Key_Tab);
        EXPECT_EQ(caixa->text(), utf8("1..5"));
        EXPECT_EQ(f.compra().totais.total, totais.total);
        // 2 × 12,50 with nothing added. The bad text stays in its own box and does not reach the
        // total.
        EXPECT_EQ(achar<ui::MoneyEdit>(f, "tot_VLTOTAL")->text(), utf8("25,00"));
        EXPECT_FALSE(f.gravar());
        recusou(caixa);
        // The freight has one more action that reads its box. If the apportionment asked for
        // confirmation before checking the figure, the question would be in the message list and
        // the comparison would fail.
        if (QByteArrayView(nome) == "tot_VLFRETE") {
            achar<QPushButton>(f, "bt_rateio_vlfrete")->click();
            recusou(caixa); // before the question
        }
        caixa->setText(mostrado);
    }

    // the fiscal entry: "Gravar" and "Zerar ICMS dos itens" stop at the box, the dialog open
    TComprasNFForm nf(DM->Database, 1, f.compra(), &f);
    // The dialog is shown without a modal loop, so the test can go on driving it and see that it
    // stays open after each refusal.
    nf.show();
    QApplication::setActiveWindow(&nf);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&nf));
    nf.findChild<QTabWidget*>()->setCurrentIndex(1);
    for (const char* nome : {"ed_baseicms", "ed_icms", "ed_basest", "ed_pis", "ed_cofins"}) {
        SCOPED_TRACE(nome);
        auto* caixa = achar<ui::MoneyEdit>(nf, nome);
        digita_recusado(caixa);
        // Both actions read the boxes and are tried on the same bad text. The text is put right
        // only after the second, otherwise that one would have nothing to refuse.
        achar<QPushButton>(nf, "bt_gravar")->click();
        recusou(caixa);
        EXPECT_TRUE(nf.isVisible());
        achar<QPushButton>(nf, "bt_zerar_icms")->click();
        recusou(caixa);
        caixa->setText(utf8("0,00"));
    }
    nf.reject();
    // Leaving with reject stores nothing, and the comparison covers the tables' contents as a
    // whole, so a stray write outside the order would show up too.
    EXPECT_EQ(diferencas_conteudo(antes, conteudo_tabelas(DM->Database)), QStringList{});
}

// Follows an order through the tab: search with the default filter, delivery, an action on an
// order the filter hides, and the labels. Two extra orders are inserted by hand to have one
// invoiced and one pending beside the real one.
TEST_F(TelasComprasTest, TabSearchesDeliversAndRefindsTheOrder)
{
    UiScript ui;
    compras::Compra c = compras::nova_compra(QDate(2026, 12, 1));
    // Code, name and id are set together because the order is built without the window, where
    // typing the code would have filled the other two.
    c.cab[utf8("CODFORNECEDOR")] = utf8("000007");
    c.cab[utf8("FORNECEDOR")] = utf8("FERRAGENS SUL LTDA");
    c.cab[utf8("IDFORNECEDOR")] = 7;
    documentos::Linha e;
    e.codigo = utf8("P2");
    e.descricao = utf8("CHAVE DE FENDA");
    e.qtde = Decimal(3);
    e.valor = Decimal(10);
    e.total = Decimal(30);
    // The registered product is passed along with the line, which ties the line to P2 rather than
    // to a loose description.
    compras::inclui(c, e, compras::produto_exato(DM->Database, 1, utf8("P2")));
    // The save also gives the order its id, which the rest of the test uses to find it.
    compras::grava_compra(DM->Database, 1, c);
    exec("insert into compras (idcompra, empresa, ncompra, situacao, vltotal, fornecedor) values"
         " (900, 1, '000900', 'Entregue / Faturado', 99, 'OUTRO')");
    exec("insert into compras (idcompra, empresa, ncompra, situacao, fornecedor) values (901, 1, '000901', 'Pendente', 'MAIS UM')");
    DM->Transaction().commitRetaining();

    TFrameCompras f;
    f.show();
    f.pesquisar();
    ASSERT_EQ(f.linhas(), 2); // the invoiced one is hidden by default
    // The total is counted in hundredths: 3 × 10,00 is 30,00, or 3000. Order 901 has no total and
    // adds nothing, and the hidden order's 99 is left out.
    EXPECT_EQ(f.total(utf8("VLTOTAL")).valor(), 3000);
    f.codigo = c.idcompra;
    f.confirmarEntrega();
    ASSERT_FALSE(ui.messages().isEmpty());
    EXPECT_TRUE(ui.messages().first().text.startsWith(utf8("Confirma a entrega do pedido?")));
    // 3 in stock plus 3 delivered. The question was answered by the script, with no answer set
    // beforehand, and the delivery went on.
    EXPECT_EQ(db::scalar(DM->Database, utf8("select qtdedisp from produtos where nprod = 'P2'")).toDouble(), 6);
    EXPECT_EQ(db::scalar(DM->Database, utf8("select situacao from compras where idcompra = :id"), {{utf8("id"), c.idcompra}}).toString(),
              compras::entregue);
    foto(f, "compra_aba");

    // delivered and now filtered out: the action finds nothing
    ui.clear();
    achar<QCheckBox>(f, "ck_entregue")->setChecked(false);
    f.codigo = c.idcompra;
    // The order exists and is selected by its id, yet the reversal reports that it was not found,
    // since it looks among the orders the filter lets through.
    f.estornarEntrega();
    EXPECT_EQ(ui.texts(), QStringList{utf8("Registro não localizado!")});
    achar<QCheckBox>(f, "ck_entregue")->setChecked(true);
    achar<QCheckBox>(f, "ck_faturado")->setChecked(true);
    f.pesquisar();
    // With both filters on, the delivered, the invoiced and the pending order are listed together.
    EXPECT_EQ(f.linhas(), 3);

    // labels: one per whole purchase unit, the queue emptied first
    exec("insert into etiquetas (idetiqueta, var1) values (1, 'ANTIGA')");
    // The labels are made for the row that is found here. The order has 3 purchase units, so 3
    // labels are expected; a count of 4 would mean that the old label was still in the queue.
    ASSERT_TRUE(f.localiza(c.idcompra));
    f.gerarEtiquetas();
    EXPECT_EQ(conta("etiquetas"), 3);
}

// Prints the same stored order with two and then four decimals in the unit price and reads the
// PDF's text back. The order carries only the supplier's code, name and id, so the trade name and
// the city found in the text must come from the supplier's record.
TEST_F(TelasComprasTest, PrintoutReadBackWithTwoAndFourDecimals)
{
    exec("update produtos set localiza = 'A1' where nprod = 'P2'");
    compras::Compra c = compras::nova_compra(QDate(2026, 12, 10));
    c.cab[utf8("CODFORNECEDOR")] = utf8("000007");
    c.cab[utf8("FORNECEDOR")] = utf8("FERRAGENS SUL LTDA");
    c.cab[utf8("IDFORNECEDOR")] = 7;
    c.cab[utf8("OBS")] = utf8("Entregar pela manhã");
    documentos::Linha e;
    e.codigo = utf8("P2");
    e.descricao = utf8("CHAVE DE FENDA");
    e.qtde = Decimal(3);
    // The price has five decimals so that the two settings print differently: 1,23 with two and
    // 1,2346, rounded up, with four. The total, 3 × 1,23456 = 3,70368, is printed as 3,70 in both.
    e.valor = *Decimal::le(utf8("1,23456"));
    e.total = e.qtde * e.valor;
    // Here the line is added without a registered product, so its figures are those given above.
    compras::inclui(c, e, std::nullopt);
    compras::grava_compra(DM->Database, 1, c);
    const auto d = compras::dados_impressao(DM->Database, c.idcompra);
    ASSERT_TRUE(d);
    for (const auto& [casas, unitario] : std::vector<std::pair<int, const char*>>{{2, "R$ 1,23"}, {4, "R$ 1,2346"}}) {
        // the settings as the list's e-mail and print read them
        db::execute(DM->Database, utf8("update config set casasdec_prod = :c, cab1 = 'LOJA MODELO' where empresa = 1"), {{utf8("c"), casas}});
        // The changed number of decimals takes effect once the company is opened again; without
        // these two calls both passes could print with the same setting.
        DM->Transaction().commitRetaining();
        DM->abre_empresa(1);
        const QString pdf = QDir(test_dir()).filePath(utf8("compra%1.pdf").arg(casas));
        ASSERT_TRUE(pdf_relatorio_compra(c.idcompra, pdf));
        const QString t = simples(pdfText(pdf));
        EXPECT_TRUE(t.contains(utf8("PEDIDO DE COMPRA"))) << t.toStdString();
        EXPECT_TRUE(t.contains(utf8("FERRAGENS SUL LTDA / FERRASUL"))) << t.toStdString();
        EXPECT_TRUE(t.contains(utf8("PELOTAS / RS"))) << t.toStdString();
        EXPECT_TRUE(t.contains(utf8("LOJA MODELO"))) << t.toStdString();
        // The space after the price matters. Without it, "R$ 1,23" would also be found inside "R$
        // 1,2346", and the two-decimal pass could succeed on the wrong print.
        EXPECT_TRUE(t.contains(utf8(unitario) + u' ')) << casas << t.toStdString();
        EXPECT_TRUE(t.contains(utf8("Valor Total: R$ 3,70"))) << t.toStdString();
        EXPECT_TRUE(t.contains(utf8("Entregar pela manhã"))) << t.toStdString();
        EXPECT_TRUE(t.contains(utf8("Assinatura do Responsável"))) << t.toStdString();
    }
}

// Checks what a line may do depending on its code, the supplier, the user's rights and the order's
// state. The same order is opened three times, as pending, delivered and invoiced, with the state
// changed in the database between windows.
TEST_F(TelasComprasTest, CodeZeroLinePopupsRightsAndFrozenStates)
{
    UiScript ui;
    compras::Compra c = compras::nova_compra(QDate::currentDate());
    const documentos::Linha z = linha_sem_codigo(utf8("PARAFUSO M6 DO FORNECEDOR"), utf8("F-99"));
    c.itens.push_back(z);
    // The second line differs from the first in having a registered code and no supplier's code,
    // so the two lines take the opposite sides of the code check. The order is saved without a
    // supplier on purpose.
    documentos::Linha p = z;
    p.codigo = utf8("P1");
    p.codforne.clear();
    c.itens.push_back(p);
    compras::grava_compra(DM->Database, 1, c);
    {
        TComprasForm f;
        f.abre(*compras::le_compra(DM->Database, c.idcompra));
        f.show();
        auto* g = achar<ui::GradeEditavel>(f, "grade_itens");
        g->setCurrentIndex(g->model()->index(0, 0));
        // Row 0 has no registered code, so the refusal comes from the supplier not being chosen.
        // Entering the supplier next removes that cause and leaves the product's code as the
        // reason for the other two refusals.
        f.associarProdutoLinha();
        EXPECT_EQ(ui.texts().value(0), utf8("O Fornecedor deve estar selecionado para conseguir cadastrar o produto."));
        auto* forne = achar<QLineEdit>(f, "fornecedor_codigo");
        forne->setText(utf8("000007"));
        QTest::keyClick(forne, Qt::Key_Return);
        g->setCurrentIndex(g->model()->index(1, 0));
        f.cadastrarProdutoLinha();
        f.associarProdutoLinha();
        // The first message, about the supplier, is skipped; the other two come from the line with
        // a code, one from each action and in the order they were called.
        EXPECT_EQ(ui.texts().mid(1), (QStringList{utf8("O produto já tem código. Significa que o mesmo já está cadastrado."),
                                                  utf8("O produto já tem código. Significa que o mesmo já está associado.")}));
        // registering a product from the line needs the right to register products
        DM->AcessoQuery.setSql(utf8("select * from nivelacesso where idnivel = 1"));
        // The right is changed before the query is opened, since the query holds the rights as
        // read at that moment. With 2 in this column the registration is refused.
        exec("update nivelacesso set cad_prod_cad = 2");
        DM->AcessoQuery.open();
        ui.clear();
        g->setCurrentIndex(g->model()->index(0, 0));
        f.cadastrarProdutoLinha();
        EXPECT_EQ(ui.texts(), QStringList{utf8("Sem permissão de acesso.")});
        // the link the picker's choice makes: the line takes the code, the supplier's code is kept
        ASSERT_TRUE(compras::associa_produto(DM->Database, 1, f.compra(), 0, 2));
        EXPECT_EQ(f.compra().itens[0].codigo, utf8("P2"));
        // The link keeps the supplier's code F-99 for product 2. Note that the column idfornecedor
        // holds the supplier's code 000007 here, not the id 7.
        EXPECT_EQ(db::scalar(DM->Database, utf8("select count(*) from produtosforne where codigoforne = 'F-99' and codigo = 'P2'"
                                             " and idfornecedor = '000007' and idproduto = 2"))
                      .toInt(),
                  1);
    }
    // delivered: lines frozen, the header, the ST and IPI spreading and the save open
    exec("update compras set situacao = 'Entregue'");
    // The state is changed directly in the database, so it must be committed and the order read
    // again in a new window.
    DM->Transaction().commitRetaining();
    {
        TComprasForm f;
        f.abre(*compras::le_compra(DM->Database, c.idcompra));
        EXPECT_FALSE(achar<QPushButton>(f, "entrada_incluir")->isEnabled());
        EXPECT_FALSE(achar<QPushButton>(f, "bt_retirar")->isEnabled());
        EXPECT_FALSE(achar<QPushButton>(f, "bt_rateio_vlfrete")->isEnabled());
        EXPECT_TRUE(achar<QPushButton>(f, "bt_rateio_icmsst")->isEnabled());
        EXPECT_TRUE(achar<QPushButton>(f, "bt_gravar")->isEnabled());
        auto* g = achar<ui::GradeEditavel>(f, "grade_itens");
        // The grid decides by column: on a delivered order the quantity is refused, while the note
        // can still be changed.
        EXPECT_FALSE(g->aceita(0, utf8("QTDE"), 9.0));
        EXPECT_TRUE(g->aceita(0, utf8("OBS"), utf8("conferir")));
    }
    exec("update compras set situacao = 'Entregue / Faturado'");
    DM->Transaction().commitRetaining();
    {
        TComprasForm f;
        f.abre(*compras::le_compra(DM->Database, c.idcompra));
        EXPECT_FALSE(achar<QPushButton>(f, "bt_gravar")->isEnabled());
        EXPECT_FALSE(achar<QPushButton>(f, "bt_gerar_vista")->isEnabled());
        EXPECT_FALSE(achar<ui::BlocoPlano>(f, "plano_compra")->editavel());
        // The save is called directly as well, so an invoiced order is refused by the method
        // itself and not just by a disabled button.
        EXPECT_FALSE(f.gravar());
    }
}

// "Cadastrar Produto" of a code-0 line: the saved product takes the line and the supplier's code
// of the line, and no supplier code any other product's editor left waiting.
TEST_F(TelasComprasTest, AProductRegisteredFromACodeZeroLineTakesOnlyTheLinesSupplierCode)
{
    exec("update config set ativa_cod = 'S' where empresa = 1");
    exec("alter sequence gen_produtos_id restart with 100");
    // Product id 0 marks a supplier's code that waits for a product not yet saved. This row stands
    // for one left by another editor, and the new product must not pick it up.
    exec("insert into produtosforne (idprodutosforne, idproduto, idempresa, codigoforne, idfornecedor, fornecedor, preco)"
         " values (9001, 0, 1, 'FOR-A-CANCELADO', '000007', 'FERRAGENS SUL LTDA', 7.5)");
    DM->Transaction().commitRetaining();
    // The setting that lets a product's code be typed was changed after the set-up had opened the
    // company, so the company is opened again.
    DM->abre_empresa(1);
    UiScript ui;
    compras::Compra c = compras::nova_compra(QDate::currentDate());
    c.itens.push_back(linha_sem_codigo(utf8("ARRUELA DO FORNECEDOR"), utf8("F-77")));
    compras::grava_compra(DM->Database, 1, c);
    TComprasForm f;
    f.abre(*compras::le_compra(DM->Database, c.idcompra));
    f.show();
    auto* forne = achar<QLineEdit>(f, "fornecedor_codigo");
    forne->setText(utf8("000007"));
    QTest::keyClick(forne, Qt::Key_Return);
    auto* g = achar<ui::GradeEditavel>(f, "grade_itens");
    g->setCurrentIndex(g->model()->index(0, 0));
    {
        Dialogos dialogos;
        // What to do with the product editor is registered before the action is called, because
        // the action itself opens the editor and the test gets no turn until it closes.
        dialogos.quando<TCadProdForm>([&](TCadProdForm& p) {
            digita(p, "NPROD", utf8("PF-77"));
            // Alt+Enter saves the product. Only the code was typed in the editor.
            QTest::keyClick(achar(p, "DESCRICAO"), Qt::Key_Return, Qt::AltModifier);
        }, Dialogos::Janela::Visivel, true);
        f.cadastrarProdutoLinha();
    }
    EXPECT_EQ(f.compra().itens[0].codigo, utf8("PF-77")) << ui.texts().join(u'\n').toStdString();
    const QVariant id = db::scalar(DM->Database, utf8("select idproduto from produtos where nprod = 'PF-77'"));
    ASSERT_TRUE(id.isValid());
    // Joins each row into one text, ordered by product id, so the waiting row with id 0 comes
    // first. A null would blank the whole joined text, hence the "-" for a row without a product
    // code. The waiting row must read as it was inserted, and the new one must carry F-77.
    EXPECT_EQ(db::scalar(DM->Database, utf8("select list(codigoforne || ':' || idproduto || ':' || coalesce(codigo, '-'), ' ')"
                                            " from (select * from produtosforne order by idproduto)"))
                  .toString(),
              utf8("FOR-A-CANCELADO:0:- F-77:%1:PF-77").arg(id.toString()));
}

// "Cadastrar Produto" of the order: the saved product asks its quantity and joins the order at its
// purchase-unit price; cancelling the question keeps the product only; a quantity that is no
// number stops the product's save.
TEST_F(TelasComprasTest, ANewProductRegisteredFromTheOrderJoinsItAsALine)
{
    // the fixture's codes are not numbers: the new codes are typed
    exec("update config set ativa_cod = 'S' where empresa = 1");
    // The new products take their ids from this sequence, and ids 1 and 2 are already used by rows
    // inserted without it.
    exec("alter sequence gen_produtos_id restart with 100"); // past the fixture's ids
    DM->Transaction().commitRetaining();
    DM->abre_empresa(1);
    UiScript ui;
    TComprasForm f;
    f.abre(compras::nova_compra(QDate::currentDate()));
    f.show();
    entra(f, "P2", "3"); // 37,50 already on the order
    QStringList perguntas;
    std::deque<QString> respostas;
    // Stands in for the input box. It records title, label and offered value in one text, then
    // gives the next answer from the queue; an empty queue means the question is cancelled. The
    // previous handler is kept so that it can be put back.
    const auto anterior = ui::setEntradaHandler([&](const QString& titulo, const QString& rotulo, QString& t) {
        perguntas << titulo + u'|' + rotulo + u'|' + t;
        if (respostas.empty())
            return false;
        t = respostas.front();
        respostas.pop_front();
        return true;
    });
    // one box of 12 units at 5,00 a unit: 60,00 a box
    auto cadastra = [&](const char* codigo, const char* descricao, bool fica_aberto) {
        Dialogos dialogos;
        bool aberto = false;
        dialogos.quando<TCadProdForm>([&](TCadProdForm& p) {
            // The editor is told that it was opened from an order, which is the case where it asks
            // for a quantity.
            EXPECT_EQ(p.origem, utf8("compra"));
            digita(p, "NPROD", utf8(codigo));
            digita(p, "DESCRICAO", utf8(descricao));
            digita(p, "PRECOCOMPRA", utf8("5"));
            digita(p, "FATCONVERSAO", utf8("12"));
            achar<QComboBox>(p, "UNCOMPRA")->setEditText(utf8("CX"));
            achar<QComboBox>(p, "UNVENDA")->setEditText(utf8("UN"));
            QTest::keyClick(achar(p, "DESCRICAO"), Qt::Key_Return, Qt::AltModifier);
            // Read right after the save key: a product that was saved has closed the editor, and a
            // refused quantity leaves it open. The result is compared once the button's click has
            // returned.
            aberto = p.isVisible();
        }, Dialogos::Janela::Visivel, true);
        achar<QPushButton>(f, "bt_cadastrar_produto")->click();
        EXPECT_EQ(aberto, fica_aberto) << descricao;
    };
    // The question offers 1 as the quantity. The same text is expected for both products whose
    // question is checked.
    const QString pergunta = utf8("Incluir Produto|Deseja incluir o produto na compra?\rDigite a qtde: |1");

    respostas = {utf8("2")};
    cadastra("PS-10", "PARAFUSO SEXTAVADO", false);
    EXPECT_EQ(perguntas, QStringList{pergunta});
    ASSERT_EQ(f.compra().itens.size(), 2u);
    // A reference into the order's list, valid as long as no line is added. It is read only in the
    // checks just below, before the next product is registered.
    const documentos::Linha& l = f.compra().itens[1];
    EXPECT_EQ(l.codigo + u' ' + l.descricao, utf8("PS-10 PARAFUSO SEXTAVADO"));
    EXPECT_EQ(l.un + u'/' + l.unent, utf8("CX/UN"));
    EXPECT_EQ(l.qtde, Decimal(2));
    // 5 a unit times 12 units a box gives 60 a box; 2 boxes make 120 and enter as 24 units.
    EXPECT_EQ(l.valor, Decimal(60));
    EXPECT_EQ(l.total, Decimal(120));
    EXPECT_EQ(l.qtdeent, Decimal(24));
    EXPECT_EQ(l.valorunent, Decimal(5));
    // The new line's 120,00 joins the 37,50 of the 3 P2 already on the order.
    EXPECT_EQ(achar<QLineEdit>(f, "tot_VLPROD")->text(), utf8("157,50"));
    EXPECT_EQ(achar<QLineEdit>(f, "tot_VLTOTAL")->text(), utf8("157,50"));
    EXPECT_EQ(achar<QLineEdit>(f, "entrada_codigo")->text(), QString()) << "the entry row is left alone";

    // no to the question: the product is kept, the order does not change
    perguntas.clear();
    // No answer is left in the queue, so the question is cancelled.
    cadastra("AR-10", "ARRUELA", false);
    EXPECT_EQ(perguntas, QStringList{pergunta});
    EXPECT_EQ(f.compra().itens.size(), 2u);
    EXPECT_EQ(db::scalar(DM->Database, utf8("select count(*) from produtos where nprod = 'AR-10'")).toInt(), 1);

    // a quantity that is no number: said, the editor stays open, no product saved
    ui.clear();
    respostas = {utf8("dois")};
    cadastra("PC-10", "PORCA", true);
    EXPECT_EQ(ui.texts(), QStringList{utf8("Quantidade inválida: digite um número.")});
    // With cancel the product was stored, while with a text that is not a number it was not: the
    // quantity is checked before the product is written.
    EXPECT_EQ(db::scalar(DM->Database, utf8("select count(*) from produtos where nprod = 'PC-10'")).toInt(), 0);
    EXPECT_EQ(f.compra().itens.size(), 2u);
    // The handler refers to variables of this test, so it must not stay installed after the test
    // ends.
    ui::setEntradaHandler(anterior);

    ASSERT_TRUE(f.gravar()) << ui.texts().join(utf8(" | ")).toStdString();
    EXPECT_EQ(db::scalar(DM->Database, utf8("select vlprod from compras")).toDouble(), 157.5);
    EXPECT_EQ(db::scalar(DM->Database, utf8("select vltotal from compras")).toDouble(), 157.5);
    const QString onde = utf8(" from icompra i join produtos p on p.nprod = i.nprod and p.empresa = 1"
                              " where p.nprod = 'PS-10'");
    // Reads each stored column of the new line by name and compares it with what the window held:
    // 2 boxes at 60, 120 in total and 24 units.
    for (const auto& [coluna, valor] : {std::pair<const char*, double>{"qtde", 2}, {"valorprod", 60}, {"valortotal", 120}, {"qtdeent", 24}})
        EXPECT_EQ(db::scalar(DM->Database, utf8("select i.") + utf8(coluna) + onde).toDouble(), valor) << coluna;
}

// Delivers an order of a product controlled by serial number. The picker must open once, after the
// delivery is committed, and store one serial for each unit.
TEST_F(TelasComprasTest, SerialPickerOpensAfterTheDeliveryIsCommitted)
{
    UiScript ui;
    exec("update produtos set controlaserial = 'Sim' where nprod = 'P2'");
    compras::Compra c = compras::nova_compra(QDate::currentDate());
    documentos::Linha e;
    e.codigo = utf8("P2");
    e.descricao = utf8("CHAVE DE FENDA");
    e.qtde = Decimal(2);
    e.valor = Decimal(10);
    e.total = Decimal(20);
    compras::inclui(c, e, compras::produto_exato(DM->Database, 1, utf8("P2")));
    compras::grava_compra(DM->Database, 1, c);
    TFrameCompras f;
    f.show();
    f.pesquisar();
    f.codigo = c.idcompra;
    Dialogos dialogos(true);
    int abertos = 0;
    // This runs while the delivery is still in progress, with the picker open, which is the moment
    // the test needs to look at the database.
    dialogos.quando<TSerieEntradaForm>([&](TSerieEntradaForm& s) {
        ++abertos;
        EXPECT_EQ(s.unidades(), 2);
        // another terminal already sees the delivery
        auto outro = segundoTerminal();
        // A second connection does not see uncommitted changes. Finding the delivered state there
        // proves that the commit came before the picker, so other terminals are not kept waiting
        // while serials are typed.
        EXPECT_EQ(db::scalar(*outro, utf8("select situacao from compras where idcompra = :id"), {{utf8("id"), c.idcompra}}).toString(),
                  compras::entregue);
        // From the prefix the picker generates a serial for each of the 2 units and then stores
        // them, which gives the 2 rows counted at the end.
        s.findChild<QLineEdit*>(utf8("ed_prefixo"))->setText(utf8("SN"));
        s.gera();
        s.grava();
    });
    f.confirmarEntrega();
    EXPECT_EQ(abertos, 1);
    EXPECT_EQ(db::scalar(DM->Database, utf8("select count(*) from produtosserial where codigo = 'P2'")).toInt(), 2);
}

// Goes from the selected order to the e-mail window and then builds the attachment from the
// document that window holds, so both the addresses and the printout are checked without sending
// anything.
TEST_F(TelasComprasTest, EmailOfTheOrderAttachesItsPrintout)
{
    UiScript ui;
    registra_telas_stock(); // the tab, the editor and the e-mail's printout, as at start-up
    ASSERT_NE(telas::aba(utf8("Pedido de Compra")), nullptr);
    ASSERT_NE(telas::dialogo(utf8("TComprasForm")), nullptr);
    compras::Compra c = compras::nova_compra(QDate::currentDate());
    c.cab[utf8("CODFORNECEDOR")] = utf8("000007");
    c.cab[utf8("FORNECEDOR")] = utf8("FERRAGENS SUL LTDA");
    c.cab[utf8("IDFORNECEDOR")] = 7;
    compras::grava_compra(DM->Database, 1, c);
    TFrameCompras f;
    f.show();
    f.pesquisar();
    // The e-mail is made for the row selected in the tab, so the order has to be found first.
    ASSERT_TRUE(f.localiza(c.idcompra));
    Dialogos dialogos(true);
    email::Documento documento;
    dialogos.quando<TEnvioEmailForm>([&](TEnvioEmailForm& e) {
        // The supplier's first address becomes the recipient and the second goes to the list of
        // copies.
        EXPECT_EQ(achar<QLineEdit>(e, "ed_email")->text(), utf8("compras@ferrasul.com"));
        EXPECT_EQ(achar<QLineEdit>(e, "ed_destinatario")->text(), utf8("FERRAGENS SUL LTDA"));
        EXPECT_EQ(achar<QLineEdit>(e, "ed_assunto")->text(), utf8("Pedido de Compra"));
        auto* copias = achar<QListWidget>(e, "lb_copias");
        ASSERT_EQ(copias->count(), 1);
        EXPECT_EQ(copias->item(0)->text(), utf8("x@y.com"));
        // Copied out of the window because the attachment is built after the window has closed.
        documento = e.documento;
    }, Dialogos::Janela::Oculta, true);
    f.enviarEmail();
    EXPECT_EQ(documento.tipo, utf8("compra"));
    const QString pdf = email::gera_anexo(test_dir(), documento);
    // The attachment goes into its own folder under the one given and is named after the order
    // number.
    EXPECT_TRUE(pdf.endsWith(utf8("anexos_compras/pedido_000001.pdf"))) << pdf.toStdString();
    EXPECT_TRUE(simples(pdfText(pdf)).contains(utf8("PEDIDO DE COMPRA")));
}

// Two orders of the same supplier each get a payable. The second one is chosen, so opening the
// first order, or the last one used, by mistake would not go unnoticed.
TEST_F(TelasComprasTest, PayablesListOpensTheOrderOfTheSelectedPayable)
{
    UiScript ui;
    // The payables list belongs to another module and opens the order's window by its registered
    // name, so the registration must be done first.
    registra_telas_stock();
    std::vector<int> ids;
    for (int i = 0; i < 2; ++i) {
        compras::Compra c = compras::nova_compra(QDate::currentDate());
        c.cab[QStringLiteral("CODFORNECEDOR")] = QStringLiteral("000007");
        c.cab[QStringLiteral("FORNECEDOR")] = QStringLiteral("FERRAGENS SUL LTDA");
        c.cab[QStringLiteral("IDFORNECEDOR")] = 7;
        compras::grava_compra(DM->Database, 1, c);
        ids.push_back(c.idcompra.toInt());
    }
    for (int i = 0; i < 2; ++i)
        db::execute(DM->Database, QStringLiteral("insert into contaspag (idcontapag, fornecedor, nomeconta, situacao, datavencto, valor, empresa,"
                                    " idcompra) values (:id, 'FERRAGENS SUL LTDA', 'Compra', 'a Pagar', current_date, 10, 1, :compra)"),
                    {{QStringLiteral("id"), 70 + i}, {QStringLiteral("compra"), ids[i]}});
    // Payable 70 belongs to the first order and 71 to the second; they are committed before the
    // list searches.
    DM->Transaction().commitRetaining();

    TFramePag f;
    f.show();
    f.pesquisar();
    auto* pedido = achar<QAction>(f, "act_pedido");
    ASSERT_NE(pedido, nullptr);
    EXPECT_TRUE(pedido->isEnabled());
    ASSERT_TRUE(f.localiza(71));
    Dialogos dialogos(true);
    QVariant aberta;
    // Keeps just the order's id, as the window exists only while the action runs.
    dialogos.quando<TComprasForm>([&](TComprasForm& c) { aberta = c.compra().idcompra; }, Dialogos::Janela::Oculta, true);
    pedido->trigger();
    EXPECT_EQ(dialogos.aberturas, 1);
    EXPECT_EQ(aberta.toInt(), ids[1]);
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(QStringLiteral(" | ")).toStdString();
}

// Imports invoices through the tab's button with the file chooser replaced. Four outcomes are
// covered in turn: no file chosen, a file refused, a new order, and an invoice already imported.
TEST_F(TelasComprasTest, NewFromASuppliersInvoiceSelectsTheOrderOrSaysWhyNot)
{
    UiScript ui;
    TFrameCompras f;
    f.show();
    auto* botao = achar<QPushButton>(f, "bt_xml");
    ASSERT_TRUE(botao->isEnabled());
    const QString pasta = pasta_fonte() + utf8("/tests/platform/nfe/");
    QString filtro;
    QString escolhido;
    // The handler notes the filter it is given and returns whatever path the test has set, so the
    // same button can be pressed with a different file each time.
    const auto anterior = ui::setEscolherHandler([&](const QString& fl) {
        filtro = fl;
        return escolhido;
    });
    botao->click(); // cancelled: nothing
    EXPECT_EQ(filtro, utf8("Nota Fiscal Eletrônica (*.xml)"));
    EXPECT_TRUE(ui.messages().isEmpty());
    EXPECT_EQ(db::scalar(DM->Database, utf8("select count(*) from compras")).toInt(), 0);

    escolhido = pasta + utf8("hostis/qcom_virgula.xml");
    botao->click();
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.messages()[0].title, utf8("ERRO"));
    EXPECT_TRUE(ui.messages()[0].text.startsWith(utf8("Erro a importar o pedido de compra via XML")));
    // The error must name the field that could not be read, and the count that follows shows that
    // a refused file leaves no order behind.
    EXPECT_TRUE(ui.messages()[0].text.contains(utf8("qCom"))) << ui.messages()[0].text.toStdString();
    EXPECT_EQ(db::scalar(DM->Database, utf8("select count(*) from compras")).toInt(), 0);

    escolhido = pasta + utf8("notas/nfe400_simples_cpf.xml");
    botao->click();
    // The one message is still the earlier error; the list was not cleared, so a good import must
    // add nothing to it.
    EXPECT_EQ(ui.messages().size(), 1);
    const QVariant id = db::scalar(DM->Database, utf8("select idcompra from compras"));
    ASSERT_TRUE(id.isValid());
    EXPECT_EQ(f.codigo, id);

    // an invoice a purchase holds: asked with "Não" as the default; "Não" imports nothing
    escolhido = pasta + utf8("notas/nfe400_protocolo.xml");
    // The first click imports the invoice and its order is remembered. The messages are then
    // cleared and the answer set to No before the second click on the same file.
    botao->click();
    const QVariant primeira = f.codigo;
    ui.clear();
    ui.answer(ui::Answer::No);
    botao->click();
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.messages()[0].title, utf8("ATENÇÃO"));
    EXPECT_EQ(ui.messages()[0].buttons, ui::Buttons::YesNo);
    EXPECT_TRUE(ui.messages()[0].naoPadrao);
    EXPECT_TRUE(ui.messages()[0].text.startsWith(utf8("Esta NF-e já foi importada no pedido de compra ")
                                                  + db::scalar(DM->Database, utf8("select ncompra from compras where idcompra = :id"),
                                                               {{utf8("id"), primeira}}).toString()))
        << ui.messages()[0].text.toStdString();
    // One order from each of the two good files; the second attempt added none, and the tab still
    // has the earlier order selected.
    EXPECT_EQ(db::scalar(DM->Database, utf8("select count(*) from compras")).toInt(), 2);
    EXPECT_EQ(f.codigo, primeira);
    // The handler uses local variables of this test, so the previous one has to be put back.
    ui::setEscolherHandler(anterior);
    foto(f, "compras_xml");
}

// Imports an invoice as an order, then loads another invoice into its fiscal entry, changes an
// item and a few fields, and saves. The editor's copy and the stored rows must both show the
// result, and the order must still be accepted for saving afterwards.
TEST_F(TelasComprasTest, FiscalEntryReloadsFromTheInvoiceAndTheEditorKeepsItsColumns)
{
    UiScript ui;
    const QString pasta = pasta_fonte() + utf8("/tests/platform/nfe/notas/");
    // The callback answers yes to a question the import may ask. The result can hold different
    // outcomes, so the test makes sure it is an imported order before taking the id out of it.
    const auto r = compras::importa_arquivo(DM->Database, 1, pasta + utf8("nfe400_protocolo.xml"), QDate::currentDate(),
                                            [](const QString&) { return true; });
    ASSERT_TRUE(std::holds_alternative<compras::Importada>(r));
    const QVariant id = std::get<compras::Importada>(r).idcompra;
    auto c = *compras::le_compra(DM->Database, id);
    // Only the copy in memory loses its key; the stored row is not touched here.
    c.cab[utf8("NFCHAVE")] = QVariant();

    TComprasForm novo;
    novo.abre(compras::nova_compra(QDate::currentDate()));
    Dialogos dialogos(true);
    novo.abreNfEntrada(); // an order never saved: asked to save it first
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.messages()[0].text.contains(utf8("Grave o pedido")));

    TComprasForm editor;
    editor.abre(c);
    dialogos.quando<TComprasNFForm>([&](TComprasNFForm& f) {
        // The file differs from the one the order came from, so the checks below can tell reloaded
        // data from what was there before.
        f.recarregarDe(pasta + utf8("nfe200.xml"));
        auto* grade = achar<QTableWidget>(f, "grade_itens");
        EXPECT_EQ(grade->rowCount(), 3);
        EXPECT_EQ(grade->item(0, 4)->text(), utf8("1102"));
        EXPECT_EQ(achar<QLineEdit>(f, "ed_nf")->text(), utf8("001234"));
        EXPECT_EQ(achar<QComboBox>(f, "cb_formapagto")->currentText(), utf8("3 - Outros"));
        EXPECT_EQ(achar<ui::MoneyEdit>(f, "ed_pis")->text(), utf8("40.000,00"));
        f.alterarItem(1);
        EXPECT_TRUE(achar<QGroupBox>(f, "painel_alteracao")->isVisibleTo(&f));
        // While an item is being changed the grid is locked, which keeps the panel and the
        // selected row together; applying the change unlocks it.
        EXPECT_FALSE(grade->isEnabled());
        EXPECT_EQ(achar<QLineEdit>(f, "ed_cfopent")->text(), utf8("1403"));
        achar<QLineEdit>(f, "ed_cfopent")->setText(utf8("1405"));
        f.aplicarAlteracao();
        EXPECT_TRUE(grade->isEnabled());
        // Column 4 is the entry CFOP: it showed 1403 in the panel for this item, and the new 1405
        // reaches the grid when the change is applied.
        EXPECT_EQ(grade->item(1, 4)->text(), utf8("1405"));
        f.zerarIcms();
        EXPECT_EQ(grade->item(0, 10)->text(), utf8("0,00"));
        achar<QLineEdit>(f, "ed_chave")->setText(utf8("CHAVE NOVA"));
        foto(f, "compras_nf_entrada");
        f.gravar();
    }, Dialogos::Janela::Visivel);
    editor.abreNfEntrada();
    // The dialog has to update the editor's order as well as the table. If the editor kept the old
    // key, its own save later on would write that back.
    EXPECT_EQ(editor.compra().cab.value(utf8("NFCHAVE")).toString(), utf8("CHAVE NOVA"));
    EXPECT_EQ(db::scalar(DM->Database, utf8("select nfchave from compras where idcompra = :id"), {{utf8("id"), id}}).toString(),
              utf8("CHAVE NOVA"));
    EXPECT_EQ(db::scalar(DM->Database, utf8("select pis from notafiscalent")).toDouble(), 40000.0);
    // Clearing the ICMS took the base to zero and left the PIS, checked just above, at the
    // invoice's 40.000,00.
    EXPECT_EQ(db::scalar(DM->Database, utf8("select baseicms from notafiscalent")).toDouble(), 0.0);
    // what the dialog wrote is this terminal's own: the order saved afterwards is not refused for it
    ui.clear();
    EXPECT_TRUE(editor.gravar()) << ui.texts().join(u'|').toStdString();
    EXPECT_EQ(db::scalar(DM->Database, utf8("select nfchave from compras where idcompra = :id"), {{utf8("id"), id}}).toString(),
              utf8("CHAVE NOVA"));
}

// The purchase order's printout with the columns' longest texts and amounts at the save's limit:
// read back, every word and figure whole, nothing shortened.
TEST(RelCompraLonga, KeepsEveryWordAndFigureWhole)
{
    // Makes a text of numbered words, so that a word lost in the print can be told from its
    // neighbours. It is cut at n characters: "CF" with 30 gives "CF1 CF2" and so on up to "CF7
    // CF".
    const auto longo = [](const char* base, int n) {
        QString t;
        for (int i = 1; t.size() < n; ++i)
            t += (t.isEmpty() ? QString() : utf8(" ")) + utf8(base) + QString::number(i);
        return t.left(n).trimmed();
    };
    // The largest amount a save accepts, in the form a database column would give it. It sets how
    // wide the amount columns must be.
    const QVariant limite = documentos::coluna(documentos::limite());
    compras::Impressao d;
    d.compra = {{utf8("FORNECEDOR"), longo("FORNECEDOR", 150)}, {utf8("NCOMPRA"), utf8("000001")},
                {utf8("COMPRADOR"), longo("COMPRADOR", 100)}, {utf8("TRANSPORTADORA"), longo("TRANSP", 150)},
                {utf8("VLPROD"), limite}, {utf8("VLTOTAL"), limite}, {utf8("OBS"), longo("obs", 2000)}};
    d.fornecedor = {{utf8("ENDERECO"), longo("RUA", 150)}, {utf8("BAIRRO"), longo("BAIRRO", 80)}, {utf8("CIDADE"), longo("CIDADE", 100)},
                    {utf8("UF"), utf8("RS")}};
    d.itens = {{{utf8("CODFORNE"), longo("CF", 30)}, {utf8("NPROD"), utf8("P1")}, {utf8("DESCRICAO"), longo("CHAVE", 300)},
                {utf8("UN"), utf8("UN")}, {utf8("QTDE"), 1}, {utf8("VALORPROD"), limite}, {utf8("VALORTOTAL"), limite}}};
    const report::Document doc = TRelCompraForm(d, 2).gera();
    // The document reports the texts it had to shorten to fit; the list must be empty before the
    // PDF is even read.
    EXPECT_EQ(doc.shortened(), QStringList());
    // This test runs without the database fixture, so it creates the output folder itself.
    QDir().mkpath(test_dir());
    const QString pdf = QDir(test_dir()).filePath(utf8("compra_longa.pdf"));
    ASSERT_TRUE(doc.savePdf(pdf));
    const QString t = pdfText(pdf);
    // The expected figure goes through the report's own number format, so what is compared is the
    // print and not the way numbers are written.
    const QString reais = utf8("R$ ") + report::formatNumber(limite.toDouble(), utf8("#,##0.00"));
    for (const QString& e : {longo("FORNECEDOR", 150), longo("COMPRADOR", 100), longo("TRANSP", 150), longo("RUA", 150), longo("BAIRRO", 80),
                             longo("CIDADE", 100) + utf8(" / RS"), longo("CF", 30), longo("CHAVE", 300), longo("obs", 2000), reais,
                             utf8("Valor Total: ") + reais})
        EXPECT_TRUE(palavrasInteiras(t, e));
}

// The purchase order read back with the longest texts its columns hold: nothing smaller than the
// captions (8 pt), nothing shortened or printed over another text, the supplier's words whole.
// With the save's limit in every amount the figures stay whole and the codes go on over more lines
// of their row (the line has no room for a code of 30, one of 20 and those figures); with everyday
// figures a code of 20 in each code column stays on its line.
TEST(CompraImpressa, LongestTextsPrintWholeAtTheCaptionsSize)
{
    // Repeats a phrase whole, without cutting it, while it fits in n characters: "TRANSPORTES"
    // with 40 gives three times, 35 characters, since a fourth would need 47. A space is counted
    // even for the first one, so the phrase must be shorter than n.
    const auto ate = [](const QString& base, int n) {
        QString r;
        while (r.size() + base.size() + 1 <= n)
            r += (r.isEmpty() ? QString() : utf8(" ")) + base;
        return r;
    };
    // One print to try: the decimals of the unit price, the amount and quantity used in each row,
    // the supplier's code, and whether both codes are expected to stay on one line.
    struct Caso
    {
        int casas;
        QVariant valor, qtde;
        QString codforne;
        bool codigosInteiros;
    };
    const QVariant limite = documentos::coluna(documentos::limite());
    const Caso casos[] = {{2, limite, 9999999.999, utf8("F23456789012345678901234567890"), false},
                          {4, limite, 9999999.999, utf8("F23456789012345678901234567890"), false},
                          {4, 1234.56, 10, utf8("F2345678901234567890"), true}};
    for (const Caso& k : casos) {
        // Two cases share 4 decimals, so the amount is traced as well to tell which one failed.
        SCOPED_TRACE(k.casas);
        SCOPED_TRACE(k.valor.toString().toStdString());
        compras::Impressao d;
        d.compra = {{utf8("FORNECEDOR"), ate(utf8("DISTRIBUIDORA DE FERRAGENS SÃO JOSÉ"), 150)},
                    {utf8("DATAPEDIDO"), QDate(2026, 12, 17)},
                    {utf8("NCOMPRA"), utf8("12345678901234567890")},
                    {utf8("COMPRADOR"), ate(utf8("MARIA APARECIDA"), 100)},
                    {utf8("TRANSPORTADORA"), ate(utf8("TRANSPORTES"), 40)},
                    {utf8("OBS"), ate(utf8("Entregar no depósito dos fundos em horário comercial."), 2000)},
                    {utf8("VLPROD"), k.valor}, {utf8("VLFRETE"), k.valor}, {utf8("DESCONTO"), k.valor}, {utf8("VLTOTAL"), k.valor}};
        d.fornecedor = {{utf8("FANTASIA"), ate(utf8("FERRAGENS DO SUL"), 150)}, {utf8("CIDADE"), ate(utf8("SÃO JOSÉ DOS CAMPOS"), 100)},
                        {utf8("UF"), utf8("SP")}, {utf8("FONE1"), utf8("(19) 33331-1111")}, {utf8("FONE2"), utf8("(19) 99999-2222")},
                        {utf8("CNPJCPF"), utf8("12.345.678/0001-95")}, {utf8("IE"), utf8("123.456.789.012.345.678.901.23")},
                        {utf8("ENDERECO"), ate(utf8("AVENIDA BRIGADEIRO FARIA LIMA"), 150)},
                        {utf8("BAIRRO"), ate(utf8("JARDIM PAULISTANO"), 80)}, {utf8("CEP"), utf8("13010-000")},
                        {utf8("EMAIL1"), utf8("compras.ferragens.do.sul@exemplo.com.br")}};
        // Three rows with codes that differ in the last digit, so each row can be looked for by
        // itself. The code has 20 characters.
        for (int i = 0; i < 3; ++i)
            d.itens.push_back({{utf8("CODFORNE"), k.codforne},
                               {utf8("NPROD"), utf8("P234567890123456789%1").arg(i)},
                               {utf8("DESCRICAO"), ate(utf8("PARAFUSO SEXTAVADO ZINCADO"), 300)},
                               {utf8("UN"), utf8("UNI")},
                               {utf8("QTDE"), k.qtde},
                               {utf8("VALORPROD"), k.valor},
                               {utf8("VALORTOTAL"), k.valor}});
        const report::Document doc = TRelCompraForm(d, k.casas).gera();
        EXPECT_TRUE(legivel(doc, 8));
        const QString pdf = QDir(test_dir()).filePath(utf8("compra_longa%1.pdf").arg(k.casas));
        ASSERT_TRUE(doc.savePdf(pdf));
        // Checked on the saved PDF, since overlapping shows in where the words were really placed.
        EXPECT_EQ(palavrasSobrepostas(pdf), QStringList());
        const QString t = pdfText(pdf);
        for (const char* c : {"FORNECEDOR", "COMPRADOR", "TRANSPORTADORA", "OBS", "NCOMPRA"})
            EXPECT_TRUE(palavrasInteiras(t, d.compra.value(utf8(c)).toString())) << c;
        for (const char* c : {"FANTASIA", "CIDADE", "ENDERECO", "BAIRRO", "IE", "EMAIL1"})
            EXPECT_TRUE(palavrasInteiras(t, d.fornecedor.value(utf8(c)).toString())) << c;
        const QString figura = utf8("R$ ") + report::formatNumber(k.valor.toDouble(), utf8("#,##0.00"));
        for (int i = 0; i < 3; ++i) {
            // Unit, quantity and price are searched as one text, so they must stand next to each
            // other and whole in the print, even at the limit.
            EXPECT_TRUE(palavrasInteiras(t, utf8("UNI ") + documentos::decimal(k.qtde).curto() + u' ' + figura));
            // Only with everyday figures do both codes fit side by side. In the other cases they
            // continue on further lines, and this joined text is not expected.
            if (k.codigosInteiros)
                EXPECT_TRUE(palavrasInteiras(t, k.codforne + u' ' + utf8("P234567890123456789%1").arg(i)));
        }
        EXPECT_TRUE(palavrasInteiras(t, utf8("Valor Total: ") + figura));
    }
}
