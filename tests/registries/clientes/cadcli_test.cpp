/*
 * Drives the client editor with scripted typing and clicks inside its modal window, then reads the
 * database to see what was stored. A test puts its steps in Telas and calls abre_cadastro_cliente,
 * which runs them before it returns; UiScript answers and records message boxes, and Gravados
 * keeps what a save hands back. DM's connection and current company are shared, so tests that
 * change company settings by SQL call abre_empresa again before opening the editor. A second
 * terminal's connection tells committed rows from pending ones. AberturaTest covers which profile
 * rights let editors open or save.
 */
#include "apps/common/Inicio.h"
#include "core/DM.h"
#include "core/Telas.h"
#include "core/direitos.h"
#include "finance/caixa/CadIContaForm.h"
#include "finance/crediario/CadCrediarioForm.h"
#include "platform/db/Query.h"
#include "platform/ui/Arquivos.h"
#include "registries/cidades/BuscaCidForm.h"
#include "registries/clientes/CadCliForm.h"
#include "registries/clientes/clientes.h"
#include "registries/clientes/lista_clientes.h"
#include "registries/comum/cadastros.h"
#include "registries/fornecedores/abre_fornecedor.h"
#include "registries/funcionarios/abre_funcionario.h"
#include "registries/produtos/CadProdForm.h"
#include "registries/produtos/abre_produto.h"
#include "registries/telas.h"
#include "tests/support/Controles.h"
#include "tests/support/DbFixture.h"
#include "tests/support/Dialogos.h"
#include "tests/support/QtText.h"
#include "tests/support/UiScript.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <algorithm>
#include <functional>

namespace {

// Stands in for the screen that asked for a client. It appends instead of overwriting, so a test
// can check how many times the editor reported a save as well as what it reported.
struct Gravados : ClienteGravado
{
    // Code first, name second, in the order the saves happened.
    QList<QPair<QString, QString>> recebidos;
    void cliente_gravado(const QString& cod, const QString& razao) override { recebidos.append({cod, razao}); }
};

// Drives the modal dialogs opened through the seam: the editor gets `passos`, a city lookup
// opened from it gets `cidade`.
struct Telas : Dialogos
{
    // Both functions are looked up when a dialog opens, not when Telas is built. A test can
    // therefore assign new steps between two openings; an empty function leaves the dialog without
    // steps.
    std::function<void(TCadCliForm&)> passos;
    std::function<void(TBuscaCidForm&)> cidade;
    // The handlers capture `this`, so the Telas object has to stay alive for as long as dialogs
    // can open. Tests keep it as a local declared before the first opening.
    Telas()
    {
        quando<TBuscaCidForm>([this](TBuscaCidForm& c) { if (cidade) cidade(c); }, Janela::Oculta);
        quando<TCadCliForm>([this](TCadCliForm& f) { if (passos) passos(f); }, Janela::Ativa);
    }
};

// Picks an item by its full text, case included, which is how findText matches by default. A
// missing item fails the test, but ASSERT_GE returns from this helper alone: the caller's next
// steps still run. setCurrentIndex emits currentIndexChanged and not activated, so a test that
// needs the latter has to emit it itself.
void escolhe(QWidget& f, const char* nome, const QString& texto)
{
    auto* c = achar<QComboBox>(f, nome);
    frente(f, c);
    const int i = c->findText(texto);
    ASSERT_GE(i, 0) << nome << " " << texto.toStdString();
    c->setCurrentIndex(i);
}

// Sends the main Return key, not the keypad's Enter. The modifier decides what the editor does
// with it: none leaves the box, Alt saves, Ctrl breaks a line in the notes.
void enter(QWidget* x, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    QTest::keyClick(x, Qt::Key_Return, m);
}

// Opens the query and reads it to the end, so parameters must be bound before the call. Rows come
// in the order the SQL gives them: a test that expects several rows needs an "order by" to compare
// them by position.
std::vector<db::Row> todas(db::Query& q)
{
    q.open();
    return q.fetchAll();
}

// The connection passed in is part of the check: DM->Database also sees its own uncommitted work,
// while a second terminal sees what has been committed.
QVariant campo(db::Database& d, const QString& sql, const QVariantHash& p = {})
{
    return db::scalar(d, sql, p);
}

} // namespace

// Adds to the database fixture a way to plant clients without opening the editor, for tests whose
// subject is what happens to a client that already exists.
class CadCliTest : public DmTest
{
protected:
    // Plants a client through inicia_cliente and grava_cliente, so the row carries the registry's
    // own defaults and a code from the normal numbering. The result is the IDCLIENTE that
    // abre_cadastro_cliente takes, not the four-digit code.
    int novoCliente(const QString& razao, const QString& cnpjcpf = QString(), int empresa = 1)
    {
        db::Record r = DM->registro(QStringLiteral("CLIENTES"));
        inicia_cliente(r);
        r.setValue(QStringLiteral("RAZAO"), razao);
        // An empty document leaves the column as inicia_cliente set it, instead of storing an
        // empty text.
        if (!cnpjcpf.isEmpty())
            r.setValue(QStringLiteral("CNPJCPF"), cnpjcpf);
        return grava_cliente(DM->Database, r, empresa).toInt();
    }
    // Counts clients of every company, through DM's own connection, so a row written but not
    // committed would be counted too.
    int contaClientes() { return campo(DM->Database, QStringLiteral("select count(*) from clientes")).toInt(); }
};

// Saves a person, a firm and a client of a second company with one receiver, so the codes handed
// back can be compared in order: 0001 and 0002 for company 1, then 0001 again for company 2.
TEST_F(CadCliTest, NewPersonAndFirmAreSavedNumberedPerCompanyAndHandedBack)
{
    UiScript ui;
    Telas telas;
    Gravados receptor;

    telas.passos = [](TCadCliForm& f) {
        EXPECT_EQ(achar<QComboBox>(f, "TIPO")->currentText(), QStringLiteral("F"));
        EXPECT_EQ(achar<QComboBox>(f, "BLOQUEADO")->currentText(), QStringLiteral("Ativo"));
        EXPECT_FALSE(achar(f, "COD")->isEnabled()); // ATIVA_COD is not "S"
        EXPECT_FALSE(achar(f, "FANTASIA")->isEnabled());
        // The apostrophe would end the literal if the name were pasted into the SQL, and the
        // accented letter has to survive the trip to the database and back.
        digita(f, "RAZAO", QStringLiteral("Maria D'Ávila"));
        digita(f, "CNPJCPF", QStringLiteral("52998224725"));
        enter(achar(f, "CNPJCPF")); // leaving the box checks it; the script answers "Sim" to formatting
        EXPECT_EQ(achar<QLineEdit>(f, "CNPJCPF")->text(), QStringLiteral("529.982.247-25"));
        clica(f, "bt_gravar");
    };
    EXPECT_TRUE(abre_cadastro_cliente(0, &receptor));
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("CPF informado é VÁLIDO\nDeseja formatar o CPF?")});
    EXPECT_EQ(ui.messages()[0].title, QStringLiteral("Formatar"));

    ui.clear();
    // Declines the formatting this time, so the firm's number must be stored as the fourteen
    // digits typed, while the person's went in with its dots and dash.
    ui.answer(ui::Answer::No);
    telas.passos = [](TCadCliForm& f) {
        // Changing the type swaps the boxes in use: the trade name opens for a firm and the RG
        // closes.
        escolhe(f, "TIPO", QStringLiteral("J"));
        EXPECT_TRUE(achar(f, "FANTASIA")->isEnabled());
        EXPECT_FALSE(achar(f, "RG")->isEnabled());
        digita(f, "RAZAO", QStringLiteral("Comércio Beta Ltda"));
        digita(f, "FANTASIA", QStringLiteral("Beta"));
        digita(f, "CNPJCPF", QStringLiteral("11222333000181"));
        enter(achar(f, "CNPJCPF"));
        clica(f, "bt_gravar");
    };
    EXPECT_TRUE(abre_cadastro_cliente(0, &receptor));
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("CNPJ informado é VÁLIDO\nDeseja formatar o CNPJ?")});

    // Fatal on purpose: the next lines index both entries and would read past the end of a shorter
    // list.
    ASSERT_EQ(receptor.recebidos.size(), 2);
    EXPECT_EQ(receptor.recebidos[0], qMakePair(QStringLiteral("0001"), QStringLiteral("Maria D'Ávila")));
    EXPECT_EQ(receptor.recebidos[1], qMakePair(QStringLiteral("0002"), QStringLiteral("Comércio Beta Ltda")));

    // committed: another terminal sees both rows as saved
    auto outro = segundoTerminal();
    // The expected rows below list their values in this column order, so a column added or moved
    // here has to be moved there as well.
    db::Query q(*outro, QStringLiteral("select cod, tipo, razao, fantasia, cnpjcpf, empresa, datacad, dataalt, bloqueado,"
                                       " var_mobile, var_paf, tabpreco1, tabpreco2, tabpreco3 from clientes order by cod"));
    const auto linhas = todas(q);
    ASSERT_EQ(linhas.size(), 2u);
    const QDate hoje = QDate::currentDate();
    // The person's trade name is a null, not an empty text. The mobile, PAF and price-table flags
    // were not touched in the editor, so these values are the defaults a new client is given.
    EXPECT_EQ(linhas[0], (db::Row{"0001", "F", "Maria D'Ávila", QVariant(), "529.982.247-25", 1, hoje, hoje, "Ativo", "N", "N", "S", "S", "S"}));
    EXPECT_EQ(linhas[1], (db::Row{"0002", "J", "Comércio Beta Ltda", "Beta", "11222333000181", 1, hoje, hoje, "Ativo", "N", "N", "S", "S", "S"}));

    // another company starts its own sequence
    db::execute(DM->Database, QStringLiteral("insert into empresa (idempresa, razao) values (2, 'FILIAL')"));
    // abre_cadastro_cliente takes no company; the new client goes to the one DM has open, which
    // the last check of this test reads back as 2.
    DM->abre_empresa(2);
    telas.passos = [](TCadCliForm& f) {
        digita(f, "RAZAO", QStringLiteral("Cliente da Filial"));
        clica(f, "bt_gravar");
    };
    EXPECT_TRUE(abre_cadastro_cliente(0, &receptor));
    EXPECT_EQ(receptor.recebidos.back(), qMakePair(QStringLiteral("0001"), QStringLiteral("Cliente da Filial")));
    EXPECT_EQ(campo(DM->Database, QStringLiteral("select empresa from clientes where razao = 'Cliente da Filial'")).toInt(), 2);
}

