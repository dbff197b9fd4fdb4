// The sales order window on the document kit: the line rules through its entry paths, "Cancelar"
// that leaves nothing, a failed "Gravar" that keeps everything, and its keys.

#include "core/Telas.h"
#include "core/senhas.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/Arquivos.h"
#include "core/documentos/ui/BlocoPlano.h"
#include "platform/ui/GradeLinhas.h"
#include "platform/ui/LinhaEntrada.h"
#include "platform/ui/MoneyEdit.h"
#include "registries/clientes/clientes.h"
#include "finance/reparcela/reparcela.h"
#include "registries/produtos/CadProdForm.h"
#include "sales/pedidos/LotePedidoForm.h"
#include "sales/pedidos/VendasForm.h"
#include "sales/telas.h"
#include "tests/sales/pedidos/fixture.h"
#include "tests/support/Conteudo.h"
#include "tests/support/Controles.h"
#include "tests/support/Dialogos.h"
#include "tests/support/UiScript.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using documentos::Decimal;

namespace {

// Types into a box as a user does (each keystroke recomputes the row).
void digita(QWidget& f, const char* nome, const QString& texto)
{
    auto* e = achar<QLineEdit>(f, nome);
    // Selects what is there so that the first key replaces it; without this the new figure would
    // be joined to the old one.
    e->selectAll();
    QTest::keyClicks(e, texto);
}

// A new order shown, for the registered client typed in its code box with Enter.
void novo_do_cliente(TVendasForm& f)
{
    f.show();
    f.novo();
    auto* cli = achar<QLineEdit>(f, "cliente_codigo");
    // Setting the text does not look the client up; the Enter on the next line does, so the two
    // belong together.
    cli->setText(QStringLiteral("000010"));
    QTest::keyClick(cli, Qt::Key_Return);
}

// "Incluir" from the entry row: code + Enter, then the quantity (and a discount) typed.
void entra(TVendasForm& f, const char* codigo, const char* qtde, const char* descp = nullptr, const char* obs = nullptr)
{
    // The code goes first because Enter brings the product and its price into the row, with a
    // quantity of 1. The boxes typed afterwards then change a row that is already filled.
    auto* c = achar<QLineEdit>(f, "prod_codigo");
    c->setText(QString::fromLatin1(codigo));
    QTest::keyClick(c, Qt::Key_Return);
    digita(f, "prod_qtde", QString::fromLatin1(qtde));
    // A null discount or note leaves that box untouched, which is different from typing a zero or
    // an empty text into it.
    if (descp)
        digita(f, "prod_descp", QString::fromLatin1(descp));
    if (obs)
        achar<QLineEdit>(f, "prod_obs")->setText(QString::fromLatin1(obs));
    f.incluirProduto();
}

// The order of one P1 for the client, "Faturado" on the term kind "Prazo": a client past its limit
// is asked the manager password, the box answered by `senhas` in turn, the first line of each
// prompt kept in `prompts`.
void fatura_a_prazo(TVendasForm& f, Dialogos& dlg, QStringList& senhas, QStringList& prompts)
{
    // The handler keeps references to the caller's two lists, so they must live as long as dlg. It
    // has to be in place before F5 is pressed, because the box opens during the save.
    dlg.quando<QDialog>([&](QDialog& d) {
        ASSERT_EQ(d.objectName(), QStringLiteral("caixa_senha"));
        prompts << d.findChild<QLabel*>(QStringLiteral("lbPrompt"))->text().section(u'\n', 0, 0);
        // Each box uses up one answer. A test must list as many answers as boxes it expects, or
        // takeFirst meets an empty list.
        QTest::keyClicks(d.findChild<QLineEdit*>(QStringLiteral("edSenha")), senhas.takeFirst());
        d.findChild<QPushButton*>(QStringLiteral("btConfirmar"))->click();
    });
    novo_do_cliente(f);
    entra(f, "P1", "1");
    achar<QComboBox>(f, "STATUS")->setCurrentText(QStringLiteral("Faturado"));
    // The plan is launched before the payment kind is set because there is no instalment to change
    // until then.
    f.lancar();
    f.pedido().plano.at(0).forma = QStringLiteral("Prazo");
    // The kind was set in the order itself and not through a widget, so the window has to be drawn
    // again from the order.
    f.mostra();
}

void escaneia(TVendasForm& f, const char* texto)
{
    // Takes the whole text a reader or a user would send, with the optional quantity before the
    // star: "2,5*555" is 2,5 of the product with bar code 555.
    auto* b = achar<QLineEdit>(f, "ed_codbarras");
    b->setText(QString::fromUtf8(texto));
    QTest::keyClick(b, Qt::Key_Return);
}

// The product lines as "code qty total".
QStringList linhas(const TVendasForm& f)
{
    QStringList r;
    // Follows the order of the lines, so a comparison with this list also checks where each line
    // stands. curto() gives the short form, such as "P3 2,5 3,75".
    for (const auto& l : f.pedido().produtos)
        r << l.codigo + u' ' + l.qtde.curto() + u' ' + l.total.curto();
    return r;
}

// Removal answers the quantity box with `qtde`.
struct Retirada
{
    // Replaces the handler that answers the quantity box for as long as the object lives. The
    // handler holds this, so the object must stay where it was built.
    explicit Retirada(const char* qtde)
    {
        anterior = ui::setEntradaHandler([q = QString::fromLatin1(qtde), this](const QString& titulo, const QString& rotulo, QString& t) {
            // Keeps the text the box proposed before it is overwritten by the answer, which lets a
            // test check both the question and its default value.
            pedidos << titulo + u'|' + rotulo + u'|' + t;
            t = q;
            return true;
        });
    }
    // Puts back the handler found at construction. Objects replaced one after the other therefore
    // leave the original in place, as long as the old one ends before the new one starts.
    ~Retirada() { ui::setEntradaHandler(anterior); }
    QStringList pedidos;
    ui::EntradaHandler anterior;
};

} // namespace

// Adds to the base fixture a stock that may not go negative, reservations switched on and one open
// order, number 900. Counts in the tests leave that order out with "<> 900", or expect it as the
// one row already there.
class VendasFormTest : public PedidoTest
{
protected:
    void SetUp() override
    {
        // The base comes first: the settings and rows below are written into the database it
        // prepares.
        PedidoTest::SetUp();
        config(QStringLiteral("EST_PERMNEGATIVO = 'N', EST_RESERVA = 'S'"));
        // an open order saved by another terminal reserves 8 of P2
        exec("insert into vendas (idvenda, empresa, nvenda, status, nomecli) values (900, 1, '000900', 'a Faturar', 'X')");
        // P2 has 10 in stock, so these 8 leave 2 free. That is the difference the reservation
        // question in the line rules test depends on.
        exec("insert into ivendas (idivenda, empresa, nvenda, nprod, qtde) values (900, 1, '000900', 'P2', 8)");
        // Committed so that a rollback made by a test does not take the order away and a second
        // connection can see it.
        DM->Transaction().commitRetaining();
    }
};

