// The consignment's rules against the real database: numbering, the remittance and the return
// with their stock movements and reversals, the sold value, the status guards, deletion, and
// terminals working on one consignment at once.

#include "platform/db/Error.h"
#include "platform/db/Unidade.h"
#include "tests/quotes/consignacao/fixture.h"

#include <set>
#include <thread>

using namespace consignacao;
using documentos::Decimal;

// Builds consignments in memory, drives them through the steps and then compares the object and
// the stored rows with expected text. The usual path is grava, remete, devolve on the lines,
// retorna, with estorna_retorno and estorna_remessa walking back in the opposite order. A
// Consignacao carries its header, lines and totals from step to step, while the reversals and
// exclui work from the id alone, so an object held across them has to be read again. Row checks go
// through textos, which joins the columns of a row with a bar and shows a null as nothing, and
// through conta and qtdedisp. Expected numbers such as 000001 and a stock of 100 for P1 rest on
// each test starting from the same data.
TEST_F(ConsigTest, SavingNumbersPerCompanyFromOneAndKeepsAndamento)
{
    // A consignment without lines can be saved and takes a number like the others.
    Consignacao vazia = consig({});
    grava(DM->Database, vazia, sessao());
    EXPECT_EQ(vazia.nconsig(), "000001");
    EXPECT_EQ(vazia.status(), andamento);
    Consignacao outra = consig({linha("P1", "2", "10")});
    grava(DM->Database, outra, sessao());
    EXPECT_EQ(outra.nconsig(), "000002");
    // a second save keeps the number and the lines take their ids
    outra.linhas.push_back(linha("P2", "1", "20"));
    // The line was pushed straight into the vector, which leaves the header totals behind, so they
    // are summed again: 2 × 10 + 1 × 20 = 40.
    somatotal(outra);
    grava(DM->Database, outra, sessao());
    EXPECT_EQ(outra.nconsig(), "000002");
    EXPECT_EQ(textos("select nprod, qtde, valortotal, nconsig, empresa from ivendas_consig order by idivenda_consig"),
              (QStringList{"P1|2|20|000002|1", "P2|1|20|000002|1"}));
    // The gap between the two bars is TOTALVENDA, still null. Nothing entered as sold is kept
    // apart from a sale of 0, and later steps rely on that difference.
    EXPECT_EQ(textos("select nconsig, status, totalprod, totalremessa, totalvenda, totalfat from vendas_consig order by 1"),
              (QStringList{"000001|Andamento|0|0||0", "000002|Andamento|40|40||0"}));
    // another company counts on its own
    Consignacao c2 = consig({});
    // The company is given twice, in the header and in the session.
    c2.cab["EMPRESA"] = 2;
    grava(DM->Database, c2, sessao(2));
    EXPECT_EQ(c2.nconsig(), "000001");
}

TEST_F(ConsigTest, TheZeroTotalQuestionIsAskedWhileNothingIsSold)
{
    Consignacao c = consig({linha("P1", "2", "10")});
    EXPECT_EQ(pergunta_total_zero(c), QString("O total do pedido está com valor R$ 0,00 ZERO.\nDeseja prosseguir?"));
    // The status is set only in memory: devolve looks at the object, so no remittance has to be
    // written for this test.
    c.cab["STATUS"] = remessa;
    // devolve hands back a refusal text or nothing, so a false result means the quantity was
    // accepted.
    ASSERT_FALSE(devolve(c, 0, d("2")));
    EXPECT_TRUE(pergunta_total_zero(c)) << "all returned: 0.00 sold";
    // A new quantity replaces the one entered before. Added to the earlier 2 it would make 3 of 2
    // and be refused; replaced, 1 is returned and 1 × 10 is sold, so the question falls away.
    ASSERT_FALSE(devolve(c, 0, d("1")));
    EXPECT_FALSE(pergunta_total_zero(c));
}

