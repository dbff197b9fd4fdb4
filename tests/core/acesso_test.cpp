/*
 * Signs users with different profiles into the main window and checks which pages, bars, buttons
 * and menu entries each of them gets, then exercises the users editor, the client reports, a
 * switch of company and the layout of the bars. A test writes its profile, user and shortcut rows
 * first, opens the program with abre(), and may change the user in the same window through
 * logoffComo(). Modal dialogs are answered by handlers queued in dialogos before the action that
 * opens them, so a queue that is empty afterwards proves that the dialogs really opened.
 */
#include "PrincipalFixture.h"
#include "core/ConfMeuMenuForm.h"
#include "core/PrincipalForm.h"
#include "core/UsuariosForm.h"
#include "core/meumenu.h"
#include "core/permissoes.h"
#include "core/senhas.h"
#include "core/sessao.h"
#include "platform/ui/ListaFrame.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <cstring>

namespace {

// Adds to the main window fixture a single question, visivel(), that covers pages, menu entries
// and plain controls, and short ways to write shortcut flags and to change user.
class AcessoTest : public PrincipalTest
{
protected:
    // Whether a control is shown by its own state (pages not on screen count as shown).
    bool visivel(const QString& alvo)
    {
        QWidget* w = programa->principal.get();
        // A target such as "tab:AdvPageOS" names a page by its widget; mid(4) drops the prefix.
        // The pager is asked because a tab widget hides the pages that are not current, so the
        // page's own state would not tell a forbidden page from one merely in the background.
        if (alvo.startsWith(QLatin1String("tab:"))) {
            auto* pager = achar<QTabWidget>(QStringLiteral("AdvToolBarPagerPRINCIPAL"));
            return pager->isTabVisible(pager->indexOf(achar<QWidget>(alvo.mid(4))));
        }
        // "pmRELCLI/1.1. " splits at index 8 into the menu's name and the start of the entry's
        // text. The split is made at the first slash, so "pmPRODUTOS/Edição / Atualizar Preços"
        // keeps its second slash in the text.
        const qsizetype barra = alvo.indexOf(u'/');
        if (barra > 0) {
            auto* menu = w->findChild<QMenu*>(alvo.left(barra));
            // The first entry with the given start decides. The dot and blank that close a number
            // matter: "1.1. " does not match an entry numbered "1.10. ".
            for (QAction* a : menu->actions())
                if (a->text().startsWith(alvo.mid(barra + 1)))
                    return a->isVisible();
            ADD_FAILURE() << "no entry " << alvo.toStdString();
            return false;
        }
        QWidget* c = achar<QWidget>(alvo);
        return c && !c->isHidden();
    }
    void flags(int idusuario, const QStringList& ligadas)
    {
        // Only the names given enter the hash, with the value 1; the others are absent from it
        // rather than passed as 0.
        QHash<QString, int> f;
        for (const QString& x : ligadas)
            f.insert(x, 1);
        grava_meumenu(idusuario, f);
    }
    void logoffComo(const QString& login, const QString& senha)
    {
        // The answer has to be queued before login_logoff(), which opens the login dialog and
        // waits for it. The class name is spelled out because the parameter login hides the
        // inherited function of the same name.
        dialogos.push_back(PrincipalTest::login(login, senha));
        programa->principal->login_logoff();
        EXPECT_TRUE(dialogos.empty());
    }
};

} // namespace

