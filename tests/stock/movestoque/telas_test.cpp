/*
 * Runs the stock movement, adjustment and transfer screens the way a user would, typing keys and
 * calling their save, conclude and delete actions, then compares the result with the database. The
 * fixture seeds two companies and three products before each test, so expected stock figures are
 * worked out from those opening quantities. Forms write through the shared DM connection and the
 * tests read back through the same one. Prompts pass through a scripted UI object that records
 * their texts and supplies queued answers, while dialogs opened by a screen are handled by
 * callbacks registered beforehand. Movements follow one path: lines are typed, the form is saved
 * with stock unchanged, and concluding it moves the stock.
 */
#include "core/DM.h"
#include "core/Telas.h"
#include "platform/db/Query.h"
#include "platform/ui/GradeLinhas.h"
#include "platform/ui/MoneyEdit.h"
#include "stock/acerto/AcertoEstoqueForm.h"
#include "stock/acerto/TransfProdForm.h"
#include "stock/movestoque/CadMovEstoqueForm.h"
#include "stock/movestoque/FrameMovEstoque.h"
#include "stock/lotes/LoteEntradaForm.h"
#include "stock/seriais/SerieEntradaForm.h"
#include "stock/seriais/SerieSaidaForm.h"
#include "stock/telas.h"
#include "tests/support/DbFixture.h"
#include "tests/support/Dialogos.h"
#include "tests/support/UiScript.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QRadioButton>
#include <QHeaderView>
#include "platform/ui/DateEdit.h"
#include <QLineEdit>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// Shared fixture: seeds the data and gives the tests short helpers for SQL, stock lookups and
// keyboard input.
class TelasEstoqueTest : public DmTest
{
protected:
    void SetUp() override
    {
        // The base set-up has to come first, because the inserts below already go through
        // DM->Database.
        DmTest::SetUp();
        exec(u"insert into empresa (idempresa, razao) values (2, 'FILIAL')"_s);
        // Opening stock that later expectations rest on: company 1 has 2 of 00001 and 0 of 00002,
        // which is not stock-controlled. Company 2 has 1 of its own 00001, with no barcode, and
        // has no 00002, so a transfer of 00002 there meets a missing product.
        produto(1, 1, u"00001"_s, u"7891000100103"_s, u"Sim"_s, 2);
        produto(2, 1, u"00002"_s, u"7891000100110"_s, u"Não"_s, 0);
        produto(3, 2, u"00001"_s, {}, u"Sim"_s, 1);
        // Negative stock starts out forbidden, so an exit above the available quantity can be
        // refused until a test changes the setting.
        config(u"EST_PERMNEGATIVO = 'N'"_s);
    }
    void exec(const QString& sql, const QVariantHash& p = {}) { db::execute(DM->Database, sql, p); }
    void config(const QString& sets)
    {
        // The argument is spliced in as raw SQL assignments, so callers pass a complete set clause
        // such as EST_PERMNEGATIVO = 'N', quotes included. The change is committed before company
        // 1 is opened again, so that the reopening comes after the new value is in place.
        exec(u"update config set "_s + sets + u" where empresa = 1"_s);
        DM->Transaction().commitRetaining();
        DM->abre_empresa(1);
    }
    void produto(int id, int empresa, const QString& nprod, const QString& barras, const QString& controla, double qtde)
    {
        // An empty barcode is bound as NULL rather than as an empty string; product 3 takes that
        // route.
        exec(u"insert into produtos (idproduto, empresa, nprod, codbarras, descricao, controlaestoque, qtdedisp, situacao)"
             " values (:id, :e, :n, :b, :d, :c, :q, 'Ativo')"_s,
             {{u"id"_s, id}, {u"e"_s, empresa}, {u"n"_s, nprod}, {u"b"_s, barras.isEmpty() ? QVariant() : QVariant(barras)},
              {u"d"_s, u"PRODUTO "_s + nprod}, {u"c"_s, controla}, {u"q"_s, qtde}});
        DM->Transaction().commitRetaining();
    }
    double qtdedisp(const QString& nprod, int empresa = 1)
    {
        // Both number and company are needed in the filter, since 00001 exists in companies 1 and
        // 2 with different quantities.
        return db::scalar(DM->Database, u"select qtdedisp from produtos where nprod = :n and empresa = :e"_s,
                          {{u"n"_s, nprod}, {u"e"_s, empresa}})
            .toDouble();
    }
    int conta(const QString& sql) { return db::scalar(DM->Database, sql).toInt(); }
    static void digita(QLineEdit* e, const QString& t)
    {
        // Selecting everything first makes the typed keys replace whatever the field held, so a
        // value left by an earlier step cannot mix with the new one.
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, t);
    }
};

} // namespace

