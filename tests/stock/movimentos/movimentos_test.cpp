/*
 * Checks the stock movement service and the database triggers behind it against a real test
 * database: stock on hand, numbering, lots, serial units, removal and two terminals working at
 * once. Helpers insert products and build movements, the service or plain SQL writes them, and
 * stock on hand is read back and often compared with the stock card. Each fixture adds to the one
 * before: products, then lots with their document assignments, then serial units. Much of the work
 * stays uncommitted in the fixture's own transaction, so a commit appears where another terminal
 * must see the rows or a later rollback must spare them.
 */
#include "stock/movimentos/movimentos.h"

#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "tests/support/DbFixture.h"
#include "tests/support/QtText.h"
#include "tests/support/UiScript.h"

#include <random>
#include <set>
#include <thread>

namespace {

// A fixed day rather than the current date, so that the dates read back from the header and from
// the report view can be compared exactly.
const QDate kHojeMovimentos(2026, 12, 14);

// Runs a query with named parameters and returns all its rows. The hash has no fixed order, which
// does no harm because each value is bound by its name.
std::vector<db::Row> linhas(db::Database& d, const QString& sql, const QVariantHash& p = {})
{
    db::Query q(d, sql);
    for (auto it = p.cbegin(); it != p.cend(); ++it)
        q.bind(it.key(), it.value());
    q.open();
    return q.fetchAll();
}

// Reads the stored balance of one product. The company belongs in the filter because the same
// product code exists in more than one company, each with its own balance. A null balance would
// read as 0 here, so this helper alone cannot tell null from zero.
double qtdedisp_movimentos(db::Database& d, const QString& nprod, int empresa = 1)
{
    return db::scalar(d, QStringLiteral("select qtdedisp from produtos where nprod = :n and empresa = :e"),
                      {{QStringLiteral("n"), nprod}, {QStringLiteral("e"), empresa}})
        .toDouble();
}

// What the stock card says the product should hold: the signed sum of its counted lines.
double kardex(db::Database& d, const QString& nprod, int empresa = 1)
{
    // The coalesce turns the null sum of a product without lines into 0, so an untouched product
    // compares equal to its stored balance.
    return db::scalar(d, QStringLiteral("select coalesce(sum(qtde_certa), 0) from vikardex where nprod = :n and empresa = :e"),
                      {{QStringLiteral("n"), nprod}, {QStringLiteral("e"), empresa}})
        .toDouble();
}

// The flag is a QVariant so that a test can store null in it, which is a third case beside "Sim"
// and "Não". The starting balance is written straight into the product with no movement behind it,
// so a value other than 0 would make stock on hand differ from the stock card from the outset.
void produto(db::Database& d, int id, int empresa, const QString& nprod, const QVariant& controla, double qtde = 0,
             const QString& serial = QStringLiteral("Não"))
{
    db::execute(d, QStringLiteral("insert into produtos (idproduto, empresa, nprod, descricao, controlaestoque, controlaserial,"
                                  " qtdedisp, situacao) values (:id, :e, :n, :d, :c, :s, :q, 'Ativo')"),
                {{QStringLiteral("id"), id}, {QStringLiteral("e"), empresa}, {QStringLiteral("n"), nprod},
                 {QStringLiteral("d"), QStringLiteral("PRODUTO ") + nprod}, {QStringLiteral("c"), controla},
                 {QStringLiteral("s"), serial}, {QStringLiteral("q"), qtde}});
}

// Builds a movement in memory and writes nothing. Source, lots and totals keep their defaults
// until a test sets them. Any type other than an entry gets the exit text, so an exchange also
// carries "Saída de Mercadoria", which the report view test relies on.
Movimento movimento_de(const QString& tipo, std::vector<LinhaMovimento> l, int empresa = 1)
{
    Movimento m;
    m.empresa = empresa;
    m.tipo = tipo;
    m.historico = tipo == movimento::entrada ? QStringLiteral("Entrada de Mercadoria") : QStringLiteral("Saída de Mercadoria");
    m.data = kHojeMovimentos;
    m.linhas = std::move(l);
    return m;
}

// Every line has a unit value of 2.5, so 3 units give a total of 7.5. The type stays empty unless
// given: a plain entry or exit then takes the type of its movement, while exchanges pass one for
// each line.
LinhaMovimento linha(const QString& nprod, double qtde, const QString& tipo = {})
{
    const auto q = money::Decimal::de_double(qtde), valor = money::Decimal::de_double(2.5);
    return {nprod, QStringLiteral("PRODUTO ") + nprod, q, valor, valor * q, tipo};
}

} // namespace

// Company 1: A counted ("Sim"), B not counted ("Não"), C with an empty flag; company 2 has its own A.
class EstoqueTest : public DbTest
{
protected:
    // The products are committed so that a second terminal can see them and a rollback inside a
    // test takes back only that test's own rows.
    void SetUp() override
    {
        DbTest::SetUp();
        produto(db, 1, 1, QStringLiteral("A"), QStringLiteral("Sim"));
        produto(db, 2, 1, QStringLiteral("B"), QStringLiteral("Não"));
        produto(db, 3, 1, QStringLiteral("C"), QVariant());
        produto(db, 4, 2, QStringLiteral("A"), QStringLiteral("Sim"));
        db.transaction().commit();
    }
};

// ---- the stock rule (triggers on IPRODMOV) -----------------------------------------------

