/*
 * Signs users in and out through the real login dialog and checks what the main window, the
 * settings and the database hold afterwards. A test queues functions in dialogos, each of which
 * drives one dialog when it opens and returns its result; an empty queue afterwards shows that the
 * dialog did appear. Message boxes are collected in caixas, so a test that expects a box clears
 * the earlier ones first. A second connection checks what was committed. The last two fixtures
 * prepare stored passwords before the program starts, because the start itself changes them.
 */
#include "core/BuscaEmpresaForm.h"
#include "core/LoginForm.h"
#include "core/PrincipalForm.h"
#include "core/SchemaUpkeep.h"
#include "core/config.h"
#include "core/helpers.h"
#include "core/senhas.h"
#include "core/sessao.h"
#include "tests/core/PrincipalFixture.h"

#include <QDate>
#include <QPointer>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

using LoginTest = PrincipalTest;

namespace {
const QString kSenhaIncorreta = QStringLiteral("Senha incorreta.");
const QString kSemEmpresa = QStringLiteral("Usuário sem permissão pra acessar a empresa selecionada.");
} // namespace

// Follows one sign-in through everything it fills: the status panels, the company labels, the
// enabled buttons, the access and settings rows, the remembered choice and the access stamp.
TEST_F(LoginTest, RightPasswordSignsInAndHandsTheSessionToTheWindow)
{
    TPrincipalForm& w = abre(QStringLiteral("ADMIN"), QStringLiteral("0629"));
    EXPECT_TRUE(caixas.messages().isEmpty()) << caixas.texts().join(u'|').toStdString();
    EXPECT_FALSE(w.encerrado());

    EXPECT_EQ(painel(2), QStringLiteral("Usuário: ADMIN"));
    EXPECT_EQ(painel(3), QStringLiteral("1 - EMPRESA MODELO"));
    // the terminal's id, as support asks for it
    EXPECT_EQ(painel(1), QStringLiteral("ID: ") + serial_volume());
    EXPECT_EQ(serial_volume().size(), 8);
    EXPECT_EQ(achar<QLabel>(QStringLiteral("sLabel1"))->text(), QStringLiteral("1"));
    EXPECT_EQ(achar<QLabel>(QStringLiteral("lb_nome_empresa"))->text(), QStringLiteral("EMPRESA MODELO"));
    EXPECT_EQ(achar<QLineEdit>(QStringLiteral("sEdit1"))->text(), QStringLiteral("1 - EMPRESA MODELO"));
    EXPECT_TRUE(achar<QToolButton>(QStringLiteral("AdvShapeButton1"))->isEnabled());
    EXPECT_TRUE(achar<QToolButton>(QStringLiteral("sSpeedButton1"))->isEnabled());
    EXPECT_EQ(w.empresa(), 1);
    EXPECT_EQ(DM->empresa(), 1);

    // the access row: the user's columns and the profile's permissions
    EXPECT_EQ(DM->AcessoQuery.value(QStringLiteral("IDUSUARIO")).toInt(), 1);
    EXPECT_EQ(DM->AcessoQuery.value(QStringLiteral("LOGIN")).toString(), QStringLiteral("ADMIN"));
    EXPECT_EQ(DM->AcessoQuery.value(QStringLiteral("CAD_CLI")).toInt(), 1);
    EXPECT_EQ(DM->AcessoQuery.value(QStringLiteral("DESCRICAO")).toString(), QStringLiteral("ADMINISTRADOR"));
    // Only the presence of the column is checked; its value is left open.
    EXPECT_GE(DM->AcessoQuery.columnIndex(QStringLiteral("TECNICO")), 0);
    EXPECT_EQ(DM->ConfigQuery.value(QStringLiteral("EMPRESA")).toInt(), 1);
    EXPECT_EQ(DM->ConfigCliQuery.value(QStringLiteral("EMPRESA")).toInt(), 1);

    // the choice is remembered and the access stamped, committed for the other terminals
    EXPECT_EQ(ini::IniFile::value(config(), QStringLiteral("GERAL"), QStringLiteral("login_usuario")), QStringLiteral("1"));
    EXPECT_EQ(ini::IniFile::value(config(), QStringLiteral("GERAL"), QStringLiteral("login_empresa")), QStringLiteral("1"));
    // A separate connection does not see uncommitted work, so finding the stamp there proves the
    // commit.
    auto outro = segundoTerminal();
    const QString stamp = db::scalar(*outro, QStringLiteral("select ultimoacesso from usuarios where idusuario = 1")).toString();
    EXPECT_TRUE(stamp.startsWith(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" - ")))
        << stamp.toStdString();
    // Ten characters of date and three of separator leave five for the time.
    EXPECT_EQ(stamp.size(), 18);
}

