// The receivables list's search on a table of a million: a period and a status of about 400 rows
// with their totals, and a period one past the size guard, refused.
#include "apps/common/NovoBanco.h"
#include "bench/comum_bench.h"
#include "finance/listas/listas_contas.h"
#include "platform/db/Consulta.h"
#include "platform/db/Query.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {
constexpr int kContas = 1000000;
constexpr int kDias = 2500; // 400 receivables fall due each day, half of them open
constexpr int kLimite = 500;

QString banco()
{
    static const QString p = [] {
        const QString arquivo = bench::arquivo_da_execucao(QStringLiteral("listas.fdb"));
        db::ConnectParams cp;
        cp.path = arquivo;
        cria_banco(cp);
        db::Database d;
        d.connect(cp);
        d.executeImmediate(QStringLiteral(
                               "execute block as declare n integer = %1; declare i integer = 1; begin"
                               " while (i <= n) do begin"
                               "  insert into contasrec (idcontarec, nomeconta, situacao, datacad, datavencto, valor, valorpag, idcliente, cliente,"
                               "   empresa, idcrediario, ndoc, grupo)"
                               "  values (:i, 'PEDIDO', iif(mod(:i / %2, 2) = 0, 'a Receber', 'Recebida'), date '2020-01-01' + mod(:i, %2) - 10,"
                               "   date '2020-01-01' + mod(:i, %2), 100 + mod(:i, 7) * 0.01, null, '0001', 'CLIENTE ' || mod(:i, 997), 1, 0, :i,"
                               "   '1.01 - Vendas');"
                               "  i = i + 1; end end")
                               .arg(kContas)
                               .arg(kDias));
        d.transaction().commit();
        d.disconnect();
        return arquivo;
    }();
    return p;
}

// What the list does for one search: the statement, at most limit + 1 rows, the totals in cents.
bool busca(db::Database& d, int dias, benchmark::State& state)
{
    listas::FiltroContas f;
    f.empresa = 1;
    f.situacao = 1; // "a Receber"
    f.tipoData = 2; // "Vencimento"
    f.inicio = QDate(2021, 3, 1);
    f.fim = f.inicio.addDays(dias - 1);
    QVariantHash p;
    const QString sql = listas::sql_lista(f, p) + QStringLiteral(" order by datavencto");
    const auto linhas = db::le_linhas(d, sql, p, kLimite + 1);
    if (int(linhas.size()) > kLimite)
        return false;
    money::Centavos total;
    for (const QVariantMap& l : linhas)
        total += money::arredonda_centavos(l.value(QStringLiteral("VALOR")).toDouble());
    benchmark::DoNotOptimize(total);
    state.counters["linhas"] = double(linhas.size());
    return true;
}
} // namespace

// Two days of due dates, open only: 400 rows and their totals.
static void BM_BuscaPeriodoSituacao(benchmark::State& state)
{
    db::ConnectParams cp;
    cp.path = banco();
    db::Database d;
    d.connect(cp);
    for (auto _ : state)
        if (!busca(d, 2, state))
            state.SkipWithError("refused");
}
BENCHMARK(BM_BuscaPeriodoSituacao)->Iterations(50)->Unit(benchmark::kMillisecond);

// Three days: 600 open rows, one past the guard after 501 read, refused.
static void BM_BuscaRecusadaPelaGuarda(benchmark::State& state)
{
    db::ConnectParams cp;
    cp.path = banco();
    db::Database d;
    d.connect(cp);
    for (auto _ : state)
        if (busca(d, 3, state))
            state.SkipWithError("not refused");
}
BENCHMARK(BM_BuscaRecusadaPelaGuarda)->Iterations(50)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    banco();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
