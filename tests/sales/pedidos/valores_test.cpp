// The sales order's save refuses values it cannot hold, before it writes anything.

#include "platform/db/Error.h"
#include "reports/vendas/relatorios_vendas.h"
#include "sales/pedidos/pedidos.h"
#include "tests/sales/pedidos/fixture.h"
#include "tests/support/Contagem.h"

#include <QDateTime>
#include <functional>

using documentos::Decimal;
using namespace pedidos;

namespace {
// Dereferences the result of the reading without a check, so pass only literals known to be
// readable; the decimal mark is a comma, as in "0,347".
Decimal valor(const char* t) { return *Decimal::le(QString::fromLatin1(t)); }
} // namespace

// Each case starts from a planned order that passes valida_pedido, spoils one thing in it and
// expects the same text from three places: valida_pedido, the first entry of confere_pedido and
// the exception of grava_pedido. A new rule needs one more row in the table, with the exact text
// the user reads.
TEST_F(PedidoTest, BadValuesAreRefusedWithTheirTextAndNothingIsWritten)
{
    const ConfigPedido c = ConfigPedido::atual();
    // a valid order: 10 × P1 at 10,00, planned
    auto pedido = [&] {
        // Every case builds its own order, so a figure spoiled by one case cannot reach the next.
        // The one line is 10 × 10,00, which is the 100,00 quoted in the discount texts below.
        Pedido p = novo_pedido(DM->Database, 1, c, QDateTime(QDate(2026, 3, 15), QTime(9, 0)), QStringLiteral("K"));
        p.cab[QStringLiteral("NOMECLI")] = QStringLiteral("MARIA");
        const Produto prod = *produto_por_nprod(DM->Database, 1, QStringLiteral("P1"));
        inclui_produto(p, linha_produto(prod, valor("10"), valor("10"), {}, {}, {}, QStringLiteral("Varejo"), c),
                       documentos::Juncao::Codigo, std::nullopt, c, {});
        return p;
    };
    // Changes the line and then brings the sums that depend on it up to date, so the spoiled
    // figure is what gets refused and not a total left behind. With a quantity of -3 the line
    // total becomes -3 × 10 - 0 = -30, and the sub-total and total follow it.
    auto linha = [](Pedido& p, const std::function<void(documentos::Linha&)>& muda) {
        documentos::Linha& l = p.produtos.at(0);
        muda(l);
        // A discount of 150 makes this 100 - 150 = -50. The expected text still names the discount
        // box, because the cause is reported and not the negative total it leads to.
        l.total = l.qtde * l.valor - l.descv;
        p.totais.prod = documentos::soma(p.produtos);
        p.totais.somatotal();
    };
    const QString neg = QStringLiteral("não pode ser menor que zero.");
    const struct
    {
        const char* caso;
        // Takes the order after its plan was launched, which is why the instalment cases can use
        // plano.at(0) without checking that it is there.
        std::function<void(Pedido&)> muda;
        QString texto;
    } casos[] = {
        {"quantity -3", [&](Pedido& p) { linha(p, [](documentos::Linha& l) { l.qtde = -3; }); },
         "Produto 1 (P1): Valor inválido em \"Qtde\": " + neg},
        {"price -10", [&](Pedido& p) { linha(p, [](documentos::Linha& l) { l.valor = -10; }); },
         "Produto 1 (P1): Valor inválido em \"Unitário\": " + neg},
        {"line discount 150 %", [&](Pedido& p) { linha(p, [](documentos::Linha& l) { l.descp = 150; l.descv = 150; }); },
         "Produto 1 (P1): Percentual inválido em \"% Desc.\": informe um valor de 0 a 100."},
        {"line discount above its gross value", [&](Pedido& p) { linha(p, [](documentos::Linha& l) { l.descv = 150; }); },
         "Produto 1 (P1): Desconto inválido em \"R$ Desc.\": 150,00 é maior que o valor a que se aplica (100,00)."},
        {"overall discount -50 %", [](Pedido& p) { p.totais.desconto_percentual(-50); },
         "Percentual inválido em \"Desconto %\": informe um valor de 0 a 100."},
        {"discount amount 150 over 100", [](Pedido& p) { p.totais.desconto_valor(150); },
         "Percentual inválido em \"Desconto %\": informe um valor de 0 a 100."},
        {"discount amount above the sub-total alone", [](Pedido& p) { p.totais.desc = 150; p.totais.somatotal(); },
         "Desconto inválido em \"Desconto R$\": 150,00 é maior que o valor a que se aplica (100,00)."},
        {"negative surcharge", [](Pedido& p) { p.totais.acrescimo_valor(-5); },
         "Valor inválido em \"Acréscimo %\": " + neg},
        {"1e15 × 1e15", [&](Pedido& p) { linha(p, [](documentos::Linha& l) { l.qtde = valor("1000000000000000"); l.valor = l.qtde; }); },
         "Produto 1 (P1): Valor inválido em \"Qtde\": acima do limite de 9.223.372.036.854,77."},
        {"order dated 1800", [](Pedido& p) { p.cab[QStringLiteral("DATAVENDA")] = QDate(1800, 1, 1); },
         "Data inválida em \"DATAVENDA\": 01/01/1800. Informe uma data de 01/01/1900 a 31/12/2099."},
        {"instalment due in 2100", [](Pedido& p) { p.plano.at(0).vencto = QDate(2100, 1, 1); },
         "Data inválida em \"Parcela 01/01 - Vencimento\": 01/01/2100. Informe uma data de 01/01/1900 a 31/12/2099."},
        {"negative instalment", [](Pedido& p) { p.plano.at(0).valor = money::Centavos(-100); },
         "Valor inválido em \"Parcela 01/01\": " + neg},
        {"no client", [](Pedido& p) { p.cab[QStringLiteral("NOMECLI")] = QStringLiteral("  "); },
         "Campo cliente de preenchimento obrigatório!"},
        {"a plan of 5,00 on an order of 100,00", [](Pedido& p) { p.plano.at(0).valor = money::Centavos(500); },
         "O total do parcelamento não confere com o total do pedido. Verifique!"},
        {"negative freight, a total below zero", [](Pedido& p) { p.totais.frete = -200; p.totais.somatotal(); },
         "Valor inválido em \"Frete\": " + neg},
        {"negative lot quantity",
         [](Pedido& p) { documentos::adiciona_lote(p.lotes, QStringLiteral("P1"), QStringLiteral("L1"), Decimal(-1)); },
         "Valor inválido em \"Lote L1\": " + neg},
    };
    // Counted once before the loop, not once a case: a row written by one case would also show in
    // the cases after it, so the first case that fails is the one to look at.
    const auto antes = contagem_tabelas(DM->Database);
    for (const auto& k : casos) {
        Pedido p = pedido();
        // The plan comes before the spoiling. The instalment cases need one to change, and without
        // it the order might be refused for another reason than the one under test.
        ASSERT_TRUE(lanca_plano(DM->Database, 1, p, QDate(2026, 3, 15))) << k.caso;
        // Proves that the order was acceptable just before the change, so the refusal that follows
        // can only come from what k.muda did.
        ASSERT_EQ(valida_pedido(DM->Database, p), QString()) << k.caso;
        k.muda(p);
        EXPECT_EQ(valida_pedido(DM->Database, p), k.texto) << k.caso;
        const auto r = confere_pedido(DM->Database, 1, p);
        // Asserted and not just expected, because the next lines read r[0].
        ASSERT_FALSE(r.empty()) << k.caso;
        EXPECT_EQ(r[0].texto, k.texto) << k.caso << ": refused before the zero-total question";
        // A refusal has pergunta false. With it true the entry would be a question the user can
        // answer Yes to, as a total of exactly zero is in a later test.
        EXPECT_FALSE(r[0].pergunta) << k.caso;
        // Caught by hand and not with EXPECT_THROW, because the message has to be compared too:
        // the save must repeat the words of the check.
        try {
            grava_pedido(DM->Database, 1, p);
            ADD_FAILURE() << k.caso << " was saved";
        } catch (const db::Error& e) {
            EXPECT_EQ(e.message(), k.texto) << k.caso;
        }
        // A refused save must leave the order marked as new, otherwise a second try would take it
        // for one already stored.
        EXPECT_TRUE(p.novo()) << k.caso;
        EXPECT_EQ(tabelas_alteradas(antes, contagem_tabelas(DM->Database)), QStringList()) << k.caso;
    }
}

