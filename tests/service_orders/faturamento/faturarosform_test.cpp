/*
 * Drives the invoicing dialog against a seeded database and checks both what the dialog shows and
 * what reaches the tables. The fixture stores payment terms and orders; a test then opens the
 * dialog on one order, fills the plan from a term or by typing in the grid, saves or leaves, and
 * reads the result back with its own SQL. Message boxes go through UiScript, which records their
 * text and supplies answers given beforehand. An editable dialog holds a lock on its order while
 * open, so dialogs are often scoped in blocks to end one before the next opens on the same order.
 */
#include "service_orders/faturamento/FaturarOSForm.h"

#include "core/DM.h"
#include "platform/db/Query.h"
#include "core/documentos/ui/BlocoPlano.h"
#include "tests/support/DbFixture.h"
#include "tests/support/UiScript.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace {

void sql_faturar(const QString& s) { db::execute(DM->Database, s); }
QVariant valor_faturar(const QString& s) { return db::scalar(DM->Database, s); }

class FaturarOSFormTest : public DmTest
{
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        // These two status names must match the ones given to the orders below and expected after
        // a conclusion. The update relies on a config row for company 1 already existing; without
        // one it would change nothing and raise no error.
        sql_faturar(QStringLiteral("update config set os_situacao_cad = 'Aberta', os_situacao_conc = 'Concluída' where empresa = 1"));
        sql_faturar(QStringLiteral("insert into grupofin (idgrupo, descricao, tipo, empresa, tipo2) values (1, 'DINHEIRO', 'ES', 1, 'Dinheiro (a Vista)')"));
        sql_faturar(QStringLiteral("insert into contas (idconta, nome, empresa) values (1, 'CAIXA', 1)"));
        // Three instalments, the first due after 30 days, with a 10 percent discount: order 1 goes
        // from 200.00 to 180.00, which splits into 3 x 60.00.
        sql_faturar(QStringLiteral("insert into codpagto (idcondpagto, empresa, codigo, descricao, especie, qtdeparc, vencinicial, intdias, descaplicar)"
                           " values (1, 1, '3X', 'TRES VEZES', 'DINHEIRO', 3, 30, 30, 10)"));
        // No discount is set, so order 2 stays at 99.99 in a single instalment.
        sql_faturar(QStringLiteral("insert into codpagto (idcondpagto, empresa, codigo, descricao, especie, qtdeparc, vencinicial, intdias)"
                           " values (2, 1, 'AV', 'A VISTA', 'DINHEIRO', 1, 0, 0)"));
        ordem(1, 200.00, QStringLiteral("Aberta"));
        ordem(2, 99.99, QStringLiteral("Aberta"));
        ordem(3, 50.00, QStringLiteral("Concluída"));
        // Until this commit the seeded rows are invisible to other transactions, and one test
        // works from a second terminal.
        DM->Transaction().commitRetaining();
        DM->abre_empresa(1);
    }
    // The order number is padded for one-digit ids: 2 gives 000002, but 10 would give seven
    // characters. vlsaldo starts at 0 and grows as instalments are saved, so the tests read it as
    // the amount invoiced so far.
    void ordem(int id, double total, const QString& situacao)
    {
        db::execute(DM->Database, QStringLiteral("insert into ordemservico (idordem, empresa, nordem, idcliente, nomecliente, situacao, vltotal, vlsaldo)"
                                                 " values (:id, 1, :n, '0001', 'CLIENTE', :s, :t, 0)"),
                    {{QStringLiteral("id"), id}, {QStringLiteral("n"), QStringLiteral("00000%1").arg(id)}, {QStringLiteral("s"), situacao},
                     {QStringLiteral("t"), total}});
    }
    // Picks the kind first and then enters the term's code; both seeded terms have DINHEIRO as
    // their especie. findChild returns null for an unknown object name, so renaming the combo box
    // would crash here instead of failing an expectation.
    static void termo(TFaturarOSForm& f, const QString& codigo)
    {
        f.findChild<QComboBox*>(QStringLiteral("sComboBox1"))->setCurrentText(QStringLiteral("DINHEIRO"));
        f.digitaCodigo(codigo);
    }
    // Formats with two decimals and a dot whatever the locale, so amounts compare as exact text.
    // The dialog's own fields show a comma instead.
    static QStringList valores(const TFaturarOSForm& f)
    {
        QStringList r;
        for (const documentos::Parcela& p : f.plano()->plano())
            r << QString::number(p.valor.reais(), 'f', 2);
        return r;
    }
    // Counts instalments in the plan, not grid rows: the grid also shows a total row beneath them.
    static int quantidade(const TFaturarOSForm& f) { return int(f.plano()->plano().size()); }
};

} // namespace

