// The order desk's rules against the real database: the search with its filters bound, the
// footer's sums, delete, reopen and the remarks, each one unit of work.

#include "platform/db/Error.h"
#include "sales/lista/lista_vendas.h"
#include "sales/pedidos/faturamento.h"
#include "stock/seriais/seriais.h"
#include "tests/sales/pedidos/fixture.h"

using namespace vendaslista;

namespace {

// Searches company 1 with a fixed order by number, so a case compares as a plain list whatever
// order the rows were inserted in.
QStringList lv_numeros(const Pesquisa& p)
{
    QStringList r;
    for (const QVariantMap& l : vendaslista::pedidos(DM->Database, p, 1, QStringLiteral(" order by nvenda")))
        r << l.value(QStringLiteral("NVENDA")).toString();
    return r;
}

} // namespace

class ListaVendasTest : public PedidoTest
{
protected:
    // Inserts an order head alone, without lines or plan, and does not commit. A test that rolls
    // back, or expects a refusal to leave the rows in place, has to commit first.
    void venda(int id, const char* nvenda, const QDate& data, const char* status, int vendedor, const char* cliente, double total,
               int empresa = 1)
    {
        db::execute(DM->Database,
                    QStringLiteral("insert into vendas (idvenda, empresa, nvenda, datavenda, status, idvendedor, nomecli, totalvenda,"
                                   " idcliente) values (:id, :e, :n, :d, :s, :v, :c, :t, '000010')"),
                    {{"id", id}, {"e", empresa}, {"n", QString::fromUtf8(nvenda)}, {"d", data}, {"s", QString::fromUtf8(status)},
                     {"v", vendedor}, {"c", QString::fromUtf8(cliente)}, {"t", total}});
    }
};

TEST_F(ListaVendasTest, SearchFiltersAreBoundAndMatchAsTheDeskSays)
{
    // The apostrophe would break a query built by joining text, and 10.005 tests the rounding of
    // the footer's sum.
    venda(1, "000045", QDate(2027, 1, 10), "a Faturar", 7, "JOAO D'AVILA", 10.005);
    // This name holds a real % and a real _. The two below are decoys: if the search text were
    // taken as a pattern, "100%" would also find MARIA 1000 and "_x" would also find PEDRO AXE.
    venda(2, "001245", QDate(2027, 1, 12), "Faturado", 8, "ANA 100% _X", 20);
    venda(3, "000450", QDate(2027, 1, 15), "Estornado", 7, "MARIA 1000", 30);
    venda(4, "000046", QDate(2027, 1, 9), "a Faturar", 7, "PEDRO AXE", 40);
    // Company 2's order shares the date, customer and ending of order 1, so it would turn up in
    // several cases if the company filter were lost.
    venda(5, "000145", QDate(2027, 1, 10), "a Faturar", 7, "JOAO D'AVILA", 50, 2);
    const auto per = [](QDate a, QDate b) {
        Pesquisa p;
        p.inicio = a;
        p.fim = b;
        return p;
    };
    const auto com = [](auto f) {
        Pesquisa p;
        f(p);
        return p;
    };
    // Both ends of the period count: 10 to 12 January finds the orders of the 10th and the 12th.
    // An end date without a start filters nothing. The number is trimmed and matched by its
    // ending, so " 45 " leaves out 000450, and "%5" finds nothing because the percent sign is
    // literal. The customer matches anywhere in the name, in either case.
    const std::vector<std::pair<Pesquisa, QStringList>> casos{
        {{}, {"000045", "000046", "000450", "001245"}},
        {per(QDate(2027, 1, 10), QDate(2027, 1, 12)), {"000045", "001245"}},
        {per({}, QDate(2027, 1, 9)), {"000045", "000046", "000450", "001245"}},
        {com([](Pesquisa& p) { p.numero = QStringLiteral(" 45 "); }), {"000045", "001245"}},
        {com([](Pesquisa& p) { p.numero = QStringLiteral("%5"); }), {}},
        {com([](Pesquisa& p) { p.cliente = QStringLiteral("d'av"); }), {"000045"}},
        {com([](Pesquisa& p) { p.cliente = QStringLiteral("100%"); }), {"001245"}},
        {com([](Pesquisa& p) { p.cliente = QStringLiteral("_x"); }), {"001245"}},
        {com([](Pesquisa& p) { p.status = aFaturar; }), {"000045", "000046"}},
        {com([](Pesquisa& p) { p.status = faturado; }), {"001245"}},
        {com([](Pesquisa& p) { p.status = estornado; }), {"000450"}},
        {com([](Pesquisa& p) { p.idvendedor = 8; }), {"001245"}},
    };
    // The index in the message is the position in the table above, counted from 0.
    for (size_t i = 0; i < casos.size(); ++i)
        EXPECT_EQ(lv_numeros(casos[i].first), casos[i].second) << "case " << i;
    // with a number's ending the rows are sorted rather than read along an index: same order
    Pesquisa n;
    n.numero = QStringLiteral("45");
    QStringList desc;
    // ordem receives the search as well as the column, because the clause depends on which filter
    // is in use. The last argument true means descending.
    for (const QVariantMap& l : vendaslista::pedidos(DM->Database, n, 1, ordem(n, QStringLiteral("NVENDA"), true)))
        desc << l.value(QStringLiteral("NVENDA")).toString();
    EXPECT_EQ(desc, (QStringList{"001245", "000045"}));
    // By total ascending the 10.005 of 000045 comes before the 20 of 001245.
    EXPECT_EQ(vendaslista::pedidos(DM->Database, n, 1, ordem(n, QStringLiteral("TOTALVENDA"), false)).at(0).value("NVENDA").toString(),
              "000045");
    const std::vector<QVariantMap> todas = vendaslista::pedidos(DM->Database, {}, 1, {});
    const Totais t = totais(todas);
    // 10.005 + 40 gives 5001 cents with the half cent rounded up. The 50 of company 2 is not part
    // of it.
    EXPECT_EQ(t.aFaturar.valor(), 5001);
    EXPECT_EQ(t.faturado.valor(), 2000);
    EXPECT_EQ(t.estornado.valor(), 3000);
}

