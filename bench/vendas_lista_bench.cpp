// The order desk over 1,000,000 orders (about a thousand a day over three years, the newest with
// the highest numbers, 1,000 clients, 50 sellers; one in eighty of a branch, company 2, some
// 390 a month), one goods line each, and 1,000,000 receivables: the branch's month as the desk
// searches it (at most the guard's limit + 1 rows, then the footer's sums), a month of one seller,
// a number's ending, a client's purchase history and credit summary, and billing 100 ticked
// orders of 10 lines at once.
#include "apps/common/NovoBanco.h"
#include "bench/comum_bench.h"
#include "platform/db/Query.h"
#include "sales/consultas/consultas_pedido.h"
#include "sales/lista/faturamento_multiplo.h"
#include "sales/lista/lista_vendas.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

constexpr int kPedidos = 1000000;
constexpr int kLimite = 500;
constexpr int kProdutos = 2000;
const QDate kHoje(2026, 12, 15);

QString banco()
{
    return bench::banco_mantido(
        QStringLiteral("vendas_lista"), kPedidos,
        {QStringLiteral("VENDAS"), QStringLiteral("IVENDAS"), QStringLiteral("CONTASREC"), QStringLiteral("PRODUTOS")}, "vendas lista 3",
        [](db::Database& d) {
            d.executeImmediate(QStringLiteral(
                                   "execute block as declare i integer = 1; begin while (i <= %1) do begin"
                                   " insert into produtos (idproduto, empresa, nprod, descricao, precovenda, qtdedisp, controlaestoque,"
                                   " controlalote, situacao) values (:i, 1, lpad(:i, 6, '0'), 'PRODUTO ' || :i, 10, 1000000000, 'Sim',"
                                   " 'Não', 'Ativo'); i = i + 1; end end")
                                   .arg(kProdutos));
            d.transaction().commit();
            constexpr int kParte = 50000;
            for (int de = 1; de <= kPedidos; de += kParte) {
                d.executeImmediate(QStringLiteral(
                                       "execute block as declare i integer = %1; begin while (i <= %2) do begin"
                                       "  insert into vendas (idvenda, empresa, nvenda, datavenda, horavenda, idcliente, nomecli, idvendedor,"
                                       "   vendedor, totaldesc, totalvenda, status, formapagto, condpagto, tabelapreco)"
                                       "  values (:i, iif(mod(:i, 80) = 0, 2, 1), lpad(:i, 7, '0'), dateadd(-((%4 - :i) / 1000) day to date '2026-12-15'), '10:00',"
                                       "   lpad(mod(:i, 1000), 6, '0'), 'CLIENTE ' || mod(:i, 1000) || ' DA SILVA', mod(:i, 50) + 1, 'VENDEDOR',"
                                       "   0, 100.5, decode(mod(:i, 10), 0, 'a Faturar', 1, 'Estornado', 'Faturado'), 'Dinheiro', 'A vista', 'Varejo');"
                                       "  insert into ivendas (idivenda, empresa, nvenda, nprod, descricao, qtde, valorprod, valortotal)"
                                       "   values (:i, iif(mod(:i, 80) = 0, 2, 1), lpad(:i, 7, '0'), lpad(mod(:i, %3) + 1, 6, '0'), 'PRODUTO', 1, 100.5, 100.5);"
                                       "  insert into contasrec (idcontarec, situacao, datacad, datavencto, valor, valorpag, idcliente, cliente,"
                                       "   especie, empresa, idcrediario, idvenda)"
                                       "  values (:i, iif(mod(:i, 3) = 0, 'a Receber', 'Recebida'), date '2026-12-15' - 1000 + :i / 1000,"
                                       "   date '2026-12-15' - 900 + :i / 1000, 100, 100, lpad(mod(:i, 1000), 6, '0'), 'CLIENTE', 'Dinheiro',"
                                       "   iif(mod(:i, 80) = 0, 2, 1), 0, :i);"
                                       "  i = i + 1; end end")
                                       .arg(de)
                                       .arg(std::min(kPedidos, de + kParte - 1))
                                       .arg(kProdutos)
                                       .arg(kPedidos));
                d.transaction().commit();
            }
            for (const char* g : {"gen_vendas_id", "gen_ivendas_id", "gen_contasrec_id"})
                d.executeImmediate(QStringLiteral("alter sequence %1 restart with 20000000").arg(QString::fromLatin1(g)));
            d.transaction().commit();
        });
}

struct Sessao
{
    db::Database d;
    Sessao()
    {
        db::ConnectParams cp;
        cp.path = banco();
        cp.cachePages = bench::cache_programa(); // the program's desktop default
        d.connect(cp);
    }
};

Sessao& sessao()
{
    static Sessao s;
    return s;
}

