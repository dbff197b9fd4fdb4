/*
 * Drives the service order window as a user would, with keys, cells, buttons and dialogs, and
 * checks three places against each other: what the window shows, the document behind it, and the
 * rows stored. Each test seeds rows by SQL, opens a form on a new order or on one loaded by
 * number, acts on it, and reads the database back after the save. A UiScript collects the messages
 * the form raises, so it has to exist before the step that raises them and is cleared between
 * steps. The fixture seeds the company's settings, one client and two products, and the expected
 * figures derive from those.
 */
#include "core/DM.h"
#include "core/programa.h"
#include "platform/ini/IniFile.h"
#include "platform/money/Dinheiro.h"
#include "platform/ui/CampoBusca.h"
#include "platform/ui/GradeEditavel.h"
#include "platform/ui/Grade.h"
#include "registries/clientes/CadCliForm.h"
#include "registries/telas.h"
#include "service_orders/editor/CadOSForm.h"
#include "service_orders/faturamento/faturamento_os.h"
#include "service_orders/os/linhas_os.h"
#include "tests/support/Controles.h"
#include "tests/support/DbFixture.h"
#include "tests/support/QtText.h"
#include "tests/support/UiScript.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QTest>

namespace {
// Runs a seeding statement through the same database object the form works on. Tests that build
// their own orders follow their inserts with commitRetaining before they open a form.
void sql_cados(const QString& s) { db::execute(DM->Database, s); }
// Reads the first value of a query. Comparing it with the boxes after a save catches a figure that
// is right on the screen and wrong in the row.
QVariant valor(const QString& s) { return db::scalar(DM->Database, s); }

// Types into a line edit as a user does and leaves it.
void digita(QLineEdit* e, const QString& texto)
{
    e->setFocus();
    // Selecting all first makes the keys replace the old text; otherwise "50" typed over "10,00"
    // would be mixed with it.
    e->selectAll();
    QTest::keyClicks(e, texto);
    // Typing neither presses Enter nor moves the focus, so the line edit would not send this
    // signal by itself, and the form's work on leaving the box would not run.
    Q_EMIT e->editingFinished();
}

// A cell typed as the grid's editor writes it.
void celula(ui::GradeEditavel* g, int linha, int coluna, const QString& texto)
{
    // Goes through the model with EditRole, so the refusals and recalculations tied to a typed
    // cell run just as for a user's edit. Callers read the row back to learn whether the value was
    // taken.
    g->model()->setData(g->model()->index(linha, coluna), texto, Qt::EditRole);
}

// The page that holds a box in front, as a typist reaches it, and the focus in the box.
void foca_na_pagina(QWidget* caixa, QWidget& f)
{
    // Climbs from the box to the form. Wherever the parent is a stacked widget, the current step
    // is one of its pages and is put in front; the climb goes on after that, so a stack inside
    // another stack is handled too. A box on a hidden page could not take the focus.
    for (QWidget* w = caixa; w && w != &f; w = w->parentWidget())
        if (auto* pilha = qobject_cast<QStackedWidget*>(w->parentWidget()))
            pilha->setCurrentWidget(w);
    caixa->setFocus();
}

// The client 0015 and, by its bar code, the product of 10,00 on a new order.
void cliente_e_produto(TCadOSForm& f)
{
    // "15" is enough to find the client coded "0015". Tests that call this count on a parts total
    // of 10,00, one unit of ABC at the first table's price.
    achar<QLineEdit>(f, QStringLiteral("cliente_codigo"))->setText(QStringLiteral("15"));
    f.findChild<ui::CampoBusca*>()->confirma();
    f.campoCodigo()->setText(QStringLiteral("789"));
    QTest::keyClick(f.campoCodigo(), Qt::Key_Return);
}
} // namespace

// Gives every test the same company, client and products over a database prepared by DmTest. A
// test that needs more seeds it itself, so changing a price or code here shifts the expected
// figures of many tests.
class CadOSTest : public DmTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because the statements below already use DM.
        DmTest::SetUp();
        // These settings decide later results: six digits give the number "000001", the protocol
        // follows the order's number, and three named price tables let a test choose between the
        // three prices of a product.
        sql_cados(QStringLiteral("update config set os_situacao_cad = 'Aberta', os_qtdedignordem = '6', os_padraoprotocolo = 'Número da OS',"
                           " est_tab01 = 'Varejo', est_tab02 = 'Atacado', est_tab03 = 'Especial',"
                           " est_qtdetabprecos = 'Trabalhar com 03 tabelas de preço' where empresa = 1"));
        sql_cados(QStringLiteral("insert into ostipo (idostipo, empresa, situacao) values (1, 1, 'Aberta')"));
        sql_cados(QStringLiteral("insert into ostipo (idostipo, empresa, situacao) values (2, 1, 'Em Andamento')"));
        // The code is stored with leading zeros so that a test can type just its end, and the
        // contact is there to be copied into the requester box.
        sql_cados(QStringLiteral("insert into clientes (idcliente, empresa, cod, razao, contato, bloqueado) values (1, 1, '0015', 'QUINZE', 'ANA', 'Ativo')"));
        // The code, the reference and the bar code all differ, so a line found proves which one
        // was searched. The prices 10, 9 and 8 likewise tell which table was applied.
        sql_cados(QStringLiteral("insert into produtos (idproduto, empresa, nprod, descricao, reforigi, codbarras, precovenda, precovenda2, precovenda3,"
                           " situacao, controlaestoque) values (1, 1, 'ABC', 'PRODUTO ABC', 'REF-ABC', '789', 10, 9, 8, 'Ativo', 'Sim')"));
        // Controlled by lot, which the by-code box does not accept as a normal line. It serves to
        // check the error line put in its place.
        sql_cados(QStringLiteral("insert into produtos (idproduto, empresa, nprod, descricao, codbarras, precovenda, situacao, controlalote)"
                           " values (2, 1, 'LOT', 'COM LOTE', '555', 5, 'Ativo', 'Sim')"));
        // The rows are committed before the company is opened. A test that changes config
        // afterwards has to repeat both steps, as the manual write-off tests do.
        DM->Transaction().commitRetaining();
        DM->abre_empresa(1);
    }
};

// Covers refusals for different reasons, an unknown client, an unknown product, a quantity that is
// no number and one past the limit, and expects the same behaviour of the box after each.
TEST_F(CadOSTest, ACodeRefusedByTabKeepsTheFocusWithTheCodeSelected)
{
    // The price of this product is itself beyond the limit of 9.223.372.036.854,77. In the case
    // that uses it, the message still names "Qtde", the figure typed.
    sql_cados(QStringLiteral("insert into produtos (idproduto, empresa, nprod, descricao, codbarras, precovenda, situacao)"
                             " values (3, 1, 'BIG', 'ENORME', '999', 1000000000000000, 'Ativo')"));
    DM->Transaction().commitRetaining();
    UiScript ui;
    TCadOSForm f(prepara_nova_os());
    ASSERT_TRUE(abre(f));
    // in the client box and in the add-by-code box alike, whatever refused the code: the next key
    // replaces it, the focus never reaching the buttons after it ("Localizar", "Retirar Produto")
    struct Caso
    {
        QLineEdit* caixa;
        const char* texto;
        // The exact message expected. For "a*99" it speaks of the quantity, although no seeded
        // product has the bar code 99 either.
        QString aviso;
    } casos[] = {{achar<QLineEdit>(f, QStringLiteral("cliente_codigo")), "77", QStringLiteral("Registro não localizado!")},
                 {f.campoCodigo(), "77", QStringLiteral("Produto não localizado.")},
                 {f.campoCodigo(), "a*99", QStringLiteral("'a' não é uma quantidade válida.")},
                 {f.campoCodigo(), "1000000000000000*999",
                  QStringLiteral("Valor inválido em \"Qtde\": acima do limite de 9.223.372.036.854,77.")}};
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.texto);
        // Without this the list would still hold the message of the case before, and the
        // comparison with a single text would fail.
        ui.clear();
        foca_na_pagina(k.caixa, f);
        ASSERT_TRUE(k.caixa->isVisible());
        // Asserted before the Tab, because a box that never had the focus would make the check
        // after it meaningless.
        ASSERT_EQ(QApplication::focusWidget(), k.caixa);
        k.caixa->setText(QString::fromLatin1(k.texto));
        // Tab normally hands the focus to the next widget, so the form has to hold it back when
        // the code is refused.
        QTest::keyClick(k.caixa, Qt::Key_Tab);
        // Exactly one message is expected: a code looked up once for the key and again for leaving
        // the box would show two.
        EXPECT_EQ(ui.texts(), QStringList{k.aviso});
        EXPECT_EQ(QApplication::focusWidget(), k.caixa);
        EXPECT_EQ(k.caixa->selectedText(), QString::fromLatin1(k.texto));
        // Checks the selection by its effect: with "77" merely left in the box, this key would
        // give "771" or "177" instead of "1".
        QTest::keyClick(k.caixa, Qt::Key_1);
        EXPECT_EQ(k.caixa->text(), QStringLiteral("1"));
        k.caixa->clear(); // left empty, leaving it looks nothing up
    }
    // The grid and the document are checked separately, since a line could be kept out of one and
    // still reach the other.
    EXPECT_EQ(f.grade(os::Grade::Produtos)->quantidade(), 0);
    EXPECT_TRUE(f.documento().produtos().empty()) << "a refused line stays out of the order";
}

