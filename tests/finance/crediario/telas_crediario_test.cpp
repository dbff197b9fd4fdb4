/*
 * Runs the credit-sale windows and the receipt window against a small database: the tests type and
 * click in named controls, then compare message boxes, stored rows, ini values and printed output
 * with exact expected text. TelasCrediarioTest loads the same client, accounts, contract and three
 * instalments before each test. Caixas stands in for the user whenever a message box opens, and
 * Dialogos catches the windows opened along the way. Rows are often counted through a second
 * terminal, so a test can tell committed work from work still pending. Several tests depend on
 * order: a window is opened first, and the data under it is changed afterwards.
 */
#include "core/DM.h"
#include "core/Telas.h"
#include "core/programa.h"
#include "finance/telas.h"
#include "core/sessao.h"
#include "finance/crediario/CadCrediarioForm.h"
#include "finance/crediario/FrameCrediario.h"
#include "finance/crediario/PagCrediarioForm.h"
#include "finance/recibo/ReciboForm.h"
#include "platform/db/Query.h"
#include "platform/ini/IniFile.h"
#include "platform/report/PreviewDialog.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/MoneyEdit.h"
#include "tests/support/QtText.h"
#include "tests/support/Conteudo.h"
#include "tests/support/Controles.h"
#include "tests/support/DbFixture.h"
#include "tests/support/Dialogos.h"
#include "tests/support/PdfText.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

namespace {

// Every box in order, answered from a script (Yes / Ok when it runs out).
struct Caixas
{
    // One entry per box, in the form title|text, in the order shown. Tests clear the list between
    // steps when they want to count only the boxes of the next step.
    QStringList passos;
    // Used from the front, one per box. A test scripts only the answers that matter: with {Yes,
    // No} the third box falls back to the default, Yes for a Yes/No box and Ok for others.
    std::deque<ui::Answer> respostas;
    // The handler in place before this object; the destructor puts it back, so objects of this
    // type must end in the reverse order of their creation.
    ui::MessageHandler anterior;
    Caixas()
    {
        // The handler holds this object's address, so the object must stay where it was built for
        // as long as the handler is installed. Being a local of the test or of an inner block
        // ensures that.
        anterior = ui::setMessageHandler([this](const ui::Message& m) {
            passos << m.title + u'|' + m.text;
            if (respostas.empty())
                return m.buttons == ui::Buttons::YesNo ? ui::Answer::Yes : ui::Answer::Ok;
            const ui::Answer a = respostas.front();
            respostas.pop_front();
            return a;
        });
    }
    ~Caixas() { ui::setMessageHandler(anterior); }
};

} // namespace

// Shared starting state for the tests below: client 0007, contract 10 of sale 452 and instalments
// 101 to 103 of 100 each. Many expected counts and sums come straight from these rows, so a change
// in SetUp moves them too.
class TelasCrediarioTest : public DmTest
{
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        const QDate hoje = QDate::currentDate();
        // Accounts 1 and 2 belong to company 1 and account 3 to company 2, which is why the
        // payment window is expected to offer two accounts normally and three when entries may go
        // to other companies. The coupon width of 40 columns set here decides the padding checked
        // in the receipt test.
        for (const char* s : {
                 "insert into contas (idconta, nome, tipo, empresa) values (1, 'CAIXA', 'Dinheiro', 1)",
                 "insert into contas (idconta, nome, tipo, empresa) values (2, 'BANCO', 'C. Corrente Simples', 1)",
                 "insert into contas (idconta, nome, tipo, empresa) values (3, 'OUTRA EMPRESA', 'Dinheiro', 2)",
                 "update config set contapadraofat = 1, cab1 = 'ÓTICA VISÃO', cab2 = 'Rua A, 1', v_mod_cupomcol = 40 where empresa = 1",
                 "insert into clientes (idcliente, cod, razao, empresa, bloqueado) values (70, '0007', 'MARIA SILVA', 1, 'Ativo')",
                 "insert into crediario (idcrediario, idcliente, nomecliente, situacao, empresa, nmovimento, datalancamento, idvenda)"
                 " values (10, '0007', 'MARIA SILVA', 'Aberto', 1, 'Pedido de Venda 000452', '2026-11-01', 452)",
             })
            db::execute(DM->Database, QString::fromUtf8(s));
        // Gives ids 101, 102 and 103, numbered 01/03 to 03/03 and due today, in one month and in
        // two. Due dates follow the current day, so the next due date in the list is always
        // today's.
        int id = 101;
        for (int i = 0; i < 3; ++i, ++id)
            db::execute(DM->Database,
                        QStringLiteral("insert into contasrec (idcontarec, parcela, situacao, datavencto, valor, idcliente, cliente,"
                                       " empresa, idcrediario, especie, datacad) values (:id, :p, 'a Receber', :v, 100, '0007',"
                                       " 'MARIA SILVA', 1, 10, 'Parcela/Crediário', :v)"),
                        {{"id", id}, {"p", QStringLiteral("0%1/03").arg(i + 1)}, {"v", hoje.addMonths(i)}});
        // Moves new instalment ids well past 101 to 103, so rows added by the windows can't
        // collide with the ones inserted by hand.
        db::execute(DM->Database, QStringLiteral("alter sequence gen_contasrec_id restart with 1000"));
        // Clear of contract 10 for the same reason. The test of a new contract relies on this
        // start value when it expects number 51.
        db::execute(DM->Database, QStringLiteral("alter sequence gen_crediario_id restart with 50"));
        // Without this commit the second terminal would not see the rows, and the counts made
        // through conta() would miss them.
        DM->Transaction().commitRetaining();
        // Comes after the settings were updated, so the company is opened with them. A test that
        // changes the settings later has to call it again.
        DM->abre_empresa(1);
        // A title or city left by an earlier test would otherwise fill the receipt window, whose
        // first use is expected to show an empty title.
        QFile::remove(arquivo_programa(QStringLiteral("parametros.ini")));
    }
    // Counts through a second terminal rather than through DM->Database, so the result shows what
    // was committed and leaves out what is only pending in this terminal.
    int conta(const QString& sql)
    {
        auto outro = segundoTerminal();
        return db::scalar(*outro, sql).toInt();
    }
};

