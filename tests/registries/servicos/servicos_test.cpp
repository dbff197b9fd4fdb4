#include "apps/common/Inicio.h"
#include "core/DM.h"
#include "core/Telas.h"
#include "platform/db/Query.h"
#include "platform/ui/Arquivos.h"
#include "registries/servicos/BuscaGrupoServForm.h"
#include "registries/servicos/BuscaServForm.h"
#include "registries/servicos/CadServForm.h"
#include "registries/servicos/FrameServicos.h"
#include "registries/servicos/GruposServForm.h"
#include "registries/servicos/servicos.h"
#include "registries/telas.h"
#include "tests/support/Controles.h"
#include "tests/support/DbFixture.h"
#include "tests/support/UiScript.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

namespace {
// Ids from 1001 up, clear of the generator's.
void servico(int id, const char* cod, const char* descricao, const char* grupo = "", int empresa = 1)
{
    db::execute(DM->Database,
                QStringLiteral("insert into servicos (idservico, empresa, nservico, descricao, unidade, valor, valor2, valor3, grupo)"
                               " values (:id, :e, :cod, :d, 'HR', 10, 20, 30, :g)"),
                {{QStringLiteral("id"), id + 1000}, {QStringLiteral("e"), empresa}, {QStringLiteral("cod"), QString::fromLatin1(cod)},
                 {QStringLiteral("d"), QString::fromUtf8(descricao)}, {QStringLiteral("g"), QString::fromUtf8(grupo)}});
}

void configura(const QString& sets)
{
    db::execute(DM->Database, QStringLiteral("update config set ") + sets + QStringLiteral(" where empresa = 1"));
    DM->Transaction().commitRetaining();
    DM->abre_empresa(1);
}

// A modal dialog driven by `passos` while it is open.
class Turno
{
public:
    explicit Turno(std::function<void(QDialog&)> passos)
    {
        previous_ = ui::setDialogHandler([passos](QDialog& d) -> int {
            d.show();
            passos(d);
            return d.result();
        });
    }
    ~Turno() { ui::setDialogHandler(previous_); }

private:
    ui::DialogHandler previous_;
};

struct Recebido : RecebeServico, RecebeGrupoServico
{
    std::vector<ServicoEscolhido> servicos;
    QStringList grupos;
    void recebe_servico(const ServicoEscolhido& s) override { servicos.push_back(s); }
    void recebe_grupo_servico(const QString& c, const QString& d) override { grupos << c + u'|' + d; }
};
} // namespace

class ServicosTest : public DmTest
{
};

TEST_F(ServicosTest, AServiceSavedWithoutACodeTakesTheHighestNumberPlusOnePaddedToTheSetting)
{
    const struct { const char* digitos; const char* maior; const char* esperado; } casos[] = {
        {"4", nullptr, "0001"}, {"4", "0099", "0100"}, {"4", "9999", "10000"}, {"null", nullptr, "1"},
        {"0", "9", "10"},       {"2", "99", "100"},   {"4", "0123", "0124"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.esperado);
        db::execute(DM->Database, QStringLiteral("delete from servicos"));
        if (c.maior)
            servico(1, c.maior, "EXISTENTE");
        servico(2, "55555", "DE OUTRA EMPRESA", "", 2);
        configura(QStringLiteral("serv_qtdedigcodprod = ") + QString::fromLatin1(c.digitos));
        UiScript ui;
        TCadServForm f(0);
        f.show();
        EXPECT_FALSE(achar<QLineEdit>(f, "NSERVICO")->isEnabled()) << "ATIVA_COD is not \"S\"";
        achar<QLineEdit>(f, "DESCRICAO")->setText(QStringLiteral("NOVO"));
        clica(f, "bt_gravar");
        EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(u'\n').toStdString();
        EXPECT_EQ(f.result(), QDialog::Accepted);
        EXPECT_EQ(db::scalar(*segundoTerminal(), QStringLiteral("select nservico || '/' || empresa from servicos where descricao = 'NOVO'")).toString(),
                  QString::fromLatin1(c.esperado) + QStringLiteral("/1"));
    }
    EXPECT_EQ(formata_codigo_servico(123, 4), QStringLiteral("0123"));
}

