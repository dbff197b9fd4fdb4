/*
 * Drives the refill editor, history, billing dialog, list and printout against a test database,
 * then checks both what the user would see and what was stored. The fixture seeds one company's
 * settings, statuses, a client and two accounts, and the tests add refills of their own. Widgets
 * are reached by object name and worked with typed text, keys and clicks, while a UiScript
 * collects the messages and supplies the answers. Stored rows are read back with SQL through the
 * shared DM connection. Rows and access rights must be in place before the form that reads them is
 * opened.
 */
#include "service_orders/recargas/CadRecargaForm.h"
#include "service_orders/recargas/FrameRecarga.h"
#include "service_orders/recargas/HistRecargaForm.h"
#include "service_orders/recargas/LancarRecForm.h"
#include "service_orders/recargas/recargas.h"

#include "core/DM.h"
#include "core/impressos/impressos.h"
#include "finance/planocontas/ContaEmArvore.h"
#include "platform/db/Query.h"
#include "platform/report/Printout.h"
#include "platform/ui/Arquivos.h"
#include "platform/ui/Grade.h"
#include "tests/support/Controles.h"
#include "tests/support/DbFixture.h"
#include "tests/support/Dialogos.h"
#include "tests/support/PdfText.h"
#include "tests/support/Processo.h"
#include "tests/support/UiScript.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

namespace {

// Adds the refill data and small SQL helpers to DmTest. The names and ids seeded here are repeated
// as literals in the tests, so changing one means changing the expectations too.
class TelasRecargaTest : public DmTest
{
protected:
    // The base setup runs first because the statements below already use DM's database. The
    // company is opened last, after its rows are committed.
    void SetUp() override
    {
        DmTest::SetUp();
        // The status names must match the group rows inserted below: a new refill is expected to
        // open on the first, and a billed one to end on the second.
        sql("update config set reca_statusini = 'Recebida', reca_statusfin = 'Faturada', os_qtdedignordem = 4,"
            " cab1 = 'RECARGAS MODELO LTDA', cab2 = 'RUA DAS FLORES, 123' where empresa = 1");
        sql("insert into grupofin (idgrupo, empresa, tipo, descricao) values (9001, 1, 'RCSIT', 'Recebida')");
        sql("insert into grupofin (idgrupo, empresa, tipo, descricao) values (9002, 1, 'RCSIT', 'Faturada')");
        sql("insert into grupofin (idgrupo, empresa, tipo, descricao) values (9003, 1, 'RCIMP', 'HP DESKJET 2050')");
        // The second phone has a type but no number, which the printout test relies on. The code
        // is padded to six digits, so the editor test can find it by typing only its ending.
        sql("insert into clientes (idcliente, empresa, cod, razao, fantasia, contato, bloqueado, fone1tipo, fone1, fone2tipo,"
            " endereco, numero, bairro, cidade, uf, cep, cnpjcpf, email1)"
            " values (501, 1, '000012', 'MARIA SOUZA', 'PAPELARIA DA MARIA', 'JOANA', 'Ativo', 'Comercial', '(19) 3333-1111',"
            " 'Recado', 'RUA A', '10', 'CENTRO', 'CAMPINAS', 'SP', '13010-000', '123.456.789-09', 'maria@exemplo.com')");
        // Account 41 is a child of 40; the tests pick 41, and its description is what the billing
        // question and the stored group show.
        sql("insert into planodeconta (idplanoconta, idcontamae, descricao, tipo) values (40, 0, 'RECEITAS', 'Receitas')");
        sql("insert into planodeconta (idplanoconta, idcontamae, descricao, tipo) values (41, 40, 'RECARGAS', 'Receitas')");
        DM->Transaction().commitRetaining();
        DM->abre_empresa(1);
    }
    // Runs a fixed statement with no parameters and does not commit; a caller that needs the
    // change committed must do so afterwards, as SetUp does.
    void sql(const char* s) { db::execute(DM->Database, QString::fromUtf8(s)); }
    // Inserts a refill directly, bypassing the editor, and returns its generated id. Client,
    // status, date and printer are the same for each one; only number, cartridge and value vary.
    // It commits, so a second connection can see the row.
    int recarga(const char* numero, const char* cartucho, double valor)
    {
        const int id = int(db::nextId(DM->Database, QStringLiteral("GEN_RECARGAS_ID")));
        db::execute(DM->Database,
                    QStringLiteral("insert into recargas (idrecarga, empresa, nrecarga, ncartucho, idcliente, nomecliente, valor, situacao,"
                                   " datacad, modeloimpressora, tipoderecarga, pretocolorido, obs)"
                                   " values (:id, 1, :n, :c, '000012', 'MARIA SOUZA', :v, 'Recebida', '2026-12-10', 'HP DESKJET 2050',"
                                   " 'Jato Tinta', 'Preto', 'Trocar esponja')"),
                    {{"id", id}, {"n", QString::fromLatin1(numero)}, {"c", QString::fromLatin1(cartucho)}, {"v", valor}});
        DM->Transaction().commitRetaining();
        return id;
    }
    // The parameter hides the member function sql() inside this body.
    QVariant valor(const QString& sql) { return db::scalar(DM->Database, sql); }
    // Takes the assignment part of an update, such as "a = 2, b = 2", and splices it into the
    // statement. The update has no where clause, so it touches each access row, while the query
    // reopened here reads level 1. Call it before building the form under test.
    void acesso(const char* sets)
    {
        DM->AcessoQuery.setSql(QStringLiteral("select * from nivelacesso where idnivel = 1"));
        // Updated and committed before the query opens, so that the rights it loads are the new
        // ones.
        db::execute(DM->Database, QStringLiteral("update nivelacesso set ") + QString::fromLatin1(sets));
        DM->Transaction().commitRetaining();
        DM->AcessoQuery.open();
    }
};

// Finds a menu action by object name. It returns a value, so it cannot use a fatal ASSERT; a
// missing action is reported by name and comes back as null.
QAction* acao_rec(QWidget& f, const char* nome)
{
    auto* a = f.findChild<QAction*>(QString::fromLatin1(nome));
    EXPECT_TRUE(a) << nome;
    return a;
}

} // namespace

