/*
 * Runs the client list frame, TFrameCli, against a database of known clients and checks the grid,
 * message boxes and files that result. FrameCliTest loads the clients, categories and free-field
 * titles, commits them and opens company 1; the frame's tests then build it, set its search
 * controls and compare rows by name, code or count. No user is needed: UiScript answers and
 * records message boxes, Editor drives the client form, and Arquivos supplies the save path and
 * records opened files. These helpers are created before the frame, so they outlive it. Expected
 * totals rest on the exact fixture, so changing a client there shifts counts in several tests.
 */
#include "apps/common/Inicio.h"
#include "core/DM.h"
#include "core/Telas.h"
#include "core/configuracoes/ConfigCliForm.h"
#include "core/email/EnvioEmailForm.h"
#include "core/programa.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/Arquivos.h"
#include "registries/clientes/CadCliForm.h"
#include "registries/clientes/FrameCli.h"
#include "registries/clientes/lista_clientes.h"
#include "tests/support/Controles.h"
#include "tests/support/DbFixture.h"
#include "tests/support/Dialogos.h"
#include "tests/support/Processo.h"
#include "tests/support/QtText.h"
#include "tests/support/UiScript.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

// These are indexes in the criteria combo. campo2 has no title in the fixture and gets no entry,
// so campo1 and campo3 sit side by side right after CPF/CNPJ at 8.
enum { Regiao = 9, Setor = 10 }; // the free-field criteria after the nine fixed ones

// Drives the client editor opened by the list.
struct Editor : Dialogos
{
    // Steps to run on the open form, replaced by a test between clicks. While it is empty the form
    // is rejected, so an unplanned opening saves nothing through these steps.
    std::function<void(TCadCliForm&)> passos;
    Editor()
    {
        // The handler keeps the this pointer, so the Editor must stay where it was built for as
        // long as a client form can open. passos is read when the form opens, which is why a test
        // can assign it later.
        quando<TCadCliForm>([this](TCadCliForm& f) {
            if (passos)
                passos(f);
            else
                f.reject();
        });
    }
};

// The save dialog answers with `arquivo`; opened files are recorded.
struct Arquivos
{
    // An empty path stands for a cancelled save dialog. A test may change it between exports,
    // since the handler returns the value current at the time of the call.
    QString arquivo;
    QStringList abertos, filtros;
    Arquivos()
    {
        // The setter hands back the handler that was in place, kept in s_ for the destructor. The
        // lambda holds this, so a copy of the object would not receive the recordings.
        s_ = ui::setSalvarHandler([this](const QString&, const QString& filtro, const QString&) {
            filtros << filtro;
            return arquivo;
        });
        a_ = ui::setAbrirHandler([this](const QString& f) {
            abertos << f;
            return true;
        });
    }
    ~Arquivos()
    {
        // Puts the earlier handlers back; otherwise the next save or open in the process would
        // call a lambda whose object is gone.
        ui::setSalvarHandler(s_);
        ui::setAbrirHandler(a_);
    }

private:
    ui::SalvarHandler s_;
    ui::AbrirHandler a_;
};

} // namespace

