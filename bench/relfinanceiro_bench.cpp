// The finance reports over a million payables, a million receivables and a million account
// movements on a chart of 300 accounts: a month's payables listing, a month's grouped payables,
// a quarter's balance, one account's month and every account's month; the balance and the
// statements warm and as the first call after the month's postings.
//
// The database: per group a root, 10 accounts below it and 139 below those; 20 accounts, two of
// them cash. As history, in one transaction: a million payables and as many receivables posted
// day by day from 2022 to February 2025, each due 0 to 150 days after posting and paid on its due
// date but one in twenty, those due from March on left open; a million movements of the accounts
// over the same days; then the engine's index statistics, as a restore takes them. Then March 2025,
// the reported month, as terminals write it, each posting in a transaction of its own: each day
// about 870 new payables, as many receivables and as many movements (the history's pace), and the
// settlement of the payables and receivables falling due that day but one in twenty, some 25,000 of
// each side over the month. The benchmarks work on copies made per run.
#include "bench/comum_bench.h"
#include "platform/db/Consulta.h"
#include "platform/db/Query.h"
#include "reports/financeiro/extrato_contas.h"
#include "reports/financeiro/relatorios_financeiro.h"

#include <QCoreApplication>
#include <QFile>
#include <benchmark/benchmark.h>

namespace {
constexpr int kLinhas = 1000000;
// the reported month, posted after the history
const QDate kDe(2025, 3, 1), kAte(2025, 3, 31);
const int kDiasHistoria = int(QDate(2022, 1, 1).daysTo(kDe));

// A side: its table and key, its open and settled statuses, and a new item posted on day c.
const bench::LadoFinanceiro kLados[] = {
    {"contasrec", "idcontarec", "a Receber", "Recebida",
     "execute block (i integer = :i, c date = :c) as begin"
     " insert into contasrec (idcontarec, nomeconta, situacao, datacad, datavencto, valor, cliente, empresa, idplanoconta, grupo)"
     " values (:i, 'CONTA ' || :i, 'a Receber', :c, :c + mod(:i, 6) * 30, 10 + mod(:i, 97) * 0.01, 'CLIENTE ' || mod(:i, 997), 1,"
     "  1100 + mod(:i, 139), 'SUBCONTA'); end"},
    {"contaspag", "idcontapag", "a Pagar", "Paga",
     "execute block (i integer = :i, c date = :c) as begin"
     " insert into contaspag (idcontapag, nomeconta, situacao, datacad, datavencto, valor, fornecedor, empresa, idplanoconta, grupo)"
     " values (:i, 'CONTA ' || :i, 'a Pagar', :c, :c + mod(:i, 6) * 30, 10 + mod(:i, 89) * 0.01, 'FORNECEDOR ' || mod(:i, 499), 1,"
     "  100 + mod(:i, 139), 'SUBCONTA'); end"},
};
const char* const kMovimento =
    "execute block (i integer = :i, c date = :c) as begin"
    " insert into icontas (idiconta, idconta, data, descricao, valor)"
    " values (:i, 1 + mod(:i, 20), :c, 'MOVIMENTO ' || :i, iif(mod(:i, 3) = 0, -1, 1) * (5 + mod(:i, 101) * 0.01)); end";

// The reported month, one transaction per posting.
void posta_mes(db::Database& d)
{
    const int porDia = kLinhas / kDiasHistoria;
    int id = kLinhas;
    for (QDate dia = kDe; dia <= kAte; dia = dia.addDays(1)) {
        for (int k = 0; k < porDia; ++k) {
            ++id;
            for (const bench::LadoFinanceiro& l : kLados) {
                db::execute(d, QString::fromLatin1(l.nova), {{QStringLiteral("i"), id}, {QStringLiteral("c"), dia}});
                d.transaction().commit();
            }
            db::execute(d, QString::fromLatin1(kMovimento), {{QStringLiteral("i"), id}, {QStringLiteral("c"), dia}});
            d.transaction().commit();
        }
        // the day's settlements, one by one as the cashier takes them
        for (const bench::LadoFinanceiro& l : kLados)
            bench::quita_vencidas(d, l, dia);
    }
}

// The history in one transaction, then the month.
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
        "execute block as declare n integer = %1; declare dias integer = %2; declare mes date = '%3'; declare i integer = 1;"
        " declare c date; declare p date; declare aberta smallint; begin"
        " while (i <= n) do begin"
        "  c = date '2022-01-01' + (:i - 1) * :dias / :n; p = c + mod(:i, 6) * 30;"
        "  aberta = iif(mod(:i, 20) = 0 or :p >= :mes, 1, 0);"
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
                           .arg(kLinhas)
                           .arg(kDiasHistoria)
                           .arg(kDe.toString(Qt::ISODate)));
    d.transaction().commit();
    d.executeImmediate(QStringLiteral(
        "execute block as declare n varchar(63); begin"
        " for select trim(rdb$index_name) from rdb$indices where rdb$relation_name in"
        "  ('CONTASREC', 'CONTASPAG', 'ICONTAS', 'CONTAS', 'PLANODECONTA') into :n do"
        "  execute statement 'set statistics index ' || n; end"));
    d.transaction().commit();
    posta_mes(d);
}

