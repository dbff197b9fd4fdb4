// The commission reports over 1,000,000 sales orders of one company (about 900 a day over three
// years, 50 sellers and 20 technicians) with 2,000,000 order lines, 1,000,000 receivables (half of
// orders, half of service orders, one a day after each document) and 1,000,000 service orders,
// and 100,000 quotes: each source over a month for one seller, and the grouped item report for a
// month. Each reads every row the report prints and works out its commission, as "Gerar" does.
#include "apps/common/NovoBanco.h"
#include "bench/comum_bench.h"
#include "core/SchemaUpkeep.h"
#include "platform/db/Query.h"
#include "reports/comissao/comissao.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

// COMISSAO_PEDIDOS runs it at another size
const int kPedidos = qEnvironmentVariableIsSet("COMISSAO_PEDIDOS") ? qEnvironmentVariableIntValue("COMISSAO_PEDIDOS") : 1000000;
const int kOrcamentos = kPedidos / 10;
constexpr int kProdutos = 2000;
const QDate kHoje(2026, 12, 15);

QString banco()
{
    return bench::banco_mantido(
        QStringLiteral("comissao"), kPedidos,
        {QStringLiteral("VENDAS"), QStringLiteral("IVENDAS"), QStringLiteral("CONTASREC"), QStringLiteral("ORDEMSERVICO"),
         QStringLiteral("ORCAMENTO"), QStringLiteral("FUNCIONARIOS"), QStringLiteral("PRODUTOS")},
        "comissao 1", [](db::Database& d) {
            d.executeImmediate(QStringLiteral(
                "execute block as declare i integer = 1; begin while (i <= 70) do begin"
                " insert into funcionarios (idfuncionario, empresa, nome, vendedor, tecnico, comvenda, comservico)"
                " values (:i, 1, 'FUNCIONARIO ' || :i, iif(:i <= 50, 'Sim', 'Não'), iif(:i > 50, 'Sim', 'Não'), 5, 10);"
                " i = i + 1; end end"));
            d.executeImmediate(QStringLiteral(
                                   "execute block as declare i integer = 1; begin while (i <= %1) do begin"
                                   " insert into produtos (idproduto, empresa, nprod, descricao, comissao, situacao)"
                                   " values (:i, 1, lpad(:i, 6, '0'), 'PRODUTO ' || :i, mod(:i, 5), 'Ativo'); i = i + 1; end end")
                                   .arg(kProdutos));
            d.transaction().commit();
            const int porDia = std::max(1, kPedidos / 1095);
            constexpr int kParte = 50000;
            for (int de = 1; de <= kPedidos; de += kParte) {
                const int ate = std::min(kPedidos, de + kParte - 1);
                d.executeImmediate(QStringLiteral(
                                       "execute block as declare i integer = %1; declare k integer; declare dia date; begin"
                                       " while (i <= %2) do begin"
                                       "  dia = dateadd(-((%4 - :i) / %5) day to date '2026-12-15');"
                                       "  insert into vendas (idvenda, empresa, nvenda, datavenda, horavenda, idcliente, nomecli, idvendedor,"
                                       "   vendedor, idtecnico, totalprod, totalserv, totaldescp, totalvenda, status)"
                                       "  values (:i, 1, lpad(:i, 7, '0'), :dia, '10:00', lpad(mod(:i * 37, 100000) + 1, 6, '0'),"
                                       "   'CLIENTE ' || (mod(:i * 37, 100000) + 1), mod(:i, 50) + 1, 'VENDEDOR', 51 + mod(:i, 20), 201, 100,"
                                       "   decode(mod(:i, 4), 0, null, 1, 5, 0), 301, decode(mod(:i, 10), 0, 'a Faturar', 1, 'Estornado', 'Faturado'));"
                                       "  k = 0; while (k < 2) do begin"
                                       "   insert into ivendas (idivenda, empresa, nvenda, nprod, descricao, qtde, valorprod, valortotal)"
                                       "    values (:i * 2 + :k, 1, lpad(:i, 7, '0'), lpad(mod(:i * 7 + :k * 641, %3) + 1, 6, '0'), 'PRODUTO',"
                                       "    1, 100.5, 100.5);"
                                       "   k = k + 1; end"
                                       "  insert into ordemservico (idordem, empresa, nordem, datacadastro, dataconclusao, idcliente, nomecliente,"
                                       "   idvendedor, idtecnico, situacao, vlpecas, vlservicos, vldescontoporc, vltotal, comprod, comos)"
                                       "  values (:i, 1, lpad(:i, 7, '0'), dateadd(-2 day to :dia), :dia, lpad(mod(:i * 37, 100000) + 1, 6, '0'),"
                                       "   'CLIENTE ' || (mod(:i * 37, 100000) + 1), mod(:i, 50) + 1, 51 + mod(:i, 20),"
                                       "   iif(mod(:i, 10) = 0, 'Aberta', 'Concluída'), 150, 80, iif(mod(:i, 3) = 0, 10, null), 230, 7.5, 8);"
                                       "  insert into contasrec (idcontarec, empresa, idvenda, idos, valor, valorpag, datavencto, datapag, situacao)"
                                       "   values (:i, 1, iif(mod(:i, 2) = 0, :i, null), iif(mod(:i, 2) = 1, :i, null), 150.5, 150.5,"
                                       "   dateadd(1 day to :dia), dateadd(1 day to :dia), iif(mod(:i, 7) = 0, 'Aberta', 'Recebida'));"
                                       "  i = i + 1; end end")
                                       .arg(de)
                                       .arg(ate)
                                       .arg(kProdutos)
                                       .arg(kPedidos)
                                       .arg(porDia));
                d.transaction().commit();
            }
            d.executeImmediate(QStringLiteral(
                                   "execute block as declare i integer = 1; begin while (i <= %1) do begin"
                                   " insert into orcamento (idorcamento, empresa, norcamento, data, idcliente, nomecli, idvendedor, vendedor,"
                                   "  valorprod, valorserv, valortotal3, status)"
                                   " values (:i, 1, lpad(:i, 7, '0'), dateadd(-((%1 - :i) / %2) day to date '2026-12-15'), '000001',"
                                   "  'CLIENTE', mod(:i, 50) + 1, 'VENDEDOR', 300, 120, 420,"
                                   "  decode(mod(:i, 4), 0, 'Aguard. Aprovação', 1, 'Não Aprovado', 2, 'Aprovado', 'Aprovado/Concluído'));"
                                   " i = i + 1; end end")
                                   .arg(kOrcamentos)
                                   .arg(std::max(1, kOrcamentos / 1095)));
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
        // the indexes' selectivity as a maintained database has it
        d.executeImmediate(QStringLiteral(
            "execute block as declare n varchar(63); begin"
            " for select trim(rdb$index_name) from rdb$indices where rdb$relation_name in ('VENDAS', 'IVENDAS', 'CONTASREC',"
            " 'ORDEMSERVICO', 'ORCAMENTO', 'FUNCIONARIOS', 'PRODUTOS')"
            "  into :n do execute statement 'set statistics index ' || n; end"));
        d.transaction().commit();
    }
};

Sessao& sessao()
{
    static Sessao s;
    return s;
}

// Every row of the statement and its commission worked out; the rows counted.
void roda(benchmark::State& state, const db::Consulta& c, comissao::Fonte fonte, bool agrupa = false)
{
    db::Database& d = sessao().d;
    if (qEnvironmentVariableIsSet("COMISSAO_PLANO")) {
        db::Query q(d, c.sql);
        fprintf(stderr, "%s\n", qPrintable(q.plan()));
    }
    int n = 0;
    for (auto _ : state) {
        db::Query q(d, c.sql);
        for (auto it = c.parametros.cbegin(); it != c.parametros.cend(); ++it)
            q.bind(it.key(), it.value());
        q.open();
        comissao::Linhas l{q.columns(), q.fetchAll()};
        if (agrupa)
            l = comissao::agrupa_itens(l);
        benchmark::DoNotOptimize(comissao::completa(fonte, l));
        n = int(l.linhas.size());
        d.transaction().commitRetaining();
    }
    state.counters["linhas"] = n;
}

template <class F>
F mes(qlonglong funcionario = 7, PapelComissao papel = PapelComissao::Vendedor)
{
    F f;
    f.empresas = {1};
    f.funcionario = funcionario;
    f.papel = papel;
    f.de = kHoje.addDays(-30);
    f.ate = kHoje;
    f.ordem = 1;
    return f;
}

FiltroComissaoOS mesOS(qlonglong funcionario = 7, PapelComissao papel = PapelComissao::Vendedor)
{
    auto f = mes<FiltroComissaoOS>(funcionario, papel);
    f.situacoes = {QStringLiteral("Concluída")};
    return f;
}

} // namespace

