/*
 * Drives the cash-book tab, its entry and transfer dialogs and the OFX bank-statement import as a
 * user would, against a test database. Fixture tests seed rows through DM->Database, commit them,
 * then call form methods or send keys and clicks to named widgets. Outcomes are read in three
 * places: the messages collected by a UiScript, the grid and labels of the form, and row counts
 * taken on a second connection. Within a test the steps build on one another, so the message log
 * is usually cleared between them and reordering them changes what later checks mean. One plain
 * test compares account numbers without the fixture.
 */
#include "core/DM.h"
#include "core/Telas.h"
#include "finance/caixa/CadIContaForm.h"
#include "finance/caixa/FrameContas.h"
#include "finance/ofx/importacao.h"
#include "finance/telas.h"
#include "platform/db/Query.h"
#include "platform/ui/Arquivos.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/Grade.h"
#include "platform/ui/MoneyEdit.h"
#include "tests/support/Conteudo.h"
#include "tests/support/Controles.h"
#include "tests/support/DbFixture.h"
#include "tests/support/Dialogos.h"
#include "tests/support/UiScript.h"
#include "tests/support/Pastas.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {
// Gives the label's displayed text, so expectations include the currency format, such as "R$
// 100,00".
QString rotulo(QWidget& f, const char* nome) { return achar<QLabel>(f, nome)->text(); }
} // namespace

// Shared starting state: accounts 1 (CAIXA, a cash drawer) and 2 (BANCO) belong to company 1,
// account 3 (FILIAL) to company 2, and BANCO is company 1's default. Account ids and names in the
// tests' queries and messages rely on these rows.
class TelasCaixaTest : public DmTest
{
protected:
    // The base set-up runs first because the inserts need DM and its database. Company 1 is opened
    // last, once its accounts and default account are stored and committed.
    void SetUp() override
    {
        DmTest::SetUp();
        for (const char* s : {"insert into contas (idconta, nome, tipo, empresa) values (1, 'CAIXA', 'Dinheiro', 1)",
                              "insert into contas (idconta, nome, tipo, empresa) values (2, 'BANCO', 'C. Corrente Simples', 1)",
                              "insert into contas (idconta, nome, tipo, empresa) values (3, 'FILIAL', 'C. Corrente Simples', 2)",
                              "update config set contapadraofat = 2 where empresa = 1"})
            db::execute(DM->Database, QString::fromUtf8(s));
        DM->Transaction().commitRetaining();
        DM->abre_empresa(1);
    }
    // Runs a count on another connection instead of the one the forms write through, so it checks
    // what was committed, not merely what the form's own transaction sees.
    int linhas(const char* consulta)
    {
        auto outro = segundoTerminal();
        return db::scalar(*outro, QString::fromUtf8(consulta)).toInt();
    }
};

// Follows one tab through opening, a wider search, a resize and a company switch, to show when the
// chosen account is kept and when it is dropped.
TEST_F(TelasCaixaTest, TheTabShowsTheDefaultAccountAndKeepsTheChosenOneWhenResized)
{
    // Two rows are dated today so that they fall in the period the tab opens with; the 2020 row
    // stays out until the period is widened.
    const QDate hoje = QDate::currentDate();
    db::execute(DM->Database, QStringLiteral("insert into icontas (idiconta, idconta, data, valor, descricao) values (1, 2, :d, 100, 'HOJE')"),
                {{"d", hoje}});
    db::execute(DM->Database, QStringLiteral("insert into icontas (idiconta, idconta, data, valor, descricao) values (2, 1, :d, -40, 'GAVETA')"),
                {{"d", hoje}});
    db::execute(DM->Database, QStringLiteral("insert into icontas (idiconta, idconta, data, valor, descricao) values (3, 1, '2020-01-01', 500, 'ANTIGO')"));
    DM->Transaction().commitRetaining();
    UiScript caixas;
    TFrameContas f;
    f.resize(1000, 600);
    f.show();
    // No search is called before these checks: showing the tab is enough to pick account 2 and
    // list its single row of 100.
    EXPECT_EQ(f.conta(), 2) << "the settings' default account";
    EXPECT_EQ(achar<QComboBox>(f, "cb_conta")->count(), 2) << "the company's accounts only";
    EXPECT_EQ(f.grade()->linhas(), 1);
    EXPECT_TRUE(achar<QLabel>(f, "lb_saldo")->isVisible());
    EXPECT_EQ(rotulo(f, "lb_saldo"), QStringLiteral("R$ 100,00"));

    // Account 1 from 2020 to today holds +500 and -40, so entries are 500, exits -40 and the total
    // 460. Setting account and period is followed by an explicit search.
    f.setConta(1);
    f.setPeriodo(QDate(2020, 1, 1), hoje);
    f.pesquisar();
    EXPECT_EQ(f.grade()->linhas(), 2);
    EXPECT_EQ(rotulo(f, "lb_entradas"), QStringLiteral("R$ 500,00"));
    EXPECT_EQ(rotulo(f, "lb_saidas"), QStringLiteral("-R$ 40,00"));
    EXPECT_EQ(rotulo(f, "lb_total"), QStringLiteral("R$ 460,00"));
    EXPECT_FALSE(achar<QLabel>(f, "lb_saldo")->isVisible()) << "a cash drawer's balance is hidden";

    // Account 1 is not the default, so a tab that chose its account again on resize or show would
    // fall back to 2 and fail here.
    f.resize(1366, 768);
    f.hide();
    f.show();
    assenta();
    EXPECT_EQ(f.conta(), 1) << "resizing or showing the tab again keeps the account";
    EXPECT_EQ(f.grade()->linhas(), 2);
    EXPECT_TRUE(caixas.texts().isEmpty());

    // a company switch keeps the tab open: its next search lists the other company's accounts
    DM->abre_empresa(2);
    f.pesquisar();
    // FILIAL is the one account listed for company 2, yet it is not selected for the user; with no
    // account chosen the search gives an empty grid.
    EXPECT_EQ(achar<QComboBox>(f, "cb_conta")->count(), 1);
    EXPECT_EQ(achar<QComboBox>(f, "cb_conta")->currentText(), QString()) << "company 2 has no default account";
    EXPECT_EQ(f.grade()->linhas(), 0);
}

