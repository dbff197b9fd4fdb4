// The sales order as a shop uses it at 100,000 products and 1,000,000 order lines: a barcode scan
// that adds a line (the product, its stock less what open orders reserve, the merge and the
// totals), opening an order of 500 lines, saving a new order of 200 lines in one unit of work.
#include "apps/common/NovoBanco.h"
#include "bench/comum_bench.h"
#include "platform/db/Query.h"
#include "sales/pedidos/pedidos.h"

#include <QCoreApplication>
#include <QDateTime>
#include <benchmark/benchmark.h>

namespace {

constexpr int kProdutos = 100000;
constexpr int kPedidos = 100000;
constexpr int kLinhasPorPedido = 10; // 1,000,000 order lines
constexpr int kGrande = kPedidos + 1; // the order of 500 lines

QString barras(int i) { return QStringLiteral("789%1").arg(i, 10, 10, QChar(u'0')); }

// Products of company 1 with bar codes and stock; orders of 10 lines each, one in four still
// "a Faturar" (reserving stock), each with one plan row; and one order of 500 lines.
QString banco()
{
    return bench::banco_mantido(
        QStringLiteral("pedidos"), kPedidos * kLinhasPorPedido,
        {QStringLiteral("PRODUTOS"), QStringLiteral("VENDAS"), QStringLiteral("IVENDAS"), QStringLiteral("FATVENDAS")},
        "pedidos 1", [](db::Database& d) {
            d.executeImmediate(QStringLiteral(
                "execute block as declare i integer = 1; begin while (i <= %1) do begin"
                " insert into produtos (idproduto, empresa, nprod, codbarras, descricao, precovenda, precovenda2, precovenda3,"
                " precocompra, precocusto, qtdedisp, controlaestoque, controlalote, situacao)"
                " values (:i, 1, lpad(:i, 6, '0'), '789' || lpad(:i, 10, '0'), 'PRODUTO ' || :i, 10 + mod(:i, 90),"
                " 9 + mod(:i, 90), 8 + mod(:i, 90), 4, 5, 100000, 'Sim', 'Não', 'Ativo'); i = i + 1; end end")
                                   .arg(kProdutos));
            d.transaction().commit();
            constexpr int kParte = 5000;
            for (int de = 1; de <= kPedidos; de += kParte) {
                d.executeImmediate(QStringLiteral(
                                       "execute block as declare m integer = %1; declare c varchar(20); declare l integer; begin"
                                       " while (m <= %2) do begin"
                                       "  c = lpad(m, 6, '0');"
                                       "  insert into vendas (idvenda, empresa, nvenda, datavenda, nomecli, idcliente, status,"
                                       "   tabelapreco, totalprod, totalsub, totalvenda)"
                                       "  values (:m, 1, :c, current_date, 'CLIENTE ' || :m, lpad(mod(:m, 5000), 6, '0'),"
                                       "   iif(mod(:m, 4) = 0, 'a Faturar', 'Faturado'), 'Varejo', 100, 100, 100);"
                                       "  insert into fatvendas (idfatvendas, parcela, formapagto, vencto, valor, idvenda, nvenda, empresa)"
                                       "  values (:m, '01/01', 'Dinheiro', current_date, 100, :m, :c, 1);"
                                       "  l = 0;"
                                       "  while (l < %3) do begin"
                                       "   insert into ivendas (idivenda, empresa, nvenda, nprod, descricao, qtde, valorprod, valortotal)"
                                       "   values (:m * %3 + :l, 1, :c, lpad(mod(:m * 7 + :l * 13, %4) + 1, 6, '0'), 'PRODUTO', 1, 10, 10);"
                                       "   l = l + 1; end"
                                       "  m = m + 1; end end")
                                       .arg(de)
                                       .arg(std::min(kPedidos, de + kParte - 1))
                                       .arg(kLinhasPorPedido)
                                       .arg(kProdutos));
                d.transaction().commit();
            }
            d.executeImmediate(QStringLiteral(
                                   "execute block as declare l integer = 0; begin"
                                   " insert into vendas (idvenda, empresa, nvenda, datavenda, nomecli, status, tabelapreco,"
                                   "  totalprod, totalsub, totalvenda) values (%1, 1, '%1', current_date, 'GRANDE', 'a Faturar',"
                                   "  'Varejo', 5000, 5000, 5000);"
                                   " while (l < 500) do begin"
                                   "  insert into ivendas (idivenda, empresa, nvenda, nprod, descricao, qtde, valorprod, valortotal)"
                                   "  values (%2 + :l, 1, '%1', lpad(:l * 37 + 1, 6, '0'), 'PRODUTO', 1, 10, 10);"
                                   "  l = l + 1; end"
                                   " insert into fatvendas (idfatvendas, parcela, formapagto, vencto, valor, idvenda, nvenda, empresa)"
                                   "  values (%1, '01/01', 'Dinheiro', current_date, 5000, %1, '%1', 1);"
                                   " end")
                                   .arg(kGrande)
                                   .arg(kPedidos * kLinhasPorPedido + 1000));
            for (const char* g : {"gen_vendas_id", "gen_ivendas_id", "gen_fatvendas_id", "gen_produtos_id"})
                d.executeImmediate(QStringLiteral("alter sequence %1 restart with 200000000").arg(QString::fromLatin1(g)));
            d.transaction().commit();
        });
}

pedidos::ConfigPedido config()
{
    pedidos::ConfigPedido c;
    c.tabelas = {QStringLiteral("Varejo"), QStringLiteral("Atacado"), QStringLiteral("Especial")};
    c.tabelas_serv = c.tabelas;
    c.permite_negativo = false;
    c.reserva = true;
    return c;
}

struct Sessao
{
    db::Database d;
    Sessao()
    {
        db::ConnectParams cp;
        cp.path = banco();
        d.connect(cp);
    }
};
bench::Sessoes<Sessao> sessoes;
Sessao& sessao() { return sessoes.de(1, [](Sessao&) {}); }

} // namespace