// Every restricted sign-in is followed by one of the administrator in the same window. A control
// that was hidden for one user and not shown again for the next would fail the second group of
// checks.
TEST_F(AcessoTest, ProfilesHideTheirControlsAndTheNextUserGetsThemBack)
{
    // One profile: the columns it denies, the controls that must vanish and a few neighbours that
    // must stay. The neighbours keep the test from passing when too much is hidden. The name in
    // perfil is used for the profile and for the login alike.
    struct Caso
    {
        const char* perfil;
        QStringList negadas;
        QStringList ocultos;
        QStringList visiveis;
    };
    // CADASTRO1 and CADASTRO2 differ in CAD_FUNC alone: with all three rights denied AdvToolBar2
    // goes too, with two denied it stays because bt_cad_func is still in use. RELATORIOS works
    // likewise on menus: entry 1.1 goes while 1.2 stays.
    const std::vector<Caso> casos = {
        {"CADASTRO1", {"CAD_CLI", "CAD_FORNE", "CAD_FUNC"}, {"AdvToolBar2", "bt_cad_cli"}, {"AdvToolBar6", "bt_cad_usuarios"}},
        {"CADASTRO2", {"CAD_CLI", "CAD_FORNE"}, {"bt_cad_cli", "bt_cad_forne"}, {"AdvToolBar2", "bt_cad_func"}},
        {"FINANC", {"FIN_REC", "FIN_PAG"}, {"bt_fin_rec", "bt_fin_pag", "AdvToolBarSeparatorFIN1", "sLabel2", "sComboBox1"},
         {"AdvToolBar4", "bt_fin_cheque"}},
        {"PAGINAS", {"ABA_CADASTROS", "ABA_RELATORIOS", "ABA_OS"}, {"tab:AdvPageCADASTROS", "tab:AdvPageRELATORIOS", "tab:AdvPageOS"},
         {"tab:AdvPageFINANCEIRO", "tab:AdvPageMEUMENU"}},
        {"RELATORIOS", {"REL_0101", "REL_10", "REL_11", "REL_1004"},
         {"pmRELCLI/1.1. ", "AdvGlowMenuButton6", "AdvGlowButton27", "AdvToolBar18", "pmRELOSS/10.4. "},
         {"pmRELCLI/1.2. ", "AdvGlowMenuButton9", "pmRELOSS/10.1. "}},
        {"PRODUTOS", {"CAD_PROD", "CAD_PROD_ALT"}, {"pmPRODUTOS/Listagem", "pmPRODUTOS/Edição / Atualizar Preços"},
         {"bt_cad_prod", "pmPRODUTOS/Consulta de Preço", "AdvToolBar5"}},
    };
    // The six cases take the numbers 10 to 15, each for a profile and its user, well away from the
    // administrator's 1.
    int id = 10;
    for (const Caso& c : casos) {
        perfil(id, QString::fromLatin1(c.perfil), c.negadas);
        usuario(id, QString::fromLatin1(c.perfil), QStringLiteral("SENHA"), QString::fromLatin1(c.perfil));
        ++id;
    }
    // The program is opened once, after all profiles and users are written; the loop below only
    // changes the user.
    abre();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.perfil);
        logoffComo(QString::fromLatin1(c.perfil), QStringLiteral("SENHA"));
        for (const QString& o : c.ocultos)
            EXPECT_FALSE(visivel(o)) << o.toStdString();
        for (const QString& v : c.visiveis)
            EXPECT_TRUE(visivel(v)) << v.toStdString();
        // the administrator, allowed everything, sees every one of them again
        logoffComo(QStringLiteral("ADMIN"), QStringLiteral("0629"));
        for (const QString& o : c.ocultos)
            EXPECT_TRUE(visivel(o)) << "after ADMIN: " << o.toStdString();
    }
}