// The highest client owes 30,00 and is deleted: the next client registered gets a code of her own,
// so the receivable (and the credit check that sums it) stays with the client who owed it.
TEST_F(CadCliTest, ADeletedClientsCodeAndReceivableAreNeverHandedToTheNextClient)
{
    const auto sql = [](const QString& s, const QVariantHash& p = {}) { db::execute(DM->Database, s, p); };
    // exclui_cliente wants the key, so the code is turned into an id first. The search is limited
    // to company 1, where this test plants its clients.
    const auto exclui = [](const char* cod) {
        exclui_cliente(DM->Database, db::scalar(DM->Database, QStringLiteral("select idcliente from clientes where empresa = 1 and cod = :c"),
                                                {{QStringLiteral("c"), QString::fromLatin1(cod)}})
                                         .toInt());
    };
    // Returns the code read from the record after the save: grava_cliente writes the number it
    // assigned into the record it was given. With `cod` filled in, that code goes into the save
    // instead.
    const auto nova = [](const QString& cod = QString()) {
        db::Record c = DM->registro(QStringLiteral("CLIENTES"));
        inicia_cliente(c);
        c.setValue(QStringLiteral("RAZAO"), QStringLiteral("NOVA CLIENTE"));
        if (!cod.isEmpty())
            c.setValue(QStringLiteral("COD"), cod);
        grava_cliente(DM->Database, c, 1);
        return c.value(QStringLiteral("COD")).toString();
    };
    // Plain inserts choose the codes freely, including one that is not a number, which the normal
    // numbering would not hand out.
    for (const char* cod : {"0001", "0003", "ABC"})
        sql(QStringLiteral("insert into clientes (idcliente, empresa, cod, razao) values (next value for gen_clientes_id, 1, :c, 'x')"),
            {{QStringLiteral("c"), QString::fromLatin1(cod)}});
    // In this table IDCLIENTE holds the client's code as text ('0003'), not the key from the
    // clientes table. That is why a code given again would hand over the debt with it.
    sql(QStringLiteral("insert into contasrec (idcontarec, empresa, ndoc, parcela, situacao, valor, datavencto, idcliente, cliente)"
                       " values (next value for gen_contasrec_id, 1, '000001', '01/01', 'a Receber', 30, current_date, '0003', 'x')"));
    exclui("0003");
    exclui("ABC"); // a code that is not a number leaves no mark and stops nothing

    // The highest code left in the table is 0001, which alone would give 0002. The mark left by
    // the deletion is 3, and the higher of the two plus one makes 0004.
    EXPECT_EQ(nova(), QStringLiteral("0004"));
    const auto terminal = segundoTerminal();
    EXPECT_EQ(db::scalar(*terminal, QStringLiteral("select count(*) from contasrec where idcliente = '0004'")).toInt(), 0);
    EXPECT_EQ(db::scalar(*terminal, QStringLiteral("select sum(valor) from contasrec where idcliente = '0003'")).toDouble(), 30.0);
    EXPECT_EQ(nova(), QStringLiteral("0005"));
    // Two clients were saved since the deletion, with codes 4 and 5, yet the single mark still
    // reads 3.
    EXPECT_EQ(db::scalar(*terminal, QStringLiteral("select list(cadastro || ':' || codigo) from codigos_excluidos")).toString(),
              QStringLiteral("CLIENTES:3"))
        << "only a delete writes the mark";

    // the mark only rises: a lower code deleted after a higher one keeps the higher
    exclui("0005");
    // Deleting 0005 raises the mark to 5, and deleting 0001 afterwards must not pull it down to 1.
    // The highest client left is 0004, so the expected 0006 can come from the mark alone.
    exclui("0001");
    EXPECT_EQ(proximo_codigo_cliente(DM->Database, 1), QStringLiteral("0006"));
    // a code typed by hand is kept as typed, even the deleted one's
    EXPECT_EQ(nova(QStringLiteral("0003")), QStringLiteral("0003"));
    // Company 2 has no clients here, and company 1's mark of 5 must not reach it.
    EXPECT_EQ(proximo_codigo_cliente(DM->Database, 2), QStringLiteral("0001")) << "each company numbers on its own";
}

// Two terminals deleting clients before the registry's first delete mark exists: the second is
// told of the other terminal's write, as every other wait on the mark tells it, not of a code typed
// twice; nothing of its delete is written, and it goes through once the first has committed.
TEST_F(CadCliTest, TwoDeletesBeforeTheFirstMarkTellTheSecondOfTheOtherTerminal)
{
    for (const char* cod : {"0007", "0008"})
        db::execute(DM->Database, QStringLiteral("insert into clientes (idcliente, empresa, cod, razao) values (next value for gen_clientes_id,"
                                                 " 1, :c, 'x')"),
                    {{QStringLiteral("c"), QString::fromLatin1(cod)}});
    // The second connection has to find client 0007 to mark and delete it, so the planted rows are
    // committed first.
    DM->Transaction().commitRetaining();
    const auto id = [](const char* cod) {
        return db::scalar(DM->Database, QStringLiteral("select idcliente from clientes where cod = :c"),
                          {{QStringLiteral("c"), QString::fromLatin1(cod)}})
            .toInt();
    };
    // Both keys are read before the other terminal starts its work, so the lookup cannot be
    // affected by the pending deletion.
    const int sete = id("0007"), oito = id("0008");
    const auto outro = segundoTerminal();
    // the other terminal's delete of 0007, its mark written and not yet committed
    marca_codigo_excluido(*outro, QStringLiteral("CLIENTES"), QStringLiteral("COD"), QStringLiteral("IDCLIENTE"), sete);
    // Runs in the same transaction as the mark above, which stays open until the commit further
    // down. While it is open, this terminal's attempt to write its own first mark meets the
    // uncommitted one.
    db::execute(*outro, QStringLiteral("delete from clientes where idcliente = :id"), {{QStringLiteral("id"), sete}});
    try {
        exclui_cliente(DM->Database, oito);
        // Reached when the deletion did not throw, which would mean the two terminals wrote the
        // mark side by side.
        ADD_FAILURE() << "deleted beside the other terminal's mark";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("O registro está sendo gravado por outro terminal. Aguarde a gravação do outro terminal e "
                                              "tente novamente."));
    }
    // The id is looked up again by code: had the failed attempt removed the row, this would not
    // give the old key.
    EXPECT_EQ(id("0008"), oito);
    // Ends the conflict. The same call that was refused above must now succeed with no other
    // preparation.
    outro->transaction().commitRetaining();
    exclui_cliente(DM->Database, oito);
    EXPECT_EQ(db::scalar(*outro, QStringLiteral("select count(*) from clientes where cod = '0008'")).toInt(), 0);
    // The first deletion left the mark at 7, and 8 is higher, so it rises. A single entry in the
    // list shows that both terminals worked on the same mark instead of adding one each.
    EXPECT_EQ(db::scalar(*outro, QStringLiteral("select list(cadastro || ':' || codigo) from codigos_excluidos")).toString(),
              QStringLiteral("CLIENTES:8"));
}

// Checks the numbering directly against planted codes, then opens the editor with typed codes
// switched on.
TEST_F(CadCliTest, CodesContinueFromTheHighestNumericCodeOfTheCompany)
{
    // The codes present in company 1, and the one that should come next.
    struct Caso { QStringList codigos; QString proximo; };
    // Four digits are a minimum width, not a limit: 9 becomes 0009, while 9999 is followed by the
    // five-digit 10000. Codes are compared as numbers, so "12" outranks "0003" and gives 0013.
    const Caso casos[] = {
        {{}, "0001"},
        {{"0009", "0010"}, "0011"},
        {{"9999"}, "10000"},
        {{"0003", "12"}, "0013"},   // typed by hand, counts as 12
        {{"0004", "ABC"}, "0005"},  // a code that is not a number does not stop the numbering
    };
    for (const Caso& c : casos) {
        // Plain SQL and not exclui_cliente, so no deletion mark is left behind. With a mark, the
        // 9999 of one case would still count in the next one, which would answer 10000 instead of
        // 0013.
        db::execute(DM->Database, QStringLiteral("delete from clientes"));
        for (const QString& cod : c.codigos)
            db::execute(DM->Database, QStringLiteral("insert into clientes (idcliente, empresa, cod, razao) values (next value for gen_clientes_id, 1, :c, 'x')"),
                        {{QStringLiteral("c"), cod}});
        // other companies do not count
        db::execute(DM->Database, QStringLiteral("insert into clientes (idcliente, empresa, cod, razao) values (next value for gen_clientes_id, 2, '5000', 'y')"));
        // The codes are added to the failure text because the cases share this one line.
        EXPECT_EQ(proximo_codigo_cliente(DM->Database, 1), c.proximo) << c.codigos.join(u',').toStdString();
    }

    // a code typed by hand is kept, even when another client has it
    db::execute(DM->Database, QStringLiteral("update config set ativa_cod = 'S' where empresa = 1"));
    // The company is opened again so that DM works with the setting just changed; the editor's
    // code box is enabled by it.
    DM->abre_empresa(1);
    UiScript ui;
    Telas telas;
    telas.passos = [](TCadCliForm& f) {
        EXPECT_TRUE(achar(f, "COD")->isEnabled());
        // The last case of the loop left a client 0004 in company 1, so this repeats a code in
        // use. The save goes through and the count below finds two.
        digita(f, "COD", QStringLiteral("0004"));
        digita(f, "RAZAO", QStringLiteral("Código à mão"));
        clica(f, "bt_gravar");
    };
    EXPECT_TRUE(abre_cadastro_cliente(0));
    EXPECT_EQ(campo(DM->Database, QStringLiteral("select count(*) from clientes where cod = '0004' and empresa = 1")).toInt(), 2);
}