// The receipt window: first use shows an empty title, callers' values fill it, "Cupom" forces
// one copy, the amount refills the words, closing writes the four defaults, and the coupon
// goes to portaimp (an empty setting is told).
TEST_F(TelasCrediarioTest, recibo)
{
    Caixas c;
    const QString ini = arquivo_programa(QStringLiteral("parametros.ini"));
    {
        // The window lives in its own block so that it is closed and destroyed before the ini file
        // is read and a second window is opened on the stored values.
        TReciboForm f;
        // The caller's values are passed as properties before the window is opened, since the
        // boxes are expected to show them as soon as it is.
        f.setProperty("pagador", QStringLiteral("MARIA SILVA"));
        f.setProperty("valor", 80.0);
        f.setProperty("referente", QStringLiteral("Pagamento de Crediário"));
        f.setProperty("referente2", QStringLiteral("Parcela: 01/03"));
        ASSERT_TRUE(abre(f));
        EXPECT_EQ(achar<QLineEdit>(f, "sEdit11")->text(), QString());
        EXPECT_EQ(achar<QLineEdit>(f, "sEdit1")->text(), QStringLiteral("MARIA SILVA"));
        EXPECT_EQ(achar<QLineEdit>(f, "AdvEdit1")->text(), QStringLiteral("80,00"));
        EXPECT_EQ(achar<QLineEdit>(f, "sEdit2")->text(), QString()); // words only once the amount is touched
        EXPECT_EQ(achar<QLineEdit>(f, "sEdit7")->text(), QDate::currentDate().toString(QStringLiteral("dd")));
        EXPECT_TRUE(achar<QRadioButton>(f, "rb_modelo0")->isChecked());
        digita(f, "AdvEdit1", QStringLiteral("2,50"));
        EXPECT_EQ(achar<QLineEdit>(f, "sEdit2")->text(), QStringLiteral("dois reais e cinquenta centavos"));
        achar<QLineEdit>(f, "sEdit11")->setText(QStringLiteral("RECIBO"));
        achar<QLineEdit>(f, "sEdit6")->setText(QStringLiteral("Campinas"));
        achar<QLineEdit>(f, "sEdit10")->setText(QStringLiteral("Ótica"));
    tela(f, QStringLiteral("recibo"));
        // Two copies are chosen first on purpose: picking the coupon model afterwards must move
        // the choice back to one copy and disable the other button.
        achar<QRadioButton>(f, "rb_2vias")->click();
        achar<QRadioButton>(f, "rb_modelo2")->click();
        EXPECT_TRUE(achar<QRadioButton>(f, "rb_1via")->isChecked());
        EXPECT_FALSE(achar<QRadioButton>(f, "rb_2vias")->isEnabled());
        // no portaimp: said, nothing written
        EXPECT_FALSE(f.gerar());
        // A single box in the list also shows that the steps before gerar() opened none.
        ASSERT_EQ(c.passos.size(), 1);
        EXPECT_TRUE(c.passos[0].startsWith(QStringLiteral("ERRO|A impressora de cupom não está definida"))) << c.passos[0].toStdString();
        const QString porta = pasta() + QStringLiteral("/cupom.prn");
        // Written while the window is already open. The same window then prints, so the setting
        // has to be read at the time of printing and not kept from the opening.
        ini::IniFile::setValue(arquivo_programa(QStringLiteral("config.ini")), QStringLiteral("geral"), QStringLiteral("portaimp"), porta);
        EXPECT_TRUE(f.gerar());
        QFile p(porta);
        ASSERT_TRUE(p.open(QIODevice::ReadOnly));
        const QByteArray b = p.readAll();
        // The heading is centred in the 40 columns set in SetUp: 11 letters leave 29 spaces, split
        // 14 before and 15 after. The accents of the company name are dropped on the coupon.
        EXPECT_TRUE(b.startsWith(QByteArray(14, ' ') + "OTICA VISAO" + QByteArray(15, ' ') + "\r\n")) << b.toStdString();
        EXPECT_TRUE(b.contains("A QUANTIA DE: R$ 2,50\r\n"));
        EXPECT_TRUE(b.contains("\r\nUSUARIO: " + usuario_login().toUtf8() + "\r\n")) << b.toStdString();
        f.close();
    }
    EXPECT_EQ(ini::IniFile::value(ini, QStringLiteral("recibo"), QStringLiteral("titulo")), QStringLiteral("RECIBO"));
    EXPECT_EQ(ini::IniFile::value(ini, QStringLiteral("recibo"), QStringLiteral("cidade")), QStringLiteral("Campinas"));
    EXPECT_EQ(ini::IniFile::value(ini, QStringLiteral("recibo"), QStringLiteral("emitente")), QStringLiteral("Ótica"));
    EXPECT_EQ(ini::IniFile::value(ini, QStringLiteral("recibo"), QStringLiteral("modelopadrao")), QStringLiteral("2"));

    // the page model previews; an unknown stored model opens on it
    ini::IniFile::setValue(ini, QStringLiteral("recibo"), QStringLiteral("modelopadrao"), QStringLiteral("9"));
    Dialogos d;
    QString texto;
    // Registered before gerar(), because the callback runs while the preview is open and fills
    // texto for the checks below. An ASSERT inside it leaves only the callback; texto then stays
    // empty and the check on the city fails.
    d.quando<report::PreviewDialog>([&](report::PreviewDialog& p) {
        const QString pdf = pasta() + QStringLiteral("/recibo.pdf");
        ASSERT_TRUE(p.document().savePdf(pdf));
        texto = simples(pdfText(pdf));
    }, Dialogos::Janela::Oculta, true);
    TReciboForm g;
    ASSERT_TRUE(abre(g));
    EXPECT_TRUE(achar<QRadioButton>(g, "rb_modelo0")->isChecked());
    EXPECT_EQ(achar<QLineEdit>(g, "sEdit11")->text(), QStringLiteral("RECIBO"));
    EXPECT_TRUE(g.gerar());
    EXPECT_TRUE(texto.contains(QStringLiteral("Campinas, "))) << texto.toStdString();
    g.close();
}

