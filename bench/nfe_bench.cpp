// Draft fiscal documents from service orders as an issuer's drafts grow to 200,000: the number the
// confirmation shows, one emission of an NF-e per order over 10 new orders of 20 lines each (notes,
// lines, instalments, write-back, status, history and receivables, one unit of work committed),
// and the same ten emitted again and again on one session beside an idle one.
#include "apps/common/NovoBanco.h"
#include "bench/comum_bench.h"
#include "platform/db/Query.h"
#include "service_orders/fiscal/numeracao_fiscal.h"
#include "service_orders/nfe/emissao_nfe.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <benchmark/benchmark.h>
#include <numeric>

namespace {

constexpr int kEmitente = 7;
constexpr int kOrdens = 10;

// `n` drafts of the issuer (a tenth of them NFC-e, a few of third parties), their lines, and ten
// orders of one client with 15 parts and 5 services each.
QString banco(int n)
{
    return bench::banco_mantido(
        QStringLiteral("nfe"), n, {QStringLiteral("NOTAFISCAL"), QStringLiteral("NFPROD"), QStringLiteral("ORDEMSERVICO")}, "nfe 1",
        [n](db::Database& d) {
            for (const char* s : {
                     "insert into nfemitente (idnfemitente, empresa, razao, uf, regimetribut, credicms, nfsecalciss, nfsealiq)"
                     " values (7, 1, 'OFICINA', 'SP', '1 - Simples Nacional', 2.5, '2', 5)",
                     "insert into clientes (idcliente, empresa, cod, razao, tipo, pjur_tipoempresa, uf)"
                     " values (1, 1, '000001', 'CLIENTE', 'J', 'Lucro Presumido', 'SP')",
                     "insert into servicos (idservico, empresa, nservico, descricao, unidade, aliqiss, bciss) values (1, 1, 'S1', 'SERVIÇO', 'HR', 5, 100)",
                 })
                db::execute(d, QString::fromUtf8(s));
            d.executeImmediate(QStringLiteral(
                "execute block as declare i integer = 1; begin while (i <= 200) do begin"
                " insert into produtos (idproduto, empresa, nprod, descricao, ncmsh, unvenda, icms, bcicms, situacao)"
                " values (:i, 1, lpad(:i, 6, '0'), 'PRODUTO ' || :i, '84821010', 'UN', 18, 100, 'Ativo'); i = i + 1; end end"));
            for (int o = 1; o <= kOrdens; ++o) {
                db::execute(d, QStringLiteral("insert into ordemservico (idordem, empresa, nordem, idcliente, nomecliente, vlpecas,"
                                              " vlservicos, reparo, situacao) values (:o, 1, :n, '000001', 'CLIENTE',"
                                              " 150, 250, 'Reparo', 'Aberta')"),
                            {{QStringLiteral("o"), o}, {QStringLiteral("n"), QString::number(o).rightJustified(6, u'0')}});
                d.executeImmediate(QStringLiteral(
                                       "execute block as declare i integer = 1; begin while (i <= 20) do begin"
                                       " if (i <= 15) then insert into osprod (idosprod, empresa, idordem, nprod, descricao, qtde, valor, valortotal)"
                                       "  values (%1 * 100 + :i, 1, %1, lpad(%1 * 10 + :i, 6, '0'), 'PRODUTO', 1, 10, 10);"
                                       " else insert into osserv (idosserv, empresa, idordem, nservico, descricao, qtde, valor, valortotal)"
                                       "  values (%1 * 100 + :i, 1, %1, 'S1', 'SERVIÇO', 1, 50, 50);"
                                       " i = i + 1; end end")
                                       .arg(o));
                for (int f = 1; f <= 2; ++f)
                    db::execute(d, QStringLiteral("insert into fatos (idfatos, empresa, idos, vencto, valor) values (:id, 1, :o, :v, 200)"),
                                {{QStringLiteral("id"), o * 10 + f}, {QStringLiteral("o"), o}, {QStringLiteral("v"), QDate(2026, 1, 5).addMonths(f)}});
            }
            d.transaction().commit();
            constexpr int kParte = 50000;
            for (int de = 1; de <= n; de += kParte) {
                d.executeImmediate(QStringLiteral(
                                       "execute block as declare i integer = %1; begin while (i <= %2) do begin"
                                       " insert into notafiscal (idnf, empresa, idnfemitente, modelo, numero, serie, terceiros, status,"
                                       "  dataemi, codcli, nomecli, totalnota, infocomplementares)"
                                       " values (:i, 1, 7, iif(mod(:i, 10) = 0, '65', '55'), lpad(:i, 6, '0'), 1,"
                                       "  iif(mod(:i, 1000) = 0, 1, null), 'Enviada', current_date - mod(:i, 700), '000001', 'CLIENTE', 100,"
                                       "  'Referente a Ordem de Serviço de nº ' || :i);"
                                       " insert into nfprod (idnfprod, idnf, empresa, nprod, descricao, qtde, valorprod, valortotal)"
                                       "  values (:i, :i, 1, '000001', 'PRODUTO', 1, 100, 100);"
                                       " i = i + 1; end end")
                                       .arg(de)
                                       .arg(std::min(n, de + kParte - 1)));
                d.transaction().commit();
            }
            for (const char* g : {"gen_notafiscal_id", "gen_nfprod_id"})
                d.executeImmediate(QStringLiteral("alter sequence %1 restart with 200000000").arg(QString::fromLatin1(g)));
            d.transaction().commit();
        });
}

struct Sessao
{
    db::Database d;
    explicit Sessao(int n)
    {
        db::ConnectParams cp;
        // a copy: the emissions must not grow the kept file
        cp.path = bench::arquivo_da_execucao(QStringLiteral("nfe_%1.fdb").arg(n));
        QFile::remove(cp.path);
        QFile::copy(banco(n), cp.path);
        QFile::setPermissions(cp.path, QFile::ReadOwner | QFile::WriteOwner);
        cp.cachePages = bench::cache_programa(); // the program's desktop default
        d.connect(cp);
    }
};

} // namespace

