/*
 * Exercises the supplier list, lookup and editor, the carrier editor, code numbering and the
 * CPF/CNPJ check through their widgets and functions. Database tests start from suppliers seeded
 * by the fixture, with company 1 open; numbering tests use company 3, which the fixture leaves
 * without suppliers. Screen tests find widgets by object name, act on them, then compare the grid,
 * the messages or the stored rows. UiScript holds the answers and collects the messages, so an
 * answer must be set before the action that asks. Janelas handles dialogs opened by a screen, and
 * a second terminal reads what was saved.
 */
#include "apps/common/Inicio.h"
#include "core/DM.h"
#include "platform/db/Record.h"
#include "registries/comum/cadastros.h"
#include "registries/fornecedores/BuscaForneForm.h"
#include "registries/fornecedores/CadForneForm.h"
#include "registries/fornecedores/FrameForne.h"
#include "registries/fornecedores/fornecedores.h"
#include "registries/transportadoras/CadTransportadoraForm.h"
#include "tests/support/Controles.h"
#include "tests/support/DbFixture.h"
#include "tests/support/Dialogos.h"
#include "tests/support/QtText.h"
#include "tests/support/UiScript.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

namespace {
// Every dialog the screens open is shown and goes to `passos`, or is cancelled.
struct Janelas : Dialogos
{
    std::function<int(QDialog&)> passos;
    Janelas()
    {
        // The handler captures this object, so a copied Janelas would still call the original's
        // passos. passos is read when a dialog opens, not when the handler is installed, which
        // lets a test set or replace it after opening its screen.
        outros = [this](QDialog& d) -> int {
            d.show();
            if (passos)
                return passos(d);
            d.reject();
            return d.result();
        };
    }
};

struct Recebe : RecebeFornecedor
{
    // One entry per hand-over, code and name joined by a bar, as in "0001|Distribuidora D'Oeste".
    // A single comparison thus checks both values and how many times the lookup called back.
    QStringList recebidos;
    void recebe_fornecedor(const QString& cod, const QString& razao) override { recebidos << cod + u'|' + razao; }
};

} // namespace

class FornecedoresTest : public DmTest
{
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function. Without this check
        // the inserts below would run on a fixture that failed to start.
        if (HasFatalFailure())
            return;
        struct F { int empresa; const char *cod, *razao, *fantasia, *fone1, *fone3, *endereco, *cidade, *uf, *doc, *status; };
        // The rows are chosen to be told apart by the searches. 0003 shares its address and city
        // with 0001 but is inactive; company 2 repeats code 0001 and its phone; 0002 has 3333 only
        // in its third phone; 0001 has an apostrophe and 0004 a percent sign in the name. Changing
        // a value here changes the expected code lists in the tests below.
        const F fornecedores[] = {
            {1, "0001", "Distribuidora D'Oeste", "Oeste", "(11) 3333-1000", nullptr, "Rua A", "São Paulo", "SP", "11.222.333/0001-81", "Ativo"},
            {1, "0002", "Beta Peças Ltda", "Beta", nullptr, "(21) 2222-3333", "Av. Brasil", "Rio de Janeiro", "RJ", nullptr, "Ativo"},
            {1, "0003", "Gama Inativa", "Gama", "(11) 3333-2000", nullptr, "Rua A", "São Paulo", "SP", nullptr, "Inativo"},
            {1, "0004", "Delta 50% Ltda", nullptr, nullptr, nullptr, "Rua B", "Campinas", "SPX", nullptr, "Ativo"},
            {2, "0001", "Filial Fornece", nullptr, "(11) 3333-1000", nullptr, "Rua A", "São Paulo", "SP", nullptr, "Ativo"},
        };
        // A null pointer becomes an empty QVariant, so the column is stored as null rather than as
        // an empty string. The texts carry accents, hence the UTF-8 conversion.
        const auto v = [](const char* s) { return s ? QVariant(QString::fromUtf8(s)) : QVariant(); };
        // The state is cut to two characters on the way in, so 0004, listed with "SPX", is stored
        // as "SP". That is why a search for "sp" finds it and one for "spx" finds nothing.
        for (const F& f : fornecedores)
            db::execute(DM->Database,
                        QStringLiteral("insert into fornecedores (idfornecedor, empresa, cod, tipo, razao, fantasia, fone1, fone3, endereco,"
                                       " cidade, uf, cnpjcpf, status) values (next value for gen_fornecedores_id, :e, :c, 'J', :r, :f,"
                                       " :f1, :f3, :en, :ci, :uf, :d, :s)"),
                        {{"e", f.empresa}, {"c", v(f.cod)}, {"r", v(f.razao)}, {"f", v(f.fantasia)}, {"f1", v(f.fone1)},
                         {"f3", v(f.fone3)}, {"en", v(f.endereco)}, {"ci", v(f.cidade)}, {"uf", v(f.uf).toString().left(2)},
                         {"d", v(f.doc)}, {"s", v(f.status)}});
        // a limit below the number of suppliers: the supplier list has no size guard
        db::execute(DM->Database, QStringLiteral("update config set limitereg = 1 where empresa = 1"));
        // Committed so that a second connection, which cannot see uncommitted work, finds these
        // rows too.
        DM->Transaction().commitRetaining();
        DM->abre_empresa(1);
    }

    // Opens the list at a fixed size and waits until it is on screen. The wait uses EXPECT because
    // a fatal assertion cannot be used in a function that returns a value. The caller owns the
    // frame.
    std::unique_ptr<TFrameForne> abreLista()
    {
        auto f = std::make_unique<TFrameForne>();
        f->resize(1366, 600);
        f->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(f.get()));
        return f;
    }

    // Serves both the list frame and the lookup form, which name their search widgets alike. The
    // criterion is a position in the combo box, so the values of CriterioFornecedor must follow
    // the order of its items. The text goes in before Return, the key that starts the search.
    template <class F>
    static void pesquisa(F& f, int criterio, const QString& texto)
    {
        f.template findChild<QComboBox*>(QStringLiteral("cb_pesquisa"))->setCurrentIndex(criterio);
        auto* t = f.template findChild<QLineEdit*>(QStringLiteral("tx_pesquisa"));
        t->setText(texto);
        QTest::keyClick(t, Qt::Key_Return);
    }
};

