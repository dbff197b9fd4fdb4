// The sales order's rules against the real database: numbering with two terminals, the save in
// one unit of work, "Localizar Pedido:" by the ending of the number.

#include "platform/db/Error.h"
#include "platform/db/Unidade.h"
#include "sales/pedidos/pedidos.h"
#include "tests/sales/pedidos/fixture.h"

#include <QDateTime>

using documentos::Decimal;
using namespace pedidos;

namespace {

// The result of le is dereferenced without a check, so pass only text it can parse. Fractions are
// written with a decimal comma, as in "1,5".
Decimal dec(const char* t) { return *Decimal::le(QString::fromLatin1(t)); }

// Gives back an order that is built but not saved: one P3 line of 1,5 × 10,01 = 15,015 and a plan
// laid over it. Date and provisional key are fixed, so two orders made here differ just by client
// name and by the connection that read the product.
Pedido um_pedido(db::Database& base, const ConfigPedido& c, const char* cliente = "MARIA")
{
    Pedido p = novo_pedido(base, 1, c, QDateTime(QDate(2026, 3, 15), QTime(14, 25, 30, 123)), QStringLiteral("1503142530123.A1F0"));
    p.cab[QStringLiteral("NOMECLI")] = QString::fromUtf8(cliente);
    // The product is read through the connection passed in, so a second terminal's order does not
    // touch the first one's. The dereference needs P3 to exist in company 1.
    const Produto prod = *produto_por_nprod(base, 1, QStringLiteral("P3"));
    inclui_produto(p, linha_produto(prod, dec("1,5"), dec("10,01"), {}, {}, {}, QStringLiteral("Varejo"), c),
                   documentos::Juncao::Codigo, std::nullopt, c, {});
    // The plan comes last because it splits the order's total. A test that adds or removes lines
    // afterwards must lay it again, or plan and total no longer agree.
    EXPECT_TRUE(lanca_plano(base, 1, p, QDate(2026, 3, 15)));
    return p;
}

} // namespace

TEST_F(PedidoTest, NewOrderStartsFromTheSettingsAndItsProvisionalKey)
{
    // The key is day, month, hour, minute, second and milliseconds, then a dot and the last four
    // characters of the text given: 15 03 14 25 30 123, then A1F0 out of 12A1F0. The year takes no
    // part.
    EXPECT_EQ(faz_vhash(QDateTime(QDate(2026, 3, 15), QTime(14, 25, 30, 123)), QStringLiteral("12A1F0")), "1503142530123.A1F0");
    // 13 digits of date and time, the dot and four characters make 18, also when the text given is
    // longer.
    EXPECT_EQ(faz_vhash(QDateTime(QDate(2026, 3, 15), QTime(14, 25, 30, 123)), QStringLiteral("00000000")).size(), 18);
    const ConfigPedido c = ConfigPedido::atual();
    const Pedido p = novo_pedido(DM->Database, 1, c, QDateTime(QDate(2026, 3, 15), QTime(9, 5)), QStringLiteral("K"),
                                 QStringLiteral("000010"), QStringLiteral("MARIA"));
    EXPECT_TRUE(p.novo());
    EXPECT_EQ(p.texto("TABELAPRECO"), "Varejo");
    EXPECT_EQ(p.texto("TABELAPRECOS"), "Normal");
    EXPECT_EQ(p.texto("HORAVENDA"), "09:05");
    EXPECT_EQ(p.texto("STATUS"), "a Faturar");
    EXPECT_EQ(p.texto("NF_FORMAPAGTO"), "1 - Pagamento à vista");
    EXPECT_EQ(p.texto("IDCLIENTE"), "000010");
    EXPECT_EQ(p.texto("FORMAPAGTO"), "") << "the client has no payment kind of its own";
    // The number stays empty until grava_pedido assigns one; the provisional key does not stand in
    // for it.
    EXPECT_EQ(p.nvenda(), "");
}

