// The consignment as a shop uses it at 100,000 consignments and 1,000,000 rows each of
// consignment lines, movement lines and receivables: "Incluir" by code with the question about
// the client's other open consignments, a barcode scan, a remittance of 200 lines, "Gravar" of a
// plan of 12 instalments, and the list's default search.
#include "apps/common/NovoBanco.h"
#include "bench/comum_bench.h"
#include "platform/db/Query.h"
#include "quotes/consignacao/consignacao.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <benchmark/benchmark.h>

namespace {

constexpr int kProdutos = 100000;
constexpr int kConsignacoes = 100000;
constexpr int kLinhas = 10; // per consignment: 1,000,000 lines, movement lines and receivables
constexpr int kClientes = 5000;
constexpr int kGrande = kConsignacoes + 1; // returned, with more sold than is ever billed here

QString barras_consig(int i) { return QStringLiteral("789%1").arg(i, 10, 10, QChar(u'0')); }
QString cliente(int i) { return QStringLiteral("%1").arg(i % kClientes, 6, 10, QChar(u'0')); }

// Consignments of 10 lines, one in twenty "Andamento", one in ten "Remessa", the rest returned;
// each with its exit movement of 10 lines (not counted in stock, so the filling leaves products
// alone) and 10 receivables.
QString banco_consig()
{
    return bench::banco_mantido(
        QStringLiteral("consignacao"), kConsignacoes * kLinhas,
        {QStringLiteral("PRODUTOS"), QStringLiteral("VENDAS_CONSIG"), QStringLiteral("IVENDAS_CONSIG"), QStringLiteral("PRODMOV"),
         QStringLiteral("IPRODMOV"), QStringLiteral("CONTASREC")},
        "consignacao 1", [](db::Database& d) {
            d.executeImmediate(QStringLiteral(
                "execute block as declare i integer = 1; begin while (i <= %1) do begin"
                " insert into produtos (idproduto, empresa, nprod, codbarras, descricao, precovenda, precovenda2, precovenda3,"
                " precocompra, precocusto, qtdedisp, controlaestoque, controlalote, situacao)"
                " values (:i, 1, lpad(:i, 6, '0'), '789' || lpad(:i, 10, '0'), 'PRODUTO ' || :i, 10 + mod(:i, 90),"
                " 9 + mod(:i, 90), 8 + mod(:i, 90), 4, 5, 100000, 'Sim', 'Não', 'Ativo'); i = i + 1; end end")
                                   .arg(kProdutos));
            d.executeImmediate(QStringLiteral("insert into grupofin (idgrupo, descricao, tipo, tipo2, empresa)"
                                              " values (100, 'Dinheiro', 'ES', 'Dinheiro (a Vista)', 1)"));
            d.transaction().commit();
            constexpr int kParte = 2000;
            for (int de = 1; de <= kConsignacoes; de += kParte) {
                d.executeImmediate(
                    QStringLiteral(
                        "execute block as declare m integer = %1; declare c varchar(20); declare l integer; declare s varchar(20);"
                        " begin while (m <= %2) do begin"
                        "  c = lpad(m, 6, '0');"
                        "  s = iif(mod(m, 20) = 0, 'Andamento', iif(mod(m, 10) = 1, 'Remessa', 'Retorno'));"
                        "  insert into vendas_consig (idconsig, empresa, nconsig, dataremessa, nomecli, idcliente, vendedor, status,"
                        "   tabelapreco, totalprod, totalremessa, totalvenda, totalfat)"
                        "  values (:m, 1, :c, dateadd(-mod(:m, 700) day to current_date), 'CLIENTE ' || mod(:m, %5),"
                        "   lpad(mod(:m, %5), 6, '0'), 'VENDEDOR', :s, 'Varejo', 100, 100, 100, 100);"
                        "  insert into prodmov (idprodmov, codigo, empresa, tipo, historico, data, numeropedido, status, idconsig)"
                        "  values (:m, :c, 1, 'Saída', 'Consignação - Remessa', current_date, :c, 'Concluído', :m);"
                        "  l = 0;"
                        "  while (l < %3) do begin"
                        "   insert into ivendas_consig (idivenda_consig, empresa, nconsig, nprod, descricao, qtde, valorprod, valortotal)"
                        "   values (:m * %3 + :l, 1, :c, lpad(mod(:m * 7 + :l * 13, %4) + 1, 6, '0'), 'PRODUTO', 1, 10, 10);"
                        "   insert into iprodmov (idiprodmov, codigomovimento, empresa, nprod, qtdeent, valor, valortotal, tipo, status, idconsig)"
                        "   values (:m * %3 + :l, :c, 1, lpad(mod(:m * 7 + :l * 13, %4) + 1, 6, '0'), 1, 10, 10, 'Saída', 1, :m);"
                        "   insert into contasrec (idcontarec, empresa, nomeconta, parcela, ndoc, situacao, valor, datavencto, datacad,"
                        "    idcliente, cliente, especie, idconsig, idcrediario)"
                        "   values (:m * %3 + :l, 1, 'Consignação ' || :c, '01/10', :c || '/01', 'a Receber', 10, current_date,"
                        "    current_date, lpad(mod(:m, %5), 6, '0'), 'CLIENTE', 'Dinheiro', :m, 0);"
                        "   l = l + 1; end"
                        "  m = m + 1; end end")
                        .arg(de)
                        .arg(std::min(kConsignacoes, de + kParte - 1))
                        .arg(kLinhas)
                        .arg(kProdutos)
                        .arg(kClientes));
                d.transaction().commit();
            }
            d.executeImmediate(QStringLiteral("insert into vendas_consig (idconsig, empresa, nconsig, dataremessa, nomecli, idcliente,"
                                              " status, tabelapreco, totalprod, totalremessa, totalvenda, totalfat)"
                                              " values (%1, 1, '%1', current_date, 'GRANDE', '000001', 'Retorno', 'Varejo', 0, 0,"
                                              " 1000000000, 0)")
                                   .arg(kGrande));
            for (const char* g : {"gen_vendas_consig_id", "gen_ivendas_consig_id", "gen_fatvendas_consig_id", "gen_produtos_id",
                                  "gen_prodmov_id", "gen_iprodmov_id", "gen_contasrec_id"})
                d.executeImmediate(QStringLiteral("alter sequence %1 restart with 200000000").arg(QString::fromLatin1(g)));
            d.transaction().commit();
        });
}

struct SessaoConsig
{
    db::Database d;
    SessaoConsig()
    {
        // every write goes to this run's own copy, so the kept file stays the size it was made
        db::ConnectParams cp;
        cp.path = bench::arquivo_da_execucao(QStringLiteral("consignacao.fdb"));
        QFile::copy(banco_consig(), cp.path);
        cp.cachePages = bench::cache_programa(); // the program's desktop default
        d.connect(cp);
    }
};
bench::Sessoes<SessaoConsig> sessoes_consig;
SessaoConsig& sessao() { return sessoes_consig.de(1, [](SessaoConsig&) {}); }

pedidos::ConfigPedido config_consig()
{
    pedidos::ConfigPedido c;
    c.tabelas = {QStringLiteral("Varejo"), QStringLiteral("Atacado"), QStringLiteral("Especial")};
    c.permite_negativo = false;
    return c;
}

consignacao::Sessao sessao_consig() { return {1, QStringLiteral("BENCH"), QVariant(), QDateTime::currentDateTime()}; }

consignacao::Consignacao nova_consig(int cli)
{
    consignacao::Consignacao c = consignacao::nova(1, QStringLiteral("Varejo"), QDate::currentDate());
    c.cab[QStringLiteral("IDCLIENTE")] = cliente(cli);
    c.cab[QStringLiteral("NOMECLI")] = QStringLiteral("CLIENTE");
    return c;
}

} // namespace

