// The sales reports over 100,000 clients, 1,000,000 orders of one company (about 900 a day over
// three years, each client buying every 110 days or so) and 3,000,000 order lines over 2,000
// products of 20 brands: a month's listing, the same with a brand, a year's chart, a month of
// products sold grouped, and the clients who have not bought for 30 days. Each reads every row
// the report prints, as its "Gerar" does, for two seconds at least: the figure is that of a report
// asked again, as the shop's day goes; a process's first run also fills the engine's empty cache.
#include "apps/common/NovoBanco.h"
#include "bench/comum_bench.h"
#include "platform/db/Query.h"
#include "reports/clientes/relatorios_clientes.h"
#include "reports/vendas/relatorios_vendas.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

// RELVENDAS_PEDIDOS runs it at another size (clients a tenth of the orders)
const int kPedidos = qEnvironmentVariableIsSet("RELVENDAS_PEDIDOS") ? qEnvironmentVariableIntValue("RELVENDAS_PEDIDOS") : 1000000;
const int kClientes = kPedidos / 10;
constexpr int kProdutos = 2000;
const QDate kHoje(2026, 12, 15);

QString banco()
{
    return bench::banco_mantido(
        QStringLiteral("rel_vendas"), kPedidos,
        {QStringLiteral("VENDAS"), QStringLiteral("IVENDAS"), QStringLiteral("CLIENTES"), QStringLiteral("PRODUTOS")}, "rel vendas 2",
        [](db::Database& d) {
            d.executeImmediate(QStringLiteral(
                                   "execute block as declare i integer = 1; begin while (i <= %1) do begin"
                                   " insert into produtos (idproduto, empresa, nprod, descricao, marca, grupo, precovenda, situacao)"
                                   " values (:i, 1, lpad(:i, 6, '0'), 'PRODUTO ' || :i, 'MARCA ' || lpad(mod(:i, 20), 2, '0'),"
                                   " 'GRUPO ' || mod(:i, 10), 10, 'Ativo'); i = i + 1; end end")
                                   .arg(kProdutos));
            d.executeImmediate(QStringLiteral(
                                   "execute block as declare i integer = 1; begin while (i <= %1) do begin"
                                   " insert into clientes (idcliente, empresa, cod, razao, fantasia, cnpjcpf, cidade, uf, idvendedor,"
                                   " bloqueado) values (:i, 1, lpad(:i, 6, '0'), 'CLIENTE ' || :i || ' DA SILVA', 'LOJA ' || :i,"
                                   " '000.000.000-00', 'CAMPINAS', 'SP', mod(:i, 50) + 1, iif(mod(:i, 20) = 0, 'Inativo', 'Ativo'));"
                                   " i = i + 1; end end")
                                   .arg(kClientes));
            d.transaction().commit();
            constexpr int kParte = 50000;
            for (int de = 1; de <= kPedidos; de += kParte) {
                d.executeImmediate(QStringLiteral(
                                       "execute block as declare i integer = %1; declare k integer; begin while (i <= %2) do begin"
                                       "  insert into vendas (idvenda, empresa, nvenda, datavenda, horavenda, idcliente, nomecli, idvendedor,"
                                       "   vendedor, totalvenda, status, formapagto, condpagto, tabelapreco, planoconta)"
                                       "  values (:i, 1, lpad(:i, 7, '0'), dateadd(-((%4 - :i) / %6) day to date '2026-12-15'), '10:00',"
                                       "   lpad(mod(:i * 37, %5) + 1, 6, '0'), 'CLIENTE ' || (mod(:i * 37, %5) + 1) || ' DA SILVA',"
                                       "   mod(:i, 50) + 1, 'VENDEDOR', 301.5, decode(mod(:i, 10), 0, 'a Faturar', 1, 'Estornado', 'Faturado'),"
                                       "   'Dinheiro', 'A vista', 'Varejo', '1.1 VENDAS');"
                                       "  k = 0; while (k < 3) do begin"
                                       "   insert into ivendas (idivenda, empresa, nvenda, nprod, descricao, qtde, valorprod, valortotal, precocusto)"
                                       "    values (:i * 3 + :k, 1, lpad(:i, 7, '0'), lpad(mod(:i * 7 + :k * 641, %3) + 1, 6, '0'), 'PRODUTO',"
                                       "    1, 100.5, 100.5, 60);"
                                       "   k = k + 1; end"
                                       "  i = i + 1; end end")
                                       .arg(de)
                                       .arg(std::min(kPedidos, de + kParte - 1))
                                       .arg(kProdutos)
                                       .arg(kPedidos)
                                       .arg(kClientes)
                                       .arg(std::max(1, kPedidos / 1095)));
                d.transaction().commit();
            }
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

// The statement bound and read by `le`, which returns the rows the report prints.
template <class Le>
void roda_lendo(benchmark::State& state, const db::Consulta& c, Le le)
{
    db::Database& d = sessao().d;
    if (qEnvironmentVariableIsSet("RELVENDAS_PLANO")) {
        db::Query q(d, c.sql);
        fprintf(stderr, "%s\n", qPrintable(q.plan()));
    }
    size_t n = 0;
    for (auto _ : state) {
        db::Query q(d, c.sql);
        for (auto it = c.parametros.cbegin(); it != c.parametros.cend(); ++it)
            q.bind(it.key(), it.value());
        n = le(q);
        d.transaction().commitRetaining();
    }
    state.counters["linhas"] = double(n);
}

// Every row of the statement, as the layout reads them, after `depois`; the rows counted.
template <class Depois>
void roda(benchmark::State& state, const db::Consulta& c, Depois depois)
{
    roda_lendo(state, c, [&](db::Query& q) {
        q.open();
        QStringList colunas = q.columns();
        std::vector<QVariantList> linhas = q.fetchAll();
        depois(colunas, linhas);
        return linhas.size();
    });
}

FiltroVendas mesFaturado()
{
    FiltroVendas f;
    f.empresas = {1};
    f.de = kHoje.addDays(-30);
    f.ate = kHoje;
    f.status = QStringLiteral("Faturado");
    f.ordem = 2;
    return f;
}

auto totaisVendas = [](const QStringList& c, const std::vector<QVariantList>& l) { benchmark::DoNotOptimize(totais_vendas(c, l)); };
auto totaisItens = [](const QStringList& c, const std::vector<QVariantList>& l) { benchmark::DoNotOptimize(totais_itens(c, l)); };

} // namespace

static void BM_ListagemDoMes(benchmark::State& state)
{
    roda(state, relatorio_vendas(mesFaturado()), totaisVendas);
}
BENCHMARK(BM_ListagemDoMes)->Unit(benchmark::kMillisecond)->MinTime(2.0);

static void BM_ListagemDoMesDeUmaMarca(benchmark::State& state)
{
    FiltroVendas f = mesFaturado();
    f.marca = QStringLiteral("07");
    roda(state, relatorio_vendas(f), totaisVendas);
}
BENCHMARK(BM_ListagemDoMesDeUmaMarca)->Unit(benchmark::kMillisecond)->MinTime(2.0);

static void BM_GraficoDoAno(benchmark::State& state)
{
    FiltroVendasGrafico f;
    f.empresas = {1};
    f.porAno = true;
    f.ano = 2026;
    roda(state, grafico_vendas(f), [](const QStringList&, const std::vector<QVariantList>& l) { benchmark::DoNotOptimize(l.size()); });
}
BENCHMARK(BM_GraficoDoAno)->Unit(benchmark::kMillisecond)->MinTime(2.0);

static void BM_ProdutosVendidosAgrupadosDoMes(benchmark::State& state)
{
    FiltroProdVend f;
    f.empresas = {1};
    f.de = kHoje.addDays(-30);
    f.ate = kHoje;
    f.status = QStringLiteral("Faturado");
    f.ordem = 6;
    roda(state, relatorio_produtos_agrupados(f), [&](QStringList& c, std::vector<QVariantList>& l) {
        agrupa_produtos(sessao().d, f, c, l);
        totaisItens(c, l);
    });
}
BENCHMARK(BM_ProdutosVendidosAgrupadosDoMes)->Unit(benchmark::kMillisecond)->MinTime(2.0);

static void BM_ClientesQueNaoCompramA30Dias(benchmark::State& state)
{
    FiltroClientesVenda f;
    f.compraram = false;
    f.dias = 30;
    f.hoje = kHoje;
    f.empresas = {1};
    f.status = QStringLiteral("Ativo");
    f.ordem = 2;
    roda_lendo(state, relatorio_clientes_venda(f), [&](db::Query& q) { return clientes_venda(q, f).size(); });
}
BENCHMARK(BM_ClientesQueNaoCompramA30Dias)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    registra_scripts_do_banco(); // the kept file gets the start-up upkeep (its indexes) as a shop's does
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