TEST_F(LoginTest, WrongOrEmptyPasswordIsRefusedAndNothingIsWritten)
{
    usuario(2, QStringLiteral("SEMSENHA"), QString());
    // Kept to show at the end that refused attempts did not rewrite the stored password either.
    const QString guardada = valor(QStringLiteral("select senha from usuarios where idusuario = 1")).toString();
    struct Caso { const char* login; const char* senha; };
    // The cases are a wrong password, an empty one, an empty one for a user who has none stored,
    // and the right one with an extra character. The third matters most: an empty entry must not
    // match an empty column.
    for (const Caso c : {Caso{"ADMIN", "1234"}, Caso{"ADMIN", ""}, Caso{"SEMSENHA", ""}, Caso{"ADMIN", "06299"}}) {
        SCOPED_TRACE(std::string(c.login) + "/" + c.senha);
        caixas.clear();
        // The lambda captures by reference, which holds because the dialog opens inside
        // abre_principal, within the same pass of the loop.
        dialogos.push_back([&](QDialog& d) {
            EXPECT_EQ(entra(d, QString::fromLatin1(c.login), QString::fromLatin1(c.senha)), int(QDialog::Rejected));
            EXPECT_EQ(caixas.texts(), QStringList{kSenhaIncorreta});
            // A failed EXPECT does not stop the function, so the index is guarded against an empty
            // list.
            if (!caixas.messages().isEmpty()) {
                EXPECT_EQ(caixas.messages()[0].title, QStringLiteral("ATENÇÃO"));
                EXPECT_EQ(caixas.messages()[0].icon, ui::Icon::Error);
            }
            // the dialog stays open with what was typed
            EXPECT_EQ(d.findChild<QLineEdit*>(QStringLiteral("CurvyEdit2"))->text(), QString::fromLatin1(c.senha));
            d.findChild<QPushButton*>(QStringLiteral("bt_fechar"))->click();
            return d.result();
        });
        // "Fechar Sistema" ends the program: no window, the database let go
        EXPECT_FALSE(abre_principal(*programa));
        EXPECT_TRUE(programa->principal->encerrado());
        EXPECT_FALSE(DM->Database.connected());
        // Leaving through the login disconnected the database. The next pass and the queries after
        // the loop need it again.
        DM->Database.connect(params());
    }
    // contains tells a missing entry from an empty one: the choice must not have been written at
    // all.
    EXPECT_FALSE(ini::IniFile(config()).contains(QStringLiteral("geral"), QStringLiteral("login_usuario")));
    EXPECT_TRUE(valor(QStringLiteral("select ultimoacesso from usuarios where idusuario = 1")).isNull());
    EXPECT_EQ(valor(QStringLiteral("select senha from usuarios where idusuario = 1")).toString(), guardada);
}

TEST_F(LoginTest, RestrictedUserIsRefusedAnotherCompanyBeforeThePasswordIsTested)
{
    segundaEmpresa();
    // The last two arguments restrict the user, 1 meaning yes, to company 2.
    usuario(2, QStringLiteral("MARIA"), QStringLiteral("SEGREDO"), QStringLiteral("ADMINISTRADOR"), 1, 2);
    dialogos.push_back([&](QDialog& d) {
        // company 1 is refused even with the right password, and with a wrong one the same box comes
        EXPECT_EQ(entra(d, QStringLiteral("MARIA"), QStringLiteral("SEGREDO"), 1), int(QDialog::Rejected));
        EXPECT_EQ(entra(d, QStringLiteral("MARIA"), QStringLiteral("ERRADA"), 1), int(QDialog::Rejected));
        EXPECT_EQ(caixas.texts(), (QStringList{kSemEmpresa, kSemEmpresa}));
        EXPECT_EQ(caixas.messages()[0].icon, ui::Icon::Error);
        caixas.clear();
        // her own company lets her in; the edit turns what she types into upper case
        return entra(d, QStringLiteral("MARIA"), QStringLiteral("segredo"), 2);
    });
    ASSERT_TRUE(abre_principal(*programa));
    TPrincipalForm& w = *programa->principal;
    EXPECT_TRUE(caixas.messages().isEmpty());
    EXPECT_EQ(w.empresa(), 2);
    // The second company has a limit of 100 and the first one of 500, so this value tells which
    // settings row is open.
    EXPECT_EQ(DM->ConfigQuery.value(QStringLiteral("LIMITEREG")).toInt(), 100);
    // the company switch is closed to her, by its button and by F1
    EXPECT_FALSE(achar<QToolButton>(QStringLiteral("sSpeedButton1"))->isEnabled());
    QTest::keyClick(&w, Qt::Key_F1);
    EXPECT_TRUE(dialogos.empty());
    EXPECT_EQ(w.empresa(), 2);
    // and the switch itself refuses her, should anything else call it
    EXPECT_FALSE(troca_empresa(1));
    EXPECT_EQ(DM->empresa(), 2);
}