TEST_F(FornecedoresTest, ListCriteriaInactiveRowsAndNoSizeGuard)
{
    UiScript ui;
    auto f = abreLista();
    EXPECT_EQ(f->linhas(), 0) << "opens empty";
    QStringList itens;
    for (int i = 0; i < achar<QComboBox>(*f, "cb_pesquisa")->count(); ++i)
        itens << achar<QComboBox>(*f, "cb_pesquisa")->itemText(i);
    // The cases below pass enum values as combo positions, so a changed item order would search by
    // the wrong field.
    EXPECT_EQ(itens, criterios_fornecedor());

    using C = CriterioFornecedor;
    // Expected codes are in name order: Beta (0002), Delta (0004), Distribuidora (0001). For
    // "3333", Beta matches by its third phone and Distribuidora by its first, while 0003 is
    // inactive and the other match belongs to company 2, leaving 0002 and 0001.
    const struct { C criterio; const char* texto; QStringList codigos; } casos[] = {
        {C::RazaoSocial, "", {"0002", "0004", "0001"}},             // every active row of the company, by name
        {C::RazaoSocial, "d'oe", {"0001"}},                          // an apostrophe is just a character
        {C::RazaoSocial, "50%", {"0004"}},                           // so is a wildcard
        {C::NomeFantasia, "BET", {"0002"}},
        {C::Telefones, "3333", {"0002", "0001"}},                    // any of the three phones
        {C::Endereco, " rua a ", {"0001"}},                          // trimmed, any case
        {C::Cidade, "rio", {"0002"}},
        {C::UF, "sp", {"0004", "0001"}},                             // the whole value
        {C::UF, "S", {}},
        {C::UF, "spx", {}},                                          // longer than the column: nothing, no error
    };
    for (const auto& c : casos) {
        pesquisa(*f, int(c.criterio), QString::fromUtf8(c.texto));
        EXPECT_EQ(coluna(*f, "COD"), c.codigos) << c.texto;
        // The count label must follow each search, down to "0" when nothing matches.
        EXPECT_EQ(achar<QLabel>(*f, "lb_qtde")->text(), QString::number(c.codigos.size()));
    }
    // No case clears the script, so this covers the messages of the whole loop, including the
    // searches that returned two or three rows.
    EXPECT_TRUE(ui.texts().isEmpty()) << "no size box although the limit is 1";

    // Ticking the box is followed by a new search before the rows are compared. Gama then sorts
    // last by name, which puts the inactive row at index 3, the one whose grey text is checked
    // next.
    achar<QCheckBox>(*f, "ck_inativos")->setChecked(true);
    pesquisa(*f, int(C::RazaoSocial), QString());
    EXPECT_EQ(coluna(*f, "COD"), (QStringList{"0002", "0004", "0001", "0003"}));
    EXPECT_EQ(f->grade()->model()->index(3, 2).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::gray));
}

