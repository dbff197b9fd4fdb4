#include "core/DM.h"
#include "core/SchemaUpkeep.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Record.h"
#include "platform/db/Unidade.h"
#include "platform/ui/Arquivos.h"
#include "platform/ui/MoneyEdit.h"
#include "registries/produtos/CadProdForm.h"
#include "registries/produtos/SugestaoPrecoForm.h"
#include "registries/produtos/lista/lista_produtos.h"
#include "registries/produtos/produtos.h"
#include "tests/support/Controles.h"
#include "tests/support/DbFixture.h"
#include "tests/support/Dialogos.h"
#include "tests/support/UiScript.h"

#include <QCheckBox>
#include <QFile>
#include <tuple>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <cmath>
#include <functional>
#include <limits>

namespace {
void configura(const QString& sets)
{
    db::execute(DM->Database, QStringLiteral("update config set ") + sets + QStringLiteral(" where empresa = 1"));
    DM->Transaction().commitRetaining();
    DM->abre_empresa(1);
}

void exec(const QString& sql, const QVariantHash& p = {})
{
    db::execute(DM->Database, sql, p);
}

// Products from id 1001 up, clear of the generator's.
void produto(int id, const QString& nprod, const QString& descricao, int empresa = 1, const QString& barras = QString())
{
    exec(QStringLiteral("insert into produtos (idproduto, empresa, nprod, descricao, codbarras, qtdedisp, situacao, controlaestoque)"
                        " values (:id, :e, :n, :d, :b, 10, 'Ativo', 'Sim')"),
         {{QStringLiteral("id"), 1000 + id}, {QStringLiteral("e"), empresa}, {QStringLiteral("n"), nprod},
          {QStringLiteral("d"), descricao}, {QStringLiteral("b"), barras.isEmpty() ? QVariant() : QVariant(barras)}});
}

QVariant coluna(db::Database& base, const QString& col, const QString& onde)
{
    return db::scalar(base, QStringLiteral("select %1 from produtos where %2").arg(col, onde));
}

struct Receptor : RecebeProduto
{
    std::vector<ProdutoGravado> recebidos;
    bool falha = false;
    void produto_gravado(const ProdutoGravado& p) override
    {
        if (falha)
            throw db::Error(QStringLiteral("conversion error from string \"x\""));
        recebidos.push_back(p);
        // what an opener writes into its own rows before the editor's commit
        db::execute(DM->Database, QStringLiteral("insert into grupofin (idgrupo, descricao, tipo, empresa) values (9001, :d, 'RECEB', 1)"),
                    {{QStringLiteral("d"), p.nprod}});
    }
};
} // namespace

class ProdutosTest : public DmTest
{
};

