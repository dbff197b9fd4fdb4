// Quote and consignment printouts and drafts at 100,000 fiscal documents of the issuer: the draft
// NF-e of a consignment of 100 items (header, items, payments, one unit of work committed), and the
// "A4 1 via" PDF of a quote of 200 lines (read, laid out, written).
#include "apps/common/NovoBanco.h"
#include "bench/comum_bench.h"
#include "platform/db/Query.h"
#include "quotes/consignacao/nfe_consignacao.h"
#include "quotes/impressao/impressao_orcamento.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Both the size given to the kept database and the upper bound of the fill loop, so the two cannot
// drift apart.
constexpr int kNotas = 100000;

// The path is that of the kept file itself. Callers that write must work on a copy, as the session
// below does.
QString banco_impressao()
{
    return bench::banco_mantido(
        QStringLiteral("impressao_orcamento"), kNotas,
        {QStringLiteral("NOTAFISCAL"), QStringLiteral("NFPROD"), QStringLiteral("VENDAS_CONSIG"), QStringLiteral("ORCAMENTO")},
        "impressao_orcamento 1", [](db::Database& d) {
            // The totals here are the sums of the lines filled in next. The consignment has 100
            // items of 10 pieces at 10, which is 10000 sent, and 7 sold of each make 7000, split
            // into two instalments of 3500. The quote has 200 lines of 10, which is 2000, plus 0.5
            // of IPI on each, which makes 2100. Changing a quantity below means changing these
            // too.
            for (const char* s : {
                     "insert into nfemitente (idnfemitente, empresa, razao, uf, regimetribut, credicms, ean)"
                     " values (7, 1, 'LOJA', 'SP', '1 - Simples Nacional', 2.5, 1)",
                     "insert into clientes (idcliente, empresa, cod, razao, tipo, uf) values (1, 1, '000001', 'CLIENTE', 'J', 'SP')",
                     "insert into grupofin (idgrupo, descricao, tipo, tipo2, empresa) values (1, 'Boleto', 'ES', 'Boleto (a Prazo)', 1)",
                     "insert into vendas_consig (idconsig, empresa, nconsig, idcliente, nomecli, dataremessa, dataretorno, horaretorno,"
                     " status, totalprod, totalremessa, totalvenda) values (1, 1, '000001', '000001', 'CLIENTE', current_date - 30,"
                     " current_date, '10:00', 'Retorno', 10000, 10000, 7000)",
                     "insert into fatvendas_consig (idfatconsig, empresa, nconsig, parcela, vencto, valor, formapagto) values"
                     " (1, 1, '000001', '1/2', current_date + 30, 3500, 'Boleto')",
                     "insert into fatvendas_consig (idfatconsig, empresa, nconsig, parcela, vencto, valor, formapagto) values"
                     " (2, 1, '000001', '2/2', current_date + 60, 3500, 'Boleto')",
                     "insert into orcamento (idorcamento, empresa, norcamento, data, idcliente, nomecli, cli_tipo, status, valorprod,"
                     " valorserv, valortotal, valortotal2, vlipi, valortotal3) values (1, 1, '000001', current_date, '000001', 'CLIENTE',"
                     " 'J', 'Aguard. Aprovação', 2000, 0, 2000, 2000, 100, 2100)",
                 })
                db::execute(d, QString::fromUtf8(s));
            // One loop fills three tables with the same padded code ('000001' to '000200'), which
            // is what joins the items to their products. All 200 passes add a product and a quote
            // line, while only the first 100 add a consignment item.
            d.executeImmediate(QStringLiteral(
                "execute block as declare i integer = 1; begin while (i <= 200) do begin"
                " insert into produtos (idproduto, empresa, nprod, descricao, descricaogeral, ncmsh, unvenda, csticms, icms, bcicms,"
                "  cfopestado, cstipi, ipi, cstpis, aliq_pis, pesob, pesol, situacao)"
                "  values (:i, 1, lpad(:i, 6, '0'), 'PRODUTO ' || :i, 'DESCRICAO GERAL', '84821010', 'UN', '00', 18, 100, '5917',"
                "  '50', 5, '01', 1.65, 1, 1, 'Ativo');"
                " if (i <= 100) then insert into ivendas_consig (idivenda_consig, empresa, nconsig, nprod, descricao, qtde, qtdevend,"
                "  qtdedev, valorprod, valortotal) values (:i, 1, '000001', lpad(:i, 6, '0'), 'PRODUTO', 10, 7, 3, 10, 100);"
                " insert into iorcamento (idiorcamento, empresa, norcamento, nprod, descricao, un, qtde, valorprod, valortotal, ipi, vipi)"
                "  values (:i, 1, '000001', lpad(:i, 6, '0'), 'PRODUTO DE DESCRICAO LONGA ' || :i, 'UN', 1, 10, 10, 0.5, 10.5);"
                " i = i + 1; end end"));
            d.transaction().commit();
            // The invoices go in by parts with a commit after each, here 1 to 50000 and 50001 to
            // 100000, so no single transaction holds the whole table.
            constexpr int kParte = 50000;
            for (int de = 1; de <= kNotas; de += kParte) {
                // Every tenth invoice is model 65 and the others 55, giving 10,000 and 90,000. The
                // 100 with terceiros = 1 are multiples of 1000 and therefore all of model 65.
                // Dates spread over the last 700 days, and each invoice has one line under the
                // same id. The min() on the upper bound stops the last part at kNotas even when
                // the part size does not divide it.
                d.executeImmediate(QStringLiteral(
                                       "execute block as declare i integer = %1; begin while (i <= %2) do begin"
                                       " insert into notafiscal (idnf, empresa, idnfemitente, modelo, numero, serie, terceiros, status,"
                                       "  dataemi, codcli, nomecli, totalnota) values (:i, 1, 7, iif(mod(:i, 10) = 0, '65', '55'),"
                                       "  lpad(:i, 6, '0'), 1, iif(mod(:i, 1000) = 0, 1, null), 'Enviada', current_date - mod(:i, 700),"
                                       "  '000001', 'CLIENTE', 100);"
                                       " insert into nfprod (idnfprod, idnf, empresa, nprod, descricao, qtde, valorprod, valortotal)"
                                       "  values (:i, :i, 1, '000001', 'PRODUTO', 1, 100, 100);"
                                       " i = i + 1; end end")
                                       .arg(de)
                                       .arg(std::min(kNotas, de + kParte - 1)));
                d.transaction().commit();
            }
            // The fill chose its ids itself, up to 100,000, so the generators are moved well above
            // them before a draft asks for new ones.
            for (const char* g : {"gen_notafiscal_id", "gen_nfprod_id"})
                d.executeImmediate(QStringLiteral("alter sequence %1 restart with 200000000").arg(QString::fromLatin1(g)));
            d.transaction().commit();
        });
}

