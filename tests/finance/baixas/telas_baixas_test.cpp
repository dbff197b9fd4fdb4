/*
 * Drives the single and the multiple settlement forms for receivables against a seeded database,
 * checking what the clerk is shown, in what order, and which rows end up committed. Registro
 * answers the message boxes while callbacks given to Dialogos work the modal dialogs; both write
 * to one list of steps, so a test can assert the order of questions, errors, receipts and reports.
 * The fixture commits its rows before a test starts, because results are read over a second
 * connection, which in some tests also changes or holds a row. Callbacks and seams must be in
 * place before the form is confirmed.
 */
#include "core/DM.h"
#include "finance/baixas/BaixaForm.h"
#include "finance/baixas/BaixaMultiForm.h"
#include "finance/listas/listas_contas.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/MoneyEdit.h"
#include "tests/support/Conteudo.h"
#include "tests/support/Controles.h"
#include "tests/support/DbFixture.h"
#include "tests/support/Dialogos.h"
#include "tests/support/PdfText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <functional>
#include <tuple>

namespace {

// Every box and dialog in the order they came, answering the boxes from a script.
struct Registro
{
    // Boxes go in as "title|text", and the tests append entries of their own such as "data: ..."
    // and "recibo", so one list gives the order across boxes, dialogs and reports.
    QStringList passos;
    // Taken from the front, one for each box. With the queue empty a Yes/No box gets Yes and the
    // others get Ok, so a test without a script agrees to every question.
    std::deque<ui::Answer> respostas;
    ui::MessageHandler anterior;
    Registro()
    {
        // The lambda captures this, so a Registro has to stay at one address while its handler is
        // installed.
        anterior = ui::setMessageHandler([this](const ui::Message& m) {
            passos << m.title + u'|' + m.text;
            if (respostas.empty())
                return m.buttons == ui::Buttons::YesNo ? ui::Answer::Yes : ui::Answer::Ok;
            const ui::Answer a = respostas.front();
            respostas.pop_front();
            return a;
        });
    }
    // Without putting the earlier handler back, a box shown after the test would call into a
    // destroyed Registro.
    ~Registro() { ui::setMessageHandler(anterior); }
};

} // namespace

// Seeds two accounts, one group, the late-payment rates and three open receivables, which give the
// figures the tests expect. Five days late at 1 % a day plus a 2 % fine is 7 %, so row 1 goes from
// 100,00 to 107,00 and row 2 from 50,00 to 53,50, together 160,50. No test opens row 3; it has to
// stay untouched in the counts.
class TelasBaixasTest : public DmTest
{
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        for (const char* s : {"insert into contas (idconta, nome, tipo, empresa) values (1, 'CAIXA', 'Dinheiro', 1)",
                              "insert into contas (idconta, nome, tipo, empresa) values (2, 'BANCO', 'C. Corrente com Boleto', 1)",
                              "insert into grupofin (idgrupo, tipo, empresa, descricao, tipo2) values (1, 'ES', 1, 'Dinheiro', 'Dinheiro (a Vista)')",
                              "update config set contapadraofat = 1, jurosvencto = 1, multavencto = 2 where empresa = 1"})
            db::execute(DM->Database, QString::fromUtf8(s));
        // Due dates are counted back from today, so the rows are five days late on whatever day
        // the tests run and the expected amounts hold.
        const QDate hoje = QDate::currentDate();
        for (int id : {1, 2, 3})
            db::execute(DM->Database,
                        QStringLiteral("insert into contasrec (idcontarec, nomeconta, parcela, situacao, datacad, datavencto, valor, idcliente,"
                                       " cliente, especie, empresa, idcrediario, blt_conta) values (:id, :n, '01/01', 'a Receber', :c, :v,"
                                       " :valor, '0007', 'MARIA LTDA', 'Dinheiro', 1, 0, :blt)"),
                        {{"id", id}, {"n", QStringLiteral("CONTA %1").arg(id)}, {"c", hoje.addDays(-30)}, {"v", hoje.addDays(-5)},
                         {"valor", id == 1 ? 100.0 : id == 2 ? 50.0 : 80.0}, {"blt", id == 3 ? 2 : 0}});
        // The rows above were given ids 1 to 3 by hand; restarting the sequence at 100 keeps the
        // ids generated for balance rows from colliding with them.
        db::execute(DM->Database, QStringLiteral("alter sequence gen_contasrec_id restart with 100"));
        // The second connection sees only committed rows, so without this the counts in conta()
        // would miss the seed data.
        DM->Transaction().commitRetaining();
        DM->abre_empresa(1);
    }
    // Reads the first column of a query over a fresh connection. What it returns is therefore what
    // was really committed, not what the form's own transaction still has pending.
    int conta(const QString& sql)
    {
        auto outro = segundoTerminal();
        return db::scalar(*outro, sql).toInt();
    }
};