// Service-order lines keep a deleted service's code: the next service is numbered above it, while a
// code typed on a new service is checked against the services there are.
TEST_F(ServicosTest, TheNextServiceIsNumberedAboveTheCodesDeletesRemoved)
{
    servico(1, "0002", "TROCA DE OLEO");
    servico(2, "0007", "ALINHAMENTO");
    exclui_servico(DM->Database, 1002);
    EXPECT_EQ(codigo_servico(DM->Database, 1, QString(), true, 4).codigo, QStringLiteral("0008"));
    exclui_servico(DM->Database, 1001);
    EXPECT_EQ(codigo_servico(DM->Database, 1, QString(), true, 4).codigo, QStringLiteral("0008")) << "with none left";
    EXPECT_EQ(codigo_servico(DM->Database, 1, QStringLiteral("0007"), true, 4).situacao, GravacaoServico::Gravado);
}

TEST_F(ServicosTest, TypedCodesAreCheckedOnNewServicesOnlyAndLetterCodesStopTheNumbering)
{
    servico(1, "0007", "REVISAO");
    servico(2, "0008", "LIMPEZA");
    DM->Transaction().commitRetaining();
    configura(QStringLiteral("ativa_cod = 'S', serv_qtdedigcodprod = 4"));
    UiScript ui;
    {
        TCadServForm f(0);
        f.show();
        achar<QLineEdit>(f, "NSERVICO")->setText(QStringLiteral("0007"));
        achar<QLineEdit>(f, "DESCRICAO")->setText(QStringLiteral("OUTRA REVISAO"));
        clica(f, "bt_gravar");
        ASSERT_EQ(ui.messages().size(), 1);
        EXPECT_EQ(ui.messages()[0].text, QStringLiteral("Escolha outro código.\r0007 - REVISAO"));
        EXPECT_EQ(ui.messages()[0].title, QStringLiteral("Código já em uso!"));
        EXPECT_NE(f.result(), QDialog::Accepted) << "stays open, nothing saved";
        EXPECT_EQ(db::scalar(DM->Database, QStringLiteral("select count(*) from servicos")).toInt(), 2);
    }
    ui.clear();
    {
        // editing never checks the code, even one another service holds
        TCadServForm f(1002);
        f.show();
        achar<QLineEdit>(f, "NSERVICO")->setText(QStringLiteral("0007"));
        clica(f, "bt_gravar");
        EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(u'\n').toStdString();
        EXPECT_EQ(db::scalar(DM->Database, QStringLiteral("select count(*) from servicos where nservico = '0007'")).toInt(), 2);
    }
    servico(3, "A-1", "ALFANUMERICO");
    DM->Transaction().commitRetaining();
    {
        TCadServForm f(0);
        f.show();
        achar<QLineEdit>(f, "DESCRICAO")->setText(QStringLiteral("SEM CODIGO"));
        clica(f, "bt_gravar");
        ASSERT_EQ(ui.messages().size(), 1);
        EXPECT_EQ(ui.messages()[0].text, QStringLiteral("Existem código de serviços com caracteres alfanúmericos.\rPara que o sistema possa "
                                                         "gerar automaticamente o código do serviço só é permitido cadastrar códigos numéricos."));
        EXPECT_EQ(ui.messages()[0].title, QStringLiteral("ATENÇÃO"));
        EXPECT_EQ(db::scalar(DM->Database, QStringLiteral("select count(*) from servicos where descricao = 'SEM CODIGO'")).toInt(), 0);
    }
}