// The editor's arithmetic, applied as each box is typed into: stored as computed, never rounded.
TEST_F(ProdutosTest, PricesAndMarginsFollowEachOtherAsTyped)
{
    struct Passo
    {
        enum { Custo, Margem, Preco } caixa;
        int n;
        QVariant valor;
    };
    struct Caso
    {
        const char* nome;
        QVariant margens[3];
        QVariant custo; // stored before typing
        std::vector<Passo> passos;
        double precos[3];
        QVariant esperadas[3];
    };
    const double m3 = 33.333;
    const Caso casos[] = {
        {"cost 10 gives each table its price", {30.0, 50.0, 0.0}, {}, {{Passo::Custo, 0, 10.0}}, {13, 15, 10}, {30.0, 50.0, 0.0}},
        {"a typed price gives its margin, a price of 0 leaves it",
         {30.0, 50.0, 0.0},
         {},
         {{Passo::Custo, 0, 10.0}, {Passo::Preco, 2, 12.0}, {Passo::Preco, 3, 0.0}},
         {13, 12, 0},
         {30.0, 20.0, 0.0}},
        {"a margin before any cost prices at 0", {30.0, 50.0, 0.0}, {}, {{Passo::Margem, 1, 40.0}}, {0, 0, 0}, {40.0, 50.0, 0.0}},
        {"a price over a zero cost leaves the margin open",
         {30.0, 50.0, 0.0},
         0.0,
         {{Passo::Preco, 1, 15.0}, {Passo::Preco, 2, 7.5}},
         {15, 7.5, 0},
         {30.0, 50.0, 0.0}},
        {"many decimals stay as computed",
         {m3, 12.3456789, {}},
         {},
         {{Passo::Custo, 0, 3.3333}},
         {m3 / 100 * 3.3333 + 3.3333, 12.3456789 / 100 * 3.3333 + 3.3333, 3.3333},
         {m3, 12.3456789, {}}},
        {"a margin per table over the stored cost",
         {10.0, 20.0, 30.0},
         7.0,
         {{Passo::Margem, 3, 100.0}, {Passo::Preco, 1, 8.75}},
         {8.75, 0, 14},
         {25.0, 20.0, 100.0}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        db::Record p = DM->registro(QStringLiteral("PRODUTOS"));
        for (int n = 1; n <= 3; ++n)
            p.setValue(coluna_margem(n), c.margens[n - 1]);
        p.setValue(QStringLiteral("PRECOCUSTO"), c.custo);
        for (const Passo& s : c.passos) {
            switch (s.caixa) {
            case Passo::Custo: digita_custo(p, s.valor); break;
            case Passo::Margem: digita_margem(p, s.n, s.valor); break;
            case Passo::Preco: digita_preco(p, s.n, s.valor); break;
            }
        }
        for (int n = 1; n <= 3; ++n) {
            const double preco = p.value(coluna_preco(n)).toDouble();
            EXPECT_DOUBLE_EQ(preco, c.precos[n - 1]) << "price " << n; // nothing rounds to the shown decimals
            EXPECT_EQ(p.value(coluna_margem(n)).isNull(), c.esperadas[n - 1].isNull()) << "margin " << n;
            if (!c.esperadas[n - 1].isNull()) {
                EXPECT_DOUBLE_EQ(p.value(coluna_margem(n)).toDouble(), c.esperadas[n - 1].toDouble()) << "margin " << n;
            }
            EXPECT_TRUE(std::isfinite(p.value(coluna_margem(n)).toDouble()));
        }
    }
    // a stored infinite (or not-a-number) margin prices at the cost and shows as no margin
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(preco_por_margem(inf, 10), 10);
    EXPECT_EQ(preco_por_margem(std::nan(""), 10), 10);
    EXPECT_FALSE(margem_valida(inf));
    EXPECT_FALSE(margem_por_preco(5, 0));
}

TEST_F(ProdutosTest, TheEditorStoresPricesAsComputedAndShowsThemWithTheSettingsDecimals)
{
    configura(QStringLiteral("casasdec_prod = 2, est_tab01mg = 33.3333, est_tab02mg = 10, est_tab03mg = 0,"
                             " est_qtdetabprecos = 'Trabalhar com 02 tabelas de preço'"));
    UiScript caixas;
    TCadProdForm f(0);
    f.show();
    EXPECT_FALSE(achar(f, QStringLiteral("PRECOVENDA3"))->isVisible()) << "two price tables";
    EXPECT_TRUE(achar(f, QStringLiteral("PRECOVENDA2"))->isVisible());
    digita(f, QStringLiteral("DESCRICAO"), QStringLiteral("ARRUELA"));
    digita(f, QStringLiteral("PRECOCUSTO"), QStringLiteral("3"));
    EXPECT_EQ(achar<QLineEdit>(f, QStringLiteral("PRECOVENDA"))->text(), QStringLiteral("4,00"));
    EXPECT_EQ(achar<QLineEdit>(f, QStringLiteral("PLUCRO"))->text(), QStringLiteral("33,333"));
    digita(f, QStringLiteral("PRECOVENDA2"), QStringLiteral("4,5"));
    EXPECT_EQ(achar<QLineEdit>(f, QStringLiteral("PLUCRO2"))->text(), QStringLiteral("50,000"));
    clica(f, QStringLiteral("bt_gravar"));
    ASSERT_EQ(f.result(), QDialog::Accepted) << caixas.texts().join(u'\n').toStdString();
    auto outro = segundoTerminal();
    EXPECT_EQ(coluna(*outro, QStringLiteral("precovenda"), QStringLiteral("descricao = 'ARRUELA'")).toDouble(), 33.3333 / 100 * 3 + 3);
    EXPECT_EQ(coluna(*outro, QStringLiteral("plucro"), QStringLiteral("descricao = 'ARRUELA'")).toDouble(), 33.3333);
    EXPECT_EQ(coluna(*outro, QStringLiteral("plucro2"), QStringLiteral("descricao = 'ARRUELA'")).toDouble(), (4.5 - 3) / 3 * 100);
}

TEST_F(ProdutosTest, APriceTypedOverAZeroCostLeavesTheMarginAndNeverShowsInfinity)
{
    configura(QStringLiteral("est_tab01mg = 25"));
    UiScript caixas;
    TCadProdForm f(0);
    f.show();
    digita(f, QStringLiteral("PRECOCUSTO"), QStringLiteral("0"));
    digita(f, QStringLiteral("PRECOVENDA"), QStringLiteral("12"));
    const QString margem = achar<QLineEdit>(f, QStringLiteral("PLUCRO"))->text();
    EXPECT_EQ(margem, QStringLiteral("25,000"));
    EXPECT_FALSE(margem.contains(QStringLiteral("inf"), Qt::CaseInsensitive) || margem.contains(QStringLiteral("nan"), Qt::CaseInsensitive));
    digita(f, QStringLiteral("DESCRICAO"), QStringLiteral("BRINDE"));
    clica(f, QStringLiteral("bt_gravar"));
    ASSERT_EQ(f.result(), QDialog::Accepted) << caixas.texts().join(u'\n').toStdString();
    EXPECT_EQ(coluna(DM->Database, QStringLiteral("plucro"), QStringLiteral("descricao = 'BRINDE'")).toDouble(), 25);
    EXPECT_EQ(coluna(DM->Database, QStringLiteral("precovenda"), QStringLiteral("descricao = 'BRINDE'")).toDouble(), 12);
}

TEST_F(ProdutosTest, PriceFormationAddsTheEntryCostsAndRepricesFromTheMargins)
{
    db::Record p = DM->registro(QStringLiteral("PRODUTOS"));
    const std::pair<const char*, double> valores[] = {{"PRECOCOMPRA", 10},  {"PRECOCOMPRA2", 10}, {"CUSTO_IPI", 1},
                                                      {"CUSTO_ST", 0.5},    {"CUSTO_FRETE", 0.25}, {"PRECOCUSTO", 9},
                                                      {"PLUCRO", 20},       {"PLUCRO2", 50},       {"PLUCRO3", 0}};
    for (const auto& [c, v] : valores)
        p.setValue(QString::fromLatin1(c), v);
    UiScript caixas;
    TSugestaoPrecoForm f(p, 2);
    f.show();
    EXPECT_EQ(achar<QLineEdit>(f, QStringLiteral("vl_novo_custo"))->text(), QStringLiteral("11,75"));
    digita(f, QStringLiteral("CUSTO_FRETE"), QStringLiteral("1"));
    EXPECT_EQ(achar<QLineEdit>(f, QStringLiteral("vl_novo_custo"))->text(), QStringLiteral("12,50"));
    digita(f, QStringLiteral("CUSTO_FRETE"), QStringLiteral("0,25"));
    caixas.answer(ui::Answer::No);
    clica(f, QStringLiteral("bt_atualizar_custo"));
    EXPECT_EQ(p.value(QStringLiteral("PRECOCUSTO")).toDouble(), 9) << "No changes nothing";
    clica(f, QStringLiteral("bt_atualizar_custo"));
    ASSERT_EQ(caixas.messages().size(), 2);
    EXPECT_EQ(caixas.messages()[1].text,
              QStringLiteral("Deseja atualizar o preço de custo atual e o preço de venda baseado na margem de lucro?\r\r"
                             "Custo Anterior: 9,00\rNovo Custo: 11,75"));
    EXPECT_EQ(caixas.messages()[1].title, QStringLiteral("Atenção"));
    EXPECT_EQ(p.value(QStringLiteral("PRECOCUSTO")).toDouble(), 11.75);
    EXPECT_EQ(p.value(QStringLiteral("PRECOVENDA")).toDouble(), 20.0 / 100 * 11.75 + 11.75);
    EXPECT_EQ(p.value(QStringLiteral("PRECOVENDA2")).toDouble(), 50.0 / 100 * 11.75 + 11.75);
    EXPECT_EQ(p.value(QStringLiteral("PRECOVENDA3")).toDouble(), 11.75);
    EXPECT_EQ(p.value(QStringLiteral("PLUCRO2")).toDouble(), 50) << "margins stay";
}

TEST_F(ProdutosTest, ANewProductWithoutACodeIsNumberedFromTheCompanysHighestCode)
{
    const struct
    {
        const char* digitos;
        std::vector<const char*> codigos;
        const char* esperado;
    } casos[] = {
        {"6", {"000041", "7"}, "000042"}, {"2", {"99"}, "100"}, {"6", {}, "000001"}, {"0", {}, "1"},
        {"null", {}, "1"},                {"6", {"000041", "57"}, "000058"},
    };
    int id = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.esperado);
        exec(QStringLiteral("delete from produtos"));
        for (const char* cod : c.codigos)
            produto(++id, QString::fromLatin1(cod), QStringLiteral("EXISTENTE"));
        produto(++id, QStringLiteral("99999"), QStringLiteral("DE OUTRA EMPRESA"), 2);
        configura(QStringLiteral("est_qtdedigcodprod = ") + QString::fromLatin1(c.digitos));
        UiScript caixas;
        TCadProdForm f(0);
        f.show();
        EXPECT_FALSE(achar(f, QStringLiteral("NPROD"))->isEnabled()) << "ATIVA_COD is not \"S\"";
        digita(f, QStringLiteral("DESCRICAO"), QStringLiteral("NOVO"));
        clica(f, QStringLiteral("bt_gravar"));
        EXPECT_TRUE(caixas.texts().isEmpty()) << caixas.texts().join(u'\n').toStdString();
        EXPECT_EQ(coluna(*segundoTerminal(), QStringLiteral("nprod || '/' || empresa"), QStringLiteral("descricao = 'NOVO'")).toString(),
                  QString::fromLatin1(c.esperado) + QStringLiteral("/1"));
    }

    // a letter code in the company stops the numbering with its message; nothing is saved
    exec(QStringLiteral("delete from produtos"));
    produto(++id, QStringLiteral("A-10"), QStringLiteral("LETRAS"));
    UiScript caixas;
    TCadProdForm f(0);
    f.show();
    digita(f, QStringLiteral("DESCRICAO"), QStringLiteral("SEM CODIGO"));
    clica(f, QStringLiteral("bt_gravar"));
    ASSERT_EQ(caixas.messages().size(), 1);
    EXPECT_EQ(caixas.messages()[0].text,
              QStringLiteral("Existem código de produtos com caracteres alfanúmericos.\rPara que o sistema possa gerar automaticamente o "
                             "código do produto só é permitido cadastrar códigos numéricos."));
    EXPECT_EQ(caixas.messages()[0].title, QStringLiteral("ATENÇÃO"));
    EXPECT_NE(f.result(), QDialog::Accepted);
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(db::scalar(DM->Database, QStringLiteral("select count(*) from produtos")).toInt(), 1);
}

