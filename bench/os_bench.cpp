// Saving a new 20-line service order (numbered under its lock, lines, history row, commit) as the
// orders grow, with the numbering per company and over every company.
#include "bench/comum_bench.h"
#include "platform/db/Query.h"
#include "service_orders/multi/abertura_multipla.h"
#include "service_orders/os/ordens.h"

#include <QCoreApplication>
#include <QFile>
#include <benchmark/benchmark.h>

namespace {
// Times three ways of opening service orders against a generated Firebird file: one order built
// line by line, fifty for one client in a single call, and a batch from running contracts. Each
// benchmark asks banco for a file with the wished number of orders, opens its own connection to it
// and repeats the write in the timed loop. Files are told apart only by that number, so benchmarks
// with the same count share one file, and what one of them commits is there for the next.
constexpr int kLinhas = 20;

// A copy of the new database with `n` orders numbered in sequence, one in ten of company 2, each
// with two product lines and one service line.
QString banco(int n)
{
    const QString p = bench::arquivo_da_execucao(QStringLiteral("os%1.fdb").arg(n));
    // Google Benchmark may call a benchmark function again while it looks for an iteration count,
    // and several benchmarks ask for the same n, so a file that is already there is used as it
    // stands.
    if (QFile::exists(p))
        return p;
    // The name must be the one p was built from, because the connection below opens p and not a
    // path returned by the copy.
    bench::copia_banco_novo(QStringLiteral("os%1.fdb").arg(n));
    db::ConnectParams cp;
    cp.path = p;
    db::Database d;
    d.connect(cp);
    // Company 2 owns the seeded orders 10, 20, 30 and so on, so its row is committed before them.
    db::execute(d, QStringLiteral("insert into empresa (idempresa, razao) values (2, 'FILIAL')"));
    d.transaction().commit();
    constexpr int kParte = 10000;
    // Each pass fills and commits one range, which bounds the size of a transaction. With n = 1000
    // the only pass covers 1 to 1000; with n = 100000 there are ten, the last from 90001 to
    // 100000.
    for (int de = 1; de <= n; de += kParte) {
        d.executeImmediate(QStringLiteral(
                               "execute block as declare o integer = %1; declare e integer; begin"
                               " while (o <= %2) do begin"
                               "  e = iif(mod(o, 10) = 0, 2, 1);"
                               "  insert into ordemservico (idordem, empresa, nordem, datacadastro, idcliente, nomecliente, situacao,"
                               "   vlpecas, vlservicos, vltotal)"
                               "  values (:o, :e, lpad(:o, 6, '0'), current_date, lpad(mod(:o, 997), 4, '0'), 'CLIENTE ' || :o,"
                               "   'Aberta', 20, 30, 50);"
                               "  insert into osprod (idosprod, idordem, empresa, nprod, descricao, qtde, valor, valortotal)"
                               "  values (:o * 2, :o, :e, '000001', 'PRODUTO', 1, 10, 10);"
                               "  insert into osprod (idosprod, idordem, empresa, nprod, descricao, qtde, valor, valortotal)"
                               "  values (:o * 2 + 1, :o, :e, '000002', 'PRODUTO', 1, 10, 10);"
                               "  insert into osserv (idosserv, idordem, empresa, nservico, descricao, qtde, valor, valortotal)"
                               "  values (:o, :o, :e, '0001', 'SERVICO', 1, 30, 30);"
                               "  o = o + 1; end end")
                               .arg(de)
                               .arg(std::min(n, de + kParte - 1)));
        d.transaction().commit();
    }
    // The fill writes its ids directly and leaves the sequences behind. They restart far above the
    // highest seeded id (200001, a product line, when n = 100000), so that new rows do not meet an
    // existing key.
    for (const char* g : {"gen_ordemservico_id", "gen_osprod_id", "gen_osserv_id"})
        db::execute(d, QStringLiteral("alter sequence %1 restart with 100000000").arg(QString::fromLatin1(g)));
    d.transaction().commit();
    d.disconnect();
    return p;
}
} // namespace

