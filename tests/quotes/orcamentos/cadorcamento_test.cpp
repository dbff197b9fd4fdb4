// The quote's window: a quote typed, estimated and cancelled leaves nothing; typed and saved, it is
// written whole; the list finds it and sums it by status; the lookup hands quotes on.

#include "quotes/orcamentos/BuscaOrcamentoForm.h"
#include "quotes/orcamentos/CadOrcamentoForm.h"
#include "quotes/orcamentos/FrameOrcamentos.h"
#include "quotes/orcamentos/ItensOrcamento.h"
#include "service_orders/editor/CadOSForm.h"
#include "sales/consultas/ConsultasPedidoForms.h"

#include "core/senhas.h"
#include "core/DM.h"
#include "core/sessao.h"
#include "platform/db/Query.h"
#include "platform/ui/Arquivos.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/Grade.h"
#include "platform/ui/GradeEditavel.h"
#include "platform/ui/LinhaEntrada.h"
#include "platform/ui/MoneyEdit.h"
#include "tests/support/Conteudo.h"
#include "tests/support/Controles.h"
#include "tests/support/Dialogos.h"
#include "tests/support/DbFixture.h"
#include "tests/support/QtText.h"
#include "tests/support/UiScript.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTabWidget>
#include <QHeaderView>
#include <QTest>

namespace {

// Decodes the literal as UTF-8, so accented text such as "ÓPTICO" matches what the windows show
// and what the SQL stores.
QString T(const char* t) { return QString::fromUtf8(t); }

// The pictures of the screens, when asked for (ZELTRA_SCREENSHOTS names the folder).
void foto(QWidget& w, const char* nome)
{
    // An unset variable reads as an empty string, so an ordinary run writes no pictures. The
    // folder must already exist, because saving a picture creates none.
    const QString pasta = qEnvironmentVariable("ZELTRA_SCREENSHOTS");
    if (!pasta.isEmpty())
        w.grab().save(pasta + u'/' + T(nome) + T(".png"));
}

// Gives each test a company with two price tables, two products, a service, a client and a tax
// rule. On these, preenche types the standard quote: 2 × 100.00 plus 3 × 39.90, so 319.70 of
// products, and a service of 120.00. A price, code or rate changed here moves the expected figures
// of several tests below.
class CadOrcamentoTest : public DmTest
{
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        // The first price table, Varejo, goes with precovenda and the second, Atacado, with
        // precovenda2: the cable costs 100 or 90, the mouse 39.90 or 35. The client has an empty
        // ie and a filled rg, which lets a test see the RG take the IE's place.
        for (const char* sql : {
                 "update config set est_tab01 = 'Varejo', est_tab02 = 'Atacado', o_tabelavenda = 'Varejo', serv_tab01 = 'Normal',"
                 " o_tabelaservico = 'Normal', o_intro = 'Prezados, segue nosso orçamento.', casasdec_prod = 2 where empresa = 1",
                 "insert into produtos (idproduto, empresa, nprod, codbarras, descricao, precovenda, precovenda2, ipi, ncmsh, unvenda,"
                 " precocusto, situacao) values (9001, 1, '000101', '789100', 'CABO USB 2.0 1,5 M', 100, 90, 10, '8544', 'UN', 60, 'Ativo')",
                 "insert into produtos (idproduto, empresa, nprod, codbarras, descricao, precovenda, precovenda2, unvenda, situacao)"
                 " values (9002, 1, '000102', '789101', 'MOUSE ÓPTICO USB', 39.9, 35, 'UN', 'Ativo')",
                 "insert into servicos (idservico, empresa, nservico, descricao, valor, unidade) values (9001, 1, '0001', 'INSTALAÇÃO DE REDE', 120, 'H')",
                 "insert into clientes (idcliente, empresa, cod, razao, bloqueado, tipo, ie, rg, uf, cidade) values"
                 " (7001, 1, '000007', 'MARIA D''ÁVILA', 'Ativo', 'F', '', '12.345.678-9', 'SP', 'Campinas')",
                 "insert into relacionamentost (codigo, empresa, uf, ncm, aliqori, aliqdesti, mva) values (1, 1, 'SP', '8544', 12, 18, 40)"})
            db::execute(DM->Database, T(sql));
        DM->Transaction().commitRetaining();
        // The company is opened after the commit so that the settings just written are the ones in
        // force. Tests that change config later repeat the same order: update, commit,
        // abre_empresa.
        DM->abre_empresa(1);
    }
    // The argument is pasted straight after "from", so it may carry a where clause as well as a
    // table name.
    int conta(const char* tabela) { return db::scalar(DM->Database, T("select count(*) from ") + T(tabela)).toInt(); }
    void enter(QWidget& f, const char* nome, const QString& t)
    {
        auto* e = achar<QLineEdit>(f, nome);
        e->setText(t);
        // Setting the text alone is not a finished entry; the Return key makes the field look the
        // code up. Short codes do: "7" finds client 000007 and "101" finds product 000101.
        QTest::keyClick(e, Qt::Key_Return);
    }
    // a client, two products by code and bar code, a service and the estimate
    void preenche(TCadOrcamentoForm& f)
    {
        enter(f, "IDCLIENTE", T("7"));
        enter(f, "prod_codigo", T("101"));
        // The quantity is set after the code has been looked up, and the line joins the quote only
        // with incluir().
        achar<ui::MoneyEdit>(f, "prod_qtde")->setText(T("2"));
        f.itens()->incluir();
        // "3*789101" is a quantity and a bar code: three mice. Return adds this line by itself, so
        // no incluir() follows, unlike the product typed by code.
        enter(f, "ed_codbarras", T("3*789101"));
        enter(f, "serv_codigo", T("1"));
        f.servicos()->incluir();
        f.estimar();
    }
};

} // namespace