// The header's sums are the lines' own at every save: what the caller hands in is not stored.
TEST_F(PedidoTest, TheSaveStoresTheSumsOfTheLinesNotThoseItIsHanded)
{
    const ConfigPedido c = ConfigPedido::atual();
    Pedido p = novo_pedido(DM->Database, 1, c, QDateTime(QDate(2026, 3, 15), QTime(9, 0)), QStringLiteral("K"));
    p.cab[QStringLiteral("NOMECLI")] = QStringLiteral("MARIA");
    const Produto prod = *produto_por_nprod(DM->Database, 1, QStringLiteral("P1"));
    inclui_produto(p, linha_produto(prod, valor("1"), valor("10"), {}, {}, {}, QStringLiteral("Varejo"), c),
                   documentos::Juncao::Codigo, std::nullopt, c, {});
    ASSERT_TRUE(lanca_plano(DM->Database, 1, p, QDate(2026, 3, 15)));
    // The plan launched above stands at 10,00 while these figures say 999. The check below is
    // still expected to pass, so the plan has to be compared with the total worked out from the
    // lines and not with the one handed in.
    p.totais.prod = valor("999");
    p.totais.serv = valor("999");
    p.totais.sub = p.totais.total = valor("999");
    p.produtos.at(0).total = valor("999"); // 1 × 10,00
    ASSERT_EQ(valida_pedido(DM->Database, p), QString());
    grava_pedido(DM->Database, 1, p);
    // One text per row, its columns joined by "|": products 10, services 0, sub-total 10 and total
    // 10, with no trace of the 999.
    EXPECT_EQ(linhas_sql(QStringLiteral("select totalprod, totalserv, totalsub, totalvenda from vendas")), QStringList{"10|0|10|10"});
    EXPECT_EQ(linhas_sql(QStringLiteral("select qtde, valorprod, valortotal from ivendas")), QStringList{"1|10|10"});
    EXPECT_EQ(p.totais.total, valor("10")) << "the order saved carries them too";
}

