/*
 * Runs an order's billing against a real database and checks the rows it leaves behind. The plan
 * tests need no tables: totais() turns an order into the amount to invoice, lanca() splits that
 * into instalments and conclusao_devida() compares the sum with the total. The other tests seed
 * rows through the fixture's helpers, call the save, the conclusion, the outsourced billing, the
 * reversal or the delete, then read the tables back with plain SQL. The calls share state through
 * the database, above all the write-off mark on the product lines and the order's status, so the
 * order is read afresh before a call.
 */
#include "service_orders/faturamento/faturamento_os.h"
#include "service_orders/os/estorno.h"

#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "tests/support/DbFixture.h"
#include "tests/support/QtText.h"

using money::Centavos;
using namespace osfat;

namespace {

// Fixed day for the whole run: due dates are counted from it, and the delivery, write-off and
// billing dates are expected to equal it, so the results do not depend on the machine's clock.
const QDate kHoje(2025, 3, 5);
const os::Sessao kSessao{1, QStringLiteral("ADMIN"), QDateTime(kHoje, QTime(10, 30))};

// Amount in whole cents: c(10000) is 100,00.
Centavos c(std::int64_t v) { return Centavos(v); }

// Reduces a plan to its cents in row order, so that one comparison covers the amounts, their order
// and the number of rows.
std::vector<std::int64_t> valores(const std::vector<documentos::Parcela>& p)
{
    std::vector<std::int64_t> r;
    for (const documentos::Parcela& x : p)
        r.push_back(x.valor.valor());
    return r;
}

// Payment term with `entrada` as a percentage of the total, not an amount: 20 on 1000,00 makes a
// first row of 200,00. `inicial` is the days to the first due date and `intervalo` the days
// between rows.
documentos::TermoPagto termo(int n, double entrada = 0, int inicial = 30, int intervalo = 30)
{
    documentos::TermoPagto t;
    t.qtdeparc = n;
    t.pentrada = money::Decimal::de_double(entrada);
    t.vencinicial = inicial;
    t.intdias = intervalo;
    return t;
}

} // namespace

// The plan sums to "Total à Faturar" at cents, whatever the total and the count.
TEST(PlanoOS, CutToCentsWithTheRestOnTheLastRow)
{
    // One total, its term and the cents expected per row. With 99,99 in 4 and an entry of 33,33 %,
    // the entry is 33,3266... cut to 3332; the 6667 left over 3 rows is 2222,33 each, cut to 2222
    // twice, and the last row takes 2223. Likewise 10,00 in 7 gives six rows of 142 (852) and a
    // last one of 148.
    struct Caso
    {
        double vltotal;
        int n;
        double entrada, desconto;
        std::vector<std::int64_t> esperado;
    } casos[] = {
        {100.00, 3, 0, 0, {3333, 3333, 3334}},
        {1000.00, 3, 20, 0, {20000, 40000, 40000}},
        {4262.70, 3, 0, 0, {142090, 142090, 142090}}, // doubles end 1420.89
        {15.015, 1, 0, 0, {1502}},                    // a fraction of a cent: the last-row rule
        {200.00, 3, 0, 10, {6000, 6000, 6000}},       // 10 % off the whole total
        {500.00, 1, 30, 0, {50000}},                  // one instalment with an entry takes it all
        {0.05, 3, 0, 0, {1, 1, 3}},
        {10.00, 7, 0, 0, {142, 142, 142, 142, 142, 142, 148}},
        {99.99, 4, 33.33, 0, {3332, 2222, 2222, 2223}},
    };
    for (const Caso& k : casos) {
        OrdemFat o;
        o.vltotal = money::Decimal::de_double(k.vltotal);
        // The second argument is a discount in percent, taken before the split: 200,00 less 10 %
        // is 180,00, hence three rows of 6000 and not a discount on one row.
        const Totais t = totais(o, money::Decimal::de_double(k.desconto));
        const auto p = lanca(t.aFaturar(), termo(k.n, k.entrada), QStringLiteral("DINHEIRO"), kHoje);
        EXPECT_EQ(valores(p), k.esperado) << k.vltotal << " in " << k.n;
        Centavos soma;
        for (const documentos::Parcela& x : p)
            soma += x.valor;
        // Checked apart from the row values: cutting each row to cents loses up to a cent per row,
        // and the last row has to bring all of it back.
        EXPECT_EQ(soma, t.aFaturar()) << k.vltotal;
        // what the plan reaches is what the conclusion asks for
        EXPECT_TRUE(conclusao_devida(t, soma)) << k.vltotal;
    }
    // First due date at 10 days and then every 15, so the third row falls at 10 + 2 * 15 = 40
    // days.
    const auto p = lanca(c(10000), termo(3, 0, 10, 15), QStringLiteral("DINHEIRO"), kHoje);
    EXPECT_EQ(p[0].vencto, kHoje.addDays(10));
    EXPECT_EQ(p[2].vencto, kHoje.addDays(40));
    EXPECT_EQ(p[1].forma, QStringLiteral("DINHEIRO"));
    // A plan is only laid out in memory; its rows count as unsaved until grava_parcelas() stores
    // them.
    EXPECT_FALSE(p[0].salva());
}