// A line past what its columns hold, typed alone or merged into the line of its code already on the
// order, is refused in the add-by-code box: nothing added or merged, the code selected for the next.
TEST_F(CadOSTest, ByCodeALinePastTheLimitAloneOrMergedIsRefusedInTheBox)
{
    UiScript ui;
    TCadOSForm f(prepara_nova_os());
    ASSERT_TRUE(abre(f));
    foca_na_pagina(f.campoCodigo(), f);
    f.campoCodigo()->setText(QStringLiteral("789"));
    QTest::keyClick(f.campoCodigo(), Qt::Key_Return);
    // A first line of one unit at 10,00 must exist, so that the cases below have something to
    // merge into.
    ASSERT_EQ(f.documento().produtos().size(), 1u) << ui.texts().join(u'|').toStdString();
    const QString limite = QStringLiteral(": acima do limite de 9.223.372.036.854,77.");
    const struct
    {
        const char* texto;
        // The first quantity is past the limit by itself. The second fits alone, as 922337203685 ×
        // 10 = 9.223.372.036.850, but merged with the unit already there it is 922337203686 × 10 =
        // 9.223.372.036.860, past the limit of 9.223.372.036.854,77. The limit therefore has to be
        // checked on the merged line.
        QString aviso;
    } casos[] = {{"99999999999999*789", QStringLiteral("Valor inválido em \"Qtde\"") + limite},
                 {"922337203685*789", QStringLiteral("Valor inválido em \"Total\"") + limite}};
    for (const auto& k : casos) {
        SCOPED_TRACE(k.texto);
        ui.clear();
        foca_na_pagina(f.campoCodigo(), f);
        f.campoCodigo()->setText(QString::fromLatin1(k.texto));
        QTest::keyClick(f.campoCodigo(), Qt::Key_Return);
        EXPECT_EQ(ui.texts(), QStringList{k.aviso});
        EXPECT_EQ(QApplication::focusWidget(), f.campoCodigo());
        EXPECT_EQ(f.campoCodigo()->selectedText(), QString::fromLatin1(k.texto));
        ASSERT_EQ(f.documento().produtos().size(), 1u);
        // The line still reads one unit and 10, so the merge was worked out and refused before
        // anything was written to it.
        EXPECT_EQ(f.documento().produtos()[0].qtde.curto() + u'|' + f.documento().produtos()[0].total.curto(), QStringLiteral("1|10"));
        EXPECT_EQ(f.grade(os::Grade::Produtos)->quantidade(), 1);
    }
    ui.clear();
    // An acceptable quantity afterwards merges as usual: 1 + 2 = 3 units, 30 in total. Anything
    // left over from the refused attempts would show here.
    f.campoCodigo()->setText(QStringLiteral("2*789"));
    QTest::keyClick(f.campoCodigo(), Qt::Key_Return);
    EXPECT_EQ(ui.texts(), QStringList{});
    EXPECT_EQ(f.documento().produtos()[0].qtde.curto() + u'|' + f.documento().produtos()[0].total.curto(), QStringLiteral("3|30"));
}

// Follows one order from the client to the stored rows, with products, a launched hour and the
// numbering. The figures build on each other, so a change in an early step moves the totals at the
// end.
TEST_F(CadOSTest, NewOrderTypedWithLinesAndHoursIsSavedNumbered)
{
    UiScript ui;
    TCadOSForm f(prepara_nova_os());
    f.show();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Ordem de Serviço"));
    // the client by the end of its code: the contact becomes the requester
    auto* cod = achar<QLineEdit>(f, QStringLiteral("cliente_codigo"));
    cod->setText(QStringLiteral("15"));
    f.findChild<ui::CampoBusca*>()->confirma();
    EXPECT_EQ(achar<QLineEdit>(f, QStringLiteral("cliente_nome"))->text(), QStringLiteral("QUINZE"));
    EXPECT_EQ(achar<QLineEdit>(f, QStringLiteral("SOLICITANTE"))->text(), QStringLiteral("ANA"));

    // products by code: quantity * reference merges into the product's line; a lot-controlled one is refused (R4)
    achar<QComboBox>(f, QStringLiteral("TABELAPRECO"))->setCurrentText(QStringLiteral("Especial"));
    // Index 1 makes the box search by reference, which is what "REF-ABC" needs. Index 0, set again
    // further down, searches by bar code.
    achar<QComboBox>(f, QStringLiteral("cb_modocodigo"))->setCurrentIndex(1);
    // One unit and then two merge into a single line of 3. At 8, the price of the table chosen
    // above, that is 24.
    for (const char* t : {"REF-ABC", "2*REF-ABC"}) {
        f.campoCodigo()->setText(QString::fromLatin1(t));
        QTest::keyClick(f.campoCodigo(), Qt::Key_Return);
    }
    achar<QComboBox>(f, QStringLiteral("cb_modocodigo"))->setCurrentIndex(0);
    // The lot-controlled product gives no message but a line with an error text, while the unknown
    // code gives a message and no line. That is why two rows and a single message are expected.
    f.campoCodigo()->setText(QStringLiteral("555"));
    QTest::keyClick(f.campoCodigo(), Qt::Key_Return);
    f.campoCodigo()->setText(QStringLiteral("NADA"));
    QTest::keyClick(f.campoCodigo(), Qt::Key_Return);
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Produto não localizado.")});
    ui::GradeEditavel* prod = f.grade(os::Grade::Produtos);
    ASSERT_EQ(prod->quantidade(), 2);
    EXPECT_EQ(prod->linha(0).value("QTDE").toDouble(), 3.0);
    EXPECT_EQ(prod->linha(0).value("VALOR").toDouble(), 8.0); // the third table's price
    EXPECT_EQ(prod->linha(0).value("VALORTOTAL").toDouble(), 24.0);
    EXPECT_EQ(prod->linha(1).value("DESCRICAO").toString(), QStringLiteral("**ERRO** PRODUTO COM CONTROLE DE LOTE NÃO PERMITIDO"));
    EXPECT_TRUE(prod->linha(1).value("QTDE").isNull());
    // a quote is refused in a code cell (R7); a typed value recomputes the total (R3)
    celula(prod, 0, 1, QStringLiteral("A'B"));
    EXPECT_EQ(prod->linha(0).value("NPROD").toString(), QStringLiteral("ABC"));
    // Column 3 is the unit value, typed with a decimal comma: 3 × 1,5 = 4,5.
    celula(prod, 0, 3, QStringLiteral("1,5"));
    EXPECT_EQ(prod->linha(0).value("VALORTOTAL").toDouble(), 4.5);
    // the grid shows the order's own lines
    EXPECT_EQ(f.documento().produtos()[0].total, money::Decimal(45) / money::Decimal(10));
    EXPECT_TRUE(f.documento().produtos()[1].sem_qtde);

    // hours 09:00 to 09:45 at 80.00, launched as a service line
    ui::GradeEditavel* horas = f.grade(os::Grade::Horas);
    horas->acrescenta({});
    // The start is typed without its leading zero and is still understood. The 45 minutes are
    // three quarters of an hour, so 80 an hour gives 60.
    celula(horas, 0, 2, QStringLiteral("9:00"));
    celula(horas, 0, 3, QStringLiteral("09:45"));
    celula(horas, 0, 5, QStringLiteral("80"));
    EXPECT_EQ(horas->linha(0).value("HORATOT").toString(), QStringLiteral("00:45"));
    EXPECT_EQ(horas->linha(0).value("VALORTOT").toDouble(), 60.0);
    ui.clear();
    // Turns the hours into a line of the services grid, which is how their 60 reaches the services
    // total and the order's total.
    f.lancarHoras();
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Lançado com sucesso!")});
    ASSERT_EQ(f.grade(os::Grade::Servicos)->quantidade(), 1);
    EXPECT_EQ(f.grade(os::Grade::Servicos)->linha(0).value("DESCRICAO").toString(), QStringLiteral("Horas Trabalhadas (00:45)"));
    EXPECT_EQ(achar<QLineEdit>(f, QStringLiteral("VLSERVICOS"))->text(), QStringLiteral("60,00"));

    f.gravar();
    EXPECT_TRUE(f.gravado());
    // Checks that the number is padded to the six digits set in config, that the protocol equals
    // it, and that the order keeps the client's code "0015", not the key 1.
    EXPECT_EQ(valor(QStringLiteral("select nordem || '/' || nprotocolo || '/' || idcliente from ordemservico")).toString(),
              QStringLiteral("000001/000001/0015"));
    // Parts 4,50 plus services 60,00. The error line has no quantity and adds nothing.
    EXPECT_EQ(valor(QStringLiteral("select vltotal from ordemservico")).toDouble(), 64.5);
    // The error line is stored along with the product, hence two rows.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from osprod")).toInt(), 2);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from oshoras")).toInt(), 1);
    // Saving the new order also writes its history, starting with the situation set in config for
    // new orders.
    EXPECT_EQ(valor(QStringLiteral("select situacao from oshist")).toString(), QStringLiteral("Aberta"));
}