QString mantido()
{
    static const QString p = bench::banco_mantido(
        QStringLiteral("relfinanceiro"), kLinhas,
        {QStringLiteral("CONTASREC"), QStringLiteral("CONTASPAG"), QStringLiteral("PLANODECONTA"), QStringLiteral("ICONTAS"),
         QStringLiteral("CONTAS")},
        QByteArrayLiteral("2") + bench::manutencao_de({QStringLiteral("CONTASREC"), QStringLiteral("CONTASPAG"), QStringLiteral("ICONTAS")}),
        enche);
    return p;
}

db::ConnectParams conexao(const QString& arquivo)
{
    db::ConnectParams cp;
    cp.path = arquivo;
    cp.cachePages = bench::cache_programa(); // the program's desktop default
    return cp;
}

// This run's copy for the warm calls: what a report folds never reaches the kept file, so every
// run starts from the same month of postings.
db::ConnectParams da_execucao()
{
    static const QString p = bench::copia_da_execucao(mantido(), QStringLiteral("relfinanceiro.fdb"));
    return conexao(p);
}

using Chamada = void (*)(db::Database&, benchmark::State&);

// Warm: the calls after a first one, which is left out of the time. The transaction that saw the
// first call ends, or the rows its folds took out stay in every later read; the second call
// collects them.
void quente(benchmark::State& state, Chamada chamada)
{
    db::Database d;
    d.connect(da_execucao());
    chamada(d, state);
    d.transaction().commit();
    chamada(d, state);
    for (auto _ : state)
        chamada(d, state);
}

// The first call after the month of postings, on a fresh copy through a new connection: the call
// the user waits for.
void primeira(benchmark::State& state, Chamada chamada, const QString& nome)
{
    const QString arquivo = bench::copia_da_execucao(mantido(), nome);
    {
        db::Database d;
        d.connect(conexao(arquivo));
        for (auto _ : state)
            chamada(d, state);
    }
    QFile::remove(arquivo);
}

// The payables paid in a month, every row read and both totals summed.
void listagem_pagar(db::Database& d, benchmark::State& state)
{
    FiltroContasPagar f;
    f.empresas = {1};
    f.data = FiltroContas::Data::Pagamento;
    f.de = kDe;
    f.ate = kAte;
    f.ordem = 5;
    const db::Consulta c = relatorio_contas_pagar(f);
    const auto linhas = db::le_linhas(d, c.sql, c.parametros);
    double total = 0;
    for (const QVariantMap& l : linhas)
        total += l.value(QStringLiteral("VALORPAG")).toDouble();
    benchmark::DoNotOptimize(total);
    state.counters["linhas"] = double(linhas.size());
}