// Follows one order through its life: first save, reading back on another connection, editing, and
// a save refused because its status changed meanwhile. Each stage works on the rows the one before
// it left, so their order matters.
TEST_F(PedidoTest, SaveWritesTheWholeOrderAndReadsBackExactly)
{
    const ConfigPedido c = ConfigPedido::atual();
    Pedido p = um_pedido(DM->Database, c);
    documentos::Linha s;
    s.codigo = QStringLiteral("S1");
    s.descricao = QStringLiteral("INSTALACAO");
    s.qtde = dec("2");
    s.valor = dec("50");
    s.total = dec("100");
    inclui_servico(p, s);
    documentos::adiciona_lote(p.lotes, QStringLiteral("P3"), QStringLiteral("L1"), dec("1,5"));
    // The plan from um_pedido covered 15,015 only. With the service of 100 added it must be laid
    // again, and the single instalment checked below shows that the new plan replaces the old one
    // instead of adding to it.
    ASSERT_TRUE(lanca_plano(DM->Database, 1, p, QDate(2026, 3, 15)));
    EXPECT_EQ(p.totais.total, dec("115,015"));
    ASSERT_EQ(p.plano.size(), 1u);
    EXPECT_EQ(p.plano[0].valor, money::Centavos(11502)); // the plan splits the total rounded to cents
    EXPECT_TRUE(confere_pedido(DM->Database, 1, p).empty());

    // Besides writing the rows, the save fills in the order in memory: its number and the id of
    // each line, which a later save of the same object relies on.
    grava_pedido(DM->Database, 1, p);
    EXPECT_EQ(p.nvenda(), "000001");
    EXPECT_TRUE(p.produtos[0].id.isValid());
    auto outro = segundoTerminal(); // committed: another terminal sees it all
    const Pedido lido = le_pedido(*outro, p.idvenda);
    EXPECT_EQ(lido.produtos.size(), 1u);
    EXPECT_EQ(lido.produtos[0].total, dec("15,015")); // 1.5 × 10.01 kept, not rounded
    EXPECT_EQ(lido.servicos[0].total, dec("100"));
    EXPECT_EQ(lido.totais.total, dec("115,015"));
    EXPECT_EQ(lido.plano[0].parcela, "01/01");
    ASSERT_EQ(lido.lotes.size(), 1u);
    EXPECT_EQ(lido.lotes[0].lote, "L1");
    // The lines are tied to the order by number and company, so the number assigned during the
    // save has to reach them and the service rows too.
    EXPECT_EQ(db::scalar(*outro, QStringLiteral("select count(*) from ivendas where nvenda = '000001' and empresa = 1")).toInt(), 1);
    EXPECT_EQ(db::scalar(*outro, QStringLiteral("select nvenda from ivendas2")).toString(), "000001");

    // editing: a line removed, another added, the plan rewritten
    Pedido e = le_pedido(DM->Database, p.idvenda);
    retira_produto(e, 0, dec("10"));
    inclui_produto(e, linha_produto(*produto_por_nprod(DM->Database, 1, QStringLiteral("P1")), dec("1"), dec("10"), {}, {}, {},
                                    QStringLiteral("Varejo"), c),
                   documentos::Juncao::Codigo, std::nullopt, c, {});
    // The plan is adjusted by hand here instead of laid again: the service of 100 plus the new
    // line of 10 gives 110, or 11000 cents. Its one row must be rewritten, not doubled, which the
    // count of fatvendas checks.
    e.plano[0].valor = e.totais.total.centavos();
    grava_pedido(DM->Database, 1, e);
    const Pedido de_novo = le_pedido(*outro, p.idvenda);
    ASSERT_EQ(de_novo.produtos.size(), 1u);
    EXPECT_EQ(de_novo.produtos[0].codigo, "P1");
    EXPECT_EQ(de_novo.nvenda(), "000001");
    EXPECT_EQ(conta(QStringLiteral("fatvendas"), outro.get()), 1);
    EXPECT_EQ(de_novo.plano[0].valor, money::Centavos(11000));

    // billed by another terminal while it was open here: the save refuses to write over it
    Pedido aberto = le_pedido(DM->Database, p.idvenda);
    db::execute(*outro, QStringLiteral("update vendas set status = 'Faturado' where idvenda = :id"), {{"id", p.idvenda}});
    // Without this commit the new status would stay private to the other terminal's transaction
    // and the save below could not see it.
    outro->transaction().commitRetaining();
    retira_produto(aberto, 0, dec("10"));
    // Keeps the plan in step with the total after the line was removed, so the changed status is
    // the one thing that stands in the way of the save.
    ASSERT_TRUE(lanca_plano(DM->Database, 1, aberto, QDate(2026, 3, 15)));
    try {
        grava_pedido(DM->Database, 1, aberto);
        ADD_FAILURE() << "an order no longer open was written over";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.message(), "É permitido somente editar um pedido com o status de \"a Faturar\"");
    }
    // The line was removed only from the order in memory; the refused save must leave its row in
    // the table.
    EXPECT_EQ(conta(QStringLiteral("ivendas where nvenda = '000001'")), 1);
}