// The helpers look controls up by object name and use the result directly, so those names are part
// of the contract between the frame and these tests.
class FrameCliTest : public DmTest
{
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        // A fatal failure in the base SetUp returns from that function only, so it is tested here
        // before DM is used.
        if (HasFatalFailure())
            return;
        // The rows below are filled by position, so the member order must match theirs. A null
        // pointer means that the column is stored as SQL null, not as an empty string.
        struct C { int empresa; const char *cod, *razao, *fantasia, *fone1, *fone2, *endereco, *cidade, *uf, *contato, *doc, *cep,
                   *status, *categoria, *campo1, *campo3, *email1, *email2; };
        // The rows are near misses of one another. Carlos shares phone, address, city, contact and
        // campo1 with Maria but is inactive; 0004 has no status; campo1 differs by case or by one
        // letter in abc, ABC and abcd; company 2 reuses the code 0001, so a search that forgot the
        // company would show a second Maria.
        const C clientes[] = {
            {1, "0001", "Maria D'Ávila", "Loja Ávila", "(11) 3333-4444", nullptr, "Rua das Flores", "São Paulo", "SP", "João",
             "529.982.247-25", "01310-100", "Ativo", "Varejo", "abc", nullptr, "joão@exemplo.com.br", nullptr},
            {1, "0002", "Comércio Beta Ltda", "Beta", nullptr, "(21) 9999-0000", "Av. Brasil", "Rio de Janeiro", "RJ", "Ana",
             "11.222.333/0001-81", "20000000", "Bloqueado", "Atacado", "ABC", nullptr, "contato@beta.com.br", "financeiro@beta.com.br"},
            {1, "0003", "Carlos Inativo", nullptr, "(11) 3333-4444", nullptr, "Rua das Flores", "São Paulo", "SP", "João", nullptr,
             nullptr, "Inativo", "Varejo", "abc", nullptr, nullptr, nullptr},
            {1, "0004", "Sem Status", nullptr, nullptr, nullptr, nullptr, nullptr, "SP", nullptr, nullptr, nullptr, nullptr, nullptr,
             nullptr, nullptr, nullptr, nullptr},
            {1, "0005", "Zeca 50% Ltda", nullptr, nullptr, nullptr, nullptr, "Belo Horizonte", "MG", nullptr, nullptr, nullptr, "Ativo",
             "Varejo", "abcd", "Norte", nullptr, nullptr},
            {2, "0001", "Maria da Filial", nullptr, nullptr, nullptr, nullptr, "São Paulo", "SP", nullptr, nullptr, nullptr, "Ativo",
             nullptr, "abc", nullptr, nullptr, nullptr},
        };
        // An invalid QVariant is bound as null. The literals hold accents in UTF-8, where "ã"
        // takes two bytes, so reading them as Latin-1 would store two characters for one letter.
        const auto v = [](const char* s) { return s ? QVariant(QString::fromUtf8(s)) : QVariant(); };
        // The key comes from a generator, so the tests look it up by code through idDe or read it
        // from the grid instead of assuming a number.
        const QString insert = QStringLiteral(
            "insert into clientes (idcliente, empresa, cod, razao, fantasia, fone1, fone2, endereco, cidade, uf, contato, cnpjcpf, cep,"
            " bloqueado, categoria, campo1, campo3, email1, email2, tipo) values (next value for gen_clientes_id, :e, :cod, :r, :f,"
            " :f1, :f2, :en, :ci, :uf, :co, :d, :cep, :s, :cat, :c1, :c3, :m1, :m2, 'F')");
        for (const C& c : clientes)
            db::execute(DM->Database, insert,
                        {{"e", c.empresa}, {"cod", v(c.cod)}, {"r", v(c.razao)}, {"f", v(c.fantasia)}, {"f1", v(c.fone1)},
                         {"f2", v(c.fone2)}, {"en", v(c.endereco)}, {"ci", v(c.cidade)}, {"uf", v(c.uf)}, {"co", v(c.contato)},
                         {"d", v(c.doc)}, {"cep", v(c.cep)}, {"s", v(c.status)}, {"cat", v(c.categoria)}, {"c1", v(c.campo1)},
                         {"c3", v(c.campo3)}, {"m1", v(c.email1)}, {"m2", v(c.email2)}});
        // the bulk of the fixture: 300 clients, every tenth inactive, some blocked
        for (int i = 1; i <= 300; ++i) {
            // The test for 10 comes first, so multiples of 30 are inactive and not blocked. That
            // gives 30 inactive, 10 blocked (15, 45 and so on to 285) and 260 active, hence 270
            // rows that a search shows by default.
            const QString status = i % 10 == 0 ? "Inativo" : i % 15 == 0 ? "Bloqueado" : "Ativo";
            // Padding the number to three digits makes the order by name equal the order by
            // number. For i = 123 the row has code 1123, name "Cliente Genérico 123" and phone
            // "(41) 5555-0123". Odd numbers are Varejo and even ones Atacado, 150 of each.
            db::execute(DM->Database, insert,
                        {{"e", 1}, {"cod", QString::number(1000 + i)}, {"r", QStringLiteral("Cliente Genérico %1").arg(i, 3, 10, QLatin1Char('0'))},
                         {"f", "Genérico"}, {"f1", QStringLiteral("(41) 5555-%1").arg(i, 4, 10, QLatin1Char('0'))}, {"f2", {}},
                         {"en", "Rua Generica"}, {"ci", "Curitiba"}, {"uf", "PR"}, {"co", "Pedro"}, {"d", {}}, {"cep", "80000-000"},
                         {"s", status}, {"cat", i % 2 ? "Varejo" : "Atacado"}, {"c1", {}}, {"c3", {}},
                         {"m1", QStringLiteral("cliente%1@exemplo.com.br").arg(i)}, {"m2", {}}});
        }
        // Inserted in reverse alphabetical order, so a combo that lists Atacado before Varejo must
        // have sorted them.
        for (const char* c : {"Varejo", "Atacado"})
            db::execute(DM->Database, QStringLiteral("insert into grupofin (idgrupo, descricao, tipo, empresa) values"
                                                     " (next value for gen_grupofin_id, :d, 'catc', 1)"),
                        {{"d", QString::fromLatin1(c)}});
        db::execute(DM->Database, QStringLiteral("update configcli set campo1 = 'Região', campo3 = 'Setor' where empresa = 1"));
        // A second connection can see and delete these rows only once they are committed, which
        // the tests using segundoTerminal depend on. The company is opened last, so its settings
        // are read with the free-field titles already in place.
        DM->Transaction().commitRetaining();
        DM->abre_empresa(1);
    }

    void TearDown() override
    {
        // The hooks outlive a test, and some tests install lambdas that capture their own local
        // lists by reference. Setting empty hooks here keeps a later test from calling into lists
        // that no longer exist.
        define_listagem_clientes({});
        define_ficha_cliente({});
        DmTest::TearDown();
    }

    // Shown as the main window would show its tab.
    std::unique_ptr<TFrameCli> abre()
    {
        auto f = std::make_unique<TFrameCli>();
        f->resize(1280, 600);
        f->show();
        // An EXPECT, because the ASSERT macros return void and this function returns the frame.
        // The window must be up before the tests click by position or ask isVisible, which is
        // false for a child of a hidden window.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(f.get()));
        return f;
    }

    // Searches as a user would: choose the criterion, type, press Return in the text box. The text
    // has to be in place before the key press, since Return starts the search. criterio is the
    // index in the combo.
    static void pesquisa(TFrameCli& f, int criterio, const QString& texto)
    {
        f.findChild<QComboBox*>(QStringLiteral("cb_pesquisa"))->setCurrentIndex(criterio);
        auto* t = f.findChild<QLineEdit*>(QStringLiteral("tx_pesquisa"));
        t->setText(texto);
        QTest::keyClick(t, Qt::Key_Return);
    }

    // Only sets the box. The tests call pesquisa afterwards and do not rely on the tick alone to
    // reload the grid.
    static void inativos(TFrameCli& f, bool v) { f.findChild<QCheckBox*>(QStringLiteral("ck_inativos"))->setChecked(v); }
    static QString qtde(TFrameCli& f) { return f.findChild<QLabel*>(QStringLiteral("lb_qtde"))->text(); }

    // The header's viewport is what receives mouse events, so the click goes there, five pixels
    // inside the section so that it is not taken for a drag of its border. A click searches again
    // with the controls as they stand and turns the sort direction.
    static void clicaCabecalho(TFrameCli& f, int coluna)
    {
        QHeaderView* h = f.grade()->horizontalHeader();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(coluna) + 5, h->height() / 2));
    }

    // Looks in company 1 only, so 0001 means Maria and not the client of company 2. With no such
    // client the result is an invalid QVariant, which the deletion test uses to tell whether the
    // row still exists.
    static QVariant idDe(const QString& cod)
    {
        return db::scalar(DM->Database, QStringLiteral("select idcliente from clientes where empresa = 1 and cod = :c"), {{"c", cod}});
    }
};

