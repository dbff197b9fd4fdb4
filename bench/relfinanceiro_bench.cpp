// The finance reports over a million payables, a million receivables and a million account
// movements on a chart of 300 accounts: a month's payables listing, a month's grouped payables,
// a quarter's balance, one account's month and every account's month.
#include "bench/comum_bench.h"
#include "platform/db/Consulta.h"
#include "platform/db/Query.h"
#include "reports/financeiro/extrato_contas.h"
#include "reports/financeiro/relatorios_financeiro.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {
constexpr int kLinhas = 1000000;
const QDate kDe(2025, 3, 1), kAte(2025, 3, 31);

// Per group a root, 10 accounts below it and 139 below those; payables and receivables posted
// over four years (2022 to 2025) and paid 0 to 150 days later but one in twenty; 20 accounts of
// which two are cash, their movements spread over the same years.
void enche(db::Database& d)
{
    d.executeImmediate(QStringLiteral(
        "execute block as declare g integer = 0; declare i integer; declare raiz varchar(1); declare tipo varchar(20); begin"
        " while (g < 2) do begin"
        "  raiz = iif(g = 0, '2', '1'); tipo = iif(g = 0, 'Despesas', 'Receitas');"
        "  insert into planodeconta (idplanoconta, codhierarquia, descricao, descricao2, tipo)"
        "   values (:g * 1000, :raiz, :raiz || ' - RAIZ', 'RAIZ', :tipo);"
        "  i = 1; while (i <= 10) do begin"
        "   insert into planodeconta (idplanoconta, codhierarquia, descricao, descricao2, tipo)"
        "    values (:g * 1000 + :i, :raiz || '.' || lpad(cast(:i as varchar(2)), 2, '0'), 'CONTA ' || :i, 'CONTA ' || :i, :tipo);"
        "   i = i + 1; end"
        "  i = 0; while (i < 139) do begin"
        "   insert into planodeconta (idplanoconta, codhierarquia, descricao, descricao2, tipo)"
        "    values (:g * 1000 + 100 + :i, :raiz || '.' || lpad(cast(mod(:i, 10) + 1 as varchar(2)), 2, '0') || '.' || (100 + :i),"
        "     'SUBCONTA ' || :i, 'SUBCONTA ' || :i, :tipo); i = i + 1; end"
        "  g = g + 1; end end"));
    d.executeImmediate(QStringLiteral(
        "execute block as declare n integer = %1; declare i integer = 1; declare c date; declare p date; declare aberta smallint; begin"
        " while (i <= n) do begin"
        "  c = date '2022-01-01' + :i * 1461 / :n; p = c + mod(:i, 6) * 30; aberta = iif(mod(:i, 20) = 0, 1, 0);"
        "  insert into contasrec (idcontarec, nomeconta, situacao, datacad, datavencto, datapag, valor, valorpag, cliente, empresa,"
        "   idplanoconta, grupo)"
        "  values (:i, 'CONTA ' || :i, iif(:aberta = 1, 'a Receber', 'Recebida'), :c, :p, iif(:aberta = 1, null, :p),"
        "   10 + mod(:i, 97) * 0.01, iif(:aberta = 1, null, 10 + mod(:i, 97) * 0.01), 'CLIENTE ' || mod(:i, 997), 1,"
        "   1100 + mod(:i, 139), 'SUBCONTA');"
        "  insert into contaspag (idcontapag, nomeconta, situacao, datacad, datavencto, datapag, valor, valorpag, fornecedor, empresa,"
        "   idplanoconta, grupo)"
        "  values (:i, 'CONTA ' || :i, iif(:aberta = 1, 'a Pagar', 'Paga'), :c, :p, iif(:aberta = 1, null, :p),"
        "   10 + mod(:i, 89) * 0.01, iif(:aberta = 1, null, 10 + mod(:i, 89) * 0.01), 'FORNECEDOR ' || mod(:i, 499), 1,"
        "   100 + mod(:i, 139), 'SUBCONTA');"
        "  insert into icontas (idiconta, idconta, data, descricao, valor)"
        "  values (:i, 1 + mod(:i, 20), :c, 'MOVIMENTO ' || :i, iif(mod(:i, 3) = 0, -1, 1) * (5 + mod(:i, 101) * 0.01));"
        "  i = i + 1; end"
        " i = 1; while (i <= 20) do begin"
        "  insert into contas (idconta, nome, tipo, empresa) values (:i, 'CONTA ' || :i, iif(:i <= 2, 'Dinheiro', 'Conta Corrente'), 1);"
        "  i = i + 1; end end")
                           .arg(kLinhas));
    d.transaction().commit();
    d.executeImmediate(QStringLiteral(
        "execute block as declare n varchar(63); begin"
        " for select trim(rdb$index_name) from rdb$indices where rdb$relation_name in"
        "  ('CONTASREC', 'CONTASPAG', 'ICONTAS', 'CONTAS', 'PLANODECONTA') into :n do"
        "  execute statement 'set statistics index ' || n; end"));
}