// A product with stock movements is deleted: the next product starts with no kardex of its own.
TEST_F(ProdutosTest, ANewProductNeverStartsWithADeletedProductsKardex)
{
    produto(4, QStringLiteral("000004"), QStringLiteral("ARRUELA"));
    produto(5, QStringLiteral("000005"), QStringLiteral("PORCA"));
    exec(QStringLiteral("insert into prodmov (idprodmov, codigo, empresa, tipo, historico, data, status)"
                        " values (1, '000001', 1, 'Saída', 'Venda', current_date, 'Concluído')"));
    exec(QStringLiteral("insert into iprodmov (idiprodmov, codigomovimento, empresa, nprod, descricao, qtdeent, valor, valortotal, tipo,"
                        " status) values (1, '000001', 1, '000005', 'PORCA', -3, 10, 30, 'Saída', 1)"));
    exclui_produto(DM->Database, 1005);

    db::Record p = DM->registro(QStringLiteral("PRODUTOS"));
    const QVariant margens[3];
    inicia_produto(p, 1, margens);
    p.setValue(QStringLiteral("DESCRICAO"), QStringLiteral("NOVO"));
    OpcoesGravacao o;
    o.digitos = 6;
    ASSERT_EQ(grava_produto(DM->Database, p, o).situacao, GravacaoProduto::Gravado);
    EXPECT_EQ(p.value(QStringLiteral("NPROD")).toString(), QStringLiteral("000006"));
    const QDate hoje = QDate::currentDate();
    const auto terminal = segundoTerminal();
    EXPECT_TRUE(historico_produto(*terminal, 1, QStringLiteral("000006"), hoje.addDays(-1), hoje.addDays(1)).empty());
    EXPECT_EQ(historico_produto(*terminal, 1, QStringLiteral("000005"), hoje.addDays(-1), hoje.addDays(1)).size(), 1u);
    EXPECT_EQ(proximo_codigo_produto(DM->Database, 2, 6), QStringLiteral("000001")) << "each company numbers on its own";
}

TEST_F(ProdutosTest, TypedCodesAndBarcodesAreCheckedForNewProductsOnlyAndTheCodeMayFillTheBarcode)
{
    produto(1, QStringLiteral("0007"), QStringLiteral("PARAFUSO"), 1, QStringLiteral("789000"));
    produto(2, QStringLiteral("0008"), QStringLiteral("PORCA"), 2, QStringLiteral("789111"));
    produto(3, QStringLiteral("0009"), QStringLiteral("SEM BARRAS"));
    DM->Transaction().commitRetaining();
    configura(QStringLiteral("ativa_cod = 'S', est_copiarcod = 'S', est_qtdedigcodprod = 4"));
    struct Caso
    {
        const char* codigo;
        const char* barras;
        const char* texto;   // the refusal, or nothing
        const char* gravado; // code/barcode saved
    };
    const Caso casos[] = {
        {"0007", "", "Escolha outro código.\r0007 - PARAFUSO", nullptr},
        {"0050", "789000", "Escolha outro código de barras.\r789000 - PARAFUSO", nullptr},
        {"0008", "789111", nullptr, "0008/789111"}, // another company's code and barcode are free
        {"0051", "", nullptr, "0051/0051"},
        {"", "", nullptr, "0052/0052"}, // a generated code fills the barcode too
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.codigo);
        UiScript caixas;
        TCadProdForm f(0);
        f.show();
        digita(f, QStringLiteral("NPROD"), QString::fromLatin1(c.codigo));
        digita(f, QStringLiteral("CODBARRAS"), QString::fromLatin1(c.barras));
        digita(f, QStringLiteral("DESCRICAO"), QStringLiteral("CASO ") + QString::fromLatin1(c.codigo));
        clica(f, QStringLiteral("bt_gravar"));
        if (c.texto) {
            ASSERT_EQ(caixas.messages().size(), 1);
            EXPECT_EQ(caixas.messages()[0].text, QString::fromUtf8(c.texto));
            EXPECT_EQ(caixas.messages()[0].title, QStringLiteral("Código já em uso!"));
            EXPECT_NE(f.result(), QDialog::Accepted);
            EXPECT_EQ(achar<QLineEdit>(f, QStringLiteral("NPROD"))->text(), QString::fromLatin1(c.codigo)) << "the row stays as typed";
        } else {
            EXPECT_TRUE(caixas.texts().isEmpty()) << caixas.texts().join(u'\n').toStdString();
            EXPECT_EQ(coluna(DM->Database, QStringLiteral("nprod || '/' || codbarras"),
                             QStringLiteral("descricao = 'CASO %1' and empresa = 1").arg(QString::fromLatin1(c.codigo)))
                          .toString(),
                      QString::fromLatin1(c.gravado));
        }
    }
    // an existing product's empty barcode is not filled by a later save, nor its code checked
    UiScript caixas;
    TCadProdForm f(1003);
    f.show();
    EXPECT_FALSE(achar(f, QStringLiteral("NPROD"))->isEnabled());
    EXPECT_FALSE(achar(f, QStringLiteral("EMPRESA"))->isEnabled());
    clica(f, QStringLiteral("bt_gravar"));
    EXPECT_EQ(f.result(), QDialog::Accepted) << caixas.texts().join(u'\n').toStdString();
    EXPECT_TRUE(coluna(DM->Database, QStringLiteral("codbarras"), QStringLiteral("idproduto = 1003")).isNull());
}

