// The workbook import: 10,000 product rows read from an .xlsx into the grid's texts and imported
// under "Cadastra Novos e Atualiza já cadastrados" over 100,000 products of the company, half of
// the rows updating a product found by its reference, half adding one.
#include "bench/comum_bench.h"
#include "fiscal/importacao/importacao_tabelas.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Unidade.h"
#include "platform/spreadsheet/Leitura.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <benchmark/benchmark.h>

namespace {

// At least ten times kLinhas, because the workbook's last row asks for 'REF' followed by 10 *
// 10,000 = 100,000, the last seeded reference. Product numbers are padded to six digits, so more
// than 999,999 products would no longer get distinct ones.
constexpr int kProdutos = 100000;
constexpr int kLinhas = 10000;

QString banco()
{
    return bench::banco_mantido(QStringLiteral("planilha"), kProdutos, {QStringLiteral("PRODUTOS")}, "planilha 1",
                                [](db::Database& d) {
                                    // Ids and references run together from 1, so REF20 is product
                                    // 20, and the workbook's even rows rely on that spelling.
                                    d.executeImmediate(QStringLiteral(
                                        "execute block as declare i integer = 1; begin while (i <= %1) do begin"
                                        " insert into produtos (idproduto, empresa, nprod, reforigi, descricao, precovenda, precocompra,"
                                        " precocusto, plucro, qtdedisp, controlaestoque, situacao) values (:i, 1, lpad(:i, 6, '0'),"
                                        " 'REF' || :i, 'PRODUTO ' || :i, 10, 4, 5, 100, 0, 'Sim', 'Ativo'); i = i + 1; end end")
                                                           .arg(kProdutos));
                                    // Puts the generator far above the seeded ids 1 to 100,000,
                                    // which were given by hand, so that ids drawn from it cannot
                                    // meet them.
                                    d.executeImmediate(QStringLiteral("alter sequence gen_produtos_id restart with 200000000"));
                                    d.transaction().commit();
                                });
}

QString planilha()
{
    // Row i = 2 asks for REF20, which is seeded, and row 3 for NOVA3, which is not; over 10,000
    // rows that makes 5,000 of each. The column order here is what the benchmark's mapa counts on.
    const QString arquivo = bench::arquivo_da_execucao(QStringLiteral("produtos.xlsx"));
    // every second row names a product the company has (REF2, REF4, ...), the others new ones
    const QString script = QStringLiteral(
        "import sys, openpyxl\n"
        "wb = openpyxl.Workbook()\n"
        "ws = wb.active\n"
        "ws.append(['Referência', 'Descrição', 'Custo', 'Compra', 'Marca'])\n"
        "for i in range(1, %1 + 1):\n"
        "    ref = 'REF%d' % (i * 10) if i % 2 == 0 else 'NOVA%d' % i\n"
        "    ws.append([ref, 'Produto da planilha %d' % i, 7.25 + i / 100, 3.5, 'MARCA %d' % (i % 50)])\n"
        "wb.save(sys.argv[1])\n")
                               .arg(kLinhas);
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, arquivo});
    // A python3 that cannot start, runs past five minutes or ends with an error, as when openpyxl
    // is not installed, stops the program here, before anything is measured.
    if (!p.waitForFinished(300000) || p.exitCode() != 0)
        std::abort();
    return arquivo;
}

static void BM_ImportaPlanilhaProdutos(benchmark::State& state)
{
    db::Database d;
    db::ConnectParams cp;
    cp.path = banco();
    cp.cachePages = bench::cache_programa(); // the program's desktop default
    d.connect(cp);
    const QString arquivo = planilha();
    // Numbers count the sheet's columns from 1, in the order the script writes its header.
    const importacao::Mapa mapa = {{QStringLiteral("PROD_REFORIGI"), 1}, {QStringLiteral("PROD_DESCRICAO"), 2},
                                   {QStringLiteral("PROD_PRECOCUSTO"), 3}, {QStringLiteral("PROD_PRECOCOMPRA"), 4},
                                   {QStringLiteral("PROD_MARCA"), 5}};
    importacao::Contexto c;
    c.empresa = 1;
    c.hoje = QDate(2026, 12, 15);
    c.politica = importacao::Politica::CadastraEAtualiza;
    for (auto _ : state) {
        // the run's own unit around the import's: nothing stays, so every run starts alike
        db::Unidade fora(d);
        auto lido = sheet::lePlanilha(arquivo);
        const auto* p = std::get_if<sheet::Planilha>(&lido);
        // One more than kLinhas for the header: 10,001 rows. The header goes on to importa with
        // the rest, and yet the count expected back is 10,000.
        if (!p || p->linhas.size() != kLinhas + 1)
            std::abort();
        std::vector<QStringList> linhas;
        linhas.reserve(p->linhas.size());
        for (const QVariantList& l : p->linhas) {
            QStringList t;
            for (const QVariant& v : l)
                t << sheet::textoCelula(v);
            linhas.push_back(std::move(t));
        }
        if (importacao::importa(d, importacao::Alvo::Produtos, mapa, c, linhas) != kLinhas)
            std::abort();
    }
    // By now the last iteration's fora is destroyed. A single import left in place would show as
    // 105,000 products instead of 100,000.
    if (db::scalar(d, QStringLiteral("select count(*) from produtos")).toInt() != kProdutos)
        std::abort();
    state.counters["linhas"] = kLinhas;
    state.counters["produtos"] = kProdutos;
}
BENCHMARK(BM_ImportaPlanilhaProdutos)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
