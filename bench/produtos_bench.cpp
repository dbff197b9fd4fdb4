// Product searches as a user triggers them, on 100,000 products of one company (the filling is in
// produtos_dados.*). Next to each case the same statement runs raw (the data layer alone, no
// list), so the share of the list can be read.
#include "bench/comum_bench.h"
#include "bench/produtos_dados.h"
#include "core/DM.h"
#include "core/config.h"
#include "core/helpers.h"
#include "platform/db/Query.h"
#include "platform/db/Consulta.h"
#include "registries/produtos/lista/FrameProdutos.h"
#include "registries/produtos/lista/lista_produtos.h"
#include "registries/produtos/busca/BuscaProdForm.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

// The product list with its statements in reach of the benchmark.
class Lista : public TFrameProdutos
{
public:
    using TFrameProdutos::consulta;
};

struct Sessao
{
    std::unique_ptr<bench::ProgramaAberto> p;
    std::unique_ptr<Lista> lista;
};

bench::Sessoes<Sessao> sessoes;

Sessao& sessao(int n)
{
    return sessoes.de(n, [n](Sessao& nova) {
        nova.p = bench::abre_programa(produtos_bench::banco(n));
        nova.lista = std::make_unique<Lista>();
        nova.lista->resize(1366, 700);
        nova.lista->show();
    });
}

enum Caso { Nome400, NomeAcimaLimite, Codigo, Barras, NomeNenhum };
const char* const kCasos[] = {"nome_400", "nome_acima_limite", "codigo", "cod_barras", "nome_nenhum"};

// The statement straight through the data layer: at most limit + 1 rows (all with no limit).
int cru(db::Database& d, const db::Consulta& c, int limite)
{
    return bench::linhas_cru(d, c.sql, c.parametros, limite);
}

void BM_ListaProdutos(benchmark::State& state)
{
    const int n = int(state.range(0));
    const Caso caso = Caso(state.range(1));
    Sessao& s = sessao(n);
    state.SetLabel(kCasos[caso]);
    Lista& l = *s.lista;
    auto* criterio = l.findChild<QComboBox*>(QStringLiteral("cb_pesquisa"));
    auto* texto = l.findChild<QLineEdit*>(QStringLiteral("tx_pesquisa"));
    auto* barras = l.findChild<QLineEdit*>(QStringLiteral("sEdit2"));
    criterio->setCurrentIndex(caso == Codigo ? ProdCodigo : ProdDescricao);
    switch (caso) {
    case Nome400: texto->setText(produtos_bench::fragmento_raro()); break;
    case NomeAcimaLimite: texto->setText(produtos_bench::fragmento_comum()); break;
    case Codigo: texto->setText(produtos_bench::codigo(n / 2).mid(1)); break; // the code's end
    case Barras: barras->setText(produtos_bench::barras(n / 2)); break;
    case NomeNenhum: texto->setText(produtos_bench::fragmento_nenhum()); break;
    }
    const auto pesquisa = [&] {
        if (caso == Barras)
            l.pesquisaBarras();
        else
            l.pesquisar();
    };
    pesquisa(); // warms the cache
    s.p->recusas = 0;
    QElapsedTimer t;
    t.start();
    for (auto _ : state)
        pesquisa();
    const double listaMs = double(t.nsecsElapsed()) / 1e6 / double(state.iterations());
    state.counters["linhas"] = l.linhas();
    state.counters["recusada"] = s.p->recusas > 0 ? 1 : 0;

    db::Consulta c;
    int limite = limite_busca();
    if (caso == Barras) {
        c.sql = sql_barras_produtos(barras->text(), QStringLiteral("1"), config::reserva_estoque(), c.parametros);
        limite = -1;
    } else {
        c = l.consulta(criterio->currentIndex(), texto->text());
    }
    const int vezes = 5;
    t.restart();
    for (int i = 0; i < vezes; ++i)
        benchmark::DoNotOptimize(cru(DM->Database, c, limite));
    const double cruMs = double(t.nsecsElapsed()) / 1e6 / vezes;
    state.counters["cru_ms"] = cruMs;
    state.counters["lista_por_cru"] = listaMs / cruMs;
}

// The product picker's search as a user triggers it (Enter in its search box), with the same
// cases and the same raw statement beside it.
class Picker : public TBuscaProdForm
{
public:
    using TBuscaProdForm::consulta;
};

enum CasoPicker { PNome400, PNomeAcimaLimite, PCodigo, PNomeNenhum };
const char* const kCasosPicker[] = {"busca_nome_400", "busca_nome_acima_limite", "busca_codigo", "busca_nome_nenhum"};

void BM_BuscaProduto(benchmark::State& state)
{
    const int n = int(state.range(0));
    const CasoPicker caso = CasoPicker(state.range(1));
    Sessao& s = sessao(n);
    state.SetLabel(kCasosPicker[caso]);
    Picker b;
    b.show();
    auto* criterio = b.findChild<QComboBox*>(QStringLiteral("cb_pesquisa"));
    auto* texto = b.findChild<QLineEdit*>(QStringLiteral("tx_pesquisa"));
    criterio->setCurrentIndex(int(caso == PCodigo ? CriterioBuscaProduto::Codigo : CriterioBuscaProduto::Descricao));
    switch (caso) {
    case PNome400: texto->setText(produtos_bench::fragmento_raro()); break;
    case PNomeAcimaLimite: texto->setText(produtos_bench::fragmento_comum()); break;
    case PCodigo: texto->setText(produtos_bench::codigo(n / 2).mid(1)); break; // the code's end
    case PNomeNenhum: texto->setText(produtos_bench::fragmento_nenhum()); break;
    }
    b.pesquisar(); // warms the cache
    s.p->recusas = 0;
    QElapsedTimer t;
    t.start();
    for (auto _ : state)
        b.pesquisar();
    const double buscaMs = double(t.nsecsElapsed()) / 1e6 / double(state.iterations());
    state.counters["linhas"] = b.linhas();
    state.counters["recusada"] = s.p->recusas > 0 ? 1 : 0;

    const db::Consulta c = b.consulta(criterio->currentIndex(), texto->text());
    const int vezes = 5;
    t.restart();
    for (int i = 0; i < vezes; ++i)
        benchmark::DoNotOptimize(cru(DM->Database, c, limite_busca()));
    const double cruMs = double(t.nsecsElapsed()) / 1e6 / vezes;
    state.counters["cru_ms"] = cruMs;
    state.counters["lista_por_cru"] = buscaMs / cruMs;
    b.hide();
}

} // namespace

BENCHMARK(BM_ListaProdutos)->ArgsProduct({{100000}, {Nome400, NomeAcimaLimite, Codigo, Barras, NomeNenhum}})
    ->Unit(benchmark::kMillisecond)->MinTime(1.0);

BENCHMARK(BM_BuscaProduto)->ArgsProduct({{100000}, {PNome400, PNomeAcimaLimite, PCodigo, PNomeNenhum}})
    ->Unit(benchmark::kMillisecond)->MinTime(1.0);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    sessoes.fecha();
    return 0;
}
