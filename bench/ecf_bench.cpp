// The front-of-store files: the sales import at 1,000,000 sales lines (a file of 1,000 coupons of
// 5 items each, with a payment, booked in one unit of work: sales, lines, stock exits, receivables,
// cash), and the products file written for 100,000 products.
#include "bench/comum_bench.h"
#include "fiscal/pafecf/importacao_ecf.h"
#include "fiscal/pafecf/pafecf.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>

namespace {

constexpr int kProdutos = 10000;
constexpr int kVendas = 100000;
constexpr int kLinhasPorVenda = 10; // 1,000,000 sales lines
constexpr int kCupons = 1000;
constexpr int kItens = 5;

QString banco()
{
    return bench::banco_mantido(
        QStringLiteral("ecf"), kVendas * kLinhasPorVenda,
        {QStringLiteral("PRODUTOS"), QStringLiteral("VENDAS"), QStringLiteral("IVENDAS"), QStringLiteral("PRODMOV"),
         QStringLiteral("IPRODMOV"), QStringLiteral("CONTASREC"), QStringLiteral("ICONTAS")},
        "ecf 1", [](db::Database& d) {
            d.executeImmediate(QStringLiteral(
                                   "execute block as declare i integer = 1; begin while (i <= %1) do begin"
                                   " insert into produtos (idproduto, empresa, nprod, descricao, precovenda, precocompra, precocusto,"
                                   " qtdedisp, controlaestoque, situacao) values (:i, 1, lpad(:i, 6, '0'), 'PRODUTO ' || :i,"
                                   " 10, 4, 5, 0, 'Sim', 'Ativo'); i = i + 1; end end")
                                   .arg(kProdutos));
            d.transaction().commit();
            constexpr int kParte = 5000;
            for (int de = 1; de <= kVendas; de += kParte) {
                d.executeImmediate(QStringLiteral(
                                       "execute block as declare m integer = %1; declare c varchar(20); declare l integer; begin"
                                       " while (m <= %2) do begin"
                                       "  c = lpad(m, 6, '0');"
                                       "  insert into vendas (idvenda, empresa, nvenda, datavenda, nomecli, idcliente, status,"
                                       "   totalprod, totalsub, totalvenda) values (:m, 1, :c, current_date, 'CLIENTE', '0001',"
                                       "   'Faturado', 100, 100, 100);"
                                       "  l = 0;"
                                       "  while (l < %3) do begin"
                                       "   insert into ivendas (idivenda, empresa, nvenda, nprod, descricao, qtde, valorprod, valortotal)"
                                       "   values (:m * %3 + :l, 1, :c, lpad(mod(:m * 7 + :l * 13, %4) + 1, 6, '0'), 'PRODUTO', 1, 10, 10);"
                                       "   l = l + 1; end"
                                       "  m = m + 1; end end")
                                       .arg(de)
                                       .arg(std::min(kVendas, de + kParte - 1))
                                       .arg(kLinhasPorVenda)
                                       .arg(kProdutos));
                d.transaction().commit();
            }
            for (const char* g : {"gen_vendas_id", "gen_ivendas_id"})
                d.executeImmediate(QStringLiteral("alter sequence %1 restart with 200000000").arg(QString::fromLatin1(g)));
            d.transaction().commit();
        });
}

constexpr int kProdutosExportados = 100000;

QString banco_produtos()
{
    return bench::banco_mantido(QStringLiteral("ecf-produtos"), kProdutosExportados, {QStringLiteral("PRODUTOS")}, "ecf-produtos 1",
                                [](db::Database& d) {
                                    d.executeImmediate(QStringLiteral(
                                        "execute block as declare i integer = 1; begin while (i <= %1) do begin"
                                        " insert into produtos (idproduto, empresa, nprod, codbarras, descricao, unvenda, precovenda,"
                                        " idst, icms, prodprop, grupocod, grupo, marca, situacao, ncmsh, qtdedisp)"
                                        " values (:i, 1, lpad(:i, 6, '0'), '789' || lpad(:i, 10, '0'), 'PRODUTO ' || :i, 'UN',"
                                        " 10 + mod(:i, 90) * 0.013, 'T', 18, 'Não', '01', 'GRUPO', 'MARCA', 'Ativo', '95066200',"
                                        " mod(:i, 500) - 20); i = i + 1; end end")
                                                           .arg(kProdutosExportados));
                                    d.transaction().commit();
                                });
}

QByteArray arquivo()
{
    QByteArray b;
    for (int c = 1; c <= kCupons; ++c) {
        QStringList doc(24);
        doc[0] = QStringLiteral("DOC");
        doc[1] = QStringLiteral("CX1");
        doc[4] = QString::number(c);
        doc[7] = QStringLiteral("20260310");
        doc[8] = QStringLiteral("1200");
        doc[11] = QStringLiteral("Venda");
        doc[17] = QStringLiteral("50.00");
        doc[18] = QStringLiteral("0");
        doc[23] = QStringLiteral("N");
        b += doc.join(u'|').toLatin1() + "\r\n";
        for (int i = 1; i <= kItens; ++i) {
            QStringList it(16);
            it[0] = QStringLiteral("DIT");
            it[5] = QString::number(i);
            it[7] = QStringLiteral("%1").arg((c * 31 + i * 7) % kProdutos + 1, 6, 10, QChar(u'0'));
            it[8] = QStringLiteral("1");
            it[9] = QStringLiteral("10.00");
            it[13] = QStringLiteral("N");
            b += it.join(u'|').toLatin1() + "\r\n";
        }
        b += "DPG||1||" + QByteArray::number(c) + "||DINHEIRO|DN|50.00\r\n";
    }
    return b;
}

} // namespace

