// Quotes at 100,000 quotes, 1,000,000 quote lines and 100,000 products: opening a quote of 50
// lines, saving a new one of 50 lines in one unit of work, the list's status and period search with
// its sums per status, and the search by the ending of the number.
#include "apps/common/NovoBanco.h"
#include "bench/comum_bench.h"
#include "platform/db/Consulta.h"
#include "platform/db/Query.h"
#include "quotes/orcamentos/orcamentos.h"

#include <QCoreApplication>
#include <QFile>
#include <benchmark/benchmark.h>

namespace {

constexpr int kProdutos = 100000;
constexpr int kOrcamentos = 100000;
constexpr int kLinhas = 10; // 1,000,000 quote lines
constexpr int kGrande = kOrcamentos + 1; // the quote of 50 lines

// Quotes of 10 lines and one service line each, over two years, spread over the four statuses;
// and one quote of 50 lines.
QString banco()
{
    return bench::banco_mantido(
        QStringLiteral("orcamentos"), kOrcamentos * kLinhas,
        {QStringLiteral("PRODUTOS"), QStringLiteral("ORCAMENTO"), QStringLiteral("IORCAMENTO"), QStringLiteral("IORCAMENTO2")},
        "orcamentos 1", [](db::Database& d) {
            d.executeImmediate(QStringLiteral(
                "execute block as declare i integer = 1; begin while (i <= %1) do begin"
                " insert into produtos (idproduto, empresa, nprod, codbarras, descricao, precovenda, precovenda2, precovenda3,"
                " precocusto, ipi, ncmsh, situacao) values (:i, 1, lpad(:i, 6, '0'), '789' || lpad(:i, 10, '0'), 'PRODUTO ' || :i,"
                " 10 + mod(:i, 90), 9 + mod(:i, 90), 8 + mod(:i, 90), 5, 10, '8544', 'Ativo'); i = i + 1; end end")
                                   .arg(kProdutos));
            d.transaction().commit();
            constexpr int kParte = 5000;
            for (int de = 1; de <= kOrcamentos; de += kParte) {
                d.executeImmediate(QStringLiteral(
                                       "execute block as declare m integer = %1; declare c varchar(20); declare l integer; begin"
                                       " while (m <= %2) do begin"
                                       "  c = lpad(m, 6, '0');"
                                       "  insert into orcamento (idorcamento, empresa, norcamento, data, nomecli, idcliente, status,"
                                       "   tabelapreco, valorprod, valorserv, valortotal, valortotal2, valortotal3)"
                                       "  values (:m, 1, :c, dateadd(-mod(:m, 730) day to current_date), 'CLIENTE ' || :m,"
                                       "   lpad(mod(:m, 5000), 6, '0'), decode(mod(:m, 4), 0, 'Aguard. Aprovação', 1, 'Aprovado',"
                                       "   2, 'Aprovado/Concluído', 'Não Aprovado'), 'Varejo', 100, 50, 150, 150, 150);"
                                       "  l = 0;"
                                       "  while (l < %3) do begin"
                                       "   insert into iorcamento (idiorcamento, empresa, norcamento, nprod, descricao, qtde, valorprod,"
                                       "    valortotal) values (:m * %3 + :l, 1, :c, lpad(mod(:m * 7 + :l * 13, %4) + 1, 6, '0'),"
                                       "    'PRODUTO', 1, 10, 10);"
                                       "   l = l + 1; end"
                                       "  insert into iorcamento2 (idiorcamento2, empresa, norcamento, nserv, descricao, qtde, valorserv,"
                                       "   valortotal) values (:m, 1, :c, '0001', 'SERVICO', 1, 50, 50);"
                                       "  m = m + 1; end end")
                                       .arg(de)
                                       .arg(std::min(kOrcamentos, de + kParte - 1))
                                       .arg(kLinhas)
                                       .arg(kProdutos));
                d.transaction().commit();
            }
            d.executeImmediate(QStringLiteral(
                                   "execute block as declare l integer = 0; begin"
                                   " insert into orcamento (idorcamento, empresa, norcamento, data, nomecli, status, tabelapreco,"
                                   "  valorprod, valortotal, valortotal2, valortotal3) values (%1, 1, '%1', current_date, 'GRANDE',"
                                   "  'Aguard. Aprovação', 'Varejo', 500, 500, 500, 500);"
                                   " while (l < 50) do begin"
                                   "  insert into iorcamento (idiorcamento, empresa, norcamento, nprod, descricao, qtde, valorprod, valortotal)"
                                   "  values (%2 + :l, 1, '%1', lpad(:l * 37 + 1, 6, '0'), 'PRODUTO', 1, 10, 10);"
                                   "  l = l + 1; end"
                                   " end")
                                   .arg(kGrande)
                                   .arg(kOrcamentos * kLinhas + 1000));
            for (const char* g : {"gen_orcamento_id", "gen_iorcamento_id", "gen_iorcamento2_id", "gen_produtos_id"})
                d.executeImmediate(QStringLiteral("alter sequence %1 restart with 200000000").arg(QString::fromLatin1(g)));
            d.transaction().commit();
        });
}

struct Sessao
{
    db::Database d;
    Sessao()
    {
        // the saves write: each run works on its own copy, so the kept file stays the size it was made
        db::ConnectParams cp;
        cp.path = bench::arquivo_da_execucao(QStringLiteral("orcamentos.fdb"));
        QFile::copy(banco(), cp.path);
        d.connect(cp);
    }
};
bench::Sessoes<Sessao> sessoes;
Sessao& sessao() { return sessoes.de(1, [](Sessao&) {}); }

} // namespace