TEST_F(FornecedoresTest, ListEditsDeletesAndHonoursTheAccessRow)
{
    UiScript ui;
    Janelas d;
    auto f = abreLista();
    pesquisa(*f, 0, QString());
    f->setLinhaAtual(0); // Beta
    // Runs while alterar() has the editor open. The cast to a reference throws if another kind of
    // dialog appears, so the steps cannot run on the wrong form. The result returned is the one
    // the save button left on the editor.
    d.passos = [](QDialog& dlg) {
        auto& e = dynamic_cast<TCadForneForm&>(dlg);
        EXPECT_FALSE(achar(e, "COD")->isEnabled()) << "an existing code is never typed";
        auto* fant = achar<QLineEdit>(e, "FANTASIA");
        fant->setText(QStringLiteral("Beta Nova"));
        clica(e, "bt_gravar");
        return e.result();
    };
    f->alterar();
    EXPECT_EQ(d.aberturas, 1);
    // The list must show the new value without another search and keep the edited row current.
    EXPECT_EQ(f->linha(f->linhaAtual()).value("FANTASIA").toString(), QStringLiteral("Beta Nova"));

    // Set before excluir(), which asks during the call. The size of the message list is then
    // asserted fatally because the next lines index into it.
    ui.answer(ui::Answer::Yes);
    f->excluir();
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.messages()[0].text, QStringLiteral("Deseja excluir o registro selecionado?\nBeta Peças Ltda"));
    EXPECT_EQ(ui.messages()[0].title, QStringLiteral("Excluir"));
    EXPECT_EQ(coluna(*f, "COD"), (QStringList{"0004", "0001"}));
    // Reading through a second connection shows that the delete was committed, not just removed
    // from the grid or pending in the screen's own transaction.
    auto outro = segundoTerminal();
    EXPECT_EQ(db::scalar(*outro, QStringLiteral("select count(*) from fornecedores where cod = '0002' and empresa = 1")).toInt(), 0);

    // a row another terminal removed
    db::execute(*outro, QStringLiteral("delete from fornecedores where cod = '0004'"));
    // Until this commit, the main connection would still find the row. The open grid is not
    // refreshed, so its row 0 still shows 0004 and alterar() has to cope with a record that is
    // gone.
    outro->transaction().commit();
    f->setLinhaAtual(0);
    // Drops the delete question already checked, leaving only the message from the failed edit.
    ui.clear();
    f->alterar();
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Registro não localizado!")});

    DM->AcessoQuery.setSql(QStringLiteral("select * from nivelacesso where idnivel = 1"));
    // The update runs before the access query is opened, so the query reads the new values. With
    // both columns at 2, delete and export are disabled while the register button stays enabled. A
    // new list is opened afterwards to pick this up.
    db::execute(DM->Database, QStringLiteral("update nivelacesso set cad_forne_del = 2, cad_forne_exp = 2"));
    DM->AcessoQuery.open();
    auto g = abreLista();
    EXPECT_TRUE(achar(*g, "bt_cadastrar")->isEnabled());
    EXPECT_FALSE(achar(*g, "bt_excluir")->isEnabled());
    EXPECT_FALSE(achar(*g, "bt_exportar")->isEnabled());
}