// The Part's line cases, one table, through the window's entry paths.
TEST_F(VendasFormTest, LineRulesThroughTheEntryPaths)
{
    // The steps form one story: each starts from the lines left by the one before, so a step
    // cannot be moved or removed without redoing the expected lines after it.
    UiScript ui;
    TVendasForm f;
    f.show();
    f.novo();
    // The messages end with the stock figure, which is joined on in the step. The step of 3 + 3
    // shows 5, the stock, and not the 2 that could still be added.
    const QString acima = QStringLiteral("Quantidade a retirar é maior que a quantidade em estoque.\r"
                                         "Quantidade desse produto em estoque = ");
    struct Passo
    {
        const char* caso;
        std::function<void()> faz;
        QStringList mensagens;
        QStringList linhas;
    };
    // Declared outside the steps because the handler must outlast the step that sets it, and
    // because what it recorded is read after the loop.
    std::optional<Retirada> retirada;
    const std::vector<Passo> passos = {
        {"estoque 5, uma linha de 3", [&] { entra(f, "P1", "3"); }, {}, {"P1 3 30"}},
        {"mais 3 do mesmo produto, observação e preço: recusado mostrando 5", [&] { entra(f, "P1", "3"); },
         {"CABO USB\r\r" + acima + "5"}, {"P1 3 30"}},
        {"mais 2: juntam numa linha de 5", [&] { entra(f, "P1", "2"); }, {}, {"P1 5 50"}},
        {"reserva: estoque 10, 8 reservados, 3 pedidos: a pergunta, Sim inclui", [&] { entra(f, "P2", "3"); },
         {"MOUSE\r\r** UTILIZANDO RESERVA DE ESTOQUE **\rQuantidade a retirar é maior que o saldo disponível em estoque.\r"
          "Quantidade desse produto em estoque = 10\rSaldo desse produto em estoque (descontando o reservado) = 2\r\r"
          "Deseja continuar?"},
         {"P1 5 50", "P2 3 60"}},
        {"\"2,5*\" e um código de barras", [&] { escaneia(f, "2,5*555"); }, {}, {"P1 5 50", "P2 3 60", "P3 2,5 3,75"}},
        {"o mesmo código de novo soma 1", [&] { escaneia(f, "555"); }, {}, {"P1 5 50", "P2 3 60", "P3 3,5 5,25"}},
        {"código de barras que não existe", [&] { escaneia(f, "000"); }, {"Produto não localizado."},
         {"P1 5 50", "P2 3 60", "P3 3,5 5,25"}},
        {"quantidade que não é número", [&] { escaneia(f, "dois*555"); }, {"'dois' não é uma quantidade válida."},
         {"P1 5 50", "P2 3 60", "P3 3,5 5,25"}},
        {"uma linha com 10 % de desconto", [&] { entra(f, "P4", "2", "10"); }, {},
         {"P1 5 50", "P2 3 60", "P3 3,5 5,25", "P4 2 18"}},
        {"mais 2 dela: o desconto segue a quantidade", [&] { entra(f, "P4", "2", "10"); }, {},
         {"P1 5 50", "P2 3 60", "P3 3,5 5,25", "P4 4 36"}},
        {"retirada parcial de 1", [&] {
             // emplace ends the previous object before it builds the new one, so the earlier
             // handler is put back before it is replaced again.
             retirada.emplace("1");
             // Lines count from zero: 3 is the fourth, P4. Taking 1 from 4 leaves 3 × 10,00 less
             // 10 %, which is 27.
             achar<ui::GradeLinhas>(f, "grade_itens")->setLinhaAtual(3);
             f.retirarProduto();
         },
         {}, {"P1 5 50", "P2 3 60", "P3 3,5 5,25", "P4 3 27"}},
        {"retirar mais que a linha tira a linha", [&] {
             // The answer of 10 is more than the 3,5 of P3 on the line, so the line goes away
             // altogether and P4 moves up to its place.
             retirada.emplace("10");
             achar<ui::GradeLinhas>(f, "grade_itens")->setLinhaAtual(2);
             f.retirarProduto();
         },
         {}, {"P1 5 50", "P2 3 60", "P4 3 27"}},
        {"tabela 2: cada linha repreçada, o desconto mantido", [&] {
             auto* t = achar<QComboBox>(f, "TABELAPRECO");
             // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the
             // user; the signal is sent by hand so that the window reacts to the new table.
             t->setCurrentIndex(1);
             Q_EMIT t->activated(1);
         },
         {"A tabela de preço foi alterada, deseja alterar os produtos já inclusos no pedido?"},
         {"P1 5 45", "P2 3 54", "P4 3 24,3"}},
    };
    for (const Passo& p : passos) {
        // Cleared before each step, so the messages compared are those of that step alone and an
        // unexpected one also fails it.
        ui.clear();
        p.faz();
        EXPECT_EQ(ui.texts(), p.mensagens) << p.caso;
        EXPECT_EQ(linhas(f), p.linhas) << p.caso;
        // Besides the listed texts, two rules are checked after every step: a line's total is
        // quantity times price less its discount, and the header's product sum is the sum of the
        // lines.
        Decimal soma;
        for (const auto& l : f.pedido().produtos) {
            EXPECT_EQ(l.total, l.qtde * l.valor - l.descv) << p.caso;
            soma += l.total;
        }
        EXPECT_EQ(f.pedido().totais.prod, soma) << p.caso;
    }
    // Only the second removal is here, because its object replaced the first. The box proposed
    // 3,5, the whole quantity of the line.
    EXPECT_EQ(retirada->pedidos, QStringList{"Retirar produto|Digite a qtde a retirar do pedido: |3,5"});
    // P4 keeps its 10 % after the change of table: 3 × 9,00 is 27, less 10 % is 24,30. With 45 and
    // 54 that makes the 123,30 expected below.
    EXPECT_EQ(f.pedido().produtos[2].descp, Decimal(10));
    EXPECT_EQ(achar<QLabel>(f, "lb_tabela")->text(), "Atacado");
    EXPECT_EQ(achar<QLabel>(f, "TOTALPROD")->text(), "123,30");
    f.cancelar();
}

// "Cadastrar Produto": the product saved waits in the entry row at the order's table price, one of
// it with no discount; a product not saved leaves the row as it was.
TEST_F(VendasFormTest, ANewProductRegisteredFromTheOrderWaitsInTheEntryRow)
{
    // the fixture's codes are not numbers: the new one is typed; a new product has no stock
    config(QStringLiteral("ATIVA_COD = 'S', EST_PERMNEGATIVO = 'S'"));
    UiScript ui;
    TVendasForm f;
    f.show();
    f.novo();
    auto* t = achar<QComboBox>(f, "TABELAPRECO");
    t->setCurrentIndex(1); // "Atacado": the second price
    Q_EMIT t->activated(1);
    // Leftovers typed on purpose. A product that is not saved must leave them there, and one that
    // is saved must replace them with its own figures.
    digita(f, "prod_qtde", QStringLiteral("5"));
    digita(f, "prod_valor", QStringLiteral("7"));
    digita(f, "prod_descp", QStringLiteral("10"));
    auto* entrada = achar<ui::LinhaEntrada>(f, "prod");
    // Opens the product window from the order, fills it and saves it or not according to grava.
    // The handler is registered before the click because the window is answered while it is open.
    auto cadastra = [&](bool grava) {
        Dialogos dialogos;
        dialogos.quando<TCadProdForm>([&](TCadProdForm& p) {
            EXPECT_EQ(p.origem, QStringLiteral("venda"));
            digita(p, "NPROD", QStringLiteral("FN-1"));
            digita(p, "DESCRICAO", QStringLiteral("FONE DE OUVIDO"));
            // A cost of 10 with margins of 30 % and 50 % gives prices of 13 and 15. The order is
            // on the second table, so 15 is the one that must arrive in the row.
            digita(p, "PRECOCUSTO", QStringLiteral("10"));
            digita(p, "PLUCRO", QStringLiteral("30"));
            digita(p, "PLUCRO2", QStringLiteral("50"));
            // Alt+Enter is what saves the product; without it the same fields are typed and
            // nothing is registered.
            if (grava)
                QTest::keyClick(achar(p, "DESCRICAO"), Qt::Key_Return, Qt::AltModifier);
        }, Dialogos::Janela::Visivel, true);
        achar<QPushButton>(f, "bt_prod_cadastrar")->click();
    };
    cadastra(false);
    EXPECT_EQ(entrada->codigo(), QString());
    // The quantity and the discount typed before are still there, and the code is still empty,
    // since no product came back.
    EXPECT_EQ(entrada->valores().qtde, Decimal(5));
    EXPECT_EQ(entrada->valores().descp, Decimal(10));

    cadastra(true);
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(u'\n').toStdString();
    EXPECT_EQ(entrada->codigo() + u' ' + entrada->descricao(), QStringLiteral("FN-1 FONE DE OUVIDO"));
    const auto v = entrada->valores();
    // The 5, the 7 and the 10 % typed earlier are gone: a new product starts as one unit at its
    // table price with no discount.
    EXPECT_EQ(v.qtde, Decimal(1));
    EXPECT_EQ(v.valor, Decimal(15));
    EXPECT_EQ(v.descp, Decimal());
    EXPECT_EQ(v.descv, Decimal());
    EXPECT_EQ(v.total, Decimal(15));
    EXPECT_EQ(achar<QLineEdit>(f, "prod_total")->text(), QStringLiteral("15,00"));
    // findText gives -1 for a text that is not in the list, so zero or more means the new product
    // can already be picked there.
    EXPECT_GE(entrada->campoDescricao()->findText(QStringLiteral("FONE DE OUVIDO")), 0) << "the product list reloaded";
    // Nothing is typed again: the row as the product window left it must be enough to add the
    // line.
    f.incluirProduto();
    EXPECT_EQ(linhas(f), QStringList{QStringLiteral("FN-1 1 15")});
    f.cancelar();
}