TEST_F(ServicosTest, TheEditorShowsThePricesOfTheTablesInUseAndFindsTheGroupByItsCode)
{
    db::execute(DM->Database, QStringLiteral("insert into gruposserv (idgrupo, codigo, descricao, empresa) values (1, 'MAN', 'MANUTENCAO', 1)"));
    db::execute(DM->Database, QStringLiteral("insert into gruposserv (idgrupo, codigo, descricao, empresa) values (2, 'INS', 'INSTALACAO', 1)"));
    configura(QStringLiteral("serv_qtdetabprecos = 'Trabalhar com 01 tabela de preço', serv_tab01 = 'BALCAO', serv_tab02 = 'EXTERNO'"));
    UiScript ui;
    TCadServForm f(0);
    f.show();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Cadastro de Serviço"));
    EXPECT_EQ(achar<QLabel>(f, "lb_VALOR")->text(), QStringLiteral("BALCAO:"));
    EXPECT_TRUE(achar<QWidget>(f, "VALOR")->isVisibleTo(&f));
    EXPECT_FALSE(achar<QWidget>(f, "VALOR2")->isVisibleTo(&f));
    EXPECT_FALSE(achar<QWidget>(f, "VALOR3")->isVisibleTo(&f));

    auto* cod = achar<QLineEdit>(f, "GRUPOCOD");
    auto* grupo = achar<QLineEdit>(f, "GRUPO");
    cod->setText(QStringLiteral("MAN"));
    QTest::keyClick(cod, Qt::Key_Return);
    EXPECT_EQ(grupo->text(), QStringLiteral("MANUTENCAO"));
    EXPECT_TRUE(ui.texts().isEmpty());

    // an unknown code clears the group, says so and opens the lookup, whose choice fills both
    cod->setText(QStringLiteral("XYZ"));
    bool abriu = false;
    {
        Turno t([&](QDialog& d) {
            abriu = true;
            auto& b = dynamic_cast<ui::BuscaDialog&>(d);
            EXPECT_EQ(b.windowTitle(), QStringLiteral("Localizar Grupo de Serviço"));
            ASSERT_EQ(b.linhas(), 2) << "listed on opening";
            EXPECT_EQ(b.linha(0).value(QStringLiteral("DESCRICAO")).toString(), QStringLiteral("INSTALACAO"));
            EXPECT_EQ(grupo->text(), QString()) << "cleared before the lookup opens";
            QTest::keyClick(b.findChild<QTableView*>(), Qt::Key_Return);
        });
        QTest::keyClick(cod, Qt::Key_Return);
    }
    EXPECT_TRUE(abriu);
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.messages()[0].text, QStringLiteral("Grupo não localizado"));
    EXPECT_EQ(cod->text(), QStringLiteral("INS"));
    EXPECT_EQ(grupo->text(), QStringLiteral("INSTALACAO"));
    tela(f, "cadserv");

    achar<QLineEdit>(f, "DESCRICAO")->setText(QStringLiteral("INSTALAR TOMADA"));
    achar<QLineEdit>(f, "VALOR")->setText(QStringLiteral("1.234,50"));
    achar<QLineEdit>(f, "ALIQISS")->setText(QStringLiteral("5"));
    achar<QComboBox>(f, "TRIBUTACAO")->setCurrentText(QStringLiteral("Retida"));
    clica(f, "bt_gravar");
    db::Query q(DM->Database, QStringLiteral("select grupocod, grupo, valor, aliqiss, tributacao, descricao from servicos"));
    q.open();
    EXPECT_EQ(q.row(), (db::Row{"INS", "INSTALACAO", 1234.5, 5.0, "Retida", "INSTALAR TOMADA"}));
}