// "2*<barcode>" + Enter: the product by its bar code, its stock less what open orders reserve,
// the stock rule, the merge and the order's totals.
static void BM_LeituraCodigoBarras(benchmark::State& state)
{
    db::Database& d = sessao().d;
    const pedidos::ConfigPedido c = config();
    pedidos::Pedido p = pedidos::novo_pedido(d, 1, c, QDateTime::currentDateTime(), QStringLiteral("K"));
    bench::Sorteio s(7);
    for (auto _ : state) {
        const auto qc = documentos::le_qtde_codigo(QStringLiteral("2*") + barras(int(s(kProdutos)) + 1));
        const auto prod = pedidos::produto_por_barras(d, 1, qc->codigo);
        const auto valor = pedidos::preco_produto(*prod, QStringLiteral("Varejo"), c).value_or(documentos::Decimal());
        const auto l = pedidos::linha_produto(*prod, qc->qtde, valor, {}, {}, QString(), QStringLiteral("Varejo"), c);
        const auto e = pedidos::estoque_produto(d, 1, prod->nprod, c.reserva);
        const auto r = pedidos::inclui_produto(p, l, documentos::Juncao::Codigo, e, c, [](const QString&) { return true; });
        benchmark::DoNotOptimize(r);
        if (p.produtos.size() >= 200)
            p.produtos.clear();
    }
}
BENCHMARK(BM_LeituraCodigoBarras)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// "Localizar Pedido:" on an order of 500 lines: the one statement that chooses it, then header,
// lines and plan.
static void BM_AbrePedido500Linhas(benchmark::State& state)
{
    db::Database& d = sessao().d;
    for (auto _ : state) {
        const auto p = pedidos::localiza_pedido(d, 1, QString::number(kGrande));
        if (!p || p->produtos.size() != 500)
            std::abort();
        benchmark::DoNotOptimize(p);
    }
}
BENCHMARK(BM_AbrePedido500Linhas)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// "Gravar [F5]" of a new order of 200 lines "a Faturar": number, header, lines and plan in one
// unit of work, committed.
static void BM_GravaPedido200Linhas(benchmark::State& state)
{
    db::Database& d = sessao().d;
    const pedidos::ConfigPedido c = config();
    bench::Sorteio s(11);
    for (auto _ : state) {
        state.PauseTiming();
        pedidos::Pedido p = pedidos::novo_pedido(d, 1, c, QDateTime::currentDateTime(), QStringLiteral("K"));
        p.cab[QStringLiteral("NOMECLI")] = QStringLiteral("CLIENTE");
        for (int i = 0; i < 200; ++i) {
            pedidos::Produto prod;
            prod.nprod = QStringLiteral("%1").arg(int(s(kProdutos)) + 1, 6, 10, QChar(u'0'));
            prod.descricao = QStringLiteral("PRODUTO");
            pedidos::inclui_produto(p, pedidos::linha_produto(prod, 1, 10, {}, {}, QString(), QStringLiteral("Varejo"), c),
                                    documentos::Juncao::Nenhuma, std::nullopt, c, {});
        }
        p.plano.push_back({QStringLiteral("01/01"), QStringLiteral("Dinheiro"), QDate::currentDate(), p.totais.total.centavos()});
        state.ResumeTiming();
        pedidos::grava_pedido(d, 1, p);
    }
}
BENCHMARK(BM_GravaPedido200Linhas)->Unit(benchmark::kMillisecond)->MinTime(2.0);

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