// Shows where each kind of bad value is stopped: what cannot be read as a number is refused on
// entry, while a readable number that breaks a rule of the order is refused by the save.
TEST_F(CadOSTest, BadValuesAreRefusedByTheGridTheEntryRowAndTheSaveWhichStaysInEdit)
{
    sql_cados(QStringLiteral("insert into produtos (idproduto, empresa, nprod, descricao, codbarras, precovenda, situacao)"
                             " values (3, 1, 'BIG', 'ENORME', '999', 1000000000000000, 'Ativo')"));
    DM->Transaction().commitRetaining();
    UiScript ui;
    TCadOSForm f(prepara_nova_os());
    f.show();
    achar<QLineEdit>(f, QStringLiteral("cliente_codigo"))->setText(QStringLiteral("15"));
    f.findChild<ui::CampoBusca*>()->confirma();
    // Drops whatever was said while the client was filled in, so that the list compared below
    // belongs to the entry row alone.
    ui.clear();
    auto entra = [&](const QString& t) {
        f.campoCodigo()->setText(t);
        QTest::keyClick(f.campoCodigo(), Qt::Key_Return);
    };
    entra(QStringLiteral("789"));
    ui::GradeEditavel* prod = f.grade(os::Grade::Produtos);
    ASSERT_EQ(prod->quantidade(), 1);

    // the entry row: a quantity that is no number, one beyond the exact range, a product beyond it
    entra(QStringLiteral("12345678901234567890123456789*789"));
    entra(QStringLiteral("dois*789"));
    entra(QStringLiteral("1000000000000000*999"));
    EXPECT_EQ(ui.texts(), (QStringList{QStringLiteral("'12345678901234567890123456789' não é uma quantidade válida."),
                                       QStringLiteral("'dois' não é uma quantidade válida."),
                                       QStringLiteral("Valor inválido em \"Qtde\": acima do limite de 9.223.372.036.854,77.")}));
    EXPECT_EQ(prod->quantidade(), 1);

    // the grid: text or a number beyond the range in a number cell keeps the old value
    ui.clear();
    // Column 4 is the quantity and column 3 the unit value; the messages come in the order of the
    // typing. Both cells keep their values, 1 and 10.
    celula(prod, 0, 4, QStringLiteral("três"));
    celula(prod, 0, 3, QStringLiteral("12345678901234567890123456789"));
    EXPECT_EQ(ui.texts(), (QStringList{QStringLiteral("\"três\" não é um número válido."),
                                       QStringLiteral("\"12345678901234567890123456789\" não é um número válido.")}));
    EXPECT_EQ(prod->linha(0).value("QTDE").toDouble(), 1.0);
    EXPECT_EQ(prod->linha(0).value("VALOR").toDouble(), 10.0);

    // a negative quantity reaches the save, which refuses it and stays in edit with what was typed
    ui.clear();
    // The cell accepts -3 because it is a valid number. The save names the line by its position
    // and code, so the user can find it among many.
    celula(prod, 0, 4, QStringLiteral("-3"));
    f.gravar();
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Produto 1 (ABC): Valor inválido em \"Qtde\": não pode ser menor que zero.")});
    EXPECT_FALSE(f.gravado());
    EXPECT_EQ(prod->linha(0).value("QTDE").toDouble(), -3.0);
    // The header must not be stored either: a refused line stops the whole order.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from ordemservico")).toInt(), 0);

    // a discount of 50 over 10
    ui.clear();
    // Back to one unit, so the order is worth 10,00 again and only the discount of 50 stands in
    // the way of the save.
    celula(prod, 0, 4, QStringLiteral("1"));
    digita(achar<QLineEdit>(f, QStringLiteral("VLDESCONTO")), QStringLiteral("50"));
    f.gravar();
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Desconto inválido em \"Desconto\": 50,00 é maior que o valor a que se aplica (10,00).")});
    EXPECT_FALSE(f.gravado());
    EXPECT_EQ(valor(QStringLiteral("select count(*) from osprod")).toInt(), 0);
    // The same window is mended and saved, leaving 10 - 5 = 5. A refusal must not spoil the form
    // for the next attempt.
    digita(achar<QLineEdit>(f, QStringLiteral("VLDESCONTO")), QStringLiteral("5"));
    ui.clear();
    f.gravar();
    EXPECT_TRUE(f.gravado());
    EXPECT_EQ(valor(QStringLiteral("select vltotal from ordemservico")).toDouble(), 5.0);
}

// A discount typed "1.5" and left by Tab is one real and fifty: the box, the order's total and the
// row stored agree.
TEST_F(CadOSTest, ADiscountTypedWithAPointIsWhatTheBoxShowsAndStores)
{
    UiScript ui;
    TCadOSForm f(prepara_nova_os());
    ASSERT_TRUE(abre(f));
    cliente_e_produto(f);
    auto* desconto = achar<QLineEdit>(f, QStringLiteral("VLDESCONTO"));
    frente(f, desconto);
    desconto->setFocus();
    desconto->selectAll();
    // Typed and left with a real Tab instead of digita, so that the text is read and formatted in
    // the way a user triggers it.
    QTest::keyClicks(desconto, QStringLiteral("1.5"));
    QTest::keyClick(desconto, Qt::Key_Tab);
    // The point counts as a decimal mark here. Were it taken for a thousands separator, the box
    // would show 15,00, and 10,00 less that discount could not give 8,50.
    EXPECT_EQ(desconto->text(), QStringLiteral("1,50"));
    EXPECT_EQ(achar<QLineEdit>(f, QStringLiteral("VLTOTAL"))->text(), QStringLiteral("8,50"));
    f.gravar();
    ASSERT_TRUE(f.gravado()) << ui.texts().join(u'|').toStdString();
    EXPECT_EQ(valor(QStringLiteral("select vldesconto from ordemservico")).toDouble(), 1.5);
    EXPECT_EQ(valor(QStringLiteral("select vltotal from ordemservico")).toDouble(), 8.5);
}