TEST_F(FrameCliTest, OpensEmptyWithTheCriteriaCategoriesAndFreeFieldHeadersOfTheSettings)
{
    UiScript ui;
    auto f = abre();
    EXPECT_EQ(f->linhas(), 0);
    auto* criterios = f->findChild<QComboBox*>(QStringLiteral("cb_pesquisa"));
    EXPECT_EQ(itens(*criterios), (QStringList{"Razão Social", "Nome Fantasia", "Telefones", "Endereço", "Cidade", "UF", "CEP", "Contatos",
                                         "CPF/CNPJ", "Região", "Setor"}));
    EXPECT_EQ(criterios->currentText(), QStringLiteral("Razão Social"));
    auto* categorias = f->findChild<QComboBox*>(QStringLiteral("cb_categoria"));
    ASSERT_EQ(categorias->count(), 3);
    EXPECT_EQ(categorias->itemText(0), QStringLiteral("Todos"));
    EXPECT_EQ(categorias->itemText(1), QStringLiteral("Atacado"));
    EXPECT_EQ(categorias->itemText(2), QStringLiteral("Varejo"));
    auto* m = f->grade()->model();
    // Columns 17 to 19 belong to the free fields. The one without a title keeps its column under a
    // blank header, although the criteria combo leaves it out, so column numbers do not depend on
    // which fields are titled.
    EXPECT_EQ(m->columnCount(), 27);
    EXPECT_EQ(m->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Razão Social"));
    EXPECT_EQ(m->headerData(16, Qt::Horizontal).toString(), QStringLiteral("Contrato Ativos"));
    EXPECT_EQ(m->headerData(17, Qt::Horizontal).toString(), QStringLiteral("Região"));
    EXPECT_EQ(m->headerData(18, Qt::Horizontal).toString(), QString());
    EXPECT_EQ(m->headerData(19, Qt::Horizontal).toString(), QStringLiteral("Setor"));
    EXPECT_TRUE(ui.texts().isEmpty());
}

// Inactive clients stay hidden throughout, so Carlos is missing from the results for "flores" and
// "abc" although his row matches both.
TEST_F(FrameCliTest, EachCriterionFindsWhatItShould)
{
    struct Caso { int criterio; QString texto; QStringList razoes; };
    // The name search drops outer blanks and ignores case, so "  d'ávila " finds Maria. The text
    // with "or" is compared as a name and finds nobody; read as part of the statement it would
    // match every row. A postcode matches with the dash missing on either side, and a CNPJ typed
    // as bare digits finds the punctuated one. "r" finds neither RJ nor PR.
    const Caso casos[] = {
        {CliRazaoSocial, "  d'ávila ", {"Maria D'Ávila"}},
        {CliRazaoSocial, "x' or '1'='1", {}},
        {CliRazaoSocial, "50%", {"Zeca 50% Ltda"}}, // % is a character, not a wildcard
        {CliRazaoSocial, "genérico 00", {"Cliente Genérico 001", "Cliente Genérico 002", "Cliente Genérico 003", "Cliente Genérico 004",
                                         "Cliente Genérico 005", "Cliente Genérico 006", "Cliente Genérico 007", "Cliente Genérico 008",
                                         "Cliente Genérico 009"}},
        {CliNomeFantasia, "beta", {"Comércio Beta Ltda"}},
        {CliTelefones, "9999-0000", {"Comércio Beta Ltda"}}, // any of the three phones
        {CliTelefones, "5555-0123", {"Cliente Genérico 123"}},
        {CliTelefones, "3333 ", {}},                         // as typed, blanks included
        {CliEndereco, "flores", {"Maria D'Ávila"}},
        {CliCidade, "rio", {"Comércio Beta Ltda"}},
        {CliUF, "rj", {"Comércio Beta Ltda"}},
        {CliUF, "r", {}}, // the whole value
        {CliCEP, "01310100", {"Maria D'Ávila"}},
        {CliCEP, "20000-000", {"Comércio Beta Ltda"}}, // eight digits against the stored postcode without its dash
        {CliContatos, "ana", {"Comércio Beta Ltda"}},
        {CliCpfCnpj, "529.982.247-25", {"Maria D'Ávila"}},
        {CliCpfCnpj, "11222333000181", {"Comércio Beta Ltda"}},
        {Regiao, "abc", {"Maria D'Ávila"}}, // whole value, case as typed: not ABC, not abcd
        {Regiao, "ABC", {"Comércio Beta Ltda"}},
        {Setor, "Norte", {"Zeca 50% Ltda"}},
        {Setor, "norte", {}},
    };
    UiScript ui;
    auto f = abre();
    // One frame serves all the cases, so a search must fully replace the previous result and its
    // count, also when it finds nothing.
    for (const Caso& c : casos) {
        pesquisa(*f, c.criterio, c.texto);
        EXPECT_EQ(coluna(*f, "RAZAO"), c.razoes) << c.criterio << " " << c.texto.toStdString();
        EXPECT_EQ(qtde(*f), QString::number(c.razoes.size()));
    }
    EXPECT_TRUE(ui.texts().isEmpty());
}

TEST_F(FrameCliTest, InactiveRowsHiddenUnlessAskedAndGreyWhenShown)
{
    UiScript ui;
    auto f = abre();
    pesquisa(*f, CliRazaoSocial, QString());
    // 270 of the bulk, Maria, Beta and Zeca; neither inactive clients nor one without a status
    EXPECT_EQ(f->linhas(), 273);
    EXPECT_EQ(qtde(*f), QStringLiteral("273"));
    EXPECT_FALSE(coluna(*f, "BLOQUEADO").contains(QStringLiteral("Inativo")));
    EXPECT_FALSE(coluna(*f, "RAZAO").contains(QStringLiteral("Sem Status")));
    EXPECT_FALSE(coluna(*f, "RAZAO").contains(QStringLiteral("Maria da Filial")));

    inativos(*f, true);
    pesquisa(*f, CliRazaoSocial, QString());
    // 300 of the bulk plus the five written out for company 1. The client without a status, hidden
    // before, now appears along with the inactive ones.
    EXPECT_EQ(f->linhas(), 305); // every client of the company
    auto* m = f->grade()->model();
    const QStringList razoes = coluna(*f, "RAZAO");
    // Finds the row by name in the razoes snapshot, so it holds only until the next search reloads
    // the grid. A name that is not listed gives row -1, an invalid index and so an invalid colour,
    // which fails the comparison.
    const auto cor = [&](const QString& razao) {
        return m->data(m->index(int(razoes.indexOf(razao)), 2), Qt::ForegroundRole).value<QColor>();
    };
    EXPECT_EQ(cor(QStringLiteral("Carlos Inativo")), QColor(Qt::gray));
    EXPECT_EQ(cor(QStringLiteral("Cliente Genérico 010")), QColor(Qt::gray));
    EXPECT_EQ(cor(QStringLiteral("Comércio Beta Ltda")), QColor(Qt::red));
    EXPECT_EQ(cor(QStringLiteral("Maria D'Ávila")), QColor(Qt::black));

    // a category narrows the list as soon as it is chosen
    f->findChild<QComboBox*>(QStringLiteral("cb_categoria"))->setCurrentText(QStringLiteral("Atacado"));
    // The inactive box is still ticked, so the 30 inactive clients of the bulk, which all have
    // even numbers, are counted. With it clear the result would be 121: 120 of the bulk and Beta.
    EXPECT_EQ(f->linhas(), 151); // 150 of the bulk and Beta
    EXPECT_EQ(coluna(*f, "CATEGORIA").filter(QStringLiteral("Atacado")).size(), 151);
    EXPECT_TRUE(ui.texts().isEmpty());
}

// The limit is inclusive: 273 rows pass a limit of 273. One row over it shows the box and leaves
// the grid empty, rather than cut to the first 272.
TEST_F(FrameCliTest, SizeGuardAtItsLimit)
{
    UiScript ui;
    db::execute(DM->Database, QStringLiteral("update config set limitereg = 273 where empresa = 1"));
    // The new limit takes effect through abre_empresa, so the call follows each update. The second
    // time the frame is already open and still picks up the changed value.
    DM->abre_empresa(1);
    auto f = abre();
    pesquisa(*f, CliRazaoSocial, QString());
    EXPECT_EQ(f->linhas(), 273);
    EXPECT_TRUE(ui.texts().isEmpty());

    db::execute(DM->Database, QStringLiteral("update config set limitereg = 272 where empresa = 1"));
    DM->abre_empresa(1);
    pesquisa(*f, CliRazaoSocial, QString());
    EXPECT_EQ(f->linhas(), 0);
    EXPECT_EQ(qtde(*f), QStringLiteral("0"));
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.messages()[0].text, QStringLiteral("Sua busca retornou mais de 272 registros.\nRedefina a busca e tente novamente."));
    EXPECT_EQ(ui.messages()[0].title, QStringLiteral("ATENÇÃO"));

    // a header click searches again, through the guard as well
    clicaCabecalho(*f, 1);
    EXPECT_EQ(f->linhas(), 0);
    EXPECT_EQ(ui.messages().size(), 2);
    // With inactive clients hidden SP has just Maria, so the same frame lists normally again once
    // the search is narrow enough.
    pesquisa(*f, CliUF, QStringLiteral("SP"));
    EXPECT_EQ(f->linhas(), 1);
}

