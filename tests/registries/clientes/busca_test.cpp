#include "apps/common/Inicio.h"
#include "core/DM.h"
#include "core/programa.h"
#include "platform/ini/IniFile.h"
#include "registries/cidades/BuscaCidForm.h"
#include "registries/clientes/BuscaCliForm.h"
#include "tests/support/DbFixture.h"
#include "tests/support/Dialogos.h"
#include "tests/support/QtText.h"
#include "tests/support/UiScript.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

namespace {

struct Clientes : RecebeCliente
{
    QList<ClienteBusca> recebidos;
    void recebe_cliente(const ClienteBusca& c) override { recebidos.append(c); }
};

struct Cidades : RecebeCidade
{
    QList<QPair<QString, int>> recebidas;
    void recebe_cidade(const QString& nome, int id) override { recebidas.append({nome, id}); }
};

// Runs the lookup's modal turn with `passos` in place of the user.
struct Turno : Dialogos
{
    explicit Turno(std::function<void(ui::BuscaDialog&)> passos) { quando<ui::BuscaDialog>(std::move(passos)); }
};

void pesquisa(ui::BuscaDialog& b, int criterio, const QString& texto)
{
    b.findChild<QComboBox*>(QStringLiteral("cb_pesquisa"))->setCurrentIndex(criterio);
    auto* t = b.findChild<QLineEdit*>(QStringLiteral("tx_pesquisa"));
    t->setText(texto);
    QTest::keyClick(t, Qt::Key_Return);
}

} // namespace

class BuscaCliTest : public DmTest
{
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        struct C { int empresa; const char *cod, *razao, *fantasia, *fone1, *fone2, *endereco, *cidade, *uf, *contato, *doc, *status; };
        const C clientes[] = {
            {1, "0001", "Maria D'Ávila", "Loja Ávila", "(11) 3333-4444", nullptr, "Rua das Flores", "São Paulo", "SP", "João", "529.982.247-25", "Ativo"},
            {1, "0002", "Comércio Beta Ltda", "Beta", nullptr, "(21) 9999-0000", "Av. Brasil", "Rio de Janeiro", "RJ", "Ana", "11222333000181", "Bloqueado"},
            {1, "0003", "Carlos Inativo", nullptr, "(11) 3333-4444", nullptr, "Rua das Flores", "São Paulo", "SP", "João", nullptr, "Inativo"},
            {1, "0004", "Sem Status", nullptr, nullptr, nullptr, nullptr, nullptr, "SP", nullptr, nullptr, nullptr},
            {1, "0005", "Desconto 50% Ltda", nullptr, nullptr, nullptr, nullptr, "Belo Horizonte", "MG", nullptr, "12.345.678/0001 95", "Ativo"},
            {1, "0006", "Desconto 500 Ltda", nullptr, nullptr, nullptr, nullptr, "Belo Horizonte", "MG", nullptr, "12345678000195", "Ativo"},
            {2, "0001", "Maria da Filial", nullptr, nullptr, nullptr, nullptr, "São Paulo", "SP", nullptr, nullptr, "Ativo"},
        };
        const auto v = [](const char* s) { return s ? QVariant(QString::fromUtf8(s)) : QVariant(); };
        for (const C& c : clientes)
            db::execute(DM->Database,
                        QStringLiteral("insert into clientes (idcliente, empresa, cod, razao, fantasia, fone1, fone2, endereco, cidade, uf,"
                                       " contato, cnpjcpf, bloqueado, tipo, especie) values (next value for gen_clientes_id, :e, :cod, :r,"
                                       " :f, :f1, :f2, :en, :ci, :uf, :co, :d, :s, 'F', 'Boleto')"),
                        {{"e", c.empresa}, {"cod", v(c.cod)}, {"r", v(c.razao)}, {"f", v(c.fantasia)}, {"f1", v(c.fone1)},
                         {"f2", v(c.fone2)}, {"en", v(c.endereco)}, {"ci", v(c.cidade)}, {"uf", v(c.uf)}, {"co", v(c.contato)},
                         {"d", v(c.doc)}, {"s", v(c.status)}});
        DM->Transaction().commitRetaining();
    }
};

