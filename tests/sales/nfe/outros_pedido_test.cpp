/*
 * Checks the extra actions of the order editor: the entries of its menu, and what the note draft,
 * the slips and the booklet answer with and without an order. The order is inserted by SQL with
 * one line and no plan rows, so the draft succeeds while the slips and the booklet find nothing to
 * print.
 */
#include "sales/pedidos/OutrosPedido.h"
#include "sales/pedidos/VendasForm.h"

#include "tests/sales/pedidos/fixture.h"
#include "tests/support/Controles.h"
#include "tests/support/UiScript.h"

#include <QMenu>
#include <QPushButton>

namespace {

QString qop(const char* s) { return QString::fromUtf8(s); }

} // namespace

// The editor's "Outros": the draft's success box, and the refusals of the slips and the booklet.
TEST_F(PedidoTest, OtherActionsOfTheOrderEditor)
{
    exec("insert into nfemitente (idnfemitente, empresa, razao, uf) values (7, 1, 'LOJA', 'SP')");
    exec("insert into vendas (idvenda, empresa, nvenda, idcliente, nomecli, status, idnfemitente, nf_formapagto) values"
         " (77, 1, '000452', '000010', 'MARIA', 'Faturado', 7, '1 - Pagamento à vista')");
    exec("insert into ivendas (idivenda, empresa, nvenda, nprod, descricao, qtde, valorprod, descp, descv, valortotal)"
         " values (1, 1, '000452', 'P1', 'CABO USB', 2, 10, 0, 0, 20)");
    DM->Transaction().commitRetaining();
    UiScript caixas;
    TVendasForm f;
    ASSERT_TRUE(abre(f));
    QMenu* menu = achar<QPushButton>(f, "bt_outros")->menu();
    ASSERT_TRUE(menu);
    QStringList textos;
    // findChildren also goes down into submenus; actions without a text, such as separators, are
    // left out.
    for (QAction* a : menu->findChildren<QAction*>())
        if (!a->text().isEmpty())
            textos << a->text();
    for (const char* t : {"Gerar NFe", "Gerar NFC-e", "Imprimir Boletos", "Imprimir Crediário"})
        EXPECT_TRUE(textos.contains(qop(t))) << t;

    pedidos::gera_nfe(qop("55"), QVariant());
    EXPECT_TRUE(caixas.texts().isEmpty()) << "an unsaved order makes nothing and says nothing";
    pedidos::gera_nfe(qop("65"), 77);
    EXPECT_EQ(caixas.texts(), QStringList{qop("Nota Fiscal gerada com sucesso")});
    // One row proves that the earlier call with a null id left no note behind.
    EXPECT_EQ(linhas_sql(qop("select modelo, numero, npedido from notafiscal")), QStringList{qop("65|000001|000452")});
    caixas.clear();
    pedidos::imprime_boletos_pedido(QVariant(), &f);
    pedidos::imprime_boletos_pedido(77, &f);
    // The booklet gets 0 where the slips got a null id; both count as no order selected.
    pedidos::imprime_carne_pedido(0, &f);
    pedidos::imprime_carne_pedido(77, &f);
    EXPECT_EQ(caixas.texts(), (QStringList{qop("Selecione um pedido para poder imprimir os boletos."),
                                           qop("Boleto(s) não localizado(s) para o pedido selecionado !"),
                                           qop("Selecione um pedido para poder imprimir o crediário"),
                                           qop("Crediário não localizado para o pedido selecionado !")}));
}