// A new refill typed in the editor: the client by the ending of its code brings its contact; the
// save numbers it; "Cancelar" writes nothing.
TEST_F(TelasRecargaTest, NewRefillTypedInTheEditor)
{
    UiScript ui;
    {
        // A null id opens the editor on a new refill; the history test passes a real id to open a
        // stored one.
        TCadRecargaForm f{QVariant()};
        ASSERT_TRUE(abre(f));
        tela(f, QStringLiteral("recarga_editor"), true);
        EXPECT_EQ(achar<QComboBox>(f, "SITUACAO")->currentText(), QStringLiteral("Recebida"));
        EXPECT_FALSE(achar<QPushButton>(f, "bt_historico")->isEnabled());
        digita(f, "NCARTUCHO", QStringLiteral("HP-60"));
        // "12" is only the ending of "000012". The lookup is triggered by Return, not by the
        // typing itself.
        digita(f, "cliente_codigo", QStringLiteral("12"));
        QTest::keyClick(achar<QLineEdit>(f, "cliente_codigo"), Qt::Key_Return);
        EXPECT_EQ(achar<QLineEdit>(f, "cliente_nome")->text(), QStringLiteral("MARIA SOUZA"));
        EXPECT_EQ(achar<QLineEdit>(f, "SOLICITANTE")->text(), QStringLiteral("JOANA"));
        // Typed with a decimal comma; the query below reads it back as 45.50.
        digita(f, "VALOR", QStringLiteral("45,50"));
        EXPECT_TRUE(f.gravar());
    }
    // Joining the columns checks four values at once, and a null in one of them would make the
    // whole text null. It works without a where clause because this is the only refill so far.
    EXPECT_EQ(valor(QStringLiteral("select nrecarga || '|' || idcliente || '|' || cast(valor as numeric(18,2)) || '|' || solicitante from recargas")).toString(),
              QStringLiteral("0001|000012|45.50|JOANA"));
    {
        TCadRecargaForm f{QVariant()};
        ASSERT_TRUE(abre(f));
        digita(f, "NCARTUCHO", QStringLiteral("X"));
        clica(f, "bt_cancelar");
    }
    EXPECT_EQ(valor(QStringLiteral("select count(*) from recargas")).toInt(), 1);
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(u'|').toStdString();
}

