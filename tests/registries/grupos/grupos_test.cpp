/*
 * Exercises the group and subgroup editors, their two pickers and the small editors reached by
 * their registered names. Rows are seeded and committed on the program's connection, a test then
 * types into the widgets, and results are mostly read back over a second connection, which sees
 * only what was committed. The pickers are modal, so a Turno has to be in place before a busca_
 * function is called, and the chosen row comes back through the callbacks of Recebido. Several
 * tests pin down how codes are given: a typed one is kept, an empty one is numbered from a count.
 */
#include "apps/common/Inicio.h"
#include "core/DM.h"
#include "core/Telas.h"
#include "platform/db/Query.h"
#include "registries/grupos/BuscaGrupoForm.h"
#include "registries/grupos/GruposForm.h"
#include "registries/grupos/SubgrupoForm.h"
#include "registries/telas.h"
#include "tests/support/Controles.h"
#include "tests/support/DbFixture.h"
#include "tests/support/UiScript.h"
#include "tests/support/Pastas.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

namespace {
// The codes are G1, G2 and so on, which no numbered code resembles, so a number given later can
// come only from the count. With zero it inserts nothing but still commits, including a delete the
// caller made just before.
void insere_grupos(int quantos, int empresa = 1)
{
    for (int i = 1; i <= quantos; ++i)
        db::execute(DM->Database,
                    QStringLiteral("insert into grupos (idgrupo, cod, grupo, subgrupo, empresa) values (gen_id(gen_grupos_id, 1), :cod, :nome, 'nao', :e)"),
                    {{QStringLiteral("cod"), QStringLiteral("G%1").arg(i)}, {QStringLiteral("nome"), QStringLiteral("GRUPO %1").arg(i, 3, 10, QLatin1Char('0'))},
                     {QStringLiteral("e"), empresa}});
    DM->Transaction().commitRetaining();
}

// Searches by name across all companies, so the name must be unique in the test. The caller picks
// the connection and with it whether uncommitted rows count. No match gives an empty string.
QString codigo_de(db::Database& d, const QString& nome)
{
    return db::scalar(d, QStringLiteral("select cod from grupos where grupo = :n"), {{QStringLiteral("n"), nome}}).toString();
}

// A new row typed in a list editor: name (and code when given), saved with Alt+Enter.
void novo(QDialog& f, const QString& nome, const QString& codigo = QString())
{
    clica(f, "bt_cadastrar");
    auto* cod = achar<QLineEdit>(f, "COD");
    EXPECT_EQ(QApplication::focusWidget(), cod) << "the code takes the focus";
    // With no code given this types nothing, and the box stays empty so that the save has to
    // number the group.
    QTest::keyClicks(cod, codigo);
    QTest::keyClick(cod, Qt::Key_Return);
    QTest::keyClicks(achar<QLineEdit>(f, "GRUPO"), nome);
    QTest::keyClick(achar<QLineEdit>(f, "GRUPO"), Qt::Key_Return, Qt::AltModifier);
}

// A picker driven as a modal dialog: `passos` acts on it while it is open.
class Turno
{
public:
    // The callback returns void, so ASSERT macros can be used in it. A failed one leaves only the
    // callback, and the test itself goes on after the picker call.
    explicit Turno(std::function<void(ui::BuscaDialog&)> passos)
    {
        // The callback is copied into the handler, so a temporary lambda may be passed in.
        previous_ = ui::setDialogHandler([passos](QDialog& d) -> int {
            auto& b = dynamic_cast<ui::BuscaDialog&>(d);
            // The picker is shown without an event loop of its own. The callback has to finish it
            // by choosing a row or rejecting, and result() then tells the caller which it was.
            b.show();
            passos(b);
            return b.result();
        });
    }
    // Puts the earlier handler back at the end of the enclosing block, which is why each picker
    // call below sits in its own braces.
    ~Turno() { ui::setDialogHandler(previous_); }

private:
    ui::DialogHandler previous_;
};

// Writes groups and subgroups into one list as "code|name". An empty list means that nothing was
// handed over.
struct Recebido : RecebeGrupo, RecebeSubgrupo
{
    QStringList linhas;
    void recebe_grupo(const QString& cod, const QString& nome) override { linhas << cod + u'|' + nome; }
    void recebe_subgrupo(const QString& cod, const QString& nome) override { linhas << cod + u'|' + nome; }
};
} // namespace

