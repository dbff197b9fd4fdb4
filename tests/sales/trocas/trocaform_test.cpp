/*
 * Operates the exchange form and the exchange list through their widgets, as a user would: text is
 * typed into named fields, Return starts a lookup, and buttons are clicked. The message boxes are
 * gathered by a UiScript, which also supplies the answers, so that texts can be compared and
 * nothing waits for a person. An exchange goes from locating a billed order, to entering returned
 * and taken goods, to billing and saving. The outcome is checked both on screen and in the tables,
 * which the form reaches through the shared DM connection.
 */
#include "sales/trocas/FrameTroca.h"
#include "sales/trocas/TrocaForm.h"

#include "platform/ui/BlocoTotais.h"
#include "platform/ui/Grade.h"
#include "platform/ui/MoneyEdit.h"
#include "tests/sales/pedidos/fixture.h"
#include "tests/support/Conteudo.h"
#include "tests/support/Controles.h"
#include "tests/support/UiScript.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

QString qtf(const char* s) { return QString::fromUtf8(s); }

// Filling the field is not enough for an order or product code: the Return key is what makes the
// form look it up, so the tests use this for codes and plain digita for figures.
void enter_troca(QWidget& f, const char* nome, const QString& texto)
{
    digita(f, nome, texto);
    QTest::keyClick(achar<QLineEdit>(f, nome), Qt::Key_Return);
}

// A billed order of two products and an open one.
class TrocaFormTest : public PedidoTest
{
protected:
    void SetUp() override
    {
        PedidoTest::SetUp();
        // Order 000452 totals 140, from 10 of P1 at 10 and 2 of P2 at 20. Order 000453 has the
        // status "a Faturar", the case the form must turn down.
        exec("insert into vendas (idvenda, empresa, nvenda, idcliente, nomecli, status, tabelapreco, formapagto, datavenda, horavenda,"
             " vendedor, totalsub, totalvenda) values (77, 1, '000452', '000010', 'MARIA', 'Faturado', 'Varejo', 'Dinheiro',"
             " '2026-05-01', '10:00', 'JOÃO', 140, 140)");
        exec("insert into vendas (idvenda, empresa, nvenda, status) values (78, 1, '000453', 'a Faturar')");
        exec("insert into ivendas (idivenda, empresa, nvenda, nprod, descricao, qtde, valorprod, descp, descv, valortotal)"
             " values (1, 1, '000452', 'P1', 'CABO USB', 10, 10, 0, 0, 100)");
        exec("insert into ivendas (idivenda, empresa, nvenda, nprod, descricao, qtde, valorprod, descp, descv, valortotal)"
             " values (2, 1, '000452', 'P2', 'MOUSE', 2, 20, 0, 0, 40)");
        DM->Transaction().commitRetaining();
    }
};

} // namespace