TEST_F(BuscaCliTest, EachCriterionOverActiveAndBlockedClientsOfTheCompany)
{
    struct Caso { int criterio; QString texto; QStringList razoes; };
    const Caso casos[] = {
        // blocked clients are listed, inactive ones and those without a status are not
        {TBuscaCliForm::RazaoSocial, "", {"Comércio Beta Ltda", "Desconto 50% Ltda", "Desconto 500 Ltda", "Maria D'Ávila"}},
        {TBuscaCliForm::RazaoSocial, "  d'ávila ", {"Maria D'Ávila"}},
        {TBuscaCliForm::RazaoSocial, "50%", {"Desconto 50% Ltda"}},
        {TBuscaCliForm::RazaoSocial, "x' or '1'='1", {}},
        {TBuscaCliForm::NomeFantasia, "beta", {"Comércio Beta Ltda"}},
        {TBuscaCliForm::Telefones, "3333", {"Maria D'Ávila"}},
        {TBuscaCliForm::Telefones, "9999-0000", {"Comércio Beta Ltda"}}, // any of the three phones
        {TBuscaCliForm::Telefones, "3333 ", {}},                       // as typed, blanks included
        {TBuscaCliForm::Endereco, "flores", {"Maria D'Ávila"}},
        {TBuscaCliForm::Cidade, "rio", {"Comércio Beta Ltda"}},
        {TBuscaCliForm::UF, "sp", {"Maria D'Ávila"}},
        {TBuscaCliForm::UF, "s", {}}, // the whole value only
        {TBuscaCliForm::Contatos, "ana", {"Comércio Beta Ltda"}},
        {TBuscaCliForm::CpfCnpj, "11.222.333/0001-81", {"Comércio Beta Ltda"}},
        {TBuscaCliForm::CpfCnpj, "52998224725", {"Maria D'Ávila"}},
        // a blank stored inside the number prevents the match
        {TBuscaCliForm::CpfCnpj, "12.345.678/0001-95", {"Desconto 500 Ltda"}},
    };
    UiScript ui;
    for (const Caso& c : casos) {
        Turno t([&c](ui::BuscaDialog& b) {
            EXPECT_EQ(b.linhas(), 0); // nothing is listed before the first search
            pesquisa(b, c.criterio, c.texto);
            EXPECT_EQ(coluna(b, QStringLiteral("RAZAO")), c.razoes) << c.criterio << " " << c.texto.toStdString();
            b.reject();
        });
        busca_cliente(nullptr);
    }
    EXPECT_TRUE(ui.texts().isEmpty());
}