// The sold value per line is VALORTOTAL / QTDE × QTDEVEND in cents; the returned part is the rest.
TEST_F(ConsigTest, SoldAndReturnedPartsOfALine)
{
    // Quantities and prices are typed with a decimal comma, expected values with a point. Second
    // row: 10 × 10 - 10 = 90 for the line, 90 / 10 × 7 = 63.00 sold, 27.00 returned. Fifth row: 2
    // × 0,10 - 0,05 = 0,15, half of it is 0,075 and becomes 0.08 sold, leaving 0.07. Taking the
    // returned part as the rest keeps both parts adding up to the line.
    struct Caso
    {
        const char *qtde, *valor, *descv, *dev;
        const char *vendido, *devolvido;
    } casos[] = {
        {"10", "10", "10", "0", "90.00", "0.00"},  // a line discount is sold with the line
        {"10", "10", "10", "3", "63.00", "27.00"},
        {"10", "10", "0", "10", "0.00", "100.00"}, // all returned
        {"3", "3,33", "0", "1", "6.66", "3.33"},
        {"2", "0,10", "0,05", "1", "0.08", "0.07"}, // halves away from zero, the rest returned
        {"2,5", "4", "0", "0,5", "8.00", "2.00"},
    };
    for (const Caso& k : casos) {
        documentos::Linha l = linha("P1", k.qtde, k.valor, k.descv);
        // poe_devolucao sets the quantity on a bare line without the status and range checks of
        // devolve.
        poe_devolucao(l, d(k.dev));
        EXPECT_EQ(Decimal::de_centavos(valor_vendido(l)).texto(2), QString(k.vendido).replace('.', ',')) << k.qtde << " " << k.dev;
        EXPECT_EQ(Decimal::de_centavos(valor_devolvido(l)).texto(2), QString(k.devolvido).replace('.', ',')) << k.qtde << " " << k.dev;
    }
}

TEST_F(ConsigTest, ReturnedQuantitiesOnlyInRemessaAndWithinWhatWasSent)
{
    // The lines are worth 10 × 10 - 10 = 90 and 2 × 20 = 40, the figures behind the sold totals
    // below.
    Consignacao c = consig({linha("P1", "10", "10", "10"), linha("P2", "2", "20")});
    EXPECT_EQ(devolve(c, 0, d("1")), QString("Não é possível realizar o retorno do item pois o status da consignação não está como RETORNO."));
    EXPECT_EQ(todos_vendidos(c), QString("Não é possível realizar a venda dos itens pois o status da consignação não está como RETORNO."));
    c.cab["STATUS"] = remessa;
    EXPECT_FALSE(c.totalvenda);
    EXPECT_EQ(devolve(c, 0, d("11")), QString("Quantidade a devolver não pode ser maior que quantidade de remessa."));
    EXPECT_EQ(devolve(c, 0, d("-1")), QString("Quantidade a devolver não pode ser menor que zero."));
    EXPECT_FALSE(qtdedev(c.linhas[0])) << "a refused quantity leaves the line";
    EXPECT_FALSE(devolve(c, 0, d("10"))) << "all of it may come back";
    EXPECT_EQ(qtdevend(c.linhas[0])->texto(0), "0");
    EXPECT_EQ(c.totalvenda->texto(2), "0,00") << "an entered line makes the sold total";
    // Going from 10 returned to none brings the sold total to 90,00, not 130,00: P2 has no
    // returned quantity entered yet, so its 40,00 is left out.
    EXPECT_FALSE(devolve(c, 0, std::nullopt)) << "empty is 0";
    EXPECT_EQ(c.totalvenda->texto(2), "90,00");
    ASSERT_FALSE(todos_vendidos(c));
    EXPECT_EQ(c.totalvenda->texto(2), "130,00");
    // the save refuses a quantity that reached the value some other way
    poe_devolucao(c.linhas[1], d("-1"));
    // The text starts with the line's position, counted from 1, and its product code, so the user
    // can find the line.
    EXPECT_EQ(valida_consignacao(DM->Database, 1, c), "Produto 2 (P2): Quantidade a devolver não pode ser menor que zero.");

    // the sold quantity is what was lent less what came back, whatever quantity or total the line
    // and the header carry
    Consignacao v = consig({linha("P1", "5", "10")});
    remete(DM->Database, v, sessao());
    ASSERT_FALSE(devolve(v, 0, d("2")));
    // Both figures are planted wrong on purpose. retorna works them out anew, 5 - 2 = 3 sold and 3
    // × 10 = 30, and puts the corrected total back into the object too.
    v.linhas[0].qtdevend = d("-3");
    v.totalvenda = d("-30");
    retorna(DM->Database, v, sessao());
    EXPECT_EQ(textos("select qtdedev, qtdevend from ivendas_consig"), QStringList{"2|3"});
    EXPECT_EQ(textos("select totalvenda from vendas_consig"), QStringList{"30"});
    EXPECT_EQ(v.totalvenda->texto(2), "30,00");
}

