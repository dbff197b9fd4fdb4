#include "core/DM.h"
#include "core/documentos/linhas.h"
#include "platform/db/Query.h"
#include "platform/money/Decimal.h"
#include "registries/produtos/CadProdForm.h"
#include "registries/produtos/edicao/UpdateProdForm.h"
#include "registries/produtos/edicao/edicao_produtos.h"
#include "registries/produtos/lista/ConsultaProdForm.h"
#include "registries/produtos/lista/FrameProdutos.h"
#include "registries/produtos/lista/lista_produtos.h"
#include "tests/support/Controles.h"
#include "tests/support/DbFixture.h"
#include "tests/support/QtText.h"
#include "tests/support/UiScript.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace {

} // namespace

class PrecosTest : public DmTest
{
};

// A price from a margin is stored as computed and rounded once, halves away from zero at the
// settings' decimals, on the exact decimal: every screen shows, and a sales line charges, the same
// text. Doubles would give 13,58 for 12,35 at 10 % (13,58499…) and 0,22 for 0,15 at 50 %.
TEST_F(PrecosTest, APriceFromAMarginReadsTheSameOnEveryScreenAndOnASalesLine)
{
    struct Caso { const char *custo, *margem; int casas; const char* preco; };
    const Caso casos[] = {
        {"12,35", "30", 2, "16,06"},    // 16,055
        {"12,35", "10", 2, "13,59"},    // 13,585
        {"0,15", "50", 2, "0,23"},      // 0,225
        {"8", "25", 2, "10,00"},
        {"2,5", "33,333", 3, "3,333"},  // 3,3333250
        {"10", "0,05", 2, "10,01"},     // 10,005
        {"10", "0,05", 3, "10,005"},
    };
    UiScript caixas;
    int n = 0;
    for (const Caso& k : casos) {
        ++n;
        SCOPED_TRACE(std::string(k.custo) + " at " + k.margem + " with " + std::to_string(k.casas));
        db::execute(DM->Database, QStringLiteral("update config set casasdec_prod = :c where empresa = 1"), {{QStringLiteral("c"), k.casas}});
        DM->Transaction().commitRetaining();
        DM->abre_empresa(1);
        const QString descricao = QStringLiteral("PRODUTO %1").arg(n);

        // the editor: cost, then margin
        QString nprod;
        {
            TCadProdForm f(0);
            f.show();
            digita(f, "DESCRICAO", descricao);
            digita(f, "PRECOCUSTO", QString::fromUtf8(k.custo));
            digita(f, "PLUCRO", QString::fromUtf8(k.margem));
            EXPECT_EQ(achar<QLineEdit>(f, "PRECOVENDA")->text(), QString::fromUtf8(k.preco)) << "editor";
            achar<QPushButton>(f, "bt_gravar")->click();
            ASSERT_EQ(f.result(), QDialog::Accepted) << caixas.texts().join(u'\n').toStdString();
            nprod = db::scalar(DM->Database, QStringLiteral("select nprod from produtos where descricao = :d"),
                               {{QStringLiteral("d"), descricao}})
                        .toString();
        }
        const double guardado = db::scalar(DM->Database, QStringLiteral("select precovenda from produtos where nprod = :n"),
                                           {{QStringLiteral("n"), nprod}})
                                    .toDouble();

        // the product list
        {
            TFrameProdutos f;
            f.resize(1366, 700);
            f.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
            achar<QComboBox>(f, "cb_pesquisa")->setCurrentIndex(ProdCodigo);
            auto* t = achar<QLineEdit>(f, "tx_pesquisa");
            t->setText(nprod);
            QTest::keyClick(t, Qt::Key_Return);
            ASSERT_EQ(f.grade()->model()->rowCount(), 1);
            EXPECT_EQ(f.grade()->model()->index(0, TFrameProdutos::ColPreco1).data().toString(), QString::fromUtf8(k.preco))
                << "list";
        }

        // the price check
        {
            TConsultaProdForm f;
            f.show();
            achar<QComboBox>(f, "cb_consulta")->setCurrentIndex(ConsCodigo);
            auto* t = achar<QLineEdit>(f, "tx_consulta");
            t->setText(nprod);
            QTest::keyClick(t, Qt::Key_Return);
            EXPECT_EQ(achar<QLabel>(f, "lb_preco1")->text(), QString::fromUtf8(k.preco)) << "price check";
        }

        // the bulk editor: the stored price, and the same margin typed again
        {
            TUpdateProdForm f;
            f.show();
            f.pesquisa();
            auto* g = achar<QTableWidget>(f, "AdvStringGrid1");
            int linha = -1;
            for (int i = 0; i < g->rowCount(); ++i)
                if (g->item(i, col_edicao::Codigo) && g->item(i, col_edicao::Codigo)->text() == nprod)
                    linha = i;
            ASSERT_GE(linha, 0);
            EXPECT_EQ(g->item(linha, col_edicao::preco(1))->text(), QString::fromUtf8(k.preco)) << "bulk editor";
            g->setCurrentCell(linha, col_edicao::novaMargem(1));
            g->editItem(g->item(linha, col_edicao::novaMargem(1)));
            auto* e = qobject_cast<QLineEdit*>(g->indexWidget(g->model()->index(linha, col_edicao::novaMargem(1))));
            ASSERT_NE(e, nullptr);
            e->selectAll();
            QTest::keyClick(e, Qt::Key_Backspace);
            QTest::keyClicks(e, QString::fromUtf8(k.margem));
            EXPECT_EQ(g->item(linha, col_edicao::novoPreco(1))->text(), QString::fromUtf8(k.preco)) << "bulk editor, new price";
        }

        // a sales line takes the table's price through the same rule
        const std::array<QString, 3> nomes{QStringLiteral("VAREJO"), QStringLiteral("B"), QStringLiteral("C")};
        const std::array<money::Decimal, 3> precos{money::Decimal::de_double(guardado), {}, {}};
        const auto linha = documentos::preco_tabela(precos, nomes, nomes[0], documentos::RegraTabela::PrimeiraIgual, k.casas);
        ASSERT_TRUE(linha.has_value());
        EXPECT_EQ(linha->texto(k.casas), QString::fromUtf8(k.preco)) << "sales line";
        EXPECT_EQ(money::preco_produto(guardado, k.casas).texto(k.casas), QString::fromUtf8(k.preco));
    }
    EXPECT_TRUE(caixas.texts().isEmpty()) << caixas.texts().join(u'\n').toStdString();
}

