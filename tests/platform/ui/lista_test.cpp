/*
 * Drives a list window over a small table of known rows and checks what the user would see: row
 * counts, footer totals, button states, messages and the exported sheet. The fixture creates and
 * fills the table, the list subclass turns the chosen status, dates and text into a query, and its
 * overridden hooks count what the base class calls. Tests go through the public calls or click the
 * real child widgets, found by object name. Message boxes are captured by a UiScript, and the save
 * and open dialogs are replaced by handlers that are put back afterwards.
 */
#include "core/DM.h"
#include "platform/db/Record.h"
#include "platform/ui/Arquivos.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/ListaFrame.h"
#include "tests/support/DbFixture.h"
#include "tests/support/UiScript.h"
#include "tests/support/XlsxLido.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// A list over a table of its own: status, a date, two money columns; rights and filters as a
// document list declares them.
class ListaTeste : public ui::ListaFrame
{
public:
    explicit ListaTeste(ui::Permissoes p = {})
        : ui::ListaFrame(DM->Database,
                         {{"ID", "Cod."}, {"NOME", "Nome"}, {"SITUACAO", "Status"}, {"VENCE", "Vencimento"},
                          {"VALOR", "Valor", 80, Qt::AlignRight | Qt::AlignVCenter, {}, true},
                          {"PAGO", "Pago", 80, Qt::AlignRight | Qt::AlignVCenter, {}, true}})
    {
        setTabela(QStringLiteral("LT"), QStringLiteral("ID"));
        setCriterios({QStringLiteral("por Nome")});
        setSituacoes({QStringLiteral("Todos"), QStringLiteral("Aberta"), QStringLiteral("Paga")});
        setPeriodo({QStringLiteral("Nenhum"), QStringLiteral("Vencimento")});
        setTotais({{QStringLiteral("VALOR"), QStringLiteral("Total")}, {QStringLiteral("PAGO"), QStringLiteral("Total Pago")}});
        setAgrupaveis({1, 2});
        setExportar();
        setNomePlanilha(QStringLiteral("Lista"));
        setPermissoes(std::move(p));
        grade_->setOrdem(0);
    }
    // The hooks below add to these, so a test can tell that the base class called them and how
    // often.
    int novos = 0, marcacoes = 0, mudancas = 0;
    bool gravaNovo = false; // "Cadastrar" saves a row of 123,50 as its editor would
    std::vector<bool> agrupamentos;

protected:
    // The criterion index is ignored because just one is declared. An empty text gives "%%", which
    // matches any name that is not null. Status and dates each add their own condition, so they
    // combine: "Paga" within March asks for both. The between includes both end dates and leaves
    // out rows with a null vence.
    db::Consulta consulta(int, const QString& texto) override
    {
        db::Consulta c;
        c.sql = QStringLiteral("select * from lt where nome like :texto");
        c.parametros.insert(QStringLiteral("texto"), QStringLiteral("%") + texto + QStringLiteral("%"));
        if (situacao() > 0) {
            c.sql += QStringLiteral(" and situacao = :situacao");
            c.parametros.insert(QStringLiteral("situacao"), textoSituacao());
        }
        const Periodo p = periodo();
        if (p.ativo()) {
            c.sql += QStringLiteral(" and vence between :inicio and :fim");
            c.parametros.insert(QStringLiteral("inicio"), p.inicio);
            c.parametros.insert(QStringLiteral("fim"), p.fim);
        }
        return c;
    }
    void novo() override
    {
        ++novos;
        if (!gravaNovo)
            return;
        // Ids start at 101, clear of the fixture's 1 to 4, and grow with the count, so a second
        // save in the same test does not break the primary key.
        const int id = 100 + novos;
        db::execute(DM->Database, QStringLiteral("insert into lt values (:id, 'Nova', 'Aberta', '2026-06-01', 123.5, null)"),
                    {{QStringLiteral("id"), id}});
        // Tells the list which row was saved; without a search, that row is then expected in the
        // grid and in the footer.
        codigo = id;
    }
    void linhasMudaram() override { ++mudancas; }
    void edita(const QVariant&) override {}
    void marcasMudaram() override { ++marcacoes; }
    void agrupamentoMudou(bool g) override { agrupamentos.push_back(g); }
};