// Types a document in each of several states and saves regardless, comparing the full list of
// warnings in order. A warning too many fails the test just as a missing one does.
TEST_F(CadCliTest, DocumentChecksWarnButNeverBlock)
{
    // One client is stored with punctuation and the other as bare digits, so the cases can meet a
    // duplicate written in either form.
    const int existente = novoCliente(QStringLiteral("Já Cadastrado"), QStringLiteral("529.982.247-25"));
    novoCliente(QStringLiteral("Doze Dígitos"), QStringLiteral("123456789012"));
    // An id of 0 opens a new client; another value edits that client.
    struct Caso { int id; QString digitado; QStringList textos; };
    const QString dup = QStringLiteral("Já possui um cliente com esse mesmo CPF/CNPJ cadastrado!");
    const QString tamanho = QStringLiteral("CPF deve conter 11 dígitos!\nCNPJ deve conter 14 dígitos!");
    // The invalid numbers differ from valid ones in the last digit. For 529.982.247 the weighted
    // sums are 295 and 347, with remainders 9 and 6 by 11, which give check digits 2 and 5: "-25"
    // passes and "-24" does not. "123.456.789-012" has twelve digits, so it draws the length
    // warning, and without punctuation it equals the second planted client, so the duplicate
    // warning follows.
    const Caso casos[] = {
        {0, "529.982.247-24", {"CPF informado INVÁLIDO!"}},
        {0, "11.222.333/0001-82", {"CNPJ informado INVÁLIDO!"}},
        {0, "1234567890", {tamanho}},
        // the duplicate test runs for new clients whatever the outcome, on the digits and on the text
        {0, "52998224725", {"CPF informado é VÁLIDO\nDeseja formatar o CPF?", dup}},
        {0, "529.982.247-25", {"CPF informado é VÁLIDO\nDeseja formatar o CPF?", dup}},
        {0, "123.456.789-012", {tamanho, dup}},
        // an existing client is not compared with the others
        {existente, "529.982.247-25", {"CPF informado é VÁLIDO\nDeseja formatar o CPF?"}},
    };
    for (const Caso& c : casos) {
        // A new script for each case, so the recorded texts start empty and can be compared whole.
        UiScript ui;
        ui.answer(ui::Answer::No);
        Telas telas;
        telas.passos = [&c](TCadCliForm& f) {
            digita(f, "RAZAO", QStringLiteral("Novo"));
            digita(f, "CNPJCPF", c.digitado);
            // The check runs when the box is left, so its warnings come before the save is
            // clicked.
            enter(achar(f, "CNPJCPF"));
            clica(f, "bt_gravar");
        };
        EXPECT_TRUE(abre_cadastro_cliente(c.id)) << c.digitado.toStdString();
        EXPECT_EQ(ui.texts(), c.textos) << c.digitado.toStdString();
        // Invalid numbers are marked by the error icon, the length and duplicate warnings by their
        // title. The question about formatting is not checked here.
        for (const ui::Message& m : ui.messages()) {
            if (m.text.contains(QStringLiteral("INVÁLIDO"))) {
                EXPECT_EQ(m.icon, ui::Icon::Error);
            } else if (m.text == dup || m.text == tamanho) {
                EXPECT_EQ(m.title, QStringLiteral("ATENÇÃO"));
            }
        }
    }
    // Two clients were planted and six of the seven cases create one; the last case edits a client
    // that was already counted.
    EXPECT_EQ(contaClientes(), 8); // every new one was saved in spite of the warnings
}

// Follows the focus from box to box, then uses the keyboard shortcuts for a line break and for the
// save, without clicking a button.
TEST_F(CadCliTest, EnterMovesAltEnterSavesCtrlEnterBreaksNotes)
{
    UiScript ui;
    Telas telas;
    telas.passos = [](TCadCliForm& f) {
        auto* razao = achar<QLineEdit>(f, "RAZAO");
        EXPECT_EQ(QApplication::focusWidget(), razao); // the window opens on the name
        // the document is typed next, beside the name
        enter(razao);
        EXPECT_EQ(QApplication::focusWidget(), achar(f, "CNPJCPF"));
        enter(achar(f, "CNPJCPF"));
        // the firm-only trade name is skipped for a person
        EXPECT_EQ(QApplication::focusWidget(), achar(f, "CONTATO"));
        enter(achar(f, "CONTATO"));
        EXPECT_EQ(QApplication::focusWidget(), achar(f, "RG"));

        // The notes are on another page of the tabs, and a widget on a page that is not shown
        // cannot take the focus, so the page is changed first.
        f.findChild<QTabWidget*>()->setCurrentIndex(2);
        auto* notas = achar<QPlainTextEdit>(f, "ANOTACOES");
        notas->setFocus();
        QTest::keyClicks(notas, QStringLiteral("linha 1"));
        enter(notas, Qt::ControlModifier);
        QTest::keyClicks(notas, QStringLiteral("linha 2"));
        // Ctrl+Enter must add the line without moving on, unlike the plain Enter used above.
        EXPECT_EQ(QApplication::focusWidget(), notas);
        EXPECT_EQ(notas->toPlainText(), QStringLiteral("linha 1\nlinha 2"));

        // without a name Alt+Enter only warns
        enter(notas, Qt::AltModifier);
        // The name is still empty, so the save is refused and the window stays, which lets the
        // same run go on to fill it in.
        EXPECT_TRUE(f.isVisible());
        razao->setFocus();
        QTest::keyClicks(razao, QStringLiteral("Pelo Teclado"));
        enter(razao, Qt::AltModifier);
        EXPECT_FALSE(f.isVisible());
    };
    EXPECT_TRUE(abre_cadastro_cliente(0));
    // A single warning for two Alt+Enter presses: the first was refused, the second saved.
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Campo \"Razão Social\" de preenchimento obrigatório!")});
    EXPECT_EQ(campo(DM->Database, QStringLiteral("select anotacoes from clientes where razao = 'Pelo Teclado'")).toString(),
              QStringLiteral("linha 1\nlinha 2"));
}

// Runs the same steps twice, on an existing client and on a new one, since leaving must undo a
// change in the first and create nothing in the second.
TEST_F(CadCliTest, EscapeCancelsWithNothingWritten)
{
    const int id = novoCliente(QStringLiteral("Original"));
    UiScript ui;
    Telas telas;
    telas.passos = [](TCadCliForm& f) {
        digita(f, "RAZAO", QStringLiteral("Mudado"));
        digita(f, "FONE1", QStringLiteral("1133334444"));
        // The key goes to the box being edited, so Escape has to work while typed text is still in
        // it.
        QTest::keyClick(achar(f, "FONE1"), Qt::Key_Escape);
        EXPECT_FALSE(f.isVisible());
    };
    EXPECT_FALSE(abre_cadastro_cliente(id));
    EXPECT_FALSE(abre_cadastro_cliente(0));
    EXPECT_EQ(contaClientes(), 1);
    auto outro = segundoTerminal();
    // Joining a null to a text gives null in SQL, hence the coalesce. The expected "Original|"
    // means that the old name stands and that no phone was stored.
    EXPECT_EQ(campo(*outro, QStringLiteral("select razao || '|' || coalesce(fone1, '') from clientes")).toString(), QStringLiteral("Original|"));
    // Read again through DM's own connection, which would show a change written but left
    // uncommitted; the second terminal could not reveal that.
    EXPECT_EQ(campo(DM->Database, QStringLiteral("select razao from clientes")).toString(), QStringLiteral("Original"));
    EXPECT_TRUE(ui.texts().isEmpty());
}

