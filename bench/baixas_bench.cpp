// Settling receivables, one and a hundred at once, on a table of a million.
#include "apps/common/NovoBanco.h"
#include "bench/comum_bench.h"
#include "finance/baixas/baixas.h"
#include "platform/db/Query.h"

#include <QCoreApplication>
#include <QFile>
#include <benchmark/benchmark.h>

namespace {
constexpr int kContas = 1000000;

// A new database with a million open receivables, one in ten with its boleto, and the account.
QString banco()
{
    // Built on the first call and kept for the process: later calls only return the path, so both
    // benchmarks work on the same rows and see each other's settlements.
    static const QString p = [] {
        const QString arquivo = bench::arquivo_da_execucao(QStringLiteral("baixas.fdb"));
        db::ConnectParams cp;
        cp.path = arquivo;
        cria_banco(cp);
        db::Database d;
        d.connect(cp);
        for (const char* s : {"insert into contas (idconta, nome, empresa) values (4, 'BANCO', 1)",
                              "insert into grupofin (idgrupo, tipo, empresa, descricao, tipo2, conta) values (1, 'ES', 1, 'Boleto', 'Boleto (a Prazo)', 4)",
                              "insert into grupofin (idgrupo, tipo, empresa, descricao, tipo2, conta) values (2, 'ES', 1, 'Dinheiro', 'Dinheiro (a Vista)', 4)"})
            db::execute(d, QString::fromUtf8(s));
        // One block fills the table inside the engine, with no round trip per row. Row 10, for
        // example, is a 'Boleto' of 103 (100 + 10 mod 7) due ten days ago, on account 4, with
        // boleto number 1; row 11 is 'Dinheiro' with no boleto row.
        d.executeImmediate(QStringLiteral(
                               "execute block as declare n integer = %1; declare i integer = 1; begin"
                               " while (i <= n) do begin"
                               "  insert into contasrec (idcontarec, nomeconta, situacao, datacad, datavencto, valor, idcliente, cliente, especie,"
                               "   empresa, idcrediario, blt_conta, ndoc, idplanoconta, grupo)"
                               "  values (:i, 'PEDIDO', 'a Receber', current_date - 40, current_date - mod(:i, 30), 100 + mod(:i, 7), '0001', 'CLIENTE',"
                               "   iif(mod(:i, 10) = 0, 'Boleto', 'Dinheiro'), 1, 0, iif(mod(:i, 10) = 0, 4, null), :i, 12, '1.01 - Vendas');"
                               "  if (mod(i, 10) = 0) then insert into contasrec_boletos (idboleto, idcontarec, idconta, nossonumero, situacao2)"
                               "   values (:i, :i, 4, :i / 10, 'Novo');"
                               "  i = i + 1; end end")
                               .arg(kContas));
        // The rows above carry explicit ids, which do not advance the generator; moved far past
        // 1,000,000, it cannot hand out an id already taken.
        db::execute(d, QStringLiteral("alter sequence gen_contasrec_id restart with 100000000"));
        // The benchmarks attach on their own and see only committed rows.
        d.transaction().commit();
        d.disconnect();
        return arquivo;
    }();
    return p;
}

const QDate kHoje = QDate::currentDate();
const baixas::Sessao kSessao{1, QStringLiteral("ADMIN"), *money::Decimal::le(QStringLiteral("0,33")), money::Decimal(2)};
// Shared by both benchmarks, so neither meets a row the other has settled.
int proxima = 1; // the next open receivable; each iteration settles new ones
} // namespace

// One receivable, 80 % received with the balance posted: the lock, the settlement, the boleto,
// the balance instalment, the movement, the commit.
static void BM_BaixaUmaConta(benchmark::State& state)
{
    db::ConnectParams cp;
    cp.path = banco();
    db::Database d;
    d.connect(cp);
    for (auto _ : state) {
        baixas::BaixaSimples b;
        b.abre(*baixas::le_conta(d, baixas::Lado::Receber, proxima++), kSessao, kHoje);
        // Multiplied before dividing: with integer centavos 10103 gives 8082, where dividing first
        // would give 8080. It is set before the balance is refreshed, so that a part payment is
        // what gets settled.
        b.recebido = money::Centavos(b.devido.valor() * 8 / 10);
        b.atualiza_saldo();
        b.idconta = 4;
        baixas::confirma_baixa(d, b, kHoje.addDays(30), QDateTime::currentDateTime());
    }
}
// The count is fixed because a settled receivable cannot be reused: one run takes 300 rows, thirty
// of them boletos.
BENCHMARK(BM_BaixaUmaConta)->Iterations(300)->Unit(benchmark::kMillisecond);

// A hundred ticked receivables with a typed total: read for the dialog, spread, settled.
static void BM_BaixaCemContas(benchmark::State& state)
{
    db::ConnectParams cp;
    cp.path = banco();
    db::Database d;
    d.connect(cp);
    for (auto _ : state) {
        std::vector<int> ids;
        // Any hundred consecutive ids hold exactly ten boletos, so each batch has the same mix.
        for (int i = 0; i < 100; ++i)
            ids.push_back(proxima++);
        baixas::BaixaMultipla b;
        b.abre(baixas::Lado::Receber, baixas::linhas_multi(d, baixas::Lado::Receber, ids), kSessao, kHoje);
        b.digita_percentual(*money::Decimal::le(QStringLiteral("-3,5")));
        b.idconta = 4;
        baixas::confirma_baixa_multipla(d, b, kSessao, QDateTime::currentDateTime());
    }
}
// Thirty rounds use 3,000 rows; after the 300 above that reaches id 3300, far below kContas.
BENCHMARK(BM_BaixaCemContas)->Iterations(30)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Builds the database up front, before any benchmark starts.
    banco();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