TEST_F(FornecedoresTest, LookupOffersActiveSuppliersAndHandsCodeAndName)
{
    UiScript ui;
    Recebe r;
    TBuscaForneForm b(&r);
    b.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&b));
    EXPECT_EQ(b.windowTitle(), QStringLiteral("Localizar Fornecedor"));
    EXPECT_EQ(b.linhas(), 0) << "opens empty";
    // Confirming with no rows must not call the receiver. The same receiver serves the second
    // form, so its list has to be still empty for the single-entry comparison further down.
    b.confirmar();
    EXPECT_TRUE(r.recebidos.isEmpty()) << "an empty grid hands nothing";

    TBuscaForneForm c(&r);
    c.show();
    pesquisa(c, int(CriterioFornecedor::Telefones), QStringLiteral("3333"));
    EXPECT_EQ(coluna(c, "RAZAO"), (QStringList{"Beta Peças Ltda", "Distribuidora D'Oeste"})) << "never the inactive one nor another company's";
    // Row 1 is Distribuidora, as Beta sorts first. Choosing the second row shows that the current
    // row is handed over, not simply the first.
    c.setLinhaAtual(1);
    QTest::keyClick(c.findChild<ui::Grade*>(), Qt::Key_Return);
    EXPECT_EQ(r.recebidos, QStringList{QStringLiteral("0001|Distribuidora D'Oeste")});
    EXPECT_EQ(c.result(), QDialog::Accepted);
}

TEST_F(FornecedoresTest, CodesFollowTheHighestNumericCode)
{
    // The next code is the highest number plus one, padded to four digits: 0009 gives 0010, and
    // 9999 grows to 10000 instead of wrapping. "ABC" is no number and does not count, so numbering
    // starts at 0001, as it does with no supplier.
    const struct { const char* existente; const char* proximo; } casos[] = {
        {nullptr, "0001"}, {"0009", "0010"}, {"9999", "10000"}, {"ABC", "0001"}};
    for (const auto& c : casos) {
        // Plain SQL rather than exclui_fornecedor, whose deletes keep a code counted, as the next
        // test expects. Had 9999 been removed that way, the "ABC" case could not give 0001.
        // Clearing the company first also lets each case reuse id 900.
        db::execute(DM->Database, QStringLiteral("delete from fornecedores where empresa = 3"));
        if (c.existente)
            db::execute(DM->Database, QStringLiteral("insert into fornecedores (idfornecedor, empresa, cod) values (900, 3, :c)"),
                        {{"c", QString::fromLatin1(c.existente)}});
        EXPECT_EQ(proximo_codigo_fornecedor(DM->Database, 3), QString::fromLatin1(c.proximo)) << c.existente;
    }
}

// A supplier's purchases and payables keep its code after its delete: no later supplier takes it.
TEST_F(FornecedoresTest, TheNextSupplierIsNumberedAboveTheCodesDeletesRemoved)
{
    for (const auto& [id, cod] : {std::pair{901, "0002"}, std::pair{902, "0007"}})
        db::execute(DM->Database, QStringLiteral("insert into fornecedores (idfornecedor, empresa, cod, razao) values (:id, 3, :c, 'F')"),
                    {{"id", id}, {"c", QString::fromLatin1(cod)}});
    // Removes the highest code, 0007. Counting only the remaining rows would give 0003, from 0002;
    // the expected 0008 shows that the deleted code still counts.
    exclui_fornecedor(DM->Database, 902);
    EXPECT_EQ(proximo_codigo_fornecedor(DM->Database, 3), QStringLiteral("0008"));
    // With the company now empty, the number must neither fall back to 0001 nor move on: deleting
    // the lower 0002 leaves 0008 next.
    exclui_fornecedor(DM->Database, 901);
    EXPECT_EQ(proximo_codigo_fornecedor(DM->Database, 3), QStringLiteral("0008")) << "with none left";
}

