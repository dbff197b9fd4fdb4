// Billing ticked orders at once against the real database: one plan row, one receivable and one
// stock exit per order, all the orders in one unit of work.

#include "platform/db/Error.h"
#include "sales/lista/faturamento_multiplo.h"
#include "sales/lista/lista_vendas.h"
#include "tests/sales/pedidos/fixture.h"

using namespace fatmulti;

// Three orders: two with goods (one "Estornado"), one of services only.
class FatMultiTest : public PedidoTest
{
protected:
    // The base SetUp has to run first: the lines below update product P3 and insert through
    // DM->Database, and neither is created here.
    void SetUp() override
    {
        PedidoTest::SetUp();
        // P3 leaves stock control so that order 1 mixes both kinds of line. The exit still lists
        // P3, but with status 1, where P1 gets 2.
        exec("update produtos set controlaestoque = 'Não' where nprod = 'P3'");
        // The total carries half a cent on purpose: 30.005 must come out as 3001 cents wherever
        // the tests read it, in the choice, the plan, the receivable and the exit.
        pedido(1, "000001", "a Faturar", 30.005, {{"P1", 2, 10}, {"P3", 1, 10}});
        pedido(2, "000002", "Estornado", 40, {{"P2", 2, 20}});
        // An empty list writes no ivendas row. The only line of order 3 is the service put into
        // ivendas2 next.
        pedido(3, "000003", "a Faturar", 50, {});
        db::execute(DM->Database, "insert into ivendas2 (idivendas2, empresa, nvenda, nserv, qtde, valorserv, valortotal)"
                                  " values (gen_id(gen_ivendas2_id, 1), 1, '000003', 'S1', 1, 50, 50)");
        // A leftover plan row, first of two instalments. Billing must replace it with its own
        // 01/01 row, and a failed billing must leave it as it is here.
        db::execute(DM->Database, "insert into fatvendas (idfatvendas, empresa, nvenda, idvenda, parcela, formapagto, valor)"
                                  " values (gen_id(gen_fatvendas_id, 1), 1, '000001', 1, '01/02', 'Boleto', 15)");
        // Committed so that the rollbackRetaining the tests call after billing can only undo what
        // the billing itself left pending.
        DM->Transaction().commitRetaining();
    }
    // The order's total is passed in and not summed from the lines: order 1 has goods of 2 x 10 +
    // 1 x 10 = 30 against a total of 30.005. Each tuple is product, quantity and unit price, and
    // the line total is their product.
    void pedido(int id, const char* n, const char* status, double total, std::initializer_list<std::tuple<const char*, double, double>> itens)
    {
        db::execute(DM->Database,
                    "insert into vendas (idvenda, empresa, nvenda, datavenda, horavenda, status, idcliente, nomecli, totalvenda,"
                    " idplanoconta, planoconta) values (:id, 1, :n, '2027-01-10', '10:00', :s, '000010', 'MARIA', :t, 12, '1.01 - Vendas')",
                    {{"id", id}, {"n", QString::fromLatin1(n)}, {"s", QString::fromUtf8(status)}, {"t", total}});
        for (const auto& [nprod, q, v] : itens)
            db::execute(DM->Database,
                        "insert into ivendas (idivenda, empresa, nvenda, nprod, descricao, qtde, valorprod, valortotal)"
                        " values (gen_id(gen_ivendas_id, 1), 1, :n, :p, 'X', :q, :v, :t)",
                        {{"n", QString::fromLatin1(n)}, {"p", QString::fromLatin1(nprod)}, {"q", q}, {"v", v}, {"t", q * v}});
    }
    // Reads the rows with the list's own column set, so escolhe gets the fields it would get from
    // the screen. One query per id keeps the order of the call, which a single query over all ids
    // would not promise. Each id must exist.
    std::vector<QVariantMap> marcadas(std::initializer_list<int> ids)
    {
        std::vector<QVariantMap> r;
        for (int id : ids)
            r.push_back(db::le_linhas(DM->Database, QStringLiteral("select ") + vendaslista::colunas_lista() + " from vendas where idvenda = :id",
                                      {{"id", id}})
                            .at(0));
        return r;
    }
};