class GruposTest : public DmTest
{
};

TEST_F(GruposTest, AGroupLeftWithoutACodeIsNumberedFromTheCountOfTheCompanysGroups)
{
    // The code is the count plus one, padded to two digits: 0 groups give 01, 9 give 10, and 99
    // give 100, where the padding no longer matters.
    const struct { int existentes; const char* esperado; } casos[] = {{0, "01"}, {2, "03"}, {9, "10"}, {99, "100"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.existentes);
        // Also removes the NOVO of the case before, which would otherwise raise the count and make
        // the search by name ambiguous.
        db::execute(DM->Database, QStringLiteral("delete from grupos"));
        insere_grupos(c.existentes);
        // If these three counted, the case with 2 existing groups would give 06 instead of 03.
        insere_grupos(3, 2); // another company's groups do not count
        UiScript ui;
        TGruposForm f;
        EXPECT_TRUE(abre(f));
        novo(f, QStringLiteral("NOVO"));
        // A disabled save button means that the editor has left its edit state. If it has not, the
        // collected messages are printed as the reason.
        EXPECT_FALSE(achar<QPushButton>(f, "bt_gravar")->isEnabled()) << ui.texts().join(u'\n').toStdString();
        auto outro = segundoTerminal();
        EXPECT_EQ(codigo_de(*outro, QStringLiteral("NOVO")), QString::fromLatin1(c.esperado)) << "numbered and committed";
        EXPECT_EQ(db::scalar(*outro, QStringLiteral("select subgrupo || '/' || empresa from grupos where grupo = 'NOVO'")).toString(),
                  QStringLiteral("nao/1"));
    }
}