// The document check hands its refusal or its offer to the editor, which shows it.
TEST(DocumentoTest, CheckGivesTheRefusalOrTheFormattedDocument)
{
    // The two kinds of refusal differ in erro: a wrong number of digits leaves it false, a failed
    // check digit sets it. For 111.444.777 the CPF weights give 162, remainder 8 by 11, so the
    // first digit is 3; the second sum is 204, remainder 6, so the second is 5. Hence -35 passes
    // and -36 is refused.
    const struct { const char* texto; const char* recusa; bool erro; const char* formatado; } casos[] = {
        {"123", "CPF deve conter 11 dígitos!\nCNPJ deve conter 14 dígitos!", false, ""},
        {"111.444.777-36", "CPF informado INVÁLIDO!", true, ""},
        {"11222333000182", "CNPJ informado INVÁLIDO!", true, ""},
        {"111.444.777-35", "", false, "111.444.777-35"},
        {"11222333000181", "", false, "11.222.333/0001-81"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        const ConferenciaDocumento r = verifica_documento(QString::fromUtf8(c.texto));
        EXPECT_EQ(r.recusa, QString::fromUtf8(c.recusa));
        EXPECT_EQ(r.erro, c.erro);
        EXPECT_EQ(r.formatado, QString::fromUtf8(c.formatado));
        // A refusal and a question exclude each other: a refused document has no question, and an
        // accepted one must have it, even when it was typed already formatted.
        EXPECT_EQ(r.pergunta.isEmpty(), !r.recusa.isEmpty());
    }
    EXPECT_EQ(verifica_documento(QStringLiteral("11222333000181")).pergunta,
              QStringLiteral("CNPJ informado é VÁLIDO\nDeseja formatar o CNPJ?"));
    EXPECT_EQ(verifica_documento(QStringLiteral("11.222.333/0001-81")).digitos, QStringLiteral("11222333000181"));
}

TEST_F(FornecedoresTest, EditorRulesAndSaveOfANewSupplier)
{
    UiScript ui;
    // Id 0 opens the editor on a new supplier, with type J and status Ativo preset; a stored id,
    // as in the editing test, opens that row.
    TCadForneForm e(0);
    e.resize(1366, 768);
    ASSERT_TRUE(abre(e));
    EXPECT_EQ(e.windowTitle(), QStringLiteral("Cadastro de Fornecedor"));
    auto* tipo = achar<QComboBox>(e, "TIPO");
    EXPECT_EQ(tipo->currentText(), QStringLiteral("J"));
    EXPECT_EQ(achar<QComboBox>(e, "STATUS")->currentText(), QStringLiteral("Ativo"));
    EXPECT_FALSE(achar(e, "COD")->isEnabled()) << "ATIVA_COD is not S";
    // the type rule
    EXPECT_FALSE(achar(e, "RG")->isEnabled());
    EXPECT_TRUE(achar(e, "IE")->isEnabled());
    tipo->setCurrentText(QStringLiteral("F"));
    EXPECT_TRUE(achar(e, "RG")->isEnabled());
    for (const char* c : {"IE", "IM", "SUFRAMA", "FANTASIA"})
        EXPECT_FALSE(achar(e, c)->isEnabled()) << c;
    // the country fields
    auto* uf = achar<QComboBox>(e, "UF");
    EXPECT_FALSE(achar(e, "PAIS")->isVisible());
    uf->setCurrentText(QStringLiteral("EX"));
    EXPECT_TRUE(achar(e, "PAIS")->isVisible());
    EXPECT_TRUE(achar(e, "lb_PAISCOD")->isVisible());
    // Leaves the state blank again, which the city check below depends on.
    uf->setCurrentText(QString());

    // the city box wants a state first
    auto* cidade = achar<QComboBox>(e, "CIDADE");
    // Entering the city box with no state must show the message and send the focus back to the
    // state box. The state is then filled before the city is chosen.
    cidade->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Preencha primeiro a UF")});
    EXPECT_EQ(QApplication::focusWidget(), uf);
    uf->setCurrentText(QStringLiteral("SP"));
    cidade->setCurrentText(QStringLiteral("Campinas"));
    EXPECT_EQ(cidade->currentText(), QStringLiteral("Campinas"));

    // the document check: formatting offered, then the duplicate warning of a new row
    const struct { const char* digitado; ui::Answer resposta; QStringList textos; const char* fica; } casos[] = {
        {"11222333000181", ui::Answer::Yes,
         {"CNPJ informado é VÁLIDO\nDeseja formatar o CNPJ?", "Já possui um fornecedor com esse mesmo CPF/CNPJ cadastrado!"},
         "11.222.333/0001-81"},
        {"529.982.247-25", ui::Answer::No, {"CPF informado é VÁLIDO\nDeseja formatar o CPF?"}, "529.982.247-25"},
        {"11222333000182", ui::Answer::Yes, {"CNPJ informado INVÁLIDO!"}, "11222333000182"},
        {"123456789012", ui::Answer::Yes, {"CPF deve conter 11 dígitos!\nCNPJ deve conter 14 dígitos!"}, "123456789012"},
    };
    auto* doc = achar<QLineEdit>(e, "CNPJCPF");
    for (const auto& c : casos) {
        ui.clear();
        doc->setFocus();
        doc->setText(QString::fromUtf8(c.digitado));
        // Set before the focus moves, because leaving the box is what runs the check and asks the
        // question.
        ui.answer(c.resposta);
        // RG can take the focus only because type F enabled it; Qt ignores setFocus on a disabled
        // widget, so with type J the check would not run here.
        achar(e, "RG")->setFocus(); // leaving the box
        QStringList esperado;
        for (const QString& t : c.textos)
            esperado << t;
        EXPECT_EQ(ui.texts(), esperado) << c.digitado;
        EXPECT_EQ(doc->text(), QString::fromUtf8(c.fica));
    }

    // the name is required
    ui.clear();
    // The blank name alone stops this save. The refused 123456789012 is still in the document box
    // when the second save succeeds.
    EXPECT_FALSE(e.gravar());
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Campo \"Razão Social\" de preenchimento obrigatório!")});
    achar<QLineEdit>(e, "RAZAO")->setText(QStringLiteral("Novo Fornecedor"));
    achar<QLineEdit>(e, "EMAIL1")->setFocus();
    // Typed key by key, unlike the boxes filled with setText, so the box receives real key events.
    // The capitals must end up lower case in the stored row.
    QTest::keyClicks(achar<QLineEdit>(e, "EMAIL1"), QStringLiteral("Compras@Novo.com"));
    ASSERT_TRUE(e.gravar());

    auto outro = segundoTerminal();
    db::Query q(*outro, QStringLiteral("select cod, empresa, tipo, status, datacad, uf, cidade, idcidade, email1, cnpjcpf"
                                       " from fornecedores where razao = 'Novo Fornecedor'"));
    q.open();
    ASSERT_FALSE(q.eof());
    // Company 1 holds 0001 to 0004 from the fixture, so the new row takes 0005. The code was never
    // typed, as its box is disabled.
    EXPECT_EQ(q.value("COD").toString(), QStringLiteral("0005"));
    EXPECT_EQ(q.value("EMPRESA").toInt(), 1);
    EXPECT_EQ(q.value("TIPO").toString(), QStringLiteral("F"));
    EXPECT_EQ(q.value("STATUS").toString(), QStringLiteral("Ativo"));
    EXPECT_EQ(q.value("DATACAD").toDate(), QDate::currentDate());
    EXPECT_EQ(q.value("CIDADE").toString(), QStringLiteral("Campinas"));
    // Only the city's name was chosen on screen; the save must also store the id of that city,
    // looked up here by state and name together.
    EXPECT_EQ(q.value("IDCIDADE"),
              db::scalar(*outro, QStringLiteral("select id from cidades where uf = 'SP' and nome = 'Campinas'")));
    EXPECT_EQ(q.value("EMAIL1").toString(), QStringLiteral("compras@novo.com"));
}

