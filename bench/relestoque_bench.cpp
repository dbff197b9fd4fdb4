// The stock reports over 100,000 products of one company and 1,000,000 movement lines (200,000
// movements of five lines over four years, one in ten of a second company): a month of
// movements, the products without movement in a month, the stock card of a product with 10,000
// counted lines, the retroactive inventory register, and the whole current stock laid out into
// pages. Each reads every row the report prints, as its "Gerar" does, for two seconds at least:
// the figure is that of a report asked again; a process's first run also fills the engine's
// empty cache.
#include "apps/common/NovoBanco.h"
#include "bench/comum_bench.h"
#include "platform/db/Query.h"
#include "reports/estoque/RelEstoqForm.h"
#include "reports/estoque/relatorios_estoque.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

constexpr int kProdutos = 100000;
constexpr int kLinhas = 1000000;
constexpr int kLinhasPorMovimento = 5;

QString banco()
{
    return bench::banco_mantido(
        QStringLiteral("rel_estoque"), kLinhas, {QStringLiteral("PRODUTOS"), QStringLiteral("PRODMOV"), QStringLiteral("IPRODMOV")},
        "rel estoque 1", [](db::Database& d) {
            d.executeImmediate(QStringLiteral(
                                   "execute block as declare i integer = 1; begin while (i <= %1) do begin"
                                   " insert into produtos (idproduto, empresa, nprod, reforigi, descricao, marca, grupo, localiza, classe,"
                                   "  situacao, qtdedisp, qtdemin, precocompra, precovenda, precovenda2, precovenda3, unvenda, ncmsh, datacad)"
                                   " values (:i, 1, lpad(:i, 6, '0'), 'REF' || :i, 'PRODUTO ' || lpad(mod(:i * 7919, %1), 6, '0'),"
                                   "  'MARCA ' || mod(:i, 20), 'GRUPO ' || mod(:i, 10), 'PRAT ' || mod(:i, 30), 'Mercadoria para Revenda',"
                                   "  iif(mod(:i, 20) = 0, 'Inativo', 'Ativo'), mod(:i, 50), 5, 10.5, 15, 14, 13, 'UN', '85444900',"
                                   "  date '2020-01-01');"
                                   " i = i + 1; end"
                                   " insert into produtos (idproduto, empresa, nprod, descricao, situacao, qtdedisp, precocompra, unvenda)"
                                   " values (%1 + 1, 1, 'KARDEX', 'PRODUTO DO KARDEX', 'Ativo', 0, 1, 'UN'); end")
                                   .arg(kProdutos));
            d.transaction().commit();
            // line 1 of one movement in twenty is the stock card's product, counted (status 2)
            constexpr int kParte = 20000;
            const int movimentos = kLinhas / kLinhasPorMovimento;
            for (int de = 1; de <= movimentos; de += kParte) {
                d.executeImmediate(QStringLiteral(
                                       "execute block as declare i integer = %1; declare j integer; declare e integer; declare cod varchar(20);"
                                       " begin while (i <= %2) do begin"
                                       "  e = iif(mod(i, 10) = 0, 2, 1);"
                                       "  cod = lpad(i, 7, '0');"
                                       "  insert into prodmov (idprodmov, codigo, tipo, historico, data, numeropedido, status, empresa)"
                                       "  values (:i, :cod, iif(mod(:i, 3) = 0, 'Saída', 'Entrada'), 'MOVIMENTO',"
                                       "   dateadd(day, mod(:i * 7919, 1461), date '2023-01-01'), lpad(:i, 6, '0'),"
                                       "   iif(mod(:i, 20) = 0, 'Em Andamento', 'Concluído'), :e);"
                                       "  j = 1;"
                                       "  while (j <= %3) do begin"
                                       "   insert into iprodmov (idiprodmov, codigomovimento, nprod, descricao, qtdeent, valor, valortotal,"
                                       "    empresa, tipo, status)"
                                       "   values ((:i - 1) * %3 + :j, :cod,"
                                       "    iif(:j = 1 and mod(:i, 20) = 1, 'KARDEX', lpad(mod(:i * 31 + :j, %4) + 1, 6, '0')), 'PRODUTO', 1, 2, 2,"
                                       "    :e, iif(mod(:i, 3) = 0, 'Saída', 'Entrada'), iif(:j = 1 and mod(:i, 20) = 1, 2, 1));"
                                       "   j = j + 1; end"
                                       "  i = i + 1; end end")
                                       .arg(de)
                                       .arg(std::min(movimentos, de + kParte - 1))
                                       .arg(kLinhasPorMovimento)
                                       .arg(kProdutos));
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

// Every row of the statement, then `depois` on them; the rows counted.
template <class Depois>
void roda(benchmark::State& state, const db::Consulta& c, Depois depois)
{
    db::Database& d = sessao().d;
    if (qEnvironmentVariableIsSet("RELESTOQUE_PLANO")) {
        db::Query q(d, c.sql);
        fprintf(stderr, "%s\n", qPrintable(q.plan()));
    }
    int n = 0;
    for (auto _ : state) {
        db::Query q(d, c.sql);
        for (auto it = c.parametros.cbegin(); it != c.parametros.cend(); ++it)
            q.bind(it.key(), it.value());
        q.open();
        const QStringList colunas = q.columns();
        std::vector<QVariantList> linhas = q.fetchAll();
        n = int(linhas.size());
        depois(colunas, std::move(linhas));
        d.transaction().commitRetaining();
    }
    state.counters["linhas"] = n;
}

auto nada = [](const QStringList&, std::vector<QVariantList> l) { benchmark::DoNotOptimize(l.size()); };

} // namespace

static void BM_MovimentacaoDeUmMes(benchmark::State& state)
{
    FiltroMovEstoque f;
    f.empresas = {1};
    f.de = QDate(2024, 3, 1);
    f.ate = QDate(2024, 3, 31);
    f.ordem = 5;
    roda(state, relatorio_mov_estoque(f), nada);
}
BENCHMARK(BM_MovimentacaoDeUmMes)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// As the report's "Gerar": the moved codes first, then the products read one by one, the moved
// ones left as they come.
static void BM_SemMovimentacaoNoMes(benchmark::State& state)
{
    FiltroSemMovEstoque f;
    f.empresas = {1};
    f.de = QDate(2024, 3, 1);
    f.ate = QDate(2024, 3, 31);
    f.ordem = 2;
    db::Database& d = sessao().d;
    const db::Consulta produtos = relatorio_sem_mov_estoque(f);
    const db::Consulta movidos = movidos_sem_mov_estoque(f);
    const auto abre = [](db::Query& q, const db::Consulta& c) {
        for (auto it = c.parametros.cbegin(); it != c.parametros.cend(); ++it)
            q.bind(it.key(), it.value());
        q.open();
    };
    size_t impressas = 0;
    for (auto _ : state) {
        db::Query q(d, produtos.sql);
        abre(q, produtos);
        db::Query m(d, movidos.sql);
        abre(m, movidos);
        const std::vector<QVariantList> linhas = sem_movimento(f, q, m.fetchAll());
        impressas = linhas.size();
        d.transaction().commitRetaining();
    }
    state.counters["impressas"] = double(impressas);
}
BENCHMARK(BM_SemMovimentacaoNoMes)->Unit(benchmark::kMillisecond)->MinTime(2.0);

static void BM_KardexDe10000Linhas(benchmark::State& state)
{
    FiltroKardex f;
    f.empresas = {1};
    f.codigo = QStringLiteral("KARDEX");
    roda(state, relatorio_kardex(f), [&](QStringList colunas, std::vector<QVariantList> linhas) {
        saldo_kardex(f, colunas, linhas);
        benchmark::DoNotOptimize(linhas.size());
    });
}
BENCHMARK(BM_KardexDe10000Linhas)->Unit(benchmark::kMillisecond)->MinTime(2.0);

static void BM_InventarioRetroativo(benchmark::State& state)
{
    FiltroInventario f;
    f.empresas = {1};
    f.retroativa = true;
    f.data = QDate(2025, 6, 30);
    roda(state, relatorio_inventario(f), [](const QStringList& colunas, std::vector<QVariantList> linhas) {
        ordena_inventario(colunas, linhas);
        benchmark::DoNotOptimize(linhas.size());
    });
}
BENCHMARK(BM_InventarioRetroativo)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The whole catalogue in model 1, laid out into pages with its totals.
static void BM_EstoqueAtualPaginado(benchmark::State& state)
{
    FiltroEstoque f;
    f.empresas = {1};
    f.status.clear();
    f.ordem = 2;
    CabecalhoRel cab{{QStringLiteral("MODELO COMÉRCIO LTDA"), QStringLiteral("RUA"), QStringLiteral("CIDADE"), QStringLiteral("FONE")},
                     QDateTime::currentDateTime(), QStringLiteral("ADMIN")};
    int paginas = 0;
    roda(state, relatorio_estoque(f), [&](const QStringList& colunas, std::vector<QVariantList> linhas) {
        TRelEstoqForm rel(TRelEstoqForm::Modelo::Um, 3, {QStringLiteral("VAREJO"), QStringLiteral("ATACADO"), QStringLiteral("ESPECIAL")},
                          cab);
        paginas = rel.gera(colunas, std::move(linhas)).pageCount();
    });
    state.counters["paginas"] = paginas;
}
BENCHMARK(BM_EstoqueAtualPaginado)->Unit(benchmark::kMillisecond)->Iterations(2);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    registra_scripts_do_banco(); // the kept file gets the start-up upkeep (its indexes) as a shop's does
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