// A total too small for the term's instalments launches nothing and says why.
TEST_F(PedidoTest, ATotalTooSmallForItsTermLaunchesNoPlan)
{
    // The order finds its term by the description, "10 vezes", put in CONDPAGTO below; qtdeparc 10
    // asks for ten instalments.
    exec("insert into codpagto (idcondpagto, codigo, descricao, especie, empresa, qtdeparc, vencinicial, intdias, pentrada,"
         " descaplicar, acraplicar) values (51, '10', '10 vezes', 'Dinheiro', 1, 10, 30, 30, 0, 0, 0)");
    const ConfigPedido c = ConfigPedido::atual();
    Pedido p = novo_pedido(DM->Database, 1, c, QDateTime(QDate(2026, 3, 15), QTime(9, 0)), QStringLiteral("K"));
    const Produto prod = *produto_por_nprod(DM->Database, 1, QStringLiteral("P1"));
    // The price has three decimals on purpose: 1 × 0,347 is rounded to 0,35 for the plan. A tenth
    // of that is 0,035, rounded to 0,04; nine of those make 0,36 and leave the last instalment
    // with 0,35 - 0,36 = -0,01.
    inclui_produto(p, linha_produto(prod, valor("1"), valor("0,347"), {}, {}, {}, QStringLiteral("Varejo"), c),
                   documentos::Juncao::Codigo, std::nullopt, c, {});
    p.cab[QStringLiteral("CONDPAGTO")] = QStringLiteral("10 vezes");
    QString recusa;
    EXPECT_FALSE(lanca_plano(DM->Database, 1, p, QDate(2026, 3, 15), &recusa));
    EXPECT_EQ(recusa, "Não é possível dividir R$ 0,35 em 10 parcelas: a última ficaria com R$ -0,01. Diminua a quantidade de parcelas.");
    EXPECT_TRUE(p.plano.empty());
    // A second line of 10,00 lifts the total far enough for ten positive instalments, so the same
    // order and term now get their plan.
    inclui_produto(p, linha_produto(*produto_por_nprod(DM->Database, 1, QStringLiteral("P2")), valor("1"), valor("10"), {}, {}, {},
                                    QStringLiteral("Varejo"), c),
                   documentos::Juncao::Codigo, std::nullopt, c, {});
    // Emptied first, so that the check after the call shows a successful launch puts no text in
    // it.
    recusa.clear();
    EXPECT_TRUE(lanca_plano(DM->Database, 1, p, QDate(2026, 3, 15), &recusa));
    EXPECT_EQ(recusa, QString());
    EXPECT_EQ(p.plano.size(), 10u);
}