// The history button follows the cartridge number when the field is left; the history lists the
// cartridge's refills.
TEST_F(TelasRecargaTest, HistoryButtonFollowsTheCartridgeNumber)
{
    UiScript ui;
    const int id = recarga("0001", "HP-60", 30);
    recarga("0002", "HP-60", 35);
    Dialogos d;
    // Starts at -1 so that a history window that never opened cannot be mistaken for one with an
    // empty list.
    int linhas = -1;
    d.quando<THistRecargaForm>([&](THistRecargaForm& h) { linhas = achar<ui::Grade>(h, "grade_historico")->linhas(); }, Dialogos::Janela::Visivel, true);
    {
        TCadRecargaForm f{QVariant()};
        ASSERT_TRUE(abre(f));
        auto* hist = achar<QPushButton>(f, "bt_historico");
        // This is the stored number without its last character, so a match on the beginning alone
        // would wrongly enable the button.
        digita(f, "NCARTUCHO", QStringLiteral("HP-6"));
        QTest::keyClick(achar<QLineEdit>(f, "NCARTUCHO"), Qt::Key_Tab);
        EXPECT_FALSE(hist->isEnabled());
        digita(f, "NCARTUCHO", QStringLiteral("HP-60"));
        QTest::keyClick(achar<QLineEdit>(f, "NCARTUCHO"), Qt::Key_Tab);
        EXPECT_TRUE(hist->isEnabled());
        clica(f, "bt_historico");
        EXPECT_EQ(linhas, 2);
    }
    // A stored refill has the button enabled as soon as it opens, without leaving the field first.
    TCadRecargaForm f(id);
    ASSERT_TRUE(abre(f));
    EXPECT_TRUE(achar<QPushButton>(f, "bt_historico")->isEnabled());
}

// The billing dialog: nothing for a value of 0, the account and the due date asked for, then a
// term billing after the question; the revenue accounts come as a tree.
TEST_F(TelasRecargaTest, BillingDialog)
{
    UiScript ui;
    const int zero = recarga("0001", "A", 0);
    {
        TLancarRecForm f(zero);
        ASSERT_TRUE(abre(f));
        // With a value of 0 the save returns false silently, which the empty message list
        // confirms.
        EXPECT_FALSE(f.gravar());
        EXPECT_TRUE(ui.texts().isEmpty());
    }
    const int id = recarga("0002", "B", 80);
    TLancarRecForm f(id);
    ASSERT_TRUE(abre(f));
    tela(f, QStringLiteral("recarga_faturamento"), true);
    EXPECT_EQ(achar<QLineEdit>(f, "VALOR")->text(), QStringLiteral("R$ 80,00"));
    // The due date stays locked until the term option is chosen below.
    EXPECT_FALSE(achar(f, "DATAVENCTO")->isEnabled());
    EXPECT_FALSE(f.gravar());
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Plano de conta de preenchimento obrigatório!")});
    auto* plano = achar<ContaEmArvore>(f, "IDPLANOCONTA");
    // The account is selected by its id, held as the item's data, so the test does not depend on
    // how the tree displays the text.
    plano->setCurrentIndex(plano->findData(41));
    achar<QRadioButton>(f, "rb_prazo")->click();
    EXPECT_TRUE(achar(f, "DATAVENCTO")->isEnabled());
    // Emptied so that the next comparison sees only the message of the following attempt.
    ui.clear();
    EXPECT_FALSE(f.gravar());
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Informe a data de vencimento para faturar à prazo.")});
    EXPECT_EQ(valor(QStringLiteral("select count(*) from contasrec")).toInt(), 0);
    digita(f, "DATAVENCTO", QStringLiteral("10/01/2027"));
    ui.clear();
    // This one "No" is used up by the next save, which must write nothing. The save after it has
    // no scripted answer, and the script's default lets the billing go through.
    ui.answer(ui::Answer::No);
    EXPECT_FALSE(f.gravar());
    EXPECT_EQ(valor(QStringLiteral("select count(*) from contasrec")).toInt(), 0);
    ASSERT_TRUE(f.gravar());
    // Both attempts count: message 0 is the question answered "No", 1 is the question repeated,
    // and 2 is the success notice.
    ASSERT_EQ(ui.messages().size(), 3);
    EXPECT_EQ(ui.messages()[1].title, QStringLiteral("Faturar Recarga"));
    EXPECT_EQ(ui.messages()[1].text, QStringLiteral("Faturar o valor de R$ 80,00 desta recarga no contas a receber.\nPlano de conta: RECARGAS\nDeseja continuar?"));
    EXPECT_EQ(ui.messages()[2].text, QStringLiteral("Faturamento ocorrido com sucesso!"));
    // The date typed day first, 10/01/2027, must be stored as 10 January, and the group takes the
    // account's description.
    EXPECT_EQ(valor(QStringLiteral("select datavencto || '|' || situacao || '|' || grupo from contasrec")).toString(),
              QStringLiteral("2027-01-10|a Receber|RECARGAS"));
    EXPECT_EQ(valor(QStringLiteral("select situacao from recargas where nrecarga = '0002'")).toString(), QStringLiteral("Faturada"));
}