// An order "a Faturar" with lines, plan, batches and flex rows; another "Estornado".
TEST_F(ListaVendasTest, DeleteRemovesTheOrderAndQueuesFlexOnlyForUnbilled)
{
    venda(1, "000001", QDate(2027, 1, 10), "a Faturar", 7, "A", 10);
    venda(2, "000002", QDate(2027, 1, 10), "Estornado", 7, "B", 10);
    // The same number under another company. The tables below tie their rows to an order by
    // company and number, so a delete by number alone would reach too far.
    venda(3, "000001", QDate(2027, 1, 10), "Faturado", 7, "CAIXA", 10, 2);
    // Both orders get one row in each of the five tables, which lets the checks tell what depends
    // on the status from what does not.
    for (const char* n : {"000001", "000002"}) {
        for (const char* s : {"insert into ivendas (idivenda, empresa, nvenda, nprod, qtde) values (gen_id(gen_ivendas_id, 1), 1, :n, 'P1', 1)",
                              "insert into ivendas2 (idivendas2, empresa, nvenda, nserv, qtde) values (gen_id(gen_ivendas2_id, 1), 1, :n, 'S1', 1)",
                              "insert into fatvendas (idfatvendas, empresa, nvenda, parcela) values (gen_id(gen_fatvendas_id, 1), 1, :n, '01/01')",
                              "insert into ivendaslote (idivendaslote, empresa, nvenda, nprod, nlote, qtde) values (gen_id(gen_ivendaslote_id, 1), 1, :n, 'P1', 'L1', 1)",
                              "insert into ivendasflex (idivendasflex, empresa, nvenda, nprod, excluido) values (gen_id(gen_ivendasflex_id, 1), 1, :n, 'P1', 0)"})
            db::execute(DM->Database, QString::fromUtf8(s), {{"n", QString::fromLatin1(n)}});
    }
    // Without this commit the rollback after the deletes could take the test data away too, and
    // the empty tables would prove nothing.
    DM->Transaction().commitRetaining();
    // This rule looks only at the status it is given: billed is refused with a reason, and "a
    // Faturar" gives no refusal.
    EXPECT_EQ(recusa_exclusao(faturado).value_or(QString()),
              "Não é possivel excluir um pedido faturado. Para conseguir excluir estorne o pedido.");
    EXPECT_FALSE(recusa_exclusao(aFaturar));
    EXPECT_EQ(pergunta_exclusao("000001"), "Deseja excluir o registro selecionado?\nNº do Pedido: 000001");

    // The last argument is the status the list showed. It has to agree with the stored one, or the
    // delete is refused, as the next test shows.
    exclui_pedido(DM->Database, 1, 1, aFaturar);
    exclui_pedido(DM->Database, 1, 2, estornado);
    DM->Transaction().rollbackRetaining(); // each delete committed on its own
    EXPECT_EQ(linhas_sql("select idvenda from vendas"), QStringList{"3"}) << "the other company's order of the same number stays";
    for (const char* t : {"ivendas", "ivendas2", "fatvendas", "ivendaslote"})
        EXPECT_EQ(conta(QString::fromLatin1(t)), 0) << t;
    // Flex rows outlive the order. Those of the unbilled order are marked deleted and its number
    // is queued, while those of the reversed order keep 0 and queue nothing.
    EXPECT_EQ(linhas_sql("select nvenda, excluido from ivendasflex order by nvenda"), (QStringList{"000001|1", "000002|0"}));
    EXPECT_EQ(linhas_sql("select empresa, nvenda from vendasflexdel"), QStringList{"1|000001"});
}