// Fills every part of an order (client, product, lot, service and plan), cancels it, and then
// looks for its rows from this connection and from another one.
TEST_F(VendasFormTest, CancelarLeavesNoRowWhileAClientRegisteredMeanwhileStays)
{
    UiScript ui;
    Dialogos dialogos;
    // Answers the lot window opened by abreLote below, giving it a lot and confirming it.
    dialogos.quando<TLotePedidoForm>([](TLotePedidoForm& l) {
        l.setLote(QStringLiteral("L-7"));
        l.incluir();
    });
    TVendasForm f;
    f.show();
    QTest::keyClick(&f, Qt::Key_F4);
    ASSERT_TRUE(f.emEdicao());
    EXPECT_EQ(f.pedido().vhash.size(), 18);
    auto* cli = achar<QLineEdit>(f, "cliente_codigo");
    // Typed short, without the zeros of the stored code 000010, and still expected to find MARIA.
    cli->setText(QStringLiteral("10"));
    QTest::keyClick(cli, Qt::Key_Return);
    EXPECT_EQ(achar<QLineEdit>(f, "cliente_nome")->text(), "MARIA");
    entra(f, "P4", "2");
    f.abreLote();
    ASSERT_EQ(f.pedido().lotes.size(), 1u);
    auto* s = achar<QLineEdit>(f, "serv_codigo");
    s->setText(QStringLiteral("S1"));
    QTest::keyClick(s, Qt::Key_Return);
    f.incluirServico();
    ASSERT_EQ(f.pedido().servicos.size(), 1u);
    QTest::keyClick(&f, Qt::Key_F6); // to the billing page
    QTest::keyClick(&f, Qt::Key_F6); // and the plan
    ASSERT_EQ(f.pedido().plano.size(), 1u);
    // 70,00 in centavos: two P4 at 10,00 make 20,00 and the service the other 50,00, so the plan
    // covers both kinds of line.
    EXPECT_EQ(f.pedido().plano[0].valor, money::Centavos(7000));

    // meanwhile a client is registered (its editor commits its own row)
    db::Record c = DM->registro(QStringLiteral("CLIENTES"));
    inicia_cliente(c);
    c.setValue(QStringLiteral("RAZAO"), QStringLiteral("CLIENTE NOVO"));
    grava_cliente(DM->Database, c, 1);
    produto(5, "P5", "900", "PRODUTO NOVO", 1, 1, 1, 1);
    // This commits whatever is pending on the connection, not only the product. Had the window
    // already written rows of the unfinished order, they would become permanent here and the
    // counts below would find them.
    DM->Transaction().commitRetaining();

    EXPECT_FALSE(f.tentaFechar()) << "an order being typed cannot be closed";
    EXPECT_EQ(ui.texts().last(), "O pedido de venda está em andamento. Cancele para poder fechar a janela.");
    f.cancelar();
    EXPECT_FALSE(f.emEdicao());
    // Drops anything left uncommitted, so that the first of the two databases below is also
    // counted on what was really kept.
    DM->Transaction().rollbackRetaining();
    auto outro = segundoTerminal();
    // Counted on both connections: the second sees only committed rows, so it tells what other
    // terminals would find.
    for (db::Database* base : {&DM->Database, outro.get()}) {
        EXPECT_EQ(conta(QStringLiteral("vendas where idvenda <> 900"), base), 0);
        EXPECT_EQ(conta(QStringLiteral("ivendas where idivenda <> 900"), base), 0);
        for (const char* t : {"ivendas2", "fatvendas", "ivendaslote"})
            EXPECT_EQ(conta(QString::fromLatin1(t), base), 0) << t;
        EXPECT_EQ(conta(QStringLiteral("clientes where razao = 'CLIENTE NOVO'"), base), 1);
        EXPECT_EQ(conta(QStringLiteral("produtos where nprod = 'P5'"), base), 1);
    }
    // The same call was refused while the order was open; after the cancel it must succeed.
    EXPECT_TRUE(f.tentaFechar());
}

// Makes the database itself fail during a save, then removes the cause and saves the same order
// again from the same window, without typing anything a second time.
TEST_F(VendasFormTest, AFailedGravarKeepsTheWindowInEditModeWithEverythingTyped)
{
    // Committed on its own before the trigger is created, because the trigger's body refers to
    // this exception.
    exec("create exception falha_teste 'falha no meio da gravação'");
    DM->Transaction().commitRetaining();
    // Placed on the table of service lines, so that the failure needs an order with a service and
    // comes from inside the save and not from its checks.
    exec("create trigger ivendas2_falha for ivendas2 before insert as begin exception falha_teste; end");
    DM->Transaction().commitRetaining();
    UiScript ui;
    TVendasForm f;
    novo_do_cliente(f);
    entra(f, "P3", "2", nullptr, "embalar");
    auto* s = achar<QLineEdit>(f, "serv_codigo");
    s->setText(QStringLiteral("S1"));
    QTest::keyClick(s, Qt::Key_Return);
    f.incluirServico();
    achar<QLineEdit>(f, "COMPRADOR")->setText(QStringLiteral("JOSÉ"));
    f.lancar();
    ui.clear();
    QTest::keyClick(&f, Qt::Key_F5);
    // Asserted before messages()[0] is read, and it also says that one failure is told once.
    ASSERT_EQ(ui.messages().size(), 1);
    // Searched inside the text and not compared whole, as the database may put lines of its own
    // around the message.
    EXPECT_TRUE(ui.messages()[0].text.contains("falha no meio da gravação"));
    EXPECT_EQ(ui.messages()[0].title, "ERRO");
    EXPECT_TRUE(f.emEdicao());
    // The order must go back to being new after the failure, or the next F5 would try to update a
    // row that was undone.
    EXPECT_TRUE(f.pedido().novo());
    EXPECT_EQ(linhas(f), QStringList{"P3 2 3"});
    EXPECT_EQ(f.pedido().produtos[0].obs, "embalar");
    EXPECT_EQ(f.pedido().servicos.size(), 1u);
    EXPECT_EQ(achar<QLineEdit>(f, "COMPRADOR")->text(), "JOSÉ");
    // The header and the product lines must be gone too, and not only the service that failed: the
    // save is kept whole or not at all.
    for (const char* t : {"vendas where idvenda <> 900", "ivendas where idivenda <> 900", "ivendas2", "fatvendas"})
        EXPECT_EQ(conta(QString::fromLatin1(t)), 0) << t;

    exec("drop trigger ivendas2_falha");
    DM->Transaction().commitRetaining();
    ui.clear();
    QTest::keyClick(&f, Qt::Key_F5);
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join('|').toStdString();
    EXPECT_FALSE(f.emEdicao());
    // The number after the 000900 set up by the fixture, so the failed try did not use one up.
    EXPECT_EQ(f.pedido().nvenda(), "000901");
    // Read through another connection, which proves that the save was committed and not just
    // visible to the window that made it.
    auto outro = segundoTerminal();
    EXPECT_EQ(db::scalar(*outro, QStringLiteral("select comprador from vendas where nvenda = '000901'")).toString(), "JOSÉ");
    EXPECT_EQ(conta(QStringLiteral("ivendas2 where nvenda = '000901'"), outro.get()), 1);
    // saved "a Faturar": the order only, no stock exit nor finance rows
    for (const char* t : {"prodmov", "iprodmov", "contasrec", "icontas", "crediario"})
        EXPECT_EQ(conta(QString::fromLatin1(t), outro.get()), 0) << t;

    // found again by its number, and only an open order can be edited
    achar<QLineEdit>(f, "ed_localizar")->setText(QStringLiteral("901"));
    // "901" without its zeros finds 000901; the box completes the number as the client code box
    // does.
    QTest::keyClick(achar<QLineEdit>(f, "ed_localizar"), Qt::Key_Return);
    EXPECT_EQ(achar<QLabel>(f, "lb_nvenda")->text(), "000901");
    EXPECT_EQ(linhas(f), QStringList{"P3 2 3"});
    // Billed behind the window's back. The order is then located again, so that the window shows
    // the new status before the edit is tried.
    exec("update vendas set status = 'Faturado' where nvenda = '000901'");
    f.localizar(QStringLiteral("901"));
    f.editar();
    EXPECT_FALSE(f.emEdicao());
    EXPECT_EQ(ui.texts().last(), "É permitido somente editar um pedido com o status de \"a Faturar\"");
}