// Visibility has more sources than the profile: here a company setting, an entry of the ini file
// and a denied right each take something away, and the second half shows that the controls return
// once the causes are gone.
TEST_F(AcessoTest, SettingsAndTheOutsideServiceOrderProgramTakePart)
{
    // usacrediario = 2 switches store credit off, as the 1 written further down switches it on.
    // Boletos are left on for the company, so the hidden boleto button can be blamed on the
    // profile alone.
    sql(QStringLiteral("update config set usacrediario = 2, usaboleto = 1 where empresa = 1"));
    ini(QStringLiteral("moduloos"), QStringLiteral("externo"));
    // The profile denies nothing about service orders; the page and the bar missing below are
    // therefore the work of the ini entry.
    perfil(10, QStringLiteral("SEMBOLETO"), {QStringLiteral("FIN_BOLETO"), QStringLiteral("OUT_CONFIG"), QStringLiteral("MEUMENU_CONF")});
    usuario(10, QStringLiteral("MARIA"), QStringLiteral("SENHA"), QStringLiteral("SEMBOLETO"));
    flags(10, {QStringLiteral("FIN_CREDIARIO")});
    abre(QStringLiteral("MARIA"), QStringLiteral("SENHA"));

    EXPECT_FALSE(visivel(QStringLiteral("bt_fin_crediario"))) << "the company does not use store credit";
    EXPECT_FALSE(visivel(QStringLiteral("bt_fin_boleto"))) << "the profile denies boletos";
    EXPECT_FALSE(visivel(QStringLiteral("tab:AdvPageOS")));
    EXPECT_FALSE(visivel(QStringLiteral("AdvToolBar18")));
    // the shortcut follows its flag and the profile, not the company setting
    EXPECT_TRUE(visivel(QStringLiteral("bt_meumenu_fin_crediario")));
    // enabled-state rules
    EXPECT_FALSE(achar<QWidget>(QStringLiteral("AdvShapeButton1"))->isEnabled());
    // The denied settings button is disabled but not hidden, which is why its two states are
    // checked separately.
    EXPECT_FALSE(achar<QWidget>(QStringLiteral("bt_meumenu_conf"))->isEnabled());
    EXPECT_TRUE(visivel(QStringLiteral("bt_meumenu_conf")));

    // Both settings change while the window is open and are expected to take effect at the next
    // sign-in, without a restart.
    ini(QStringLiteral("moduloos"), QString());
    sql(QStringLiteral("update config set usacrediario = 1 where empresa = 1"));
    logoffComo(QStringLiteral("ADMIN"), QStringLiteral("0629"));
    EXPECT_TRUE(visivel(QStringLiteral("bt_fin_crediario")));
    EXPECT_TRUE(visivel(QStringLiteral("tab:AdvPageOS")));
    EXPECT_TRUE(achar<QWidget>(QStringLiteral("AdvShapeButton1"))->isEnabled());
    EXPECT_TRUE(achar<QWidget>(QStringLiteral("bt_meumenu_conf"))->isEnabled());
}

// A user row refers to its profile by name, not by number, so renaming the profile leaves the user
// without one. That must close everything except the "Meu Menu" page, and not fall back to full
// rights.
TEST_F(AcessoTest, ProfileThatNoLongerExistsAllowsNothing)
{
    // The profile denies nothing while it exists, so whatever is hidden below is hidden because
    // the name is no longer found.
    perfil(10, QStringLiteral("VENDAS"));
    usuario(10, QStringLiteral("JOAO"), QStringLiteral("SENHA"), QStringLiteral("VENDAS"));
    sql(QStringLiteral("update nivelacesso set descricao = 'VENDAS 2' where idnivel = 10"));
    abre(QStringLiteral("JOAO"), QStringLiteral("SENHA"));
    for (const char* c : {"bt_cad_cli", "AdvToolBar2", "tab:AdvPageCADASTROS", "tab:AdvPageFINANCEIRO", "pmRELCLI/1.1. "})
        EXPECT_FALSE(visivel(QString::fromLatin1(c))) << c;
    EXPECT_FALSE(achar<QWidget>(QStringLiteral("AdvShapeButton1"))->isEnabled());
    EXPECT_TRUE(visivel(QStringLiteral("tab:AdvPageMEUMENU")));
}