TEST_F(ProdutosTest, SerialAndBatchTogetherAreRefusedAndStockControlOffClearsBoth)
{
    UiScript caixas;
    TCadProdForm f(0);
    f.show();
    auto* estoque = achar<QCheckBox>(f, QStringLiteral("CONTROLAESTOQUE"));
    auto* serial = achar<QCheckBox>(f, QStringLiteral("CONTROLASERIAL"));
    auto* lote = achar<QCheckBox>(f, QStringLiteral("CONTROLALOTE"));
    auto* paginas = achar<QTabWidget>(f, QStringLiteral("PageControl1"));
    EXPECT_TRUE(estoque->isChecked()) << "a new product counts its stock";
    EXPECT_FALSE(paginas->isTabVisible(2));
    serial->click();
    lote->click();
    EXPECT_TRUE(paginas->isTabVisible(2)) << "&3. Seriais";
    EXPECT_TRUE(paginas->isTabVisible(3)) << "&4. Lotes";
    digita(f, QStringLiteral("DESCRICAO"), QStringLiteral("AMBOS"));
    clica(f, QStringLiteral("bt_gravar"));
    ASSERT_EQ(caixas.messages().size(), 1);
    EXPECT_EQ(caixas.messages()[0].text, QStringLiteral("Não é permitido controlar Serial e Lote de um mesmo produto."));
    EXPECT_EQ(caixas.messages()[0].title, QStringLiteral("ERRO"));
    EXPECT_NE(f.result(), QDialog::Accepted);
    estoque->click();
    EXPECT_FALSE(serial->isChecked());
    EXPECT_FALSE(lote->isChecked());
    EXPECT_FALSE(serial->isEnabled());
    EXPECT_FALSE(paginas->isTabVisible(2));
    EXPECT_FALSE(paginas->isTabVisible(3));
    clica(f, QStringLiteral("bt_gravar"));
    ASSERT_EQ(f.result(), QDialog::Accepted) << caixas.texts().join(u'\n').toStdString();
    EXPECT_EQ(coluna(DM->Database, QStringLiteral("controlaestoque || controlaserial || controlalote"),
                     QStringLiteral("descricao = 'AMBOS'"))
                  .toString(),
              QStringLiteral("NãoNãoNão"));
}

// A figure typed, or a price computed from it, past what a document can carry is refused at the
// save by its box's caption, in the documents' words, and nothing is written.
TEST_F(ProdutosTest, FiguresPastTheDocumentsLimitAreRefusedAtTheSaveByCaption)
{
    configura(QStringLiteral("est_tab01 = 'Varejo', est_tab01mg = 100, est_tab02mg = 0, est_tab03mg = 0"));
    const auto limite = [](const char* campo) {
        return QStringLiteral("Valor inválido em \"%1\": acima do limite de 9.223.372.036.854,77.").arg(QString::fromUtf8(campo));
    };
    // each step types into a box and saves; the last one is saved
    const struct
    {
        const char *caixa, *texto;
        QString recusa;
    } passos[] = {
        {"QTDEMIN", "99999999999999", limite("Mínimo")},
        {"QTDEMIN", "1", QString()},
        {"PRECOCUSTO", "999999999999999", limite("Preço Real de Custo")},
        {"PRECOCUSTO", "5000000000000", limite("Preço (Varejo)")}, // the price computed at a margin of 100 %
        {"PRECOCUSTO", "100", QString()},
    };
    UiScript caixas;
    TCadProdForm f(0);
    f.show();
    digita(f, QStringLiteral("DESCRICAO"), QStringLiteral("CARO"));
    for (const auto& k : passos) {
        SCOPED_TRACE(k.texto);
        digita(f, QString::fromLatin1(k.caixa), QString::fromLatin1(k.texto));
        if (k.recusa.isEmpty())
            continue;
        caixas.clear();
        clica(f, QStringLiteral("bt_gravar"));
        ASSERT_EQ(caixas.messages().size(), 1);
        EXPECT_EQ(caixas.messages()[0].text, k.recusa);
        EXPECT_EQ(caixas.messages()[0].title, QStringLiteral("ATENÇÃO"));
        EXPECT_NE(f.result(), QDialog::Accepted);
        EXPECT_EQ(coluna(DM->Database, QStringLiteral("count(*)"), QStringLiteral("descricao = 'CARO'")).toInt(), 0);
    }
    caixas.clear();
    clica(f, QStringLiteral("bt_gravar"));
    EXPECT_TRUE(caixas.texts().isEmpty()) << caixas.texts().join(u'\n').toStdString();
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(coluna(DM->Database, QStringLiteral("precovenda"), QStringLiteral("descricao = 'CARO'")).toDouble(), 200);
}

// New, edit and save through the editor, with the hand-back to an opener's receiver.
TEST_F(ProdutosTest, NewAndEditSaveAndHandTheProductBackBeforeTheCommit)
{
    configura(QStringLiteral("est_tab01mg = 10, est_tab02mg = 20, est_tab03mg = 30, est_qtdedigcodprod = 5"));
    Receptor receptor;
    QVariant id;
    {
        Dialogos dialogos;
        dialogos.quando<TCadProdForm>([](TCadProdForm& f) {
            EXPECT_EQ(f.origem, QStringLiteral("compra"));
            EXPECT_EQ(achar<QLineEdit>(f, QStringLiteral("DESCRICAO"))->text(), QStringLiteral("DO FORNECEDOR")) << "the opener's value";
            EXPECT_EQ(achar<QComboBox>(f, QStringLiteral("CLASSE"))->currentText(), QStringLiteral("Mercadoria para Revenda"));
            EXPECT_EQ(achar<QComboBox>(f, QStringLiteral("SITUACAO"))->currentText(), QStringLiteral("Ativo"));
            EXPECT_EQ(achar<QLineEdit>(f, QStringLiteral("PLUCRO2"))->text(), QStringLiteral("20,000"));
            EXPECT_FALSE(achar(f, QStringLiteral("bt_veiculo"))->isEnabled()) << "only for an existing product";
            digita(f, QStringLiteral("PRECOCUSTO"), QStringLiteral("100"));
            QTest::keyClick(achar(f, QStringLiteral("PRECOCUSTO")), Qt::Key_Return, Qt::AltModifier);
        });
        UiScript caixas;
        id = abre_cadastro_produto(0, nullptr, &receptor, QStringLiteral("compra"), [](db::Record& r) {
            r.setValue(QStringLiteral("DESCRICAO"), QStringLiteral("DO FORNECEDOR"));
            r.setValue(QStringLiteral("CLASSE"), QStringLiteral("Imobilizado")); // the editor's default wins
            r.setValue(QStringLiteral("UNVENDA"), QStringLiteral("PC"));
        });
        EXPECT_TRUE(caixas.texts().isEmpty()) << caixas.texts().join(u'\n').toStdString();
    }
    ASSERT_TRUE(id.isValid());
    ASSERT_EQ(receptor.recebidos.size(), 1u);
    const ProdutoGravado& g = receptor.recebidos[0];
    EXPECT_EQ(g.idproduto, id);
    EXPECT_EQ(g.nprod, QStringLiteral("00001"));
    EXPECT_EQ(g.descricao, QStringLiteral("DO FORNECEDOR"));
    EXPECT_EQ(g.unvenda, QStringLiteral("PC"));
    EXPECT_DOUBLE_EQ(g.precovenda, 110);
    EXPECT_DOUBLE_EQ(g.precovenda3, 130);
    auto outro = segundoTerminal();
    EXPECT_EQ(db::scalar(*outro, QStringLiteral("select descricao from grupofin where idgrupo = 9001")).toString(), QStringLiteral("00001"))
        << "the product's commit kept the receiver's row";
    EXPECT_EQ(db::scalar(*outro, QStringLiteral("select classe || '|' || var_mobile || var_paf || '|' || situacao"
                                                " from produtos where idproduto = :id"),
                         {{QStringLiteral("id"), id}})
                  .toString(),
              QStringLiteral("Mercadoria para Revenda|NN|Ativo"));
    EXPECT_EQ(coluna(*outro, QStringLiteral("qtdedisp"), QStringLiteral("idproduto = %1").arg(id.toInt())), QVariant(0.0));
    EXPECT_EQ(coluna(*outro, QStringLiteral("dataalt"), QStringLiteral("idproduto = %1").arg(id.toInt())).toDate(), QDate::currentDate());

    // edit: the stored row comes back, a change is saved and nothing is handed back without a receiver
    exec(QStringLiteral("update produtos set var_mobile = 'S', var_paf = 'S', dataalt = '2020-01-01' where idproduto = :id"),
         {{QStringLiteral("id"), id}});
    DM->Transaction().commitRetaining();
    {
        Dialogos dialogos;
        dialogos.quando<TCadProdForm>([](TCadProdForm& f) {
            EXPECT_EQ(achar<QLineEdit>(f, QStringLiteral("PRECOCUSTO"))->text(), QStringLiteral("100,00"));
            EXPECT_TRUE(achar(f, QStringLiteral("bt_veiculo"))->isEnabled());
            digita(f, QStringLiteral("DESCRICAO"), QStringLiteral("EDITADO"));
            clica(f, QStringLiteral("bt_gravar"));
        });
        UiScript caixas;
        EXPECT_EQ(abre_cadastro_produto(id.toInt()), id);
    }
    EXPECT_EQ(coluna(*outro, QStringLiteral("descricao || '|' || var_mobile || var_paf"), QStringLiteral("idproduto = %1").arg(id.toInt()))
                  .toString(),
              QStringLiteral("EDITADO|NN"));
    EXPECT_EQ(coluna(*outro, QStringLiteral("dataalt"), QStringLiteral("idproduto = %1").arg(id.toInt())).toDate(), QDate::currentDate());
    EXPECT_EQ(receptor.recebidos.size(), 1u);
}