TEST_F(EstoqueTest, TriggersMoveStockOnHandForCountedLinesOnly)
{
    // The header is inserted by hand, and the lines below too, so that the triggers are tested
    // without the service choosing type or status.
    db::execute(db, QStringLiteral("insert into prodmov (idprodmov, codigo, tipo, empresa, status) values (1, '000001', 'Troca', 1, 'Concluído')"));
    // Status 2 means the line counts towards stock and 1 means it does not. The status is given
    // directly, so the product's own flag has no say in these steps.
    const auto ins = [&](int id, const char* tipo, int status, double q, const char* nprod = "A") {
        db::execute(db, QStringLiteral("insert into iprodmov (idiprodmov, codigomovimento, nprod, qtdeent, empresa, tipo, status)"
                                       " values (:id, '000001', :n, :q, 1, :t, :s)"),
                    {{QStringLiteral("id"), id}, {QStringLiteral("n"), QString::fromLatin1(nprod)}, {QStringLiteral("q"), q},
                     {QStringLiteral("t"), QString::fromUtf8(tipo)}, {QStringLiteral("s"), status}});
    };
    const auto upd = [&](const char* set, int id) {
        db::execute(db, QStringLiteral("update iprodmov set %1 where idiprodmov = :id").arg(QString::fromLatin1(set)),
                    {{QStringLiteral("id"), id}});
    };
    // Each step changes what the steps before it left behind, and the expected value is the
    // running balance of product A after it. The order therefore matters: inserting or moving a
    // step shifts the expected values of the later ones.
    struct Caso
    {
        const char* passo;
        std::function<void()> faz;
        double esperado;
    };
    const std::vector<Caso> casos = {
        {"entry of 5 counts", [&] { ins(1, "Entrada", 2, 5); }, 5},
        {"exit of 2 counts", [&] { ins(2, "Saída", 2, 2); }, 3},
        {"a line of another type lowers", [&] { ins(3, "Devolução", 2, 0.5); }, 2.5},
        {"a line without type lowers", [&] { ins(4, "Saída", 2, 0.25); upd("tipo = null", 4); }, 2.25},
        {"STATUS 1 never touches", [&] { ins(5, "Entrada", 1, 100); }, 2.25},
        {"1 -> 2 adds (a manual movement's conclusion)", [&] { upd("status = 2", 5); }, 102.25},
        {"renumbering changes nothing", [&] { upd("codigomovimento = '000001'", 5); }, 102.25},
        {"quantity changed", [&] { upd("qtdeent = 10", 5); }, 12.25},
        {"type turned to exit", [&] { upd("tipo = 'Saída'", 5); }, -7.75},
        {"2 -> 1 takes it back", [&] { upd("status = 1", 5); }, 2.25},
        {"deleting an uncounted line", [&] { db::execute(db, QStringLiteral("delete from iprodmov where idiprodmov = 5")); }, 2.25},
        {"deleting the entry", [&] { db::execute(db, QStringLiteral("delete from iprodmov where idiprodmov = 1")); }, -2.75},
        {"a line moved to another product", [&] { upd("nprod = 'C'", 2); }, -0.75},
    };
    // After each step the balance is checked against the expected number and against the stock
    // card, so a mistake shared by trigger and view would still show. Product C is compared at
    // every step because the last one moves a line to it.
    for (const Caso& c : casos) {
        c.faz();
        EXPECT_DOUBLE_EQ(qtdedisp_movimentos(db, QStringLiteral("A")), c.esperado) << c.passo;
        EXPECT_DOUBLE_EQ(qtdedisp_movimentos(db, QStringLiteral("A")), kardex(db, QStringLiteral("A"))) << c.passo;
        EXPECT_DOUBLE_EQ(qtdedisp_movimentos(db, QStringLiteral("C")), kardex(db, QStringLiteral("C"))) << c.passo;
        EXPECT_DOUBLE_EQ(qtdedisp_movimentos(db, QStringLiteral("A"), 2), 0) << c.passo << ": another company's product";
    }
    // The exit of 2 moved from A to C: A gets its 2 back, from -2.75 to -0.75, and C goes from 0
    // to -2.
    EXPECT_DOUBLE_EQ(qtdedisp_movimentos(db, QStringLiteral("C")), -2);
}

// In SQL null plus 4 is null, so without special handling a product whose balance was never filled
// would stay empty whatever was moved.
TEST_F(EstoqueTest, EmptyStockOnHandCountsAsZero)
{
    db::execute(db, QStringLiteral("update produtos set qtdedisp = null where nprod = 'A'"));
    gera_movimento_estoque(db, movimento_de(movimento::entrada, {linha(QStringLiteral("A"), 4)}));
    EXPECT_DOUBLE_EQ(qtdedisp_movimentos(db, QStringLiteral("A")), 4);
}

