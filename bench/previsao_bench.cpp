// The cash forecast over a million open and settled payables and as many receivables on a chart
// of 300 accounts, six months and seven days; the received cheques' search by status and name
// among 50,000 cheques with their histories.
#include "apps/common/NovoBanco.h"
#include "bench/comum_bench.h"
#include "finance/cheques/cheques.h"
#include "finance/previsao/previsao.h"
#include "platform/db/Consulta.h"
#include "platform/db/Query.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {
constexpr int kContas = 1000000;
constexpr int kDias = 1461; // due dates over four years, 2024 to 2027; every other one open
constexpr int kCheques = 50000;
const QDate kHoje(2026, 1, 10);

QString novo_banco(const QString& nome)
{
    const QString arquivo = bench::arquivo_da_execucao(nome);
    db::ConnectParams cp;
    cp.path = arquivo;
    cria_banco(cp);
    return arquivo;
}

QString banco_previsao()
{
    static const QString p = [] {
        const QString arquivo = novo_banco(QStringLiteral("previsao.fdb"));
        db::ConnectParams cp;
        cp.path = arquivo;
        db::Database d;
        d.connect(cp);
        // per group: its root, 10 accounts below it and 139 below those, all shown
        d.executeImmediate(QStringLiteral(
            "execute block as declare g integer = 0; declare i integer; declare raiz varchar(1); declare tipo varchar(20); begin"
            " while (g < 2) do begin"
            "  raiz = iif(g = 0, '2', '1'); tipo = iif(g = 0, 'Despesas', 'Receitas');"
            "  insert into planodeconta (idplanoconta, codhierarquia, descricao, tipo, fluxo)"
            "   values (:g * 1000, :raiz, :raiz || ' - RAIZ', :tipo, 'sim');"
            "  i = 1; while (i <= 10) do begin"
            "   insert into planodeconta (idplanoconta, codhierarquia, descricao, tipo, fluxo)"
            "    values (:g * 1000 + :i, :raiz || '.' || lpad(cast(:i as varchar(2)), 2, '0'), 'CONTA ' || :i, :tipo, 'sim'); i = i + 1; end"
            "  i = 0; while (i < 139) do begin"
            "   insert into planodeconta (idplanoconta, codhierarquia, descricao, tipo, fluxo)"
            "    values (:g * 1000 + 100 + :i, :raiz || '.' || lpad(cast(mod(:i, 10) + 1 as varchar(2)), 2, '0') || '.' || (100 + :i),"
            "     'SUBCONTA ' || :i, :tipo, 'sim'); i = i + 1; end"
            "  g = g + 1; end end"));
        for (const char* t : {"contaspag", "contasrec"}) {
            const bool rec = QLatin1String(t) == QLatin1String("contasrec");
            d.executeImmediate(QStringLiteral(
                                   "execute block as declare n integer = %1; declare i integer = 1; begin"
                                   " while (i <= n) do begin"
                                   "  insert into %2 (%3, nomeconta, situacao, datacad, datavencto, valor, empresa, idplanoconta)"
                                   "  values (:i, 'CONTA', iif(mod(:i / 7, 2) = 0, '%4', '%5'), date '2024-01-01',"
                                   "   date '2024-01-01' + mod(:i, %6), 10 + mod(:i, 97) * 0.01, 1, %7 + 100 + mod(:i, 139));"
                                   "  i = i + 1; end end")
                                   .arg(kContas)
                                   .arg(QLatin1String(t), rec ? QStringLiteral("idcontarec") : QStringLiteral("idcontapag"),
                                        rec ? QStringLiteral("a Receber") : QStringLiteral("a Pagar"),
                                        rec ? QStringLiteral("Recebida") : QStringLiteral("Paga"))
                                   .arg(kDias)
                                   .arg(rec ? 1000 : 0));
        }
        d.transaction().commit();
        d.disconnect();
        return arquivo;
    }();
    return p;
}

