// The pre-sale ticket's window, list tab and lookup, driven as a user does.

#include "core/sessao.h"
#include "core/usuario_funcionario.h"
#include "platform/ui/BlocoTotais.h"
#include "platform/ui/CampoBusca.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/Grade.h"
#include "platform/ui/LinhaEntrada.h"
#include "platform/ui/MoneyEdit.h"
#include "sales/prevendas/BuscaPrevendaForm.h"
#include "sales/prevendas/FramePreVenda.h"
#include "sales/prevendas/PreVendaForm.h"
#include "sales/prevendas/prevendas.h"
#include "tests/sales/pedidos/fixture.h"
#include "tests/support/Conteudo.h"
#include "tests/support/Controles.h"
#include "tests/support/Dialogos.h"
#include "tests/support/UiScript.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Reads the literals as UTF-8, so accented messages such as "Produto não localizado." compare
// equal to what the windows show.
QString qf(const char* s) { return QString::fromUtf8(s); }

// Enters a line through the widgets: Return on the code comes before the quantity is typed, and
// the button ends the entry. The remark is set even when empty, so text left in the box can't slip
// into the next line.
void entra_pv(TPreVendaForm& f, const char* codigo, const char* qtde, const char* obs = "")
{
    auto* c = achar<QLineEdit>(f, "prod_codigo");
    c->setText(qf(codigo));
    QTest::keyClick(c, Qt::Key_Return);
    auto* q = achar<QLineEdit>(f, "prod_qtde");
    // The typed digits must replace what the box holds; without the selection they would be added
    // to it.
    q->selectAll();
    QTest::keyClicks(q, qf(qtde));
    achar<QLineEdit>(f, "prod_obs")->setText(qf(obs));
    clica(f, "prod_incluir");
}

// Reads the ticket held by the form, not the grid. The remark isn't part of the string, so two P1
// lines with different remarks are told apart by their figures and order.
QStringList linhas_pv(const TPreVendaForm& f)
{
    QStringList r;
    for (const auto& l : f.prevenda().produtos)
        r << l.codigo + u' ' + l.qtde.curto() + u' ' + l.total.curto();
    return r;
}

} // namespace

class PreVendaFormTest : public PedidoTest
{
};

// One ticket is carried from F5 to its stored row, and each step counts on the lines and totals
// left by the one before, so the order matters.
TEST_F(PreVendaFormTest, TypedTicketIsSavedWithItsNumberAndGuardsItsClose)
{
    UiScript ui;
    TPreVendaForm f;
    ASSERT_TRUE(abre(f));
    EXPECT_FALSE(achar<QPushButton>(f, "bt_gravar")->isEnabled());
    QTest::keyClick(&f, Qt::Key_F5);
    ASSERT_TRUE(f.emEdicao());
    EXPECT_EQ(achar<QComboBox>(f, "STATUS")->currentText(), "Aberto");
    EXPECT_EQ(achar<QComboBox>(f, "TABELAPRECO")->currentText(), "Varejo");

    // the client by the ending of its code
    auto* cli = achar<QLineEdit>(f, "cliente_codigo");
    cli->setText(qf("10"));
    QTest::keyClick(cli, Qt::Key_Return);
    EXPECT_EQ(achar<QLineEdit>(f, "cliente_nome")->text(), "MARIA");

    // Same code and same remark join: 2 + 1 "azul" become one line of 3, worth 30. "verde" opens a
    // second P1 line of 1, worth 10.
    entra_pv(f, "P1", "2", "azul");
    entra_pv(f, "P1", "1", "azul");
    entra_pv(f, "P1", "1", "verde");
    EXPECT_EQ(linhas_pv(f), QStringList({"P1 3 30", "P1 1 10"}));
    // the barcode merges whatever the remark; then a quantity above the stock is refused
    auto* b = achar<QLineEdit>(f, "ed_codbarras");
    // The unit goes into the first P1 line, 3 to 4, and the "verde" line stays at 1.
    b->setText(qf("1*789"));
    QTest::keyClick(b, Qt::Key_Return);
    EXPECT_EQ(linhas_pv(f), QStringList({"P1 4 40", "P1 1 10"}));
    // a code that finds nothing is left selected: the next one read replaces it
    ui.clear();
    b->setFocus();
    b->setText(qf("99"));
    QTest::keyClick(b, Qt::Key_Return);
    EXPECT_EQ(ui.texts(), QStringList{qf("Produto não localizado.")});
    EXPECT_EQ(QApplication::focusWidget(), b);
    // Typing 5 gives "5" and not "995" only if the refused text was selected as a whole.
    QTest::keyClick(b, Qt::Key_5);
    EXPECT_EQ(b->text(), "5");
    EXPECT_EQ(linhas_pv(f), QStringList({"P1 4 40", "P1 1 10"}));
    ui.clear();
    entra_pv(f, "P2", "11");
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.messages()[0].text.contains(qf("Quantidade a retirar é maior que a quantidade em estoque.")));
    EXPECT_EQ(achar<QLineEdit>(f, "prod_codigo")->text(), "") << "the boxes start again";
    // 40 + 10 from the two P1 lines; the refused P2 adds nothing.
    EXPECT_EQ(f.prevenda().totais.total.curto(), "50");
    // A percentage above the whole is cut back: 150 is kept as 100.
    digita(f, "TOTALDESCP", qf("150"));
    EXPECT_EQ(f.prevenda().totais.descp.curto(), "100");
    // A discount by value takes the place of the percentage: 50 - 5 = 45, where the 100 percent
    // would have left nothing.
    digita(f, "TOTALDESC", qf("5"));
    EXPECT_EQ(f.prevenda().totais.total.curto(), "45");
    achar<QLineEdit>(f, "FICHA")->setText(qf("33"));

    // the window refuses to close while the ticket is typed
    ui.clear();
    EXPECT_FALSE(f.tentaFechar());
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.messages()[0].text, qf("A pré-venda está em andamento. Cancele para poder fechar a janela."));
    tela(f, qf("prevenda"));

    // "No" to the question keeps editing; "Sim" saves
    ui.clear();
    // One answer is queued for two saves. The first takes the "No"; the second finds none queued
    // and goes through on the script's own reply.
    ui.answer(ui::Answer::No);
    EXPECT_FALSE(f.gravar());
    EXPECT_TRUE(f.emEdicao());
    EXPECT_TRUE(f.gravar());
    EXPECT_EQ(ui.texts().last(), qf("Confirma o cadastro/edição da pré-venda?"));
    EXPECT_EQ(achar<QLabel>(f, "CODIGO")->text(), "000001");
    EXPECT_EQ(linhas_sql(qf("select codigo, idcliente, nomecliente, ficha, total, status from prevenda")),
              QStringList({"000001|000010|MARIA|33|45|Aberto"}));

    // an edit cancelled leaves the stored ticket
    clica(f, "bt_editar");
    entra_pv(f, "P3", "1");
    // Cancelling drops the P3 line from the form as well as leaving the table at two rows, and
    // since nothing is being typed any more the window may close.
    clica(f, "bt_cancelar");
    EXPECT_EQ(f.prevenda().produtos.size(), 2u);
    EXPECT_EQ(conta(qf("iprevenda")), 2);
    EXPECT_TRUE(f.tentaFechar());
}