// Random sequences of inserts, updates and deletes over two products and two companies: stock on
// hand always equals the stock card's sum, and the sum a plain model of the rule keeps.
TEST_F(EstoqueTest, RandomSequencesKeepStockOnHandEqualToTheStockCard)
{
    struct Linha
    {
        QString nprod;
        int empresa;
        QString tipo;
        int status;
        double qtde;
    };
    const QStringList tipos = {movimento::entrada, movimento::saida, QStringLiteral("Outro")};
    const QStringList prods = {QStringLiteral("A"), QStringLiteral("C")};
    // Company 2 starts with product A only, so C is added to give the sequences all four pairs of
    // product and company. It is committed because every seed ends in a rollback, which would
    // otherwise remove it after the first one.
    produto(db, 5, 2, QStringLiteral("C"), QStringLiteral("Sim"));
    db.transaction().commit();
    for (unsigned semente : {1u, 7u, 42u, 2026u}) {
        SCOPED_TRACE(semente);
        // A fixed seed repeats the same sequence on each run, and the trace names the seed that
        // failed. The plain remainder is used because the results of the standard distributions
        // may differ between library implementations, while those of mt19937 may not.
        std::mt19937 rnd(semente);
        const auto sorteia = [&](int n) { return int(rnd() % unsigned(n)); };
        for (int e : {1, 2})
            db::execute(db, QStringLiteral("insert into prodmov (idprodmov, codigo, tipo, empresa) values (:e, '000001', 'Troca', :e)"),
                        {{QStringLiteral("e"), e}});
        // The model: the lines that should exist in the table now, by id. Each change goes to the
        // database and to this map, and the expected balance is computed from the map alone.
        std::map<int, Linha> vivas;
        int proximo = 1;
        const auto grava = [&](int id, const Linha& l, bool novo) {
            const QVariantHash p{{QStringLiteral("id"), id},        {QStringLiteral("n"), l.nprod}, {QStringLiteral("e"), l.empresa},
                                 {QStringLiteral("t"), l.tipo},     {QStringLiteral("s"), l.status},
                                 {QStringLiteral("q"), l.qtde}};
            db::execute(db, novo ? QStringLiteral("insert into iprodmov (idiprodmov, codigomovimento, nprod, empresa, tipo, status, qtdeent)"
                                                  " values (:id, '000001', :n, :e, :t, :s, :q)")
                                 : QStringLiteral("update iprodmov set nprod = :n, empresa = :e, tipo = :t, status = :s, qtdeent = :q"
                                                  " where idiprodmov = :id"),
                        p);
        };
        // The values in the braces are drawn from left to right, which the language guarantees for
        // a braced list, so a seed gives the same line everywhere. Quantities run from 0 to 99.75,
        // and zero is a valid case.
        const auto nova = [&] {
            // quarters add up exactly in doubles, so the sums compare exactly
            return Linha{prods[sorteia(2)], 1 + sorteia(2), tipos[sorteia(3)], 1 + sorteia(2), sorteia(400) / 4.0};
        };
        for (int passo = 0; passo < 150; ++passo) {
            // With no line left the step must be an insert, since there is nothing to change or
            // delete. Otherwise 0 to 4 inserts, 5 to 7 updates and 8 or 9 deletes, so inserts
            // outnumber deletes and the set tends to grow.
            const int op = vivas.empty() ? 0 : sorteia(10);
            if (op < 5) {
                const Linha l = nova();
                grava(proximo, l, true);
                vivas[proximo++] = l;
            } else {
                auto it = std::next(vivas.begin(), sorteia(int(vivas.size())));
                if (op < 8) {
                    Linha l = it->second;
                    switch (sorteia(5)) {
                    // Swaps the two states: 3 - 1 = 2 and 3 - 2 = 1. This is how a line starts or
                    // stops counting in the middle of a sequence.
                    case 0: l.status = 3 - l.status; break;
                    case 1: l.qtde = sorteia(400) / 4.0; break;
                    case 2: l.tipo = tipos[sorteia(3)]; break;
                    case 3: l.nprod = prods[sorteia(2)]; break;
                    // Replaces all the fields at once, so one update may change product, company,
                    // type, status and quantity together. The trigger must then take the old
                    // amount from the old product and company and apply the new amount to the new
                    // ones.
                    default: l = nova();
                    }
                    grava(it->first, l, false);
                    it->second = l;
                } else {
                    db::execute(db, QStringLiteral("delete from iprodmov where idiprodmov = :id"), {{QStringLiteral("id"), it->first}});
                    vivas.erase(it);
                }
            }
            // Compares on every tenth step only, at 9, 19 and so on up to 149, so the last step is
            // always checked.
            if (passo % 10 != 9)
                continue;
            for (int e : {1, 2})
                for (const QString& p : prods) {
                    double modelo = 0;
                    for (const auto& [id, l] : vivas)
                        if (l.status == 2 && l.nprod == p && l.empresa == e)
                            modelo += l.tipo == movimento::entrada ? l.qtde : -l.qtde;
                    // An assertion that stops the test, because once the balance has drifted every
                    // later comparison would fail too and hide the step where it began.
                    ASSERT_EQ(qtdedisp_movimentos(db, p, e), modelo) << "passo " << passo << " produto " << p.toStdString() << " empresa " << e;
                    ASSERT_EQ(kardex(db, p, e), modelo) << "passo " << passo;
                }
        }
        // Takes back the headers and lines of this seed and returns the balances to their starting
        // values, so the next seed can use the same ids again from 1.
        db.transaction().rollback();
    }
}

// ---- numbering -------------------------------------------------------------------------

TEST_F(EstoqueTest, NumbersAreSixDigitsPerCompany)
{
    // A movement without lines still gets a header and uses up a number. The count belongs to the
    // company, so company 2 starts again at 000001.
    EXPECT_EQ(gera_movimento_estoque(db, movimento_de(movimento::entrada, {})).codigo, QStringLiteral("000001"));
    EXPECT_EQ(gera_movimento_estoque(db, movimento_de(movimento::entrada, {})).codigo, QStringLiteral("000002"));
    EXPECT_EQ(gera_movimento_estoque(db, movimento_de(movimento::entrada, {}, 2)).codigo, QStringLiteral("000001"));
    db::execute(db, QStringLiteral("insert into prodmov (idprodmov, codigo, empresa) values (500, '000999', 3)"));
    EXPECT_EQ(proximo_codigo_movimento(db, 3), QStringLiteral("001000"));
    // beyond six digits the texts no longer sort like numbers: every number is read
    db::execute(db, QStringLiteral("insert into prodmov (idprodmov, codigo, empresa) values (501, '999999', 4)"));
    EXPECT_EQ(proximo_codigo_movimento(db, 4), QStringLiteral("1000000"));
    // As text '1000000' sorts before '999999', so taking the highest text would give 1000000 a
    // second time. Read as numbers, the highest is 1000000 and the next is 1000001.
    db::execute(db, QStringLiteral("insert into prodmov (idprodmov, codigo, empresa) values (502, '1000000', 4)"));
    EXPECT_EQ(proximo_codigo_movimento(db, 4), QStringLiteral("1000001"));
    // a company's highest stored number that is no number is named, not passed over
    db::execute(db, QStringLiteral("insert into prodmov (idprodmov, codigo, empresa) values (503, 'ABC', 5)"));
    // The failure must reach the caller as a db::Error whose message quotes the stored text, so
    // that the user can find the record. The explicit failure in the block catches the case where
    // a number is given after all.
    try {
        gera_movimento_estoque(db, movimento_de(movimento::entrada, {}, 5));
        ADD_FAILURE() << "numbered past a text";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("O movimento de estoque de número \"ABC\" não é um número. Corrija a numeração antes de gravar."));
    }
}