TEST_F(ServicosTest, TheListSearchesByDescriptionOrCodeEndNarrowsToAGroupAndDeletesAfterAsking)
{
    servico(1, "0012", "TROCA DE OLEO", "MECANICA");
    servico(2, "0120", "ALINHAMENTO", "MECANICA");
    servico(3, "0005", "DESCONTO 50% MAO DE OBRA", "");
    servico(4, "0006", "DESCONTO 50X", "ELETRICA");
    servico(5, "0012", "DE OUTRA", "", 2);
    db::execute(DM->Database, QStringLiteral("insert into gruposserv (idgrupo, codigo, descricao, empresa) values (1, 'M', 'MECANICA', 1)"));
    db::execute(DM->Database, QStringLiteral("insert into gruposserv (idgrupo, codigo, descricao, empresa) values (2, 'E', 'ELETRICA', 1)"));
    configura(QStringLiteral("serv_qtdetabprecos = 'Trabalhar com 02 tabelas de preço', serv_tab01 = 'BALCAO', serv_tab02 = 'EXTERNO'"));
    UiScript ui;
    TFrameServicos f;
    f.show();
    auto* grupo = achar<QComboBox>(f, "cb_grupo");
    EXPECT_EQ(grupo->count(), 3) << "empty first, then the company's groups";
    auto* criterio = achar<QComboBox>(f, "cb_pesquisa");
    auto* texto = achar<QLineEdit>(f, "tx_pesquisa");
    const struct { int criterio; const char* texto; const char* grupo; int linhas; } casos[] = {
        {1, "12", "", 1},       {1, "0", "", 1},     {0, "50%", "", 1},  {0, "desconto", "", 2},
        {0, "", "MECANICA", 2}, {0, "'--", "", 0},   {0, "", "", 4}};
    for (const auto& c : casos) {
        criterio->setCurrentIndex(c.criterio);
        grupo->setCurrentText(QString::fromLatin1(c.grupo));
        texto->setText(QString::fromUtf8(c.texto));
        f.pesquisar();
        EXPECT_EQ(f.linhas(), c.linhas) << c.texto << " / " << c.grupo;
    }
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(u'\n').toStdString();
    EXPECT_EQ(f.linha(0).value(QStringLiteral("DESCRICAO")).toString(), QStringLiteral("ALINHAMENTO")) << "by description";
    EXPECT_EQ(f.grade()->titulo(3), QStringLiteral("BALCAO"));
    EXPECT_EQ(f.grade()->titulo(4), QStringLiteral("EXTERNO"));
    EXPECT_TRUE(f.grade()->campoVisivel(4));
    EXPECT_FALSE(f.grade()->campoVisivel(5)) << "two price tables";
    EXPECT_EQ(f.grade()->model()->index(0, 4).data().toString(), QStringLiteral("20,00")) << "money";
    tela(f, "frameservicos");

    f.setLinhaAtual(0);
    ui.answer(ui::Answer::No);
    f.excluir();
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.messages()[0].text, QStringLiteral("Deseja excluir o registro selecionado?\nALINHAMENTO"));
    EXPECT_EQ(ui.messages()[0].title, QStringLiteral("Excluir"));
    f.excluir();
    EXPECT_EQ(f.linhas(), 3);
    EXPECT_EQ(db::scalar(*segundoTerminal(), QStringLiteral("select count(*) from servicos where idservico = 1002")).toInt(), 0);

    // "Cadastrar" opens the editor; the new service is the list's remembered row
    {
        Turno t([](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Cadastro de Serviço"));
            d.findChild<QLineEdit*>(QStringLiteral("DESCRICAO"))->setText(QStringLiteral("BALANCEAMENTO"));
            d.findChild<QPushButton*>(QStringLiteral("bt_gravar"))->click();
        });
        f.cadastrar();
    }
    EXPECT_EQ(f.codigo, db::scalar(DM->Database, QStringLiteral("select idservico from servicos where descricao = 'BALANCEAMENTO'")));
}