// "1..5" typed by keys (a text the one reading refuses; "1." on the way is a valid 1) into each box
// of the entry row, then "Incluir", and into each typed total, then "Gravar": the refusal, the
// focus on the box, no line added, no question asked, the totals as they were, nothing stored.
TEST_F(PreVendaFormTest, ARefusedFigureStopsIncluirAndGravarAtItsBox)
{
    UiScript ui;
    TPreVendaForm f;
    ASSERT_TRUE(abre(f));
    QTest::keyClick(&f, Qt::Key_F5);
    ASSERT_TRUE(f.emEdicao());
    entra_pv(f, "P1", "2");
    ASSERT_EQ(linhas_pv(f), QStringList{"P1 2 20"});
    ui.clear();
    // Taken once the valid line is in and before the first refusal, so the comparison at the end
    // covers every refused attempt.
    const auto antes = conteudo_tabelas(DM->Database);
    // Compares the whole list of messages, so a second one, such as the save question, fails too.
    // It clears the list afterwards, which lets each box be checked on its own.
    const auto recusou = [&](QWidget* caixa) {
        EXPECT_EQ(ui.texts(), QStringList{qf("Valor inválido, proceda a correção.")});
        EXPECT_EQ(QApplication::focusWidget(), caixa);
        ui.clear();
    };
    for (const char* nome : {"prod_qtde", "prod_valor", "prod_descp", "prod_descv"}) {
        SCOPED_TRACE(nome);
        auto* c = achar<QLineEdit>(f, "prod_codigo");
        c->setText(qf("P1"));
        QTest::keyClick(c, Qt::Key_Return);
        auto* caixa = achar<ui::MoneyEdit>(f, nome);
        // A read-only box can't receive the bad text, so it is skipped.
        if (caixa->isReadOnly())
            continue;
        digita(f, nome, qf("1..5"));
        clica(f, "prod_incluir");
        recusou(caixa);
        EXPECT_EQ(linhas_pv(f), QStringList{"P1 2 20"});
        // Removes the bad figure; otherwise the next box's refusal could come from this one.
        achar<ui::LinhaEntrada>(f, "prod")->limpa();
    }
    auto* total = achar<ui::MoneyEdit>(f, "TOTAL");
    for (const char* nome : {"TOTALACREP", "TOTALACRE", "TOTALDESCP", "TOTALDESC"}) {
        SCOPED_TRACE(nome);
        auto* caixa = achar<ui::MoneyEdit>(f, nome);
        const QString mostrado = caixa->text();
        // Stops at the last text that still reads as a number, so the total recalculated with 1
        // can be noted before the keys that spoil it.
        digita(f, nome, qf("1."));
        const QString comUm = total->text();
        QTest::keyClicks(caixa, qf(".5"));
        // Leaving the box must neither rewrite the bad text nor move the total away from the
        // figure worked out with 1.
        QTest::keyClick(caixa, Qt::Key_Tab);
        EXPECT_EQ(caixa->text(), qf("1..5"));
        EXPECT_EQ(total->text(), comUm);
        EXPECT_FALSE(f.gravar());
        recusou(caixa);
        // Puts the first text back so the next box starts from a valid ticket; the total of 20
        // after the loop depends on it.
        digita(f, nome, mostrado);
    }
    EXPECT_EQ(f.prevenda().totais.total.curto(), "20");
    EXPECT_EQ(diferencas_conteudo(antes, conteudo_tabelas(DM->Database)), QStringList{});
}