// The sale price a line keeps is its price in the order's table; a table no setting names gives
// none, which is stored empty rather than as a price of 0.
TEST_F(PedidoTest, ALineOfATableNoSettingNamesKeepsNoSalePrice)
{
    const ConfigPedido c = ConfigPedido::atual();
    Pedido p = um_pedido(DM->Database, c);
    // The line is charged at 7 on purpose, a price different from P2's 18 in the table Atacado.
    // The value stored in precovenda then shows that it comes from the price table and not from
    // the price charged.
    const auto linha = [&](const char* nprod, const char* tabela) {
        inclui_produto(p, linha_produto(*produto_por_nprod(DM->Database, 1, QString::fromLatin1(nprod)), dec("1"), dec("7"), {}, {},
                                        {}, QString::fromLatin1(tabela), c),
                       documentos::Juncao::Codigo, std::nullopt, c, {});
    };
    linha("P1", "Promocional");
    linha("P2", "Atacado");
    ASSERT_TRUE(lanca_plano(DM->Database, 1, p, QDate(2026, 3, 15)));
    grava_pedido(DM->Database, 1, p);
    const auto preco = [&](const char* nprod) {
        // The query filters by product alone, which is enough because this order has one line for
        // each product. The value is returned as read, so that null can be told from 0.
        return db::scalar(DM->Database, QStringLiteral("select precovenda from ivendas where nprod = :n"), {{"n", QString::fromLatin1(nprod)}});
    };
    EXPECT_TRUE(preco("P1").isNull());
    EXPECT_EQ(preco("P2").toDouble(), 18);

    // read back and saved again, the empty price stays empty
    Pedido lido = le_pedido(DM->Database, p.idvenda);
    ASSERT_EQ(lido.produtos.size(), 3u);
    // Index 1 is P1, since um_pedido put P3 first. Were null read back as 0, the second save would
    // store a price of 0.
    EXPECT_FALSE(lido.produtos[1].precovenda.has_value());
    grava_pedido(DM->Database, 1, lido);
    EXPECT_TRUE(preco("P1").isNull());
}

// Numbers are highest + 1 over the orders without OPERADOR; the unique key makes the terminal
// that counted the same highest number as another one still saving take the next.
TEST_F(PedidoTest, TwoTerminalsSavingAtOnceGetDifferentNumbers)
{
    // The number 50 is a decoy: if orders with OPERADOR counted, the first save below would get
    // 000051 instead of 000001.
    exec("insert into vendas (idvenda, empresa, nvenda, operador, status) values (900, 1, '000050', 'CAIXA1', 'Faturado')");
    // Committed so that the second terminal sees this row as well.
    DM->Transaction().commitRetaining();
    const ConfigPedido c = ConfigPedido::atual();
    auto b = segundoTerminal();
    Pedido pa = um_pedido(DM->Database, c, "ANA");
    Pedido pb = um_pedido(*b, c, "BETO");
    {
        db::Unidade a(DM->Database); // terminal A is still saving: its number is not committed yet
        grava_pedido(DM->Database, 1, pa);
        EXPECT_EQ(pa.nvenda(), "000001") << "front-of-store orders (with OPERADOR) do not count";
        // Terminal B cannot see A's uncommitted 000001, so it counts to the same number, meets the
        // unique key and moves on to 000002. Both terminals run in one thread and A concludes only
        // after this call, so B's save must not wait for A to finish.
        grava_pedido(*b, 1, pb);
        EXPECT_EQ(pb.nvenda(), "000002");
        a.conclui();
    }
    Pedido pc = um_pedido(*b, c, "CARLA");
    // Both earlier orders are committed by now, so this is the plain case: highest 2, next 3.
    grava_pedido(*b, 1, pc);
    EXPECT_EQ(pc.nvenda(), "000003");
    db::Query q(DM->Database, QStringLiteral("select nomecli, nvenda from vendas where operador is null order by nvenda"));
    q.open();
    QStringList r;
    for (; !q.eof(); q.next())
        r << q.value(0).toString() + u' ' + q.value(1).toString();
    EXPECT_EQ(r, (QStringList{"ANA 000001", "BETO 000002", "CARLA 000003"}));
    EXPECT_EQ(conta(QStringLiteral("ivendas where nvenda = '000002'")), 1) << "each order's lines carry its own number";
}

