// A product typed by the end of its code ("1" for "000001") is the same product in every document:
// the first by code of those whose code ends with the text, whatever order they were made in.

#include "core/DM.h"
#include "platform/db/Query.h"
#include "sales/pedidos/pedidos.h"
#include "sales/prevendas/prevendas.h"
#include "sales/trocas/trocas.h"
#include "stock/compras/compras.h"
#include "stock/cotacao/cotacoes.h"
#include "stock/movestoque/movestoque.h"
#include "tests/support/DbFixture.h"

#include <functional>

namespace {

class CodigoFinalTest : public DmTest
{
};

} // namespace

TEST_F(CodigoFinalTest, EveryLookUpByTheEndOfTheCodeTakesTheSalesOrdersProduct)
{
    // made out of the order of their codes, so the engine's own order would answer 000011
    int id = 0;
    for (const char* nprod : {"000011", "000021", "000001"})
        db::execute(DM->Database, QStringLiteral("insert into produtos (idproduto, empresa, nprod, descricao, situacao, unvenda, uncompra)"
                                                 " values (:id, 1, :n, :d, 'Ativo', 'UN', 'UN')"),
                    {{QStringLiteral("id"), ++id}, {QStringLiteral("n"), QString::fromLatin1(nprod)},
                     {QStringLiteral("d"), QStringLiteral("PRODUTO ") + QString::fromLatin1(nprod)}});
    db::Database& db = DM->Database;
    const std::vector<std::pair<const char*, std::function<QString(const QString&)>>> buscas = {
        {"pedido de venda", [&](const QString& c) { const auto p = pedidos::produto_por_codigo(db, 1, c); return p ? p->nprod : QString(); }},
        {"pré-venda", [&](const QString& c) { const auto p = prevendas::produto_por_codigo(db, 1, c); return p ? p->nprod : QString(); }},
        {"troca", [&](const QString& c) { const auto p = trocas::produto_troca(db, 1, c, QString(), {}); return p ? p->nprod : QString(); }},
        {"compra", [&](const QString& c) { const auto p = compras::produto_por_codigo(db, 1, c); return p ? p->nprod : QString(); }},
        {"cotação", [&](const QString& c) { const auto p = cotacao::produto_por_codigo(db, 1, c); return p ? p->nprod : QString(); }},
        {"movimento de estoque", [&](const QString& c) { const auto p = movestoque::produto_por_codigo(db, 1, c); return p ? p->nprod : QString(); }},
    };
    for (const auto& [documento, busca] : buscas) {
        SCOPED_TRACE(documento);
        EXPECT_EQ(busca(QStringLiteral("1")), QStringLiteral("000001"));
        EXPECT_EQ(busca(QStringLiteral("21")), QStringLiteral("000021"));
        EXPECT_EQ(busca(QStringLiteral("11")), QStringLiteral("000011"));
        EXPECT_EQ(busca(QStringLiteral("2")), QString());
    }
}