TEST_F(ServicosTest, TheServiceLookupHandsTheChosenServiceToItsCaller)
{
    servico(1, "0012", "TROCA DE OLEO");
    servico(2, "0013", "TROCA DE FILTRO");
    servico(3, "0014", "LAVAGEM");
    DM->Transaction().commitRetaining();
    configura(QStringLiteral("serv_qtdetabprecos = 'Trabalhar com 01 tabela de preço', serv_tab01 = 'BALCAO'"));
    Recebido r;
    {
        Turno t([](QDialog& d) {
            auto& b = dynamic_cast<TBuscaServForm&>(d);
            EXPECT_EQ(b.windowTitle(), QStringLiteral("Localizar Serviço"));
            EXPECT_EQ(b.variavel, QStringLiteral("os"));
            ASSERT_EQ(b.linhas(), 2) << "the caller's text was searched";
            auto* grade = b.findChild<ui::Grade*>();
            EXPECT_EQ(grade->titulo(4), QStringLiteral("BALCAO"));
            EXPECT_TRUE(grade->campoVisivel(4));
            EXPECT_FALSE(grade->campoVisivel(5));
            tela(b, "buscaserv");
            b.setLinhaAtual(1);
            b.findChild<QPushButton*>(QStringLiteral("bt_ok"))->click();
        });
        busca_servico(&r, QStringLiteral("os"), QStringLiteral("troca"));
    }
    ASSERT_EQ(r.servicos.size(), 1u);
    EXPECT_EQ(r.servicos[0].nservico, QStringLiteral("0012"));
    EXPECT_EQ(r.servicos[0].descricao, QStringLiteral("TROCA DE OLEO"));
    EXPECT_EQ(r.servicos[0].unidade, QStringLiteral("HR"));
    EXPECT_EQ(r.servicos[0].valor3, 30.0);

    {
        Turno t([](QDialog& d) {
            auto& b = dynamic_cast<TBuscaServForm&>(d);
            auto* tx = b.findChild<QLineEdit*>(QStringLiteral("tx_pesquisa"));
            b.findChild<QComboBox*>(QStringLiteral("cb_pesquisa"))->setCurrentIndex(1);
            tx->setText(QStringLiteral("99"));
            QTest::keyClick(tx, Qt::Key_Return);
            EXPECT_EQ(b.linhas(), 0);
            b.findChild<QPushButton*>(QStringLiteral("bt_ok"))->click();
            EXPECT_TRUE(b.isVisible()) << "confirming without a row keeps the lookup open";
            b.reject();
        });
        busca_servico(&r, QStringLiteral("osterc"));
    }
    EXPECT_EQ(r.servicos.size(), 1u);

    // the price of a service line by the order's price table
    ServicoEscolhido s;
    s.valor = 10, s.valor2 = 20, s.valor3 = 30;
    const struct { const char* tabela; const char* tab02; const char* tab03; double preco; } precos[] = {
        {"EXTERNO", "EXTERNO", "DOMICILIO", 20}, {"DOMICILIO", "EXTERNO", "DOMICILIO", 30}, {"BALCAO", "EXTERNO", "DOMICILIO", 10},
        {"", "", "DOMICILIO", 20}};
    for (const auto& p : precos)
        EXPECT_EQ(preco_servico(s, QString::fromLatin1(p.tabela), QString::fromLatin1(p.tab02), QString::fromLatin1(p.tab03)), p.preco)
            << p.tabela;
}

TEST_F(ServicosTest, ServiceGroupsAreKeptPerCompanyAndAskBeforeDeleting)
{
    db::execute(DM->Database, QStringLiteral("insert into gruposserv (idgrupo, codigo, descricao, empresa) values (100, 'X', 'DE OUTRA', 2)"));
    DM->Transaction().commitRetaining();
    UiScript ui;
    TGruposServForm f;
    f.show();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Grupos de Serviço"));
    auto* grade = achar<QTableWidget>(f, "grid_gruposserv");
    EXPECT_EQ(grade->rowCount(), 0);
    clica(f, "bt_cadastrar");
    achar<QLineEdit>(f, "CODIGO")->setText(QStringLiteral("MEC"));
    achar<QLineEdit>(f, "DESCRICAO")->setText(QStringLiteral("MECANICA"));
    clica(f, "bt_gravar");
    EXPECT_EQ(db::scalar(*segundoTerminal(), QStringLiteral("select codigo || descricao || empresa from gruposserv where idgrupo <> 100")).toString(),
              QStringLiteral("MECMECANICA1"));
    tela(f, "gruposserv");
    ui.answer(ui::Answer::No);
    clica(f, "bt_excluir");
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.messages()[0].text, QStringLiteral("Deseja excluir o registro selecionado?"));
    EXPECT_EQ(grade->rowCount(), 1);
    clica(f, "bt_excluir");
    EXPECT_EQ(grade->rowCount(), 0);
}

