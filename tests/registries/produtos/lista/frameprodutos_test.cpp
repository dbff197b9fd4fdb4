#include "core/Telas.h"
#include "core/programa.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/Arquivos.h"
#include "registries/produtos/CadProdForm.h"
#include "registries/produtos/lista/ConsultaProdForm.h"
#include "registries/produtos/lista/FrameProdutos.h"
#include "registries/produtos/lista/lista_produtos.h"
#include "tests/registries/produtos/lista/fixture.h"
#include "tests/support/Dialogos.h"
#include "tests/support/QtText.h"
#include "tests/support/UiScript.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

// The cases name only the filters they set; the others keep their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

// The save dialog answers with `arquivo`.
struct Salvar
{
    QString arquivo;
    QStringList filtros;
    Salvar()
    {
        s_ = ui::setSalvarHandler([this](const QString&, const QString& filtro, const QString&) {
            filtros << filtro;
            return arquivo;
        });
        a_ = ui::setAbrirHandler([](const QString&) { return true; });
    }
    ~Salvar()
    {
        ui::setSalvarHandler(s_);
        ui::setAbrirHandler(a_);
    }

private:
    ui::SalvarHandler s_;
    ui::AbrirHandler a_;
};

QByteArray le(const QString& arquivo)
{
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class FrameProdutosTest : public ListaProdutosTest
{
protected:
    void TearDown() override
    {
        for (const char* d : {"TAcertoEstoqueForm", "TTransfProdForm", "TCadProdProducaoForm"})
            telas::remove(QString::fromLatin1(d));
        ListaProdutosTest::TearDown();
    }

    std::unique_ptr<TFrameProdutos> abre()
    {
        auto f = std::make_unique<TFrameProdutos>();
        f->resize(1366, 700);
        f->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(f.get()));
        return f;
    }

    template <class T = QWidget>
    static T* w(QWidget& f, const char* nome)
    {
        T* c = f.findChild<T*>(QString::fromLatin1(nome));
        EXPECT_NE(c, nullptr) << nome;
        return c;
    }

    // Every control as the case gives it, then "Pesquisar".
    struct Busca
    {
        QString empresa = "1";
        int classe = 0;
        bool inativos = false, estoque = false;
        QString marca, localizacao, grupo;
        int criterio = ProdDescricao;
        QString texto;
    };
    static void pesquisa(TFrameProdutos& f, const Busca& b)
    {
        w<QLineEdit>(f, "sEdit3")->setText(b.empresa);
        w<QGroupBox>(f, "sRadioGroup1")->findChild<QRadioButton*>(QStringLiteral("rb_classe%1").arg(b.classe))->setChecked(true);
        w<QCheckBox>(f, "ck_inativos")->setChecked(b.inativos);
        w<QCheckBox>(f, "sCheckBox2")->setChecked(b.estoque);
        w<QComboBox>(f, "sComboBox2")->setCurrentText(b.marca);
        w<QComboBox>(f, "sComboBox3")->setCurrentText(b.localizacao);
        w<QComboBox>(f, "sComboBox4")->setCurrentText(b.grupo);
        w<QComboBox>(f, "cb_pesquisa")->setCurrentIndex(b.criterio);
        auto* t = w<QLineEdit>(f, "tx_pesquisa");
        t->setText(b.texto);
        QTest::keyClick(t, Qt::Key_Return);
    }
    static QString qtde(TFrameProdutos& f) { return w<QLabel>(f, "lb_qtde")->text(); }
    static void clicaCabecalho(TFrameProdutos& f, int coluna)
    {
        QHeaderView* h = f.grade()->horizontalHeader();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(coluna) + 5, h->height() / 2));
    }
    static QString celula(TFrameProdutos& f, int linha, int coluna)
    {
        return f.grade()->model()->index(linha, coluna).data().toString();
    }
};