// Runs the same typed quote twice, ended by "Cancelar" in the first round and by a refused close
// followed by "Cancelar" in the second. The row counts come after both rounds, so a leftover from
// either one fails the test.
TEST_F(CadOrcamentoTest, CancelAfterLinesAndAnEstimateLeavesNothingAndCloseKeepsTheTyping)
{
    UiScript caixas;
    for (int fecha = 0; fecha < 2; ++fecha) {
        TCadOrcamentoForm f;
        f.resize(1366, 768);
        f.novo();
        f.show();
        preenche(f);
        EXPECT_EQ(f.orcamento().texto("NOMECLI"), T("MARIA D'ÁVILA"));
        EXPECT_EQ(f.orcamento().texto("CLI_IE"), T("12.345.678-9")) << "a person's RG";
        ASSERT_EQ(f.orcamento().produtos.size(), 2u);
        // 2 × 100.00 + 3 × 39.90 = 200.00 + 119.70.
        EXPECT_EQ(f.orcamento().totais.prod.texto(2), T("319,70"));
        // Only the cable has a rule for its NCM. Its 200.00 plus 10 % IPI is 220.00; raised by the
        // 40 % margin it is 308.00; 18 % of that is 55.44, less 12 % of 200.00, which is 24.00,
        // leaves 31.44.
        EXPECT_EQ(f.orcamento().totais.icmsst.texto(2), T("31,44"));
        // a client registered meanwhile is committed on its own
        db::execute(DM->Database, T("insert into clientes (idcliente, empresa, cod, razao) values (:id, 1, :c, 'NOVO')"),
                    {{"id", 7100 + fecha}, {"c", T("00009%1").arg(fecha)}});
        // This commit comes while the quote is still being typed. Had the window already written
        // rows in this transaction, they would become permanent here and the count of zero at the
        // end would fail.
        DM->Transaction().commitRetaining();
        if (fecha == 0) {
            // at the screen's size every head of the items reads whole, the last one too
            EXPECT_EQ(cabecalhos_cortados(*f.itens()->grade(), true), QStringList());
            foto(f, "orcamento");
            achar<QTabWidget>(f, "abas")->setCurrentIndex(2);
            foto(f, "orcamento_totais");
            achar<QTabWidget>(f, "abas")->setCurrentIndex(1);
            foto(f, "orcamento_servicos");
            clica(f, "bt_cancelar");
        } else {
            // the close button keeps the typed quote; "Cancelar" drops it
            f.close();
            // The window refuses the close event, so it is still on screen and the typing can go
            // on.
            EXPECT_TRUE(f.isVisible());
            // value() gives an empty string when no message came, so a missing warning fails the
            // comparison instead of reading outside the list.
            EXPECT_EQ(caixas.texts().value(caixas.texts().size() - 1), T("O orçamento está em andamento. Cancele para poder fechar a janela."));
            clica(f, "bt_cancelar");
        }
        EXPECT_FALSE(f.isVisible());
    }
    EXPECT_EQ(conta("orcamento") + conta("iorcamento") + conta("iorcamento2"), 0);
    // One client was registered in each round, and cancelling the quote undid neither.
    EXPECT_EQ(conta("clientes where razao = 'NOVO'"), 2);
}

// Follows one quote from a refused save, through a quantity edited in the grid and a change of
// price table, to the rows stored and the list that reads them back. The steps build on each
// other: the final 491.44 depends on the estimate being made before the prices change.
TEST_F(CadOrcamentoTest, SaveWritesTheQuoteAndTheListFindsIt)
{
    UiScript caixas;
    TCadOrcamentoForm f;
    f.novo();
    f.show();
    EXPECT_FALSE(f.gravar()) << "no client yet";
    ASSERT_FALSE(caixas.messages().isEmpty());
    EXPECT_EQ(caixas.messages().back().text, T("Campo \"Cliente\" de preenchimento obrigatório!"));
    preenche(f);
    // a quantity typed in the grid: the line is quantity × price, without its discount
    auto* grade = f.itens()->grade();
    // Row 1 is the mouse and column 2 its quantity. Writing through the model with the edit role
    // takes the way a cell editor takes, so the line and the totals are worked out again: 4 ×
    // 39.90 = 159.60, and with the cable's 200.00, 359.60.
    grade->model()->setData(grade->model()->index(1, 2), T("4"), Qt::EditRole);
    EXPECT_EQ(f.orcamento().produtos[1].total.texto(2), T("159,60"));
    EXPECT_EQ(f.orcamento().totais.prod.texto(2), T("359,60"));
    // the table changed and the lines repriced: discount of one unit, header discount gone
    auto* tabela = achar<QComboBox>(f, "TABELAPRECO");
    // The answer is queued first, because the question about repricing appears while the signal
    // below is being handled.
    caixas.answer(ui::Answer::Yes);
    tabela->setCurrentText(T("Atacado"));
    // Setting the combo's text from code does not emit activated(), which Qt keeps for a choice
    // made by the user, so the test emits it itself.
    Q_EMIT tabela->activated(tabela->currentIndex());
    EXPECT_EQ(f.orcamento().produtos[0].valor.texto(2), T("90,00"));
    // Both lines now take the Atacado price and keep their quantities: 2 × 90.00 + 4 × 35.00 =
    // 320.00.
    EXPECT_EQ(f.orcamento().totais.prod.texto(2), T("320,00"));
    ASSERT_TRUE(f.gravar());
    // The numeric casts fix two decimals, so the text compared does not depend on how the columns
    // are stored. The tabelaprecos expected is "Normal", the service table's name in config, not
    // the product table just chosen.
    EXPECT_EQ(db::scalar(DM->Database, T("select norcamento || '|' || tabelaprecos || '|' || cast(valorprod as numeric(9, 2)) || '|'"
                                         " || cast(valorserv as numeric(9, 2)) from orcamento"))
                  .toString(),
              T("000001|Normal|320.00|120.00"));
    EXPECT_EQ(conta("iorcamento where norcamento = '000001' and empresa = 1"), 2);
    EXPECT_EQ(conta("iorcamento2 where norcamento = '000001' and un = 'H'"), 1);

    TFrameOrcamentos lista;
    lista.resize(1366, 768);
    lista.show();
    lista.pesquisar();
    ASSERT_EQ(lista.linhas(), 1);
    // Products 320.00 and service 120.00 make 440.00. The IPI of 20.00 and the ST of 31.44 are
    // still those estimated on the cable's old 200.00, hence 491.44. An estimate repeated after
    // the repricing would give another figure.
    EXPECT_EQ(lista.soma(0)->text(), T("491,44")) << "with the estimate made before the repricing";
    foto(lista, "orcamentos_lista");
}

