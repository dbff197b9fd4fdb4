// A clerk's day on the demonstration database with the keyboard alone: every control is reached
// by Tab (or Ctrl+Tab out of a grid), every value typed, every action a key; nothing is clicked.

#include "apps/common/NovoBanco.h"
#include "core/DM.h"
#include "finance/baixas/BaixaForm.h"
#include "finance/caixa/CadIContaForm.h"
#include "finance/listas/ListaContas.h"
#include "platform/db/Query.h"
#include "platform/ini/IniFile.h"
#include "quotes/consignacao/CadConsignacaoForm.h"
#include "quotes/consignacao/consignacao.h"
#include "quotes/orcamentos/CadOrcamentoForm.h"
#include "quotes/orcamentos/conversao.h"
#include "sales/pedidos/VendasForm.h"
#include "sales/pedidos/pedidos.h"
#include "sales/prevendas/PreVendaForm.h"
#include "sales/prevendas/prevendas.h"
#include "service_orders/editor/CadOSForm.h"
#include "service_orders/lista/FrameOS.h"
#include "service_orders/os/ordens.h"
#include "stock/compras/ComprasForm.h"
#include "stock/compras/FrameCompras.h"
#include "stock/compras/compras.h"
#include "tests/support/Controles.h"
#include "tests/support/DbFixture.h"
#include "tests/support/Dialogos.h"
#include "tests/support/UiScript.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>

namespace {

QWidget* foco() { return QApplication::focusWidget(); }
// where a key goes: the control with the focus, or the window before any has it
QWidget* alvo() { return foco() ? foco() : QApplication::activeWindow(); }

void tecla(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    ASSERT_NE(alvo(), nullptr);
    QTest::keyClick(alvo(), k, m);
}

void escreve(const QString& t)
{
    ASSERT_NE(foco(), nullptr);
    QTest::keyClick(foco(), Qt::Key_A, Qt::ControlModifier); // what the box held goes
    QTest::keyClicks(foco(), t);
}

bool dentro(const QWidget* w, const QString& nome)
{
    for (; w; w = w->parentWidget())
        if (w->objectName() == nome)
            return true;
    return false;
}

// Tab (Ctrl+Tab out of a grid) until the control named `nome` has the focus; a control Tab never
// reaches fails the test.
void vai(const QString& nome)
{
    QStringList visto;
    for (int i = 0; i < 150 && !dentro(foco(), nome); ++i) {
        visto << (foco() ? foco()->objectName() + u':' + QString::fromLatin1(foco()->metaObject()->className()) : QStringLiteral("-"));
        const bool grade = qobject_cast<QAbstractItemView*>(foco());
        ASSERT_NE(alvo(), nullptr);
        QTest::keyClick(alvo(), Qt::Key_Tab, grade ? Qt::ControlModifier : Qt::NoModifier);
    }
    ASSERT_TRUE(dentro(foco(), nome)) << "Tab never reaches " << nome.toStdString() << visto.mid(0, 40).join(u' ').toStdString();
}

QString texto(const QString& sql)
{
    db::Query q(DM->Database, sql);
    QStringList linhas;
    for (q.open(); !q.eof(); q.next()) {
        QStringList c;
        for (int i = 0; i < q.columns().size(); ++i)
            c << q.value(i).toString();
        linhas << c.join(u'|');
    }
    return linhas.join(u'\n');
}

class DiaTecladoTest : public DmTest
{
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        cria_demonstracao(DM->Database);
        DM->abre_empresa(1);
        // what the program's start wires: the documents an order imports
        prevendas::registra_repasse();
        orcamentos::registra_repasse();
        os::registra_repasse();
    }
};

} // namespace

