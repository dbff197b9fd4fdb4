/*
 * Checks the exchange rules, their storage and their printouts against a test database holding one
 * billed order. An exchange is filled in memory by inclui(), which takes a returned line, a taken
 * line or both and gives back a refusal text or nothing. grava_troca() then checks everything
 * again against the database before it numbers the exchange, stores its lines, moves the stock and
 * posts the difference. That difference is taken minus returned, so a refund is negative. The
 * limit on returns counts goods over all exchanges of the same order, which is why several tests
 * save one exchange and then try another. The last tests read the printed sheet and coupons back.
 */
#include "sales/trocas/trocas.h"

#include "apps/common/NovoBanco.h"
#include "core/SchemaUpkeep.h"
#include "core/documentos/validacao.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/report/Format.h"
#include "sales/trocas/impressao_troca.h"
#include "tests/support/DbFixture.h"
#include "tests/support/Pastas.h"
#include "tests/support/Legivel.h"
#include "tests/support/PdfText.h"

#include <QDir>
#include <QFile>

#include <set>
#include <thread>

using namespace trocas;

namespace {

QString qst(const char* s) { return QString::fromUtf8(s); }
// The text must be readable as a number, as the result is dereferenced unchecked. Amounts typed in
// the tests use a decimal comma, while values read from the database as text show a point.
Decimal dt(const char* s) { return *Decimal::le(qst(s)); }

// The day is fixed, so due dates and payment dates can be compared as plain text whenever the
// tests run.
const QDate kHojeTroca(2026, 5, 20);

void sql_troca(db::Database& d, const char* s, const QVariantHash& p = {}) { db::execute(d, qst(s), p); }

// Gives each row as one text with its columns joined by "|". A null column comes out empty, so "a
// Receber|2026-06-20|30|" means that no payment date is stored.
QStringList linhas_troca(db::Database& d, const char* s)
{
    db::Query q(d, qst(s));
    q.open();
    QStringList r;
    for (; !q.eof(); q.next()) {
        QStringList c;
        for (int i = 0; i < q.columnCount(); ++i)
            c << q.value(i).toString();
        r << c.join(u'|');
    }
    return r;
}

// Order 000452 billed: 10 × A at 5,00 with 5,00 off, 2 × B at 20,00, and 3 more A on another line;
// products A, B, C (C not stock-controlled); payment kinds of each class.
class TrocaTest : public DbTest
{
protected:
    // The order uses the table "Atacado" and sells A on two lines with different discounts, so 13
    // of A in all. None of the payment kinds names an account, and account 3 is the only one
    // registered, which the cash tests rely on.
    void SetUp() override
    {
        DbTest::SetUp();
        for (const char* s : {
                 "insert into vendas (idvenda, empresa, nvenda, idcliente, nomecli, status, tabelapreco, formapagto, datavenda, horavenda)"
                 " values (77, 1, '000452', '000010', 'MARIA', 'Faturado', 'Atacado', 'Dinheiro', '2026-05-01', '10:00')",
                 "insert into vendas (idvenda, empresa, nvenda, status) values (78, 1, '000453', 'a Faturar')",
                 "insert into vendas (idvenda, empresa, nvenda, status) values (79, 1, '000454', 'Estornado')",
                 "insert into ivendas (idivenda, empresa, nvenda, nprod, descricao, qtde, valorprod, descp, descv, valortotal)"
                 " values (1, 1, '000452', 'A', 'CABO', 10, 5, 10, 5, 45)",
                 "insert into ivendas (idivenda, empresa, nvenda, nprod, descricao, qtde, valorprod, descp, descv, valortotal)"
                 " values (2, 1, '000452', 'B', 'MOUSE', 2, 20, 0, 0, 40)",
                 "insert into ivendas (idivenda, empresa, nvenda, nprod, descricao, qtde, valorprod, descp, descv, valortotal)"
                 " values (3, 1, '000452', 'A', 'CABO', 3, 5, 0, 0, 15)",
                 "insert into produtos (idproduto, empresa, nprod, descricao, precovenda, precovenda2, precovenda3, qtdedisp, situacao,"
                 " controlaestoque) values (1, 1, 'A', 'CABO', 5, 4.5, 4, 100, 'Ativo', 'Sim')",
                 "insert into produtos (idproduto, empresa, nprod, descricao, precovenda, precovenda2, precovenda3, qtdedisp, situacao,"
                 " controlaestoque) values (2, 1, 'B', 'MOUSE', 20, 18, 16, 100, 'Ativo', 'Sim')",
                 "insert into produtos (idproduto, empresa, nprod, descricao, precovenda, precovenda2, precovenda3, qtdedisp, situacao,"
                 " controlaestoque) values (3, 1, 'C', 'TECLADO', 60, 50, 40, 100, 'Ativo', 'Não')",
                 "insert into grupofin (idgrupo, descricao, tipo, tipo2, empresa) values (1, 'Dinheiro', 'ES', 'Dinheiro (a Vista)', 1)",
                 "insert into grupofin (idgrupo, descricao, tipo, tipo2, empresa) values (2, 'Boleto', 'ES', 'Boleto (a Prazo)', 1)",
                 "insert into grupofin (idgrupo, descricao, tipo, tipo2, empresa) values (3, 'Crediário', 'ES', 'Crediário (a Prazo)', 1)",
                 "insert into contas (idconta, nome, empresa) values (3, 'CAIXA', 1)",
             })
            sql_troca(db, s);
        // The rows must be committed so that a second connection can see them and a failed save
        // cannot undo them along with its own writes.
        db.transaction().commitRetaining();
        // A copy of the order as it stands now. A test that changes the order's rows has to locate
        // it again, or it would go on working with the old lines.
        pedido = *trocas::localiza_pedido(db, 1, qst("452"));
    }