TEST_F(ProdutosTest, AReceiverThatFailsLeavesNothingSavedAndTheEditorOpen)
{
    Receptor receptor;
    receptor.falha = true;
    UiScript caixas;
    TCadProdForm f(0);
    f.receptor = &receptor;
    f.show();
    digita(f, QStringLiteral("DESCRICAO"), QStringLiteral("QTDE RUIM"));
    clica(f, QStringLiteral("bt_gravar"));
    ASSERT_EQ(caixas.messages().size(), 1);
    EXPECT_EQ(caixas.messages()[0].title, QStringLiteral("ATENÇÃO"));
    EXPECT_NE(f.result(), QDialog::Accepted);
    EXPECT_EQ(db::scalar(DM->Database, QStringLiteral("select count(*) from produtos")).toInt(), 0) << "rolled back to its savepoint";
    // mended, the same editor saves the product once
    receptor.falha = false;
    clica(f, QStringLiteral("bt_gravar"));
    ASSERT_EQ(f.result(), QDialog::Accepted) << caixas.texts().join(u'\n').toStdString();
    EXPECT_EQ(db::scalar(*segundoTerminal(), QStringLiteral("select count(*) from produtos where descricao = 'QTDE RUIM'")).toInt(), 1);
}

// Another terminal moves the stock while the editor is open: the save leaves that figure alone.
TEST_F(ProdutosTest, SavingFromTheEditorKeepsAStockChangeAnotherTerminalCommitted)
{
    produto(1, QStringLiteral("000001"), QStringLiteral("CABO"));
    DM->Transaction().commitRetaining();
    UiScript caixas;
    TCadProdForm f(1001);
    f.show();
    EXPECT_EQ(achar<QLineEdit>(f, QStringLiteral("QTDEDISP"))->text(), QStringLiteral("10,00"));
    EXPECT_FALSE(achar(f, QStringLiteral("QTDEDISP"))->isEnabled());
    {
        auto outro = segundoTerminal();
        db::execute(*outro, QStringLiteral("update produtos set qtdedisp = 3 where idproduto = 1001"));
        outro->transaction().commit();
    }
    digita(f, QStringLiteral("DESCRICAO"), QStringLiteral("CABO FLEXIVEL"));
    digita(f, QStringLiteral("QTDEMIN"), QStringLiteral("2"));
    clica(f, QStringLiteral("bt_gravar"));
    ASSERT_EQ(f.result(), QDialog::Accepted) << caixas.texts().join(u'\n').toStdString();
    auto depois = segundoTerminal();
    EXPECT_EQ(coluna(*depois, QStringLiteral("descricao"), QStringLiteral("idproduto = 1001")).toString(), QStringLiteral("CABO FLEXIVEL"));
    EXPECT_EQ(coluna(*depois, QStringLiteral("qtdemin"), QStringLiteral("idproduto = 1001")).toDouble(), 2);
    EXPECT_EQ(coluna(*depois, QStringLiteral("qtdedisp"), QStringLiteral("idproduto = 1001")).toDouble(), 3) << "the other terminal's stock";
}

// A supplier code saved on page 5 of a new product is committed at once under its editor's own
// key and takes the product when it is saved; another new product's editor neither lists nor takes
// it, and a cancelled product's codes go with it. A row an older version left with product id 0
// stays as it was.
TEST_F(ProdutosTest, SupplierCodesOfANewProductAreKeptApartUntilItsSaveAndGoWithItsCancel)
{
    configura(QStringLiteral("ativa_cod = 'S'"));
    exec(QStringLiteral("insert into produtosforne (idprodutosforne, idproduto, idempresa, codigoforne, idfornecedor)"
                        " values (9001, 0, 1, 'ANTIGA', '0003')"));
    DM->Transaction().commitRetaining();
    const auto terminal = segundoTerminal();
    const auto idproduto_de = [&](const char* codigo) {
        return db::scalar(*terminal, QStringLiteral("select idproduto from produtosforne where codigoforne = :c"),
                          {{QStringLiteral("c"), QString::fromLatin1(codigo)}});
    };
    const auto novo_codigo = [](TCadProdForm& f, const QString& codigo) {
        achar<QTabWidget>(f, QStringLiteral("PageControl1"))->setCurrentIndex(4);
        clica(f, QStringLiteral("bt_pf_cadastrar"));
        digita(f, QStringLiteral("pf_CODIGOFORNE"), codigo);
        f.recebe_fornecedor(QStringLiteral("0003"), QStringLiteral("ALFA PECAS"));
        digita(f, QStringLiteral("pf_PRECO"), QStringLiteral("7,5"));
        clica(f, QStringLiteral("bt_pf_confirmar"));
    };
    UiScript caixas;
    TCadProdForm salvo(0);
    salvo.show();
    novo_codigo(salvo, QStringLiteral("XP-7"));
    EXPECT_LT(idproduto_de("XP-7").toInt(), 0) << "committed at once, under the editor's key";
    {
        // a second new product at the same time, cancelled with Escape
        TCadProdForm cancelado(0);
        cancelado.show();
        novo_codigo(cancelado, QStringLiteral("FOR-A-CANCELADO"));
        auto* grade = achar<QTableWidget>(cancelado, QStringLiteral("grid_produtosforne"));
        ASSERT_EQ(grade->rowCount(), 1) << "neither the other editor's code nor the old id-0 row";
        EXPECT_EQ(grade->item(0, 0)->text(), QStringLiteral("FOR-A-CANCELADO"));
        EXPECT_LT(idproduto_de("FOR-A-CANCELADO").toInt(), 0);
        EXPECT_NE(idproduto_de("FOR-A-CANCELADO"), idproduto_de("XP-7"));
        QTest::keyClick(&cancelado, Qt::Key_Escape);
        EXPECT_EQ(cancelado.result(), QDialog::Rejected);
    }
    EXPECT_FALSE(idproduto_de("FOR-A-CANCELADO").isValid()) << "dropped with its product";

    digita(salvo, QStringLiteral("NPROD"), QStringLiteral("555"));
    digita(salvo, QStringLiteral("DESCRICAO"), QStringLiteral("COM FORNECEDOR"));
    clica(salvo, QStringLiteral("bt_gravar"));
    ASSERT_EQ(salvo.result(), QDialog::Accepted) << caixas.texts().join(u'\n').toStdString();
    EXPECT_EQ(db::scalar(*terminal, QStringLiteral("select idproduto || '|' || codigo from produtosforne where codigoforne = 'XP-7'"))
                  .toString(),
              salvo.produto().id().toString() + QStringLiteral("|555"));
    EXPECT_EQ(idproduto_de("ANTIGA").toInt(), 0) << "an id-0 row is no new product's";
    // deleting a code asks with the supplier's name and commits
    db::Record r = DM->registro(QStringLiteral("PRODUTOSFORNE"));
    ASSERT_TRUE(r.load(db::scalar(DM->Database, QStringLiteral("select idprodutosforne from produtosforne where codigoforne = 'XP-7'"))));
    exclui_fornecedor_produto(DM->Database, r);
    EXPECT_EQ(db::scalar(*terminal, QStringLiteral("select count(*) from produtosforne")).toInt(), 1);
}