// Exercises both uses of the lookup over the same three quotes. With svar "venda", ok() gathers
// the marked rows into numeros; with "os", it turns the current row into a service order and
// writes back to the quote.
TEST_F(CadOrcamentoTest, LookupHandsNumbersToTheSaleOrMakesAServiceOrder)
{
    for (const char* v : {"1, 1, 'A', 'Aguard. Aprovação', 'ANA'", "2, 1, 'B', 'Não Aprovado', 'BETO'", "3, 1, 'C', 'Aprovado', 'CARLA'"})
        db::execute(DM->Database, T("insert into orcamento (idorcamento, empresa, norcamento, status, nomecli, data, valortotal2)"
                                    " values (") + T(v) + T(", current_date, 10)"));
    // Only quote B gets a product line, since it is the one turned into a service order, and that
    // line must reappear in osprod.
    db::execute(DM->Database, T("insert into iorcamento (idiorcamento, empresa, norcamento, nprod, descricao, qtde, valorprod, valortotal)"
                                " values (1, 1, 'B', '000101', 'CABO', 1, 10, 10)"));
    DM->Transaction().commitRetaining();
    UiScript caixas;
    TBuscaOrcamentoForm venda;
    venda.svar = T("venda");
    venda.pesquisar();
    ASSERT_EQ(venda.grade()->linhas(), 3);
    // With no row marked, ok() warns and hands nothing on, although the grid has rows.
    venda.ok();
    ASSERT_FALSE(caixas.messages().isEmpty());
    EXPECT_EQ(caixas.messages().back().text, T("Marque o(s) orçamento(s) desejado(s)"));
    venda.grade()->modelo()->setMarcada(0, true);
    venda.grade()->modelo()->setMarcada(2, true);
    venda.ok();
    // The numbers of the marked rows are joined by commas in grid order. B, between them and
    // unmarked, is left out.
    EXPECT_EQ(venda.numeros, T("A,C"));
    // "por Data:" with another day finds none
    achar<QCheckBox>(venda, "ck_data")->setChecked(true);
    // The quotes are dated today by current_date, so a day in 2001 matches none; the date counts
    // once its box is ticked.
    achar<ui::DateEdit>(venda, "ed_data")->setDate(QDate(2001, 1, 1));
    venda.pesquisar();
    EXPECT_EQ(venda.grade()->linhas(), 0);

    TBuscaOrcamentoForm os;
    os.svar = T("os");
    os.pesquisar();
    // This mode works on the current row and needs no mark. Row 1 is quote B, "Não Aprovado",
    // which is why a second question about its status follows the first.
    os.grade()->setLinhaAtual(1);
    caixas.answer(ui::Answer::Yes); // "Confirma importação do orçamento?"
    caixas.answer(ui::Answer::Yes); // "Deseja alterar o status do orçamento para APROVADO ?"
    os.ok();
    EXPECT_EQ(conta("ordemservico"), 1);
    EXPECT_EQ(conta("osprod"), 1);
    // One text checks both changes to the quote: its status became "Aprovado", and its nos holds
    // the number of the service order just made. The inner select relies on there being a single
    // order.
    EXPECT_EQ(db::scalar(DM->Database, T("select status || '|' || iif(nos = (select nordem from ordemservico), 'sim', 'não') from orcamento"
                                         " where norcamento = 'B'"))
                  .toString(),
              T("Aprovado|sim"));
}

// The conversion by keys in the real windows: the lookup makes the service order of a quote with
// a discounted line, and the order's editor, opened and saved with nothing typed, keeps the
// quote's 170,00 (2 × 50,00 at 10 % and a service of 80,00).
TEST_F(CadOrcamentoTest, AQuoteConvertedByKeysKeepsItsPriceThroughTheOrdersSave)
{
    // The header agrees with the lines stored next: 2 × 50.00 less 10 % is 90.00, plus 80.00 of
    // service is 170.00. The quote is already "Aprovado", so the conversion has no status to ask
    // about.
    db::execute(DM->Database, T("insert into orcamento (idorcamento, empresa, norcamento, status, idcliente, nomecli, data, valorprod,"
                                " valorserv, valortotal, valortotal2, valortotal3) values (1, 1, '000001', 'Aprovado', '000007',"
                                " 'MARIA D''ÁVILA', current_date, 90, 80, 170, 170, 170)"));
    db::execute(DM->Database, T("insert into iorcamento (idiorcamento, empresa, norcamento, nprod, descricao, qtde, valorprod, descp, descv,"
                                " valortotal) values (1, 1, '000001', '000101', 'CABO USB 2.0 1,5 M', 2, 50, 10, 10, 90)"));
    db::execute(DM->Database, T("insert into iorcamento2 (idiorcamento2, empresa, norcamento, nserv, descricao, qtde, valorserv, valortotal)"
                                " values (1, 1, '000001', '0001', 'INSTALAÇÃO DE REDE', 1, 80, 80)"));
    DM->Transaction().commitRetaining();
    UiScript caixas;
    TBuscaOrcamentoForm busca;
    busca.svar = T("os");
    busca.show();
    auto* texto = achar<QLineEdit>(busca, "ed_texto");
    texto->setFocus();
    // Return in the empty search box runs a search without a text filter, which lists the only
    // quote.
    QTest::keyClick(texto, Qt::Key_Return);
    ASSERT_EQ(busca.grade()->linhas(), 1);
    busca.grade()->setLinhaAtual(0);
    auto* ok = achar<QPushButton>(busca, "bt_ok");
    ok->setFocus();
    // Space presses the focused button, as a keyboard user would, instead of calling ok()
    // directly.
    QTest::keyClick(ok, Qt::Key_Space);
    // One question only: the one about approving the quote is not asked for a quote already
    // approved.
    EXPECT_EQ(caixas.texts(), QStringList{T("Confirma importação do orçamento?")});
    const QVariant idordem = db::scalar(DM->Database, T("select idordem from ordemservico"));
    ASSERT_TRUE(idordem.isValid());
    // Reads the total from the database at each call, so the same check serves before and after
    // the editor's save.
    const auto total = [&] { return db::scalar(DM->Database, T("select vltotal from ordemservico")).toDouble(); };
    EXPECT_DOUBLE_EQ(total(), 170.0);

    // The order is loaded from its stored rows into a document of its own, and the form then takes
    // ownership of it; d is empty after the move and must not be used again.
    auto d = std::make_unique<os::Documento>(DM->Database);
    ASSERT_TRUE(os::carrega_os(*d, idordem));
    TCadOSForm f(std::move(d));
    f.show();
    f.botaoGravar()->setFocus();
    // Drops the conversion's question, so that a failed save reports only its own messages.
    caixas.clear();
    QTest::keyClick(f.botaoGravar(), Qt::Key_Space);
    EXPECT_TRUE(f.gravado()) << caixas.texts().join(u'|').toStdString();
    EXPECT_DOUBLE_EQ(total(), 170.0);
    // The discount survives on the line as well: 90.00, not the 100.00 of 2 × 50.00.
    EXPECT_DOUBLE_EQ(db::scalar(DM->Database, T("select valortotal from osprod")).toDouble(), 90.0);
}