// A save refused (a code longer than its column) is said in the system's words; the window stays
// in edit with every line typed, nothing is written, and the order mended is saved.
TEST_F(CadOSTest, ASaveTheDatabaseRefusesStaysInEditWithEverythingTyped)
{
    UiScript ui;
    TCadOSForm f(prepara_nova_os());
    f.show();
    digita(achar<QLineEdit>(f, QStringLiteral("SOLICITANTE")), QStringLiteral("JOSE"));
    ui::GradeEditavel* prod = f.grade(os::Grade::Produtos);
    prod->acrescenta({});
    // One character more than the twenty the code may have. The cell takes it, so the refusal
    // comes only with the save.
    celula(prod, 0, 1, QString(21, u'X')); // longer than the column
    celula(prod, 0, 4, QStringLiteral("2"));
    ui.clear();
    f.gravar();
    ASSERT_EQ(ui.messages().size(), 1);
    // The message names the line, the field and the length allowed, and shows twenty of the
    // twenty-one characters typed.
    EXPECT_EQ(ui.messages()[0].text, QStringLiteral("Produto 1 (%1): O campo Código aceita no máximo 20 caracteres.").arg(QString(20, u'X')));
    EXPECT_FALSE(f.gravado());
    EXPECT_TRUE(f.emEdicao());
    EXPECT_EQ(valor(QStringLiteral("select count(*) from ordemservico")).toInt(), 0);
    EXPECT_EQ(achar<QLineEdit>(f, QStringLiteral("SOLICITANTE"))->text(), QStringLiteral("JOSE"));
    ASSERT_EQ(prod->quantidade(), 1);
    EXPECT_EQ(prod->linha(0).value("QTDE").toDouble(), 2.0);

    // Typing a known code also brings its price: the 2 units kept from before the refusal at 10
    // make the 20 stored.
    celula(prod, 0, 1, QStringLiteral("ABC"));
    f.gravar();
    EXPECT_TRUE(f.gravado());
    EXPECT_EQ(valor(QStringLiteral("select solicitante from ordemservico")).toString(), QStringLiteral("JOSE"));
    EXPECT_EQ(valor(QStringLiteral("select vltotal from ordemservico")).toDouble(), 20.0);
}

// The order is locked from a second terminal, and the form opened afterwards must say so and let
// nothing be changed or saved, whether by button, key or direct call.
TEST_F(CadOSTest, OrderOpenOnAnotherTerminalIsReadOnly)
{
    sql_cados(QStringLiteral("insert into ordemservico (idordem, empresa, nordem, situacao) values (7, 1, '000007', 'Aberta')"));
    sql_cados(QStringLiteral("insert into osprod (idosprod, idordem, empresa, nprod, qtde, valor, valortotal) values (1, 7, 1, 'ABC', 1, 10, 10)"));
    // Two attachments, so that the count in the caption of the images button can be checked.
    for (int i = 1; i <= 2; ++i)
        sql_cados(QStringLiteral("insert into osimagens (idosimagens, empresa, idordem, descricao) values (%1, 1, 7, 'FOTO')").arg(i));
    DM->Transaction().commitRetaining();
    auto outro = segundoTerminal();
    // The lock is taken before the form opens, and both the terminal and the lock object live
    // until the end of the test, so the order stays held throughout.
    os::TravaOS b(*outro, 7);
    b.trava();

    UiScript ui;
    auto d = std::make_unique<os::Documento>(DM->Database);
    // The document is filled first and then moved into the form, which owns it from there on. The
    // test reaches it only through the form afterwards.
    ASSERT_TRUE(os::carrega_os(*d, 7));
    TCadOSForm f(std::move(d));
    f.show();
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.messages()[0].text, QStringLiteral("Essa OS já se encontra em edição em outro terminal.\rO botão de gravar foi desabilitado."));
    EXPECT_EQ(ui.messages()[0].title, QStringLiteral("ATENÇÃO"));
    EXPECT_FALSE(f.botaoGravar()->isEnabled());
    EXPECT_FALSE(f.campoCodigo()->isEnabled());
    EXPECT_EQ(achar<QPushButton>(f, QStringLiteral("bt_imagens"))->text(), QStringLiteral("Imagens / Arquivos (2)"));
    for (os::Grade g : {os::Grade::Produtos, os::Grade::Servicos, os::Grade::Terceirizados}) {
        EXPECT_TRUE(f.grade(g)->somenteLeitura());
        // only the remarks take typing
        EXPECT_TRUE(f.grade(g)->editavel(QStringLiteral("OBS")));
        EXPECT_FALSE(f.grade(g)->editavel(QStringLiteral("QTDE")));
    }
    // the grids take no key: Down appends nothing, the removal does nothing
    f.grade(os::Grade::Produtos)->setFocus();
    // This is the only row, so Down has no next row to go to and could only have an effect by
    // adding one.
    f.grade(os::Grade::Produtos)->setCurrentIndex(f.grade(os::Grade::Produtos)->model()->index(0, 2));
    QTest::keyClick(f.grade(os::Grade::Produtos), Qt::Key_Down);
    EXPECT_EQ(f.grade(os::Grade::Produtos)->quantidade(), 1);
    f.retirar(os::Grade::Produtos);
    EXPECT_EQ(f.grade(os::Grade::Produtos)->quantidade(), 1);
    // Called directly, past the disabled button: the method itself has to refuse as well.
    f.gravar();
    EXPECT_FALSE(f.gravado());
}

// Checks the questions and corrections that come on leaving single fields. The apostrophes in the
// brand and in the serial number make sure that such text survives the lookups and the save.
TEST_F(CadOSTest, BrandSerialAndHourFields)
{
    sql_cados(QStringLiteral("insert into ordemservico (idordem, empresa, nordem, nserie) values (3, 1, '000003', 'SN''1')"));
    DM->Transaction().commitRetaining();
    struct Caso
    {
        const char* nome;
        ui::Answer resposta;
        bool grava;
        // Two conditions decide whether the brand is registered: the question answered with yes
        // and the order saved. With either one missing, the count stays at 0.
        int marcas; // GRUPOFIN rows of the brand after it
    } casos[] = {{"refused", ui::Answer::No, true, 0}, {"accepted, cancelled", ui::Answer::Yes, false, 0}, {"accepted, saved", ui::Answer::Yes, true, 1}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        UiScript ui;
        // The answer is set before the brand is typed, because the question comes as soon as the
        // box is left.
        ui.answer(c.resposta);
        {
            TCadOSForm f(prepara_nova_os());
            f.show();
            digita(achar<QComboBox>(f, QStringLiteral("MARCA"))->lineEdit(), QStringLiteral("D'MARCA"));
            ASSERT_EQ(ui.messages().size(), 1);
            EXPECT_EQ(ui.messages()[0].text, QStringLiteral("Está marca não está cadastrada na tabela de marcas, deseja cadastrar?\rD'MARCA"));
            if (c.grava)
                f.gravar();
            else
                achar<QPushButton>(f, QStringLiteral("bt_cancelar"))->click();
        }
        EXPECT_EQ(valor(QStringLiteral("select count(*) from grupofin where tipo = 'MARC' and descricao = 'D''MARCA'")).toInt(), c.marcas);
    }
    // The refused and the accepted case that were saved both keep the brand in the order, even
    // though only one registered it. The cancelled order stored nothing.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from ordemservico where marca = 'D''MARCA'")).toInt(), 2);

    UiScript ui;
    TCadOSForm f(prepara_nova_os());
    f.show();
    // The message gives the number of the order that already has this serial number, here the one
    // seeded at the start.
    digita(achar<QLineEdit>(f, QStringLiteral("NSERIE")), QStringLiteral("SN'1"));
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Existem registros deste nº de serie nas Ordens de Serviço.\rA última entrada consta na OS: 000003")});
    ui.clear();
    auto* hi = achar<QLineEdit>(f, QStringLiteral("HORAINI"));
    // Four digits are enough and the colon is put in. "2500" has no such hour, so it is refused
    // and the box goes back to its bare mask, ":".
    digita(hi, QStringLiteral("0830"));
    EXPECT_EQ(hi->text(), QStringLiteral("08:30"));
    EXPECT_TRUE(ui.messages().isEmpty());
    digita(hi, QStringLiteral("2500"));
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Digite uma hora válida")});
    EXPECT_EQ(hi->text(), QStringLiteral(":"));
}