TEST_F(GruposTest, TheGroupsEditorKeepsATypedCodeShowsTheMarginsReadOnlyAndAsksBeforeDeleting)
{
    // Two price tables are configured and named, so the form must show those names as labels and
    // hide the third label and its margin.
    db::execute(DM->Database, QStringLiteral("update config set est_qtdetabprecos = 'Trabalhar com 02 tabelas de preço',"
                                             " est_tab01 = 'VAREJO', est_tab02 = 'ATACADO' where empresa = 1"));
    db::execute(DM->Database, QStringLiteral("insert into grupos (idgrupo, cod, grupo, subgrupo, empresa, lucro, lucro2)"
                                             " values (50, '07', 'FERRAGENS', 'nao', 1, 30, 12.5)"));
    // Opened again so that the changed config row is in force before the form is built.
    DM->abre_empresa(1);
    UiScript ui;
    TGruposForm f;
    EXPECT_TRUE(abre(f));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Grupos"));
    auto* grade = achar<QTableWidget>(f, "grid_grupos");
    ASSERT_EQ(grade->rowCount(), 1);
    EXPECT_EQ(grade->horizontalHeaderItem(0)->text(), QStringLiteral(" Código"));
    EXPECT_EQ(achar<QLabel>(f, "lb_tab1")->text(), QStringLiteral("VAREJO"));
    EXPECT_EQ(achar<QLabel>(f, "lb_tab2")->text(), QStringLiteral("ATACADO"));
    // isVisibleTo asks whether the widget would show once the form does, so the result does not
    // depend on the state of the window itself.
    EXPECT_FALSE(achar<QLabel>(f, "lb_tab3")->isVisibleTo(&f)) << "two price tables";
    EXPECT_FALSE(achar<QWidget>(f, "LUCRO3")->isVisibleTo(&f));
    EXPECT_EQ(achar<QLineEdit>(f, "LUCRO2")->text(), QStringLiteral("12,50"));

    clica(f, "bt_alterar");
    EXPECT_TRUE(achar<QLineEdit>(f, "GRUPO")->isEnabled());
    EXPECT_FALSE(achar<QLineEdit>(f, "LUCRO")->isEnabled()) << "margins are shown only";
    clica(f, "bt_cancelar");

    novo(f, QStringLiteral("PARAFUSOS"), QStringLiteral("X1"));
    EXPECT_EQ(codigo_de(DM->Database, QStringLiteral("PARAFUSOS")), QStringLiteral("X1")) << "a typed code is stored as typed";
    EXPECT_EQ(grade->rowCount(), 2);

    // Saving an image does not create missing folders, so the path is made first.
    QDir().mkpath(pasta_build() + QStringLiteral("/screenshots"));
    f.resize(1366, 768);
    EXPECT_TRUE(f.grab().save(pasta_build() + QStringLiteral("/screenshots/grupos.png")));

    // Selects the row to delete by its position: FERRAGENS comes before PARAFUSOS in the grid.
    grade->setCurrentCell(0, 0); // FERRAGENS
    ui.answer(ui::Answer::No);
    clica(f, "bt_excluir");
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.messages()[0].text, QStringLiteral("Deseja excluir o registro selecionado?"));
    EXPECT_EQ(ui.messages()[0].title, QStringLiteral("Excluir"));
    EXPECT_EQ(grade->rowCount(), 2);
    // No answer is queued this time, and the row goes: without a queued answer the script lets the
    // deletion through. The earlier No was used up by the first question.
    clica(f, "bt_excluir");
    EXPECT_EQ(grade->rowCount(), 1);
    // Counted over a second connection, so the deletion has been committed as well.
    EXPECT_EQ(db::scalar(*segundoTerminal(), QStringLiteral("select count(*) from grupos where grupo = 'FERRAGENS'")).toInt(), 0);
}