static void BM_PedidosDoMes(benchmark::State& state) { roda(state, comissao_pedido(mes<FiltroComissao>()), comissao::Fonte::Pedido); }
BENCHMARK(BM_PedidosDoMes)->Unit(benchmark::kMillisecond);

static void BM_PedidosDoMesDeUmTecnico(benchmark::State& state)
{
    roda(state, comissao_pedido(mes<FiltroComissao>(57, PapelComissao::Tecnico)), comissao::Fonte::Pedido);
}
BENCHMARK(BM_PedidosDoMesDeUmTecnico)->Unit(benchmark::kMillisecond);

static void BM_RecebimentosDoMes(benchmark::State& state)
{
    roda(state, comissao_recebimento(mes<FiltroComissao>()), comissao::Fonte::Recebimento);
}
BENCHMARK(BM_RecebimentosDoMes)->Unit(benchmark::kMillisecond);

static void BM_ItensDoMes(benchmark::State& state) { roda(state, comissao_itens(mes<FiltroComissao>()), comissao::Fonte::Itens); }
BENCHMARK(BM_ItensDoMes)->Unit(benchmark::kMillisecond);

static void BM_ItensAgrupadosDoMes(benchmark::State& state)
{
    roda(state, comissao_itens_agrupado(mes<FiltroComissao>()), comissao::Fonte::ItensAgrupado, true);
}
BENCHMARK(BM_ItensAgrupadosDoMes)->Unit(benchmark::kMillisecond);