    Troca troca() { return nova_troca(pedido, 1, QDateTime(kHojeTroca, QTime(14, 5))); }
    // Adds a returned line only. The result is the refusal text, empty when the line was accepted,
    // so ASSERT_FALSE on it means "it was added".
    std::optional<QString> devolve(Troca& t, const char* cod, const char* qtde)
    {
        return inclui(db, t, pedido, Devolvido{qst(cod), dt(qtde)}, std::nullopt);
    }
    // Adds a taken line only, with a price given by the test instead of one looked up; the
    // discount is passed as a value, with the percentage left at zero.
    std::optional<QString> leva(Troca& t, const char* cod, const char* qtde, const char* preco, const char* descv = "0")
    {
        return inclui(db, t, pedido, std::nullopt, Levado{qst(cod), qst("PRODUTO ") + qst(cod), dt(qtde), dt(preco), Decimal(), dt(descv)});
    }
    // Billing data for a save: due on 20 June, done on 20 May, with account 3 from SetUp as the
    // default one. With lancar false the difference is posted nowhere, which suits tests that are
    // only about lines or stock.
    Faturamento fat(const char* forma, bool lancar = true)
    {
        return {qst(forma), QDate(2026, 6, 20), lancar, qst("ANA"), 3, kHojeTroca};
    }
    // The text goes straight after "from", so a condition may follow the table name.
    int conta(const char* t) { return db::scalar(db, qst("select count(*) from %1").arg(qst(t))).toInt(); }

    PedidoTroca pedido;
};

} // namespace

// Locating an order and being allowed to start are two steps: the search finds orders of any
// status, and recusa_inicio then decides.
TEST_F(TrocaTest, OnlyABilledOrderStartsAnExchange)
{
    EXPECT_EQ(recusa_inicio(std::nullopt), qst("Localize o pedido para poder realizar a troca/devolução."));
    EXPECT_FALSE(trocas::localiza_pedido(db, 1, qst("999")).has_value());
    EXPECT_FALSE(trocas::localiza_pedido(db, 2, qst("452")).has_value()) << "another company's";
    // 453 is still to be billed and 454 was reversed, so both are found and refused. "52" is
    // enough to find 000452, by the end of its number.
    for (const auto& [numero, recusa] : {std::pair{"453", true}, {"454", true}, {"000452", false}, {"52", false}})
        EXPECT_EQ(recusa_inicio(trocas::localiza_pedido(db, 1, qst(numero))).has_value(), recusa) << numero;
    EXPECT_EQ(*recusa_inicio(trocas::localiza_pedido(db, 1, qst("453"))), qst("Somente é possível realizar a troca/devolução em um pedido já faturado."));
    EXPECT_EQ(pedido.itens.size(), 3u);
}

// Returned lines take the order line's price and their share of its discount; the quantity is
// limited by what the order sold over all its lines, less what this and earlier exchanges returned.
TEST_F(TrocaTest, ReturnedLinesPricesAndLimits)
{
    // The unit returned comes from the first A line: a tenth of its 5,00 discount is 0,50, so 5,00
    // − 0,50 = 4,50. Nothing is taken, so the difference is −4,50, money owed to the client.
    Troca t = troca();
    ASSERT_FALSE(devolve(t, "A", "1"));
    EXPECT_EQ(t.linhas.back().total, dt("4,50")) << "1 of 10 at 5,00 with 5,00 off";
    EXPECT_EQ(t.linhas.back().descv, dt("0,50"));
    EXPECT_EQ(t.totaldif, dt("-4,50"));
    const QString excesso = qst("Qtde a devolver maior que a qtde vendida.");
    // Of 10 + 3 = 13 sold, 1 is already in this exchange and 12 are left. The quantity tried is
    // only a thousandth over, so the limit must be exact.
    EXPECT_EQ(devolve(t, "A", "12,001"), excesso) << "13 sold on two lines, 1 returned already here";
    EXPECT_EQ(devolve(t, "C", "1"), excesso) << "a product the order lacks";
    // The taken C would be fine by itself, but the returned 3 of B exceed the 2 sold. The two
    // halves are added together or not at all.
    EXPECT_EQ(inclui(db, t, pedido, Devolvido{qst("B"), dt("3")}, Levado{qst("C"), qst("TECLADO"), dt("1"), dt("50"), {}, {}}), excesso);
    EXPECT_EQ(t.linhas.size(), 1u) << "a refused return adds no taken line either";
    // Exactly what is left is accepted. Once saved, it counts against the next exchange, for which
    // A is used up while the 2 of B remain.
    ASSERT_FALSE(devolve(t, "A", "12"));
    grava_troca(db, t, pedido, fat("Dinheiro", false));

    Troca segunda = troca();
    EXPECT_EQ(devolve(segunda, "A", "1"), excesso) << "the first exchange returned all of A";
    EXPECT_FALSE(devolve(segunda, "B", "2"));
}