TEST_F(EstoqueTest, ANumberTakenMeanwhileGivesTheNextOne)
{
    // another terminal holds 000001 uncommitted, then commits 000002 after this one read
    auto outro = segundoTerminal();
    gera_movimento_estoque(*outro, movimento_de(movimento::entrada, {}));
    EXPECT_EQ(gera_movimento_estoque(db, movimento_de(movimento::entrada, {})).codigo, QStringLiteral("000002"));
    // Gives up the 000002 just taken, so the other terminal can store that number itself without
    // running into this one's uncommitted row.
    db.transaction().rollback();
    outro->transaction().commit();
    db::execute(*outro, QStringLiteral("insert into prodmov (idprodmov, codigo, empresa) values (900, '000002', 1)"));
    outro->transaction().commit();
    EXPECT_EQ(gera_movimento_estoque(db, movimento_de(movimento::entrada, {})).codigo, QStringLiteral("000003"));
}

// Two terminals saving movements of one company as fast as they can, each committing every save.
TEST_F(EstoqueTest, TwoTerminalsSavingAtOnceGetDifferentNumbers)
{
    constexpr int kPorTerminal = 40;
    std::vector<QString> numeros[2];
    std::string falha[2];
    // Runs one terminal on its own thread with its own connection. Each thread writes only to its
    // own slot of the two arrays, so no lock is needed. Errors are kept as text and checked after
    // the join, because an exception that leaves a thread function ends the whole process.
    const auto terminal = [&](int t) {
        try {
            auto base = segundoTerminal();
            for (int i = 0; i < kPorTerminal; ++i) {
                // different products: only the number is shared
                numeros[t].push_back(gera_movimento_estoque(*base, movimento_de(movimento::entrada, {linha(t ? QStringLiteral("A") : QStringLiteral("C"), 1)})).codigo);
                // Commits each save but keeps the transaction going, so the other thread can meet
                // a newly committed number between any two of its own saves.
                base->transaction().commitRetaining();
            }
            base->transaction().commit();
        } catch (const db::Error& e) {
            falha[t] = e.message().toStdString();
        }
    };
    std::thread um(terminal, 0), dois(terminal, 1);
    um.join();
    dois.join();
    ASSERT_EQ(falha[0], "");
    ASSERT_EQ(falha[1], "");
    std::set<QString> todos(numeros[0].begin(), numeros[0].end());
    todos.insert(numeros[1].begin(), numeros[1].end());
    // The set drops duplicates, so 80 entries mean that no number was given twice. With 000001 as
    // the lowest and 000080 as the highest, it also follows that none was skipped. Text order is
    // enough here because all of them have six digits.
    EXPECT_EQ(todos.size(), size_t(2 * kPorTerminal));
    EXPECT_EQ(*todos.begin(), QStringLiteral("000001"));
    EXPECT_EQ(*todos.rbegin(), formata_codigo_movimento(2 * kPorTerminal));
    // every line went with its own header
    EXPECT_EQ(db::scalar(db, QStringLiteral("select count(*) from iprodmov i join prodmov m on m.codigo = i.codigomovimento"
                                            " and m.empresa = i.empresa")).toInt(), 2 * kPorTerminal);
}

// ---- the movement service ---------------------------------------------------------------

TEST_F(EstoqueTest, ServiceWritesHeaderLinesAndSourceLinkWithoutCommitting)
{
    // The products cover the three states of the stock flag. The header quantity is the number of
    // lines, 3, and the total is (3 + 1 + 2) x 2.5 = 15, both set by the caller.
    Movimento m = movimento_de(movimento::saida, {linha(QStringLiteral("A"), 3), linha(QStringLiteral("B"), 1), linha(QStringLiteral("C"), 2)});
    m.historico = QStringLiteral("Pedido de Venda");
    m.origem = OrigemMovimento::Venda;
    m.idorigem = 77;
    m.numeropedido = QStringLiteral("000452");
    m.responsavel = QStringLiteral("JOÃO");
    m.qtdeitens = 3;
    m.totalitens = 15.0;
    const MovimentoGravado g = gera_movimento_estoque(db, m);
    EXPECT_EQ(g.codigo, QStringLiteral("000001"));
    EXPECT_EQ(g.numeropedido, QStringLiteral("000452"));
    const auto cab = linhas(db, QStringLiteral("select tipo, historico, data, numeropedido, responsavel, qtdeitens, totalitens, status,"
                                               " idvenda, idcompra, idos from prodmov where idprodmov = :id"),
                            {{QStringLiteral("id"), g.idprodmov}});
    ASSERT_EQ(cab.size(), 1u);
    // The source decides which link column receives the id: a sale fills idvenda with 77 and
    // leaves the purchase and service order links null.
    EXPECT_EQ(cab[0], (db::Row{movimento::saida, QStringLiteral("Pedido de Venda"), kHojeMovimentos, QStringLiteral("000452"), QStringLiteral("JOÃO"), 3,
                               15.0, movimento::concluido, 77, QVariant(), QVariant()}));
    const auto l = linhas(db, QStringLiteral("select nprod, tipo, status, qtdeent, valortotal, idvenda from iprodmov"
                                             " where codigomovimento = '000001' and empresa = 1 order by idiprodmov"));
    ASSERT_EQ(l.size(), 3u);
    // The line had no type of its own and took that of the movement. It also carries the link to
    // the sale.
    EXPECT_EQ(l[0], (db::Row{QStringLiteral("A"), movimento::saida, 2, 3.0, 7.5, 77}));
    EXPECT_EQ(l[1][2], 1) << "CONTROLAESTOQUE Não";
    EXPECT_EQ(l[2][2], 2) << "an empty CONTROLAESTOQUE counts";
    EXPECT_DOUBLE_EQ(qtdedisp_movimentos(db, QStringLiteral("A")), -3);
    EXPECT_DOUBLE_EQ(qtdedisp_movimentos(db, QStringLiteral("B")), 0);
    EXPECT_DOUBLE_EQ(qtdedisp_movimentos(db, QStringLiteral("C")), -2);
    // the caller commits: nothing is visible elsewhere yet
    auto outro = segundoTerminal();
    EXPECT_EQ(db::scalar(*outro, QStringLiteral("select count(*) from prodmov")).toInt(), 0);
    EXPECT_DOUBLE_EQ(qtdedisp_movimentos(*outro, QStringLiteral("A")), 0);
}