TEST_F(ListaVendasTest, ChangesReadTheOrderAgainAndRefuseWhatChangedMeanwhile)
{
    venda(1, "000001", QDate(2027, 1, 10), "Faturado", 7, "A", 10);
    venda(2, "000002", QDate(2027, 1, 10), "a Faturar", 7, "B", 10);
    // Committed so that a refused change which rolls back cannot remove the two orders counted at
    // the end.
    DM->Transaction().commitRetaining();
    // the list showed "a Faturar"; another terminal billed it since
    try {
        // The caller says "a Faturar" but the stored status is "Faturado". The delete compares the
        // two and names the status it found.
        exclui_pedido(DM->Database, 1, 1, aFaturar);
        ADD_FAILURE() << "deleted a billed order";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.message(), "O pedido 000001 mudou para o status \"Faturado\" em outro terminal.\nNada foi excluído.");
    }
    try {
        // No expected status is passed here: a reopen only makes sense for a billed order, so any
        // other stored status is refused.
        reabre_pedido(DM->Database, 1, 2);
        ADD_FAILURE() << "reopened an unbilled order";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.message(), "O pedido 000002 mudou para o status \"a Faturar\" em outro terminal.\nNada foi reaberto.");
    }
    try {
        // No order has id 99. A missing order raises an error of its own and does not pass for a
        // successful delete.
        exclui_pedido(DM->Database, 1, 99, aFaturar);
        ADD_FAILURE();
    } catch (const db::Error& e) {
        EXPECT_EQ(e.message(), "Registro não localizado!");
    }
    // None of the three refusals removed anything.
    EXPECT_EQ(conta("vendas"), 2);

    // The text is 250 characters long and what is stored measures kTamanhoObs. The rollback that
    // follows shows that altera_obs commits by itself.
    altera_obs(DM->Database, 2, QString(250, u'x'));
    DM->Transaction().rollbackRetaining();
    EXPECT_EQ(db::scalar(DM->Database, "select char_length(obs) from vendas where idvenda = 2").toInt(), kTamanhoObs);
}