// "Espelhar Orçamento" with typed numbers refuses a number with a comma before it copies: quotes'
// numbers travel to the sales order joined by commas.
TEST_F(CadOrcamentoTest, ACopyUnderATypedNumberWithACommaIsRefused)
{
    // With o_perm_num set to "S" the copy asks for its number, which leads to the input box
    // answered below. The company is opened again after the commit to put the setting in force.
    db::execute(DM->Database, T("update config set o_perm_num = 'S' where empresa = 1"));
    db::execute(DM->Database, T("insert into orcamento (idorcamento, empresa, norcamento, status, nomecli, data, valortotal2)"
                                " values (1, 1, '000001', 'Aguard. Aprovação', 'ANA', current_date, 10)"));
    DM->Transaction().commitRetaining();
    DM->abre_empresa(1);
    UiScript caixas;
    // Stands in for the input box: it types "10,11" and returns true, as if confirmed. The handler
    // replaced is kept, to be put back once the copy has been tried.
    const auto anterior = ui::setEntradaHandler([](const QString&, const QString&, QString& t) {
        t = T("10,11");
        return true;
    });
    TFrameOrcamentos lista;
    lista.show();
    lista.pesquisar();
    ASSERT_EQ(lista.linhas(), 1);
    lista.setLinhaAtual(0);
    lista.espelhar();
    ui::setEntradaHandler(anterior);
    // The order matters: the question about the copy comes first, then the refusal of the number.
    // No answer was queued, so the question is passed with the script's default.
    EXPECT_EQ(caixas.texts(), (QStringList{T("Deseja fazer uma cópia do Orçamento [ 000001 ] ?"), T("O número do orçamento não pode conter vírgula.")}));
    EXPECT_EQ(caixas.messages().back().title, T("ATENÇÃO"));
    // Only the original is there; the refusal came before any row of the copy.
    EXPECT_EQ(conta("orcamento"), 1);
}

// F9 (the margin) and F10 (the current line's cost) only for the manager: user 1 at once, anyone
// else after typing SENHAMASTER in the masked box, kept as its hash or as an older version kept it,
// with its case; a wrong password shows only "Senha incorreta".
TEST_F(CadOrcamentoTest, MarginAndCostOnlyForTheManager)
{
    db::execute(DM->Database, T("insert into usuarios (idusuario, login) values (902, 'BETO')"));
    DM->Transaction().commitRetaining();
    // Sale 439.70 is 319.70 of products plus 120.00 of service, without the estimated taxes. Cost
    // 120.00 is 2 × 60.00, as the mouse has no cost registered. The profit is 319.70, and 319.70 /
    // 120.00 gives 266.42 %.
    const QString lucro = T("Valor Total Orçamento: R$ 439,70\rValor Total Custo: R$ 120,00\rValor Lucro: R$ 319,70 / 266,42 %");
    const QString custo = T("CABO USB 2.0 1,5 M\rValor Custo: R$ 60,00");
    // A null digitada means that no box may appear; an empty one means that the box appears and is
    // confirmed blank. The last two cases differ only in the case of one letter, to show that the
    // hashed password keeps case too.
    const struct
    {
        int usuario;
        const char* senhaMaster;
        const char* digitada; // nullptr: no password box expected
        bool mostra;
        bool hash = false; // SENHAMASTER kept as the settings keep it now
    } casos[] = {
        {1, "g3r3nte", nullptr, true},
        {902, "g3r3nte", "g3r3nte", true},
        {902, "g3r3nte", "errada", false},
        {902, "g3r3nte", "", false},
        {902, "", "", true},
        {902, "G3r3nte", "G3r3nte", true, true},
        {902, "G3r3nte", "g3r3nte", false, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.usuario << " " << c.senhaMaster << " " << (c.digitada ? c.digitada : "-"));
        db::execute(DM->Database, T("update config set senhamaster = :s where empresa = 1"),
                    {{"s", c.hash ? hash_senha_gerente(T(c.senhaMaster)) : T(c.senhaMaster)}});
        DM->Transaction().commitRetaining();
        // signed in as that user (the access row a login opens; no password hashing here)
        DM->AcessoQuery.close();
        // The signed-in user is whoever this query's row says, as the check on usuario_id()
        // confirms. The query is closed before its text and parameter change, then opened for the
        // user of this case.
        DM->AcessoQuery.setSql(T("select * from usuarios where idusuario = :id"));
        DM->AcessoQuery.bind(T("id"), c.usuario);
        DM->AcessoQuery.open();
        ASSERT_EQ(usuario_id(), c.usuario);
        DM->abre_empresa(1);
        UiScript caixas;
        Dialogos dlg;
        QStringList pedidas;
        dlg.quando<QDialog>([&](QDialog& d) {
            // A failed ASSERT inside the lambda leaves only the lambda, not the test; it keeps the
            // code below from looking for password fields in some other dialog.
            ASSERT_EQ(d.objectName(), T("caixa_senha"));
            pedidas << d.windowTitle() + u'|' + d.findChild<QLabel*>(T("lbPrompt"))->text();
            auto* e = d.findChild<QLineEdit*>(T("edSenha"));
            EXPECT_EQ(e->echoMode(), QLineEdit::Password);
            QTest::keyClicks(e, T(c.digitada ? c.digitada : ""));
            d.findChild<QPushButton*>(T("btConfirmar"))->click();
        });
        TCadOrcamentoForm f;
        f.resize(1366, 768);
        f.novo();
        f.show();
        f.activateWindow();
        preenche(f);
        // F10 reports on the current line, so the cable, in row 0, is made current first; its cost
        // is the 60.00 expected.
        f.itens()->grade()->setCurrentIndex(f.itens()->grade()->model()->index(0, 0));
        ASSERT_EQ(f.itens()->linhaAtual(), 0);
        caixas.clear();
        QTest::keyClick(&f, Qt::Key_F9);
        QTest::keyClick(&f, Qt::Key_F10);
        const QStringList porVez = c.digitada ? QStringList{T("ATENÇÃO|Digite a senha de adminstrador para prosseguir:")} : QStringList{};
        // Both keys ask, so a password accepted for F9 is not carried over to F10. For user 1 the
        // two lists are empty.
        EXPECT_EQ(pedidas, porVez + porVez) << "asked once per key";
        QStringList vistas;
        // Title, text and icon go into one string, so a right text under the wrong title or icon
        // also fails.
        for (const ui::Message& m : caixas.messages())
            vistas << m.title + u'|' + m.text + u'|' + QString::number(int(m.icon));
        const QString erro = T("ERRO|Senha incorreta|") + QString::number(int(ui::Icon::Error));
        const QString info = QString::number(int(ui::Icon::Information));
        // A case that may see the figures gets the margin and then the cost, in the order of the
        // keys. Any other gets the same error twice and none of the figures.
        const QStringList esperadas =
            c.mostra ? QStringList{T("Administrativo|") + lucro + u'|' + info, T("Administrativo|") + custo + u'|' + info} : QStringList{erro, erro};
        EXPECT_EQ(vistas, esperadas);
        f.cancelar();
    }
    EXPECT_EQ(conta("orcamento"), 0);
}