// "Alterar" on a quote of 50 lines: header and both kinds of lines.
static void BM_AbreOrcamento50Linhas(benchmark::State& state)
{
    db::Database& d = sessao().d;
    for (auto _ : state) {
        orcamentos::Orcamento o;
        if (!orcamentos::carrega(d, kGrande, o) || o.produtos.size() != 50)
            std::abort();
        benchmark::DoNotOptimize(o);
    }
}
BENCHMARK(BM_AbreOrcamento50Linhas)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// "Gravar" of a new quote of 50 lines: number, header and lines in one unit of work, committed.
static void BM_GravaOrcamento50Linhas(benchmark::State& state)
{
    db::Database& d = sessao().d;
    bench::Sorteio s(11);
    for (auto _ : state) {
        state.PauseTiming();
        orcamentos::Orcamento o = orcamentos::novo_orcamento(1, QDate::currentDate(), {});
        o.cab[QStringLiteral("NOMECLI")] = QStringLiteral("CLIENTE");
        for (int i = 0; i < 50; ++i) {
            documentos::Linha l;
            l.codigo = QStringLiteral("%1").arg(int(s(kProdutos)) + 1, 6, 10, QChar(u'0'));
            l.descricao = QStringLiteral("PRODUTO");
            l.qtde = 1;
            l.valor = 10;
            documentos::calcula(l);
            o.produtos.push_back(l);
        }
        state.ResumeTiming();
        orcamentos::grava(d, 1, o, false);
    }
}
BENCHMARK(BM_GravaOrcamento50Linhas)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// "Pesquisar" with a status and ten days: the rows (under the size guard of 500) and the sums per status.
static void BM_PesquisaStatusPeriodo(benchmark::State& state)
{
    db::Database& d = sessao().d;
    orcamentos::Filtro f;
    f.status = orcamentos::aprovado();
    f.fim = QDate::currentDate().addDays(-100);
    f.inicio = f.fim.addDays(-9); // about 340 approved quotes, within the guard
    for (auto _ : state) {
        const db::Consulta c = orcamentos::consulta(1, f);
        const auto linhas = db::le_guardado(d, c, orcamentos::ordem(QStringLiteral("NORCAMENTO"), false), 500);
        const auto somas = orcamentos::somas_por_status(d, c);
        if (!linhas || linhas->empty() || somas[1].zero())
            std::abort();
        benchmark::DoNotOptimize(somas);
    }
}
BENCHMARK(BM_PesquisaStatusPeriodo)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// "por Número" with the last digits of a number.
static void BM_PesquisaFinalDoNumero(benchmark::State& state)
{
    db::Database& d = sessao().d;
    orcamentos::Filtro f;
    f.status.clear();
    bench::Sorteio s(3);
    for (auto _ : state) {
        f.numero = QStringLiteral("%1").arg(int(s(9000)) + 1000); // four digits: about ten quotes end so
        const auto linhas = db::le_guardado(d, orcamentos::consulta(1, f), orcamentos::ordem(QStringLiteral("NORCAMENTO"), false), 500);
        if (!linhas || linhas->empty())
            std::abort();
        benchmark::DoNotOptimize(linhas);
    }
}
BENCHMARK(BM_PesquisaFinalDoNumero)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    registra_scripts_do_banco(); // the kept file gets the start-up upkeep (its indexes) as a shop's does
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    sessoes.fecha();
    return 0;
}
