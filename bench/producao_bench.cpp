// Production orders over a database of 1,000,000 stock movement lines and 100,000 orders of one
// company: concluding an order of 20 products whose compositions expand to 200 material lines
// (its entry and exit movements written and the stock kept by the triggers), and the list's
// searches as the tab runs them (at most the size guard's limit + 1 rows read).
#include "bench/comum_bench.h"
#include "core/DM.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/DateEdit.h"
#include "service_orders/producao/FrameProducao.h"
#include "service_orders/producao/producao.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <benchmark/benchmark.h>

namespace {

constexpr int kLinhasPorMovimento = 5;
constexpr int kOrdens = 100000;

// `n` movement lines in n / 5 movements over four years; 5,000 products, of which F01..F20 are
// made from ten materials each (M001..M200); 100,000 orders, one in 250 still in progress (400,
// under the list's limit of 500 rows: the list shows them all).
QString banco(int n)
{
    return bench::banco_mantido(
        QStringLiteral("producao"), n, {QStringLiteral("PRODMOV"), QStringLiteral("IPRODMOV"), QStringLiteral("PRODUCAO")}, "2",
        [n](db::Database& d) {
            d.executeImmediate(QStringLiteral(
                "execute block as declare i integer = 1; begin"
                " while (i <= 5000) do begin"
                "  insert into produtos (idproduto, empresa, nprod, descricao, precocusto, uncompra, controlaestoque, controlalote,"
                "   qtdedisp, situacao, qtdeproducao)"
                "  values (:i, 1, iif(:i <= 20, 'F' || lpad(:i, 2, '0'), iif(:i <= 220, 'M' || lpad(:i - 20, 3, '0'), lpad(:i, 5, '0'))),"
                "   'PRODUTO ' || :i, 1.25, 'UN', 'Sim', 'Não', 1000, 'Ativo', iif(:i <= 20, 2, null));"
                "  if (i <= 200) then"
                "   insert into iprodup (idiprodup, empresa, nprodorigi, nprod, descricao, un, qtde)"
                "   values (:i, 1, 'F' || lpad(1 + (:i - 1) / 10, 2, '0'), 'M' || lpad(:i, 3, '0'), 'MATERIAL ' || :i, 'UN', 0.5);"
                "  i = i + 1; end end"));
            d.executeImmediate(QStringLiteral(
                "execute block as declare m integer = %1; declare i integer = 1; declare cod varchar(20); declare j integer; begin"
                " while (i <= m) do begin"
                "  cod = lpad(i, 6, '0');"
                "  insert into prodmov (idprodmov, codigo, tipo, historico, data, numeropedido, qtdeitens, totalitens, status, empresa)"
                "  values (:i, :cod, iif(mod(:i, 3) = 0, 'Saída', 'Entrada'), 'Venda',"
                "   dateadd(day, mod(:i * 7919, 1461), date '2023-01-01'), lpad(:i, 6, '0'), %2, 0, 'Concluído', 1);"
                "  j = 1;"
                "  while (j <= %2) do begin"
                "   insert into iprodmov (idiprodmov, codigomovimento, nprod, descricao, qtdeent, valor, valortotal, empresa, tipo, status)"
                "   values ((:i - 1) * %2 + :j, :cod, lpad(21 + mod(:i * 31 + :j, 4980), 5, '0'), 'PRODUTO', 1, 0, 0, 1,"
                "    iif(mod(:i, 3) = 0, 'Saída', 'Entrada'), 1);"
                "   j = j + 1; end"
                "  i = i + 1; end end")
                                   .arg(n / kLinhasPorMovimento)
                                   .arg(kLinhasPorMovimento));
            d.executeImmediate(QStringLiteral(
                "execute block as declare i integer = 1; begin"
                " while (i <= %1) do begin"
                "  insert into producao (idproducao, empresa, nproducao, data, situacao, anota, vlcustototal, id)"
                "  values (:i, 1, lpad(:i, 6, '0'), dateadd(-mod(:i, 1000) day to date '2026-12-15'),"
                "   iif(mod(:i, 250) = 0, 'Em Andamento', iif(mod(:i, 97) = 0, 'Cancelado', 'Concluído')),"
                "   'LOTE DE PRODUCAO ' || :i, 100, 'K' || :i);"
                "  i = i + 1; end end")
                                   .arg(kOrdens));
            for (const char* g : {"gen_prodmov_id", "gen_iprodmov_id", "gen_producao_id", "gen_produtos_id", "gen_iprodup_id"})
                d.executeImmediate(QStringLiteral("alter sequence %1 restart with %2").arg(QString::fromLatin1(g)).arg(n + 1));
        });
}

struct Sessao
{
    std::unique_ptr<bench::ProgramaAberto> p;
    std::unique_ptr<TFrameProducao> aba;
};
bench::Sessoes<Sessao> sessoes;

Sessao& sessao(int n)
{
    return sessoes.de(n, [n](Sessao& s) {
        s.p = bench::abre_programa(banco(n));
        s.aba = std::make_unique<TFrameProducao>();
        s.aba->resize(1366, 700);
        s.aba->show();
    });
}

// An order of F01..F20, two of each: 20 finished products and 200 raw-material lines, saved.
QVariant ordem(int k)
{
    producao::Ordem o = producao::nova_ordem(QDate(2026, 12, 15), QStringLiteral("B%1").arg(k));
    for (int i = 1; i <= 20; ++i) {
        const QString f = QStringLiteral("F%1").arg(i, 2, 10, QLatin1Char('0'));
        const auto p = producao::produto_producao(DM->Database, 1, f);
        producao::inclui_acabado(o, *p, producao::composicao(DM->Database, 1, f), 2, f + QString::number(k));
    }
    producao::grava_producao(DM->Database, 1, o);
    return o.idproducao;
}

} // namespace