// A movement of either type can raise and lower stock at once, so the direction comes from the
// line and not from the header. Each pass adds 5 - 2 = 3, which gives 6 after both.
TEST_F(EstoqueTest, ExchangeAndBulkUpdateLinesKeepTheirOwnType)
{
    for (const QString& tipo : {movimento::troca, movimento::entSai}) {
        const MovimentoGravado g = gera_movimento_estoque(
            db, movimento_de(tipo, {linha(QStringLiteral("A"), 5, movimento::entrada), linha(QStringLiteral("A"), 2, movimento::saida)}));
        EXPECT_EQ(db::scalar(db, QStringLiteral("select list(tipo, '|') from (select tipo from iprodmov where codigomovimento = :c"
                                                " order by idiprodmov)"),
                             {{QStringLiteral("c"), g.codigo}})
                      .toString(),
                  QStringLiteral("Entrada|Saída"));
    }
    EXPECT_DOUBLE_EQ(qtdedisp_movimentos(db, QStringLiteral("A")), 6);
}

TEST_F(EstoqueTest, FailureTakesBackItsOwnRowsOnlyAndTheCallerKeepsItsWork)
{
    // Stands for work the caller did earlier in the same transaction. It is still uncommitted, so
    // rolling back the whole transaction on failure would lose it.
    db::execute(db, QStringLiteral("insert into produtos (idproduto, empresa, nprod, descricao) values (50, 1, 'PENDENTE', 'do chamador')"));
    LinhaMovimento longa = linha(QStringLiteral("A"), 1);
    // The description of 301 characters makes the second line fail when the header and the first
    // line, with its 4 units of stock, have already been written. All of that has to disappear
    // again.
    longa.descricao = QString(301, u'x');
    EXPECT_THROW(gera_movimento_estoque(db, movimento_de(movimento::entrada, {linha(QStringLiteral("A"), 4), longa})), db::Error);
    EXPECT_EQ(db::scalar(db, QStringLiteral("select count(*) from prodmov")).toInt(), 0);
    EXPECT_EQ(db::scalar(db, QStringLiteral("select count(*) from iprodmov")).toInt(), 0);
    EXPECT_DOUBLE_EQ(qtdedisp_movimentos(db, QStringLiteral("A")), 0);
    EXPECT_EQ(db::scalar(db, QStringLiteral("select count(*) from produtos where nprod = 'PENDENTE'")).toInt(), 1);
}

// Lots: company 1 has lots L1 and L2, company 2 its own L1.
class LotesDocumentoTest : public EstoqueTest
{
protected:
    void SetUp() override
    {
        EstoqueTest::SetUp();
        // The lots start at 0, so each balance shows exactly what the movements of a test did to
        // it. Sale 000452 names L1 twice, to prove that assignments are added up, and sale 000453
        // names L2, to prove that other documents are left out.
        for (const char* s : {
                 "insert into produtoslote (idprodutoslote, empresa, numerolote, qtdedisp) values (1, 1, 'L1', 0)",
                 "insert into produtoslote (idprodutoslote, empresa, numerolote, qtdedisp) values (2, 1, 'L2', 0)",
                 "insert into produtoslote (idprodutoslote, empresa, numerolote, qtdedisp) values (3, 2, 'L1', 0)",
                 "insert into ivendaslote (idivendaslote, nvenda, empresa, nprod, qtde, nlote) values (1, '000452', 1, 'A', 2, 'L1')",
                 "insert into ivendaslote (idivendaslote, nvenda, empresa, nprod, qtde, nlote) values (2, '000452', 1, 'A', 1.5, 'L1')",
                 "insert into ivendaslote (idivendaslote, nvenda, empresa, nprod, qtde, nlote) values (3, '000452', 1, 'A', 1, 'L2')",
                 "insert into ivendaslote (idivendaslote, nvenda, empresa, nprod, qtde, nlote) values (4, '000453', 1, 'A', 9, 'L2')",
                 "insert into iprodulote (idiprodulote, nproducao, empresa, nprod, qtde, nlote, tipo) values (1, '0007', 1, 'A', 10, 'L1', 1)",
                 "insert into iprodulote (idiprodulote, nproducao, empresa, nprod, qtde, nlote, tipo) values (2, '0007', 1, 'C', 4, 'L2', 2)",
                 "insert into icompralote (idicompralote, ncompra, empresa, nprod, qtde, nlote) values (1, '0003', 2, 'A', 6, 'L1')",
             })
            db::execute(db, QString::fromLatin1(s));
        db.transaction().commit();
    }
    // Sorted by lot, so that a whole result can be compared with a fixed list. The movement id is
    // the key because lot lines hang on the header: their line id is 0 in the results below.
    std::vector<db::Row> lotes_de(int idprodmov)
    {
        return linhas(db, QStringLiteral("select idprodutoslote, idiprodmov, nprod, tipo, qtde, empresa from produtosloteitens"
                                         " where idprodmov = :id order by idprodutoslote"),
                      {{QStringLiteral("id"), idprodmov}});
    }
    double saldo_lote(int id)
    {
        return db::scalar(db, QStringLiteral("select qtdedisp from produtoslote where idprodutoslote = :id"), {{QStringLiteral("id"), id}}).toDouble();
    }
};