// A cash billing into no registered account is refused before the question, and asks it once the
// account is there.
TEST_F(TelasRecargaTest, CashBillingWithoutItsAccountIsRefusedBeforeTheQuestion)
{
    UiScript ui;
    const int id = recarga("0003", "C", 80);
    TLancarRecForm f(id);
    ASSERT_TRUE(abre(f));
    auto* plano = achar<ContaEmArvore>(f, "IDPLANOCONTA");
    // The revenue account is chosen up front so that the refusal below can only concern the cash
    // account. The term option is left alone, which makes this a cash billing.
    plano->setCurrentIndex(plano->findData(41));
    EXPECT_FALSE(f.gravar());
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("A forma de pagamento \"Dinheiro\" não tem conta, não há conta padrão de faturamento e a"
                                                     " conta 1 não está cadastrada.\nInforme a conta no cadastro da forma de pagamento ou"
                                                     " nas configurações para faturar.")});
    // The same open dialog is used again after this insert, so the account check has to read the
    // database at each save rather than once on opening.
    db::execute(DM->Database, QStringLiteral("insert into contas (idconta, nome, empresa) values (1, 'CAIXA', 1)"));
    DM->Transaction().commitRetaining();
    ui.clear();
    ASSERT_TRUE(f.gravar());
    // value(0) yields an empty string if no message came, so the check fails cleanly instead of
    // indexing past the end.
    EXPECT_EQ(ui.texts().value(0), QStringLiteral("Faturar o valor de R$ 80,00 desta recarga no caixa.\nPlano de conta: RECARGAS\nDeseja continuar?"));
    // Cash billing lands in icontas, whereas the term billing above lands in contasrec.
    EXPECT_EQ(valor(QStringLiteral("select idconta from icontas")).toInt(), 1);
    EXPECT_EQ(valor(QStringLiteral("select valor from icontas")).toDouble(), 80.0);
}