// Laid-out rows live in the dialog: "Deletar" and "Cancelar" leave nothing stored; the term's
// discount applies to the whole total.
TEST_F(FaturarOSFormTest, LaidOutRowsStayInTheDialogUntilGravar)
{
    // Created before the dialog because opening one can already raise a message.
    UiScript ui;
    {
        TFaturarOSForm f(1);
        f.show();
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Faturar OS"));
        EXPECT_FALSE(f.somenteLeitura());
        EXPECT_EQ(f.height(), 443);
        termo(f, QStringLiteral("3X"));
        EXPECT_EQ(f.findChild<QComboBox*>(QStringLiteral("sComboBox2"))->currentText(), QStringLiteral("TRES VEZES"));
        EXPECT_EQ(f.findChild<QLineEdit*>(QStringLiteral("edTotalFaturar"))->text(), QStringLiteral("180,00"));
        f.lancar();
        EXPECT_EQ(valores(f), (QStringList{"60.00", "60.00", "60.00"}));
        EXPECT_EQ(f.plano()->plano()[0].vencto, QDate::currentDate().addDays(30));
        EXPECT_EQ(valor_faturar(QStringLiteral("select count(*) from fatos")).toInt(), 0);
        // deletar() acts on the grid's current row, so a cell has to be selected first.
        f.plano()->grade()->setCurrentCell(0, 1);
        f.deletar();
        EXPECT_EQ(quantidade(f), 2);
        f.reject();
    }
    // Counted again once the dialog is destroyed, so a write made while closing would show up too.
    EXPECT_EQ(valor_faturar(QStringLiteral("select count(*) from fatos")).toInt(), 0);
    EXPECT_TRUE(ui.messages().isEmpty());
}

// The question at 99.99 of 99.99; answering No keeps the instalments posted and the status; a
// saved row cannot be deleted; Yes concludes and the dialog then opens for viewing only.
TEST_F(FaturarOSFormTest, SaveOffersTheConclusionAtTheTotal)
{
    UiScript ui;
    {
        TFaturarOSForm f(2);
        termo(f, QStringLiteral("AV"));
        f.lancar();
        EXPECT_EQ(valores(f), QStringList{"99.99"});
        // The answer is set before gravar() because the question is asked inside that call.
        ui.answer(ui::Answer::No);
        f.gravar();
        ASSERT_EQ(ui.messages().size(), 1);
        EXPECT_EQ(ui.messages()[0].text, QStringLiteral("Valor total já faturado. Deseja concluir a ordem de serviço e dar baixa no estoque?"));
        EXPECT_TRUE(f.gravado());
    }
    // Answering No holds back just the conclusion: the status stays, while the balance and the
    // receivable below are already stored.
    EXPECT_EQ(valor_faturar(QStringLiteral("select situacao from ordemservico where idordem = 2")).toString(), QStringLiteral("Aberta"));
    EXPECT_EQ(valor_faturar(QStringLiteral("select vlsaldo from ordemservico where idordem = 2")).toDouble(), 99.99);
    EXPECT_EQ(valor_faturar(QStringLiteral("select count(*) from contasrec where idos = 2")).toInt(), 1);
    ui.clear();
    {
        // No term is laid out here; the one instalment comes from what the first dialog saved.
        TFaturarOSForm f(2);
        ASSERT_EQ(quantidade(f), 1);
        f.plano()->grade()->setCurrentCell(0, 1);
        f.deletar();
        ASSERT_EQ(ui.messages().size(), 1);
        EXPECT_EQ(ui.messages()[0].text,
                  QStringLiteral("Não é permitido deletar parcelas já faturadas. É necessário estornar a OS no botão OUTROS -> ESTORNAR OS."));
        EXPECT_EQ(quantidade(f), 1);
        // Saving again with no new row still asks the question, and the count below shows that it
        // adds no second receivable.
        ui.answer(ui::Answer::Yes);
        f.gravar();
    }
    EXPECT_EQ(valor_faturar(QStringLiteral("select count(*) from contasrec where idos = 2")).toInt(), 1);
    EXPECT_EQ(valor_faturar(QStringLiteral("select situacao from ordemservico where idordem = 2")).toString(), QStringLiteral("Concluída"));
    TFaturarOSForm f(2);
    EXPECT_TRUE(f.somenteLeitura());
    EXPECT_FALSE(f.findChild<QPushButton*>(QStringLiteral("sBitBtn4"))->isEnabled());
    EXPECT_FALSE(f.findChild<QPushButton*>(QStringLiteral("bt_condpagto"))->isEnabled());
    EXPECT_FALSE(f.plano()->editavel());
}