// Takes one received payment through its states in order: deletion refused, reversed, reconciled,
// reconciliation refused, deleted. Each step needs the state left by the one before.
TEST_F(TelasCaixaTest, ReverseDeleteAndReconcileAskAndReport)
{
    db::execute(DM->Database, QStringLiteral("insert into contasrec (idcontarec, situacao, valor, valorpag, empresa) values (9, 'Recebida', 100, 100, 1)"));
    db::execute(DM->Database, QStringLiteral("insert into icontas (idiconta, idconta, data, valor, descricao, idcontarec) values (1, 2, :d, 100, 'RECEBIMENTO', 9)"),
                {{"d", QDate::currentDate()}});
    DM->Transaction().commitRetaining();
    UiScript caixas;
    TFrameContas f;
    f.show();
    f.grade()->setLinhaAtual(0);

    // The No serves the next question alone. Later questions get no scripted answer and go ahead,
    // so a step that must be declined has to queue its No first.
    caixas.answer(ui::Answer::No);
    f.estornar();
    EXPECT_EQ(caixas.texts(), QStringList{QStringLiteral("Deseja estornar o registro selecionado?\rCom isso o lançamento, voltará para o "
                                                         "status de \"A RECEBER\".")});
    // A null valor is taken here as the mark of a reversed row, so a count of 0 means the declined
    // question changed nothing.
    EXPECT_EQ(linhas("select count(*) from icontas where valor is null"), 0) << "No stops";
    caixas.clear();
    achar<QPushButton>(f, "bt_excluir")->click();
    EXPECT_EQ(caixas.texts(), QStringList{QStringLiteral("Não é possivel excluir o lançamento, pois o mesmo ainda não foi estornado.")});
    caixas.clear();

    // The row is selected again before each action, so no step depends on the selection left after
    // the previous one.
    f.grade()->setLinhaAtual(0);
    achar<QPushButton>(f, "bt_estornar")->click();
    // An assertion that ends the test, because the next lines index both messages: the question,
    // then the success notice.
    ASSERT_EQ(caixas.messages().size(), 2);
    EXPECT_EQ(caixas.messages()[0].icon, ui::Icon::Warning);
    EXPECT_EQ(caixas.messages()[1].text, QStringLiteral("Lançamento estornado com sucesso!"));
    EXPECT_EQ(caixas.messages()[1].title, QStringLiteral("Sucesso"));
    // Reversing also reopens the linked receivable: contasrec 9 was seeded as 'Recebida' and must
    // now be 'a Receber'.
    EXPECT_EQ(linhas("select count(*) from contasrec where situacao = 'a Receber'"), 1);
    // The reversed movement stays in the book as a row; its old amount survives as text in the
    // description.
    ASSERT_EQ(f.grade()->linhas(), 1);
    EXPECT_EQ(f.grade()->linha(0).value("DESCRICAO"), QStringLiteral("[ESTORNO] RECEBIMENTO / R$ 100,00"));
    caixas.clear();

    f.grade()->setLinhaAtual(0);
    achar<QPushButton>(f, "bt_conciliar")->click();
    EXPECT_EQ(caixas.texts(), QStringList{QStringLiteral("Confirma a conciliação do lançamento?")});
    caixas.clear();
    // The same button a second time: the first click was accepted, so now there is a refusal and
    // no question.
    f.grade()->setLinhaAtual(0);
    achar<QPushButton>(f, "bt_conciliar")->click();
    EXPECT_EQ(caixas.texts(), QStringList{QStringLiteral("Não é possivel conciliar o lançamento, pois o mesmo já foi conciliado.")});
    caixas.clear();

    f.grade()->setLinhaAtual(0);
    // The delete refused earlier is now allowed, because the row has been reversed; being
    // reconciled does not stop it.
    achar<QPushButton>(f, "bt_excluir")->click();
    EXPECT_EQ(caixas.texts(), QStringList{QStringLiteral("Deseja excluir o registro selecionado?")});
    EXPECT_EQ(f.grade()->linhas(), 0);
    EXPECT_EQ(linhas("select count(*) from icontas"), 0);
}