// The save links the rows under the key it is given to the new product, whatever its company, and
// no other row; an existing product links none.
TEST_F(ProdutosTest, TheSaveLinksOnlyTheSupplierCodesUnderItsEditorsKey)
{
    produto(1, QStringLiteral("700"), QStringLiteral("EXISTENTE"));
    const int chave = chave_fornecedores_pendentes(DM->Database);
    const int outra = chave_fornecedores_pendentes(DM->Database);
    ASSERT_LT(chave, 0);
    ASSERT_NE(chave, outra);
    const auto codigo = [](int id, int idproduto, const char* codigoforne) {
        exec(QStringLiteral("insert into produtosforne (idprodutosforne, idproduto, idempresa, codigoforne) values (:id, :p, 1, :c)"),
             {{QStringLiteral("id"), id}, {QStringLiteral("p"), idproduto}, {QStringLiteral("c"), QString::fromLatin1(codigoforne)}});
    };
    codigo(1, chave, "MEU");
    codigo(2, outra, "DO OUTRO");
    codigo(3, 0, "ANTIGA");
    OpcoesGravacao o;
    o.fornecedoresPendentes = chave;
    db::Record existente = DM->registro(QStringLiteral("PRODUTOS"));
    ASSERT_TRUE(existente.load(1001));
    existente.setValue(QStringLiteral("DESCRICAO"), QStringLiteral("EXISTENTE 2"));
    ASSERT_EQ(grava_produto(DM->Database, existente, o).situacao, GravacaoProduto::Gravado);
    EXPECT_EQ(db::scalar(DM->Database, QStringLiteral("select idproduto from produtosforne where idprodutosforne = 1")).toInt(), chave)
        << "an existing product takes no waiting codes";

    // a new product of another company than the one the codes were saved under
    db::Record novo = DM->registro(QStringLiteral("PRODUTOS"));
    const QVariant margens[3];
    inicia_produto(novo, 2, margens);
    novo.setValue(QStringLiteral("NPROD"), QStringLiteral("701"));
    ASSERT_EQ(grava_produto(DM->Database, novo, o).situacao, GravacaoProduto::Gravado);
    EXPECT_EQ(db::scalar(*segundoTerminal(), QStringLiteral("select list(idprodutosforne || ':' || idproduto || ':' || coalesce(codigo, '-'), ' ')"
                                                            " from (select * from produtosforne order by idprodutosforne)"))
                  .toString(),
              QStringLiteral("1:%1:701 2:%2:- 3:0:-").arg(novo.id().toString()).arg(outra));
    descarta_fornecedores_pendentes(DM->Database, outra);
    EXPECT_EQ(db::scalar(*segundoTerminal(), QStringLiteral("select count(*) from produtosforne")).toInt(), 2);
}

TEST_F(ProdutosTest, VehicleDataGoesUnderTheProductsCompanyAndAGoneProductIsNotShownBlank)
{
    produto(2, QStringLiteral("800"), QStringLiteral("MOTO DA FILIAL"), 2);
    DM->Transaction().commitRetaining();
    UiScript caixas;
    {
        Dialogos d;
        d.quando<QDialog>([](QDialog& v) {
            if (v.objectName() != u"CadProdVeicForm")
                return;
            auto* serie = v.findChild<QLineEdit*>(QStringLiteral("SERIE"));
            ASSERT_NE(serie, nullptr);
            serie->setText(QStringLiteral("S123"));
            clica(v, QStringLiteral("bt_gravar"));
        });
        TCadProdForm f(1002);
        f.show();
        clica(f, QStringLiteral("bt_veiculo"));
        f.reject();
    }
    EXPECT_EQ(db::scalar(*segundoTerminal(), QStringLiteral("select empresa || '|' || serie from produtosveic where idproduto = 1002")).toString(),
              QStringLiteral("2|S123"));

    // deleted by another terminal after it was listed
    Dialogos d;
    EXPECT_FALSE(abre_cadastro_produto(4242).isValid());
    EXPECT_EQ(d.aberturas, 0) << "no editor of a blank new product in its place";
    EXPECT_EQ(caixas.texts(), QStringList{QStringLiteral("Registro não localizado!")});
}

