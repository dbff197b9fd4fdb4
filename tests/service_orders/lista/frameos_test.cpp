/*
 * Drives the service-order list frame against a seeded database and checks what it shows, stores
 * and deletes. The fixture writes three statuses and four orders for company 1; each test then
 * builds its own TFrameOS, shows it and calls pesquisar, since the rows it reads are those of the
 * last search. Expectations lean on the seeded ids, dates and totals, so a change to a seed row
 * reaches several tests at once. A UiScript answers the questions and records the messages, and
 * the database or situacoes.ini is read directly where the effect must outlast the frame.
 */
#include "service_orders/lista/FrameOS.h"

#include "core/DM.h"
#include "core/programa.h"
#include "platform/db/Query.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/Grade.h"
#include "tests/support/DbFixture.h"
#include "tests/support/UiScript.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QAction>
#include <QToolButton>

namespace {

void sql_frame(const QString& s) { db::execute(DM->Database, s); }

// Shared seed and two helpers for the list tests: marca sets the status ticks, numeros reads back
// the order numbers in row order.
class FrameOSTest : public DmTest
{
protected:
    void SetUp() override
    {
        // The base fixture goes first because the statements below already go through
        // DM->Database.
        DmTest::SetUp();
        // These settings feed later expectations: the reversal returns an order to 'Aberta', the
        // overdue highlight is switched on, and 'Chassi' replaces a caption in the grid and the
        // filter.
        sql_frame(QStringLiteral("update config set os_situacao_cad = 'Aberta', os_situacao_conc = 'Concluída', os_prazo_destaca = 'S',"
                           " os_nomserie = 'Chassi' where empresa = 1"));
        sql_frame(QStringLiteral("insert into ostipo (idostipo, empresa, situacao, cor, corfundo) values (1, 1, 'Aberta', '', 'clWhite')"));
        // The hexadecimal colour holds blue, green and red from high to low byte: 00, FF, FF is
        // red 255, green 255, blue 0, the yellow RowColours expects.
        sql_frame(QStringLiteral("insert into ostipo (idostipo, empresa, situacao, cor, corfundo) values (2, 1, 'Concluída', 'clBlue', '$0000FFFF')"));
        sql_frame(QStringLiteral("insert into ostipo (idostipo, empresa, situacao) values (3, 1, 'Parada')"));
        const QDate hoje = QDate::currentDate();
        // One order per case: 1 is open and a day late, 2 is open and due today, 3 is a day late
        // but concluded, 4 has no promised date.
        struct O
        {
            int id;
            const char* situacao;
            QDate prazo;
            double total;
        } ordens[] = {{1, "Aberta", hoje.addDays(-1), 10.10}, {2, "Aberta", hoje, 20.20}, {3, "Concluída", hoje.addDays(-1), 30.30},
                      {4, "Parada", QDate(), 40.40}};
        // An invalid QDate is bound as an empty QVariant, so order 4 gets a null promised date. No
        // client id or priority is written, which the export and priority checks rely on.
        for (const O& o : ordens)
            db::execute(DM->Database,
                        QStringLiteral("insert into ordemservico (idordem, empresa, nordem, nomecliente, situacao, datapentrega, datacadastro, vltotal, vlsaldo)"
                                       " values (:id, 1, :n, 'CLIENTE', :s, :p, :hoje, :t, 0)"),
                        {{QStringLiteral("id"), o.id}, {QStringLiteral("n"), QStringLiteral("00000%1").arg(o.id)},
                         {QStringLiteral("s"), QString::fromUtf8(o.situacao)}, {QStringLiteral("p"), o.prazo.isValid() ? QVariant(o.prazo) : QVariant()},
                         {QStringLiteral("hoje"), hoje}, {QStringLiteral("t"), o.total}});
        // The seed is committed before the company is opened, so opening it comes after the
        // settings and statuses are in place.
        DM->Transaction().commitRetaining();
        DM->abre_empresa(1);
    }
    // Replaces the whole selection: a status not named is unticked, not left as it was. It does
    // not search, so pesquisar must follow.
    static void marca(TFrameOS& f, const QStringList& situacoes)
    {
        for (int i = 0; i < f.listaSituacoes()->count(); ++i)
            f.listaSituacoes()->item(i)->setCheckState(situacoes.contains(f.listaSituacoes()->item(i)->text()) ? Qt::Checked : Qt::Unchecked);
    }
    static QStringList numeros(const TFrameOS& f)
    {
        QStringList r;
        for (int i = 0; i < f.linhas(); ++i)
            r << f.linha(i).value(QStringLiteral("NORDEM")).toString();
        return r;
    }
};

} // namespace