TEST_F(GruposTest, SubgroupsAreNumberedUnderEachOfTwoParentsAndNeedAParent)
{
    db::execute(DM->Database, QStringLiteral("insert into grupos (idgrupo, cod, grupo, subgrupo, empresa) values (1, '01', 'ELETRICA', 'nao', 1)"));
    db::execute(DM->Database, QStringLiteral("insert into grupos (idgrupo, cod, grupo, subgrupo, empresa) values (2, '04', 'HIDRAULICA', 'nao', 1)"));
    db::execute(DM->Database, QStringLiteral("insert into grupos (idgrupo, cod, grupo, subgrupo, empresa) values (3, '09', 'OUTRA', 'nao', 2)"));
    // nine subgroups of 01 already: the next is 01.10
    for (int i = 1; i <= 9; ++i)
        db::execute(DM->Database, QStringLiteral("insert into grupos (idgrupo, cod, grupo, subgrupo, principalcod, principal, empresa)"
                                                 " values (gen_id(gen_grupos_id, 1) + 100, :c, :n, 'sim', '01', 'ELETRICA', 1)"),
                    {{QStringLiteral("c"), QStringLiteral("01.%1").arg(i, 2, 10, QLatin1Char('0'))}, {QStringLiteral("n"), QStringLiteral("SUB %1").arg(i)}});
    DM->Transaction().commitRetaining();

    UiScript ui;
    TSubgrupoForm f;
    EXPECT_TRUE(abre(f));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Subgrupos"));
    auto* principal = achar<QComboBox>(f, "PRINCIPALCOD");
    // Only 01 and 04 qualify: 09 belongs to company 2, and the nine subgroups are not offered as
    // parents.
    ASSERT_EQ(principal->count(), 2) << "the company's groups";
    EXPECT_FALSE(principal->isEnabled());

    // without a parent
    clica(f, "bt_cadastrar");
    EXPECT_TRUE(principal->isEnabled());
    achar<QLineEdit>(f, "GRUPO")->setText(QStringLiteral("SEM PAI"));
    clica(f, "bt_gravar");
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.messages()[0].text, QStringLiteral("Seleciona o grupo!"));
    EXPECT_EQ(ui.messages()[0].title, QStringLiteral("Atenção"));
    EXPECT_EQ(ui.messages()[0].icon, ui::Icon::Error);
    EXPECT_TRUE(achar<QPushButton>(f, "bt_gravar")->isEnabled()) << "stays in its edit state";
    clica(f, "bt_cancelar");
    // Drops the expected error, so the check after the loop speaks only for the saves made there.
    ui.clear();

    // The number is the count of the parent's subgroups plus one, so 01 with nine gives 01.10. The
    // typed 04.77 is kept and counts as one subgroup: TORNEIRAS is the fourth under 04 and gets
    // 04.04, not 04.78.
    const struct { const char* pai; const char* nome; const char* codigo; const char* esperado; } casos[] = {
        {"04", "TUBOS", "", "04.01"}, {"04", "CONEXOES", "", "04.02"}, {"01", "FIOS", "", "01.10"},
        {"04", "REGISTROS", "04.77", "04.77"}, {"04", "TORNEIRAS", "", "04.04"}};
    for (const auto& c : casos) {
        clica(f, "bt_cadastrar");
        // The parent is found by the code kept as item data, whatever text the box displays.
        principal->setCurrentIndex(principal->findData(QString::fromLatin1(c.pai)));
        achar<QLineEdit>(f, "COD")->setText(QString::fromLatin1(c.codigo));
        achar<QLineEdit>(f, "GRUPO")->setText(QString::fromLatin1(c.nome));
        clica(f, "bt_gravar");
    }
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(u'\n').toStdString();
    auto outro = segundoTerminal();
    // One query serves all the cases: bind the name, open, compare, and close before the next name
    // is bound.
    db::Query q(*outro, QStringLiteral("select principalcod, principal, cod, subgrupo, empresa from grupos where grupo = :n"));
    for (const auto& c : casos) {
        q.bind(QStringLiteral("n"), QString::fromLatin1(c.nome));
        q.open();
        ASSERT_FALSE(q.eof()) << c.nome;
        // The second character of the parent code picks the expected name: '4' in "04" means
        // HIDRAULICA, otherwise ELETRICA. The row is compared in the column order of the select,
        // so the two must change together.
        EXPECT_EQ(q.row(), (db::Row{QString::fromLatin1(c.pai), QString::fromLatin1(c.pai[1] == '4' ? "HIDRAULICA" : "ELETRICA"),
                                    QString::fromLatin1(c.esperado), QStringLiteral("sim"), 1}))
            << c.nome;
        q.close();
    }

    // an existing subgroup keeps its parent
    auto* grade = achar<QTableWidget>(f, "grid_grupos");
    grade->setCurrentCell(0, 0);
    clica(f, "bt_alterar");
    // Editing leaves the parent locked while the code can still be changed; only a new subgroup
    // lets the user choose a parent.
    EXPECT_FALSE(principal->isEnabled());
    EXPECT_TRUE(achar<QLineEdit>(f, "COD")->isEnabled());
    clica(f, "bt_cancelar");

    QDir().mkpath(pasta_build() + QStringLiteral("/screenshots"));
    f.resize(1366, 768);
    EXPECT_TRUE(f.grab().save(pasta_build() + QStringLiteral("/screenshots/subgrupos.png")));
}