TEST_F(TrocaTest, TakenLinesRemovalAndTablePrices)
{
    // The order of the names decides the price column. The order was sold by "Atacado", the
    // second, so B costs 18 and not 20.
    const std::array<QString, 3> tabs{qst("Varejo"), qst("Atacado"), qst("Especial")};
    EXPECT_EQ(produto_troca(db, 1, qst("B"), pedido.tabelapreco, tabs)->preco, dt("18"));
    // Two different outcomes: an unknown table still gives the product, only without a price,
    // while an unknown code gives no product at all.
    EXPECT_FALSE(produto_troca(db, 1, qst("B"), qst("Outra"), tabs)->preco.has_value()) << "a table none of the three: no price";
    EXPECT_FALSE(produto_troca(db, 1, qst("Z"), pedido.tabelapreco, tabs).has_value());
    EXPECT_EQ(percentual_troca(dt("150")), dt("100"));
    // The two conversions work on quantity times price: 10 % of 2 × 50 is 10, and 25 of 100 is 25
    // %. With a quantity of 0 there is no gross to divide by, so no percentage is given.
    EXPECT_EQ(desconto_do_percentual(dt("2"), dt("50"), dt("10")), dt("10"));
    EXPECT_EQ(percentual_do_desconto(dt("2"), dt("50"), dt("25")), dt("25"));
    EXPECT_FALSE(percentual_do_desconto(dt("0"), dt("50"), dt("25")).has_value());

    Troca t = troca();
    // The taken line carries its discount both as 10 % and as 10,00, which is taken off once: 2 ×
    // 50 − 10 = 90. Less the returned 20 the difference is 70.
    ASSERT_FALSE(inclui(db, t, pedido, Devolvido{qst("B"), dt("1")}, Levado{qst("C"), qst("TECLADO"), dt("2"), dt("50"), dt("10"), dt("10")}));
    EXPECT_EQ(t.linhas.size(), 2u);
    EXPECT_EQ(tipo(t.linhas[0]), entrada) << "returned first";
    EXPECT_EQ(t.totalpedido, dt("90"));
    EXPECT_EQ(t.totaldev, dt("20"));
    EXPECT_EQ(t.totaldif, dt("70"));
    // Index 1 is the taken line, as the returned one comes first. Each removal works out the
    // totals again: −20 with only the return left, and 0 when empty.
    remove_linha(t, 1);
    EXPECT_EQ(t.totaldif, dt("-20")) << "taken minus returned";
    remove_linha(t, 0);
    EXPECT_EQ(t.totaldif, Decimal());
}

// The save: numbered from 000001, its lines, one movement "Troca" counting its lines with the
// signed difference; each kind and sign posts what it should.
TEST_F(TrocaTest, SavePostsTheDifferenceByKindAndSign)
{
    // A case is a payment kind, whether goods are taken too, whether the difference is posted, and
    // the rows expected. An empty text means that no row at all may exist.
    struct Caso
    {
        const char* nome;
        const char* forma;
        bool leva, lancar;
        const char* receber; // SITUACAO|DATAVENCTO|VALOR|DATAPAG of the one receivable, or empty
        const char* caixa;   // VALOR|ASSOCIADA|linked, or empty
    } casos[] = {
        {"return only, cash", "Dinheiro", false, true, "", "-20||0"},
        {"return only, term", "Boleto", false, true, "", ""},
        {"taken more, term", "Boleto", true, true, "a Receber|2026-06-20|30|", ""},
        {"taken more, store credit", "Crediário", true, true, "a Receber|2026-06-20|30|", ""},
        {"box off", "Dinheiro", true, false, "", ""},
        {"taken more, cash", "Dinheiro", true, true, "Recebida|2026-05-20|30|2026-05-20", "30|1|1"},
    };
    // Six cases each return one B, more than the 2 sold, so the line is raised to 10 at 20 = 200
    // and the order is located again to pick that up.
    sql_troca(db, "update ivendas set qtde = 10, valortotal = 200 where nprod = 'B'");
    pedido = *trocas::localiza_pedido(db, 1, qst("452"));
    int n = 0;
    for (const Caso& k : casos) {
        // Only the postings are cleared between cases, so each finds just its own. The exchanges
        // stay, so their numbers run on from 000001 to 000006.
        sql_troca(db, "delete from contasrec");
        sql_troca(db, "delete from icontas");
        Troca t = troca();
        // Each case returns 20. With a C taken at 50 the difference is +30; without it, −20.
        ASSERT_FALSE(devolve(t, "B", "1"));
        if (k.leva)
            ASSERT_FALSE(leva(t, "C", "1", "50"));
        grava_troca(db, t, pedido, fat(k.forma, k.lancar));
        EXPECT_EQ(t.ntroca, QString::number(++n).rightJustified(6, u'0')) << k.nome;
        // Cash taken more is stored as already received on the day, with a payment date. A term
        // kind leaves an open amount due on 20 June.
        EXPECT_EQ(linhas_troca(db, "select situacao, datavencto, valor, datapag from contasrec"),
                  *k.receber ? QStringList{qst(k.receber)} : QStringList{})
            << k.nome;
        // The last column tells whether the cash entry points to the receivable just made. A cash
        // refund has no receivable, so the comparison with an empty maximum gives 0 and the
        // expected text is "-20||0".
        EXPECT_EQ(linhas_troca(db, "select valor, associada, case when idcontarec = (select max(idcontarec) from contasrec) then 1 else 0 end"
                                   " from icontas"),
                  *k.caixa ? QStringList{qst(k.caixa)} : QStringList{})
            << k.nome;
    }
    // The last case is the only one whose receivable is still there. Its document number is the
    // exchange number plus "/01", and the client comes from the order.
    EXPECT_EQ(linhas_troca(db, "select c.nomeconta, c.ndoc, c.especie, c.idcliente, c.cliente from contasrec c"),
              QStringList{qst("Troca de Mercadoria 000006|000006/01|Dinheiro|000010|MARIA")});
    // Exchange 000003 is the first that also takes goods: two lines and a difference of 30. The
    // column numeropedido holds the exchange's number here, not that of the order.
    EXPECT_EQ(linhas_troca(db, "select m.tipo, m.historico, m.numeropedido, m.qtdeitens, m.totalitens, m.responsavel from prodmov m"
                               " join troca t on t.idtroca = m.idtroca where t.ntroca = '000003'"),
              QStringList{qst("Troca|Troca de Mercadoria|000003|2|30|")});
    EXPECT_EQ(linhas_troca(db, "select i.tipo, i.nprod, i.qtdeent, i.status from iprodmov i join troca t on t.idtroca = i.idtroca"
                               " where t.ntroca = '000003' order by i.idiprodmov"),
              (QStringList{qst("Entrada|B|1|2"), qst("Saída|C|1|1")}));
    EXPECT_EQ(linhas_troca(db, "select i.tipo, i.nprod, i.qtde, i.valorprod, i.valortotal, i.descp, i.descv, i.nvenda from itroca i join troca t"
                               " on t.idtroca = i.idtroca where t.ntroca = '000003' order by iditroca"),
              (QStringList{qst("Entrada|B|1|20|20|0|0|000452"), qst("Saída|C|1|50|50|0|0|000452")}));
    // Each of the six cases returned one B, so its stock went from 100 to 106. C was taken in four
    // of them and stays at 100, because its controlaestoque is "Não".
    EXPECT_EQ(linhas_troca(db, "select qtdedisp from produtos order by idproduto"), (QStringList{qst("100"), qst("106"), qst("100")}))
        << "B came back six times; C is not counted";
    EXPECT_EQ(conta("itroca where idtroca = 0 or idtroca is null"), 0);
}