// Contracts and equipment belong to a client's key, so they need a client already saved. The test
// goes from a refused attempt on a new client to rows added, removed and abandoned on one that
// exists.
TEST_F(CadCliTest, ContractsAndEquipmentAreAddedAndRemovedOnAnExistingClient)
{
    UiScript ui;
    Telas telas;
    // a new client has no contracts or equipment yet
    telas.passos = [](TCadCliForm& f) {
        clica(f, "bt_ctr_cadastrar");
        clica(f, "bt_eq_cadastrar");
        f.reject();
    };
    abre_cadastro_cliente(0);
    // Checked before indexing: one refusal for the contracts and one for the equipment, in the
    // order clicked.
    ASSERT_EQ(ui.messages().size(), 2);
    EXPECT_EQ(ui.messages()[0].text, QStringLiteral("Para incluir contratos ao cadastro do cliente, abra-o em modo de edição."));
    EXPECT_EQ(ui.messages()[1].text, QStringLiteral("Para incluir equipamentos ao cadastro do cliente, abra-o em modo de edição."));
    EXPECT_EQ(ui.messages()[0].title, QStringLiteral("Atenção"));
    EXPECT_EQ(ui.messages()[0].icon, ui::Icon::Error);

    const int id = novoCliente(QStringLiteral("Com Contrato"));
    const int outroCli = novoCliente(QStringLiteral("Outro"));
    ui.clear();
    telas.passos = [](TCadCliForm& f) {
        auto* ctr = achar<QTableWidget>(f, "grid_contratoscli");
        // Adding a row puts the contract boxes in use and shuts the grid and the client's own save
        // button until the row is confirmed or cancelled.
        EXPECT_FALSE(achar(f, "ctr_NUMERO")->isEnabled());
        clica(f, "bt_ctr_cadastrar");
        EXPECT_TRUE(achar(f, "ctr_NUMERO")->isEnabled());
        EXPECT_FALSE(ctr->isEnabled());
        EXPECT_FALSE(achar(f, "bt_gravar")->isEnabled());
        EXPECT_EQ(achar<QComboBox>(f, "ctr_STATUS")->currentText(), QStringLiteral("Em Andamento"));
        digita(f, "ctr_NUMERO", QStringLiteral("001"));
        digita(f, "ctr_DESCRITIVO", QStringLiteral("Manutenção"));
        digita(f, "ctr_VALOR", QStringLiteral("150,50"));
        digita(f, "ctr_DIAVENCTO", QStringLiteral("10"));
        clica(f, "bt_ctr_confirmar");
        EXPECT_EQ(ctr->rowCount(), 1);
        // The amount typed with a decimal comma must come back with the same two decimals in the
        // grid.
        EXPECT_EQ(ctr->item(0, 4)->text(), QStringLiteral("150,50"));
        clica(f, "bt_ctr_cadastrar");
        digita(f, "ctr_NUMERO", QStringLiteral("002"));
        clica(f, "bt_ctr_confirmar");
        EXPECT_EQ(ctr->rowCount(), 2);
        // The current row decides which contract is deleted. Row 0 is number 001, which the
        // confirmation text checked after the dialog has to name.
        ctr->setCurrentCell(0, 0);
        clica(f, "bt_ctr_excluir");
        EXPECT_EQ(ctr->rowCount(), 1);

        auto* eq = achar<QTableWidget>(f, "grid_equipcli");
        // Added in the order Impressora, Computador, which gives them codes 000001 and 000002,
        // while the grid lists them by description. The two orders differ, so the test can tell
        // one from the other.
        for (const QString& d : {QStringLiteral("Impressora"), QStringLiteral("Computador")}) {
            clica(f, "bt_eq_cadastrar");
            EXPECT_EQ(achar<QComboBox>(f, "eq_STATUS")->currentText(), QStringLiteral("Ativo"));
            digita(f, "eq_DESCRICAO", d);
            clica(f, "bt_eq_confirmar");
        }
        EXPECT_EQ(eq->rowCount(), 2);
        EXPECT_EQ(eq->item(0, 1)->text(), QStringLiteral("Computador")); // ordered by description
        // an equipment row being edited when the window is cancelled is not saved
        clica(f, "bt_eq_cadastrar");
        digita(f, "eq_DESCRICAO", QStringLiteral("Não salvo"));
        // Moves to another row in the middle of an edit, to show that neither this nor closing the
        // window stores the unfinished item.
        eq->setCurrentCell(1, 0);
        f.reject();
    };
    EXPECT_FALSE(abre_cadastro_cliente(id));
    // The deletion asked once; abandoning the unfinished equipment asked nothing.
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.messages()[0].text, QStringLiteral("Deseja excluir o registro selecionado?\nNúmero: 001\nDescritivo: Manutenção"));
    EXPECT_EQ(ui.messages()[0].title, QStringLiteral("Excluir"));

    // rows confirmed are committed on their own, whatever happens to the client afterwards
    auto outro = segundoTerminal();
    // The editor was closed with reject, so what this connection finds was committed by the
    // confirm and delete buttons themselves.
    db::Query c(*outro, QStringLiteral("select idcliente, numero, status, nfse from contratoscli"));
    EXPECT_EQ(todas(c), (std::vector<db::Row>{{id, "002", "Em Andamento", "N"}}));
    // Each item stores the client twice, by key and by code, together with the company its own
    // numbering runs in.
    db::Query e(*outro, QStringLiteral("select idcliente, codcli, empresa, codigo, descricao, status from equipcli order by codigo"));
    EXPECT_EQ(todas(e), (std::vector<db::Row>{{id, "0001", 1, "000001", "Impressora", "Ativo"},
                                                  {id, "0001", 1, "000002", "Computador", "Ativo"}}));

    // equipment codes run per company across clients; removing one asks with code and description
    ui.clear();
    // The second client starts with an empty grid, yet its first item is numbered 000003, because
    // two items of the same company came before it.
    telas.passos = [](TCadCliForm& f) {
        EXPECT_EQ(achar<QTableWidget>(f, "grid_equipcli")->rowCount(), 0);
        clica(f, "bt_eq_cadastrar");
        digita(f, "eq_DESCRICAO", QStringLiteral("Nobreak"));
        clica(f, "bt_eq_confirmar");
        // The row just confirmed is the one deleted, without choosing it in the grid first.
        clica(f, "bt_eq_excluir");
        EXPECT_EQ(achar<QTableWidget>(f, "grid_equipcli")->rowCount(), 0);
        f.reject();
    };
    abre_cadastro_cliente(outroCli);
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Deseja excluir o registro selecionado?\nCódigo: 000003\nDescrição: Nobreak")});
    EXPECT_EQ(campo(*outro, QStringLiteral("select count(*) from equipcli where idcliente = :id"), {{QStringLiteral("id"), outroCli}}).toInt(), 0);
}

// Replaces the file chooser with a fixed answer to check three outcomes: a path that fits, one
// that is too long and a cancelled choice.
TEST_F(CadCliTest, ContractFileButtonsKeepTheWholeChosenPathOrRefuseIt)
{
    UiScript ui;
    Telas telas;
    const int id = novoCliente(QStringLiteral("Com Arquivo"));
    const QString curto = QStringLiteral("/dados/contratos/contrato 001.pdf");
    // 7 + 160 + 4 makes 171 characters, above the limit of 150. It must be refused whole: a
    // shortened path would point to no file.
    const QString longo = QStringLiteral("/dados/") + QString(160, u'x') + QStringLiteral(".pdf");
    QString escolhido;
    // The handler holds a reference to `escolhido`, so changing the variable between clicks
    // changes the next answer. The handler is shared by the whole program, hence the earlier one
    // is kept and put back before this local goes out of scope.
    auto anterior = ui::setEscolherHandler([&escolhido](const QString&) { return escolhido; });
    telas.passos = [&](TCadCliForm& f) {
        clica(f, "bt_ctr_cadastrar");
        digita(f, "ctr_NUMERO", QStringLiteral("010"));
        escolhido = curto;
        clica(f, "ctr_ARQ01_bt");
        EXPECT_EQ(achar<QLineEdit>(f, "ctr_ARQ01")->text(), curto);
        escolhido = longo;
        clica(f, "ctr_ARQ02_bt");
        // The refused path leaves the box empty instead of filled with its first 150 characters.
        EXPECT_TRUE(achar<QLineEdit>(f, "ctr_ARQ02")->text().isEmpty());
        escolhido.clear(); // cancelled: nothing changes
        clica(f, "ctr_ARQ01_bt");
        EXPECT_EQ(achar<QLineEdit>(f, "ctr_ARQ01")->text(), curto);
        clica(f, "bt_ctr_confirmar");
        f.reject();
    };
    abre_cadastro_cliente(id);
    ui::setEscolherHandler(anterior);
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("O caminho do arquivo tem mais de 150 caracteres.")});
    // The contract was confirmed before the client's window was rejected, so the path is stored
    // although the client itself was not saved.
    EXPECT_EQ(db::scalar(DM->Database, QStringLiteral("select arq01 from contratoscli where idcliente = :id"),
                         {{QStringLiteral("id"), id}}).toString(), curto);
}