TEST_F(DiaTecladoTest, SalesOrderFromNovoToBilledAndPrintedAndAQuoteIntoAnOrder)
{
    // the order is printed at once as a coupon into a file
    db::execute(DM->Database, QStringLiteral("update config set v_impdireto = 'S', v_impdireto_mod = 'Cupom', v_mod_cupomcol = 40"
                                             " where empresa = 1"));
    DM->Transaction().commitRetaining();
    DM->abre_empresa(1);
    const QString cupom = pasta() + QStringLiteral("/cupom.prn");
    ini::IniFile::setValue(pasta() + QStringLiteral("/config.ini"), QStringLiteral("geral"), QStringLiteral("portaimp"), cupom);
    UiScript caixas;
    Dialogos dialogos;

    TVendasForm f;
    ASSERT_TRUE(abre(f));
    tecla(Qt::Key_F4);
    ASSERT_TRUE(f.emEdicao());
    // the client by its code without zeros, resolved by Tab
    vai(QStringLiteral("cliente_codigo"));
    escreve(QStringLiteral("2"));
    tecla(Qt::Key_Tab);
    EXPECT_EQ(achar<QLineEdit>(f, "cliente_nome")->text(), QStringLiteral("MARIA APARECIDA SOUZA"));
    vai(QStringLiteral("STATUS"));
    for (int i = 0; i < 5 && achar<QComboBox>(f, "STATUS")->currentText() != QStringLiteral("Faturado"); ++i)
        tecla(Qt::Key_Up);
    EXPECT_EQ(achar<QComboBox>(f, "STATUS")->currentText(), QStringLiteral("Faturado"));
    // an unknown product is said every time, retyped and left by Tab or not; the code stays to
    // be mended; a known one resolves by Tab
    vai(QStringLiteral("prod_codigo"));
    escreve(QStringLiteral("99"));
    tecla(Qt::Key_Return);
    EXPECT_EQ(caixas.texts(), QStringList{QStringLiteral("Registro não localizado!")});
    EXPECT_EQ(achar<QLineEdit>(f, "prod_codigo")->selectedText(), QStringLiteral("99")) << "what is typed next replaces it";
    for (int vez = 2; vez <= 3; ++vez) {
        escreve(QStringLiteral("99"));
        tecla(Qt::Key_Tab);
        EXPECT_EQ(caixas.texts(), QStringList(vez, QStringLiteral("Registro não localizado!")));
        ASSERT_TRUE(dentro(foco(), QStringLiteral("prod_codigo")));
        EXPECT_EQ(achar<QLineEdit>(f, "prod_codigo")->selectedText(), QStringLiteral("99"));
    }
    // mended by typing over it
    caixas.clear();
    QTest::keyClicks(foco(), QStringLiteral("2"));
    EXPECT_EQ(achar<QLineEdit>(f, "prod_codigo")->text(), QStringLiteral("2"));
    tecla(Qt::Key_Tab);
    EXPECT_EQ(achar<QComboBox>(f, "prod_descricao")->currentText(), QStringLiteral("MOUSE ÓPTICO USB"));
    vai(QStringLiteral("prod_qtde"));
    escreve(QStringLiteral("2"));
    tecla(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_EQ(f.pedido().produtos.size(), 1u);
    // the billing page: an unknown term is said and its code stays selected in its box, where
    // "Lançar" lays nothing out; then the term by its code without zeros, and "Lançar"
    tecla(Qt::Key_F6);
    vai(QStringLiteral("CONDPAGTOCOD"));
    caixas.clear();
    escreve(QStringLiteral("9"));
    tecla(Qt::Key_Tab);
    EXPECT_EQ(caixas.texts(), QStringList{QStringLiteral("Registro não localizado!")});
    ASSERT_TRUE(dentro(foco(), QStringLiteral("CONDPAGTOCOD")));
    EXPECT_EQ(achar<QLineEdit>(f, "CONDPAGTOCOD")->selectedText(), QStringLiteral("9"));
    tecla(Qt::Key_F6);
    EXPECT_TRUE(f.pedido().plano.empty());
    EXPECT_EQ(caixas.texts().size(), 1);
    // Shift+Tab goes back to "Espécie" past the code already said unknown
    vai(QStringLiteral("CONDPAGTOCOD"));
    tecla(Qt::Key_Backtab);
    EXPECT_TRUE(dentro(foco(), QStringLiteral("FORMAPAGTO"))) << (foco() ? foco()->objectName().toStdString() : std::string("-"));
    EXPECT_EQ(caixas.texts().size(), 1);
    caixas.clear();
    vai(QStringLiteral("CONDPAGTOCOD"));
    QTest::keyClicks(foco(), QStringLiteral("1"));
    tecla(Qt::Key_Tab);
    EXPECT_EQ(achar<QComboBox>(f, "CONDPAGTO")->currentText(), QStringLiteral("À Vista"));
    tecla(Qt::Key_F6);
    ASSERT_EQ(f.pedido().plano.size(), 1u);
    caixas.clear();
    caixas.answer(ui::Answer::Yes); // billing confirmed
    caixas.answer(ui::Answer::Yes); // and printed
    tecla(Qt::Key_F5);
    EXPECT_EQ(caixas.texts(), (QStringList{"Confirma o faturamento do pedido?\nCom isso será gerado o financeiro e movimentado o estoque.",
                                           "Deseja imprimir o pedido de venda?"}));
    EXPECT_FALSE(f.emEdicao());
    EXPECT_EQ(texto(QStringLiteral("select status, idcliente, totalvenda, formapagto, condpagto from vendas")),
              QStringLiteral("Faturado|0002|50|Dinheiro|À Vista"));
    QFile impresso(cupom);
    ASSERT_TRUE(impresso.open(QIODevice::ReadOnly));
    EXPECT_TRUE(impresso.readAll().contains("MOUSE")) << "printed";
    // browsing, the saved order's buttons are reached by Tab out of its line grid
    vai(QStringLiteral("bt_imprimir"));
    vai(QStringLiteral("bt_editar"));

    // a quote typed with the keyboard, its client by Tab
    caixas.clear();
    {
        TCadOrcamentoForm o;
        o.novo();
        ASSERT_TRUE(abre(o));
        vai(QStringLiteral("IDCLIENTE"));
        escreve(QStringLiteral("1"));
        tecla(Qt::Key_Tab);
        EXPECT_EQ(achar<QLineEdit>(o, "NOMECLI")->text(), QStringLiteral("PADARIA BOM PÃO LTDA"));
        vai(QStringLiteral("prod_codigo"));
        escreve(QStringLiteral("3"));
        tecla(Qt::Key_Tab);
        vai(QStringLiteral("prod_qtde"));
        escreve(QStringLiteral("1"));
        tecla(Qt::Key_Return, Qt::ControlModifier);
        ASSERT_EQ(o.orcamento().produtos.size(), 1u);
        vai(QStringLiteral("bt_gravar"));
        tecla(Qt::Key_Return);
        EXPECT_FALSE(o.isVisible());
    }
    EXPECT_EQ(caixas.texts(), QStringList{});
    ASSERT_TRUE(abre(f)); // the order's window active again, as the quote's closes
    // into an order by its number without zeros; the order takes the payment a new one takes
    vai(QStringLiteral("cb_importar"));
    tecla(Qt::Key_Down);
    EXPECT_EQ(achar<QComboBox>(f, "cb_importar")->currentText(), QStringLiteral("Orçamento"));
    vai(QStringLiteral("ed_importar"));
    escreve(QStringLiteral("1"));
    caixas.answer(ui::Answer::No); // the quote's status stays
    tecla(Qt::Key_Return);
    ASSERT_TRUE(f.emEdicao()) << caixas.texts().join(u'|').toStdString() << " / "
                              << (foco() ? foco()->objectName().toStdString() : std::string("-")) << " / "
                              << texto(QStringLiteral("select norcamento, idcliente from orcamento")).toStdString();
    EXPECT_EQ(f.pedido().texto("IDCLIENTE"), QStringLiteral("0001"));
    EXPECT_EQ(f.pedido().texto("FORMAPAGTO"), QStringLiteral("Dinheiro"));
    EXPECT_EQ(f.pedido().texto("CONDPAGTO"), QStringLiteral("À Vista"));
    tecla(Qt::Key_F6);
    tecla(Qt::Key_F6);
    EXPECT_EQ(f.pedido().plano.size(), 1u) << "Lançar lays the plan out";
    caixas.clear();
    tecla(Qt::Key_F5);
    EXPECT_FALSE(f.emEdicao()) << caixas.texts().join(u'\n').toStdString();
    EXPECT_EQ(texto(QStringLiteral("select count(*) from vendas where idcliente = '0001' and formapagto = 'Dinheiro'")), QStringLiteral("1"));
}

TEST_F(DiaTecladoTest, PreSaleTicketTypedAndImportedIntoASalesOrder)
{
    UiScript caixas;
    QString numero;
    {
        TPreVendaForm p;
        ASSERT_TRUE(abre(p));
        tecla(Qt::Key_F5);
        ASSERT_TRUE(p.emEdicao());
        vai(QStringLiteral("cliente_codigo"));
        escreve(QStringLiteral("2"));
        tecla(Qt::Key_Tab);
        EXPECT_EQ(achar<QLineEdit>(p, "cliente_nome")->text(), QStringLiteral("MARIA APARECIDA SOUZA"));
        vai(QStringLiteral("prod_codigo"));
        escreve(QStringLiteral("2"));
        tecla(Qt::Key_Tab);
        EXPECT_EQ(achar<QComboBox>(p, "prod_descricao")->currentText(), QStringLiteral("MOUSE ÓPTICO USB"));
        vai(QStringLiteral("prod_qtde"));
        escreve(QStringLiteral("3"));
        tecla(Qt::Key_Return, Qt::ControlModifier);
        vai(QStringLiteral("bt_gravar"));
        tecla(Qt::Key_Return);
        ASSERT_FALSE(p.emEdicao()) << caixas.texts().join(u'|').toStdString();
        // browsing a saved ticket, nothing adds a product to it; a new product may still be registered
        for (const char* nome : {"ed_codbarras", "prod_codigo"})
            EXPECT_FALSE(achar<QWidget>(p, nome)->isEnabled()) << nome;
        EXPECT_TRUE(achar<QWidget>(p, "bt_prod_cadastrar")->isEnabled());
        numero = achar<QLabel>(p, "CODIGO")->text();
    }
    EXPECT_EQ(caixas.texts(), QStringList{QStringLiteral("Confirma o cadastro/edição da pré-venda?")});
    ASSERT_FALSE(numero.isEmpty());
    caixas.clear();

    // the order imports it by its number and Enter; the ticket is then closed
    TVendasForm f;
    ASSERT_TRUE(abre(f));
    vai(QStringLiteral("cb_importar"));
    EXPECT_EQ(achar<QComboBox>(f, "cb_importar")->currentText(), QStringLiteral("Pré-venda"));
    vai(QStringLiteral("ed_importar"));
    escreve(numero);
    caixas.answer(ui::Answer::Yes);
    tecla(Qt::Key_Return);
    ASSERT_TRUE(f.emEdicao()) << caixas.texts().join(u'|').toStdString();
    EXPECT_EQ(f.pedido().texto("IDCLIENTE"), QStringLiteral("0002"));
    ASSERT_EQ(f.pedido().produtos.size(), 1u);
    EXPECT_EQ(texto(QStringLiteral("select status from prevenda")), QStringLiteral("Concluído"));
    // the ticket carries no payment term: the clerk types it on the billing page
    tecla(Qt::Key_F6);
    vai(QStringLiteral("CONDPAGTOCOD"));
    escreve(QStringLiteral("1"));
    tecla(Qt::Key_Tab);
    tecla(Qt::Key_F6);
    EXPECT_EQ(f.pedido().plano.size(), 1u);
    caixas.clear();
    tecla(Qt::Key_F5);
    EXPECT_FALSE(f.emEdicao()) << caixas.texts().join(u'\n').toStdString();
    EXPECT_EQ(texto(QStringLiteral("select idcliente, totalvenda, formapagto, condpagto from vendas")), QStringLiteral("0002|75|Dinheiro|À Vista"));
}

TEST_F(DiaTecladoTest, ReceivableOfAnOrderOnCreditSettledByEnter)
{
    UiScript caixas;
    Dialogos dialogos;
    {
        // an order on the "30/60/90" term makes three receivables
        TVendasForm f;
        ASSERT_TRUE(abre(f));
        tecla(Qt::Key_F4);
        vai(QStringLiteral("cliente_codigo"));
        escreve(QStringLiteral("2"));
        tecla(Qt::Key_Tab);
        vai(QStringLiteral("STATUS"));
        for (int i = 0; i < 5 && achar<QComboBox>(f, "STATUS")->currentText() != QStringLiteral("Faturado"); ++i)
            tecla(Qt::Key_Up);
        vai(QStringLiteral("prod_codigo"));
        escreve(QStringLiteral("2"));
        tecla(Qt::Key_Tab);
        vai(QStringLiteral("prod_qtde"));
        escreve(QStringLiteral("3"));
        tecla(Qt::Key_Return, Qt::ControlModifier);
        tecla(Qt::Key_F6);
        vai(QStringLiteral("FORMAPAGTO"));
        QTest::keyClicks(foco(), QStringLiteral("Bol"));
        EXPECT_EQ(achar<QComboBox>(f, "FORMAPAGTO")->currentText(), QStringLiteral("Boleto"));
        vai(QStringLiteral("CONDPAGTOCOD"));
        escreve(QStringLiteral("2"));
        tecla(Qt::Key_Tab);
        tecla(Qt::Key_F6);
        ASSERT_EQ(f.pedido().plano.size(), 3u);
        caixas.answer(ui::Answer::Yes); // billing confirmed
        tecla(Qt::Key_F5);
        ASSERT_FALSE(f.emEdicao()) << caixas.texts().join(u'\n').toStdString();
        EXPECT_EQ(caixas.texts().size(), 1) << caixas.texts().join(u'\n').toStdString();
    }
    EXPECT_EQ(texto(QStringLiteral("select count(*), sum(valor) from contasrec where situacao = 'a Receber'")), QStringLiteral("3|75"));

    // the list by Enter on "Pesquisar", Tab out of its grid to "Baixa / Estorno", Enter
    caixas.clear();
    TFrameRec lista;
    ASSERT_TRUE(abre(lista));
    vai(QStringLiteral("bt_pesquisar"));
    tecla(Qt::Key_Return);
    ASSERT_EQ(lista.linhas(), 3) << caixas.texts().join(u'|').toStdString();
    int baixas = 0;
    dialogos.quando<BaixaForm>([&](BaixaForm& b) {
        ++baixas;
        EXPECT_EQ(achar<QLineEdit>(b, "recebido")->text(), achar<QLineEdit>(b, "devido")->text());
        // the whole instalment received: Tab to "Confirmar Recebimento" and Enter
        vai(QStringLiteral("bt_confirmar"));
        caixas.answer(ui::Answer::Yes);
        tecla(Qt::Key_Return);
        EXPECT_FALSE(b.isVisible()) << caixas.texts().join(u'\n').toStdString();
    }, Dialogos::Janela::Ativa);
    vai(QStringLiteral("bt_baixa"));
    tecla(Qt::Key_Return);
    EXPECT_EQ(baixas, 1);
    EXPECT_EQ(texto(QStringLiteral("select situacao, count(*) from contasrec group by situacao order by situacao")),
              QStringLiteral("a Receber|2\nRecebida|1"));
}

TEST_F(DiaTecladoTest, ConsignmentLentAndPartReturnedByTheKeyboard)
{
    UiScript caixas;
    const QString estoque = texto(QStringLiteral("select qtdedisp from produtos where nprod = '000002'"));
    QVariant id;
    {
        TCadConsignacaoForm f;
        f.abre(consignacao::nova(DM->empresa(), pedidos::ConfigPedido::atual().tabela_venda, QDate::currentDate()));
        ASSERT_TRUE(abre(f));
        vai(QStringLiteral("cliente_codigo"));
        escreve(QStringLiteral("2"));
        tecla(Qt::Key_Tab);
        EXPECT_EQ(achar<QLineEdit>(f, "cliente_nome")->text(), QStringLiteral("MARIA APARECIDA SOUZA"));
        vai(QStringLiteral("prod_codigo"));
        escreve(QStringLiteral("2"));
        tecla(Qt::Key_Tab);
        vai(QStringLiteral("prod_qtde"));
        escreve(QStringLiteral("5"));
        tecla(Qt::Key_Return, Qt::ControlModifier);
        ASSERT_EQ(f.consignacao().linhas.size(), 1u);
        // lent: "[Remessa/Saída]" by Tab and Enter
        vai(QStringLiteral("bt_retorno"));
        tecla(Qt::Key_Return);
        EXPECT_FALSE(f.isVisible()) << caixas.texts().join(u'|').toStdString();
        id = f.consignacao().idconsig;
    }
    EXPECT_EQ(texto(QStringLiteral("select status, idcliente, totalremessa from vendas_consig")), QStringLiteral("Remessa|0002|125"));
    EXPECT_EQ(texto(QStringLiteral("select qtdedisp + 5 from produtos where nprod = '000002'")), estoque);

    {
        auto lida = consignacao::le_consignacao(DM->Database, id);
        ASSERT_TRUE(lida);
        TCadConsignacaoForm f;
        f.abre(*lida);
        ASSERT_TRUE(abre(f));
        // the return page by its tab and the arrow key; the line by its code
        vai(QStringLiteral("qt_tabwidget_tabbar"));
        tecla(Qt::Key_Right);
        EXPECT_EQ(achar<QTabWidget>(f, "abas")->currentIndex(), 1);
        vai(QStringLiteral("sEdit2"));
        escreve(QStringLiteral("000002"));
        tecla(Qt::Key_Return);
        vai(QStringLiteral("bt_alt_imp"));
        tecla(Qt::Key_Return);
        ASSERT_TRUE(dentro(foco(), QStringLiteral("DBAdvEdit2")));
        escreve(QStringLiteral("2"));
        // Enter on the focused "✔" confirms the returned quantity
        vai(QStringLiteral("bt_grava_imp"));
        tecla(Qt::Key_Return);
        EXPECT_EQ(f.consignacao().totalvenda ? f.consignacao().totalvenda->texto(2) : QString(), QStringLiteral("75,00"));
        vai(QStringLiteral("bt_fechado"));
        tecla(Qt::Key_Return);
        EXPECT_FALSE(f.isVisible()) << caixas.texts().join(u'|').toStdString();
    }
    EXPECT_EQ(caixas.texts(), QStringList{});
    EXPECT_EQ(texto(QStringLiteral("select status, totalvenda from vendas_consig")), QStringLiteral("Retorno|75"));
    EXPECT_EQ(texto(QStringLiteral("select qtdedisp + 3 from produtos where nprod = '000002'")), estoque) << "the two returned are back";
}

TEST_F(DiaTecladoTest, PurchaseTypedByTabKeepsItsWorkFromEscAndIsDelivered)
{
    UiScript caixas;
    TComprasForm f;
    f.abre(compras::nova_compra(QDate::currentDate()));
    ASSERT_TRUE(abre(f));
    // the supplier comes right after the order's date, by its code without zeros
    vai(QStringLiteral("DATAPEDIDO"));
    vai(QStringLiteral("fornecedor_codigo"));
    escreve(QStringLiteral("1"));
    tecla(Qt::Key_Tab);
    EXPECT_EQ(achar<QLineEdit>(f, "fornecedor_nome")->text(), QStringLiteral("DISTRIBUIDORA INFORMÁTICA PAULISTA LTDA"));
    // Esc keeps what was typed
    tecla(Qt::Key_Escape);
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(caixas.texts(), QStringList{QStringLiteral("A compra está em andamento. Cancele para poder fechar a janela.")});
    EXPECT_EQ(achar<QLineEdit>(f, "fornecedor_codigo")->text(), QStringLiteral("0001"));
    caixas.clear();
    // a product by its code, its quantity, then "Gravar" by Tab and Enter
    vai(QStringLiteral("entrada_codigo"));
    escreve(QStringLiteral("2"));
    tecla(Qt::Key_Tab);
    EXPECT_EQ(achar<QComboBox>(f, "entrada_descricao")->currentText(), QStringLiteral("MOUSE ÓPTICO USB"));
    vai(QStringLiteral("entrada_qtde"));
    escreve(QStringLiteral("5"));
    vai(QStringLiteral("entrada_valor"));
    escreve(QStringLiteral("12"));
    tecla(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_EQ(f.compra().itens.size(), 1u);
    vai(QStringLiteral("bt_gravar"));
    tecla(Qt::Key_Return);
    ASSERT_FALSE(f.isVisible()) << caixas.texts().join(u'|').toStdString();
    EXPECT_EQ(texto(QStringLiteral("select situacao, vltotal from compras")), QStringLiteral("Pendente|60"));

    // the list finds it by Enter on "Pesquisar"; Tab leaves its grid for "Confirmar Entrega"
    caixas.clear();
    TFrameCompras lista;
    ASSERT_TRUE(abre(lista));
    vai(QStringLiteral("bt_pesquisar"));
    tecla(Qt::Key_Return);
    EXPECT_EQ(lista.linhas(), 1);
    const QString estoque = texto(QStringLiteral("select qtdedisp from produtos where nprod = '000002'"));
    caixas.answer(ui::Answer::Yes);
    vai(QStringLiteral("bt_entrega"));
    tecla(Qt::Key_Return);
    EXPECT_EQ(texto(QStringLiteral("select situacao from compras")), QStringLiteral("Entregue")) << caixas.texts().join(u'|').toStdString();
    EXPECT_EQ(texto(QStringLiteral("select qtdedisp - 5 from produtos where nprod = '000002'")), estoque);
}

TEST_F(DiaTecladoTest, CashEntryReachesItsAccountPlanAndGravarByTab)
{
    UiScript caixas;
    TCadIConta2Form f;
    ASSERT_TRUE(abre(f));
    vai(QStringLiteral("IDCLIENTE"));
    escreve(QStringLiteral("99"));
    tecla(Qt::Key_Tab);
    EXPECT_EQ(caixas.texts(), QStringList{QStringLiteral("Registro não localizado!")});
    vai(QStringLiteral("IDCLIENTE"));
    escreve(QStringLiteral("3"));
    tecla(Qt::Key_Tab);
    EXPECT_EQ(achar<QLineEdit>(f, "CLIENTE")->text(), QStringLiteral("JOSÉ CARLOS PEREIRA"));
    // the account plan's button comes before the document's kind, and the notes let Tab out to "Gravar"
    vai(QStringLiteral("bt_plano"));
    vai(QStringLiteral("TIPODOC"));
    vai(QStringLiteral("DESCRICAO"));
    QTest::keyClicks(foco(), QStringLiteral("troco"));
    vai(QStringLiteral("bt_gravar"));
    EXPECT_EQ(achar<QPlainTextEdit>(f, "DESCRICAO")->toPlainText(), QStringLiteral("troco"));
    EXPECT_EQ(caixas.texts().size(), 1);
}

TEST_F(DiaTecladoTest, ServiceOrderSavedThenReopenedAndLeftByEsc)
{
    UiScript caixas;
    Dialogos dialogos;
    const QString emAndamento = QStringLiteral("A ordem de serviço está em andamento. Cancele para poder fechar a janela.");
    {
        TCadOSForm f(prepara_nova_os());
        ASSERT_TRUE(abre(f));
        vai(QStringLiteral("cliente_codigo"));
        escreve(QStringLiteral("2"));
        tecla(Qt::Key_Tab);
        EXPECT_EQ(achar<QLineEdit>(f, "cliente_nome")->text(), QStringLiteral("MARIA APARECIDA SOUZA"));
        vai(QStringLiteral("SOLICITANTE"));
        escreve(QStringLiteral("MARIA"));
        // a new order is kept from Esc
        tecla(Qt::Key_Escape);
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(caixas.texts(), QStringList{emAndamento});
        caixas.clear();
        tecla(Qt::Key_F5);
        ASSERT_TRUE(f.gravado()) << caixas.texts().join(u'|').toStdString();
    }
    EXPECT_EQ(texto(QStringLiteral("select idcliente, solicitante from ordemservico")), QStringLiteral("0002|MARIA"));

    // the list finds it and "Alterar" reopens it: untouched, Esc leaves it; changed, Esc is
    // refused until "Cancelar", which drops the change
    caixas.clear();
    TFrameOS lista;
    ASSERT_TRUE(abre(lista));
    vai(QStringLiteral("ck_marca_tudo")); // every status
    tecla(Qt::Key_Space);
    vai(QStringLiteral("bt_pesquisar"));
    tecla(Qt::Key_Return);
    ASSERT_EQ(lista.linhas(), 1);
    int aberturas = 0;
    dialogos.quando<TCadOSForm>([&](TCadOSForm& o) {
        ++aberturas;
        if (aberturas == 2) {
            vai(QStringLiteral("SOLICITANTE"));
            escreve(QStringLiteral("JOSE"));
            tecla(Qt::Key_Escape);
            EXPECT_TRUE(o.isVisible());
            EXPECT_EQ(caixas.texts(), QStringList{emAndamento});
            caixas.clear();
            vai(QStringLiteral("bt_cancelar"));
        }
        tecla(aberturas == 2 ? Qt::Key_Return : Qt::Key_Escape);
        EXPECT_FALSE(o.isVisible()) << caixas.texts().join(u'|').toStdString();
    }, Dialogos::Janela::Ativa);
    for (int vez = 1; vez <= 2; ++vez) {
        ASSERT_TRUE(abre(lista)); // the list's window active again, as the order's closes
        vai(QStringLiteral("bt_alterar"));
        tecla(Qt::Key_Return);
        EXPECT_EQ(aberturas, vez);
        EXPECT_EQ(caixas.texts(), QStringList{});
        EXPECT_EQ(texto(QStringLiteral("select solicitante from ordemservico")), QStringLiteral("MARIA"));
    }
}
