// Purchases: delivering a 100-line order (movement, prices by the moving average, supplier prices,
// one unit of work) as the movement ledger grows, and the purchases tab searching one month of
// order dates as the orders grow. The databases write through to the disk at each commit, as the
// program's do: a delivery's wall time follows the disk's load, its CPU time is the rule's own.
#include "bench/comum_bench.h"
#include "platform/db/Query.h"
#include "stock/compras/compras.h"

#include <QCoreApplication>
#include <QFile>
#include <benchmark/benchmark.h>

namespace {
// Products per company: the fill makes twice this many, and product codes run from 000000 to
// 000499 in both companies.
constexpr int kProdutos = 500;
constexpr int kLinhasPorMovimento = 20;
constexpr int kLinhasPorCompra = 100;

// 500 products of company 1 (and as many of company 2) with costs and margins, and `n` movement
// lines, 20 a movement, one movement in ten of company 2.
QString banco_movimentos(int n)
{
    const QString p = bench::arquivo_da_execucao(QStringLiteral("mov%1.fdb").arg(n));
    // The benchmark library may call a case several times while it settles the iteration count.
    // The file from the first call is reused, so the fill runs once and the deliveries of earlier
    // calls stay in the ledger: `n` is its starting size.
    if (QFile::exists(p))
        return p;
    // The returned path is not needed: the copy lands at `p`, because the same name is resolved
    // through arquivo_da_execucao.
    bench::copia_banco_novo(QStringLiteral("mov%1.fdb").arg(n));
    db::ConnectParams cp;
    cp.path = p;
    db::Database d;
    d.connect(cp);
    // Consecutive ids share a product code across the two companies by integer division: ids 1 and
    // 2 both get 000000, the odd one in company 2 and the even one in company 1; id 1000 gets
    // 000499.
    d.executeImmediate(QStringLiteral("execute block as declare i integer = 1; begin while (i <= %1) do begin"
                                      " insert into produtos (idproduto, empresa, nprod, descricao, controlaestoque, qtdedisp,"
                                      " precocusto, plucro, plucro2, plucro3, situacao)"
                                      " values (:i, 1 + mod(:i, 2), lpad((:i - 1) / 2, 6, '0'), 'PRODUTO ' || :i, 'Sim', 10,"
                                      " 8, 10, 20, 30, 'Ativo');"
                                      " i = i + 1; end end")
                           .arg(2 * kProdutos));
    d.transaction().commit();
    const int movimentos = n / kLinhasPorMovimento;
    constexpr int kParte = 2500;
    // Each block fills at most 2500 movements (50,000 lines) and is committed on its own:
    // 1,000,000 lines are 50,000 movements in 20 blocks.
    for (int de = 1; de <= movimentos; de += kParte) {
        // Line ids are m * 20 + l, unique because l stays below 20: movement 1 takes 20 to 39,
        // movement 2 takes 40 to 59. The product is (m * 7 + l * 13) mod 500, so movement 1 starts
        // with 000007 and 000020, and no product repeats within a movement.
        d.executeImmediate(QStringLiteral(
                               "execute block as declare m integer = %1; declare e integer; declare c varchar(20);"
                               " declare l integer; begin"
                               " while (m <= %2) do begin"
                               "  e = iif(mod(m, 10) = 0, 2, 1);"
                               "  c = lpad(m, 6, '0');"
                               "  insert into prodmov (idprodmov, codigo, tipo, historico, data, status, empresa, idcompra)"
                               "  values (:m, :c, 'Entrada', 'Pedido de Compra', current_date, 'Concluído', :e, :m);"
                               "  l = 0;"
                               "  while (l < %3) do begin"
                               "   insert into iprodmov (idiprodmov, codigomovimento, nprod, descricao, qtdeent, valor, valortotal,"
                               "    empresa, tipo, status, idcompra)"
                               "   values (:m * %3 + :l, :c, lpad(mod(:m * 7 + :l * 13, %4), 6, '0'), 'PRODUTO', 1, 2, 2, :e,"
                               "    'Entrada', 2, :m);"
                               "   l = l + 1; end"
                               "  m = m + 1; end end")
                               .arg(de)
                               .arg(std::min(movimentos, de + kParte - 1))
                               .arg(kLinhasPorMovimento)
                               .arg(kProdutos));
        d.transaction().commit();
    }
    // The fill wrote its ids by hand without advancing the sequences. They restart far above the
    // largest one (1,000,019 for a million lines), so that new rows cannot repeat them; filled
    // movements also carry idcompra values from 1 up, which a new order must not share.
    for (const char* g : {"gen_prodmov_id", "gen_iprodmov_id", "gen_compras_id"})
        db::execute(d, QStringLiteral("alter sequence %1 restart with 100000000").arg(QLatin1String(g)));
    d.transaction().commit();
    d.disconnect();
    return p;
}

// `n` orders of company 1 (and a tenth as many of company 2) over twenty years of order dates.
QString banco_compras(int n)
{
    const QString p = bench::arquivo_da_execucao(QStringLiteral("compras%1.fdb").arg(n));
    if (QFile::exists(p))
        return p;
    bench::copia_banco_novo(QStringLiteral("compras%1.fdb").arg(n));
    db::ConnectParams cp;
    cp.path = p;
    db::Database d;
    d.connect(cp);
    constexpr int kParte = 20000;
    for (int de = 1; de <= n; de += kParte) {
        // Order i is dated (i * 37) mod 7300 days before 2026-12-15: order 1 falls on 2026-11-08.
        // As 37 and 7300 have no common factor, any 7300 consecutive orders cover every day once,
        // which spreads them evenly. One id in eleven goes to company 2.
        d.executeImmediate(QStringLiteral("execute block as declare i integer = %1; begin while (i <= %2) do begin"
                                          " insert into compras (idcompra, empresa, ncompra, datapedido, situacao, fornecedor,"
                                          " vltotal, nfentrada) values (:i, iif(mod(:i, 11) = 0, 2, 1), lpad(:i, 6, '0'),"
                                          " dateadd(-mod(:i * 37, 7300) day to date '2026-12-15'),"
                                          " decode(mod(:i, 3), 0, 'Pendente', 1, 'Entregue', 'Entregue / Faturado'),"
                                          " 'FORNECEDOR ' || mod(:i, 300), 100 + mod(:i, 1000) / 10.0, lpad(mod(:i, 9999), 6, '0'));"
                                          " i = i + 1; end end")
                               .arg(de)
                               .arg(std::min(n, de + kParte - 1)));
        d.transaction().commit();
    }
    d.disconnect();
    return p;
}
} // namespace