// Remit 10, return 3, reverse the return, reverse the remittance: the stock on hand at each step;
// and deleting a returned consignment puts stock back as it was.
TEST_F(ConsigTest, StockRoundTrip)
{
    Consignacao c = consig({linha("P1", "10", "10", "10"), linha("P3", "4", "5")});
    remete(DM->Database, c, sessao());
    EXPECT_EQ(c.status(), remessa);
    EXPECT_EQ(qtdedisp("P1"), 90);
    EXPECT_EQ(qtdedisp("P3"), 0) << "a product not counted in stock does not move";
    // QTDEITENS counts lines, not units: 2 lines for 14 units. TOTALITENS is their value after
    // discount, 90 + 20 = 110.
    EXPECT_EQ(textos(QStringLiteral("select tipo, historico, numeropedido, qtdeitens, totalitens, responsavel, data, idconsig from prodmov")),
              QStringList{"Saída|Consignação - Remessa|000001|2|110|JOÃO|2027-03-10|" + c.idconsig.toString()});
    // P3 gets its movement line although its stock stays put. VALOR keeps the unit price before
    // discount, VALORTOTAL the line after it.
    EXPECT_EQ(textos("select nprod, qtdeent, valor, valortotal, tipo, status from iprodmov order by idiprodmov"),
              (QStringList{"P1|10|10|90|Saída|2", "P3|4|5|20|Saída|1"}));
    EXPECT_EQ(textos("select horaremessa, status from vendas_consig"), QStringList{"14:25|Remessa"});

    ASSERT_FALSE(devolve(c, 0, d("3")));
    // An explicit 0 counts as an entry, so P3 joins the sold total: 63 for the 7 sold of P1 plus
    // 20 for P3 gives the 83 below.
    ASSERT_FALSE(devolve(c, 1, d("0")));
    retorna(DM->Database, c, sessao());
    EXPECT_EQ(qtdedisp("P1"), 93);
    EXPECT_EQ(textos("select status, totalvenda, dataretorno, horaretorno from vendas_consig"), QStringList{"Retorno|83|2027-03-10|14:25"});
    EXPECT_EQ(textos("select m.historico, m.totalitens, i.nprod, i.qtdeent, i.valor, i.valortotal from prodmov m"
                     " join iprodmov i on i.codigomovimento = m.codigo and i.empresa = m.empresa where m.tipo = 'Entrada'"),
              QStringList{"Consignação - Retorno|27|P1|3|10|27"})
        << "only returned lines, worth their part of the line";
    EXPECT_EQ(textos("select nprod, qtdedev, qtdevend from ivendas_consig order by idivenda_consig"), (QStringList{"P1|3|7", "P3|0|4"}));

    // An empty result means the reversal was done. It takes the 3 units out of stock again (93 to
    // 90), deletes the entry movement and sets the returned and sold quantities back to null
    // rather than 0, as they were before devolve. The sold total and the return date are emptied
    // too, while HORARETORNO keeps its value.
    EXPECT_EQ(estorna_retorno(DM->Database, c.idconsig), std::nullopt);
    EXPECT_EQ(qtdedisp("P1"), 90);
    EXPECT_EQ(textos("select status, totalvenda, dataretorno, horaretorno from vendas_consig"), QStringList{"Remessa|||14:25"});
    EXPECT_EQ(textos("select nprod, qtdedev, qtdevend from ivendas_consig order by idivenda_consig"), (QStringList{"P1||", "P3||"}));
    EXPECT_EQ(conta("prodmov where tipo = 'Entrada'") + conta("iprodmov where tipo = 'Entrada'"), 0);

    EXPECT_EQ(estorna_remessa(DM->Database, c.idconsig), std::nullopt);
    EXPECT_EQ(qtdedisp("P1"), 100);
    EXPECT_EQ(textos("select nconsig, status from vendas_consig"), QStringList{"000001|Andamento"});
    EXPECT_EQ(conta("prodmov") + conta("iprodmov"), 0);
    EXPECT_EQ(conta("ivendas_consig"), 2) << "number and lines stay";

    // remitted and returned again, then deleted
    c = *le_consignacao(DM->Database, c.idconsig);
    // The reversals were given only the id and could not update c, which is why it was read back
    // just above with its stored status and lines.
    remete(DM->Database, c, sessao());
    ASSERT_FALSE(devolve(c, 0, d("3")));
    retorna(DM->Database, c, sessao());
    EXPECT_EQ(qtdedisp("P1"), 93);
    // Deletion undoes both movements: 93 less the 3 that came back plus the 10 that went out is
    // 100 again.
    exclui(DM->Database, c.idconsig);
    EXPECT_EQ(qtdedisp("P1"), 100);
    EXPECT_EQ(conta("vendas_consig") + conta("ivendas_consig") + conta("prodmov") + conta("iprodmov"), 0);
}

// retorna accepts lines on which no returned quantity was ever entered; the entry's header is
// written all the same, but no movement line.
TEST_F(ConsigTest, AReturnWithoutReturnedQuantitiesWritesAnEmptyEntry)
{
    Consignacao c = consig({linha("P1", "2", "10")});
    remete(DM->Database, c, sessao());
    retorna(DM->Database, c, sessao());
    // The entry shows 1 in QTDEITENS with no movement line behind it, because the count follows
    // the consignment's lines and not the returned ones.
    EXPECT_EQ(textos("select tipo, historico, totalitens, qtdeitens from prodmov order by idprodmov"),
              (QStringList{"Saída|Consignação - Remessa|20|1", "Entrada|Consignação - Retorno|0|1"}));
    EXPECT_EQ(conta("iprodmov where tipo = 'Entrada'"), 0);
    // TOTALVENDA stays null, since no line had a quantity entered.
    EXPECT_EQ(textos("select status, totalvenda from vendas_consig"), QStringList{"Retorno|"});
}