// The list: open tickets blue, the seller filter held to the user's employee, delete with the
// service lines; the lookup offers open tickets only.
TEST_F(PreVendaFormTest, ListAndLookup)
{
    // One open ticket of ANA and one concluded of BIA. The service line points to its ticket by
    // the code '000002', not by the id.
    for (const char* s : {
             "insert into funcionarios (idfuncionario, empresa, nome, vendedor) values (7, 1, 'ANA', 'Sim')",
             "insert into funcionarios (idfuncionario, empresa, nome, vendedor) values (8, 1, 'BIA', 'Sim')",
             "insert into prevenda (idprevenda, empresa, codigo, data, nomecliente, idvendedor, nomevendedor, status, total)"
             " values (1, 1, '000001', '2026-05-01', 'MARIA', 7, 'ANA', 'Aberto', 10)",
             "insert into prevenda (idprevenda, empresa, codigo, data, nomecliente, idvendedor, nomevendedor, status, total)"
             " values (2, 1, '000002', '2026-05-02', 'JOSE', 8, 'BIA', 'Concluído', 20)",
             "insert into iprevenda2 (idiprevenda2, empresa, nprevenda, nserv, qtde) values (1, 1, '000002', 'S1', 1)",
         })
        exec(s);
    // Commits the rows so other transactions can see them, while keeping the current transaction
    // context in use.
    DM->Transaction().commitRetaining();
    UiScript ui;
    TFramePreVenda fr;
    ASSERT_TRUE(abre(fr));
    fr.pesquisar();
    ASSERT_EQ(fr.linhas(), 2);
    tela(fr, qf("prevendas_lista"));
    // Asks the model for the text colour, so the check doesn't depend on what is painted.
    const auto cor = [&](int linha) { return fr.grade()->modelo()->data(fr.grade()->modelo()->index(linha, 1), Qt::ForegroundRole).value<QColor>(); };
    EXPECT_EQ(cor(0), QColor(Qt::blue)) << "open";
    EXPECT_EQ(cor(1), QColor(Qt::black)) << "concluded";

    // a user held to their own tickets: the list keeps to ANA's whatever the seller box says
    DM->AcessoQuery.close();
    // Stands in for the user's rights with a single row, as rdb$database holds exactly one. The
    // query has to be reopened for the new row to be read.
    DM->AcessoQuery.setSql(qf("select 7 as idfunc, 'ANA' as funcionario, 1 as com_prevenda_somenteseus, 1 as com_prevenda_del from rdb$database"));
    DM->AcessoQuery.open();
    ASSERT_EQ(usuario_idfunc(), 7);
    achar<QComboBox>(fr, "cb_vendedor")->setCurrentIndex(0);
    fr.pesquisar();
    ASSERT_EQ(fr.linhas(), 1);
    EXPECT_EQ(fr.linha(0).value(qf("CODIGO")).toString(), "000001");
    DM->AcessoQuery.close();
    // With 2 in place of 1 the restriction is lifted, so BIA's ticket can be found again and
    // deleted.
    DM->AcessoQuery.setSql(qf("select 7 as idfunc, 'ANA' as funcionario, 2 as com_prevenda_somenteseus from rdb$database"));
    DM->AcessoQuery.open();

    fr.pesquisar();
    ASSERT_TRUE(fr.localiza(2));
    // This is the id, 2, while the question shows the ticket's code, 000002.
    fr.codigo = 2;
    fr.excluir();
    EXPECT_TRUE(ui.texts().contains(qf("Deseja excluir o registro selecionado?\nNº do Pedido: 000002")));
    EXPECT_EQ(conta(qf("prevenda")), 1);
    EXPECT_EQ(conta(qf("iprevenda2")), 0);

    TBuscaPrevendaForm b;
    ASSERT_TRUE(abre(b));
    b.pesquisar();
    ASSERT_EQ(b.linhas(), 1);
    tela(b, qf("prevendas_busca"), true);
    // The confirmed ticket is the current row, so the row is chosen first.
    b.setLinhaAtual(0);
    b.confirmar();
    EXPECT_EQ(b.codigo(), "000001");
    // The choice is also readable as a Qt property, which works through a plain QObject pointer
    // without knowing the form's class.
    EXPECT_EQ(b.property("codigo").toString(), "000001");
}