// "Histórico de Compras" shows the client's purchases; F1 those of the current product line's code.
TEST_F(CadOrcamentoTest, PurchaseHistoryOfTheClientAndOfTheCurrentProduct)
{
    for (const char* sql : {
             "insert into vendas (idvenda, empresa, nvenda, datavenda, idcliente, nomecli, formapagto, condpagto, status) values"
             " (501, 1, '000501', '2026-03-02', '000007', 'MARIA D''ÁVILA', 'Dinheiro', 'A vista', 'Faturado')",
             "insert into vendas (idvenda, empresa, nvenda, datavenda, idcliente, nomecli, formapagto, condpagto, status) values"
             " (502, 1, '000502', '2026-04-10', '000008', 'OUTRO', 'Dinheiro', 'A vista', 'Faturado')",
             "insert into ivendas (idivenda, empresa, nvenda, nprod, descricao, qtde, valorprod, valortotal) values"
             " (601, 1, '000501', '000101', 'CABO USB 2.0 1,5 M', 1, 100, 100)",
             "insert into ivendas (idivenda, empresa, nvenda, nprod, descricao, qtde, valorprod, valortotal) values"
             " (602, 1, '000501', '000102', 'MOUSE ÓPTICO USB', 2, 39.9, 79.8)",
             "insert into ivendas (idivenda, empresa, nvenda, nprod, descricao, qtde, valorprod, valortotal) values"
             " (603, 1, '000502', '000101', 'CABO USB 2.0 1,5 M', 5, 100, 500)"})
        db::execute(DM->Database, T(sql));
    DM->Transaction().commitRetaining();
    UiScript caixas;
    QStringList vistos;
    Dialogos dlg(true);
    dlg.quando<THistComprasCliForm>([&](THistComprasCliForm& h) {
        QStringList linhas;
        // Columns 0 and 4 are the sale's number and the product's code, as the expected "000501
        // 000102" shows.
        for (int i = 0; i < h.grade()->rowCount(); ++i)
            linhas << h.grade()->item(i, 0)->text() + u' ' + h.grade()->item(i, 4)->text();
        vistos << achar<QLabel>(h, "sLabel1")->text() + u'|' + achar<QLabel>(h, "sLabel2")->text() + u'|'
                      + achar<QComboBox>(h, "sComboBox1")->currentText() + u'|' + achar<QLineEdit>(h, "sEdit1")->text() + u'|'
                      + linhas.join(u',');
    }, Dialogos::Janela::Visivel, true);
    TCadOrcamentoForm f;
    f.novo();
    f.show();
    f.activateWindow();
    // no client yet: neither opens anything
    clica(f, "bt_cli_histcomp");
    QTest::keyClick(&f, Qt::Key_F1);
    EXPECT_EQ(dlg.aberturas, 0);
    preenche(f);
    // Row 1 is the mouse, 000102. F1 takes its code from the current line, so the row has to be
    // chosen before the key is pressed.
    f.itens()->grade()->setCurrentIndex(f.itens()->grade()->model()->index(1, 0));
    ASSERT_EQ(f.itens()->linhaAtual(), 1);
    QTest::keyClick(&f, Qt::Key_F1);
    clica(f, "bt_cli_histcomp");
    // F1 opens the history searching by product code with 000102 filled in, hence one row. The
    // button opens it by description with nothing filled in, hence both items of the client's
    // sale.
    EXPECT_EQ(vistos, (QStringList{T("000007|MARIA D'ÁVILA|por Código do Produto|000102|000501 000102"),
                                   T("000007|MARIA D'ÁVILA|por Descrição do Produto||000501 000101,000501 000102")}));
    EXPECT_TRUE(caixas.texts().isEmpty()) << caixas.texts().join(u'\n').toStdString();
    f.cancelar();
}