// Switches to company 2 by F1 and back by the button. The settings rows, labels and company panel
// must follow, while the access row and user panel stay with the user who signed in.
TEST_F(LoginTest, CompanySwitchChangesTheSettingsRowsButNotTheUser)
{
    segundaEmpresa();
    TPrincipalForm& w = abre();
    EXPECT_EQ(DM->ConfigQuery.value(QStringLiteral("LIMITEREG")).toInt(), 500);

    dialogos.push_back([](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Selecionar Empresa"));
        auto* g = d.findChild<QTableWidget*>();
        EXPECT_EQ(g->rowCount(), 2);
        EXPECT_EQ(g->horizontalHeaderItem(1)->text(), QStringLiteral("Razão Social"));
        // The grid shows the CNPJ with its punctuation.
        EXPECT_EQ(g->item(1, 2)->text(), QStringLiteral("11.222.333/0001-81"));
        // Rows count from 0, so row 1 is the second company.
        g->selectRow(1);
        d.findChild<QPushButton*>(QStringLiteral("bt_ok"))->click();
        return d.result();
    });
    // The key is sent to a combo box inside the window, which shows that F1 works wherever the
    // focus is.
    QTest::keyClick(achar<QComboBox>(QStringLiteral("sComboBox1")), Qt::Key_F1); // the window sees the key first
    EXPECT_TRUE(dialogos.empty());
    EXPECT_EQ(DM->empresa(), 2);
    EXPECT_EQ(DM->ConfigQuery.value(QStringLiteral("EMPRESA")).toInt(), 2);
    EXPECT_EQ(DM->ConfigQuery.value(QStringLiteral("LIMITEREG")).toInt(), 100);
    EXPECT_EQ(achar<QLabel>(QStringLiteral("sLabel1"))->text(), QStringLiteral("2"));
    EXPECT_EQ(w.nome_empresa(), QStringLiteral("SEGUNDA LTDA"));
    EXPECT_EQ(painel(3), QStringLiteral("2 - SEGUNDA LTDA"));
    EXPECT_EQ(painel(2), QStringLiteral("Usuário: ADMIN"));
    EXPECT_EQ(DM->AcessoQuery.value(QStringLiteral("IDUSUARIO")).toInt(), 1);
    // the remembered company is the login's business, not the switch's
    EXPECT_EQ(ini::IniFile::value(config(), QStringLiteral("geral"), QStringLiteral("login_empresa")), QStringLiteral("1"));

    // double-clicking a row is "OK"
    dialogos.push_back([](QDialog& d) {
        auto* g = d.findChild<QTableWidget*>();
        g->setCurrentCell(0, 1);
        // The signal is emitted by hand in place of a mouse double click, so the current cell has
        // to be set first, as a real click would have done.
        Q_EMIT g->cellDoubleClicked(0, 1);
        return d.result();
    });
    achar<QToolButton>(QStringLiteral("sSpeedButton1"))->click();
    EXPECT_EQ(DM->ConfigQuery.value(QStringLiteral("LIMITEREG")).toInt(), 500);
    EXPECT_EQ(painel(3), QStringLiteral("1 - EMPRESA MODELO"));
}