// The list: the number's ending, the status kept after a resize, the rights of the access row, and
// a row action on a refill another terminal removed.
TEST_F(TelasRecargaTest, ListSearchRightsAndLostRow)
{
    UiScript ui;
    // Searching "5" must find 0005 and 0015 but not 0050, which contains the digit without ending
    // in it.
    recarga("0005", "A", 10);
    recarga("0015", "B", 20);
    recarga("0050", "C", 30);
    sql("update recargas set situacao = 'Faturada' where nrecarga = '0015'");
    // Set before the list is built. The value 2 is expected to disable the new-refill button and
    // hide printing, while export, whose right is untouched, stays visible. The call also commits
    // the status update above.
    acesso("os_reca_imp = 2, os_reca_cad = 2");
    TFrameRecarga f;
    f.resize(1366, 700);
    ASSERT_TRUE(abre(f));
    EXPECT_FALSE(achar<QPushButton>(f, "bt_cadastrar")->isEnabled());
    EXPECT_EQ(achar<QPushButton>(f, "bt_cadastrar")->text(), QStringLiteral("Nova Recarga"));
    digita(f, "tx_pesquisa", QStringLiteral("5"));
    QTest::keyClick(achar<QLineEdit>(f, "tx_pesquisa"), Qt::Key_Return);
    ASSERT_EQ(f.linhas(), 2);
    auto* situacao = achar<QComboBox>(f, "cb_situacao");
    EXPECT_EQ(situacao->itemText(0), QStringLiteral("Todos"));
    // The status narrows the search text still in place: of 0005 and 0015, only 0015 is billed.
    situacao->setCurrentText(QStringLiteral("Faturada"));
    f.pesquisar();
    ASSERT_EQ(f.linhas(), 1);
    EXPECT_EQ(f.linha(0).value("NRECARGA").toString(), QStringLiteral("0015"));
    f.resize(1000, 600);
    // Lets pending resize and layout events run before the combo is checked.
    QApplication::processEvents();
    EXPECT_EQ(situacao->currentText(), QStringLiteral("Faturada"));
    tela(f, QStringLiteral("recarga_lista"));

    auto* menu = achar<QToolButton>(f, "bt_outros")->menu();
    // Emitted by hand so that the menu updates its actions without being popped up; their
    // visibility is only checked after this.
    Q_EMIT menu->aboutToShow();
    EXPECT_FALSE(acao_rec(f, "act_imprimir")->isVisible());
    EXPECT_TRUE(acao_rec(f, "act_exportar")->isVisible());

    situacao->setCurrentIndex(0);
    digita(f, "tx_pesquisa", QString());
    f.pesquisar();
    ASSERT_EQ(f.linhas(), 3);
    f.setLinhaAtual(0);
    {
        // The deletion is committed on a separate connection, so the list still shows a row that
        // no longer exists.
        auto t2 = segundoTerminal();
        db::execute(*t2, QStringLiteral("delete from recargas where nrecarga = :n"), {{"n", f.linha(0).value("NRECARGA")}});
        t2->transaction().commit();
    }
    Dialogos d(true);
    f.faturar();
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Registro não localizado!")});
    // The billing dialog must not open for the lost row, and the list must reload itself down to
    // the two that remain.
    EXPECT_EQ(d.aberturas, 0);
    EXPECT_EQ(f.linhas(), 2);
}

// Deleting asks with the number; yes removes the refill with its billing.
TEST_F(TelasRecargaTest, DeleteAsksWithTheNumber)
{
    UiScript ui;
    const int id = recarga("0007", "A", 10);
    // Account 1 is the one a cash billing falls back to, as the refusal message in the cash test
    // shows.
    db::execute(DM->Database, QStringLiteral("insert into contas (idconta, nome, empresa) values (1, 'CAIXA', 1)"));
    recargas::Faturamento fat;
    fat.idrecarga = id;
    fat.idplanoconta = 41;
    fat.plano = QStringLiteral("RECARGAS");
    fat.hoje = QDate::currentDate();
    // Bills straight through the service function, without the dialog, so that the refill has a
    // billing for the deletion to remove.
    recargas::lanca_caixa(DM->Database, fat, recargas::config_recarga());
    TFrameRecarga f;
    ASSERT_TRUE(abre(f));
    f.pesquisar();
    ASSERT_EQ(f.linhas(), 1);
    // Answers only the first deletion; the second runs on the script's default answer and goes
    // through.
    ui.answer(ui::Answer::No);
    f.excluir();
    EXPECT_EQ(f.linhas(), 1);
    f.excluir();
    ASSERT_EQ(ui.messages().size(), 2);
    EXPECT_EQ(ui.messages()[0].text, QStringLiteral("Deseja excluir o registro selecionado?\nNúmero: 0007"));
    EXPECT_EQ(ui.messages()[0].title, QStringLiteral("Excluir"));
    EXPECT_EQ(f.linhas(), 0);
    // The sum is zero only if both tables are empty, so it covers term and cash billings alike.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from contasrec")).toInt() + valor(QStringLiteral("select count(*) from icontas")).toInt(), 0);
}