// "Incluir" looks for the line to merge by the remark typed; with the product's notes as a new
// line's remark (O_INFOPROD) a repeated product makes a new line and keeps the first one's discount.
TEST_F(CadOrcamentoTest, RepeatedProductMergesByTheRemarkTypedNotTheProductsNotes)
{
    db::execute(DM->Database, T("insert into produtos (idproduto, empresa, nprod, descricao, precovenda, unvenda, anota, situacao)"
                                " values (9003, 1, '000103', 'FONTE ATX', 20, 'UN', 'Garantia de 12 meses', 'Ativo')"));
    DM->Transaction().commitRetaining();
    struct Entrada
    {
        const char* qtde;
        const char* descp;
        const char* obs;
    };
    // In the first case 2 × 20 less 10 % is 36, and a separate line of 20 makes 56,00. Where the
    // entries merge, the line is priced again without the discount: 3 × 20 = 60,00. In the last, "
    // verde " is trimmed and joins "verde" for 40, while "azul" stays apart with 20.
    const struct
    {
        const char* caso;
        const char* infoprod;
        std::vector<Entrada> entradas;
        QStringList linhas; // qtde|total|obs
        const char* total;
    } casos[] = {
        {"notas como informação, observação vazia: duas linhas", "S", {{"2", "10", ""}, {"1", "", ""}},
         {T("2|36|Garantia de 12 meses"), T("1|20|Garantia de 12 meses")}, "56,00"},
        {"notas como informação, as notas digitadas juntam", "S", {{"2", "10", ""}, {"1", "", "Garantia de 12 meses"}},
         {T("3|60|Garantia de 12 meses")}, "60,00"},
        {"sem as notas: junta, sem o desconto", "N", {{"2", "10", ""}, {"1", "", ""}}, {T("3|60|")}, "60,00"},
        {"sem as notas: a observação aparada junta, outra não", "N", {{"1", "", " verde "}, {"1", "", "verde"}, {"1", "", "azul"}},
         {T("2|40|verde"), T("1|20|azul")}, "60,00"},
    };
    UiScript caixas;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        db::execute(DM->Database, T("update config set o_infoprod = :s where empresa = 1"), {{"s", T(c.infoprod)}});
        DM->Transaction().commitRetaining();
        DM->abre_empresa(1);
        TCadOrcamentoForm f;
        f.novo();
        f.show();
        for (const Entrada& e : c.entradas) {
            enter(f, "prod_codigo", T("103"));
            auto* q = achar<ui::MoneyEdit>(f, "prod_qtde");
            // Selecting the text first makes the typed figure replace what the box shows instead
            // of being added to it.
            q->selectAll();
            QTest::keyClicks(q, T(e.qtde));
            // An empty descp leaves the discount box untouched, so the second entry also shows
            // that the first one's 10 % does not stay behind in the entry row.
            if (*e.descp) {
                auto* d = achar<ui::MoneyEdit>(f, "prod_descp");
                d->selectAll();
                QTest::keyClicks(d, T(e.descp));
            }
            achar<QLineEdit>(f, "prod_obs")->setText(T(e.obs));
            f.itens()->incluir();
        }
        QStringList linhas;
        for (const auto& l : f.orcamento().produtos)
            linhas << l.qtde.curto() + u'|' + l.total.curto() + u'|' + l.obs;
        EXPECT_EQ(linhas, c.linhas);
        EXPECT_EQ(f.orcamento().totais.prod.texto(2), T(c.total));
        // With no service, tax or freight in these quotes, the grand total has to equal the
        // products' total.
        EXPECT_EQ(f.orcamento().totais.total.texto(2), T(c.total));
        f.cancelar();
    }
    EXPECT_TRUE(caixas.texts().isEmpty()) << caixas.texts().join(u'\n').toStdString();
}

// The product grid shows money with thousands separators, as the other grids do, the quantity as a
// plain number; a cell being typed in takes the figure without separators.
TEST_F(CadOrcamentoTest, ProductGridShowsMoneyWithThousandsSeparators)
{
    db::execute(DM->Database, T("insert into produtos (idproduto, empresa, nprod, descricao, precovenda, unvenda, situacao)"
                                " values (9004, 1, '000104', 'SERVIDOR', 1234567.5, 'UN', 'Ativo')"));
    DM->Transaction().commitRetaining();
    UiScript caixas;
    TCadOrcamentoForm f;
    f.novo();
    f.show();
    enter(f, "prod_codigo", T("104"));
    auto* q = achar<ui::MoneyEdit>(f, "prod_qtde");
    q->selectAll();
    QTest::keyClicks(q, T("2"));
    f.itens()->incluir();
    ui::GradeEditavel* g = f.itens()->grade();
    ASSERT_EQ(g->quantidade(), 1);
    // Finds the column by its field name, so the order of the columns may change. A field that is
    // not there gives a text that no expectation matches, and the failure names the cause.
    auto celula = [g](const char* campo, int papel) {
        for (int c = 0; c < int(g->colunas().size()); ++c)
            if (g->colunas()[size_t(c)].campo == T(campo))
                return g->model()->index(0, c).data(papel).toString();
        return T("(sem a coluna)");
    };
    EXPECT_EQ(celula("VALOR", Qt::DisplayRole), T("1.234.567,50"));
    EXPECT_EQ(celula("VALORTOTAL", Qt::DisplayRole), T("2.469.135,00"));
    EXPECT_EQ(celula("QTDE", Qt::DisplayRole), T("2,000"));
    // The edit role is what a cell editor starts from: the same price as above, with the decimal
    // comma but no thousands separators.
    EXPECT_EQ(celula("VALOR", Qt::EditRole), T("1234567,50"));
    f.cancelar();
    EXPECT_TRUE(caixas.texts().isEmpty()) << caixas.texts().join(u'\n').toStdString();
}

// Typed by keys and left by Tab, "0.250" is a quarter and "1.5" one and a half, as the quote's
// "qtde * código" box reads them: the line and the row stored hold what the boxes showed.
TEST_F(CadOrcamentoTest, ALineTypedByKeysIsAddedAndStoredAsTheBoxesShowedIt)
{
    UiScript caixas;
    TCadOrcamentoForm f;
    f.novo();
    ASSERT_TRUE(abre(f));
    enter(f, "IDCLIENTE", T("7"));
    enter(f, "prod_codigo", T("101"));
    auto* q = achar<ui::MoneyEdit>(f, "prod_qtde");
    auto* v = achar<ui::MoneyEdit>(f, "prod_valor");
    for (auto [caixa, texto] : {std::pair{q, "0.250"}, {v, "1.5"}}) {
        caixa->setFocus();
        caixa->selectAll();
        QTest::keyClicks(caixa, T(texto));
        // Leaving the box by Tab is what rewrites "0.250" as "0,250" and "1.5" as "1,50".
        QTest::keyClick(caixa, Qt::Key_Tab);
    }
    // 0.25 × 1.50 is 0.375; the total's box shows it rounded to 0,38.
    EXPECT_EQ(q->text() + u'|' + v->text() + u'|' + achar<ui::MoneyEdit>(f, "prod_total")->text(), T("0,250|1,50|0,38"));
    QTest::keyClick(v, Qt::Key_Return, Qt::ControlModifier);
    enter(f, "ed_codbarras", T("0.250*789101"));
    ASSERT_EQ(f.orcamento().produtos.size(), 2u) << caixas.texts().join(u'|').toStdString();
    const auto& l = f.orcamento().produtos[0];
    // The line keeps 0,375 in full, not the 0,38 on show. curto() drops trailing zeros, so 0,250
    // reads 0,25 here.
    EXPECT_EQ(l.qtde.curto() + u'|' + l.valor.curto() + u'|' + l.total.curto(), T("0,25|1,5|0,375"));
    EXPECT_EQ(f.orcamento().produtos[1].qtde.curto(), T("0,25")) << "the scan reads the same quantity";
    ASSERT_TRUE(f.gravar()) << caixas.texts().join(u'|').toStdString();
    db::Query r(DM->Database, T("select qtde, valorprod, valortotal from iorcamento where nprod = '000101'"));
    r.open();
    // The three values are exact in binary (1/4, 3/2 and 3/8), so comparing them for equality
    // needs no tolerance.
    EXPECT_EQ(r.row(), (db::Row{0.25, 1.5, 0.375}));
}

