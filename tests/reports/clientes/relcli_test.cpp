/*
 * Drives the client report dialogs as a user would, by filling in boxes and clicking the button,
 * and compares the text of the captured previews with a small fixed set of clients. A typical test
 * sets up the capture, builds a form, gives it a company, opens it, changes filters, clicks and
 * then reads the latest preview. Other tests skip the dialogs and run the report statements
 * directly on typed filters, so a failure there points at the query and not at the widgets. The
 * clients come from one fixture, and a second fixture derived from it adds sales counted back from
 * today. Expected results rest on those rows, so changing a name, date, status or seller there
 * shifts the outcome of several tests.
 */
#include "platform/ui/DateEdit.h"
#include "core/comandos.h"
#include "reports/clientes/GeraCliVendForm.h"
#include "reports/clientes/GeraRelAniForm.h"
#include "reports/clientes/GeraRelCliForm.h"
#include "reports/clientes/relatorios_clientes.h"
#include "reports/telas.h"
#include "tests/reports/Apoio.h"
#include "tests/support/Controles.h"
#include "tests/support/Processo.h"
#include "tests/support/UiScript.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

namespace {

void escolhe(QWidget& f, const QString& nome, const QString& texto)
{
    // findText matches the whole text with case, and gives -1 for an item the box lacks. The
    // assertion then leaves this helper alone: the caller goes on with the old selection, though
    // the test is already marked as failed.
    auto* c = achar<QComboBox>(f, nome);
    const int i = c->findText(texto);
    ASSERT_GE(i, 0) << texto.toStdString();
    c->setCurrentIndex(i);
}

void ordena(QWidget& f, const QString& item)
{
    // Found by caption, so the choice does not hang on the numbering of the radio buttons. click()
    // is used instead of setChecked() so that the button's clicked signal fires as it does for a
    // user.
    for (auto* b : f.findChildren<QRadioButton*>())
        if (b->text() == item) {
            b->click();
            return;
        }
    ADD_FAILURE() << "no ordering " << item.toStdString();
}

// Types into a box as a user would (ASCII keys), then leaves it with Enter.
void preenche(QWidget& f, const QString& nome, const QString& texto, bool enter = true)
{
    auto* e = achar<QLineEdit>(f, nome);
    e->setFocus();
    e->selectAll();
    // Selecting all and deleting empties the box before typing. It also makes an empty `texto`
    // useful: nothing is typed after it, and Enter is then pressed in an empty box.
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, texto);
    if (enter)
        QTest::keyClick(e, Qt::Key_Return);
}

} // namespace

// Fixture with four clients in company 1 and one in company 2. Code 0001 exists in both, so a code
// identifies a client only together with its company.
class RelCliTest : public RelTest
{
protected:
    void SetUp() override
    {
        RelTest::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone, so the failure has
        // to be checked here before rows are inserted.
        if (HasFatalFailure())
            return;
        // The values run: company, code, name, trade name, city, state, status, registration date,
        // birth date, credit limit, seller. The registration date is also what the tests expect as
        // the change date. Three rows leave the seller out, and BETA's is expected to print as
        // nothing. The apostrophes in CARLOS and his city and the percent sign in ALFA are
        // characters that would upset a filter pasted into SQL text.
        cliente({1, "0003", "CARLOS D'ÁVILA", "", "SANTA BÁRBARA D'OESTE", "SP", "Ativo", QDate(2024, 3, 5), QDate(1990, 3, 12), 1500, 7});
        cliente({1, "0001", "BETA MATERIAIS", "BETINHA", "CAMPINAS", "SP", "Ativo", QDate(2024, 2, 1), QDate(1975, 3, 30), 1234.5});
        cliente({1, "0002", "ALFA 100% LTDA", "ALFA", "BELO HORIZONTE", "MG", "Inativo", QDate(2024, 4, 20), QDate(1960, 7, 1), 0, 8});
        cliente({1, "0004", "DELTA BLOQUEADA", "", "RIO DE JANEIRO", "RJ", "Bloqueado", QDate(2024, 5, 2), QDate(1982, 3, 3)});
        cliente({2, "0001", "GAMA DA FILIAL", "", "MANAUS", "AM", "Ativo", QDate(2024, 1, 15), QDate(1970, 3, 20)});
    }
};