TEST_F(FatMultiTest, ChoiceRefusesNothingTickedAndABilledOrder)
{
    EXPECT_EQ(escolhe({}).recusa.value_or(QString()), "Marque os pedidos desejados para poder faturar.");
    exec("update vendas set status = 'Faturado' where idvenda = 2");
    EXPECT_EQ(escolhe(marcadas({1, 2})).recusa.value_or(QString()), "Existem pedidos marcados que já se encontram FATURADOS.");
    // Order 3 goes in before order 1, so s[1] below is order 1 only if both escolhe and simula
    // keep the order they were given.
    const Escolha e = escolhe(marcadas({3, 1}));
    ASSERT_FALSE(e.recusa);
    ASSERT_EQ(e.pedidos.size(), 2u);
    // Totals are compared in cents: 50 gives 5000 and 30.005 gives 3001, together 8001.
    EXPECT_EQ(e.total.valor(), 5000 + 3001);
    // The issue date comes first here and the due date second. fatura takes them the other way
    // round, and as both are QDate the compiler accepts a swap.
    const auto s = simula(e.pedidos, QDate(2027, 1, 20), QDate(2027, 2, 20));
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[1].historico, "Pedido de Venda 000001");
    EXPECT_EQ(s[1].planoconta, "1.01 - Vendas");
    EXPECT_EQ(s[1].valor.valor(), 3001);
    EXPECT_EQ(s[1].vencimento, QDate(2027, 2, 20));
}

TEST_F(FatMultiTest, EachOrderGetsOnePlanRowOneReceivableAndOneExit)
{
    const Escolha e = escolhe(marcadas({1, 2, 3}));
    ASSERT_FALSE(e.recusa);
    // Due date first, then the billing date: the first ends up in vencto and datavencto, the
    // second in datacad and in the date of the stock exit.
    fatura(DM->Database, 1, e.pedidos, QDate(2027, 2, 20), QDate(2027, 1, 20));
    DM->Transaction().rollbackRetaining(); // committed on its own
    EXPECT_EQ(linhas_sql("select status from vendas order by idvenda"), (QStringList{"Faturado", "Faturado", "Faturado"}));
    // The Boleto row from SetUp is gone: an order holds exactly one row, 01/01 "a Receber", for
    // its whole total.
    EXPECT_EQ(linhas_sql("select nvenda, idvenda, parcela, formapagto, vencto, valor from fatvendas order by nvenda"),
              (QStringList{"000001|1|01/01|a Receber|2027-02-20|30.01", "000002|2|01/01|a Receber|2027-02-20|40",
                           "000003|3|01/01|a Receber|2027-02-20|50"}));
    // ndoc joins the order number and the instalment, 000001/01, and grupo receives the text of
    // the order's planoconta.
    EXPECT_EQ(linhas_sql("select nomeconta, parcela, situacao, ndoc, datacad, datavencto, valor, idcliente, cliente, idplanoconta, grupo,"
                        " idvenda, anexos, idcrediario from contasrec where idvenda = 1"),
              QStringList{"Pedido de Venda 000001|01/01|a Receber|000001/01|2027-01-20|2027-02-20|30.01|000010|MARIA|12|1.01 - Vendas|1|Não|0"});
    EXPECT_EQ(conta("contasrec"), 3);
    EXPECT_EQ(conta("contasrec_boletos") + conta("icontas") + conta("crediario"), 0);
    // consecutive numbers; the services-only order gets a header without lines
    EXPECT_EQ(linhas_sql("select codigo, tipo, historico, data, numeropedido, totalitens, status, idvenda from prodmov order by codigo"),
              (QStringList{"000001|Saída|Pedido de Venda|2027-01-20|000001|30.01|Concluído|1",
                           "000002|Saída|Pedido de Venda|2027-01-20|000002|40|Concluído|2",
                           "000003|Saída|Pedido de Venda|2027-01-20|000003|50|Concluído|3"}));
    EXPECT_EQ(linhas_sql("select codigomovimento, nprod, qtdeent, status from iprodmov order by idiprodmov"),
              (QStringList{"000001|P1|2|2", "000001|P3|1|1", "000002|P2|2|2"}));
    // P1 starts at 5, as the refused billing further down reads it, and order 1 takes 2.
    EXPECT_EQ(db::scalar(DM->Database, "select qtdedisp from produtos where nprod = 'P1'").toDouble(), 3);
    EXPECT_EQ(conta("produtosloteitens"), 0);
}

