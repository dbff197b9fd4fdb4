// A profile's right holds from every window that leads to its act, worked by keys: the service
// order a receivable opens is only shown, to anyone; the sales order's "Novo Pedido", its imports
// and its search follow the profile wherever the editor was opened from; the client list's menu
// follows the rights of the documents it starts. Each refusal writes nothing anywhere.

#include "apps/common/Registro.h"
#include "core/DM.h"
#include "core/Telas.h"
#include "core/direitos.h"
#include "finance/listas/ListaContas.h"
#include "platform/ui/Arquivos.h"
#include "platform/ui/GradeEditavel.h"
#include "registries/clientes/FrameCli.h"
#include "sales/pedidos/ImportacaoPedido.h"
#include "sales/pedidos/VendasForm.h"
#include "service_orders/editor/CadOSForm.h"
#include "tests/support/Conteudo.h"
#include "tests/support/Controles.h"
#include "tests/support/DbFixture.h"
#include "tests/support/Dialogos.h"
#include "tests/support/Pastas.h"
#include "tests/support/UiScript.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

const QString kSemPermissao = QStringLiteral("Sem permissão de acesso.");

// The columns these paths ask; a case denies some, the rest are allowed.
const char* const kColunas[] = {"OS_OS", "OS_OS_ALT", "OS_OS_CAD", "OS_OS_HIST", "COM_VENDAS", "COM_VENDAS_CAD", "COM_VENDAS_OUT",
                                "COM_ORC_CAD", "CAD_CLI_CAD", "FIN_REC_OUT"};

// Company 1 with a client, a product, the service order 000007 and the sales order 000900, each
// with a receivable; the user CAIXA of the profile RESTRITO beside ADMIN.
class CaminhosDireitosTest : public DmTest
{
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        if (HasFatalFailure())
            return;
        for (const char* s : {
                 "update config set os_situacao_cad = 'Aberta' where empresa = 1",
                 "insert into ostipo (idostipo, empresa, situacao) values (1, 1, 'Aberta')",
                 "insert into clientes (idcliente, empresa, cod, razao, bloqueado, tipo) values (1, 1, '0015', 'QUINZE', 'Ativo', 'F')",
                 "insert into produtos (idproduto, empresa, nprod, descricao, codbarras, precovenda, situacao)"
                 " values (1, 1, 'ABC', 'PRODUTO ABC', '789', 10, 'Ativo')",
                 "insert into ordemservico (idordem, empresa, nordem, idcliente, nomecliente, situacao, vlpecas, vltotal)"
                 " values (7, 1, '000007', '0015', 'QUINZE', 'Aberta', 10, 10)",
                 "insert into osprod (idosprod, idordem, empresa, nprod, descricao, qtde, valor, valortotal)"
                 " values (1, 7, 1, 'ABC', 'PRODUTO ABC', 1, 10, 10)",
                 "insert into vendas (idvenda, empresa, nvenda, idcliente, nomecli, status, totalprod, totalvenda)"
                 " values (900, 1, '000900', '0015', 'QUINZE', 'a Faturar', 10, 10)",
                 "insert into ivendas (idivenda, empresa, nvenda, nprod, descricao, qtde, valorprod, valortotal)"
                 " values (900, 1, '000900', 'ABC', 'PRODUTO ABC', 1, 10, 10)",
                 "insert into contasrec (idcontarec, empresa, idcliente, cliente, situacao, valor, datavencto, idcrediario, idos)"
                 " values (1, 1, '0015', 'QUINZE', 'a Receber', 10, '2026-12-30', 0, 7)",
                 "insert into contasrec (idcontarec, empresa, idcliente, cliente, situacao, valor, datavencto, idcrediario, idvenda)"
                 " values (2, 1, '0015', 'QUINZE', 'a Receber', 10, '2026-12-30', 0, 900)",
                 "insert into nivelacesso (idnivel, descricao) values (2, 'RESTRITO')",
                 "insert into usuarios (idusuario, login, perfilacesso, restringeempr) values (2, 'CAIXA', 'RESTRITO', 2)",
             })
            db::execute(DM->Database, QString::fromUtf8(s));
        DM->Transaction().commitRetaining();
        DM->abre_empresa(1);
        telas::limpa();
        registra_telas();
    }
    void TearDown() override
    {
        telas::limpa();
        DmTest::TearDown();
    }

    // Signed in as `usuario` (1 ADMIN, 2 CAIXA), its profile denying `negadas`.
    void entra(int usuario, const QStringList& negadas)
    {
        for (const char* c : kColunas)
            db::execute(DM->Database, QStringLiteral("update nivelacesso set %1 = :v").arg(QLatin1String(c)),
                        {{QStringLiteral("v"), negadas.contains(QLatin1String(c)) ? 2 : 1}});
        DM->Transaction().commitRetaining();
        DM->AcessoQuery.close();
        DM->AcessoQuery.setSql(QStringLiteral("select u.*, n.* from usuarios u join nivelacesso n on n.descricao = u.perfilacesso"
                                              " where u.idusuario = :id"));
        DM->AcessoQuery.bind(QStringLiteral("id"), usuario);
        DM->AcessoQuery.open();
        DM->abre_empresa(1);
    }

    // The receivables tab with the receivable `id` chosen, and its "Informações do Pedido / OS".
    void informacoesDoPedido(int id)
    {
        TFrameRec f;
        f.resize(1366, 700);
        f.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
        f.pesquisar();
        ASSERT_TRUE(f.localiza(id));
        auto* a = f.findChild<QAction*>(QStringLiteral("act_pedido"));
        ASSERT_TRUE(a && a->isEnabled());
        a->trigger();
    }
};

