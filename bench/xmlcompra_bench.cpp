// Purchases from a supplier's NF-e: reading a 990-item invoice, importing it as an order over
// 100,000 products and 1,000,000 supplier codes, and the quotations tab searching a year of
// 100,000 quotations.
#include "bench/comum_bench.h"
#include "platform/db/Query.h"
#include "platform/nfe/Nfe.h"
#include "stock/compras/nfe_compras.h"
#include "stock/cotacao/cotacoes.h"

#include <QCoreApplication>
#include <QFile>
#include <benchmark/benchmark.h>

namespace {

// Also the modulus that spreads the supplier codes: code i points at product mod(i, 100000) + 1,
// so the reference stays within 1 to 100,000 and each product ends up with ten codes.
constexpr int kProdutos = 100000;
constexpr int kCodigos = 1000000;

// The fixture's invoice with 990 items, each its own supplier code (every other one linked).
QByteArray nota_990()
{
    QFile f(QStringLiteral(ZELTRA_SOURCE_DIR "/tests/platform/nfe/notas/nfe400_protocolo.xml"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray boa = f.readAll();
    // The first item serves as the template for all 990, and whatever lay between it and <total>
    // is replaced. The + 6 is the length of "</det>", which keeps the closing tag inside the
    // slice.
    const qsizetype i = boa.indexOf("<det "), fim = boa.indexOf("<total>");
    const QByteArray um = boa.mid(i, boa.indexOf("</det>") + 6 - i);
    QByteArray dets;
    for (int k = 1; k <= 990; ++k) {
        QByteArray d = um;
        // Both replacements search for the fixture's literal text, so the first item there must
        // carry nItem="1" and A-100. For k = 3 the copy becomes item 3 with code F3000, the
        // spacing that the odd and even thousands in banco_fornecedores rely on.
        d.replace("nItem=\"1\"", "nItem=\"" + QByteArray::number(k) + '"');
        d.replace("<cProd>A-100</cProd>", "<cProd>F" + QByteArray::number(k * 1000) + "</cProd>");
        dets += d;
    }
    return boa.left(i) + dets + boa.mid(fim);
}

// 100,000 products of company 1 and 1,000,000 supplier codes, of 100 suppliers; supplier 0007
// is the invoice's issuer.
QString banco_fornecedores()
{
    const QString p = bench::arquivo_da_execucao(QStringLiteral("xmlcompra.fdb"));
    // The benchmark library can call a benchmark function several times while it settles the
    // iteration count, so the costly filling is done only when the file does not exist yet. Orders
    // imported by an earlier call are therefore still in the database.
    if (QFile::exists(p))
        return p;
    bench::copia_banco_novo(QStringLiteral("xmlcompra.fdb"));
    db::ConnectParams cp;
    cp.path = p;
    db::Database d;
    d.connect(cp);
    d.executeImmediate(QStringLiteral("execute block as declare i integer = 1; begin while (i <= %1) do begin"
                                      " insert into produtos (idproduto, empresa, nprod, descricao, situacao, uncompra, unvenda,"
                                      " fatconversao) values (:i, 1, lpad(:i, 6, '0'), 'PRODUTO ' || :i, 'Ativo', 'CX', 'UN', 12);"
                                      " i = i + 1; end end")
                           .arg(kProdutos));
    // Supplier 7 gets the CNPJ that ties it to the invoice. The others get their number padded
    // with nines to 14 digits, so 12 becomes 99999999999912 and does not collide with it.
    d.executeImmediate(QStringLiteral("execute block as declare i integer = 1; begin while (i <= 100) do begin"
                                      " insert into fornecedores (idfornecedor, empresa, cod, razao, cnpjcpf, status)"
                                      " values (:i, 1, lpad(:i, 4, '0'), 'FORNECEDOR ' || :i,"
                                      " iif(:i = 7, '12.345.678/0001-95', lpad(:i, 14, '9')), 'Ativo');"
                                      " i = i + 1; end end"));
    d.transaction().commit();
    constexpr int kParte = 100000;
    // Ten blocks of 100,000 codes, the min keeping the last one within kCodigos. For F3000, 3000 /
    // 1000 is 3, odd, so it goes to supplier 0007 and product 003001. For F2000 the quotient is
    // even and mod(2000, 100) + 1 gives supplier 0001. Of the invoice's 990 codes, the 495 with an
    // odd k thus belong to the issuer.
    for (int de = 1; de <= kCodigos; de += kParte) {
        // supplier (i mod 100) + 1; the issuer's codes F1000, F3000 ... are linked, the others not
        d.executeImmediate(QStringLiteral("execute block as declare i integer = %1; begin while (i <= %2) do begin"
                                          " insert into produtosforne (idprodutosforne, idproduto, codigo, codigoforne, idfornecedor,"
                                          " idempresa) values (:i, mod(:i, %3) + 1, lpad(mod(:i, %3) + 1, 6, '0'), 'F' || :i,"
                                          " lpad(iif(mod(:i / 1000, 2) = 1 and :i <= 990000, 7, mod(:i, 100) + 1), 4, '0'), 1);"
                                          " i = i + 1; end end")
                               .arg(de)
                               .arg(std::min(kCodigos, de + kParte - 1))
                               .arg(kProdutos));
        d.transaction().commit();
    }
    d.disconnect();
    return p;
}

// `n` quotations of company 1 over twenty years of dates.
QString banco_cotacoes(int n)
{
    // The row count is part of the name, so each size has a database of its own and is never
    // mistaken for another.
    const QString p = bench::arquivo_da_execucao(QStringLiteral("cotacoes%1.fdb").arg(n));
    if (QFile::exists(p))
        return p;
    bench::copia_banco_novo(QStringLiteral("cotacoes%1.fdb").arg(n));
    db::ConnectParams cp;
    cp.path = p;
    db::Database d;
    d.connect(cp);
    // 37 and 7300 share no factor, so every 7,300 consecutive rows cover each day offset from 0 to
    // 7299 once; row 100 is dated 3,700 days before 2026-12-15. With 100,000 rows, each day gets
    // 13 or 14 quotations.
    d.executeImmediate(QStringLiteral("execute block as declare i integer = 1; begin while (i <= %1) do begin"
                                      " insert into cotacao (idcotacao, empresa, ncotacao, dataemissao, status, fornecedor, funcionario)"
                                      " values (:i, 1, lpad(:i, 6, '0'), dateadd(-mod(:i * 37, 7300) day to date '2026-12-15'),"
                                      " iif(mod(:i, 3) = 0, 'Concluído', 'Pendente'), 'FORNECEDOR ' || mod(:i, 300), 'ANA');"
                                      " i = i + 1; end end")
                           .arg(n));
    d.transaction().commit();
    d.disconnect();
    return p;
}

} // namespace

static void BM_LeNotaDe990Itens(benchmark::State& state)
{
    const QByteArray xml = nota_990();
    for (auto _ : state) {
        // The result holds a Nota on success and a QString on refusal. Checking the item count as
        // well keeps a short or refused read from passing for a fast one.
        const auto r = nfe::le(xml);
        if (!std::holds_alternative<nfe::Nota>(r) || std::get<nfe::Nota>(r).itens.size() != 990)
            state.SkipWithError("nota recusada");
    }
    state.counters["bytes"] = double(xml.size());
}
BENCHMARK(BM_LeNotaDe990Itens)->Unit(benchmark::kMillisecond);

// The refusals of files made to stall or swell the reader: past the size cap, nesting far past the
// layout, one item past the limit. Each must be refused in a moment (the user is waiting).
static void BM_RecusaNotasHostis(benchmark::State& state)
{
    const QByteArray boa = nota_990();
    QByteArray grande = boa;
    // 11 << 20 is 11,534,336 blanks. They sit between two elements, so the XML stays well formed
    // and only its size is out of the ordinary.
    grande.insert(grande.indexOf("<infAdic>"), QByteArray(11 << 20, ' '));
    QByteArray fundo = boa;
    // As many closing tags as opening ones: 70,000 bytes of balanced XML, small in size but 10,000
    // levels deep.
    fundo.insert(fundo.indexOf("<infAdic>"), QByteArray("<a>").repeated(10000) + QByteArray("</a>").repeated(10000));
    const qsizetype i = boa.indexOf("<det ");
    const QByteArray um = boa.mid(i, boa.indexOf("</det>") + 6 - i);
    // Repeating the first item in front of the list makes 991.
    const QByteArray demais = boa.left(i) + um + boa.mid(i);
    const QByteArray* hostis[] = {&grande, &fundo, &demais};
    const QByteArray& x = *hostis[state.range(0)];
    for (auto _ : state) {
        const auto r = nfe::le(x);
        // Here the refusal text is the expected outcome, and a parsed invoice is the error.
        if (!std::holds_alternative<QString>(r))
            state.SkipWithError("not refused");
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_RecusaNotasHostis)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

static void BM_ImportaNotaDe990Itens(benchmark::State& state)
{
    db::ConnectParams cp;
    cp.path = banco_fornecedores();
    cp.cachePages = bench::cache_programa(); // the program's desktop default
    db::Database d;
    d.connect(cp);
    const auto lida = nfe::le(nota_990());
    // Leaving here matters: std::get below would throw on a refusal. The reference n points into
    // lida, which has to outlive the loop.
    if (!std::holds_alternative<nfe::Nota>(lida)) {
        state.SkipWithError("nota recusada");
        return;
    }
    const nfe::Nota& n = std::get<nfe::Nota>(lida);
    for (auto _ : state)
        compras::importa_nfe(d, 1, n, QDate(2026, 12, 15)); // one unit of work, committed
    // Each iteration imports the same invoice again, so the count is limited to one order number
    // instead of covering the whole of icompra.
    state.counters["ligados"] = db::scalar(d, QStringLiteral("select count(*) from icompra where nprod <> '0' and ncompra = '000001'")).toDouble();
}
BENCHMARK(BM_ImportaNotaDe990Itens)->Unit(benchmark::kMillisecond)->MinTime(3.0);

static void BM_AbaCotacoesUmAno(benchmark::State& state)
{
    db::ConnectParams cp;
    cp.path = banco_cotacoes(int(state.range(0)));
    cp.cachePages = bench::cache_programa(); // the program's desktop default
    db::Database d;
    d.connect(cp);
    cotacao::Filtro f;
    f.inicio = QDate(2026, 1, 1);
    f.fim = QDate(2026, 12, 31);
    size_t linhas = 0;
    for (auto _ : state) {
        // as the tab reads it, under a size guard that lets the year through
        const db::Consulta c = cotacao::sql_lista(1, f);
        // The days from January 1 to December 15 hold between 4,537 and 4,886 of the 100,000 rows,
        // below the 10,000 given here. An empty result is counted as 0 lines.
        const auto r = db::le_guardado(d, c, QStringLiteral(" ORDER BY NCOTACAO"), 10000);
        linhas = r ? r->size() : 0;
        d.transaction().commitRetaining();
    }
    state.counters["linhas"] = double(linhas);
}
BENCHMARK(BM_AbaCotacoesUmAno)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(1.0);

int main(int argc, char** argv)
{
    // Written out instead of using the library's ready-made main so that the Qt application object
    // exists before any benchmark runs and until the last one ends.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