// A line whose stock has already left is frozen except for its remark, while an open line of the
// same order can still be changed and removed. The two seeded lines differ just in that.
TEST_F(CadOSTest, ManualWriteOffLineKeepsAllButItsRemarkAndStays)
{
    sql_cados(QStringLiteral("update config set os_baixaprod_manual = 'S' where empresa = 1"));
    sql_cados(QStringLiteral("insert into ordemservico (idordem, empresa, nordem, situacao) values (8, 1, '000008', 'Aberta')"));
    sql_cados(QStringLiteral("insert into osprod (idosprod, idordem, empresa, nprod, qtde, valor, valortotal, baixa, databaixa)"
                       " values (1, 8, 1, 'ABC', 2, 10, 20, 'Baixado', '2026-12-01')"));
    sql_cados(QStringLiteral("insert into osprod (idosprod, idordem, empresa, nprod, qtde, valor, valortotal)"
                       " values (2, 8, 1, 'ABC', 1, 10, 10)"));
    DM->Transaction().commitRetaining();
    // Opened again because config has changed since SetUp opened the company.
    DM->abre_empresa(1);
    UiScript ui;
    auto d = std::make_unique<os::Documento>(DM->Database);
    ASSERT_TRUE(os::carrega_os(*d, 8));
    TCadOSForm f(std::move(d));
    f.show();
    ui::GradeEditavel* prod = f.grade(os::Grade::Produtos);
    EXPECT_FALSE(prod->isColumnHidden(6)) << "\"Baixar do Estoque?\" is shown in the manual mode";
    {
        // its drop-down list
        std::unique_ptr<QWidget> e(prod->itemDelegateForColumn(6)->createEditor(prod->viewport(), {}, prod->model()->index(1, 6)));
        auto* lista = qobject_cast<QComboBox*>(e.get());
        ASSERT_TRUE(lista);
        QStringList itens;
        for (int i = 0; i < lista->count(); ++i)
            itens << lista->itemText(i);
        EXPECT_EQ(itens, (QStringList{QString(), "Sim", "Não", "Baixado"}));
    }
    // The same edit is tried on both lines: 5 is ignored on the written-off one, which stays at 2,
    // and 3 is taken by the other. Column 8, the remark, is accepted even on the frozen line.
    celula(prod, 0, 4, QStringLiteral("5"));
    celula(prod, 0, 8, QStringLiteral("guardado"));
    celula(prod, 1, 4, QStringLiteral("3"));
    EXPECT_EQ(prod->linha(0).value("QTDE").toDouble(), 2.0);
    EXPECT_EQ(prod->linha(0).value("OBS").toString(), QStringLiteral("guardado"));
    EXPECT_EQ(prod->linha(1).value("QTDE").toDouble(), 3.0);
    // the written-off line is not removed; the other one is, after the question
    prod->setCurrentIndex(prod->model()->index(0, 2));
    f.retirar(os::Grade::Produtos);
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.messages()[0].text, QStringLiteral("Não é possível remover o produto da OS pois o mesmo já foi dado baixa do estoque.\r"
                                                    "Para conseguir remover o produto estorne a OS, pelo botão OUTROS na lista de OSs."));
    EXPECT_EQ(prod->quantidade(), 2);
    ui.clear();
    prod->setCurrentIndex(prod->model()->index(1, 2));
    f.retirar(os::Grade::Produtos);
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Confirma retirada?")});
    EXPECT_EQ(prod->quantidade(), 1);
    f.gravar();
    EXPECT_TRUE(f.gravado());
    // Only the written-off line remains in the table: the removal in the grid reaches the database
    // with the save.
    EXPECT_EQ(valor(QStringLiteral("select list(idosprod) from osprod")).toString(), QStringLiteral("1"));
    EXPECT_EQ(valor(QStringLiteral("select qtde from osprod")).toDouble(), 2.0);
    EXPECT_EQ(valor(QStringLiteral("select obs from osprod")).toString(), QStringLiteral("guardado"));
}

// In the manual mode, stock moves only for lines the user marks. A code added beside a written-off
// line must therefore neither merge into it nor leave stock by itself.
TEST_F(CadOSTest, ByCodeAWrittenOffPartStaysWrittenOffAndChargedInTheManualMode)
{
    // 40 in stock, one unit of ABC written off by the order: 39 left
    sql_cados(QStringLiteral("update config set os_baixaprod_manual = 'S' where empresa = 1"));
    sql_cados(QStringLiteral("update produtos set qtdedisp = 39 where nprod = 'ABC'"));
    sql_cados(QStringLiteral("insert into ordemservico (idordem, empresa, nordem, situacao) values (8, 1, '000008', 'Aberta')"));
    sql_cados(QStringLiteral("insert into osprod (idosprod, idordem, empresa, nprod, descricao, qtde, valor, valortotal, baixa, databaixa)"
                       " values (1, 8, 1, 'ABC', 'PRODUTO ABC', 1, 10, 10, 'Baixado', '2026-12-01')"));
    DM->Transaction().commitRetaining();
    // The line above was inserted with the key 1 by hand. Moving the generator on keeps the keys
    // of new lines from colliding with it and makes them sort after it.
    DM->Database.executeImmediate(QStringLiteral("set generator gen_osprod_id to 10"));
    DM->abre_empresa(1);
    const auto estoque = [] { return valor(QStringLiteral("select qtdedisp from produtos where nprod = 'ABC'")).toDouble(); };
    const auto linhas = [] {
        // Ordered inside the subquery so that the list follows the order of entry. The coalesce
        // matters because a null would blank the whole text of that line and drop it from the
        // list.
        return valor(QStringLiteral("select list(cast(qtde as integer) || '/' || coalesce(baixa, '-'), ', ') from"
                                    " (select qtde, baixa from osprod where idordem = 8 order by idosprod)"))
            .toString();
    };
    UiScript ui;
    auto d = std::make_unique<os::Documento>(DM->Database);
    ASSERT_TRUE(os::carrega_os(*d, 8));
    TCadOSForm f(std::move(d));
    ASSERT_TRUE(abre(f));
    ui::GradeEditavel* prod = f.grade(os::Grade::Produtos);

    // two more by code: a line of their own, not written off, charged at the table's price
    f.campoCodigo()->setText(QStringLiteral("2*789"));
    QTest::keyClick(f.campoCodigo(), Qt::Key_Return);
    ASSERT_EQ(prod->quantidade(), 2);
    EXPECT_EQ(prod->linha(0).value("QTDE").toDouble(), 1.0);
    EXPECT_EQ(prod->linha(1).value("QTDE").toDouble(), 2.0);
    EXPECT_EQ(prod->linha(1).value("VALORTOTAL").toDouble(), 20.0);
    // taking back more than the new line holds would take the written-off unit: refused at once,
    // the code box keeping the focus after a Tab with the refused code selected
    foca_na_pagina(f.campoCodigo(), f);
    ASSERT_EQ(QApplication::focusWidget(), f.campoCodigo());
    // The new line holds 2 units, so taking back 3 would need one from the written-off line. The
    // whole request is refused, not carried out for the 2 available.
    f.campoCodigo()->setText(QStringLiteral("-3*789"));
    QTest::keyClick(f.campoCodigo(), Qt::Key_Tab);
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.messages()[0].text, os::texto_retirada_baixada());
    EXPECT_EQ(ui.messages()[0].title, QStringLiteral("ERRO"));
    EXPECT_EQ(QApplication::focusWidget(), f.campoCodigo());
    EXPECT_EQ(f.campoCodigo()->selectedText(), QStringLiteral("-3*789"));
    EXPECT_EQ(prod->linha(0).value("QTDE").toDouble(), 1.0);
    EXPECT_EQ(prod->linha(1).value("QTDE").toDouble(), 2.0);
    ui.clear();
    f.gravar();
    EXPECT_TRUE(f.gravado());
    EXPECT_EQ(ui.texts(), QStringList()) << "nothing marked to leave stock";
    EXPECT_EQ(linhas(), QStringLiteral("1/Baixado, 2/-"));
    // Saving alone leaves stock at 39 and records no movement, since the new line was not marked.
    EXPECT_EQ(estoque(), 39.0);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from iprodmov")).toInt(), 0);
    // Both lines are charged whatever their write-off state: 10 + 20 = 30.
    EXPECT_EQ(valor(QStringLiteral("select vlpecas from ordemservico where idordem = 8")).toDouble(), 30.0);

    // the user marks the new line: it leaves stock with its own quantity, once
    auto d2 = std::make_unique<os::Documento>(DM->Database);
    ASSERT_TRUE(os::carrega_os(*d2, 8));
    TCadOSForm f2(std::move(d2));
    f2.show();
    celula(f2.grade(os::Grade::Produtos), 1, 6, QStringLiteral("Sim"));
    f2.gravar();
    EXPECT_TRUE(f2.gravado());
    EXPECT_EQ(linhas(), QStringLiteral("1/Baixado, 2/Baixado"));
    // 39 - 2 = 37. Only the new line moves; the unit written off earlier is not taken a second
    // time.
    EXPECT_EQ(estoque(), 37.0);
    // The list also proves there is one movement: two would be joined with a comma, and that text
    // would not convert to 2.
    EXPECT_EQ(valor(QStringLiteral("select list(qtdeent) from iprodmov")).toString().toDouble(), 2.0);
}

