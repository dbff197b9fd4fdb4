// The client list and the client lookup search through narrow search rows, indexed forms and
// one guarded pass: they must find exactly what the statements of their Parts find.
#include "apps/common/Inicio.h"
#include "core/DM.h"
#include "platform/db/Savepoint.h"
#include "registries/cidades/BuscaCidForm.h"
#include "registries/clientes/BuscaCliForm.h"
#include "registries/clientes/FrameCli.h"
#include "registries/clientes/lista_clientes.h"
#include "tests/support/DbFixture.h"
#include "tests/support/Dialogos.h"
#include "tests/support/QtText.h"
#include "tests/support/UiScript.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

namespace {

// Runs the lookup's modal turn with `passos` in place of the user.
struct TurnoPesquisa : Dialogos
{
    explicit TurnoPesquisa(std::function<void(ui::BuscaDialog&)> passos) { quando<ui::BuscaDialog>(std::move(passos)); }
};

template <class Tela> void pesquisa(Tela& t, int criterio, const QString& texto)
{
    t.template findChild<QComboBox*>(QStringLiteral("cb_pesquisa"))->setCurrentIndex(criterio);
    auto* tx = t.template findChild<QLineEdit*>(QStringLiteral("tx_pesquisa"));
    tx->setText(texto);
    QTest::keyClick(tx, Qt::Key_Return);
}

template <class Tela> QStringList coluna(const Tela& t, const char* campo)
{
    QStringList l;
    for (int i = 0; i < t.linhas(); ++i)
        l << t.linha(i).value(QString::fromLatin1(campo)).toString();
    return l;
}

QString digitos(const QString& t)
{
    QString r;
    for (QChar c : t)
        if (c.isDigit())
            r += c;
    return r;
}

QString contem(const QString& t) { return u'%' + db::likeEscape(t) + u'%'; }

// The condition the Part gives each criterion of the list, on the alias c, with T bound as :t.
// The lookup's criteria are the same conditions without "CEP" and the free fields.
QString condicaoDaParte(int criterio, const QString& texto, QVariantHash& p)
{
    const QString t = texto.trimmed().toUpper();
    switch (criterio) {
    case CliRazaoSocial: p["t"] = contem(t); return " and UPPER(c.razao) like :t escape '\\'";
    case CliNomeFantasia: p["t"] = contem(t); return " and UPPER(c.fantasia) like :t escape '\\'";
    case CliTelefones:
        p["t"] = contem(texto);
        return " and (c.fone1 like :t escape '\\' or c.fone2 like :t escape '\\' or c.fone3 like :t escape '\\')";
    case CliEndereco: p["t"] = contem(t); return " and UPPER(c.endereco) like :t escape '\\'";
    case CliCidade: p["t"] = contem(t); return " and UPPER(c.cidade) like :t escape '\\'";
    case CliUF: p["t"] = db::likeEscape(t); return " and UPPER(c.uf) like :t escape '\\'";
    case CliCEP: p["t"] = digitos(texto.trimmed()); return " and replace(c.cep,'-','') like :t";
    case CliContatos: p["t"] = contem(t); return " and UPPER(c.contato) like :t escape '\\'";
    case CliCpfCnpj:
        p["t"] = digitos(texto.trimmed());
        return " and replace(replace(replace(c.cnpjcpf,'.',''),'-',''),'/','') like :t";
    default: p["t"] = db::likeEscape(texto.trimmed()); return " and (c.CAMPO1) like :t escape '\\'";
    }
}

constexpr int kCampoLivre = CliCriteriosFixos; // "Região", the caption of CAMPO1

} // namespace