// The reversal of order 2 marked its flex rows deleted and queued its number for the handhelds;
// billed again at the desk before the exchange ran, its flex is back and the queue row gone. Rows
// of another company's order of the same number, and a deleted row of an order never reversed (or
// whose exchange ran), stay as they are.
TEST_F(FatMultiTest, AReversedOrderBilledAgainBeforeTheExchangeKeepsItsFlex)
{
    // Rows 71 and 72 are the ones to restore, because queue row 81 names their order. Row 74 is
    // marked deleted with no queue row, so billing order 1 must not revive it. Rows 73 and 82
    // repeat the number under company 2 and catch a statement that filters by number alone.
    for (const char* s : {"insert into ivendasflex (idivendasflex, empresa, nvenda, nprod, qtde, valorflex, idvendedor, excluido)"
                          " values (71, 1, '000002', 'P2', 2, 1.5, 4, 1)",
                          "insert into ivendasflex (idivendasflex, empresa, nvenda, nprod, qtde, valorflex, idvendedor, excluido)"
                          " values (72, 1, '000002', 'P2', 1, -0.5, 4, 1)",
                          "insert into ivendasflex (idivendasflex, empresa, nvenda, nprod, excluido) values (73, 2, '000002', 'P2', 1)",
                          "insert into ivendasflex (idivendasflex, empresa, nvenda, nprod, excluido) values (74, 1, '000001', 'P1', 1)",
                          "insert into vendasflexdel (idvendasflexdel, empresa, nvenda) values (81, 1, '000002')",
                          "insert into vendasflexdel (idvendasflexdel, empresa, nvenda) values (82, 2, '000002')"})
        exec(s);
    DM->Transaction().commitRetaining();
    const Escolha e = escolhe(marcadas({1, 2}));
    ASSERT_FALSE(e.recusa);
    fatura(DM->Database, 1, e.pedidos, QDate(2027, 2, 20), QDate(2027, 1, 20));
    DM->Transaction().rollbackRetaining(); // committed on its own
    EXPECT_EQ(linhas_sql("select idivendasflex, excluido from ivendasflex order by idivendasflex"),
              (QStringList{"71|0", "72|0", "73|1", "74|1"}));
    EXPECT_EQ(linhas_sql("select empresa, nvenda from vendasflexdel"), QStringList{"2|000002"});
}

TEST_F(FatMultiTest, ATriggerRefusingTheThirdExitLeavesEveryOrderUnbilled)
{
    // The exception is committed before the trigger that names it is created, and the trigger
    // before the billing that has to fire it.
    db::execute(DM->Database, "create exception e_teste_mov 'movimento recusado'");
    DM->Transaction().commitRetaining();
    // Only order 3 is refused, so by then the billing has already worked through orders 1 and 2
    // and has something to undo.
    db::execute(DM->Database, "create trigger t_teste_mov for prodmov before insert as begin"
                              " if (new.numeropedido = '000003') then exception e_teste_mov; end");
    DM->Transaction().commitRetaining();
    const Escolha e = escolhe(marcadas({1, 2, 3}));
    EXPECT_THROW(fatura(DM->Database, 1, e.pedidos, QDate(2027, 2, 20), QDate(2027, 1, 20)), db::Error);
    // A commit, not a rollback: if the failed billing had left anything pending in this
    // transaction, it would become permanent here and the checks below would see it.
    DM->Transaction().commitRetaining();
    EXPECT_EQ(linhas_sql("select status from vendas order by idvenda"), (QStringList{"a Faturar", "Estornado", "a Faturar"}));
    EXPECT_EQ(conta("contasrec") + conta("prodmov") + conta("iprodmov"), 0);
    EXPECT_EQ(linhas_sql("select parcela, formapagto from fatvendas"), QStringList{"01/02|Boleto"}) << "the plan as it was";
    EXPECT_EQ(db::scalar(DM->Database, "select qtdedisp from produtos where nprod = 'P1'").toDouble(), 5);
}

TEST_F(FatMultiTest, AnOrderBilledMeanwhileStopsTheWholeBilling)
{
    // The rows are read while order 2 is still "Estornado", so the choice accepts it. The update
    // that follows stands for another terminal, and only a fresh read inside fatura can notice it.
    const Escolha e = escolhe(marcadas({1, 2}));
    exec("update vendas set status = 'Faturado' where idvenda = 2");
    DM->Transaction().commitRetaining();
    try {
        fatura(DM->Database, 1, e.pedidos, QDate(2027, 2, 20), QDate(2027, 1, 20));
        // Reached only when fatura does not throw. EXPECT_THROW would not do here, since the
        // message is checked as well.
        ADD_FAILURE();
    } catch (const db::Error& x) {
        EXPECT_EQ(x.message(), "O pedido 000002 já foi faturado em outro terminal.\nNenhum pedido foi faturado.");
    }
    // The "Faturado" of order 2 comes from the update above. Order 1, valid and first in line, has
    // to stay unbilled too.
    EXPECT_EQ(linhas_sql("select status from vendas order by idvenda"), (QStringList{"a Faturar", "Faturado", "a Faturar"}));
    EXPECT_EQ(conta("contasrec") + conta("prodmov"), 0);
}