TEST_F(LoginTest, LogOffAndOnAsAnotherUser)
{
    segundaEmpresa();
    // The list names what the profile denies: CAD_CLI reads 2 for its user further down, where the
    // administrator's reads 1.
    perfil(2, QStringLiteral("BALCAO"), {QStringLiteral("CAD_CLI")});
    usuario(2, QStringLiteral("JOAO"), QStringLiteral("4321"), QStringLiteral("BALCAO"), 1, 2);
    // The tabs are registered through this hook, which has to be set before abre() starts the
    // window.
    telasDoTeste = [] {
        telas::registra_aba(QStringLiteral("Clientes"), [] { return new QLabel(QStringLiteral("clientes")); },
                            QStringLiteral("CAD_CLI"));
        telas::registra_aba(QStringLiteral("Serviços"), [] { return new QLabel(QStringLiteral("servicos")); },
                            QStringLiteral("CAD_SERV"));
    };
    TPrincipalForm& w = abre();
    ASSERT_NE(w.abre_aba(QStringLiteral("Clientes")), nullptr);
    // A QPointer turns null when its widget is destroyed, which later proves that the tab was
    // deleted and not just hidden.
    QPointer<QWidget> servicos = w.abre_aba(QStringLiteral("Serviços"));
    auto* abas = achar<QTabWidget>(QStringLiteral("sPageControl1"));
    // The two tabs opened here and the one that is always present, which is also the one left
    // after the log-off.
    ASSERT_EQ(abas->count(), 3);

    // F12: JOAO, restricted to company 2, whose profile denies the clients
    dialogos.push_back(login(QStringLiteral("JOAO"), QStringLiteral("4321"), 2));
    QTest::keyClick(&w, Qt::Key_F12);
    EXPECT_TRUE(dialogos.empty());
    EXPECT_EQ(painel(2), QStringLiteral("Usuário: JOAO"));
    EXPECT_EQ(painel(3), QStringLiteral("2 - SEGUNDA LTDA"));
    EXPECT_EQ(DM->AcessoQuery.value(QStringLiteral("CAD_CLI")).toInt(), 2);
    EXPECT_EQ(DM->ConfigQuery.value(QStringLiteral("EMPRESA")).toInt(), 2);
    EXPECT_FALSE(achar<QToolButton>(QStringLiteral("sSpeedButton1"))->isEnabled());
    // ADMIN's lists of company 1 are gone; what he opens now is made for him
    ASSERT_EQ(abas->count(), 1);
    EXPECT_TRUE(servicos.isNull());
    // The registered function makes a new widget, since the old one went with the previous user's
    // tabs.
    EXPECT_NE(w.abre_aba(QStringLiteral("Serviços")), nullptr);
    // and he cannot open the denied one
    caixas.clear();
    EXPECT_EQ(w.abre_aba(QStringLiteral("Clientes")), nullptr);
    EXPECT_EQ(caixas.texts(), QStringList{QStringLiteral("Sem permissão de acesso.")});
    // The fixed tab and Serviços: the refused tab adds nothing.
    EXPECT_EQ(abas->count(), 2);

    // "Logoff [F12]" back to ADMIN: the switch opens again
    dialogos.push_back(login(QStringLiteral("ADMIN"), QStringLiteral("0629"), 1));
    achar<QToolButton>(QStringLiteral("bt_meumenu_logoff"))->click();
    EXPECT_EQ(painel(2), QStringLiteral("Usuário: ADMIN"));
    EXPECT_TRUE(achar<QToolButton>(QStringLiteral("sSpeedButton1"))->isEnabled());
    // Each sign-in overwrites the remembered user, so it is the administrator again and not user
    // 2.
    EXPECT_EQ(ini::IniFile::value(config(), QStringLiteral("geral"), QStringLiteral("login_usuario")), QStringLiteral("1"));

    // "Fechar Sistema" at a log-off ends the program without asking
    caixas.clear();
    // The window must be visible beforehand, or finding it hidden afterwards would prove nothing.
    w.show();
    dialogos.push_back(fechaSistema());
    EXPECT_FALSE(w.login_logoff());
    EXPECT_TRUE(caixas.messages().isEmpty());
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(DM->Database.connected());
}

// Follows a password stored as plain text through two logins. The first, typed in lower case,
// succeeds and replaces the text by a hash; the second is checked against that hash and must not
// write it again.
TEST_F(LoginTest, PlainTextPasswordLogsInOnceAndIsStoredHashed)
{
    usuario(2, QStringLiteral("ANTIGO"), QStringLiteral("ABC123"));
    abre(QStringLiteral("ANTIGO"), QStringLiteral("abc123"));
    const QString guardada = valor(QStringLiteral("select senha from usuarios where idusuario = 2")).toString();
    EXPECT_TRUE(guardada.startsWith(QStringLiteral("pbkdf2_sha256$"))) << guardada.toStdString();
    EXPECT_FALSE(guardada.contains(QStringLiteral("ABC123")));
    EXPECT_FALSE(senha_em_texto(guardada));
    // committed at once
    auto outro = segundoTerminal();
    EXPECT_EQ(db::scalar(*outro, QStringLiteral("select senha from usuarios where idusuario = 2")).toString(), guardada);

    // the next login checks the hash, which is kept as it is
    TPrincipalForm& w = *programa->principal;
    // The wrong attempt comes first in the same dialog, so the hash is seen to refuse as well as
    // to accept.
    dialogos.push_back([](QDialog& d) {
        EXPECT_EQ(entra(d, QStringLiteral("ANTIGO"), QStringLiteral("ABC124")), int(QDialog::Rejected));
        return entra(d, QStringLiteral("ANTIGO"), QStringLiteral("ABC123"));
    });
    EXPECT_TRUE(w.login_logoff());
    EXPECT_EQ(caixas.texts(), QStringList{kSenhaIncorreta});
    // The same text as after the first login, so checking a hash does not replace it.
    EXPECT_EQ(valor(QStringLiteral("select senha from usuarios where idusuario = 2")).toString(), guardada);
}