TEST_F(FornecedoresTest, EditingNeverChecksDuplicatesNorRenumbers)
{
    UiScript ui;
    // The fixture's ids come from a generator, so the row is found by code and company instead of
    // by a fixed id.
    const int id = db::scalar(DM->Database, QStringLiteral("select idfornecedor from fornecedores where cod = '0002' and empresa = 1")).toInt();
    TCadForneForm e(id);
    ASSERT_TRUE(abre(e));
    auto* doc = achar<QLineEdit>(e, "CNPJCPF");
    doc->setFocus();
    doc->setText(QStringLiteral("11.222.333/0001-81")); // the document of 0001
    ui.answer(ui::Answer::No);
    // Supplier 0002 is of type J, so the focus moves to IE here, RG being disabled for that type.
    // Only the formatting question may appear: the document belongs to 0001, but a stored row gets
    // no duplicate warning.
    achar(e, "IE")->setFocus();
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("CNPJ informado é VÁLIDO\nDeseja formatar o CNPJ?")});
    ASSERT_TRUE(e.gravar());
    EXPECT_EQ(db::scalar(DM->Database, QStringLiteral("select cod from fornecedores where idfornecedor = :id"), {{"id", id}}).toString(),
              QStringLiteral("0002"));
}

TEST_F(FornecedoresTest, CarrierEditorListsEditsAndDeletesTheCompanysCarriers)
{
    UiScript ui;
    // A carrier of another company, which must stay out of the grid. The row counts below,
    // starting at 0, depend on that.
    db::execute(DM->Database, QStringLiteral("insert into transportador (idtransportador, empresa, razaosocial) values (50, 2, 'Outra Empresa')"));
    TCadTransportadoraForm f;
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Cadastro de Transportadoras"));
    auto* grade = f.findChild<QTableWidget*>();
    ASSERT_NE(grade, nullptr);
    EXPECT_EQ(grade->rowCount(), 0);
    EXPECT_FALSE(achar(f, "RAZAOSOCIAL")->isEnabled()) << "browse mode";

    // Zeta is saved before Alfa so that finding Alfa in row 0 shows the grid sorts by name and not
    // by order of entry.
    for (const char* nome : {"Zeta Cargas", "Alfa Transportes"}) {
        clica(f, "bt_cadastrar");
        EXPECT_TRUE(achar(f, "RAZAOSOCIAL")->isEnabled());
        EXPECT_FALSE(achar(f, "IDTRANSPORTADOR")->isEnabled()) << "the id box never";
        EXPECT_EQ(QApplication::focusWidget(), achar(f, "RAZAOSOCIAL"));
        // an empty name stays in edit mode, silently
        clica(f, "bt_gravar");
        EXPECT_TRUE(f.emEdicao());
        EXPECT_TRUE(ui.texts().isEmpty());
        achar<QLineEdit>(f, "RAZAOSOCIAL")->setText(QString::fromLatin1(nome));
        achar<QComboBox>(f, "UFPLACA")->setCurrentText(QStringLiteral("PR"));
        achar<QLineEdit>(f, "PLACA")->setText(QStringLiteral("ABC1D23"));
        clica(f, "bt_gravar");
        EXPECT_FALSE(f.emEdicao());
    }
    ASSERT_EQ(grade->rowCount(), 2);
    EXPECT_EQ(grade->item(0, 1)->text(), QStringLiteral("Alfa Transportes"));

    auto outro = segundoTerminal();
    // Counted from the second connection, so both carriers must have been committed along with
    // their plate state.
    EXPECT_EQ(db::scalar(*outro, QStringLiteral("select count(*) from transportador where empresa = 1 and ufplaca = 'PR'")).toInt(), 2);

    grade->setCurrentCell(0, 1);
    // Answering No must leave both rows; the same click answered Yes then removes only the current
    // one. The final count filters by company 1, so the row of company 2 does not enter it.
    ui.answer(ui::Answer::No);
    clica(f, "bt_excluir");
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Deseja excluir o registro selecionado?\nAlfa Transportes")});
    EXPECT_EQ(grade->rowCount(), 2);
    ui.answer(ui::Answer::Yes);
    clica(f, "bt_excluir");
    EXPECT_EQ(grade->rowCount(), 1);
    EXPECT_EQ(db::scalar(*outro, QStringLiteral("select count(*) from transportador where empresa = 1")).toInt(), 1);
}