// Two terminals never invoice one order at once: the second opens it for viewing only.
TEST_F(FaturarOSFormTest, OrderHeldOnAnotherTerminalOpensReadOnly)
{
    // The other terminal must hold the lock before the dialog opens, since the dialog settles
    // whether it is read-only while being constructed.
    auto outro = segundoTerminal();
    os::TravaOS b(*outro, 1);
    b.trava();
    UiScript ui;
    {
        TFaturarOSForm f(1);
        EXPECT_TRUE(f.somenteLeitura());
        ASSERT_EQ(ui.messages().size(), 1);
        EXPECT_EQ(ui.messages()[0].title, QStringLiteral("ATENÇÃO"));
        // Laying out a term has no effect in a read-only dialog, so the plan stays empty.
        termo(f, QStringLiteral("3X"));
        f.lancar();
        EXPECT_EQ(quantidade(f), 0);
    }
    b.solta();
    ui.clear();
    // Declared outside a block so that it is still open, and still holding the order, when the
    // other terminal tries to lock it below.
    TFaturarOSForm f(1);
    EXPECT_FALSE(f.somenteLeitura());
    EXPECT_TRUE(ui.messages().isEmpty());
    // while this one holds it, the other terminal's lock is refused
    os::TravaOS c(*outro, 1);
    EXPECT_THROW(c.trava(), db::Error);
}