// An open connection to a fresh copy of the filled database. Each call of a benchmark function
// builds one, so what one run writes is not there for the next.
struct SessaoImpressao
{
    db::Database d;
    SessaoImpressao()
    {
        db::ConnectParams cp;
        // a copy: the drafts must not grow the kept file
        cp.path = bench::arquivo_da_execucao(QStringLiteral("impressao_orcamento.fdb"));
        // QFile::copy refuses to overwrite, so a copy left by an earlier session has to go first
        // or the new one would silently keep its contents.
        QFile::remove(cp.path);
        // The first call fills the kept file here if that is needed. The copy must be complete
        // before the connection below opens it.
        QFile::copy(banco_impressao(), cp.path);
        // QFile::copy carries the permissions of the source over to the copy, and the drafts need
        // a file that can be written.
        QFile::setPermissions(cp.path, QFile::ReadOwner | QFile::WriteOwner);
        cp.cachePages = bench::cache_programa(); // the program's desktop default
        d.connect(cp);
    }
};

} // namespace

static void BM_RascunhoConsignacao100Itens(benchmark::State& state)
{
    // Built before the loop, so neither the fill nor the copy counts in the measured time. The 7
    // in the call below is the idnfemitente inserted by the fill.
    SessaoImpressao s;
    for (auto _ : state)
        benchmark::DoNotOptimize(consignacao::gera_nfe_rascunho(s.d, 1, consignacao::TipoNf::Remessa, 7, QDate::currentDate()));
}
BENCHMARK(BM_RascunhoConsignacao100Itens)->Unit(benchmark::kMillisecond)->MinTime(2.0);

static void BM_OrcamentoA4Pdf200Linhas(benchmark::State& state)
{
    SessaoImpressao s;
    // The folder and the PDF in it are deleted when this object goes out of scope, so it has to
    // live as long as the loop. Each pass writes to the same path.
    QTemporaryDir pasta;
    const QString arquivo = QDir(pasta.path()).filePath(QStringLiteral("orcamento.pdf"));
    orcimp::Config c;
    c.cabecalho = {QStringLiteral("LOJA MODELO LTDA"), QStringLiteral("Rua A, 1")};
    for (auto _ : state) {
        // The quote is read again on each pass, so the time covers the queries as well as the
        // layout and the PDF.
        const auto q = orcimp::le_orcamento(s.d, 1, 1);
        benchmark::DoNotOptimize(orcimp::documento(orcimp::a4_uma_via(*q, c, {}, false), false).savePdf(arquivo));
    }
}
BENCHMARK(BM_OrcamentoA4Pdf200Linhas)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv)
{
    // Qt reads this variable when the application object is constructed, so it has to be set
    // before that. A platform chosen by the user is kept, and offscreen is used only when the
    // variable is unset or empty.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    // Text layout needs Qt's font database, which requires a GUI application and not just a core
    // one.
    QGuiApplication app(argc, argv);
    // This comes before the benchmarks run because the database is filled lazily, inside the first
    // one that opens a session.
    registra_scripts_do_banco();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