// Confirms the same form twice, first with a trigger that refuses the movement and then without
// it. The date is asked before anything is written, so the failed attempt leaves question, date
// and error in the list, and the form stays open for the second attempt.
TEST_F(TelasBaixasTest, SingleSettlementAsksTheDateFirstKeepsTheDialogOnFailureAndGivesTheReceipt)
{
    Registro r;
    Dialogos d(true);
    d.quando<QDialog>([&](QDialog& dlg) {
        r.passos << QStringLiteral("data: ") + dlg.windowTitle();
        auto* p = dlg.findChild<QDateTimeEdit*>(QStringLiteral("data"));
        p->setDate(QDate(2027, 2, 1));
        dlg.findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
    });
    int recibos = 0;
    baixas::Recibo recibo;
    ui::SeamScope s(recibo_baixa(), [&](QWidget*, const baixas::Recibo& rc) {
        ++recibos;
        recibo = rc;
        r.passos << QStringLiteral("recibo");
    });
    // Counts the calls to the completion callback over both attempts; the expected total of 1
    // shows that the refused one did not report itself as done.
    int atualizacoes = 0;

    TBaixaRecForm f;
    ASSERT_TRUE(f.abre(1));
    f.setAoConcluir([&] { ++atualizacoes; });
    f.resize(1366, 768);
    f.show();
    // 5 days late at 1 % a day and 2 %: 107.00 due, copied into the amount received
    EXPECT_EQ(achar<ui::MoneyEdit>(f, "devido")->text(), QStringLiteral("107,00"));
    EXPECT_EQ(achar<ui::MoneyEdit>(f, "recebido")->text(), QStringLiteral("107,00"));
    EXPECT_EQ(achar<QComboBox>(f, "conta")->currentText(), QStringLiteral("CAIXA"));
    auto* recebido = achar<ui::MoneyEdit>(f, "recebido");
    // Typed keys are added to the text already there, so the copied 107,00 has to go first.
    recebido->clear();
    QTest::keyClicks(recebido, QStringLiteral("80"));
    EXPECT_EQ(achar<ui::MoneyEdit>(f, "saldo")->text(), QStringLiteral("27,00"));
    // a new date recomputes only the amount due
    auto* data = achar<ui::DateEdit>(f, "data");
    // The new date equals the due date, so no interest or fine applies and the amount due falls
    // back to 100,00.
    data->setDate(QDate::currentDate().addDays(-5));
    // A date set from code is not an edit by the user, so the signal that makes the form recompute
    // is raised by hand.
    Q_EMIT data->editingFinished();
    EXPECT_EQ(achar<ui::MoneyEdit>(f, "devido")->text(), QStringLiteral("100,00"));
    // Still 107,00 less 80,00. The balance follows edits to the amount received, not the date,
    // until the next line raises such an edit and it becomes 100,00 less 80,00.
    EXPECT_EQ(achar<ui::MoneyEdit>(f, "saldo")->text(), QStringLiteral("27,00"));
    Q_EMIT recebido->textEdited(recebido->text()); // touching it again
    EXPECT_EQ(achar<ui::MoneyEdit>(f, "saldo")->text(), QStringLiteral("20,00"));
    achar<QCheckBox>(f, "imprecibo")->setChecked(true);

    // the movement refused by the database: the dialog stays, nothing is written
    DM->Database.executeImmediate(QStringLiteral("create exception e_recusa 'movimento recusado'"));
    // The trigger makes the insert into icontas fail in the middle of the settlement, which tests
    // that the change to the receivable and the new balance row are undone with it.
    DM->Database.executeImmediate(QStringLiteral("create trigger t_recusa for icontas before insert as begin exception e_recusa; end"));
    // The trigger has to be committed before the form's insert can run into it.
    DM->Transaction().commitRetaining();
    EXPECT_FALSE(f.confirmar());
    EXPECT_TRUE(f.isVisible());
    ASSERT_EQ(r.passos.size(), 3) << r.passos.join(u'\n').toStdString();
    // Only the start and the end of the question are compared, leaving the lines between them free
    // to change.
    EXPECT_TRUE(r.passos[0].startsWith(QStringLiteral("Atenção|Confirma recebimento do lançamento?"))) << r.passos[0].toStdString();
    EXPECT_TRUE(r.passos[0].endsWith(QStringLiteral("Valor Recebido: R$ 80,00\nSaldo p/ nova conta: R$ 20,00")));
    EXPECT_EQ(r.passos[1], QStringLiteral("data: Data de Vencimento"));
    EXPECT_TRUE(r.passos[2].startsWith(QStringLiteral("ERRO|"))) << r.passos[2].toStdString();
    EXPECT_TRUE(r.passos[2].contains(QStringLiteral("movimento recusado")));
    // Three open rows mean that row 1 was not left settled; three rows in total mean that no
    // balance row was left behind.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from contasrec where situacao = 'a Receber'")), 3);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from contasrec")), 3);
    EXPECT_EQ(recibos, 0);

    DM->Database.executeImmediate(QStringLiteral("drop trigger t_recusa"));
    DM->Transaction().commitRetaining();
    r.passos.clear();
    EXPECT_TRUE(f.confirmar());
    EXPECT_FALSE(f.isVisible());
    // The first entry is compared with itself, as its text was checked in the first attempt. What
    // counts here is that exactly three steps came, with the receipt last and no error box.
    EXPECT_EQ(r.passos, (QStringList{r.passos.value(0), QStringLiteral("data: Data de Vencimento"), QStringLiteral("recibo")}));
    EXPECT_EQ(recibos, 1);
    EXPECT_EQ(recibo.pagador, QStringLiteral("MARIA LTDA"));
    EXPECT_EQ(recibo.valor, money::Centavos(8000));
    EXPECT_EQ(recibo.referencia2, QStringLiteral("Parcela: 01/01"));
    EXPECT_EQ(atualizacoes, 1);
    // The balance is 100,00 less 80,00, due on the date picked in the dialog.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from contasrec where situacao = 'a Receber' and valor = 20 and datavencto = '2027-02-01'")),
              1);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from icontas where valor = 80 and idcontarec = 1")), 1);
}