// Each step runs only from its own status, read again from the database; a refusal changes nothing.
TEST_F(ConsigTest, StepsAndReversalsRunOnlyFromTheirStatus)
{
    Consignacao c = consig({linha("P1", "2", "10")});
    grava(DM->Database, c, sessao());
    const QVariant id = c.idconsig;
    // Puts the stored status, the movements in order and the stock of P1 in one list, so a single
    // comparison shows that a refused step wrote nothing.
    const auto estado = [&] {
        return textos("select status from vendas_consig") + textos("select tipo from prodmov order by idprodmov") + QStringList{QString::number(qtdedisp("P1"))};
    };
    const QString soRemessa = "Somente poderá ser estornado a consignação com status de REMESSA.";
    const QString soRetorno = "Somente poderá ser estornado a consignação com status de RETORNO.";
    // The reversals report a refusal as returned text, while remete and retorna throw db::Error.
    EXPECT_EQ(estorna_remessa(DM->Database, id), soRemessa);
    EXPECT_EQ(estorna_retorno(DM->Database, id), soRetorno);
    // The refused return works on a copy, so c goes on unchanged to the remittance.
    Consignacao r = c;
    EXPECT_THROW(retorna(DM->Database, r, sessao()), db::Error);
    EXPECT_EQ(estado(), (QStringList{"Andamento", "100"}));

    remete(DM->Database, c, sessao());
    Consignacao de_novo = *le_consignacao(DM->Database, id);
    // Both the status shown and the one remembered from reading are turned back, so nothing in the
    // object gives the remittance away. The refusal has to come from the stored row.
    de_novo.cab["STATUS"] = andamento;
    de_novo.status_lido = andamento; // an editor opened before the remittance
    try {
        remete(DM->Database, de_novo, sessao());
        ADD_FAILURE() << "remitted twice";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.message(), "A consignação Nº 000001 está com o status REMESSA e não pode ser remetida.");
    }
    EXPECT_EQ(estorna_retorno(DM->Database, id), soRetorno);
    // 98 is 100 less one remittance of 2; a second exit would have left 96.
    EXPECT_EQ(estado(), (QStringList{"Remessa", "Saída", "98"}));

    retorna(DM->Database, c, sessao());
    EXPECT_EQ(estorna_remessa(DM->Database, id), soRemessa);
    EXPECT_THROW(retorna(DM->Database, c, sessao()), db::Error);
    // The return adds its entry movement but no stock, because no quantity was entered as
    // returned.
    EXPECT_EQ(estado(), (QStringList{"Retorno", "Saída", "Entrada", "98"}));
}

// "Gravar" from an editor opened before another terminal remitted: the stored status, lines and
// totals stay the other terminal's.
TEST_F(ConsigTest, ASaveFromAnOlderEditorDoesNotWriteItsStatusBack)
{
    Consignacao c = consig({linha("P1", "2", "10")});
    grava(DM->Database, c, sessao());
    // Copied after the first save, so the copy has the same id and number and still says
    // Andamento.
    Consignacao antiga = c;
    remete(DM->Database, c, sessao());
    antiga.linhas.push_back(linha("P2", "1", "20"));
    antiga.cab["ANOTA"] = "escrito depois";
    // This save does not throw. It drops the editor's changes and loads the stored consignment
    // into the object, so a caller must expect its lines and header to be different afterwards.
    grava(DM->Database, antiga, sessao());
    // The whole edit is dropped, not just the status: the total stays 20 instead of 40 and the
    // remark stays empty.
    EXPECT_EQ(textos("select status, totalprod, anota from vendas_consig"), QStringList{"Remessa|20|"});
    EXPECT_EQ(conta("ivendas_consig"), 1);
    EXPECT_EQ(antiga.status(), remessa) << "the editor's value is the stored one again";
    EXPECT_EQ(antiga.linhas.size(), 1u);
}

