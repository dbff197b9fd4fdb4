// Start-up on a new database, and the record layer's write and read speed.
#include "bench/comum_bench.h"
#include "core/DM.h"
#include "platform/db/Query.h"
#include "platform/db/Record.h"
#include "platform/db/Script.h"
#include "service_orders/DM_OS.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <benchmark/benchmark.h>

namespace {
} // namespace

static void BM_ConectaEAbreTabelas(benchmark::State& state)
{
    db::ConnectParams cp;
    cp.path = bench::copia_banco_novo(QStringLiteral("inicio.fdb"));
    for (auto _ : state) {
        TDM dm;
        dm.Database.connect(cp);
        TDM_OS os(dm);
        dm.AcessoQuery.setSql(QStringLiteral("select * from usuarios u left join nivelacesso n on n.descricao = u.perfilacesso where u.idusuario = :id"));
        dm.AcessoQuery.bind(QStringLiteral("id"), 1);
        dm.ConfigQuery.setSql(QStringLiteral("select * from config where empresa = :pempresa"));
        dm.ConfigCliQuery.setSql(QStringLiteral("select * from configcli where empresa = :pempresa"));
        dm.NFEmitenteQuery.setSql(QStringLiteral("select * from nfemitente where empresa = :pempresa"));
        for (db::Query* q : {&dm.ConfigQuery, &dm.ConfigCliQuery, &dm.NFEmitenteQuery, &os.ItensOSQuery})
            q->bind(QStringLiteral("pempresa"), 1);
        dm.abre_tabelas();
        benchmark::DoNotOptimize(dm.ConfigQuery.value(QStringLiteral("LIMITEREG")));
    }
}
BENCHMARK(BM_ConectaEAbreTabelas)->Unit(benchmark::kMillisecond);

static void BM_Grava100milLe100mil(benchmark::State& state)
{
    const int n = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        db::ConnectParams cp;
        cp.path = bench::copia_banco_novo(QStringLiteral("registros.fdb"));
        db::Database d;
        d.connect(cp);
        db::runScript(d, QStringLiteral("CREATE TABLE ITEM (IDITEM INTEGER NOT NULL PRIMARY KEY, EMPRESA INTEGER,"
                                        " DESCRICAO VARCHAR(100), VALOR DOUBLE PRECISION, DATA DATE);"
                                        "CREATE SEQUENCE GEN_ITEM_ID;"));
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < n; ++i) {
            db::Record r(d, QStringLiteral("ITEM"), QStringLiteral("IDITEM"));
            r.setValue(QStringLiteral("EMPRESA"), 1);
            r.setValue(QStringLiteral("DESCRICAO"), QStringLiteral("Item número %1").arg(i));
            r.setValue(QStringLiteral("VALOR"), i * 1.25);
            r.setValue(QStringLiteral("DATA"), QDate(2026, 1, 1).addDays(i % 365));
            r.insert();
        }
        d.transaction().commitRetaining();
        state.counters["grava_ms"] = double(t.restart());
        db::Query q(d, QStringLiteral("select * from item where empresa = :pempresa"));
        q.bind(QStringLiteral("pempresa"), 1).open();
        auto rows = q.fetchAll();
        benchmark::DoNotOptimize(rows.size());
        state.counters["le_ms"] = double(t.elapsed());
        state.PauseTiming();
        d.disconnect();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_Grava100milLe100mil)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