// Imports a bad file and then a good one through the same tab, so the second also shows that the
// failed attempt left nothing behind.
TEST_F(TelasCaixaTest, ImportFromTheTabAndAMalformedFileImportsNothing)
{
    UiScript caixas;
    TFrameContas f;
    f.show();
    f.setPeriodo(QDate(2026, 11, 1), QDate(2026, 11, 30));
    // The file handler below captures this variable by reference, so assigning another path
    // changes what the next import opens without installing a new handler.
    QString arquivo = pasta_fonte() + QStringLiteral("/tests/finance/ofx/extratos/ruim_milhar.ofx");
    QString filtro;
    // Replaces the file chooser with a canned answer and keeps the previous handler. The lambda
    // refers to locals of this test, so the old handler must be put back before they go out of
    // scope.
    auto antes = ui::setEscolherHandler([&](const QString& fl) {
        filtro = fl;
        return arquivo;
    });
    f.importarOfx();
    EXPECT_EQ(filtro, QStringLiteral("Arquivos OFX (*.ofx)"));
    // The thousands separator in "-1,150.00" makes the amount invalid. The message names the
    // transaction by its position, and the count of 0 shows that no row was booked.
    EXPECT_EQ(caixas.texts(), QStringList{QStringLiteral("O valor \"-1,150.00\" da 1ª transação do extrato não é um valor válido.")});
    EXPECT_EQ(linhas("select count(*) from icontas"), 0);
    caixas.clear();

    arquivo = pasta_fonte() + QStringLiteral("/tests/finance/ofx/extratos/sgml_chknum_1252.ofx");
    f.importarOfx();
    EXPECT_EQ(caixas.texts(), QStringList{QStringLiteral("Importação concluída.\nLançamentos importados: 3\nJá existentes na conta: 0")});
    caixas.clear();
    EXPECT_EQ(f.grade()->linhas(), 3);
    EXPECT_EQ(f.grade()->linha(0).value("ICONE_CONCILIADA"), QStringLiteral("✔"));
    // No account was chosen in the test, so the rows go to the default account 2, with conciliada
    // already 1.
    EXPECT_EQ(linhas("select count(*) from icontas where idconta = 2 and conciliada = 1"), 3);
    f.grade()->setLinhaAtual(0);
    f.conciliar();
    EXPECT_EQ(caixas.texts(), QStringList{QStringLiteral("Não é possivel conciliar o lançamento, pois o mesmo já foi conciliado.")})
        << "imported rows are reconciled already";
    caixas.clear();

    QString salvo;
    auto antesSalvar = ui::setSalvarHandler([&](const QString& sugerido, const QString&, const QString&) {
        EXPECT_EQ(sugerido, QStringLiteral("Movimentação de Conta"));
        // Stores the path for the check below and returns it in one step. It has no extension, so
        // the export must add ".xlsx" itself for the file to be found.
        return salvo = pasta() + QStringLiteral("/movimento");
    });
    f.exportar();
    EXPECT_TRUE(QFileInfo::exists(salvo + QStringLiteral(".xlsx")));
    ui::setSalvarHandler(antesSalvar);
    ui::setEscolherHandler(antes);
}

// A file with the statements of two accounts books only the chosen account's, naming the other;
// when neither is the chosen account nothing is booked.
TEST_F(TelasCaixaTest, AFileOfTwoAccountsBooksOnlyTheChosenAccountsStatement)
{
    UiScript caixas;
    TFrameContas f;
    f.show();
    const QString arquivo = pasta_fonte() + QStringLiteral("/tests/finance/ofx/extratos/duas_contas.ofx"); // 54321-0, then 12345-6
    auto antes = ui::setEscolherHandler([&](const QString&) { return arquivo; });

    // 98765-4 matches neither statement in the file. With several statements the import refuses
    // outright instead of asking whether to go on, as it does for a single one.
    db::execute(DM->Database, QStringLiteral("update contas set numero = '98765', numerodig = '4' where idconta = 2"));
    DM->Transaction().commitRetaining();
    f.importarOfx();
    EXPECT_EQ(caixas.texts(), QStringList{QStringLiteral("Nenhum dos extratos do arquivo (contas 54321-0, 12345-6) é da conta escolhida (BANCO). "
                                                         "Nada foi importado.")});
    EXPECT_EQ(linhas("select count(*) from icontas"), 0);
    caixas.clear();

    // Now the second statement, 12345-6, is the account's own: its one row is booked and 54321-0
    // is reported as left out.
    db::execute(DM->Database, QStringLiteral("update contas set numero = '12345', numerodig = '6' where idconta = 2"));
    DM->Transaction().commitRetaining();
    f.importarOfx();
    EXPECT_EQ(caixas.texts(), QStringList{QStringLiteral("Importação concluída.\nLançamentos importados: 1\nJá existentes na conta: 0\n"
                                                         "Extratos de outras contas não importados: 54321-0")});
    EXPECT_EQ(linhas("select count(*) from icontas"), 1);
    // Document number C001 shows that the booked row came from the matching statement, not just
    // that one row arrived.
    EXPECT_EQ(linhas("select count(*) from icontas where idconta = 2 and ndoc = 'C001'"), 1);
    ui::setEscolherHandler(antes);
}