// Another terminal holding the order's row: the save is refused in the system's words alone (the
// engine's lines go to the log), the window stays in edit mode, and the save goes through once the
// row is let go.
TEST_F(VendasFormTest, ASaveMeetingAnotherTerminalsLockIsToldInTheSystemsWordsAlone)
{
    UiScript ui;
    TVendasForm f;
    novo_do_cliente(f);
    entra(f, "P3", "2");
    f.lancar();
    // The order is saved once first, because only a row that is already stored can be held by
    // another terminal.
    QTest::keyClick(&f, Qt::Key_F5);
    ASSERT_FALSE(f.emEdicao()) << ui.texts().join('|').toStdString();
    const QString nvenda = f.pedido().nvenda();

    f.editar();
    ASSERT_TRUE(f.emEdicao());
    achar<QLineEdit>(f, "COMPRADOR")->setText(QStringLiteral("JOSÉ"));
    auto outro = segundoTerminal();
    // Left uncommitted on purpose: the open transaction is what keeps the row locked while F5 is
    // pressed here.
    db::execute(*outro, QStringLiteral("update vendas set comprador = 'OUTRO' where nvenda = :n"), {{QStringLiteral("n"), nvenda}});
    ui.clear();
    QTest::keyClick(&f, Qt::Key_F5);
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.messages()[0].text, "O registro está sendo gravado por outro terminal. Aguarde a gravação do outro terminal e tente novamente.");
    // The typed text stays in the window, and that is what the second F5 saves without any
    // retyping.
    EXPECT_TRUE(f.emEdicao());

    // Ends the other terminal's transaction. This frees the row and throws away its 'OUTRO', so
    // the JOSÉ read at the end can only come from this window's save.
    outro->transaction().rollback();
    ui.clear();
    QTest::keyClick(&f, Qt::Key_F5);
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join('|').toStdString();
    EXPECT_FALSE(f.emEdicao());
    EXPECT_EQ(db::scalar(*outro, QStringLiteral("select comprador from vendas where nvenda = :n"), {{QStringLiteral("n"), nvenda}}).toString(),
              "JOSÉ");
}

// "Editar Pedido" starts from the order as stored: another terminal's change since it was shown
// is what gets edited, and an order it billed meanwhile is shown billed and not edited.
TEST_F(VendasFormTest, EditarPedidoReadsTheOrderAgainAndRefusesOneBilledMeanwhile)
{
    UiScript ui;
    TVendasForm f;
    f.show();
    // Shown before the other terminal's change, so the window holds an old copy at the moment the
    // edit is asked for.
    f.localizar(QStringLiteral("900"));
    auto outro = segundoTerminal();
    db::execute(*outro, QStringLiteral("update vendas set comprador = 'OUTRO' where idvenda = 900"));
    // Needs the commit, since an uncommitted change would not be seen by the window's connection.
    outro->transaction().commitRetaining();
    f.editar();
    ASSERT_TRUE(f.emEdicao());
    // The new text shows that the edit read the order again and did not go on from the copy on the
    // screen.
    EXPECT_EQ(achar<QLineEdit>(f, "COMPRADOR")->text(), "OUTRO");
    f.cancelar();

    db::execute(*outro, QStringLiteral("update vendas set status = 'Faturado', comprador = 'FATURADO' where idvenda = 900"));
    outro->transaction().commitRetaining();
    ui.clear();
    f.editar();
    EXPECT_FALSE(f.emEdicao());
    EXPECT_EQ(ui.texts(), QStringList{"É permitido somente editar um pedido com o status de \"a Faturar\""});
    // The refusal also refreshes the window: the status and the buyer are those of the billed
    // order, not the ones shown before.
    EXPECT_EQ(f.pedido().status(), "Faturado");
    EXPECT_EQ(achar<QLineEdit>(f, "COMPRADOR")->text(), "FATURADO");
}

// Switches several settings off together and checks the effect of each on the widgets, with the
// window built by the registered command and not directly.
TEST_F(VendasFormTest, SettingsShapeTheWindowAndTheCommandIsLive)
{
    // Written before the window is built, as the checks start right after it is shown, before any
    // order is begun.
    config(QStringLiteral("V_ABASERV = 'N', V_PERM_DESCTOT = 'N', V_PERM_ALTPRECO = 'N', V_PERM_PLANOPERS = 'N',"
                          " EST_QTDETABPRECOS = 'Trabalhar com 02 tabelas de preço', V_PERMVENDEDOR = 'N'"));
    registra_telas_sales();
    const telas::Dialogo* registro = telas::dialogo(QStringLiteral("TVendasForm"));
    // Asserted because the pointer is used on the next line; a command that is not registered
    // would give null here.
    ASSERT_NE(registro, nullptr);
    std::unique_ptr<QDialog> d(registro->fabrica(nullptr));
    // The factory returns a plain QDialog. The cast holds because the command asked for by name
    // above is the one for this window, and d goes on owning it.
    auto& f = static_cast<TVendasForm&>(*d);
    f.show();
    auto* abas = achar<QTabWidget>(f, "abas");
    EXPECT_FALSE(abas->isTabVisible(1));
    EXPECT_FALSE(achar<QWidget>(f, "TOTALDESC")->isVisibleTo(&f));
    EXPECT_TRUE(achar<QLineEdit>(f, "prod_valor")->isReadOnly());
    EXPECT_FALSE(achar<QWidget>(f, "rb_plano_personalizado")->isVisibleTo(&f));
    // The setting asks for two price tables, and the list must offer exactly those.
    EXPECT_EQ(achar<QComboBox>(f, "TABELAPRECO")->count(), 2);
    f.novo();
    // Checked after a new order is begun: the seller stays locked by its setting, while the client
    // box opened by the same step shows that the edit mode itself is on.
    EXPECT_FALSE(achar<QWidget>(f, "vendedor")->isEnabled());
    EXPECT_TRUE(achar<QWidget>(f, "cliente")->isEnabled());
    // While an order is being typed a second one cannot be begun.
    EXPECT_FALSE(achar<QWidget>(f, "bt_novo")->isEnabled());
    f.cancelar();
}