// Separates two neighbouring cases: a total of exactly zero is a question, while a figure below
// zero is a refusal that leaves the order as it was.
TEST_F(PedidoTest, TheZeroTotalQuestionStaysForExactlyZeroAndTheEntryRefusesNegatives)
{
    const ConfigPedido c = ConfigPedido::atual();
    Pedido p = novo_pedido(DM->Database, 1, c, QDateTime(QDate(2026, 3, 15), QTime(9, 0)), QStringLiteral("K"));
    p.cab[QStringLiteral("NOMECLI")] = QStringLiteral("MARIA");
    const Produto prod = *produto_por_nprod(DM->Database, 1, QStringLiteral("P1"));
    // a line of 0,00 makes a total of exactly zero: asked, not refused
    inclui_produto(p, linha_produto(prod, valor("1"), valor("0"), {}, {}, {}, QStringLiteral("Varejo"), c),
                   documentos::Juncao::Codigo, std::nullopt, c, {});
    const auto r = confere_pedido(DM->Database, 1, p);
    ASSERT_FALSE(r.empty());
    EXPECT_TRUE(r[0].pergunta);
    EXPECT_EQ(r[0].texto, "O total do pedido está com valor R$ 0,00 ZERO.\rDeseja prosseguir?");

    // the entry paths refuse a negative quantity or price with the same words, adding nothing
    const auto q = inclui_produto(p, linha_produto(prod, valor("-3"), valor("10"), {}, {}, {}, QStringLiteral("Varejo"), c),
                                  documentos::Juncao::Codigo, std::nullopt, c, {});
    EXPECT_EQ(q.situacao, documentos::Inclusao::Recusado);
    // The text has no "Produto 1 (P1):" in front, unlike the one given by the save, because the
    // line has not joined the order and has no position in it yet.
    EXPECT_EQ(q.mensagem, "Valor inválido em \"Qtde\": não pode ser menor que zero.");
    // The service line is filled by hand with a total that agrees with 1 × -10, so the price is
    // the figure at fault.
    documentos::Linha s;
    s.codigo = QStringLiteral("S1");
    s.qtde = 1;
    s.valor = -10;
    s.total = -10;
    EXPECT_EQ(inclui_servico(p, s).mensagem, "Valor inválido em \"Unitário\": não pode ser menor que zero.");
    // Only the line of 0,00 added at the start is left, so the total is still zero after both
    // refusals.
    EXPECT_EQ(p.produtos.size(), 1u);
    EXPECT_TRUE(p.servicos.empty());
    EXPECT_EQ(p.totais.total, Decimal());
}