// Among the statements of several accounts only the account's number tells which is its own, and
// where one number is in two branches, its branch: an account without them books nothing and says
// which field to fill (never the branch in "Conta:", which the remittance writes as the number).
// The statements of one account go in together.
TEST_F(TelasCaixaTest, SeveralStatementsWithoutANumberThatPicksOneBookNothing)
{
    UiScript caixas;
    TFrameContas f;
    f.show();
    // Changed for each case; the handler captures it by reference and is installed once.
    QString arquivo;
    auto antes = ui::setEscolherHandler([&](const QString&) { return arquivo; });
    // The two endings tell the user which field to fill: the number when nothing identifies the
    // account, the branch when the number fits two statements.
    const QString numero = QStringLiteral("Informe o número da conta, com o dígito, no Cadastro de Contas (Tabelas Financeiro > Contas, "
                                          "campos \"Conta:\" e \"Digito:\") e importe o arquivo novamente. Nada foi importado.");
    const QString agencia = QStringLiteral("Informe a agência da conta no Cadastro de Contas (Tabelas Financeiro > Contas, campo "
                                           "\"Agência:\") e importe o arquivo novamente. Nada foi importado.");
    const QString sem = QStringLiteral("O arquivo tem extratos de mais de uma conta (54321-0, 12345-6) e a conta BANCO não tem número "
                                       "cadastrado para escolher o seu.\n")
                        + numero;
    const QString duas = QStringLiteral("Mais de um extrato do arquivo (contas 0123/12345-6, 0456/12345-6) confere com o número da conta "
                                        "BANCO (%1).\n")
                         + agencia;
    const QString importados = QStringLiteral("Importação concluída.\nLançamentos importados: %1\nJá existentes na conta: 0");
    // One run of the import: what the account record holds, the file to import, the exact message
    // expected and the rows booked afterwards.
    struct Caso
    {
        const char *numero, *digito, *agencia, *arquivo;
        QString mensagem;
        int linhas;
    };
    // An empty number, or " - " with no digits in it, cannot choose between two accounts. 12345-6
    // fits both branches in duas_agencias.ofx, so it books nothing until branch 0123 settles it
    // and 2 rows go in. Two statements of one account need no choice, so all 3 rows go in even
    // without a number. The %1 text echoes the stored fields: "12345" and "6" appear as "12345 6",
    // while "12345-6" with an empty digit appears unchanged.
    const Caso casos[] = {
        {"", "", "", "duas_contas.ofx", sem, 0},
        {" - ", "", "", "duas_contas.ofx", sem, 0},
        {"12345", "6", "", "duas_agencias.ofx", duas.arg("12345 6"), 0},
        {"12345-6", "", "", "duas_agencias.ofx", duas.arg("12345-6"), 0},
        {"12345", "6", "0123", "duas_agencias.ofx",
         importados.arg(2) + QStringLiteral("\nExtratos de outras contas não importados: 0456/12345-6"), 2},
        {"12345", "6", "", "uma_conta_dois_extratos.ofx", importados.arg(3), 3},
        {"", "", "", "uma_conta_dois_extratos.ofx", importados.arg(3), 3},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.arquivo + std::string(" ") + c.numero + " " + c.agencia);
        // Emptied for each case so that c.linhas is an absolute count and rows from an earlier
        // case are not reported as already in the account.
        db::execute(DM->Database, QStringLiteral("delete from icontas"));
        db::execute(DM->Database, QStringLiteral("update contas set numero = :n, numerodig = :d, agencia = :a where idconta = 2"),
                    {{QStringLiteral("n"), QString::fromUtf8(c.numero)}, {QStringLiteral("d"), QString::fromUtf8(c.digito)},
                     {QStringLiteral("a"), QString::fromUtf8(c.agencia)}});
        DM->Transaction().commitRetaining();
        arquivo = pasta_fonte() + QStringLiteral("/tests/finance/ofx/extratos/") + QString::fromUtf8(c.arquivo);
        caixas.clear();
        f.importarOfx();
        EXPECT_EQ(caixas.texts(), QStringList{c.mensagem});
        EXPECT_EQ(linhas("select count(*) from icontas"), c.linhas);
    }
    // Looks at what the last case left in the table, so it must stay right after the loop and that
    // case must stay last.
    EXPECT_EQ(linhas("select count(*) from icontas where ndoc in ('A001', 'A002', 'C001')"), 3) << "both statements of the account";

    // one statement goes in as before, the account's number or not
    db::execute(DM->Database, QStringLiteral("update contas set numero = null, numerodig = null where idconta = 2"));
    DM->Transaction().commitRetaining();
    arquivo = pasta_fonte() + QStringLiteral("/tests/finance/ofx/extratos/sgml_chknum_1252.ofx");
    // The table is not emptied here: the 3 rows of the last case remain, and none of the new
    // statement's rows is taken for one of them, hence 0 already present.
    caixas.clear();
    f.importarOfx();
    EXPECT_EQ(caixas.texts(), QStringList{QStringLiteral("Importação concluída.\nLançamentos importados: 3\nJá existentes na conta: 0")});
    ui::setEscolherHandler(antes);
}