// A date that does not exist stops the save, which must keep the window open and the line typed;
// after the date is mended the same order is saved.
TEST_F(VendasFormTest, AMalformedDateStopsGravarAndLosesNothing)
{
    // Lets the order's date be changed, which this test needs for its DATAVENDA box.
    config(QStringLiteral("V_PERM_DATA = 'S'"));
    UiScript ui;
    TVendasForm f;
    novo_do_cliente(f);
    entra(f, "P3", "2");
    f.lancar();
    auto* data = achar<QLineEdit>(f, "DATAVENDA");
    // Well formed but impossible, as February has no 31st: the reading must check the calendar and
    // not only the pattern.
    data->setText(QStringLiteral("31/02/2026"));
    ui.clear();
    EXPECT_FALSE(f.gravar());
    EXPECT_EQ(ui.texts(), QStringList{"Data inválida, proceda a correção."});
    EXPECT_TRUE(f.emEdicao());
    EXPECT_EQ(linhas(f), QStringList{"P3 2 3"});
    EXPECT_EQ(conta(QStringLiteral("vendas where idvenda <> 900")), 0);
    // Today's date is used so that the second save does not depend on the day the test runs.
    data->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    EXPECT_TRUE(f.gravar());
}

// "Gravar [F5]" with "Faturado": the manager password of an order over the client's limit (a
// wrong one writes nothing and keeps the order open), the confirmation, the serial picker, the
// printing offered after it; then "Estornar".
TEST_F(VendasFormTest, BillingAsksTheManagerPasswordAndConfirmsThenTheOrderIsReversed)
{
    config(QStringLiteral("SENHAMASTER = 'g3r3nte', V_IMPDIRETO = 'S', V_IMPDIRETO_MOD = 'Cupom', V_MOD_CUPOMCOL = 40, EST_LOTE = 'S'"));
    exec("insert into contas (idconta, nome, empresa) values (4, 'BANCO', 1)");
    exec("insert into grupofin (idgrupo, descricao, tipo, tipo2, empresa, conta) values (101, 'Boleto', 'ES', 'Boleto (a Prazo)', 1, 4)");
    // The order will be two P3 at 1,50, so 3,00 against a limit of 2,00. The prompt below quotes
    // these two figures.
    exec("update clientes set limitecred = 2 where cod = '000010'");
    // Makes P3 a product with serial numbers, which is what brings up the serial picker after the
    // billing is confirmed.
    exec("update produtos set controlaserial = 'Sim' where nprod = 'P3'");
    exec("insert into produtosserial (idprodutosserial, codigo, serial, empresa, status) values (1, 'P3', 'SN-9', 1, 'Disponível')");
    DM->Transaction().commitRetaining();
    // the coupon chosen for the printing after the save goes to the device of portaimp
    const QString cupom = pasta() + QStringLiteral("/cupom.prn");
    // Points the printer port at a file in the test's folder, so that the printed bytes can be
    // read back afterwards.
    ini::IniFile::setValue(pasta() + QStringLiteral("/config.ini"), QStringLiteral("geral"), QStringLiteral("portaimp"), cupom);

    UiScript ui;
    Dialogos dlg;
    QStringList senhas{QStringLiteral("errada"), QStringLiteral("g3r3nte")};
    QStringList prompts;
    // One handler serves both boxes that open during the save, told apart by the object name.
    // Anything that is not the password box is recorded as the serial picker and closed without a
    // choice.
    dlg.quando<QDialog>([&](QDialog& d) {
        if (d.objectName() == QLatin1String("caixa_senha")) {
            prompts << d.windowTitle() + u'|' + d.findChild<QLabel*>(QStringLiteral("lbPrompt"))->text();
            auto* e = d.findChild<QLineEdit*>(QStringLiteral("edSenha"));
            EXPECT_EQ(e->echoMode(), QLineEdit::Password);
            QTest::keyClicks(e, senhas.takeFirst());
            d.findChild<QPushButton*>(QStringLiteral("btConfirmar"))->click();
        } else {
            prompts << QStringLiteral("seriais");
            d.reject();
        }
    });
    TVendasForm f;
    novo_do_cliente(f);
    entra(f, "P3", "2");
    achar<QComboBox>(f, "STATUS")->setCurrentText(QStringLiteral("Faturado"));
    f.lancar();
    // This kind is the one registered above with the type "Boleto (a Prazo)", a sale on credit,
    // for which the client's limit is looked at.
    f.pedido().plano.at(0).forma = QStringLiteral("Boleto");
    f.mostra();
    ui.clear();
    QTest::keyClick(&f, Qt::Key_F5);
    EXPECT_EQ(prompts, QStringList{QStringLiteral("ATENÇÃO|LIMITE DE CRÉDITO ESTOURADO!\n\nLimite: R$ 2,00\nTotal já utilizado: R$ 0,00\n"
                                                  "Total já utilizado + Venda atual: R$ 3,00\n\n"
                                                  "DIGITE A SENHA DO GERENTE PARA A LIBERAÇÃO DO PEDIDO:")});
    // The wrong password ends the save at once: the list has neither the confirmation nor the
    // offer to print.
    EXPECT_EQ(ui.texts(), QStringList{"Senha Incorreta."});
    EXPECT_TRUE(f.emEdicao());
    EXPECT_TRUE(f.pedido().novo());
    EXPECT_EQ(conta(QStringLiteral("vendas where idvenda <> 900")), 0);

    prompts.clear();
    ui.clear();
    // The answers are used in the order they are queued, so these two must follow the order in
    // which the questions appear.
    ui.answer(ui::Answer::Yes); // the confirmation
    ui.answer(ui::Answer::Yes); // printing
    QTest::keyClick(&f, Qt::Key_F5);
    EXPECT_EQ(ui.texts(), (QStringList{"Confirma o faturamento do pedido?\nCom isso será gerado o financeiro e movimentado o estoque.",
                                       "Deseja imprimir o pedido de venda?"}));
    // The password is asked again on the second try, since the first left nothing released, and
    // the serial picker comes after it.
    EXPECT_EQ(prompts.size(), 2);
    EXPECT_EQ(prompts.value(1), "seriais");
    // The picker was closed without a choice and the order is still billed, so choosing serials is
    // not a condition for the billing.
    EXPECT_FALSE(f.emEdicao());
    EXPECT_EQ(f.pedido().status(), "Faturado");
    QFile impresso(cupom);
    ASSERT_TRUE(impresso.open(QIODevice::ReadOnly));
    const QByteArray bytes = impresso.readAll();
    EXPECT_TRUE(bytes.contains("CUPOM NAO FISCAL")) << bytes.constData();
    EXPECT_TRUE(bytes.contains("000901")) << bytes.constData();
    // One stock movement and one boleto: the traces of the billing that the reversal has to
    // remove.
    EXPECT_EQ(conta(QStringLiteral("prodmov")), 1);
    EXPECT_EQ(conta(QStringLiteral("contasrec_boletos")), 1);

    ui.clear();
    ui.answer(ui::Answer::Yes);
    achar<QPushButton>(f, "bt_estornar")->click();
    EXPECT_EQ(ui.texts(), (QStringList{"Confirma o estorno do pedido selecionado?\nPedido nº: 000901", "Pedido estornado com sucesso!"}));
    EXPECT_EQ(ui.messages().last().title, "Sucesso");
    EXPECT_TRUE(achar<QLabel>(f, "lb_status_pedido")->isVisibleTo(&f));
    // Counts cannot be negative, so a sum of zero means both tables are empty.
    EXPECT_EQ(conta(QStringLiteral("prodmov")) + conta(QStringLiteral("contasrec")), 0);
    // The reversed order is kept with its new status and not deleted.
    EXPECT_EQ(conta(QStringLiteral("vendas where status = 'Estornado'")), 1);
}

