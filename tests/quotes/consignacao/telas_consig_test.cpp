// The consignment's window and list driven as a user does: lines typed and scanned, the
// remittance, the returned quantity, the return, the billing page, and the list's filters.

#include "quotes/consignacao/CadConsignacaoForm.h"
#include "quotes/consignacao/FrameConsignacao.h"
#include "platform/ui/LinhaEntrada.h"
#include "platform/ui/MoneyEdit.h"
#include "tests/quotes/consignacao/fixture.h"
#include "tests/support/Conteudo.h"
#include "tests/support/Controles.h"
#include "tests/support/UiScript.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace consignacao;

namespace {

// Return is part of the entry: it makes the box act on its text, such as looking up the client or
// adding the scanned product.
void enter(QWidget& f, const char* nome, const QString& texto)
{
    digita(f, nome, texto);
    QTest::keyClick(achar<QLineEdit>(f, nome), Qt::Key_Return);
}

// The ASSERT ends this helper alone, not the calling test, which goes on with the old choice and
// the failure recorded.
void escolhe(QWidget& f, const char* nome, const QString& texto)
{
    auto* c = achar<QComboBox>(f, nome);
    const int i = c->findText(texto);
    ASSERT_GE(i, 0) << texto.toStdString();
    c->setCurrentIndex(i);
    // Qt sends activated() when the user picks an item, not on setCurrentIndex(), so it is emitted
    // by hand for the window to react.
    Q_EMIT c->activated(i);
}

} // namespace

// Three windows in turn, for the remittance, the return and the billing. The later two start from
// the consignment read back, so each step depends on what the previous one stored and not on a
// window's memory.
TEST_F(ConsigTest, TheWindowTakesAConsignmentFromRemittanceToBilling)
{
    // Collects the texts of the message boxes. They add up until clear(), so an empty list also
    // proves that no earlier step raised one.
    UiScript caixas;
    QVariant id;
    {
        TCadConsignacaoForm f;
        f.abre(nova(1, "Varejo", hoje()));
        ASSERT_TRUE(abre(f));
        // the entry row's captions: one over the code, one over both discount boxes
        QStringList rotulos;
        // Hidden labels are skipped, which is why the window must be shown before this check.
        for (const QLabel* l : achar(f, "prod")->findChildren<QLabel*>())
            if (l->isVisible())
                rotulos << l->text();
        EXPECT_EQ(rotulos, (QStringList{"por Código:", "Descrição", "Qtde", "Unitário", "Desconto:", "Total", "Observações:"}));
        // The return cannot be closed before there is a remittance.
        EXPECT_FALSE(achar(f, "bt_fechado")->isEnabled());
        enter(f, "cliente_codigo", "000010");
        EXPECT_EQ(achar<QLineEdit>(f, "cliente_nome")->text(), "MARIA");
        // Quantity and barcode in one entry: two of P1, then one more by a plain scan. Both land
        // on one line of 3, and 3 × 10 plus one P2 at 20 gives the 50,00 checked below.
        enter(f, "sEdit3", "2*789");
        enter(f, "sEdit3", "789");
        enter(f, "prod_codigo", "P2");
        clica(f, "prod_incluir");
        // Fatal, because the first line is read by index next.
        ASSERT_EQ(f.consignacao().linhas.size(), 2u);
        EXPECT_EQ(f.consignacao().linhas[0].qtde.curto(), "3") << "the second scan merged";
        EXPECT_EQ(f.consignacao().totalprod.texto(2), "50,00");
        tela(f, "consignacao_remessa");
        // This button carries out the remittance, whatever its name suggests: the row is stored
        // with status Remessa. The return is done with bt_fechado.
        clica(f, "bt_retorno");
        EXPECT_EQ(caixas.texts(), QStringList{});
        id = f.consignacao().idconsig;
    }
    EXPECT_EQ(textos("select nconsig, status, idcliente, nomecli, totalremessa from vendas_consig"), QStringList{"000001|Remessa|000010|MARIA|50"});
    // The remittance takes the goods out of stock: 100 - 3 = 97.
    EXPECT_EQ(qtdedisp("P1"), 97);

    {
        TCadConsignacaoForm f;
        f.abre(*le_consignacao(DM->Database, id));
        ASSERT_TRUE(abre(f));
        // Once remitted, the lines are fixed: the controls that add products and the remittance
        // button are off, and the one for the return is on.
        for (const char* nome : {"bt_prod_localizar", "prod_incluir", "bt_prod_ret", "sEdit3", "bt_retorno"})
            EXPECT_FALSE(achar(f, nome)->isEnabled()) << nome;
        EXPECT_TRUE(achar(f, "bt_fechado")->isEnabled());
        // The returned quantities are on the second tab, which must be in front before its
        // controls are used.
        achar<QTabWidget>(f, "abas")->setCurrentIndex(1);
        clica(f, "bt_alt_imp");
        // One more than the 3 remitted. The refusal leaves the line open for editing, so the next
        // quantity is typed without pressing bt_alt_imp again.
        digita(f, "DBAdvEdit2", "4");
        clica(f, "bt_grava_imp");
        EXPECT_EQ(caixas.texts(), QStringList{"Quantidade a devolver não pode ser maior que quantidade de remessa."});
        caixas.clear();
        digita(f, "DBAdvEdit2", "1");
        clica(f, "bt_grava_imp");
        // Of P1, 3 - 1 = 2 are sold at 10. The P2 line at 20 has no returned quantity and is not
        // counted; taken as sold it would make this 40,00.
        EXPECT_EQ(f.consignacao().totalvenda->texto(2), "20,00") << "a line without a returned quantity sells nothing yet";
        tela(f, "consignacao_retorno");
        clica(f, "bt_fechado");
    }
    EXPECT_EQ(textos("select status, totalvenda from vendas_consig"), QStringList{"Retorno|20"});
    // The returned piece goes back into stock: 97 + 1 = 98.
    EXPECT_EQ(qtdedisp("P1"), 98);

    {
        TCadConsignacaoForm f;
        f.abre(*le_consignacao(DM->Database, id));
        f.mostraFaturamento();
        ASSERT_TRUE(abre(f));
        escolhe(f, "IDPLANOCONTA", "1.02 - Consignados");
        // Picking the form of payment also brings in its term, 3X, which is the one seeded for
        // Boleto.
        escolhe(f, "FORMAPAGTO", "Boleto");
        EXPECT_EQ(achar<QLineEdit>(f, "CONDPAGTOCOD")->text(), "3X");
        QTest::keyClick(&f, Qt::Key_F6);
        tela(f, "consignacao_faturamento");
        clica(f, "sBitBtn4");
        EXPECT_EQ(caixas.texts(), QStringList{});
    }
    // Billed as 20, the sold total, though the 3X term has a discount of 5. Its three instalments
    // are 6.67, 6.67 and 6.66, the last one taking the difference from rounding.
    EXPECT_EQ(textos("select totalfat, planoconta, formapagto, condpagto from vendas_consig"), QStringList{"20|1.02 - Consignados|Boleto|3 vezes"});
    EXPECT_EQ(textos("select valor from contasrec where idconsig = " + id.toString() + " order by idcontarec"),
              (QStringList{"6.67", "6.67", "6.66"}));
}