// Breaks a save halfway, inside the database, and checks both sides of the promise: no row stays
// in the tables, and the order in memory is still a new one that can be saved again.
TEST_F(PedidoTest, AFailedSaveLeavesNothingAndTheOrderAsItWas)
{
    exec("create exception falha_teste 'falha no meio da gravação'");
    DM->Transaction().commitRetaining();
    // Raises on the first plan row, so the order needs at least one instalment for the save to
    // fail. It is committed before the save so that undoing the save does not take the trigger
    // away with it.
    exec("create trigger fatvendas_falha for fatvendas before insert as begin exception falha_teste; end");
    DM->Transaction().commitRetaining();
    const ConfigPedido c = ConfigPedido::atual();
    Pedido p = um_pedido(DM->Database, c);
    lanca_plano(DM->Database, 1, p, QDate(2026, 3, 15));
    const Pedido antes = p;
    try {
        grava_pedido(DM->Database, 1, p);
        ADD_FAILURE() << "the save should fail";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.message().contains("falha no meio da gravação")) << e.message().toStdString();
    }
    // Number and line ids must go back to empty. An order that kept them would pass for a saved
    // one although its rows are gone.
    EXPECT_TRUE(p.novo());
    EXPECT_EQ(p.nvenda(), "");
    EXPECT_FALSE(p.produtos[0].id.isValid());
    EXPECT_EQ(p.produtos.size(), antes.produtos.size());
    for (const char* t : {"vendas", "ivendas", "ivendas2", "fatvendas", "ivendaslote"})
        EXPECT_EQ(conta(QString::fromLatin1(t)), 0) << t;
    // Rows left pending in the open transaction would be made permanent by this commit, which is
    // why the count is taken once more after it.
    DM->Transaction().commitRetaining(); // a later commit of another screen keeps nothing of it either
    EXPECT_EQ(conta(QStringLiteral("vendas")), 0);
}