TEST_F(ConsigTest, AFailureOnTheThirdMovementLineChangesNothing)
{
    exec("create exception recusa_terceira 'terceira linha recusada'");
    DM->Transaction().commitRetaining();
    // The trigger runs before the insert and so counts the rows already there: the first line sees
    // 0, the second 1, and the third sees 2 and is refused.
    exec("create trigger iprodmov_recusa for iprodmov before insert as begin"
         " if ((select count(*) from iprodmov where idconsig = new.idconsig) >= 2) then exception recusa_terceira; end");
    DM->Transaction().commitRetaining();
    // A new consignment has its header and lines written by remete itself, so the failure must
    // take those back too. One saved earlier keeps its three lines and its status Andamento.
    for (const bool novo : {true, false}) {
        Consignacao c = consig({linha("P1", "1", "10"), linha("P2", "1", "20"), linha("P1", "2", "10")});
        if (!novo)
            grava(DM->Database, c, sessao());
        const Consignacao antes = c;
        EXPECT_THROW(remete(DM->Database, c, sessao()), db::Error) << novo;
        // The object must not keep an id for a row that was undone; otherwise a later save would
        // take it for a stored consignment.
        EXPECT_EQ(c.idconsig, antes.idconsig);
        // Commits whatever the failed step might have left pending, so that a partial write would
        // show in the counts.
        DM->Transaction().commitRetaining();
        EXPECT_EQ(conta("prodmov") + conta("iprodmov"), 0) << novo;
        EXPECT_EQ(qtdedisp("P1"), 100);
        EXPECT_EQ(textos("select status from vendas_consig"), novo ? QStringList{} : QStringList{"Andamento"}) << novo;
        EXPECT_EQ(conta("ivendas_consig"), novo ? 0 : 3) << novo;
        // Empties both tables so that one round's rows cannot enter the other's counts.
        exec("delete from ivendas_consig");
        exec("delete from vendas_consig");
    }
}

TEST_F(ConsigTest, TheOtherConsignmentQuestionListsTheClientsOpenOnes)
{
    Consignacao a = consig({linha("P1", "1", "10")});
    grava(DM->Database, a, sessao());
    Consignacao b = consig({linha("P1", "1", "10"), linha("P2", "1", "20")});
    remete(DM->Database, b, sessao());
    // This one reaches Retorno as 000003 and must be absent from the question, while those in
    // Andamento and Remessa are listed.
    Consignacao fechada = consig({linha("P1", "1", "10")});
    remete(DM->Database, fechada, sessao());
    retorna(DM->Database, fechada, sessao());
    // Same company and product but another client, so it must not appear either.
    exec("insert into vendas_consig (idconsig, nconsig, empresa, idcliente, status, dataremessa) values (900, '000900', 1, '000011', 'Andamento', '2027-01-01')");
    exec("insert into ivendas_consig (idivenda_consig, nconsig, empresa, nprod) values (900, '000900', 1, 'P1')");
    // The code is passed with blanks around it and still matches.
    EXPECT_EQ(pergunta_outras_consignacoes(DM->Database, 1, "000010", " P1 ", "CABO USB"),
              "CABO USB\nEste produto já encontra-se cadastrado em outra(s) consignação(ões).\n\n"
              "Data: 10/03/2027 - Nº 000001\nData: 10/03/2027 - Nº 000002\nDeseja prosseguir?");
    EXPECT_EQ(pergunta_outras_consignacoes(DM->Database, 1, "000010", "P3", "X"), "");
    EXPECT_EQ(pergunta_outras_consignacoes(DM->Database, 2, "000010", "P1", "X"), "");
}

// Searches of the list: filters combine, texts are bound, the number matches its ending.
TEST_F(ConsigTest, ListSearches)
{
    // No tuple may hold a second closing parenthesis: each one is replaced below to append the
    // company.
    const char* linhas[] = {
        "(1, '000012', 'Andamento', 'MARIA SILVA', 'JOÃO', '2027-01-05', null)",
        "(2, '000112', 'Remessa', 'maria souza', 'PEDRO', '2027-02-05', null)",
        "(3, '000120', 'Retorno', 'JOSÉ', 'joão', '2027-01-20', '2027-03-01')",
        "(4, '000013', 'Andamento', 'ANA''S', 'PEDRO', '2027-03-01', null)",
    };
    for (const char* l : linhas)
        db::execute(DM->Database, QStringLiteral("insert into vendas_consig (idconsig, nconsig, status, nomecli, vendedor, dataremessa,"
                                                 " dataretorno, empresa) values ") + QString::fromUtf8(l).replace(")", ", 1)"));
    // Repeats number 000012 in company 2. The searches run for company 1, so a missing company
    // filter would show it twice.
    exec("insert into vendas_consig (idconsig, nconsig, status, empresa) values (5, '000012', 'Andamento', 2)");
    struct Caso
    {
        consignacao::Filtro f;
        QStringList numeros;
    } casos[] = {
        {{.status = andamento}, {"000012", "000013"}},
        {{.status = "Todos"}, {"000012", "000013", "000112", "000120"}},
        {{.status = "Todos", .periodo = remessa, .inicio = QDate(2027, 1, 1), .fim = QDate(2027, 1, 31)}, {"000012", "000120"}},
        {{.status = "Todos", .periodo = retorno, .inicio = QDate(2027, 1, 1), .fim = QDate(2027, 3, 31)}, {"000120"}},
        {{.status = "Todos", .cliente = " maria "}, {"000012", "000112"}},
        {{.status = "Todos", .cliente = "ANA'S"}, {"000013"}},
        {{.status = "Todos", .cliente = "%"}, {}},
        {{.status = "Todos", .vendedor = "joão"}, {"000012", "000120"}},
        {{.status = "Todos", .numero = "12"}, {"000012", "000112"}},
        {{.status = "Todos", .numero = "12", .ordem = "NCONSIG", .desc = true}, {"000112", "000012"}},
        {{.status = "Todos", .ordem = "dataremessa; drop table x"}, {"000012", "000013", "000112", "000120"}},
        {{.status = remessa, .numero = "112"}, {"000112"}},
    };
    for (const Caso& k : casos) {
        const db::Consulta c = consulta_lista(1, k.f);
        QStringList r;
        for (const QVariantMap& l : db::le_linhas(DM->Database, c.sql, c.parametros))
            r << l.value("NCONSIG").toString();
        EXPECT_EQ(r, k.numeros) << c.sql.toStdString();
    }
}

