// The stock movements tab at a million movement lines: a month of one company's movements, as
// the tab searches it (every status and type, sorted by the code).
#include "bench/comum_bench.h"
#include "core/DM.h"
#include "platform/db/Database.h"
#include "platform/ui/DateEdit.h"
#include "stock/movestoque/FrameMovEstoque.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>

namespace {

constexpr int kLinhasPorMovimento = 5;

// `n` lines in n / 5 movements over four years, nine in ten of company 1, numbered per company;
// a movement in twenty is still "Em Andamento".
QString banco(int n)
{
    return bench::banco_mantido(QStringLiteral("movestoque"), n, {QStringLiteral("PRODMOV"), QStringLiteral("IPRODMOV")}, "1",
                                [n](db::Database& d) {
                                    d.executeImmediate(QStringLiteral(
                                        "execute block as declare m integer = %1; declare i integer = 1; declare e integer;"
                                        " declare c1 integer = 0; declare c2 integer = 0; declare cod varchar(20);"
                                        " declare j integer; begin"
                                        " while (i <= m) do begin"
                                        "  e = iif(mod(i, 10) = 0, 2, 1);"
                                        "  if (e = 1) then c1 = c1 + 1; else c2 = c2 + 1;"
                                        "  cod = lpad(iif(e = 1, c1, c2), 6, '0');"
                                        "  insert into prodmov (idprodmov, codigo, tipo, historico, data, numeropedido, responsavel,"
                                        "   qtdeitens, totalitens, status, empresa)"
                                        "  values (:i, :cod, iif(mod(:i, 3) = 0, 'Saída', 'Entrada'), 'Venda', "
                                        "   dateadd(day, mod(:i * 7919, 1461), date '2023-01-01'), lpad(:i, 6, '0'),"
                                        "   'VENDEDOR ' || mod(:i, 40), %2, 0, iif(mod(:i, 20) = 0, 'Em Andamento', 'Concluído'), :e);"
                                        "  j = 1;"
                                        "  while (j <= %2) do begin"
                                        "   insert into iprodmov (idiprodmov, codigomovimento, nprod, descricao, qtdeent, valor,"
                                        "    valortotal, empresa, tipo, status)"
                                        "   values ((:i - 1) * %2 + :j, :cod, lpad(mod(:i * 31 + :j, 5000), 5, '0'), 'PRODUTO', 1, 0, 0, :e,"
                                        "    iif(mod(:i, 3) = 0, 'Saída', 'Entrada'), 1);"
                                        "   j = j + 1; end"
                                        "  i = i + 1; end end")
                                                           .arg(n / kLinhasPorMovimento)
                                                           .arg(kLinhasPorMovimento));
                                    d.executeImmediate(QStringLiteral("alter sequence gen_prodmov_id restart with %1").arg(n / kLinhasPorMovimento + 1));
                                    d.executeImmediate(QStringLiteral("alter sequence gen_iprodmov_id restart with %1").arg(n + 1));
                                });
}

struct Sessao
{
    std::unique_ptr<bench::ProgramaAberto> p;
    std::unique_ptr<TFrameMovEstoque> aba;
};
bench::Sessoes<Sessao> sessoes;

Sessao& sessao(int n)
{
    return sessoes.de(n, [n](Sessao& s) {
        s.p = bench::abre_programa(banco(n));
        s.aba = std::make_unique<TFrameMovEstoque>();
        s.aba->resize(1366, 700);
        s.aba->show();
    });
}

} // namespace

static void BM_AbaMovimentosUmMes(benchmark::State& state)
{
    Sessao& s = sessao(int(state.range(0)));
    auto* de = s.aba->findChild<ui::DateEdit*>(QStringLiteral("dt_inicial"));
    auto* ate = s.aba->findChild<ui::DateEdit*>(QStringLiteral("dt_final"));
    int mes = 0;
    int linhas = 0;
    for (auto _ : state) {
        const QDate inicio = QDate(2024, 1, 1).addMonths(mes++ % 24);
        de->setDate(inicio);
        ate->setDate(inicio.addMonths(1).addDays(-1));
        s.aba->pesquisar();
        linhas = s.aba->linhas();
    }
    state.counters["movimentos"] = linhas;
}
BENCHMARK(BM_AbaMovimentosUmMes)->Arg(1000000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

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