TEST_F(LoginTest, DialogPreselectsTheRememberedChoiceAndHintsTheInitialPassword)
{
    segundaEmpresa();
    usuario(2, QStringLiteral("JOAO"), QStringLiteral("4321"), QStringLiteral("ADMINISTRADOR"), 2, 0,
            QStringLiteral("ano do casamento"));
    // Builds a new dialog for each state, because the remembered choice and the initial password
    // are changed between the calls. The dialog is destroyed when the function returns.
    auto abreLogin = [&](const std::function<void(TLoginForm&)>& f) {
        TLoginForm d;
        f(d);
    };
    auto combo = [](QDialog& d, const char* n) { return d.findChild<QComboBox*>(QLatin1String(n)); };
    // The dialog is mostly not shown here, and isVisible() is false for any child of a hidden
    // window. Hence the checks use isVisibleTo, which tells whether the label would appear along
    // with its dialog.
    auto dica = [](QDialog& d) { return d.findChild<QLabel*>(QStringLiteral("lb_senha")); };

    // nothing remembered: nobody chosen, no hint
    abreLogin([&](TLoginForm& d) {
        EXPECT_EQ(combo(d, "sDBLookupComboBox2")->currentIndex(), -1);
        EXPECT_FALSE(dica(d)->isVisibleTo(&d));
        EXPECT_EQ(combo(d, "sDBLookupComboBox2")->count(), 2);
        EXPECT_EQ(combo(d, "sDBLookupComboBox1")->itemText(1), QStringLiteral("SEGUNDA LTDA"));
    });

    // User and company are remembered separately: the administrator with company 2 is a valid
    // pair, as that user is not restricted.
    ini(QStringLiteral("login_usuario"), QStringLiteral("1"));
    ini(QStringLiteral("login_empresa"), QStringLiteral("2"));
    abreLogin([&](TLoginForm& d) {
        EXPECT_EQ(combo(d, "sDBLookupComboBox2")->currentText(), QStringLiteral("ADMIN"));
        EXPECT_EQ(combo(d, "sDBLookupComboBox1")->currentData().toInt(), 2);
        ASSERT_TRUE(dica(d)->isVisibleTo(&d));
        EXPECT_EQ(dica(d)->text(), QStringLiteral("Senha Inicial: 0629\nAltere para sua segurança"));
        // "Lembrete de Senha" tells the chosen user's hint
        combo(d, "sDBLookupComboBox2")->setCurrentIndex(combo(d, "sDBLookupComboBox2")->findText(QStringLiteral("JOAO")));
        d.findChild<QPushButton*>(QStringLiteral("bt_lembrete"))->click();
        ASSERT_EQ(caixas.messages().size(), 1);
        EXPECT_EQ(caixas.messages()[0].text, QStringLiteral("ano do casamento"));
        EXPECT_EQ(caixas.messages()[0].title, QStringLiteral("Dica de Senha"));
        // Escape and closing the window do not leave the login
        d.show();
        // Escape normally rejects a QDialog, and close() returns false when the close event is
        // ignored. Both ways out must be blocked, leaving the dialog's own buttons.
        QTest::keyClick(&d, Qt::Key_Escape);
        EXPECT_TRUE(d.isVisible());
        EXPECT_FALSE(d.close());
        EXPECT_TRUE(d.isVisible());
    });

    // the hint follows the initial password, also once it is hashed, and the setting that names it
    sql(QStringLiteral("update usuarios set senha = :s where idusuario = 1"), {{QStringLiteral("s"), hash_senha(QStringLiteral("0629"))}});
    abreLogin([&](TLoginForm& d) { EXPECT_TRUE(dica(d)->isVisibleTo(&d)); });
    // With another initial password set, the administrator's unchanged one no longer counts as
    // initial, so the hint has to go.
    ini(QStringLiteral("senha_inicial"), QStringLiteral("9999"));
    abreLogin([&](TLoginForm& d) { EXPECT_FALSE(dica(d)->isVisibleTo(&d)); });
    ini(QStringLiteral("login_usuario"), QStringLiteral("2"));
    // The user's password now equals the configured initial one, so the hint returns, and its text
    // shows the configured value and not the built-in one.
    sql(QStringLiteral("update usuarios set senha = '9999' where idusuario = 2"));
    abreLogin([&](TLoginForm& d) {
        ASSERT_TRUE(dica(d)->isVisibleTo(&d));
        EXPECT_EQ(dica(d)->text(), QStringLiteral("Senha Inicial: 9999\nAltere para sua segurança"));
    });
}