// Two terminals saving a product's first vehicle data: the second, before or after the first one's
// commit, is refused with nothing written; a product deleted meanwhile refuses the save; a database
// already holding two rows shows the first one saved.
TEST_F(ProdutosTest, TheFirstVehicleDataOfAProductIsStoredOnce)
{
    for (int i : {4, 5, 6})
        produto(i, QStringLiteral("90%1").arg(i), QStringLiteral("MOTO %1").arg(i));
    DM->Transaction().commitRetaining();
    auto outro = segundoTerminal();
    const auto veiculos = [&](int id) {
        return db::scalar(*segundoTerminal(), QStringLiteral("select count(*) || ' ' || coalesce(list(serie), '-') from produtosveic"
                                                              " where idproduto = :id"),
                          {{QStringLiteral("id"), id}})
            .toString();
    };
    const auto abre = [](db::Database& base, int id, const char* serie) {
        db::Record v(base, QStringLiteral("PRODUTOSVEIC"), QStringLiteral("IDPRODUTOSVEIC"));
        abre_veiculo(base, v, id);
        v.setValue(QStringLiteral("SERIE"), QString::fromLatin1(serie));
        return v;
    };
    const auto recusa = [](const std::function<void()>& grava) {
        try {
            grava();
        } catch (const db::Error& e) {
            return e.message();
        }
        return QString();
    };
    const QString jaGravado = QStringLiteral("As informações de veículo do produto 904 foram gravadas em outro terminal. Nada foi "
                                             "gravado: feche a janela e abra-a novamente.");

    // the other terminal's first save committed first
    db::Record a = abre(DM->Database, 1004, "A");
    db::Record b = abre(*outro, 1004, "B");
    grava_veiculo(*outro, b, 1004, 1, QStringLiteral("904"));
    EXPECT_EQ(recusa([&] { grava_veiculo(DM->Database, a, 1004, 1, QStringLiteral("904")); }), jaGravado);
    // ... or still pending: this save meets its hold on the product
    db::Record c = abre(DM->Database, 1005, "C");
    {
        db::Unidade pendente(*outro);
        db::Record d = abre(*outro, 1005, "D");
        grava_veiculo(*outro, d, 1005, 1, QStringLiteral("905"));
        EXPECT_EQ(recusa([&] { grava_veiculo(DM->Database, c, 1005, 1, QStringLiteral("905")); }),
                  QStringLiteral("O registro está sendo gravado por outro terminal. Aguarde a gravação do outro terminal e tente "
                                 "novamente."));
        pendente.conclui();
    }
    EXPECT_EQ(veiculos(1004), QStringLiteral("1 B"));
    EXPECT_EQ(veiculos(1005), QStringLiteral("1 D"));

    // deleted meanwhile
    db::Record e = abre(DM->Database, 1006, "E");
    db::execute(*outro, QStringLiteral("delete from produtos where idproduto = 1006"));
    outro->transaction().commit();
    EXPECT_EQ(recusa([&] { grava_veiculo(DM->Database, e, 1006, 1, QStringLiteral("906")); }),
              QStringLiteral("O produto 906 foi excluído em outro terminal. Nada foi gravado."));
    EXPECT_EQ(veiculos(1006), QStringLiteral("0 -"));

    // two rows of one product from before: the first one saved is the one shown
    exec(QStringLiteral("insert into produtosveic (idprodutosveic, idproduto, serie) values (9002, 1004, 'DEPOIS')"));
    exec(QStringLiteral("update produtosveic set idprodutosveic = 9001 where idproduto = 1004 and serie = 'B'"));
    exec(QStringLiteral("insert into produtosveic (idprodutosveic, idproduto, serie) values (8999, 1004, 'ANTES')"));
    db::Record v = DM->registro(QStringLiteral("PRODUTOSVEIC"));
    abre_veiculo(DM->Database, v, 1004);
    EXPECT_EQ(v.value(QStringLiteral("SERIE")).toString(), QStringLiteral("ANTES"));
}

TEST_F(ProdutosTest, TwoTerminalsChangingTheSameColumnTheSecondIsToldAndKeepsWhatItTyped)
{
    produto(3, QStringLiteral("900"), QStringLiteral("CANETA"));
    DM->Transaction().commitRetaining();
    UiScript caixas;
    TCadProdForm f(1003);
    f.show();
    {
        auto outro = segundoTerminal();
        db::execute(*outro, QStringLiteral("update produtos set descricao = 'CANETA AZUL', marca = 'BIC' where idproduto = 1003"));
        outro->transaction().commit();
    }
    digita(f, QStringLiteral("DESCRICAO"), QStringLiteral("CANETA PRETA"));
    clica(f, QStringLiteral("bt_gravar"));
    EXPECT_NE(f.result(), QDialog::Accepted);
    ASSERT_EQ(caixas.messages().size(), 1);
    EXPECT_TRUE(caixas.messages()[0].text.startsWith(QStringLiteral("Outro terminal alterou este registro depois que ele foi aberto (Descrição).")))
        << caixas.messages()[0].text.toStdString();
    EXPECT_EQ(caixas.messages()[0].title, QStringLiteral("ATENÇÃO"));
    EXPECT_EQ(achar<QLineEdit>(f, QStringLiteral("DESCRICAO"))->text(), QStringLiteral("CANETA PRETA"));
    EXPECT_EQ(coluna(*segundoTerminal(), QStringLiteral("descricao"), QStringLiteral("idproduto = 1003")).toString(), QStringLiteral("CANETA AZUL"));

    // saving again, now knowing, writes what was typed; the other terminal's brand stays
    clica(f, QStringLiteral("bt_gravar"));
    ASSERT_EQ(f.result(), QDialog::Accepted) << caixas.texts().join(u'|').toStdString();
    EXPECT_EQ(coluna(*segundoTerminal(), QStringLiteral("descricao || '|' || marca"), QStringLiteral("idproduto = 1003")).toString(),
              QStringLiteral("CANETA PRETA|BIC"));
}

TEST_F(ProdutosTest, LabelsEmptyTheWholeQueueAndQueueTheProduct)
{
    produto(1, QStringLiteral("000001"), QStringLiteral("CABO"), 1, QStringLiteral("7890001"));
    exec(QStringLiteral("update produtos set precovenda = 5, precovenda2 = 4.5, reforigi = 'R1' where idproduto = 1001"));
    exec(QStringLiteral("insert into etiquetas (idetiqueta, var1) values (900, 'DE OUTRO')"));
    DM->Transaction().commitRetaining();
    UiScript caixas;
    TCadProdForm f(1001);
    f.show();
    auto anterior = ui::setEntradaHandler([](const QString& titulo, const QString& rotulo, QString& texto) {
        EXPECT_EQ(titulo, QStringLiteral("Quantidade de Etiquetas"));
        EXPECT_EQ(rotulo, QStringLiteral("Digite a quantidade de etiquetas:"));
        EXPECT_EQ(texto, QStringLiteral("1"));
        return false;
    });
    clica(f, QStringLiteral("bt_etiqueta"));
    EXPECT_EQ(db::scalar(DM->Database, QStringLiteral("select count(*) from etiquetas")).toInt(), 1) << "Cancel leaves the queue";
    ui::setEntradaHandler([](const QString&, const QString&, QString& texto) {
        texto = QStringLiteral("3");
        return true;
    });
    clica(f, QStringLiteral("bt_etiqueta"));
    ui::setEntradaHandler(anterior);
    auto outro = segundoTerminal();
    EXPECT_EQ(db::scalar(*outro, QStringLiteral("select count(*) from etiquetas where var1 = '000001' and var2 = 'R1'"
                                                " and var3 = 'CABO' and var4 = '7890001' and var5 = 5 and var6 = 4.5")).toInt(),
              3);
    EXPECT_EQ(db::scalar(*outro, QStringLiteral("select count(*) from etiquetas")).toInt(), 3);
}