class PesquisaClientesTest : public DmTest
{
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        if (HasFatalFailure())
            return;
        struct C { int empresa; const char *razao, *fantasia, *fone1, *fone2, *endereco, *cidade, *uf, *contato, *doc, *cep,
                   *status, *categoria, *campo1; };
        const C clientes[] = {
            {1, "José D'Ávila", "Loja Ávila", "(11) 3333-4444", nullptr, "Rua São João", "São Paulo", "SP", "Zé", "529.982.247-25",
             "01310-100", "Ativo", "Varejo", "Norte"},
            {1, "JOSE DAVILA", "LOJA AVILA", nullptr, "(11) 3333-4445", "RUA SAO JOAO", "SAO PAULO", "sp", "ZE", "52998224725",
             "01310100", "Bloqueado", "Varejo", "norte"},
            {1, "josé d'ávila filho", nullptr, "3333", nullptr, "rua são joão", "são paulo", "Sp", nullptr, "529.982.247-25 ",
             "01310-100 ", "Inativo", "Varejo %", "Norte "},
            {1, "Desconto 50% Ltda", "50_50", nullptr, nullptr, "Av. 100% Brasil", "Belo Horizonte", "MG", "Ana_Maria",
             "11.222.333/0001-81", "30000-000", "Ativo", "Atacado", "a_c"},
            {1, "Desconto 500 Ltda", "5005", nullptr, nullptr, "Av. 1000 Brasil", "Belo Horizonte", "MG", "AnaXMaria",
             "11222333000181", "30000000", "Ativo", "Atacado", "abc"},
            {1, "Barra \\ Invertida", "C:\\", nullptr, nullptr, nullptr, nullptr, "RJ", nullptr, "12.345.678/0001 95", nullptr,
             "Ativo", nullptr, nullptr},
            {1, "Sem Status", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "Varejo",
             nullptr},
            {1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "", "", "Ativo", nullptr, ""},
            {1, "Straße Ölmühle", "ÇA", nullptr, nullptr, nullptr, "Ñandú", "RS", nullptr, nullptr, nullptr, "Ativo", nullptr,
             nullptr},
            {2, "José da Filial", nullptr, "(11) 3333-4444", nullptr, "Rua São João", "São Paulo", "SP", "Zé", "529.982.247-25",
             "01310-100", "Ativo", "Varejo", "Norte"},
        };
        const auto v = [](const char* s) { return s ? QVariant(QString::fromUtf8(s)) : QVariant(); };
        int cod = 0;
        for (const C& c : clientes)
            db::execute(DM->Database,
                        "insert into clientes (idcliente, empresa, cod, tipo, razao, fantasia, fone1, fone2, endereco, cidade, uf,"
                        " contato, cnpjcpf, cep, bloqueado, categoria, campo1) values (next value for gen_clientes_id, :e, :cod,"
                        " 'F', :r, :f, :f1, :f2, :en, :ci, :uf, :co, :d, :cep, :s, :cat, :c1)",
                        {{"e", c.empresa}, {"cod", QString::number(++cod)}, {"r", v(c.razao)}, {"f", v(c.fantasia)},
                         {"f1", v(c.fone1)}, {"f2", v(c.fone2)}, {"en", v(c.endereco)}, {"ci", v(c.cidade)}, {"uf", v(c.uf)},
                         {"co", v(c.contato)}, {"d", v(c.doc)}, {"cep", v(c.cep)}, {"s", v(c.status)},
                         {"cat", v(c.categoria)}, {"c1", v(c.campo1)}});
        for (const char* c : {"Varejo", "Atacado", "Varejo %"})
            db::execute(DM->Database, "insert into grupofin (idgrupo, descricao, tipo, empresa) values"
                                      " (next value for gen_grupofin_id, :d, 'catc', 1)",
                        {{"d", QString::fromUtf8(c)}});
        db::execute(DM->Database, "update configcli set campo1 = 'Região' where empresa = 1");
        DM->Transaction().commitRetaining();
        DM->abre_empresa(1);
    }

    // The ids the Part's own statement lists, in the order of the name.
    static QStringList daParte(const QString& filtro, QVariantHash p)
    {
        p["pempresa"] = 1;
        QStringList ids;
        // bound wide, as the searches bind it: a text longer than a column is no error here either
        QString onde = filtro;
        onde.replace(":t", "cast(:t as varchar(1000))");
        for (const QVariantMap& l : db::le_linhas(DM->Database, "select c.idcliente from clientes c where c.empresa = :pempresa"
                                                                    + onde + " ORDER BY c.RAZAO, c.idcliente", p))
            ids << l.value("IDCLIENTE").toString();
        return ids;
    }

    // Every text of the table against every criterion: accents and case, quotes, % and _ as
    // characters, a backslash, blanks around and inside, nothing at all.
    static QStringList textos()
    {
        return {"",        "josé",       "JOSE",   "d'ávila",  "d'avila",  "  José D'Á ", "x' or '1'='1", "50%",     "50_",
                "a_c",     "%",          "_",      "\\",       "ana_",     "3333",         "3333 ",        "(11) 3333", "sp",
                "s",       "são",        "SAO",    "529.982.247-25", "52998224725", "11222333000181", "12345678000195",
                "01310100", "01310-100", "norte",  "Norte",    "Norte ",   "ÖLMÜHLE",     "straße",       "ñ",        "ça",
                "1000",    "   "};
    }
};