// Changes settings, client type, state and blocking, and checks which tabs and boxes follow. It
// then saves, to show that hiding or disabling a box does not erase its value.
TEST_F(CadCliTest, FieldRulesTabsAndFreeFieldCaptions)
{
    // In these settings 1 shows a tab and 2 hides it: the contracts tab, index 4, must be missing
    // below.
    db::execute(DM->Database, QStringLiteral("update configcli set visivelcampos = 1, visivelcontrato = 2, campo1 = 'Time', campo2 = 'Signo' where empresa = 1"));
    db::execute(DM->Database, QStringLiteral("update config set spclogin = 'x', os_campos = 'S', os_campo1 = 'Voltagem real' where empresa = 1"));
    DM->abre_empresa(1);
    UiScript ui;
    Telas telas;
    const int id = novoCliente(QStringLiteral("Com Campos"));
    telas.passos = [](TCadCliForm& f) {
        auto* abas = f.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
        EXPECT_TRUE(abas->isTabVisible(3));
        EXPECT_FALSE(abas->isTabVisible(4));
        EXPECT_TRUE(abas->isTabVisible(5));
        EXPECT_EQ(achar<QLabel>(f, "lb_CAMPO1")->text(), QStringLiteral("Time"));
        EXPECT_EQ(achar<QLabel>(f, "lb_CAMPO2")->text(), QStringLiteral("Signo"));
        // isVisibleTo asks whether the button would show if the editor did. The two checks
        // together mean the button is offered but cannot be pressed.
        EXPECT_TRUE(achar(f, "bt_spc")->isVisibleTo(&f));
        EXPECT_FALSE(achar(f, "bt_spc")->isEnabled());
        EXPECT_TRUE(achar(f, "bt_cep")->toolTip().contains(QStringLiteral("[consultas] cep"))) << "names the setting to fill";
        // isHidden tells whether the widget itself was hidden. isVisible would also be false for a
        // box that merely sits on a tab not in front, so it could not separate the two cases here.
        EXPECT_TRUE(!achar(f, "eq_adicionais")->isHidden());
        EXPECT_TRUE(!achar(f, "eq_CAMPO1")->isHidden());
        EXPECT_TRUE(achar(f, "eq_CAMPO2")->isHidden());

        // stored values stay when their box is switched off
        digita(f, "RG", QStringLiteral("12.345.678-9"));
        escolhe(f, "TIPO", QStringLiteral("J"));
        EXPECT_FALSE(achar(f, "RG")->isEnabled());
        EXPECT_FALSE(achar(f, "DATANASC")->isEnabled());
        EXPECT_TRUE(achar(f, "IM")->isEnabled());
        EXPECT_FALSE(achar(f, "PAIS")->isVisibleTo(&f));
        // "EX" is the state for clients abroad and brings up the country boxes. Going back to SP
        // hides them again, but the "Argentina" typed meanwhile is still stored.
        escolhe(f, "UF", QStringLiteral("EX"));
        EXPECT_TRUE(achar(f, "PAIS")->isVisibleTo(&f));
        EXPECT_TRUE(achar(f, "lb_PAISCOD")->isVisibleTo(&f));
        digita(f, "PAIS", QStringLiteral("Argentina"));
        escolhe(f, "UF", QStringLiteral("SP"));
        EXPECT_FALSE(achar(f, "PAIS")->isVisibleTo(&f));
        EXPECT_FALSE(achar(f, "MOTIVOBLOQUEIO")->isEnabled());
        // The reason box opens once the client is blocked, so this choice has to come before the
        // reason is typed.
        escolhe(f, "BLOQUEADO", QStringLiteral("Bloqueado"));
        EXPECT_TRUE(achar(f, "MOTIVOBLOQUEIO")->isEnabled());
        digita(f, "MOTIVOBLOQUEIO", QStringLiteral("Cheque devolvido"));
        digita(f, "CAMPO1", QStringLiteral("Corinthians"));
        clica(f, "bt_gravar");
    };
    EXPECT_TRUE(abre_cadastro_cliente(id));
    db::Query q(DM->Database, QStringLiteral("select tipo, rg, pais, uf, bloqueado, motivobloqueio, campo1 from clientes where idcliente = :id"));
    q.bind(QStringLiteral("id"), id);
    // RG and PAIS are the values to watch: the first was typed before its box was disabled, the
    // second before its box was hidden, and both must reach the database.
    EXPECT_EQ(todas(q), (std::vector<db::Row>{{"J", "12.345.678-9", "Argentina", "SP", "Bloqueado", "Cheque devolvido", "Corinthians"}}));

    // a profile without the contracts permission does not see their tab
    DM->AcessoQuery.setSql(QStringLiteral("select * from nivelacesso where idnivel = 1"));
    // The company now shows the tab, so the profile's denial is what is left to hide it.
    db::execute(DM->Database, QStringLiteral("update configcli set visivelcontrato = 1"));
    db::execute(DM->Database, QStringLiteral("update nivelacesso set cad_cli_cm = 2"));
    DM->abre_empresa(1);
    // Opened after the update, so the row it holds already carries the denied permission.
    DM->AcessoQuery.open();
    telas.passos = [](TCadCliForm& f) {
        EXPECT_FALSE(f.findChild<QTabWidget*>(QStringLiteral("PageControl1"))->isTabVisible(4));
        f.reject();
    };
    abre_cadastro_cliente(id);
}

// Choosing a kind of payment rebuilds the list of conditions and selects the last one. The test
// also follows the link between the code box and the description in both directions.
TEST_F(CadCliTest, KindOfPaymentRefillsTheConditions)
{
    // A condition belongs to a kind named in any of its three columns: Boleto is in the first for
    // 01, the second for 02 and the third for 03. Condition 05 belongs to company 2 and must stay
    // out. "Pix 1000" is there to be wrongly found if "Pix 100%" were used as a LIKE pattern.
    for (const char* sql : {
             "insert into grupofin (idgrupo, descricao, tipo, empresa) values (1, 'Boleto', 'ES', 1)",
             "insert into grupofin (idgrupo, descricao, tipo, empresa) values (2, 'Dinheiro', 'ES', 1)",
             "insert into grupofin (idgrupo, descricao, tipo, empresa) values (3, 'Pix 100%', 'ES', 1)",
             "insert into codpagto (idcondpagto, codigo, descricao, especie, empresa) values (1, '01', '30 dias', 'Boleto', 1)",
             "insert into codpagto (idcondpagto, codigo, descricao, especie, especie2, empresa) values (2, '02', '30/60', 'Dinheiro', 'Boleto', 1)",
             "insert into codpagto (idcondpagto, codigo, descricao, especie3, empresa) values (3, '03', '30/60/90', 'Boleto', 1)",
             "insert into codpagto (idcondpagto, codigo, descricao, especie, empresa) values (4, '04', 'A vista', 'Dinheiro', 1)",
             "insert into codpagto (idcondpagto, codigo, descricao, especie, empresa) values (5, '05', 'Filial', 'Boleto', 2)",
             "insert into codpagto (idcondpagto, codigo, descricao, especie, empresa) values (6, '06', 'Pix', 'Pix 1000', 1)",
         })
        db::execute(DM->Database, QString::fromUtf8(sql));
    UiScript ui;
    Telas telas;
    telas.passos = [](TCadCliForm& f) {
        auto* desc = achar<QComboBox>(f, "CONDPAGTODESC");
        auto* cod = achar<QLineEdit>(f, "CONDPAGTO");
        escolhe(f, "ESPECIE", QStringLiteral("Boleto"));
        // A fatal failure here leaves the steps, not the whole test; the checks after the dialog
        // still run.
        ASSERT_EQ(desc->count(), 3);
        EXPECT_EQ(desc->currentText(), QStringLiteral("30/60/90"));
        EXPECT_EQ(cod->text(), QStringLiteral("03"));
        desc->setCurrentIndex(0);
        // Emitted by hand because setCurrentIndex does not send it. The signal stands for the
        // user's choice, which fills in the code.
        Q_EMIT desc->activated(0);
        EXPECT_EQ(cod->text(), QStringLiteral("01"));
        digita(f, "CONDPAGTO", QStringLiteral("02"));
        // The typed code takes effect when its box is left, and then selects the matching
        // description.
        enter(cod);
        EXPECT_EQ(desc->currentText(), QStringLiteral("30/60"));
        // a kind's name is matched as a whole, % included
        escolhe(f, "ESPECIE", QStringLiteral("Pix 100%"));
        // With no condition for this kind, both the list and the code must be emptied, or the code
        // of the earlier kind would be saved with the new one.
        EXPECT_EQ(desc->count(), 0);
        EXPECT_TRUE(cod->text().isEmpty());
        escolhe(f, "ESPECIE", QStringLiteral("Dinheiro"));
        EXPECT_EQ(desc->count(), 2);
        digita(f, "RAZAO", QStringLiteral("Paga em dinheiro"));
        clica(f, "bt_gravar");
    };
    EXPECT_TRUE(abre_cadastro_cliente(0));
    db::Query q(DM->Database, QStringLiteral("select especie, condpagto, condpagtodesc from clientes"));
    // Dinheiro offers 02 and 04. The last in the list is selected, so 04 is saved without the user
    // having picked a condition.
    EXPECT_EQ(todas(q), (std::vector<db::Row>{{"Dinheiro", "04", "A vista"}}));

    // reopened, the stored condition is shown as it was
    telas.passos = [](TCadCliForm& f) {
        EXPECT_EQ(achar<QComboBox>(f, "CONDPAGTODESC")->currentText(), QStringLiteral("A vista"));
        EXPECT_EQ(achar<QLineEdit>(f, "CONDPAGTO")->text(), QStringLiteral("04"));
        f.reject();
    };
    // The table holds one client here, so its id can be read without a filter. Opening it must not
    // select the last condition anew or show a message.
    abre_cadastro_cliente(campo(DM->Database, QStringLiteral("select idcliente from clientes")).toInt());
    EXPECT_TRUE(ui.texts().isEmpty());
}