// A billed order with a batch and serial numbers, reopened and billed again: the reopen frees
// the serials and takes back the batch exit, so the second billing leaves the stock, the batch
// and the serials as the first did.
class ReaberturaTest : public PedidoTest
{
protected:
    // Adds what billing on credit with batches and serials needs on top of the base data: the
    // account tied to group 100, the credit group 102, batch L1 with 10 units, and serial control
    // on P2.
    void SetUp() override
    {
        PedidoTest::SetUp();
        for (const char* s : {"insert into contas (idconta, nome, empresa) values (2, 'CAIXA', 1)", "update grupofin set conta = 2 where idgrupo = 100",
                              "insert into grupofin (idgrupo, tipo, empresa, descricao, tipo2) values (102, 'ES', 1, 'Crediário', 'Crediário (a Prazo)')",
                              "insert into produtoslote (idprodutoslote, empresa, numerolote, nomelote, qtdedisp) values (1, 1, 'L1', 'LOTE 1', 10)",
                              "update produtos set controlaserial = 'Sim' where nprod = 'P2'"})
            exec(s);
        // Three serials for a sale of two, so one stays free and shows that billing and reopening
        // touch no serial but those sold.
        for (const char* s : {"SN-1", "SN-2", "SN-3"})
            db::execute(DM->Database,
                        QStringLiteral("insert into produtosserial (idprodutosserial, codigo, serial, empresa, status)"
                                       " values (gen_id(gen_produtosserial_id, 1), 'P2', :s, 1, 'Disponível')"),
                        {{"s", QString::fromLatin1(s)}});
        DM->Transaction().commitRetaining();
    }
    // Puts together an order with 3 of P4 from batch L1, 2 of P2 and a plan of two instalments in
    // the given payment form. It is not billed yet: that is the work of bill.
    pedidos::Pedido pedido_faturado(const char* forma)
    {
        using documentos::Decimal;
        const pedidos::ConfigPedido c = pedidos::ConfigPedido::atual();
        pedidos::Pedido p = pedidos::novo_pedido(DM->Database, 1, c, QDateTime(QDate(2027, 1, 10), QTime(10, 0)),
                                                 QStringLiteral("1001100000000.A1F0"), QStringLiteral("000010"), QStringLiteral("MARIA"));
        // Set before the call to fatura_pedido. The order read back for the second billing gets
        // the same treatment.
        p.cab[QStringLiteral("STATUS")] = QStringLiteral("Faturado");
        for (const auto& [cod, q] : {std::pair{"P4", 3}, std::pair{"P2", 2}}) {
            // The result is dereferenced unchecked, so both product codes must exist in the base
            // data.
            const auto prod = *pedidos::produto_por_nprod(DM->Database, 1, QString::fromLatin1(cod));
            pedidos::inclui_produto(p, pedidos::linha_produto(prod, Decimal(q), prod.precos[0], {}, {}, {}, QStringLiteral("Varejo"), c),
                                    documentos::Juncao::Codigo, std::nullopt, c, {});
        }
        // The batch quantity equals the 3 units of the P4 line, so product and batch go down by
        // the same amount.
        documentos::adiciona_lote(p.lotes, QStringLiteral("P4"), QStringLiteral("L1"), Decimal(3));
        // Whole cents, halved by integer division. The second instalment takes the rest, so the
        // plan always adds up: 1001 cents would split into 500 and 501.
        const money::Centavos total = p.totais.total.centavos(), metade(total.valor() / 2);
        p.plano.push_back({QStringLiteral("01/02"), QString::fromUtf8(forma), QDate(2027, 2, 10), metade});
        p.plano.push_back({QStringLiteral("02/02"), QString::fromUtf8(forma), QDate(2027, 3, 10), total - metade});
        return p;
    }
    // The clock is fixed at the moment the order was made, so the billing does not depend on the
    // day the test runs.
    pedidos::SessaoVenda sessao()
    {
        pedidos::SessaoVenda s;
        s.login = QStringLiteral("ANA");
        s.lote = true;
        s.agora = QDateTime(QDate(2027, 1, 10), QTime(10, 0));
        return s;
    }
    // The order must be billed first, since baixa_serial needs the movement that fatura_pedido
    // returns. The commit comes last and covers the serials too. A failed ASSERT_EQ returns from
    // this function only, before the commit, and the calling test goes on.
    void bill(pedidos::Pedido& p)
    {
        const MovimentoGravado g = pedidos::fatura_pedido(DM->Database, 1, p, sessao());
        // Two serials for the two units of P2. SN-2 is skipped on purpose.
        for (const char* s : {"SN-1", "SN-3"})
            ASSERT_EQ(baixa_serial(DM->Database, g, QStringLiteral("P2"), QString::fromLatin1(s)), BaixaSerial::Baixado);
        DM->Transaction().commitRetaining();
    }
    // Puts product stock, batch stock and serial status into one list of text, each part sorted,
    // so that two moments can be compared with a single equality.
    QStringList estado()
    {
        return linhas_sql("select nprod || ':' || cast(qtdedisp as integer) from produtos where nprod in ('P2', 'P4') order by nprod")
               + linhas_sql("select 'lote:' || cast(qtdedisp as integer) from produtoslote where idprodutoslote = 1")
               + linhas_sql("select serial || ':' || status from produtosserial order by serial");
    }
};