// The direction turns at a click even when the column changes. The sequence here is name
// ascending, code descending, code ascending, contracts descending, contracts ascending and name
// descending.
TEST_F(FrameCliTest, HeaderClickSortsThroughTheStatement)
{
    UiScript ui;
    // Gives 0003 two contracts in progress and one closed, 0001 one in progress, and 0004 three
    // closed. Counting all of them would give 3, 1 and 3, while counting those in progress gives
    // 2, 1 and 0, so the expected order tells the two apart.
    const auto contrato = [](const char* cod, const char* status) {
        db::execute(DM->Database, QStringLiteral("insert into contratoscli (idcontratoscli, idcliente, numero, status) values"
                                                 " (next value for gen_contratoscli_id, :id, '1', :s)"),
                    {{"id", idDe(QString::fromLatin1(cod))}, {"s", QString::fromLatin1(status)}});
    };
    contrato("0003", "Em Andamento");
    contrato("0003", "Em Andamento");
    contrato("0003", "Encerrado");
    contrato("0001", "Em Andamento");
    contrato("0004", "Encerrado");
    contrato("0004", "Encerrado");
    contrato("0004", "Encerrado");
    DM->Transaction().commitRetaining();

    auto f = abre();
    inativos(*f, true);
    pesquisa(*f, CliUF, QStringLiteral("SP"));
    EXPECT_EQ(coluna(*f, "RAZAO"), (QStringList{"Carlos Inativo", "Maria D'Ávila", "Sem Status"})); // by name at first
    clicaCabecalho(*f, 1); // "Código": the direction turns
    EXPECT_EQ(coluna(*f, "COD"), (QStringList{"0004", "0003", "0001"}));
    clicaCabecalho(*f, 1);
    EXPECT_EQ(coluna(*f, "COD"), (QStringList{"0001", "0003", "0004"}));
    clicaCabecalho(*f, 16); // "Contrato Ativos" counts only contracts in progress
    EXPECT_EQ(coluna(*f, "COD"), (QStringList{"0003", "0001", "0004"}));
    EXPECT_EQ(coluna(*f, "TOTCONTRATOS"), (QStringList{"2", "1", "0"}));
    clicaCabecalho(*f, 16);
    EXPECT_EQ(coluna(*f, "COD"), (QStringList{"0004", "0001", "0003"}));
    EXPECT_EQ(qtde(*f), QStringLiteral("3"));

    // typing a letter in the grid goes to the first name starting with it
    clicaCabecalho(*f, 2);
    // The names now descend, Sem Status, Maria, Carlos, so the match is the middle row and not the
    // first.
    QTest::keyClick(f->grade(), Qt::Key_M);
    EXPECT_EQ(f->linha(f->linhaAtual()).value("RAZAO").toString(), QStringLiteral("Maria D'Ávila"));
    EXPECT_TRUE(ui.texts().isEmpty());
}

// Row numbers are good for one search only, so the test follows each client by IDCLIENTE across
// the reloads.
TEST_F(FrameCliTest, EditLocatesTheRowAgainOrReportsItGone)
{
    UiScript ui;
    Editor editor;
    auto f = abre();
    pesquisa(*f, CliRazaoSocial, QString());
    // Row 100 is far from the top, so a later position of 0 cannot be a cursor that merely stayed
    // put. codigo follows the current row and must name the same client after the reload.
    f->setLinhaAtual(100);
    const QVariant id = f->linha(100).value("IDCLIENTE");
    EXPECT_EQ(f->codigo, id);
    // renamed to the top of the list: the search runs again and the row is found where it went
    editor.passos = [](TCadCliForm& e) {
        e.findChild<QLineEdit*>(QStringLiteral("RAZAO"))->setText(QStringLiteral("AAA Primeiro"));
        EXPECT_TRUE(e.gravar());
    };
    clica(*f, "bt_alterar");
    EXPECT_EQ(editor.aberturas, 1);
    EXPECT_EQ(f->linhaAtual(), 0);
    EXPECT_EQ(f->linha(0).value("IDCLIENTE"), id);
    EXPECT_EQ(f->linha(0).value("RAZAO").toString(), QStringLiteral("AAA Primeiro"));
    EXPECT_EQ(f->codigo, id);

    // another terminal deletes the row under the cursor before "Alterar"
    f->setLinhaAtual(5);
    // Read before the deletion, because after the reload row 5 belongs to another client.
    const QVariant outro = f->linha(5).value("IDCLIENTE");
    {
        auto t2 = segundoTerminal();
        db::execute(*t2, QStringLiteral("delete from clientes where idcliente = :id"), {{"id", outro}});
        // Without the commit the deletion would stay private to the second connection, and the
        // frame would still find the client.
        t2->transaction().commit();
    }
    // a double click presses "Alterar"
    const QPoint ponto = f->grade()->visualRect(f->grade()->model()->index(5, 2)).center();
    QTest::mouseClick(f->grade()->viewport(), Qt::LeftButton, {}, ponto);
    QTest::mouseDClick(f->grade()->viewport(), Qt::LeftButton, {}, ponto);
    // Still one opening: the missing client is noticed before the form comes up. The list is then
    // loaded again, going from 273 rows to 272.
    EXPECT_EQ(editor.aberturas, 1);
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.messages()[0].text, QStringLiteral("Registro não localizado!"));
    EXPECT_EQ(ui.messages()[0].title, QStringLiteral("ERRO"));
    EXPECT_EQ(f->linhas(), 272);
    EXPECT_FALSE(f->localiza(outro));

    // a new client shows up selected once saved
    editor.passos = [](TCadCliForm& e) {
        e.findChild<QLineEdit*>(QStringLiteral("RAZAO"))->setText(QStringLiteral("Novo Cliente"));
        EXPECT_TRUE(e.gravar());
    };
    // The search text is still empty and inactive clients are hidden, so the new client can be
    // found only if it was saved with a status the list shows.
    clica(*f, "bt_cadastrar");
    EXPECT_EQ(f->linhas(), 273);
    EXPECT_EQ(f->linha(f->linhaAtual()).value("RAZAO").toString(), QStringLiteral("Novo Cliente"));
}

