// The cash book at a million lines: an account's month as the book screen searches it, and the
// account's balance as the screen shows it beside the grid, in a book of twenty accounts and in one
// account holding every line.
#include "bench/comum_bench.h"
#include "finance/caixa/caixa.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <QCoreApplication>
#include <QDate>
#include <benchmark/benchmark.h>

namespace {

constexpr int kContas = 20;

// `n` lines over four years in 20 accounts of company 1; amounts in cents from a fixed sequence,
// a seventh of them exits.
// `contas`: 1 puts every line in account 7.
QString banco(int n, int contas = kContas)
{
    // the lines go through the triggers that keep the monthly sums
    return bench::banco_mantido(contas == kContas ? QStringLiteral("caixa") : QStringLiteral("caixa_uma_conta"), n,
                                {QStringLiteral("ICONTAS"), QStringLiteral("CONTAS")},
                                QByteArrayLiteral("3") + bench::manutencao_de({QStringLiteral("ICONTAS")}),
                                [n, contas](db::Database& d) {
                                    d.executeImmediate(QStringLiteral(
                                        "execute block as declare i integer = 1; begin"
                                        " while (i <= %1) do begin"
                                        "  insert into contas (idconta, nome, empresa) values (:i, 'CONTA ' || :i, 1);"
                                        "  i = i + 1; end end")
                                                           .arg(kContas));
                                    d.executeImmediate(QStringLiteral(
                                        "execute block as declare n integer = %1; declare i integer = 1; begin"
                                        " while (i <= n) do begin"
                                        "  insert into icontas (idiconta, idconta, data, descricao, valor, usuario, conciliada)"
                                        "  values (:i, iif(%2 = 1, 7, mod(:i, %2) + 1), dateadd(day, mod(:i * 7919, 1461), date '2023-01-01'),"
                                        "          'LANCAMENTO ' || :i,"
                                        "          iif(mod(:i, 7) = 0, -1, 1) * (mod(:i * 104729, 500000) / 100.0), 'ADMIN', 0);"
                                        "  i = i + 1; end end")
                                                           .arg(n)
                                                           .arg(contas));
                                    d.executeImmediate(QStringLiteral("alter sequence gen_icontas_id restart with %1").arg(n + 1));
                                });
}

struct Sessao
{
    db::Database d;
};
bench::Sessoes<Sessao>& sessoes()
{
    static bench::Sessoes<Sessao> s;
    return s;
}
Sessao& sessao(int n, int contas = kContas)
{
    // a key of its own for the book of one account
    return sessoes().de(contas == kContas ? n : -n, [n, contas](Sessao& s) {
        db::ConnectParams cp;
        cp.path = banco(n, contas);
        cp.cachePages = bench::cache_programa(); // the program's desktop default
        s.d.connect(cp);
    });
}

} // namespace

static void BM_CaixaMesDeUmaConta(benchmark::State& state)
{
    Sessao& s = sessao(int(state.range(0)));
    size_t linhas = 0;
    int mes = 0;
    for (auto _ : state) {
        const QDate de = QDate(2025, 1, 1).addMonths(mes++ % 24);
        linhas = caixa::movimentos(s.d, 7, de, de.addMonths(1).addDays(-1)).size();
        benchmark::DoNotOptimize(linhas);
    }
    state.counters["linhas"] = double(linhas);
}
BENCHMARK(BM_CaixaMesDeUmaConta)->Arg(1000000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

static void BM_CaixaSaldoDeUmaConta(benchmark::State& state)
{
    Sessao& s = sessao(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(caixa::saldo(s.d, 7 + int(state.iterations() % 3)));
    state.counters["linhas_da_conta"] = double(state.range(0) / kContas);
}
BENCHMARK(BM_CaixaSaldoDeUmaConta)->Arg(1000000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The balance of an account whose book holds every line: it reads the account's kept monthly sums,
// so it stays the same from a small book to a million lines.
static void BM_CaixaSaldoDeUmaContaComOLivroInteiro(benchmark::State& state)
{
    Sessao& s = sessao(int(state.range(0)), 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(caixa::saldo(s.d, 7));
    state.counters["linhas_da_conta"] = double(state.range(0));
}
BENCHMARK(BM_CaixaSaldoDeUmaContaComOLivroInteiro)->Arg(50000)->Arg(1000000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    sessoes().fecha();
    return 0;
}