// Every key a user may press on a document window, each with the focus on the window.
void todas_as_teclas(QWidget& w)
{
    for (const auto& [tecla, mod] : {std::pair{Qt::Key_F5, Qt::NoModifier}, {Qt::Key_F4, Qt::NoModifier}, {Qt::Key_F6, Qt::NoModifier},
                                     {Qt::Key_Return, Qt::AltModifier}, {Qt::Key_Return, Qt::ControlModifier},
                                     {Qt::Key_Return, Qt::NoModifier}})
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &w, tecla, mod);
}

} // namespace

// The order of a receivable is shown with "Gravar" and every "Retirar" off, for ADMIN as for a
// profile that may neither see nor change orders: typed over and pressed every key, the window
// writes nothing, and Esc closes it without asking.
TEST_F(CaminhosDireitosTest, TheServiceOrderOfAReceivableIsShownAndNeverSaved)
{
    struct Caso
    {
        int usuario;
        QStringList negadas;
    };
    for (const Caso& c : {Caso{1, {}}, Caso{2, {"OS_OS", "OS_OS_ALT"}}, Caso{2, {"OS_OS", "OS_OS_ALT", "OS_OS_CAD", "OS_OS_HIST"}}}) {
        SCOPED_TRACE(c.usuario);
        SCOPED_TRACE(c.negadas.join(u',').toStdString());
        entra(c.usuario, c.negadas);
        const auto antes = conteudo_tabelas(DM->Database);
        UiScript caixas;
        Dialogos dialogos(true);
        int mostradas = 0;
        dialogos.quando<TCadOSForm>(
            [&](TCadOSForm& f) {
                ++mostradas;
                EXPECT_EQ(f.documento().ordem().value("NORDEM").toString(), QStringLiteral("000007"));
                EXPECT_FALSE(f.botaoGravar()->isEnabled());
                for (const char* b : {"bt_retirarproduto", "bt_retirarservico", "bt_retirarterc", "bt_retirarhora"})
                    EXPECT_FALSE(achar<QPushButton>(f, QString::fromLatin1(b))->isEnabled()) << b;
                EXPECT_EQ(f.botaoHistoricos()->isEnabled(), !c.negadas.contains(QStringLiteral("OS_OS_HIST")));
                // typed over: a header box and a line's remark, which the window still takes
                auto* solicitante = achar<QLineEdit>(f, QStringLiteral("SOLICITANTE"));
                solicitante->setFocus();
                QTest::keyClicks(solicitante, QStringLiteral("OUTRO"));
                f.grade(os::Grade::Produtos)->model()->setData(f.grade(os::Grade::Produtos)->model()->index(0, 8),
                                                               QStringLiteral("MUDADA"), Qt::EditRole);
                todas_as_teclas(f);
                f.campoCodigo()->setText(QStringLiteral("789"));
                QTest::keyClick(f.campoCodigo(), Qt::Key_Return);
                f.retirar(os::Grade::Produtos);
                f.botaoGravar()->click();
                f.gravar();
                EXPECT_FALSE(f.gravado());
                EXPECT_EQ(f.grade(os::Grade::Produtos)->quantidade(), 1);
                QTest::keyClick(&f, Qt::Key_Escape);
                EXPECT_FALSE(f.isVisible());
            },
            Dialogos::Janela::Ativa);
        informacoesDoPedido(1);
        EXPECT_EQ(mostradas, 1);
        EXPECT_TRUE(caixas.texts().isEmpty()) << caixas.texts().join(u'|').toStdString();
        EXPECT_EQ(diferencas_conteudo(antes, conteudo_tabelas(DM->Database)), QStringList());
    }
}