static void BM_ImportaCupons(benchmark::State& state)
{
    db::Database d;
    db::ConnectParams cp;
    cp.path = banco();
    cp.cachePages = bench::cache_programa(); // the program's desktop default
    d.connect(cp);
    const QString pasta = bench::arquivo_da_execucao(QStringLiteral("ecf"));
    QDir().mkpath(pasta);
    const QByteArray conteudo = arquivo();
    const pafecf::ContextoEcf c{1, QStringLiteral("BENCH"), QStringLiteral("Varejo"), QString(), QVariant(), 1};
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString caminho = QStringLiteral("%1/cupons%2.djm").arg(pasta).arg(++n);
        QFile f(caminho);
        if (!f.open(QIODevice::WriteOnly) || f.write(conteudo) != conteudo.size())
            std::abort();
        f.close();
        state.ResumeTiming();
        QStringList log;
        pafecf::importa_arquivo_ecf(d, c, caminho, log);
        benchmark::DoNotOptimize(log);
    }
    state.counters["cupons"] = kCupons;
}
BENCHMARK(BM_ImportaCupons)->Iterations(3)->Unit(benchmark::kMillisecond);

// "Exportar Agora" with "Tabela de Produtos": read, laid out and written.
static void BM_ExportaProdutos(benchmark::State& state)
{
    db::Database d;
    db::ConnectParams cp;
    cp.path = banco_produtos();
    cp.cachePages = bench::cache_programa(); // the program's desktop default
    d.connect(cp);
    const QString pasta = bench::arquivo_da_execucao(QStringLiteral("paf"));
    QDir().mkpath(pasta);
    for (auto _ : state) {
        const pafecf::Resultado r = pafecf::exporta_produtos_ecf(d, {1, pafecf::Modo::Todos, {}, QDate(2026, 3, 10), pasta});
        if (!r.gravado || r.linhas.size() != kProdutosExportados + 1)
            std::abort();
    }
    state.counters["produtos"] = kProdutosExportados;
}
BENCHMARK(BM_ExportaProdutos)->Iterations(3)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