// A shortcut needs its flag and the matching right. Of the five flags set here the profile denies
// FIN_PAG and OS_OS, and the PDV button is never shown, which leaves clients and NFS-e.
TEST_F(AcessoTest, ShortcutPageFollowsFlagsAndPermissions)
{
    perfil(10, QStringLiteral("LOJA"), {QStringLiteral("FIN_PAG"), QStringLiteral("OS_OS")});
    usuario(10, QStringLiteral("ANA"), QStringLiteral("SENHA"), QStringLiteral("LOJA"));
    flags(10, {QStringLiteral("CAD_CLIENTES"), QStringLiteral("FIN_PAG"), QStringLiteral("COM_PDV"), QStringLiteral("OS_NFSE"),
               QStringLiteral("OS_OS")});
    abre(QStringLiteral("ANA"), QStringLiteral("SENHA"));

    // All shortcuts are walked, not just the flagged ones, so an unflagged button that showed up
    // would also break the comparison. The result follows the order of atalhos().
    QStringList mostrados;
    for (const Atalho& a : atalhos())
        if (visivel(QString::fromLatin1(a.botao)))
            mostrados << QString::fromLatin1(a.botao);
    EXPECT_EQ(mostrados, QStringList({QStringLiteral("bt_meumenu_cad_cli"), QStringLiteral("bt_meumenu_os_nfse")}));
    // tool bars go by flags only: "Comercial" holds only the never-shown PDV and stays, empty
    EXPECT_TRUE(visivel(QStringLiteral("AdvToolBarFIN")));
    EXPECT_TRUE(visivel(QStringLiteral("AdvToolBarCOM")));
    EXPECT_TRUE(visivel(QStringLiteral("AdvToolBarOS")));

    // the dialog: untick everything but "Orçamento" and save
    dialogos.push_back([](QDialog& d) {
        // This handler runs while the dialog is open, and the click on bt_gravar has to end it,
        // since its result is what the handler returns.
        auto* grade = d.findChild<QTableWidget*>(QStringLiteral("AdvStringGrid1"));
        EXPECT_EQ(grade->rowCount(), 27);
        EXPECT_EQ(grade->item(0, 1)->checkState(), Qt::Checked);     // Clientes
        EXPECT_EQ(grade->item(5, 1)->flags() & Qt::ItemIsUserCheckable, 0); // spacer
        // Spacer rows are left out by their flags; giving one a check state would put a box on it.
        for (int r = 0; r < grade->rowCount(); ++r)
            if (grade->item(r, 1)->flags() & Qt::ItemIsUserCheckable)
                grade->item(r, 1)->setCheckState(grade->item(r, 2)->text() == u"Orçamento" ? Qt::Checked : Qt::Unchecked);
        d.findChild<QPushButton*>(QStringLiteral("bt_gravar"))->click();
        return d.result();
    });
    // The click returns after the dialog has been answered, so the checks below already see the
    // page as the save left it.
    achar<QToolButton>(QStringLiteral("bt_meumenu_conf"))->click();
    EXPECT_TRUE(dialogos.empty());
    EXPECT_TRUE(visivel(QStringLiteral("bt_meumenu_com_orc")));
    EXPECT_FALSE(visivel(QStringLiteral("bt_meumenu_cad_cli")));
    EXPECT_FALSE(visivel(QStringLiteral("AdvToolBarFIN")));
    EXPECT_FALSE(visivel(QStringLiteral("AdvToolBarOS")));
    // This bar stays although every box except "Orçamento" was unticked, unlike the FIN and OS
    // bars above.
    EXPECT_TRUE(visivel(QStringLiteral("AdvToolBarCAD")));
    // A count of 1 shows that the save replaced the row written by flags() and did not add a
    // second one.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from meumenu where idusuario = 10")).toInt(), 1);
    // The sum is 1 + 0 + 0. It also proves that unticked shortcuts are stored as 0: one null would
    // make the whole sum null, which toInt() turns into 0.
    EXPECT_EQ(valor(QStringLiteral("select com_orc + cad_clientes + os_os from meumenu where idusuario = 10")).toInt(), 1);
}

// No flags() call here, so the user has no row in meumenu. That must read as no shortcut at all,
// with the settings and log-off buttons still within reach.
TEST_F(AcessoTest, UserWithoutShortcutRowSeesOnlyTheFixedButtons)
{
    abre();
    for (const Atalho& a : atalhos())
        EXPECT_FALSE(visivel(QString::fromLatin1(a.botao))) << a.botao;
    EXPECT_FALSE(visivel(QStringLiteral("AdvToolBarFIN")));
    EXPECT_TRUE(visivel(QStringLiteral("bt_meumenu_conf")));
    EXPECT_TRUE(visivel(QStringLiteral("bt_meumenu_logoff")));
}