class ListaTest : public DmTest
{
protected:
    void SetUp() override
    {
        // The base fixture goes first, since the statements below already use DM->Database.
        DmTest::SetUp();
        db::execute(DM->Database, QStringLiteral("create table lt (id integer not null primary key, nome varchar(20),"
                                                 " situacao varchar(10), vence date, valor double precision,"
                                                 " pago double precision)"));
        // The new table is committed before the rows that go into it are inserted.
        DM->Transaction().commitRetaining();
        // 0.1 + 0.2 summed as doubles is 0.30000000000000004: the footer sums cents
        const char* linhas[] = {"1, 'Ana', 'Aberta', '2026-03-01', 0.1, null",
                                "2, 'Bia', 'Paga', '2026-03-10', 0.2, 0.2",
                                "3, 'Ana', 'Aberta', '2026-04-05', 1234.55, null",
                                "4, 'Caio', 'Paga', '2026-05-01', 10.005, 10"};
        for (const char* l : linhas)
            db::execute(DM->Database, QStringLiteral("insert into lt values (%1)").arg(QString::fromLatin1(l)));
    }

    // Reads a field as the user sees it, with decimal comma and thousands point. The name must
    // belong to a QLineEdit under w, because the result of findChild is used unchecked.
    static QString texto(QWidget& w, const char* nome)
    {
        return w.findChild<QLineEdit*>(QString::fromLatin1(nome))->text();
    }
};

} // namespace

TEST_F(ListaTest, StatusAndPeriodSearchOnTheirOwnAndTheFooterSumsCents)
{
    UiScript ui;
    ListaTeste f;
    f.show();
    f.pesquisar();
    EXPECT_EQ(f.linhas(), 4);
    // The column was declared as VALOR and is asked for here in lower case. The stored values add
    // up to 1244.855, which gives 124486 cents.
    EXPECT_EQ(f.total(QStringLiteral("valor")).valor(), 124486); // 0,10 + 0,20 + 1.234,55 + 10,01
    EXPECT_EQ(texto(f, "tx_total_valor"), QStringLiteral("1.244,86"));
    EXPECT_EQ(texto(f, "tx_total_pago"), QStringLiteral("10,20"));

    // a click on a status searches
    QTest::mouseClick(f.findChild<QRadioButton*>(QStringLiteral("rb_status2")), Qt::LeftButton);
    // No pesquisar() call comes before this: the click alone has to bring the list down to rows 2
    // and 4, whose 0.2 + 10.005 = 10.205 shows as 10,21.
    EXPECT_EQ(f.linhas(), 2);
    EXPECT_EQ(f.textoSituacao(), QStringLiteral("Paga"));
    EXPECT_EQ(texto(f, "tx_total_valor"), QStringLiteral("10,21"));

    // the dates are off until a kind of date is chosen
    auto* inicial = f.findChild<ui::DateEdit*>(QStringLiteral("dt_inicial"));
    EXPECT_FALSE(inicial->isEnabled());
    f.setSituacao(0);
    f.setPeriodoAtual(1, QDate(2026, 3, 1), QDate(2026, 3, 31));
    EXPECT_TRUE(inicial->isEnabled());
    f.pesquisar();
    EXPECT_EQ(f.linhas(), 2);
    EXPECT_EQ(texto(f, "tx_total_valor"), QStringLiteral("0,30"));
    EXPECT_TRUE(ui.messages().isEmpty());

    // an empty date stops the search before it runs, the list as it was
    f.setPeriodoAtual(1, QDate(2026, 3, 1), QDate());
    f.pesquisar();
    EXPECT_EQ(ui.texts(), QStringList{"Informe o período inicial e o final."});
    EXPECT_EQ(f.linhas(), 2);
    EXPECT_GT(f.marcacoes, 0);
}

// The footer rounds the sum of the stored values, not a sum of rounded rows.
TEST_F(ListaTest, TheFooterRoundsTheSumNotEachRow)
{
    struct Caso
    {
        double valor;
        const char* total;
    };
    // Each case tells the two ways of rounding apart, over three equal rows. 0.004 sums to 0.012,
    // shown as 0,01, where rounded rows would give 0,00; 0.005 gives 0,02 against 0,03; 0.333
    // gives 1,00 against 0,99.
    for (const Caso c : {Caso{0.004, "0,01"}, Caso{0.005, "0,02"}, Caso{0.333, "1,00"}}) {
        SCOPED_TRACE(c.valor);
        // Clears the fixture's rows, and later the previous case's, so the total comes from the
        // three rows inserted next and ids 1 to 3 are free again.
        db::execute(DM->Database, QStringLiteral("delete from lt"));
        for (int id = 1; id <= 3; ++id)
            db::execute(DM->Database, QStringLiteral("insert into lt (id, nome, situacao, valor) values (:id, 'Ana', 'Aberta', :v)"),
                        {{"id", id}, {"v", c.valor}});
        UiScript ui;
        ListaTeste f;
        f.show();
        f.pesquisar();
        EXPECT_EQ(texto(f, "tx_total_valor"), QString::fromLatin1(c.total));
    }
}

