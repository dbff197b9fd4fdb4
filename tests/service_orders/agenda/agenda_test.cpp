/*
 * Exercises the appointment book from the database functions up to the frame, its planners, its
 * dialogs and the printed sheet. The fixture inserts the same employees, clients and categories
 * for each test, and the tests add appointments through the normal save so that numbers and
 * summaries come from the code under test. Tests of the frame write the wanted view to config.ini
 * and save their first rows before opening it, then click real buttons and read the result back by
 * SQL. Dialog handlers have to be queued before the click that opens the dialog.
 */
#include "service_orders/agenda/CadAgendaForm.h"
#include "service_orders/agenda/FrameAgenda.h"
#include "service_orders/agenda/Planejadores.h"
#include "service_orders/agenda/agenda.h"

#include "core/DM.h"
#include "core/impressos/impressos.h"
#include "core/programa.h"
#include "platform/db/Query.h"
#include "platform/db/Record.h"
#include "platform/ini/IniFile.h"
#include "platform/report/Printout.h"
#include "platform/ui/Grade.h"
#include "service_orders/editor/CadOSForm.h"
#include "service_orders/os/ordens.h"
#include "tests/support/Controles.h"
#include "tests/support/DbFixture.h"
#include "tests/support/Dialogos.h"
#include "tests/support/PdfText.h"
#include "tests/support/UiScript.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Fixed, so that expected texts can be written out in full. Day and month differ, so 10/12/2026
// also shows the order in which they are printed. The same date is handed to agenda::nova as the
// current day, which is why DATACAD is expected to equal it.
const QDate kDiaAgenda(2026, 12, 10);

// Base of all the tests here: master data in SetUp, plus helpers that save appointments and read
// them back. Tests count rows and expect the first number to be 0001, so the agenda table must
// start empty; SetUp adds no appointment.
class AgendaTest : public DmTest
{
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        sql("insert into grupofin (idgrupo, empresa, tipo, descricao) values (9101, 1, 'catag', 'Instalação')");
        sql("insert into grupofin (idgrupo, empresa, tipo, descricao) values (9102, 1, 'catag', 'Visita Técnica')");
        // Both are technicians but only 77 is also a seller. That makes the empty seller in the
        // service order test meaningful: 77 would qualify, and still must not be filled in.
        sql("insert into funcionarios (idfuncionario, empresa, nome, tecnico, vendedor) values (77, 1, 'CARLOS TÉCNICO', 'Sim', 'Sim')");
        sql("insert into funcionarios (idfuncionario, empresa, nome, tecnico, vendedor) values (78, 1, 'ANA', 'Sim', 'Não')");
        // The phones cover three cases: type and number, type without number, and number without
        // type. The visit sheet test expects a different text for each.
        sql("insert into clientes (idcliente, empresa, cod, razao, bloqueado, fone1tipo, fone1, fone2tipo, fone3, endereco, cidade, uf)"
            " values (601, 1, '0012', 'MARIA SOUZA', 'Ativo', 'Comercial', '(19) 3333-1111', 'Recado', '(19) 9999-0000', 'RUA A',"
            " 'CAMPINAS', 'SP')");
        // The code 0112 ends in 12 just as 0012 does, so a lookup by "12" has two candidates by
        // their ending.
        sql("insert into clientes (idcliente, empresa, cod, razao, bloqueado) values (602, 1, '0112', 'JOAO', 'Ativo')");
        // The rows are committed before the company is opened. Tests that change config later
        // repeat both steps, because the company was already opened here with the earlier
        // settings.
        DM->Transaction().commitRetaining();
        DM->abre_empresa(1);
    }
    // For fixed statements only, as it takes no parameters. The literals hold accented UTF-8 text,
    // so the conversion is spelled out.
    void sql(const char* s) { db::execute(DM->Database, QString::fromUtf8(s)); }
    QVariant valor(const QString& s, const QVariantHash& p = {}) { return db::scalar(DM->Database, s, p); }
    // An appointment saved as the editor saves it.
    int marca(const QDateTime& ini, int minutos, const QString& status = agenda::kPendente, const QString& categoria = {},
              const QVariant& idfunc = {}, const QString& codcli = {}, const QString& nomecli = {})
    {
        // The end is worked out from the length: 08:00 with 90 minutes gives 09:30. The id is read
        // only after the save. FUNCIONARIO and OBS are not set here, so tests that need them build
        // the record themselves.
        db::Record r = agenda::nova(DM->Database, ini, ini.addSecs(60 * minutos), kDiaAgenda);
        r.setValue(QStringLiteral("STATUS"), status);
        r.setValue(QStringLiteral("CATEGORIA"), categoria);
        r.setValue(QStringLiteral("IDFUNCIONARIO"), idfunc);
        r.setValue(QStringLiteral("IDCLIENTE"), codcli);
        r.setValue(QStringLiteral("NOMECLI"), nomecli);
        agenda::grava(DM->Database, r, 1);
        return r.id().toInt();
    }
    // Keeps the order agenda::lista returns, so a comparison with the result checks the order of
    // the rows as well as which ones were found.
    QStringList codigos(const agenda::Filtro& f)
    {
        QStringList r;
        for (const QVariantMap& l : agenda::lista(DM->Database, f))
            r << l.value(QStringLiteral("CODIGO")).toString();
        return r;
    }
};

} // namespace