// A new contract keeps its instalments in the window: nothing reaches the database (a process
// killed now leaves no receivable), closing is refused while it holds them, "Gravar" writes it
// all at once.
TEST_F(TelasCrediarioTest, novo_contrato)
{
    Caixas c;
    // An id of 0 opens the window on a new contract; the other tests pass 10 to open the saved
    // one.
    TCadCrediarioForm f(0);
    ASSERT_TRUE(abre(f));
    achar<QRadioButton>(f, "rb_lote")->click();
    achar<QSpinBox>(f, "ed_inicial")->setValue(1);
    achar<QSpinBox>(f, "ed_final")->setValue(3);
    achar<ui::DateEdit>(f, "ed_primeira")->setDate(QDate(2027, 1, 31));
    EXPECT_TRUE(mostra_inteiro(*achar<ui::DateEdit>(f, "ed_primeira"))) << "the first due date reads whole";
    // a value typed wrong adds nothing, said with the focus on it
    const auto antes = conteudo_tabelas(DM->Database);
    digita(f, "ed_valorlote", QStringLiteral("1..5"));
    // Tab takes the focus off the box first. The focus check below then proves that the refusal
    // brought it back, not that it had never left.
    QTest::keyClick(achar<QWidget>(f, "ed_valorlote"), Qt::Key_Tab);
    clica(f, "bt_adicionar");
    EXPECT_EQ(c.passos, QStringList{"ATENÇÃO|Valor inválido, proceda a correção."});
    EXPECT_EQ(QApplication::focusWidget(), achar<QWidget>(f, "ed_valorlote"));
    EXPECT_TRUE(f.parcelas().empty());
    EXPECT_EQ(diferencas_conteudo(antes, conteudo_tabelas(DM->Database)), QStringList{});
    // Emptied so that the refusal of the close, further down, can be checked as the only box.
    c.passos.clear();
    achar<ui::MoneyEdit>(f, "ed_valorlote")->setText(QStringLiteral("150,00"));
    ASSERT_TRUE(f.adicionar());
    ASSERT_EQ(f.parcelas().size(), 3u);
    // With 31 January 2027 entered, the first instalment is expected one month later, held to the
    // last day of the shorter month: 28 February.
    EXPECT_EQ(f.parcelas()[0].plano.vencto, QDate(2027, 2, 28));
    // The 3 instalments and the 1 contract counted here are those of SetUp; the three just added
    // exist only in f.parcelas().
    EXPECT_EQ(conta(QStringLiteral("select count(*) from contasrec")), 3);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from crediario")), 1);
    // nothing pending in this terminal either
    DM->Transaction().rollbackRetaining();
    // The rollback above also drops whatever this terminal might have had pending, so the rows
    // found after gravar() can come only from the list the window holds.
    EXPECT_EQ(db::scalar(DM->Database, QStringLiteral("select count(*) from contasrec")).toInt(), 3);
    tela(f, QStringLiteral("cadcrediario"));

    // A refused close leaves the window visible with its instalments, and the same window goes on
    // to be saved below.
    f.reject();
    EXPECT_TRUE(f.isVisible());
    ASSERT_EQ(c.passos.size(), 1);
    EXPECT_EQ(c.passos[0], QStringLiteral("ATENÇÃO|Exclua as parcelas para poder cancelar o cadastro!"));

    EXPECT_FALSE(f.gravar());
    EXPECT_EQ(c.passos.last(), QStringLiteral("Atenção|Campo \"Cliente\" de preenchimento obrigatório."));

    digita(f, "cliente_codigo", QStringLiteral("0007"));
    // Return makes the window look the client up from the typed code. The rows counted below carry
    // the name MARIA SILVA, which the test never types.
    QTest::keyClick(achar<QLineEdit>(f, "cliente_codigo"), Qt::Key_Return);
    ASSERT_TRUE(f.gravar()) << c.passos.join(u'\n').toStdString();
    EXPECT_EQ(f.idGravado(), 51);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from contasrec where idcrediario = 51 and cliente = 'MARIA SILVA'")), 3);
    // the boxes left empty are stored as none
    EXPECT_EQ(conta(QStringLiteral("select count(*) from crediario where idcrediario = 51 and obs is null and ndoc is null"
                                   " and dataencerra is null and idplanoconta is null")), 1);
}