// Goes through the reasons a save can fail, from missing data to an error halfway through the
// writing, always with the same exchange, to show that no failure leaves rows behind or marks it
// as saved.
TEST_F(TrocaTest, ARefusedSaveStoresNothing)
{
    Troca t = troca();
    ASSERT_FALSE(devolve(t, "B", "1"));
    ASSERT_FALSE(leva(t, "C", "1", "50"));
    try {
        grava_troca(db, t, pedido, fat(""));
        ADD_FAILURE();
    } catch (const db::Error& e) {
        EXPECT_EQ(e.message(), qst("Selecione a forma de pagamento."));
    }
    // The next number is the highest plus 1, which cannot be worked out past "ABC". The save names
    // the offending number instead of skipping it.
    sql_troca(db, "insert into troca (idtroca, ntroca, empresa) values (900, 'ABC', 1)");
    try {
        grava_troca(db, t, pedido, fat("Dinheiro"));
        ADD_FAILURE() << "a number that is no number was counted";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.message(), qst("A troca de número \"ABC\" não é um número. Corrija a numeração antes de gravar."));
    }
    sql_troca(db, "delete from troca");
    // the order reversed, or deleted, since the exchange began
    sql_troca(db, "update vendas set status = 'Estornado' where idvenda = 77");
    // The copy of the order in memory still says "Faturado"; the refusal shows that the save reads
    // the status again.
    try {
        grava_troca(db, t, pedido, fat("Dinheiro"));
        ADD_FAILURE();
    } catch (const db::Error& e) {
        EXPECT_EQ(e.message(), qst("Somente é possível realizar a troca/devolução em um pedido já faturado."));
    }
    sql_troca(db, "delete from vendas where idvenda = 77");
    // Here the order row does not exist any more, so there is no status left to check, and the
    // save must fail as well.
    EXPECT_THROW(grava_troca(db, t, pedido, fat("Dinheiro")), db::Error);
    sql_troca(db, "insert into vendas (idvenda, empresa, nvenda, status) values (77, 1, '000452', 'Faturado')");
    sql_troca(db, "create exception falha_troca 'item recusado'");
    db.transaction().commitRetaining();
    // Fails only for product C, the second line of the exchange, so that the writing stops
    // halfway. The exception it uses is created and committed first, because the trigger refers to
    // it.
    sql_troca(db, "create trigger iprodmov_falha for iprodmov before insert as begin"
                  " if (new.nprod = 'C') then exception falha_troca; end");
    db.transaction().commitRetaining();
    EXPECT_THROW(grava_troca(db, t, pedido, fat("Dinheiro")), db::Error);
    EXPECT_FALSE(t.idtroca.isValid()) << "the value stays as it was";
    // All six tables an exchange writes to are empty, so whatever was written before the failure
    // was undone with it.
    for (const char* tabela : {"troca", "itroca", "prodmov", "iprodmov", "contasrec", "icontas"})
        EXPECT_EQ(conta(tabela), 0) << tabela;
}

// A cash difference goes to the settings' default account, else account 1: one that is not
// registered refuses the exchange before anything is written, in the billing's words.
TEST_F(TrocaTest, ACashDifferenceForAnAccountNotRegisteredIsRefusedWithNothingWritten)
{
    // SetUp registers account 3 only. The default 9 does not exist, and without a default the save
    // falls back to account 1, which does not exist either; each has its own wording.
    const std::pair<QVariant, QString> casos[] = {
        {9, qst("A forma de pagamento \"Dinheiro\" não tem conta e a conta padrão de faturamento (9) não está cadastrada.\n"
                "Informe a conta no cadastro da forma de pagamento ou nas configurações para faturar.")},
        {QVariant(), qst("A forma de pagamento \"Dinheiro\" não tem conta, não há conta padrão de faturamento e a conta 1 não está"
                         " cadastrada.\nInforme a conta no cadastro da forma de pagamento ou nas configurações para faturar.")},
    };
    for (const auto& [padrao, texto] : casos) {
        // Tried both as a refund of 20 and as a payment of 30, since cash moves through the
        // account either way.
        for (const bool levaMais : {false, true}) {
            Troca t = troca();
            ASSERT_FALSE(devolve(t, "B", "1"));
            if (levaMais)
                ASSERT_FALSE(leva(t, "C", "1", "50"));
            Faturamento f = fat("Dinheiro");
            // Replaces the valid account 3 that fat() puts in; everything else about the save is
            // in order, so the account alone causes the refusal.
            f.contapadraofat = padrao;
            try {
                grava_troca(db, t, pedido, f);
                ADD_FAILURE() << "saved";
            } catch (const db::Error& e) {
                EXPECT_EQ(e.message(), texto);
            }
        }
    }
    for (const char* tabela : {"troca", "itroca", "prodmov", "iprodmov", "contasrec", "icontas"})
        EXPECT_EQ(conta(tabela), 0) << tabela;
    // The stock is part of "nothing written": the returned B must not have been added.
    EXPECT_EQ(linhas_troca(db, "select qtdedisp from produtos order by idproduto"), (QStringList{qst("100"), qst("100"), qst("100")}));
    // a term kind or an unposted difference books no cash: saved whatever the account
    for (const bool lancar : {true, false}) {
        Troca t = troca();
        ASSERT_FALSE(devolve(t, "B", "1"));
        ASSERT_FALSE(leva(t, "C", "1", "50"));
        // With lancar true the kind is "Boleto", which makes a receivable; with false it is cash
        // that is not posted. Account 9 is never needed, so both are saved.
        Faturamento f = fat(lancar ? "Boleto" : "Dinheiro", lancar);
        f.contapadraofat = 9;
        grava_troca(db, t, pedido, f);
    }
    EXPECT_EQ(conta("troca"), 2);
    EXPECT_EQ(conta("icontas"), 0);
}