// The service-order list's "Alterar" opens the same order to be changed: typed and saved by F5.
TEST_F(CaminhosDireitosTest, TheServiceOrderListsAlterarStillSaves)
{
    entra(2, {"OS_OS_CAD"});
    UiScript caixas;
    Dialogos dialogos(true);
    dialogos.quando<TCadOSForm>(
        [&](TCadOSForm& f) {
            EXPECT_TRUE(f.botaoGravar()->isEnabled());
            EXPECT_TRUE(achar<QPushButton>(f, QStringLiteral("bt_retirarproduto"))->isEnabled());
            auto* solicitante = achar<QLineEdit>(f, QStringLiteral("SOLICITANTE"));
            solicitante->setFocus();
            QTest::keyClicks(solicitante, QStringLiteral("OUTRO"));
            QTest::keyClick(&f, Qt::Key_F5);
            EXPECT_TRUE(f.gravado());
        },
        Dialogos::Janela::Ativa);
    // what the list's "Alterar" (and its double-click) calls
    EXPECT_TRUE(abre_os(nullptr, 7, true));
    EXPECT_EQ(db::scalar(DM->Database, QStringLiteral("select solicitante from ordemservico where idordem = 7")).toString(),
              QStringLiteral("OUTRO"));
}

// The sales order's ways to a new order under "Novo Pedido" denied, from wherever the editor was
// opened, and its search under the list's right denied; the order of a receivable still shows.
TEST_F(CaminhosDireitosTest, TheSalesOrdersNewOrderAndSearchFollowTheProfileFromEveryOpener)
{
    const QString nota = pasta_fonte() + QStringLiteral("/tests/platform/nfe/notas/venda400_cpf.xml");
    struct Caso
    {
        const char* caminho;
        QStringList negadas;
        std::function<void(TVendasForm&)> age;
        QStringList caixas;
    };
    const auto digita = [](TVendasForm& f, const char* nome, const QString& texto) {
        auto* e = achar<QLineEdit>(f, QString::fromLatin1(nome));
        e->setFocus();
        e->setText(texto);
        QTest::keyClick(e, Qt::Key_Return);
    };
    const Caso casos[] = {
        {"F4", {"COM_VENDAS_CAD"}, [](TVendasForm& f) { QTest::keyClick(&f, Qt::Key_F4); }, {kSemPermissao}},
        {"Novo Pedido", {"COM_VENDAS_CAD"}, [](TVendasForm& f) { achar<QPushButton>(f, "bt_novo")->click(); }, {kSemPermissao}},
        {"Importar", {"COM_VENDAS_CAD"}, [&](TVendasForm& f) { digita(f, "ed_importar", QStringLiteral("000001")); }, {kSemPermissao}},
        {"Importar XML NFe", {"COM_VENDAS_CAD"}, [&](TVendasForm& f) { f.importacao()->importarXml(nota); }, {kSemPermissao}},
        {"Importar XML NFe de um cliente novo", {"CAD_CLI_CAD"}, [&](TVendasForm& f) { f.importacao()->importarXml(nota); },
         {QStringLiteral("O cliente da nota, MARIA DA SILVA (CPF/CNPJ 12345678909), não está cadastrado e o seu perfil não permite "
                         "cadastrar clientes.\nNada foi importado.")}},
        {"Localizar Pedido", {"COM_VENDAS"}, [&](TVendasForm& f) { digita(f, "ed_localizar", QStringLiteral("000900")); }, {kSemPermissao}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.caminho);
        entra(2, c.negadas);
        const auto antes = conteudo_tabelas(DM->Database);
        UiScript caixas;
        {
            TVendasForm f;
            f.show();
            f.activateWindow();
            c.age(f);
            EXPECT_EQ(caixas.texts(), c.caixas);
            EXPECT_FALSE(f.emEdicao());
            EXPECT_TRUE(f.pedido().novo());
            QTest::keyClick(&f, Qt::Key_F5);
        }
        EXPECT_EQ(diferencas_conteudo(antes, conteudo_tabelas(DM->Database)), QStringList());
    }

    // the client list's start of an order for its client
    entra(2, {"COM_VENDAS_CAD"});
    {
        UiScript caixas;
        TVendasForm f;
        f.codcli = QStringLiteral("0015");
        f.cli = QStringLiteral("QUINZE");
        f.show();
        EXPECT_EQ(caixas.texts(), QStringList{kSemPermissao});
        EXPECT_FALSE(f.emEdicao());
    }

    // from a receivable, for a profile that may neither list nor start orders: the order is shown,
    // and neither F4 nor the search box goes further
    entra(2, {"COM_VENDAS", "COM_VENDAS_CAD"});
    const auto antes = conteudo_tabelas(DM->Database);
    UiScript caixas;
    Dialogos dialogos(true);
    int mostradas = 0;
    dialogos.quando<TVendasForm>(
        [&](TVendasForm& f) {
            ++mostradas;
            EXPECT_EQ(f.pedido().nvenda(), QStringLiteral("000900"));
            EXPECT_FALSE(achar<QPushButton>(f, "bt_localizar")->isVisible());
            QTest::keyClick(&f, Qt::Key_F4);
            digita(f, "ed_localizar", QStringLiteral("000900"));
            EXPECT_EQ(caixas.texts(), QStringList(2, kSemPermissao));
            EXPECT_FALSE(f.emEdicao());
            EXPECT_EQ(f.pedido().nvenda(), QStringLiteral("000900"));
            QTest::keyClick(&f, Qt::Key_Escape);
        },
        Dialogos::Janela::Ativa);
    informacoesDoPedido(2);
    EXPECT_EQ(mostradas, 1);
    EXPECT_EQ(diferencas_conteudo(antes, conteudo_tabelas(DM->Database)), QStringList());
}