// With no manager password set, a client over its limit and with overdue debts is billed on the
// empty answer; a typed text is wrong. A set password is compared as before (the test above).
TEST_F(VendasFormTest, WithNoManagerPasswordSetTheEmptyAnswerReleasesTheBilling)
{
    config(QStringLiteral("SENHAMASTER = ''"));
    exec("insert into grupofin (idgrupo, descricao, tipo, tipo2, empresa) values (102, 'Prazo', 'ES', 'Outros (a Prazo)', 1)");
    // One P1 costs 10,00, so a limit of 5 is passed by this order alone.
    exec("update clientes set limitecred = 5 where cod = '000010'");
    // A receivable of 1,00 due in the past gives the client an overdue debt, the reason for the
    // second password box.
    exec("insert into contasrec (idcontarec, empresa, idcliente, cliente, situacao, valor, datavencto) values"
         " (700, 1, '000010', 'MARIA', 'a Receber', 1, '2026-01-05')");
    DM->Transaction().commitRetaining();
    UiScript ui;
    Dialogos dlg;
    // One answer for the first try, which stops at the wrong text, and two empty ones for the
    // second try, which meets both the limit and the overdue debt.
    QStringList senhas{QStringLiteral("1234"), QString(), QString()};
    QStringList prompts;
    TVendasForm f;
    fatura_a_prazo(f, dlg, senhas, prompts);
    ui.clear();
    QTest::keyClick(&f, Qt::Key_F5);
    EXPECT_EQ(prompts, QStringList{QStringLiteral("LIMITE DE CRÉDITO ESTOURADO!")});
    EXPECT_EQ(ui.texts(), QStringList{"Senha Incorreta."});
    EXPECT_TRUE(f.emEdicao());
    EXPECT_EQ(conta(QStringLiteral("vendas where idvenda <> 900")), 0);

    prompts.clear();
    ui.clear();
    ui.answer(ui::Answer::Yes); // the confirmation
    QTest::keyClick(&f, Qt::Key_F5);
    // Both reasons are asked one after the other, the limit first; releasing one does not release
    // the other.
    EXPECT_EQ(prompts, (QStringList{QStringLiteral("LIMITE DE CRÉDITO ESTOURADO!"), QStringLiteral("O CLIENTE POSSUI DÉBITOS VENCIDOS!")}));
    EXPECT_EQ(ui.texts().value(0), "Confirma o faturamento do pedido?\nCom isso será gerado o financeiro e movimentado o estoque.");
    EXPECT_FALSE(f.emEdicao());
    EXPECT_EQ(conta(QStringLiteral("vendas where status = 'Faturado'")), 1);
    // Leaves out the old debt, number 700, so the one row counted is the receivable made by this
    // billing.
    EXPECT_EQ(conta(QStringLiteral("contasrec where idcontarec <> 700")), 1);
}

// The manager password as the settings keep it (its hash) releases the billing typed with its
// case; the same letters in another case are a wrong password, and nothing is written.
TEST_F(VendasFormTest, AManagerPasswordKeptAsItsHashReleasesTheBillingTypedWithItsCase)
{
    // The setting holds the hash and not the typed text, so the window has to hash the answer in
    // the same way to compare them.
    config(QStringLiteral("SENHAMASTER = '%1'").arg(hash_senha_gerente(QStringLiteral("G3r3nte"))));
    exec("insert into grupofin (idgrupo, descricao, tipo, tipo2, empresa) values (102, 'Prazo', 'ES', 'Outros (a Prazo)', 1)");
    // The order of 10,00 must pass the limit for the password to be asked at all.
    exec("update clientes set limitecred = 0.5 where cod = '000010'");
    DM->Transaction().commitRetaining();
    UiScript ui;
    Dialogos dlg;
    QStringList senhas{QStringLiteral("g3r3nte"), QStringLiteral("G3r3nte")};
    QStringList prompts;
    TVendasForm f;
    fatura_a_prazo(f, dlg, senhas, prompts);
    ui.clear();
    QTest::keyClick(&f, Qt::Key_F5);
    EXPECT_EQ(prompts, QStringList{QStringLiteral("LIMITE DE CRÉDITO ESTOURADO!")});
    EXPECT_EQ(ui.texts(), QStringList{"Senha Incorreta."});
    EXPECT_TRUE(f.emEdicao());
    EXPECT_EQ(conta(QStringLiteral("vendas where idvenda <> 900")), 0);

    ui.clear();
    ui.answer(ui::Answer::Yes); // the confirmation
    QTest::keyClick(&f, Qt::Key_F5);
    // An empty list shows that the second box did open and took the right answer; the billing did
    // not go through without asking.
    EXPECT_TRUE(senhas.isEmpty());
    EXPECT_FALSE(f.emEdicao());
    EXPECT_EQ(conta(QStringLiteral("vendas where status = 'Faturado'")), 1);
}

// The bad values through the window: the entry row refuses them as it adds, "Gravar [F5]" refuses
// a discount typed above the sub-total; nothing is written and everything typed stays.
TEST_F(VendasFormTest, TheEntryRowAndGravarRefuseBadValues)
{
    UiScript ui;
    TVendasForm f;
    novo_do_cliente(f);
    const struct
    {
        // A null price leaves the one that came with the product, so in that case the quantity is
        // the only bad figure.
        const char *qtde, *valor;
        QString aviso;
    } casos[] = {
        {"-3", nullptr, "Valor inválido em \"Qtde\": não pode ser menor que zero."},
        {"2", "-5", "Valor inválido em \"Unitário\": não pode ser menor que zero."},
        {"1000000000000000", nullptr, "Valor inválido em \"Qtde\": acima do limite de 9.223.372.036.854,77."},
    };
    for (const auto& c : casos) {
        ui.clear();
        auto* codigo = achar<QLineEdit>(f, "prod_codigo");
        codigo->setText(QStringLiteral("P3"));
        // The code is entered again for each case, because the refused row before it added no line
        // and its figures must be replaced.
        QTest::keyClick(codigo, Qt::Key_Return);
        digita(f, "prod_qtde", QString::fromLatin1(c.qtde));
        if (c.valor)
            digita(f, "prod_valor", QString::fromLatin1(c.valor));
        f.incluirProduto();
        EXPECT_EQ(ui.texts(), QStringList{c.aviso}) << c.qtde;
        // Checked in each case, as a line wrongly added would join with the next one.
        EXPECT_TRUE(f.pedido().produtos.empty()) << c.qtde;
    }
    entra(f, "P3", "2"); // 3,00
    // 5,00 on a sub-total of 3,00 is about 167 %, so the refusal comes from the percentage box and
    // not from the amount that was typed.
    digita(f, "TOTALDESC", QStringLiteral("5"));
    f.lancar();
    ui.clear();
    QTest::keyClick(&f, Qt::Key_F5);
    EXPECT_EQ(ui.texts(), QStringList{"Percentual inválido em \"Desconto %\": informe um valor de 0 a 100."});
    EXPECT_TRUE(f.emEdicao());
    EXPECT_EQ(linhas(f), QStringList{"P3 2 3"});
    // The count has no filter, so the one row is order 900 from the fixture.
    EXPECT_EQ(conta(QStringLiteral("vendas")), 1) << "only the other terminal's order";
}