TEST_F(FrameProdutosTest, OpensEmptyWithTheCompanyAndTheFiltersOfItsLists)
{
    UiScript ui;
    auto f = abre();
    EXPECT_EQ(f->linhas(), 0);
    EXPECT_EQ(qtde(*f), QStringLiteral("0"));
    EXPECT_EQ(itens(*w<QComboBox>(*f, "cb_pesquisa")), criterios_produto());
    EXPECT_EQ(w<QComboBox>(*f, "cb_pesquisa")->currentText(), QStringLiteral("por Descrição"));
    EXPECT_EQ(itens(*w<QComboBox>(*f, "sComboBox2")), (QStringList{"", "Ciser", "Elgin", "Multilaser"}));
    EXPECT_EQ(itens(*w<QComboBox>(*f, "sComboBox3")), (QStringList{"", "A1", "A2", "B1"}));
    EXPECT_EQ(itens(*w<QComboBox>(*f, "sComboBox4")), (QStringList{"", "Decoração", "Ferragens", "Informática"}));
    EXPECT_EQ(w<QLineEdit>(*f, "sEdit3")->text(), QStringLiteral("1"));
    EXPECT_EQ(w<QLineEdit>(*f, "sEdit4")->text(), QStringLiteral("Loja Matriz"));
    EXPECT_TRUE(w<QGroupBox>(*f, "sRadioGroup1")->findChild<QRadioButton*>(QStringLiteral("rb_classe0"))->isChecked());
    auto* m = f->grade()->model();
    ASSERT_EQ(m->columnCount(), 22);
    EXPECT_EQ(m->headerData(TFrameProdutos::ColDescricao, Qt::Horizontal).toString(), QStringLiteral("Descrição"));
    EXPECT_EQ(m->headerData(TFrameProdutos::ColStatus, Qt::Horizontal).toString(), QStringLiteral("Status"));
    EXPECT_TRUE(ui.texts().isEmpty());
}

TEST_F(FrameProdutosTest, CriteriaAndFiltersFindWhatTheyShould)
{
    struct Caso { Busca busca; QStringList descricoes; };
    const QString cabo = QStringLiteral("CABO DE REDE USB 2M"), micro = QStringLiteral("Microcabo HDMI"),
                  parafuso = QStringLiteral("Parafuso Sextavado 1/4"), pao = QStringLiteral("Pão de Açúcar Decorativo"),
                  tomada = QStringLiteral("Tomada 50% mais forte"), filial = QStringLiteral("CABO DE REDE USB filial");
    const Caso casos[] = {
        {{}, {cabo, micro, parafuso, tomada}},                       // the active products of the company, by description
        {{.inativos = true}, {cabo, micro, pao, parafuso, tomada}},  // accents sort where a reader expects them
        {{.estoque = true}, {cabo, parafuso}},                       // neither 0 nor a negative stock
        {{.classe = 2}, {parafuso}},                                 // "Matéria-Prima"
        {{.classe = 4}, {}},                                         // "Produto Acabado", inactive
        {{.classe = 4, .inativos = true}, {pao}},
        {{.marca = "Elgin"}, {micro}},
        {{.localizacao = "A1"}, {cabo, tomada}},
        {{.grupo = QStringLiteral("Informática")}, {cabo, micro, tomada}},
        {{.empresa = "2"}, {filial}},
        {{.empresa = "", .texto = "cabo"}, {cabo, filial, micro}},   // every company
        {{.empresa = "9"}, {}},
        {{.texto = "cabo usb"}, {cabo}},                             // a blank matches any run of characters
        {{.texto = "  CABO   rede "}, {cabo}},
        {{.texto = "cabo"}, {cabo, micro}},
        {{.texto = "tomada%forte"}, {tomada}},                       // a typed wildcard keeps its meaning
        {{.texto = "x' or '1'='1"}, {}},
        {{.inativos = true, .texto = "pão"}, {pao}},                 // upper-cased with its accent
        {{.criterio = ProdCodigo, .texto = "456"}, {cabo}},          // ends with: 000456, not 004560
        {{.criterio = ProdCodigo, .texto = "4560"}, {micro}},
        {{.criterio = ProdCodigo, .texto = "12%"}, {parafuso, tomada}},
        {{.criterio = ProdCodigo, .texto = "45"}, {}},
        {{.criterio = ProdReferencia, .texto = "ref-003"}, {parafuso}}, // the whole reference, case as typed
        {{.criterio = ProdReferencia, .texto = "REF-003"}, {}},
        {{.criterio = ProdReferencia, .texto = "REF-00%"}, {cabo, micro}},
        {{.criterio = ProdCodigoForne, .texto = "BT-9"}, {cabo}},    // the latest code only
        {{.criterio = ProdCodigoForne, .texto = "AL-1"}, {}},
        {{.criterio = ProdFornecedor, .texto = "a"}, {cabo, parafuso}}, // two matching codes: listed once
        {{.criterio = ProdFornecedor, .texto = "importação"}, {cabo}},
        {{.criterio = ProdFornecedor, .texto = "tomada"}, {}},       // no supplier code: never found
        {{.criterio = ProdAnotacao, .texto = "china"}, {cabo}},
        {{.criterio = ProdAnotacao, .texto = "D'ÁGUA"}, {parafuso}},
        {{.estoque = true, .criterio = ProdCodigo, .texto = "4560"}, {}},
    };
    UiScript ui;
    auto f = abre();
    for (const Caso& c : casos) {
        pesquisa(*f, c.busca);
        EXPECT_EQ(coluna(*f, "DESCRICAO"), c.descricoes)
            << c.busca.criterio << " [" << c.busca.texto.toStdString() << "] empresa " << c.busca.empresa.toStdString();
        EXPECT_EQ(qtde(*f), QString::number(c.descricoes.size()));
    }
    EXPECT_TRUE(ui.texts().isEmpty());
}

