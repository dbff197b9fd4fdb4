// The service-order list over 100,000 orders of one company (about a hundred opened a day over
// three years, promised within a week): a status and period search, a
// lookup by number, a client-name fragment and the information panel, each as the list runs it
// (the search reads at most the size guard's limit + 1 rows).
#include "apps/common/NovoBanco.h"
#include "bench/comum_bench.h"
#include "core/SchemaUpkeep.h"
#include "platform/db/Consulta.h"
#include "platform/db/Query.h"
#include "service_orders/lista/lista_os.h"

#include <QFile>
#include <benchmark/benchmark.h>

namespace {
// Runs the list's searches on one database that is generated on first use and then shared through
// a static connection. A search benchmark fills an oslista::Pesquisa, and oslista::consulta turns
// it into SQL with parameters. Three of them read the rows through pesquisa and le, while the two
// "silva" ones go through db::le_guardado to compare guarding before and after the sort. Each pass
// ends with a retaining commit on the shared connection.
constexpr int kOrdens = 100000;
constexpr int kLimite = 500;
// Must stay the same day as the date literal in the fill, since the seeded dates count back from
// it. Moving only one of them changes which orders fall in the searched period.
const QDate kHoje(2026, 12, 15);

db::Database& banco()
{
    static db::Database d;
    // The static's initialiser does the whole set-up, so it runs on the first call only and later
    // calls just return d. The flag's value carries no meaning.
    static bool pronto = [] {
        const QString p = bench::arquivo_da_execucao(QStringLiteral("lista.fdb"));
        db::ConnectParams cp;
        cp.path = p;
        cria_banco(cp);
        // Set after the database is created and before the connection opens, so the measured
        // connection is the one that gets this cache size.
        cp.cachePages = bench::cache_programa(); // the program's desktop default
        d.connect(cp);
        constexpr int kParte = 10000;
        for (int de = 1; de <= kOrdens; de += kParte) {
            // Dates and status cycle with the order number. Order 5 is registered 5 days before
            // the fixed day, on 2026-12-10, promised 5 days later, on 2026-12-15, altered on
            // 2026-12-12, and is 'Aberta'. The 1000-day cycle gives 100 orders for each day.
            d.executeImmediate(QStringLiteral(
                                   "execute block as declare o integer = %1; begin"
                                   " while (o <= %2) do begin"
                                   "  insert into ordemservico (idordem, empresa, nordem, datacadastro, datapentrega, dataalt, idcliente,"
                                   "   nomecliente, situacao, prioridade, marca, vlpecas, vlservicos, vltotal)"
                                   "  values (:o, 1, lpad(:o, 6, '0'), dateadd(-mod(:o, 1000) day to date '2026-12-15'),"
                                   "   dateadd(mod(:o, 7) - mod(:o, 1000) day to date '2026-12-15'),"
                                   "   dateadd(mod(:o, 3) - mod(:o, 1000) day to date '2026-12-15'),"
                                   "   lpad(mod(:o, 997), 4, '0'), 'CLIENTE ' || :o || ' DA SILVA',"
                                   "   decode(mod(:o, 5), 0, 'Aberta', 1, 'Em Andamento', 2, 'Aguardando Peça', 3, 'Concluída', 'Entregue'),"
                                   "   'Normal', 'ACME', 20, 30, 50);"
                                   "  o = o + 1; end end")
                                   .arg(de)
                                   .arg(std::min(kOrdens, de + kParte - 1)));
            d.transaction().commit();
        }
        // These are the five statuses the fill's decode can produce. The accented ones need
        // fromUtf8, as reading them as Latin-1 would store a different text from the one on the
        // orders.
        for (const char* s : {"Aberta", "Em Andamento", "Aguardando Peça", "Concluída", "Entregue"})
            db::execute(d, QStringLiteral("insert into ostipo (idostipo, empresa, situacao) values (next value for gen_ostipo_id, 1, :s)"),
                        {{QStringLiteral("s"), QString::fromUtf8(s)}});
        d.transaction().commit();
        garante_estrutura(d);
        // Firebird does not refresh an index's selectivity as rows are inserted, and the optimizer
        // chooses plans by it. The index has to exist by now, so this follows garante_estrutura.
        d.executeImmediate(QStringLiteral("set statistics index ordemservico_idx_empsituacao"));
        d.transaction().commit();
        return true;
    }();
    Q_UNUSED(pronto);
    return d;
}

// Runs one search and returns how many rows it fetched, never more than kLimite + 1.
int le(db::Database& d, const oslista::Comando& c)
{
    db::Query q(d, c.sql);
    for (auto it = c.parametros.cbegin(); it != c.parametros.cend(); ++it)
        q.bind(it.key(), it.value());
    int n = 0;
    // The test lets n reach 501 and then stops: a result of 500 rows returns 500, while 501 means
    // there were more than the limit.
    for (q.open(); !q.eof() && n <= kLimite; q.next())
        ++n;
    return n;
}

void pesquisa(benchmark::State& state, const oslista::Pesquisa& p)
{
    db::Database& d = banco();
    int n = 0;
    // OS_LISTA_PLANO set: the engine's plan of the search on stderr
    if (qEnvironmentVariableIsSet("OS_LISTA_PLANO")) {
        const oslista::Comando c = oslista::consulta(p, {}, 1, QStringLiteral("NORDEM"));
        db::Query q(d, c.sql);
        // Asked for before the timed loop, so preparing the plan does not count in the
        // measurement.
        fprintf(stderr, "%s\n", qPrintable(q.plan()));
    }
    for (auto _ : state) {
        // Building the SQL is timed together with the read.
        n = le(d, oslista::consulta(p, {}, 1, QStringLiteral("NORDEM")));
        d.transaction().commitRetaining();
    }
    // Holds the row count of the last pass, which shows whether a fast search really found
    // something.
    state.counters["linhas"] = n;
}
} // namespace

