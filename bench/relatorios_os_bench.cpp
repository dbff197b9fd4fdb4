// The service-order reports over 1,000,000 orders of one company (about 270 a day over ten
// years, numbered as they are registered, so a month's orders, lines and invoicings lie together
// as in a shop's file), each with one part line and one invoicing, and a user's saved statement
// over 1,000,000 receivables: a month of the listing with its latest invoicing date, the count per technician,
// a month of parts, the first rows of the saved statement and the spreadsheet of 100,000 rows.
#include "apps/common/NovoBanco.h"
#include "bench/comum_bench.h"
#include "core/SchemaUpkeep.h"
#include "platform/db/Query.h"
#include "platform/spreadsheet/Xlsx.h"
#include "reports/gerador/gerador_rel.h"
#include "reports/os/relatorios_os.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {
// Also the divisor that spreads the registration dates, so changing it keeps the ten-year span and
// changes the number of orders per day.
constexpr int kOrdens = 1000000;

// The first call obtains the filled file and connects to it; later calls return the same
// connection, which the benchmarks of this file share.
db::Database& banco()
{
    static db::Database d;
    // The initializer of a function static runs once, which is what makes the set-up happen a
    // single time. It uses d, so d has to be declared before it.
    static bool pronto = [] {
        const QString p = bench::banco_mantido(
            QStringLiteral("relos"), kOrdens,
            {QStringLiteral("ORDEMSERVICO"), QStringLiteral("OSPROD"), QStringLiteral("FATOS"), QStringLiteral("CONTASREC"),
             QStringLiteral("PRODUTOS"), QStringLiteral("OSTIPO")},
            "relos 2", [](db::Database& b) {
                // Orders go in blocks of 20,000, each committed on its own, so no single
                // transaction carries the whole million.
                constexpr int kParte = 20000;
                for (int de = 1; de <= kOrdens; de += kParte) {
                    // The order number is also the key of its part line, invoicing and receivable.
                    // The date comes from an integer division: order 1 gives 0 - 3650 days,
                    // 2016-12-17, and order 1,000,000 gives 0 days, 2026-12-15. The other fields
                    // cycle by remainder: order 42 has mod 21 = 0, hence no technician, and mod 4
                    // = 2, hence 'Concluída'.
                    b.executeImmediate(QStringLiteral(
                                           "execute block as declare o integer = %1; declare dia date; begin"
                                           " while (o <= %2) do begin"
                                           "  dia = dateadd(:o * 3650 / %3 - 3650 day to date '2026-12-15');"
                                           "  insert into ordemservico (idordem, empresa, nordem, datacadastro, datapentrega, idcliente,"
                                           "   nomecliente, descricao, idtecnico, tecnico, idvendedor, vendedor, situacao, vlpecas, vlservicos, vltotal)"
                                           "  values (:o, 1, lpad(:o, 7, '0'), :dia, :dia + 7, lpad(mod(:o, 997), 4, '0'),"
                                           "   'CLIENTE ' || :o || ' DA SILVA', 'EQUIPAMENTO ' || mod(:o, 50),"
                                           "   nullif(mod(:o, 21), 0), iif(mod(:o, 21) = 0, null, 'TECNICO ' || mod(:o, 21)), mod(:o, 5) + 1,"
                                           "   'VENDEDOR', decode(mod(:o, 4), 0, 'Aberta', 1, 'Em Andamento', 2, 'Concluída', 'Entregue'),"
                                           "   20, 30, 50);"
                                           "  insert into osprod (idosprod, idordem, empresa, nprod, descricao, qtde, valor, valortotal)"
                                           "  values (:o, :o, 1, lpad(mod(:o, 500) + 1, 6, '0'), 'PECA ' || mod(:o, 500), 2, 10, 20);"
                                           "  insert into fatos (idfatos, idos, nordem, empresa, datafat, valor)"
                                           "  values (:o, :o, lpad(:o, 7, '0'), 1, :dia + 3, 50);"
                                           "  insert into contasrec (idcontarec, empresa, valor, situacao, idcrediario, datavencto, nomeconta)"
                                           "  values (:o, 1, 25, 'a Receber', 0, :dia + 30, 'CLIENTE ' || :o);"
                                           "  o = o + 1; end end")
                                           .arg(de)
                                           .arg(std::min(kOrdens, de + kParte - 1))
                                           .arg(kOrdens));
                    b.transaction().commit();
                }
                // Codes 000001 to 000500 are exactly the range of mod(o, 500) + 1 in the part
                // lines, so each line finds its product.
                b.executeImmediate(QStringLiteral(
                    "execute block as declare p integer = 1; begin while (p <= 500) do begin"
                    " insert into produtos (idproduto, empresa, nprod, descricao, grupo, precocompra)"
                    " values (:p, 1, lpad(:p, 6, '0'), 'PECA ' || :p, 'PECAS', 7); p = p + 1; end end"));
                // The same four situations the orders cycle through. The accented one is UTF-8 in
                // the source, hence fromUtf8 before binding.
                for (const char* s : {"Aberta", "Em Andamento", "Concluída", "Entregue"})
                    db::execute(b, QStringLiteral("insert into ostipo (idostipo, empresa, situacao) values (next value for gen_ostipo_id, 1, :s)"),
                                {{QStringLiteral("s"), QString::fromUtf8(s)}});
                b.transaction().commit();
            });
        db::ConnectParams cp;
        cp.path = p;
        cp.cachePages = bench::cache_programa(); // the program's desktop default
        d.connect(cp);
        registra_scripts_do_banco(); // the kept file gets the start-up upkeep's steps as a shop's does
        garante_estrutura(d);
        return true;
    }();
    // Only the initializer of pronto matters; its value is never read.
    Q_UNUSED(pronto);
    return d;
}