// Esc and the window's close button keep what was typed; "Cancelar" drops it: nothing is written.
TEST_F(ConsigTest, OnlyCancelarDropsATypedConsignment)
{
    UiScript caixas;
    TCadConsignacaoForm f;
    f.abre(nova(1, "Varejo", hoje()));
    ASSERT_TRUE(abre(f));
    // A single typed line is enough to put the consignment in progress and make the window refuse
    // to close.
    enter(f, "sEdit3", "789");
    ASSERT_EQ(f.consignacao().linhas.size(), 1u);
    QTest::keyClick(&f, Qt::Key_Escape);
    f.close();
    EXPECT_TRUE(f.isVisible());
    // Two equal texts, one for Esc and one for close(): each attempt gives its own warning.
    EXPECT_EQ(caixas.texts(), QStringList(2, QStringLiteral("A consignação está em andamento. Cancele para poder fechar a janela.")));
    EXPECT_EQ(f.consignacao().linhas.size(), 1u);
    clica(f, "sBitBtn1");
    EXPECT_FALSE(f.isVisible());
    // Neither the header, the lines nor a stock movement may have been written.
    EXPECT_EQ(conta("vendas_consig") + conta("ivendas_consig") + conta("prodmov"), 0);
}

// The three rows are inserted directly, one per status, and the steps below rely on that: 000001
// is in progress with no sold total, 000002 is remitted, and 000003 is returned and billed whole.
TEST_F(ConsigTest, TheListFiltersColoursAndSumsTheSoldTotal)
{
    UiScript caixas;
    for (const char* s : {
             "insert into vendas_consig (idconsig, nconsig, empresa, status, nomecli, idcliente, vendedor, dataremessa, totalremessa,"
             " totalvenda, totalfat) values (1, '000001', 1, 'Andamento', 'MARIA', '000010', 'JOÃO', '2027-03-01', 50, null, 0)",
             "insert into vendas_consig (idconsig, nconsig, empresa, status, nomecli, idcliente, vendedor, dataremessa, totalremessa,"
             " totalvenda, totalfat) values (2, '000002', 1, 'Remessa', 'JOSÉ', '000011', 'PEDRO', '2027-03-02', 80, 30.1, 0)",
             "insert into vendas_consig (idconsig, nconsig, empresa, status, nomecli, idcliente, vendedor, dataremessa, dataretorno,"
             " totalremessa, totalvenda, totalfat) values (3, '000003', 1, 'Retorno', 'MARIANA', '000012', 'JOÃO', '2027-03-03',"
             " '2027-03-09', 90, 60.2, 60.2)",
         })
        exec(s);
    TFrameConsignacao l;
    l.resize(1366, 768);
    ASSERT_TRUE(abre(l));
    l.pesquisar();
    EXPECT_EQ(l.linhas(), 1) << "\"Andamento\" at first";
    // Index 0 lifts the status filter. The new choice takes effect with the next pesquisar().
    l.setSituacao(0);
    l.pesquisar();
    EXPECT_EQ(l.linhas(), 3);
    // 30,10 + 60,20; the null total of 000001 adds nothing.
    EXPECT_EQ(l.total("TOTALVENDA").texto(), "90,30");
    EXPECT_EQ(l.grade()->modelo()->data(l.grade()->modelo()->index(1, 0), Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));
    tela(l, "consignacao_lista");
    // Matches MARIA and MARIANA but not JOSÉ, so case does not matter and part of a name is
    // enough. From here on row 0 is 000001 and row 1 is 000003.
    enter(l, "sEdit2", "mari");
    EXPECT_EQ(l.linhas(), 2);

    // "Faturar" on a consignment billed whole opens nothing
    l.setLinhaAtual(1);
    ASSERT_EQ(l.linha(1).value("NCONSIG").toString(), "000003");
    l.faturar();
    EXPECT_EQ(caixas.texts(), QStringList{"Essa consignação já encontra-se faturada totalmente."});
    caixas.clear();
    l.setLinhaAtual(0);
    // Row 0 is still in progress, so there is no remittance to reverse.
    l.estornarRemessa();
    EXPECT_EQ(caixas.texts(), QStringList{"Somente poderá ser estornado a consignação com status de REMESSA."});
    caixas.clear();
    // a row another terminal deleted
    l.setLinhaAtual(1);
    ASSERT_EQ(l.linha(l.linhaAtual()).value("NCONSIG").toString(), "000003") << l.linhas();
    // Deleted without searching again, so the list still shows the row as returned. The reversal
    // has to look it up in the database to find that it is gone.
    exec("delete from vendas_consig where idconsig = 3");
    DM->Transaction().commitRetaining();
    l.estornarRetorno();
    EXPECT_EQ(caixas.texts(), QStringList{"Registro não localizado!"});
}