TEST_F(GruposTest, ThePickersListTheCompanysGroupsOrTheParentsSubgroupsAndHandOverTheChosenRow)
{
    // "50% OFF" and "50X" are a pair: if the percent sign acted as a wildcard, a search for "50%"
    // would find both. Row 4 repeats code 01 in company 2, and CUPONS hangs under 02, so neither
    // may appear in a list it does not belong to.
    for (const char* s : {
             "insert into grupos (idgrupo, cod, grupo, subgrupo, empresa) values (1, '01', 'ELETRICA', 'nao', 1)",
             "insert into grupos (idgrupo, cod, grupo, subgrupo, empresa) values (2, '02', 'DESCONTO 50% OFF', 'nao', 1)",
             "insert into grupos (idgrupo, cod, grupo, subgrupo, empresa) values (3, '03', 'DESCONTO 50X', 'nao', 1)",
             "insert into grupos (idgrupo, cod, grupo, subgrupo, empresa) values (4, '01', 'DE OUTRA', 'nao', 2)",
             "insert into grupos (idgrupo, cod, grupo, subgrupo, principalcod, empresa) values (5, '01.01', 'FIOS', 'sim', '01', 1)",
             "insert into grupos (idgrupo, cod, grupo, subgrupo, principalcod, empresa) values (6, '01.02', 'CABOS', 'sim', '01', 1)",
             "insert into grupos (idgrupo, cod, grupo, subgrupo, principalcod, empresa) values (7, '02.01', 'CUPONS', 'sim', '02', 1)"})
        db::execute(DM->Database, QString::fromUtf8(s));
    DM->Transaction().commitRetaining();

    Recebido r;
    {
        Turno t([](ui::BuscaDialog& b) {
            EXPECT_EQ(b.windowTitle(), QStringLiteral("Localizar Grupo"));
            // The three groups of company 1 remain; the three subgroups and the group of company 2
            // are left out.
            ASSERT_EQ(b.linhas(), 3) << "listed on opening, the company's groups only";
            EXPECT_EQ(b.linha(0).value(QStringLiteral("GRUPO")).toString(), QStringLiteral("DESCONTO 50% OFF")) << "by name";
            auto* t = b.findChild<QLineEdit*>(QStringLiteral("tx_pesquisa"));
            t->setText(QStringLiteral("50%"));
            QTest::keyClick(t, Qt::Key_Return);
            ASSERT_EQ(b.linhas(), 1) << "typed text matches literally";
            QTest::keyClick(b.findChild<QTableView*>(), Qt::Key_Return); // Enter on the grid
        });
        // Returns once the picker has closed, so the receiver already holds the row when the block
        // ends.
        busca_grupo(&r);
    }
    EXPECT_EQ(r.linhas, QStringList{QStringLiteral("02|DESCONTO 50% OFF")});

    r.linhas.clear();
    {
        Turno t([](ui::BuscaDialog& b) {
            EXPECT_EQ(b.windowTitle(), QStringLiteral("Localizar Subgrupo"));
            // Under parent 01 there are CABOS and FIOS. They come by name, so CABOS is first
            // although its code 01.02 is the higher one.
            ASSERT_EQ(b.linhas(), 2);
            EXPECT_EQ(b.linha(0).value(QStringLiteral("GRUPO")).toString(), QStringLiteral("CABOS"));
            // No row was selected by hand, so OK takes the first one, and 01.02 is what the
            // receiver gets.
            b.findChild<QPushButton*>(QStringLiteral("bt_ok"))->click();
            QDir().mkpath(pasta_build() + QStringLiteral("/screenshots"));
        });
        busca_subgrupo(&r, QStringLiteral("01"));
    }
    EXPECT_EQ(r.linhas, QStringList{QStringLiteral("01.02|CABOS")});

    r.linhas.clear();
    {
        Turno t([](ui::BuscaDialog& b) {
            auto* t = b.findChild<QLineEdit*>(QStringLiteral("tx_pesquisa"));
            t->setText(QStringLiteral("nada assim"));
            // The search finds nothing, which leaves OK without a row to hand over. The picker has
            // to stay open until it is rejected, and the receiver's list stays empty.
            QTest::keyClick(t, Qt::Key_Return);
            b.findChild<QPushButton*>(QStringLiteral("bt_ok"))->click();
            EXPECT_TRUE(b.isVisible()) << "OK without a row does nothing";
            b.resize(1366, 768);
            EXPECT_TRUE(b.grab().save(pasta_build() + QStringLiteral("/screenshots/buscasubgrupo.png")));
            b.reject();
        });
        busca_subgrupo(&r, QStringLiteral("01"));
    }
    EXPECT_TRUE(r.linhas.isEmpty());
}