// A city's name is not enough to identify it, as several states can have one of the same name. The
// three saves check that the id stored with it belongs to the state chosen.
TEST_F(CadCliTest, CityComesFromTheLookupOrByNameWithinTheState)
{
    UiScript ui;
    Telas telas;
    QString uffRecebido;
    // Runs when the city box opens the lookup from inside the editor, so two dialogs are open at
    // once. It notes the state it was given, which must be the one chosen in the editor.
    telas.cidade = [&uffRecebido](TBuscaCidForm& c) {
        uffRecebido = c.uff;
        auto* t = c.findChild<QLineEdit*>(QStringLiteral("tx_pesquisa"));
        QTest::keyClicks(t, QStringLiteral("campinas"));
        QTest::keyClick(t, Qt::Key_Return);
        // One result is required because confirmar takes the current row without the test
        // selecting it.
        ASSERT_EQ(c.linhas(), 1);
        c.confirmar();
    };
    telas.passos = [](TCadCliForm& f) {
        // without a state the city box sends the user back
        auto* cidade = achar<QComboBox>(f, "CIDADE");
        // The reason given is the one Qt uses when Tab brings the focus, so the box reacts as it
        // does to a user arriving by keyboard. Without a state it warns and passes the focus back
        // to UF.
        cidade->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(QApplication::focusWidget(), achar(f, "UF"));
        escolhe(f, "UF", QStringLiteral("SP"));
        cidade->setFocus(Qt::TabFocusReason);
        // Enter in the empty city box opens the lookup; by the time this returns, the city
        // confirmed there is already in the box.
        enter(cidade);
        EXPECT_EQ(cidade->currentText(), QStringLiteral("Campinas"));
        digita(f, "RAZAO", QStringLiteral("De Campinas"));
        clica(f, "bt_gravar");
    };
    EXPECT_TRUE(abre_cadastro_cliente(0));
    EXPECT_EQ(uffRecebido, QStringLiteral("SP"));
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Preencha primeiro a UF")});
    db::Query q(DM->Database, QStringLiteral("select cidade, idcidade from clientes"));
    // The id must be stored along with the name, since the name alone would not single out the
    // city.
    EXPECT_EQ(todas(q), (std::vector<db::Row>{{"Campinas", 3509502}}));

    // a name found elsewhere (a postcode) takes the city of the client's state, not a namesake
    ui.clear();
    telas.passos = [](TCadCliForm& f) {
        escolhe(f, "UF", QStringLiteral("RS"));
        // The name comes in capitals and must be stored as the registry spells it, "Bom Jesus". RS
        // is chosen first because the search is limited to that state; the second address uses PI,
        // and the same name must give another id.
        f.define_cidade(QStringLiteral("BOM JESUS"));
        escolhe(f, "ENT_UF", QStringLiteral("PI"));
        escolhe(f, "ENT_CIDADE", QStringLiteral("Bom Jesus"));
        digita(f, "RAZAO", QStringLiteral("Gaúcho"));
        clica(f, "bt_gravar");
    };
    EXPECT_TRUE(abre_cadastro_cliente(0));
    db::Query q2(DM->Database, QStringLiteral("select uf, cidade, idcidade, ent_uf, ent_cidade, ent_idcidade from clientes where razao = 'Gaúcho'"));
    EXPECT_EQ(todas(q2), (std::vector<db::Row>{{"RS", "Bom Jesus", 4302303, "PI", "Bom Jesus", 2201903}}));

    // the same client moved to another state keeps no city id of the old one
    const int id = campo(DM->Database, QStringLiteral("select idcliente from clientes where razao = 'Gaúcho'")).toInt();
    telas.passos = [](TCadCliForm& f) {
        EXPECT_EQ(achar<QComboBox>(f, "CIDADE")->currentText(), QStringLiteral("Bom Jesus"));
        escolhe(f, "UF", QStringLiteral("SC"));
        // The item's data carries the city id. The name on screen is the same in both states, so
        // comparing the text would not reveal an id left from RS.
        EXPECT_EQ(achar<QComboBox>(f, "CIDADE")->currentData().toInt(), 4202537);
        clica(f, "bt_gravar");
    };
    EXPECT_TRUE(abre_cadastro_cliente(id));
    EXPECT_EQ(campo(DM->Database, QStringLiteral("select idcidade from clientes where idcliente = :id"), {{QStringLiteral("id"), id}}).toInt(), 4202537);
}

// Each address has its own state and city, so a round changes both and expects the two to be
// resolved independently.
TEST_F(CadCliTest, StateChangeMatchesTheCityAgainWithinTheNewStateOrDropsItsId)
{
    db::Record r = DM->registro(QStringLiteral("CLIENTES"));
    inicia_cliente(r);
    r.setValue(QStringLiteral("RAZAO"), QStringLiteral("De Mudança"));
    // The first pair settles the type of the list, a column name with a QVariant. The others are
    // converted to it, so texts and numbers can stand side by side.
    for (auto [col, v] : {std::pair{"UF", QVariant("SP")}, {"CIDADE", "Campinas"}, {"IDCIDADE", 3509502},
                          {"ENT_UF", "PI"}, {"ENT_CIDADE", "Bom Jesus"}, {"ENT_IDCIDADE", 2201903}})
        r.setValue(QString::fromLatin1(col), v);
    const int id = grava_cliente(DM->Database, r, 1).toInt();
    struct Caso { const char* uf; const char* entUf; db::Row salvo; };
    // The rounds edit the same client one after the other, so the second starts from what the
    // first saved: Campinas without an id under RJ, which finds its id again once the state is SP.
    const Caso casos[] = {
        // Campinas is no city of RJ: the name stays, the id goes; Bom Jesus is one of RS too
        {"RJ", "RS", {"RJ", "Campinas", QVariant(), "RS", "Bom Jesus", 4302303}},
        // and back: Campinas of SP again; Bom Jesus is none of RJ
        {"SP", "RJ", {"SP", "Campinas", 3509502, "RJ", "Bom Jesus", QVariant()}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.uf);
        UiScript ui;
        Telas telas;
        // The city boxes are not touched: changing the state is enough to match the stored names
        // again or to drop their ids.
        telas.passos = [&c](TCadCliForm& f) {
            escolhe(f, "UF", QString::fromLatin1(c.uf));
            escolhe(f, "ENT_UF", QString::fromLatin1(c.entUf));
            clica(f, "bt_gravar");
        };
        EXPECT_TRUE(abre_cadastro_cliente(id));
        db::Query q(DM->Database, QStringLiteral("select uf, cidade, idcidade, ent_uf, ent_cidade, ent_idcidade from clientes where idcliente = :id"));
        q.bind(QStringLiteral("id"), id);
        EXPECT_EQ(todas(q), std::vector<db::Row>{c.salvo});
        // A city that is not found in the new state is not reported; its name stays and the id is
        // cleared.
        EXPECT_TRUE(ui.texts().isEmpty());
    }
}

// Types dates that cannot be accepted over a stored one, and checks the warning on leaving the box
// and again on saving.
TEST_F(CadCliTest, DateTypedWrongIsSaidKeepsTheFocusAndNeverReplacesTheStoredDate)
{
    db::Record r = DM->registro(QStringLiteral("CLIENTES"));
    inicia_cliente(r);
    r.setValue(QStringLiteral("RAZAO"), QStringLiteral("Com Nascimento"));
    r.setValue(QStringLiteral("DATANASC"), QDate(1980, 2, 14));
    const int id = grava_cliente(DM->Database, r, 1).toInt();
    const QString aviso = QStringLiteral("Data inválida, proceda a correção.");
    // The first has the right number of digits but is 31 February. The second stops at six digits,
    // without a four-digit year.
    for (const char* errada : {"31021980", "120320"}) {
        SCOPED_TRACE(errada);
        UiScript ui;
        Telas telas;
        telas.passos = [&](TCadCliForm& f) {
            auto* nasc = achar<QLineEdit>(f, "DATANASC");
            nasc->setFocus();
            nasc->clear();
            QTest::keyClicks(nasc, QString::fromLatin1(errada));
            enter(nasc);
            // Lets pending events run before the focus is read, since a change of focus may still
            // be queued when the key press returns.
            QApplication::processEvents();
            EXPECT_EQ(QApplication::focusWidget(), nasc);
            // Read inside the steps, while the dialog is open, to show that the warning came from
            // leaving the box. It must appear once.
            EXPECT_EQ(ui.texts(), QStringList{aviso});
            // saving says it again and writes nothing
            ui.clear();
            // Alt+Enter saves without leaving the box first, so the date has to be checked by the
            // save as well.
            enter(nasc, Qt::AltModifier);
            QApplication::processEvents();
            EXPECT_TRUE(f.isVisible());
            EXPECT_EQ(ui.texts(), QStringList{aviso});
            f.reject();
        };
        EXPECT_FALSE(abre_cadastro_cliente(id));
        EXPECT_EQ(campo(DM->Database, QStringLiteral("select datanasc from clientes where idcliente = :id"), {{QStringLiteral("id"), id}}).toDate(),
                  QDate(1980, 2, 14));
    }
}