static void BM_EntregaDe100Linhas(benchmark::State& state)
{
    db::ConnectParams cp;
    cp.path = banco_movimentos(int(state.range(0)));
    cp.cachePages = bench::cache_programa(); // the program's desktop default
    db::Database d;
    d.connect(cp);
    const compras::Sessao s{1, QDate(2026, 12, 15), compras::metodo::medio, false};
    // Answers yes to whatever the delivery asks, so no question can stop the run.
    const compras::Confirma sim = [](const QString&) { return true; };
    int k = 0;
    for (auto _ : state) {
        // Building and saving the order stay outside the measured time; only the delivery is
        // timed.
        state.PauseTiming();
        compras::Compra c = compras::nova_compra(s.hoje);
        c.cab[QStringLiteral("CODFORNECEDOR")] = QStringLiteral("F%1").arg(k % 7);
        c.cab[QStringLiteral("FORNECEDOR")] = QStringLiteral("FORNECEDOR");
        for (int l = 0; l < kLinhasPorCompra; ++l) {
            documentos::Linha i;
            // The codes step by 3 from a start that moves by 31 with each order: order 0 takes
            // 000000 to 000297, order 1 takes 000031 to 000328. The 100 lines span less than 500,
            // so no product comes twice in an order.
            i.codigo = QStringLiteral("%1").arg((k * 31 + l * 3) % kProdutos, 6, 10, QChar(u'0'));
            i.descricao = QStringLiteral("PRODUTO");
            i.qtde = money::Decimal(1 + l % 5);
            // Prices run from 7 to 10 around the filled cost of 8, so deliveries bring in prices
            // that differ from it.
            i.valor = money::Decimal(7 + l % 4);
            i.total = i.qtde * i.valor;
            documentos::conversao(i);
            documentos::custo(i);
            c.itens.push_back(i);
        }
        // The order must be saved first, since the delivery is given only its id.
        compras::grava_compra(d, 1, c);
        ++k;
        state.ResumeTiming();
        // the list's "Confirmar Entrega": one unit of work, committed
        if (!compras::entrega(d, s, c.idcompra, sim).ok())
            state.SkipWithError("entrega recusada");
    }
    // Counts order lines, not deliveries, so the reported rate is lines per second.
    state.SetItemsProcessed(state.iterations() * kLinhasPorCompra);
}
BENCHMARK(BM_EntregaDe100Linhas)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

static void BM_AbaComprasUmMes(benchmark::State& state)
{
    db::ConnectParams cp;
    cp.path = banco_compras(int(state.range(0)));
    db::Database d;
    d.connect(cp);
    compras::Filtro f;
    f.inicio = QDate(2026, 6, 1);
    f.fim = QDate(2026, 6, 30);
    f.faturado = true;
    f.ordem = QStringLiteral("ncompra");
    size_t linhas = 0;
    for (auto _ : state) {
        // The limit of 500 leaves room for the month: 100,000 orders put at most 14 on a day, so
        // 30 days hold no more than 420.
        const compras::Lista l = compras::busca(d, 1, f, 500);
        if (l.excedeu)
            state.SkipWithError("limite excedido");
        linhas = l.linhas.size();
        // The commit is part of the timed round, and the connection stays ready for the next
        // search.
        d.transaction().commitRetaining();
    }
    // Reports the rows found by the last search, to read the time against the size of the result.
    state.counters["linhas"] = double(linhas);
}
BENCHMARK(BM_AbaComprasUmMes)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(1.0);

int main(int argc, char** argv)
{
    // Qt and then the benchmark library each take the arguments they know out of the same argv;
    // leftover ones are ignored.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