TEST_F(BuscaCliTest, ChosenRowGoesToTheReceiverOnce)
{
    UiScript ui;
    Clientes receptor;
    {
        Turno t([](ui::BuscaDialog& b) {
            pesquisa(b, TBuscaCliForm::RazaoSocial, QStringLiteral("beta"));
            auto* grade = b.findChild<QTableView*>(QStringLiteral("grid"));
            EXPECT_EQ(grade->model()->data(grade->model()->index(0, 2), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
            QTest::keyClick(grade, Qt::Key_Return);
        });
        busca_cliente(&receptor, QStringLiteral("osmulti"));
    }
    ASSERT_EQ(receptor.recebidos.size(), 1);
    EXPECT_EQ(receptor.recebidos[0].COD, QStringLiteral("0002"));
    EXPECT_EQ(receptor.recebidos[0].RAZAO, QStringLiteral("Comércio Beta Ltda"));
    EXPECT_EQ(receptor.recebidos[0].CNPJCPF, QStringLiteral("11222333000181"));
    EXPECT_EQ(receptor.recebidos[0].ESPECIE, QStringLiteral("Boleto"));
    EXPECT_EQ(receptor.recebidos[0].BLOQUEADO, QStringLiteral("Bloqueado"));

    // typing in the grid goes to the first name with that letter; OK hands it over
    {
        Turno t([](ui::BuscaDialog& b) {
            EXPECT_EQ(static_cast<TBuscaCliForm&>(b).origem, QString());
            pesquisa(b, TBuscaCliForm::RazaoSocial, QString());
            QTest::keyClick(b.findChild<QTableView*>(QStringLiteral("grid")), Qt::Key_M);
            EXPECT_EQ(b.linha(b.linhaAtual()).value(QStringLiteral("RAZAO")).toString(), QStringLiteral("Maria D'Ávila"));
            b.confirmar();
            EXPECT_EQ(b.result(), QDialog::Accepted);
        });
        busca_cliente(&receptor);
    }
    ASSERT_EQ(receptor.recebidos.size(), 2);
    EXPECT_EQ(receptor.recebidos[1].COD, QStringLiteral("0001"));

    // confirming an empty grid closes without calling
    {
        Turno t([](ui::BuscaDialog& b) {
            pesquisa(b, TBuscaCliForm::RazaoSocial, QStringLiteral("ninguém"));
            b.confirmar();
            EXPECT_FALSE(b.isVisible());
        });
        busca_cliente(&receptor);
    }
    EXPECT_EQ(receptor.recebidos.size(), 2);
}

TEST_F(BuscaCliTest, GuardRefusesTooLargeASearch)
{
    db::execute(DM->Database, QStringLiteral("update config set limitereg = 3 where empresa = 1"));
    DM->abre_empresa(1);
    UiScript ui;
    Turno t([&ui](ui::BuscaDialog& b) {
        pesquisa(b, TBuscaCliForm::RazaoSocial, QString()); // four clients
        EXPECT_EQ(b.linhas(), 0);
        EXPECT_TRUE(b.isVisible());
        ASSERT_EQ(ui.messages().size(), 1);
        EXPECT_EQ(ui.messages()[0].text, QStringLiteral("Sua busca retornou mais de 3 registros.\nRedefina a busca e tente novamente."));
        EXPECT_EQ(ui.messages()[0].title, QStringLiteral("ATENÇÃO"));
        pesquisa(b, TBuscaCliForm::RazaoSocial, QStringLiteral("desconto"));
        EXPECT_EQ(b.linhas(), 2);
        EXPECT_EQ(ui.messages().size(), 1);
        b.reject();
    });
    busca_cliente(nullptr);
}

TEST_F(BuscaCliTest, HeaderClickSortsAndColumnLayoutIsKept)
{
    UiScript ui;
    const QString ini = arquivo_programa(QStringLiteral("tabelas.ini"));
    {
        Turno t([](ui::BuscaDialog& b) {
            pesquisa(b, TBuscaCliForm::RazaoSocial, QString());
            EXPECT_EQ(coluna(b, QStringLiteral("COD")), (QStringList{"0002", "0005", "0006", "0001"}));
            auto* h = b.findChild<QTableView*>(QStringLiteral("grid"))->horizontalHeader();
            Q_EMIT h->sectionClicked(1); // "Código", the direction turns
            EXPECT_EQ(coluna(b, QStringLiteral("COD")), (QStringList{"0006", "0005", "0002", "0001"}));
            Q_EMIT h->sectionClicked(1);
            EXPECT_EQ(coluna(b, QStringLiteral("COD")), (QStringList{"0001", "0002", "0005", "0006"}));
            h->resizeSection(2, 333);
            b.reject();
        });
        busca_cliente(nullptr);
    }
    EXPECT_TRUE(ini::IniFile::value(ini, QStringLiteral("CLIENTES_BUSCA"), QStringLiteral("SETTINGS")).contains(QStringLiteral("RAZAO:333")));
    {
        Turno t([](ui::BuscaDialog& b) {
            EXPECT_EQ(b.findChild<QTableView*>(QStringLiteral("grid"))->columnWidth(2), 333);
            b.reject();
        });
        busca_cliente(nullptr);
    }
}

TEST_F(BuscaCliTest, CityLookupListsTheCitiesOfOneState)
{
    UiScript ui;
    Cidades receptor;
    struct Caso { QString uf, texto; int linhas; QString primeira; };
    const Caso casos[] = {
        {"SP", "", 645, "Adamantina"},
        {"SP", "campinas", 1, "Campinas"},
        {"SP", "sao paulo", 1, "São Paulo"}, // whatever the case and the accents
        {"RO", "d'oeste", 7, "Alta Floresta D'Oeste"},
        {"RS", "bom jesus", 1, "Bom Jesus"},
        {"", "", 0, ""},
        {"SP", "%", 0, ""},
    };
    for (const Caso& c : casos) {
        Turno t([&c](ui::BuscaDialog& b) {
            EXPECT_EQ(b.findChild<QComboBox*>(QStringLiteral("cb_pesquisa"))->isVisibleTo(&b), false);
            auto* tx = b.findChild<QLineEdit*>(QStringLiteral("tx_pesquisa"));
            tx->setText(c.texto);
            QTest::keyClick(tx, Qt::Key_Return);
            EXPECT_EQ(b.linhas(), c.linhas) << c.uf.toStdString() << " " << c.texto.toStdString();
            if (b.linhas()) {
                EXPECT_EQ(b.linha(0).value(QStringLiteral("NOME")).toString(), c.primeira);
            }
            QTest::keyClick(b.findChild<QTableView*>(QStringLiteral("grid")), Qt::Key_Return);
        });
        busca_cidade(&receptor, c.uf);
    }
    EXPECT_EQ(receptor.recebidas, (QList<QPair<QString, int>>{{"Adamantina", 3500105}, {"Campinas", 3509502}, {"São Paulo", 3550308},
                                                              {"Alta Floresta D'Oeste", 1100015}, {"Bom Jesus", 4302303}}));
}