void agrupada_pagar(db::Database& d, benchmark::State& state)
{
    const auto contas = contas_por_plano(d, LadoPlano::Pagar, {1}, {{kDe, kAte}});
    benchmark::DoNotOptimize(total_por_plano(d, LadoPlano::Pagar, {1}, {kDe, kAte}));
    state.counters["contas"] = double(contas.size());
}

void balancete(db::Database& d, benchmark::State& state)
{
    const auto meses = meses_balancete(2025, 1, 0);
    std::vector<double> pagos, recebidos;
    auto contas = contas_por_plano(d, LadoPlano::Pagar, {1}, meses, 3, &pagos);
    const auto receitas = contas_por_plano(d, LadoPlano::Receber, {1}, meses, 3, &recebidos);
    double liquido = 0;
    for (size_t i = 0; i < meses.size(); ++i)
        liquido += recebidos[i] - pagos[i];
    benchmark::DoNotOptimize(liquido);
    state.counters["contas"] = double(contas.size() + receitas.size());
}

void extrato_da_conta(db::Database& d, benchmark::State& state)
{
    const ContaMov conta{5, QStringLiteral("CONTA 5"), QStringLiteral("Conta Corrente")};
    double atual = 0;
    const auto linhas = extrato_conta(d, conta, true, kDe, kAte, &atual);
    benchmark::DoNotOptimize(totais_extrato(linhas).total().toDouble() + atual);
    state.counters["linhas"] = double(linhas.size());
}

void extrato_todas(db::Database& d, benchmark::State& state)
{
    std::map<int, double> saldos;
    const auto linhas = extrato_todas_contas(d, true, kDe, kAte, std::nullopt, &saldos);
    benchmark::DoNotOptimize(saldos.size() + totais_extrato(linhas).total().toDouble());
    state.counters["linhas"] = double(linhas.size());
}
} // namespace

static void BM_ListagemPagarMes(benchmark::State& state) { quente(state, listagem_pagar); }
BENCHMARK(BM_ListagemPagarMes)->Iterations(10)->Unit(benchmark::kMillisecond);

static void BM_AgrupadaPagarMes(benchmark::State& state) { quente(state, agrupada_pagar); }
BENCHMARK(BM_AgrupadaPagarMes)->Iterations(10)->Unit(benchmark::kMillisecond);

static void BM_BalanceteTrimestre(benchmark::State& state) { quente(state, balancete); }
BENCHMARK(BM_BalanceteTrimestre)->Iterations(10)->Unit(benchmark::kMillisecond);

// target: 1 s
static void BM_BalanceteTrimestrePrimeira(benchmark::State& state) { primeira(state, balancete, QStringLiteral("balancete.fdb")); }
BENCHMARK(BM_BalanceteTrimestrePrimeira)->Iterations(1)->Unit(benchmark::kMillisecond);

static void BM_ExtratoContaMes(benchmark::State& state) { quente(state, extrato_da_conta); }
BENCHMARK(BM_ExtratoContaMes)->Iterations(10)->Unit(benchmark::kMillisecond);

// target: 200 ms
static void BM_ExtratoContaMesPrimeira(benchmark::State& state) { primeira(state, extrato_da_conta, QStringLiteral("extrato_conta.fdb")); }
BENCHMARK(BM_ExtratoContaMesPrimeira)->Iterations(1)->Unit(benchmark::kMillisecond);

static void BM_ExtratoTodasMes(benchmark::State& state) { quente(state, extrato_todas); }
BENCHMARK(BM_ExtratoTodasMes)->Iterations(10)->Unit(benchmark::kMillisecond);

// target: 1 s
static void BM_ExtratoTodasMesPrimeira(benchmark::State& state) { primeira(state, extrato_todas, QStringLiteral("extrato_todas.fdb")); }
BENCHMARK(BM_ExtratoTodasMesPrimeira)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