TEST_F(LotesDocumentoTest, AssignmentsBecomeOneLotLinePerProductAndLot)
{
    Movimento venda = movimento_de(movimento::saida, {linha(QStringLiteral("A"), 4.5)});
    // The kind of document picks the table the assignments come from, and the number picks the
    // document in it. For sale 000452, L1 gets 2 + 1.5 = 3.5 and L2 gets 1, which together make up
    // the 4.5 of the line.
    venda.lotes = LotesDocumento::Venda;
    venda.numerolotes = QStringLiteral("000452");
    const MovimentoGravado g = gera_movimento_estoque(db, venda);
    EXPECT_EQ(lotes_de(g.idprodmov), (std::vector<db::Row>{{1, 0, QStringLiteral("A"), movimento::saida, 3.5, 1},
                                                          {2, 0, QStringLiteral("A"), movimento::saida, 1.0, 1}}));
    EXPECT_DOUBLE_EQ(saldo_lote(1), -3.5);

    // production: finished products (type 1) enter, the materials leave
    Movimento entra = movimento_de(movimento::entrada, {linha(QStringLiteral("A"), 10)});
    entra.lotes = LotesDocumento::Producao;
    entra.numerolotes = QStringLiteral("0007");
    Movimento sai = movimento_de(movimento::saida, {linha(QStringLiteral("C"), 4)});
    sai.lotes = LotesDocumento::Producao;
    sai.numerolotes = QStringLiteral("0007");
    // Both movements name production 0007, yet each takes only the assignments of its own
    // direction: 10 of A into L1 for the entry and 4 of C out of L2 for the exit.
    EXPECT_EQ(lotes_de(gera_movimento_estoque(db, entra).idprodmov), (std::vector<db::Row>{{1, 0, QStringLiteral("A"), movimento::entrada, 10.0, 1}}));
    EXPECT_EQ(lotes_de(gera_movimento_estoque(db, sai).idprodmov), (std::vector<db::Row>{{2, 0, QStringLiteral("C"), movimento::saida, 4.0, 1}}));

    // a purchase of company 2 takes company 2's lot of that number
    Movimento compra = movimento_de(movimento::entrada, {linha(QStringLiteral("A"), 6)}, 2);
    compra.lotes = LotesDocumento::Compra;
    compra.numerolotes = QStringLiteral("0003");
    EXPECT_EQ(lotes_de(gera_movimento_estoque(db, compra).idprodmov), (std::vector<db::Row>{{3, 0, QStringLiteral("A"), movimento::entrada, 6.0, 2}}));
}

// ---- removal ----------------------------------------------------------------------------

class ExclusaoTest : public LotesDocumentoTest
{
protected:
    // Inserts a serial unit of product A in company 1. Passing an exit code also sets the sale
    // number, so a unit is either linked to an exit by both fields or by neither. A null movement
    // id means that the unit hangs on no movement.
    void serial(int id, const char* texto, const char* status, QVariant idprodmov, const char* saida = nullptr)
    {
        db::execute(db, QStringLiteral("insert into produtosserial (idprodutosserial, codigo, serial, empresa, status, idprodmov,"
                                       " codigomovimentosaida, numeropedidov) values (:id, 'A', :s, 1, :st, :m, :cs, :np)"),
                    {{QStringLiteral("id"), id}, {QStringLiteral("s"), QString::fromLatin1(texto)}, {QStringLiteral("st"), QString::fromUtf8(status)},
                     {QStringLiteral("m"), idprodmov}, {QStringLiteral("cs"), saida ? QVariant(QString::fromLatin1(saida)) : QVariant()},
                     {QStringLiteral("np"), saida ? QVariant(QStringLiteral("000452")) : QVariant()}});
    }
    // Makes one text for each unit from its state and links. Null links become empty text and the
    // trim removes the blanks they leave at the end, so a released unit reads just "S2
    // Disponível".
    QStringList seriais()
    {
        QStringList r;
        for (const db::Row& l : linhas(db, QStringLiteral("select serial, status, idprodmov, codigomovimentosaida, numeropedidov"
                                                          " from produtosserial order by idprodutosserial")))
            r << QStringLiteral("%1 %2 %3 %4 %5").arg(l[0].toString(), l[1].toString(), l[2].toString(), l[3].toString(), l[4].toString()).trimmed();
        return r;
    }
};

