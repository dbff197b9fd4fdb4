// The cash forecast over a million payables and as many receivables on a chart of 300 accounts,
// six months and seven days, warm and as the first call after a month of postings; the received
// cheques' search by status and name among 50,000 cheques with their histories.
//
// The database: a chart of 300 accounts; a million payables and as many receivables posted day by
// day from 2022 up to a month before today, each due 0 to 150 days after posting, those due before
// that month settled but one in twenty; 50,000 cheques and 50,000 cash receivables likewise (2022
// to 2025), every sixth cheque with an event or two; all in one transaction, then the engine's
// index statistics taken, as a restore does. Then the month before today as terminals write it,
// each posting in a transaction of its own: about 700 new payables and as many receivables a day
// (the history's pace), and each day the settlement of those falling due that day but one in
// twenty, some 21,000 of each side over the month. The benchmarks work on copies made per run.
#include "apps/common/NovoBanco.h"
#include "bench/comum_bench.h"
#include "finance/cheques/cheques.h"
#include "finance/previsao/previsao.h"
#include "platform/db/Consulta.h"
#include "platform/db/Query.h"

#include <QCoreApplication>
#include <QFile>
#include <benchmark/benchmark.h>

namespace {
constexpr int kContas = 1000000;
constexpr int kCheques = 50000;
const QDate kHoje(2026, 1, 10);
// the month of postings before today; the history ends the day before it
const QDate kInicioMes = kHoje.addMonths(-1);
const int kDiasHistoria = int(QDate(2022, 1, 1).daysTo(kInicioMes));

// A side: its table and key, its open and settled statuses, and a new item posted on day c.
const bench::LadoFinanceiro kLados[] = {
    {"contasrec", "idcontarec", "a Receber", "Recebida",
     "execute block (i integer = :i, c date = :c) as begin"
     " insert into contasrec (idcontarec, nomeconta, situacao, datacad, datavencto, valor, empresa, idplanoconta)"
     " values (:i, 'CONTA', 'a Receber', :c, :c + mod(:i, 6) * 30, 10 + mod(:i, 97) * 0.01, 1, 1100 + mod(:i, 139)); end"},
    {"contaspag", "idcontapag", "a Pagar", "Paga",
     "execute block (i integer = :i, c date = :c) as begin"
     " insert into contaspag (idcontapag, nomeconta, situacao, datacad, datavencto, valor, empresa, idplanoconta)"
     " values (:i, 'CONTA', 'a Pagar', :c, :c + mod(:i, 6) * 30, 10 + mod(:i, 89) * 0.01, 1, 100 + mod(:i, 139)); end"},
};

// The month before today, one transaction per posting.
void posta_mes(db::Database& d)
{
    const int porDia = kContas / kDiasHistoria;
    int id = kContas;
    for (QDate dia = kInicioMes; dia < kHoje; dia = dia.addDays(1)) {
        for (int k = 0; k < porDia; ++k) {
            ++id;
            for (const bench::LadoFinanceiro& l : kLados) {
                db::execute(d, QString::fromLatin1(l.nova), {{QStringLiteral("i"), id}, {QStringLiteral("c"), dia}});
                d.transaction().commit();
            }
        }
        // the day's settlements, one by one as the cashier takes them
        for (const bench::LadoFinanceiro& l : kLados)
            bench::quita_vencidas(d, l, dia);
    }
}

// The history in one transaction, then the month.
void enche(db::Database& d)
{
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
    d.executeImmediate(QStringLiteral(
        "execute block as declare n integer = %1; declare dias integer = %2; declare mes date = '%3'; declare i integer = 1;"
        " declare c date; declare v date; begin"
        " while (i <= n) do begin"
        "  c = date '2022-01-01' + (:i - 1) * :dias / :n; v = c + mod(:i, 6) * 30;"
        "  insert into contasrec (idcontarec, nomeconta, situacao, datacad, datavencto, valor, empresa, idplanoconta)"
        "  values (:i, 'CONTA', iif(:v < :mes and mod(:i, 20) > 0, 'Recebida', 'a Receber'), :c, :v,"
        "   10 + mod(:i, 97) * 0.01, 1, 1100 + mod(:i, 139));"
        "  insert into contaspag (idcontapag, nomeconta, situacao, datacad, datavencto, valor, empresa, idplanoconta)"
        "  values (:i, 'CONTA', iif(:v < :mes and mod(:i, 20) > 0, 'Paga', 'a Pagar'), :c, :v,"
        "   10 + mod(:i, 89) * 0.01, 1, 100 + mod(:i, 139));"
        "  i = i + 1; end end")
                           .arg(kContas)
                           .arg(kDiasHistoria)
                           .arg(kInicioMes.toString(Qt::ISODate)));
    d.executeImmediate(QStringLiteral("insert into grupofin (idgrupo, descricao, tipo, empresa, tipo2) values (1, 'Cheque Pré', 'ES', 1, 'Cheque (a Prazo)')"));
    d.executeImmediate(QStringLiteral("insert into grupofin (idgrupo, descricao, tipo, empresa, tipo2) values (2, 'Dinheiro', 'ES', 1, 'Dinheiro (a Vista)')"));
    d.executeImmediate(QStringLiteral("insert into grupofin (idgrupo, descricao, tipo, empresa, tipo2) values (3, 'Cheque à Vista', 'ES', 1, 'Cheque (a Vista)')"));
    d.executeImmediate(QStringLiteral(
        "execute block as declare n integer = %1; declare i integer = 1; declare c date; begin"
        " while (i <= n) do begin"
        "  c = date '2022-01-01' + :i * 1461 / :n;"
        "  insert into contasrec (idcontarec, nomeconta, situacao, datacad, datavencto, valor, idcliente, cliente, empresa, especie,"
        "   ch_numero, ch_banco)"
        "  values (2000000 + :i, 'CHEQUE', iif(:c + 30 < date '2026-01-10' and mod(:i, 20) > 0, 'Recebida', 'a Receber'), :c, :c + 30,"
        "   100 + mod(:i, 7) * 0.01, mod(:i, 997), 'CLIENTE ' || mod(:i, 997), 1, iif(mod(:i, 2) = 0, 'Cheque Pré', 'Dinheiro'), :i, 'BANCO');"
        "  if (mod(:i, 6) = 0) then insert into historicocheques (codigo, idcheque, data, status)"
        "   values (:i, 2000000 + :i, :c + 35, 'Devolvido 1ª vez');"
        "  if (mod(:i, 12) = 0) then insert into historicocheques (codigo, idcheque, data, status)"
        "   values (:i + 1, 2000000 + :i, :c + 40, 'Reapresentado 1ª vez');"
        "  i = i + 1; end end")
                           .arg(2 * kCheques));
    d.transaction().commit();
    d.executeImmediate(QStringLiteral(
        "execute block as declare n varchar(63); begin"
        " for select trim(rdb$index_name) from rdb$indices where rdb$relation_name in"
        "  ('CONTASREC', 'CONTASPAG', 'HISTORICOCHEQUES', 'GRUPOFIN', 'PLANODECONTA') into :n do"
        "  execute statement 'set statistics index ' || n; end"));
    d.transaction().commit();
    posta_mes(d);
}

QString banco()
{
    static const QString p = bench::banco_mantido(
        QStringLiteral("previsao"), kContas,
        {QStringLiteral("CONTASREC"), QStringLiteral("CONTASPAG"), QStringLiteral("PLANODECONTA"), QStringLiteral("GRUPOFIN"),
         QStringLiteral("HISTORICOCHEQUES")},
        QByteArrayLiteral("2") + bench::manutencao_de({QStringLiteral("CONTASREC"), QStringLiteral("CONTASPAG")}), enche);
    return p;
}

db::ConnectParams conexao(const QString& arquivo)
{
    db::ConnectParams cp;
    cp.path = arquivo;
    cp.cachePages = bench::cache_programa(); // the program's desktop default
    return cp;
}

// This run's copy for the warm calls: what a report folds never reaches the kept file, so every
// run starts from the same month of postings.
db::ConnectParams da_execucao()
{
    static const QString p = bench::copia_da_execucao(banco(), QStringLiteral("previsao.fdb"));
    return conexao(p);
}

void calcula(db::Database& d, benchmark::State& state, previsao::Periodo periodo)
{
    const previsao::Demonstrativo r = previsao::calcula(d, 1, periodo, kHoje);
    benchmark::DoNotOptimize(r.saldo);
    state.counters["linhas"] = double(r.linhas.size());
}

// Warm: the calls after a first one, which is left out of the time. The transaction that saw the
// first call ends, or the rows its fold took out stay in every later read; the second call
// collects them.
void previsao_de(benchmark::State& state, previsao::Periodo periodo)
{
    db::Database d;
    d.connect(da_execucao());
    calcula(d, state, periodo);
    d.transaction().commit();
    calcula(d, state, periodo);
    for (auto _ : state)
        calcula(d, state, periodo);
}
} // namespace