// A saved contract: an instalment added commits at once; a paid one is deleted after two
// questions.
TEST_F(TelasCrediarioTest, contrato_gravado)
{
    Caixas c;
    // Changed and committed before the window opens, so the window reads instalment 101 as already
    // received.
    db::execute(DM->Database, QStringLiteral("update contasrec set situacao = 'Recebida' where idcontarec = 101"));
    DM->Transaction().commitRetaining();
    TCadCrediarioForm f(10);
    ASSERT_TRUE(abre(f));
    EXPECT_EQ(f.parcelas().size(), 3u);
    digita(f, "ed_numparcela", QStringLiteral("04/04"));
    achar<ui::DateEdit>(f, "ed_vencimento")->setDate(QDate(2027, 5, 1));
    achar<ui::MoneyEdit>(f, "ed_valorparcela")->setText(QStringLiteral("99,90"));
    ASSERT_TRUE(f.adicionar()) << c.passos.join(u'\n').toStdString();
    // Seen from the second terminal without a call to gravar(): on a saved contract adicionar()
    // commits by itself, unlike on a new one.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from contasrec where idcrediario = 10")), 4);

    auto* g = achar<QTableWidget>(f, "grade_parcelas");
    // Finds the row by its status in column 3 instead of by position, since the instalment just
    // added could change the order. Only instalment 101 is received, so one row ends up selected.
    for (int i = 0; i < g->rowCount(); ++i)
        if (g->item(i, 3)->text() == QStringLiteral("Recebida"))
            g->selectRow(i);
    // Yes passes the question about the received instalment and No stops at the general one, so
    // nothing is deleted. The script is then empty, and the second call gets Yes to both
    // questions: the 4 rows become 3.
    c.respostas = {ui::Answer::Yes, ui::Answer::No};
    EXPECT_FALSE(f.excluirParcela());
    ASSERT_EQ(c.passos.size(), 2);
    EXPECT_EQ(c.passos[0], QStringLiteral("Excluir|Lançamento já se encontra RECEBIDO. Deseja excluir?"));
    EXPECT_EQ(c.passos[1], QStringLiteral("Excluir|Deseja excluir o registro selecionado?"));
    EXPECT_TRUE(f.excluirParcela());
    EXPECT_EQ(conta(QStringLiteral("select count(*) from contasrec where idcrediario = 10")), 3);
    // Closing is allowed here although the window still lists instalments, because they are
    // already stored; the refusal applies to a new contract.
    f.reject();
    EXPECT_FALSE(f.isVisible());
}

// "Excluir Parcela" asks on the instalment's status as stored when pressed: one another terminal
// received after the window read it gets the "RECEBIDO" question first; one received while the
// last question is open is kept, the user told, and the grid shows it as stored.
TEST_F(TelasCrediarioTest, exclusao_de_parcela_recebida_em_outro_terminal)
{
    TCadCrediarioForm f(10);
    ASSERT_TRUE(abre(f));
    // Stands for the other user. Its update must be committed inside recebe() so that the window's
    // terminal can read it and the row is not left locked.
    auto outro = segundoTerminal();
    const auto recebe = [&](int id) {
        db::execute(*outro, QStringLiteral("update contasrec set situacao = 'Recebida', datapag = current_date, valorpag = 100"
                                           " where idcontarec = :id"),
                    {{QStringLiteral("id"), id}});
        outro->transaction().commit();
    };
    auto* g = achar<QTableWidget>(f, "grade_parcelas");
    // Fixes the order of the grid, on which the rest of the test relies: row 0 is instalment 101
    // and row 1 is 102.
    ASSERT_EQ(g->item(0, 0)->text(), QStringLiteral("01/03"));
    recebe(101);
    g->selectRow(0);
    {
        // The inner block ends the scripted handler before the test installs its own below, so
        // each one restores the handler it really replaced.
        Caixas c;
        c.respostas = {ui::Answer::Yes, ui::Answer::No};
        EXPECT_FALSE(f.excluirParcela());
        EXPECT_EQ(c.passos, (QStringList{QStringLiteral("Excluir|Lançamento já se encontra RECEBIDO. Deseja excluir?"),
                                         QStringLiteral("Excluir|Deseja excluir o registro selecionado?")}));
    }

    QStringList textos;
    // Marks 102 as received from inside the question, after the window has read the status and
    // before it deletes. This is the gap in which another terminal can get ahead.
    const ui::MessageHandler antes = ui::setMessageHandler([&](const ui::Message& m) {
        textos << m.text;
        if (m.text == QStringLiteral("Deseja excluir o registro selecionado?"))
            recebe(102); // while the question is open
        return ui::Answer::Yes;
    });
    g->selectRow(1);
    EXPECT_FALSE(f.excluirParcela());
    // The handler refers to local variables by reference, so it must be removed before they go out
    // of scope. That is why no ASSERT, which would return early, stands between installing and
    // removing it.
    ui::setMessageHandler(antes);
    // Just one question comes before the notice: when the button was pressed 102 was still to be
    // received, so the box about a received instalment is not shown.
    EXPECT_EQ(textos, (QStringList{QStringLiteral("Deseja excluir o registro selecionado?"),
                                   QStringLiteral("A parcela mudou para o status \"Recebida\" em outro terminal. Nada foi excluído: "
                                                  "confira a parcela e exclua-a novamente, se for o caso.")}));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from contasrec where idcrediario = 10")), 3);
    EXPECT_EQ(g->item(1, 3)->text(), QStringLiteral("Recebida"));
}