TEST_F(ExclusaoTest, RemovingOneMovementGivesBackStockLotsAndSerials)
{
    Movimento compra = movimento_de(movimento::entrada, {linha(QStringLiteral("A"), 10)});
    compra.lotes = LotesDocumento::Producao;
    compra.numerolotes = QStringLiteral("0007");
    const MovimentoGravado e = gera_movimento_estoque(db, compra);
    Movimento venda = movimento_de(movimento::saida, {linha(QStringLiteral("A"), 4.5)});
    venda.lotes = LotesDocumento::Venda;
    venda.numerolotes = QStringLiteral("000452");
    const MovimentoGravado s = gera_movimento_estoque(db, venda);
    // The units differ in the movement they hang on: S1 and S4 on the entry, S2 on the exit and S3
    // on none. The removals below must tell them apart by that link and not by their state alone.
    serial(1, "S1", "Disponível", e.idprodmov);
    serial(2, "S2", "Indisponível", s.idprodmov, "000002");
    serial(3, "S3", "Disponível", QVariant()); // its exit was undone earlier
    serial(4, "S4", "Disponível", e.idprodmov);
    const auto ajuste = gera_movimento_estoque(db, movimento_de(movimento::saida, {linha(QStringLiteral("A"), 1)}));
    // 10 in, 4.5 out and 1 out leave 4.5. Lot L1 has 10 - 3.5 = 6.5, because the adjustment names
    // no lots.
    EXPECT_DOUBLE_EQ(qtdedisp_movimentos(db, QStringLiteral("A")), 4.5);
    EXPECT_DOUBLE_EQ(saldo_lote(1), 6.5);

    // an adjustment (an exit without serials) touches no unit
    exclui_movimento_estoque(db, 1, ajuste.codigo, ajuste.idprodmov);
    EXPECT_EQ(seriais().size(), 4);
    EXPECT_DOUBLE_EQ(qtdedisp_movimentos(db, QStringLiteral("A")), 5.5);

    // Removing an exit keeps its units: S2 becomes available again and loses its links to the
    // movement and the sale. Both lots return to their earlier balances, L1 to 10 and L2 from -1
    // to 0.
    exclui_movimento_estoque(db, 1, s.codigo, s.idprodmov);
    EXPECT_DOUBLE_EQ(qtdedisp_movimentos(db, QStringLiteral("A")), 10);
    EXPECT_DOUBLE_EQ(saldo_lote(1), 10);
    EXPECT_DOUBLE_EQ(saldo_lote(2), 0);
    EXPECT_EQ(seriais(), (QStringList{QStringLiteral("S1 Disponível %1").arg(e.idprodmov), QStringLiteral("S2 Disponível"),
                                      QStringLiteral("S3 Disponível"), QStringLiteral("S4 Disponível %1").arg(e.idprodmov)}));

    serial(5, "S5", "Indisponível", 999, "000009"); // left under another exit
    // Removing an entry deletes the units that still hang on it, here S1 and S4. S2 was released
    // by the removal of the exit and has no movement id any more, so it stays, as do S3 and S5.
    exclui_movimento_estoque(db, 1, e.codigo, e.idprodmov);
    EXPECT_EQ(seriais(), (QStringList{QStringLiteral("S2 Disponível"), QStringLiteral("S3 Disponível"), QStringLiteral("S5 Indisponível 999 000009 000452")}));
    EXPECT_DOUBLE_EQ(qtdedisp_movimentos(db, QStringLiteral("A")), 0);
    EXPECT_DOUBLE_EQ(saldo_lote(1), 0);
    EXPECT_EQ(db::scalar(db, QStringLiteral("select count(*) from prodmov")).toInt(), 0);
    EXPECT_EQ(db::scalar(db, QStringLiteral("select count(*) from produtosloteitens")).toInt(), 0);
}

TEST_F(ExclusaoTest, RemovingADocumentsMovementsTakesEveryMovementOfItAndOnlyIt)
{
    // a service order written off twice (the editor's write-off, then the conclusion), another order
    const auto os = [&](int id, double q) {
        Movimento m = movimento_de(movimento::saida, {linha(QStringLiteral("A"), q)});
        m.historico = QStringLiteral("Ordem de Serviço");
        m.origem = OrigemMovimento::OrdemServico;
        m.idorigem = id;
        m.lotes = LotesDocumento::Venda;
        m.numerolotes = QStringLiteral("000452");
        return gera_movimento_estoque(db, m);
    };
    // The two write-offs of order 5 share one source id but are separate movements with their own
    // numbers, which is why removal has to go by source and id rather than by a single code.
    const auto m1 = os(5, 1), m2 = os(5, 2);
    os(6, 4);
    serial(1, "S1", "Indisponível", m1.idprodmov, "000001");
    serial(2, "S2", "Indisponível", m2.idprodmov, "000002");
    EXPECT_DOUBLE_EQ(qtdedisp_movimentos(db, QStringLiteral("A")), -7);

    // Takes back 1 + 2 units, from -7 to -4. Each of the three movements had taken 3.5 from L1,
    // which stood at -10.5, so -3.5 is what order 6 alone accounts for.
    exclui_movimento_estoque(db, ExclusaoMovimentos{1, OrigemMovimento::OrdemServico, 5});
    EXPECT_DOUBLE_EQ(qtdedisp_movimentos(db, QStringLiteral("A")), -4);
    EXPECT_EQ(seriais(), (QStringList{QStringLiteral("S1 Disponível"), QStringLiteral("S2 Disponível")}));
    EXPECT_TRUE(lotes_de(m1.idprodmov).empty());
    EXPECT_TRUE(lotes_de(m2.idprodmov).empty());
    EXPECT_DOUBLE_EQ(saldo_lote(1), -3.5) << "the other order's lot lines stay";
    EXPECT_EQ(db::scalar(db, QStringLiteral("select count(*) from prodmov where idos = 6")).toInt(), 1);

    // the consignment's remittance reversal takes its exits only, and a variant without lots
    const auto consig = [&](const QString& tipo, double q) {
        Movimento m = movimento_de(tipo, {linha(QStringLiteral("A"), q)});
        m.origem = OrigemMovimento::Consignacao;
        m.idorigem = 9;
        m.lotes = LotesDocumento::Venda;
        m.numerolotes = QStringLiteral("000452");
        return gera_movimento_estoque(db, m);
    };
    const auto remessa = consig(movimento::saida, 5);
    consig(movimento::entrada, 2);
    EXPECT_DOUBLE_EQ(qtdedisp_movimentos(db, QStringLiteral("A")), -7);
    // The fourth value limits the removal to one type. Of the exit of 5 and the entry of 2 only
    // the exit goes, which takes the balance from -7 to -2.
    ExclusaoMovimentos x{1, OrigemMovimento::Consignacao, 9, movimento::saida};
    // With lots switched off the lot lines outlive their movement: both lines of the remittance,
    // one for L1 and one for L2, are still there afterwards.
    x.lotes = false;
    exclui_movimento_estoque(db, x);
    EXPECT_DOUBLE_EQ(qtdedisp_movimentos(db, QStringLiteral("A")), -2);
    EXPECT_EQ(db::scalar(db, QStringLiteral("select list(tipo) from prodmov where idconsig = 9")).toString(), movimento::entrada);
    EXPECT_EQ(lotes_de(remessa.idprodmov).size(), 2u);
}

