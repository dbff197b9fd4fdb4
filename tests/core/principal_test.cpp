#include "core/LoginForm.h"
#include "core/PrincipalForm.h"
#include "core/configuracoes/ConfigFinForm.h"
#include "core/externos.h"
#include "core/helpers.h"
#include "platform/ui/ListaFrame.h"
#include "registries/patrimonio/CadPatrimonioForm.h"
#include "stock/cotacao/FrameCotacao.h"
#include "tests/core/PrincipalFixture.h"
#include "tests/support/Espera.h"
#include "tests/support/QtText.h"

#include <QAction>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QApplication>
#include <QTabBar>
#include <QTabWidget>
#include <QPointer>
#include <map>
#include <QTableWidget>
#include <QTimer>
#include <functional>
#include <QToolButton>

namespace {
// A report dialog of the shape the launcher fills: the company it is handed goes into its
// company boxes.
class RelatorioTeste : public QDialog, public telas::RecebeEmpresa
{
public:
    // The object names are the contract with the launcher and the tests: sEdit1 and sEdit2 take
    // the company, sEdit3 is expected to be hidden and sEdit7 to hold a title in one report, and
    // sLabel1 receives the row type of a list.
    explicit RelatorioTeste(QWidget* pai) : QDialog(pai)
    {
        setObjectName(QStringLiteral("RelatorioTeste"));
        for (const char* n : {"sEdit1", "sEdit2", "sEdit3", "sEdit4", "sEdit7"})
            (new QLineEdit(this))->setObjectName(QLatin1String(n));
        (new QLabel(this))->setObjectName(QStringLiteral("sLabel1"));
    }
    void defineEmpresa(int id, const QString& nome) override
    {
        // The constructor creates both boxes under these names, so the lookups find them; renaming
        // one there would leave a null pointer here.
        findChild<QLineEdit*>(QStringLiteral("sEdit1"))->setText(QString::number(id));
        findChild<QLineEdit*>(QStringLiteral("sEdit2"))->setText(nome);
    }
};

QString le(const QString& arquivo)
{
    // A file that cannot be opened and one with only blanks both give an empty string, so a caller
    // expecting empty text must check separately that the file exists. Trimming drops the newline
    // that echo adds.
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QString();
}

// Waits for the file an outside program writes (whole: the script renames it into place).
QString espera_arquivo(const QString& arquivo)
{
    espera::ate([&] { return QFile::exists(arquivo); }, "the outside program to write " + arquivo.toStdString());
    return le(arquivo);
}

// A shell script standing in for an outside program: writes its arguments into `saida`.
void script(const QString& caminho, const QString& saida)
{
    QDir().mkpath(QFileInfo(caminho).path());
    QFile f(caminho);
    // A failed ASSERT leaves only this helper, not the calling test, which would then fail later
    // while waiting for the output.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The text goes to a .tmp name and is then moved, so the final name appears only with its
    // whole content. The arguments end up on one line, separated by single blanks.
    f.write(QStringLiteral("#!/bin/sh\necho \"$@\" > '%1.tmp' && mv '%1.tmp' '%1'\n").arg(saida).toUtf8());
    // Closing flushes the buffered text, so the script is complete before anything can start it.
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}
} // namespace

TEST_F(PrincipalTest, TabOpenedTwiceIsOneTabAndClosingMakesAFreshOne)
{
    // Counts how often a list is built, which tells a tab brought back to front from one created
    // again.
    int criadas = 0;
    telasDoTeste = [&criadas] {
        for (const char* t : {"Clientes", "CLIENTES", "Clientes "})
            telas::registra_aba(QString::fromUtf8(t), [&criadas] {
                ++criadas;
                return new QLabel(QStringLiteral("lista"));
            });
    };
    TPrincipalForm& w = abre();
    auto* abas = achar<QTabWidget>(QStringLiteral("sPageControl1"));
    ASSERT_EQ(abas->count(), 1);
    EXPECT_EQ(abas->tabText(0), QStringLiteral("Principal"));
    // A missing button on the home tab means the user is offered no way to close it.
    EXPECT_EQ(abas->tabBar()->tabButton(0, QTabBar::RightSide), nullptr);

    // through the button, then through the opener
    auto* bt = achar<QToolButton>(QStringLiteral("bt_cad_cli"));
    ASSERT_TRUE(bt->isEnabled());
    bt->click();
    ASSERT_EQ(abas->count(), 2);
    // The caption is the title followed by six blanks. For "Clientes " with its own trailing
    // blank, checked further down, that makes seven.
    EXPECT_EQ(abas->tabText(1), QStringLiteral("Clientes      "));
    // The tab's page is a container around the list, so the list is looked up inside it;
    // abre_aba() returns the list itself, not the container.
    QWidget* lista = abas->widget(1)->findChild<QLabel*>();
    ASSERT_NE(lista, nullptr);
    // Going back to the home page first makes the current index of 1 below evidence that reopening
    // brings the tab to front.
    abas->setCurrentIndex(0);
    EXPECT_EQ(w.abre_aba(QStringLiteral("Clientes")), lista);
    EXPECT_EQ(abas->count(), 2);
    EXPECT_EQ(abas->currentIndex(), 1);
    EXPECT_EQ(criadas, 1);

    // a title differing in case or in blanks is another tab
    w.abre_aba(QStringLiteral("CLIENTES"));
    w.abre_aba(QStringLiteral("Clientes "));
    EXPECT_EQ(abas->count(), 4);
    EXPECT_EQ(abas->tabText(3), QStringLiteral("Clientes       "));

    // the close button destroys the tab and its list; the next opening builds a new one
    QPointer<QWidget> vigia(lista);
    Q_EMIT abas->tabCloseRequested(1);
    EXPECT_TRUE(vigia.isNull());
    EXPECT_EQ(abas->count(), 3);
    Q_EMIT abas->tabCloseRequested(0); // "Principal" stays
    EXPECT_EQ(abas->count(), 3);
    QWidget* nova = w.abre_aba(QStringLiteral("Clientes"));
    EXPECT_NE(nova, nullptr);
    // One build each for "Clientes", "CLIENTES" and "Clientes ", plus the one after closing. The
    // three openings that differ in text and the reopened tab make four; bringing a tab to front
    // adds none.
    EXPECT_EQ(criadas, 4);
    EXPECT_EQ(abas->count(), 4);
}