TEST_F(TrocaTest, TwoTerminalsSavingExchangesGetDifferentNumbers)
{
    // Several saves per thread, because a single one each might not overlap and would prove
    // little.
    constexpr int kPorTerminal = 12;
    std::vector<QString> numeros[2];
    std::string falha[2];
    // Each thread opens its own connection and writes only to its own slot of the two arrays, so
    // no locking is needed. The order in pedido is shared, but it is only read.
    const auto terminal = [&](int k) {
        try {
            auto base = segundoTerminal();
            for (int i = 0; i < kPorTerminal; ++i) {
                Troca t = troca();
                // One terminal takes A and the other B, so they do not compete for the same
                // product's stock and meet only where the numbers are given.
                if (auto r = inclui(*base, t, pedido, std::nullopt,
                                    Levado{qst(k ? "A" : "B"), qst("X"), dt("1"), dt("1"), {}, {}}))
                    throw db::Error(*r);
                grava_troca(*base, t, pedido, fat("Dinheiro", false));
                // Commits after each exchange instead of at the end, so that the other terminal
                // can get its turn between two saves.
                base->transaction().commitRetaining();
                numeros[k].push_back(t.ntroca);
            }
            base->transaction().commit();
        } catch (const db::Error& e) {
            // An exception leaving the thread function would end the whole program. The text is
            // kept instead and checked after both threads have been joined.
            falha[k] = e.message().toStdString();
        }
    };
    std::thread um(terminal, 0), dois(terminal, 1);
    um.join();
    dois.join();
    ASSERT_EQ(falha[0], "");
    ASSERT_EQ(falha[1], "");
    // A set holds equal texts once, so 24 entries from 2 × 12 saves mean that no number was given
    // twice.
    std::set<QString> todos(numeros[0].begin(), numeros[0].end());
    todos.insert(numeros[1].begin(), numeros[1].end());
    EXPECT_EQ(todos.size(), size_t(2 * kPorTerminal));
    EXPECT_EQ(conta("prodmov"), 2 * kPorTerminal);
}

// Two exchanges of one order typed before either is saved: each is within the sale on its own,
// the second save finds the first's return and is refused by product, writing nothing.
TEST_F(TrocaTest, TwoExchangesTypedBeforeEitherIsSavedReturnTheGoodsOnce)
{
    // Alone, each fits in the 13 sold: 8 in the first, 3 + 3 = 6 in the second. Together they make
    // 14, one too many, which can only be seen when the second is saved.
    Troca um = troca(), dois = troca();
    ASSERT_FALSE(devolve(um, "A", "8"));
    ASSERT_FALSE(devolve(dois, "B", "1"));
    ASSERT_FALSE(devolve(dois, "A", "3"));
    ASSERT_FALSE(devolve(dois, "A", "3")) << "6 of the 13 sold, in two lines";
    grava_troca(db, um, pedido, fat("Dinheiro"));

    const char* tabelas[] = {"troca", "itroca", "prodmov", "iprodmov", "contasrec", "icontas"};
    std::vector<int> antes;
    // The first save left rows of its own, so the counts after the refusal are compared with these
    // and not with zero.
    for (const char* t : tabelas)
        antes.push_back(conta(t));
    try {
        grava_troca(db, dois, pedido, fat("Dinheiro"));
        ADD_FAILURE() << "the goods were returned twice";
    } catch (const db::Error& e) {
        // The two lines of A are added up before the comparison, so the message says 6 and not 3;
        // the returned 8 are read from what was saved meanwhile.
        EXPECT_EQ(e.message(), qst("Qtde a devolver maior que a qtde vendida.\nProduto: A - CABO\nVendida: 13; já devolvida: 8; nesta troca: 6."));
    }
    for (size_t i = 0; i < std::size(tabelas); ++i)
        EXPECT_EQ(conta(tabelas[i]), antes[i]) << tabelas[i];
    EXPECT_FALSE(dois.idtroca.isValid());
    // Only the first exchange reached the stock: 100 + 8.
    EXPECT_EQ(linhas_troca(db, "select qtdedisp from produtos where nprod = 'A'"), QStringList{qst("108")});

    // within what is left it goes through
    remove_linha(dois, 2);
    // Index 2 was the second line of A. With 3 left the returns make 8 + 3 = 11 of 13, so A goes
    // from 108 to 111 and B from 100 to 101.
    grava_troca(db, dois, pedido, fat("Dinheiro"));
    EXPECT_EQ(linhas_troca(db, "select qtdedisp from produtos where nprod in ('A', 'B') order by nprod"), (QStringList{qst("111"), qst("101")}));
}