TEST(PlanoOS, ConclusionAtTheTotalNotBelow)
{
    OrdemFat o;
    o.vltotal = money::Decimal::de_double(99.99);
    EXPECT_TRUE(conclusao_devida(totais(o), c(9999)));
    o.vltotal = money::Decimal::de_double(100.00);
    // One cent short of 100,00 is enough to hold the conclusion back: there is no tolerance.
    EXPECT_FALSE(conclusao_devida(totais(o), c(9999)));
    o.vltotal = money::Decimal::de_double(200.00);
    // 10 % of 200,00 is 20,00, leaving 18000 cents; the limit moves with the discount, so 18000
    // concludes and 17999 does not.
    const Totais t = totais(o, 10);
    EXPECT_EQ(t.desconto, c(2000));
    EXPECT_EQ(t.aFaturar(), c(18000));
    EXPECT_TRUE(conclusao_devida(t, c(18000)));
    EXPECT_FALSE(conclusao_devida(t, c(17999)));
    // The third argument is an increase in percent: 200,00 plus 5 % is 210,00, and the plain total
    // of 200,00 no longer reaches it.
    const Totais a = totais(o, 0, 5);
    EXPECT_EQ(a.aFaturar(), c(21000));
    EXPECT_FALSE(conclusao_devida(a, c(20000)));
}

// Fixture for the tests that need tables. Its helpers insert the smallest rows the billing reads,
// all for company 1 to match kSessao, and bypass the program's own screens and checks, so a test
// can start from any state it wants.
class FaturamentoOSTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // the account a cash kind without its own books to
        sql(QStringLiteral("insert into contas (idconta, nome, empresa) values (1, 'CAIXA', 1)"));
        // Commits the account so that a rollback inside a refused call cannot take it away, and
        // goes on in the same transaction context.
        db.transaction().commitRetaining();
    }
    void sql(const QString& s, const QVariantHash& p = {}) { db::execute(db, s, p); }
    QVariant valor(const QString& s, const QVariantHash& p = {}) { return db::scalar(db, s, p); }
    // Takes whatever may follow "from": a bare table name or a table with its where clause.
    int conta(const QString& s) { return valor(QStringLiteral("select count(*) from ") + s).toInt(); }
    // Returns the rows detached from the query, which ends here; the tests then pick columns by
    // their position in the select, so the select list and the indexes must change together.
    std::vector<db::Row> linhas(const QString& s)
    {
        db::Query q(db, s);
        q.open();
        return q.fetchAll();
    }
    // Registers a kind of payment. Instalments refer to it by `descricao`, while `tipo2` carries
    // its class, such as cash or store credit; a null `conta` leaves the kind without an account
    // of its own.
    void especie(int id, const QString& descricao, const QString& tipo2, const QVariant& conta = {})
    {
        sql(QStringLiteral("insert into grupofin (idgrupo, descricao, tipo, empresa, tipo2, conta) values (:id, :d, 'ES', 1, :t, :c)"),
            {{QStringLiteral("id"), id}, {QStringLiteral("d"), descricao}, {QStringLiteral("t"), tipo2}, {QStringLiteral("c"), conta}});
    }
    // An order with nothing invoiced yet (VLSALDO 0). Its number is the id padded to six digits, 7
    // becoming '000007', which is the text later expected in documents and histories.
    void ordem(int id, double total, const QString& situacao = QStringLiteral("Aberta"), double terc = 0)
    {
        sql(QStringLiteral("insert into ordemservico (idordem, empresa, nordem, idcliente, nomecliente, situacao, vltotal, vlpecas,"
                           " vlsaldo, vltercerizado, idplanodeconta, planodeconta, centrocusto, tecnico)"
                           " values (:id, 1, :n, '000012', 'MARIA SILVA', :s, :t, :t, 0, :terc, 3, 'RECEITAS OS', 'LOJA', 'JOSE')"),
            {{QStringLiteral("id"), id}, {QStringLiteral("n"), QStringLiteral("%1").arg(id, 6, 10, QChar(u'0'))}, {QStringLiteral("s"), situacao},
             {QStringLiteral("t"), total}, {QStringLiteral("terc"), terc}});
    }
    // Starts with 10 units on hand, the base for the stock figures expected later, and uses the
    // code as its description too, which is why a refusal reads "S - S".
    void produto(int id, const QString& nprod, const QString& estoque, const QString& serial = QStringLiteral("Não"))
    {
        sql(QStringLiteral("insert into produtos (idproduto, empresa, nprod, descricao, controlaestoque, controlaserial, qtdedisp, situacao)"
                           " values (:id, 1, :n, :n, :e, :s, 10, 'Ativo')"),
            {{QStringLiteral("id"), id}, {QStringLiteral("n"), nprod}, {QStringLiteral("e"), estoque}, {QStringLiteral("s"), serial}});
    }
    // Unit price is fixed at 10, so the line total is ten times the quantity. A null `baixa` is an
    // unmarked line; 'Sim' marks it for the manual write-off and 'Baixado' is what a finished
    // write-off leaves.
    void linha(int id, int idordem, const QString& nprod, double qtde, const QVariant& baixa = {})
    {
        sql(QStringLiteral("insert into osprod (idosprod, idordem, empresa, nprod, descricao, qtde, valor, valortotal, baixa)"
                           " values (:id, :o, 1, :n, :n, :q, 10, :t, :b)"),
            {{QStringLiteral("id"), id}, {QStringLiteral("o"), idordem}, {QStringLiteral("n"), nprod}, {QStringLiteral("q"), qtde},
             {QStringLiteral("t"), qtde * 10}, {QStringLiteral("b"), baixa}});
    }
    // An instalment as the dialog would lay it out, not saved yet, due `dias` days after kHoje.
    documentos::Parcela parcela(const QString& especie, std::int64_t centavos, int dias = 30)
    {
        return {QString(), especie, kHoje.addDays(dias), c(centavos)};
    }
    // Reads the order from the database at each call, so a status or balance changed in between is
    // seen. The result is dereferenced unchecked: the order must exist.
    OrdemFat le(int id) { return *ordem_fat(db, id); }
};