// A concluded order set back to "Pronto": what its first conclusion took out stays as it left, and
// a part typed afterwards leaves stock at the next conclusion.
TEST_F(CadOSTest, ByKeysAWrittenOffLineNeverGrowsAndTheNextConclusionTakesTheNewPart)
{
    sql_cados(QStringLiteral("insert into ostipo (idostipo, empresa, situacao) values (3, 1, 'Pronto')"));
    sql_cados(QStringLiteral("insert into ostipo (idostipo, empresa, situacao) values (4, 1, 'Concluída')"));
    sql_cados(QStringLiteral("update produtos set qtdedisp = 40 where nprod = 'ABC'"));
    sql_cados(QStringLiteral("insert into ordemservico (idordem, empresa, nordem, situacao, idcliente, vlpecas, vltotal)"
                             " values (8, 1, '000008', 'Aberta', 1, 20, 20)"));
    sql_cados(QStringLiteral("insert into osprod (idosprod, idordem, empresa, nprod, descricao, qtde, valor, valortotal)"
                             " values (1, 8, 1, 'ABC', 'PRODUTO ABC', 2, 10, 20)"));
    DM->Transaction().commitRetaining();
    DM->Database.executeImmediate(QStringLiteral("set generator gen_osprod_id to 10"));
    // The conclusion is run directly with its own settings and session, so the situation that
    // counts as concluded is named here.
    os::ConfigOS cfg;
    cfg.situacaoConcluida = QStringLiteral("Concluída");
    const os::Sessao sessao{1, QStringLiteral("ADMIN"), QDateTime(QDate(2026, 12, 1), QTime(9, 0))};
    // This first conclusion takes the 2 parts out, from 40 to 38, and writes the line off.
    // Everything below depends on that state.
    ASSERT_TRUE(osfat::conclui_os(DM->Database, *osfat::ordem_fat(DM->Database, 8), cfg, sessao).movimento);
    // Changed by SQL alone, which leaves the stock and the write-off mark as they were. The order
    // looks open again with a line already taken out.
    sql_cados(QStringLiteral("update ordemservico set situacao = 'Pronto' where idordem = 8"));
    DM->Transaction().commitRetaining();
    DM->abre_empresa(1);
    const auto estoque = [] { return valor(QStringLiteral("select qtdedisp from produtos where nprod = 'ABC'")).toDouble(); };
    // The quantities of the stock movements in the order they were made, so a repeated or merged
    // movement would show in the text.
    const auto kardex = [] {
        return valor(QStringLiteral("select list(cast(qtdeent as integer), ', ') from (select qtdeent from iprodmov order by idiprodmov)"))
            .toString();
    };
    ASSERT_EQ(estoque(), 38.0);

    UiScript ui;
    int buscas = 0;
    // Counts the dialogs and turns each one down. The handler refers to a local variable, so the
    // previous one is put back before the test ends.
    auto antes = ui::setDialogHandler([&buscas](QDialog&) {
        ++buscas;
        return int(QDialog::Rejected);
    });
    auto d = std::make_unique<os::Documento>(DM->Database);
    ASSERT_TRUE(os::carrega_os(*d, 8));
    TCadOSForm f(std::move(d));
    ASSERT_TRUE(abre(f));
    ui::GradeEditavel* prod = f.grade(os::Grade::Produtos);
    frente(f, prod);
    const auto qtdes = [prod] {
        QStringList r;
        for (int i = 0; i < prod->quantidade(); ++i)
            r << prod->linha(i).value("QTDE").toString();
        return r.join(u' ');
    };

    // one more by code: a line of its own beside the written-off one
    f.campoCodigo()->setFocus();
    QTest::keyClicks(f.campoCodigo(), QStringLiteral("1*789"));
    QTest::keyClick(f.campoCodigo(), Qt::Key_Return);
    EXPECT_EQ(qtdes(), QStringLiteral("2 1"));
    EXPECT_TRUE(ui.messages().isEmpty());
    // taking back two would take a part that left stock
    f.campoCodigo()->selectAll();
    // The new line has only 1 unit, so taking back 2 would reach into the written-off ones.
    QTest::keyClicks(f.campoCodigo(), QStringLiteral("-2*789"));
    QTest::keyClick(f.campoCodigo(), Qt::Key_Return);
    EXPECT_EQ(qtdes(), QStringLiteral("2 1"));
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.messages()[0].text, os::texto_retirada_baixada());
    ui.clear();
    // the written-off line takes no typed quantity, no other product, and is not taken away; the new one is typed
    prod->setFocus();
    for (int linha : {0, 1}) {
        prod->setCurrentIndex(prod->model()->index(linha, 4));
        QTest::keyClicks(prod, QStringLiteral("5"));
        // Sent to whatever has the focus, since a cell that takes typing has an editor open there.
        // The frozen row is tried with the same keys, and the result "2 5" shows that only the
        // second row took the figure.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); // the cell's editor, left
    }
    EXPECT_EQ(qtdes(), QStringLiteral("2 5"));
    prod->setCurrentIndex(prod->model()->index(0, 2));
    QTest::keyClick(prod, Qt::Key_Return); // "Descrição": the product lookup
    // Enter in this column normally opens the product lookup. On a written-off line it must not
    // even open, or another product could replace the one that left stock.
    EXPECT_EQ(buscas, 0);
    EXPECT_EQ(prod->linha(0).value("NPROD").toString(), QStringLiteral("ABC"));
    clica(f, "bt_retirarproduto");
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.messages()[0].text, os::texto_retirada_baixada());
    EXPECT_EQ(prod->quantidade(), 2);
    ui.clear();
    ui::setDialogHandler(antes);
    QTest::keyClick(&f, Qt::Key_F5);
    ASSERT_TRUE(f.gravado()) << ui.texts().join(u'\n').toStdString();
    // Both lines are charged: 2 × 10 + 5 × 10 = 70.
    EXPECT_EQ(valor(QStringLiteral("select vlpecas from ordemservico where idordem = 8")).toDouble(), 70.0);

    // concluded again: the five new parts leave stock, the two written off stay as they left
    ASSERT_TRUE(osfat::conclui_os(DM->Database, *osfat::ordem_fat(DM->Database, 8), cfg, sessao).movimento);
    // A second movement of 5 and stock at 38 - 5 = 33. Taking the order's full 7 again would have
    // left 31.
    EXPECT_EQ(kardex(), QStringLiteral("2, 5"));
    EXPECT_EQ(estoque(), 33.0);
    EXPECT_EQ(valor(QStringLiteral("select list(cast(qtde as integer) || '/' || coalesce(baixa, '-'), ', ') from"
                                   " (select qtde, baixa from osprod where idordem = 8 order by idosprod)"))
                  .toString(),
              QStringLiteral("2/Baixado, 5/Baixado"));
}