TEST_F(FrameProdutosTest, GuardListsAtItsLimitRefusesPastItAndAHeaderClickKeepsTheRows)
{
    UiScript ui;
    configura(QStringLiteral("limitereg = 4"));
    auto f = abre();
    pesquisa(*f, {});
    EXPECT_EQ(f->linhas(), 4);
    EXPECT_TRUE(ui.texts().isEmpty());

    pesquisa(*f, {.inativos = true}); // five
    EXPECT_EQ(f->linhas(), 0);
    EXPECT_EQ(qtde(*f), QStringLiteral("0"));
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.messages()[0].text, QStringLiteral("Sua busca retornou mais de 4 registros.\nRedefina a busca e tente novamente."));
    EXPECT_EQ(ui.messages()[0].title, QStringLiteral("ATENÇÃO"));

    // a header click runs the guard as well; refused, the rows and their order stay
    pesquisa(*f, {});
    const QStringList antes = coluna(*f, "DESCRICAO");
    configura(QStringLiteral("limitereg = 3"));
    clicaCabecalho(*f, TFrameProdutos::ColCodigo);
    EXPECT_EQ(ui.messages().size(), 2);
    EXPECT_EQ(coluna(*f, "DESCRICAO"), antes);
    EXPECT_EQ(qtde(*f), QStringLiteral("4"));
    EXPECT_EQ(f->grade()->ordem(), int(TFrameProdutos::ColDescricao));
    configura(QStringLiteral("limitereg = 4"));
    clicaCabecalho(*f, TFrameProdutos::ColCodigo); // the direction turned twice: ascending
    EXPECT_EQ(coluna(*f, "NPROD"), (QStringList{"000123", "000125", "000456", "004560"}));
    EXPECT_EQ(ui.messages().size(), 2);
}

TEST_F(FrameProdutosTest, HeaderClickSortsThroughTheStatementWithOrWithoutReservations)
{
    UiScript ui;
    reserva("000456", 4);
    reserva("000123", 200);
    configura(QStringLiteral("est_reserva = 'S'"));
    auto f = abre();
    pesquisa(*f, {});
    EXPECT_EQ(coluna(*f, "QTDE_RES"), (QStringList{"4", "0", "200", "0"}));
    EXPECT_EQ(coluna(*f, "QTDE_SALDO"), (QStringList{"6", "0", "-49.5", "-2"}));
    EXPECT_EQ(celula(*f, 2, TFrameProdutos::ColDisponivel), QStringLiteral("-49,5")); // a decimal comma
    clicaCabecalho(*f, TFrameProdutos::ColDisponivel); // descending
    EXPECT_EQ(coluna(*f, "NPROD"), (QStringList{"000456", "004560", "000125", "000123"}));
    clicaCabecalho(*f, TFrameProdutos::ColReservado); // ascending: the two without reservations first
    EXPECT_EQ(coluna(*f, "NPROD").mid(2), (QStringList{"000456", "000123"}));
    clicaCabecalho(*f, TFrameProdutos::ColCodigoForne); // descending: the latest supplier code of each
    EXPECT_EQ(coluna(*f, "NPROD_FORNE").mid(0, 2), (QStringList{"CS-77", "BT-9"}));
    clicaCabecalho(*f, TFrameProdutos::ColPreco1);
    EXPECT_EQ(coluna(*f, "NPROD"), (QStringList{"000123", "000125", "000456", "004560"}));
    clicaCabecalho(*f, TFrameProdutos::ColPreco1);
    EXPECT_EQ(coluna(*f, "NPROD"), (QStringList{"004560", "000456", "000125", "000123"}));
    EXPECT_EQ(qtde(*f), QStringLiteral("4"));

    configura(QStringLiteral("est_reserva = 'N'"));
    pesquisa(*f, {});
    EXPECT_EQ(coluna(*f, "QTDE_RES"), (QStringList{"0", "0", "0", "0"}));
    EXPECT_EQ(coluna(*f, "QTDE_SALDO"), coluna(*f, "QTDEDISP"));
    // a letter typed in the grid goes to the first description starting with it
    QTest::keyClick(f->grade(), Qt::Key_T);
    EXPECT_EQ(f->linha(f->linhaAtual()).value("DESCRICAO").toString(), QStringLiteral("Tomada 50% mais forte"));
    EXPECT_TRUE(ui.texts().isEmpty());
}