TEST_F(TrocaFormTest, ExchangeTypedAndSavedOnTheKit)
{
    // Declared before the form so that it is already there for the first message box and outlives
    // the form.
    UiScript caixas;
    TTrocaForm f;
    ASSERT_TRUE(abre(f));
    clica(f, "bt_realizar");
    EXPECT_EQ(caixas.texts(), QStringList{qtf("Localize o pedido para poder realizar a troca/devolução.")});
    // "453" finds 000453 by the end of its number. The order is loaded and the refusal comes only
    // when the exchange is started, because of its status.
    enter_troca(f, "ed_localizar", qtf("453"));
    clica(f, "bt_realizar");
    EXPECT_EQ(caixas.texts().last(), qtf("Somente é possível realizar a troca/devolução em um pedido já faturado."));
    EXPECT_FALSE(f.emEdicao());

    enter_troca(f, "ed_localizar", qtf("452"));
    EXPECT_EQ(achar<QLabel>(f, "P_NVENDA")->text(), qtf("000452"));
    EXPECT_EQ(achar<ui::Grade>(f, "grade_pedido")->linhas(), 2);
    tela(f, qtf("troca_pedido"));
    clica(f, "bt_realizar");
    ASSERT_TRUE(f.emEdicao());
    // While an exchange is open another order cannot be located, as the lines entered belong to
    // this one.
    EXPECT_FALSE(achar<QPushButton>(f, "bt_localizar")->isEnabled());

    // The short "1" is completed to the product code P1, and the list of the order's items moves
    // to the same product.
    enter_troca(f, "ed_cod_entrada", qtf("1"));
    EXPECT_EQ(achar<QLineEdit>(f, "ed_cod_entrada")->text(), qtf("P1"));
    EXPECT_EQ(achar<QComboBox>(f, "cb_itens")->currentText(), qtf("CABO USB"));
    digita(f, "ed_qtde_entrada", qtf("2"));
    // P4 is not on the order. Taken goods may be any product, while returned ones are limited to
    // what was sold.
    enter_troca(f, "ed_cod_saida", qtf("P4"));
    EXPECT_EQ(achar<QLineEdit>(f, "ed_descricao_saida")->text(), qtf("TECLADO"));
    digita(f, "ed_qtde_saida", qtf("3"));
    digita(f, "ed_descp_saida", qtf("150"));
    EXPECT_EQ(achar<QLineEdit>(f, "ed_descp_saida")->text(), qtf("100,00")) << "a discount is at most 100 %";
    // The discount typed as a value replaces the 100 % left in the other box: 3 at 10 is 30, less
    // 3 is 27.
    digita(f, "ed_descv_saida", qtf("3"));
    EXPECT_EQ(achar<QLineEdit>(f, "ed_total_saida")->text(), qtf("27,00"));
    // One click adds both halves of the entry, the returned P1 and the taken P4, hence two rows.
    clica(f, "bt_incluir");
    EXPECT_EQ(achar<ui::Grade>(f, "grade_troca")->linhas(), 2);
    auto* totais = f.findChild<ui::BlocoTotais*>();
    ASSERT_TRUE(totais);
    // The order sold 2 of P2, so returning 3 is refused and nothing is added; the saved figures
    // below hold only the first two lines.
    enter_troca(f, "ed_cod_entrada", qtf("P2"));
    digita(f, "ed_qtde_entrada", qtf("3"));
    clica(f, "bt_incluir");
    EXPECT_EQ(caixas.texts().last(), qtf("Qtde a devolver maior que a qtde vendida."));
    tela(f, qtf("troca_itens"));

    clica(f, "bt_faturar");
    // Without a payment kind the save is refused and the exchange stays open, so the fields can be
    // completed and saved again.
    clica(f, "bt_gravar");
    EXPECT_EQ(caixas.texts().last(), qtf("Selecione a forma de pagamento."));
    achar<QComboBox>(f, "FORMAPAGTO")->setCurrentText(qtf("Dinheiro"));
    digita(f, "MOTIVO", qtf("defeito"));
    tela(f, qtf("troca_faturamento"));
    clica(f, "bt_gravar");
    EXPECT_FALSE(f.emEdicao());
    // Returned 2 at 10 = 20, taken 27, so the client pays the difference of 7. The same 7 must be
    // the single cash entry in icontas.
    EXPECT_EQ(linhas_sql(qtf("select ntroca, nvenda, motivo, totaldev, totalpedido, totaldif, formapagto from troca")),
              QStringList{qtf("000001|000452|defeito|20|27|7|Dinheiro")});
    EXPECT_EQ(conta(qtf("itroca")), 2);
    EXPECT_EQ(linhas_sql(qtf("select valor from icontas")), QStringList{qtf("7")});

    // "Cancelar" drops a second exchange whole
    clica(f, "bt_realizar");
    // The line is included but never saved. The counts afterwards are still those of the first
    // exchange, one header and two lines.
    enter_troca(f, "ed_cod_entrada", qtf("P2"));
    digita(f, "ed_qtde_entrada", qtf("1"));
    clica(f, "bt_incluir");
    clica(f, "bt_cancelar");
    EXPECT_EQ(conta(qtf("itroca")), 2);
    EXPECT_EQ(conta(qtf("troca")), 1);
}