TEST_F(ListaTest, GroupingSumsEachGroupTurnsEditingOffAndUngroups)
{
    UiScript ui;
    ListaTeste f;
    f.show();
    f.pesquisar();
    EXPECT_FALSE(f.agrupa(4)); // a money column does not group
    EXPECT_FALSE(f.agrupado());

    ASSERT_TRUE(f.agrupa(1));
    EXPECT_EQ(f.agrupamentos, std::vector<bool>{true});
    QTreeWidget* t = f.grupos();
    // Three names make three groups, in name order: Ana, Bia, Caio. The tree keeps the grid's
    // column numbers, so text(4) is the VALOR subtotal: for Ana 0.1 + 1234.55 = 1.234,65.
    ASSERT_EQ(t->topLevelItemCount(), 3);
    EXPECT_EQ(t->topLevelItem(0)->text(1), QStringLiteral("Ana (2)"));
    EXPECT_EQ(t->topLevelItem(0)->childCount(), 2);
    EXPECT_EQ(t->topLevelItem(0)->text(4), QStringLiteral("1.234,65"));
    EXPECT_EQ(t->topLevelItem(2)->text(4), QStringLiteral("10,01"));
    EXPECT_EQ(f.findChild<QLabel*>(QStringLiteral("lb_agrupado"))->text(), QStringLiteral("Nome"));
    for (const char* b : {"bt_cadastrar", "bt_alterar", "bt_excluir", "bt_pesquisar", "bt_exportar"})
        EXPECT_FALSE(f.findChild<QPushButton*>(QString::fromLatin1(b))->isEnabled()) << b;
    EXPECT_TRUE(f.findChild<QPushButton*>(QStringLiteral("bt_desagrupar"))->isEnabled());
    f.cadastrar(); // refused while grouped, whatever calls it
    EXPECT_EQ(f.novos, 0);
    f.recolheGrupos();
    EXPECT_FALSE(t->topLevelItem(0)->isExpanded());
    f.expandeGrupos();
    EXPECT_TRUE(t->topLevelItem(0)->isExpanded());

    QTest::mouseClick(f.findChild<QPushButton*>(QStringLiteral("bt_desagrupar")), Qt::LeftButton);
    EXPECT_FALSE(f.agrupado());
    EXPECT_EQ(f.findChild<QLabel*>(QStringLiteral("lb_agrupado"))->text(), QStringLiteral("..."));
    EXPECT_TRUE(f.findChild<QPushButton*>(QStringLiteral("bt_cadastrar"))->isEnabled());
    EXPECT_TRUE(f.grade()->isVisible());
    // The same call that was refused above now goes through, so the refusal came from the grouping
    // and left nothing behind.
    f.cadastrar();
    EXPECT_EQ(f.novos, 1);
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(ListaTest, RightsDisableTheButtonsAndRefuseTheActionsThemselves)
{
    UiScript ui;
    bool exporta = false, cadastra = false;
    // The local variable ui does not hide the namespace here: a name before :: is looked up among
    // namespaces, types and templates, not variables.
    ui::Permissoes p;
    // These capture the flags by reference, so changing a flag later changes the answer without
    // building the list again.
    p.exportar = [&] { return exporta; };
    p.cadastrar = [&] { return cadastra; };
    p.colunas = [] { return false; };
    ListaTeste f(p);
    int dialogos = 0;
    // Counts the requests for a file name and answers with an empty one. The handler refers to the
    // local dialogos, so the previous one must be put back before the test returns.
    const auto antes = ui::setSalvarHandler([&](const QString&, const QString&, const QString&) {
        ++dialogos;
        return QString();
    });
    f.show();
    EXPECT_FALSE(f.findChild<QPushButton*>(QStringLiteral("bt_exportar"))->isEnabled());
    EXPECT_FALSE(f.findChild<QPushButton*>(QStringLiteral("bt_cadastrar"))->isEnabled());
    // No right was given for this button, and a right left unset counts as granted.
    EXPECT_TRUE(f.findChild<QPushButton*>(QStringLiteral("bt_alterar"))->isEnabled());
    EXPECT_FALSE(f.findChild<QToolButton*>(QStringLiteral("bt_colunas"))->isVisibleTo(&f));
    f.exportar();
    f.cadastrar();
    EXPECT_EQ(dialogos, 0);
    EXPECT_EQ(f.novos, 0);

    // the rights are read again at the next show: granted now, both run
    exporta = cadastra = true;
    // The hide is needed: show() on a window already visible sends no show event, so the rights
    // would not be read again.
    f.hide();
    f.show();
    f.exportar();
    f.cadastrar();
    EXPECT_EQ(dialogos, 1);
    EXPECT_EQ(f.novos, 1);
    ui::setSalvarHandler(antes);
}

// A row saved from the editor counts in the footer and in what the list shows beside the rows,
// in a list never searched as in one searched before.
TEST_F(ListaTest, ARowSavedFromItsEditorCountsInTheFooter)
{
    UiScript ui;
    ListaTeste f;
    f.gravaNovo = true;
    f.show();
    f.cadastrar();
    EXPECT_EQ(f.linhas(), 1);
    EXPECT_EQ(texto(f, "tx_total_valor"), QStringLiteral("123,50"));
    // One change for the first save, then one for the search and one for the second save make the
    // 3 expected at the end.
    EXPECT_EQ(f.mudancas, 1);
    f.pesquisar();
    f.cadastrar();
    EXPECT_EQ(f.linhas(), 6);
    // The four fixture rows plus two saved ones: 1244.855 + 2 × 123.5 = 1491.855, shown as
    // 1.491,86.
    EXPECT_EQ(texto(f, "tx_total_valor"), QStringLiteral("1.491,86"));
    EXPECT_EQ(f.mudancas, 3);
}

// A stored text longer than a cell holds (notes, an invoice's XML) is exported cut, and the box
// names its cell before the file opens.
TEST_F(ListaTest, ExportNamesTheCellsWhoseTextsItCut)
{
    // The fixture's nome holds 20 characters, so the table is made again with a text blob there,
    // under the same column names the list queries.
    db::execute(DM->Database, QStringLiteral("drop table lt"));
    DM->Transaction().commitRetaining();
    db::execute(DM->Database, QStringLiteral("create table lt (id integer not null primary key, nome blob sub_type text,"
                                             " situacao varchar(10), vence date, valor double precision,"
                                             " pago double precision)"));
    DM->Transaction().commitRetaining();
    // 40006 characters in all; the closing mark lies past the limit of 32767, so it must be
    // missing from the exported cell.
    const QString longo = QString(40000, u'x') + QStringLiteral("<fim/>");
    db::execute(DM->Database, QStringLiteral("insert into lt values (1, 'Ana', 'Aberta', null, 1, null)"));
    db::execute(DM->Database, QStringLiteral("insert into lt values (2, :t, 'Aberta', null, 2, null)"),
                {{QStringLiteral("t"), longo}});
    DM->Transaction().commitRetaining();

    UiScript ui;
    ListaTeste f;
    f.show();
    f.pesquisar();
    ASSERT_EQ(f.linhas(), 2);
    const QString arquivo = pasta() + QStringLiteral("/lista.xlsx");
    QStringList abertos;
    const auto salvar = ui::setSalvarHandler([&](const QString&, const QString&, const QString&) { return arquivo; });
    const auto abrir = ui::setAbrirHandler([&](const QString& a) {
        abertos << a;
        return true;
    });
    f.exportar();
    // Both handlers go back before the first ASSERT, which would leave the function on failure
    // with handlers still referring to its locals.
    ui::setSalvarHandler(salvar);
    ui::setAbrirHandler(abrir);
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.messages()[0].title, QStringLiteral("ATENÇÃO"));
    EXPECT_EQ(ui.messages()[0].text, QStringLiteral("A planilha foi gravada, mas uma célula comporta no máximo 32.767 "
                                                    "caracteres e estes textos foram cortados:\nlinha 3, coluna \"Nome\""));
    EXPECT_EQ(abertos, QStringList{arquivo});
    const XlsxLido x = le_xlsx(arquivo);
    // A heading row and two data rows. The reader counts from 0 and the message from 1, so the cut
    // cell is texto(2, 1) here and "linha 3" in the box.
    ASSERT_EQ(x.linhas.size(), 3);
    EXPECT_EQ(x.texto(1, 1), QStringLiteral("Ana"));
    EXPECT_EQ(x.texto(2, 1), longo.left(32767));
}