// The Part's cases through the editor's own controls: what each entry path adds or refuses.
TEST_F(TelasEstoqueTest, ExitEditorEntryPaths)
{
    UiScript ui;
    TCadMovEstoqueForm f;
    f.show();
    f.novo(movimento::saida);
    // One step of a running script. The steps share one form, so linhas is the total number of
    // grid rows after the step, not the number it adds.
    struct Passo
    {
        const char* caso;
        std::function<void()> faz;
        QStringList mensagens;
        int linhas;
    };
    // The stock quoted is the stored 2 from the set-up; the 3 units already sitting in the unsaved
    // grid do not change it.
    const QString acima = u"PRODUTO 00001\nQuantidade a retirar é maior que a quantidade em estoque.\nQuantidade desse produto em estoque = 2"_s;
    // Order matters here. The refused exit of 5 leaves product 1 in the entry row, so the later
    // steps with -2 and 2 type only a quantity, and the barcode refusal between them must not
    // disturb that row. Rows therefore go 1, 1, 1, 1, 1, 1, 2.
    const std::vector<Passo> passos = {
        {"3* and a barcode: 3 units, no stock check on this path",
         [&] { digita(f.campoBarras(), u"3*7891000100103"_s); QTest::keyClick(f.campoBarras(), Qt::Key_Return); }, {}, 1},
        {"an unknown barcode adds nothing, silently",
         [&] { digita(f.campoBarras(), u"123"_s); QTest::keyClick(f.campoBarras(), Qt::Key_Return); }, {}, 1},
        {"a quantity that is no number: a message and nothing added",
         [&] { digita(f.campoBarras(), u"a*7891000100103"_s); QTest::keyClick(f.campoBarras(), Qt::Key_Return); },
         {u"'a' não é uma quantidade válida."_s}, 1},
        {"an exit of 5 against 2 in stock is refused",
         [&] {
             // The short code 1 must find product 00001; further down the full code is typed and
             // reaches the same product.
             digita(f.campoCodigo(), u"1"_s);
             QTest::keyClick(f.campoCodigo(), Qt::Key_Return);
             digita(f.campoQtde(), u"5"_s);
             QTest::keyClick(f.campoQtde(), Qt::Key_Return);
         },
         {acima}, 1},
        {"a negative quantity is refused", [&] { digita(f.campoQtde(), u"-2"_s); QTest::keyClick(f.campoQtde(), Qt::Key_Return); },
         {u"Valor inválido em \"Qtde\": não pode ser menor que zero."_s}, 1},
        {"so is a negative quantity before a barcode",
         [&] { digita(f.campoBarras(), u"-3*7891000100103"_s); QTest::keyClick(f.campoBarras(), Qt::Key_Return); },
         {u"Valor inválido em \"Qtde\": não pode ser menor que zero."_s}, 1},
        {"2 go in", [&] { digita(f.campoQtde(), u"2"_s); QTest::keyClick(f.campoQtde(), Qt::Key_Return); }, {}, 2},
    };
    for (const Passo& p : passos) {
        // Clearing before each step leaves only that step's messages to compare, so an empty list
        // proves that it was silent.
        ui.clear();
        p.faz();
        EXPECT_EQ(ui.texts(), p.mensagens) << p.caso;
        EXPECT_EQ(f.grade()->linhas(), p.linhas) << p.caso;
    }
    EXPECT_TRUE(f.campoCodigo()->text().isEmpty()) << "the entry row empties after a line";

    // with negative stock allowed the same line goes in
    config(u"EST_PERMNEGATIVO = 'S'"_s);
    digita(f.campoCodigo(), u"00001"_s);
    QTest::keyClick(f.campoCodigo(), Qt::Key_Return);
    digita(f.campoQtde(), u"5"_s);
    QTest::keyClick(f.campoQtde(), Qt::Key_Return);
    EXPECT_EQ(f.grade()->linhas(), 3);
    // Stock still reads 2 although the grid holds lines of 3, 2 and 5 units: nothing has been
    // saved or concluded.
    EXPECT_DOUBLE_EQ(qtdedisp(u"00001"_s), 2);

    // closing it unsaved asks; No keeps it, Yes drops its lines
    ui.answer(ui::Answer::No);
    f.close();
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(ui.messages().last().text, u"A movimentação ainda não foi salva. Confirma o fechamento da janela?"_s);
    ui.answer(ui::Answer::Yes);
    // Escape has to lead to the same question as close(), this time answered with Yes.
    QTest::keyClick(&f, Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(conta(u"select count(*) from iprodmov"_s), 0);
}

// A quantity typed with a point and confirmed by Enter adds what the box then shows: "1.5" one and
// a half, "0.250" a quarter; the rows stored hold the same.
TEST_F(TelasEstoqueTest, AQuantityTypedWithAPointAddsWhatTheBoxShows)
{
    UiScript ui;
    TCadMovEstoqueForm f;
    f.show();
    // Qt gives a widget real keyboard focus only once its window is active, so without this wait
    // the fields might not see the focus changes that typing and leaving them normally cause.
    QApplication::setActiveWindow(&f);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    f.novo(movimento::entrada);
    for (auto [codigo, qtde] : {std::pair{"1", "1.5"}, {"2", "0.250"}}) {
        digita(f.campoCodigo(), QString::fromLatin1(codigo));
        QTest::keyClick(f.campoCodigo(), Qt::Key_Return);
        digita(f.campoQtde(), QString::fromLatin1(qtde));
        QTest::keyClick(f.campoQtde(), Qt::Key_Return);
    }
    // Checked before saving, so the list covers only what the typing itself produced.
    EXPECT_EQ(ui.texts(), QStringList{});
    ASSERT_EQ(f.grade()->linhas(), 2);
    ASSERT_TRUE(f.gravar());
    db::Query q(DM->Database, u"select nprod, qtdeent from iprodmov order by nprod"_s);
    q.open();
    // Exact comparison works because 1.5 and 0.25 have exact binary forms, and the order by fixes
    // which row comes first.
    EXPECT_EQ(q.fetchAll(), (std::vector<db::Row>{{u"00001"_s, 1.5}, {u"00002"_s, 0.25}}));
}

// Takes one entry through saving, concluding and a later edit, using a new form each time so that
// the state must come from the database. Saving leaves 00001 at 2, concluding adds the 4 units to
// make 6, and saving again afterwards must not add them a second time.
TEST_F(TelasEstoqueTest, ConcludedEntryCountsAndReopensReadOnlyForLines)
{
    UiScript ui;
    Dialogos d;
    {
        TCadMovEstoqueForm f;
        f.show();
        f.novo(movimento::entrada);
        // The first text carries a quantity prefix and the second has none, giving one line for
        // each product.
        for (const char* t : {"4*7891000100103", "7891000100110"}) {
            digita(f.campoBarras(), QString::fromLatin1(t));
            QTest::keyClick(f.campoBarras(), Qt::Key_Return);
        }
        ASSERT_TRUE(f.gravar());
    }
    EXPECT_DOUBLE_EQ(qtdedisp(u"00001"_s), 2) << "Em Andamento";
    // No filter is needed, as the test has saved a single movement at this point.
    const int id = db::scalar(DM->Database, u"select idprodmov from prodmov"_s).toInt();
    {
        TCadMovEstoqueForm f;
        f.show();
        ASSERT_TRUE(f.abre(id));
        EXPECT_EQ(f.grade()->linhas(), 2);
        ASSERT_TRUE(f.concluir());
        EXPECT_EQ(ui.texts().last(), u"Confirma a conclusão da movimentação de estoque?"_s);
    }
    EXPECT_DOUBLE_EQ(qtdedisp(u"00001"_s), 6);
    // Product 00002 is not stock-controlled, yet its line must be marked with status 1 as well
    // when the movement is concluded.
    EXPECT_EQ(conta(u"select count(*) from iprodmov where nprod = '00002' and status = 1"_s), 1);
    TCadMovEstoqueForm f;
    f.show();
    ASSERT_TRUE(f.abre(id));
    // After conclusion the lines are locked and it cannot be concluded again, but saving stays
    // open for header fields such as the responsible person.
    EXPECT_FALSE(f.campoBarras()->isEnabled());
    EXPECT_FALSE(f.findChild<QPushButton*>(u"bt_concluir"_s)->isEnabled());
    EXPECT_TRUE(f.findChild<QPushButton*>(u"bt_gravar"_s)->isEnabled());
    f.findChild<QLineEdit*>(u"RESPONSAVEL"_s)->setText(u"MARIA"_s);
    ASSERT_TRUE(f.gravar());
    EXPECT_EQ(db::scalar(DM->Database, u"select responsavel from prodmov"_s).toString(), u"MARIA"_s);
    // A repeated posting of the entry would show 10 here instead of 6.
    EXPECT_DOUBLE_EQ(qtdedisp(u"00001"_s), 6);
}

// Follows 00001 through an adjustment and then a transfer: 2 becomes 7, and moving 3 leaves 4 in
// company 1 and brings company 2 from 1 to 4. The same transfer is first refused and then
// declined, to show that neither attempt leaves anything behind.
TEST_F(TelasEstoqueTest, AdjustmentAndTransferFromTheProductList)
{
    // Registration must come before the lookups, which find the dialogs by class name.
    registra_telas_stock();
    ASSERT_TRUE(telas::dialogo(u"TAcertoEstoqueForm"_s));
    ASSERT_TRUE(telas::dialogo(u"TTransfProdForm"_s));
    UiScript ui;
    {
        TAcertoEstoqueForm a;
        // The dialog takes its input as Qt properties, set before it is shown; the quantity given
        // here is the one quoted as current in the question.
        a.setProperty("idproduto", 1);
        a.setProperty("qtdedisp", 2.0);
        a.show();
        a.campoCorreta()->setText(u"7"_s);
        ui.answer(ui::Answer::Yes);
        EXPECT_TRUE(a.gravar());
        EXPECT_EQ(ui.texts().last(), u"Confirma a alteração da qtde em estoque?\r\rQtde Atual: 2\rNova Qtde: 7"_s);
    }
    EXPECT_DOUBLE_EQ(qtdedisp(u"00001"_s), 7);

    TTransfProdForm t;
    t.setProperty("empresa_origem", 1);
    t.setProperty("nprod", u"00001"_s);
    t.setProperty("descricao", u"PRODUTO 00001"_s);
    t.setProperty("qtde", u"1"_s);
    t.show();
    ui.clear();
    t.campoDestino()->setText(u"1"_s);
    EXPECT_FALSE(t.gravar());
    EXPECT_EQ(ui.texts(), QStringList{u"Empresa origem e destino não podem ser iguais."_s});
    t.campoDestino()->setText(u"2"_s);
    // Two products means two grid rows, and the second must exist before an item can be placed in
    // it. Setting its code then fills in the description and a quantity of 1.
    t.campoQtdeProdutos()->setValue(2);
    t.grade()->setItem(1, 0, new QTableWidgetItem(u"00002"_s));
    EXPECT_EQ(t.grade()->item(1, 1)->text(), u"PRODUTO 00002"_s);
    EXPECT_EQ(t.grade()->item(1, 2)->text(), u"1"_s);
    // Raises the first row from the 1 passed in as a property to 3, the amount the later stock
    // checks use.
    t.grade()->item(0, 2)->setText(u"3"_s);
    // No to the copy of the missing product stops everything
    ui.clear();
    ui.answer(ui::Answer::Yes);
    ui.answer(ui::Answer::No);
    EXPECT_FALSE(t.gravar());
    // The one movement counted is the adjustment made above, so the declined transfer has written
    // none. Company 2 likewise still has only the product it was seeded with.
    EXPECT_EQ(conta(u"select count(*) from prodmov"_s), 1);
    EXPECT_EQ(conta(u"select count(*) from produtos where empresa = 2"_s), 1);
    ui.answer(ui::Answer::Yes);
    ui.answer(ui::Answer::Yes);
    ui.clear();
    EXPECT_TRUE(t.gravar());
    EXPECT_EQ(ui.texts().size(), 2) << "the two questions, no error";
    EXPECT_DOUBLE_EQ(qtdedisp(u"00001"_s), 4);
    // Company 2 had 1 of its own 00001 and receives 3, so the transfer adds to the existing
    // product instead of replacing its quantity.
    EXPECT_DOUBLE_EQ(qtdedisp(u"00001"_s, 2), 4);
    EXPECT_EQ(conta(u"select count(*) from produtos where empresa = 2 and nprod = '00002'"_s), 1);
}

// The tab: the search's filters, bound, the green rows, the server's sort, Cadastrar through its
// menu and Excluir of a concluded exit.
TEST_F(TelasEstoqueTest, MovementsTabSearchesSortsAndActs)
{
    UiScript ui;
    // Inserts a movement header straight into the table for company 1, with no lines and no effect
    // on stock. Texts that may hold accents are read as UTF-8, the rest as Latin-1.
    const auto mov = [&](int id, const char* codigo, const char* data, const char* tipo, const char* status, const char* resp,
                         const char* hist, const char* pedido) {
        exec(u"insert into prodmov (idprodmov, codigo, data, tipo, status, responsavel, historico, numeropedido, empresa, qtdeitens)"
             " values (:id, :c, :d, :t, :s, :r, :h, :p, 1, 1)"_s,
             {{u"id"_s, id}, {u"c"_s, QString::fromLatin1(codigo)}, {u"d"_s, QDate::fromString(QString::fromLatin1(data), u"yyyy-MM-dd"_s)},
              {u"t"_s, QString::fromUtf8(tipo)}, {u"s"_s, QString::fromUtf8(status)}, {u"r"_s, QString::fromUtf8(resp)},
              {u"h"_s, QString::fromUtf8(hist)}, {u"p"_s, QString::fromLatin1(pedido)}});
    };
    // The rows sit around the edges of the December search: 1001 falls one day before it, 1002 on
    // its first day, and 1004 has a type that is neither entry nor exit.
    mov(1001, "000001", "2026-11-30", "Entrada", "Concluído", "ANA", "Entrada de Mercadoria", "");
    mov(1002, "000002", "2026-12-01", "Saída", "Em Andamento", "BETO", "Saída de Mercadoria", "");
    mov(1003, "000003", "2026-12-10", "Saída", "Concluído", "ANA % SILVA", "Venda", "000123");
    mov(1004, "000004", "2026-12-11", "Troca", "Concluído", "", "Troca", "000777");
    // Dated inside the searched month but owned by company 2, so it must not turn up in any
    // result.
    exec(u"insert into prodmov (idprodmov, codigo, data, tipo, status, empresa) values (1005, '000009', '2026-12-05', 'Entrada', 'Concluído', 2)"_s);
    DM->Transaction().commitRetaining();

    TFrameMovEstoque f;
    f.show();
    auto* de = f.findChild<ui::DateEdit*>(u"dt_inicial"_s);
    auto* ate = f.findChild<ui::DateEdit*>(u"dt_final"_s);
    ASSERT_TRUE(de && ate);
    EXPECT_EQ(de->date(), QDate::currentDate());
    // Fixed dates replace the default of today, so the results do not depend on the day of the
    // run.
    de->setDate(QDate(2026, 12, 1));
    ate->setDate(QDate(2026, 12, 31));
    auto* criterio = f.findChild<QComboBox*>(u"cb_pesquisa"_s);
    auto* texto = f.findChild<QLineEdit*>(u"tx_pesquisa"_s);
    // Filters for one search and the codes expected, in row order. Status 0 is everything, 1 in
    // progress, 2 concluded; type 0 is everything, 1 entries, 2 exits; campo is the search field's
    // index, with -1 for none chosen.
    struct Caso
    {
        const char* caso;
        int status, tipo, campo;
        const char* texto;
        QStringList codigos;
    };
    // The % and quote cases prove that typed text is matched literally: as a wildcard, % alone
    // would also match rows without that character. Entries only comes back empty because company
    // 1's single entry is dated 30 November.
    const std::vector<Caso> casos = {
        {"the month, everything", 0, 0, -1, "", {u"000002"_s, u"000003"_s, u"000004"_s}},
        {"a text with no field chosen is ignored", 0, 0, -1, "ANA", {u"000002"_s, u"000003"_s, u"000004"_s}},
        {"Em Andamento", 1, 0, -1, "", {u"000002"_s}},
        {"Concluído", 2, 0, -1, "", {u"000003"_s, u"000004"_s}},
        {"exits only", 0, 2, -1, "", {u"000002"_s, u"000003"_s}},
        {"entries only", 0, 1, -1, "", {}},
        {"code ending with 3", 0, 0, 0, "3", {u"000003"_s}},
        {"order number ending with 777", 0, 0, 1, "777", {u"000004"_s}},
        {"responsible holding a literal %", 0, 0, 2, "A % S", {u"000003"_s}},
        {"a % alone is a character", 0, 0, 2, "%", {u"000003"_s}},
        {"history in any case", 0, 0, 3, " venda ", {u"000003"_s}},
        {"a quote is only text", 0, 0, 3, "' or '1'='1", {}},
    };
    // Every filter is set again for each case, so nothing carries over from the one before.
    for (const Caso& c : casos) {
        f.setSituacao(c.status);
        f.setTipo(c.tipo);
        criterio->setCurrentIndex(c.campo);
        if (texto)
            texto->setText(QString::fromUtf8(c.texto));
        f.pesquisar();
        QStringList codigos;
        for (int i = 0; i < f.linhas(); ++i)
            codigos << f.linha(i).value(u"CODIGO"_s).toString();
        EXPECT_EQ(codigos, c.codigos) << c.caso;
    }
    ASSERT_TRUE(texto) << "the search box";

    // green "Em Andamento", server sort on the code toggled by its heading
    f.setSituacao(0);
    f.setTipo(0);
    // The box still holds the quote text from the last case; with no field chosen it is ignored
    // and the full month comes back.
    criterio->setCurrentIndex(-1);
    f.pesquisar();
    const QAbstractItemModel* m = f.grade()->model();
    // Row 0 is 000002, the month's only movement in progress. Row 1 is concluded and returns no
    // colour of its own, leaving the view's default.
    EXPECT_EQ(m->data(m->index(0, 0), Qt::ForegroundRole).value<QColor>(), QColor(0, 128, 0));
    EXPECT_FALSE(m->data(m->index(1, 0), Qt::ForegroundRole).isValid());
    // The signal is emitted directly in place of a mouse click. The list was ascending by code, so
    // one click puts 000004 on top.
    f.grade()->horizontalHeader()->sectionClicked(0);
    EXPECT_EQ(f.linha(0).value(u"CODIGO"_s).toString(), u"000004"_s) << "descending";

    // Cadastrar > Saída de Mercadoria: the editor, saved
    Dialogos d;
    bool aberto = false;
    // The callback must be in place before the menu is triggered. It serves both openings of the
    // editor, and the flag tells them apart: the first adds one unit of 00001 and saves, the
    // second concludes.
    d.quando<TCadMovEstoqueForm>([&](TCadMovEstoqueForm& e) {
        if (aberto) { // the second time: reopened from the list, concluded
            e.concluir();
            return;
        }
        aberto = true;
        digita(e.campoBarras(), u"7891000100103"_s);
        QTest::keyClick(e.campoBarras(), Qt::Key_Return);
        EXPECT_EQ(e.grade()->linhas(), 1);
        EXPECT_TRUE(e.gravar()) << ui.texts().join(u"|"_s).toStdString();
    });
    // The new movement is dated today, so the range must be moved off December 2026 for the list
    // to show it.
    de->setDate(QDate::currentDate().addDays(-40));
    ate->setDate(QDate::currentDate());
    f.findChild<QMenu*>(u"menu_cadastrar"_s)->actions().at(1)->trigger();
    // Seeded row 1002 has the same type and history, so the date condition is what singles out the
    // new movement.
    const int nova = db::scalar(DM->Database, u"select idprodmov from prodmov where tipo = 'Saída' and historico = 'Saída de Mercadoria'"
                                              " and data = current_date"_s).toInt();
    EXPECT_TRUE(aberto);
    ASSERT_GT(nova, 0) << ui.texts().join(u"|"_s).toStdString();
    EXPECT_TRUE(f.localiza(nova)) << "the new movement shows";
    EXPECT_EQ(f.linha(f.linhaAtual()).value(u"STATUS"_s).toString(), movimento::emAndamento);

    // conclude it (reopened from the list), then delete it: the stock comes back
    f.alterar();
    // localiza left the new movement as the current row, so alterar reopens that one and the
    // callback concludes it: 2 less 1 leaves 1.
    EXPECT_DOUBLE_EQ(qtdedisp(u"00001"_s), 1);
    // Selects the movement again, because excluir acts on the current row.
    ASSERT_TRUE(f.localiza(nova));
    ui.clear();
    f.excluir();
    ASSERT_FALSE(ui.texts().isEmpty());
    EXPECT_TRUE(ui.texts().first().contains(u"serão adicionados automaticamente."_s));
    EXPECT_DOUBLE_EQ(qtdedisp(u"00001"_s), 2);
    EXPECT_FALSE(f.localiza(nova));
}

// "Concluir" of an entry asks for the serial numbers, then the lot of each lot-controlled line.
TEST_F(TelasEstoqueTest, ConcludingAnEntryOpensTheSerialAndLotDialogs)
{
    // The product must be under serial and lot control before the entry is made, as the seed data
    // sets neither.
    exec(u"update produtos set controlaserial = 'Sim', controlalote = 'Sim' where idproduto = 1"_s);
    DM->Transaction().commitRetaining();
    UiScript ui;
    Dialogos d;
    QStringList abertos;
    // Both callbacks write to the same list, which records the order in which the dialogs open as
    // well as how many there are.
    d.quando<TSerieEntradaForm>([&](TSerieEntradaForm&) { abertos << u"serie"_s; }, Dialogos::Janela::Oculta, true);
    d.quando<TLoteEntradaForm>([&](TLoteEntradaForm& l) {
        abertos << l.windowTitle();
        // Accepting the lot dialog lets the conclusion carry on; nothing is typed into it.
        l.done(QDialog::Accepted);
    }, Dialogos::Janela::Oculta);
    TCadMovEstoqueForm f;
    f.show();
    f.novo(movimento::entrada);
    digita(f.campoBarras(), u"2*7891000100103"_s);
    QTest::keyClick(f.campoBarras(), Qt::Key_Return);
    ASSERT_TRUE(f.concluir());
    // Two units on one line give one serial dialog and one lot dialog, not one for each unit.
    ASSERT_EQ(abertos.size(), 2) << abertos.join(u"|"_s).toStdString();
    EXPECT_EQ(abertos[0], u"serie"_s);
    EXPECT_TRUE(abertos[1].endsWith(u"[PRODUTO 00001]"_s)) << abertos[1].toStdString();
    // With both dialogs accepted, the 2 units entered are added to the opening 2.
    EXPECT_DOUBLE_EQ(qtdedisp(u"00001"_s), 4);
}