TEST_F(ProdutosTest, SidePagesReadBatchesWithABalanceAndReservationsOfOpenOrders)
{
    produto(1, QStringLiteral("000001"), QStringLiteral("CABO"));
    exec(QStringLiteral("insert into produtoslote (idprodutoslote, empresa, nomelote, numerolote, datainicio, datafinal)"
                        " values (1, 1, 'LOTE A', 'A1', '2026-01-01', '2027-01-01')"));
    exec(QStringLiteral("insert into produtoslote (idprodutoslote, empresa, nomelote, numerolote, datainicio, datafinal)"
                        " values (2, 1, 'LOTE B', 'B1', '2026-01-01', '2026-06-01')"));
    int id = 0;
    for (const auto& [lote, tipo, qtde] : std::initializer_list<std::tuple<int, const char*, double>>{
             {1, "Entrada", 10}, {1, "Saida", 9.995}, {2, "Entrada", 5}, {2, "Saida", 1}})
        exec(QStringLiteral("insert into produtosloteitens (idprodutosloteitens, idprodutoslote, empresa, nprod, qtde, tipo)"
                            " values (:id, :l, 1, '000001', :q, :t)"),
             {{QStringLiteral("id"), ++id}, {QStringLiteral("l"), lote}, {QStringLiteral("q"), qtde},
              {QStringLiteral("t"), QString::fromLatin1(tipo)}});
    const auto lotes = lotes_disponiveis(DM->Database, 1, QStringLiteral("000001"));
    ASSERT_EQ(lotes.size(), 1u) << "a balance of 0.005 is left out";
    EXPECT_EQ(lotes[0].value(QStringLiteral("NUMEROLOTE")).toString(), QStringLiteral("B1"));
    EXPECT_DOUBLE_EQ(lotes[0].value(QStringLiteral("TOT")).toDouble(), 4);

    ReservaProduto r = reserva_produto(DM->Database, 1, QStringLiteral("000001"));
    EXPECT_EQ(r.estoque, 10);
    EXPECT_EQ(r.reservado, 0) << "no open order";
    exec(QStringLiteral("insert into vendas (idvenda, empresa, nvenda, status, nomecli) values (1, 1, '000010', 'a Faturar', 'ANA')"));
    exec(QStringLiteral("insert into ivendas (idivenda, empresa, nvenda, nprod, qtde) values (1, 1, '000010', '000001', 4)"));
    exec(QStringLiteral("insert into vendas (idvenda, empresa, nvenda, status) values (2, 1, '000011', 'Faturado')"));
    exec(QStringLiteral("insert into ivendas (idivenda, empresa, nvenda, nprod, qtde) values (2, 1, '000011', '000001', 7)"));
    r = reserva_produto(DM->Database, 1, QStringLiteral("000001"));
    EXPECT_EQ(r.estoque, 10);
    EXPECT_EQ(r.reservado, 4);
    EXPECT_EQ(r.saldo, 6);
    ASSERT_EQ(r.pedidos.size(), 1u);
    EXPECT_EQ(r.pedidos[0].value(QStringLiteral("NOMECLI")).toString(), QStringLiteral("ANA"));

    // statistics count billed sales only
    exec(QStringLiteral("update vendas set datavenda = :d, vendedor = 'BETO', idcliente = 7, nomecli = 'CARLA' where idvenda = 2"),
         {{QStringLiteral("d"), QDate::currentDate()}});
    exec(QStringLiteral("update ivendas set valorprod = 12.5 where idivenda = 2"));
    const EstatisticasProduto e = estatisticas_produto(DM->Database, 1, QStringLiteral("000001"), QDate::currentDate());
    EXPECT_EQ(e.cliente, QStringLiteral("7 - CARLA"));
    EXPECT_EQ(e.vendedor, QStringLiteral("BETO"));
    EXPECT_EQ(e.precoVenda.toDouble(), 12.5);
    EXPECT_EQ(e.vendidosMes, 7);
    EXPECT_EQ(e.vendidos90, 7);
    EXPECT_TRUE(e.fornecedor.isEmpty());
    EXPECT_NO_THROW(historico_produto(DM->Database, 1, QStringLiteral("000001"), QDate::currentDate().addDays(-30), QDate::currentDate()));
}

TEST_F(ProdutosTest, PicturesStayInsideTheirFolder)
{
    const QString dir = pasta() + QStringLiteral("/imagens");
    EXPECT_EQ(arquivo_imagem(dir, QStringLiteral("ABC"), QStringLiteral(".jpg")), dir + QStringLiteral("/ABC.jpg"));
    EXPECT_TRUE(arquivo_imagem(dir, QStringLiteral("../fora"), QStringLiteral(".jpg")).isEmpty());
    EXPECT_TRUE(arquivo_imagem(QString(), QStringLiteral("ABC"), QStringLiteral(".jpg")).isEmpty());
    const QString origem = pasta() + QStringLiteral("/foto.jpg");
    QFile o(origem);
    ASSERT_TRUE(o.open(QIODevice::WriteOnly));
    o.write("JPEG");
    o.close();
    QString destino;
    ASSERT_TRUE(guarda_imagem(origem, dir, QStringLiteral("NOME1"), destino));
    EXPECT_EQ(destino, dir + QStringLiteral("/NOME1.jpg"));
    EXPECT_TRUE(QFile::exists(destino));
    EXPECT_NE(nome_imagem(QDateTime::currentDateTime()), QString());
}

// The purchase proposes the purchase-unit price: the editor stores it from the purchase price and
// the factor, keeps a delivery's own while neither changes, and the upkeep fills it for products
// saved before.
TEST_F(ProdutosTest, PurchaseUnitPriceFollowsThePurchasePriceAndTheFactor)
{
    const auto un = [](const QVariant& id) {
        return db::scalar(DM->Database, QStringLiteral("select precocompra2 from produtos where idproduto = :id"), {{QStringLiteral("id"), id}});
    };
    db::Record p = DM->registro(QStringLiteral("PRODUTOS"));
    const QVariant margens[3];
    inicia_produto(p, 1, margens);
    p.setValue(QStringLiteral("DESCRICAO"), QStringLiteral("CARTUCHO"));
    p.setValue(QStringLiteral("PRECOCOMPRA"), 9.9);
    p.setValue(QStringLiteral("FATCONVERSAO"), 10.0);
    ASSERT_EQ(grava_produto(DM->Database, p, {}).situacao, GravacaoProduto::Gravado);
    const QVariant id = p.id();
    EXPECT_EQ(un(id).toDouble(), 99.0);

    struct Caso
    {
        const char* coluna;
        QVariant valor;
        double esperado;
    } casos[] = {
        {"DESCRICAO", QStringLiteral("CARTUCHO PRETO"), 105.0}, // the price a delivery wrote stays
        {"FATCONVERSAO", 12.0, 118.8},
        {"PRECOCOMPRA", 0.1, 1.2},                             // exact, not 1.2000000000000002
        {"FATCONVERSAO", 0.0, 0.1},                            // no factor: one to one
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.coluna);
        exec(QStringLiteral("update produtos set precocompra2 = 105 where idproduto = :id"), {{QStringLiteral("id"), id}});
        db::Record e = DM->registro(QStringLiteral("PRODUTOS"));
        ASSERT_TRUE(e.load(id));
        e.setValue(QString::fromLatin1(c.coluna), c.valor);
        ASSERT_EQ(grava_produto(DM->Database, e, {}).situacao, GravacaoProduto::Gravado);
        EXPECT_EQ(un(id).toDouble(), c.esperado);
    }

    // saved before the editor kept it: filled at the next start, a delivery's own left alone
    produto(1, QStringLiteral("900"), QStringLiteral("ANTIGO"));
    produto(2, QStringLiteral("901"), QStringLiteral("ENTREGUE"));
    exec(QStringLiteral("update produtos set precocompra = 2.5, fatconversao = 4, precocompra2 = null where idproduto = 1001"));
    exec(QStringLiteral("update produtos set precocompra = 2.5, fatconversao = 4, precocompra2 = 11 where idproduto = 1002"));
    garante_estrutura(DM->Database);
    EXPECT_EQ(un(1001).toDouble(), 10.0);
    EXPECT_EQ(un(1002).toDouble(), 11.0);
}