TEST_F(PedidoTest, LocalizarChoosesOneOrderByTheEndingOfItsNumber)
{
    for (const char* s : {"insert into vendas (idvenda, empresa, nvenda, nomecli, status) values (57, 1, '000057', 'A', 'a Faturar')",
                          "insert into vendas (idvenda, empresa, nvenda, nomecli, status) values (157, 1, '000157', 'B', 'a Faturar')",
                          "insert into vendas (idvenda, empresa, nvenda, nomecli, status) values (257, 2, '000257', 'C', 'a Faturar')",
                          "insert into ivendas (idivenda, empresa, nvenda, nprod, qtde) values (901, 1, '000057', 'P1', 1)",
                          "insert into ivendas (idivenda, empresa, nvenda, nprod, qtde) values (902, 1, '000157', 'P2', 2)",
                          "insert into fatvendas (idfatvendas, empresa, nvenda, parcela, valor) values (901, 1, '000157', '01/01', 40)"})
        exec(s);
    // A null nvenda means that no order is expected; the name, products and instalments of such a
    // case are not looked at.
    struct Caso { const char* texto; const char* nvenda; const char* nome; std::vector<const char*> produtos; size_t parcelas; };
    const Caso casos[] = {
        {"57", "000057", "A", {"P1"}, 0},   // leading zeros left out; 000157 ends with 57 too
        {"157", "000157", "B", {"P2"}, 1},  // header, lines and plan of the same order
        {"257", nullptr, nullptr, {}, 0},   // another company's
        {"%", nullptr, nullptr, {}, 0},     // typed text is matched literally
        {"5'7", nullptr, nullptr, {}, 0},
        {"0000000000000000000000000057", nullptr, nullptr, {}, 0}, // longer than the column: nothing, no error
    };
    for (const Caso& c : casos) {
        const auto p = localiza_pedido(DM->Database, 1, QString::fromLatin1(c.texto));
        // Found and expected must agree before p is dereferenced. The size check further down
        // protects the indexing in the same way.
        ASSERT_EQ(bool(p), c.nvenda != nullptr) << c.texto;
        if (!p)
            continue;
        EXPECT_EQ(p->nvenda(), c.nvenda);
        EXPECT_EQ(p->texto("NOMECLI"), c.nome);
        ASSERT_EQ(p->produtos.size(), c.produtos.size());
        for (size_t i = 0; i < c.produtos.size(); ++i)
            EXPECT_EQ(p->produtos[i].codigo, c.produtos[i]);
        EXPECT_EQ(p->plano.size(), c.parcelas);
    }
    const ConfigPedido cfg = ConfigPedido::atual();
    Pedido n = um_pedido(DM->Database, cfg);
    grava_pedido(DM->Database, 1, n);
    // The highest number in company 1 is 000157, so the next is 000158. Counting company 2's
    // 000257 would have given 000258.
    EXPECT_EQ(n.nvenda(), "000158");
}

TEST_F(PedidoTest, ChecksBeforeSaving)
{
    const ConfigPedido c = ConfigPedido::atual();
    exec("insert into clientes (idcliente, empresa, cod, razao, bloqueado, motivobloqueio) values (1002, 1, '000020', 'JOAO',"
         " 'Bloqueado', 'cheque devolvido')");
    Pedido p = um_pedido(DM->Database, c);
    // Holds p by reference, so each call checks the order as it stands at that moment. The steps
    // below build on one another: each changes one thing and expects the single message that
    // follows from it.
    auto textos = [&] {
        QStringList r;
        for (const Recusa& x : confere_pedido(DM->Database, 1, p))
            r << x.texto;
        return r;
    };
    p.cab[QStringLiteral("IDCLIENTE")] = QStringLiteral("000020");
    p.plano.clear();
    EXPECT_EQ(textos(), QStringList{"Motivo: cheque devolvido"}) << "a blocked client stops the save first, even with no plan";
    // With the blocked client out of the way the next check speaks: the plan is still empty while
    // the total is 15,015.
    p.cab[QStringLiteral("IDCLIENTE")] = QStringLiteral("000010");
    EXPECT_EQ(textos(), QStringList{"O total do parcelamento não confere com o total do pedido. Verifique!"});
    p.plano.push_back({QStringLiteral("01/01"), QStringLiteral("Dinheiro"), QDate(2026, 3, 15), money::Centavos(1502)});
    EXPECT_TRUE(textos().isEmpty()) << "15.015 is 15,02 in cents";
    // Client code and plan are in order at this point, so the missing name is the sole cause of
    // the message.
    p.cab[QStringLiteral("NOMECLI")] = QString();
    EXPECT_EQ(textos(), QStringList{"Campo cliente de preenchimento obrigatório!"});
    // An order with no lines has a total of 0 and an empty plan, which agree with each other. With
    // the name filled in, what remains is a question the user may answer with yes, marked by
    // pergunta, and not a refusal.
    Pedido z = novo_pedido(DM->Database, 1, c, QDateTime::currentDateTime(), QStringLiteral("K"));
    z.cab[QStringLiteral("NOMECLI")] = QStringLiteral("MARIA");
    const auto r = confere_pedido(DM->Database, 1, z);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_TRUE(r[0].pergunta);
    EXPECT_EQ(r[0].texto, "O total do pedido está com valor R$ 0,00 ZERO.\rDeseja prosseguir?");
}