// The number, the key, the summary of a saved appointment.
TEST_F(AgendaTest, NumberKeyAndSummaryOfASave)
{
    const QDateTime oito(kDiaAgenda, QTime(8, 0));
    struct Caso
    {
        const char* categoria;
        const char* cliente;
        const char* resumo;
    };
    // An empty category or client drops out together with its line break, so no blank line is left
    // in the summary. The 5400 seconds added below are 90 minutes, hence 08:00 / 09:30.
    const Caso casos[] = {
        {"Instalação", "MARIA SOUZA", "08:00 / 09:30\r\nInstalação\r\nMARIA SOUZA"},
        {"", "", "08:00 / 09:30"},
        {"", "MARIA SOUZA", "08:00 / 09:30\r\nMARIA SOUZA"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(agenda::resumo(oito, oito.addSecs(5400), QString::fromUtf8(c.categoria), QString::fromUtf8(c.cliente)), QString::fromUtf8(c.resumo));

    const int primeiro = marca(oito, 90, agenda::kPendente, QStringLiteral("Instalação"), 77, QStringLiteral("0012"), QStringLiteral("MARIA SOUZA"));
    const auto l = db::le_por_chave(DM->Database, QStringLiteral("AGENDA"), QStringLiteral("IDAGENDA"), primeiro);
    EXPECT_EQ(l.value("CODIGO").toString(), QStringLiteral("0001"));
    EXPECT_EQ(l.value("RESUMO").toString(), QStringLiteral("08:00 / 09:30\r\nInstalação\r\nMARIA SOUZA"));
    EXPECT_EQ(l.value("EMPRESA").toInt(), 1);
    EXPECT_EQ(l.value("DATACAD").toDate(), kDiaAgenda);
    const QString chave = l.value("CHAVE").toString();
    // The 38 characters include the two braces checked next, which leaves 36 between them.
    EXPECT_EQ(chave.size(), 38);
    EXPECT_TRUE(chave.startsWith(u'{') && chave.endsWith(u'}')) << chave.toStdString();
    // Eight more saves on later days bring the count to nine. The tenth goes back to the first day
    // and must still get 0010, so the number follows the order of saving and not the date, and 9 +
    // 1 is padded to four digits.
    for (int i = 2; i <= 9; ++i)
        marca(oito.addDays(i), 30);
    const int decimo = marca(oito, 30);
    EXPECT_EQ(valor(QStringLiteral("select codigo from agenda where idagenda = :id"), {{"id", decimo}}).toString(), QStringLiteral("0010"));
    // a later save keeps the number and rebuilds the summary
    db::Record r = agenda::registro(DM->Database);
    // The stored row is loaded first, so the save is an update of an existing appointment.
    // Clearing the category must remove its line from the stored summary while the code stays
    // 0001.
    ASSERT_TRUE(agenda::carrega(r, primeiro));
    r.setValue(QStringLiteral("CATEGORIA"), QString());
    agenda::grava(DM->Database, r, 1);
    EXPECT_EQ(valor(QStringLiteral("select codigo || '|' || resumo from agenda where idagenda = :id"), {{"id", primeiro}}).toString(),
              QStringLiteral("0001|08:00 / 09:30\r\nMARIA SOUZA"));
    // past four digits the number is whole
    sql("update agenda set codigo = '9999' where idagenda = 1");
    // With 9999 as the highest code the next is 9999 + 1 = 10000: the padding is a minimum width,
    // and the number is neither cut nor started again.
    EXPECT_EQ(agenda::numera(DM->Database, 1), QStringLiteral("10000"));
}

// The filter panel: ticked statuses (an empty status only with all three), category, employee and
// the client's whole code.
TEST_F(AgendaTest, FiltersByStatusCategoryEmployeeAndClient)
{
    // All five appointments share one time, so nothing but the filter fields can tell them apart.
    const QDateTime t(kDiaAgenda, QTime(9, 0));
    marca(t, 30, agenda::kPendente, QStringLiteral("Instalação"), 77, QStringLiteral("0012"));   // 0001
    marca(t, 30, agenda::kConcluido, QStringLiteral("Visita Técnica"), 78, QStringLiteral("0112")); // 0002
    marca(t, 30, agenda::kCancelado, QString(), 77);                                            // 0003
    const int vazio = marca(t, 30, QString());                                                  // 0004, empty
    marca(t, 30, QString());                                                                    // 0005, null
    // Written straight to the table, so that one row surely holds NULL and the other an empty
    // string, whatever the save stores for a blank status. The filter has to treat both alike.
    db::execute(DM->Database, QStringLiteral("update agenda set status = null where codigo = '0005'"));
    db::execute(DM->Database, QStringLiteral("update agenda set status = '' where idagenda = :id"), {{"id", vazio}});
    struct Caso
    {
        const char* nome;
        bool p, co, ca;
        const char *categoria, *funcionario, *cliente;
        QStringList esperado;
    };
    // With all three statuses ticked the blank rows 0004 and 0005 are listed; with two ticked they
    // are not. An employee text that is not a number finds nothing, rather than being ignored or
    // matching 77. The client "12" finds nothing although 0012 and 0112 both end in it.
    const Caso casos[] = {
        {"so pendentes", true, false, false, "", "", "", {"0001"}},
        {"todos", true, true, true, "", "", "", {"0001", "0002", "0003", "0004", "0005"}},
        {"sem pendentes", false, true, true, "", "", "", {"0002", "0003"}},
        {"categoria", true, true, true, "Visita Técnica", "", "", {"0002"}},
        {"funcionario", true, true, true, "", "77", "", {"0001", "0003"}},
        {"funcionario nao numerico", true, true, true, "", "77 or 1=1", "", {}},
        {"cliente exato", true, true, true, "", "", "0012", {"0001"}},
        {"cliente pelo final nao", true, true, true, "", "", "12", {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        agenda::Filtro f;
        f.empresa = 1;
        f.pendente = c.p;
        f.concluido = c.co;
        f.cancelado = c.ca;
        f.categoria = QString::fromUtf8(c.categoria);
        f.funcionario = QString::fromUtf8(c.funcionario);
        f.cliente = QString::fromUtf8(c.cliente);
        EXPECT_EQ(codigos(f), c.esperado);
    }
    // The two lookups differ on purpose: the one from the orders module completes "12" to 0012,
    // while agenda::cliente_exato wants the code as stored. Swapping one for the other would
    // change what the filter accepts.
    EXPECT_EQ(os::cliente_por_codigo(DM->Database, 1, QStringLiteral("12"))->cod, QStringLiteral("0012"));
    EXPECT_FALSE(agenda::cliente_exato(DM->Database, 1, QStringLiteral("12")));
    // An absent client becomes an empty string here, so the check fails with a readable difference
    // instead of reading an empty optional.
    EXPECT_EQ(agenda::cliente_exato(DM->Database, 1, QStringLiteral("0012")).value_or(QString()), QStringLiteral("MARIA SOUZA"));
}

// A drag in the month planner moves the appointment to the day dropped on, keeping its times.
TEST_F(AgendaTest, DragToAnotherDayKeepsTheTimes)
{
    UiScript ui;
    // Set before the frame is created, as this key decides the view it opens in: "2" is the month,
    // "3" the list and "1" the day.
    ini::IniFile::setValue(arquivo_programa(QStringLiteral("config.ini")), QStringLiteral("geral"), QStringLiteral("agendatp"), QStringLiteral("2"));
    const QDate hoje = QDate::currentDate();
    // The current month is used because the planner opens on it. The 10th plus 8 days is the 18th,
    // which exists in every month, so both cells belong to the month shown.
    const QDate dia(hoje.year(), hoje.month(), 10);
    const int id = marca(QDateTime(dia, QTime(14, 20)), 70);
    TFrameAgenda f;
    f.resize(1366, 700);
    ASSERT_TRUE(abre(f));
    auto* mes = f.findChild<planejador::Mes*>();
    ASSERT_TRUE(mes);
    ASSERT_EQ(mes->itens().size(), 1u);
    tela(f, QStringLiteral("agenda_mes"));
    // Both points are in the planner's own coordinates and are taken before the drag, since the
    // item's rectangle changes once it is dropped.
    const QPoint de = mes->retanguloItem(id).center();
    const QPoint para = mes->retanguloDia(dia.addDays(8)).center();
    ASSERT_FALSE(mes->retanguloItem(id).isEmpty());
    QTest::mousePress(mes, Qt::LeftButton, {}, de);
    // Built by hand so that the move carries the held button: a move has no button of its own, but
    // its set of pressed buttons must contain the left one to count as a drag. sendEvent delivers
    // it at once, before the release.
    QMouseEvent mover(QEvent::MouseMove, para, mes->mapToGlobal(para), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(mes, &mover);
    QTest::mouseRelease(mes, Qt::LeftButton, {}, para);
    const auto l = db::le_por_chave(DM->Database, QStringLiteral("AGENDA"), QStringLiteral("IDAGENDA"), id);
    // Start and end both move by 8 days: 14:20 plus 70 minutes is 15:30, on the new day too.
    EXPECT_EQ(l.value("TIMESTART").toDateTime(), QDateTime(dia.addDays(8), QTime(14, 20)));
    EXPECT_EQ(l.value("TIMEEND").toDateTime(), QDateTime(dia.addDays(8), QTime(15, 30)));
    // The planner must reload after the drop. The size is asserted because the next line reads the
    // first item.
    ASSERT_EQ(mes->itens().size(), 1u);
    EXPECT_EQ(mes->itens()[0].inicio.date(), dia.addDays(8));
    // committed: another terminal sees it
    auto t2 = segundoTerminal();
    EXPECT_EQ(db::scalar(*t2, QStringLiteral("select timestart from agenda")).toDateTime().date(), dia.addDays(8));
}

// Appointments whose times meet, in whole or in part, stand side by side in the day planner, each
// to be clicked; the month view ends a full day in "+n", which opens that day in "Dia".
TEST_F(AgendaTest, EveryAppointmentIsInSightInTheDayAndTheMonth)
{
    UiScript ui;
    ini::IniFile::setValue(arquivo_programa(QStringLiteral("config.ini")), QStringLiteral("geral"), QStringLiteral("agendatp"), QStringLiteral("2"));
    const QDate hoje = QDate::currentDate();
    const QDate dia(hoje.year(), hoje.month(), 10);
    // two technicians at 14:00, one from 14:30 meeting both, one at 16:00 alone; three more that day
    const int a = marca(QDateTime(dia, QTime(14, 0)), 60), b = marca(QDateTime(dia, QTime(14, 0)), 60),
              c = marca(QDateTime(dia, QTime(14, 30)), 60), sozinho = marca(QDateTime(dia, QTime(16, 0)), 30);
    // These three make seven appointments with the four above, too many for one month cell at the
    // window size set below.
    for (int h : {8, 9, 10})
        marca(QDateTime(dia, QTime(h, 0)), 30);
    TFrameAgenda f;
    f.resize(1024, 640);
    ASSERT_TRUE(abre(f));
    auto* mes = f.findChild<planejador::Mes*>();
    ASSERT_EQ(mes->itens().size(), 7u);
    // An appointment that does not fit in its cell has an empty rectangle, so counting the others
    // gives the number drawn. The rest must equal the "+n": with 3 drawn it would be 4.
    int vistos = 0;
    for (const planejador::Item& it : mes->itens())
        vistos += !mes->retanguloItem(it.id).isEmpty();
    // Checked first, because with all seven in sight there would be no "+n" to click and the rest
    // of the test would have no meaning.
    ASSERT_LT(vistos, 7) << "the cell at 1024x640 holds fewer";
    EXPECT_EQ(mes->maisDoDia(dia), 7 - vistos);
    const QRect mais = mes->retanguloMais(dia);
    ASSERT_FALSE(mais.isEmpty());
    // The "+n" needs an area of its own, or a click on it could land on an appointment.
    for (const planejador::Item& it : mes->itens())
        EXPECT_FALSE(mes->retanguloItem(it.id).intersects(mais));
    QTest::mouseClick(mes, Qt::LeftButton, {}, mais.center());
    EXPECT_EQ(f.visao(), TFrameAgenda::Dia);

    auto* planDia = f.findChild<planejador::Dia*>();
    EXPECT_EQ(planDia->dia(), dia);
    ASSERT_EQ(planDia->itens().size(), 7u);
    const QRect ra = planDia->retanguloItem(a), rb = planDia->retanguloItem(b), rc = planDia->retanguloItem(c);
    // Emptiness is checked before overlap, since empty rectangles would pass the overlap checks
    // without showing anything. The appointment c runs from 14:30 to 15:30 and meets both of the
    // 14:00 to 15:00 ones, so the three need separate columns.
    for (const QRect& r : {ra, rb, rc})
        EXPECT_FALSE(r.isEmpty());
    EXPECT_FALSE(ra.intersects(rb));
    EXPECT_FALSE(ra.intersects(rc));
    EXPECT_FALSE(rb.intersects(rc));
    // It starts at 16:00, after c has ended at 15:30, so it shares its time with no other and is
    // not narrowed by the three columns earlier in the day.
    EXPECT_EQ(planDia->retanguloItem(sozinho).width(), planDia->width() - 56 - 4) << "alone, the whole width";
    for (int id : {a, b, c}) {
        int clicado = 0;
        // The lambda refers to a variable of this pass of the loop, so the connection must be cut
        // before the pass ends. If the click misses, the value stays 0 and the comparison fails.
        const auto conexao = QObject::connect(planDia, &planejador::Dia::itemClicado, [&](int x) { clicado = x; });
        QTest::mouseClick(planDia, Qt::LeftButton, {}, planDia->retanguloItem(id).center());
        QObject::disconnect(conexao);
        EXPECT_EQ(clicado, id);
    }
}

// The views: "Cadastrar" in the list does nothing; in the day view the editor opens on the slots
// chosen, and "Cancelar" leaves no row; a save numbers it; a resize keeps view and filters.
TEST_F(AgendaTest, ViewsNewAppointmentAndCancel)
{
    UiScript ui;
    const QString cfg = arquivo_programa(QStringLiteral("config.ini"));
    ini::IniFile::setValue(cfg, QStringLiteral("geral"), QStringLiteral("agendatp"), QStringLiteral("3"));
    Dialogos d;
    TFrameAgenda f;
    f.resize(1366, 700);
    ASSERT_TRUE(abre(f));
    EXPECT_EQ(f.visao(), TFrameAgenda::Listagem);
    clica(f, "bt_cadastrar");
    EXPECT_EQ(d.aberturas, 0);
    tela(f, QStringLiteral("agenda_lista"));

    clica(f, "bt_dia");
    // The view is stored as soon as its button is clicked, so the next frame would open in the day
    // view.
    EXPECT_EQ(ini::IniFile::value(cfg, QStringLiteral("geral"), QStringLiteral("agendatp")), QStringLiteral("1"));
    f.setDia(kDiaAgenda);
    EXPECT_EQ(achar<QLabel>(f, "lb_cabecalho_dia")->text(), QStringLiteral("10/12/2026 - Quinta-feira"));
    auto* dia = f.findChild<planejador::Dia*>();
    dia->seleciona(12, 14); // 09:00 to 09:30
    // Queued before the click because the editor runs to its end inside that click. The cast to a
    // reference throws if some other dialog opens instead.
    d.fila.push_back([](QDialog& x) {
        auto& e = dynamic_cast<TCadAgendaForm&>(x);
        Dialogos::mostra(e, Dialogos::Janela::Visivel);
        EXPECT_EQ(e.cadoralt, QStringLiteral("cad"));
        EXPECT_EQ(achar<QComboBox>(e, "STATUS")->currentText(), QStringLiteral("Pendente"));
        clica(e, "bt_cancelar");
        return e.result();
    });
    clica(f, "bt_cadastrar");
    EXPECT_EQ(d.aberturas, 1);
    // Nothing is written by opening the editor. The save that follows gets 0001, so the cancelled
    // appointment has used up no number either.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from agenda")).toInt(), 0);

    // No slots are chosen again before this second opening, so the 09:00 to 09:30 expected below
    // also shows that the selection outlives a cancelled editor.
    d.fila.push_back([](QDialog& x) {
        auto& e = dynamic_cast<TCadAgendaForm&>(x);
        Dialogos::mostra(e, Dialogos::Janela::Ativa);
        tela(e, QStringLiteral("agenda_editor"), true);
        achar<QComboBox>(e, "CATEGORIA")->setCurrentText(QStringLiteral("Instalação"));
        // Unlike the filter panel, the editor accepts a short code: "12" and Return find 0012, and
        // the full code is what gets stored in IDCLIENTE.
        digita(e, "cliente_codigo", QStringLiteral("12"));
        QTest::keyClick(achar<QLineEdit>(e, "cliente_codigo"), Qt::Key_Return);
        EXPECT_EQ(achar<QLineEdit>(e, "cliente_nome")->text(), QStringLiteral("MARIA SOUZA"));
        digita(e, "funcionario_codigo", QStringLiteral("77"));
        QTest::keyClick(achar<QLineEdit>(e, "funcionario_codigo"), Qt::Key_Return);
        EXPECT_EQ(achar<QLineEdit>(e, "funcionario_nome")->text(), QStringLiteral("CARLOS TÉCNICO"));
        EXPECT_TRUE(e.gravar());
        return e.result();
    });
    clica(f, "bt_cadastrar");
    // Joining the columns checks them in one go, and a NULL in any of them would make the whole
    // text NULL. The database itself turns the timestamps into text, hence the four decimal
    // places.
    EXPECT_EQ(valor(QStringLiteral("select codigo || '|' || timestart || '|' || timeend || '|' || idcliente || '|' || resumo from agenda")).toString(),
              QStringLiteral("0001|2026-12-10 09:00:00.0000|2026-12-10 09:30:00.0000|0012|09:00 / 09:30\r\nInstalação\r\nMARIA SOUZA"));
    ASSERT_EQ(dia->itens().size(), 1u);
    tela(f, QStringLiteral("agenda_dia"));

    // Changed just before the resize, so that a layout which rebuilt the panel or reloaded its
    // defaults would lose the tick.
    achar<QCheckBox>(f, "ck_concluido")->setChecked(true);
    f.resize(1100, 650);
    // Lets the events left pending by the resize run before the view, the tick and the day are
    // checked.
    QApplication::processEvents();
    EXPECT_EQ(f.visao(), TFrameAgenda::Dia);
    EXPECT_TRUE(achar<QCheckBox>(f, "ck_concluido")->isChecked());
    EXPECT_EQ(dia->dia(), kDiaAgenda);
}

// Deleting asks with the code and the date and takes the row out of the views; the list's
// colours follow the status.
TEST_F(AgendaTest, DeleteAsksWithCodeAndDate)
{
    UiScript ui;
    ini::IniFile::setValue(arquivo_programa(QStringLiteral("config.ini")), QStringLiteral("geral"), QStringLiteral("agendatp"), QStringLiteral("3"));
    const int id = marca(QDateTime(kDiaAgenda, QTime(10, 0)), 30);
    marca(QDateTime(kDiaAgenda, QTime(11, 0)), 30);
    TFrameAgenda f;
    ASSERT_TRUE(abre(f));
    ASSERT_EQ(f.linhas().size(), 2u);
    auto* g = achar<ui::Grade>(f, "grade_agenda");
    // Row 0 is a pending appointment, as marca uses that status by default, and its text in column
    // 6 is expected in green.
    EXPECT_EQ(g->modelo()->data(g->modelo()->index(0, 6), Qt::ForegroundRole).value<QColor>(), QColor(0, 128, 0));
    f.setAtual(id);
    // Serves the first question only. The second click has no answer queued and the row is
    // deleted, so the script's default answer confirms.
    ui.answer(ui::Answer::No);
    clica(f, "bt_excluir");
    EXPECT_EQ(f.linhas().size(), 2u);
    clica(f, "bt_excluir");
    // Exactly one question per click, the refused one included, with no further message after the
    // deletion.
    ASSERT_EQ(ui.messages().size(), 2);
    EXPECT_EQ(ui.messages()[1].text, QStringLiteral("Deseja excluir o registro selecionado?\n\nCódigo: 0001\nData: 10/12/2026"));
    EXPECT_EQ(ui.messages()[1].title, QStringLiteral("Excluir"));
    // The frame's own rows and the grid are checked separately, as both have to be refreshed. The
    // row left must be 0002, the one that was not selected.
    ASSERT_EQ(f.linhas().size(), 1u);
    EXPECT_EQ(g->linhas(), 1);
    EXPECT_EQ(valor(QStringLiteral("select codigo from agenda")).toString(), QStringLiteral("0002"));
}

// "Agendar OS": a new order with the appointment's employee as technician (the user's own not
// taken), its client and notes, no seller and, with no protocol pattern, no protocol.
TEST_F(AgendaTest, ScheduleServiceOrderFillsTheEditor)
{
    UiScript ui;
    sql("update config set os_padraoprotocolo = '' where empresa = 1");
    // Ties the logged-in user to employee 78 while the appointment has 77. Were the user's own
    // employee taken, the technician would read 78 and the comparison would fail.
    sql("update usuarios set idfunc = 78 where idusuario = 1");
    DM->Transaction().commitRetaining();
    DM->abre_empresa(1);
    ini::IniFile::setValue(arquivo_programa(QStringLiteral("config.ini")), QStringLiteral("geral"), QStringLiteral("agendatp"), QStringLiteral("3"));
    // Built without marca because the order also takes the employee's name and the notes, which
    // marca does not set.
    db::Record r = agenda::nova(DM->Database, QDateTime(kDiaAgenda, QTime(8, 0)), QDateTime(kDiaAgenda, QTime(9, 0)), kDiaAgenda);
    r.setValue(QStringLiteral("IDFUNCIONARIO"), 77);
    r.setValue(QStringLiteral("FUNCIONARIO"), QStringLiteral("CARLOS TÉCNICO"));
    r.setValue(QStringLiteral("IDCLIENTE"), QStringLiteral("0012"));
    r.setValue(QStringLiteral("NOMECLI"), QStringLiteral("MARIA SOUZA"));
    r.setValue(QStringLiteral("OBS"), QStringLiteral("Levar escada"));
    agenda::grava(DM->Database, r, 1);
    TFrameAgenda f;
    ASSERT_TRUE(abre(f));
    f.setAtual(r.id().toInt());
    Dialogos d;
    QMap<QString, QString> visto;
    // The texts are copied out while the order editor is open and compared after the click
    // returns, so no widget is touched once the dialog has ended. One map holds them all, and a
    // failure shows every field together.
    d.quando<TCadOSForm>([&](TCadOSForm& os) {
        for (const char* c : {"tecnico_codigo", "tecnico_nome", "vendedor_codigo", "vendedor_nome", "cliente_codigo", "cliente_nome", "NPROTOCOLO"})
            visto[QString::fromLatin1(c)] = achar<QLineEdit>(os, c)->text();
        visto[QStringLiteral("ANOTA")] = achar<QPlainTextEdit>(os, "ANOTA")->toPlainText();
    }, Dialogos::Janela::Visivel, true);
    clica(f, "bt_agendar_os");
    EXPECT_EQ(d.aberturas, 1);
    const QMap<QString, QString> esperado{{"tecnico_codigo", "77"}, {"tecnico_nome", "CARLOS TÉCNICO"}, {"vendedor_codigo", ""},
                                          {"vendedor_nome", ""}, {"cliente_codigo", "0012"}, {"cliente_nome", "MARIA SOUZA"},
                                          {"NPROTOCOLO", ""}, {"ANOTA", "Levar escada"}};
    EXPECT_EQ(visto, esperado);
    // Opening the order editor saves nothing by itself: there is no order yet and the appointment
    // keeps its status.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from ordemservico")).toInt(), 0);
    EXPECT_EQ(valor(QStringLiteral("select status from agenda")).toString(), QStringLiteral("Pendente"));
}

// The visit sheet read back from its PDF; a phone with its type and no number prints the type.
TEST_F(AgendaTest, VisitSheetReadBack)
{
    EXPECT_EQ(agenda::telefone_visita(QStringLiteral("Recado"), QString()), QStringLiteral("Recado"));
    // A number without a type gets the label "Telefone", as the client's third phone does on the
    // sheet below.
    EXPECT_EQ(agenda::telefone_visita(QString(), QStringLiteral("123")), QStringLiteral("Telefone: 123"));
    EXPECT_EQ(agenda::telefone_visita(QStringLiteral("Fixo"), QStringLiteral("123")), QStringLiteral("Fixo: 123"));
    sql("update config set cab1 = 'ASSISTENCIA MODELO' where empresa = 1");
    DM->Transaction().commitRetaining();
    DM->abre_empresa(1);
    // NOMECLI is left unset, so the client's name, phones and city on the sheet must come from the
    // client row found by the code 0012. The technician is the reverse: only the name is set,
    // without an employee id, so it must come from the appointment.
    db::Record r = agenda::nova(DM->Database, QDateTime(kDiaAgenda, QTime(8, 15)), QDateTime(kDiaAgenda, QTime(9, 0)), kDiaAgenda);
    r.setValue(QStringLiteral("FUNCIONARIO"), QStringLiteral("CARLOS TÉCNICO"));
    r.setValue(QStringLiteral("IDCLIENTE"), QStringLiteral("0012"));
    r.setValue(QStringLiteral("OBS"), QStringLiteral("Levar escada e cabos"));
    agenda::grava(DM->Database, r, 1);
    report::Printout p = agenda::visita(DM->Database, 1, r.id().toInt());
    // The heading has to be added before the layout is made, and it shows the cab1 text because
    // the company was opened again after the update.
    impressos::poe_cabecalho(p);
    const QString pdf = pasta() + QStringLiteral("/visita.pdf");
    ASSERT_TRUE(report::layout(p).savePdf(pdf));
    const QString t = simples(pdfText(pdf));
    EXPECT_TRUE(emOrdem(t, {QStringLiteral("ASSISTENCIA MODELO"), QStringLiteral("AGENDAMENTO DE VISITA"), QStringLiteral("MARIA SOUZA"),
                            QStringLiteral("Comercial: (19) 3333-1111"), QStringLiteral("Recado"), QStringLiteral("Telefone: (19) 9999-0000"),
                            QStringLiteral("CAMPINAS"), QStringLiteral("0001"), QStringLiteral("10/12/2026 08:15"),
                            QStringLiteral("CARLOS TÉCNICO"), QStringLiteral("Anotações:"), QStringLiteral("Levar escada e cabos")}))
        << t.toStdString();
}
