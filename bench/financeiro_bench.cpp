// Posting a 12-instalment plan into finance as the receivables table grows.
#include "bench/comum_bench.h"
#include "finance/contasrec/contasrec.h"
#include "platform/db/Query.h"

#include <QCoreApplication>
#include <QFile>
#include <benchmark/benchmark.h>

namespace {
// A copy of the new database with `n` receivables, one in ten a boleto of the account the plan
// posts into, the kinds the plan uses and the account.
QString banco(int n)
{
    // The row count is part of the file name, so each size of the benchmark has a database of its
    // own.
    const QString p = bench::arquivo_da_execucao(QStringLiteral("rec%1.fdb").arg(n));
    // A file already there is taken as filled and returned as it is. The library may call a
    // benchmark function several times while it looks for an iteration count, and only the first
    // call for a size pays for the fill.
    if (QFile::exists(p))
        return p;
    bench::copia_banco_novo(QStringLiteral("rec%1.fdb").arg(n));
    db::ConnectParams cp;
    cp.path = p;
    db::Database d;
    d.connect(cp);
    // The number 4 has to agree across the statements: it is the account's id, the account of both
    // groups and the blt_conta of the boletos filled in below. With n = 10000 the block makes
    // 1,000 boletos (i = 10, 20, ... 10000), numbered 1 to 1000 by :i / 10.
    for (const char* s : {"insert into contas (idconta, nome, empresa, juros, multa, incluirtarifa, tarifabancaria) values (4, 'BANCO', 1, 0.33, 2, 1, 3.5)",
                          "insert into grupofin (idgrupo, tipo, empresa, descricao, tipo2, conta) values (1, 'ES', 1, 'Boleto', 'Boleto (a Prazo)', 4)",
                          "insert into grupofin (idgrupo, tipo, empresa, descricao, tipo2, conta) values (2, 'ES', 1, 'Dinheiro', 'Dinheiro (a Vista)', 4)"})
        db::execute(d, QString::fromUtf8(s));
    // the row count is the benchmark's own constant
    d.executeImmediate(QStringLiteral(
                       "execute block as declare n integer = %1; declare i integer = 1; begin"
                       " while (i <= n) do begin"
                       "  insert into contasrec (idcontarec, situacao, datacad, datavencto, valor, cliente, especie, empresa, idcrediario, blt_conta, ndoc)"
                       "  values (:i, 'a Receber', current_date, current_date + mod(:i, 365), 100, 'CLIENTE', iif(mod(:i, 10) = 0, 'Boleto', 'Dinheiro'), 1, 0,"
                       "          iif(mod(:i, 10) = 0, 4, null), :i);"
                       "  if (mod(i, 10) = 0) then insert into contasrec_boletos (idboleto, idcontarec, idconta, nossonumero, situacao2)"
                       "   values (:i, :i, 4, :i / 10, 'Novo');"
                       "  i = i + 1; end end").arg(n));
    // The rows above were given their ids by hand, which leaves the generators behind. Restarting
    // them far above the largest n keeps the ids drawn while posting from meeting one already in
    // the table.
    db::execute(d, QStringLiteral("alter sequence gen_contasrec_id restart with 100000000"));
    db::execute(d, QStringLiteral("alter sequence gen_contasrec_boletos_id restart with 100000000"));
    // The rows must be committed before the disconnect, since the benchmark reads them through a
    // connection of its own.
    d.transaction().commit();
    d.disconnect();
    return p;
}
} // namespace

static void BM_PostaPlanoDe12Parcelas(benchmark::State& state)
{
    db::ConnectParams cp;
    // The argument of the run is the number of receivables, and the fill happens here, outside the
    // timed loop.
    cp.path = banco(int(state.range(0)));
    db::Database d;
    d.connect(cp);
    DocumentoFaturado doc{OrigemFaturamento::Venda, QStringLiteral("000001"), 1, QStringLiteral("C1"), QStringLiteral("CLIENTE"), 1,
                          QStringLiteral("1 - Vendas"), QString(), money::Decimal(1200), 1};
    std::vector<documentos::Parcela> plano;
    // Odd instalments are Boleto and even ones Dinheiro, six of each, labelled "01/12" to "12/12".
    // They fall due every 30 days from 2027-01-31 to 2027-12-27, and 12 times 10000 cents makes
    // the 1200 of the document.
    for (int i = 1; i <= 12; ++i)
        plano.push_back({QStringLiteral("%1/12").arg(i, 2, 10, QChar(u'0')), i % 2 ? QStringLiteral("Boleto") : QStringLiteral("Dinheiro"),
                         QDate(2027, 1, 1).addDays(30 * i), money::Centavos(10000)});
    // The session date is fixed, so the same plan is posted whatever day the benchmark runs.
    const SessaoFaturamento s{1, QStringLiteral("ADMIN"), QVariant(), QDate(2026, 12, 14)};
    for (auto _ : state)
        gera_contas_receber(d, doc, plano, s);
    // An item is one instalment, so the reported rate is instalments per second and not plans per
    // second.
    state.SetItemsProcessed(state.iterations() * 12);
}
BENCHMARK(BM_PostaPlanoDe12Parcelas)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