// Another terminal reverses a row while the clerk answers the balance question: the balance is
// the other row's share, and the clerk reads which row went.
TEST_F(TelasBaixasTest, MultipleSettlementsBalanceLeavesOutARowReversedMeanwhileAndSaysSo)
{
    Registro r;
    Dialogos d(true);
    d.quando<QDialog>([&](QDialog& dlg) {
        // This callback runs between the commit of the settlement and the saving of the balance,
        // which is the moment another terminal can step in.
        r.passos << QStringLiteral("data: ") + dlg.windowTitle();
        auto outro = segundoTerminal();
        EXPECT_EQ(listas::estorna(*outro, baixas::Lado::Receber, 1, QStringLiteral("Recebida")), QString());
        // The reversal has to be committed before Ok is clicked, or the form would not find row 1
        // reversed when it saves the balance.
        outro->transaction().commit();
        dlg.findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
    });
    TBaixaRecMultiForm f;
    f.abre({2, 1}, 1);
    f.show();
    digita(f, "total_recebido", QStringLiteral("144,45"));
    EXPECT_TRUE(f.confirmar());
    // The five steps are the confirmation, the success box, the balance question, the date and the
    // warning.
    ASSERT_EQ(r.passos.size(), 5) << r.passos.join(u'\n').toStdString();
    EXPECT_EQ(r.passos[3], QStringLiteral("data: Data de Vencimento"));
    // 53,50 and 107,00 due took 48,15 and 96,30 of the 144,45: row 2 alone leaves 5,35
    EXPECT_EQ(r.passos[4], QStringLiteral("ATENÇÃO|Depois desta baixa, em outro terminal, a conta 1 foi estornada.\nO saldo lançado, R$ 5,35, "
                                          "é só o da conta que continua baixada: 2."));
    // Had the reversed row been counted, the balance would be 16,05, that is 5,35 from row 2 plus
    // 10,70 from row 1.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from contasrec where nomeconta = 'Saldo de Baixa Múltipla' and valor = 5.35")), 1);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from contasrec where idcontarec_saldo is not null")), 1);
    // This query returns an id, not a count: the one row linked to the balance must be row 2.
    EXPECT_EQ(conta(QStringLiteral("select idcontarec from contasrec where idcontarec_saldo is not null")), 2);
}