TEST_F(PesquisaClientesTest, ListFindsTheRowsOfThePartsStatementForEveryCriterionAndFilter)
{
    UiScript ui;
    TFrameCli f;
    f.resize(1280, 600);
    f.show();
    auto* inativos = f.findChild<QCheckBox*>("ck_inativos");
    auto* categoria = f.findChild<QComboBox*>("cb_categoria");
    struct Filtro { bool inativos; QString categoria; };
    for (const Filtro& filtro : {Filtro{false, "Todos"}, Filtro{true, "Todos"}, Filtro{true, "Varejo"}, Filtro{false, "Varejo %"}}) {
        inativos->setChecked(filtro.inativos);
        categoria->setCurrentText(filtro.categoria);
        for (int criterio = 0; criterio <= kCampoLivre; ++criterio)
            for (const QString& texto : textos()) {
                QVariantHash p;
                QString onde;
                if (!filtro.inativos)
                    onde += " and c.bloqueado <> 'Inativo'";
                if (filtro.categoria != "Todos") {
                    onde += " and c.categoria like :cat escape '\\'";
                    p["cat"] = db::likeEscape(filtro.categoria);
                }
                if (!texto.isEmpty())
                    onde += condicaoDaParte(criterio, texto, p);
                // ties on the name keep the order of the ids, as the reference does
                pesquisa(f, criterio, texto);
                QStringList ids = coluna(f, "IDCLIENTE");
                EXPECT_EQ(ids, daParte(onde, p)) << "criterion " << criterio << " text [" << texto.toStdString() << "] inactive "
                                                 << filtro.inativos << " category " << filtro.categoria.toStdString();
            }
    }
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(" | ").toStdString();
}

TEST_F(PesquisaClientesTest, LookupFindsTheRowsOfThePartsStatementForEveryCriterion)
{
    UiScript ui;
    // the lookup's entries and the list's criterion each stands for
    const std::pair<int, int> criterios[] = {{TBuscaCliForm::RazaoSocial, CliRazaoSocial}, {TBuscaCliForm::NomeFantasia, CliNomeFantasia},
                                             {TBuscaCliForm::Telefones, CliTelefones},     {TBuscaCliForm::Endereco, CliEndereco},
                                             {TBuscaCliForm::Cidade, CliCidade},           {TBuscaCliForm::UF, CliUF},
                                             {TBuscaCliForm::Contatos, CliContatos},       {TBuscaCliForm::CpfCnpj, CliCpfCnpj}};
    TurnoPesquisa t([&](ui::BuscaDialog& b) {
        for (const auto& [entrada, criterio] : criterios)
            for (const QString& texto : textos()) {
                QVariantHash p;
                QString onde = " and c.bloqueado <> 'Inativo'";
                if (!texto.isEmpty())
                    onde += condicaoDaParte(criterio, texto, p);
                pesquisa(b, entrada, texto);
                QStringList cods;
                for (const QString& id : daParte(onde, p))
                    cods << db::scalar(DM->Database, "select cod from clientes where idcliente = :id", {{"id", id}}).toString();
                EXPECT_EQ(coluna(b, "COD"), cods) << "entry " << entrada << " text [" << texto.toStdString() << "]";
            }
        b.reject();
    });
    busca_cliente(nullptr);
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(" | ").toStdString();
}