db::ConnectParams conexao()
{
    static const QString p = bench::banco_mantido(QStringLiteral("relfinanceiro"), kLinhas,
                                                  {QStringLiteral("CONTASREC"), QStringLiteral("CONTASPAG"), QStringLiteral("PLANODECONTA"),
                                                   QStringLiteral("ICONTAS"), QStringLiteral("CONTAS")},
                                                  QByteArrayLiteral("1"), enche);
    db::ConnectParams cp;
    cp.path = p;
    cp.cachePages = 16384; // the program's desktop default
    return cp;
}
} // namespace

// The payables paid in a month, every row read and both totals summed.
static void BM_ListagemPagarMes(benchmark::State& state)
{
    db::Database d;
    d.connect(conexao());
    FiltroContasPagar f;
    f.empresas = {1};
    f.data = FiltroContas::Data::Pagamento;
    f.de = kDe;
    f.ate = kAte;
    f.ordem = 5;
    const db::Consulta c = relatorio_contas_pagar(f);
    for (auto _ : state) {
        const auto linhas = db::le_linhas(d, c.sql, c.parametros);
        double total = 0;
        for (const QVariantMap& l : linhas)
            total += l.value(QStringLiteral("VALORPAG")).toDouble();
        benchmark::DoNotOptimize(total);
        state.counters["linhas"] = double(linhas.size());
    }
}
BENCHMARK(BM_ListagemPagarMes)->Iterations(10)->Unit(benchmark::kMillisecond);

static void BM_AgrupadaPagarMes(benchmark::State& state)
{
    db::Database d;
    d.connect(conexao());
    for (auto _ : state) {
        const auto contas = contas_por_plano(d, LadoPlano::Pagar, {1}, {{kDe, kAte}});
        benchmark::DoNotOptimize(total_por_plano(d, LadoPlano::Pagar, {1}, {kDe, kAte}));
        state.counters["contas"] = double(contas.size());
    }
}
BENCHMARK(BM_AgrupadaPagarMes)->Iterations(10)->Unit(benchmark::kMillisecond);

static void BM_BalanceteTrimestre(benchmark::State& state)
{
    db::Database d;
    d.connect(conexao());
    const auto meses = meses_balancete(2025, 1, 0);
    for (auto _ : state) {
        std::vector<double> pagos, recebidos;
        auto contas = contas_por_plano(d, LadoPlano::Pagar, {1}, meses, 3, &pagos);
        const auto receitas = contas_por_plano(d, LadoPlano::Receber, {1}, meses, 3, &recebidos);
        double liquido = 0;
        for (size_t i = 0; i < meses.size(); ++i)
            liquido += recebidos[i] - pagos[i];
        benchmark::DoNotOptimize(liquido);
        state.counters["contas"] = double(contas.size() + receitas.size());
    }
}
BENCHMARK(BM_BalanceteTrimestre)->Iterations(10)->Unit(benchmark::kMillisecond);

static void BM_ExtratoContaMes(benchmark::State& state)
{
    db::Database d;
    d.connect(conexao());
    const ContaMov conta{5, QStringLiteral("CONTA 5"), QStringLiteral("Conta Corrente")};
    for (auto _ : state) {
        double atual = 0;
        const auto linhas = extrato_conta(d, conta, true, kDe, kAte, &atual);
        benchmark::DoNotOptimize(totais_extrato(linhas).total() + atual);
        state.counters["linhas"] = double(linhas.size());
    }
}
BENCHMARK(BM_ExtratoContaMes)->Iterations(10)->Unit(benchmark::kMillisecond);

static void BM_ExtratoTodasMes(benchmark::State& state)
{
    db::Database d;
    d.connect(conexao());
    for (auto _ : state) {
        std::map<int, double> saldos;
        const auto linhas = extrato_todas_contas(d, true, kDe, kAte, std::nullopt, &saldos);
        benchmark::DoNotOptimize(saldos.size() + totais_extrato(linhas).total());
        state.counters["linhas"] = double(linhas.size());
    }
}
BENCHMARK(BM_ExtratoTodasMes)->Iterations(10)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
