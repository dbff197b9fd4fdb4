// The tax files of a month: 5,000 invoices of 10 lines (50,000 lines) among 100,000 invoices
// (1,000,000 lines) of 20 months, 1,000 clients, an inventory of 100,000 products and 500
// purchases of 4 items with their entry invoices. Each run builds the file from the database and
// writes it whole: the SPED EFD "1.10" with the inventory, and the Sintegra file with every record.
#include "apps/common/NovoBanco.h"
#include "bench/comum_bench.h"
#include "fiscal/sintegra/geracao_sintegra.h"
#include "fiscal/sped/geracao_sped.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <benchmark/benchmark.h>

namespace {

// The invoice dates are computed backwards from this number, so the highest ids fall in the newest
// month.
constexpr int kNotas = 100000;
// Also the modulus that picks the product of an invoice line, which keeps every line on a product
// that exists.
constexpr int kProdutos = 100000;
// The first day of the month both files cover. The fill has the same month written into its SQL
// ('2026-11-28' and '2026-11-01'), so changing one means changing the other.
const QDate kInicio(2026, 11, 1);

// A CNPJ of branch 0001 for `raiz`, with its check digits.
QString cnpj(int raiz)
{
    // Eight digits and the branch make the 12 that the check digits are computed from. Padding
    // does not shorten, so `raiz` must not have more than eight digits.
    QString b = QString::number(raiz).rightJustified(8, QLatin1Char('0')) + QStringLiteral("0001");
    // The first pass computes the 13th digit from 12, and the second the 14th from 13, including
    // the one just added.
    for (int n = 12; n <= 13; ++n) {
        int soma = 0;
        // The weights run from 2 to 9 from the right and start over: 5 4 3 2 9 8 7 6 5 4 3 2 for
        // 12 digits, with a 6 in front for 13. For the root 11222333 the sums are 102 and 120,
        // with remainders 3 and 10, which gives 8 and 1: the 11222333000181 of the issuer below.
        for (int i = 0; i < n; ++i)
            soma += b.at(i).digitValue() * ((n - i - 1) % 8 + 2);
        // Remainders 0 and 1 give the digit 0, because 11 minus them would be 11 or 10 and not a
        // single digit.
        b += QString::number(soma % 11 < 2 ? 0 : 11 - soma % 11);
    }
    return b;
}

QString banco()
{
    return bench::banco_mantido(
        QStringLiteral("livros"), kNotas,
        {QStringLiteral("NOTAFISCAL"), QStringLiteral("NFPROD"), QStringLiteral("PRODUTOS"), QStringLiteral("COMPRAS")},
        "livros 2", [](db::Database& d) {
            // a profile filled as the receiving program asks, and participants with sound registrations
            db::execute(d, QStringLiteral("update nfemitente set cnpj = '11222333000181', ie = '110042490114', uf = 'SP',"
                                          " razao = 'OFICINA', nomefantasia = 'OFICINA', codcidade = 3550308,"
                                          " cidade = 'SAO PAULO', fone = '1133334444', cep = 1310100, endereco = 'AV PAULISTA',"
                                          " numero = '1000', bairro = 'BELA VISTA', cont_nome = 'CONTADORA',"
                                          " cont_cpf = '12345678909', cont_crc = 'SP123456', cont_email = 'c@contab.com.br',"
                                          " cont_codibge = '3550308' where idnfemitente = 1"));
            // Prepared once and bound again for each client, so the statement is not parsed a
            // thousand times.
            db::Query c(d, QStringLiteral("insert into clientes (idcliente, empresa, cod, razao, cnpjcpf, uf, idcidade, ie)"
                                          " values (:id, 1, :cod, :razao, :doc, :uf, '3550308', :ie)"));
            for (int i = 1; i <= 1000; ++i) {
                c.bind(QStringLiteral("id"), i);
                // Six digits, the same padding the invoices use in codcli. Their mod(:i, 1000) + 1
                // covers exactly the codes 000001 to 001000.
                c.bind(QStringLiteral("cod"), QString::number(i).rightJustified(6, QLatin1Char('0')));
                c.bind(QStringLiteral("razao"), QStringLiteral("CLIENTE %1").arg(i));
                c.bind(QStringLiteral("doc"), cnpj(10000000 + i));
                // One client in five is in RJ, 200 in all, so the month has sales both inside and
                // outside the issuer's state.
                c.bind(QStringLiteral("uf"), i % 5 == 0 ? QStringLiteral("RJ") : QStringLiteral("SP"));
                c.bind(QStringLiteral("ie"), i % 2 == 0 ? QString() : QStringLiteral("1234567"));
                c.exec();
            }
            db::Query f(d, QStringLiteral("insert into fornecedores (idfornecedor, empresa, cod, razao, cnpjcpf, uf, idcidade)"
                                          " values (:id, 1, :cod, :razao, :doc, 'PR', '4106902')"));
            for (int i = 1; i <= 20; ++i) {
                f.bind(QStringLiteral("id"), i);
                // Supplier codes have four digits, as the purchases write them with mod(:i, 20) +
                // 1.
                f.bind(QStringLiteral("cod"), QString::number(i).rightJustified(4, QLatin1Char('0')));
                f.bind(QStringLiteral("razao"), QStringLiteral("FORNECEDOR %1").arg(i));
                // Roots from 20000001 on never meet those of the clients, which end at 10001000.
                f.bind(QStringLiteral("doc"), cnpj(20000000 + i));
                f.exec();
            }
            // The stock is mod(:i, 37), so it goes from 0 to 36 and every 37th product has none.
            // Prices run from 1.25 to 100.25. The codes have seven digits, and the lines of the
            // invoices and purchases must pad theirs alike to find the product.
            d.executeImmediate(QStringLiteral(
                "execute block as declare i integer = 1; begin while (i <= %1) do begin"
                " insert into produtos (idproduto, empresa, nprod, descricao, ncmsh, unvenda, uncompra, classe, icms, ipi,"
                " qtdedisp, precocompra, origem) values (:i, 1, lpad(:i, 7, '0'), 'PRODUTO ' || :i, '84821010', 'UN', 'UN',"
                " 'Mercadoria para Revenda', 18, 5, mod(:i, 37), 1.25 + mod(:i, 100), '0'); i = i + 1; end end")
                                   .arg(kProdutos));
            d.transaction().commit();
            // Each part is 10,000 invoices with their 100,000 lines, committed before the next one
            // begins.
            constexpr int kParte = 10000;
            // The month comes from an integer division: invoices 95001 to 100000 give 0 and stay
            // in November 2026, 95000 gives 1 and falls in October, and 1 gives 19, April 2025.
            // Line ids are :i * 10 + :j, so invoice 1 has 11 to 20 and invoice 2 has 21 to 30
            // without overlap. Ten lines of 10 with 1.8 of ICMS add up to the 100 and 18 of the
            // header.
            for (int de = 1; de <= kNotas; de += kParte) {
                // 5,000 invoices a month, the newest month the one of the file
                d.executeImmediate(QStringLiteral(
                                       "execute block as declare i integer = %1; declare j integer; begin while (i <= %2) do begin"
                                       " insert into notafiscal (idnf, empresa, idnfemitente, modelo, numero, serie, terceiros, status,"
                                       "  tipodesti, codcli, tiponf, dataemi, datasai, cfop, totalnota, totalprod, impbicms, impvicms,"
                                       "  vfrete, vsegur, voutrasdisp, vdesc, formapagto, transpfrete, idtransportadora)"
                                       " values (:i, 1, 1, iif(mod(:i, 10) = 0, '65', '55'), lpad(:i, 6, '0'), 1,"
                                       "  iif(mod(:i, 50) = 0, 1, 2), iif(mod(:i, 200) = 0, 'Cancelada', 'Enviada'), 'Cliente',"
                                       "  lpad(mod(:i, 1000) + 1, 6, '0'), '1 - Saída', dateadd(-(%3 - :i) / 5000 month to date '2026-11-28'),"
                                       "  dateadd(-(%3 - :i) / 5000 month to date '2026-11-28'), '5102', 100, 100, 100, 18,"
                                       "  0, 0, 0, 0, '1 - Pagamento à vista', '9 - Sem frete', 0);"
                                       " j = 1; while (j <= 10) do begin"
                                       " insert into nfprod (idnfprod, idnf, empresa, nprod, descricao, un, ncm, cst, origem, cfop, cstipi,"
                                       "  qtde, valorprod, valortotal, vdesc, icms, bicms, vicms, bicmsst, icmsst, vicmsst, bipi, ipi, vipi,"
                                       "  iivalor, piscst, cofcst)"
                                       "  values (:i * 10 + :j, :i, 1, lpad(mod(:i * 7 + :j * 13, %4) + 1, 7, '0'), 'PRODUTO', 'UN',"
                                       "  '84821010', '00', '0', '5102', '50', 1, 10, 10, 0, 18, 10, 1.8, 0, 0, 0, 0, 0, 0, 0, '01', '01');"
                                       " j = j + 1; end i = i + 1; end end")
                                       .arg(de)
                                       .arg(std::min(kNotas, de + kParte - 1))
                                       .arg(kNotas)
                                       .arg(kProdutos));
                d.transaction().commit();
            }
            // Each purchase has four items of 10, the 40 of its header, and 1.2 of ICMS on each
            // makes 4.8. The code 'F' || (:i * 4 + :j) is written on both the purchase item and
            // the entry invoice item, and is what pairs them: purchase 1 has F5 to F8, for
            // products 0000005 to 0000008. All dates fall from 1 to 28 November, inside the month
            // of the files.
            d.executeImmediate(QStringLiteral(
                "execute block as declare i integer = 1; declare j integer; begin while (i <= 500) do begin"
                " insert into compras (idcompra, empresa, ncompra, idfornecedor, codfornecedor, nfentrada, nfmodelo, nfserie,"
                "  nfdata, vlprod, vlfrete, vlseguro, vloutro, desconto, icmsst, ipi, vltotal, freteporconta)"
                " values (:i, 1, lpad(:i, 6, '0'), mod(:i, 20) + 1, lpad(mod(:i, 20) + 1, 4, '0'), lpad(:i, 6, '0'), '55', '1',"
                "  date '2026-11-01' + mod(:i, 28), 40, 0, 0, 0, 0, 0, 0, 40, 'Emitente');"
                " insert into notafiscalent (idnotafiscalent, empresa, ncompra, datasaida, formapagto, baseicms, icms, basest, pis, cofins)"
                " values (:i, 1, lpad(:i, 6, '0'), date '2026-11-01' + mod(:i, 28), '1 - Pagamento à vista', 40, 4.8, 0, 0, 0);"
                " j = 1; while (j <= 4) do begin"
                " insert into icompra (idicompra, empresa, ncompra, nprod, descricao, codforne, un, qtde, valorprod, valortotal)"
                "  values (:i * 10 + :j, 1, lpad(:i, 6, '0'), lpad(:i * 4 + :j, 7, '0'), 'PRODUTO', 'F' || (:i * 4 + :j), 'UN', 1, 10, 10);"
                " insert into notafiscalentprod (idnotafiscalentprod, empresa, ncompra, nprodforne, qtde, vlitem, vl_desc, cst_icms,"
                "  cfopent, vl_bc_icms, aliq_icms, vl_icms, vl_bc_icms_st, aliq_st, vl_icms_st, cst_ipi, vl_bc_ipi, aliq_ipi, vl_ipi,"
                "  cst_pis, cst_cofins) values (:i * 10 + :j, 1, lpad(:i, 6, '0'), 'F' || (:i * 4 + :j), 1, 10, 0, '00', '2102', 10,"
                "  12, 1.2, 0, 0, 0, '50', 0, 0, 0, '01', '01');"
                " j = j + 1; end i = i + 1; end end"));
            d.transaction().commit();
        });
}

// The open database and the output folder, kept together because both benchmarks need the two.
struct Banco
{
    db::Database d;
    QString pasta = bench::arquivo_da_execucao(QStringLiteral("livros"));
    Banco()
    {
        d.connect({banco()});
        // mkpath creates missing parents too and succeeds when the folder is already there, so a
        // second run needs no special case.
        QDir().mkpath(pasta);
    }
};

// One instance for the whole process, built on the first call. The fill and the connection are
// therefore paid once, before either loop starts.
Banco& aberto()
{
    static Banco b;
    return b;
}

void BM_Sped(benchmark::State& st)
{
    Banco& b = aberto();
    sped::Parametros p;
    p.idemitente = 1;
    p.inicio = kInicio;
    // A month forward and a day back gives the last day, 30 November, whatever the length of the
    // month.
    p.fim = kInicio.addMonths(1).addDays(-1);
    p.inventario = true;
    p.pasta = b.pasta;
    // A fixed clock in place of the current time, so the output does not depend on when the
    // benchmark runs.
    p.agora = QDateTime(QDate(2026, 12, 2), QTime(10, 0));
    for (auto _ : st) {
        // The result is empty on success and otherwise holds the error text, which goes into the
        // report.
        const auto erro = sped::gera(b.d, p);
        if (erro)
            st.SkipWithError(erro->toStdString().c_str());
    }
    // Read after the loop, so it is the size of the file left by the last pass. QFileInfo gives 0
    // for a file that does not exist, which makes a wrong folder or name easy to spot.
    st.counters["bytes"] = double(QFileInfo(QDir(b.pasta).filePath(QStringLiteral("Sped.txt"))).size());
}
// Two passes are enough for a job that reads a whole month and the inventory, and a fixed count
// avoids trial runs.
BENCHMARK(BM_Sped)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_Sintegra(benchmark::State& st)
{
    Banco& b = aberto();
    sintegra::Parametros p;
    p.idemitente = 1;
    p.inicio = kInicio;
    p.fim = kInicio.addMonths(1).addDays(-1);
    // Both optional flags are turned on, so the measured file is the fullest these parameters ask
    // for.
    p.r51 = p.r74 = true;
    p.pasta = b.pasta;
    p.agora = QDateTime(QDate(2026, 12, 2), QTime(10, 0));
    for (auto _ : st) {
        // Same contract as the SPED call: a value means failure, and the benchmark is reported as
        // an error with its text.
        const auto erro = sintegra::gera(b.d, p);
        if (erro)
            st.SkipWithError(erro->toStdString().c_str());
    }
    st.counters["bytes"] = double(QFileInfo(QDir(b.pasta).filePath(QStringLiteral("Sintegra.txt"))).size());
}
BENCHMARK(BM_Sintegra)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
    // Constructed first and destroyed last in main, so it is there for all the Qt code the
    // benchmarks run.
    QCoreApplication app(argc, argv);
    registra_scripts_do_banco(); // the kept file gets the start-up upkeep (the fiscal indexes) as a shop's does
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