TEST_F(PesquisaClientesTest, SearchRowsFollowEveryChangeInTheSameTransaction)
{
    UiScript ui;
    TFrameCli f;
    f.show();
    const auto nomes = [&](const QString& texto) {
        pesquisa(f, CliRazaoSocial, texto);
        return coluna(f, "RAZAO");
    };
    const QVariant id = db::scalar(DM->Database, "select idcliente from clientes where razao = 'Desconto 500 Ltda'");

    // a save not yet committed is found by the terminal that made it
    db::execute(DM->Database, "update clientes set razao = 'Ótica Nova' where idcliente = :id", {{"id", id}});
    EXPECT_EQ(nomes("ótica"), QStringList{"Ótica Nova"});
    EXPECT_EQ(nomes("500 ltda"), QStringList());

    // a failed unit of work takes its search row back with it
    try {
        db::Savepoint s(DM->Database);
        db::execute(DM->Database, "update clientes set razao = 'Desfeito' where idcliente = :id", {{"id", id}});
        throw std::runtime_error("falha");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(nomes("desfeito"), QStringList());
    EXPECT_EQ(nomes("ótica"), QStringList{"Ótica Nova"});
    DM->Transaction().commitRetaining();

    // another terminal's committed changes: status, category, a new client, a deletion
    {
        auto outro = segundoTerminal();
        db::execute(*outro, "update clientes set bloqueado = 'Inativo' where idcliente = :id", {{"id", id}});
        db::execute(*outro, "insert into clientes (idcliente, empresa, cod, razao, bloqueado) values"
                            " (next value for gen_clientes_id, 1, '99', 'Ótica Velha', 'Ativo')");
        db::execute(*outro, "delete from clientes where razao = 'José D''Ávila'");
        outro->transaction().commit();
    }
    EXPECT_EQ(nomes("ótica"), QStringList{"Ótica Velha"});
    EXPECT_EQ(nomes("josé d'"), QStringList());
    f.findChild<QCheckBox*>("ck_inativos")->setChecked(true);
    EXPECT_EQ(nomes("ótica"), (QStringList{"Ótica Nova", "Ótica Velha"}));

    // a client moved to another id or company
    db::execute(DM->Database, "update clientes set idcliente = 9999, empresa = 2 where idcliente = :id", {{"id", id}});
    EXPECT_EQ(nomes("ótica"), QStringList{"Ótica Velha"});
    for (const char* tabela : {"clientes_pesquisa", "clientes_pesquisa_nome"}) {
        EXPECT_EQ(db::scalar(DM->Database, QStringLiteral("select count(*) from %1 where idcliente = :id").arg(tabela), {{"id", id}}).toInt(), 0);
        EXPECT_EQ(db::scalar(DM->Database, QStringLiteral("select count(*) from %1").arg(tabela)).toInt(),
                  db::scalar(DM->Database, "select count(*) from clientes").toInt());
    }
    EXPECT_TRUE(ui.texts().isEmpty());
}

TEST_F(PesquisaClientesTest, GuardListsAtItsLimitAndRefusesOneRowMore)
{
    UiScript ui;
    const QStringList recusa{"Sua busca retornou mais de 2 registros.\nRedefina a busca e tente novamente."};
    db::execute(DM->Database, "update config set limitereg = 2 where empresa = 1");
    DM->abre_empresa(1);
    TFrameCli f;
    f.show();
    f.findChild<QCheckBox*>("ck_inativos")->setChecked(true);
    pesquisa(f, CliRazaoSocial, "desconto"); // two
    EXPECT_EQ(f.linhas(), 2);
    EXPECT_TRUE(ui.texts().isEmpty());
    pesquisa(f, CliUF, "sp"); // SP, sp and Sp
    EXPECT_EQ(f.linhas(), 0);
    EXPECT_EQ(ui.texts(), recusa);

    ui.clear();
    TurnoPesquisa t([&](ui::BuscaDialog& b) {
        pesquisa(b, TBuscaCliForm::UF, "sp"); // the inactive Sp is not listed
        EXPECT_EQ(b.linhas(), 2);
        EXPECT_TRUE(ui.texts().isEmpty());
        db::execute(DM->Database, "insert into clientes (idcliente, empresa, razao, uf, bloqueado) values"
                                  " (next value for gen_clientes_id, 1, 'Terceiro', 'SP', 'Ativo')");
        pesquisa(b, TBuscaCliForm::UF, "sp");
        EXPECT_EQ(b.linhas(), 0);
        EXPECT_EQ(ui.texts(), recusa);
        b.reject();
    });
    busca_cliente(nullptr);
}

TEST_F(PesquisaClientesTest, LongSearchTextFindsNothingWithoutADatabaseError)
{
    UiScript ui;
    // an empty document or postcode is what a text without digits finds: not this test's point
    db::execute(DM->Database, "delete from clientes where razao is null");
    const QString longo = QString(600, u'%') + QString(600, u'9');
    TFrameCli f;
    f.show();
    EXPECT_EQ(f.findChild<QLineEdit*>("tx_pesquisa")->maxLength(), ui::kTextoPesquisaMax);
    for (int criterio = 0; criterio <= kCampoLivre; ++criterio)
        for (const QString& texto : {QString(149, u'a'), QString(ui::kTextoPesquisaMax, u'%'), QString(ui::kTextoPesquisaMax, u'9'),
                                     longo}) {
            pesquisa(f, criterio, texto);
            EXPECT_EQ(f.linhas(), 0) << criterio;
        }
    TurnoPesquisa t([&](ui::BuscaDialog& b) {
        for (int entrada = TBuscaCliForm::RazaoSocial; entrada <= TBuscaCliForm::CpfCnpj; ++entrada) {
            pesquisa(b, entrada, longo);
            EXPECT_EQ(b.linhas(), 0) << entrada;
        }
        b.reject();
    });
    busca_cliente(nullptr);
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(" | ").toStdString();
}

TEST_F(PesquisaClientesTest, NamesSortAsABrazilianReaderExpects)
{
    UiScript ui;
    db::execute(DM->Database, "delete from clientes");
    for (const char* r : {"Buritizal", "bálsamo", "Bálsamo", "Balsa", "Álvaro", "Alvorada", "Zélia", "Ébano", "Eduardo", "Çarlos",
                          "Cabo", "Dias", "d'Ávila"})
        db::execute(DM->Database, "insert into clientes (idcliente, empresa, razao, bloqueado) values"
                                  " (next value for gen_clientes_id, 1, :r, 'Ativo')",
                    {{"r", QString::fromUtf8(r)}});
    TFrameCli f;
    f.show();
    pesquisa(f, CliRazaoSocial, "");
    EXPECT_EQ(coluna(f, "RAZAO"), (QStringList{"Álvaro", "Alvorada", "Balsa", "bálsamo", "Bálsamo", "Buritizal", "Cabo", "Çarlos",
                                               "d'Ávila", "Dias", "Ébano", "Eduardo", "Zélia"}));
    // the search still tells accents apart: it matches what is written
    pesquisa(f, CliRazaoSocial, "balsamo");
    EXPECT_EQ(coluna(f, "RAZAO"), QStringList());
    pesquisa(f, CliRazaoSocial, "BÁLSAMO");
    EXPECT_EQ(coluna(f, "RAZAO"), (QStringList{"bálsamo", "Bálsamo"}));

    // the city lookup, on the reference cities
    TurnoPesquisa t([](ui::BuscaDialog& b) {
        QTest::keyClick(b.findChild<QLineEdit*>("tx_pesquisa"), Qt::Key_Return);
        const QStringList cidades = coluna(b, "NOME");
        ASSERT_TRUE(cidades.contains("Bálsamo") && cidades.contains("Buritizal"));
        EXPECT_LT(cidades.indexOf("Bálsamo"), cidades.indexOf("Buritizal"));
        EXPECT_LT(cidades.indexOf("Águas de São Pedro"), cidades.indexOf("Americana"));
        b.reject();
    });
    busca_cidade(nullptr, "SP");
    EXPECT_TRUE(ui.texts().isEmpty());
}