// 50,000 cheques of 997 clients (every third with an event or two), as many receivables in cash
QString banco_cheques()
{
    static const QString p = [] {
        const QString arquivo = novo_banco(QStringLiteral("cheques.fdb"));
        db::ConnectParams cp;
        cp.path = arquivo;
        db::Database d;
        d.connect(cp);
        d.executeImmediate(QStringLiteral("insert into grupofin (idgrupo, descricao, tipo, empresa, tipo2) values (1, 'Cheque Pré', 'ES', 1, 'Cheque (a Prazo)')"));
        d.executeImmediate(QStringLiteral("insert into grupofin (idgrupo, descricao, tipo, empresa, tipo2) values (2, 'Dinheiro', 'ES', 1, 'Dinheiro (a Vista)')"));
        d.executeImmediate(QStringLiteral(
                               "execute block as declare n integer = %1; declare i integer = 1; begin"
                               " while (i <= n) do begin"
                               "  insert into contasrec (idcontarec, nomeconta, situacao, datacad, datavencto, valor, idcliente, cliente,"
                               "   empresa, especie, ch_numero, ch_banco)"
                               "  values (:i, 'CHEQUE', iif(mod(:i / 3, 2) = 0, 'a Receber', 'Recebida'), date '2025-01-01' + mod(:i, 700),"
                               "   date '2025-01-01' + mod(:i, 700) + 30, 100 + mod(:i, 7) * 0.01, mod(:i, 997), 'CLIENTE ' || mod(:i, 997), 1,"
                               "   iif(mod(:i, 2) = 0, 'Cheque Pré', 'Dinheiro'), :i, 'BANCO');"
                               "  if (mod(:i, 6) = 0) then insert into historicocheques (codigo, idcheque, data, status)"
                               "   values (:i, :i, timestamp '2025-06-01 10:00:00' + mod(:i, 300), 'Devolvido 1ª vez');"
                               "  if (mod(:i, 12) = 0) then insert into historicocheques (codigo, idcheque, data, status)"
                               "   values (:i + 1, :i, timestamp '2025-06-01 10:00:00' + mod(:i, 300) + 1, 'Reapresentado 1ª vez');"
                               "  i = i + 1; end end")
                               .arg(2 * kCheques));
        d.transaction().commit();
        d.disconnect();
        return arquivo;
    }();
    return p;
}

void previsao_de(benchmark::State& state, previsao::Periodo periodo)
{
    db::ConnectParams cp;
    cp.path = banco_previsao();
    db::Database d;
    d.connect(cp);
    for (auto _ : state) {
        const previsao::Demonstrativo r = previsao::calcula(d, 1, periodo, kHoje);
        benchmark::DoNotOptimize(r.saldo);
        state.counters["linhas"] = double(r.linhas.size());
    }
}
} // namespace

static void BM_PrevisaoSemestral(benchmark::State& state) { previsao_de(state, previsao::Periodo::Semestral); }
BENCHMARK(BM_PrevisaoSemestral)->Iterations(20)->Unit(benchmark::kMillisecond);

static void BM_PrevisaoSemanal(benchmark::State& state) { previsao_de(state, previsao::Periodo::Semanal); }
BENCHMARK(BM_PrevisaoSemanal)->Iterations(20)->Unit(benchmark::kMillisecond);

// "a Receber" and part of a client's name, every row read with its latest event and summed.
static void BM_ChequesSituacaoNome(benchmark::State& state)
{
    db::ConnectParams cp;
    cp.path = banco_cheques();
    db::Database d;
    d.connect(cp);
    cheques::Filtro f;
    f.empresa = 1;
    f.situacao = 1;
    f.texto = QStringLiteral("cliente 42");
    QString sql;
    QVariantHash p;
    cheques::sql_cheques(f, sql, p);
    sql += QStringLiteral(" order by cr.datavencto");
    for (auto _ : state) {
        const auto linhas = db::le_linhas(d, sql, p);
        money::Centavos total;
        for (const QVariantMap& l : linhas)
            total += money::arredonda_centavos(l.value(QStringLiteral("VALOR")).toDouble());
        benchmark::DoNotOptimize(total);
        state.counters["linhas"] = double(linhas.size());
    }
}
BENCHMARK(BM_ChequesSituacaoNome)->Iterations(20)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