static void BM_PrevisaoSemestral(benchmark::State& state) { previsao_de(state, previsao::Periodo::Semestral); }
BENCHMARK(BM_PrevisaoSemestral)->Iterations(20)->Unit(benchmark::kMillisecond);

// The first call after the month of postings, on a fresh copy through a new connection: the
// call the user waits for (target: 300 ms).
static void BM_PrevisaoSemestralPrimeira(benchmark::State& state)
{
    const QString arquivo = bench::copia_da_execucao(banco(), QStringLiteral("previsao_primeira.fdb"));
    {
        db::Database d;
        d.connect(conexao(arquivo));
        for (auto _ : state)
            calcula(d, state, previsao::Periodo::Semestral);
    }
    QFile::remove(arquivo);
}
BENCHMARK(BM_PrevisaoSemestralPrimeira)->Iterations(1)->Unit(benchmark::kMillisecond);

static void BM_PrevisaoSemanal(benchmark::State& state) { previsao_de(state, previsao::Periodo::Semanal); }
BENCHMARK(BM_PrevisaoSemanal)->Iterations(20)->Unit(benchmark::kMillisecond);

// A status and part of a client's name ("a Receber": the few cheques still open; "Recebida": the rest),
// every row read with its latest event and summed.
static void cheques_de(benchmark::State& state, int situacao)
{
    db::Database d;
    d.connect(da_execucao());
    cheques::Filtro f;
    f.empresa = 1;
    f.situacao = situacao;
    f.texto = QStringLiteral("cliente 42");
    QString sql;
    QVariantHash p;
    cheques::sql_cheques(d, f, sql, p);
    sql += QStringLiteral(" order by cr.datavencto + 0");
    for (auto _ : state) {
        const auto linhas = db::le_linhas(d, sql, p);
        money::Centavos total;
        for (const QVariantMap& l : linhas)
            total += money::arredonda_centavos(l.value(QStringLiteral("VALOR")).toDouble());
        benchmark::DoNotOptimize(total);
        state.counters["linhas"] = double(linhas.size());
    }
}
static void BM_ChequesAReceberNome(benchmark::State& state) { cheques_de(state, 1); }
BENCHMARK(BM_ChequesAReceberNome)->Iterations(20)->Unit(benchmark::kMillisecond);
static void BM_ChequesRecebidaNome(benchmark::State& state) { cheques_de(state, 2); }
BENCHMARK(BM_ChequesRecebidaNome)->Iterations(20)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