TEST_F(RelCliTest, ListagemPrintsTheFrameAndTheCompanysRowsInTheChosenOrder)
{
    Previas previas(pasta());
    TGeraRelCliForm f;
    f.defineEmpresa(QStringLiteral("1"), QStringLiteral("EMPRESA MODELO"));
    // The defaults checked below are read after opening, so they are what the user first sees:
    // status Ativo and ordering by name.
    EXPECT_TRUE(abre(f));
    EXPECT_EQ(achar<QLineEdit>(f, "sEdit7")->text(), QStringLiteral("RELATÓRIO DE CLIENTES"));
    EXPECT_EQ(achar<QComboBox>(f, "cbStatus")->currentText(), QStringLiteral("Ativo"));
    EXPECT_TRUE(achar<QRadioButton>(f, "sRadioGroup2_2")->isChecked()); // "Nome"
    escolhe(f, "cbStatus", QStringLiteral("Todos"));
    achar<QPushButton>(f, "sBitBtn1")->click();

    ASSERT_EQ(previas.docs.size(), 1u);
    EXPECT_TRUE(previas.docs[0].landscape());
    // every caption whole, none cut to fit its column
    const QStringList textos = previas.docs[0].texts(0);
    for (const char* legenda : {"RAZÃO SOCIAL", "CPF / CNPJ", "VENDEDOR", "LIMITE CRED.", "CADASTRO", "ATUALIZADO"})
        EXPECT_TRUE(textos.contains(QString::fromUtf8(legenda))) << legenda;
    // 0x2026 is the ellipsis character. The loop goes through all the texts gathered above, so a
    // shortened row value fails here as well as a shortened caption.
    for (const QString& texto : textos)
        EXPECT_FALSE(texto.contains(QChar(0x2026))) << texto.toStdString();
    const QString t = previas.texto();
    // The pieces are listed in print order: company header, title, column captions, rows, company
    // line. Rows are by name, hence 0002 ALFA before 0001 BETA. BETA has no seller, so its row
    // goes from SP straight to Ativo. A limit of 0 prints as R$ 0,00 and 1234.5 as R$ 1234,50,
    // with no thousands separator.
    EXPECT_TRUE(emOrdem(t, {QStringLiteral("MODELO COMÉRCIO LTDA"), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")),
                            QStringLiteral("RUA DAS FLORES, 123 - CENTRO"), QStringLiteral("GERADO POR: ADMIN"),
                            QStringLiteral("CAMPINAS - SP"), QStringLiteral("FONE (19) 3333-4444"),
                            QStringLiteral("RELATÓRIO DE CLIENTES"),
                            QStringLiteral("EMP COD RAZÃO SOCIAL FANTASIA CPF / CNPJ CIDADE UF VENDEDOR STATUS LIMITE CRED. CADASTRO ATUALIZADO"),
                            QStringLiteral("1 0002 ALFA 100% LTDA ALFA 123.456.789-09 BELO HORIZONTE MG VENDEDOR 8 Inativo R$ 0,00 20/04/2024 20/04/2024"),
                            QStringLiteral("1 0001 BETA MATERIAIS BETINHA 123.456.789-09 CAMPINAS SP Ativo R$ 1234,50 01/02/2024"),
                            QStringLiteral("1 0003 CARLOS D'ÁVILA"), QStringLiteral("1 0004 DELTA BLOQUEADA"),
                            QStringLiteral("EMPRESA: 1 - EMPRESA MODELO")}));
    EXPECT_FALSE(t.contains(QStringLiteral("GAMA DA FILIAL")));

    // another ordering, another title
    ordena(f, QStringLiteral("Código"));
    preenche(f, "sEdit7", QStringLiteral("CLIENTES POR CODIGO"));
    achar<QPushButton>(f, "sBitBtn1")->click();
    // The same form is printed again without being reopened, so the checks from here on need
    // texto() to give the newest preview and not the first.
    const QString t2 = previas.texto();
    EXPECT_TRUE(emOrdem(t2, {QStringLiteral("CLIENTES POR CODIGO"), QStringLiteral("0001 BETA"), QStringLiteral("0002 ALFA"),
                             QStringLiteral("0003 CARLOS"), QStringLiteral("0004 DELTA")}));
    ordena(f, QStringLiteral("Cidade"));
    achar<QPushButton>(f, "sBitBtn1")->click();
    // "CAMPINAS SP" is the client's row; the company header has the same city written "CAMPINAS -
    // SP", which this piece does not match.
    EXPECT_TRUE(emOrdem(previas.texto(), {QStringLiteral("BELO HORIZONTE"), QStringLiteral("CAMPINAS SP"),
                                          QStringLiteral("RIO DE JANEIRO"), QStringLiteral("SANTA BÁRBARA D'OESTE")}));
}