// A returned line's share of the order line's discount is taken in cents, so the exchange, its
// cash row and its receivable hold the same amount to the cent.
TEST_F(TrocaTest, ARefundIsTakenInCentsAndPostedAsStored)
{
    // 3 × 10,00 with 1,00 off: 29,00
    sql_troca(db, "insert into ivendas (idivenda, empresa, nvenda, nprod, descricao, qtde, valorprod, descp, descv, valortotal)"
                  " values (4, 1, '000452', 'C', 'TECLADO', 3, 10, 0, 1, 29)");
    // Located again to bring in the C line just inserted; the copy made by SetUp does not have it.
    pedido = *trocas::localiza_pedido(db, 1, qst("452"));
    // A third of the 1,00 discount is 0,33 in cents, so one unit refunds 9,67. The taken price of
    // 49,999 becomes 50,00, and 50,00 − 9,67 = 40,33. The third return gets 29,00 − 2 × 9,67 =
    // 9,66, which makes the difference 40,34.
    struct Caso
    {
        const char* nome;
        const char* forma;
        const char* leva;  // price of one C taken, or empty
        const char* dif;   // TROCA.TOTALDIF
        const char* caixa; // ICONTAS.VALOR, or empty
        const char* receber;
        const char* reembolso; // the returned line's total
    } casos[] = {
        {"refund in cash", "Dinheiro", "", "-9.67", "-9.67", "", "9,67"},
        {"taken more, cash", "Dinheiro", "49,999", "40.33", "40.33", "40.33", "9,67"},
        // the last of the line's three refunds what is left of the 29,00 paid
        {"taken more, term", "Boleto", "50", "40.34", "", "40.34", "9,66"},
    };
    // The order of the cases matters. The exchanges are kept, so the third one finds two units
    // already returned and is the last of the line.
    for (const Caso& k : casos) {
        sql_troca(db, "delete from contasrec");
        sql_troca(db, "delete from icontas");
        Troca t = troca();
        ASSERT_FALSE(devolve(t, "C", "1")) << k.nome;
        EXPECT_EQ(t.linhas[0].total, dt(k.reembolso)) << k.nome;
        // Price less refund is the discount share, so the cent left over from the division ends up
        // here as well: 0,33, 0,33 and then 0,34.
        EXPECT_EQ(t.linhas[0].descv, dt("10") - dt(k.reembolso)) << k.nome;
        if (*k.leva)
            ASSERT_FALSE(leva(t, "C", "1", k.leva)) << k.nome;
        grava_troca(db, t, pedido, fat(k.forma));
        // Joining turns "no rows" into an empty text, so the cases without a posting can be
        // compared in the same way as the others.
        const auto texto = [](const QStringList& l) { return l.join(u','); };
        // Picks the exchange just saved by its highest id, since those of the earlier cases are
        // still in the table.
        EXPECT_EQ(texto(linhas_troca(db, "select totaldif from troca where idtroca = (select max(idtroca) from troca)")),
                  qst(k.dif)) << k.nome;
        EXPECT_EQ(texto(linhas_troca(db, "select valor from icontas")), qst(k.caixa)) << k.nome;
        EXPECT_EQ(texto(linhas_troca(db, "select valor from contasrec")), qst(k.receber)) << k.nome;
        EXPECT_EQ(texto(linhas_troca(db, "select totalitens from prodmov where idtroca = (select max(idtroca) from troca)")),
                  qst(k.dif)) << k.nome;
    }
}

// A returned line is priced by the order's line whatever price it is handed, and the returns of a
// line never refund more than was paid for it.
TEST_F(TrocaTest, ReturnsArePricedByTheOrderAndTheLastOfALineTakesWhatIsLeft)
{
    // 3 × 10,00 with 1,00 off: 29,00
    sql_troca(db, "insert into ivendas (idivenda, empresa, nvenda, nprod, descricao, qtde, valorprod, descp, descv, valortotal)"
                  " values (4, 1, '000452', 'C', 'TECLADO', 3, 10, 0, 1, 29)");
    pedido = *trocas::localiza_pedido(db, 1, qst("452"));
    Troca t = troca();
    // The line is made by hand, with a price of 1000 for goods sold at 10, because inclui() would
    // price it from the order. The TIPO entry is what marks it as returned.
    documentos::Linha l;
    l.codigo = qst("C");
    l.descricao = qst("TECLADO");
    l.qtde = 1;
    l.valor = l.total = dt("1000");
    l.extras.insert(qst("TIPO"), entrada);
    t.linhas.push_back(l);
    // The totals agree with the false price, so the save cannot notice anything by comparing sums;
    // it has to go back to the order's line.
    t.totaldev = dt("1000");
    t.totaldif = dt("-1000");
    grava_troca(db, t, pedido, fat("Dinheiro"));
    EXPECT_EQ(t.totaldif, dt("-9,67"));
    for (int i = 0; i < 2; ++i) {
        Troca u = troca();
        ASSERT_FALSE(devolve(u, "C", "1"));
        // The limit on the refund applies while typing too: by the second pass two units are
        // returned, 19,34 of the 29,00, and 9,66 is left.
        EXPECT_EQ(u.linhas[0].total, dt(i == 0 ? "9,67" : "9,66")) << "as it is typed, before the save";
        grava_troca(db, u, pedido, fat("Dinheiro"));
    }
    EXPECT_EQ(linhas_troca(db, "select qtde, valorprod, descv, valortotal from itroca order by iditroca"),
              (QStringList{"1|10|0.33|9.67", "1|10|0.33|9.67", "1|10|0.34|9.66"}));
    EXPECT_EQ(linhas_troca(db, "select totaldif from troca order by idtroca"), (QStringList{"-9.67", "-9.67", "-9.66"}));
    // Two refunds of 9,67 and one of 9,66 make exactly 29,00. Rounding each third by itself would
    // have paid out 29,01.
    EXPECT_EQ(linhas_troca(db, "select sum(valor) from icontas"), QStringList{"-29"}) << "29,00 paid, 29,00 refunded";
}