// "Gravar" on a contract another terminal closed after the window read it is refused in words,
// the other's close kept and nothing of the window's written; opened again, the save is accepted.
TEST_F(TelasCrediarioTest, contrato_fechado_em_outro_terminal)
{
    auto outro = segundoTerminal();
    TCadCrediarioForm f(10);
    ASSERT_TRUE(abre(f));
    // Runs after the window has read the contract as open, so the window now holds a state older
    // than the stored one.
    db::execute(*outro, QStringLiteral("update crediario set situacao = 'Fechado', dataencerra = current_date where idcrediario = 10"));
    outro->transaction().commit();
    digita(f, "OBS", QStringLiteral("LIGAR ANTES"));
    {
        Caixas c;
        EXPECT_FALSE(f.gravar());
        // Drops the title and compares the text only. If no box was shown, value(0) gives an empty
        // string and the check fails without reading past the end of the list.
        EXPECT_EQ(c.passos.value(0).section(u'|', 1),
                  QStringLiteral("O crediário 10 foi alterado em outro terminal. Nada foi gravado: feche o crediário e abra-o novamente."));
    }
    // Joins status and note in one string so that both are checked at once. A null note is
    // replaced by a dash, because joining a null would make the whole result null.
    const auto guardado = [&] {
        return db::scalar(DM->Database, QStringLiteral("select situacao || ' ' || coalesce(obs, '-') from crediario where idcrediario = 10"))
            .toString();
    };
    EXPECT_EQ(guardado(), QStringLiteral("Fechado -"));

    // A second window on the same contract reads the closed state, so its save no longer
    // conflicts. The note is written and the status stays closed.
    TCadCrediarioForm g(10);
    ASSERT_TRUE(abre(g));
    digita(g, "OBS", QStringLiteral("LIGAR ANTES"));
    EXPECT_TRUE(g.gravar());
    EXPECT_EQ(guardado(), QStringLiteral("Fechado LIGAR ANTES"));
}

// "Quitar Parcela" with a discount and a balance date: the question with its "SALDO:" lines,
// the instalment paid, the balance instalment; "Conta:" offers the company's accounts.
TEST_F(TelasCrediarioTest, pagamento)
{
    Caixas c;
    TPagCrediarioForm f(10);
    ASSERT_TRUE(abre(f));
    // The underscore keeps this local from hiding the method conta(), which is called further
    // down.
    auto* conta_ = achar<QComboBox>(f, "cb_conta");
    EXPECT_EQ(conta_->count(), 2);
    // The account chosen at first is the one set as contapadraofat in SetUp, number 1.
    EXPECT_EQ(conta_->currentText(), QStringLiteral("CAIXA"));
    ASSERT_EQ(f.parcelas().size(), 3u);
    f.selecionaParcela(101);
    ASSERT_TRUE(f.quitar());
    EXPECT_TRUE(achar<QWidget>(f, "painel")->isVisible());
    achar<QLineEdit>(f, "ed_jurosperc")->clear();
    // Minus 20 percent of 100 gives -20,00 in the value box and 80,00 to pay. A negative figure is
    // a discount, a positive one a surcharge.
    QTest::keyClicks(achar<QLineEdit>(f, "ed_jurosperc"), QStringLiteral("-20"));
    EXPECT_EQ(achar<QLineEdit>(f, "ed_jurosvalor")->text(), QStringLiteral("-20,00"));
    EXPECT_EQ(achar<QLineEdit>(f, "ed_apagar")->text(), QStringLiteral("R$ 80,00"));
    const QDate saldo = QDate::currentDate().addDays(10);
    // The date for the balance makes the unpaid part a new instalment: 100 less the 80 paid leaves
    // 20, due ten days from today.
    achar<ui::DateEdit>(f, "ed_venctosaldo")->setDate(saldo);
    tela(f, QStringLiteral("pagcrediario"));
    ASSERT_TRUE(f.confirmar()) << c.passos.join(u'\n').toStdString();
    ASSERT_EQ(c.passos.size(), 1);
    // Beginning and end are compared separately, as the text between them holds the date of the
    // payment.
    EXPECT_TRUE(c.passos[0].startsWith(QStringLiteral("Atenção|Confirma recebimento da conta?\n\nConta p/ Faturamento: CAIXA\nData: ")));
    EXPECT_TRUE(c.passos[0].endsWith(QStringLiteral("Valor Recebido: R$ 80,00\n\nSALDO: R$ 20,00\nVencimento: ")
                                     + saldo.toString(QStringLiteral("dd/MM/yyyy"))))
        << c.passos[0].toStdString();
    EXPECT_FALSE(achar<QWidget>(f, "painel")->isVisible());
    EXPECT_EQ(conta(QStringLiteral("select count(*) from contasrec where idcontarec = 101 and situacao = 'Recebida' and valorpag = 80")), 1);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from contasrec where idcrediario = 10 and valor = 20 and situacao = 'a Receber'")), 1);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from icontas where idcontarec = 101 and valor = 80 and idconta = 1")), 1);
    // the default list leaves the paid one out; "Recebida" shows it, and it cannot be paid again
    EXPECT_EQ(f.parcelas().size(), 3u);
    achar<QRadioButton>(f, "rb_vis2")->click();
    ASSERT_EQ(f.parcelas().size(), 1u);
    EXPECT_FALSE(f.quitar());
    EXPECT_EQ(c.passos.last(), QStringLiteral("ATENÇÃO|Esta parcela não está \"a Receber\"."));
    // its receipt on the receipt printer
    const QString porta = pasta() + QStringLiteral("/cupom.prn");
    ini::IniFile::setValue(arquivo_programa(QStringLiteral("config.ini")), QStringLiteral("geral"), QStringLiteral("portaimp"), porta);
    // Prints for the row now listed, the received one. The receipt shows the 80 that was paid, not
    // the face value of 100.
    f.reciboCupom();
    QFile p(porta);
    ASSERT_TRUE(p.open(QIODevice::ReadOnly));
    const QByteArray b = p.readAll();
    EXPECT_TRUE(b.contains("RECEBEMOS DE: MARIA SILVA\r\nA QUANTIA DE: R$ 80,00\r\nPARCELA: 01/03\r\n")) << b.toStdString();
}