static void BM_OrcamentosDoMes(benchmark::State& state)
{
    roda(state, comissao_orcamento(mes<FiltroComissaoOrc>()), comissao::Fonte::Orcamento);
}
BENCHMARK(BM_OrcamentosDoMes)->Unit(benchmark::kMillisecond);

static void BM_OSsDoMes(benchmark::State& state) { roda(state, relos(mesOS()), comissao::Fonte::OS); }
BENCHMARK(BM_OSsDoMes)->Unit(benchmark::kMillisecond);

static void BM_OSsDoMesDeUmTecnico(benchmark::State& state) { roda(state, relos(mesOS(57, PapelComissao::Tecnico)), comissao::Fonte::OS); }
BENCHMARK(BM_OSsDoMesDeUmTecnico)->Unit(benchmark::kMillisecond);

static void BM_OSsDigitadasDoMes(benchmark::State& state) { roda(state, relos_os(mesOS()), comissao::Fonte::OSDigitada); }
BENCHMARK(BM_OSsDigitadasDoMes)->Unit(benchmark::kMillisecond);

// seller 8's orders are those of the service orders' receivables
static void BM_RecebimentosDeOSsDoMes(benchmark::State& state) { roda(state, relreceber(mesOS(8)), comissao::Fonte::OSRecebimento); }
BENCHMARK(BM_RecebimentosDeOSsDoMes)->Unit(benchmark::kMillisecond);

// The start's index measuring on this database as a shop's start finds it: attached afresh, the
// indexes measured by earlier starts.
static void BM_MedidaDosIndicesNoInicio(benchmark::State& state)
{
    const QString arquivo = banco();
    int medidos = 0;
    for (auto _ : state) {
        state.PauseTiming();
        db::ConnectParams cp;
        cp.path = arquivo;
        cp.cachePages = bench::cache_programa(); // the program's desktop default
        db::Database d;
        d.connect(cp);
        state.ResumeTiming();
        medidos = mede_indices(d);
        state.PauseTiming();
        d.transaction().commit();
        d.disconnect();
        state.ResumeTiming();
    }
    state.counters["medidos"] = medidos;
}
BENCHMARK(BM_MedidaDosIndicesNoInicio)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    registra_scripts_do_banco(); // the kept file gets the start-up upkeep (its indexes) as a shop's does
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