// What an exchange returned stays returned when the exchange is deleted (its stock movement
// stands), also for a movement written before movements carried their order.
TEST_F(TrocaTest, ADeletedExchangesGoodsStayReturned)
{
    // Returns both units of B, so nothing of that product is left to return as long as this
    // movement counts.
    Troca t = troca();
    ASSERT_FALSE(devolve(t, "B", "2"));
    grava_troca(db, t, pedido, fat("Dinheiro", false));
    // an older database: the movement without its order until the upkeep fills it in
    sql_troca(db, "update prodmov set nvenda = null");
    // Committed so that the upkeep starts from the state an older database would have, with
    // movements that do not name their order.
    db.transaction().commitRetaining();
    registra_scripts_do_banco();
    garante_estrutura(db);
    // The upkeep finds the order again while the exchange row still exists, so it has to run
    // before the deletion below.
    EXPECT_EQ(linhas_troca(db, "select nvenda from prodmov"), QStringList{qst("000452")});

    exclui_troca(db, 1, t.idtroca);
    EXPECT_EQ(conta("troca"), 0);
    // With the exchange gone, its movement is what still tells that the 2 of B came back, so even
    // 1 more is refused.
    Troca outra = troca();
    EXPECT_EQ(devolve(outra, "B", "1"), qst("Qtde a devolver maior que a qtde vendida."));
    outra.linhas.push_back(t.linhas[0]); // typed past the check, as another terminal's would be
    EXPECT_THROW(grava_troca(db, outra, pedido, fat("Dinheiro", false)), db::Error);
    // The deletion did not take the goods out of stock again, and the refused save added none:
    // still 100 + 2.
    EXPECT_EQ(linhas_troca(db, "select qtdedisp from produtos where nprod = 'B'"), QStringList{qst("102")});

    // a movement removed from the ledger gives the goods back to the order
    sql_troca(db, "delete from iprodmov");
    // The movement's lines went first and its header follows. With no movement left, the full 2
    // units can be returned once more.
    sql_troca(db, "delete from prodmov");
    Troca terceira = troca();
    EXPECT_FALSE(devolve(terceira, "B", "2"));
}

// ---- printouts