// Enter in the first column of an empty line opens the product picker. The price brought back has
// to be that of the table chosen on the order.
TEST_F(CadOSTest, LookupOfAGridLineFillsItByThePriceTable)
{
    UiScript ui;
    TCadOSForm f(prepara_nova_os());
    f.show();
    achar<QComboBox>(f, QStringLiteral("TABELAPRECO"))->setCurrentText(QStringLiteral("Atacado"));
    ui::GradeEditavel* prod = f.grade(os::Grade::Produtos);
    prod->acrescenta({});
    QString titulo;
    // Stands in for the user in the dialog: it notes the title, searches, picks the first row and
    // confirms. The result of the dialog is passed on, because that is how the grid learns whether
    // something was chosen.
    auto antes = ui::setDialogHandler([&titulo](QDialog& d) {
        titulo = d.windowTitle();
        auto* b = dynamic_cast<TBuscaProdForm*>(&d);
        // EXPECT is used because ASSERT returns without a value and cannot stand in a function
        // that returns an int. The check below it ends the handler instead.
        EXPECT_TRUE(b);
        if (!b)
            return int(QDialog::Rejected);
        b->pesquisa(QStringLiteral("PRODUTO ABC"));
        b->setLinhaAtual(0);
        b->confirmar();
        return b->result();
    });
    prod->setFocus();
    prod->setCurrentIndex(prod->model()->index(0, 0));
    QTest::keyClick(prod, Qt::Key_Return); // the "+" column
    ui::setDialogHandler(antes);
    EXPECT_EQ(titulo, QStringLiteral("Localizar Produto - Tabela Selecionada: Atacado"));
    EXPECT_EQ(prod->linha(0).value("NPROD").toString(), QStringLiteral("ABC"));
    // 9 is the second price of ABC, and the quantity starts at 1, so the parts total is 9,00.
    EXPECT_EQ(prod->linha(0).value("VALOR").toDouble(), 9.0);
    EXPECT_EQ(prod->linha(0).value("QTDE").toDouble(), 1.0);
    EXPECT_EQ(achar<QLineEdit>(f, QStringLiteral("VLPECAS"))->text(), QStringLiteral("9,00"));
}

// A width set in one window has to be found by the next one, by way of the program's ini file.
TEST_F(CadOSTest, HoursGridKeepsItsColumnWidths)
{
    // Starts without stored widths, so that 133 can come only from the resize below.
    QFile::remove(arquivo_programa(QStringLiteral("tabelas.ini")));
    {
        TCadOSForm f(prepara_nova_os());
        f.show();
        // The first form lives only inside this block, and the file is read after it has been
        // destroyed.
        f.grade(os::Grade::Horas)->horizontalHeader()->resizeSection(1, 133);
    }
    EXPECT_TRUE(ini::IniFile::value(arquivo_programa(QStringLiteral("tabelas.ini")), QStringLiteral("OS_HRS"), QStringLiteral("SETTINGS"))
                    .contains(QStringLiteral("DATA:133")));
    TCadOSForm f(prepara_nova_os());
    // The second form is never shown: the width must already be in place once it is built.
    EXPECT_EQ(f.grade(os::Grade::Horas)->columnWidth(1), 133);
}

// "Dados" opens the client editor on the stored client through the screen registry, with its
// save off without the right to change clients; without the values right the product picker
// shows no prices.
TEST_F(CadOSTest, ClientDataAndPricesFollowTheUsersRights)
{
    UiScript ui;
    registra_telas_registries();
    // The query is opened only after the update, so it reads the rights as changed. In both
    // columns, 2 is the value that withholds the right.
    DM->AcessoQuery.setSql(QStringLiteral("select * from nivelacesso where idnivel = 1"));
    sql_cados(QStringLiteral("update nivelacesso set os_os_permvalores = 2, cad_cli_alt = 2"));
    DM->AcessoQuery.open();
    TCadOSForm f(prepara_nova_os());
    f.show();
    achar<QLineEdit>(f, QStringLiteral("cliente_codigo"))->setText(QStringLiteral("0015"));
    f.findChild<ui::CampoBusca*>()->confirma();
    // The starting values are ones the checks at the end reject, so the test also fails if a
    // dialog never opens.
    int cliente = -1;
    bool gravar = true;
    QString preco = QStringLiteral("?");
    // One handler serves both dialogs, telling them apart by their class. Each is inspected while
    // it is open and then turned down, so nothing is changed.
    auto antes = ui::setDialogHandler([&](QDialog& d) {
        if (auto* c = dynamic_cast<TCadCliForm*>(&d)) {
            cliente = c->cliente().id().toInt();
            gravar = d.findChild<QPushButton*>(QStringLiteral("bt_gravar"))->isEnabled();
        } else if (auto* b = dynamic_cast<TBuscaProdForm*>(&d)) {
            b->pesquisa(QStringLiteral("PRODUTO ABC"));
            auto* g = b->findChild<ui::Grade*>();
            // Reads the text the column would display, since the row itself may still hold the
            // price. An empty text is what the user without the right sees.
            if (auto* del = qobject_cast<QStyledItemDelegate*>(g->itemDelegateForColumn(ColValor)))
                preco = del->displayText(g->linha(0).value(QStringLiteral("VALOR")), QLocale());
        }
        return int(QDialog::Rejected);
    });
    f.dadosCliente();
    ui::GradeEditavel* prod = f.grade(os::Grade::Produtos);
    prod->acrescenta({});
    prod->setFocus();
    prod->setCurrentIndex(prod->model()->index(0, 0));
    QTest::keyClick(prod, Qt::Key_Return);
    ui::setDialogHandler(antes);
    EXPECT_EQ(cliente, 1);
    EXPECT_FALSE(gravar);
    EXPECT_EQ(preco, QString());
}

// The revenue account is chosen from the chart's tree: a child under its parent; the order
// keeps its id and name.
TEST_F(CadOSTest, RevenueAccountChosenFromTheTree)
{
    // A revenue account, its child and an expense account. The last one is there to be left out of
    // the tree.
    sql_cados(QStringLiteral("insert into planodeconta (idplanoconta, idcontamae, descricao, tipo) values (10, 0, 'RECEITAS', 'Receitas')"));
    sql_cados(QStringLiteral("insert into planodeconta (idplanoconta, idcontamae, descricao, tipo) values (11, 10, 'SERVICOS PRESTADOS', 'Receitas')"));
    sql_cados(QStringLiteral("insert into planodeconta (idplanoconta, idcontamae, descricao, tipo) values (12, 0, 'ALUGUEL', 'Despesas')"));
    DM->Transaction().commitRetaining();
    UiScript ui;
    TCadOSForm f(prepara_nova_os());
    f.show();
    auto* conta = achar<QComboBox>(f, QStringLiteral("IDPLANODECONTA"));
    conta->showPopup();
    // The tree is a top-level window of its own, so it is looked for among the application's
    // windows by name. The visibility test skips one that is not open.
    auto* arvore = QApplication::topLevelWidgets().isEmpty() ? nullptr : [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("arvore_contas") && w->isVisible())
                return qobject_cast<QTreeWidget*>(w);
        // The cast gives both returns the same type, which a lambda without a declared return type
        // requires.
        return static_cast<QTreeWidget*>(nullptr);
    }();
    ASSERT_TRUE(arvore);
    // One root only: the expense account is not offered and the child is not listed beside its
    // parent.
    ASSERT_EQ(arvore->topLevelItemCount(), 1);
    QTreeWidgetItem* raiz = arvore->topLevelItem(0);
    EXPECT_EQ(raiz->text(0), QStringLiteral("RECEITAS"));
    ASSERT_EQ(raiz->childCount(), 1);
    // The click on the child is signalled directly. The box then carries the account's key, 11, as
    // its data and the name as its text.
    Q_EMIT arvore->itemClicked(raiz->child(0), 0);
    EXPECT_EQ(conta->currentData().toInt(), 11);
    EXPECT_EQ(conta->currentText(), QStringLiteral("SERVICOS PRESTADOS"));
}