TEST_F(FrameProdutosTest, BarCodeSearchTakesNoFilterButTheCompanyAndSelectsItsText)
{
    UiScript ui;
    auto f = abre();
    pesquisa(*f, {});
    auto* barras = w<QLineEdit>(*f, "sEdit2");
    barras->setText(QStringLiteral("7890000000048")); // inactive: still found
    QTest::keyClick(barras, Qt::Key_Return);
    EXPECT_EQ(coluna(*f, "DESCRICAO"), QStringList{"Pão de Açúcar Decorativo"});
    EXPECT_EQ(qtde(*f), QStringLiteral("1")) << "the count is the scan's";
    EXPECT_EQ(barras->selectedText(), QStringLiteral("7890000000048"));
    barras->setText(QStringLiteral("7890000000062")); // company 2's
    QTest::keyClick(barras, Qt::Key_Return);
    EXPECT_EQ(f->linhas(), 0);
    EXPECT_EQ(qtde(*f), QStringLiteral("0"));
    w<QLineEdit>(*f, "sEdit3")->clear();
    QTest::keyClick(barras, Qt::Key_Return);
    EXPECT_EQ(coluna(*f, "DESCRICAO"), QStringList{"CABO DE REDE USB filial"});
    barras->setText(QStringLiteral("x' or '1'='1"));
    QTest::keyClick(barras, Qt::Key_Return);
    EXPECT_EQ(f->linhas(), 0);
    EXPECT_TRUE(ui.texts().isEmpty());
}

TEST_F(FrameProdutosTest, CompanyFieldShowsTheNameAndEnterSearches)
{
    UiScript ui;
    auto f = abre();
    auto* empresa = w<QLineEdit>(*f, "sEdit3");
    empresa->setText(QStringLiteral("9"));
    QTest::keyClick(empresa, Qt::Key_Return);
    EXPECT_EQ(w<QLineEdit>(*f, "sEdit4")->text(), QString());
    EXPECT_EQ(f->linhas(), 0);
    empresa->setText(QStringLiteral("1"));
    QTest::keyClick(empresa, Qt::Key_Return);
    EXPECT_EQ(w<QLineEdit>(*f, "sEdit4")->text(), QStringLiteral("Loja Matriz"));
    EXPECT_EQ(f->linhas(), 4);
    empresa->clear();
    QTest::keyClicks(empresa, QStringLiteral("a2-b"));
    EXPECT_EQ(empresa->text(), QStringLiteral("2")); // digits only
    EXPECT_TRUE(ui.texts().isEmpty());
}