// Two terminals at once: new consignments get different numbers; remitting one consignment makes
// one exit, the other terminal told it is no longer "Andamento".
TEST_F(ConsigTest, TwoTerminalsAtOnce)
{
    constexpr int kPorTerminal = 15;
    // Each thread writes only to its own element, and the main thread reads them after both joins,
    // so no lock is needed.
    std::vector<QString> numeros[2];
    std::string falha[2];
    {
        const auto terminal = [&](int t) {
            // An exception leaving a thread function ends the whole program, so the error is kept
            // as text and checked after the join.
            try {
                // Each thread works on a connection of its own, as a separate terminal would.
                auto base = segundoTerminal();
                for (int i = 0; i < kPorTerminal; ++i) {
                    Consignacao c = consig({linha(t ? "P1" : "P2", "1", "10")});
                    grava(*base, c, sessao());
                    numeros[t].push_back(c.nconsig());
                }
                base->transaction().commit();
            } catch (const db::Error& e) {
                falha[t] = e.message().toStdString();
            }
        };
        std::thread um(terminal, 0), dois(terminal, 1);
        um.join();
        dois.join();
    }
    ASSERT_EQ(falha[0], "");
    ASSERT_EQ(falha[1], "");
    std::set<QString> todos(numeros[0].begin(), numeros[0].end());
    todos.insert(numeros[1].begin(), numeros[1].end());
    EXPECT_EQ(todos.size(), size_t(2 * kPorTerminal));
    // 30 different numbers counted from 1 with 000030 as the highest means none was skipped. The
    // zero padding makes the set's text order agree with the numeric one.
    EXPECT_EQ(*todos.rbegin(), QString::number(2 * kPorTerminal).rightJustified(6, '0'));

    const QVariant id = db::scalar(DM->Database, "select min(idconsig) from vendas_consig");
    QString resposta[2];
    {
        const auto terminal = [&](int t) {
            auto base = segundoTerminal();
            Consignacao c = *le_consignacao(*base, id);
            try {
                remete(*base, c, sessao());
                resposta[t] = "remeteu";
            } catch (const db::Error& e) {
                resposta[t] = e.message();
            }
            base->transaction().commit();
        };
        std::thread um(terminal, 0), dois(terminal, 1);
        um.join();
        dois.join();
    }
    // Which terminal wins depends on timing, so the two answers are compared without regard to
    // order.
    const std::multiset<QString> r{resposta[0], resposta[1]};
    const QString numero = db::scalar(DM->Database, "select nconsig from vendas_consig where idconsig = :id", {{"id", id}}).toString();
    EXPECT_EQ(r, (std::multiset<QString>{"remeteu", "A consignação Nº " + numero + " está com o status REMESSA e não pode ser remetida."}));
    DM->Transaction().commitRetaining();
    EXPECT_EQ(conta(QStringLiteral("prodmov where idconsig = %1").arg(id.toInt())), 1);
}