// The client list's "Realizar Orçamento" and "Ordem de Serviço" follow the rights of the main
// window's commands that start those documents: refused as there, no window opened.
TEST_F(CaminhosDireitosTest, TheClientListsMenuFollowsTheRightsOfTheDocumentsItStarts)
{
    struct Caso
    {
        const char* acao;
        const char* direito;
    };
    for (const Caso& c : {Caso{"act_orcamento", "COM_ORC_CAD"}, Caso{"act_os", "OS_OS_CAD"}}) {
        SCOPED_TRACE(c.acao);
        for (bool negado : {true, false}) {
            entra(2, negado ? QStringList{QString::fromLatin1(c.direito)} : QStringList{});
            const auto antes = conteudo_tabelas(DM->Database);
            UiScript caixas;
            Dialogos dialogos; // an editor opened is closed unseen
            TFrameCli f;
            f.resize(1280, 600);
            f.show();
            auto* texto = f.findChild<QLineEdit*>(QStringLiteral("tx_pesquisa"));
            texto->setText(QStringLiteral("QUINZE"));
            QTest::keyClick(texto, Qt::Key_Return);
            ASSERT_GT(f.linhas(), 0);
            f.setLinhaAtual(0);
            f.findChild<QAction*>(QString::fromLatin1(c.acao))->trigger();
            EXPECT_EQ(caixas.texts(), negado ? QStringList{kSemPermissao} : QStringList()) << negado;
            EXPECT_EQ(dialogos.aberturas, negado ? 0 : 1) << negado;
            if (negado)
                EXPECT_EQ(caixas.messages().value(0).title, QStringLiteral("ERRO"));
            EXPECT_EQ(diferencas_conteudo(antes, conteudo_tabelas(DM->Database)), QStringList());
        }
    }
}