TEST_F(FrameProdutosTest, PriceTablesFormatsAndTheAccessRow)
{
    UiScript ui;
    configura(QStringLiteral("est_qtdetabprecos = 'Trabalhar com 01 tabela de preço', est_tab01 = 'Varejo', casasdec_prod = 3,"
                             " casasdecqtde_prod = 2"));
    DM->AcessoQuery.setSql(QStringLiteral("select * from nivelacesso where idnivel = 1"));
    db::execute(DM->Database, QStringLiteral("update nivelacesso set cad_prod_del = 2, cad_prod_out = 2, cad_prod_precocusto = 2"));
    DM->AcessoQuery.open();
    // a saved layout that shows every column
    ini::IniFile::setValue(arquivo_programa(QStringLiteral("tabelas.ini")), QStringLiteral("PRODUTOS"), QStringLiteral("SETTINGS"),
                           QStringLiteral("PRECOCOMPRA:90,PRECOCUSTO:90,PRECOVENDA2:90,DESCRICAO:250"));
    auto f = abre();
    auto* g = f->grade();
    EXPECT_EQ(g->model()->headerData(TFrameProdutos::ColPreco1, Qt::Horizontal).toString(), QStringLiteral("Varejo"));
    EXPECT_TRUE(g->campoVisivel(TFrameProdutos::ColPreco1));
    EXPECT_FALSE(g->campoVisivel(TFrameProdutos::ColPreco2));
    EXPECT_FALSE(g->campoVisivel(TFrameProdutos::ColPreco3));
    EXPECT_FALSE(g->campoVisivel(TFrameProdutos::ColPrecoCompra));
    EXPECT_FALSE(g->campoVisivel(TFrameProdutos::ColPrecoCusto));
    EXPECT_EQ(g->columnWidth(TFrameProdutos::ColDescricao), 250);
    EXPECT_TRUE(w<QPushButton>(*f, "bt_cadastrar")->isEnabled());
    EXPECT_TRUE(w<QPushButton>(*f, "bt_alterar")->isEnabled());
    EXPECT_FALSE(w<QPushButton>(*f, "bt_excluir")->isEnabled());
    EXPECT_TRUE(w<QPushButton>(*f, "sBitBtn5")->isEnabled());
    EXPECT_FALSE(w<QToolButton>(*f, "sSpeedButton1")->isEnabled());
    EXPECT_TRUE(w<QToolButton>(*f, "bt_colunas")->isVisible());

    pesquisa(*f, {.criterio = ProdCodigo, .texto = "123"});
    EXPECT_EQ(celula(*f, 0, TFrameProdutos::ColPreco1), QStringLiteral("0,350"));
    EXPECT_EQ(celula(*f, 0, TFrameProdutos::ColEstoque), QStringLiteral("150,50"));

    // the column chooser shows every column but never the costs to this user
    QTest::mouseClick(w<QToolButton>(*f, "bt_colunas"), Qt::LeftButton);
    auto* lista = w<QListWidget>(*f, "lst_colunas");
    ASSERT_EQ(lista->count(), 22);
    for (int i = 0; i < lista->count(); ++i)
        lista->item(i)->setCheckState(Qt::Checked);
    QTest::mouseClick(w<QPushButton>(*f, "bt_gravar_colunas"), Qt::LeftButton);
    EXPECT_TRUE(g->campoVisivel(TFrameProdutos::ColPreco3));
    EXPECT_FALSE(g->campoVisivel(TFrameProdutos::ColPrecoCompra));
    EXPECT_FALSE(g->campoVisivel(TFrameProdutos::ColPrecoCusto));
    // the commands check the rights as well
    f->excluir();
    f->exportarEcommerce();
    EXPECT_TRUE(ui.texts().isEmpty());
    EXPECT_EQ(db::scalar(DM->Database, QStringLiteral("select count(*) from produtos")).toInt(), 6);
}

TEST_F(FrameProdutosTest, DeleteAsksAndLeavesTheMovementsAndAGoneRowIsReported)
{
    UiScript ui;
    exec("insert into iprodmov (idiprodmov, codigomovimento, nprod, qtdeent, empresa, tipo, status)"
         " values (next value for gen_iprodmov_id, '1', '000456', 5, 1, 'E', 1)");
    DM->Transaction().commitRetaining();
    auto f = abre();
    pesquisa(*f, {});
    ASSERT_TRUE(f->localiza(1001));
    ui.answer(ui::Answer::No);
    QTest::mouseClick(w<QPushButton>(*f, "bt_excluir"), Qt::LeftButton);
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.messages()[0].text, QStringLiteral("Deseja excluir o registro selecionado?\nCABO DE REDE USB 2M"));
    EXPECT_EQ(ui.messages()[0].title, QStringLiteral("Excluir"));
    EXPECT_EQ(f->linhas(), 4);

    ui.clear();
    QTest::mouseClick(w<QPushButton>(*f, "bt_excluir"), Qt::LeftButton);
    EXPECT_EQ(f->linhas(), 3);
    EXPECT_FALSE(f->localiza(1001));
    auto t2 = segundoTerminal();
    EXPECT_EQ(db::scalar(*t2, QStringLiteral("select count(*) from produtos where idproduto = 1001")).toInt(), 0);
    EXPECT_EQ(db::scalar(*t2, QStringLiteral("select count(*) from produtosforne where idproduto = 1001")).toInt(), 0);
    EXPECT_EQ(db::scalar(*t2, QStringLiteral("select count(*) from produtosveic where idproduto = 1001")).toInt(), 0);
    EXPECT_EQ(db::scalar(*t2, QStringLiteral("select count(*) from iprodmov where nprod = '000456'")).toInt(), 1);

    // removed by another terminal meanwhile
    f->setLinhaAtual(0);
    const QVariant id = f->linha(0).value("IDPRODUTO");
    db::execute(*t2, QStringLiteral("delete from produtos where idproduto = :id"), {{"id", id}});
    t2->transaction().commit();
    ui.clear();
    QTest::mouseClick(w<QPushButton>(*f, "bt_excluir"), Qt::LeftButton);
    EXPECT_EQ(ui.texts(), QStringList{"Registro não localizado!"});
    EXPECT_EQ(ui.messages()[0].title, QStringLiteral("ERRO"));
    EXPECT_EQ(f->linhas(), 2);
}