// The printout read back from its PDF, and the list's export read back by another program.
TEST_F(TelasRecargaTest, PrintoutAndExportReadBack)
{
    UiScript ui;
    // The value needs both a thousands separator and a padded decimal: it prints as "R$ 1.234,50"
    // but exports as the plain 1234.5.
    const int id = recarga("0009", "HP-60", 1234.5);
    report::Printout p = recargas::impressao(DM->Database, 1, id);
    // Puts the company heading on the printout before layout; the heading seeded in the settings
    // is the first text expected below.
    impressos::poe_cabecalho(p);
    const QString pdf = pasta() + QStringLiteral("/recarga.pdf");
    ASSERT_TRUE(report::layout(p).savePdf(pdf));
    const QString t = simples(pdfText(pdf));
    EXPECT_TRUE(emOrdem(t, {QStringLiteral("RECARGAS MODELO LTDA"), QStringLiteral("RECARGA DE CARTUCHO - Nº 0009"),
                            QStringLiteral("Informações do Cliente"), QStringLiteral("MARIA SOUZA / PAPELARIA DA MARIA"),
                            QStringLiteral("Comercial: (19) 3333-1111"), QStringLiteral("Recado"), QStringLiteral("CAMPINAS"), QStringLiteral("Informações da Recarga"),
                            QStringLiteral("HP-60"), QStringLiteral("10/12/2026"), QStringLiteral("HP DESKJET 2050"),
                            QStringLiteral("R$ 1.234,50"), QStringLiteral("Anotações Gerais"), QStringLiteral("Trocar esponja")}))
        << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("Recado:"))) << "a phone without a number prints its type alone";

    TFrameRecarga f;
    ASSERT_TRUE(abre(f));
    f.pesquisar();
    const QString xlsx = pasta() + QStringLiteral("/Lista de Recargas.xlsx");
    // These handlers stand in for the save and open file dialogs, giving a fixed path and
    // launching nothing. The first captures the local path by reference, so both are reset right
    // after the export, before that variable goes away.
    ui::setSalvarHandler([&](const QString&, const QString&, const QString&) { return xlsx; });
    ui::setAbrirHandler([](const QString&) { return true; });
    auto* menu = achar<QToolButton>(f, "bt_outros")->menu();
    Q_EMIT menu->aboutToShow();
    acao_rec(f, "act_exportar")->trigger();
    ui::setSalvarHandler({});
    ui::setAbrirHandler({});
    QProcess x;
    // Needs the xlsx2csv program on the machine running the tests.
    x.start(QStringLiteral("xlsx2csv"), {xlsx});
    ASSERT_TRUE(terminou(x));
    // Skipping empty parts drops the one after the final line break, leaving the header and one
    // refill: 2 lines.
    const QStringList csv = QString::fromUtf8(x.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(csv.size(), 2) << csv.join(u'|').toStdString();
    EXPECT_TRUE(csv[0].startsWith(QStringLiteral("Nº da Recarga,Nº do Cartucho,Cadastro,Entrega"))) << csv[0].toStdString();
    EXPECT_TRUE(csv[1].startsWith(QStringLiteral("0009,HP-60,"))) << csv[1].toStdString();
    EXPECT_TRUE(csv[1].contains(QStringLiteral("MARIA SOUZA"))) << csv[1].toStdString();
    // Checks that the value is the last column and is written without currency formatting.
    EXPECT_TRUE(csv[1].endsWith(QStringLiteral("1234.5"))) << csv[1].toStdString();
}