// The database refusing the save: its words in a box, the editor still open with what was
// typed, nothing of the client written, another screen's pending row kept; corrected, it saves.
TEST_F(CadCliTest, DatabaseErrorDuringTheSaveIsShownAndUndoesOnlyItsOwnWork)
{
    // The database refuses on its own, so the failure comes from the save itself and not from a
    // check in the editor.
    DM->Database.executeImmediate(QStringLiteral("create exception e_recusa 'gravacao recusada'"));
    // The trigger objects to this one name. The same window can then save under another name, with
    // nothing to remove in between.
    DM->Database.executeImmediate(QStringLiteral("create trigger clientes_recusa for clientes before insert or update as begin"
                                                 " if (new.razao = 'FALHA') then exception e_recusa; end"));
    // Committed before the pending row below is written: a commit after it would make that row
    // permanent and spoil the check.
    DM->Transaction().commitRetaining();
    // another screen's row, not committed yet
    db::execute(DM->Database, QStringLiteral("insert into grupofin (idgrupo, descricao, tipo, empresa)"
                                             " values (gen_id(gen_grupofin_id, 1), 'PENDENTE', 'catc', 1)"));
    UiScript ui;
    Telas telas;
    Gravados receptor;
    telas.passos = [&](TCadCliForm& f) {
        digita(f, "RAZAO", QStringLiteral("FALHA"));
        clica(f, "bt_gravar");
        // Fatal because the next line reads the first text.
        ASSERT_EQ(ui.texts().size(), 1);
        EXPECT_TRUE(ui.texts()[0].contains(QStringLiteral("gravacao recusada"))) << ui.texts()[0].toStdString();
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(achar<QLineEdit>(f, "RAZAO")->text(), QStringLiteral("FALHA"));
        // Counted on the connection that tried the save, so a row written and left pending would
        // show up here.
        EXPECT_EQ(contaClientes(), 0);
        EXPECT_TRUE(receptor.recebidos.isEmpty());
        digita(f, "RAZAO", QStringLiteral("CORRIGIDO"));
        clica(f, "bt_gravar");
    };
    EXPECT_TRUE(abre_cadastro_cliente(0, &receptor));
    // One entry for two attempts: the receiver is told of the save that worked and not of the one
    // refused.
    ASSERT_EQ(receptor.recebidos.size(), 1);
    EXPECT_EQ(receptor.recebidos[0].second, QStringLiteral("CORRIGIDO"));
    EXPECT_EQ(contaClientes(), 1);
    // Rolling back the whole transaction after the error would have taken this row along. It is
    // still there, so the save undid no more than its own part.
    EXPECT_EQ(campo(DM->Database, QStringLiteral("select count(*) from grupofin where descricao = 'PENDENTE'")).toInt(), 1);
}

// A due day no month has is refused at "Confirmar": the message, the row still in edit with
// what was typed, and the stored contract as it was.
TEST_F(CadCliTest, AContractDueDayOutsideOneToThirtyOneIsRefused)
{
    const int id = novoCliente(QStringLiteral("Com Contrato"));
    db::execute(DM->Database, QStringLiteral("insert into contratoscli (idcontratoscli, idcliente, numero, diavencto, status)"
                                             " values (50, :id, '001', '10', 'Em Andamento')"),
                {{QStringLiteral("id"), id}});
    // Makes the planted contract permanent before the editor works on it.
    DM->Transaction().commitRetaining();
    UiScript ui;
    Telas telas;
    telas.passos = [&ui](TCadCliForm& f) {
        auto* ctr = achar<QTableWidget>(f, "grid_contratoscli");
        // The nearest values outside the range on either side, 0 and 32, and the largest that two
        // digits can hold.
        for (const char* dia : {"32", "0", "99"}) {
            ui.clear();
            ctr->setCurrentCell(0, 0);
            clica(f, "bt_ctr_alterar");
            digita(f, "ctr_DIAVENCTO", QString::fromLatin1(dia));
            clica(f, "bt_ctr_confirmar");
            EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Dia de vencimento inválido: informe um dia entre 1 e 31.")}) << dia;
            EXPECT_EQ(achar<QLineEdit>(f, "ctr_DIAVENCTO")->text(), QString::fromLatin1(dia)) << "what was typed stays";
            EXPECT_TRUE(achar(f, "ctr_DIAVENCTO")->isEnabled()) << "still editing";
            // The box keeps the refused day while the table keeps 10, so the refusal came before
            // the row was written.
            EXPECT_EQ(campo(DM->Database, QStringLiteral("select diavencto from contratoscli where idcontratoscli = 50")).toString(),
                      QStringLiteral("10"));
            // Ends the edit, which is still open after the refusal, so the next value starts again
            // from the stored row.
            clica(f, "bt_ctr_cancelar");
        }
        ui.clear();
        ctr->setCurrentCell(0, 0);
        clica(f, "bt_ctr_alterar");
        // The last day accepted. Without this case, a check that refused every day would also pass
        // the loop above.
        digita(f, "ctr_DIAVENCTO", QStringLiteral("31"));
        clica(f, "bt_ctr_confirmar");
        EXPECT_TRUE(ui.texts().isEmpty());
        f.reject();
    };
    abre_cadastro_cliente(id);
    auto outro = segundoTerminal();
    EXPECT_EQ(campo(*outro, QStringLiteral("select diavencto from contratoscli where idcontratoscli = 50")).toString(), QStringLiteral("31"));
}

// An Alt key that nothing takes types nothing: in the editor of a client whose contracts tab the
// profile hides, Alt+5 and Alt+7 leave the chosen name as it was; AltGr (Ctrl+Alt) still types
// "º", "ª" and "§", Alt+2 still goes to the second tab and Alt+Enter still saves.
TEST_F(CadCliTest, AnAltKeyThatNothingTakesTypesNothing)
{
    const int id = novoCliente(QStringLiteral("MARIA"));
    db::execute(DM->Database, QStringLiteral("update nivelacesso set cad_cli_cm = 2 where idnivel = 1"));
    DM->Transaction().commitRetaining();
    DM->AcessoQuery.close();
    // Joins the user to the profile by its description, so one row carries both the user's data
    // and the permission columns the editor reads. The query is closed before the change and
    // opened after it.
    DM->AcessoQuery.setSql(QStringLiteral("select u.*, n.* from usuarios u join nivelacesso n on n.descricao = u.perfilacesso"
                                          " where u.idusuario = 1"));
    DM->AcessoQuery.open();
    UiScript ui;
    Telas telas;
    telas.passos = [](TCadCliForm& f) {
        auto* abas = f.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
        // The rest depends on the tab being hidden: with it in view, Alt+5 would have somewhere to
        // go and the case would not be tested.
        ASSERT_FALSE(abas->isTabVisible(4));
        auto* razao = achar<QLineEdit>(f, "RAZAO");
        razao->setFocus();
        // With the whole name selected, a single character typed would replace it. Any text let
        // through by Alt+5 or Alt+7 is therefore plain to see.
        razao->selectAll();
        QTest::keyClick(razao, Qt::Key_5, Qt::AltModifier);
        QTest::keyClick(razao, Qt::Key_7, Qt::AltModifier);
        EXPECT_EQ(razao->text(), QStringLiteral("MARIA"));
        // Drops the selection and puts the cursor at the end, so the next characters are added to
        // the name and do not replace it.
        razao->end(false);
        // The text is given with each key because these characters are what AltGr produces on the
        // keyboard. AltGr arrives as Ctrl and Alt together, so a filter that looked at Alt alone
        // would swallow them.
        for (const auto& [tecla, texto] : {std::pair{Qt::Key_masculine, "º"}, {Qt::Key_ordfeminine, "ª"}, {Qt::Key_section, "§"}})
            QTest::sendKeyEvent(QTest::Click, razao, tecla, QString::fromUtf8(texto), Qt::ControlModifier | Qt::AltModifier);
        EXPECT_EQ(razao->text(), QStringLiteral("MARIAºª§"));
        QTest::keyClick(razao, Qt::Key_2, Qt::AltModifier);
        EXPECT_EQ(abas->currentIndex(), 1);
        // Sent to whatever has the focus after the change of tab, since the name box may no longer
        // be the one in use.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::AltModifier);
        EXPECT_FALSE(f.isVisible());
    };
    EXPECT_TRUE(abre_cadastro_cliente(id));
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(u'|').toStdString();
    EXPECT_EQ(campo(DM->Database, QStringLiteral("select razao from clientes where idcliente = :id"), {{QStringLiteral("id"), id}}).toString(),
              QStringLiteral("MARIAºª§"));
}

namespace {
const QString kSemPermissao = QStringLiteral("Sem permissão de acesso.");
} // namespace

// A client, a product, a supplier and an employee of company 1, and ADMIN's profile, whose
// columns a test denies.
class AberturaTest : public DmTest
{
protected:
    // The fixed ids planted here (client 70, product 5, supplier 8, employee 9) are the ones the
    // tests below pass to the screens.
    void SetUp() override
    {
        DmTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone. Without this test
        // the inserts would run on a fixture that was not set up.
        if (HasFatalFailure())
            return;
        for (const char* s : {
                 "insert into clientes (idcliente, cod, razao, empresa, bloqueado, tipo) values (70, '0007', 'MARIA SILVA', 1, 'Ativo', 'F')",
                 "insert into produtos (idproduto, empresa, nprod, descricao, situacao) values (5, 1, '00005', 'CABO', 'Ativo')",
                 "insert into fornecedores (idfornecedor, razao, empresa) values (8, 'DISTRIBUIDORA', 1)",
                 "insert into funcionarios (idfuncionario, nome, empresa) values (9, 'JOAO', 1)",
             })
            db::execute(DM->Database, QString::fromUtf8(s));
        DM->Transaction().commitRetaining();
        DM->abre_empresa(1);
        // Lets the tests open the client's editor by name through telas::executa, as a screen does
        // that has no direct call to it.
        registra_telas_registries();
    }
    void TearDown() override
    {
        // The registry of screens outlives the fixture object, so it is emptied here, before the
        // base class takes down the rest.
        telas::limpa();
        DmTest::TearDown();
    }