TEST_F(FrameProdutosTest, AlterOpensTheEditorOnTheRowAndNewShowsTheSavedProduct)
{
    UiScript ui;
    Dialogos editor;
    int aberto = -1;
    editor.quando<TCadProdForm>([&](TCadProdForm& e) {
        aberto = e.produto().value(QStringLiteral("IDPRODUTO")).toInt();
        e.reject();
    });
    auto f = abre();
    pesquisa(*f, {});
    ASSERT_TRUE(f->localiza(1003));
    QTest::mouseClick(w<QPushButton>(*f, "bt_alterar"), Qt::LeftButton);
    EXPECT_EQ(aberto, 1003);
    EXPECT_EQ(f->linha(f->linhaAtual()).value("IDPRODUTO").toInt(), 1003);
    QTest::mouseClick(w<QPushButton>(*f, "bt_cadastrar"), Qt::LeftButton);
    EXPECT_EQ(editor.aberturas, 2);
    EXPECT_EQ(aberto, 0);
}

TEST_F(FrameProdutosTest, EcommerceFileOfTheSearchFiltersOrNoFileWhenNothingMatches)
{
    UiScript ui;
    Salvar salvar;
    salvar.arquivo = test_dir() + QStringLiteral("/Lista de Produtos");
    exec("update produtos set nprod = 'PÃO-Ç1', qtdedisp = 1.5 where idproduto = 1004");
    DM->Transaction().commitRetaining();
    auto f = abre();
    // the filters of the screen
    pesquisa(*f, {.inativos = true, .marca = "Elgin"});
    f->exportarEcommerce();
    EXPECT_EQ(salvar.filtros, QStringList{"TXT (*.txt)"});
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.messages()[0].text, QStringLiteral("Arquivo criado com sucesso."));
    EXPECT_EQ(ui.messages()[0].title, QStringLiteral("Sucesso"));
    QByteArray t = le(salvar.arquivo + QStringLiteral(".txt"));
    // database order: compare the lines as a set
    QList<QByteArray> linhas = t.split('\n');
    std::sort(linhas.begin(), linhas.end());
    EXPECT_EQ(linhas, (QList<QByteArray>{"", "00000004560000000000000004990\r", "00000P\xC3O-\xC7" "1001,50000000008000\r"}));

    // "por Descrição" keeps the blanks in the file: "cabo usb" finds nothing there
    ui.clear();
    QFile::remove(salvar.arquivo + QStringLiteral(".txt"));
    pesquisa(*f, {.texto = "cabo usb"});
    EXPECT_EQ(f->linhas(), 1);
    f->exportarEcommerce();
    EXPECT_FALSE(QFile::exists(salvar.arquivo + QStringLiteral(".txt")));
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_NE(ui.messages()[0].title, QStringLiteral("Sucesso"));

    // cancelled: nothing
    ui.clear();
    salvar.arquivo.clear();
    pesquisa(*f, {});
    f->exportarEcommerce();
    EXPECT_TRUE(ui.texts().isEmpty());
}