// Each kind of payment posts its own rows; two store-credit rows share one contract; a kind of no
// branch gets its FATOS row only; PARCELA counts every row of the grid.
TEST_F(FaturamentoOSTest, InstalmentsPostedByKindOfPayment)
{
    especie(1, QStringLiteral("DINHEIRO"), QStringLiteral("Dinheiro (a Vista)"));
    especie(2, QStringLiteral("CHEQUE"), QStringLiteral("Cheque (a Prazo)"));
    especie(3, QStringLiteral("CREDIARIO"), QStringLiteral("Crediário (a Prazo)"));
    especie(4, QStringLiteral("PERMUTA"), QStringLiteral("Permuta"));
    ordem(7, 500.00);
    // one row saved before: it counts in PARCELA and VLSALDO and is not posted again
    sql(QStringLiteral("insert into fatos (idfatos, formapagto, vencto, valor, idos, nordem, empresa, datafat)"
                       " values (next value for gen_fatos_id, 'CHEQUE', '2025-03-01', 100, 7, '000007', 1, '2025-03-01')"));
    // The row saved before comes first, so the five added below stand at places 2 to 6. That is
    // why the first receivable is expected as 02/06.
    auto p = parcelas_os(db, 7);
    for (const documentos::Parcela& x : {parcela(QStringLiteral("DINHEIRO"), 5000, 0), parcela(QStringLiteral("CHEQUE"), 5000),
                               parcela(QStringLiteral("CREDIARIO"), 10000), parcela(QStringLiteral("CREDIARIO"), 10000, 60),
                               parcela(QStringLiteral("PERMUTA"), 10000)})
        p.push_back(x);
    // The result is the sum of the whole grid, the saved row included: 100 + 50 + 50 + 100 + 100 +
    // 100 = 500,00. The same sum goes to VLSALDO.
    EXPECT_EQ(grava_parcelas(db, le(7), p, QVariant(), kSessao), c(50000));

    EXPECT_EQ(valor(QStringLiteral("select vlsaldo from ordemservico where idordem = 7")).toDouble(), 500.0);
    EXPECT_EQ(conta(QStringLiteral("fatos where idos = 7 and datafat is not null and nordem = '000007' and empresa = 1")), 6);
    // The save marks the caller's own rows as stored, and the second save further down relies on
    // that to tell old rows from new ones.
    for (const documentos::Parcela& x : p)
        EXPECT_TRUE(x.salva());
    // Sorted by id to get the order of posting, which follows the grid. Four rows and not six: the
    // one saved before is not posted again and PERMUTA books no receivable.
    const auto rec = linhas(QStringLiteral("select parcela, ndoc, especie, situacao, valor, idcrediario, nomeconta, cliente, grupo, centrocusto"
                                           " from contasrec where idos = 7 order by idcontarec"));
    ASSERT_EQ(rec.size(), 4u);
    auto texto = [](const db::Row& r) {
        return QStringLiteral("%1 %2 %3 %4 %5").arg(r[0].toString(), r[1].toString(), r[2].toString(), r[3].toString(), r[4].toString());
    };
    // Cash is booked as already received, while the cheque and the store credit stay to be
    // received. NDOC joins the order's number with the instalment's place.
    EXPECT_EQ(texto(rec[0]), QStringLiteral("02/06 000007/02 DINHEIRO Recebida 50"));
    EXPECT_EQ(texto(rec[1]), QStringLiteral("03/06 000007/03 CHEQUE a Receber 50"));
    EXPECT_EQ(texto(rec[2]), QStringLiteral("04/06 000007/04 Parcela/Crediário a Receber 100"));
    EXPECT_EQ(texto(rec[3]), QStringLiteral("05/06 000007/05 Parcela/Crediário a Receber 100"));
    EXPECT_EQ(rec[0][6].toString(), QStringLiteral("Ordem de Serviço 000007"));
    EXPECT_EQ(rec[0][7].toString(), QStringLiteral("MARIA SILVA"));
    EXPECT_EQ(rec[0][8].toString(), QStringLiteral("RECEITAS OS"));
    EXPECT_EQ(rec[0][9].toString(), QStringLiteral("LOJA"));
    EXPECT_EQ(rec[0][5].toInt(), 0);
    EXPECT_EQ(conta(QStringLiteral("crediario where idos = 7")), 1);
    // Both store-credit rows must point to the same contract, and the next check ties them to the
    // one that exists.
    EXPECT_EQ(rec[2][5], rec[3][5]);
    EXPECT_EQ(rec[2][5], valor(QStringLiteral("select idcrediario from crediario")));
    // The contract carries the order's whole total of 500,00, not the 200,00 bought on store
    // credit.
    EXPECT_EQ(valor(QStringLiteral("select valorvenda from crediario")).toDouble(), 500.0);
    // cash to account "1" when neither the kind nor the setting names one
    EXPECT_EQ(texto(linhas(QStringLiteral("select idconta, descricao, valor, cliforne, associada from icontas where idos = 7")).at(0)),
              QStringLiteral("1 Ordem de Serviço 000007 50 000012 - MARIA SILVA 1"));

    // a second save with nothing new posts nothing; a saved row's change stays in FATOS
    p[1].valor = c(4000);
    // The cash row went from 50,00 to 40,00, so the sum drops from 500,00 to 490,00. The balance
    // follows it, while the receivable posted earlier keeps its 50,00.
    EXPECT_EQ(grava_parcelas(db, le(7), p, QVariant(), kSessao), c(49000));
    EXPECT_EQ(conta(QStringLiteral("contasrec where idos = 7")), 4);
    EXPECT_EQ(conta(QStringLiteral("icontas where idos = 7")), 1);
    EXPECT_EQ(valor(QStringLiteral("select valor from contasrec where especie = 'DINHEIRO'")).toDouble(), 50.0);
    EXPECT_EQ(valor(QStringLiteral("select vlsaldo from ordemservico where idordem = 7")).toDouble(), 490.0);
}