TEST_F(PrincipalTest, CtrlWClosesTheTabInFrontAndNeverTheHomePage)
{
    // The lists are line edits so that they can hold the focus and be the target of key presses.
    telasDoTeste = [] {
        for (const char* t : {"Clientes", "Fornecedores"})
            telas::registra_aba(QString::fromUtf8(t), [] { return new QLineEdit; });
    };
    TPrincipalForm& w = abre();
    auto* abas = achar<QTabWidget>(QStringLiteral("sPageControl1"));
    QPointer<QWidget> clientes = w.abre_aba(QStringLiteral("Clientes"));
    QPointer<QWidget> fornecedores = w.abre_aba(QStringLiteral("Fornecedores"));
    ASSERT_EQ(abas->count(), 3);
    // from a box of the list in front, Ctrl+W closes that list only; Ctrl+Shift+W is another key
    abas->setCurrentIndex(1);
    clientes->setFocus();
    // With Shift added the count must stay at 3, which guards against a shortcut that ignores
    // extra modifiers.
    QTest::keyClick(clientes, Qt::Key_W, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(abas->count(), 3);
    QTest::keyClick(clientes, Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(clientes.isNull());
    ASSERT_EQ(abas->count(), 2);
    // Closing index 1 moved the second list down to that index; it must be the same object and not
    // a rebuilt one.
    EXPECT_TRUE(abas->widget(1)->isAncestorOf(fornecedores));
    // the next one in front, then the home page, which stays
    abas->setCurrentIndex(1);
    QTest::keyClick(fornecedores, Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(fornecedores.isNull());
    ASSERT_EQ(abas->count(), 1);
    // The key is sent from a box on the home page, the place where there is no list left to close.
    QTest::keyClick(achar<QComboBox>(QStringLiteral("sComboBox1")), Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(abas->count(), 1);
    EXPECT_TRUE(caixas.messages().isEmpty());
}

TEST_F(PrincipalTest, ClosingAsksForConfirmation)
{
    TPrincipalForm& w = abre();
    w.show();
    // The answer has to be set before close(), because the question is asked and answered inside
    // that call.
    caixas.answer(ui::Answer::No);
    EXPECT_FALSE(w.close());
    ASSERT_EQ(caixas.messages().size(), 1);
    const ui::Message m = caixas.messages()[0];
    EXPECT_EQ(m.text, QStringLiteral("Confirma o encerramento do sistema?"));
    EXPECT_EQ(m.title, QStringLiteral("ATENÇÃO"));
    EXPECT_EQ(m.icon, ui::Icon::Question);
    EXPECT_EQ(m.buttons, ui::Buttons::YesNo);
    EXPECT_TRUE(w.isVisible());
    // A refused closing must leave the session usable, so the connection is checked as well as the
    // window.
    EXPECT_TRUE(DM->Database.connected());

    caixas.answer(ui::Answer::Yes);
    EXPECT_TRUE(w.close());
    // The messages add up over the test: one from the refused attempt and one from the accepted
    // attempt.
    EXPECT_EQ(caixas.messages().size(), 2);
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(DM->Database.connected());
}

TEST_F(PrincipalTest, CommandsWithoutTheirScreenStayVisibleAndDisabled)
{
    TPrincipalForm& w = abre();
    // Emptying the registry after the window is built has no effect on the buttons by itself;
    // atualiza_comandos() compares them with the registry again.
    telas::limpa(); // as before any screen lands
    w.atualiza_comandos();
    auto* cli = achar<QToolButton>(QStringLiteral("bt_cad_cli"));
    EXPECT_FALSE(cli->isEnabled());
    EXPECT_FALSE(cli->isHidden());
    EXPECT_EQ(cli->toolTip(), QStringLiteral("Disponível em breve"));
    auto* menu = achar<QMenu>(QStringLiteral("pmRELCLI"));
    QAction* listagem = nullptr;
    // Menu entries are found by their visible text here, so changing a caption in the menu also
    // means changing this test.
    for (QAction* a : menu->actions())
        if (a->text() == u"1.1. Listagem")
            listagem = a;
    ASSERT_NE(listagem, nullptr);
    EXPECT_FALSE(listagem->isEnabled());
    EXPECT_EQ(listagem->toolTip(), QStringLiteral("Disponível em breve"));

    // Registering both screens and refreshing once must enable the button and the menu entry and
    // clear the button's tooltip, without building a new window.
    telas::registra_aba<QLabel>(QStringLiteral("Clientes"), QStringLiteral("CAD_CLI"));
    telas::registra_relatorio<RelatorioTeste>(QStringLiteral("TGeraRelCliForm"));
    w.atualiza_comandos();
    EXPECT_TRUE(cli->isEnabled());
    EXPECT_TRUE(cli->toolTip().isEmpty());
    EXPECT_TRUE(listagem->isEnabled());
    // buttons that are off by design stay off
    EXPECT_FALSE(achar<QToolButton>(QStringLiteral("bt_cad_unidades"))->isEnabled());
    EXPECT_FALSE(achar<QToolButton>(QStringLiteral("bt_os_impweb"))->isEnabled());
    EXPECT_TRUE(achar<QToolButton>(QStringLiteral("bt_com_pdv"))->isHidden());
    EXPECT_TRUE(achar<QToolButton>(QStringLiteral("AdvGlowButton7"))->isHidden());
}

TEST_F(PrincipalTest, FunctionKeysRunTheButtonsCommandsWithTheirPermissions)
{
    // The columns listed for a profile are the ones denied to it. User CAIXA therefore lacks new
    // sales and pre-sales, while the quick sale is not restricted.
    perfil(2, QStringLiteral("CAIXA"), {QStringLiteral("COM_VENDAS_CAD"), QStringLiteral("COM_PREVENDA_CAD")});
    usuario(2, QStringLiteral("CAIXA"), QStringLiteral("1111"), QStringLiteral("CAIXA"));
    QStringList abertos;
    telasDoTeste = [&abertos] {
        // The loop variable is captured by value. It points to a string literal, which lives as
        // long as the program, so the factory can still use it after the loop has ended.
        for (const char* n : {"TVendasForm", "TPreVendaForm", "TPDVForm"})
            telas::registra_dialogo(QString::fromLatin1(n), [&abertos, n](QWidget* pai) {
                abertos << QString::fromLatin1(n);
                auto* d = new QDialog(pai);
                d->setObjectName(QString::fromLatin1(n));
                return d;
            });
    };
    TPrincipalForm& w = abre();
    auto fecha = [](QDialog&) { return int(QDialog::Rejected); };
    // The keys are typed into an ordinary box of the home page, which shows that they work
    // wherever the focus is and not just on the buttons.
    QWidget* foco = achar<QComboBox>(QStringLiteral("sComboBox1"));
    // Three dialogs will open, one for each key, and each uses up one handler, so all three are
    // queued before the first key.
    for (int i = 0; i < 3; ++i)
        dialogos.push_back(fecha);
    QTest::keyClick(foco, Qt::Key_F4);
    QTest::keyClick(foco, Qt::Key_F5);
    QTest::keyClick(foco, Qt::Key_F6); // its button is never shown
    EXPECT_EQ(abertos, (QStringList{QStringLiteral("TVendasForm"), QStringLiteral("TPreVendaForm"), QStringLiteral("TPDVForm")}));
    EXPECT_TRUE(caixas.messages().isEmpty());

    // a user whose profile denies new orders and pre-sales: those keys are refused as the
    // buttons are; the quick sale has no column of its own and still opens
    dialogos.push_back(login(QStringLiteral("CAIXA"), QStringLiteral("1111")));
    // Logging in again keeps the window and the box in foco; only the rights change, so the same
    // keys can be tried a second time.
    w.login_logoff();
    abertos.clear();
    // A single handler is enough because only F6 should get as far as a dialog.
    dialogos.push_back(fecha);
    QTest::keyClick(foco, Qt::Key_F4);
    QTest::keyClick(foco, Qt::Key_F5);
    QTest::keyClick(foco, Qt::Key_F6);
    achar<QToolButton>(QStringLiteral("bt_com_venda"))->click();
    EXPECT_EQ(abertos, QStringList{QStringLiteral("TPDVForm")});
    // Three refusals: F4, F5 and the click on the sales button. The key and its button give the
    // same text.
    EXPECT_EQ(caixas.texts(), QStringList(3, QStringLiteral("Sem permissão de acesso.")));
    EXPECT_EQ(caixas.messages()[0].title, QStringLiteral("ERRO"));

    // a key whose screen is not built does nothing
    telas::remove(QStringLiteral("TPreVendaForm"));
    // This user is also denied pre-sales, yet no refusal may appear: a command without a screen
    // stops before its permission is looked at.
    w.atualiza_comandos();
    caixas.clear();
    QTest::keyClick(foco, Qt::Key_F5);
    EXPECT_TRUE(caixas.messages().isEmpty());
}

TEST_F(PrincipalTest, ReportLauncherHandsTheCompanyAndChecksTheReportColumns)
{
    // Only the payables' balance is denied to this profile, so the two menu entries that share one
    // dialog must be checked by their own columns.
    perfil(2, QStringLiteral("SEMREL"), {QStringLiteral("REL_0503")});
    usuario(2, QStringLiteral("PEDRO"), QStringLiteral("2222"), QStringLiteral("SEMREL"));
    int criados = 0;
    telasDoTeste = [&criados] {
        // This factory counts its calls, which shows later whether a refused report was built at
        // all.
        telas::registra_relatorio(QStringLiteral("TGeraRelBalanceteForm"), [&criados](QWidget* pai) {
            ++criados;
            return new RelatorioTeste(pai);
        });
        telas::registra_relatorio<RelatorioTeste>(QStringLiteral("TGeraCliVendForm"));
    };
    TPrincipalForm& w = abre();
    // Looks an entry up by its text in a named menu and records a failure when there is none, so a
    // renamed caption is reported with the text that was sought.
    auto entrada = [&](const char* menu, const char* texto) -> QAction* {
        for (QAction* a : achar<QMenu>(QString::fromLatin1(menu))->actions())
            if (a->text() == QString::fromUtf8(texto))
                return a;
        ADD_FAILURE() << texto;
        return nullptr;
    };
    // "Balancete" of both drop-downs is the same dialog, filled with the company
    for (const char* menu : {"pmRELRECEBER", "pmRELPAGAR"}) {
        dialogos.push_back([](QDialog& d) {
            EXPECT_EQ(d.findChild<QLineEdit*>(QStringLiteral("sEdit1"))->text(), QStringLiteral("1"));
            EXPECT_EQ(d.findChild<QLineEdit*>(QStringLiteral("sEdit2"))->text(), QStringLiteral("EMPRESA MODELO"));
            return int(QDialog::Accepted);
        });
        // The sixth letter tells the menus apart: index 5 is R in pmRELRECEBER and P in
        // pmRELPAGAR, which picks the entry number 4.3 or 5.3.
        entrada(menu, menu[5] == 'R' ? "4.3. Balancete" : "5.3. Balancete")->trigger();
    }
    // One build for each opening: the dialog is not kept and reused between the two menus.
    EXPECT_EQ(criados, 2);
    EXPECT_TRUE(dialogos.empty());

    // "Que NÃO compram" sets the title, the mode and hides the seller boxes
    dialogos.push_back([](QDialog& d) {
        EXPECT_EQ(d.findChild<QLineEdit*>(QStringLiteral("sEdit7"))->text(),
                  QStringLiteral("CLIENTES QUE NÃO COMPRAM A MAIS DE [x] DIAS"));
        // The mode travels to the dialog as a dynamic property, so a report class needs no special
        // interface to receive it.
        EXPECT_EQ(d.property("variavel").toString(), QStringLiteral("naocompram"));
        EXPECT_TRUE(d.findChild<QLineEdit*>(QStringLiteral("sEdit3"))->isHidden());
        return int(QDialog::Accepted);
    });
    entrada("pmRELCLI", "1.4. Que NÃO compram a x dias")->trigger();
    EXPECT_TRUE(dialogos.empty());

    // PEDRO may see the receivables' balance but not the payables' one
    dialogos.push_back(login(QStringLiteral("PEDRO"), QStringLiteral("2222")));
    w.login_logoff();
    dialogos.push_back([](QDialog&) { return int(QDialog::Accepted); });
    entrada("pmRELRECEBER", "4.3. Balancete")->trigger();
    entrada("pmRELPAGAR", "5.3. Balancete")->trigger();
    // Only the permitted balance raises the count from 2 to 3; the refused one is turned away
    // before its dialog is created.
    EXPECT_EQ(criados, 3);
    EXPECT_EQ(caixas.texts(), QStringList{QStringLiteral("Sem permissão de acesso.")});
}

TEST_F(PrincipalTest, ListLauncherOpensTheCompanysRowsOfOneType)
{
    // Each row left out differs in one respect: CAIXA belongs to company 2 and CENTRO has another
    // type. ITAU is inserted before BRADESCO so that the expected order can only come from sorting
    // by description.
    sql(QStringLiteral("insert into grupofin (idgrupo, descricao, tipo, empresa) values (1, 'ITAU', 'BC', 1)"));
    sql(QStringLiteral("insert into grupofin (idgrupo, descricao, tipo, empresa) values (2, 'BRADESCO', 'BC', 1)"));
    sql(QStringLiteral("insert into grupofin (idgrupo, descricao, tipo, empresa) values (3, 'CAIXA', 'BC', 2)"));
    sql(QStringLiteral("insert into grupofin (idgrupo, descricao, tipo, empresa) values (4, 'CENTRO', 'CC', 1)"));
    telasDoTeste = [] { telas::registra_dialogo<RelatorioTeste>(QStringLiteral("TGrupoFinForm")); };
    abre();
    QAction* bancos = nullptr;
    // "Bancos" sits in a submenu, so the search goes through the menus below AdvPreviewMenu1 and
    // not through its own entries.
    for (QMenu* m : achar<QMenu>(QStringLiteral("AdvPreviewMenu1"))->findChildren<QMenu*>())
        for (QAction* a : m->actions())
            if (a->text() == u"Bancos")
                bancos = a;
    ASSERT_NE(bancos, nullptr);
    ASSERT_TRUE(bancos->isEnabled());
    dialogos.push_back([](QDialog& d) {
        EXPECT_EQ(d.findChild<QLabel*>(QStringLiteral("sLabel1"))->text(), QStringLiteral("BC"));
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Bancos"));
        QStringList nomes;
        // The rows are read while the dialog is open, because the launcher has to load the shared
        // query before the dialog is shown.
        for (const db::Row& r : DM->GrupoFinQuery.fetchAll())
            nomes << r[DM->GrupoFinQuery.columnIndex(QStringLiteral("DESCRICAO"))].toString();
        EXPECT_EQ(nomes, (QStringList{QStringLiteral("BRADESCO"), QStringLiteral("ITAU")}));
        return int(QDialog::Accepted);
    });
    bancos->trigger();
    EXPECT_TRUE(dialogos.empty());
}

TEST_F(PrincipalTest, HomePageShowsTheOverdueAndDueTodayRowsOfTheCompany)
{
    segundaEmpresa();
    // The date is read once and reused for the rows and the expected caption, so both are built
    // from the same day.
    const QDate hoje = QDate::currentDate();
    struct Conta { int id; const char* situacao; int dias; int empresa; const char* nome; };
    // The offsets are days from today: -3 is overdue, 0 is due today and 1 is not yet due. PAGO is
    // overdue but settled and OUTRA EMPRESA is overdue in company 2, so only ATRASADO and HOJE
    // belong on the page of company 1.
    const Conta contas[] = {
        {1, "a Receber", -3, 1, "ATRASADO"}, {2, "a Receber", 0, 1, "HOJE"}, {3, "a Receber", 1, 1, "AMANHA"},
        {4, "Recebida", -3, 1, "PAGO"},      {5, "a Receber", -1, 2, "OUTRA EMPRESA"},
    };
    for (const Conta& c : contas) {
        const QVariantHash p{{QStringLiteral("id"), c.id},
                             {QStringLiteral("s"), QString::fromLatin1(c.situacao)},
                             {QStringLiteral("v"), hoje.addDays(c.dias)},
                             {QStringLiteral("e"), c.empresa},
                             {QStringLiteral("n"), QString::fromLatin1(c.nome)}};
        sql(QStringLiteral("insert into contasrec (idcontarec, situacao, datacad, datavencto, valor, cliente, grupo, especie, empresa)"
                           " values (:id, :s, :v, :v, 1234.5, :n, 'VENDAS', 'Dinheiro', :e)"),
            p);
        // The same cases serve both tables; only the situation needs the wording of the payables,
        // "Recebida" becoming "Paga" and "a Receber" becoming "a Pagar".
        QVariantHash q = p;
        q[QStringLiteral("s")] = QString::fromLatin1(c.situacao) == u"Recebida" ? QStringLiteral("Paga") : QStringLiteral("a Pagar");
        sql(QStringLiteral("insert into contaspag (idcontapag, situacao, datacad, datavencto, valor, fornecedor, grupo, especie, empresa)"
                           " values (:id, :s, :v, :v, 10, :n, 'DESPESAS', 'Boleto', :e)"),
            q);
    }
    TPrincipalForm& w = abre();
    auto* paginas = achar<QStackedWidget>(QStringLiteral("sPageControl2"));
    EXPECT_EQ(paginas->currentWidget()->objectName(), QStringLiteral("sTabSheet2"));
    // The names are sorted before comparing, so these checks say which rows are shown and leave
    // their order open.
    auto nomes = [](QTableWidget* g) {
        QStringList n = coluna(*g, 2);
        n.sort();
        return n;
    };
    w.visualizar(1);
    EXPECT_EQ(paginas->currentWidget()->objectName(), QStringLiteral("sTabSheet3"));
    auto* rec = achar<QTableWidget>(QStringLiteral("DBAdvGrid1"));
    EXPECT_EQ(nomes(rec), (QStringList{QStringLiteral("ATRASADO"), QStringLiteral("HOJE")}));
    EXPECT_EQ(rec->horizontalHeaderItem(5)->text(), QStringLiteral("Valor"));
    EXPECT_EQ(rec->item(0, 5)->text(), QStringLiteral("1.234,50"));
    // The month in the caption has no leading zero: the fifth of March would read 05/3 followed by
    // the year.
    EXPECT_EQ(achar<QLabel>(QStringLiteral("sLabelFX1"))->text(),
              QStringLiteral(":: Contas a receber vencidas e vencendo hoje ") + hoje.toString(QStringLiteral("dd/M/yyyy")));
    w.visualizar(2);
    auto* pag = achar<QTableWidget>(QStringLiteral("DBAdvGrid2"));
    EXPECT_EQ(pag->horizontalHeaderItem(2)->text(), QStringLiteral("Fornecedor"));
    EXPECT_EQ(nomes(pag), (QStringList{QStringLiteral("ATRASADO"), QStringLiteral("HOJE")}));

    // a company switch reloads the page shown, so no row of the other company stays on it
    dialogos.push_back([](QDialog& d) {
        // Rows count from zero, so row 1 is the second company in the list.
        d.findChild<QTableWidget*>()->selectRow(1);
        d.findChild<QPushButton*>(QStringLiteral("bt_ok"))->click();
        return d.result();
    });
    w.alterar_empresa();
    // The payables page was in front during the switch and must change without another
    // visualizar(). The receivables are asked for again afterwards and must show the new company
    // too.
    EXPECT_EQ(nomes(pag), QStringList{QStringLiteral("OUTRA EMPRESA")});
    w.visualizar(1);
    EXPECT_EQ(nomes(rec), QStringList{QStringLiteral("OUTRA EMPRESA")});
}

TEST_F(PrincipalTest, DatabaseVersionWarning)
{
    const QString aviso = QStringLiteral("Versão do banco de dados desatualizada.\n"
                                         "Atualize a versão do banco de dados ou solicite auxlio a Marvo Divezuro.");
    struct Caso { const char* versao; bool avisa; };
    // 50026 is the lowest value accepted and 50027, a newer one, passes as well. 50025 is one too
    // low, "5002X" is not a number, and a missing row counts as outdated.
    for (const Caso c : {Caso{"50026", false}, Caso{"50027", false}, Caso{"50025", true}, Caso{"5002X", true}, Caso{nullptr, true}}) {
        SCOPED_TRACE(c.versao ? c.versao : "no row");
        if (c.versao)
            sql(QStringLiteral("update or insert into versaobd (id, versao) values (1, :v) matching (id)"),
                {{QStringLiteral("v"), QString::fromLatin1(c.versao)}});
        else
            sql(QStringLiteral("delete from versaobd"));
        TPrincipalForm& w = abre();
        // The warning belongs to the first show() and not to the log-in, so the list is emptied
        // between the two and holds only what showing the window adds.
        caixas.clear();
        w.show();
        if (c.avisa) {
            ASSERT_EQ(caixas.messages().size(), 1);
            EXPECT_EQ(caixas.messages()[0].text, aviso);
            EXPECT_EQ(caixas.messages()[0].icon, ui::Icon::Warning);
        } else {
            EXPECT_TRUE(caixas.messages().isEmpty());
        }
        // Hiding and showing again triggers the show event a second time; the count must not grow
        // from 1 to 2.
        w.hide();
        w.show(); // once per run
        EXPECT_EQ(caixas.messages().size(), c.avisa ? 1 : 0);
        EXPECT_EQ(achar<QTabWidget>(QStringLiteral("AdvToolBarPagerPRINCIPAL"))->currentWidget()->objectName(),
                  QStringLiteral("AdvPageMEUMENU"));
    }
}

// The settings dialog does not know the main window: the colour it stores reaches the home page
// through the "settings changed" notice.
TEST_F(PrincipalTest, HomeBackgroundTakesTheColourTheSettingsChooseAtOnce)
{
    abre().show();
    TConfigFinForm f;
    // The colour picker is replaced by a function that returns a fixed grey, so no modal picker
    // opens. set() hands back the previous one, which is kept for the end.
    auto anterior = TConfigFinForm::escolheCor.set([](QWidget*) { return QColor(192, 192, 192); });
    ::clica(f, "bt_alterar_cor");
    EXPECT_EQ(achar<QFrame>(QStringLiteral("pn_fundo"))->palette().color(QPalette::Window), QColor(192, 192, 192));
    ::clica(f, "bt_transparente");
    // Transparent is not a colour of its own here: the home page returns to the button colour of
    // the application's palette.
    EXPECT_EQ(achar<QFrame>(QStringLiteral("pn_fundo"))->palette().color(QPalette::Window),
              QApplication::palette().color(QPalette::Button));
    // The picker is a static member and outlives the dialog, so leaving the replacement in place
    // would affect later tests.
    TConfigFinForm::escolheCor.set(anterior);
}

TEST_F(PrincipalTest, HomeBackgroundColourAndLogoFromConfigIni)
{
    // The picture is saved in the test's own folder, and the setting names it without a path, so a
    // bare file name has to be found there.
    QImage img(120, 60, QImage::Format_RGB32);
    img.fill(Qt::red);
    ASSERT_TRUE(img.save(pasta() + QStringLiteral("/logo.png")));
    struct Caso { const char* cor; QColor esperada; const char* logo; bool temLogo; };
    const QColor botao = QApplication::palette().color(QPalette::Button);
    // The first case uses a named colour and the last a hexadecimal one whose bytes run blue,
    // green, red: FF in the blue place gives pure blue. Zero, empty text and text that is no
    // colour all fall back to the button colour, so "0" does not mean black.
    const Caso casos[] = {
        {"clSilver", QColor(0xC0, 0xC0, 0xC0), "logo.png", true},
        {"0", botao, "naoexiste.png", false},
        {"", botao, "", false},
        {"não é cor", botao, nullptr, false},
        {"$00FF0000", QColor(0, 0, 0xFF), nullptr, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.cor);
        ini(QStringLiteral("corfundo"), QString::fromUtf8(c.cor));
        ini(QStringLiteral("logoprincipal"), c.logo ? QString::fromUtf8(c.logo) : QString());
        // The settings are written before abre(), so the window finds them when it is built.
        TPrincipalForm& w = abre();
        w.show();
        EXPECT_EQ(achar<QFrame>(QStringLiteral("pn_fundo"))->palette().color(QPalette::Window), c.esperada);
        const QPixmap pm = achar<QLabel>(QStringLiteral("Image1"))->pixmap();
        EXPECT_EQ(!pm.isNull(), c.temLogo);
        if (c.temLogo) {
            // The logo keeps its stored size of 120 by 60 and is not scaled to the label.
            EXPECT_EQ(pm.size(), QSize(120, 60));
        }
    }
}

TEST_F(PrincipalTest, OutsideProgramsGetTheSessionArguments)
{
    segundaEmpresa();
    // User 7 in company 2 gives two different numbers, so arguments passed in the wrong order
    // would show.
    usuario(7, QStringLiteral("SETE"), QStringLiteral("7777"));
    const QString saida = pasta() + QStringLiteral("/args.txt");
    script(pasta() + QStringLiteral("/Modulos/bramble"), saida);
    abre(QStringLiteral("SETE"), QStringLiteral("7777"), 2);
    // The arguments are expected in this order: the fixed switch, the user, the company and the
    // program's version.
    const QString esperado = QStringLiteral("-sc 7 2 ") + versao_exe();
    // With an empty version the last argument would go untested, so the test stops here if there
    // is none.
    ASSERT_FALSE(versao_exe().isEmpty());

    achar<QToolButton>(QStringLiteral("bt_com_nfe"))->click();
    EXPECT_EQ(espera_arquivo(saida), esperado);
    EXPECT_TRUE(caixas.messages().isEmpty());

    // the service-invoice module is missing
    achar<QToolButton>(QStringLiteral("bt_os_nfse"))->click();
    ASSERT_EQ(caixas.messages().size(), 1);
    EXPECT_EQ(caixas.messages()[0].text, QStringLiteral("Módulo de Nota Fiscal de Serviço não localizado."));
    EXPECT_EQ(caixas.messages()[0].title, QStringLiteral("ERRO"));
    EXPECT_EQ(caixas.messages()[0].icon, ui::Icon::Error);

    // with a service-invoice address the browser opens it, even when the module exists
    const QString saidaNfse = pasta() + QStringLiteral("/nfse.txt");
    script(pasta() + QStringLiteral("/Modulos/thicket"), saidaNfse);
    QStringList enderecos;
    // The browser call is replaced by a function that records the address. The previous function
    // is returned and put back once both ways of opening the invoices have been tried.
    auto anterior = define_abre_endereco([&](const QString& u) { enderecos << u; });
    ini(QStringLiteral("link_nfse"), QStringLiteral("https://nfse.exemplo.gov.br"));
    achar<QToolButton>(QStringLiteral("bt_os_nfse"))->click();
    EXPECT_EQ(enderecos, QStringList{QStringLiteral("https://nfse.exemplo.gov.br")});
    // Clearing the address makes the same button start the module again, so the setting is read at
    // each click.
    ini(QStringLiteral("link_nfse"), QString());
    achar<QToolButton>(QStringLiteral("bt_os_nfse"))->click();
    EXPECT_EQ(espera_arquivo(saidaNfse), esperado);
    define_abre_endereco(anterior);

    // the outside service-order program: a missing one does nothing, no tab opens
    auto* abas = achar<QTabWidget>(QStringLiteral("sPageControl1"));
    ini(QStringLiteral("moduloos"), QStringLiteral("externo"));
    ini(QStringLiteral("moduloosdir"), pasta() + QStringLiteral("/naoexiste/os"));
    // Needed after changing the settings because this button has to be enabled for the external
    // program even though its path does not exist.
    programa->principal->atualiza_comandos();
    auto* os = achar<QToolButton>(QStringLiteral("bt_os_os"));
    ASSERT_TRUE(os->isEnabled());
    caixas.clear();
    os->click();
    EXPECT_TRUE(caixas.messages().isEmpty());
    EXPECT_EQ(abas->count(), 1);
    const QString saidaOS = pasta() + QStringLiteral("/os.txt");
    script(pasta() + QStringLiteral("/externo/os"), saidaOS);
    // Only the path changes and the commands are not refreshed, so the click itself must read the
    // new value.
    ini(QStringLiteral("moduloosdir"), pasta() + QStringLiteral("/externo/os"));
    os->click();
    EXPECT_EQ(espera_arquivo(saidaOS), esperado);

    // NF-e without its module
    QFile::remove(pasta() + QStringLiteral("/Modulos/bramble"));
    achar<QToolButton>(QStringLiteral("bt_com_nfe"))->click();
    EXPECT_EQ(caixas.texts(), QStringList{QStringLiteral("Módulo de Nota Fiscal não localizado.")});
}

// "Bate Papo" starts the chat client of the program folder without arguments; a missing one
// says so.
TEST_F(PrincipalTest, ChatStartsTheClientOfTheProgramFolder)
{
    abre();
    auto* bate = achar<QToolButton>(QStringLiteral("AdvGlowButton36"));
    ASSERT_TRUE(bate->isEnabled());
    bate->click();
    EXPECT_EQ(caixas.texts(), QStringList{QStringLiteral("Programa de Bate Papo não localizado.")});
    EXPECT_EQ(caixas.messages().value(0).title, QStringLiteral("ERRO"));

    caixas.clear();
    const QString saida = pasta() + QStringLiteral("/confab.txt");
    script(pasta() + QStringLiteral("/confab"), saida);
    bate->click();
    // Without arguments echo writes just a newline, which trimming turns into an empty string.
    EXPECT_EQ(espera_arquivo(saida), QString());
    // Reading a missing file gives an empty string too, so this line is what proves that the
    // program ran.
    EXPECT_TRUE(QFile::exists(saida));
    EXPECT_TRUE(caixas.messages().isEmpty());
}

TEST_F(PrincipalTest, DropDownsFollowTheCompanySettings)
{
    // The settings are changed before abre(), which loads them with the company. One description
    // is null to see what becomes of its menu entry.
    sql(QStringLiteral("update config set est_lote = 'N', os_mod1_desc = 'Checklist', os_mod2_desc = null,"
                       " os_mod3_desc = 'Entrega' where empresa = 1"));
    abre();
    auto textos = [&](const char* menu) {
        QMenu* m = achar<QMenu>(QString::fromLatin1(menu));
        // The menu adapts its entries when it is about to show. Emitting the signal by hand runs
        // that step without opening a popup that would wait for input.
        Q_EMIT m->aboutToShow();
        QStringList t;
        for (QAction* a : m->actions())
            if (!a->isSeparator() && a->isVisible())
                t << a->text();
        return t;
    };
    EXPECT_EQ(textos("pmPRODUTOS"), (QStringList{QStringLiteral(":: Produtos ::"), QStringLiteral("Listagem"),
                                                 QStringLiteral("Movimentação de Estoque"), QStringLiteral("Consulta de Preço"),
                                                 QStringLiteral("Edição / Atualizar Preços")}));
    // The entry with the null description remains in its place with an empty text, so the third
    // one does not move up.
    EXPECT_EQ(textos("pmOSBRANCO"),
              (QStringList{QStringLiteral(":: OS em Branco"), QStringLiteral("Checklist"), QString(), QStringLiteral("Entrega")}));
    sql(QStringLiteral("update config set est_lote = null where empresa = 1"));
    // The settings row is held in memory, so the change in the database takes effect only after
    // the company is loaded again. With est_lote null the lots are shown; N hides them.
    DM->abre_empresa(1);
    EXPECT_TRUE(textos("pmPRODUTOS").contains(QStringLiteral("Lotes")));
}

TEST_F(PrincipalTest, ToolBarsLineUpTheirButtonsAndCaptions)
{
    TPrincipalForm& w = abre();
    w.resize(1366, 768);
    w.show();
    auto* pager = achar<QTabWidget>(QStringLiteral("AdvToolBarPagerPRINCIPAL"));
    for (int i = 0; i < pager->count(); ++i) {
        pager->setCurrentIndex(i);
        QWidget* pagina = pager->widget(i);
        SCOPED_TRACE(pagina->objectName().toStdString());
        // Positions are measured only after the page has been brought to front and assenta() has
        // run, because a page that was not shown may not have its final layout yet.
        assenta();
        QSet<int> topos, legendas;
        // The heights are collected in a set in the page's own coordinates, since the buttons may
        // have different parents. Buttons at 4, 4 and 4 leave one value, while 4, 4 and 5 leave
        // two and fail.
        for (QToolButton* b : pagina->findChildren<QToolButton*>())
            if (b->isVisible())
                topos << b->mapTo(pagina, QPoint()).y();
        for (QLabel* l : pagina->findChildren<QLabel*>())
            if (l->isVisible() && l->property("legenda").toBool())
                legendas << l->mapTo(pagina, QPoint()).y();
        // Exactly one value is required, so a page without a visible button or caption fails as
        // well.
        EXPECT_EQ(topos.size(), 1);
        EXPECT_EQ(legendas.size(), 1);
    }
}

// Every list holds rows, criteria and rights of the company it was opened for: after a company
// switch none of the program's tabs stays open, and a list opened again is a new one.
TEST_F(PrincipalTest, CompanySwitchClosesEveryRegisteredTab)
{
    segundaEmpresa();
    TPrincipalForm& w = abre();
    w.show();
    const QStringList titulos = telas::abas();
    // Guards the loops below: with an empty registry they would pass without having checked
    // anything.
    ASSERT_GE(titulos.size(), 5);
    auto* abas = achar<QTabWidget>(QStringLiteral("sPageControl1"));
    std::map<QString, QPointer<QWidget>> vistas;
    for (const QString& t : titulos) {
        QWidget* v = w.abre_aba(t);
        EXPECT_NE(v, nullptr) << t.toStdString();
        vistas[t] = v;
    }
    // The one extra tab is the home page.
    ASSERT_EQ(abas->count(), titulos.size() + 1);

    dialogos.push_back([](QDialog& d) {
        d.findChild<QTableWidget*>()->selectRow(1);
        d.findChild<QPushButton*>(QStringLiteral("bt_ok"))->click();
        return d.result();
    });
    w.alterar_empresa();
    ASSERT_EQ(w.empresa(), 2);
    EXPECT_EQ(abas->count(), 1);
    for (const QString& t : titulos) {
        EXPECT_TRUE(vistas[t].isNull()) << t.toStdString() << " stayed open";
        QWidget* nova = w.abre_aba(t);
        EXPECT_NE(nova, nullptr) << t.toStdString();
        // The pointers are replaced by the reopened lists, so the check after the log-in is about
        // these and not about the ones already destroyed.
        vistas[t] = nova;
    }
    // and the same at a new log-in
    dialogos.push_back(login(QStringLiteral("ADMIN"), QStringLiteral("0629"), 1));
    // The log-in goes back to company 1 with tabs of company 2 open, which must close them just as
    // the switch did.
    EXPECT_TRUE(w.login_logoff());
    EXPECT_EQ(abas->count(), 1);
    for (const QString& t : titulos)
        EXPECT_TRUE(vistas[t].isNull()) << t.toStdString() << " stayed open after the log-in";
}

// A stored row never moves to the company now signed in: an editor left open across a switch
// is refused and the row keeps its company and values.
TEST_F(PrincipalTest, EditorOfAnotherCompanysRecordIsRefusedAndTheRowStays)
{
    segundaEmpresa();
    sql(QStringLiteral("insert into ferramentas (idferramenta, empresa, descricao, status) values (7, 1, 'FURADEIRA', 'Ativo')"));
    TPrincipalForm& w = abre();
    // The editor loads the record while company 1 is signed in and stays alive through the switch
    // that follows.
    TCadPatrimonioForm editor(7, &w);
    dialogos.push_back([](QDialog& d) {
        d.findChild<QTableWidget*>()->selectRow(1);
        d.findChild<QPushButton*>(QStringLiteral("bt_ok"))->click();
        return d.result();
    });
    w.alterar_empresa();
    ASSERT_EQ(DM->empresa(), 2);
    auto* descricao = editor.findChild<QLineEdit*>(QStringLiteral("DESCRICAO"));
    ASSERT_NE(descricao, nullptr);
    // A changed value makes the refusal visible: if the save went through, the database would hold
    // the new description.
    descricao->setText(QStringLiteral("FURADEIRA NOVA"));
    caixas.clear();
    EXPECT_FALSE(editor.gravar());
    ASSERT_EQ(caixas.messages().size(), 1);
    EXPECT_TRUE(caixas.texts().first().startsWith(QStringLiteral("Este registro pertence à empresa 1")));
    // The company is read as well as the description, because a save under the new session could
    // also have moved the row to company 2.
    EXPECT_EQ(valor(QStringLiteral("select empresa from ferramentas where idferramenta = 7")).toInt(), 1);
    EXPECT_EQ(valor(QStringLiteral("select descricao from ferramentas where idferramenta = 7")).toString(), QStringLiteral("FURADEIRA"));
    // what was typed is still there to copy
    EXPECT_EQ(descricao->text(), QStringLiteral("FURADEIRA NOVA"));
}

// The purchases list's "Outros" → "Cotações p/ Compra" opens the quotations' tab, as the main
// window's button does (an open one is made current again).
TEST_F(PrincipalTest, PurchasesListOpensTheQuotationsTab)
{
    TPrincipalForm& w = abre();
    QWidget* compras = w.abre_aba(QStringLiteral("Pedido de Compra"));
    ASSERT_NE(compras, nullptr);
    // The entry is found by object name inside the list, not in the main window, so it is the
    // list's own menu that is tested.
    auto* entrada = compras->findChild<QAction*>(QStringLiteral("mi_cotacoes"));
    ASSERT_NE(entrada, nullptr);
    EXPECT_TRUE(entrada->isVisible());
    EXPECT_TRUE(entrada->isEnabled());
    auto* abas = achar<QTabWidget>(QStringLiteral("sPageControl1"));
    const int antes = abas->count();
    for (int vez = 0; vez < 2; ++vez) {
        entrada->trigger();
        // Both rounds expect the same count: the first adds the quotations' tab and the second
        // must find it again.
        EXPECT_EQ(abas->count(), antes + 1);
        EXPECT_EQ(abas->tabText(abas->currentIndex()), QStringLiteral("Cotação p/ Compra      "));
        EXPECT_NE(abas->currentWidget()->findChild<TFrameCotacao*>(), nullptr);
        // Leaves the tab open but not in front, so that the next round has to bring it forward.
        abas->setCurrentIndex(0);
    }
    EXPECT_TRUE(caixas.messages().isEmpty());
}

// Every command is reached without the mouse: the page by the arrows on the pages' bar, the button
// by Tab, pressed by Enter.
TEST_F(PrincipalTest, CommandsAreReachedByTabAndPressedByEnter)
{
    QStringList abertos;
    telasDoTeste = [&abertos] {
        telas::registra_dialogo(QStringLiteral("TVendasForm"), [&abertos](QWidget* pai) {
            abertos << QStringLiteral("TVendasForm");
            auto* d = new QDialog(pai);
            d->setObjectName(QStringLiteral("TVendasForm"));
            return d;
        });
    };
    TPrincipalForm& w = abre();
    // The leading colons pick the free function, since inside a fixture the plain name means the
    // member that logs in.
    ASSERT_TRUE(::abre(w));
    dialogos.push_back([](QDialog&) { return int(QDialog::Rejected); });
    auto* barra = achar<QTabWidget>(QStringLiteral("AdvToolBarPagerPRINCIPAL"))->tabBar();
    auto* botao = achar<QToolButton>(QStringLiteral("bt_com_venda"));
    // The key goes to whichever widget has the focus at that moment, so repeated calls walk along
    // the tab order.
    auto tab = [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); };
    achar<QComboBox>(QStringLiteral("sComboBox1"))->setFocus(Qt::TabFocusReason);
    // The limit of 80 steps turns a broken tab order into a failed assertion instead of an endless
    // loop.
    for (int i = 0; i < 80 && QApplication::focusWidget() != barra; ++i)
        tab();
    ASSERT_EQ(QApplication::focusWidget(), barra) << "Tab reaches the pages' bar";
    // Moving along the bar changes the page in front, and the button becomes visible when its page
    // is reached. That is why the walk to the button starts only afterwards.
    for (int i = 0; i < 12 && !botao->isVisible(); ++i)
        QTest::keyClick(barra, Qt::Key_Right);
    ASSERT_TRUE(botao->isVisible());
    for (int i = 0; i < 80 && QApplication::focusWidget() != botao; ++i)
        tab();
    ASSERT_EQ(QApplication::focusWidget(), botao) << "Tab reaches the command";
    QTest::keyClick(botao, Qt::Key_Return);
    EXPECT_EQ(abertos, QStringList{QStringLiteral("TVendasForm")});
}

// A list tab opened, or brought to front again, by its command puts the focus in its search
// text, or in its grid where the list shows no search text; Ctrl+W still closes it from there.
TEST_F(PrincipalTest, ListTabOpenedByItsCommandTakesTheFocusInItsSearch)
{
    struct Caso
    {
        const char* botao;
        bool pesquisa; // false: the list has no search text, the grid takes the focus
    };
    const Caso casos[] = {
        {"bt_cad_cli", true},
        {"bt_fin_rec", true},
        {"bt_fin_pag", true},
        {"bt_com_lista_vendas", false},
        {"bt_os_os", false},
    };
    TPrincipalForm& w = abre();
    ASSERT_TRUE(::abre(w));
    auto* abas = achar<QTabWidget>(QStringLiteral("sPageControl1"));
    // the list in front and the widget that should hold the focus in it
    auto esperado = [&](const Caso& c) -> QWidget* {
        auto* lista = abas->currentWidget()->findChild<ui::ListaFrame*>();
        if (!lista)
            return nullptr;
        // The two possible targets have different types; the cast gives the conditional expression
        // a common one.
        return c.pesquisa ? static_cast<QWidget*>(lista->findChild<QLineEdit*>(QStringLiteral("tx_pesquisa"))) : lista->grade();
    };
    // the command run by keys from its own button, as a user does
    auto executa = [&](const Caso& c) {
        auto* b = achar<QToolButton>(QString::fromLatin1(c.botao));
        ASSERT_NE(b, nullptr);
        // A button on a page that is not in front cannot take the focus, so its page is brought
        // forward first.
        frente(w, b);
        b->setFocus(Qt::TabFocusReason);
        // A failed ASSERT leaves only the lambda, but it keeps the Enter from being sent to some
        // other widget.
        ASSERT_EQ(QApplication::focusWidget(), b);
        QTest::keyClick(b, Qt::Key_Return);
    };
    // The pointers keep the very widgets that took the focus, so the second round can tell a tab
    // brought back from one that was rebuilt.
    std::vector<QPointer<QWidget>> focos;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.botao);
        const int antes = abas->count();
        executa(c);
        ASSERT_EQ(abas->count(), antes + 1);
        QWidget* alvo = esperado(c);
        ASSERT_NE(alvo, nullptr);
        EXPECT_EQ(QApplication::focusWidget(), alvo);
        EXPECT_TRUE(alvo->isVisible());
        focos.emplace_back(alvo);
    }
    // from the home page, with the focus moved off, each command brings its tab back to front
    for (size_t i = 0; i < std::size(casos); ++i) {
        SCOPED_TRACE(casos[i].botao);
        abas->setCurrentIndex(0);
        achar<QComboBox>(QStringLiteral("sComboBox1"))->setFocus(Qt::TabFocusReason);
        executa(casos[i]);
        // Every round closes its tab at the end, so with five cases the expected counts run 6, 5,
        // 4, 3 and 2, home page included.
        EXPECT_EQ(abas->count(), int(std::size(casos) - i) + 1) << "no second tab";
        ASSERT_FALSE(focos[i].isNull());
        EXPECT_EQ(QApplication::focusWidget(), focos[i].data());
        // Ctrl+W, typed where the focus now is, closes that list
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_W, Qt::ControlModifier);
        // The search text or grid dies with its list, which shows that Ctrl+W closed this list and
        // not another.
        EXPECT_TRUE(focos[i].isNull());
    }
    EXPECT_EQ(abas->count(), 1);
    EXPECT_TRUE(caixas.messages().isEmpty()) << caixas.texts().join(u'|').toStdString();
}

