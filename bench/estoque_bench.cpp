// Writing a 20-line stock movement (header numbered, lines counted by the stock triggers) as the
// movement ledger grows.
#include "bench/comum_bench.h"
#include "platform/db/Query.h"
#include "stock/movimentos/movimentos.h"

#include <QCoreApplication>
#include <QFile>
#include <benchmark/benchmark.h>

namespace {
constexpr int kProdutos = 500;
constexpr int kLinhasPorMovimento = 20;

// A copy of the new database with 500 products of company 1 (and as many of company 2) and `n`
// movement lines, 20 a movement, one movement in ten of company 2.
QString banco(int n)
{
    const QString p = bench::arquivo_da_execucao(QStringLiteral("mov%1.fdb").arg(n));
    if (QFile::exists(p))
        return p;
    bench::copia_banco_novo(QStringLiteral("mov%1.fdb").arg(n));
    db::ConnectParams cp;
    cp.path = p;
    db::Database d;
    d.connect(cp);
    d.executeImmediate(QStringLiteral("execute block as declare i integer = 1; begin while (i <= %1) do begin"
                                      " insert into produtos (idproduto, empresa, nprod, descricao, controlaestoque, qtdedisp)"
                                      " values (:i, 1 + mod(:i, 2), lpad((:i - 1) / 2, 6, '0'), 'PRODUTO ' || :i, 'Sim', 0);"
                                      " i = i + 1; end end")
                           .arg(2 * kProdutos));
    d.transaction().commit();
    // in parts, so that no transaction carries a million changes; the row counts are the
    // benchmark's own constants
    const int movimentos = n / kLinhasPorMovimento;
    constexpr int kParte = 2500;
    for (int de = 1; de <= movimentos; de += kParte) {
        d.executeImmediate(QStringLiteral(
                               "execute block as declare m integer = %1; declare e integer; declare c varchar(20);"
                               " declare l integer; begin"
                               " while (m <= %2) do begin"
                               "  e = iif(mod(m, 10) = 0, 2, 1);"
                               "  c = lpad(m, 6, '0');"
                               "  insert into prodmov (idprodmov, codigo, tipo, historico, data, status, empresa)"
                               "  values (:m, :c, iif(mod(:m, 2) = 0, 'Entrada', 'Saída'), 'Pedido de Venda', current_date, 'Concluído', :e);"
                               "  l = 0;"
                               "  while (l < %3) do begin"
                               "   insert into iprodmov (idiprodmov, codigomovimento, nprod, descricao, qtdeent, valor, valortotal,"
                               "    empresa, tipo, status)"
                               "   values (:m * %3 + :l, :c, lpad(mod(:m * 7 + :l * 13, %4), 6, '0'), 'PRODUTO', 1, 2, 2, :e,"
                               "    iif(mod(:m, 2) = 0, 'Entrada', 'Saída'), 2);"
                               "   l = l + 1; end"
                               "  m = m + 1; end end")
                               .arg(de)
                               .arg(std::min(movimentos, de + kParte - 1))
                               .arg(kLinhasPorMovimento)
                               .arg(kProdutos));
        d.transaction().commit();
    }
    db::execute(d, QStringLiteral("alter sequence gen_prodmov_id restart with 100000000"));
    db::execute(d, QStringLiteral("alter sequence gen_iprodmov_id restart with 100000000"));
    d.transaction().commit();
    d.disconnect();
    return p;
}
} // namespace

static void BM_MovimentoDe20Linhas(benchmark::State& state)
{
    db::ConnectParams cp;
    cp.path = banco(int(state.range(0)));
    db::Database d;
    d.connect(cp);
    Movimento m;
    m.empresa = 1;
    m.tipo = movimento::saida;
    m.historico = QStringLiteral("Pedido de Venda");
    m.origem = OrigemMovimento::Venda;
    m.idorigem = 1;
    m.numeropedido = QStringLiteral("000001");
    m.data = QDate(2026, 12, 14);
    for (int l = 0; l < kLinhasPorMovimento; ++l)
        m.linhas.push_back({QStringLiteral("%1").arg(l * 17, 6, 10, QChar(u'0')), QStringLiteral("PRODUTO"), 1, 2, 2, {}});
    for (auto _ : state) {
        // the document's save: the movement and its commit
        gera_movimento_estoque(d, m);
        d.transaction().commitRetaining();
    }
    state.SetItemsProcessed(state.iterations() * kLinhasPorMovimento);
}
BENCHMARK(BM_MovimentoDe20Linhas)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