// "Incluir" by code: the product, the client's other open consignments holding it, its stock,
// the stock rule, the merge and the totals.
static void BM_IncluirPorCodigo(benchmark::State& state)
{
    db::Database& d = sessao().d;
    const pedidos::ConfigPedido c = config_consig();
    bench::Sorteio s(5);
    consignacao::Consignacao k = nova_consig(17);
    for (auto _ : state) {
        const QString codigo = QStringLiteral("%1").arg(int(s(kProdutos)) + 1, 6, 10, QChar(u'0'));
        const auto prod = pedidos::produto_por_codigo(d, 1, codigo);
        const QString pergunta = consignacao::pergunta_outras_consignacoes(d, 1, k.texto("IDCLIENTE"), prod->nprod, prod->descricao);
        documentos::Linha l;
        l.codigo = prod->nprod;
        l.descricao = prod->descricao;
        l.qtde = 1;
        l.valor = pedidos::preco_produto(*prod, QStringLiteral("Varejo"), c).value_or(documentos::Decimal());
        l.total = l.bruto();
        const auto e = pedidos::estoque_produto(d, 1, prod->nprod, false);
        const auto r = consignacao::inclui_linha(k, l, documentos::Juncao::CodigoObs, e, c.permite_negativo);
        benchmark::DoNotOptimize(pergunta);
        benchmark::DoNotOptimize(r);
        if (k.linhas.size() >= 200)
            k.linhas.clear();
    }
}
BENCHMARK(BM_IncluirPorCodigo)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// "2*<barcode>" + Enter on the remittance page.
static void BM_LeituraCodigoBarras(benchmark::State& state)
{
    db::Database& d = sessao().d;
    const pedidos::ConfigPedido c = config_consig();
    bench::Sorteio s(7);
    consignacao::Consignacao k = nova_consig(23);
    for (auto _ : state) {
        const auto qc = documentos::le_qtde_codigo(QStringLiteral("2*") + barras_consig(int(s(kProdutos)) + 1));
        const auto prod = pedidos::produto_por_barras(d, 1, qc->codigo);
        documentos::Linha l;
        l.codigo = prod->nprod;
        l.descricao = prod->descricao;
        l.qtde = qc->qtde;
        l.valor = pedidos::preco_produto(*prod, QStringLiteral("Varejo"), c).value_or(documentos::Decimal());
        l.total = l.bruto();
        const auto e = pedidos::estoque_produto(d, 1, prod->nprod, false);
        const auto r = consignacao::inclui_linha(k, l, documentos::Juncao::Codigo, e, c.permite_negativo);
        benchmark::DoNotOptimize(r);
        if (k.linhas.size() >= 200)
            k.linhas.clear();
    }
}
BENCHMARK(BM_LeituraCodigoBarras)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// "[Remessa/Saída]" of a new consignment of 200 lines (and of 1, the cost of the step apart from
// its lines): number, header, lines and the stock exit in one unit of work, committed.
static void BM_Remessa200Linhas(benchmark::State& state)
{
    db::Database& d = sessao().d;
    bench::Sorteio s(11);
    for (auto _ : state) {
        state.PauseTiming();
        consignacao::Consignacao k = nova_consig(int(s(kClientes)));
        for (int i = 0; i < state.range(0); ++i) {
            documentos::Linha l;
            l.codigo = QStringLiteral("%1").arg(int(s(kProdutos)) + 1, 6, 10, QChar(u'0'));
            l.descricao = QStringLiteral("PRODUTO");
            l.qtde = 1;
            l.valor = 10;
            l.total = 10;
            consignacao::inclui_linha(k, l, documentos::Juncao::Nenhuma, std::nullopt, true);
        }
        state.ResumeTiming();
        consignacao::remete(d, k, sessao_consig());
    }
}
BENCHMARK(BM_Remessa200Linhas)->Arg(200)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// "Gravar" of a plan of 12 cash instalments: header, the plan stored, 12 receivables and cash
// movements posted and TOTALFAT raised in one unit of work, committed. Each save bills a
// consignment of its own, made beforehand as a shop makes one: 12 lines of 100.00 remitted and
// returned all sold (billing one consignment at every save grew its plan rows, read back after
// each save, and its header's old versions without end).
static void BM_Gravar12Parcelas(benchmark::State& state)
{
    db::Database& d = sessao().d;
    bench::Sorteio s(13);
    for (auto _ : state) {
        state.PauseTiming();
        consignacao::Consignacao k = nova_consig(int(s(kClientes)));
        for (int i = 0; i < 12; ++i) {
            documentos::Linha l;
            l.codigo = QStringLiteral("%1").arg(int(s(kProdutos)) + 1, 6, 10, QChar(u'0'));
            l.descricao = QStringLiteral("PRODUTO");
            l.qtde = 1;
            l.valor = 100;
            l.total = 100;
            consignacao::inclui_linha(k, l, documentos::Juncao::Nenhuma, std::nullopt, true);
        }
        consignacao::remete(d, k, sessao_consig());
        if (consignacao::todos_vendidos(k))
            std::abort();
        consignacao::retorna(d, k, sessao_consig());
        for (int i = 1; i <= 12; ++i)
            k.plano.push_back({documentos::rotulo_parcela(i, 12), QStringLiteral("Dinheiro"), QDate::currentDate().addMonths(i),
                               money::Centavos(10000)});
        state.ResumeTiming();
        consignacao::grava(d, k, sessao_consig());
    }
}
BENCHMARK(BM_Gravar12Parcelas)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The list's default search ("Andamento", ordered by number), every row read.
static void BM_PesquisaPadrao(benchmark::State& state)
{
    db::Database& d = sessao().d;
    consignacao::Filtro f;
    f.status = consignacao::andamento;
    f.periodo = QStringLiteral("Nenhum");
    const db::Consulta c = consignacao::consulta_lista(1, f);
    for (auto _ : state) {
        const int n = bench::linhas_cru(d, c.sql, c.parametros, -1);
        if (n < kConsignacoes / 20)
            std::abort();
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_PesquisaPadrao)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    registra_scripts_do_banco(); // the kept file gets the start-up upkeep (its indexes) as a shop's does
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    sessoes_consig.fecha();
    return 0;
}