// Every button with a menu opens it by keys, Alt+Down or the menu key: the arrows choose, Enter
// runs the entry, Escape closes the menu and leaves the focus on its button. A split button's
// Enter still runs its own command, and F4 stays the new sales order.
TEST_F(PrincipalTest, EveryButtonsMenuIsOpenedChosenAndClosedByKeys)
{
    QStringList abertos;
    telasDoTeste = [&abertos] {
        for (const char* t : {"Produtos / Estoque", "Movimentação de Estoque"})
            telas::registra_aba(QString::fromUtf8(t), [&abertos, t] {
                abertos << QString::fromUtf8(t);
                return new QLabel(QString::fromUtf8(t));
            });
        telas::registra_dialogo(QStringLiteral("TVendasForm"), [&abertos](QWidget* pai) {
            abertos << QStringLiteral("TVendasForm");
            return new QDialog(pai);
        });
    };
    TPrincipalForm& w = abre();
    ASSERT_TRUE(::abre(w));
    // the keys typed in the menu of `b` once it is open; `aberto` is the menu that opened
    auto noMenu = [](QToolButton* b, std::function<void(QMenu&)> teclas, QMenu** aberto) {
        // The handler must disconnect itself after one use, but the connection is known only once
        // connect() has returned. It is therefore kept on the heap, reached through the captured
        // pointer and deleted by the handler.
        auto* ligacao = new QMetaObject::Connection;
        *ligacao = QObject::connect(b->menu(), &QMenu::aboutToShow, b->menu(), [m = b->menu(), teclas, aberto, ligacao] {
            QObject::disconnect(*ligacao);
            delete ligacao;
            // aboutToShow comes before the menu is on screen, so the keys wait for a zero timer
            // that runs once the menu's own event loop has started. Opening the menu from its
            // button blocks until it closes, so keys sent after that call would come too late.
            QTimer::singleShot(0, m, [m, teclas, aberto] {
                *aberto = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                // The keys are sent only if the expected menu is the active popup. Otherwise a
                // visible menu is closed, because the key press that opened it would not return
                // and the test would hang.
                if (*aberto == m)
                    teclas(*m);
                else if (m->isVisible())
                    m->close();
            });
        });
    };
    int divididos = 0, vistos = 0;
    for (QToolButton* b : w.findChildren<QToolButton*>()) {
        if (!b->menu() || !b->isEnabled())
            continue;
        // Brings the button's page to front; a button still not visible after that is one the
        // window does not offer and is skipped.
        frente(w, b);
        if (!b->isVisible())
            continue; // a shortcut the user did not choose
        ++vistos;
        // Adds 1 for a split button and 0 for any other, since a bool counts as a number here.
        divididos += b->popupMode() == QToolButton::MenuButtonPopup;
        for (auto [tecla, mods] : {std::pair{Qt::Key_Down, Qt::AltModifier}, std::pair{Qt::Key_Menu, Qt::NoModifier}}) {
            SCOPED_TRACE(b->objectName().toStdString() + " key " + std::to_string(tecla));
            b->setFocus(Qt::TabFocusReason);
            QMenu* aberto = nullptr;
            noMenu(b, [](QMenu& m) { QTest::keyClick(&m, Qt::Key_Escape); }, &aberto);
            QTest::keyClick(b, tecla, mods);
            // A null here means that the key opened no menu; the variable is reset for each key so
            // an earlier success cannot hide it.
            EXPECT_EQ(aberto, b->menu());
            EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
            // the focus the window gets back from the window system once the menu has gone
            EXPECT_EQ(w.focusWidget(), b);
            // Makes the window active again after the popup, so that the next button can really
            // take the focus.
            ASSERT_TRUE(::abre(w));
        }
    }
    // The loop skips buttons freely, so these minimums make sure that some menus, and at least one
    // split button, were really tried.
    EXPECT_GE(vistos, 3);
    EXPECT_GE(divididos, 1);
    // Escape must close a menu without running an entry, so after all of them nothing may have
    // been opened.
    EXPECT_TRUE(abertos.isEmpty()) << abertos.join(u',').toStdString();

    // "Produtos": the arrows reach "Movimentação de Estoque", Enter opens it; Enter on the button
    // opens the product list
    auto* produtos = achar<QToolButton>(QStringLiteral("bt_cad_prod"));
    ASSERT_EQ(produtos->popupMode(), QToolButton::MenuButtonPopup);
    frente(w, produtos);
    produtos->setFocus(Qt::TabFocusReason);
    QMenu* aberto = nullptr;
    QStringList vistas;
    noMenu(
        produtos, [&vistas](QMenu& m) {
            // Presses Down until the wanted entry is active, at most 20 times, and notes each
            // entry passed. If it is not reached, Enter runs whatever is active and the comparison
            // below fails.
            for (int i = 0; i < 20 && (!m.activeAction() || m.activeAction()->text() != u"Movimentação de Estoque"); ++i) {
                QTest::keyClick(&m, Qt::Key_Down);
                if (m.activeAction())
                    vistas << m.activeAction()->text();
            }
            QTest::keyClick(&m, Qt::Key_Return);
        },
        &aberto);
    QTest::keyClick(produtos, Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(aberto, produtos->menu());
    // The menu starts with the heading ":: Produtos ::", so landing on "Listagem" first shows that
    // the arrows pass over it.
    EXPECT_EQ(vistas.value(0), QStringLiteral("Listagem")) << "the first entry that runs something";
    EXPECT_EQ(abertos, QStringList{QStringLiteral("Movimentação de Estoque")});
    ASSERT_TRUE(::abre(w));
    produtos->setFocus(Qt::TabFocusReason);
    // On a split button Enter belongs to the button's own command, so the product list opens and
    // not the menu.
    QTest::keyClick(produtos, Qt::Key_Return);
    EXPECT_EQ(abertos, (QStringList{QStringLiteral("Movimentação de Estoque"), QStringLiteral("Produtos / Estoque")}));

    // F4 opens a modal dialog, so its answer has to be waiting before the key is pressed.
    dialogos.push_back([](QDialog&) { return int(QDialog::Rejected); });
    QTest::keyClick(produtos, Qt::Key_F4);
    // The third entry is the sales order, which shows that F4 was not taken over as a key for
    // opening the menu of the button in focus.
    EXPECT_EQ(abertos.value(2), QStringLiteral("TVendasForm"));
    EXPECT_TRUE(caixas.messages().isEmpty());
}