// Return in the password edit must do the work of the OK button. The function returns d.result(),
// so the window opens only if the key itself ended the dialog with success.
TEST_F(LoginTest, EnterInThePasswordEditSignsIn)
{
    dialogos.push_back([](QDialog& d) {
        auto* usr = d.findChild<QComboBox*>(QStringLiteral("sDBLookupComboBox2"));
        usr->setCurrentIndex(usr->findText(QStringLiteral("ADMIN")));
        auto* edit = d.findChild<QLineEdit*>(QStringLiteral("CurvyEdit2"));
        QTest::keyClicks(edit, QStringLiteral("0629"));
        QTest::keyClick(edit, Qt::Key_Return);
        return d.result();
    });
    EXPECT_TRUE(abre_principal(*programa));
    EXPECT_EQ(painel(2), QStringLiteral("Usuário: ADMIN"));
}

TEST_F(LoginTest, HintFollowsTheUserChosenNowAndAMissingCompanyIsNotChosen)
{
    usuario(2, QStringLiteral("JOAO"), QStringLiteral("4321"));
    // Stored as a hash from the start, so the hint must come from checking the initial password
    // against it and not from comparing texts.
    usuario(3, QStringLiteral("NOVO"), hash_senha(QStringLiteral("0629")));
    ini(QStringLiteral("login_usuario"), QStringLiteral("2"));
    ini(QStringLiteral("login_empresa"), QStringLiteral("7")); // a company that is gone
    TLoginForm d;
    auto* usuarios = d.findChild<QComboBox*>(QStringLiteral("sDBLookupComboBox2"));
    auto* dica = d.findChild<QLabel*>(QStringLiteral("lb_senha"));
    // No row matches the remembered company, so nothing is selected; falling back to the first
    // company would sign the user in to one not chosen.
    EXPECT_EQ(d.findChild<QComboBox*>(QStringLiteral("sDBLookupComboBox1"))->currentIndex(), -1);
    EXPECT_EQ(usuarios->currentText(), QStringLiteral("JOAO"));

    struct Caso { const char* login; bool dica; };
    // The user without the hint comes again after one who has it, because the label must also
    // disappear when the choice changes.
    for (const Caso c : {Caso{"JOAO", false}, Caso{"ADMIN", true}, Caso{"JOAO", false}, Caso{"NOVO", true}}) {
        SCOPED_TRACE(c.login);
        usuarios->setCurrentIndex(usuarios->findText(QString::fromLatin1(c.login)));
        EXPECT_EQ(dica->isVisibleTo(&d), c.dica);
        if (c.dica) {
            EXPECT_EQ(dica->text(), QStringLiteral("Senha Inicial: 0629\nAltere para sua segurança"));
        }
    }
    EXPECT_TRUE(caixas.messages().isEmpty());
}

// Behind the login of a log-off, the previous user's lists must be out of sight, yet the tool bars
// must not change height.
TEST_F(LoginTest, LogOffHidesTheTabAreaUntilSomeoneSignsInAndThenClosesTheTabs)
{
    telasDoTeste = [] { telas::registra_aba(QStringLiteral("Clientes"), [] { return new QLabel(QStringLiteral("clientes")); }); };
    TPrincipalForm& w = abre();
    w.show();
    QWidget* lista = w.abre_aba(QStringLiteral("Clientes"));
    auto* abas = achar<QTabWidget>(QStringLiteral("sPageControl1"));
    ASSERT_TRUE(lista && abas->isVisible());

    w.resize(1366, 768);
    assenta();
    auto* pager = achar<QWidget>(QStringLiteral("AdvToolBarPagerPRINCIPAL"));
    // Measured at the final size and after the layout has settled, as the reference for the height
    // seen behind the dialog.
    const int altura = pager->height();
    bool escondida = false;
    int alturaAtras = 0;
    // The state can only be seen while the login is open, so it is copied to local variables and
    // checked afterwards. They start as false and 0, so a dialog that never opened makes the test
    // fail.
    dialogos.push_back([&](QDialog& d) {
        assenta();
        escondida = !abas->isVisible() && !lista->isVisible();
        alturaAtras = pager->height();
        return entra(d, QStringLiteral("ADMIN"), QStringLiteral("0629"));
    });
    EXPECT_TRUE(w.login_logoff());
    EXPECT_TRUE(escondida);
    EXPECT_EQ(alturaAtras, altura) << "the tool bars keep their height behind the log-in";
    EXPECT_TRUE(abas->isVisible());
    // Signing in as the same user closes the lists too: only the fixed tab is left.
    EXPECT_EQ(abas->count(), 1);
}