// ---- two terminals moving one product -------------------------------------------------

TEST_F(EstoqueTest, SecondTerminalGetsTheLockConflictAndRollsBackItsOwnWorkOnly)
{
    auto outro = segundoTerminal();
    // this terminal's document save is not committed yet
    db::execute(db, QStringLiteral("update produtos set descricao = 'X' where nprod = 'B'"));
    // Leaves the balance of A changed but uncommitted, so the row of A stays locked for the other
    // terminal until the commit further down.
    gera_movimento_estoque(db, movimento_de(movimento::entrada, {linha(QStringLiteral("A"), 5)}));

    // the other terminal has its own pending work, then tries to move the same product
    db::execute(*outro, QStringLiteral("insert into produtos (idproduto, empresa, nprod) values (60, 1, 'PENDENTE')"));
    UiScript caixas;
    // The wrapper turns the lock conflict into a text for the user and returns it, or nothing when
    // the work succeeds. Product C comes first on purpose: its line goes in before A is refused,
    // so there is something to take back.
    const auto recusa = executa_movimentacao(*outro, [&] {
        gera_movimento_estoque(*outro, movimento_de(movimento::saida, {linha(QStringLiteral("C"), 1), linha(QStringLiteral("A"), 2)}));
    });
    EXPECT_EQ(recusa, QStringLiteral("O estoque de um dos produtos está sendo alterado em outro terminal.\n"
                                     "Nada foi gravado. Aguarde a gravação do outro terminal e tente novamente."));
    EXPECT_TRUE(caixas.messages().isEmpty()) << "the caller shows the refusal";
    // its own movement is gone (also the line of C that had gone in), its other work stays
    EXPECT_EQ(db::scalar(*outro, QStringLiteral("select count(*) from iprodmov")).toInt(), 0);
    EXPECT_EQ(db::scalar(*outro, QStringLiteral("select count(*) from prodmov")).toInt(), 0);
    EXPECT_DOUBLE_EQ(qtdedisp_movimentos(*outro, QStringLiteral("C")), 0);
    EXPECT_EQ(db::scalar(*outro, QStringLiteral("select count(*) from produtos where nprod = 'PENDENTE'")).toInt(), 1);

    // once the first terminal has saved, the second one's try goes through
    db.transaction().commit();
    // The second try runs in the same transaction of the other terminal, with no commit or
    // rollback since the refusal. The conflict must therefore leave that transaction usable and
    // able to see the balance of 5 that has just been committed.
    EXPECT_EQ(executa_movimentacao(*outro, [&] {
        gera_movimento_estoque(*outro, movimento_de(movimento::saida, {linha(QStringLiteral("C"), 1), linha(QStringLiteral("A"), 2)}));
    }), std::nullopt);
    outro->transaction().commit();
    // 5 in and 2 out leave 3. The refused try used up no number, since the two headers are 000001
    // and 000002.
    EXPECT_DOUBLE_EQ(qtdedisp_movimentos(db, QStringLiteral("A")), 3);
    EXPECT_DOUBLE_EQ(kardex(db, QStringLiteral("A")), 3);
    EXPECT_DOUBLE_EQ(qtdedisp_movimentos(db, QStringLiteral("C")), -1);
    EXPECT_EQ(db::scalar(db, QStringLiteral("select count(*) from iprodmov")).toInt(), 3);
    EXPECT_EQ(db::scalar(db, QStringLiteral("select list(codigo) from (select codigo from prodmov order by codigo)")).toString(),
              QStringLiteral("000001,000002"));
}

TEST_F(EstoqueTest, ViewOfMovementLinesForTheMovementReport)
{
    db::execute(db, QStringLiteral("update produtos set reforigi = 'R1', grupo = 'G', localiza = 'L', classe = 'K', precocompra = 3"
                                   " where nprod = 'A' and empresa = 1"));
    // An exchange with an exit line makes header and line types differ. The view must show the
    // type of the header, so "Troca" is expected below and not "Saída".
    Movimento m = movimento_de(movimento::troca, {linha(QStringLiteral("A"), 2, movimento::saida)});
    m.numeropedido = QStringLiteral("12");
    gera_movimento_estoque(db, m);
    // a line whose movement is still being typed (provisional key) is no movement line yet
    db::execute(db, QStringLiteral("insert into iprodmov (idiprodmov, codigomovimento, nprod, empresa, tipo, status) values (99, 'KEY', 'A', 1, 'Entrada', 1)"));
    const auto v = linhas(db, QStringLiteral("select nprod, descricao, reforigi, grupo, localiza, classe, qtdeent, valor, valortotal, empresa,"
                                             " tipo, historico, data, numeropedido, precocompra from viprodmov where idiprodmov is not null"));
    // The row joins three sources: group, location and purchase price from the product, quantity
    // and values from the line (2 x 2.5 = 5), and type, text, date and order number from the
    // header.
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0], (db::Row{QStringLiteral("A"), QStringLiteral("PRODUTO A"), QStringLiteral("R1"), QStringLiteral("G"), QStringLiteral("L"),
                             QStringLiteral("K"), 2.0, 2.5, 5.0, 1, movimento::troca, QStringLiteral("Saída de Mercadoria"), kHojeMovimentos,
                             QStringLiteral("12"), 3.0}));
}