TEST_F(FrameCliTest, DeleteAdvisesOnServiceOrdersAsksAndLocatesTheNextRow)
{
    UiScript ui;
    // The order refers to Maria by her code, 0001, and not by the generated key that the clients
    // table holds in idcliente.
    db::execute(DM->Database, QStringLiteral("insert into ordemservico (idordem, empresa, nordem, idcliente, nomecliente)"
                                             " values (next value for gen_ordemservico_id, 1, '000001', '0001', 'Maria')"));
    DM->Transaction().commitRetaining();
    auto f = abre();
    pesquisa(*f, CliRazaoSocial, QString());
    const QVariant maria = idDe(QStringLiteral("0001"));
    ASSERT_TRUE(f->localiza(maria));
    // Position and following client are noted before the deletion. Afterwards the follower must
    // have moved up into pos with the cursor on it, so the user goes on from the same place.
    const int pos = f->linhaAtual();
    const QVariant seguinte = f->linha(pos + 1).value("IDCLIENTE");

    // The answers are used in the order queued: Ok closes the advice and No refuses the deletion.
    // The advice does not end the command, since the question comes after it.
    ui.answer(ui::Answer::Ok);
    ui.answer(ui::Answer::No);
    clica(*f, "bt_excluir");
    ASSERT_EQ(ui.messages().size(), 2);
    EXPECT_EQ(ui.messages()[0].text, QStringLiteral("O cliente possui histórico de OSs.\nÉ aconselhável inativar o cliente ao invés de excluir."));
    EXPECT_EQ(ui.messages()[0].title, QStringLiteral("ATENÇÃO"));
    EXPECT_EQ(ui.messages()[1].text, QStringLiteral("Deseja excluir o registro selecionado?\nMaria D'Ávila"));
    EXPECT_EQ(ui.messages()[1].title, QStringLiteral("Excluir"));
    EXPECT_EQ(ui.messages()[1].buttons, ui::Buttons::YesNo);
    EXPECT_TRUE(idDe(QStringLiteral("0001")).isValid());

    ui.clear(); // yes this time
    // Both queued answers are used up, so the boxes get the default reply of UiScript, which lets
    // the deletion go ahead. The advice is shown again, hence two messages.
    clica(*f, "bt_excluir");
    EXPECT_EQ(ui.messages().size(), 2);
    EXPECT_FALSE(idDe(QStringLiteral("0001")).isValid());
    {
        // committed: another terminal sees it gone; the service order stays
        auto t2 = segundoTerminal();
        EXPECT_EQ(db::scalar(*t2, QStringLiteral("select count(*) from clientes where cod = '0001' and empresa = 1")).toInt(), 0);
        EXPECT_EQ(db::scalar(*t2, QStringLiteral("select count(*) from ordemservico")).toInt(), 1);
    }
    EXPECT_EQ(f->linhas(), 272);
    EXPECT_EQ(f->linhaAtual(), pos);
    EXPECT_EQ(f->linha(pos).value("IDCLIENTE"), seguinte);

    // a client without orders: only the question; a client gone meanwhile: the error and a new search
    ui.clear();
    ui.answer(ui::Answer::No);
    f->setLinhaAtual(0);
    clica(*f, "bt_excluir");
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.messages()[0].title, QStringLiteral("Excluir"));
    const QVariant primeiro = f->linha(0).value("IDCLIENTE");
    {
        // The frame has not searched since, so its grid still shows the client when the button is
        // pressed. The command must therefore look in the database: it reports the error without
        // asking the question and reloads, 272 rows less one.
        auto t2 = segundoTerminal();
        db::execute(*t2, QStringLiteral("delete from clientes where idcliente = :id"), {{"id", primeiro}});
        t2->transaction().commit();
    }
    ui.clear();
    clica(*f, "bt_excluir");
    EXPECT_EQ(ui.texts(), QStringList{"Registro não localizado!"});
    EXPECT_EQ(ui.messages()[0].title, QStringLiteral("ERRO"));
    EXPECT_EQ(f->linhas(), 271);
}

// A 2 in a column of the access row denies that right; the rights left alone stay granted. Delete
// and export are disabled, while the column chooser is hidden altogether.
TEST_F(FrameCliTest, PermissionsOfTheAccessRow)
{
    UiScript ui;
    DM->AcessoQuery.setSql(QStringLiteral("select * from nivelacesso where idnivel = 1"));
    // The update runs before open(), so the query reads the denied values. The frame is built
    // after that, with the rights already loaded.
    db::execute(DM->Database, QStringLiteral("update nivelacesso set cad_cli_del = 2, cad_cli_exp = 2, out_colunas = 2"));
    DM->AcessoQuery.open();
    auto f = abre();
    EXPECT_TRUE(f->findChild<QPushButton*>(QStringLiteral("bt_cadastrar"))->isEnabled());
    EXPECT_TRUE(f->findChild<QPushButton*>(QStringLiteral("bt_alterar"))->isEnabled());
    EXPECT_FALSE(f->findChild<QPushButton*>(QStringLiteral("bt_excluir"))->isEnabled());
    EXPECT_FALSE(f->findChild<QPushButton*>(QStringLiteral("bt_exportar"))->isEnabled());
    EXPECT_TRUE(f->findChild<QToolButton*>(QStringLiteral("bt_outros"))->isEnabled());
    EXPECT_FALSE(f->findChild<QToolButton*>(QStringLiteral("bt_colunas"))->isVisible());
    pesquisa(*f, CliRazaoSocial, QString());
    // Called directly, because a disabled button would swallow the click. No box and an unchanged
    // count show that it stops before the advice and the question.
    f->excluir(); // the command checks the right as well
    EXPECT_TRUE(ui.texts().isEmpty());
    EXPECT_EQ(f->linhas(), 273);
}