// Checks the matching rule by itself, with neither form nor database.
TEST(ContaDoExtrato, ComparedByDigitsWithOrWithoutTheCheckDigit)
{
    struct Caso { const char *acctid, *numero, *digito; bool confere; };
    // Punctuation and leading zeros do not count, and the check digit may be missing from the file
    // or from the record: "0000012345" matches 12345. A digit that is present and differs, 7
    // against 6, is a mismatch. An empty value on either side gives true, so true means "no
    // conflict found" and callers cannot read it as proof of the same account.
    const Caso casos[] = {
        {"12345-6", "12345", "6", true},
        {"123456", "12345", "6", true},
        {"0000012345", "12345", "", true},
        {"1234/0012345-6", "12345", "6", true}, // agency in front
        {"12345", "12.345", "6", true},          // the file without the digit
        {"54321-0", "12345", "6", false},
        {"12345-7", "12345", "6", false},
        {"", "12345", "6", true},                // nothing to compare
        {"12345-6", "", "", true},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(ofx::conta_confere(QString::fromUtf8(c.acctid), QString::fromUtf8(c.numero), QString::fromUtf8(c.digito)), c.confere)
            << c.acctid << " / " << c.numero << "-" << c.digito;
}

// A statement of another account is asked about before anything is booked; each import ends
// with its count, and the tab moves to the statement's period.
TEST_F(TelasCaixaTest, AStatementOfAnotherAccountIsAskedAboutAndEachImportIsCounted)
{
    db::execute(DM->Database, QStringLiteral("update contas set numero = '98765', numerodig = '4' where idconta = 2"));
    DM->Transaction().commitRetaining();
    UiScript caixas;
    TFrameContas f;
    f.show();
    const QString arquivo = pasta_fonte() + QStringLiteral("/tests/finance/ofx/extratos/sgml_chknum_1252.ofx"); // ACCTID 12345-6
    auto antes = ui::setEscolherHandler([&](const QString&) { return arquivo; });

    // With a single statement of another account the user decides. The No is queued before the
    // import because the question comes up during the call.
    caixas.answer(ui::Answer::No);
    f.importarOfx();
    ASSERT_EQ(caixas.messages().size(), 1);
    EXPECT_EQ(caixas.messages()[0].text, QStringLiteral("A conta do extrato (12345-6) é diferente da conta escolhida (BANCO).\n"
                                                        "Deseja importar o extrato nesta conta mesmo assim?"));
    EXPECT_EQ(caixas.messages()[0].title, QStringLiteral("ATENÇÃO"));
    EXPECT_EQ(linhas("select count(*) from icontas"), 0) << "No books nothing";
    caixas.clear();

    // Once the record matches the file's 12345-6 the question disappears and the summary is the
    // sole message.
    db::execute(DM->Database, QStringLiteral("update contas set numero = '12345', numerodig = '6' where idconta = 2"));
    DM->Transaction().commitRetaining();
    f.importarOfx();
    EXPECT_EQ(caixas.texts(), QStringList{QStringLiteral("Importação concluída.\nLançamentos importados: 3\nJá existentes na conta: 0")});
    // The period boxes now hold the statement's dates, 5 to 7 November 2026, though the test never
    // set them.
    EXPECT_EQ(achar<ui::DateEdit>(f, "dt_inicial")->date(), QDate(2026, 11, 5));
    EXPECT_EQ(achar<ui::DateEdit>(f, "dt_final")->date(), QDate(2026, 11, 7));
    EXPECT_EQ(f.grade()->linhas(), 3);
    caixas.clear();

    // Moves the tab away from the statement and imports the same file again. All 3 rows are
    // recognised as present, so nothing is added, yet the tab still returns to the statement's
    // period and lists them.
    f.setPeriodo(QDate(2020, 1, 1), QDate(2020, 1, 31));
    f.importarOfx();
    EXPECT_EQ(caixas.texts(), QStringList{QStringLiteral("Importação concluída.\nLançamentos importados: 0\nJá existentes na conta: 3")});
    EXPECT_EQ(f.grade()->linhas(), 3) << "the statement's period again";
    EXPECT_EQ(linhas("select count(*) from icontas"), 3);
    ui::setEscolherHandler(antes);
    caixas.clear();

    // the period boxes take typed dates, and refuse a date that does not exist
    const auto digita = [&](const char* nome, const QString& texto) {
        // Clears the box by select-all and Backspace before typing, so the keys replace the old
        // date instead of mixing with it. Real key events are used because setting the date in
        // code would bypass the parsing of typed text.
        auto* e = achar<ui::DateEdit>(f, nome);
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Backspace);
        QTest::keyClicks(e, texto);
    };
    // Day, month and year are typed without separators: 06112026 is 6 November 2026. Starting a
    // day after the statement's first date leaves 2 of the 3 rows.
    digita("dt_inicial", QStringLiteral("06112026"));
    digita("dt_final", QStringLiteral("30112026"));
    achar<QPushButton>(f, "sBitBtn4")->click();
    EXPECT_EQ(f.grade()->linhas(), 2);
    // 31 February does not exist, so the search is refused with a message and the grid keeps its
    // previous 2 rows.
    digita("dt_final", QStringLiteral("31022026"));
    achar<QPushButton>(f, "sBitBtn4")->click();
    EXPECT_EQ(caixas.texts(), QStringList{QStringLiteral("Data inválida, proceda a correção.")});
    EXPECT_EQ(f.grade()->linhas(), 2) << "the rows stay until the date is mended";
}