// Km × "Valor por KM" is shown as it is stored, whole up to the limit the save keeps; past it the
// travel amount is refused by name and the one before stays, as the total past it is.
TEST_F(CadOSTest, TravelAmountAndTotalAreShownAsStoredAndRefusedPastTheSavesLimit)
{
    UiScript ui;
    TCadOSForm f(prepara_nova_os());
    f.show();
    cliente_e_produto(f);
    ui.clear();
    auto* desloc = achar<QLineEdit>(f, QStringLiteral("VLDESLOCAMENTO"));
    auto* total = achar<QLineEdit>(f, QStringLiteral("VLTOTAL"));
    digita(achar<QLineEdit>(f, QStringLiteral("KMTOTAL")), QStringLiteral("999,99"));
    digita(achar<QLineEdit>(f, QStringLiteral("VLKM")), QStringLiteral("9.999.999,99"));
    EXPECT_EQ(desloc->text(), QStringLiteral("9.999.899.990,00"));
    EXPECT_EQ(total->text(), QStringLiteral("9.999.900.000,00")) << "with the product of 10,00";
    for (QLineEdit* e : {desloc, total})
        EXPECT_TRUE(mostra_inteiro(*e)) << e->objectName().toStdString();
    EXPECT_EQ(ui.texts(), QStringList{});

    // With this figure the product is near 10 to the 17th, far past the limit, so the travel
    // amount of the step before must remain.
    digita(achar<QLineEdit>(f, QStringLiteral("KMTOTAL")), QStringLiteral("9.999.999.999"));
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Valor inválido em \"Deslocamento\": acima do limite de 9.223.372.036.854,77.")});
    EXPECT_EQ(desloc->text(), QStringLiteral("9.999.899.990,00"));
}

// A refused save stays refused: with "Km" 999,99 and "Valor por KM" 9.999.999,99, the travel
// amount typed past the limit is taken up to the limit's digits and read as typed (",99" stays
// ",99"), the total follows it when the box is left, F5 is refused by name as often as it is
// pressed, nothing is worked out again behind the message (leaving "Km" untouched recomputes
// nothing), nothing is stored and every box shows what it holds; mended, the order saves.
TEST_F(CadOSTest, ARefusedSaveStaysRefusedAndTheBoxesShowWhatTheyHold)
{
    UiScript ui;
    TCadOSForm f(prepara_nova_os());
    f.show();
    cliente_e_produto(f);
    ui.clear();
    auto* km = achar<QLineEdit>(f, QStringLiteral("KMTOTAL"));
    auto* vlkm = achar<QLineEdit>(f, QStringLiteral("VLKM"));
    auto* desloc = achar<QLineEdit>(f, QStringLiteral("VLDESLOCAMENTO"));
    auto* total = achar<QLineEdit>(f, QStringLiteral("VLTOTAL"));
    digita(km, QStringLiteral("999,99"));
    digita(vlkm, QStringLiteral("9.999.999,99"));
    ASSERT_EQ(desloc->text(), QStringLiteral("9.999.899.990,00"));

    desloc->setFocus();
    desloc->selectAll();
    // The whole part of the limit has 13 digits and 14 are typed, so the last 9 before the comma
    // is dropped while the cents are kept. What remains is still larger than the limit, which
    // leaves the refusal to the later steps.
    QTest::keyClicks(desloc, QStringLiteral("99999999999999,99"));
    EXPECT_EQ(desloc->text(), QStringLiteral("9999999999999,99")) << "no more digits than the limit has";
    Q_EMIT desloc->editingFinished();
    const QString acima = QStringLiteral("acima do limite de 9.223.372.036.854,77.");
    // Leaving the box updates the total to the travel amount plus 10,00, and that total is the
    // figure refused here. The save further down names the travel amount instead.
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Valor inválido em \"Valor Total\": ") + acima});
    EXPECT_EQ(desloc->text(), QStringLiteral("9.999.999.999.999,99"));
    EXPECT_EQ(total->text(), QStringLiteral("10.000.000.000.009,99")) << "with the product of 10,00";
    // a message box taking the focus leaves "Km" and "Valor por KM" as they were typed
    Q_EMIT km->editingFinished();
    Q_EMIT vlkm->editingFinished();
    EXPECT_EQ(desloc->text(), QStringLiteral("9.999.999.999.999,99"));

    // Pressed twice, because a first refusal that altered a box could let the second attempt
    // through with a figure the user never typed.
    for (int vez = 1; vez <= 2; ++vez) {
        ui.clear();
        QTest::keyClick(&f, Qt::Key_F5);
        EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Valor inválido em \"Deslocamento\": ") + acima}) << "F5 " << vez;
        EXPECT_FALSE(f.gravado()) << "F5 " << vez;
        EXPECT_EQ(valor(QStringLiteral("select count(*) from ordemservico")).toInt(), 0) << "F5 " << vez;
        const std::pair<QLineEdit*, const char*> mostrados[] = {{km, "999,99"}, {vlkm, "9.999.999,99"},
                                                                {desloc, "9.999.999.999.999,99"}, {total, "10.000.000.000.009,99"}};
        for (const auto& [caixa, texto] : mostrados) {
            EXPECT_EQ(caixa->text(), QString::fromUtf8(texto)) << caixa->objectName().toStdString() << ", F5 " << vez;
            EXPECT_TRUE(mostra_inteiro(*caixa)) << caixa->objectName().toStdString() << ", F5 " << vez;
        }
    }
    EXPECT_TRUE(f.isVisible());

    // "Km" typed and F5 pressed in it: the save works the typed figure in first, and refuses it
    km->setFocus();
    km->selectAll();
    // The keys are not followed by the signal of leaving the box, so the form has not yet worked
    // with this figure when F5 arrives.
    QTest::keyClicks(km, QStringLiteral("9999999999"));
    ui.clear();
    QTest::keyClick(&f, Qt::Key_F5);
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Valor inválido em \"Deslocamento\": ") + acima});
    EXPECT_EQ(valor(QStringLiteral("select count(*) from ordemservico")).toInt(), 0);
    EXPECT_EQ(desloc->text(), QStringLiteral("9.999.999.999.999,99"));
    // the message box took the focus from "Km": nothing more is worked out or said
    Q_EMIT km->editingFinished();
    // Still the one message from the save: leaving the box afterwards with the same text must not
    // raise it again.
    EXPECT_EQ(ui.texts().size(), 1);
    EXPECT_EQ(desloc->text(), QStringLiteral("9.999.999.999.999,99"));

    ui.clear();
    // "Km" still holds the figure whose product was refused, but the travel amount typed after it
    // is what counts. It is stored as typed, and with the product of 10,00 the total is
    // 9999900000.
    digita(desloc, QStringLiteral("9999899990"));
    f.gravar();
    EXPECT_TRUE(f.gravado()) << ui.texts().join(u'|').toStdString();
    EXPECT_EQ(valor(QStringLiteral("select vldeslocamento from ordemservico")).toDouble(), 9999899990.0);
    EXPECT_EQ(valor(QStringLiteral("select vltotal from ordemservico")).toDouble(), 9999900000.0);
}
