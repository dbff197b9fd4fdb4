// "Exportar Clientes" of the service-order web import: 100,000 clients of the company, 90,000 of
// them already on the outside system, over a loopback MariaDB.
#include "bench/comum_bench.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "service_orders/web/osweb.h"
#include "tests/support/MariaDbServidor.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {
// Times the export of clients to a MariaDB table that already holds 90,000 of the 100,000 local
// ids, which leaves 10,000 to send. Both sides are filled once before the loop. Each pass then
// removes what the pass before it added, with the clock stopped, so that all passes do the same
// work. The returned count is checked, and a wrong one marks the run as failed.
constexpr int kClientes = 100000, kRemotos = 90000;

QString banco_clientes()
{
    const QString p = bench::copia_banco_novo(QStringLiteral("osweb.fdb"));
    db::ConnectParams cp;
    cp.path = p;
    db::Database d;
    d.connect(cp);
    d.executeImmediate(QStringLiteral("execute block as declare i integer = 1; begin while (i <= %1) do begin"
                                      " insert into clientes (idcliente, empresa, cod, razao, cnpjcpf, bloqueado)"
                                      "  values (:i, 1, lpad(:i, 6, '0'), 'CLIENTE ' || :i, '123.456.789-09', 'Ativo');"
                                      " i = i + 1; end end")
                           .arg(kClientes));
    d.transaction().commit();
    d.disconnect();
    return p;
}
} // namespace

static void BM_ExportarClientes(benchmark::State& state)
{
    MariaDbServidor& s = MariaDbServidor::instancia();
    const QString banco = s.novoBanco();
    // seq_1_to_90000 is a virtual table of MariaDB's Sequence engine. It gives the remote side ids
    // 1 to 90000, so the local clients missing there are 90001 to 100000.
    s.sql(banco, QStringLiteral("CREATE TABLE zembrax_clientes (idcliente INT, nome VARCHAR(300), cpf VARCHAR(20), KEY (idcliente));"
                                "INSERT INTO zembrax_clientes SELECT seq, CONCAT('REMOTO ', seq), '' FROM seq_1_to_%1;")
                     .arg(kRemotos));
    db::ConnectParams cp;
    cp.path = banco_clientes();
    db::Database d;
    d.connect(cp);
    const osweb::Conexao c{QStringLiteral("127.0.0.1"), QString::number(s.porta()), s.usuario(), s.senha(), banco};
    for (auto _ : state) {
        state.PauseTiming();
        // On the first pass this finds nothing to delete.
        s.sql(banco, QStringLiteral("DELETE FROM zembrax_clientes WHERE idcliente > %1;").arg(kRemotos));
        state.ResumeTiming();
        if (osweb::exporta_clientes(d, 1, c) != kClientes - kRemotos)
            state.SkipWithError("wrong count");
    }
}
BENCHMARK(BM_ExportarClientes)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