// Books an exit in the form opened on its own, then an entry in the form opened by the tab. The
// difference under test is the account: free to change in the first, fixed to the tab's in the
// second.
TEST_F(TelasCaixaTest, ManualExitFromTheMainWindowAndEntryFromTheTab)
{
    db::execute(DM->Database, QStringLiteral("insert into planodeconta (idplanoconta, descricao, tipo) values (5, '2.1 - Aluguel', 'Despesas')"));
    db::execute(DM->Database, QStringLiteral("insert into fornecedores (idfornecedor, empresa, cod, razao, status) values (1, 1, '0042', 'IMOBILIÁRIA SOL', 'Ativo')"));
    db::execute(DM->Database, QStringLiteral("insert into grupofin (idgrupo, descricao, tipo, empresa) values (80, 'Dinheiro', 'ES', 1)"));
    DM->Transaction().commitRetaining();
    UiScript caixas;
    {
        // Lives in its own block, so this form is gone before the tab and its dialog are opened.
        TCadIContaForm f;
        f.show();
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Lançamento de Saída (Despesa)"));
        EXPECT_EQ(achar<QLineEdit>(f, "sEdit1")->text(), QStringLiteral("2"));
        EXPECT_TRUE(achar<QComboBox>(f, "sDBLookupComboBox1")->isEnabled()) << "the main window leaves the account free";
        achar<QLineEdit>(f, "NOMECONTA")->setText(QStringLiteral("ALUGUEL"));
        // Return in the supplier box completes the code: 42 becomes 0042, the stored form, and the
        // supplier's name is filled in from the seeded row. Focus and window activation come
        // before the key press.
        auto* cod = achar<QLineEdit>(f, "IDFORNE");
        cod->setText(QStringLiteral("42"));
        cod->setFocus();
        QApplication::setActiveWindow(&f);
        QTest::keyClick(cod, Qt::Key_Return);
        EXPECT_EQ(cod->text(), QStringLiteral("0042"));
        EXPECT_EQ(achar<QLineEdit>(f, "FORNECEDOR")->text(), QStringLiteral("IMOBILIÁRIA SOL"));
        achar<ui::MoneyEdit>(f, "VALOR")->setValue(80.0);
        // Saving stops at the missing chart-of-accounts entry and returns false, so the form can
        // be completed and saved again.
        EXPECT_FALSE(f.gravar());
        EXPECT_EQ(caixas.texts(), QStringList{QStringLiteral("Campo \"Plano de Conta\" de preenchimento obrigatório!")});
        f.recebe_planoconta(5, QStringLiteral("2.1 - Aluguel"));
        auto* especie = achar<QComboBox>(f, "ESPECIE");
        // "Dinheiro" can be found in the list because of the grupofin row seeded above.
        especie->setCurrentIndex(especie->findText(QStringLiteral("Dinheiro")));
        EXPECT_TRUE(f.gravar());
    }
    // One saved exit writes two records: a payable already marked as paid with +80, and a movement
    // in account 2 with -80.
    EXPECT_EQ(linhas("select count(*) from contaspag where situacao = 'Paga' and valor = 80 and idforne = '0042'"), 1);
    EXPECT_EQ(linhas("select count(*) from icontas where idconta = 2 and valor = -80 and flag1 = 1 and formapagto = 'Dinheiro'"), 1);

    caixas.clear();
    TFrameContas tab;
    tab.show();
    tab.setConta(1);
    Dialogos d;
    bool visto = false;
    // Registered before lancamento() is called, because the dialog is filled in while that call is
    // running. The visto flag proves the handler ran; without it, a dialog that never opened would
    // skip these checks unnoticed.
    d.quando<TCadIConta2Form>([&](TCadIConta2Form& e) {
        visto = true;
        EXPECT_EQ(achar<QLineEdit>(e, "sEdit1")->text(), QStringLiteral("1"));
        EXPECT_FALSE(achar<QComboBox>(e, "sDBLookupComboBox1")->isEnabled()) << "the tab fixes its account";
        achar<QLineEdit>(e, "NOMECONTA")->setText(QStringLiteral("VENDA BALCÃO"));
        e.recebe_planoconta(5, QStringLiteral("1.1 - Vendas"));
        // The chart-of-accounts entry is already set, so the zero amount is what blocks this save.
        EXPECT_FALSE(e.gravar());
        EXPECT_EQ(caixas.texts(), QStringList{QStringLiteral("Campo \"Valor\" não pode ser ZERO!")});
        achar<ui::MoneyEdit>(e, "VALOR")->setValue(25.0);
        EXPECT_TRUE(e.gravar());
    });
    tab.lancamento(caixa::Lancamento::Entrada);
    EXPECT_TRUE(visto);
    ASSERT_EQ(tab.grade()->linhas(), 1) << "the tab searches again";
    EXPECT_EQ(tab.grade()->linha(0).value("VALOR"), 25.0);
    // An entry creates a receivable already marked as received, the counterpart of the paid
    // payable above.
    EXPECT_EQ(linhas("select count(*) from contasrec where situacao = 'Recebida' and idcrediario = 0"), 1);
}