// Lines typed on the remittance page: the stock rule of EST_PERMNEGATIVO, merging by the entry
// path's key, and "Retirar".
TEST_F(ConsigTest, LinesFollowTheStockRuleMergeAndRemoval)
{
    Consignacao c = consig({});
    // The stock and the permission are handed in as arguments. With 4 on hand, 4 pass and 5 are
    // refused unless negative stock is permitted; further down, 1 more on a line already holding 4
    // makes 5 and is refused too.
    const documentos::Estoque quatro{d("4"), d("4")};
    struct Caso
    {
        bool permite;
        const char* qtde;
        documentos::Inclusao::Situacao situacao;
    } casos[] = {{false, "5", documentos::Inclusao::Recusado}, {true, "5", documentos::Inclusao::Incluida}, {false, "4", documentos::Inclusao::Incluida}};
    for (const Caso& k : casos) {
        Consignacao v = consig({});
        const auto r = inclui_linha(v, linha("P1", k.qtde, "10"), documentos::Juncao::Codigo, quatro, k.permite);
        EXPECT_EQ(r.situacao, k.situacao) << k.permite << k.qtde;
        if (r.situacao == documentos::Inclusao::Recusado)
            EXPECT_EQ(r.mensagem, "P1 desc\rQuantidade a retirar é maior que a quantidade em estoque.\rQuantidade desse produto em estoque = 4");
    }
    // a scan merges into the line of the code whatever its remark; typed lines keep remarks apart
    inclui_linha(c, linha("P1", "1", "10"), documentos::Juncao::Codigo, std::nullopt, true);
    documentos::Linha outra = linha("P1", "2", "10");
    outra.obs = "azul";
    inclui_linha(c, outra, documentos::Juncao::CodigoObsValor, std::nullopt, true);
    // Two lines now carry P1, and merging by code alone takes the first: 1 + 3 = 4 there, with the
    // "azul" line left at 2. Six units at 10 make the 60,00.
    EXPECT_EQ(inclui_linha(c, linha("P1", "3", "10"), documentos::Juncao::Codigo, std::nullopt, true).situacao, documentos::Inclusao::Somada);
    ASSERT_EQ(c.linhas.size(), 2u);
    EXPECT_EQ(c.linhas[0].qtde.curto(), "4");
    EXPECT_EQ(c.totalprod.texto(2), "60,00");
    // the stock test counts what the line already holds
    EXPECT_EQ(inclui_linha(c, linha("P1", "1", "10"), documentos::Juncao::Codigo, quatro, false).situacao, documentos::Inclusao::Recusado);

    // "Incluir" merges by code and remark at any price, dropping the line's discount
    documentos::Linha desc = linha("P2", "2", "20", "4");
    desc.obs = "x";
    inclui_linha(c, desc, documentos::Juncao::CodigoObs, std::nullopt, true);
    documentos::Linha mais = linha("P2", "1", "25");
    mais.obs = "x";
    // The line keeps its own price, not the 25 of the newcomer: 3 × 20 = 60,00 with the discount
    // of 4 gone.
    EXPECT_EQ(inclui_linha(c, mais, documentos::Juncao::CodigoObs, std::nullopt, true).situacao, documentos::Inclusao::Somada);
    mais.obs = "y";
    EXPECT_EQ(inclui_linha(c, mais, documentos::Juncao::CodigoObs, std::nullopt, true).situacao, documentos::Inclusao::Incluida);
    ASSERT_EQ(c.linhas.size(), 4u);
    EXPECT_EQ(QStringList({c.linhas[2].qtde.curto(), c.linhas[2].valor.texto(2), c.linhas[2].descv.texto(2), c.linhas[2].total.texto(2)}),
              QStringList({"3", "20,00", "0,00", "60,00"}));
    // 40 + 20 for the P1 lines, 60 for the merged P2 and 25 for the one with remark "y".
    EXPECT_EQ(c.totalprod.texto(2), "145,00");
    // a partial removal drops it too
    inclui_linha(c, linha("P3", "2", "10", "2"), documentos::Juncao::Nenhuma, std::nullopt, true);
    // The index counts from 0, so 4 is the P3 line just added. It was worth 2 × 10 - 2 = 18, and
    // the unit left is worth a full 10,00.
    retira_linha(c, 4, d("1"));
    EXPECT_EQ(c.linhas[4].total.texto(2), "10,00");
    c.linhas.resize(2);
    // Cutting the vector directly does not touch the totals; summing again brings them back to the
    // 60,00 of the two P1 lines.
    somatotal(c);

    retira_linha(c, 0, d("0"));
    retira_linha(c, 0, d("-1"));
    EXPECT_EQ(c.linhas[0].qtde.curto(), "4") << "0 or less removes nothing";
    retira_linha(c, 0, d("1"));
    EXPECT_EQ(c.linhas[0].qtde.curto(), "3");
    EXPECT_EQ(c.totalprod.texto(2), "50,00");
    // Asking for more than the line holds, 7 of 3, removes the line instead of leaving a negative
    // quantity.
    retira_linha(c, 0, d("7"));
    ASSERT_EQ(c.linhas.size(), 1u);
    EXPECT_EQ(c.totalprod.texto(2), "20,00") << "the line and its total are gone";
}