// Works on the editor directly, over the database of the opened program, and judges it by what the
// tables hold afterwards: the new user, the administrator's protection and the deletion of a user
// together with his shortcuts.
TEST_F(AcessoTest, UsersEditorHashesPasswordsProtectsAdminAndDropsShortcuts)
{
    usuario(5, QStringLiteral("PEDRO"), QStringLiteral("X"));
    flags(5, {QStringLiteral("CAD_CLIENTES")});
    abre();
    TUsuariosForm f;
    f.show();
    auto* grade = f.findChild<QTableWidget*>(QStringLiteral("DBGrid1"));
    auto botao = [&f](const char* n) { return f.findChild<QPushButton*>(QString::fromLatin1(n)); };

    // a new user: typed in upper case, password stored as a hash
    botao("bt_cadastrar")->click();
    QTest::keyClicks(f.findChild<QLineEdit*>(QStringLiteral("LOGIN")), QStringLiteral("carla"));
    QTest::keyClicks(f.findChild<QLineEdit*>(QStringLiteral("SENHA")), QStringLiteral("segredo"));
    f.findChild<QComboBox*>(QStringLiteral("PERFILACESSO"))->setCurrentIndex(0);
    botao("bt_gravar")->click();
    // The password was typed as "segredo" and is confirmed as "SEGREDO": the box changes it to
    // capitals before the hash is made.
    const QString guardada = valor(QStringLiteral("select senha from usuarios where login = 'CARLA'")).toString();
    EXPECT_FALSE(senha_em_texto(guardada));
    EXPECT_TRUE(senha_confere(QStringLiteral("SEGREDO"), guardada));
    // Nothing was chosen for this column, so 2 is what the editor stores for a new user by itself.
    EXPECT_EQ(valor(QStringLiteral("select restringeempr from usuarios where login = 'CARLA'")).toInt(), 2);

    // ADMIN: login locked, never deleted
    for (int r = 0; r < grade->rowCount(); ++r)
        if (grade->item(r, 0)->text() == u"ADMIN")
            grade->setCurrentCell(r, 0);
    // The buttons act on the current row of the grid. The loop finds it by login because the order
    // of the rows is not taken for granted.
    botao("bt_alterar")->click();
    EXPECT_FALSE(f.findChild<QLineEdit*>(QStringLiteral("LOGIN"))->isEnabled());
    EXPECT_TRUE(f.findChild<QLineEdit*>(QStringLiteral("SENHA"))->text().isEmpty()) << "a password is never shown";
    botao("bt_gravar")->click(); // empty password box keeps the stored one
    EXPECT_EQ(valor(QStringLiteral("select senha from usuarios where idusuario = 1")).toString().isEmpty(), false);
    // Earlier messages are dropped so that the count of 1 below speaks of this click alone.
    caixas.clear();
    botao("bt_excluir")->click();
    ASSERT_EQ(caixas.messages().size(), 1);
    EXPECT_EQ(caixas.messages()[0].text, QStringLiteral("Usuário ADMIN não pode ser excluido."));
    EXPECT_EQ(caixas.messages()[0].title, QStringLiteral("ATENÇÃO"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from usuarios where idusuario = 1")).toInt(), 1);

    // deleting a user deletes its shortcut row in the same commit
    for (int r = 0; r < grade->rowCount(); ++r)
        if (grade->item(r, 0)->text() == u"PEDRO")
            grade->setCurrentCell(r, 0);
    caixas.clear();
    botao("bt_excluir")->click();
    ASSERT_EQ(caixas.messages().size(), 1);
    EXPECT_EQ(caixas.messages()[0].text, QStringLiteral("Deseja excluir o registro selecionado?\nPEDRO"));
    // A second connection sees only committed rows. Two counts of 0 there show that the user and
    // his shortcuts are both gone for good, not just inside the editor's transaction.
    auto outro = segundoTerminal();
    EXPECT_EQ(db::scalar(*outro, QStringLiteral("select count(*) from usuarios where idusuario = 5")).toInt(), 0);
    EXPECT_EQ(db::scalar(*outro, QStringLiteral("select count(*) from meumenu where idusuario = 5")).toInt(), 0);
}

TEST_F(AcessoTest, ClientReportEntriesOpenTheirDialogsWithTheCurrentCompany)
{
    abre();
    QStringList abertos;
    for (const char* entrada : {"1.1. Listagem", "1.2. Aniversariantes"}) {
        // The handler records the dialog's name and its two company boxes and then rejects it;
        // what the entry opens, and with which company, is all that is tested.
        dialogos.push_back([&abertos](QDialog& d) {
            abertos << d.objectName() + u' ' + d.findChild<QLineEdit*>(QStringLiteral("sEdit1"))->text() + u' ' +
                           d.findChild<QLineEdit*>(QStringLiteral("sEdit2"))->text();
            return int(QDialog::Rejected);
        });
        auto* menu = achar<QMenu>(QStringLiteral("pmRELCLI"));
        for (QAction* a : menu->actions())
            if (a->text() == QString::fromUtf8(entrada)) {
                EXPECT_TRUE(a->isEnabled());
                a->trigger();
            }
    }
    // A handler left in the queue means that an entry was not found, was disabled or opened no
    // dialog.
    EXPECT_TRUE(dialogos.empty());
    EXPECT_EQ(abertos, QStringList({QStringLiteral("GeraRelCliForm 1 EMPRESA MODELO"),
                                    QStringLiteral("GeraRelAniForm 1 EMPRESA MODELO")}));
}

TEST_F(AcessoTest, ClientsButtonOpensTheClientListWithItsPrintouts)
{
    abre();
    achar<QToolButton>(QStringLiteral("bt_cad_cli"))->click();
    auto* abas = achar<QTabWidget>(QStringLiteral("sPageControl1"));
    // One tab was there before the click and the list adds the second. The title below is compared
    // with its trailing blanks.
    ASSERT_EQ(abas->count(), 2);
    EXPECT_EQ(abas->tabText(1), QStringLiteral("Clientes      "));
    QWidget* lista = abas->widget(1)->findChild<QWidget*>(QStringLiteral("FrameCli"));
    ASSERT_NE(lista, nullptr);
    for (const char* acao : {"act_pdf", "act_ficha"}) {
        auto* a = lista->findChild<QAction*>(QString::fromLatin1(acao));
        ASSERT_NE(a, nullptr) << acao;
        EXPECT_TRUE(a->isEnabled()) << acao;
    }
}

// The access row joins the user with the employee he is linked to by idfunc: the two flags come
// from funcionarios, while the login and the rights belong to the user.
TEST_F(AcessoTest, AccessRowCarriesTheLinkedEmployeesFlags)
{
    sql(QStringLiteral("insert into funcionarios (idfuncionario, empresa, nome, tecnico, vendedor) values (3, 1, 'JOSE', 'Sim', 'Não')"));
    usuario(10, QStringLiteral("JOSE"), QStringLiteral("SENHA"));
    sql(QStringLiteral("update usuarios set idfunc = 3, funcionario = 'JOSE' where idusuario = 10"));
    abre(QStringLiteral("JOSE"), QStringLiteral("SENHA"));
    EXPECT_EQ(DM->AcessoQuery.value(QStringLiteral("TECNICO")).toString(), QStringLiteral("Sim"));
    EXPECT_EQ(DM->AcessoQuery.value(QStringLiteral("VENDEDOR")).toString(), QStringLiteral("Não"));
    EXPECT_EQ(DM->AcessoQuery.value(QStringLiteral("LOGIN")).toString(), QStringLiteral("JOSE"));
    // 1 stands for allowed; a denied right reads 2, as the test of the reopened access row shows.
    EXPECT_EQ(DM->AcessoQuery.value(QStringLiteral("CAD_CLI")).toInt(), 1);
}

TEST_F(AcessoTest, CompanySwitchClosesTheClientListAndTheNextIsLaidOutForTheNewCompany)
{
    segundaEmpresa();
    // The extra field and the category belong to company 2 only, so finding either one tells which
    // company a list was laid out for.
    sql(QStringLiteral("insert into configcli (idconfigcli, empresa, campo1) values (2, 2, 'PLACA')"));
    sql(QStringLiteral("insert into grupofin (idgrupo, descricao, tipo, empresa) values (9, 'VIP', 'catc', 2)"));
    TPrincipalForm& w = abre();
    w.show();
    achar<QToolButton>(QStringLiteral("bt_cad_cli"))->click();
    auto* lista = w.findChild<ui::ListaFrame*>(QStringLiteral("FrameCli"));
    ASSERT_NE(lista, nullptr);
    assenta();
    // lista is captured by reference on purpose: once it is pointed at the second list further
    // down, the same function reads that one. A missing box gives an empty list.
    auto itens = [&lista](const char* nome) {
        QStringList t;
        auto* c = lista->findChild<QComboBox*>(QLatin1String(nome));
        for (int i = 0; c && i < c->count(); ++i)
            t << c->itemText(i);
        return t;
    };
    EXPECT_FALSE(itens("cb_pesquisa").contains(QStringLiteral("PLACA")));
    EXPECT_EQ(itens("cb_categoria"), QStringList{QStringLiteral("Todos")});

    dialogos.push_back([](QDialog& d) {
        // Row 1, the second in the grid, is the company being switched to.
        d.findChild<QTableWidget*>()->selectRow(1);
        d.findChild<QPushButton*>(QStringLiteral("bt_ok"))->click();
        return d.result();
    });
    w.alterar_empresa();
    // the list of company 1 is closed; the one opened now is laid out for company 2
    EXPECT_EQ(w.findChild<ui::ListaFrame*>(QStringLiteral("FrameCli")), nullptr);
    achar<QToolButton>(QStringLiteral("bt_cad_cli"))->click();
    lista = w.findChild<ui::ListaFrame*>(QStringLiteral("FrameCli"));
    ASSERT_NE(lista, nullptr);
    assenta();
    EXPECT_TRUE(itens("cb_pesquisa").contains(QStringLiteral("PLACA")));
    EXPECT_EQ(itens("cb_categoria"), (QStringList{QStringLiteral("Todos"), QStringLiteral("VIP")}));
    EXPECT_EQ(lista->grade()->titulo(17), QStringLiteral("PLACA"));
}

TEST(Direitos, EveryNamedColumnIsAColumnOfTheProfiles)
{
    for (const Direito& d : direitos::todos)
        EXPECT_NE(permissao(QString::fromLatin1(d.coluna)), nullptr) << d.coluna;
}

// A full commit closes every cursor, the access row too; the always-open rows come back for
// the user who is signed in and the company he chose, and his rights follow him.
TEST_F(AcessoTest, AccessRowReopensForTheSignedInUserAfterAFullCommit)
{
    segundaEmpresa();
    perfil(5, QStringLiteral("BALCAO"), {QStringLiteral("CAD_CLI")});
    usuario(10, QStringLiteral("JOSE"), QStringLiteral("SENHA"), QStringLiteral("BALCAO"));
    // The user signs in to company 2, not to the first one, so reopening the rows for a default
    // company would be noticed.
    abre(QStringLiteral("JOSE"), QStringLiteral("SENHA"), 2);
    ASSERT_EQ(DM->AcessoQuery.value(QStringLiteral("LOGIN")).toString(), QStringLiteral("JOSE"));

    // A full commit, in contrast to commitRetaining(), ends the cursors; the two checks that
    // follow make sure there is something to reopen.
    DM->Transaction().commit();
    EXPECT_FALSE(DM->AcessoQuery.isOpen());
    EXPECT_FALSE(DM->ConfigQuery.isOpen());
    DM->abre_tabelas();
    ASSERT_TRUE(DM->AcessoQuery.isOpen());
    ASSERT_FALSE(DM->AcessoQuery.eof());
    EXPECT_EQ(DM->AcessoQuery.value(QStringLiteral("LOGIN")).toString(), QStringLiteral("JOSE"));
    EXPECT_EQ(DM->AcessoQuery.value(QStringLiteral("IDUSUARIO")).toInt(), 10);
    EXPECT_EQ(DM->AcessoQuery.value(QStringLiteral("CAD_CLI")).toInt(), 2);
    EXPECT_EQ(DM->ConfigQuery.value(QStringLiteral("EMPRESA")).toInt(), 2);
    EXPECT_EQ(DM->ConfigQuery.value(QStringLiteral("LIMITEREG")).toInt(), 100);
    EXPECT_EQ(DM->empresa(), 2);
}

// Whoever signed in first, the next user's command bars show whole: a first login whose profile
// allows nothing but "Meu Menu" (no page, no button) leaves room for the administrator's buttons and
// captions, as a first login with every page does.
TEST_F(AcessoTest, EveryLoginShowsWholeBarsWhoeverSignedInBefore)
{
    // Denying every column known to permissoes() keeps the profile empty of rights even when new
    // ones are added.
    QStringList todas;
    for (const Permissao& p : permissoes())
        todas << QString::fromLatin1(p.coluna);
    perfil(10, QStringLiteral("SOMENTEMENU"), todas);
    usuario(10, QStringLiteral("BALCAO"), QStringLiteral("SENHA"), QStringLiteral("SOMENTEMENU"));
    for (const char* primeiro : {"BALCAO", "ADMIN"}) {
        SCOPED_TRACE(primeiro);
        abre(QString::fromLatin1(primeiro), std::strcmp(primeiro, "ADMIN") == 0 ? QStringLiteral("0629") : QStringLiteral("SENHA"));
        TPrincipalForm& principal = *programa->principal;
        principal.showMaximized();
        // Positions mean something only after the window is on screen with its final size.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&principal));
        logoffComo(QStringLiteral("ADMIN"), QStringLiteral("0629"));
        auto* pager = achar<QTabWidget>(QStringLiteral("AdvToolBarPagerPRINCIPAL"));
        ASSERT_TRUE(pager);
        int paginas = 0;
        for (int i = 0; i < pager->count(); ++i) {
            if (!pager->isTabVisible(i))
                continue;
            ++paginas;
            // A page gets its real layout once it is the current one, so each is selected before
            // it is measured.
            pager->setCurrentIndex(i);
            assenta();
            SCOPED_TRACE(pager->tabText(i).toStdString());
            // each button and caption of the page inside the bars' area, top to bottom
            auto* area = pager->widget(i)->findChild<QScrollArea*>();
            ASSERT_TRUE(area);
            QList<QWidget*> partes;
            for (QToolButton* b : area->widget()->findChildren<QToolButton*>())
                partes << b;
            for (QLabel* l : area->widget()->findChildren<QLabel*>())
                partes << l;
            for (QWidget* w : partes) {
                if (!w->isVisibleTo(area->widget()))
                    continue;
                // Rectangles are taken in the coordinates of the visible area. QRect::bottom() is
                // top + height - 1, so in an area 100 high the last allowed bottom is 99.
                const QRect r(w->mapTo(area->viewport(), QPoint()), w->size());
                EXPECT_GE(r.top(), 0) << w->objectName().toStdString();
                EXPECT_LE(r.bottom(), area->viewport()->height() - 1)
                    << w->objectName().toStdString() << " ends at " << r.bottom() << ", the area is " << area->viewport()->height()
                    << " high";
            }
        }
        // Hidden pages were skipped above; equality with the count shows that the administrator
        // had none.
        EXPECT_EQ(paginas, pager->count());
        principal.hide();
        // The old program is destroyed before the next is built. Assigning the new one directly
        // would have both alive for a moment.
        programa.reset();
        programa = std::make_unique<Programa>();
        ASSERT_TRUE(inicia_programa(*programa, {QStringLiteral("-sc")}));
    }
}