// A database of the earlier version: the password kept as text of 20, and users kept without
// one, who could never enter. Its first start gives them the initial password, so they enter
// with it and are asked to change it; a user with a password keeps it.
class LoginBancoAntigoTest : public PrincipalTest
{
protected:
    void SetUp() override
    {
        // Calls the database fixture directly and bypasses PrincipalTest::SetUp, because the table
        // has to be altered before the program starts.
        DbTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be
        // tested here before going on.
        if (HasFatalFailure())
            return;
        // as the earlier version made the column
        for (const char* s : {"ALTER TABLE USUARIOS ADD SENHA_ANTIGA VARCHAR(20)", "ALTER TABLE USUARIOS DROP SENHA",
                              "ALTER TABLE USUARIOS ALTER SENHA_ANTIGA TO SENHA"})
            db.executeImmediate(QString::fromLatin1(s));
        // The new column must be committed before the statements below can use it.
        db.transaction().commit();
        for (const char* s : {"update usuarios set senha = '' where idusuario = 1",
                              "insert into usuarios (idusuario, login, senha, perfilacesso, restringeempr) values (2, 'CAIXA', null, 'ADMINISTRADOR', 2)",
                              "insert into usuarios (idusuario, login, senha, perfilacesso, restringeempr) values (3, 'GERENTE', '4321', 'ADMINISTRADOR', 2)"})
            db::execute(db, QString::fromLatin1(s));
        // brought forward by a start of the version before this one
        db::execute(db, QStringLiteral("update or insert into nivelestrutura (id, nivel) values (1, :n) matching (id)"),
                    {{QStringLiteral("n"), NIVEL_ESTRUTURA - 1}});
        db.transaction().commit();
        // The fixture's own connection is closed before the program opens the database by the path
        // written in the settings.
        db.disconnect();
        define_pasta_programa(pasta());
        ini::IniFile::setValue(config(), QStringLiteral("geral"), QStringLiteral("base"), path);
        ini(QStringLiteral("login_usuario"), QStringLiteral("1"));
        // No waiting for the splash window.
        duracao_splash_ms() = 0;
        programa = std::make_unique<Programa>();
        ASSERT_TRUE(inicia_programa(*programa, {}));
        EXPECT_TRUE(caixas.messages().isEmpty()) << caixas.texts().join(u'|').toStdString();
    }
};

TEST_F(LoginBancoAntigoTest, UsersWithoutAPasswordEnterWithTheInitialOne)
{
    struct Caso
    {
        const char* login;
        const char* senha;
        bool dica; // "Senha Inicial: 0629" shown while the user is chosen
    };
    // The administrator's password was emptied and CAIXA's is null; both count as having none.
    // GERENTE had one and must get no hint.
    for (const Caso c : {Caso{"ADMIN", "0629", true}, Caso{"CAIXA", "0629", true}, Caso{"GERENTE", "4321", false}}) {
        SCOPED_TRACE(c.login);
        dialogos.push_back([&](QDialog& d) {
            auto* usr = d.findChild<QComboBox*>(QStringLiteral("sDBLookupComboBox2"));
            usr->setCurrentIndex(usr->findText(QString::fromLatin1(c.login)));
            auto* dica = d.findChild<QLabel*>(QStringLiteral("lb_senha"));
            EXPECT_EQ(dica->isVisibleTo(&d), c.dica);
            if (c.dica)
                EXPECT_EQ(dica->text(), QStringLiteral("Senha Inicial: 0629\nAltere para sua segurança"));
            return entra(d, QString::fromLatin1(c.login), QString::fromLatin1(c.senha));
        });
        // Only the first user opens the main window. Later ones take over the same window through
        // a log-off, so it must not be opened twice.
        if (!programa->principal) {
            EXPECT_TRUE(abre_principal(*programa));
        } else {
            // F12: the next user signs in
            QTest::keyClick(programa->principal.get(), Qt::Key_F12);
        }
        EXPECT_TRUE(dialogos.empty());
        EXPECT_TRUE(caixas.messages().isEmpty()) << caixas.texts().join(u'|').toStdString();
        EXPECT_EQ(painel(2), QStringLiteral("Usuário: ") + QString::fromLatin1(c.login));
    }
    // every password is a hash now, the gerente's still his own
    EXPECT_EQ(valor(QStringLiteral("select count(*) from usuarios where senha starting with 'pbkdf2_sha256$'")).toInt(), 3);
    // A count of hashes alone would not show that this user kept the old password, so it is
    // checked against the stored hash.
    EXPECT_TRUE(senha_confere(QStringLiteral("4321"), valor(QStringLiteral("select senha from usuarios where idusuario = 3")).toString()));
}