// A search the guard lets through: its rows and their sums.
void busca(benchmark::State& state, const vendaslista::Pesquisa& p, int empresa = 1)
{
    db::Database& d = sessao().d;
    const db::Consulta c = vendaslista::consulta(p, empresa);
    const QString sql = c.sql + vendaslista::ordem(p, QStringLiteral("NVENDA"), false);
    if (qEnvironmentVariableIsSet("VENDAS_PLANO")) {
        db::Query q(d, sql);
        fprintf(stderr, "%s\n", qPrintable(q.plan()));
    }
    // searched once before, as the desk was: a branch's orders lie one in eighty, and the first
    // read of their pages would otherwise be the whole figure
    db::le_linhas(d, sql, c.parametros, kLimite + 1);
    d.transaction().commitRetaining();
    int n = 0;
    for (auto _ : state) {
        const std::vector<QVariantMap> l = db::le_linhas(d, sql, c.parametros, kLimite + 1);
        n = int(l.size());
        if (n > kLimite) {
            state.SkipWithError("a busca passou do limite");
            break;
        }
        benchmark::DoNotOptimize(vendaslista::totais(l));
        d.transaction().commitRetaining();
    }
    state.counters["linhas"] = n;
}

} // namespace

static void BM_MesDaEmpresa(benchmark::State& state)
{
    vendaslista::Pesquisa p;
    p.inicio = kHoje.addDays(-30);
    p.fim = kHoje;
    busca(state, p, 2);
}
BENCHMARK(BM_MesDaEmpresa)->Unit(benchmark::kMillisecond);

static void BM_MesDeUmVendedor(benchmark::State& state)
{
    vendaslista::Pesquisa p;
    p.inicio = kHoje.addDays(-15);
    p.fim = kHoje;
    p.idvendedor = 7;
    busca(state, p);
}
BENCHMARK(BM_MesDeUmVendedor)->Unit(benchmark::kMillisecond);

static void BM_FinalDoNumero(benchmark::State& state)
{
    vendaslista::Pesquisa p;
    p.numero = QStringLiteral("54321");
    busca(state, p);
}
BENCHMARK(BM_FinalDoNumero)->Unit(benchmark::kMillisecond);

static void BM_HistoricoDoCliente(benchmark::State& state)
{
    db::Database& d = sessao().d;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            consultaspedido::historico(d, 1, QStringLiteral("000321"), 10, consultaspedido::TipoHistorico::DescricaoProduto, {}));
        d.transaction().commitRetaining();
    }
}
BENCHMARK(BM_HistoricoDoCliente)->Unit(benchmark::kMillisecond);

static void BM_ResumoDeCredito(benchmark::State& state)
{
    db::Database& d = sessao().d;
    for (auto _ : state) {
        benchmark::DoNotOptimize(consultaspedido::resumo_credito(d, 1, QStringLiteral("000321"), kHoje));
        d.transaction().commitRetaining();
    }
}
BENCHMARK(BM_ResumoDeCredito)->Unit(benchmark::kMillisecond);

static void BM_Fatura100PedidosDe10Linhas(benchmark::State& state)
{
    db::Database& d = sessao().d;
    // above the filled orders and whatever an earlier run of this benchmark left in the kept file
    int base = std::max(30000000, db::scalar(d, QStringLiteral("select max(idvenda) + 1 from vendas")).toInt());
    for (auto _ : state) {
        state.PauseTiming();
        d.executeImmediate(QStringLiteral(
                               "execute block as declare i integer = %1; declare k integer; begin while (i < %1 + 100) do begin"
                               "  insert into vendas (idvenda, empresa, nvenda, datavenda, idcliente, nomecli, totalvenda, status)"
                               "   values (:i, 1, 'B' || :i, date '2026-12-15', '000321', 'CLIENTE', 100, 'a Faturar');"
                               "  k = 0; while (k < 10) do begin"
                               "   insert into ivendas (idivenda, empresa, nvenda, nprod, descricao, qtde, valorprod, valortotal)"
                               "    values (:i * 10 + :k, 1, 'B' || :i, lpad(mod(:i * 10 + :k, %2) + 1, 6, '0'), 'PRODUTO', 1, 10, 10);"
                               "   k = k + 1; end"
                               "  i = i + 1; end end")
                               .arg(base)
                               .arg(kProdutos));
        d.transaction().commitRetaining();
        std::vector<QVariantMap> marcadas = db::le_linhas(
            d, QStringLiteral("select ") + vendaslista::colunas_lista() + QStringLiteral(" from vendas where idvenda >= :a and idvenda < :b order by idvenda"),
            {{QStringLiteral("a"), base}, {QStringLiteral("b"), base + 100}});
        const fatmulti::Escolha e = fatmulti::escolhe(marcadas);
        base += 100;
        state.ResumeTiming();
        fatmulti::fatura(d, 1, e.pedidos, kHoje.addDays(30), kHoje);
    }
}
BENCHMARK(BM_Fatura100PedidosDe10Linhas)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    registra_scripts_do_banco(); // the kept file gets the start-up upkeep (its indexes) as a shop's does
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