TEST_F(GruposTest, TheApplicationMenuEntriesFindTheEditors)
{
    // Emptied first, so the entries found below can come only from the registration on the next
    // line.
    telas::limpa();
    registra_telas_registries();
    for (const char* nome : {"TGruposForm", "TSubgrupoForm"}) {
        const telas::Dialogo* d = telas::dialogo(QString::fromLatin1(nome));
        // An unknown name gives a null entry, which must stop the test before the factory is
        // called through it.
        ASSERT_NE(d, nullptr) << nome;
        // Created without a parent, so the unique_ptr is the sole owner of the dialog.
        std::unique_ptr<QDialog> f(d->fabrica(nullptr));
        EXPECT_NE(f, nullptr);
    }
}

TEST_F(GruposTest, ASaveInTheSmallEditorsSurvivesAnotherScreensRollback)
{
    db::execute(DM->Database, QStringLiteral("insert into grupos (idgrupo, cod, grupo, subgrupo, empresa) values (gen_id(gen_grupos_id, 1), '01', 'ELETRICA', 'nao', 1)"));
    DM->Transaction().commitRetaining();
    const struct
    {
        const char* editor;
        // Fills in the least that the editor needs before saving. The query beside it then also
        // checks what the editor adds by itself, such as the numbered code 01.01, or "pc" turned
        // into "PC" with the type UNID.
        std::function<void(QDialog&)> preenche;
        const char* conta;
    } casos[] = {
        {"TGruposForm", [](QDialog& f) { achar<QLineEdit>(f, "GRUPO")->setText(QStringLiteral("FICA")); },
         "select count(*) from grupos where grupo = 'FICA' and subgrupo = 'nao'"},
        {"TSubgrupoForm",
         [](QDialog& f) {
             // The first case has already stored FICA, so there are two possible parents by now.
             // The expected code 01.01 holds only if index 0 is ELETRICA.
             achar<QComboBox>(f, "PRINCIPALCOD")->setCurrentIndex(0);
             achar<QLineEdit>(f, "GRUPO")->setText(QStringLiteral("FICA TAMBEM"));
         },
         "select count(*) from grupos where grupo = 'FICA TAMBEM' and cod = '01.01'"},
        {"TUnidadesForm", [](QDialog& f) { achar<QLineEdit>(f, "DESCRICAO")->setText(QStringLiteral("pc")); },
         "select count(*) from grupofin where descricao = 'PC' and tipo = 'UNID'"},
        {"TGruposServForm", [](QDialog& f) { achar<QLineEdit>(f, "DESCRICAO")->setText(QStringLiteral("FICA")); },
         "select count(*) from gruposserv where descricao = 'FICA' and empresa = 1"},
    };
    telas::limpa();
    registra_telas_registries();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.editor);
        UiScript ui;
        std::unique_ptr<QDialog> f(telas::dialogo(QString::fromLatin1(c.editor))->fabrica(nullptr));
        ASSERT_TRUE(abre(*f));
        clica(*f, "bt_cadastrar");
        c.preenche(*f);
        clica(*f, "bt_gravar");
        EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(u'\n').toStdString();
        // The editor is gone before the rollback, so the counts below depend on the database
        // alone.
        f.reset();
        // another screen gives up its own pending work
        DM->Transaction().rollbackRetaining();
        // Counted after the rollback on the program's connection and again on a second one.
        // Exactly 1 means that the save was committed on its own and stored once.
        EXPECT_EQ(db::scalar(DM->Database, QString::fromLatin1(c.conta)).toInt(), 1);
        EXPECT_EQ(db::scalar(*segundoTerminal(), QString::fromLatin1(c.conta)).toInt(), 1);
    }
}