TEST_F(FrameProdutosTest, StockDialogsOpenWithTheChosenProductWhenTheyExist)
{
    UiScript ui;
    for (const char* d : {"TAcertoEstoqueForm", "TTransfProdForm", "TCadProdProducaoForm"})
        telas::remove(QString::fromLatin1(d));
    auto f = abre();
    auto* menu = w<QMenu>(*f, "pmOUTROS");
    const auto acao = [&](const char* nome) { return menu->findChild<QAction*>(QString::fromLatin1(nome)); };
    EXPECT_FALSE(acao("Configura1")->isEnabled());
    EXPECT_FALSE(acao("ransferncia1")->isEnabled());
    EXPECT_FALSE(acao("MatriaprimaProduo1")->isEnabled());
    EXPECT_TRUE(acao("ExportarEcommerce1")->isEnabled());

    // stand-ins for the stock and production dialogs
    QVariantMap recebido;
    QString nome;
    for (const char* d : {"TAcertoEstoqueForm", "TTransfProdForm", "TCadProdProducaoForm"})
        telas::registra_dialogo(QString::fromLatin1(d), [d](QWidget* pai) {
            auto* x = new QDialog(pai);
            x->setObjectName(QString::fromLatin1(d));
            return x;
        });
    Dialogos dialogos;
    dialogos.outros = [&](QDialog& d) {
        nome = d.objectName();
        // the adjustment saves a new stock: the list shows it at once, on the same product
        if (nome == QLatin1String("TAcertoEstoqueForm"))
            db::execute(DM->Database, QStringLiteral("update produtos set qtdedisp = 77 where idproduto = :id"),
                        {{QStringLiteral("id"), d.property("idproduto")}});
        recebido.clear();
        for (const QByteArray& p : d.dynamicPropertyNames())
            recebido.insert(QString::fromLatin1(p), d.property(p.constData()));
        return int(QDialog::Accepted);
    };
    f->hide();
    f->show();
    EXPECT_TRUE(acao("Configura1")->isEnabled());

    pesquisa(*f, {});
    ASSERT_TRUE(f->localiza(1001)); // serial numbers
    f->acertoEstoque();
    EXPECT_EQ(ui.texts(), QStringList{"Este produto controla serial, ao dar acerto no estoque por aqui os seriais permanecerão."});
    EXPECT_EQ(nome, QStringLiteral("TAcertoEstoqueForm"));
    EXPECT_EQ(recebido.value("idproduto").toInt(), 1001);
    EXPECT_DOUBLE_EQ(recebido.value("qtdedisp").toDouble(), 10);
    ASSERT_GE(f->linhaAtual(), 0);
    EXPECT_EQ(f->linha(f->linhaAtual()).value("IDPRODUTO").toInt(), 1001);
    EXPECT_DOUBLE_EQ(f->linha(f->linhaAtual()).value("QTDEDISP").toDouble(), 77);
    ui.clear();
    ASSERT_TRUE(f->localiza(1002)); // batches
    f->acertoEstoque();
    EXPECT_EQ(ui.texts(), QStringList{"Este produto controla lote, ao dar acerto no estoque por aqui os lotes permanecerão."});
    EXPECT_EQ(ui.messages()[0].title, QStringLiteral("Atenção"));

    ui.clear();
    f->transferencia();
    EXPECT_EQ(nome, QStringLiteral("TTransfProdForm"));
    EXPECT_EQ(recebido.value("empresa_origem").toInt(), 1);
    EXPECT_EQ(recebido.value("nprod").toString(), QStringLiteral("004560"));
    EXPECT_EQ(recebido.value("descricao").toString(), QStringLiteral("Microcabo HDMI"));
    EXPECT_EQ(recebido.value("qtde").toString(), QStringLiteral("1"));

    nome.clear();
    ASSERT_TRUE(f->localiza(1003)); // raw material: refused
    f->materiaPrima();
    EXPECT_TRUE(nome.isEmpty());
    EXPECT_EQ(ui.texts(), QStringList{"Permitido somente incluir matérias-primas nas classes \"Mercadoria para Revenda\", "
                                      "\"Produto Intermediário\" e \"Produto Acabado\""});
    EXPECT_EQ(ui.messages()[0].title, QStringLiteral("ERRO"));
    ui.clear();
    ASSERT_TRUE(f->localiza(1005));
    f->materiaPrima();
    EXPECT_EQ(nome, QStringLiteral("TCadProdProducaoForm"));
    EXPECT_EQ(recebido.value("nprod").toString(), QStringLiteral("000125"));
    EXPECT_EQ(recebido.value("empresa").toInt(), 1);

    // the product went away meanwhile
    nome.clear();
    exec("delete from produtos where idproduto = 1005");
    f->acertoEstoque();
    EXPECT_TRUE(nome.isEmpty());
    EXPECT_EQ(ui.texts(), QStringList{"Registro não localizado!"});
    EXPECT_EQ(f->linhas(), 3);
}

