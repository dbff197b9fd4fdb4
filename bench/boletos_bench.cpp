// A bank return of 10,000 liquidations and a remittance of 1,000 boletos with 1,000,000
// receivables in the database, one in ten a boleto of the account.
#include "apps/common/NovoBanco.h"
#include "bench/comum_bench.h"
#include "finance/boletos/boletos.h"
#include "platform/db/Query.h"
#include "platform/db/Unidade.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>

namespace {
const int kReceber = 1000000;

QString banco()
{
    const QString p = bench::arquivo_da_execucao(QStringLiteral("boletos.fdb"));
    if (QFile::exists(p))
        return p;
    db::ConnectParams cp;
    cp.path = p;
    cria_banco(cp);
    db::Database d;
    d.connect(cp);
    QDir().mkpath(bench::arquivo_da_execucao(QStringLiteral("remessas")));
    db::execute(d, QStringLiteral("insert into contas (idconta, nome, tipo, empresa, numerobanco, agencia, numero, numerodig, codcedente,"
                                  " carteira, nomefavorecido, cpfcnpj, cnab, dirremessa, tarifabancaria)"
                                  " values (4, 'BRADESCO', 'C. Corrente com Boleto', 1, '237', '1234', '1234567', '1', '4567890',"
                                  " '09', 'FIRMA', '12345678000195', '400', :d, 0)"),
                {{QStringLiteral("d"), bench::arquivo_da_execucao(QStringLiteral("remessas"))}});
    db::execute(d, QStringLiteral("insert into grupofin (idgrupo, tipo, empresa, descricao, tipo2, conta) values (1, 'ES', 1, 'Boleto', 'Boleto (a Prazo)', 4)"));
    db::execute(d, QStringLiteral("insert into grupofin (idgrupo, tipo, empresa, descricao, tipo2, conta) values (2, 'ES', 1, 'Dinheiro', 'Dinheiro (a Vista)', 4)"));
    // the row count is the benchmark's own constant
    d.executeImmediate(QStringLiteral(
                           "execute block as declare n integer = %1; declare i integer = 1; begin"
                           " while (i <= n) do begin"
                           "  insert into contasrec (idcontarec, nomeconta, situacao, datacad, datavencto, valor, cliente, idcliente, especie,"
                           "   empresa, idcrediario, blt_conta, ndoc)"
                           "  values (:i, 'VENDA', 'a Receber', current_date, current_date + mod(:i, 365), 100, 'CLIENTE', 'C1',"
                           "   iif(mod(:i, 10) = 0, 'Boleto', 'Dinheiro'), 1, 0, iif(mod(:i, 10) = 0, 4, null), :i);"
                           "  if (mod(i, 10) = 0) then insert into contasrec_boletos (idboleto, idcontarec, idconta, nossonumero,"
                           "   nossonumcompleto, situacao2) values (:i, :i, 4, :i / 10, '09' || lpad(:i / 10, 11, '0'), 'Novo');"
                           "  i = i + 1; end end")
                           .arg(kReceber));
    d.transaction().commit();
    d.disconnect();
    return p;
}

// Bradesco CNAB 400, one liquidation per boleto number 1..n.
QByteArray retorno(int n)
{
    auto linha = [] { return QByteArray(400, ' '); };
    auto poe = [](QByteArray& l, int pos, const QByteArray& v) { l.replace(pos - 1, v.size(), v); };
    QByteArray h = linha();
    poe(h, 1, "02RETORNO01COBRANCA");
    poe(h, 27, QByteArray("4567890").rightJustified(20, '0'));
    poe(h, 77, "237BRADESCO");
    QByteArray r = h + "\r\n";
    for (int i = 1; i <= n; ++i) {
        QByteArray d = linha();
        poe(d, 1, "1");
        poe(d, 21, "00090123412345671");
        poe(d, 71, QByteArray::number(i).rightJustified(11, '0') + "0");
        poe(d, 109, "06090326");
        poe(d, 254, "0000000010000");
        r += d + "\r\n";
    }
    QByteArray t = linha();
    poe(t, 1, "9");
    return r + t + "\r\n";
}
} // namespace

// Read, match and settle; the settlement is rolled back so every round finds the same open boletos.
static void BM_Retorno10000Linhas(benchmark::State& state)
{
    db::ConnectParams cp;
    cp.path = banco();
    cp.cachePages = 16384; // the program's desktop default
    db::Database d;
    d.connect(cp);
    const QByteArray arquivo = retorno(10000);
    const boletos::ContaBoleto conta = boletos::le_conta(d, 4);
    for (auto _ : state) {
        db::Unidade externa(d);
        const boletos::LeituraRetorno l = boletos::le_retorno(conta, arquivo);
        const boletos::Localizacao loc = boletos::localiza_boletos(d, conta, l.liquidacoes);
        const int n = boletos::liquida_retorno(d, conta, loc.boletos, QDate(2026, 3, 10), money::Centavos(0), {1, QStringLiteral("ADMIN")});
        if (n != 10000)
            state.SkipWithError("nem todos liquidados");
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_Retorno10000Linhas)->Unit(benchmark::kMillisecond)->Iterations(3);

static void BM_Remessa1000Boletos(benchmark::State& state)
{
    db::ConnectParams cp;
    cp.path = banco();
    cp.cachePages = 16384;
    db::Database d;
    d.connect(cp);
    std::vector<int> ids;
    for (int i = 1; i <= 1000; ++i)
        ids.push_back(500000 + i * 10);
    QDateTime agora(QDate(2026, 3, 7), QTime(9, 0));
    for (auto _ : state) {
        const QString f = boletos::gera_remessa(d, 4, ids, boleto::Movimento::Registro, agora);
        state.PauseTiming();
        QFile::remove(f);
        agora = agora.addDays(1);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Remessa1000Boletos)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