// A new instalment with no kind, or with a kind the company has no payment kind of, would count as
// invoiced with the money booked nowhere: refused before anything is written, named by its place
// among every row. A row saved before without a kind is left alone; a 0,00 row without one and a
// registered kind that books nothing go through.
TEST_F(FaturamentoOSTest, ANewInstalmentWithoutARegisteredKindIsRefusedWithNothingWritten)
{
    especie(1, QStringLiteral("DINHEIRO"), QStringLiteral("Dinheiro (a Vista)"));
    especie(4, QStringLiteral("PERMUTA"), QStringLiteral("Permuta"));
    ordem(9, 100.00);
    sql(QStringLiteral("insert into fatos (idfatos, formapagto, vencto, valor, idos, nordem, empresa, datafat)"
                       " values (next value for gen_fatos_id, '', '2025-03-01', 10, 9, '000009', 1, '2025-03-01')"));
    const auto guardadas = parcelas_os(db, 9);
    // The place in each message is 02/03 because one saved row comes first and two new ones
    // follow, the faulty one ahead of the good one. A kind made of spaces is refused like an empty
    // one, and an unregistered one is quoted.
    const struct
    {
        const char* forma;
        const char* recusa;
    } casos[] = {
        {"", "Parcela 02/03: informe a forma de pagamento."},
        {"   ", "Parcela 02/03: informe a forma de pagamento."},
        {"BOLETO", "Parcela 02/03: a forma de pagamento \"BOLETO\" não está cadastrada como espécie de faturamento."},
    };
    for (const auto& k : casos) {
        // Each case starts from its own copy, so nothing one attempt leaves in the rows can reach
        // the next.
        auto p = guardadas;
        p.push_back(parcela(QString::fromUtf8(k.forma), 4000));
        // A valid cash row rides along with the faulty one: had the save posted row by row, it
        // could have left something in the tables.
        p.push_back(parcela(QStringLiteral("DINHEIRO"), 5000));
        try {
            grava_parcelas(db, le(9), p, QVariant(), kSessao);
            ADD_FAILURE() << "saved with the kind \"" << k.forma << '"';
        } catch (const db::Error& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(k.recusa));
        }
        EXPECT_FALSE(p[1].salva());
        EXPECT_EQ(conta(QStringLiteral("fatos")), 1) << k.forma;
        EXPECT_EQ(conta(QStringLiteral("contasrec")) + conta(QStringLiteral("icontas")), 0) << k.forma;
        // Still 0 and not 10, though a saved row of 10,00 exists: the refusal comes before the
        // balance is worked out again.
        EXPECT_EQ(valor(QStringLiteral("select vlsaldo from ordemservico where idordem = 9")).toDouble(), 0.0) << k.forma;
    }
    auto p = guardadas;
    for (const documentos::Parcela& x : {parcela(QString(), 0), parcela(QStringLiteral("PERMUTA"), 4000), parcela(QStringLiteral("DINHEIRO"), 5000)})
        p.push_back(x);
    // 10,00 saved before, 0,00 without a kind, 40,00 in PERMUTA and 50,00 in cash make 100,00.
    EXPECT_EQ(grava_parcelas(db, le(9), p, QVariant(), kSessao), c(10000));
    EXPECT_EQ(conta(QStringLiteral("fatos where idos = 9")), 4);
    // The cash row alone reaches the receivables, yet it is numbered 04/04, since the rows that
    // book nothing still count.
    EXPECT_EQ(valor(QStringLiteral("select list(especie || ' ' || parcela) from contasrec where idos = 9")).toString(), QStringLiteral("DINHEIRO 04/04"));
}

// A failure anywhere in the save (the order's row held by another terminal) stores nothing, and
// the rows stay laid out in the dialog.
TEST_F(FaturamentoOSTest, FailureMidSaveStoresNothing)
{
    especie(3, QStringLiteral("CREDIARIO"), QStringLiteral("Crediário (a Prazo)"));
    ordem(8, 200.00);
    // The second connection sees committed rows only, so the order must be committed before it can
    // be locked there; the commit also keeps the order when the failed save is undone.
    db.transaction().commitRetaining();
    auto outro = segundoTerminal();
    // Holds the order's row from the other connection until solta(). `outro` is declared first so
    // that the connection outlives the lock using it.
    os::TravaOS b(*outro, 8);
    b.trava();
    std::vector<documentos::Parcela> p{parcela(QStringLiteral("CREDIARIO"), 10000), parcela(QStringLiteral("CREDIARIO"), 10000, 60)};
    EXPECT_THROW(grava_parcelas(db, le(8), p, QVariant(), kSessao), db::Error);
    // The rows must not be left marked as saved after a failure, or the retry below would skip
    // them and store nothing.
    EXPECT_FALSE(p[0].salva());
    EXPECT_EQ(conta(QStringLiteral("fatos")), 0);
    EXPECT_EQ(conta(QStringLiteral("contasrec")), 0);
    EXPECT_EQ(conta(QStringLiteral("crediario")), 0);
    b.solta();
    // The same vector is sent again, unchanged, once the lock is gone: 100,00 + 100,00 now goes
    // through.
    EXPECT_EQ(grava_parcelas(db, le(8), p, QVariant(), kSessao), c(20000));
    EXPECT_EQ(conta(QStringLiteral("contasrec")), 2);
}