static void BM_NumeroDaConfirmacao(benchmark::State& state)
{
    Sessao s(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(fiscal::consulta_numero_nfe(s.d, kEmitente));
}
BENCHMARK(BM_NumeroDaConfirmacao)->Arg(200000)->Unit(benchmark::kMillisecond);

namespace {

// The emission of ten orders as the screen asks for it.
osnfe::Emissao emissao(db::Database& d, const std::vector<int>& ids)
{
    osnfe::Emissao e;
    e.origem = osnfe::abertura(d, ids);
    e.empresa = 1;
    e.idEmitente = kEmitente;
    e.natureza = QStringLiteral("Prestação de serviço");
    e.cfop = QStringLiteral("5933");
    e.formaPagto = QStringLiteral("2 - Pagamento à prazo");
    e.metodo = osnfe::Metodo::NfeIndividual;
    e.itens = osnfe::Itens::ProdutosEServicos;
    e.preencheNota = e.mudaSituacao = e.geraReceber = true;
    e.situacao = QStringLiteral("Faturada");
    e.vencimento = QDate::currentDate().addDays(30);
    e.sessao = {1, QStringLiteral("ADMIN"), QDateTime::currentDateTime()};
    return e;
}

// Ten new open orders copied from the kept ten (their lines and plan alike), ids from `primeira`.
std::vector<int> novas_ordens(db::Database& d, int primeira)
{
    std::vector<int> ids;
    for (int o = 1; o <= kOrdens; ++o) {
        const int n = primeira + o - 1;
        const QVariantHash p{{QStringLiteral("n"), n}, {QStringLiteral("o"), o}};
        const QVariantHash cab{{QStringLiteral("n"), n}, {QStringLiteral("o"), o},
                               {QStringLiteral("nr"), QString::number(n).rightJustified(6, u'0')}};
        db::execute(d, QStringLiteral("insert into ordemservico (idordem, empresa, nordem, idcliente, nomecliente, vlpecas, vlservicos,"
                                      " reparo, situacao) select :n, empresa, :nr, idcliente, nomecliente, vlpecas,"
                                      " vlservicos, reparo, 'Aberta' from ordemservico where idordem = :o"),
                    cab);
        db::execute(d, QStringLiteral("insert into osprod (idosprod, empresa, idordem, nprod, descricao, qtde, valor, valortotal)"
                                      " select cast(:n as integer) * 100 + mod(idosprod, 100), empresa, :n, nprod, descricao, qtde, valor, valortotal"
                                      " from osprod where idordem = :o"),
                    p);
        db::execute(d, QStringLiteral("insert into osserv (idosserv, empresa, idordem, nservico, descricao, qtde, valor, valortotal)"
                                      " select cast(:n as integer) * 100 + mod(idosserv, 100), empresa, :n, nservico, descricao, qtde, valor, valortotal"
                                      " from osserv where idordem = :o"),
                    p);
        db::execute(d, QStringLiteral("insert into fatos (idfatos, empresa, idos, vencto, valor)"
                                      " select cast(:n as integer) * 10 + mod(idfatos, 10), empresa, :n, vencto, valor from fatos where idos = :o"),
                    p);
        ids.push_back(n);
    }
    d.transaction().commitRetaining();
    return ids;
}

} // namespace

// An emission of ten orders never emitted before, as the day brings them.
static void BM_NFePorOrdem10Ordens20Linhas(benchmark::State& state)
{
    Sessao s(int(state.range(0)));
    int primeira = 1000;
    for (auto _ : state) {
        state.PauseTiming();
        const osnfe::Emissao e = emissao(s.d, novas_ordens(s.d, primeira));
        primeira += kOrdens;
        state.ResumeTiming();
        benchmark::DoNotOptimize(osnfe::emite(s.d, e));
    }
}
BENCHMARK(BM_NFePorOrdem10Ordens20Linhas)->Arg(200000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same ten orders emitted 150 times on one session, beside a second session left open and
// idle (a terminal at rest keeps the engine from cleaning what the emissions leave): the last ten
// emissions take no longer than 1.5 times the first ten (the first ten's and last ten's means are
// reported).
static void BM_MesmasOrdens150VezesAoLadoDeOutraSessao(benchmark::State& state)
{
    Sessao s(int(state.range(0)));
    db::Database outra;
    {
        db::ConnectParams cp;
        cp.path = bench::arquivo_da_execucao(QStringLiteral("nfe_%1.fdb").arg(state.range(0)));
        outra.connect(cp);
        db::scalar(outra, QStringLiteral("select count(*) from ordemservico")); // its transaction stays open
    }
    std::vector<int> ids;
    for (int o = 1; o <= kOrdens; ++o)
        ids.push_back(o);
    const osnfe::Emissao e = emissao(s.d, ids);
    constexpr int kVezes = 150;
    for (auto _ : state) {
        std::vector<double> ms;
        for (int i = 0; i < kVezes; ++i) {
            QElapsedTimer t;
            t.start();
            benchmark::DoNotOptimize(osnfe::emite(s.d, e));
            ms.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        const double primeiras = std::accumulate(ms.begin(), ms.begin() + 10, 0.0) / 10;
        const double ultimas = std::accumulate(ms.end() - 10, ms.end(), 0.0) / 10;
        state.counters["primeiras10_ms"] = primeiras;
        state.counters["ultimas10_ms"] = ultimas;
        state.counters["razao"] = ultimas / primeiras;
        if (ultimas > 1.5 * primeiras)
            state.SkipWithError("as últimas 10 emissões passam de 1,5 vez as 10 primeiras");
    }
}
BENCHMARK(BM_MesmasOrdens150VezesAoLadoDeOutraSessao)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    registra_scripts_do_banco(); // the kept file gets the start-up upkeep (the numbering index) as a shop's does
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