// An order is one row of the kept day sums, which hold 9.223.372.036.854,775807: the orders' limit
// is that, so no save meets the row's overflow; a day of several such orders is more than one
// row holds, and the sales chart still reads it, before and after folding the day's rows.
TEST_F(PedidoTest, OrdersUpToTheLimitAreSavedAndTheChartReadsTheirDayWhole)
{
    const ConfigPedido c = ConfigPedido::atual();
    const Produto prod = *produto_por_nprod(DM->Database, 1, QStringLiteral("P1"));
    // Uses EXPECT inside because a Google Test ASSERT returns without a value and would not
    // compile in a lambda that returns an order.
    auto pedido = [&](const char* preco) {
        Pedido p = novo_pedido(DM->Database, 1, c, QDateTime(QDate(2026, 3, 15), QTime(9, 0)), QStringLiteral("K"));
        p.cab[QStringLiteral("NOMECLI")] = QStringLiteral("MARIA");
        inclui_produto(p, linha_produto(prod, valor("1"), valor(preco), {}, {}, {}, QStringLiteral("Varejo"), c),
                       documentos::Juncao::Codigo, std::nullopt, c, {});
        EXPECT_TRUE(lanca_plano(DM->Database, 1, p, QDate(2026, 3, 15))) << preco;
        return p;
    };
    // Two orders of 5 trillion and one at the limit itself. Together they make
    // 19.223.372.036.854,77, about twice what one row of day sums holds.
    for (const char* preco : {"5000000000000", "5000000000000", "9223372036854,77"}) {
        Pedido p = pedido(preco);
        ASSERT_EQ(valida_pedido(DM->Database, p), QString()) << preco;
        ASSERT_NO_THROW(grava_pedido(DM->Database, 1, p)) << preco;
    }
    const auto antes = contagem_tabelas(DM->Database);
    // the entry row refuses such a line when it is added; the save, when it is handed one
    Pedido alem = pedido("1");
    // The line is changed directly, past the check in inclui_produto, to one centavo above the
    // limit: ,78 against ,77. The sums are redone so that they agree with it.
    documentos::Linha& l = alem.produtos.at(0);
    l.valor = valor("9223372036854,78");
    l.total = l.qtde * l.valor;
    alem.totais.prod = documentos::soma(alem.produtos);
    alem.totais.somatotal();
    const QString texto = QStringLiteral("Produto 1 (P1): Valor inválido em \"Unitário\": acima do limite de 9.223.372.036.854,77.");
    EXPECT_EQ(valida_pedido(DM->Database, alem), texto);
    try {
        grava_pedido(DM->Database, 1, alem);
        ADD_FAILURE() << "an order past the limit was saved";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.message(), texto);
    }
    EXPECT_EQ(tabelas_alteradas(antes, contagem_tabelas(DM->Database)), QStringList());

    // billed: the chart reads billed orders
    exec("update vendas set status = 'Faturado'");
    DM->Transaction().commitRetaining();
    // Both ways of asking are filled in, the month range and the day range, and porAno picks which
    // one counts: true labels the point "Março", false "15/03/2026".
    const auto grafico = [](bool porAno) {
        FiltroVendasGrafico f;
        f.empresas = {1};
        f.porAno = porAno;
        f.ano = 2026;
        f.mesInicial = f.mesFinal = 3;
        f.de = f.ate = QDate(2026, 3, 15);
        QStringList r;
        // Two decimals still come out exact at this size: near 1,9 × 10^13 a double moves in steps
        // of 2^-8, about 0,004, which is less than a centavo.
        for (const PontoGrafico& p : pontos_grafico(DM->Database, f))
            r << p.rotulo + u'=' + QString::number(p.valor, 'f', 2);
        return r;
    };
    const QStringList dia{QStringLiteral("15/03/2026=19223372036854.77")}, mes{QStringLiteral("Março=19223372036854.77")};
    EXPECT_EQ(grafico(false), dia);
    EXPECT_EQ(grafico(true), mes);
    // each order out and in again: the day's rows pass what the chart folds
    exec("update vendas set status = 'a Faturar'");
    exec("update vendas set status = 'Faturado'");
    DM->Transaction().commitRetaining();
    const QString linhas = QStringLiteral("select count(*) from vendasdia where status = 'Faturado'");
    // Nine is three orders times three moves each: billed, taken back, billed again. The rows pile
    // up until the chart is read.
    EXPECT_EQ(linhas_sql(linhas), QStringList{"9"});
    EXPECT_EQ(grafico(false), dia) << "read, then folded";
    // Reading the chart also folded the nine rows. 19,22 trillion in rows of at most 9 trillion
    // needs three, as 9 + 9 + 1,22.
    EXPECT_EQ(linhas_sql(linhas), QStringList{"3"}) << "a day past what one row holds is kept in rows of 9 trillion at most";
    // Read again after the folding, by day and by month, to show that the three rows left add up
    // to the same sum as the nine before.
    EXPECT_EQ(grafico(false), dia);
    EXPECT_EQ(grafico(true), mes);
}