static void BM_SituacaoEPeriodo(benchmark::State& state)
{
    oslista::Pesquisa p;
    p.situacoes = {QStringLiteral("Aberta"), QStringLiteral("Em Andamento")};
    p.porData = oslista::PorData::Cadastro;
    // The status cycle of 5 divides the day cycle of 1000, so all orders of one day share a
    // status. Of days 0 to 7 back, days 0 and 5 are 'Aberta' and 1 and 6 are 'Em Andamento': 4
    // days of 100 orders make 400 matches, under the limit of 500.
    p.inicio = kHoje.addDays(-7);
    p.fim = kHoje;
    pesquisa(state, p);
}
BENCHMARK(BM_SituacaoEPeriodo)->Unit(benchmark::kMillisecond);

static void BM_NumeroDaOS(benchmark::State& state)
{
    oslista::Pesquisa p;
    p.situacoes = {QStringLiteral("Aberta"), QStringLiteral("Em Andamento"), QStringLiteral("Aguardando Peça"),
                   QStringLiteral("Concluída"), QStringLiteral("Entregue")};
    // The zero-padded number of seeded order 54321. Its status, from 54321 mod 5 = 1, is 'Em
    // Andamento', so the status list does not shut it out.
    p.filtros[0] = {QStringLiteral("por Nº da OS"), QStringLiteral("054321")};
    pesquisa(state, p);
}
BENCHMARK(BM_NumeroDaOS)->Unit(benchmark::kMillisecond);

static void BM_TrechoDoCliente(benchmark::State& state)
{
    oslista::Pesquisa p;
    p.situacoes = {QStringLiteral("Aberta"), QStringLiteral("Em Andamento"), QStringLiteral("Aguardando Peça"),
                   QStringLiteral("Concluída"), QStringLiteral("Entregue")};
    // The seeded names are in capitals. Compared without regard to case, the fragment fits clients
    // 5432 and 54320 to 54329, eleven orders.
    p.filtros[0] = {QStringLiteral("por Cliente"), QStringLiteral("ente 5432")};
    pesquisa(state, p);
}
BENCHMARK(BM_TrechoDoCliente)->Unit(benchmark::kMillisecond);

// A fragment nearly every client name holds, searched as the list base runs it: the size guard
// refuses it after an unsorted read of limit + 1 rows, without sorting the matches.
static void BM_SilvaNaLista(benchmark::State& state)
{
    oslista::Pesquisa p;
    p.situacoes = {QStringLiteral("Aberta"), QStringLiteral("Em Andamento"), QStringLiteral("Aguardando Peça"),
                   QStringLiteral("Concluída"), QStringLiteral("Entregue")};
    p.filtros[0] = {QStringLiteral("por Cliente"), QStringLiteral("silva")};
    db::Database& d = banco();
    bool recusada = false;
    for (auto _ : state) {
        const oslista::Comando c = oslista::consulta(p, {}, 1);
        // The sort is passed apart from the statement, so the guard can count unsorted rows first.
        // An empty result means the search was refused.
        recusada = !db::le_guardado(d, {c.sql, c.parametros}, QStringLiteral(" ORDER BY NORDEM"), kLimite);
        d.transaction().commitRetaining();
    }
    // Should read 1. A 0 would mean that the time covers a full sorted read and not a refusal.
    state.counters["recusada"] = recusada;
}
BENCHMARK(BM_SilvaNaLista)->Unit(benchmark::kMillisecond);

// The same search read sorted from the start, as the guard was decided before: every match is
// sorted before the first row comes.
static void BM_SilvaOrdenadaDeSaida(benchmark::State& state)
{
    oslista::Pesquisa p;
    p.situacoes = {QStringLiteral("Aberta"), QStringLiteral("Em Andamento"), QStringLiteral("Aguardando Peça"),
                   QStringLiteral("Concluída"), QStringLiteral("Entregue")};
    p.filtros[0] = {QStringLiteral("por Cliente"), QStringLiteral("silva")};
    db::Database& d = banco();
    for (auto _ : state) {
        const oslista::Comando c = oslista::consulta(p, {}, 1);
        // Here the sort is part of the statement itself and the separate order text is empty, so
        // the guard sees rows only after the sort.
        benchmark::DoNotOptimize(db::le_guardado(d, {c.sql + QStringLiteral(" ORDER BY NORDEM"), c.parametros, true}, {}, kLimite));
        d.transaction().commitRetaining();
    }
}
BENCHMARK(BM_SilvaOrdenadaDeSaida)->Unit(benchmark::kMillisecond);

static void BM_CarregarInformacoes(benchmark::State& state)
{
    db::Database& d = banco();
    for (auto _ : state) {
        // Takes the fixed day and not the current date, so the panel covers the same seeded orders
        // whenever the benchmark runs.
        benchmark::DoNotOptimize(oslista::informacoes(d, 1, kHoje));
        d.transaction().commitRetaining();
    }
}
BENCHMARK(BM_CarregarInformacoes)->Unit(benchmark::kMillisecond);

// This main creates no QCoreApplication, so whatever the benchmarks call has to work without one.
BENCHMARK_MAIN();