// A row held by another terminal stops the balance's save with its text, and the balance question
// comes again: once that terminal let the row go, "Sim" saves the whole balance.
TEST_F(TelasBaixasTest, MultipleSettlementsBalanceHeldByAnotherTerminalIsAskedAgain)
{
    Registro r;
    // Lives outside the dialog callback, because the row stays locked only as long as this
    // connection and its open transaction exist.
    std::unique_ptr<db::Database> outro;
    ui::MessageHandler registro;
    // Wraps the handler Registro installed. The call returns that handler, and the lambda reaches
    // it by reference, so it is assigned before the first box comes up.
    registro = ui::setMessageHandler([&](const ui::Message& m) {
        const ui::Answer a = registro(m);
        if (m.title == QLatin1String("ERRO"))
            outro.reset(); // the other terminal is done with the row
        return a;
    });
    Dialogos d(true);
    d.quando<QDialog>([&](QDialog& dlg) {
        r.passos << QStringLiteral("data: ") + dlg.windowTitle();
        outro = segundoTerminal();
        // Left uncommitted on purpose: the pending update is what keeps row 1 locked against the
        // form.
        db::execute(*outro, QStringLiteral("update contasrec set obsfaturamento = 'x' where idcontarec = 1"));
        dlg.findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
    });
    TBaixaRecMultiForm f;
    f.abre({2, 1}, 1);
    f.show();
    digita(f, "total_recebido", QStringLiteral("144,45"));
    EXPECT_TRUE(f.confirmar());
    // The wrapper refers to local variables of this test, so it is taken out before they go, and
    // before an ASSERT can leave the function early.
    ui::setMessageHandler(registro);
    // Six steps also mean that the date is not asked a second time: the list ends with the
    // repeated question, and the balance is saved with the date given before.
    ASSERT_EQ(r.passos.size(), 6) << r.passos.join(u'\n').toStdString();
    EXPECT_EQ(r.passos[4], QStringLiteral("ERRO|A conta 1 está sendo estornada ou alterada em outro terminal.\nO saldo não foi lançado; "
                                          "tente novamente em instantes."));
    EXPECT_EQ(r.passos[5], r.passos[2]);
    // With both rows still settled the balance is whole: 160,50 less 144,45 is 16,05, and both
    // rows are linked to it.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from contasrec where nomeconta = 'Saldo de Baixa Múltipla' and valor = 16.05")), 1);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from contasrec where idcontarec_saldo is not null")), 2);
}