TEST_F(FrameCliTest, ColumnLayoutKeptInTabelasIniAndTickedRowsInListOrder)
{
    UiScript ui;
    const QString ini = arquivo_programa(QStringLiteral("tabelas.ini"));
    {
        // This frame is destroyed at the end of the block, so the layout checked on the next one
        // can come only from what was stored.
        auto f = abre();
        f->grade()->horizontalHeader()->resizeSection(2, 333);
        // Read while the frame is still open: the width is stored on resizing, not on closing.
        EXPECT_TRUE(ini::IniFile::value(ini, QStringLiteral("CLIENTES"), QStringLiteral("SETTINGS")).contains(QStringLiteral("RAZAO:333")));
        // the column chooser hides "Fone 03"
        clica(*f, "bt_colunas");
        auto* lista = f->findChild<QListWidget*>(QStringLiteral("lst_colunas"));
        ASSERT_EQ(lista->count(), 27);
        EXPECT_EQ(lista->item(17)->text(), QStringLiteral("Região"));
        EXPECT_EQ(lista->item(7)->text(), QStringLiteral("Fone 03"));
        lista->item(7)->setCheckState(Qt::Unchecked);
        clica(*f, "bt_gravar_colunas");
        EXPECT_FALSE(f->findChild<QWidget*>(QStringLiteral("pn_colunas"))->isVisible());
        // The entry holds the field name, the width and a flag that is 0 for a hidden column.
        // Hiding keeps the width of 110.
        EXPECT_TRUE(ini::IniFile::value(ini, QStringLiteral("CLIENTES"), QStringLiteral("SETTINGS")).contains(QStringLiteral("FONE3:110:0")));
    }
    auto f = abre();
    EXPECT_EQ(f->grade()->columnWidth(2), 333);
    EXPECT_TRUE(f->grade()->isColumnHidden(7));

    // the tick-box column of actions on several rows
    f->grade()->setMarcavel(true);
    EXPECT_TRUE(f->grade()->isColumnHidden(8)); // the columns keep their layout behind the tick box
    EXPECT_EQ(f->grade()->columnWidth(3), 333);
    pesquisa(*f, CliRazaoSocial, QStringLiteral("genérico 00"));
    auto* m = f->grade()->model();
    // Rows 5, 1 and 3 are ticked in that order and row 3 is cleared again. marcados() then gives
    // rows 1 and 5, clients 002 and 006, by position and not by order of ticking.
    m->setData(m->index(5, 0), Qt::Checked, Qt::CheckStateRole);
    m->setData(m->index(1, 0), Qt::Checked, Qt::CheckStateRole);
    m->setData(m->index(3, 0), Qt::Checked, Qt::CheckStateRole);
    m->setData(m->index(3, 0), Qt::Unchecked, Qt::CheckStateRole);
    QStringList marcados;
    for (const QVariantMap& l : f->marcados())
        marcados << l.value("RAZAO").toString();
    EXPECT_EQ(marcados, (QStringList{"Cliente Genérico 002", "Cliente Genérico 006"}));
    // The stored layout goes by field name, so the shift caused by the tick box must leave the
    // entry for RAZAO as it was.
    EXPECT_TRUE(ini::IniFile::value(ini, QStringLiteral("CLIENTES"), QStringLiteral("SETTINGS")).contains(QStringLiteral("RAZAO:333")));
}

TEST_F(FrameCliTest, WorkbookHoldsTheGridsHeadersAndValues)
{
    UiScript ui;
    Arquivos arquivos;
    // Given without an extension: the export adds .xlsx, and the completed path is the one passed
    // on for opening.
    arquivos.arquivo = pasta() + QStringLiteral("/Lista de Clientes");
    auto f = abre();
    clica(*f, "bt_colunas");
    f->findChild<QListWidget*>(QStringLiteral("lst_colunas"))->item(7)->setCheckState(Qt::Unchecked);
    clica(*f, "bt_gravar_colunas");
    inativos(*f, true);
    pesquisa(*f, CliUF, QStringLiteral("sp"));
    ASSERT_EQ(f->linhas(), 3);
    f->listagemExcel();
    const QString xlsx = pasta() + QStringLiteral("/Lista de Clientes.xlsx");
    EXPECT_EQ(arquivos.abertos, QStringList{xlsx});
    EXPECT_EQ(arquivos.filtros, QStringList{"Excel (*.xlsx)"});

    // Reads the workbook back through openpyxl, independently of the code that wrote it, so
    // python3 must be at this path with that module installed. Empty cells arrive as None and
    // become "", to match the grid's empty text; other values are compared as strings.
    QProcess py;
    py.start(QStringLiteral("/usr/bin/python3"),
             {QStringLiteral("-c"),
              QStringLiteral("import json, sys, openpyxl\n"
                             "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
                             "print(json.dumps([['' if v is None else str(v) for v in r] for r in ws.iter_rows(values_only=True)]))\n"),
              xlsx});
    ASSERT_TRUE(terminou(py));
    ASSERT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
    const QJsonArray linhas = QJsonDocument::fromJson(py.readAllStandardOutput()).array();
    ASSERT_EQ(linhas.size(), 4);

    const std::vector<int> campos = f->grade()->camposVisiveis();
    // 27 columns less the hidden Fone 03. The headings and cells below follow this list, so it
    // also fixes the expected order of the workbook's columns.
    ASSERT_EQ(campos.size(), 26u);
    QStringList cabecalho, lido;
    for (int c : campos)
        cabecalho << f->grade()->titulo(c);
    for (const auto& v : linhas[0].toArray())
        lido << v.toString();
    EXPECT_EQ(lido, cabecalho);
    EXPECT_FALSE(lido.contains(QStringLiteral("Fone 03")));
    EXPECT_TRUE(lido.contains(QStringLiteral("Região")));
    auto* m = f->grade()->model();
    // The workbook's first row holds the headings, so grid row r is compared with workbook row r +
    // 1.
    for (int r = 0; r < f->linhas(); ++r) {
        QStringList grade, planilha;
        for (int c : campos)
            grade << m->data(m->index(r, c), Qt::DisplayRole).toString();
        for (const auto& v : linhas[r + 1].toArray())
            planilha << v.toString();
        EXPECT_EQ(planilha, grade) << r;
    }

    // a name that already ends in .xlsx keeps one extension; cancelling writes nothing
    arquivos.arquivo = pasta() + QStringLiteral("/outra.xlsx");
    f->listagemExcel();
    EXPECT_TRUE(QFile::exists(pasta() + QStringLiteral("/outra.xlsx")));
    EXPECT_FALSE(QFile::exists(pasta() + QStringLiteral("/outra.xlsx.xlsx")));
    // Cancels the third export. The list of opened files stays at two, one for each workbook
    // written.
    arquivos.arquivo.clear();
    f->listagemExcel();
    EXPECT_EQ(arquivos.abertos.size(), 2);
    EXPECT_TRUE(ui.texts().isEmpty());
}

