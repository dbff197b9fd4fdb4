// The A4 service order of an order with 200 part lines, read and written to PDF, over 100,000
// orders (one part line each) and 100,000 clients of one company; and the same order as the
// 80-column matrix printout.
#include "apps/common/NovoBanco.h"
#include "bench/comum_bench.h"
#include "core/SchemaUpkeep.h"
#include "platform/db/Query.h"
#include "service_orders/impressao/impressao_os.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

namespace {
// Besides the number of orders, this is the highest idosprod of the first fill, and the extra
// lines of the long order are numbered from it.
constexpr int kOrdens = 100000;
constexpr int kLonga = 50000; // the order with 200 lines

// Both benchmarks share this one connection. The first call fills the database if needed, opens it
// and brings its structure up to date, and later calls return at once.
db::Database& banco()
{
    // Declared before the flag below, whose initialiser connects it. A static local needs no
    // capture in the lambda.
    static db::Database d;
    static bool pronto = [] {
        const QString p = bench::banco_mantido(
            QStringLiteral("impos"), kOrdens, {QStringLiteral("ORDEMSERVICO"), QStringLiteral("OSPROD"), QStringLiteral("CLIENTES")}, "impos 1",
            [](db::Database& b) {
                // Five parts of 20,000 orders (1 to 20000, up to 80001 to 100000), each committed
                // on its own to keep the transactions small. The same number serves as client,
                // order and part line id, so the three rows of a pass belong together.
                constexpr int kParte = 20000;
                for (int de = 1; de <= kOrdens; de += kParte) {
                    b.executeImmediate(QStringLiteral(
                                           "execute block as declare o integer = %1; begin"
                                           " while (o <= %2) do begin"
                                           "  insert into clientes (idcliente, empresa, cod, razao, fantasia, cnpjcpf, tipo, endereco, numero,"
                                           "   bairro, cidade, uf, cep, fone1, fone1tipo)"
                                           "  values (:o, 1, lpad(:o, 6, '0'), 'CLIENTE ' || :o || ' LTDA', 'LOJA ' || :o, '12.345.678/0001-95',"
                                           "   'J', 'RUA ' || mod(:o, 300), mod(:o, 999), 'CENTRO', 'CAMPINAS', 'SP', '13010-000',"
                                           "   '(19) 3333-1111', 'Comercial');"
                                           "  insert into ordemservico (idordem, empresa, nordem, datacadastro, idcliente, nomecliente, descricao,"
                                           "   defeito, reparo, situacao, vlpecas, vlservicos, vltotal)"
                                           "  values (:o, 1, lpad(:o, 7, '0'), date '2026-12-01', lpad(:o, 6, '0'), 'CLIENTE ' || :o || ' LTDA',"
                                           "   'EQUIPAMENTO ' || mod(:o, 50), 'Não liga', 'Troca da fonte', 'Aberta', 20, 30, 50);"
                                           "  insert into osprod (idosprod, idordem, empresa, nprod, descricao, qtde, valor, valortotal)"
                                           "  values (:o, :o, 1, lpad(mod(:o, 500) + 1, 6, '0'), 'PECA ' || mod(:o, 500), 2, 10, 20);"
                                           "  o = o + 1; end end")
                                           .arg(de)
                                           .arg(std::min(kOrdens, de + kParte - 1)));
                    b.transaction().commit();
                }
                b.executeImmediate(QStringLiteral(
                    "execute block as declare i integer = 1; begin while (i < 200) do begin"
                    " insert into osprod (idosprod, idordem, empresa, nprod, descricao, qtde, valor, valortotal, obs)"
                    " values (%1 + :i, %2, 1, lpad(:i, 6, '0'), 'PECA DE REPOSICAO ' || :i, 1, 12.5, 12.5,"
                    " iif(mod(:i, 10) = 0, 'trocada na garantia', null)); i = i + 1; end end")
                                       .arg(kOrdens)
                                       .arg(kLonga));
                b.transaction().commit();
            });
        db::ConnectParams cp;
        cp.path = p;
        cp.cachePages = bench::cache_programa(); // the program's desktop default
        d.connect(cp);
        // Runs each time the process opens the file, also when an already filled one is reused,
        // and ahead of any timed loop.
        garante_estrutura(d);
        return true;
    }();
    // The flag exists only for its initialiser, which C++ runs exactly once, and its value is not
    // read.
    Q_UNUSED(pronto);
    return d;
}

// The same settings serve the A4 and the matrix printout, so both times refer to the same header
// and terms.
osimp::Config config()
{
    osimp::Config c;
    // The values go through fromUtf8 because some have accents, as in "SERVIÇO". The keys are
    // plain ASCII, for which fromLatin1 is enough.
    for (const auto& [k, v] : {std::pair{"CAB1", "OFICINA MODELO LTDA"}, std::pair{"CAB2", "RUA DAS FLORES, 123"},
                               std::pair{"OS_MOD1_TITULO", "ORDEM DE SERVIÇO"}, std::pair{"OS_TERMOS", "Garantia de 90 dias."}})
        c.cfg.insert(QString::fromLatin1(k), QString::fromUtf8(v));
    c.itens.insert(QStringLiteral("MOD1_HORAS"), QStringLiteral("S"));
    return c;
}

// Read the order, lay it out and write the PDF: what "Modelo 01" and the e-mail do.
void OrdemA4Pdf(benchmark::State& st)
{
    // Taken before the loop, so that the fill and the connection of the first call stay out of the
    // timing.
    db::Database& d = banco();
    const osimp::Config c = config();
    const QString arq = bench::arquivo_da_execucao(QStringLiteral("os.pdf"));
    // Lives outside the loop because the counter is set after it.
    int paginas = 0;
    for (auto _ : st) {
        const auto o = osimp::le_ordem(d, 1, kLonga);
        const report::Document doc = osimp::ordem_a4(&*o, c, {osimp::ModeloA4::Modelo01, false, {}});
        paginas = doc.pageCount();
        if (!doc.savePdf(arq))
            st.SkipWithError("pdf");
    }
    // The page count of the last pass goes into the report: if it differs between two runs, the
    // layout changed and their times do not compare.
    st.counters["paginas"] = paginas;
}
// Five passes are fixed here, so the library does not search for a count of its own.
BENCHMARK(OrdemA4Pdf)->Unit(benchmark::kMillisecond)->Iterations(5);

void OrdemMatricial(benchmark::State& st)
{
    // Whichever benchmark runs first opens the database, so this one also works alone under a
    // filter.
    db::Database& d = banco();
    const osimp::Config c = config();
    for (auto _ : st) {
        const auto o = osimp::le_ordem(d, 1, kLonga);
        // The bytes are built in memory and no file is written, unlike the A4 case. DoNotOptimize
        // keeps the compiler from dropping the unused result.
        benchmark::DoNotOptimize(osimp::modelo04(*o, c, 80, false).bytes());
    }
}
BENCHMARK(OrdemMatricial)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    // the layout measures its texts with the fonts: a GUI application without a screen
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    // Has to exist before any layout, and so before the benchmarks run.
    QGuiApplication app(argc, argv);
    registra_scripts_do_banco(); // the kept file gets the start-up upkeep (its indexes) as a shop's does
    // Takes the library's own flags, such as --benchmark_filter, out of the arguments, so it comes
    // before the run.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