// Nothing ticked lists nothing; the ticks are kept in situacoes.ini and still filter with the
// list hidden; the kinds carry the company's names; the total covers the result.
TEST_F(FrameOSTest, StatusListFiltersAndKeepsItsTicks)
{
    UiScript ui;
    {
        TFrameOS f;
        f.resize(1366, 768);
        f.show();
        EXPECT_EQ(f.listaSituacoes()->count(), 3);
        // findText gives -1 for a missing caption, so this bound checks both that the caption
        // exists and that it is far enough down.
        EXPECT_GE(f.tipoFiltro(0)->findText(QStringLiteral("Chassi")), 16);
        EXPECT_EQ(f.grade()->titulo(14), QStringLiteral("Chassi"));
        f.pesquisar();
        EXPECT_EQ(f.linhas(), 0);
        marca(f, {QStringLiteral("Aberta"), QStringLiteral("Parada")});
        QTest::mouseClick(f.findChild<QPushButton*>(QStringLiteral("bt_pesquisar")), Qt::LeftButton);
        EXPECT_EQ(numeros(f), (QStringList{"000001", "000002", "000004"}));
        // 10.10 + 20.20 + 40.40 = 70.70, compared as 7070 cents; the concluded order's 30.30 stays
        // out because its status is not ticked.
        EXPECT_EQ(f.total(QStringLiteral("VLTOTAL")), money::Centavos(7070));
        // the panel counts every order of the company, whatever the filters
        EXPECT_EQ(f.rotuloInformacao(0)->text(), QStringLiteral("Cadastradas Hoje: 4"));
        EXPECT_EQ(f.gradeSituacoes()->item(1)->text(), QStringLiteral("[1] Concluída"));
        f.listaSituacoes()->setFocus();
        f.tipoFiltro(0)->setFocus();
        QTest::mouseClick(f.findChild<QCheckBox*>(QStringLiteral("ck_esconde_situacoes")), Qt::LeftButton);
        EXPECT_FALSE(f.listaSituacoes()->isVisible());
        f.pesquisar();
        EXPECT_EQ(f.linhas(), 3);
        // No seeded order has a priority, so this filter empties the three rows the ticks had let
        // through.
        f.setPrioridade(QStringLiteral("Urgente"));
        f.pesquisar();
        EXPECT_EQ(f.linhas(), 0);
    }
    const QString arq = arquivo_programa(QStringLiteral("situacoes.ini"));
    EXPECT_EQ(ini::IniFile::value(arq, QStringLiteral("listaos"), QStringLiteral("Aberta")), QStringLiteral("Sim"));
    EXPECT_EQ(ini::IniFile::value(arq, QStringLiteral("listaos"), QStringLiteral("Concluída")), QStringLiteral("Nao"));
    // A second frame, built after the first is destroyed, gets no call to marca: its three rows
    // and its hidden list can only come from what was kept.
    TFrameOS f;
    f.show();
    EXPECT_FALSE(f.listaSituacoes()->isVisible());
    f.pesquisar();
    EXPECT_EQ(f.linhas(), 3);
}

// Overdue and not concluded: white on red; a status's own colours win; "clWhite" is no colour.
TEST_F(FrameOSTest, RowColours)
{
    UiScript ui;
    TFrameOS f;
    f.show();
    marca(f, {QStringLiteral("Aberta"), QStringLiteral("Concluída"), QStringLiteral("Parada")});
    f.pesquisar();
    // Stops here if a row is missing, since the lines below read rows 0 to 3 as orders 1 to 4.
    ASSERT_EQ(f.linhas(), 4);
    // The pair is text colour, then background; the second argument is the column.
    const auto atrasada = f.cores(f.linha(0), 0);
    EXPECT_EQ(atrasada.first, QColor(Qt::white));
    EXPECT_EQ(atrasada.second, QColor(Qt::red));
    EXPECT_FALSE(f.cores(f.linha(1), 0).second.isValid()); // promised today
    // Order 3 is a day late as well, yet shows its status's blue on yellow instead of the overdue
    // colours.
    const auto concluida = f.cores(f.linha(2), 0);
    EXPECT_EQ(concluida.first, QColor(Qt::blue));
    EXPECT_EQ(concluida.second, QColor(255, 255, 0));
    EXPECT_FALSE(f.cores(f.linha(3), 0).first.isValid());
    // the tick box column is not painted red
    EXPECT_FALSE(f.cores(f.linha(0), -1).second.isValid());
}