// "1..5" typed by keys (a text the one reading refuses; "1." on the way is a valid 1) into each
// figure box of the exchange entry, then "Incluir": the taken row's total as the last figure read
// left it, the refusal, the focus on the box, no line of 0 added, nothing stored.
TEST_F(TrocaFormTest, ARefusedFigureStopsIncluirAtItsBox)
{
    UiScript caixas;
    TTrocaForm f;
    ASSERT_TRUE(abre(f));
    enter_troca(f, "ed_localizar", qtf("452"));
    clica(f, "bt_realizar");
    ASSERT_TRUE(f.emEdicao());
    // Drops the messages gathered so far, because each pass below compares the whole list with a
    // single text.
    caixas.clear();
    // The contents of the tables are kept, not just row counts, so a changed value would be
    // noticed as well as an added row.
    const auto antes = conteudo_tabelas(DM->Database);
    enter_troca(f, "ed_cod_entrada", qtf("P1"));
    digita(f, "ed_qtde_entrada", qtf("2"));
    enter_troca(f, "ed_cod_saida", qtf("P4"));
    digita(f, "ed_qtde_saida", qtf("3"));
    auto* total = achar<QLineEdit>(f, "ed_total_saida");
    for (const char* nome : {"ed_qtde_entrada", "ed_qtde_saida", "ed_preco_saida", "ed_descp_saida", "ed_descv_saida"}) {
        SCOPED_TRACE(nome);
        auto* caixa = achar<ui::MoneyEdit>(f, nome);
        // Kept so that the box can be put back at the end of the pass; otherwise the next pass
        // would stop at this box instead of its own.
        const QString mostrado = caixa->text();
        // "1." still reads as 1 and the total follows it. The further ".5" makes "1..5", which
        // cannot be read, and the total must stay as it was with 1 instead of dropping to 0.
        digita(f, nome, qtf("1."));
        const QString comUm = total->text();
        QTest::keyClicks(caixa, qtf(".5"));
        EXPECT_EQ(total->text(), comUm);
        clica(f, "bt_incluir");
        EXPECT_EQ(caixas.texts(), QStringList{qtf("Valor inválido, proceda a correção.")});
        // The focus shows the user which of the five figures is wrong, since the message itself
        // does not name it.
        EXPECT_EQ(QApplication::focusWidget(), caixa);
        EXPECT_EQ(achar<ui::Grade>(f, "grade_troca")->linhas(), 0);
        caixas.clear();
        digita(f, nome, mostrado);
    }
    EXPECT_EQ(diferencas_conteudo(antes, conteudo_tabelas(DM->Database)), QStringList{});
    clica(f, "bt_cancelar");
}

TEST_F(TrocaFormTest, ListSearchesAndDeletesLeavingTheMovement)
{
    // The exchange is put in by SQL with one line and one stock movement tied to it by idtroca 5,
    // to follow what a deletion removes.
    exec("insert into troca (idtroca, ntroca, empresa, nvenda, data, hora, totaldev, totalpedido, totaldif) values"
         " (5, '000007', 1, '000452', current_date, '10:00', 10, 0, -10)");
    exec("insert into itroca (iditroca, idtroca, empresa, nvenda, tipo, nprod, qtde) values (1, 5, 1, '000452', 'Entrada', 'P1', 1)");
    exec("insert into prodmov (idprodmov, codigo, empresa, tipo, idtroca) values (9, '000001', 1, 'Troca', 5)");
    DM->Transaction().commitRetaining();
    UiScript caixas;
    TFrameTroca lista;
    lista.resize(1366, 768);
    ASSERT_TRUE(abre(lista));
    lista.pesquisar();
    ASSERT_EQ(lista.linhas(), 1);
    // The inserted exchange has no client name; it comes from order 000452, to which nvenda
    // points.
    EXPECT_EQ(lista.linha(0).value(qtf("NOMECLI")).toString(), qtf("MARIA"));
    tela(lista, qtf("troca_lista"));
    // The number is compared by its ending: "8" finds nothing, "7" finds 000007.
    digita(lista, "ed_ntroca", qtf("8"));
    lista.pesquisar();
    EXPECT_EQ(lista.linhas(), 0);
    digita(lista, "ed_ntroca", qtf("7"));
    lista.pesquisar();
    ASSERT_EQ(lista.linhas(), 1);
    lista.setLinhaAtual(0);
    // The answer has to be set before excluir() is called, because the question is asked inside
    // that call.
    caixas.answer(ui::Answer::Yes);
    lista.excluir();
    EXPECT_EQ(caixas.texts().value(0), qtf("Deseja excluir o registro selecionado?\nNº da Troca: 000007"));
    EXPECT_EQ(conta(qtf("troca")), 0);
    EXPECT_EQ(conta(qtf("itroca")), 0);
    // The stock movement records goods that really came back, so deleting the exchange with its
    // lines does not touch it.
    EXPECT_EQ(conta(qtf("prodmov")), 1) << "the movement stays";
}