// The conclusion: status, delivery date, history and one exit of every product line; a product
// that keeps no stock writes its line with STATUS 1.
TEST_F(FaturamentoOSTest, ConclusionWritesOffEveryProductLineWithAQuantity)
{
    produto(1, QStringLiteral("A"), QStringLiteral("Sim"));
    produto(2, QStringLiteral("B"), QStringLiteral("Não"));
    ordem(9, 50.00);
    linha(1, 9, QStringLiteral("A"), 2);
    linha(2, 9, QStringLiteral("B"), 3);
    // a refused lot-controlled product: code and warning only, no quantity
    sql(QStringLiteral("insert into osprod (idosprod, idordem, empresa, nprod, descricao) values"
                       " (3, 9, 1, 'LOTE', '**ERRO** PRODUTO COM CONTROLE DE LOTE NÃO PERMITIDO')"));
    os::ConfigOS cfg;
    cfg.situacaoConcluida = QStringLiteral("Concluída");
    const Conclusao r = conclui_os(db, le(9), cfg, kSessao);
    ASSERT_TRUE(r.movimento);
    // Neither product is serial-controlled, so there is no line for which serials must be picked.
    EXPECT_TRUE(r.series.empty());
    EXPECT_EQ(valor(QStringLiteral("select situacao from ordemservico where idordem = 9")).toString(), QStringLiteral("Concluída"));
    EXPECT_EQ(valor(QStringLiteral("select dataentrega from ordemservico where idordem = 9")).toDate(), kHoje);
    EXPECT_EQ(valor(QStringLiteral("select situacao from oshist where idordem = 9")).toString(), QStringLiteral("Concluída"));
    const auto cab = linhas(QStringLiteral("select tipo, historico, numeropedido, totalitens, responsavel, idos, status from prodmov"));
    ASSERT_EQ(cab.size(), 1u);
    EXPECT_EQ(cab[0][0].toString(), QStringLiteral("Saída"));
    EXPECT_EQ(cab[0][2].toString(), QStringLiteral("000009"));
    // 2 * 10 for A plus 3 * 10 for B; the line without a quantity adds nothing.
    EXPECT_EQ(cab[0][3].toDouble(), 50.0);
    // The movement is signed by the order's technician, not by the user of the session.
    EXPECT_EQ(cab[0][4].toString(), QStringLiteral("JOSE"));
    const auto l = linhas(QStringLiteral("select nprod, status, qtdeent from iprodmov order by nprod"));
    // The refused line leaves no item, so there are two rows: A, which keeps stock, with STATUS 2,
    // and B, which does not, with 1.
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[0][1].toInt(), 2);
    EXPECT_EQ(l[1][1].toInt(), 1);
    EXPECT_EQ(valor(QStringLiteral("select qtdedisp from produtos where nprod = 'A'")).toDouble(), 8.0);
    // B is marked as written off as well, although no stock was moved for it; the mark records
    // that the line went through a movement.
    EXPECT_EQ(conta(QStringLiteral("osprod where baixa = 'Baixado' and databaixa = '2025-03-05'")), 2);
    EXPECT_EQ(conta(QStringLiteral("osprod where idosprod = 3 and baixa is null and databaixa is null")), 1);
}