// "1..5" typed by keys (a text the one reading refuses; "1." on the way is a valid 1) into each box
// of the entry row, then Ctrl+Enter, and into each typed total, left, then "Gravar [F5]": the
// refusal, the focus on the box, no line added, the totals as they were and nothing stored.
TEST_F(VendasFormTest, ARefusedFigureStopsIncluirAndGravarAtItsBox)
{
    UiScript ui;
    TVendasForm f;
    novo_do_cliente(f);
    // The focus is checked below, and QApplication::focusWidget gives a widget only for the active
    // window, so the window must really be open first.
    ASSERT_TRUE(abre(f));
    entra(f, "P3", "2");
    ASSERT_EQ(linhas(f), QStringList{"P3 2 3"});
    ui.clear();
    // Takes the contents of the tables and not only the row counts, so a value changed in an
    // existing row would show at the end too.
    const auto antes = conteudo_tabelas(DM->Database);
    // Checks the one message and the focus, then clears the messages so that the next box starts
    // with none.
    const auto recusou = [&](QWidget* caixa) {
        EXPECT_EQ(ui.texts(), QStringList{"Valor inválido, proceda a correção."});
        EXPECT_EQ(QApplication::focusWidget(), caixa);
        ui.clear();
    };
    for (const char* nome : {"prod_qtde", "prod_valor", "prod_descp", "prod_descv"}) {
        SCOPED_TRACE(nome);
        auto* codigo = achar<QLineEdit>(f, "prod_codigo");
        codigo->setFocus();
        codigo->setText(QStringLiteral("P3"));
        QTest::keyClick(codigo, Qt::Key_Return);
        auto* caixa = achar<ui::MoneyEdit>(f, nome);
        caixa->setFocus();
        caixa->selectAll();
        QTest::keyClicks(caixa, QStringLiteral("1..5"));
        QTest::keyClick(caixa, Qt::Key_Tab);
        // Sent from the note box and not from the refused one, so the focus seen afterwards was
        // put back by the refusal and did not just stay there.
        QTest::keyClick(achar<QLineEdit>(f, "prod_obs"), Qt::Key_Return, Qt::ControlModifier);
        recusou(caixa);
        EXPECT_EQ(linhas(f), QStringList{"P3 2 3"});
        // Empties the row, because the refused text would otherwise also stop the next box in the
        // list.
        achar<ui::LinhaEntrada>(f, "prod")->limpa();
    }
    auto* total = achar<ui::MoneyEdit>(f, "TOTALVENDA");
    for (const char* nome : {"TOTALDESCP", "TOTALDESC", "TOTALACRP", "TOTALACR", "TOTALFRETE"}) {
        SCOPED_TRACE(nome);
        auto* caixa = achar<ui::MoneyEdit>(f, nome);
        // Kept so that the box can be given back its first figure at the end of its turn.
        const QString mostrado = caixa->text();
        caixa->setFocus();
        caixa->selectAll();
        QTest::keyClicks(caixa, QStringLiteral("1."));
        // The total while the box holds a valid 1. For the freight it is 3,00 + 1,00 = 4,00, and
        // the refused text that follows must leave it there.
        const QString comUm = total->text();
        QTest::keyClicks(caixa, QStringLiteral(".5"));
        QTest::keyClick(caixa, Qt::Key_Tab);
        EXPECT_EQ(caixa->text(), QStringLiteral("1..5")) << "left, it stays as typed, never 0,00";
        EXPECT_EQ(total->text(), comUm) << "the total as the last figure read left it";
        QTest::keyClick(&f, Qt::Key_F5);
        recusou(caixa);
        EXPECT_TRUE(f.emEdicao());
        // Typing the first figure back undoes the 1 that the order had taken. Each box therefore
        // starts from the same total, and the 3,00 checked after the loop still holds.
        caixa->selectAll();
        QTest::keyClicks(caixa, mostrado);
    }
    EXPECT_EQ(total->text(), QStringLiteral("3,00"));
    EXPECT_EQ(diferencas_conteudo(antes, conteudo_tabelas(DM->Database)), QStringList{});
}

// "Frete" left refused ("1..5"), then "Acréscimo R$" typed by keys: its figure reaches the order and
// the total at once and stays once left; "Frete" mended, both are in the total and in the row stored.
TEST_F(VendasFormTest, AFigureTypedBesideARefusedBoxReachesTheOrderAndItsTotal)
{
    UiScript ui;
    TVendasForm f;
    novo_do_cliente(f);
    ASSERT_TRUE(abre(f));
    entra(f, "P3", "2"); // 3,00
    auto* frete = achar<ui::MoneyEdit>(f, "TOTALFRETE");
    auto* acrescimo = achar<ui::MoneyEdit>(f, "TOTALACR");
    auto* total = achar<ui::MoneyEdit>(f, "TOTALVENDA");
    const auto tecla = [](ui::MoneyEdit* caixa, const char* texto) {
        caixa->setFocus();
        caixa->selectAll();
        QTest::keyClicks(caixa, QString::fromLatin1(texto));
    };
    // The freight stays at the 1 read on the way, so until it is mended the total counts 1,00 for
    // it.
    tecla(frete, "1..5"); // "1." on the way is a valid 1
    QTest::keyClick(frete, Qt::Key_Tab);
    tecla(acrescimo, "5");
    EXPECT_EQ(f.pedido().totais.acr, Decimal(5));
    // 3,00 of lines, 1,00 of freight and 5,00 of surcharge: the refused box beside it does not
    // hold up the new figure.
    EXPECT_EQ(total->text(), QStringLiteral("9,00"));
    QTest::keyClick(acrescimo, Qt::Key_Tab);
    EXPECT_EQ(acrescimo->text(), QStringLiteral("5,00")) << "left, the figure typed, never 0,00";
    // Leaving the second box must not rewrite the first, whose refused text has to stay for the
    // user to mend.
    EXPECT_EQ(frete->text(), QStringLiteral("1..5"));
    EXPECT_EQ(total->text(), QStringLiteral("9,00"));
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join('|').toStdString();

    tecla(frete, "2");
    QTest::keyClick(frete, Qt::Key_Tab);
    EXPECT_EQ(acrescimo->text(), QStringLiteral("5,00"));
    // Now 3,00 + 2,00 + 5,00: the mended freight replaces the 1 and is not added to it.
    EXPECT_EQ(total->text(), QStringLiteral("10,00"));
    f.lancar();
    QTest::keyClick(&f, Qt::Key_F5);
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join('|').toStdString();
    ASSERT_FALSE(f.emEdicao());
    auto outro = segundoTerminal();
    // Reads one column of the saved order from another connection. The column name goes straight
    // into the statement, so it is meant for the literals below.
    const auto guardado = [&](const char* coluna) {
        return db::scalar(*outro, QStringLiteral("select %1 from vendas where idvenda <> 900").arg(QLatin1String(coluna))).toDouble();
    };
    EXPECT_EQ(guardado("totalacr"), 5);
    EXPECT_EQ(guardado("totalfrete"), 2);
    EXPECT_EQ(guardado("totalvenda"), 10);
}