// "1..5" typed by keys (a text the one reading refuses; "1." on the way is a valid 1) into each box
// of the entry row and the measures of a product sold by area, then Ctrl+Enter, and into each typed
// total, left, then "Gravar": the refusal, the focus on the box, no line added, the totals as the
// last figure read left them (the freight never 0), nothing stored.
TEST_F(CadOrcamentoTest, ARefusedFigureStopsIncluirAndGravarAtItsBox)
{
    for (const char* sql : {"insert into grupofin (idgrupo, descricao, tipo, empresa, formula) values (9001, 'M2', 'UNID', 1,"
                            " 'Largura x Altura')",
                            "insert into produtos (idproduto, empresa, nprod, descricao, precovenda, unvenda, situacao)"
                            " values (9003, 1, '000103', 'VIDRO LISO 4 MM', 80, 'M2', 'Ativo')"})
        db::execute(DM->Database, T(sql));
    DM->Transaction().commitRetaining();
    UiScript caixas;
    TCadOrcamentoForm f;
    f.novo();
    ASSERT_TRUE(abre(f));
    enter(f, "IDCLIENTE", T("7"));
    enter(f, "prod_codigo", T("101"));
    QTest::keyClick(achar<QLineEdit>(f, "prod_obs"), Qt::Key_Return, Qt::ControlModifier);
    ASSERT_EQ(f.orcamento().produtos.size(), 1u) << caixas.texts().join(u'|').toStdString();
    caixas.clear();
    const auto antes = conteudo_tabelas(DM->Database);
    // A refusal is one message and the focus brought to the faulty box. The messages are cleared
    // afterwards, so each round counts only its own.
    const auto recusou = [&](QWidget* caixa) {
        EXPECT_EQ(caixas.texts(), QStringList{T("Valor inválido, proceda a correção.")});
        EXPECT_EQ(QApplication::focusWidget(), caixa);
        caixas.clear();
    };
    // The width and height boxes are tried with product 103, whose unit M2 has the formula
    // "Largura x Altura"; the other boxes use the ordinary cable.
    const struct
    {
        const char *codigo, *caixa;
    } linhas[] = {{"101", "prod_qtde"}, {"101", "prod_valor"}, {"101", "prod_descp"}, {"101", "prod_descv"},
                  {"103", "ed_larg"},   {"103", "ed_alt"}};
    for (const auto& l : linhas) {
        SCOPED_TRACE(l.caixa);
        achar<QLineEdit>(f, "prod_codigo")->setFocus();
        enter(f, "prod_codigo", T(l.codigo));
        auto* caixa = achar<ui::MoneyEdit>(f, l.caixa);
        // A measure box has to be on screen for this product, or the refusal would be tried on a
        // box that the user cannot reach.
        ASSERT_TRUE(caixa->isVisible());
        digita(f, l.caixa, T("1..5"));
        QTest::keyClick(achar<QLineEdit>(f, "prod_obs"), Qt::Key_Return, Qt::ControlModifier);
        recusou(caixa);
        EXPECT_EQ(f.orcamento().produtos.size(), 1u);
        // The bad text goes first and the entry row is emptied after it, so nothing of this round
        // is refused again in the next one.
        caixa->clear();
        achar<ui::LinhaEntrada>(f, "prod")->limpa();
    }
    auto* total = achar<ui::MoneyEdit>(f, "VALORTOTAL2");
    for (const char* nome : {"VLFRETE", "PDESC", "DESCONTO"}) {
        SCOPED_TRACE(nome);
        auto* caixa = achar<ui::MoneyEdit>(f, nome);
        const QString mostrado = caixa->text();
        // The figure is typed in two steps. "1." already counts as 1 and the total shown follows
        // it; that total is kept to compare with once ".5" has made the text unreadable.
        digita(f, nome, T("1."));
        const QString comUm = total->text();
        QTest::keyClicks(caixa, T(".5"));
        QTest::keyClick(caixa, Qt::Key_Tab);
        // A refused text stays as typed after Tab, neither rewritten nor emptied, and the total
        // stays at the last figure read rather than falling back to one without it.
        EXPECT_EQ(caixa->text(), T("1..5"));
        EXPECT_EQ(total->text(), comUm);
        EXPECT_FALSE(f.gravar());
        recusou(caixa);
        // Types back the figure shown before the round, so the next box is the only faulty one
        // when "Gravar" is tried.
        digita(f, nome, mostrado);
    }
    EXPECT_TRUE(f.orcamento().totais.frete.zero());
    // Compares whole tables with the copy taken before the first refusal, so a row written by any
    // of the refused attempts would show.
    EXPECT_EQ(diferencas_conteudo(antes, conteudo_tabelas(DM->Database)), QStringList{});
}