// "Estornar OS" after its question; "Excluir" removes the order; both search again.
TEST_F(FrameOSTest, ReversalAndDeleteFromTheList)
{
    UiScript ui;
    TFrameOS f;
    f.show();
    marca(f, {QStringLiteral("Aberta"), QStringLiteral("Concluída"), QStringLiteral("Parada")});
    f.pesquisar();
    // Rows count from zero, so this is order 000003, the concluded one.
    f.setLinhaAtual(2);
    // The answer is queued before the call, because estornar asks its question while it runs.
    ui.answer(ui::Answer::Yes);
    f.estornar();
    ASSERT_FALSE(ui.messages().isEmpty());
    EXPECT_EQ(ui.messages()[0].text, QStringLiteral("Confirma o estorna da OS?\nNúmero: 000003\n\nCom isso os produtos voltarão para o estoque e o faturamento"
                                                     " será excluído.\nA situação da OS voltará para: Aberta"));
    EXPECT_EQ(db::scalar(DM->Database, QStringLiteral("select situacao from ordemservico where idordem = 3")).toString(), QStringLiteral("Aberta"));
    // Drops the reversal's messages so that index 0 below is the delete question.
    ui.clear();
    f.localiza(4);
    ui.answer(ui::Answer::Yes);
    f.excluir();
    ASSERT_FALSE(ui.messages().isEmpty());
    EXPECT_EQ(ui.messages()[0].text, QStringLiteral("Deseja excluir o registro selecionado?\nNúmero: 000004"));
    EXPECT_EQ(db::scalar(DM->Database, QStringLiteral("select count(*) from ordemservico where idordem = 4")).toInt(), 0);
    EXPECT_EQ(f.linhas(), 3);
}

// The information panel follows the rows as they now are after every search, also one the list
// runs by itself after an order was saved from its editor.
TEST_F(FrameOSTest, PanelCountsFollowEverySearch)
{
    UiScript ui;
    TFrameOS f;
    f.show();
    f.pesquisar();
    EXPECT_EQ(f.rotuloInformacao(0)->text(), QStringLiteral("Cadastradas Hoje: 4"));
    // Written straight to the table, behind the frame's back; the next search must move today's
    // count from 4 to 5 and the concluded ones from 1 to 2.
    sql_frame(QStringLiteral("insert into ordemservico (idordem, empresa, nordem, nomecliente, situacao, datacadastro, vltotal, vlsaldo)"
                             " values (5, 1, '000005', 'CLIENTE', 'Concluída', current_date, 1, 0)"));
    f.pesquisar();
    EXPECT_EQ(f.rotuloInformacao(0)->text(), QStringLiteral("Cadastradas Hoje: 5"));
    EXPECT_EQ(f.gradeSituacoes()->item(1)->text(), QStringLiteral("[2] Concluída"));
}

// "Exportar p/ NFe (Selecionadas)" opens the draft-invoice dialog over the ticked orders of one client.
TEST_F(FrameOSTest, ExportToNFeTakesTheTickedOrdersOfOneClient)
{
    UiScript ui;
    TFrameOS f;
    f.show();
    marca(f, {QStringLiteral("Aberta"), QStringLiteral("Concluída"), QStringLiteral("Parada")});
    f.pesquisar();
    auto* acao = f.findChild<QAction*>(QStringLiteral("act_nfe"));
    ASSERT_NE(acao, nullptr);
    QStringList abertas;
    // Stands in for the dialog: copies the lines of its list and returns Rejected, so the draft
    // invoice is never confirmed.
    const ui::DialogHandler antes = ui::setDialogHandler([&](QDialog& d) {
        const auto* l = d.findChild<QListWidget*>(QStringLiteral("sListBox1"));
        for (int i = 0; l && i < l->count(); ++i)
            abertas << l->item(i)->text();
        return int(QDialog::Rejected);
    });
    // With no order ticked, the action only asks for a selection.
    acao->trigger();
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Marque as OSs desejadas")});
    f.findChild<QToolButton*>(QStringLiteral("bt_marcar_todos"))->click();
    ui.clear();
    acao->trigger();
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(u'|').toStdString();
    EXPECT_EQ(abertas.size(), 4);
    // The four orders shared the same absent client id; changing one is enough to make the
    // selection mixed.
    sql_frame(QStringLiteral("update ordemservico set idcliente = 'OUTRO' where idordem = 2"));
    f.pesquisar();
    // A click toggles a checkable button, so it is first put back to unchecked; otherwise the
    // click could untick the rows instead of ticking them.
    f.findChild<QToolButton*>(QStringLiteral("bt_marcar_todos"))->setChecked(false);
    f.findChild<QToolButton*>(QStringLiteral("bt_marcar_todos"))->click();
    acao->trigger();
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Não foi possível exportar as OSs p/ a NFe pois são de clientes diferentes!")});
    // The handler holds a reference to the local abertas, so the previous one must be back before
    // the test returns.
    ui::setDialogHandler(antes);
}
