// An invoiced service order among many: opening its invoicing dialog (the order, its instalments,
// its outsourced services), reversing it and deleting it. Each order holds two instalments with
// their receivables, one account movement and one stock exit of two lines, as a billed and
// concluded order does.
#include "bench/comum_bench.h"
#include "platform/db/Query.h"
#include "service_orders/faturamento/faturamento_os.h"
#include "service_orders/os/estorno.h"

#include <QCoreApplication>
#include <QFile>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>

namespace {

// The filled orders are kept between runs; each run reverses and deletes orders in its own copy.
QString banco(int n)
{
    // The list names the same seven tables that the block below inserts into, so the two have to
    // change together. The path returned here is only a source for the copy further down and is
    // not opened by the benchmarks.
    const QString mantido = bench::banco_mantido(
        QStringLiteral("osfat"), n,
        {QStringLiteral("ORDEMSERVICO"), QStringLiteral("OSPROD"), QStringLiteral("FATOS"), QStringLiteral("CONTASREC"),
         QStringLiteral("ICONTAS"), QStringLiteral("PRODMOV"), QStringLiteral("IPRODMOV")},
        "osfat 1", [n](db::Database& d) {
        constexpr int kParte = 10000;
        for (int de = 1; de <= n; de += kParte) {
            d.executeImmediate(QStringLiteral(
                                   "execute block as declare o integer = %1; begin"
                                   " while (o <= %2) do begin"
                                   "  insert into ordemservico (idordem, empresa, nordem, datacadastro, idcliente, nomecliente, situacao,"
                                   "   vlpecas, vlservicos, vltotal, vlsaldo)"
                                   "  values (:o, 1, lpad(:o, 6, '0'), current_date, lpad(mod(:o, 997), 4, '0'), 'CLIENTE ' || :o,"
                                   "   'Concluída', 20, 30, 50, 50);"
                                   "  insert into osprod (idosprod, idordem, empresa, nprod, descricao, qtde, valor, valortotal, baixa)"
                                   "  values (:o, :o, 1, '000001', 'PRODUTO', 2, 10, 20, 'Baixado');"
                                   "  insert into fatos (idfatos, formapagto, vencto, valor, idos, nordem, empresa, datafat)"
                                   "  values (:o * 2, 'Dinheiro', current_date, 25, :o, lpad(:o, 6, '0'), 1, current_date);"
                                   "  insert into fatos (idfatos, formapagto, vencto, valor, idos, nordem, empresa, datafat)"
                                   "  values (:o * 2 + 1, 'Boleto', current_date + 30, 25, :o, lpad(:o, 6, '0'), 1, current_date);"
                                   "  insert into contasrec (idcontarec, idos, empresa, valor, situacao, idcrediario, datavencto, nomeconta)"
                                   "  values (:o * 2, :o, 1, 25, 'Recebida', 0, current_date, 'OS');"
                                   "  insert into contasrec (idcontarec, idos, empresa, valor, situacao, idcrediario, datavencto, nomeconta)"
                                   "  values (:o * 2 + 1, :o, 1, 25, 'a Receber', 0, current_date + 30, 'OS');"
                                   "  insert into icontas (idiconta, idos, valor) values (:o, :o, 25);"
                                   "  insert into prodmov (idprodmov, codigo, tipo, empresa, idos, status)"
                                   "  values (:o, :o, 'Saída', 1, :o, 'Concluído');"
                                   "  insert into iprodmov (idiprodmov, codigomovimento, nprod, qtdeent, empresa, tipo, status, idos)"
                                   "  values (:o * 2, :o, '000001', 1, 1, 'Saída', 2, :o);"
                                   "  insert into iprodmov (idiprodmov, codigomovimento, nprod, qtdeent, empresa, tipo, status, idos)"
                                   "  values (:o * 2 + 1, :o, '000002', 1, 1, 'Saída', 2, :o);"
                                   "  o = o + 1; end end")
                                   .arg(de)
                                   .arg(std::min(n, de + kParte - 1)));
            // Committing each range of 10,000 orders keeps the largest fill, 1,000,000 orders in
            // 100 passes, out of one huge transaction.
            d.transaction().commit();
        }
        });
    const QString p = bench::arquivo_da_execucao(QStringLiteral("osfat%1.fdb").arg(n));
    // QFile::copy does not overwrite, so the copy is made only while the target is missing.
    if (!QFile::exists(p))
        QFile::copy(mantido, p);
    return p;
}

// Pairs the open connection to one working file with the counter that hands out its orders.
// Reversal and deletion both advance this same counter, so for a given size no order is handed out
// twice.
struct Base
{
    db::Database d;
    int proxima = 0; // the orders reversed or deleted so far take turns from the middle on
};

// Returns the one Base for size n, creating and connecting it on first use. The map is static, so
// connection and counter outlast a single benchmark call, and the cost of preparing the file falls
// before the timed loops. The reference stays valid when other sizes are added, because each Base
// sits behind its own pointer.
Base& base(int n)
{
    static std::map<int, std::unique_ptr<Base>> bases;
    // operator[] adds an empty pointer for a new size, which is what the next test looks for. It
    // must stay a reference, so that the assignment below fills the map's entry.
    auto& b = bases[n];
    if (!b) {
        b = std::make_unique<Base>();
        db::ConnectParams cp;
        cp.path = banco(n);
        b->d.connect(cp);
        // The counter is raised before use, so with n = 10000 the first order taken is 5001.
        b->proxima = n / 2;
    }
    return *b;
}

const os::Sessao kSessao{1, QStringLiteral("ADMIN"), QDateTime(QDate(2026, 12, 14), QTime(10, 0))};

} // namespace

static void BM_AbreFaturamento(benchmark::State& state)
{
    Base& b = base(int(state.range(0)));
    int id = 1;
    for (auto _ : state) {
        id = id % int(state.range(0)) + 7919;
        const auto o = osfat::ordem_fat(b.d, id);
        benchmark::DoNotOptimize(osfat::parcelas_os(b.d, id));
        benchmark::DoNotOptimize(osfat::terceirizados(b.d, *o));
        // A retaining commit ends the pass's unit of work but keeps Firebird's transaction
        // context, so the next pass reads on without starting a new transaction.
        b.d.transaction().commitRetaining();
    }
}

static void BM_EstornaOS(benchmark::State& state)
{
    Base& b = base(int(state.range(0)));
    // A reversal uses up its order, so each pass needs one not touched before. The counter lives
    // in Base and not here because the library may call this function several times, and each call
    // has to go on where the last one stopped.
    for (auto _ : state)
        os::estorna_os(b.d, ++b.proxima, QStringLiteral("Aberta"), kSessao);
}

static void BM_ExcluiOS(benchmark::State& state)
{
    Base& b = base(int(state.range(0)));
    // Goes on from the order after the last one reversed: if the reversals of this size ended at
    // 5300, the first deletion takes 5301, which still has its instalments, receivables and stock
    // exit.
    for (auto _ : state)
        os::exclui_os(b.d, ++b.proxima, 1);
}

// The sizes grow tenfold, which shows how far the time follows the size of the tables. Each has
// its own file and its own Base.
BENCHMARK(BM_AbreFaturamento)->ArgName("ordens")->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EstornaOS)->ArgName("ordens")->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExcluiOS)->ArgName("ordens")->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