namespace {

// A file that cannot be opened gives empty bytes, so a missing fixture shows up as a failed
// comparison and not as a crash.
QByteArray fixture_troca(const char* nome)
{
    QFile f(pasta_fonte() + QStringLiteral("/tests/sales/trocas/fixtures/") + QString::fromLatin1(nome));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Compares with the fixture; ZELTRA_GRAVA_FIXTURES=1 writes it instead (to be read by a person).
void confere_troca(const QByteArray& bytes, const char* nome)
{
    // In this mode nothing is compared, so the run passes whatever the coupon looks like; only a
    // run without the variable checks the output.
    if (qEnvironmentVariableIsSet("ZELTRA_GRAVA_FIXTURES")) {
        QFile f(pasta_fonte() + QStringLiteral("/tests/sales/trocas/fixtures/") + QString::fromLatin1(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return;
    }
    EXPECT_EQ(bytes, fixture_troca(nome)) << nome;
}

} // namespace

TEST_F(TrocaTest, A4OfThirtyLinesPrintsEachLineOnceInBothCopies)
{
    // The client's code is the one held by the order, 000010, so the sheet can print name,
    // document and address from this row. Its name differs from the one stored in the order, which
    // shows where the text comes from.
    sql_troca(db, "insert into clientes (idcliente, empresa, cod, razao, cnpjcpf, rg, endereco, cidade, uf) values"
                  " (1, 1, '000010', 'MARIA SILVA', '123.456.789-09', '12345', 'Rua A', 'Campinas', 'SP')");
    Troca t = troca();
    t.vendedor = qst("JOÃO");
    ASSERT_FALSE(devolve(t, "A", "2"));
    ASSERT_FALSE(devolve(t, "B", "1"));
    // 28 taken lines and the 2 returned make thirty. The numbers are padded to two digits, because
    // a plain "ITEM 1" would also be counted within "ITEM 10" to "ITEM 19".
    for (int i = 1; i <= 28; ++i)
        ASSERT_FALSE(inclui(db, t, pedido, std::nullopt,
                            Levado{qst("C"), qst("ITEM %1").arg(i, 2, 10, QChar(u'0')), dt("1"), dt("2"), {}, {}}));
    grava_troca(db, t, pedido, fat("Dinheiro", false));
    const auto impressa = le_troca_impressa(db, 1, t.idtroca);
    ASSERT_TRUE(impressa.has_value());
    EXPECT_FALSE(le_troca_impressa(db, 2, t.idtroca).has_value()) << "another company's";
    // Both copies share the sheets, so each line must be found twice in the whole document: fewer
    // means a line lost at a page break, more means one repeated.
    const report::Document doc = report::layout(troca_a4(*impressa, 2), report::Copies::TwoPerSheet);
    QDir().mkpath(test_dir());
    const QString pdf = QDir(test_dir()).filePath(qst("troca.pdf"));
    ASSERT_TRUE(doc.savePdf(pdf));
    EXPECT_GT(doc.pageCount(), 1) << "the lines go on over another sheet";
    const QString texto = simples(pdfText(pdf));
    for (int i = 1; i <= 28; ++i)
        EXPECT_EQ(texto.count(qst("ITEM %1").arg(i, 2, 10, QChar(u'0'))), 2) << i;
    EXPECT_EQ(texto.count(qst("CABO")), 2);
    EXPECT_EQ(texto.count(qst("MOUSE")), 2);
    for (const char* s : {"1ª via", "2ª via", "TROCA / DEVOLUÇÃO", "Código da Troca: 000001", "Código da Venda: 000452",
                          "000010 - MARIA SILVA", "CPF/CNPJ: 123.456.789-09 RG:12345", "Assinatura do Cliente"})
        EXPECT_TRUE(texto.contains(qst(s))) << s;
    // Returned: 2 of A at 5,00 less 1,00 is 9,00, plus 20,00 for B, 29,00. Taken: 28 × 2,00 =
    // 56,00. The difference is 27,00, and the three must appear in this order.
    EXPECT_TRUE(emOrdem(texto, {qst("Total Entradas: R$ 29,00"), qst("Total Saídas: R$ 56,00"), qst("Diferença: R$ 27,00")}));
}

TEST_F(TrocaTest, CouponsAsBytes)
{
    Troca t = troca();
    // The description has accented capitals on purpose, so that the stored bytes also fix how such
    // letters are encoded for the printer.
    ASSERT_FALSE(inclui(db, t, pedido, Devolvido{qst("B"), dt("1")}, Levado{qst("C"), qst("TECLADO ÇÃ"), dt("1"), dt("50"), {}, {}}));
    grava_troca(db, t, pedido, fat("Dinheiro", false));
    const auto impressa = *le_troca_impressa(db, 1, t.idtroca);
    const QStringList cab{qst("LOJA MODELO"), qst("RUA DAS FLORES, 123"), {}, {}};
    // The same exchange goes into both coupons and only the last argument differs, so each form
    // has its own fixture.
    confere_troca(cupom_troca(impressa, cab, 40, false).bytes(), "cupom_troca_40.txt");
    confere_troca(cupom_troca(impressa, cab, 40, true).bytes(), "cupom_troca_lista_40.txt");
}

// The exchange's A4 sheet with the columns' longest texts and amounts at the save's limit: both
// copies read back with every word and figure whole, nothing shortened.
TEST_F(TrocaTest, A4SheetKeepsEveryWordAndFigureWhole)
{
    // Makes a text of numbered words, so that each can be told apart when the sheet is read back.
    // For "RUA" and 12 it builds "RUA1 RUA2 RUA3" and cuts it to "RUA1 RUA2 RU"; the trim removes
    // a space left at the cut.
    const auto longo = [](const char* base, int n) {
        QString t;
        for (int i = 1; t.size() < n; ++i)
            t += (t.isEmpty() ? QString() : qst(" ")) + qst(base) + QString::number(i);
        return t.left(n).trimmed();
    };
    Troca t = troca();
    ASSERT_FALSE(inclui(db, t, pedido, Devolvido{qst("B"), dt("1")}, Levado{qst("C"), qst("TECLADO"), dt("1"), dt("50"), {}, {}}));
    grava_troca(db, t, pedido, fat("Dinheiro", false));
    // A copy already read from the database. The long texts and large amounts are put only into
    // this copy, so nothing has to pass the save.
    TrocaImpressa impressa = *le_troca_impressa(db, 1, t.idtroca);
    const money::Decimal limite = documentos::limite();
    impressa.cliente.insert(qst("RAZAO"), longo("CLIENTE", 150));
    impressa.cliente.insert(qst("ENDERECO"), longo("RUA", 150));
    impressa.cliente.insert(qst("CIDADE"), longo("CIDADE", 100));
    impressa.troca.insert(qst("VENDEDOR"), longo("VENDEDOR", 100));
    impressa.troca.insert(qst("TOTALPEDIDO"), documentos::coluna(limite));
    // The last item is the taken line, whose description is printed next to the largest amounts,
    // the tightest case for the columns.
    impressa.itens.back().descricao = longo("TECLADO", 300);
    impressa.itens.back().valorprod = limite;
    impressa.itens.back().valortotal = limite;
    // the other texts at their columns' length
    impressa.troca.insert(qst("NTROCA"), qst("12345678901234567890"));
    for (const auto& [coluna, texto] : {std::pair{"CNPJCPF", qst("12.345.678/0001-90")}, {"RG", longo("R", 30)}, {"IE", longo("I", 30)},
                                        {"FANTASIA", longo("FANTASIA", 150)}, {"BAIRRO", longo("BAIRRO", 80)},
                                        {"COMPLEMENTO", longo("COMPL", 100)}, {"COD", qst("12345678901234567890")}})
        impressa.cliente.insert(qst(coluna), texto);
    impressa.itens.back().nprod = qst("P2345678901234567890");
    const report::Document d = report::layout(troca_a4(impressa, 2), report::Copies::TwoPerSheet);
    // Three checks of the layout itself: no text was cut, the print stays legible, and further
    // down no two words overlap in the PDF.
    EXPECT_EQ(d.shortened(), QStringList());
    EXPECT_TRUE(legivel(d, 8));
    const QString pdf = QDir(test_dir()).filePath(qst("troca_longa.pdf"));
    ASSERT_TRUE(d.savePdf(pdf));
    EXPECT_EQ(palavrasSobrepostas(pdf), QStringList());
    const QString texto = pdfText(pdf);
    // The expected amount goes through the report's own formatting, so the test looks for it
    // written exactly as the sheet writes it.
    const QString reais = qst("R$ ") + report::formatNumber(documentos::coluna(limite).toDouble(), qst("#,##0.00"));
    for (const QString& e : {longo("CLIENTE", 150), longo("RUA", 150), longo("CIDADE", 100), longo("VENDEDOR", 100), longo("TECLADO", 300),
                             reais, qst("Total Saídas: ") + reais, qst("Código da Troca: 12345678901234567890"), longo("FANTASIA", 150),
                             longo("BAIRRO", 80), longo("COMPL", 100), qst("P2345678901234567890")})
        EXPECT_TRUE(palavrasInteiras(texto, e));
}