// "1..5" (no figure) typed by keys into either "Juros / Desc:" box, or the box emptied: the other
// box and "Valor a Pagar:" stay at the last figures with no word; "Confirmar" refuses with the
// focus on that box and nothing is written; mended, the payment takes what the boxes show.
TEST_F(TelasCrediarioTest, pagamento_recusa_juros_que_nao_e_numero)
{
    Caixas c;
    TPagCrediarioForm f(10);
    ASSERT_TRUE(abre(f));
    f.selecionaParcela(101);
    ASSERT_TRUE(f.quitar());
    digita(f, "ed_jurosperc", QStringLiteral("-20"));
    const auto mostrados = [&] {
        return QStringList{achar<QLineEdit>(f, "ed_jurosperc")->text(), achar<QLineEdit>(f, "ed_jurosvalor")->text(),
                           achar<QLineEdit>(f, "ed_apagar")->text()};
    };
    // The box typed in keeps the text as typed, -20, while the computed one is formatted with two
    // decimals. The later comparisons depend on this difference.
    EXPECT_EQ(mostrados(), (QStringList{"-20", "-20,00", "R$ 80,00"}));
    QTest::keyClick(achar<QWidget>(f, "ed_jurosperc"), Qt::Key_Tab);
    const auto antes = conteudo_tabelas(DM->Database);
    // Four rounds: each of the two boxes gets first an unreadable number and then no text at all.
    for (const char* nome : {"ed_jurosperc", "ed_jurosvalor"})
        for (auto [lido, resto] : {std::pair{"1.", ".5"}, {"", ""}}) {
            // "1." reads 1 while "1..5" is typed: the other boxes hold for it, then stay
            const QString texto = QString::fromLatin1(lido) + QString::fromLatin1(resto);
            SCOPED_TRACE(std::string(nome) + " <- \"" + texto.toStdString() + '"');
            auto* caixa = achar<QLineEdit>(f, nome);
            // For the number the first half is typed alone, so that the window calculates once
            // more with a readable figure before the text turns invalid. The round with empty text
            // skips this step.
            if (*lido)
                digita(f, nome, QString::fromLatin1(lido));
            // Taken at the last moment when the text could still be read. Only the entry of the
            // box under test is then replaced by its full text; the other two must stay as they
            // are here.
            QStringList esperados = mostrados();
            esperados[QByteArray(nome) == "ed_jurosperc" ? 0 : 1] = texto;
            if (*lido)
                QTest::keyClicks(caixa, QString::fromLatin1(resto));
            else
                digita(f, nome, QString());
            QTest::keyClick(caixa, Qt::Key_Tab);
            EXPECT_EQ(mostrados(), esperados);
            // Leaving the box with Tab is silent; the complaint has to wait for the confirm
            // button.
            EXPECT_TRUE(c.passos.isEmpty()) << c.passos.join(u'\n').toStdString();
            clica(f, "bt_confirmar");
            EXPECT_EQ(c.passos, QStringList{"ATENÇÃO|Valor inválido, proceda a correção."});
            EXPECT_EQ(QApplication::focusWidget(), caixa);
            EXPECT_TRUE(achar<QWidget>(f, "painel")->isVisible());
            EXPECT_EQ(diferencas_conteudo(antes, conteudo_tabelas(DM->Database)), QStringList{});
            c.passos.clear();
            // Types a good figure again, so the next round starts from the 20 discount and not
            // from the text just refused.
            digita(f, nome, QByteArray(nome) == "ed_jurosperc" ? QStringLiteral("-20") : QStringLiteral("-20,00"));
        }
    // The other direction: 5 typed as a value gives 5,00 percent of 100 and 105,00 to pay, and the
    // row below is stored with exactly these figures.
    digita(f, "ed_jurosvalor", QStringLiteral("5"));
    EXPECT_EQ(mostrados(), (QStringList{"5,00", "5", "R$ 105,00"}));
    ASSERT_TRUE(f.confirmar()) << c.passos.join(u'\n').toStdString();
    EXPECT_EQ(conta(QStringLiteral("select count(*) from contasrec where idcontarec = 101 and situacao = 'Recebida' and valorpag = 105"
                                   " and valordescjur = 5")),
              1);
}