// The lookup at its own size shows every header whole, the last one too.
TEST_F(FornecedoresTest, LookupHeadersReadWholeWithoutScrolling)
{
    UiScript ui;
    // No receiver is needed, since nothing is confirmed here. The form is not resized either,
    // because its default size is what is being measured.
    TBuscaForneForm f(nullptr);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    auto* grade = f.findChild<QTableView*>(QStringLiteral("grid"));
    ASSERT_NE(grade, nullptr);
    EXPECT_EQ(cabecalhos_cortados(*grade, true), QStringList());
}

// A contact's department reads whole in its box.
TEST_F(FornecedoresTest, ContactDepartmentBoxesHoldTheirValue)
{
    UiScript ui;
    TCadForneForm f(0);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    for (const char* nome : {"CONT1DEP", "CONT2DEP", "CONT3DEP"}) {
        auto* dep = f.findChild<QComboBox*>(QString::fromLatin1(nome));
        ASSERT_NE(dep, nullptr) << nome;
        // Compares the narrowest width the box asks for with the text width in the box's own font,
        // so the check holds whatever font the platform picks. The hint must leave room for the
        // whole text, even if a layout squeezes the box to its minimum.
        EXPECT_GE(dep->minimumSizeHint().width(), dep->fontMetrics().horizontalAdvance(QStringLiteral("Financeiro / Cobrança")))
            << nome;
    }
}
