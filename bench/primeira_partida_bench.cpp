// The first start of this version on a shop's database of an older one: 1,000,000 receivables, each
// with a short note, and 100,000 boletos, each with a short statement, both kept as VARCHAR(2000),
// which the start turns into text BLOBs, alone with the database. Timed from the connection to the
// end of the start-up upkeep, as the desktop waits for the login window.
#include "apps/common/NovoBanco.h"
#include "bench/comum_bench.h"
#include "core/SchemaUpkeep.h"
#include "platform/db/Query.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace {
// A multiple of ten, since every tenth receivable gets a boleto and the checks expect exactly
// kReceber / 10 of them.
const int kReceber = 1000000;

// A text column the start converts and its place in the table; banco_antigo() ages the columns in
// kColunas and confere() checks the same ones.
struct Coluna
{
    const char *tabela, *coluna;
    int posicao;
};
// Names are in capitals because confere() compares them with Firebird's system tables, which keep
// unquoted names that way.
const Coluna kColunas[] = {{"CONTASREC", "DESCRICAO", 3}, {"CONTASREC_BOLETOS", "DEMONSTRATIVO", 16}};

// Turns the structure back before filling it: the columns become VARCHAR(2000), the record of done
// steps is cleared, and only then come the rows. Receivable 10 is the first open one and gets
// boleto 1, receivable 20 gets boleto 2.
QString banco_antigo()
{
    return bench::banco_mantido(
        QStringLiteral("primeira-partida"), kReceber, {QStringLiteral("CONTASREC"), QStringLiteral("CONTASREC_BOLETOS")}, "primeira partida 2",
        [](db::Database& d) {
            // the texts as the older version keeps them
            for (const Coluna& c : kColunas) {
                const QString t = QLatin1String(c.tabela), col = QLatin1String(c.coluna);
                // Dropping and adding leaves the column last in the table, so the third statement
                // moves it back to its place.
                for (const QString& s : {QStringLiteral("ALTER TABLE %1 DROP %2").arg(t, col), QStringLiteral("ALTER TABLE %1 ADD %2 VARCHAR(2000)").arg(t, col),
                                         QStringLiteral("ALTER TABLE %1 ALTER %2 POSITION %3").arg(t, col).arg(c.posicao)}) {
                    // Committed one by one, because Firebird completes a structure change at
                    // commit and the next statement needs the column as the last one left it.
                    d.executeImmediate(s);
                    d.transaction().commit();
                }
            }
            // none of this version's steps that change done yet
            d.executeImmediate(QStringLiteral("DELETE FROM NIVELESTRUTURA"));
            d.transaction().commit();
            // the row count is the benchmark's own constant
            d.executeImmediate(QStringLiteral(
                                   "execute block as declare n integer = %1; declare i integer = 1; begin"
                                   " while (i <= n) do begin"
                                   "  insert into contasrec (idcontarec, nomeconta, descricao, situacao, datacad, datavencto, valor, cliente,"
                                   "   idcliente, especie, empresa, idcrediario, ndoc)"
                                   "  values (:i, 'VENDA', 'PARCELA ' || :i || ' DA VENDA AO CLIENTE', iif(mod(:i, 10) = 0, 'a Receber', 'Recebida'),"
                                   "   current_date - mod(:i, 1000), current_date - mod(:i, 1000) + 30, 100, 'CLIENTE', 'C1',"
                                   "   iif(mod(:i, 10) = 0, 'Boleto', 'Dinheiro'), 1, 0, :i);"
                                   "  if (mod(i, 10) = 0) then insert into contasrec_boletos (idboleto, idcontarec, idconta, nossonumero,"
                                   "   nossonumcompleto, situacao2, demonstrativo) values (:i / 10, :i, 4, :i / 10, '09' || lpad(:i / 10, 11, '0'),"
                                   "   'Novo', 'REFERENTE A VENDA ' || :i || ' - NAO RECEBER APOS O VENCIMENTO');"
                                   "  i = i + 1; end end")
                                   .arg(kReceber));
        },
        false);
}

void confere(db::Database& d)
{
    for (const Coluna& c : kColunas) {
        // 261 is Firebird's code for a BLOB column, so a column still VARCHAR fails the check.
        const QVariant tipo = db::scalar(d, QStringLiteral("select f.rdb$field_type from rdb$relation_fields r join rdb$fields f"
                                                           " on f.rdb$field_name = r.rdb$field_source"
                                                           " where r.rdb$relation_name = :t and r.rdb$field_name = :c"),
                                         {{QStringLiteral("t"), QLatin1String(c.tabela)}, {QStringLiteral("c"), QLatin1String(c.coluna)}});
        // The count of a column leaves out nulls, so a text lost in the conversion lowers the
        // number even though its row is still there.
        const qint64 textos = db::scalar(d, QStringLiteral("select count(%1) from %2").arg(QLatin1String(c.coluna), QLatin1String(c.tabela))).toLongLong();
        const qint64 esperados = QLatin1String(c.tabela) == QLatin1String("CONTASREC") ? kReceber : kReceber / 10;
        if (tipo.toInt() != 261 || textos != esperados) {
            std::fprintf(stderr, "%s.%s: type %d, %lld texts, %lld expected\n", c.tabela, c.coluna, tipo.toInt(), textos, esperados);
            std::abort();
        }
    }
}

} // namespace

static void BM_PrimeiraPartidaConverteTextos(benchmark::State& state)
{
    const QString modelo = banco_antigo();
    // Comes after banco_antigo() and before atualiza_estrutura(): registered earlier, the steps
    // could be applied to the kept model, which has to stay in the old form.
    registra_scripts_do_banco();
    duracao_splash_ms() = 0;
    for (auto _ : state) {
        // The conversion changes the file for good, so each iteration needs an unconverted copy;
        // copying is done before the timer starts.
        const QString arquivo = bench::copia_da_execucao(modelo, QStringLiteral("primeira-partida.fdb"));
        db::ConnectParams cp;
        cp.path = arquivo;
        cp.cachePages = bench::cache_programa();
        db::Database d;
        QElapsedTimer t;
        t.start();
        d.connect(cp);
        atualiza_estrutura(d, false);
        // Taken before confere(), whose counts over both tables would otherwise be in the result.
        // The nanoseconds become the seconds the library expects: 2,500,000,000 gives 2.5.
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
        confere(d);
        d.transaction().commit();
        d.disconnect();
    }
    state.counters["receber"] = kReceber;
    state.counters["boletos"] = kReceber / 10;
}
// UseManualTime makes the report use the SetIterationTime value instead of the time of the whole
// loop body.
BENCHMARK(BM_PrimeiraPartidaConverteTextos)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