// Follows a multiple settlement from the figures on the form through the boxes to the saved PDF.
// The success box comes before the report and the balance question after it, since the settlement
// is already committed by then and the balance is a separate step.
TEST_F(TelasBaixasTest, MultipleSettlementShowsSuccessThenReportThenBalanceQuestion)
{
    Registro r;
    Dialogos d(true);
    d.quando<QDialog>([&](QDialog& dlg) {
        r.passos << QStringLiteral("data: ") + dlg.windowTitle();
        dlg.findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
    });
    const QString pdf = pasta() + QStringLiteral("/recebimentos.pdf");
    // Takes the place of the preview and saves the document while the reference is at hand, so its
    // text can be read back after the form is done.
    ui::SeamScope s(previa_baixa(), [&](QWidget*, const report::Document& doc) {
        r.passos << QStringLiteral("relatório");
        EXPECT_TRUE(doc.savePdf(pdf));
    });

    TBaixaRecMultiForm f;
    f.abre({2, 1}, 1);
    f.resize(1366, 768);
    f.show();
    EXPECT_EQ(f.findChild<QGroupBox*>()->title(), QStringLiteral("Lançamentos a serem baixados (2)"));
    EXPECT_EQ(achar<ui::MoneyEdit>(f, "total_devido")->text(), QStringLiteral("160,50"));
    digita(f, "total_recebido", QStringLiteral("144,45"));
    // 144,45 is 90 % of 160,50, so the typed total appears as a reduction of 10 %, or 16,05, and
    // the same amount is offered as balance.
    EXPECT_EQ(achar<ui::MoneyEdit>(f, "percentual")->text(), QStringLiteral("-10,000"));
    EXPECT_EQ(achar<ui::MoneyEdit>(f, "ajuste")->text(), QStringLiteral("-16,05"));
    EXPECT_EQ(achar<ui::MoneyEdit>(f, "saldo")->text(), QStringLiteral("16,05"));
    achar<QComboBox>(f, "relatorio")->setCurrentIndex(2);
    EXPECT_TRUE(f.confirmar());
    ASSERT_EQ(r.passos.size(), 5) << r.passos.join(u'\n').toStdString();
    EXPECT_TRUE(r.passos[0].startsWith(QStringLiteral("Atenção|Confirma recebimento dos lançamentos?")));
    EXPECT_EQ(r.passos[1], QStringLiteral("SUCESSO|Lançamentos baixados com sucesso."));
    EXPECT_EQ(r.passos[2], QStringLiteral("relatório"));
    EXPECT_EQ(r.passos[3], QStringLiteral("Atenção|Exite um saldo de R$ 16,05.\nDeseja criar uma lançamento com o valor de saldo?"));
    EXPECT_EQ(r.passos[4], QStringLiteral("data: Data de Vencimento"));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from contasrec where nomeconta = 'Saldo de Baixa Múltipla' and valor = 16.05"
                                   " and cliente = 'MARIA LTDA'")),
              1);

    // the report read back: title, the two rows by due date, both totals
    const QString t = simples(pdfText(pdf));
    EXPECT_TRUE(t.contains(QStringLiteral("RELATÓRIO DE RECEBIMENTOS"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("CONTA 1")) && t.contains(QStringLiteral("CONTA 2"))) << t.toStdString();
    // Row 1 gets its share of the payment: 107,00 of 160,50 is two thirds, and two thirds of
    // 144,45 is 96,30.
    EXPECT_TRUE(t.contains(QStringLiteral("R$ 96,30"))) << t.toStdString();
    // The total of the original values, 100,00 plus 50,00, without the interest and fine that
    // bring the amount due to 160,50.
    EXPECT_TRUE(t.contains(QStringLiteral("Valor Total: R$ 150,00"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Total Recebido: R$ 144,45"))) << t.toStdString();
}

// The balance's due date is asked after the settlement committed: a date outside what a stored
// date may be is refused at "Ok", where it was typed, and the balance is made with the date typed
// next, never left out.
TEST_F(TelasBaixasTest, MultipleSettlementRefusesTheBalancesDateAtOkAndStillMakesTheBalance)
{
    Registro r;
    Dialogos d(true);
    d.quando<QDialog>(
        [&](QDialog& dlg) {
            auto* p = achar<QDateTimeEdit>(dlg, "data");
            // Focus by Tab puts a date box on its first section, so the typed figures start at the
            // day.
            p->setFocus(Qt::TabFocusReason);
            QTest::keyClicks(p, QStringLiteral("31/12/9999"));
            QTest::keyClick(p, Qt::Key_Return);
            EXPECT_TRUE(dlg.isVisible()) << "refused at Ok";
            // The events still queued from the closed message are handled first; otherwise the
            // next keys could arrive before the box is ready for typing.
            QApplication::processEvents(); // the box back to the typing, as the message closed
            QTest::keyClicks(p, QStringLiteral("25/02/2027"));
            QTest::keyClick(p, Qt::Key_Return);
        },
        Dialogos::Janela::Ativa, true);
    TBaixaRecMultiForm f;
    f.abre({2, 1}, 1);
    f.resize(1366, 768);
    f.show();
    digita(f, "total_recebido", QStringLiteral("144,45"));
    EXPECT_TRUE(f.confirmar());
    // Searched for in the whole list, because only the appearance of the refusal matters here, not
    // its position.
    EXPECT_TRUE(r.passos.join(u'\n').contains(QStringLiteral("Data inválida, proceda a correção."))) << r.passos.join(u'\n').toStdString();
    EXPECT_EQ(conta(QStringLiteral("select count(*) from contasrec where nomeconta = 'Saldo de Baixa Múltipla' and valor = 16.05"
                                   " and datavencto = '2027-02-25'")),
              1);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from contasrec where datavencto > '2099-12-31'")), 0);
}

namespace {
// The boxes a refused text leaves as they were while it is typed, by objectName.
QStringList textos_baixa(const QWidget& f, const std::vector<const char*>& nomes)
{
    QStringList r;
    for (const char* n : nomes)
        r << QString::fromLatin1(n) + u'=' + achar<QLineEdit>(f, n)->text();
    return r;
}
} // namespace

// "1..5" (no figure) typed by keys into "Valor Recebido", or the box emptied: the balance stays at
// the last figure with no word; "Confirmar Recebimento" refuses with the focus on the box and
// nothing is written; mended, the settlement takes what the box shows.
TEST_F(TelasBaixasTest, SingleSettlementRefusesAnAmountThatIsNoFigureWhereItWasTyped)
{
    Registro r;
    Dialogos d(true); // no date asked: a settlement that went on fails here
    TBaixaRecForm f;
    ASSERT_TRUE(f.abre(1));
    // No receipt callback is installed in this test, so the receipt is switched off for the
    // settlement at the end.
    achar<QCheckBox>(f, "imprecibo")->setChecked(false);
    f.resize(1366, 768);
    ASSERT_TRUE(abre(f));
    auto* recebido = achar<ui::MoneyEdit>(f, "recebido");
    // Taken before any typing; comparing the tables with it after each refusal shows that nothing
    // was written anywhere, not just in contasrec.
    const auto antes = conteudo_tabelas(DM->Database);
    // "1." reads 1 while "1..5" is typed: the balance holds for it, then stays
    for (auto [lido, saldo, resto] : {std::tuple{"1.", "saldo=106,00", ".5"}, {"", "saldo=27,00", ""}}) {
        const QString texto = QString::fromLatin1(lido) + QString::fromLatin1(resto);
        SCOPED_TRACE(texto.toStdString());
        digita(f, "recebido", QStringLiteral("80"));
        digita(f, "recebido", QString::fromLatin1(lido));
        QTest::keyClicks(recebido, QString::fromLatin1(resto));
        // Leaving the box must neither reformat the text nor bring up a message; the refusal
        // belongs to the confirm button.
        QTest::keyClick(recebido, Qt::Key_Tab);
        EXPECT_EQ(recebido->text(), texto);
        EXPECT_EQ(textos_baixa(f, {"devido", "saldo"}), (QStringList{"devido=107,00", QString::fromLatin1(saldo)}));
        EXPECT_EQ(achar<QLabel>(f, "lb_saldo")->text(), QStringLiteral("SALDO"));
        EXPECT_TRUE(r.passos.isEmpty()) << r.passos.join(u'\n').toStdString();
        clica(f, "bt_confirmar");
        EXPECT_EQ(r.passos, QStringList{"ATENÇÃO|Valor inválido, proceda a correção."});
        EXPECT_EQ(QApplication::focusWidget(), recebido);
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(diferencas_conteudo(antes, conteudo_tabelas(DM->Database)), QStringList{});
        r.passos.clear();
    }
    // with "Lançar Desconto" the question and the rows carry what the box shows
    achar<QRadioButton>(f, "rb_desconto")->click();
    digita(f, "recebido", QStringLiteral("90"));
    r.respostas = {ui::Answer::Yes};
    clica(f, "bt_confirmar");
    ASSERT_EQ(r.passos.size(), 1);
    EXPECT_TRUE(r.passos[0].endsWith(QStringLiteral("Valor Recebido: R$ 90,00\nDesconto: R$ 17,00"))) << r.passos[0].toStdString();
    EXPECT_EQ(conta(QStringLiteral("select count(*) from contasrec where idcontarec = 1 and situacao = 'Recebida' and valorpag = 90"
                                   " and valordescjur = 17")),
              1);
}

// The multiple settlement: "1..5" typed by keys into each box leaves the model and every other box
// at their last figures with no word; "Confirmar Baixa" (and "Recalcular" for the rates) refuses
// it with the focus on that box, nothing written.
TEST_F(TelasBaixasTest, MultipleSettlementRefusesEachBoxHoldingNoFigureWhereItWasTyped)
{
    // One snapshot serves all the passes, since none of them may write anything.
    const auto antes = conteudo_tabelas(DM->Database);
    const std::vector<const char*> todos = {"total_devido", "percentual", "ajuste", "total_recebido", "saldo", "juros", "multa"};
    for (const char* nome : {"percentual", "ajuste", "total_recebido", "juros", "multa"}) {
        SCOPED_TRACE(nome);
        Registro r;
        Dialogos d(true);
        // A new form for each box, so the unreadable text left in one cannot cause the refusal
        // expected for the next.
        TBaixaRecMultiForm f;
        f.abre({2, 1}, 1);
        f.resize(1366, 768);
        ASSERT_TRUE(abre(f));
        digita(f, "total_recebido", QStringLiteral("50"));
        QTest::keyClick(achar<QWidget>(f, "total_recebido"), Qt::Key_Tab);
        // 160,50 less 50,00, a known starting point before the box under test is changed.
        EXPECT_TRUE(textos_baixa(f, todos).contains(QStringLiteral("saldo=110,50"))) << textos_baixa(f, todos).join(u' ').toStdString();
        // "1." reads 1 while "1..5" is typed: the totals hold for it, then stay
        auto* caixa = achar<ui::MoneyEdit>(f, nome);
        digita(f, nome, QStringLiteral("1."));
        // Taken after "1." because that is still a figure and recomputes the other boxes; from
        // here on nothing but the typed box may change.
        QStringList esperados = textos_baixa(f, todos);
        const money::Centavos recebido = f.baixa().totalRecebido;
        QTest::keyClicks(caixa, QStringLiteral(".5"));
        QTest::keyClick(caixa, Qt::Key_Tab);
        // Only the entry of the box under test is replaced by the text typed into it; the others
        // keep the figures they had at "1.".
        for (QString& m : esperados)
            if (m.startsWith(QString::fromLatin1(nome) + u'='))
                m = QString::fromLatin1(nome) + QStringLiteral("=1..5");
        EXPECT_EQ(textos_baixa(f, todos), esperados);
        EXPECT_EQ(f.baixa().totalRecebido, recebido);
        EXPECT_TRUE(r.passos.isEmpty()) << r.passos.join(u'\n').toStdString();
        std::vector<const char*> acoes = {"bt_confirmar"};
        // Recalculating works from the two rates, so only those boxes are also tried with that
        // button.
        if (QByteArray(nome) == "juros" || QByteArray(nome) == "multa")
            acoes.push_back("bt_recalcular");
        for (const char* acao : acoes) {
            SCOPED_TRACE(acao);
            // Focus is moved elsewhere first, so finding it on the faulty box afterwards proves
            // that the refusal put it there.
            achar<QWidget>(f, "conta")->setFocus();
            clica(f, acao);
            EXPECT_EQ(r.passos, QStringList{"ATENÇÃO|Valor inválido, proceda a correção."});
            EXPECT_EQ(QApplication::focusWidget(), caixa);
            EXPECT_EQ(textos_baixa(f, todos), esperados);
            // The second button has to bring up its own message, so the one from the first must
            // not remain in the list.
            r.passos.clear();
        }
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(diferencas_conteudo(antes, conteudo_tabelas(DM->Database)), QStringList{});
    }
}