// An order concluded, taken back to another status (by the draft NF-e's status choice or by the
// editor where concluded orders may change) and concluded again: its parts left stock at the
// first conclusion and do not leave again, in either write-off mode; a reversal gives them back
// and clears their marks, so the next conclusion takes them out whole.
TEST_F(FaturamentoOSTest, AConcludedOrderLeavesStockOnceAndAReversedOneWhole)
{
    produto(1, QStringLiteral("000002"), QStringLiteral("Sim"));
    produto(2, QStringLiteral("SERIE"), QStringLiteral("Sim"), QStringLiteral("Sim"));
    const auto estoque = [&](const char* nprod) {
        return valor(QStringLiteral("select qtdedisp from produtos where nprod = :n"), {{QStringLiteral("n"), QString::fromLatin1(nprod)}}).toDouble();
    };
    // Lists what has left stock for an order, in the order it was written, as "000002 2, SERIE 1".
    // A part leaving twice would show up as a longer list, even if the stock figure had been
    // corrected elsewhere.
    const auto saidas = [&](int id) {
        return valor(QStringLiteral("select list(i.nprod || ' ' || cast(i.qtdeent as integer), ', ') from (select i.nprod, i.qtdeent from iprodmov i"
                                    " join prodmov m on m.codigo = i.codigomovimento and m.empresa = i.empresa"
                                    " where m.idos = :id order by i.idiprodmov) i"),
                     {{QStringLiteral("id"), id}})
            .toString();
    };
    for (const bool manual : {false, true}) {
        SCOPED_TRACE(manual ? "manual write-off" : "normal mode");
        // Each mode gets its own order, because the first pass leaves its order and lines behind.
        const int id = manual ? 13 : 12;
        // The normal-mode pass ends with parts out of stock, so both products go back to 25 before
        // the figures are checked again.
        sql(QStringLiteral("update produtos set qtdedisp = 25"));
        ordem(id, 30.00);
        // Line ids derive from the order's, 121 and 122 then 131 and 132, to stay unique. In
        // manual mode the lines start with the mark that asks for the write-off; in normal mode
        // they start with none.
        linha(id * 10 + 1, id, QStringLiteral("000002"), 2, manual ? QVariant(QStringLiteral("Sim")) : QVariant());
        linha(id * 10 + 2, id, QStringLiteral("SERIE"), 1, manual ? QVariant(QStringLiteral("Sim")) : QVariant());
        os::ConfigOS cfg;
        cfg.baixaManual = manual;
        cfg.situacaoConcluida = QStringLiteral("Concluída");

        const Conclusao primeira = conclui_os(db, le(id), cfg, kSessao);
        ASSERT_TRUE(primeira.movimento);
        EXPECT_EQ(primeira.series.size(), 1u);
        EXPECT_EQ(estoque("000002"), 23.0);
        EXPECT_EQ(saidas(id), QStringLiteral("000002 2, SERIE 1"));

        // back to "Pronto" and concluded again: the status and its history, no movement, no picker
        sql(QStringLiteral("update ordemservico set situacao = 'Pronto' where idordem = :id"), {{QStringLiteral("id"), id}});
        // Both lines are already 'Baixado', which is what keeps them out of a new movement. The
        // order's status alone could not tell, since it was put back.
        const Conclusao segunda = conclui_os(db, le(id), cfg, kSessao);
        EXPECT_FALSE(segunda.movimento);
        EXPECT_TRUE(segunda.series.empty());
        EXPECT_EQ(estoque("000002"), 23.0);
        EXPECT_EQ(estoque("SERIE"), 24.0);
        EXPECT_EQ(saidas(id), QStringLiteral("000002 2, SERIE 1"));
        EXPECT_EQ(valor(QStringLiteral("select situacao from ordemservico where idordem = :id"), {{QStringLiteral("id"), id}}).toString(),
                  QStringLiteral("Concluída"));
        EXPECT_EQ(conta(QStringLiteral("osprod where idordem = %1 and baixa = 'Baixado'").arg(id)), 2);

        // reversed: the parts come back unmarked and the next conclusion takes them out whole
        os::estorna_os(db, id, QStringLiteral("Aberta"), kSessao);
        // The two units return: 23 + 2 = 25.
        EXPECT_EQ(estoque("000002"), 25.0);
        // The reversal cleared the marks, and in manual mode a line has to be marked again before
        // it can leave stock.
        if (manual)
            sql(QStringLiteral("update osprod set baixa = 'Sim' where idordem = :id"), {{QStringLiteral("id"), id}});
        const Conclusao terceira = conclui_os(db, le(id), cfg, kSessao);
        ASSERT_TRUE(terceira.movimento);
        EXPECT_EQ(terceira.series.size(), 1u);
        EXPECT_EQ(estoque("000002"), 23.0);
        // Still two entries and not four: the reversal removed the first movement's items instead
        // of adding opposite ones.
        EXPECT_EQ(saidas(id), QStringLiteral("000002 2, SERIE 1"));
    }
}

// Outsourced billing: a missing due date writes nothing; then one payable and one FATOSTERC row
// per supplier, and a billed supplier is not offered again.
TEST_F(FaturamentoOSTest, OutsourcedServicesBilledPerSupplier)
{
    ordem(10, 100.00, QStringLiteral("Aberta"), 80.00);
    sql(QStringLiteral("update ordemservico set idplanodeconta_terc = 4, planodeconta_terc = 'TERCEIROS', centrocusto_terc = 'OFICINA'"));
    for (int i = 1; i <= 3; ++i)
        sql(QStringLiteral("insert into osservterc (idosservterc, idordem, empresa, codfornecedor, fornecedor, valortotal)"
                           " values (:id, 10, 1, :c, :f, :v)"),
            {{QStringLiteral("id"), i}, {QStringLiteral("c"), i == 3 ? QStringLiteral("F2") : QStringLiteral("F1")},
             {QStringLiteral("f"), i == 3 ? QStringLiteral("OFICINA DOIS") : QStringLiteral("OFICINA UM")}, {QStringLiteral("v"), i == 3 ? 50.0 : 15.0}});
    auto t = terceirizados(db, le(10));
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].valor, c(3000));
    t[0].vencto = kHoje.addDays(10);
    EXPECT_FALSE(vencimentos_preenchidos(t));
    // F1 has its due date and F2 does not; the whole billing is refused, and F1's payable is not
    // written either.
    EXPECT_THROW(fatura_terceirizados(db, le(10), t, kHoje), db::Error);
    EXPECT_EQ(conta(QStringLiteral("contaspag")), 0);
    t[1].vencto = kHoje.addDays(20);
    // Returns how many payables were created, one per supplier.
    EXPECT_EQ(fatura_terceirizados(db, le(10), t, kHoje), 2);
    const auto pag = linhas(QStringLiteral("select idforne, fornecedor, valor, parcela, situacao, nomeconta, ndoc, grupo, centrocusto, idos, forneorfunc"
                                           " from contaspag order by idforne"));
    ASSERT_EQ(pag.size(), 2u);
    EXPECT_EQ(pag[1][0].toString(), QStringLiteral("F2"));
    EXPECT_EQ(pag[1][2].toDouble(), 50.0);
    EXPECT_EQ(pag[0][3].toString(), QStringLiteral("01/01"));
    EXPECT_EQ(pag[0][4].toString(), QStringLiteral("a Pagar"));
    EXPECT_EQ(pag[0][5].toString(), QStringLiteral("Serviços Terceirizados - OS: 000010"));
    EXPECT_EQ(pag[0][7].toString(), QStringLiteral("TERCEIROS"));
    EXPECT_EQ(pag[0][8].toString(), QStringLiteral("OFICINA"));
    // Billed suppliers are still listed, now with their billing date, and that date is what makes
    // the repeated call below create nothing.
    t = terceirizados(db, le(10));
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].datafat, kHoje);
    EXPECT_EQ(t[1].datafat, kHoje);
    EXPECT_EQ(fatura_terceirizados(db, le(10), t, kHoje), 0);
}