TEST_F(FrameCliTest, EmailFileIsWindows1252WithCrLf)
{
    UiScript ui;
    Arquivos arquivos;
    arquivos.arquivo = pasta() + QStringLiteral("/emails");
    auto f = abre();
    // the current filters choose the clients, listed in the grid's order: Beta has both
    // addresses, Zeca none, Maria one with accents
    pesquisa(*f, CliRazaoSocial, QString());
    f->findChild<QComboBox*>(QStringLiteral("cb_pesquisa"))->setCurrentIndex(CliUF);
    f->findChild<QLineEdit*>(QStringLiteral("tx_pesquisa"))->setText(QStringLiteral("MG"));
    // The grid still holds the 273 rows of the empty search, and Return was not pressed: the
    // export reads the search controls as they stand. MG has only Zeca, who has no address, so the
    // file is its heading alone.
    f->somenteEmails();
    QFile mg(pasta() + QStringLiteral("/emails.csv"));
    ASSERT_TRUE(mg.open(QIODevice::ReadOnly));
    EXPECT_EQ(mg.readAll(), QByteArray("E-mails de clientes;\r\n"));
    mg.close();

    // contacts holding an "o": João (Maria; Carlos is inactive) and Pedro (the bulk's active rows),
    // by name descending as the grid was last sorted
    f->findChild<QComboBox*>(QStringLiteral("cb_pesquisa"))->setCurrentIndex(CliContatos);
    f->findChild<QLineEdit*>(QStringLiteral("tx_pesquisa"))->setText(QStringLiteral("o"));
    // The click searches with the criterion and text just set and turns the order to name
    // descending. 270 clients with Pedro and one with João make 271 rows.
    clicaCabecalho(*f, 2);
    EXPECT_EQ(f->linhas(), 271);
    f->somenteEmails();
    EXPECT_EQ(arquivos.filtros.back(), QStringLiteral("separados por ponto-e-virgula (*.csv)"));
    QFile csv(pasta() + QStringLiteral("/emails.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QByteArray bytes = csv.readAll();
    // In Windows-1252 "ã" is the single byte E3. Maria leads when names descend, and client 300 is
    // inactive, so 299 is the first of the bulk.
    EXPECT_TRUE(bytes.startsWith(QByteArray("E-mails de clientes;\r\njo\xe3o@exemplo.com.br;\r\ncliente299@exemplo.com.br;\r\n")));
    EXPECT_TRUE(bytes.endsWith(QByteArray("cliente1@exemplo.com.br;\r\n")));
    // One heading and 271 addresses. Equal counts of CR LF and LF mean that no line ends in a bare
    // line feed. The earlier emails.csv is replaced: appending to it would give 273.
    EXPECT_EQ(bytes.count("\r\n"), 272);
    EXPECT_EQ(bytes.count('\n'), 272);
    EXPECT_TRUE(ui.texts().isEmpty());
    EXPECT_TRUE(arquivos.abertos.isEmpty()); // the e-mail file is not opened
}

TEST_F(FrameCliTest, EmailFileOfTwoClientsIsByteExact)
{
    // The bytes E3, E7 and ED are "ã", "ç" and "í". A hex escape in C++ runs on while hex digits
    // follow; here "o", a backslash and "@" end them. The pair without addresses gives no line and
    // the pair with two gives two, the first address first.
    const QByteArray esperado = QByteArray("E-mails de clientes;\r\n") + "jo\xe3o.a\xe7\xed@exemplo.com.br;\r\n" +
                                "contato@beta.com.br;\r\n" + "financeiro@beta.com.br;\r\n";
    EXPECT_EQ(texto_emails_clientes({{QStringLiteral("joão.açí@exemplo.com.br"), QString()},
                                     {QString(), QString()},
                                     {QStringLiteral("contato@beta.com.br"), QStringLiteral("financeiro@beta.com.br")}}),
              esperado);
}

TEST_F(FrameCliTest, PrintoutsGoThroughTheirHooks)
{
    UiScript ui;
    Arquivos arquivos;
    auto f = abre();
    // not built yet: the entries are disabled and say so
    EXPECT_FALSE(f->findChild<QAction*>(QStringLiteral("act_pdf"))->isEnabled());
    EXPECT_FALSE(f->findChild<QAction*>(QStringLiteral("act_ficha"))->isEnabled());
    auto* pedido = f->findChild<QAction*>(QStringLiteral("act_pedido"));
    ASSERT_NE(pedido, nullptr);
    EXPECT_FALSE(pedido->isEnabled());
    EXPECT_EQ(pedido->toolTip(), QStringLiteral("Disponível em breve"));
    // "Configurações" opens the client-fields settings
    QString aberto;
    // Takes the place of showing the dialog: it reads what the frame prepared and returns
    // Rejected, so the test does not block. Only this call's return value is kept, since the later
    // ones hand back this test's own lambdas; dialogo is restored below.
    auto dialogo = ui::setDialogHandler([&aberto](QDialog& d) {
        aberto = d.windowTitle();
        return int(QDialog::Rejected);
    });
    telas::registra_dialogo<TConfigCliForm>(QStringLiteral("TConfigCliForm"));
    f->findChild<QAction*>(QStringLiteral("act_configuracoes"))->trigger();
    telas::remove(QStringLiteral("TConfigCliForm"));
    EXPECT_EQ(aberto, QStringLiteral("Configurações Clientes"));
    // "Ordem de Serviço" opens the service-order screen on the selected client
    QString cliente;
    ui::setDialogHandler([&cliente](QDialog& d) {
        // The screens are replaced by plain dialogs, which works because the client is passed as
        // dynamic properties, readable on any QObject. A property that was not set reads as empty
        // text and fails the comparison.
        cliente = d.property("codcli").toString() + u'|' + d.property("razao").toString();
        return int(QDialog::Rejected);
    });
    pesquisa(*f, 0, QStringLiteral("A"));
    ASSERT_GT(f->linhas(), 0);
    f->setLinhaAtual(0);
    // and "Realizar Orçamento" the quote's, likewise
    for (auto [tela, acao] : {std::pair{"TCadOSForm", "act_os"}, {"TCadOrcamentoForm", "act_orcamento"}}) {
        // Cleared for each screen, so a dialog that fails to open cannot pass on the value left by
        // the one before.
        cliente.clear();
        telas::registra_dialogo(QString::fromLatin1(tela), [](QWidget* p) { return new QDialog(p); });
        f->findChild<QAction*>(QString::fromLatin1(acao))->trigger();
        EXPECT_EQ(cliente, f->linha(0).value(QStringLiteral("COD")).toString() + u'|' + f->linha(0).value(QStringLiteral("RAZAO")).toString())
            << tela;
        telas::remove(QString::fromLatin1(tela));
    }
    // "Histórico de Vendas (Produtos)" opens the purchase history with the client's code and name
    cliente.clear();
    // This screen receives the name in the property nome and not razao, so it needs a handler of
    // its own.
    ui::setDialogHandler([&cliente](QDialog& d) {
        cliente = d.property("codcli").toString() + u'|' + d.property("nome").toString();
        return int(QDialog::Rejected);
    });
    telas::registra_dialogo(QStringLiteral("THistComprasCliForm"), [](QWidget* p) { return new QDialog(p); });
    f->findChild<QAction*>(QStringLiteral("act_hist_produtos"))->trigger();
    EXPECT_EQ(cliente, f->linha(0).value(QStringLiteral("COD")).toString() + u'|' + f->linha(0).value(QStringLiteral("RAZAO")).toString());
    telas::remove(QStringLiteral("THistComprasCliForm"));
    ui::setDialogHandler(dialogo);
    f.reset();

    QList<ListagemClientes> pedidos;
    QList<int> fichas;
    // Installed while no frame exists. The frame built next has the entries enabled, whereas the
    // first one, built without hooks, had them disabled.
    define_listagem_clientes([&pedidos](const ListagemClientes& l) { pedidos << l; });
    define_ficha_cliente([&fichas](int id, QWidget*) { fichas << id; });
    // texto comes in holding the proposed title and goes out with the typed one; returning true
    // confirms the entry.
    auto previo = ui::setEntradaHandler([](const QString& titulo, const QString& rotulo, QString& texto) {
        EXPECT_EQ(titulo, QStringLiteral("Relatório de Clientes "));
        EXPECT_EQ(rotulo, QStringLiteral("Título"));
        EXPECT_EQ(texto, QStringLiteral("Relatório de Clientes"));
        texto = QStringLiteral("Clientes de SP");
        return true;
    });
    f = abre();
    EXPECT_TRUE(f->findChild<QAction*>(QStringLiteral("act_pdf"))->isEnabled());
    inativos(*f, true);
    pesquisa(*f, CliUF, QStringLiteral("SP"));
    // Leaves the codes descending, 0004, 0003, 0001, so the comparison below covers the order as
    // well as the set of clients.
    clicaCabecalho(*f, 1);
    arquivos.arquivo = pasta() + QStringLiteral("/lista.pdf");
    f->findChild<QAction*>(QStringLiteral("act_pdf"))->trigger();
    ui::setEntradaHandler(previo);
    ASSERT_EQ(pedidos.size(), 1);
    EXPECT_EQ(pedidos[0].titulo, QStringLiteral("Clientes de SP"));
    EXPECT_EQ(pedidos[0].arquivo, pasta() + QStringLiteral("/lista.pdf"));
    EXPECT_EQ(arquivos.filtros, QStringList{"PDF (*.pdf)"});
    QStringList cods;
    // The request carries a statement and its parameters, not rows, so it is run here to see which
    // clients the report would get.
    for (const QVariantMap& l : db::le_linhas(DM->Database, pedidos[0].sql, pedidos[0].parametros))
        cods << l.value("COD").toString();
    EXPECT_EQ(cods, coluna(*f, "COD")); // the same clients in the same order as the grid

    // Row 1 is client 0003. The hook receives the key IDCLIENTE and not the code.
    f->setLinhaAtual(1);
    f->findChild<QAction*>(QStringLiteral("act_ficha"))->trigger();
    EXPECT_EQ(fichas, QList<int>{f->linha(1).value("IDCLIENTE").toInt()});
    EXPECT_TRUE(ui.texts().isEmpty());

    // "Enviar E-mail": the dialog addressed to the selected client, no document attached
    int emails = 0;
    {
        Dialogos envio;
        envio.quando<TEnvioEmailForm>(
            [&](TEnvioEmailForm& e) {
                // Counted because the expectations in this handler run only if the form opens. The
                // selected client is still 0003, whose addresses are null, so the address box and
                // the list of copies are expected empty.
                ++emails;
                EXPECT_EQ(e.findChild<QLineEdit*>(QStringLiteral("ed_email"))->text(), f->linha(1).value("EMAIL1").toString());
                EXPECT_EQ(e.findChild<QLineEdit*>(QStringLiteral("ed_destinatario"))->text(), f->linha(1).value("RAZAO").toString());
                auto* copias = e.findChild<QListWidget*>(QStringLiteral("lb_copias"));
                EXPECT_EQ(copias->count(), f->linha(1).value("EMAIL2").toString().isEmpty() ? 0 : 1);
                EXPECT_TRUE(e.documento.tipo.isEmpty());
            },
            Dialogos::Janela::Oculta);
        EXPECT_TRUE(f->findChild<QAction*>(QStringLiteral("act_email"))->isEnabled());
        f->findChild<QAction*>(QStringLiteral("act_email"))->trigger();
    }
    EXPECT_EQ(emails, 1);
}

#include "core/Telas.h"
#include "registries/telas.h"
#include "tests/support/PdfText.h"

// "Listagem em PDF" through the handler the registries install: the file holds the grid's
// clients under the typed title; a file that cannot be written gets its box and nothing else.
TEST_F(FrameCliTest, RegisteredListingPdfWritesTheFileOrShowsTheBox)
{
    UiScript ui;
    Arquivos arquivos;
    // Puts the program's own listing handler in place of a recording lambda, so the request goes
    // all the way to a file. TearDown removes the handler, while the registered screens are
    // cleared at the end of the test.
    registra_telas_registries();
    auto previo = ui::setEntradaHandler([](const QString&, const QString&, QString& texto) {
        texto = QStringLiteral("Clientes do Rio");
        return true;
    });
    auto f = abre();
    inativos(*f, true);
    pesquisa(*f, CliUF, QStringLiteral("RJ"));
    ASSERT_GT(f->linhas(), 0);
    const QString primeiro = f->linha(0).value(QStringLiteral("RAZAO")).toString();

    arquivos.arquivo = pasta() + QStringLiteral("/lista.pdf");
    f->findChild<QAction*>(QStringLiteral("act_pdf"))->trigger();
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(u'|').toStdString();
    const QString t = simples(pdfText(arquivos.arquivo));
    EXPECT_TRUE(emOrdem(t, {QStringLiteral("Clientes do Rio"), primeiro}));
    EXPECT_FALSE(t.contains(QStringLiteral("Cliente Genérico"))); // the other state's clients

    // The folders in this path are not created, so the file cannot be opened for writing.
    const QString ruim = pasta() + QStringLiteral("/nao/existe/lista.pdf");
    arquivos.arquivo = ruim;
    f->findChild<QAction*>(QStringLiteral("act_pdf"))->trigger();
    // texts() was still empty after the first export, so a list of one entry means that the failed
    // one showed this box alone.
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Não foi possível gravar o arquivo %1.").arg(ruim)});
    EXPECT_EQ(ui.messages().value(0).title, QStringLiteral("ERRO"));
    EXPECT_FALSE(QFile::exists(ruim));
    ui::setEntradaHandler(previo);
    // The frame is destroyed before the screens it can open are removed from the registry.
    f.reset();
    telas::limpa();
}