TEST_F(FrameProdutosTest, PriceCheckShowsTheProductAndSelectsTheTextForTheNextScan)
{
    UiScript ui;
    configura(QStringLiteral("est_qtdetabprecos = 'Trabalhar com 02 tabelas de preço', est_tab01 = 'Varejo', est_tab02 = 'Atacado',"
                             " casasdec_prod = 2"));
    TConsultaProdForm f;
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    EXPECT_EQ(itens(*w<QComboBox>(f, "cb_consulta")), (QStringList{"por Cód. de Barras", "por Código", "por Referência"}));
    EXPECT_EQ(w<QLabel>(f, "lb_tabela1")->text(), QStringLiteral("Varejo:"));
    EXPECT_EQ(w<QLabel>(f, "lb_tabela2")->text(), QStringLiteral("Atacado:"));
    EXPECT_FALSE(w<QLabel>(f, "lb_preco3")->isVisible());
    auto* texto = w<QLineEdit>(f, "tx_consulta");
    texto->setText(QStringLiteral("7890000000017"));
    QTest::keyClick(texto, Qt::Key_Return);
    EXPECT_TRUE(f.isVisible()); // Enter looks up, it does not close
    EXPECT_EQ(w<QLabel>(f, "lb_descricao")->text(), QStringLiteral("CABO DE REDE USB 2M"));
    EXPECT_EQ(w<QLabel>(f, "lb_marca")->text(), QStringLiteral("Multilaser"));
    EXPECT_EQ(w<QLabel>(f, "lb_localizacao")->text(), QStringLiteral("A1"));
    EXPECT_EQ(w<QLabel>(f, "lb_saldo")->text(), QStringLiteral("10"));
    EXPECT_EQ(w<QLabel>(f, "lb_preco1")->text(), QStringLiteral("25,90"));
    EXPECT_EQ(w<QLabel>(f, "lb_preco2")->text(), QStringLiteral("24,50"));
    EXPECT_EQ(texto->selectedText(), QStringLiteral("7890000000017"));

    w<QComboBox>(f, "cb_consulta")->setCurrentIndex(ConsCodigo);
    texto->setText(QStringLiteral("123"));
    QTest::keyClick(texto, Qt::Key_Return);
    EXPECT_EQ(w<QLabel>(f, "lb_descricao")->text(), QStringLiteral("Parafuso Sextavado 1/4"));
    EXPECT_EQ(w<QLabel>(f, "lb_saldo")->text(), QStringLiteral("150,5"));
    EXPECT_TRUE(ui.texts().isEmpty());
    // a code nobody has says so, and the boxes are emptied
    texto->setText(QStringLiteral("999"));
    QTest::keyClick(texto, Qt::Key_Return);
    EXPECT_EQ(w<QLabel>(f, "lb_descricao")->text(), QString());
    EXPECT_EQ(w<QLabel>(f, "lb_preco1")->text(), QString());
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Produto não localizado.")});
    QTest::mouseClick(w<QPushButton>(f, "bt_fechar"), Qt::LeftButton);
    EXPECT_FALSE(f.isVisible());
}

TEST_F(FrameProdutosTest, PictureOfTheChosenRowOrAnEmptyBox)
{
    UiScript ui;
    const QString pasta = test_dir() + QStringLiteral("/fotos");
    QDir().mkpath(pasta);
    QImage foto(40, 30, QImage::Format_RGB32);
    foto.fill(Qt::blue);
    ASSERT_TRUE(foto.save(pasta + QStringLiteral("/cabo1.png")));
    exec("update produtos set imagem = 'cabo1', imagemext = '.png' where idproduto = 1001");
    exec("update produtos set imagem = 'sumiu', imagemext = '.png' where idproduto = 1003");
    configura(QStringLiteral("diretorioanexos_prod = '%1'").arg(pasta));
    auto f = abre();
    auto* caixa = w<QLabel>(*f, "Image1");
    pesquisa(*f, {});
    ASSERT_TRUE(f->localiza(1001));
    EXPECT_FALSE(caixa->pixmap().isNull());
    ASSERT_TRUE(f->localiza(1002)); // none
    EXPECT_TRUE(caixa->pixmap().isNull());
    ASSERT_TRUE(f->localiza(1001));
    EXPECT_FALSE(caixa->pixmap().isNull());
    ASSERT_TRUE(f->localiza(1003)); // its file is gone
    EXPECT_TRUE(caixa->pixmap().isNull());
    EXPECT_TRUE(ui.texts().isEmpty());
}

// At 1366x768 with the default layout every header reads whole.
TEST_F(FrameProdutosTest, EveryHeaderReadsWholeAtItsDefaultWidth)
{
    UiScript ui;
    auto f = abre();
    EXPECT_EQ(cabecalhos_cortados(*f->grade()), QStringList());
}