static void BM_NovaOSDe20Linhas(benchmark::State& state)
{
    db::ConnectParams cp;
    cp.path = banco(int(state.range(0)));
    db::Database d;
    d.connect(cp);
    os::ConfigOS cfg;
    cfg.multiNumeracao = state.range(1) != 0;
    cfg.digitos = QStringLiteral("6");
    cfg.padraoProtocolo = QStringLiteral("Número da OS");
    cfg.situacaoCadastro = QStringLiteral("Aberta");
    // A fixed date and time gives every run the same session data.
    const os::Sessao s{1, QStringLiteral("ADMIN"), QDateTime(QDate(2026, 12, 14), QTime(10, 0))};
    // Building the document is part of the measured time. A new Documento in each pass keeps the
    // lines of one order from piling up in the next.
    for (auto _ : state) {
        os::Documento doc(d);
        os::nova_os(doc, cfg, s);
        doc.ordem().setValue(QStringLiteral("IDCLIENTE"), QStringLiteral("0001"));
        doc.ordem().setValue(QStringLiteral("NOMECLIENTE"), QStringLiteral("CLIENTE"));
        for (int l = 0; l < kLinhas; ++l) {
            documentos::Linha p;
            p.codigo = QStringLiteral("%1").arg(l, 6, 10, QChar(u'0'));
            p.descricao = QStringLiteral("PRODUTO");
            // Both values are divided from whole numbers, 1.5 and 10.01, so no binary floating
            // point enters. Their product, 15.015, has more decimals than cents can hold.
            p.qtde = money::Decimal(15) / money::Decimal(10);
            p.valor = money::Decimal(1001) / money::Decimal(100);
            p.total = p.bruto();
            doc.produtos().push_back(p);
        }
        // Has to come after the last line is pushed and before the save, as it works on the lines
        // the document holds at that moment.
        os::soma_itens(doc);
        benchmark::DoNotOptimize(os::grava_os(d, doc, cfg, s, false));
    }
    // One order for each pass, so the reported item rate reads as orders per second.
    state.SetItemsProcessed(state.iterations());
}
// The pairs cross two table sizes with both values of multiNumeracao. The two settings of one size
// use the same file, so the later one starts with the orders that the earlier one saved.
BENCHMARK(BM_NovaOSDe20Linhas)
    ->ArgNames({"ordens", "multi"})
    ->Args({1000, 0})
    ->Args({100000, 0})
    ->Args({1000, 1})
    ->Args({100000, 1})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

// "Abrir várias OSs" of 50 units of equipment for one client, in one unit of work.
static void BM_AberturaPorClienteDe50(benchmark::State& state)
{
    db::ConnectParams cp;
    cp.path = banco(int(state.range(0)));
    db::Database d;
    d.connect(cp);
    os::ConfigOS cfg;
    cfg.digitos = QStringLiteral("6");
    cfg.padraoProtocolo = QStringLiteral("Número da OS");
    const os::Sessao s{1, QStringLiteral("ADMIN"), QDateTime(QDate(2026, 12, 14), QTime(10, 0))};
    // The request is filled once, outside the loop, and handed unchanged to each pass, so only the
    // opening itself is timed.
    osmulti::PorCliente p;
    p.comum.cadastro = s.agora.date();
    p.comum.situacao = QStringLiteral("Aberta");
    p.idcliente = QStringLiteral("0001");
    p.nomecliente = QStringLiteral("CLIENTE");
    for (int i = 0; i < 50; ++i)
        p.equipamentos.push_back({QStringLiteral("EQUIPAMENTO %1").arg(i), QStringLiteral("S%1").arg(i), QStringLiteral("MARCA"),
                                  QStringLiteral("NAO LIGA"), QString(), QString(), {}});
    for (auto _ : state)
        benchmark::DoNotOptimize(osmulti::abre_por_cliente(d, p, cfg, s));
    // Each pass stands for fifty orders: 4 passes count as 200 items.
    state.SetItemsProcessed(state.iterations() * 50);
}
BENCHMARK(BM_AberturaPorClienteDe50)->ArgNames({"ordens"})->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// "Abrir OSs de Contratos" over 1,000 running contracts.
static void BM_AberturaDeMilContratos(benchmark::State& state)
{
    db::ConnectParams cp;
    cp.path = banco(int(state.range(0)));
    db::Database d;
    d.connect(cp);
    // The file is shared and may have been through this function before, so the contracts are
    // inserted only while the table is empty. A second fill would repeat the same ids.
    if (db::scalar(d, QStringLiteral("select count(*) from contratoscli")).toInt() == 0) {
        // Each contract gets a client of its own, with an id 500000 higher: contract 1 goes with
        // client 500001 and contract 1000 with client 501000.
        d.executeImmediate(QStringLiteral(
            "execute block as declare i integer = 1; begin while (i <= 1000) do begin"
            " insert into clientes (idcliente, empresa, cod, razao, contato, bloqueado)"
            "  values (:i + 500000, 1, lpad(:i, 6, '0'), 'CLIENTE ' || :i, 'CONTATO', 'Ativo');"
            " insert into contratoscli (idcontratoscli, idcliente, categoria, status, anota)"
            "  values (:i, :i + 500000, 'MANUTENCAO', 'Em Andamento', 'NOTAS DO CONTRATO');"
            " i = i + 1; end end"));
        d.transaction().commit();
    }
    os::ConfigOS cfg;
    cfg.digitos = QStringLiteral("6");
    cfg.padraoProtocolo = QStringLiteral("Número da OS");
    const os::Sessao s{1, QStringLiteral("ADMIN"), QDateTime(QDate(2026, 12, 14), QTime(10, 0))};
    osmulti::PorContrato p;
    p.comum.cadastro = s.agora.date();
    p.comum.situacao = QStringLiteral("Aberta");
    p.defeito = QStringLiteral("VISITA");
    p.incluiObs = true;
    for (auto _ : state)
        benchmark::DoNotOptimize(osmulti::abre_por_contrato(d, p, cfg, s));
    state.SetItemsProcessed(state.iterations() * 1000);
}
// A fixed count makes the library skip its search for an iteration count, so this costly batch
// runs three times and no more.
BENCHMARK(BM_AberturaDeMilContratos)->ArgNames({"ordens"})->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    // Created before the benchmarks run and alive until main returns; BENCHMARK_MAIN would not
    // create an application object.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