// Passwords written as typed by a statement typed by hand, on a database this version brought
// forward already: a start beside another computer leaves them, the login and the manager's check
// reading them as they are, and the next start with no one else there keeps only their hashes.
class SenhaDigitadaTest : public PrincipalTest
{
protected:
    // Unlike the fixture above, the structure level is left as it is, so the passwords have to be
    // found without an upgrade step. The program is not started here, since the test decides who
    // else is connected at that moment.
    void SetUp() override
    {
        DbTest::SetUp();
        if (HasFatalFailure())
            return;
        for (const char* s : {"update usuarios set senha = 'SEGREDO' where idusuario = 1",
                              "insert into usuarios (idusuario, login, senha, perfilacesso, restringeempr) values (2, 'CAIXA', '4321', 'ADMINISTRADOR', 2)",
                              "update config set senhamaster = 'G3r3nte' where empresa = 1"})
            db::execute(db, QString::fromLatin1(s));
        db.transaction().commit();
        db.disconnect();
        define_pasta_programa(pasta());
        ini::IniFile::setValue(config(), QStringLiteral("geral"), QStringLiteral("base"), path);
        duracao_splash_ms() = 0;
    }
    // The splash time is held in one place for the whole process, so it is set back for the tests
    // that run afterwards.
    void TearDown() override
    {
        PrincipalTest::TearDown();
        duracao_splash_ms() = 3000;
    }
    void inicia()
    {
        // The old program is destroyed first. Assigning the new one directly would build it while
        // the old one still existed.
        programa.reset();
        programa = std::make_unique<Programa>();
        ASSERT_TRUE(inicia_programa(*programa, {}));
        EXPECT_TRUE(caixas.messages().isEmpty()) << caixas.texts().join(u'|').toStdString();
        // No one signs in through the window here, so the company's rows are opened by hand for
        // config::senha_master().
        DM->abre_empresa(1);
    }
    // Returns the stored passwords of both users and the manager's, sorted by text so that the
    // comparison does not depend on row order. "union all" keeps equal values, and the column is
    // read as "S" because Firebird turns an unquoted alias into upper case.
    QStringList guardadas()
    {
        QStringList r;
        for (const QVariantMap& l : db::le_linhas(DM->Database, QStringLiteral("select senha as s from usuarios union all"
                                                                               " select senhamaster from config order by 1"), {}))
            r << l.value(QStringLiteral("S")).toString();
        return r;
    }
};

TEST_F(SenhaDigitadaTest, ALaterStartAloneKeepsOnlyTheHashesOfPasswordsTypedInByHand)
{
    {
        // The second connection lasts until the end of this block, so it is open during the first
        // start and gone before the second.
        auto outro = segundoTerminal();
        inicia();
        // Read before the login below, because signing in with a plain text password stores its
        // hash.
        EXPECT_EQ(guardadas(), (QStringList{QStringLiteral("4321"), QStringLiteral("G3r3nte"), QStringLiteral("SEGREDO")}))
            << "another computer has the system open";
        EXPECT_TRUE(senha_gerente_confere(QStringLiteral("G3r3nte"), config::senha_master()));
        EXPECT_EQ(efetua_login(2, 1, QStringLiteral("4321")), ResultadoLogin::Ok);
    }
    // Now the program is alone on the database, and this start must replace what is still plain
    // text.
    inicia();
    for (const QString& s : guardadas())
        EXPECT_TRUE(s.startsWith(QStringLiteral("pbkdf2_sha256$"))) << s.toStdString();
    for (auto [id, senha] : {std::pair{1, "segredo"}, {2, "4321"}})
        EXPECT_EQ(efetua_login(id, 1, QString::fromLatin1(senha)), ResultadoLogin::Ok) << senha;
    EXPECT_TRUE(senha_gerente_confere(QStringLiteral("G3r3nte"), config::senha_master()));
    // The manager's password is case-sensitive, whereas efetua_login just accepted a user's
    // password typed in lower case.
    EXPECT_FALSE(senha_gerente_confere(QStringLiteral("g3r3nte"), config::senha_master()));
}