TEST_F(RelCliTest, FiltersAreBoundValuesAndQuotesOrPercentSignsFindWhatContainsThem)
{
    struct Caso
    {
        const char* nome;
        // Inside the struct this member hides the free function of the same name. The lambdas in
        // the table are written outside it, so their calls still reach the function.
        std::function<void(QWidget&)> escolhe;
        // Pieces of text that must, and must not, occur anywhere in the printed report.
        QStringList aparecem, faltam;
    };
    // Builds a step that fills both date boxes. An empty string parses to an invalid QDate, which
    // is how the cases below leave one end of the range open. The inner lambda copies the two
    // pointers, which stay valid because they point to string literals.
    auto datas = [](const char* de, const char* ate) {
        return [=](QWidget& f) {
            achar<ui::DateEdit>(f, "sDateEdit1")->setDate(QDate::fromString(QString::fromLatin1(de), QStringLiteral("dd/MM/yyyy")));
            achar<ui::DateEdit>(f, "sDateEdit2")->setDate(QDate::fromString(QString::fromLatin1(ate), QStringLiteral("dd/MM/yyyy")));
        };
    };
    // Forms open with status Ativo, so a case about ALFA (Inativo) or DELTA (Bloqueado) has to
    // change the status first. The city is trimmed and compared without regard to case: "  bárbara
    // d'o " finds SANTA BÁRBARA D'OESTE. "%" finds nobody because no city contains one; taken as a
    // wildcard it would list all four. Both ends of a date range count: 01/02/2024 to 05/03/2024
    // takes in BETA on its first day and CARLOS on its last.
    const std::vector<Caso> casos = {
        {"status Ativo (default)", [](QWidget&) {}, {"BETA", "CARLOS"}, {"ALFA", "DELTA"}},
        {"status Bloqueado", [](QWidget& f) { escolhe(f, "cbStatus", "Bloqueado"); }, {"DELTA"}, {"ALFA", "BETA", "CARLOS"}},
        {"city with a quote",
         [](QWidget& f) { achar<QLineEdit>(f, "sEdit6")->setText(QStringLiteral("  bárbara d'o ")); }, {"CARLOS"}, {"BETA"}},
        {"city with a percent sign matches it literally",
         [](QWidget& f) { escolhe(f, "cbStatus", "Todos"); achar<QLineEdit>(f, "sEdit6")->setText("%"); }, {}, {"ALFA", "BETA", "CARLOS", "DELTA"}},
        {"UF as typed", [](QWidget& f) { escolhe(f, "cbStatus", "Todos"); achar<QLineEdit>(f, "sEdit5")->setText("RJ"); }, {"DELTA"}, {"BETA", "CARLOS"}},
        {"seller id", [](QWidget& f) { escolhe(f, "cbStatus", "Todos"); achar<QLineEdit>(f, "sEdit3")->setText("8"); }, {"ALFA"}, {"BETA", "CARLOS"}},
        {"registration dates",
         [=](QWidget& f) { escolhe(f, "cbStatus", "Todos"); datas("01/02/2024", "05/03/2024")(f); }, {"BETA", "CARLOS"}, {"ALFA", "DELTA"}},
        {"change dates", [=](QWidget& f) {
             // Switches the range from the registration date to the change date. Of the four
             // clients only ALFA, with 20/04/2024, falls in April.
             escolhe(f, "cbStatus", "Todos"); escolhe(f, "cbPorData", QStringLiteral("de Última Alteração"));
             // In the last case below, 01/01/2000 as an upper limit would remove all the clients.
             // Both active ones are still expected, which shows that a second date without a first
             // is ignored.
             datas("01/04/2024", "30/04/2024")(f); }, {"ALFA"}, {"BETA", "CARLOS", "DELTA"}},
        {"first date only: from that day on", [=](QWidget& f) { escolhe(f, "cbStatus", "Todos"); datas("20/04/2024", "")(f); },
         {"ALFA", "DELTA"}, {"BETA", "CARLOS"}},
        {"second date alone sets nothing", [=](QWidget& f) { datas("", "01/01/2000")(f); }, {"BETA", "CARLOS"}, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Message capture, preview capture and form are new for each case, so no filter or
        // document carries over. The captures are declared before the form and thus outlive it.
        UiScript ui;
        Previas previas(pasta());
        TGeraRelCliForm f;
        f.defineEmpresa(QStringLiteral("1"), QStringLiteral("EMPRESA MODELO"));
        EXPECT_TRUE(abre(f));
        c.escolhe(f);
        achar<QPushButton>(f, "sBitBtn1")->click();
        EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(u'\n').toStdString();
        // A fatal failure here ends the whole test, so the remaining cases are not run.
        ASSERT_EQ(previas.docs.size(), 1u);
        const QString t = previas.texto();
        EXPECT_TRUE(t.contains(QStringLiteral("RELATÓRIO DE CLIENTES"))); // an empty result still prints its frame
        for (const QString& s : c.aparecem)
            EXPECT_TRUE(t.contains(s)) << s.toStdString() << "\n" << t.toStdString();
        for (const QString& s : c.faltam)
            EXPECT_FALSE(t.contains(s)) << s.toStdString();
    }
}

// The rules' statements over the typed filters: no value written into the text, and the rows
// the bound values find (ordered by company and name).
TEST_F(RelCliTest, TypedFiltersBindEveryValueAndFindTheirRows)
{
    // These wrappers tie a statement builder to its filter type, so that a case states just the
    // fields it changes from the default filter.
    const auto clientes = [](const std::function<void(FiltroClientes&)>& p) { return consulta_de(relatorio_clientes, p); };
    const auto aniversariantes = [](const std::function<void(FiltroAniversariantes&)>& p) {
        return consulta_de(relatorio_aniversariantes, p);
    };
    // Listed by company and then by name, the order the statements return, so expected rows can be
    // written as ascending indexes.
    const QString todos[] = {"ALFA 100% LTDA", "BETA MATERIAIS", "CARLOS D'ÁVILA", "DELTA BLOQUEADA", "GAMA DA FILIAL"};
    // Values no row can match must give an empty result and not an error: a 150-letter city, a
    // three-letter state, a seller id beyond 32 bits. Seller 0 is a real filter value and not "no
    // filter", and it does not match the clients without a seller. Date limits are inclusive:
    // 15/01/2024 to 01/02/2024 finds GAMA on the first day and BETA on the last. The March
    // birthdays come out by company and name, not by day.
    confere_consultas({
        {"empty filter: every company and status", clientes([](auto&) {}), "RAZAO", {todos[0], todos[1], todos[2], todos[3], todos[4]}},
        {"one company", clientes([](auto& f) { f.empresas = {2}; }), "RAZAO", {todos[4]}},
        {"company list and status", clientes([](auto& f) { f.empresas = {1, 2}; f.status = "Ativo"; }), "RAZAO",
         {todos[1], todos[2], todos[4]}},
        {"city with a quote, trimmed, case aside", clientes([](auto& f) { f.cidade = " bárbara d'o "; }), "RAZAO", {todos[2]}},
        {"city longer than the column", clientes([](auto& f) { f.cidade = QString(150, u'A'); }), "RAZAO", {}},
        {"state and seller", clientes([](auto& f) { f.uf = "MG"; f.vendedor = 8; }), "RAZAO", {todos[0]}},
        {"state wider than the column", clientes([](auto& f) { f.uf = "SPX"; }), "RAZAO", {}},
        {"seller of no client", clientes([](auto& f) { f.vendedor = 0; }), "RAZAO", {}},
        {"seller id past the column's range", clientes([](auto& f) { f.vendedor = 99999999999; }), "RAZAO", {}},
        {"change date from a day on",
         clientes([](auto& f) { f.data = FiltroClientes::Data::Alteracao; f.de = QDate(2024, 4, 20); }), "RAZAO", {todos[0], todos[3]}},
        {"registration dates", clientes([](auto& f) { f.de = QDate(2024, 1, 15); f.ate = QDate(2024, 2, 1); }), "RAZAO",
         {todos[1], todos[4]}},
        {"birthdays of March, every company", aniversariantes([](auto& f) { f.mes = 3; }), "RAZAO",
         {todos[1], todos[2], todos[3], todos[4]}},
        {"birthdays of a company and status",
         aniversariantes([](auto& f) { f.mes = 3; f.empresas = {1}; f.status = "Bloqueado"; }), "RAZAO", {todos[3]}},
        {"birthdays of a month without any", aniversariantes([](auto& f) { f.mes = 12; }), "RAZAO", {}},
    });
}

TEST_F(RelCliTest, CompanyBoxTakesDigitsAndCommasShowsTheNamesAndFiltersByThem)
{
    UiScript ui;
    Previas previas(pasta());
    TGeraRelCliForm f;
    f.defineEmpresa(QStringLiteral("1"), QStringLiteral("EMPRESA MODELO"));
    EXPECT_TRUE(abre(f));
    EXPECT_TRUE(achar(f, "sEdit1")->isEnabled()); // RESTRINGEEMPR 2

    preenche(f, "sEdit1", QStringLiteral("1a, 2x"));
    // Letters and blanks are dropped as they are typed or on Enter, so "1a, 2x" ends as "1,2". The
    // names are then shown in the neighbouring box in the same order.
    EXPECT_EQ(achar<QLineEdit>(f, "sEdit1")->text(), QStringLiteral("1,2"));
    EXPECT_EQ(achar<QLineEdit>(f, "sEdit2")->text(), QStringLiteral("EMPRESA MODELO, FILIAL NORTE"));
    achar<QPushButton>(f, "sBitBtn1")->click();
    QString t = previas.texto();
    EXPECT_TRUE(t.contains(QStringLiteral("GAMA DA FILIAL")));
    EXPECT_TRUE(t.contains(QStringLiteral("BETA MATERIAIS")));
    // The company line repeats the cleaned list of ids followed by the names.
    EXPECT_TRUE(t.contains(QStringLiteral("EMPRESA: 1,2 - EMPRESA MODELO, FILIAL NORTE")));

    // empty: every company, no company line
    preenche(f, "sEdit1", QString());
    EXPECT_EQ(achar<QLineEdit>(f, "sEdit2")->text(), QString());
    achar<QPushButton>(f, "sBitBtn1")->click();
    t = previas.texto();
    EXPECT_TRUE(t.contains(QStringLiteral("GAMA DA FILIAL")));
    EXPECT_TRUE(t.contains(QStringLiteral("BETA MATERIAIS")));
    EXPECT_FALSE(t.contains(QStringLiteral("EMPRESA:")));

    // a company that does not exist: no name, an empty report
    preenche(f, "sEdit1", QStringLiteral("99"));
    EXPECT_EQ(achar<QLineEdit>(f, "sEdit2")->text(), QString());
    achar<QPushButton>(f, "sBitBtn1")->click();
    t = previas.texto();
    EXPECT_TRUE(t.contains(QStringLiteral("RELATÓRIO DE CLIENTES")));
    // "MATERIAIS" occurs in BETA's name alone, so its absence shows that an unknown company
    // filters the rows out and is not treated as an empty box, which would list everyone.
    EXPECT_FALSE(t.contains(QStringLiteral("MATERIAIS")));
    // Up to this point nothing may have raised a message: an unknown id is accepted quietly,
    // unlike the malformed list that follows.
    EXPECT_TRUE(ui.texts().isEmpty());

    // a malformed list is refused with a box, and nothing is previewed
    const size_t antes = previas.docs.size();
    preenche(f, "sEdit1", QStringLiteral("1,,2"));
    EXPECT_EQ(achar<QLineEdit>(f, "sEdit2")->text(), QString());
    achar<QPushButton>(f, "sBitBtn1")->click();
    EXPECT_EQ(previas.docs.size(), antes);
    // The same text is expected twice, over two actions: Enter in the box, and then the click on
    // the button, which must refuse the list again and not print with it.
    EXPECT_EQ(ui.texts(), (QStringList{QStringLiteral("Lista de empresas inválida: 1,,2"),
                                       QStringLiteral("Lista de empresas inválida: 1,,2")}));
    EXPECT_EQ(ui.messages().back().title, QStringLiteral("ERRO"));
}

TEST_F(RelCliTest, RestrictedUserCannotChangeTheCompanyBoxes)
{
    // The user is switched before the dialogs are built and opened, so the setting is in place
    // whichever of those steps reads it. With 1 both company boxes are locked; with 2, further
    // down, the id box can be edited.
    entra(1);
    // Goes through the creation functions, so one loop covers both dialogs. The forms get no
    // parent.
    for (auto cria : {cria_GeraRelCliForm, cria_GeraRelAniForm}) {
        auto f = cria(nullptr);
        f->defineEmpresa(QStringLiteral("1"), QStringLiteral("EMPRESA MODELO"));
        EXPECT_TRUE(abre(*f));
        EXPECT_FALSE(achar(*f, "sEdit1")->isEnabled());
        EXPECT_FALSE(achar(*f, "sEdit2")->isEnabled());
    }
    entra(2);
    TGeraRelAniForm f;
    EXPECT_TRUE(abre(f));
    EXPECT_TRUE(achar(f, "sEdit1")->isEnabled());
}

TEST_F(RelCliTest, BirthdaysOfAMonthPrintTheBirthDateOldestFirst)
{
    Previas previas(pasta());
    TGeraRelAniForm f;
    f.defineEmpresa(QStringLiteral("1"), QStringLiteral("EMPRESA MODELO"));
    auto* mes = achar<QComboBox>(f, "cbMes");
    // Indexes start at 0, so the current month is month() - 1 and month() % 12 is the following
    // one: in March 3 % 12 selects April, in December 12 % 12 wraps to January. Opening the form
    // has to bring it back to the current month.
    mes->setCurrentIndex((QDate::currentDate().month() % 12)); // another month before showing
    EXPECT_TRUE(abre(f));
    EXPECT_EQ(mes->currentIndex(), QDate::currentDate().month() - 1);
    EXPECT_EQ(achar<QLineEdit>(f, "sEdit7")->text(), QStringLiteral("RELATÓRIO DE ANIVERSARIANTES"));
    escolhe(f, "cbMes", QStringLiteral("Março"));
    escolhe(f, "cbStatus", QStringLiteral("Todos"));
    ordena(f, QStringLiteral("Nascimento"));
    achar<QPushButton>(f, "sBitBtn1")->click();
    const QString t = previas.texto();
    // The ordering is by full birth date, so the year decides: 30/03/1975, 03/03/1982, 12/03/1990.
    // By day of the month DELTA would come first.
    EXPECT_TRUE(emOrdem(t, {QStringLiteral("RELATÓRIO DE ANIVERSARIANTES"),
                            QStringLiteral("VENDEDOR STATUS LIMITE CRED. NASCIM. ATUALIZADO"),
                            QStringLiteral("0001 BETA MATERIAIS"), QStringLiteral("30/03/1975"),
                            QStringLiteral("0004 DELTA BLOQUEADA"), QStringLiteral("03/03/1982"),
                            QStringLiteral("0003 CARLOS D'ÁVILA"), QStringLiteral("12/03/1990"),
                            QStringLiteral("EMPRESA: 1 - EMPRESA MODELO")}));
    // This report has the birth date where the client listing has the registration date, so that
    // caption must be gone.
    EXPECT_FALSE(t.contains(QStringLiteral("CADASTRO")));
    EXPECT_FALSE(t.contains(QStringLiteral("ALFA"))); // July
    EXPECT_FALSE(t.contains(QStringLiteral("GAMA")));  // other company

    // the default status leaves the blocked client out
    escolhe(f, "cbStatus", QStringLiteral("Ativo"));
    achar<QPushButton>(f, "sBitBtn1")->click();
    EXPECT_FALSE(previas.texto().contains(QStringLiteral("DELTA")));
}

TEST_F(RelCliTest, PreviewSavesTheListedRowsAsASpreadsheet)
{
    // The name carries no extension and the file is later read with .xlsx added, so the test also
    // requires saving to append it.
    const QString arquivo = pasta() + QStringLiteral("/clientes");
    Previas previas(pasta());
    // Answers the request for a file name without opening a dialog. The previous handler is kept
    // and put back after the click, because this lambda refers to the local `arquivo` and must not
    // be called once the test has returned.
    auto nomes = report::setSaveNameHandler([&](QWidget*, const QString& sugerido) {
        EXPECT_TRUE(sugerido.endsWith(QStringLiteral(".xlsx")));
        return arquivo;
    });
    // Acts on the preview dialog while the report button's click is being handled, so the file has
    // to be written by the time the script below reads it. The assertion can be used here because
    // the lambda returns void; it leaves just the lambda.
    previas.naPrevia = [](report::PreviewDialog& p) {
        auto* b = p.findChild<QPushButton*>(QStringLiteral("btnSalvarPlanilha"));
        ASSERT_NE(b, nullptr);
        // isHidden() tells whether the button itself was hidden, while isVisible() would also
        // depend on its parent windows being shown.
        EXPECT_FALSE(b->isHidden());
        b->click();
    };
    TGeraRelCliForm f;
    f.defineEmpresa(QStringLiteral("1"), QStringLiteral("EMPRESA MODELO"));
    EXPECT_TRUE(abre(f));
    ordena(f, QStringLiteral("Código"));
    achar<QPushButton>(f, "sBitBtn1")->click();
    report::setSaveNameHandler(nomes);

    // Reads the workbook with another library and prints the repr of each cell, which reveals the
    // type as well as the value: quotes mean text, a bare figure a number, None an empty cell.
    QProcess py;
    py.start(QStringLiteral("/usr/bin/python3"),
             {QStringLiteral("-c"), QStringLiteral("import openpyxl,sys\n"
                                                   "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
                                                   "for r in ws.iter_rows(values_only=True): print('|'.join(repr(v) for v in r))"),
              arquivo + QStringLiteral(".xlsx")});
    ASSERT_TRUE(terminou(py));
    const QStringList linhas = QString::fromUtf8(py.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    // The caption row plus the two active clients of company 1, since the status was left at
    // Ativo. The title and company line are not part of the sheet. If the script fails there are
    // no lines, and its error output explains why.
    ASSERT_EQ(linhas.size(), 3) << QString::fromUtf8(py.readAllStandardError()).toStdString();
    EXPECT_EQ(linhas[0], QStringLiteral("'EMP'|'COD'|'RAZÃO SOCIAL'|'FANTASIA'|'CPF / CNPJ'|'CIDADE'|'UF'|'VENDEDOR'|'STATUS'|"
                                        "'LIMITE CRED.'|'CADASTRO'|'ATUALIZADO'"));
    // The code stays text and keeps its zeros, while the company, limit and dates are stored as
    // real values that a spreadsheet can calculate with.
    EXPECT_EQ(linhas[1], QStringLiteral("1|'0001'|'BETA MATERIAIS'|'BETINHA'|'123.456.789-09'|'CAMPINAS'|'SP'|None|'Ativo'|1234.5|"
                                        "datetime.datetime(2024, 2, 1, 0, 0)|datetime.datetime(2024, 2, 1, 0, 0)"));
    // Python's repr switches to double quotes when the text holds an apostrophe, hence the
    // different quoting of this name.
    EXPECT_TRUE(linhas[2].startsWith(QStringLiteral("1|'0003'|\"CARLOS D'ÁVILA\"")));
}

TEST_F(RelCliTest, SellerBoxShowsTheNameOfASellerOfTheCurrentCompanyOrOpensTheLookup)
{
    // Seller 7 is the one valid match: 8 belongs to the company but is not marked as a seller, and
    // 9 is a seller of company 2.
    for (const char* f : {"(7, 1, 'JOANA VENDEDORA', 'Sim')", "(8, 1, 'PEDRO TÉCNICO', 'Não')", "(9, 2, 'OUTRA EMPRESA', 'Sim')"})
        exec(QStringLiteral("insert into funcionarios (idfuncionario, empresa, nome, vendedor) values ") + QString::fromUtf8(f));

    QStringList pedidos;
    // Replaces the lookup with one that notes the tag and answers seller 7. It refers to the local
    // `pedidos`, so the former lookup is restored at the end of the test.
    auto anterior = define_busca_funcionario_rel([&](QWidget*, const QString& tag, int& id, QString& nome) {
        pedidos << tag;
        id = 7;
        nome = QStringLiteral("JOANA VENDEDORA");
        return true;
    });
    TGeraRelCliForm f;
    EXPECT_TRUE(abre(f));
    // 70 matches no employee but begins with 7, so it would expose a comparison by prefix.
    struct { const char* id; const char* nome; } casos[] = {{"7", "JOANA VENDEDORA"}, {"8", ""}, {"9", ""}, {"70", ""}};
    for (auto c : casos) {
        // Old text is put in first, so an empty box afterwards proves that it was cleared and not
        // merely left blank.
        achar<QLineEdit>(f, "sEdit4")->setText(QStringLiteral("antigo"));
        preenche(f, "sEdit3", QString::fromLatin1(c.id));
        EXPECT_EQ(achar<QLineEdit>(f, "sEdit4")->text(), QString::fromUtf8(c.nome)) << c.id;
        EXPECT_EQ(achar<QLineEdit>(f, "sEdit3")->text(), QString::fromLatin1(c.id));
    }
    // None of the typed ids, matched or not, may open the lookup; Enter in an empty box does, and
    // then both boxes take the answer.
    EXPECT_TRUE(pedidos.isEmpty());
    preenche(f, "sEdit3", QString());
    EXPECT_EQ(pedidos, QStringList{QStringLiteral("relcli")});
    EXPECT_EQ(achar<QLineEdit>(f, "sEdit3")->text(), QStringLiteral("7"));
    EXPECT_EQ(achar<QLineEdit>(f, "sEdit4")->text(), QStringLiteral("JOANA VENDEDORA"));
    define_busca_funcionario_rel(anterior);
}

TEST_F(RelCliTest, WithoutASignedInUserTheLoginIsEmpty)
{
    // Closing the query leaves no signed-in user to read. The report must still print, with
    // nothing after the "GERADO POR:" caption.
    DM->AcessoQuery.close();
    Previas previas(pasta());
    TGeraRelCliForm f;
    EXPECT_TRUE(abre(f));
    achar<QPushButton>(f, "sBitBtn1")->click();
    const QString t = previas.texto();
    // Either form is accepted, with or without a blank before the line break.
    EXPECT_TRUE(t.contains(QStringLiteral("GERADO POR:\n")) || t.contains(QStringLiteral("GERADO POR: \n"))) << t.toStdString();
}

TEST_F(RelCliTest, FirstDateTypedWrongStopsTheReportWithAMessageInsteadOfDroppingTheFilter)
{
    // The first is a complete date that does not exist in the calendar, the second one whose year
    // is still unfinished.
    for (const char* errada : {"31/02/2024", "12/03/20"}) {
        SCOPED_TRACE(errada);
        UiScript ui;
        Previas previas(pasta());
        TGeraRelCliForm f;
        f.defineEmpresa(QStringLiteral("1"), QStringLiteral("EMPRESA MODELO"));
        EXPECT_TRUE(abre(f));
        auto* de = achar<ui::DateEdit>(f, "sDateEdit1");
        // Set as text because setDate() takes a QDate, which cannot hold such input.
        de->setText(QString::fromLatin1(errada));
        achar<QPushButton>(f, "sBitBtn1")->click();
        // Lets any queued focus change run before the focus is compared. The box with the wrong
        // date must have it, ready for correction.
        QApplication::processEvents();
        EXPECT_TRUE(previas.docs.empty());
        EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Data inválida, proceda a correção.")});
        EXPECT_EQ(QApplication::focusWidget(), de);
    }
}

#include "core/Telas.h"
#include "registries/funcionarios/BuscaFuncForm.h"
#include "reports/telas.h"

// Enter in the empty seller box opens the registries' real employee lookup, with the dialog's
// tag; any active employee of the company can be chosen (not only sellers); no choice changes
// nothing.
TEST_F(RelCliTest, SellerBoxPicksThroughTheRealEmployeeLookup)
{
    // Only the first two can be listed: 9 is in another company and 10 is inactive.
    for (const char* f : {"(7, 1, 'JOANA VENDEDORA', 'Sim', 'Ativo')", "(8, 1, 'PEDRO TÉCNICO', 'Não', 'Ativo')",
                          "(9, 2, 'OUTRA EMPRESA', 'Sim', 'Ativo')", "(10, 1, 'ANTIGO', 'Sim', 'Inativo')"})
        exec(QStringLiteral("insert into funcionarios (idfuncionario, empresa, nome, vendedor, status) values ") + QString::fromUtf8(f));
    // Connects the seller box to the real lookup, which the other seller test replaces with its
    // own function.
    registra_telas_reports();
    QStringList listados, tags;
    QString escolher;
    Dialogos dialogos;
    // Plays the user in the lookup dialog: searches, notes the names listed, moves to the row
    // named by `escolher` and confirms. `escolher` is captured by reference, so the loop below
    // steers the next opening by changing it.
    dialogos.outros = [&](QDialog& d) -> int {
        auto* busca = qobject_cast<TBuscaFuncForm*>(&d);
        EXPECT_NE(busca, nullptr) << d.objectName().toStdString();
        // The lambda returns an int, so a fatal assertion cannot be used in it; a dialog of
        // another type is reported and then rejected.
        if (!busca)
            return QDialog::Rejected;
        tags << busca->variavel;
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Localizar Funcionário"));
        busca->pesquisar();
        listados.clear();
        for (int i = 0; i < busca->linhas(); ++i) {
            listados << busca->linha(i).value(QStringLiteral("NOME")).toString();
            if (listados.last() == escolher)
                busca->setLinhaAtual(i);
        }
        if (escolher.isEmpty())
            return QDialog::Rejected;
        busca->confirmar();
        return d.result();
    };
    TGeraRelCliForm f;
    EXPECT_TRUE(abre(f));
    struct Caso { const char* escolhe; const char* id; const char* nome; };
    // The second run starts with PEDRO still in both boxes from the first. The id is emptied, the
    // lookup is rejected, and both boxes must end up empty.
    for (const Caso c : {Caso{"PEDRO TÉCNICO", "8", "PEDRO TÉCNICO"}, Caso{"", "", ""}}) {
        escolher = QString::fromUtf8(c.escolhe);
        preenche(f, "sEdit3", QString());
        EXPECT_EQ(achar<QLineEdit>(f, "sEdit3")->text(), QString::fromUtf8(c.id)) << c.escolhe;
        EXPECT_EQ(achar<QLineEdit>(f, "sEdit4")->text(), QString::fromUtf8(c.nome)) << c.escolhe;
        EXPECT_EQ(listados, (QStringList{QStringLiteral("JOANA VENDEDORA"), QStringLiteral("PEDRO TÉCNICO")}));
    }
    // One opening for each run, both with this dialog's tag.
    EXPECT_EQ(tags, (QStringList{QStringLiteral("relcli"), QStringLiteral("relcli")}));
    // Leaves an empty lookup behind, so the registered one is not carried into later tests of the
    // same process.
    define_busca_funcionario_rel({});
    telas::limpa();
}

// Clients by their latest sale: the sales are dated back from today.
class RelCliVendTest : public RelCliTest
{
protected:
    // The base fixture goes first because the sales refer to its clients by code. ALFA gets no
    // sale at all, and 0099 is a code without a client.
    void SetUp() override
    {
        RelCliTest::SetUp();
        if (HasFatalFailure())
            return;
        // company, client code, days ago; "0001" is BETA in company 1 and GAMA in company 2
        struct Venda { int empresa; const char* cliente; int dias; };
        int id = 0;
        // Braced lists are evaluated from left to right, so ++id is done before the sale number
        // reads `id`: the first sale gets id 1 and number "000001".
        for (const Venda v : {Venda{1, "0001", 10}, Venda{1, "0001", 40}, Venda{1, "0003", 45}, Venda{1, "0004", 31},
                              Venda{2, "0001", 5}, Venda{1, "0099", 3}})
            exec(QStringLiteral("insert into vendas (idvenda, empresa, nvenda, datavenda, idcliente) values (:id, :e, :n, :d, :c)"),
                 {{QStringLiteral("id"), ++id}, {QStringLiteral("e"), v.empresa}, {QStringLiteral("n"), QStringLiteral("%1").arg(id, 6, 10, QLatin1Char('0'))},
                  {QStringLiteral("d"), hoje.addDays(-v.dias)}, {QStringLiteral("c"), QString::fromLatin1(v.cliente)}});
    }
    // The report's values of `coluna`: the statement's rows as clientes_venda gives them.
    QStringList venda(bool compraram, const std::function<void(FiltroClientesVenda&)>& muda, const QString& coluna) const
    {
        // Starts from company 1, a window of 30 days and ordering 2; `muda` runs last and can
        // therefore override any of these, including `compraram`.
        FiltroClientesVenda f;
        f.compraram = compraram;
        f.dias = 30;
        f.hoje = hoje;
        f.empresas = {1};
        f.ordem = 2;
        muda(f);
        // `q` is a reference into the query held by `ligada`, so the pointer has to live until the
        // last column has been looked up.
        const std::unique_ptr<db::Query> ligada = consulta_ligada(DM->Database, relatorio_clientes_venda(f));
        db::Query& q = *ligada;
        const std::vector<QVariantList> linhas = clientes_venda(q, f);
        QStringList valores;
        // The column is found by name, so the cases do not depend on the order of the select list.
        // A null value becomes an empty string, which is what the cases expect for a client who
        // has never bought.
        for (const QVariantList& l : linhas)
            valores << l.value(q.columnIndex(coluna)).toString();
        return valores;
    }
    // ISO form, the one QVariant gives when a date is turned into text, so the result can be
    // compared with the output of venda().
    QString diasAtras(int d) const { return hoje.addDays(-d).toString(Qt::ISODate); }
    // Taken once for each fixture object, so the inserted sales and the expected dates are counted
    // from the same day.
    const QDate hoje = QDate::currentDate();
};

TEST_F(RelCliVendTest, ClientsWhoBoughtOrDidNotBuyWithinTheDays)
{
    struct Valores
    {
        const char* nome;
        QStringList valores, esperados;
    };
    // With 30 days only BETA (10) bought in company 1; DELTA (31) and CARLOS (45) fall outside and
    // ALFA has no sale. With 31 days DELTA's sale is on the last day and counts, leaving 0002 and
    // 0003. With 7 days over both companies GAMA (5) drops out while BETA stays, although they
    // share code 0001: sales must be matched by company and code. Seller 8 changes nothing among
    // those who did not buy, or ALFA would be alone.
    const Valores casos[] = {
        {"bought within 30 days: the latest sale of the window", venda(true, [](auto&) {}, "ULTIMAVENDA"), {diasAtras(10)}},
        {"...which client", venda(true, [](auto&) {}, "RAZAO"), {"BETA MATERIAIS"}},
        {"a sale without a client row gives an empty row when no company is chosen",
         venda(true, [](auto& f) { f.empresas.clear(); f.ordem = 0; }, "RAZAO"), {"", "BETA MATERIAIS", "GAMA DA FILIAL"}},
        {"the seller, over 60 days", venda(true, [](auto& f) { f.dias = 60; f.vendedor = 7; }, "RAZAO"), {"CARLOS D'ÁVILA"}},
        {"status and a quoted city",
         venda(true, [](auto& f) { f.dias = 60; f.status = QStringLiteral("Ativo"); f.cidade = QStringLiteral("d'oeste"); }, "RAZAO"),
         {"CARLOS D'ÁVILA"}},
        {"did not buy: outside the window or never", venda(false, [](auto&) {}, "RAZAO"),
         {"ALFA 100% LTDA", "CARLOS D'ÁVILA", "DELTA BLOQUEADA"}},
        {"...with their latest sale", venda(false, [](auto&) {}, "ULTIMAVENDA"), {"", diasAtras(45), diasAtras(31)}},
        {"...whatever the seller", venda(false, [](auto& f) { f.vendedor = 8; }, "COD"), {"0002", "0003", "0004"}},
        {"the latest sale is the client's own company's", venda(false, [](auto& f) { f.dias = 7; f.empresas = {1, 2}; f.ordem = 1; }, "RAZAO"),
         {"BETA MATERIAIS", "ALFA 100% LTDA", "CARLOS D'ÁVILA", "DELTA BLOQUEADA"}},
        {"...by company and name", venda(false, [](auto& f) { f.dias = 3; f.empresas = {1, 2}; f.ordem = 0; }, "EMPRESA"),
         {"1", "1", "1", "1", "2"}},
        {"status and state", venda(false, [](auto& f) { f.status = QStringLiteral("Bloqueado"); f.uf = QStringLiteral("RJ"); }, "COD"), {"0004"}},
        {"a quoted city", venda(false, [](auto& f) { f.cidade = QStringLiteral("d'oeste"); }, "RAZAO"), {"CARLOS D'ÁVILA"}},
        {"the last day of the window is within it", venda(false, [](auto& f) { f.dias = 31; }, "COD"), {"0002", "0003"}},
    };
    // The queries have already run while the table was being built; this loop merely compares, so
    // the trace names the case of a wrong result.
    for (const Valores& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(c.valores, c.esperados);
    }
    struct Caso { const char* titulo; int dias; const char* esperado; };
    // The mark is replaced in either case and wherever it occurs, as "[X] E [x]" becoming "7 E 7"
    // shows; a title without it is left as it is.
    for (const Caso c : {Caso{"ÚLTIMOS [x] DIAS", 30, "ÚLTIMOS 30 DIAS"}, Caso{"[X] E [x]", 7, "7 E 7"}, Caso{"SEM DIAS", 5, "SEM DIAS"}})
        EXPECT_EQ(titulo_dias(QString::fromUtf8(c.titulo), c.dias), QString::fromUtf8(c.esperado));
}

TEST_F(RelCliVendTest, TheMenuEntriesOpenOneDialogInTwoModes)
{
    registra_telas_reports();
    // Finds a menu entry by its exact caption and returns the step that prepares the dialog for
    // it. If the caption is missing, the failure is recorded and an empty function returned, and
    // calling that throws std::bad_function_call.
    auto prepara = [](const char* texto) {
        for (const comandos::Comando* c : comandos::todos())
            if (QString::fromUtf8(c->texto) == QString::fromUtf8(texto))
                return c->prepara;
        ADD_FAILURE() << texto;
        return std::function<void(QDialog&)>();
    };
    // Shared by both blocks below, so the count of documents is 1 after the first and 2 after the
    // second.
    Previas previas(pasta());
    {
        TGeraCliVendForm f;
        f.defineEmpresa(QStringLiteral("1"), QStringLiteral("EMPRESA MODELO"));
        // The same form class serves both entries, so the mode has to be set by this call before
        // the form is opened.
        prepara("1.4. Que NÃO compram a x dias")(f);
        ASSERT_TRUE(abre(f));
        // The seller boxes are hidden in this mode, in line with the statement, which ignores the
        // seller for clients who did not buy.
        for (const char* n : {"sLabel3", "sEdit3", "sEdit4"})
            EXPECT_FALSE(achar<QWidget>(f, n)->isVisible()) << n;
        EXPECT_EQ(achar<QSpinBox>(f, "sSpinEdit1")->value(), 1);
        achar<QSpinBox>(f, "sSpinEdit1")->setValue(30);
        escolhe(f, "cbStatus", QStringLiteral("Todos"));
        achar<QPushButton>(f, "sBitBtn1")->click();
        ASSERT_EQ(previas.docs.size(), 1u);
        EXPECT_FALSE(previas.docs[0].landscape());
        const QString t = previas.texto();
        // ALFA never bought, so its line must end right after MG; the line break in the expected
        // text checks that no date follows.
        EXPECT_TRUE(emOrdem(t, {QStringLiteral("CLIENTES QUE NÃO COMPRAM A MAIS DE 30 DIAS"),
                                QStringLiteral("EMP COD RAZÃO SOCIAL FANTASIA CPF / CNPJ CIDADE UF ULT. COMPRA"),
                                QStringLiteral("1 0002 ALFA 100% LTDA ALFA 123.456.789-09 BELO HORIZONTE MG\n"),
                                QStringLiteral("1 0003 CARLOS D'ÁVILA"), hoje.addDays(-45).toString(QStringLiteral("dd/MM/yyyy")),
                                QStringLiteral("1 0004 DELTA BLOQUEADA"), hoje.addDays(-31).toString(QStringLiteral("dd/MM/yyyy")),
                                QStringLiteral("EMPRESA: 1 - EMPRESA MODELO")}))
            << t.toStdString();
        // BETA has one sale 40 days old and another 10 days old; the recent one is enough to keep
        // it off this list.
        EXPECT_FALSE(t.contains(QStringLiteral("BETA"))) << t.toStdString();
        tela(f, QStringLiteral("relatorio_clientes_nao_compram"), true);
    }
    {
        TGeraCliVendForm f;
        f.defineEmpresa(QStringLiteral("1"), QStringLiteral("EMPRESA MODELO"));
        // The second entry, on a new form: the seller boxes are now shown and the title names the
        // last 30 days.
        prepara("1.3. Que compraram nos últimos x dias")(f);
        ASSERT_TRUE(abre(f));
        EXPECT_TRUE(achar<QWidget>(f, "sEdit3")->isVisible());
        achar<QSpinBox>(f, "sSpinEdit1")->setValue(30);
        achar<QPushButton>(f, "sBitBtn1")->click();
        ASSERT_EQ(previas.docs.size(), 2u);
        const QString t = previas.texto();
        EXPECT_TRUE(emOrdem(t, {QStringLiteral("CLIENTES QUE COMPRARAM NOS ÚLTIMOS 30 DIAS"),
                                QStringLiteral("1 0001 BETA MATERIAIS BETINHA"), hoje.addDays(-10).toString(QStringLiteral("dd/MM/yyyy"))}))
            << t.toStdString();
        // CARLOS is active, as the default status asks, so only his latest sale, 45 days ago,
        // keeps him out.
        EXPECT_FALSE(t.contains(QStringLiteral("CARLOS"))) << t.toStdString();
        tela(f, QStringLiteral("relatorio_clientes_compraram"), true);
    }
    telas::limpa();
}