// The return typed with the keyboard alone: Enter on "✔" confirms the line; a quantity typed and
// not confirmed is part of the return all the same, never dropped.
TEST_F(ConsigTest, TheReturnIsTypedByKeyboardAndNoTypedQuantityIsDropped)
{
    UiScript caixas;
    // The first round confirms the quantity with Enter; the second leaves it typed and goes
    // straight to the return. Both must store the same figures.
    for (const bool confirmaComEnter : {true, false}) {
        QVariant id;
        {
            TCadConsignacaoForm f;
            f.abre(nova(1, "Varejo", hoje()));
            ASSERT_TRUE(abre(f));
            enter(f, "cliente_codigo", "10");
            enter(f, "sEdit3", "5*789");
            clica(f, "bt_retorno");
            id = f.consignacao().idconsig;
        }
        TCadConsignacaoForm f;
        f.abre(*le_consignacao(DM->Database, id));
        ASSERT_TRUE(abre(f));
        achar<QTabWidget>(f, "abas")->setCurrentIndex(1);
        clica(f, "bt_alt_imp");
        // The keys below go to whichever widget has the focus, so the edit button must have moved
        // it to the quantity box.
        ASSERT_EQ(QApplication::focusWidget(), achar(f, "DBAdvEdit2"));
        QTest::keyClicks(QApplication::focusWidget(), "2");
        // At most five Tabs are sent, so a broken tab order fails at the check after the loop and
        // does not run forever.
        if (confirmaComEnter) {
            // Tab reaches "✔" from the quantity, and Enter on it confirms
            for (int i = 0; i < 5 && QApplication::focusWidget() != achar(f, "bt_grava_imp"); ++i)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            ASSERT_EQ(QApplication::focusWidget(), achar(f, "bt_grava_imp"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            EXPECT_FALSE(achar(f, "bt_grava_imp")->isEnabled()) << "confirmed";
        }
        // In the second round the line is still being edited here, so the return has to take in
        // the typed 2 by itself.
        clica(f, "bt_fechado");
        EXPECT_FALSE(f.isVisible());
        // 5 remitted less 2 returned leaves 3 sold at 10, hence 30 in both rounds.
        EXPECT_EQ(textos("select status, totalvenda from vendas_consig where idconsig = " + id.toString()), QStringList{"Retorno|30"})
            << confirmaComEnter;
        // Lines are tied to their consignment by number and company. The condition on idconsig
        // picks this round's, as the second round finds two consignments stored.
        EXPECT_EQ(textos("select i.qtdedev, i.qtdevend from ivendas_consig i join vendas_consig v on v.nconsig = i.nconsig"
                         " and v.empresa = i.empresa where v.idconsig = " + id.toString()), QStringList{"2|3"})
            << confirmaComEnter;
    }
    EXPECT_EQ(caixas.texts(), QStringList{});
}

// "1..5" typed by keys (a text the one reading refuses; "1." on the way is a valid 1) into each box
// of the entry row, then Ctrl+Enter, and into the returned quantity, then its confirmation: the
// refusal, the focus on the box, no line added, the sold quantity as the last figure read left
// it (never all of it), nothing stored.
TEST_F(ConsigTest, ARefusedFigureStopsIncluirAndTheReturnAtItsBox)
{
    UiScript caixas;
    QVariant id;
    {
        TCadConsignacaoForm f;
        f.abre(nova(1, "Varejo", hoje()));
        ASSERT_TRUE(abre(f));
        enter(f, "cliente_codigo", "000010");
        // One box at a time holds the bad text, so the focus check shows which box was found at
        // fault.
        for (const char* nome : {"prod_qtde", "prod_valor", "prod_descp", "prod_descv"}) {
            SCOPED_TRACE(nome);
            enter(f, "prod_codigo", "P2");
            digita(f, nome, "1..5");
            QTest::keyClick(achar(f, nome), Qt::Key_Tab);
            // Sent from the notes box, so the focus has already left the bad figure and the
            // refusal has to bring it back. Exactly one message is expected, so leaving the box
            // with Tab must not raise one of its own.
            QTest::keyClick(achar(f, "prod_obs"), Qt::Key_Return, Qt::ControlModifier);
            EXPECT_EQ(caixas.texts(), QStringList{"Valor inválido, proceda a correção."});
            EXPECT_EQ(QApplication::focusWidget(), achar(f, nome));
            EXPECT_TRUE(f.consignacao().linhas.empty());
            caixas.clear();
            // Empties the entry row, or the bad text would still be there when the next box is
            // tried.
            achar<ui::LinhaEntrada>(f, "prod")->limpa();
        }
        enter(f, "sEdit3", "5*789");
        clica(f, "bt_retorno");
        ASSERT_EQ(caixas.texts(), QStringList{});
        id = f.consignacao().idconsig;
    }
    // Taken after the remittance, so the comparison at the end covers the attempted return alone.
    const auto antes = conteudo_tabelas(DM->Database);
    TCadConsignacaoForm f;
    f.abre(*le_consignacao(DM->Database, id));
    ASSERT_TRUE(abre(f));
    achar<QTabWidget>(f, "abas")->setCurrentIndex(1);
    clica(f, "bt_alt_imp");
    auto* devolvida = achar<ui::MoneyEdit>(f, "DBAdvEdit2");
    ASSERT_EQ(QApplication::focusWidget(), devolvida);
    // "1." already reads as 1, so the sold quantity shows 5 - 1 = 4,000.
    QTest::keyClicks(devolvida, "1.");
    EXPECT_EQ(achar<QLineEdit>(f, "DBAdvEdit3")->text(), "4,000");
    // The text is now "1..5" and cannot be read. Taking it as nothing returned would show 5,000
    // sold, so the last good result has to stay.
    QTest::keyClicks(devolvida, ".5");
    EXPECT_EQ(achar<QLineEdit>(f, "DBAdvEdit3")->text(), "4,000") << "never all of it sold";
    // Return in the quantity box asks for the confirmation, which is refused with a message that
    // quotes the text as typed.
    QTest::keyClick(devolvida, Qt::Key_Return);
    EXPECT_EQ(caixas.texts(), QStringList{"'1..5' não é uma quantidade válida."});
    EXPECT_EQ(QApplication::focusWidget(), devolvida);
    EXPECT_TRUE(achar(f, "bt_grava_imp")->isEnabled()) << "still to be confirmed";
    EXPECT_EQ(diferencas_conteudo(antes, conteudo_tabelas(DM->Database)), QStringList{});
    f.cancelar();
}

// "% Desc." typed above 100 shows 100,00 once left and the line takes it; a refusal of the row
// names its box by the caption the row shows.
TEST_F(ConsigTest, ADiscountAbove100IsShownAs100AndARefusalNamesTheRowsBox)
{
    UiScript caixas;
    TCadConsignacaoForm f;
    f.abre(nova(1, "Varejo", hoje()));
    ASSERT_TRUE(abre(f));
    enter(f, "cliente_codigo", "000010");
    enter(f, "prod_codigo", "P2"); // 20,00
    digita(f, "prod_descp", "150");
    // The limit is applied on leaving the box: 150 becomes 100,00, the discount equals the full
    // 20,00 and the total is 0,00.
    QTest::keyClick(achar(f, "prod_descp"), Qt::Key_Tab);
    EXPECT_EQ(achar<QLineEdit>(f, "prod_descp")->text() + u'|' + achar<QLineEdit>(f, "prod_descv")->text() + u'|'
                  + achar<QLineEdit>(f, "prod_total")->text(),
              "100,00|20,00|0,00");
    QTest::keyClick(achar(f, "prod_obs"), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(caixas.texts(), QStringList{});
    ASSERT_EQ(f.consignacao().linhas.size(), 1u);
    EXPECT_EQ(f.consignacao().linhas[0].descp.curto() + u'|' + f.consignacao().linhas[0].total.curto(), "100|0");

    enter(f, "prod_codigo", "P1");
    // A negative percentage is refused and not raised to 0, unlike one above 100, which is
    // lowered.
    digita(f, "prod_descp", "-5");
    // Pressed in the box itself without leaving it first, so the row has to check the text as it
    // stands.
    QTest::keyClick(achar(f, "prod_descp"), Qt::Key_Return, Qt::ControlModifier);
    // The message uses the row's visible caption, "Desconto:", without its colon, for the
    // percentage box as well.
    EXPECT_EQ(caixas.texts(), QStringList{"Percentual inválido em \"Desconto\": informe um valor de 0 a 100."});
    EXPECT_EQ(f.consignacao().linhas.size(), 1u);
    f.cancelar();
}

// Typed by keys and left by Tab, "0.250" is a quarter and "1.5" one and a half: the row's total,
// the line added and the row stored are worked out from what the boxes show.
TEST_F(ConsigTest, ALineTypedByKeysIsAddedAndStoredAsTheBoxesShowedIt)
{
    UiScript caixas;
    TCadConsignacaoForm f;
    f.abre(nova(1, "Varejo", hoje()));
    ASSERT_TRUE(abre(f));
    enter(f, "cliente_codigo", "000010");
    enter(f, "prod_codigo", "P2");
    // Each box is left with Tab before the next, so its text is read and shown again in the local
    // form, 0,250 and 1,50.
    for (auto [nome, texto] : {std::pair{"prod_qtde", "0.250"}, {"prod_valor", "1.5"}}) {
        digita(f, nome, QString::fromLatin1(texto));
        QTest::keyClick(achar(f, nome), Qt::Key_Tab);
    }
    // 0,25 × 1,50 = 0,375, which the total box shows rounded to 0,38.
    EXPECT_EQ(achar<QLineEdit>(f, "prod_qtde")->text() + u'|' + achar<QLineEdit>(f, "prod_valor")->text() + u'|'
                  + achar<QLineEdit>(f, "prod_total")->text(),
              "0,250|1,50|0,38");
    QTest::keyClick(achar(f, "prod_valor"), Qt::Key_Return, Qt::ControlModifier);
    // Prints the message boxes if the line was refused, so the failure gives its reason.
    ASSERT_EQ(f.consignacao().linhas.size(), 1u) << caixas.texts().join(u'|').toStdString();
    const auto& l = f.consignacao().linhas[0];
    // The line keeps the exact 0,375; the rounding to 0,38 is for display and must not find its
    // way into the line or the stored row.
    EXPECT_EQ(l.qtde.curto() + u'|' + l.valor.curto() + u'|' + l.total.curto(), "0,25|1,5|0,375");
    clica(f, "bt_retorno");
    EXPECT_EQ(caixas.texts(), QStringList{});
    EXPECT_EQ(textos("select qtde, valorprod, valortotal from ivendas_consig"), QStringList{"0.25|1.5|0.375"});
}