// The instalments are typed in the kit's plan block: Down on the last row adds one of the chosen
// kind, "Gravar" stores the values and due dates as typed and shows their billing date, and the
// Delete key refuses a saved row as "Deletar" does.
TEST_F(FaturarOSFormTest, InstalmentsTypedInThePlanBlockAreSavedAsTyped)
{
    UiScript ui;
    const QString hoje = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    {
        TFaturarOSForm f(1);
        f.show();
        // Sets the kind that typed rows will take. lancar() is not called, so the plan starts
        // empty and the first Down creates row 0.
        termo(f, QStringLiteral("AV"));
        QTableWidget* g = f.plano()->grade();
        EXPECT_EQ(g->objectName(), QStringLiteral("DBGrid1"));
        EXPECT_EQ(g->horizontalHeaderItem(4)->text(), QStringLiteral("Data Fat."));
        g->setFocus();
        QTest::keyClick(g, Qt::Key_Down);
        // Column 2 is the due date and column 3 the amount. Setting the cell text stands in for
        // typing, and the plan must pick it up from there.
        g->item(0, 2)->setText(QStringLiteral("10/01/2027"));
        g->item(0, 3)->setText(QStringLiteral("150,5"));
        QTest::keyClick(g, Qt::Key_Down);
        g->item(1, 2)->setText(QStringLiteral("10/02/2027"));
        g->item(1, 3)->setText(QStringLiteral("49,50"));
        ASSERT_EQ(quantidade(f), 2);
        EXPECT_EQ(f.plano()->plano()[1].forma, QStringLiteral("DINHEIRO"));
        // Row 2 is the total beneath the two instalments: 150,50 + 49,50 = 200,00. That equals the
        // order's total, so saving will ask about concluding.
        EXPECT_EQ(g->item(2, 3)->text(), QStringLiteral("200,00"));
        EXPECT_EQ(g->item(0, 4)->text(), QString());
        ui.answer(ui::Answer::No);
        f.gravar();
        EXPECT_TRUE(f.gravado());
        // The same open grid gains the billing date after saving, without reopening the dialog.
        EXPECT_EQ(g->item(0, 4)->text(), hoje);
    }
    // Ordering by idfatos makes the rows come back in the order they were stored, which the
    // comparison depends on.
    db::Query q(DM->Database, QStringLiteral("select formapagto, vencto, valor from fatos order by idfatos"));
    QStringList fatos;
    for (q.open(); !q.eof(); q.next())
        fatos << q.value(0).toString() + u' ' + q.value(1).toDate().toString(Qt::ISODate) + u' ' + q.value(2).toString();
    EXPECT_EQ(fatos, (QStringList{QStringLiteral("DINHEIRO 2027-01-10 150.5"), QStringLiteral("DINHEIRO 2027-02-10 49.5")}));
    EXPECT_EQ(valor_faturar(QStringLiteral("select vlsaldo from ordemservico where idordem = 1")).toDouble(), 200.0);
    ui.clear();
    TFaturarOSForm f(1);
    f.show();
    QTableWidget* g = f.plano()->grade();
    ASSERT_EQ(quantidade(f), 2);
    EXPECT_EQ(g->item(1, 4)->text(), hoje);
    g->setFocus();
    // Selects the second saved instalment, the row the Delete key will act on.
    g->setCurrentCell(1, 1);
    QTest::keyClick(g, Qt::Key_Delete);
    EXPECT_EQ(ui.texts(),
              QStringList{QStringLiteral("Não é permitido deletar parcelas já faturadas. É necessário estornar a OS no botão OUTROS -> ESTORNAR OS.")});
    EXPECT_EQ(quantidade(f), 2);
}


// A row added with the down arrow before any kind was chosen takes none: "Gravar" names it and
// writes nothing, and the dialog keeps what was typed.
TEST_F(FaturarOSFormTest, ARowTypedWithoutAKindIsRefusedByGravar)
{
    UiScript ui;
    TFaturarOSForm f(1);
    f.show();
    // No term or kind is chosen beforehand, so the row added by Down has an empty forma.
    QTableWidget* g = f.plano()->grade();
    g->setFocus();
    QTest::keyClick(g, Qt::Key_Down);
    g->item(0, 2)->setText(QStringLiteral("10/01/2027"));
    g->item(0, 3)->setText(QStringLiteral("40,00"));
    ASSERT_EQ(quantidade(f), 1);
    EXPECT_EQ(f.plano()->plano()[0].forma, QString());
    f.gravar();
    EXPECT_FALSE(f.gravado());
    // 01/01 means the first of one instalment. It is the sole message: the refusal comes without
    // any question about concluding.
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Parcela 01/01: informe a forma de pagamento.")});
    // A refused save must leave all three places untouched: the instalments, the receivables and
    // the order's balance, still at its seeded 0.
    EXPECT_EQ(valor_faturar(QStringLiteral("select count(*) from fatos")).toInt(), 0);
    EXPECT_EQ(valor_faturar(QStringLiteral("select count(*) from contasrec")).toInt(), 0);
    EXPECT_EQ(valor_faturar(QStringLiteral("select vlsaldo from ordemservico where idordem = 1")).toDouble(), 0.0);
    EXPECT_EQ(quantidade(f), 1);
}