// Delete and reversal of a concluded manual-mode order with two movements and serials: every row
// of the order's billing and stock goes, the serials of both movements are free again. Held by
// another terminal, the order stays whole.
// The exit serial picker lists one row per unit: a serial-controlled line of a million units stops
// the editor's write-off and the conclusion before the stock moves or the order changes.
TEST_F(FaturamentoOSTest, AWriteOffPastTheSerialPickersBoundIsRefusedBeforeAnythingIsWritten)
{
    produto(1, QStringLiteral("S"), QStringLiteral("Sim"), QStringLiteral("Sim"));
    ordem(12, 30.00);
    linha(1, 12, QStringLiteral("S"), 1000000, QStringLiteral("Sim"));
    // Commits the seeded rows, so that undoing a refused call cannot remove the order that the
    // checks below look at.
    db.transaction().commitRetaining();
    // The message opens with the product's code and description, and its parts are separated by
    // carriage returns, which the comparison includes.
    const QString recusa = QStringLiteral("S - S\rProduto com controle de número de série: cada item aceita no máximo 100.000 unidades"
                                          " (informado: 1.000.000).\rNada foi gravado.");
    os::ConfigOS cfg;
    cfg.situacaoConcluida = QStringLiteral("Concluída");
    // Both ways out of stock must refuse in the same words. The line is already marked 'Sim', so
    // the manual write-off has a line to take.
    const std::function<void()> caminhos[] = {[&] { os::baixa_estoque_manual(db, 12, kSessao); },
                                              [&] { conclui_os(db, le(12), cfg, kSessao); }};
    for (const auto& caminho : caminhos) {
        try {
            caminho();
            ADD_FAILURE() << "a million units should be refused";
        } catch (const db::Error& e) {
            EXPECT_EQ(e.message(), recusa);
        }
        EXPECT_EQ(conta(QStringLiteral("prodmov")), 0);
        EXPECT_EQ(valor(QStringLiteral("select qtdedisp from produtos where nprod = 'S'")).toDouble(), 10.0);
        EXPECT_EQ(valor(QStringLiteral("select situacao from ordemservico where idordem = 12")).toString(), QStringLiteral("Aberta"));
        // The mark is still the request and has not become 'Baixado'.
        EXPECT_EQ(valor(QStringLiteral("select baixa from osprod where idosprod = 1")).toString(), QStringLiteral("Sim"));
    }
}