// The list: search, the columns of the next instalment, rights hide the buttons.
TEST_F(TelasCrediarioTest, lista)
{
    TFrameCrediario f;
    ASSERT_TRUE(abre(f));
    f.pesquisar();
    ASSERT_EQ(f.linhas(), 1);
    EXPECT_EQ(f.linha(0).value(QStringLiteral("QTDEPARCELAS")).toInt(), 3);
    // The earliest of the three instalments falls due today, so that is the next date shown.
    EXPECT_EQ(f.linha(0).value(QStringLiteral("VENCTOPROX")).toDate(), QDate::currentDate());
    tela(f, QStringLiteral("crediario"));
    EXPECT_TRUE(achar<QWidget>(f, "bt_baixa")->isVisible());
    DM->AcessoQuery.setSql(QStringLiteral("select * from nivelacesso where idnivel = 1"));
    // Must run before the query is opened so that it reads the changed rights. No commit is
    // needed, since the query and the update share this terminal.
    db::execute(DM->Database, QStringLiteral("update nivelacesso set fin_cred_baixa = 2, fin_cred_imp = 2"));
    DM->AcessoQuery.open();
    // Hidden and opened again because the buttons are set from the rights when the list is opened;
    // changing the rights alone is not expected to alter a visible list.
    f.hide();
    ASSERT_TRUE(abre(f));
    EXPECT_FALSE(achar<QWidget>(f, "bt_baixa")->isVisible());
    EXPECT_FALSE(achar<QWidget>(f, "bt_imprimir")->isVisible());
    Dialogos d(true);
    // Called directly, past the hidden button, to show that the method checks the right itself.
    // The count of opened dialogs must stay at zero.
    f.baixa(); // refused when it runs, whatever called it
    EXPECT_EQ(d.aberturas, 0);
}

// The printouts from the list, read back from their PDFs: the booklet without and with the
// client band, and the history with its totals.
TEST_F(TelasCrediarioTest, impressos)
{
    // Pays 95,50 on an instalment of 100, so the history must total what was really paid. The two
    // untouched instalments give the 200,00 still open.
    db::execute(DM->Database, QStringLiteral("update contasrec set situacao = 'Recebida', valorpag = 95.5 where idcontarec = 101"));
    db::execute(DM->Database, QStringLiteral("update crediario set anota = 'Cliente pontual' where idcrediario = 10"));
    DM->Transaction().commitRetaining();
    TFrameCrediario f;
    ASSERT_TRUE(abre(f));
    f.pesquisar();
    ASSERT_EQ(f.linhas(), 1);
    QStringList textos;
    Dialogos d;
    // The text is read inside the callback, as each printout overwrites the same PDF. One entry is
    // added per preview, so textos[n] belongs to imprime(n).
    d.quando<report::PreviewDialog>([&](report::PreviewDialog& p) {
        const QString pdf = pasta() + QStringLiteral("/impresso.pdf");
        ASSERT_TRUE(p.document().savePdf(pdf));
        textos << simples(pdfText(pdf));
    }, Dialogos::Janela::Oculta, true);
    f.imprime(0);
    f.imprime(1);
    f.imprime(2);
    // Must be fatal: if a preview did not appear or its PDF was not saved, the indexes below would
    // run past the end of the list.
    ASSERT_EQ(textos.size(), 3);
    EXPECT_TRUE(textos[0].contains(QStringLiteral("MARIA SILVA"))) << textos[0].toStdString();
    EXPECT_TRUE(textos[0].contains(QStringLiteral("Pedido de Venda 000452")));
    EXPECT_TRUE(textos[0].contains(QStringLiteral("02/03")));
    EXPECT_FALSE(textos[0].contains(QStringLiteral("Dados do Cliente")));
    EXPECT_TRUE(textos[1].contains(QStringLiteral("Dados do Cliente"))) << textos[1].toStdString();
    EXPECT_TRUE(textos[1].contains(QStringLiteral("ÓTICA VISÃO")));
    EXPECT_TRUE(textos[2].contains(QStringLiteral("HISTÓRICO DO CREDIÁRIO"))) << textos[2].toStdString();
    EXPECT_TRUE(textos[2].contains(QStringLiteral("Total Pago: R$ 95,50")));
    EXPECT_TRUE(textos[2].contains(QStringLiteral("Total à Pagar: R$ 200,00")));
    EXPECT_TRUE(textos[2].contains(QStringLiteral("Cliente pontual")));
}