// Typed by keys and left by Tab, a quantity "0.250" is a quarter and a price "12.36" twelve reais
// and thirty-six: the row, the line added and the row stored hold what the boxes showed.
TEST_F(VendasFormTest, ALineTypedByKeysIsAddedAndStoredAsTheBoxesShowedIt)
{
    UiScript ui;
    TVendasForm f;
    novo_do_cliente(f);
    ASSERT_TRUE(abre(f));
    auto* codigo = achar<QLineEdit>(f, "prod_codigo");
    codigo->setFocus();
    codigo->setText(QStringLiteral("P3"));
    QTest::keyClick(codigo, Qt::Key_Return);
    auto* qtde = achar<ui::MoneyEdit>(f, "prod_qtde");
    auto* valor = achar<ui::MoneyEdit>(f, "prod_valor");
    // Tab after each figure makes the box finish its reading and show it in its own form, which is
    // what the next checks compare.
    for (auto [caixa, texto] : {std::pair{qtde, "0.250"}, {valor, "12.36"}}) {
        caixa->setFocus();
        caixa->selectAll();
        QTest::keyClicks(caixa, QString::fromLatin1(texto));
        QTest::keyClick(caixa, Qt::Key_Tab);
    }
    // The typed point is taken as the decimal mark and shown as a comma, with three decimals for
    // the quantity and two for the price.
    EXPECT_EQ(qtde->text(), "0,250");
    EXPECT_EQ(valor->text(), "12,36");
    // 0,250 × 12,36 is exactly 3,09, so no rounding can hide a figure that was read wrongly.
    EXPECT_EQ(achar<ui::MoneyEdit>(f, "prod_total")->text(), "3,09");
    // Ctrl+Enter adds the line from the price box, without going through the rest of the row.
    QTest::keyClick(valor, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(linhas(f), QStringList{"P3 0,25 3,09"}) << ui.texts().join('|').toStdString();
    f.lancar();
    QTest::keyClick(&f, Qt::Key_F5);
    ASSERT_FALSE(f.emEdicao()) << ui.texts().join('|').toStdString();
    auto outro = segundoTerminal();
    db::Query q(*outro, QStringLiteral("select qtde, valorprod, valortotal from ivendas where idivenda <> 900"));
    q.open();
    // Compares the three stored columns with the figures typed. A quantity read as 250 or a price
    // read as 1236 would show here even if the screen looked right.
    EXPECT_EQ(q.row(), (db::Row{0.25, 12.36, 3.09}));
}

// "Lançar [F6]" over a total its term cannot split says why and leaves the plan as it was.
TEST_F(VendasFormTest, LancarTellsWhyATotalTooSmallForItsTermGetsNoPlan)
{
    exec("insert into codpagto (idcondpagto, codigo, descricao, especie, empresa, qtdeparc, vencinicial, intdias, pentrada,"
         " descaplicar, acraplicar) values (51, '10', '10 vezes', 'Dinheiro', 1, 10, 30, 30, 0, 0, 0)");
    // Committed before the window is built, so that the term is there when the list of terms is
    // searched.
    DM->Transaction().commitRetaining();
    UiScript ui;
    TVendasForm f;
    novo_do_cliente(f);
    auto* codigo = achar<QLineEdit>(f, "prod_codigo");
    codigo->setText(QStringLiteral("P3"));
    QTest::keyClick(codigo, Qt::Key_Return);
    // The quantity is not typed: the row starts at 1, so the order is worth 0,35, the smallest
    // total in this test file's words for ten instalments.
    digita(f, "prod_valor", QStringLiteral("0,35"));
    f.incluirProduto();
    auto* termo = achar<QComboBox>(f, "CONDPAGTO");
    const int i = termo->findText(QStringLiteral("10 vezes"));
    // A term missing from the list would give -1, and choosing that index would clear the box
    // instead of picking a term.
    ASSERT_GE(i, 0);
    termo->setCurrentIndex(i);
    Q_EMIT termo->activated(i);
    ui.clear();
    f.lancar();
    EXPECT_EQ(ui.texts(), QStringList{"Não é possível dividir R$ 0,35 em 10 parcelas: a última ficaria com R$ -0,01."
                                      " Diminua a quantidade de parcelas."});
    // The order had no plan before, so it must still have none: no part of the ten instalments may
    // be left in it.
    EXPECT_TRUE(f.pedido().plano.empty());
    EXPECT_TRUE(f.emEdicao());
}

// "Estornar" on a billed order an exchange stands on: the refusal shown before the question,
// the order and its rows as they were.
TEST_F(VendasFormTest, ReversalOfAnOrderAnExchangeStandsOnIsRefusedBeforeTheQuestion)
{
    // Written straight into the tables because only the stored state matters here: a billed order,
    // its receivable and the exchange that names it by number.
    exec("insert into vendas (idvenda, empresa, nvenda, status, nomecli) values (901, 1, '000901', 'Faturado', 'MARIA')");
    exec("insert into contasrec (idcontarec, empresa, idvenda, valor, situacao, idcrediario) values (1, 1, 901, 30, 'a Receber', 0)");
    exec("insert into troca (idtroca, empresa, ntroca, nvenda) values (1, 1, '000004', '000901')");
    DM->Transaction().commitRetaining();
    UiScript ui;
    TVendasForm f;
    f.show();
    f.localizar(QStringLiteral("901"));
    ui.clear();
    achar<QPushButton>(f, "bt_estornar")->click();
    // A single message: the question that confirms a reversal was not asked, so there was nothing
    // for the user to say yes to.
    EXPECT_EQ(ui.texts(), QStringList{"Não é possível estornar o pedido 000901: há troca lançada sobre ele (troca nº 000004).\n"
                                      "A troca continua valendo; para devolver o restante das mercadorias, use \"Troca / Devolução\"."});
    EXPECT_EQ(ui.messages().last().title, "ATENÇÃO");
    // One order still billed plus one receivable still there make the 2.
    EXPECT_EQ(conta(QStringLiteral("vendas where status = 'Faturado'")) + conta(QStringLiteral("contasrec")), 2);
}

// "Estornar" on a billed order whose receivable was renegotiated: the refusal asks to undo the
// renegotiation before the reversal's own question; "Sim" puts the receivable back, the order is
// reversed with it, and no row of the renegotiation is left.
TEST_F(VendasFormTest, ReversalOfARenegotiatedOrderUndoesTheRenegotiationByItsQuestion)
{
    exec("insert into vendas (idvenda, empresa, nvenda, status, nomecli) values (901, 1, '000901', 'Faturado', 'MARIA')");
    // Receivable 50 has the date, instalment, value and client that the question repeats below, so
    // these fields and the expected text must be changed together.
    exec("insert into contasrec (idcontarec, empresa, idvenda, valor, situacao, idcrediario, parcela, datavencto, nomeconta, cliente)"
         " values (50, 1, 901, 30, 'a Receber', 0, '01/01', '2027-04-10', 'Venda 000901', 'MARIA')");
    reparcela::Renegociacao r;
    r.substituidas = {50};
    // 30,00 in two instalments from 10/05/2027, 30 days apart: the second falls on 09/06/2027,
    // because May has 31 days.
    r.plano = reparcela::simula(money::Centavos(3000), 2, QDate(2027, 5, 10), 30);
    r.idcliente = QStringLiteral("0010");
    r.cliente = QStringLiteral("MARIA");
    r.empresa = 1;
    // An empty text means that the renegotiation went through. Without it there would be nothing
    // to undo and the test would prove nothing.
    ASSERT_EQ(reparcela::confirma(DM->Database, r, QDate(2027, 4, 1)), QString());
    DM->Transaction().commitRetaining();
    UiScript ui;
    TVendasForm f;
    f.show();
    f.localizar(QStringLiteral("901"));
    ui.clear();
    achar<QPushButton>(f, "bt_estornar")->click();
    const QStringList t = ui.texts();
    // Three messages in a fixed order: the offer to undo, the reversal's own question and the
    // success. The size is asserted because they are read by position.
    ASSERT_EQ(t.size(), 3) << t.join(QStringLiteral("\n---\n")).toStdString();
    EXPECT_EQ(t[0], QStringLiteral("Não é possível estornar o pedido 000901: suas contas a receber foram reparceladas e a dívida está agora nas "
                                   "contas do reparcelamento nº 1 (parcela 01/02, vencimento 10/05/2027), nº 2 (parcela 02/02, vencimento "
                                   "09/06/2027).\nDesfazer o reparcelamento? As contas do reparcelamento nº 1, nº 2 serão excluídas e voltarão "
                                   "as contas que ele substituiu: nº 50 (pedido 000901, parcela 01/01, vencimento 10/04/2027, R$ 30,00, "
                                   "cliente MARIA)."));
    // The refusal comes with Yes and No buttons, so here it is a choice, unlike the plain refusal
    // given for an exchange.
    EXPECT_EQ(ui.messages().first().buttons, ui::Buttons::YesNo);
    EXPECT_TRUE(t[1].startsWith(QStringLiteral("Confirma o estorno do pedido selecionado?"))) << t[1].toStdString();
    EXPECT_EQ(t[2], QStringLiteral("Pedido estornado com sucesso!"));
    EXPECT_EQ(conta(QStringLiteral("vendas where status = 'Estornado'")), 1);
    // The sum is zero only if the three tables are empty: the receivable put back left with the
    // reversal, and no copy or link of the renegotiation stayed behind.
    EXPECT_EQ(conta(QStringLiteral("contasrec")) + conta(QStringLiteral("contasrec_reparc_copias")) + conta(QStringLiteral("contasrec_reparc_novas")), 0);
}