    // ADMIN's access row as the login opens it, the profile denying `negadas` and allowing the rest.
    void perfil(const std::vector<Direito>& negadas)
    {
        // Rewrites every permission in the list, 2 for denied and 1 for allowed, so nothing denied
        // by an earlier call lingers. The column name is placed in the text because SQL takes
        // parameters for values and not for names.
        for (const Direito d : direitos::todos)
            db::execute(DM->Database, QStringLiteral("update nivelacesso set %1 = :v where idnivel = 1").arg(QLatin1String(d.coluna)),
                        {{QStringLiteral("v"), std::find_if(negadas.begin(), negadas.end(), [&](Direito n) {
                                                    // Compares the column names by their characters:
                                                    // equal texts may sit at different addresses.
                                                    return qstrcmp(n.coluna, d.coluna) == 0;
                                                }) != negadas.end() ? 2 : 1}});
        DM->Transaction().commitRetaining();
        // The open query still holds the old permissions; closing and opening it reads the row
        // just committed.
        DM->AcessoQuery.close();
        DM->AcessoQuery.setSql(QStringLiteral("select u.*, n.* from usuarios u join nivelacesso n on n.descricao = u.perfilacesso"
                                              " where u.idusuario = 1"));
        DM->AcessoQuery.open();
    }
};

// Every screen that opens a registry's editor shares the editor's own check of the profile: a
// new record needs the right to register, an existing one the right to change (the client's
// editor, which then opens to be read, aside). Denied, the caller says "Sem permissão de
// acesso." and no editor opens; allowed, the editor opens.
TEST_F(AberturaTest, EveryCallerOfARegistrysEditorChecksTheProfile)
{
    // One way to reach an editor, with the single right it depends on.
    struct Chamada
    {
        const char* nome;
        Direito direito;
        std::function<void()> abre;
    };
    const Chamada chamadas[] = {
        {"the store-credit contract's client Cadastrar", direitos::CAD_CLI_CAD,
         [] {
             TCadCrediarioForm f(0);
             f.show();
             clica(f, "cliente_cadastrar");
         }},
        {"the service order's and the refill's client Cadastrar", direitos::CAD_CLI_CAD,
         [] {
             // The window carries no "idcliente" property, so the registry opens a new client and
             // the right to register is the one that counts.
             QWidget janela;
             telas::executa(QStringLiteral("TCadCliForm"), &janela);
         }},
        {"the cash book's supplier Cadastrar", direitos::CAD_FORNE_CAD,
         [] {
             TCadIContaForm f;
             f.show();
             // Index 0 makes the other party a supplier and index 1 an employee. The same button
             // then opens a different editor and needs a different right.
             achar<QComboBox>(f, "FORNEORFUNC")->setCurrentIndex(0);
             clica(f, "bt_cadastrar_parte");
         }},
        {"the cash book's employee Cadastrar", direitos::CAD_FUNC_CAD,
         [] {
             TCadIContaForm f;
             f.show();
             achar<QComboBox>(f, "FORNEORFUNC")->setCurrentIndex(1);
             clica(f, "bt_cadastrar_parte");
         }},
        {"the product editor's supplier Cadastrar", direitos::CAD_FORNE_CAD,
         [] {
             // This form is built and shown directly, not through the dialog seam, so it is not
             // counted among the openings. The supplier's editor it leads to is.
             TCadProdForm f(5);
             f.show();
             clica(f, "bt_pf_cadastrar");
             clica(f, "bt_pf_cadastrar_forne");
         }},
        {"the quote's product Editar", direitos::CAD_PROD_ALT, [] { abre_cadastro_produto(5, nullptr); }},
        {"a new product from a document", direitos::CAD_PROD_CAD, [] { abre_cadastro_produto(0, nullptr); }},
        {"a supplier opened to be changed", direitos::CAD_FORNE_ALT, [] { abre_cadastro_fornecedor(8, nullptr); }},
        {"an employee opened to be changed", direitos::CAD_FUNC_ALT, [] { abre_cadastro_funcionario(9, nullptr); }},
    };
    UiScript ui;
    for (const Chamada& c : chamadas) {
        // Each caller is tried both ways. A button that did nothing at all would pass the denied
        // half, and the allowed half catches it.
        for (const bool negado : {true, false}) {
            SCOPED_TRACE(std::string(c.nome) + (negado ? " denied" : " allowed"));
            // Takes away one right and leaves the others, so a caller that checks the wrong one
            // opens its editor and fails.
            perfil(negado ? std::vector<Direito>{c.direito} : std::vector<Direito>{});
            // Built anew for each round so that its count of openings starts at zero.
            Dialogos dialogos;
            ui.clear();
            c.abre();
            if (negado) {
                EXPECT_EQ(ui.texts(), QStringList{kSemPermissao});
                // Guards the indexing below when no message came; the comparison above has already
                // recorded that failure.
                if (!ui.messages().isEmpty()) {
                    EXPECT_EQ(ui.messages()[0].title, QStringLiteral("ERRO"));
                    EXPECT_EQ(ui.messages()[0].icon, ui::Icon::Error);
                }
                EXPECT_EQ(dialogos.aberturas, 0);
            } else {
                EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(u'|').toStdString();
                // Exactly one, so neither a missing editor nor a second one passes.
                EXPECT_EQ(dialogos.aberturas, 1);
            }
        }
    }
}

// The sales order's, pre-sale's, consignment's and quote's "Dados", the service order's and the
// refill's: the client opens from any of them to be read under a profile that keeps clients as
// they are; nothing typed in it is saved, by the button or by Alt+Enter, and its contracts are
// neither added, changed nor deleted. Allowed, the same editor saves.
TEST_F(AberturaTest, AClientOpensToBeReadWhereTheProfileKeepsItAsItIs)
{
    // Gives the client one contract, so that there is something to change or delete and a row to
    // double-click.
    db::execute(DM->Database, QStringLiteral("insert into contratoscli (idcontratoscli, idcliente, numero, descritivo, status) values (3, 70, '1', 'MANUTENÇÃO', 'Ativo')"));
    db::execute(DM->Database, QStringLiteral("update configcli set visivelcontrato = 1 where empresa = 1"));
    DM->Transaction().commitRetaining();
    DM->abre_empresa(1);
    UiScript ui;
    const struct
    {
        const char* nome;
        std::function<void()> abre;
    } aberturas[] = {
        {"abre_cadastro_cliente", [] { abre_cadastro_cliente(70, nullptr, nullptr); }},
        {"the screen registry", [] {
             QWidget janela;
             // Tells the registry which client to open. With it set, the right to change applies,
             // not the right to register.
             janela.setProperty("idcliente", 70);
             telas::executa(QStringLiteral("TCadCliForm"), &janela);
         }},
    };
    for (const auto& a : aberturas) {
        for (const bool negado : {true, false}) {
            SCOPED_TRACE(std::string(a.nome) + (negado ? " denied" : " allowed"));
            perfil(negado ? std::vector<Direito>{direitos::CAD_CLI_ALT} : std::vector<Direito>{});
            Dialogos dialogos;
            // The checks live inside the handler, so a window that did not open would skip them
            // all in silence; this flag turns that into a failure.
            bool aberto = false;
            dialogos.quando<TCadCliForm>(
                [&](TCadCliForm& f) {
                    aberto = true;
                    EXPECT_EQ(achar<QPushButton>(f, "bt_gravar")->isEnabled(), !negado);
                    for (const char* b : {"bt_ctr_cadastrar", "bt_ctr_alterar", "bt_ctr_excluir"})
                        EXPECT_EQ(achar<QPushButton>(f, b)->isEnabled(), !negado) << b;
                    // a double click on a contract is its "Alterar"
                    auto* contratos = achar<QTableWidget>(f, "grid_contratoscli");
                    ASSERT_EQ(contratos->rowCount(), 1);
                    contratos->setCurrentCell(0, 0);
                    // Emitted by hand to reach the edit without the "Alterar" button, so a
                    // disabled button alone would not be enough to stop it.
                    Q_EMIT contratos->cellDoubleClicked(0, 0);
                    // The confirm button is enabled while a row is being edited, so its state
                    // shows whether the double click started an edit.
                    EXPECT_EQ(achar<QPushButton>(f, "bt_ctr_confirmar")->isEnabled(), !negado);
                    // Leaves the contract before the client is tried: an open edit keeps the save
                    // button disabled.
                    clica(f, "bt_ctr_cancelar");
                    auto* razao = achar<QLineEdit>(f, "RAZAO");
                    razao->setFocus();
                    // setText changes the box even if it is read-only to the keyboard, so there is
                    // a changed name to save and the refusal has to come from the save itself.
                    razao->setText(QStringLiteral("MARIA SOUZA"));
                    QTest::keyClick(razao, Qt::Key_Return, Qt::AltModifier);
                    // A save closes the window. Still visible means that Alt+Enter did nothing.
                    EXPECT_EQ(f.isVisible(), negado);
                    if (negado)
                        clica(f, "bt_gravar");
                },
                Dialogos::Janela::Ativa, true);
            a.abre();
            EXPECT_TRUE(aberto);
            EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(u'|').toStdString();
            // Read by key after the window has closed: the old name when denied, the new one when
            // allowed.
            EXPECT_EQ(db::scalar(DM->Database, QStringLiteral("select razao from clientes where idcliente = 70")).toString(),
                      negado ? QStringLiteral("MARIA SILVA") : QStringLiteral("MARIA SOUZA"));
            // An allowed round really changes the name, so it is put back for the next route,
            // whose denied round expects MARIA SILVA.
            db::execute(DM->Database, QStringLiteral("update clientes set razao = 'MARIA SILVA' where idcliente = 70"));
            DM->Transaction().commitRetaining();
        }
    }
}
