// A price taken from a table costs the same on every document: rounded at the product prices'
// decimals, the line's total kept exact.

#include "core/DM.h"
#include "platform/db/Query.h"
#include "sales/pedidos/pedidos.h"
#include "service_orders/os/linhas_os.h"
#include "tests/support/DbFixture.h"

namespace {

// Runs a table price through two paths, a sales line built by pedidos and a service order line
// added by os, and expects the same unit value and total from both. Each case first writes the
// company's decimals and a new product and commits them, then opens the company again, so both
// paths start from the same stored data.
documentos::Decimal valor_de(const char* t) { return *documentos::Decimal::le(QString::fromLatin1(t)); }

} // namespace

class PrecoDocumentosTest : public DmTest
{
};

TEST_F(PrecoDocumentosTest, SalesAndServiceOrdersChargeTheSameRoundedTablePrice)
{
    struct Caso
    {
        // tabela picks preco1 or preco2, and the other price differs so that a wrong pick fails.
        // In the third case Tabela 02 takes 16.0555, which becomes 16,056 at three decimals.
        int casas;
        double preco1, preco2;
        const char *tabela, *qtde, *valor, *total;
    } casos[] = {
        {2, 16.055, 15.35, "Tabela 01", "3", "16,06", "48,18"},
        {2, 16.054, 15.35, "Tabela 01", "3", "16,05", "48,15"},
        {3, 9.99, 16.0555, "Tabela 02", "3", "16,056", "48,168"},
        {2, 0.005, 1, "Tabela 01", "1", "0,01", "0,01"},
        {2, 10.01, 9, "Tabela 01", "1,5", "10,01", "15,015"}, // the line's total stays exact
    };
    int id = 0;
    for (const Caso& k : casos) {
        SCOPED_TRACE(std::to_string(k.preco1) + " " + k.tabela);
        // Products of earlier cases stay committed, so each case needs its own id and code.
        ++id;
        db::execute(DM->Database, QStringLiteral("update config set casasdec_prod = :c, est_tab01 = 'Tabela 01', est_tab02 = 'Tabela 02',"
                                                 " est_tab03 = 'Tabela 03' where empresa = 1"),
                    {{QStringLiteral("c"), k.casas}});
        db::execute(DM->Database,
                    QStringLiteral("insert into produtos (idproduto, empresa, nprod, descricao, precovenda, precovenda2, precovenda3,"
                                   " situacao, controlalote, qtdedisp) values (:id, 1, :n, 'PRODUTO', :p1, :p2, 0, 'Ativo', 'Não', 100)"),
                    {{QStringLiteral("id"), id}, {QStringLiteral("n"), QStringLiteral("P%1").arg(id)}, {QStringLiteral("p1"), k.preco1},
                     {QStringLiteral("p2"), k.preco2}});
        DM->Transaction().commitRetaining();
        // Comes after the update and before atual(), because the decimals change between cases.
        DM->abre_empresa(1);
        const pedidos::ConfigPedido c = pedidos::ConfigPedido::atual();
        const QString tabela = QString::fromLatin1(k.tabela);

        const auto prod = pedidos::produto_por_nprod(DM->Database, 1, QStringLiteral("P%1").arg(id));
        ASSERT_TRUE(prod);
        const auto preco = pedidos::preco_produto(*prod, tabela, c);
        ASSERT_TRUE(preco);
        const documentos::Linha venda = pedidos::linha_produto(*prod, valor_de(k.qtde), *preco, {}, {}, {}, tabela, c);

        const auto p = os::produto_por_codigo(DM->Database, 1, QStringLiteral("P%1").arg(id));
        ASSERT_TRUE(p);
        std::vector<documentos::Linha> linhas;
        // Unlike linha_produto, this gets no ready price, only the table names and the chosen one.
        os::inclui_produto(linhas, *p, valor_de(k.qtde), c.tabelas, tabela, false);
        ASSERT_EQ(linhas.size(), 1u);

        EXPECT_EQ(venda.valor, valor_de(k.valor));
        // Rounding comes before multiplying: 3 x 16,06 is 48,18, while 3 x 16,055 would give
        // 48,165.
        EXPECT_EQ(venda.total, valor_de(k.total));
        EXPECT_EQ(linhas[0].valor, valor_de(k.valor));
        EXPECT_EQ(linhas[0].total, valor_de(k.total));
    }
}