TEST_F(ReaberturaTest, ReopenThenBillAgainLeavesStockBatchAndSerialsAsTheFirstBilling)
{
    pedidos::Pedido p = pedido_faturado("Crediário");
    bill(p);
    // Kept for the last check, where the second billing has to arrive at exactly this state.
    const QStringList depois = estado();
    // P2 goes from 10 to 8, P4 from 100 to 97 and the batch from 10 to 7. The two serials sold
    // become unavailable.
    ASSERT_EQ(depois, (QStringList{"P2:8", "P4:97", "lote:7", "SN-1:Indisponível", "SN-2:Disponível", "SN-3:Indisponível"}));
    // The later check that crediario is empty would mean nothing if billing had written no row
    // there.
    ASSERT_GT(conta("crediario"), 0);
    EXPECT_FALSE(recusa_reabertura(DM->Database, p.idvenda, faturado));
    // The empty Recusa stands in when there is no refusal, so the comparison fails with a readable
    // text and does not read an empty optional.
    EXPECT_EQ(recusa_reabertura(DM->Database, p.idvenda, aFaturar).value_or(reparcelamentos::Recusa(QString())).message(),
              "Não é possivel reabrir um pedido que ainda não foi faturado.");

    reabre_pedido(DM->Database, 1, p.idvenda);
    DM->Transaction().rollbackRetaining();
    // Everything is back at the starting figures, and the reopen was committed by itself, since
    // the rollback before this changed nothing.
    EXPECT_EQ(estado(), (QStringList{"P2:10", "P4:100", "lote:10", "SN-1:Disponível", "SN-2:Disponível", "SN-3:Disponível"}));
    // All that the billing wrote is gone: receivables, credit rows, the stock exit with its lines
    // and the batch exit.
    EXPECT_EQ(conta("contasrec") + conta("crediario") + conta("prodmov") + conta("iprodmov") + conta("produtosloteitens"), 0);
    EXPECT_EQ(conta("fatvendas"), 2) << "the plan stays";
    EXPECT_EQ(conta("ivendaslote"), 1) << "the order's batches stay";
    EXPECT_EQ(linhas_sql("select status from vendas"), QStringList{"a Faturar"});

    // Read from the database and not reused from p, so the second billing starts from the lines,
    // plan and batches the reopen really left.
    pedidos::Pedido q = pedidos::le_pedido(DM->Database, p.idvenda);
    q.cab[QStringLiteral("STATUS")] = QStringLiteral("Faturado");
    bill(q);
    // Had the reopen failed to give the goods back, the second exit would come on top of the first
    // and P4 would stand at 94, not 97.
    EXPECT_EQ(estado(), depois);
}

TEST_F(ReaberturaTest, AReceivedInstalmentKeepsTheOrderBilled)
{
    pedidos::Pedido p = pedido_faturado("Crediário");
    bill(p);
    // Only the second instalment is received. One is enough to block the reopen, even with the
    // first still open.
    exec("update contasrec set situacao = 'Recebida' where parcela = '02/02'");
    DM->Transaction().commitRetaining();
    EXPECT_EQ(recusa_reabertura(DM->Database, p.idvenda, faturado).value_or(reparcelamentos::Recusa(QString())).message(),
              "Existem lançamentos com status de recebido, para poder editar o pedido será preciso estornar as contas recebidas.");
    // settled on another terminal after the list read it: the reopen under its lock refuses too
    EXPECT_THROW(reabre_pedido(DM->Database, 1, p.idvenda), db::Error);
    // The refused reopen may not remove the open instalment either: both receivables stay and the
    // order remains billed.
    EXPECT_EQ(conta("contasrec"), 2);
    EXPECT_EQ(linhas_sql("select status from vendas"), QStringList{"Faturado"});
}
