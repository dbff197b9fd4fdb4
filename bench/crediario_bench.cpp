// Store credit at 100,000 contracts and 1,000,000 instalments: a search by client name with
// the instalment count and the next instalment, and the payment of one instalment.
#include "apps/common/NovoBanco.h"
#include "bench/comum_bench.h"
#include "finance/crediario/crediario.h"
#include "platform/db/Query.h"

#include <QCoreApplication>
#include <QFile>
#include <benchmark/benchmark.h>

namespace {
constexpr int kContratos = 100000;
constexpr int kParcelas = 10; // per contract

// Client names "CLIENTE 00001" .. : a name search finds a handful of contracts. Kept between
// runs; the payments run on a copy of it.
QString banco_crediario()
{
    return bench::banco_mantido(
        QStringLiteral("crediario"), kContratos, {QStringLiteral("CREDIARIO"), QStringLiteral("CONTASREC")}, "1",
        [](db::Database& d) {
            db::execute(d, QStringLiteral("insert into contas (idconta, nome, empresa) values (1, 'CAIXA', 1)"));
            d.executeImmediate(QStringLiteral(
                                   "execute block as declare n integer = %1; declare p integer = %2; declare i integer = 1;"
                                   " declare k integer; begin"
                                   " while (i <= n) do begin"
                                   "  insert into crediario (idcrediario, idcliente, nomecliente, situacao, empresa, nmovimento, datalancamento)"
                                   "   values (:i, lpad(mod(:i, 20000), 5, '0'), 'CLIENTE ' || lpad(mod(:i, 20000), 5, '0'), 'Aberto', 1,"
                                   "   'Pedido de Venda ' || :i, current_date - 200);"
                                   "  k = 1;"
                                   "  while (k <= p) do begin"
                                   "   insert into contasrec (idcontarec, parcela, situacao, datavencto, valor, idcliente, cliente, empresa,"
                                   "    idcrediario, especie, grupo)"
                                   "    values (:i * 100 + :k, lpad(:k, 2, '0') || '/10', iif(:k <= 3, 'Recebida', 'a Receber'),"
                                   "    current_date - 120 + 30 * :k, 100, lpad(mod(:i, 20000), 5, '0'), 'CLIENTE', 1, :i,"
                                   "    'Parcela/Crediário', '1.01 - Vendas');"
                                   "   k = k + 1; end"
                                   "  i = i + 1; end end")
                                   .arg(kContratos)
                                   .arg(kParcelas));
            db::execute(d, QStringLiteral("alter sequence gen_contasrec_id restart with 100000000"));
        });
}

QString copia_para_pagar()
{
    static const QString p = [] {
        const QString destino = bench::arquivo_da_execucao(QStringLiteral("crediario_pagamentos.fdb"));
        QFile::copy(banco_crediario(), destino);
        return destino;
    }();
    return p;
}

int proximo = 1; // the next contract whose fourth instalment (the first open one) is paid
} // namespace

// "Cliente" search with the three computed columns, sorted by the next due date as the list opens.
static void BM_CrediarioBuscaCliente(benchmark::State& state)
{
    db::ConnectParams cp;
    cp.path = banco_crediario();
    db::Database d;
    d.connect(cp);
    crediario::Filtro f;
    f.empresa = 1;
    f.campo = 2;
    f.hoje = QDate::currentDate();
    int n = 0;
    for (auto _ : state) {
        f.texto = QStringLiteral("cliente %1").arg(1234 + n++ % 100, 5, 10, QChar(u'0'));
        const db::Consulta c = crediario::consulta(f);
        benchmark::DoNotOptimize(bench::linhas_cru(d, c.sql + QStringLiteral(" ORDER BY x.venctoprox"), c.parametros, 500));
    }
}
BENCHMARK(BM_CrediarioBuscaCliente)->Iterations(50)->Unit(benchmark::kMillisecond);

// One instalment paid with a balance instalment: the lock, the payment, the cash-book row
// (with its balance trigger), the new instalment, the commit.
static void BM_CrediarioPagamento(benchmark::State& state)
{
    db::ConnectParams cp;
    cp.path = copia_para_pagar();
    db::Database d;
    d.connect(cp);
    for (auto _ : state) {
        crediario::Pagamento p;
        p.empresa = 1;
        p.idcontarec = proximo++ * 100 + 4;
        p.valor = money::Centavos(10000);
        p.jurosdesc = money::Centavos(-2000);
        p.aPagar = money::Centavos(8000);
        p.data = QDate::currentDate();
        p.idconta = 1;
        p.venctoSaldo = QDate::currentDate().addDays(30);
        p.login = QStringLiteral("ADMIN");
        crediario::paga_parcela(d, p, QDate::currentDate());
    }
}
BENCHMARK(BM_CrediarioPagamento)->Iterations(300)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    banco_crediario();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