// "FRETE / DESLOCAMENTO" left refused ("1..5"), then "DESCONTO R$" typed by keys: the discount
// reaches the quote and its sub-total at once and stays once left and once the freight is mended;
// the quote is stored with both.
TEST_F(CadOrcamentoTest, AFigureTypedBesideARefusedBoxReachesTheQuoteAndItsTotal)
{
    UiScript caixas;
    TCadOrcamentoForm f;
    f.novo();
    ASSERT_TRUE(abre(f));
    enter(f, "IDCLIENTE", T("7"));
    enter(f, "prod_codigo", T("101"));
    QTest::keyClick(achar<QLineEdit>(f, "prod_obs"), Qt::Key_Return, Qt::ControlModifier);
    ASSERT_EQ(f.orcamento().produtos.size(), 1u) << caixas.texts().join(u'|').toStdString();
    auto* frete = achar<ui::MoneyEdit>(f, "VLFRETE");
    auto* desconto = achar<ui::MoneyEdit>(f, "DESCONTO");
    auto* total = achar<ui::MoneyEdit>(f, "VALORTOTAL2");
    digita(f, "VLFRETE", T("1..5")); // "1." on the way is a valid 1
    QTest::keyClick(frete, Qt::Key_Tab);
    // The cable's 100.00 plus the freight of 1 read on the way.
    EXPECT_EQ(total->text(), T("101,00"));
    desconto->setFocus();
    digita(f, "DESCONTO", T("10"));
    EXPECT_EQ(f.orcamento().totais.desc, money::Decimal(10));
    // Checked before the discount's box is left: 100.00 + 1.00 − 10.00.
    EXPECT_EQ(total->text(), T("91,00"));
    QTest::keyClick(desconto, Qt::Key_Tab);
    EXPECT_EQ(desconto->text(), T("10,00"));
    // Working on the discount neither mends nor clears the refused freight.
    EXPECT_EQ(frete->text(), T("1..5"));

    frete->setFocus();
    digita(f, "VLFRETE", T("2"));
    QTest::keyClick(frete, Qt::Key_Tab);
    EXPECT_EQ(desconto->text(), T("10,00")) << "the freight mended, the discount stays";
    // The mended freight of 2 takes the place of the 1 read earlier: 100.00 + 2.00 − 10.00.
    EXPECT_EQ(total->text(), T("92,00"));
    ASSERT_TRUE(f.gravar()) << caixas.texts().join(u'|').toStdString();
    EXPECT_EQ(db::scalar(*segundoTerminal(), T("select cast(vlfrete as numeric(9, 2)) || '|' || cast(desconto as numeric(9, 2)) || '|'"
                                                " || cast(valortotal2 as numeric(9, 2)) from orcamento"))
                  .toString(),
              T("2.00|10.00|92.00"));
}

// The list's search-size guard: over "Limite de registros" a search, and a sort by a column's
// heading, are refused with the lists' box and leave the grid empty and the status sums as the last
// search listed them; at the limit every quote is listed, a sort keeping the sums and a search
// summing them again.
TEST_F(CadOrcamentoTest, TheListRefusesASearchOrASortPastTheRecordsLimit)
{
    db::execute(DM->Database, T("update config set limitereg = 3 where empresa = 1"));
    for (int i = 1; i <= 4; ++i)
        db::execute(DM->Database, T("insert into orcamento (idorcamento, empresa, norcamento, status, nomecli, data, valortotal3)"
                                    " values (:id, 1, :n, 'Aguard. Aprovação', :cli, current_date, :v)"),
                    {{T("id"), i}, {T("n"), QStringLiteral("00000%1").arg(i)}, {T("cli"), i <= 2 ? T("ANA") : T("BRUNO")}, {T("v"), 10 * i}});
    DM->Transaction().commitRetaining();
    DM->abre_empresa(1);
    UiScript caixas;
    TFrameOrcamentos lista;
    lista.resize(1366, 768);
    ASSERT_TRUE(abre(lista));
    auto* cliente = achar<QLineEdit>(lista, "ed_cliente");
    cliente->setFocus();
    QTest::keyClicks(cliente, T("ANA"));
    QTest::keyClick(cliente, Qt::Key_Return);
    ASSERT_EQ(lista.linhas(), 2);
    // ANA's two quotes, 10 + 20, within the limit of 3.
    EXPECT_EQ(lista.soma(0)->text(), T("30,00"));
    EXPECT_TRUE(caixas.texts().isEmpty());

    const QString aviso = T("Sua busca retornou mais de 3 registros.\nRedefina a busca e tente novamente.");
    cliente->clear();
    // Without the client's name the search matches all four quotes, one more than the limit
    // allows.
    QTest::keyClick(cliente, Qt::Key_Return);
    EXPECT_EQ(caixas.texts(), QStringList{aviso});
    EXPECT_EQ(caixas.messages().value(0).title, T("ATENÇÃO"));
    EXPECT_EQ(lista.linhas(), 0);
    // The grid was emptied but the sum was not: it still shows ANA's 10 + 20.
    EXPECT_EQ(lista.soma(0)->text(), T("30,00")) << "the sums of the last search listed";

    QHeaderView* h = lista.grade()->horizontalHeader();
    // The column is found by its heading, so its position may change; -1 stands for not found and
    // stops the test at the check after the loop.
    int colunaCliente = -1;
    for (int c = 0; c < h->count(); ++c)
        if (lista.grade()->model()->headerData(c, Qt::Horizontal).toString() == T("Cliente"))
            colunaCliente = c;
    ASSERT_GE(colunaCliente, 0);
    const auto clicaCabecalho = [&] {
        // The click goes to the header's viewport, the widget that gets the mouse events. The
        // point lies 5 pixels inside the column's left edge, at half the header's height.
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(colunaCliente) + 5, h->height() / 2));
    };
    caixas.clear();
    clicaCabecalho();
    EXPECT_EQ(caixas.texts(), QStringList{aviso}) << "a sort is a search again";
    EXPECT_EQ(lista.linhas(), 0);

    // The limit now equals the number of quotes. Four is not more than four, so the same click
    // goes through.
    db::execute(DM->Database, T("update config set limitereg = 4 where empresa = 1"));
    DM->Transaction().commitRetaining();
    DM->abre_empresa(1);
    caixas.clear();
    clicaCabecalho();
    EXPECT_TRUE(caixas.texts().isEmpty()) << caixas.texts().join(u'|').toStdString();
    EXPECT_EQ(lista.linhas(), 4);
    // All four rows are listed, yet the sum is still ANA's 30,00: sorting fills the grid without
    // summing again.
    EXPECT_EQ(lista.soma(0)->text(), T("30,00")) << "a sort leaves the sums";
    QTest::keyClick(cliente, Qt::Key_Return);
    EXPECT_EQ(lista.linhas(), 4);
    // A real search sums again, over all four quotes: 10 + 20 + 30 + 40.
    EXPECT_EQ(lista.soma(0)->text(), T("100,00"));
}