// Goes through the refusals in turn, silent for 0, then same account, then a declined question,
// before the transfer that is booked.
TEST_F(TelasCaixaTest, TransferDialog)
{
    UiScript caixas;
    TTransfForm f;
    f.show();
    auto* origem = achar<QComboBox>(f, "cb_origem");
    auto* destino = achar<QComboBox>(f, "cb_destino");
    EXPECT_EQ(origem->count(), 2);
    EXPECT_EQ(origem->currentText(), QStringLiteral("BANCO")) << "the first account by name";
    f.confirmar();
    EXPECT_TRUE(caixas.texts().isEmpty()) << "nothing while the amount is 0";
    auto* saida = achar<ui::MoneyEdit>(f, "ed_saida");
    // Typed with a decimal comma. The entry amount must copy the text while the user types,
    // without a confirmation.
    QTest::keyClicks(saida, QStringLiteral("150,5"));
    EXPECT_EQ(achar<ui::MoneyEdit>(f, "ed_entrada")->text(), saida->text()) << "the entry follows the exit";
    f.confirmar();
    // The destination has not been touched, so it also starts on BANCO and the two accounts
    // coincide.
    EXPECT_EQ(caixas.texts(), QStringList{QStringLiteral("Não é possivel fazer a transferência para a mesma conta de origem.")});
    caixas.clear();
    destino->setCurrentIndex(destino->findText(QStringLiteral("CAIXA")));
    caixas.answer(ui::Answer::No);
    f.confirmar();
    EXPECT_EQ(linhas("select count(*) from icontas"), 0);
    f.confirmar();
    // The log is not cleared after the declined attempt, so the two messages are the two
    // confirmation questions; the booked transfer adds no notice of its own.
    ASSERT_EQ(caixas.messages().size(), 2);
    EXPECT_EQ(caixas.messages()[1].title, QStringLiteral("Atenção"));
    // A transfer is a pair of movements with opposite signs: -150.50 tagged ORIGEM in account 2
    // and +150.50 tagged DESTINO in account 1.
    EXPECT_EQ(linhas("select count(*) from icontas where idconta = 2 and valor = -150.5 and transf = 'ORIGEM'"), 1);
    EXPECT_EQ(linhas("select count(*) from icontas where idconta = 1 and valor = 150.5 and transf = 'DESTINO'"), 1);
}

// "1..5" (no figure) typed by keys into the amount of an exit, an entry or a transfer: "Gravar"
// ("Confirmar" in the transfer) says "Valor inválido, proceda a
// correção." with the focus on the amount and writes nothing; an amount of 0 is still told as such
// by the entries and passed over by the transfer.
TEST_F(TelasCaixaTest, AnAmountThatIsNoFigureIsRefusedWhereItWasTyped)
{
    db::execute(DM->Database, QStringLiteral("insert into planodeconta (idplanoconta, descricao, tipo) values (5, '2.1 - Aluguel', 'Despesas')"));
    DM->Transaction().commitRetaining();
    // Taken after the seeding and compared at the very end, so a write to any table in the
    // snapshot by a refused save would show up, not just one in icontas.
    const auto antes = conteudo_tabelas(DM->Database);
    UiScript caixas;
    TCadIContaForm saida;
    TCadIConta2Form entrada;
    // Both entry forms are handled through their common base, so the same steps and messages are
    // required of each.
    for (LancamentoForm* f : std::initializer_list<LancamentoForm*>{&saida, &entrada}) {
        SCOPED_TRACE(f->windowTitle().toStdString());
        ASSERT_TRUE(abre(*f));
        achar<QLineEdit>(*f, "NOMECONTA")->setText(QStringLiteral("ALUGUEL"));
        // The other required fields are filled in first; otherwise the save would stop at the
        // chart of accounts and never reach the amount.
        f->recebe_planoconta(5, QStringLiteral("2.1 - Aluguel"));
        auto* valor = achar<ui::MoneyEdit>(*f, "VALOR");
        for (auto [texto, recusa] : {std::pair{"1..5", "Valor inválido, proceda a correção."}, {"0", "Campo \"Valor\" não pode ser ZERO!"},
                                     {"", "Campo \"Valor\" não pode ser ZERO!"}}) {
            SCOPED_TRACE(texto);
            digita(*f, "VALOR", QString::fromLatin1(texto));
            // Tab takes the focus off the amount before saving, so finding it there afterwards
            // shows that the refusal brought it back. An empty box counts as 0.
            QTest::keyClick(valor, Qt::Key_Tab);
            clica(*f, "bt_gravar");
            EXPECT_EQ(caixas.texts(), QStringList{QString::fromUtf8(recusa)});
            EXPECT_EQ(QApplication::focusWidget(), valor);
            EXPECT_TRUE(f->isVisible());
            caixas.clear();
        }
        f->close();
    }
    TTransfForm t;
    ASSERT_TRUE(abre(t));
    // Both lists start on BANCO; choosing CAIXA keeps the same-account refusal from hiding the
    // result for the amount.
    achar<QComboBox>(t, "cb_destino")->setCurrentIndex(achar<QComboBox>(t, "cb_destino")->findText(QStringLiteral("CAIXA")));
    auto* valor = achar<ui::MoneyEdit>(t, "ed_saida");
    // Only the unreadable text gets a message here. 0 and an empty box make the dialog do nothing
    // and stay open, so the expected list is empty and the focus is not checked for them.
    for (auto [texto, recusa] : {std::pair{"1..5", QStringList{"Valor inválido, proceda a correção."}}, {"0", QStringList{}}, {"", QStringList{}}}) {
        SCOPED_TRACE(texto);
        digita(t, "ed_saida", QString::fromLatin1(texto));
        achar<QWidget>(t, "cb_origem")->setFocus();
        clica(t, "bt_confirmar");
        EXPECT_EQ(caixas.texts(), recusa);
        if (!recusa.isEmpty())
            EXPECT_EQ(QApplication::focusWidget(), valor);
        EXPECT_TRUE(t.isVisible());
        caixas.clear();
    }
    EXPECT_EQ(diferencas_conteudo(antes, conteudo_tabelas(DM->Database)), QStringList{});
}