TEST_F(ServicosTest, TheServicesTabAndTheGroupEditorAreRegistered)
{
    telas::limpa();
    registra_telas_registries();
    ASSERT_NE(telas::aba(QStringLiteral("Serviços")), nullptr);
    std::unique_ptr<QWidget> w(telas::aba(QStringLiteral("Serviços"))->fabrica());
    EXPECT_NE(qobject_cast<TFrameServicos*>(w.get()), nullptr);
    EXPECT_EQ(telas::aba(QStringLiteral("Serviços"))->permissao, QStringLiteral("CAD_SERV"));
    ASSERT_NE(telas::dialogo(QStringLiteral("TGruposServForm")), nullptr);
}

// A new owner's list: a service added through "Cadastrar" shows at once, in a list never
// searched and in one whose search leaves it out; the group filter offers a group created after
// the list opened.
TEST_F(ServicosTest, TheListShowsANewServiceAtOnceAndItsGroupFilterFollowsNewGroups)
{
    servico(1, "0012", "TROCA DE OLEO", "MECANICA");
    db::execute(DM->Database, QStringLiteral("insert into gruposserv (idgrupo, codigo, descricao, empresa) values (1, 'M', 'MECANICA', 1)"));
    DM->Transaction().commitRetaining();
    UiScript ui;
    TFrameServicos f;
    f.show();
    const auto cadastra = [&f](const char* descricao) {
        Turno t([descricao](QDialog& d) {
            d.findChild<QLineEdit*>(QStringLiteral("DESCRICAO"))->setText(QString::fromLatin1(descricao));
            d.findChild<QPushButton*>(QStringLiteral("bt_gravar"))->click();
        });
        f.cadastrar();
    };
    cadastra("BALANCEAMENTO");
    ASSERT_EQ(f.linhas(), 1) << "never searched: the new row alone";
    EXPECT_EQ(f.linha(0).value(QStringLiteral("DESCRICAO")).toString(), QStringLiteral("BALANCEAMENTO"));
    EXPECT_EQ(achar<QLabel>(f, "lb_qtde")->text(), QStringLiteral("1"));

    achar<QLineEdit>(f, "tx_pesquisa")->setText(QStringLiteral("TROCA"));
    f.pesquisar();
    ASSERT_EQ(f.linhas(), 1);
    cadastra("GEOMETRIA");
    ASSERT_EQ(f.linhas(), 2) << "the search's rows and the new one";
    EXPECT_EQ(f.linha(f.grade()->linhaAtual()).value(QStringLiteral("DESCRICAO")).toString(), QStringLiteral("GEOMETRIA"));

    auto* grupo = achar<QComboBox>(f, "cb_grupo");
    EXPECT_EQ(grupo->count(), 2);
    db::execute(DM->Database, QStringLiteral("insert into gruposserv (idgrupo, codigo, descricao, empresa) values (2, 'E', 'ELETRICA', 1)"));
    DM->Transaction().commitRetaining();
    grupo->showPopup();
    EXPECT_EQ(grupo->count(), 3);
    EXPECT_NE(grupo->findText(QStringLiteral("ELETRICA")), -1);
    grupo->hidePopup();
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(u'\n').toStdString();
}