// Every step checks the whole consignment before writing anything and stores figures that follow
// from its lines: a header total or a line total handed in is not taken. A value no consignment
// can hold is refused in the system's words at "Gravar" and at "[Remessa/Saída]", and no table
// gains or loses a row.
TEST_F(ConsigTest, EveryStepRefusesWhatNoConsignmentHoldsAndStoresTotalsFromItsLines)
{
    // Starts from a valid line and spoils it in one place, so the refusal can be traced to that
    // change. The parameter is a plain function pointer, so the lambdas passed in cannot capture
    // anything.
    const auto linha_com = [](void (*muda)(documentos::Linha&)) {
        documentos::Linha l = linha("P1", "1", "10");
        muda(l);
        return l;
    };
    struct Caso { const char* nome; documentos::Linha linha; const char* data; const char* recusa; };
    // Single figures are checked before their product: 1e15 is already over the limit and is
    // reported at "Qtde", while 9e12 passes as quantity and as price and only the multiplied value
    // is refused, at "Total". 2100-01-01 is the first day past the accepted range.
    const Caso recusas[] = {
        {"negative quantity", linha_com([](documentos::Linha& l) { l.qtde = d("-3"); }), nullptr,
         "Produto 1 (P1): Valor inválido em \"Qtde\": não pode ser menor que zero."},
        {"negative price", linha_com([](documentos::Linha& l) { l.valor = d("-1"); }), nullptr,
         "Produto 1 (P1): Valor inválido em \"Unitário\": não pode ser menor que zero."},
        {"discount over 100 %", linha_com([](documentos::Linha& l) { l.descp = d("150"); }), nullptr,
         "Produto 1 (P1): Percentual inválido em \"% Desc.\": informe um valor de 0 a 100."},
        {"discount over the line", linha_com([](documentos::Linha& l) { l.descv = d("15"); }), nullptr,
         "Produto 1 (P1): Desconto inválido em \"R$ Desc.\": 15,00 é maior que o valor a que se aplica (10,00)."},
        {"1e15 x 1e15", linha_com([](documentos::Linha& l) { l.qtde = l.valor = d("1000000000000000"); }), nullptr,
         "Produto 1 (P1): Valor inválido em \"Qtde\": acima do limite de 9.223.372.036.854,77."},
        {"each in range, the product not", linha_com([](documentos::Linha& l) { l.qtde = l.valor = d("9000000000000"); }), nullptr,
         "Produto 1 (P1): Valor inválido em \"Total\": acima do limite de 9.223.372.036.854,77."},
        {"remitted in 1800", linha("P1", "1", "10"), "1800-01-01",
         "Data inválida em \"DATAREMESSA\": 01/01/1800. Informe uma data de 01/01/1900 a 31/12/2099."},
        {"remitted in 2100", linha("P1", "1", "10"), "2100-01-01",
         "Data inválida em \"DATAREMESSA\": 01/01/2100. Informe uma data de 01/01/1900 a 31/12/2099."},
    };
    for (const Caso& k : recusas) {
        SCOPED_TRACE(k.nome);
        // Step 0 is the save and step 1 the remittance of a consignment never saved; both must
        // give the same text.
        for (int etapa = 0; etapa < 2; ++etapa) {
            Consignacao c = consig({k.linha});
            if (k.data)
                c.cab["DATAREMESSA"] = QDate::fromString(QString::fromLatin1(k.data), Qt::ISODate);
            const auto antes = linhas_por_tabela(DM->Database);
            try {
                etapa == 0 ? grava(DM->Database, c, sessao()) : remete(DM->Database, c, sessao());
                ADD_FAILURE() << "written at step " << etapa;
            } catch (const db::Error& e) {
                EXPECT_EQ(e.message(), QString::fromUtf8(k.recusa));
            }
            EXPECT_EQ(linhas_por_tabela(DM->Database), antes);
            // After a refusal the object still counts as new, so it can be corrected and saved.
            EXPECT_TRUE(c.novo());
        }
    }

    // totals handed in are not taken: a header of -50 and a line total of 999 over one 10,00 line
    Consignacao c = consig({linha("P1", "1", "10")});
    c.totalprod = d("-50");
    grava(DM->Database, c, sessao());
    // The line is worth 2 × 10 - 1 = 19, whatever its total field says.
    Consignacao r = consig({linha("P1", "2", "10", "1")});
    r.linhas[0].total = d("999");
    r.totalprod = d("999");
    remete(DM->Database, r, sessao());
    // The first number given is 000001, so the sixteen refused attempts above used none up.
    EXPECT_EQ(textos("select nconsig, totalprod, totalremessa from vendas_consig order by nconsig"),
              (QStringList{"000001|10|10", "000002|19|19"}));
    EXPECT_EQ(textos("select valortotal from ivendas_consig order by idivenda_consig"), (QStringList{"10", "19"}));
    // Only the second consignment was remitted, so there is one movement, and it carries the
    // recalculated 19 as well.
    EXPECT_EQ(textos("select totalitens from prodmov"), QStringList{"19"});
}