TEST_F(FaturamentoOSTest, DeleteAndReversalUndoEveryMovement)
{
    produto(1, QStringLiteral("S"), QStringLiteral("Sim"), QStringLiteral("Sim"));
    for (int i = 1; i <= 3; ++i)
        sql(QStringLiteral("insert into produtosserial (idprodutosserial, codigo, serial, empresa, status) values (:i, 'S', :s, 1, 'Disponível')"),
            {{QStringLiteral("i"), i}, {QStringLiteral("s"), QStringLiteral("SN%1").arg(i)}});
    especie(1, QStringLiteral("DINHEIRO"), QStringLiteral("Dinheiro (a Vista)"));
    ordem(11, 30.00);
    sql(QStringLiteral("insert into orcamento (idorcamento, norcamento, empresa, nos) values (1, '000001', 1, '000011')"));
    if (valor(QStringLiteral("select count(*) from empresa where idempresa = 2")).toInt() == 0)
        sql(QStringLiteral("insert into empresa (idempresa, razao) values (2, 'SEGUNDA')"));
    // Same quote number and same order number, but in company 2: the delete at the end must
    // release company 1's quote and leave this one linked.
    sql(QStringLiteral("insert into orcamento (idorcamento, norcamento, empresa, nos) values (2, '000001', 2, '000011')"));
    // Only this line is marked, so the editor's write-off takes it alone and leaves the second one
    // for the conclusion.
    linha(1, 11, QStringLiteral("S"), 1, QStringLiteral("Sim"));
    linha(2, 11, QStringLiteral("S"), 1);
    sql(QStringLiteral("insert into oshoras (idoshoras, idordem, empresa) values (1, 11, 1)"));
    // the editor's manual write-off, then the conclusion's: two movements, one serial each
    const auto m1 = os::baixa_estoque_manual(db, 11, kSessao);
    ASSERT_TRUE(m1);
    EXPECT_EQ(baixa_serial(db, *m1, QStringLiteral("S"), QStringLiteral("SN1")), BaixaSerial::Baixado);
    // Marked only after the first write-off, so that the two lines end up in two separate
    // movements.
    sql(QStringLiteral("update osprod set baixa = 'Sim' where idosprod = 2"));
    std::vector<documentos::Parcela> p{parcela(QStringLiteral("DINHEIRO"), 3000, 0)};
    // Books the cash instalment, which gives the reversal an instalment, a receivable and an
    // account entry to remove.
    grava_parcelas(db, le(11), p, QVariant(), kSessao);
    os::ConfigOS cfg;
    cfg.baixaManual = true;
    cfg.situacaoConcluida = QStringLiteral("Concluída");
    const Conclusao conc = conclui_os(db, le(11), cfg, kSessao);
    ASSERT_TRUE(conc.movimento);
    // One line and not two: the first is already written off, so serials are asked for the second
    // alone.
    ASSERT_EQ(conc.series.size(), 1u);
    EXPECT_EQ(baixa_serial(db, *conc.movimento, QStringLiteral("S"), QStringLiteral("SN2")), BaixaSerial::Baixado);
    sql(QStringLiteral("insert into contaspag (idcontapag, empresa, idos, valor) values (1, 1, 11, 5)"));
    sql(QStringLiteral("insert into fatosterc (idfatosterc, idos, empresa) values (1, 11, 1)"));
    EXPECT_EQ(conta(QStringLiteral("prodmov where idos = 11")), 2);
    EXPECT_EQ(conta(QStringLiteral("produtosserial where status = 'Indisponível'")), 2);
    EXPECT_EQ(valor(QStringLiteral("select qtdedisp from produtos where nprod = 'S'")).toDouble(), 8.0);
    // Makes everything visible to the second connection and keeps it through the refused calls
    // below.
    db.transaction().commitRetaining();

    // Counts, in this order, movements, their items, account entries, receivables, payables,
    // instalments and outsourced billings, so that one text shows whether the order is whole, gone
    // or half undone.
    auto todas = [&] {
        return QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
            .arg(conta(QStringLiteral("prodmov where idos = 11")))
            .arg(conta(QStringLiteral("iprodmov where idos = 11")))
            .arg(conta(QStringLiteral("icontas where idos = 11")))
            .arg(conta(QStringLiteral("contasrec where idos = 11")))
            .arg(conta(QStringLiteral("contaspag where idos = 11")))
            .arg(conta(QStringLiteral("fatos where idos = 11")))
            .arg(conta(QStringLiteral("fatosterc where idos = 11")));
    };
    EXPECT_EQ(todas(), QStringLiteral("2 2 1 1 1 1 1"));
    {
        // The block bounds the lock: it ends with the second connection, before the reversal below
        // needs the order's row.
        auto outro = segundoTerminal();
        os::TravaOS b(*outro, 11);
        b.trava();
        EXPECT_THROW(os::estorna_os(db, 11, QStringLiteral("Aberta"), kSessao), db::Error);
        EXPECT_THROW(os::exclui_os(db, 11, 1), db::Error);
        EXPECT_EQ(todas(), QStringLiteral("2 2 1 1 1 1 1"));
        EXPECT_EQ(conta(QStringLiteral("produtosserial where status = 'Indisponível'")), 2);
        EXPECT_EQ(conta(QStringLiteral("ordemservico where idordem = 11")), 1);
    }

    os::estorna_os(db, 11, QStringLiteral("Aberta"), kSessao);
    EXPECT_EQ(todas(), QStringLiteral("0 0 0 0 0 0 0"));
    // SN1 and SN2, each taken by a different movement, are free and no longer point to one; SN3
    // was not used and makes the third.
    EXPECT_EQ(conta(QStringLiteral("produtosserial where status = 'Disponível' and idprodmov is null")), 3);
    EXPECT_EQ(valor(QStringLiteral("select qtdedisp from produtos where nprod = 'S'")).toDouble(), 10.0);
    EXPECT_EQ(conta(QStringLiteral("osprod where idordem = 11 and baixa is null and databaixa is null")), 2);
    EXPECT_EQ(valor(QStringLiteral("select situacao from ordemservico where idordem = 11")).toString(), QStringLiteral("Aberta"));
    EXPECT_EQ(valor(QStringLiteral("select vlsaldo from ordemservico where idordem = 11")).toDouble(), 0.0);
    // The highest id is the latest history row: the reversal adds its own entry for the status it
    // sets.
    EXPECT_EQ(valor(QStringLiteral("select first 1 situacao from oshist where idordem = 11 order by idoshist desc")).toString(), QStringLiteral("Aberta"));
    // The delivery date set by the conclusion outlives the reversal, unlike the write-off dates on
    // the lines.
    EXPECT_EQ(valor(QStringLiteral("select dataentrega from ordemservico where idordem = 11")).toDate(), kHoje);

    // Deletes the order after its reversal, so what is left to remove is the order itself, its
    // lines, hours and history.
    os::exclui_os(db, 11, 1);
    for (const char* t : {"ordemservico", "osprod", "oshoras", "oshist"})
        EXPECT_EQ(conta(QString::fromLatin1(t)), 0) << t;
    // The quote is kept and merely loses its link to the order, so it no longer names one that is
    // gone.
    EXPECT_TRUE(valor(QStringLiteral("select nos from orcamento where idorcamento = 1")).isNull());
    EXPECT_EQ(valor(QStringLiteral("select nos from orcamento where idorcamento = 2")).toString(), QStringLiteral("000011"));
}