// November 2026 lies 44 to 15 days before the last date, which is orders 987,946 to 996,164: 8,219
// of them.
FiltroOS mes()
{
    FiltroOS f;
    f.empresas = {1};
    f.data = DataOS::Cadastro;
    f.de = QDate(2026, 11, 1);
    f.ate = QDate(2026, 11, 30);
    // All four situations present in the data, so this filter leaves out no order of the month.
    f.situacoes = {QStringLiteral("Aberta"), QStringLiteral("Em Andamento"), QString::fromUtf8("Concluída"), QStringLiteral("Entregue")};
    f.ordem = 1;
    return f;
}

// The statement arrives already built, so the time covers preparing, binding, opening, fetching
// every row and the commit, but not composing the SQL.
void le_tudo(benchmark::State& state, const db::Consulta& c)
{
    // Called ahead of the loop so that filling or connecting to the database stays out of the
    // time.
    db::Database& d = banco();
    // With this variable set, the engine's plan goes to stderr once per call, also outside the
    // timed loop.
    if (qEnvironmentVariableIsSet("RELOS_PLANO")) {
        db::Query q(d, c.sql);
        fprintf(stderr, "%s\n", qPrintable(q.plan()));
    }
    size_t n = 0;
    for (auto _ : state) {
        db::Query q(d, c.sql);
        for (auto it = c.parametros.cbegin(); it != c.parametros.cend(); ++it)
            q.bind(it.key(), it.value());
        q.open();
        n = q.fetchAll().size();
        d.transaction().commitRetaining();
    }
    // The row count of the last pass; a zero here shows that the filter and the data no longer
    // meet.
    state.counters["linhas"] = double(n);
}
} // namespace

static void BM_ListagemDoMes(benchmark::State& state) { le_tudo(state, relatorio_oss(mes())); }
BENCHMARK(BM_ListagemDoMes)->Unit(benchmark::kMillisecond);

static void BM_TecnicoXOSsDoMes(benchmark::State& state) { le_tudo(state, relatorio_tecnico_oss(mes())); }
BENCHMARK(BM_TecnicoXOSsDoMes)->Unit(benchmark::kMillisecond);

static void BM_PecasDoMes(benchmark::State& state)
{
    FiltroOSProd f;
    // Copies only the part shared with FiltroOS; the fields FiltroOSProd adds keep their defaults.
    static_cast<FiltroOS&>(f) = mes();
    le_tudo(state, relatorio_os_produtos(f));
}
BENCHMARK(BM_PecasDoMes)->Unit(benchmark::kMillisecond);

// The saved statement as the generator runs it: attached, prepared, opened read-only, the grid's first batch.
static void BM_SelectPrimeirasLinhas(benchmark::State& state)
{
    // Needed for its connection parameters only; the statement runs through the object created in
    // each pass.
    db::Database& d = banco();
    for (auto _ : state) {
        // The earliest due date is 2016-12-17 plus 30 days, 2017-01-16, so the condition holds for
        // all the receivables and the read stops because of the batch size, not the filter.
        ExecucaoRelatorio e(d.params(), QStringLiteral("select * from contasrec where datavencto >= :pdata1 order by idcontarec"), {QDate(2017, 1, 1)});
        e.abre();
        std::vector<QVariantList> linhas;
        e.le(200, linhas);
        benchmark::DoNotOptimize(linhas.size());
    }
}
BENCHMARK(BM_SelectPrimeirasLinhas)->Unit(benchmark::kMillisecond);

static void BM_Exporta100milLinhas(benchmark::State& state)
{
    db::Database& d = banco();
    const QString arquivo = bench::arquivo_da_execucao(QStringLiteral("relatorio.xlsx"));
    for (auto _ : state) {
        ExecucaoRelatorio e(d.params(), QStringLiteral("select first 100000 * from contasrec"), {});
        e.abre();
        std::vector<QVariantList> linhas;
        // Unlike the 200 above, -1 sets no batch limit; the statement's own "first 100000" bounds
        // the rows, which are all held in memory before writing.
        e.le(-1, linhas);
        std::vector<sheet::Column> colunas;
        for (const QString& c : e.colunas())
            colunas.push_back({c});
        benchmark::DoNotOptimize(sheet::writeXlsx(arquivo, colunas, linhas).gravado);
        state.counters["linhas"] = double(linhas.size());
    }
}
// A single pass, so the figure is one sample that includes attaching, reading and writing the
// file.
BENCHMARK(BM_Exporta100milLinhas)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    // The application object exists before any benchmark uses Qt. The database is opened by the
    // first benchmark that asks for it, not here.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