// "Transf." (and the other movements) from the main window's tool bar: the open cash book lists
// the new row without another search.
TEST_F(TelasCaixaTest, ATransferFromTheToolBarShowsInTheOpenCashBook)
{
    // Makes the dialog available by name to telas::dialogo() below; telas::limpa() at the end
    // clears the registration again.
    registra_telas_finance();
    UiScript caixas;
    QWidget janela;
    // Created as a child of janela, which therefore owns and deletes it and shows it together with
    // itself.
    auto* livro = new TFrameContas(&janela);
    janela.show();
    ASSERT_EQ(livro->conta(), 2);
    EXPECT_EQ(livro->grade()->linhas(), 0);

    // Built by the registered factory with the same parent window as the cash book. The pointer is
    // declared after janela, so the dialog is destroyed first and is not deleted a second time by
    // its parent.
    std::unique_ptr<QDialog> d(telas::dialogo(QStringLiteral("TTransfForm"))->fabrica(&janela));
    auto& f = dynamic_cast<TTransfForm&>(*d);
    f.show();
    QTest::keyClicks(achar<ui::MoneyEdit>(f, "ed_saida"), QStringLiteral("80"));
    auto* destino = achar<QComboBox>(f, "cb_destino");
    destino->setCurrentIndex(destino->findText(QStringLiteral("CAIXA")));
    f.confirmar();
    EXPECT_EQ(linhas("select count(*) from icontas where idconta = 2"), 1);
    // No search is called on livro, so the row can appear only if the booked transfer made the
    // open book refresh. It lists account 2, the origin, hence -80.
    ASSERT_EQ(livro->grade()->linhas(), 1);
    EXPECT_EQ(livro->grade()->linha(0).value(QStringLiteral("VALOR")).toDouble(), -80.0);
    telas::limpa();
}

// On a 1366-pixel screen the tab is about 1340 wide: with totals in the millions "Saldo da Conta"
// still fits.
TEST_F(TelasCaixaTest, TheBalanceStaysOnA1366PixelScreen)
{
    // Large amounts of both signs widen all the totals at once, while the balance is 9,876,543.21
    // - 8,765,432.10 = 1,111,111.11.
    db::execute(DM->Database, QStringLiteral("insert into icontas (idiconta, idconta, data, valor, descricao) values (1, 2, :d, 9876543.21, 'A')"),
                {{"d", QDate::currentDate()}});
    db::execute(DM->Database, QStringLiteral("insert into icontas (idiconta, idconta, data, valor, descricao) values (2, 2, :d, -8765432.1, 'B')"),
                {{"d", QDate::currentDate()}});
    DM->Transaction().commitRetaining();
    UiScript caixas;
    TFrameContas f;
    f.resize(1340, 700);
    f.show();
    // The measurements below need the layout to have settled after the resize and show.
    assenta();
    EXPECT_EQ(rotulo(f, "lb_saldo"), QStringLiteral("R$ 1.111.111,11"));
    // with room to spare for a screen font larger than the test's
    EXPECT_LE(f.minimumSizeHint().width(), 1100);
    auto* saldo = achar<QLabel>(f, "lb_saldo");
    // Converts the label's right edge to the tab's coordinates; beyond f.width() the balance would
    // be cut off at the side.
    EXPECT_LE(saldo->mapTo(&f, QPoint(saldo->width(), 0)).x(), f.width());
}