static void BM_ConcluiOrdem20Produtos200Materiais(benchmark::State& state)
{
    sessao(int(state.range(0)));
    int k = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QVariant id = ordem(++k);
        state.ResumeTiming();
        if (producao::conclui_producao(DM->Database, 1, id, true, QDate(2026, 12, 15)))
            state.SkipWithError("refused");
    }
    state.counters["linhas_por_conclusao"] = 220;
}
BENCHMARK(BM_ConcluiOrdem20Produtos200Materiais)->Arg(1000000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// "por Número" with the ending typed, every status.
static void BM_ListaPorNumero(benchmark::State& state)
{
    Sessao& s = sessao(int(state.range(0)));
    s.aba->setSituacao(0);
    auto* texto = s.aba->findChild<QLineEdit*>(QStringLiteral("tx_pesquisa"));
    int i = 0, linhas = 0;
    for (auto _ : state) {
        texto->setText(QString::number(100 + (i++ * 37) % 900));
        s.aba->pesquisar();
        linhas = s.aba->linhas();
    }
    state.counters["ordens"] = linhas;
}
BENCHMARK(BM_ListaPorNumero)->Arg(1000000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The tab's default: orders in progress, no text, sorted by number; all 400 rows shown.
static void BM_ListaEmAndamento(benchmark::State& state)
{
    Sessao& s = sessao(int(state.range(0)));
    s.aba->findChild<QLineEdit*>(QStringLiteral("tx_pesquisa"))->clear();
    s.aba->setSituacao(1);
    const int recusas = s.p->recusas;
    int linhas = 0;
    for (auto _ : state) {
        s.aba->pesquisar();
        linhas = s.aba->linhas();
    }
    state.counters["ordens"] = linhas;
    // a refusal by the list's limit times a count, not the list
    if (linhas != kOrdens / 250 || s.p->recusas != recusas)
        state.SkipWithError("the list did not show the orders in progress");
}
BENCHMARK(BM_ListaEmAndamento)->Arg(1000000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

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