// Closing the receipt without "Gerar" still writes the four defaults.
TEST_F(TelasCrediarioTest, recibo_fechado_sem_gerar)
{
    const QString ini = arquivo_programa(QStringLiteral("parametros.ini"));
    {
        TReciboForm f;
        ASSERT_TRUE(abre(f));
        achar<QLineEdit>(f, "sEdit6")->setText(QStringLiteral("Sorocaba"));
        achar<QRadioButton>(f, "rb_modelo1")->click();
        clica(f, "bt_fechar");
    }
    EXPECT_EQ(ini::IniFile::value(ini, QStringLiteral("recibo"), QStringLiteral("cidade")), QStringLiteral("Sorocaba"));
    EXPECT_EQ(ini::IniFile::value(ini, QStringLiteral("recibo"), QStringLiteral("modelopadrao")), QStringLiteral("1"));
    // Reads the raw file because title and issuer were left blank: the check is that their keys
    // were written at all, which an empty value read back would not show.
    QFile arquivo(ini);
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    const QByteArray b = arquivo.readAll();
    EXPECT_TRUE(b.contains("titulo=")) << b.toStdString();
    EXPECT_TRUE(b.contains("emitente=")) << b.toStdString();
}

// The exchange screen's contract: the editor on the sale's contract, nothing for a sale without one.
TEST_F(TelasCrediarioTest, contrato_da_venda)
{
    registra_telas_finance();
    // Fetches the opener registered under the class name, the way another screen would reach this
    // window without including it.
    const telas::Abertura* a = telas::abertura(QStringLiteral("TCadCrediarioForm"));
    ASSERT_TRUE(a);
    Dialogos d;
    size_t parcelas = 0;
    // The callback runs during the opener's call, so parcelas is already filled when that call
    // returns. The number passed is the sale, 452, which belongs to contract 10 and its three
    // instalments; sale 999 has no contract, so the count of opened windows stays at 1.
    d.quando<TCadCrediarioForm>([&](TCadCrediarioForm& f) { parcelas = f.parcelas().size(); }, Dialogos::Janela::Oculta, true);
    (*a)(nullptr, 452);
    EXPECT_EQ(d.aberturas, 1);
    EXPECT_EQ(parcelas, 3u);
    (*a)(nullptr, 999);
    EXPECT_EQ(d.aberturas, 1);
    telas::limpa();
}

// "Conta:": every company's accounts when entries may go to any; a user who may not choose gets
// the settings' account, the box locked.
TEST_F(TelasCrediarioTest, contas_do_pagamento)
{
    db::execute(DM->Database, QStringLiteral("update config set multi_lancamentos = 'S', contapadraofat = 2 where empresa = 1"));
    DM->Transaction().commitRetaining();
    // Opens the company again so that the settings just changed take effect; the ones loaded by
    // SetUp still had account 1 as the default.
    DM->abre_empresa(1);
    {
        TPagCrediarioForm f(10);
        auto* c = achar<QComboBox>(f, "cb_conta");
        // Account 3 of company 2 is now offered too. The window is never shown in this test, so
        // the box has to be filled by the constructor.
        EXPECT_EQ(c->count(), 3);
        EXPECT_EQ(c->currentText(), QStringLiteral("BANCO"));
        EXPECT_TRUE(c->isEnabled());
    }
    DM->AcessoQuery.setSql(QStringLiteral("select * from nivelacesso where idnivel = 1"));
    db::execute(DM->Database, QStringLiteral("update nivelacesso set fin_mov_permcaixas = 2"));
    DM->AcessoQuery.open();
    // Built after the rights were changed, because the box is locked at construction. It must
    // still show the account from the settings, so the payment has one even though the user can't
    // choose.
    TPagCrediarioForm f(10);
    auto* c = achar<QComboBox>(f, "cb_conta");
    EXPECT_FALSE(c->isEnabled());
    EXPECT_EQ(c->currentText(), QStringLiteral("BANCO"));
}

// "Excluir" asks its own question and takes the instalments along.
TEST_F(TelasCrediarioTest, exclusao)
{
    Caixas c;
    // Only the first question is scripted. The first excluir() is therefore refused and leaves the
    // contract in place, and the second finds the script empty and gets Yes.
    c.respostas = {ui::Answer::No};
    TFrameCrediario f;
    ASSERT_TRUE(abre(f));
    f.pesquisar();
    ASSERT_EQ(f.linhas(), 1);
    f.setLinhaAtual(0);
    f.excluir();
    ASSERT_EQ(c.passos.size(), 1);
    EXPECT_EQ(c.passos[0], QStringLiteral("Excluir|Deseja excluir o crediário selecionado?\nCom isso será removido também todas as"
                                          " parcelas pertencentes a ele."));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from crediario")), 1);
    f.excluir();
    EXPECT_EQ(conta(QStringLiteral("select count(*) from crediario")), 0);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from contasrec where idcrediario = 10")), 0);
    // The list drops the row by itself, with no new call to pesquisar().
    EXPECT_EQ(f.linhas(), 0);
}