// A code is how products, clones and pickers find a group: a second group of the company with a
// code in use is refused (what was typed kept, nothing stored), another company's code is free,
// and a code left empty is numbered past the codes still in use.
TEST_F(GruposTest, ASecondGroupWithACodeTheCompanyUsesIsRefused)
{
    // Company 1 starts with two groups, coded 07 and 01. Code 04 is in use too, but only in
    // company 2.
    for (const char* s : {"insert into grupos (idgrupo, cod, grupo, subgrupo, empresa) values (50, '07', 'FERRAGENS', 'nao', 1)",
                          "insert into grupos (idgrupo, cod, grupo, subgrupo, empresa) values (51, '01', 'TINTAS', 'nao', 1)",
                          "insert into grupos (idgrupo, cod, grupo, subgrupo, empresa) values (52, '04', 'DE OUTRA', 'nao', 2)"})
        db::execute(DM->Database, QString::fromLatin1(s));
    DM->Transaction().commitRetaining();
    UiScript ui;
    TGruposForm f;
    EXPECT_TRUE(abre(f));
    auto* grade = achar<QTableWidget>(f, "grid_grupos");

    novo(f, QStringLiteral("PARAFUSOS"), QStringLiteral("07"));
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("O código 07 já é usado por outro grupo desta empresa.")});
    EXPECT_EQ(achar<QLineEdit>(f, "COD")->text(), QStringLiteral("07"));
    EXPECT_EQ(achar<QLineEdit>(f, "GRUPO")->text(), QStringLiteral("PARAFUSOS"));
    EXPECT_TRUE(achar<QPushButton>(f, "bt_gravar")->isEnabled()) << "still editing";
    EXPECT_EQ(db::scalar(DM->Database, QStringLiteral("select count(*) from grupos where grupo = 'PARAFUSOS'")).toInt(), 0);
    // Discards the refused entry, so the editor can start on another row.
    clica(f, "bt_cancelar");

    // an edit onto another group's code, likewise; the row keeps its own code
    ui.clear();
    // Finds the row by the name in column 1 instead of assuming an order. An empty cell of the
    // grid has no item, hence the null test.
    for (int i = 0; i < grade->rowCount(); ++i)
        if (grade->item(i, 1) && grade->item(i, 1)->text() == u"TINTAS")
            grade->setCurrentCell(i, 0);
    clica(f, "bt_alterar");
    achar<QLineEdit>(f, "COD")->setText(QStringLiteral("07"));
    clica(f, "bt_gravar");
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("O código 07 já é usado por outro grupo desta empresa.")});
    // The refused edit has not reached the table: TINTAS still has 01 and not the typed 07.
    EXPECT_EQ(codigo_de(DM->Database, QStringLiteral("TINTAS")), QStringLiteral("01"));
    clica(f, "bt_cancelar");

    ui.clear();
    // Has to be saved before HIDRAULICA: it brings the company to three groups and takes 04, the
    // very number that the count would give next.
    novo(f, QStringLiteral("ELETRICA"), QStringLiteral("04"));
    novo(f, QStringLiteral("HIDRAULICA"));
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(u'\n').toStdString();
    auto outro = segundoTerminal();
    EXPECT_EQ(codigo_de(*outro, QStringLiteral("ELETRICA")), QStringLiteral("04")) << "company 2's 04 does not count";
    // three groups make the next code 04, which ELETRICA took
    EXPECT_EQ(codigo_de(*outro, QStringLiteral("HIDRAULICA")), QStringLiteral("05"));
}