// The purchase price per purchase unit follows the price per sale unit and the factor as typed,
// instead of a stored value the other boxes contradict.
TEST_F(PrecosTest, ThePurchasePricePerPurchaseUnitFollowsTheFactor)
{
    db::execute(DM->Database, QStringLiteral("update config set casasdec_prod = 2 where empresa = 1"));
    DM->Transaction().commitRetaining();
    DM->abre_empresa(1);
    UiScript caixas;
    TCadProdForm f(0);
    f.show();
    auto* porCompra = achar<QLineEdit>(f, "vl_compra_unidade_compra");
    auto* porVenda = achar<QLineEdit>(f, "vl_compra_unidade_venda");
    digita(f, "PRECOCOMPRA", QStringLiteral("2,5"));
    EXPECT_EQ(porVenda->text(), QStringLiteral("2,50"));
    EXPECT_EQ(porCompra->text(), QStringLiteral("2,50")) << "factor 1";
    digita(f, "FATCONVERSAO", QStringLiteral("12"));
    EXPECT_EQ(porCompra->text(), QStringLiteral("30,00"));
    digita(f, "PRECOCOMPRA", QStringLiteral("1,25"));
    EXPECT_EQ(porCompra->text(), QStringLiteral("15,00"));
    EXPECT_TRUE(porCompra->isReadOnly());
    EXPECT_EQ(porCompra->focusPolicy(), Qt::NoFocus);
}
