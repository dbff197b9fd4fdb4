// A bank return of 10,000 liquidations, committed, and a remittance of 1,000 boletos with
// 1,000,000 receivables in the database, one in ten a boleto of the account.
#include "apps/common/NovoBanco.h"
#include "bench/comum_bench.h"
#include "finance/boletos/boletos.h"
#include "finance/contasrec/contasrec.h"
#include "platform/db/Query.h"
#include "platform/db/Unidade.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <benchmark/benchmark.h>
#include <memory>
#include <algorithm>

namespace {
const int kReceber = 1000000;
const int kLinhasRetorno = 10000;

// The filled database, kept between runs; the benchmarks write to this run's own copy.
QString banco_mantido()
{
    return bench::banco_mantido(
        QStringLiteral("boletos"), kReceber,
        {QStringLiteral("CONTASREC"), QStringLiteral("CONTASREC_BOLETOS"), QStringLiteral("CONTAS"), QStringLiteral("GRUPOFIN"),
         QStringLiteral("ICONTAS"), QStringLiteral("CONTASPAG")},
        "boletos 2", [](db::Database& d) {
            // the payer of every receivable, with the CNPJ/CPF and postcode a registration needs
            db::execute(d, QStringLiteral("insert into clientes (idcliente, empresa, cod, razao, cnpjcpf, endereco, numero, bairro, cidade,"
                                          " uf, cep) values (1, 1, 'C1', 'CLIENTE', '111.444.777-35', 'RUA XV DE NOVEMBRO', '100',"
                                          " 'CENTRO', 'PELOTAS', 'RS', '96010-000')"));
            db::execute(d, QStringLiteral("insert into contas (idconta, nome, tipo, empresa, numerobanco, agencia, numero, numerodig,"
                                          " codcedente, carteira, nomefavorecido, cpfcnpj, cnab, tarifabancaria)"
                                          " values (4, 'BRADESCO', 'C. Corrente com Boleto', 1, '237', '1234', '1234567', '1',"
                                          " '4567890', '09', 'FIRMA', '12345678000195', '400', 0)"));
            db::execute(d, QStringLiteral("insert into grupofin (idgrupo, tipo, empresa, descricao, tipo2, conta)"
                                          " values (1, 'ES', 1, 'Boleto', 'Boleto (a Prazo)', 4)"));
            db::execute(d, QStringLiteral("insert into grupofin (idgrupo, tipo, empresa, descricao, tipo2, conta)"
                                          " values (2, 'ES', 1, 'Dinheiro', 'Dinheiro (a Vista)', 4)"));
            // the row count is the benchmark's own constant
            d.executeImmediate(QStringLiteral(
                                   "execute block as declare n integer = %1; declare i integer = 1; begin"
                                   " while (i <= n) do begin"
                                   "  insert into contasrec (idcontarec, nomeconta, situacao, datacad, datavencto, valor, cliente, idcliente,"
                                   "   especie, empresa, idcrediario, blt_conta, ndoc)"
                                   "  values (:i, 'VENDA', 'a Receber', current_date, current_date + mod(:i, 365), 100, 'CLIENTE', 'C1',"
                                   "   iif(mod(:i, 10) = 0, 'Boleto', 'Dinheiro'), 1, 0, iif(mod(:i, 10) = 0, 4, null), :i);"
                                   "  if (mod(i, 10) = 0) then insert into contasrec_boletos (idboleto, idcontarec, idconta, nossonumero,"
                                   "   nossonumcompleto, situacao2) values (:i, :i, 4, :i / 10, '09' || lpad(:i / 10, 11, '0'), 'Novo');"
                                   "  i = i + 1; end end")
                                   .arg(kReceber));
        });
}

std::unique_ptr<db::Database> aberto;

// This run's copy, its remittance folder this run's own.
db::Database& banco()
{
    if (!aberto) {
        aberto = std::make_unique<db::Database>();
        db::Database& d = *aberto;
        db::ConnectParams cp;
        cp.path = bench::copia_da_execucao(banco_mantido(), QStringLiteral("boletos.fdb"));
        cp.cachePages = bench::cache_programa(); // the program's desktop default
        d.connect(cp);
        const QString remessas = bench::arquivo_da_execucao(QStringLiteral("remessas"));
        QDir().mkpath(remessas);
        db::execute(d, QStringLiteral("update contas set dirremessa = :d where idconta = 4"), {{QStringLiteral("d"), remessas}});
        d.transaction().commit();
    }
    return *aberto;
}

// Bradesco CNAB 400, one liquidation per boleto number de + 1 .. de + n.
QByteArray retorno(int de, int n)
{
    auto linha = [] { return QByteArray(400, ' '); };
    auto poe = [](QByteArray& l, int pos, const QByteArray& v) { l.replace(pos - 1, v.size(), v); };
    QByteArray h = linha();
    poe(h, 1, "02RETORNO01COBRANCA");
    poe(h, 27, QByteArray("4567890").rightJustified(20, '0'));
    poe(h, 77, "237BRADESCO");
    QByteArray r = h + "\r\n";
    for (int i = de + 1; i <= de + n; ++i) {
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

// The whole return as the screen runs it: the file read, its boletos found, settled and
// committed. Each round settles 10,000 boletos still open: the next ones of the 100,000.
static void BM_Retorno10000Linhas(benchmark::State& state)
{
    db::Database& d = banco();
    const boletos::ContaBoleto conta = boletos::le_conta(d, 4);
    int de = 0;
    // A running program's page cache is memory it has used before; this process's is not, and on
    // this kind of virtual machine each first touch of it cost a page fault of ~40 us, 0.6 s of a
    // round spent on no work of the return. It is filled once with receivables no round settles:
    // the rounds' own rows still come from the file.
    db::scalar(d, QStringLiteral("select count(*) from contasrec where idcontarec > 600000"));
    d.transaction().commit();
    // each phase's wall time, shown beside the whole: where a slower return spends it
    double ler = 0, localizar = 0, liquidar = 0, gravar = 0;
    QElapsedTimer t;
    const auto marca = [&t](double& fase) { fase += double(t.nsecsElapsed()) / 1e6; t.start(); };
    for (auto _ : state) {
        state.PauseTiming();
        const QByteArray arquivo = retorno(de, kLinhasRetorno);
        de += kLinhasRetorno;
        state.ResumeTiming();
        t.start();
        const boletos::LeituraRetorno l = boletos::le_retorno(conta, arquivo);
        marca(ler);
        const boletos::Localizacao loc = boletos::localiza_boletos(d, conta, l.liquidacoes);
        marca(localizar);
        // the screen's call is the outermost unit and commits at its end; here an enclosing one
        // commits the same rows a moment later, so the commit is timed apart
        db::Unidade u(d);
        const int n = boletos::liquida_retorno(d, conta, loc.boletos, QDate(2026, 3, 10), money::Centavos(0), {1, QStringLiteral("ADMIN")});
        marca(liquidar);
        u.conclui();
        marca(gravar);
        if (n != kLinhasRetorno)
            state.SkipWithError("nem todos liquidados");
    }
    state.SetItemsProcessed(state.iterations() * kLinhasRetorno);
    const auto media = [&state](double v) { return benchmark::Counter(v / double(state.iterations())); };
    state.counters["ler_ms"] = media(ler);
    state.counters["localizar_ms"] = media(localizar);
    state.counters["liquidar_ms"] = media(liquidar);
    state.counters["gravar_ms"] = media(gravar);
}
BENCHMARK(BM_Retorno10000Linhas)->Unit(benchmark::kMillisecond)->Iterations(3);

static void BM_Remessa1000Boletos(benchmark::State& state)
{
    db::Database& d = banco();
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

// The same account's boletos billed 300 times on one session, each billing one unit of three
// boleto instalments, beside a second session left open and idle (a terminal at rest keeps the
// engine from cleaning what the billings leave): the medians of the first and the last 30
// billings and their ratio, which stays near 1 while the account's row is written once a billing.
static void BM_MesmaConta300FaturamentosAoLadoDeOutraSessao(benchmark::State& state)
{
    db::ConnectParams cp;
    cp.path = bench::copia_banco_novo(QStringLiteral("boletos_conta.fdb"));
    cp.cachePages = bench::cache_programa();
    db::Database d;
    d.connect(cp);
    db::execute(d, QStringLiteral("insert into contas (idconta, nome, empresa, juros, multa, incluirtarifa, tarifabancaria)"
                                  " values (4, 'BANCO', 1, 0.33, 2, 1, 3.5)"));
    db::execute(d, QStringLiteral("insert into grupofin (idgrupo, tipo, empresa, descricao, tipo2, conta)"
                                  " values (901, 'ES', 1, 'Boleto Banco', 'Boleto (a Prazo)', 4)"));
    d.transaction().commit();
    db::Database outra;
    outra.connect(cp);
    db::scalar(outra, QStringLiteral("select count(*) from contas")); // its transaction stays open
    const SessaoFaturamento sessao{1, QStringLiteral("ADMIN"), QVariant(), QDate(2026, 12, 14)};
    std::vector<documentos::Parcela> plano;
    for (int i = 1; i <= 3; ++i)
        plano.push_back({QStringLiteral("%1/03").arg(i, 2, 10, QChar(u'0')), QStringLiteral("Boleto Banco"), QDate(2027, i, 10),
                         money::Centavos(10000)});
    constexpr int kVezes = 300;
    for (auto _ : state) {
        std::vector<double> ms;
        for (int i = 0; i < kVezes; ++i) {
            const DocumentoFaturado doc{OrigemFaturamento::Venda, QString::number(i + 1).rightJustified(6, u'0'), i + 1, QStringLiteral("C1"),
                                        QStringLiteral("CLIENTE"), 12, QStringLiteral("1.01 - Vendas"), QString(), money::Decimal(300), 1};
            QElapsedTimer t;
            t.start();
            db::emUnidade(d, [&] { gera_contas_receber(d, doc, plano, sessao); });
            ms.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        // medians: a pause of the machine in one billing does not move them
        const auto mediana = [](std::vector<double> v) {
            std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
            return v[v.size() / 2];
        };
        const double primeiras = mediana({ms.begin(), ms.begin() + 30});
        const double ultimas = mediana({ms.end() - 30, ms.end()});
        state.counters["primeiras30_ms"] = primeiras;
        state.counters["ultimas30_ms"] = ultimas;
        state.counters["razao"] = ultimas / primeiras;
    }
}
BENCHMARK(BM_MesmaConta300FaturamentosAoLadoDeOutraSessao)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    aberto.reset(); // closed before the statics go
    return 0;
}
