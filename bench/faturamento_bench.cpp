// Billing a sales order of 50 lines with a 12-instalment plan ("Gravar [F5]" with "Faturado":
// the credit check, the order, its stock exit with lot lines and the posting of the plan, one
// unit of work committed) as the receivables and the stock movement lines grow from 10,000 to
// 1,000,000.
#include "apps/common/NovoBanco.h"
#include "bench/comum_bench.h"
#include "platform/db/Query.h"
#include "sales/pedidos/faturamento.h"

#include <QCoreApplication>
#include <QDateTime>
#include <benchmark/benchmark.h>

namespace {

constexpr int kProdutos = 2000;
constexpr int kClientes = 5000;

// `n` receivables of 5,000 clients (one in ten a boleto of the account the plan posts into, one in
// three still open), `n` movement lines in movements of ten lines, the products, the kinds and
// the accounts.
QString banco(int n)
{
    return bench::banco_mantido(
        QStringLiteral("faturamento"), n,
        {QStringLiteral("CONTASREC"), QStringLiteral("CONTASREC_BOLETOS"), QStringLiteral("PRODMOV"), QStringLiteral("IPRODMOV"),
         QStringLiteral("PRODUTOS"), QStringLiteral("VENDAS")},
        "faturamento 2", [n](db::Database& d) {
            for (const char* s : {
                     "insert into contas (idconta, nome, empresa, juros, multa, incluirtarifa, tarifabancaria) values (4, 'BANCO', 1, 0.33, 2, 1, 3.5)",
                     "insert into contas (idconta, nome, empresa) values (2, 'CAIXA', 1)",
                     "insert into grupofin (idgrupo, tipo, empresa, descricao, tipo2, conta) values (1, 'ES', 1, 'Boleto', 'Boleto (a Prazo)', 4)",
                     "insert into grupofin (idgrupo, tipo, empresa, descricao, tipo2, conta) values (2, 'ES', 1, 'Dinheiro', 'Dinheiro (a Vista)', 2)",
                     "insert into grupofin (idgrupo, tipo, empresa, descricao, tipo2) values (3, 'ES', 1, 'Crediário', 'Crediário (a Prazo)')",
                 })
                db::execute(d, QString::fromUtf8(s));
            // stock that never runs out, below what the stock rule's rounding to 10 decimals holds
            // (the engine's ROUND(x, 10) overflows from 922,337,204 units)
            d.executeImmediate(QStringLiteral(
                                   "execute block as declare i integer = 1; begin while (i <= %1) do begin"
                                   " insert into produtos (idproduto, empresa, nprod, descricao, precovenda, qtdedisp, controlaestoque,"
                                   " controlalote, situacao) values (:i, 1, lpad(:i, 6, '0'), 'PRODUTO ' || :i, 10, 100000000, 'Sim',"
                                   " 'Não', 'Ativo'); i = i + 1; end end")
                                   .arg(kProdutos));
            d.transaction().commit();
            // the filler's lines are counted in stock already: the stock rule stays out of the filling
            d.executeImmediate(QStringLiteral("alter trigger iprodmov_ai0 inactive"));
            d.transaction().commit();
            constexpr int kParte = 50000;
            for (int de = 1; de <= n; de += kParte) {
                const int ate = std::min(n, de + kParte - 1);
                d.executeImmediate(QStringLiteral(
                                       "execute block as declare i integer = %1; begin while (i <= %2) do begin"
                                       "  insert into contasrec (idcontarec, situacao, datacad, datavencto, valor, idcliente, cliente, especie,"
                                       "   empresa, idcrediario, blt_conta, ndoc, idvenda)"
                                       "  values (:i, iif(mod(:i, 3) = 0, 'a Receber', 'Recebida'), current_date - 400,"
                                       "   current_date - 400 + mod(:i, 800), 100, lpad(mod(:i, %3), 6, '0'), 'CLIENTE',"
                                       "   iif(mod(:i, 10) = 0, 'Boleto', 'Dinheiro'), 1, 0, iif(mod(:i, 10) = 0, 4, null), :i, :i / 10);"
                                       "  if (mod(i, 10) = 0) then insert into contasrec_boletos (idboleto, idcontarec, idconta, nossonumero, situacao2)"
                                       "   values (:i, :i, 4, :i / 10, 'Novo');"
                                       "  if (mod(i, 10) = 1) then insert into prodmov (idprodmov, codigo, tipo, historico, data, empresa, status, idvenda)"
                                       "   values (:i / 10 + 1, lpad(:i / 10 + 1, 6, '0'), 'Saída', 'Pedido de Venda', current_date, 1, 'Concluído', :i / 10 + 1);"
                                       "  insert into iprodmov (idiprodmov, codigomovimento, nprod, descricao, qtdeent, valor, valortotal, empresa,"
                                       "   tipo, status, idvenda) values (:i, lpad(:i / 10 + 1, 6, '0'), lpad(mod(:i, %4) + 1, 6, '0'), 'PRODUTO',"
                                       "   1, 10, 10, 1, 'Saída', 2, :i / 10 + 1);"
                                       "  i = i + 1; end end")
                                       .arg(de)
                                       .arg(ate)
                                       .arg(kClientes)
                                       .arg(kProdutos));
                d.transaction().commit();
            }
            d.executeImmediate(QStringLiteral("alter trigger iprodmov_ai0 active"));
            for (const char* g : {"gen_contasrec_id", "gen_contasrec_boletos_id", "gen_prodmov_id", "gen_iprodmov_id"})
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
        cp.path = banco(n);
        cp.cachePages = bench::cache_programa(); // the program's desktop default
        d.connect(cp);
    }
};

} // namespace

static void BM_FaturaPedido50Linhas12Parcelas(benchmark::State& state)
{
    Sessao s(int(state.range(0)));
    db::Database& d = s.d;
    pedidos::ConfigPedido c;
    c.tabelas = {QStringLiteral("Varejo"), QStringLiteral("Atacado"), QStringLiteral("Especial")};
    pedidos::SessaoVenda sv;
    sv.login = QStringLiteral("ADMIN");
    sv.agora = QDateTime::currentDateTime();
    bench::Sorteio r(17);
    const QString formas[] = {QStringLiteral("Boleto"), QStringLiteral("Dinheiro"), QStringLiteral("Crediário")};
    for (auto _ : state) {
        state.PauseTiming();
        pedidos::Pedido p = pedidos::novo_pedido(d, 1, c, sv.agora, QStringLiteral("K"));
        p.cab[QStringLiteral("IDCLIENTE")] = QStringLiteral("%1").arg(int(r(kClientes)), 6, 10, QChar(u'0'));
        p.cab[QStringLiteral("NOMECLI")] = QStringLiteral("CLIENTE");
        p.cab[QStringLiteral("STATUS")] = QStringLiteral("Faturado");
        for (int i = 0; i < 50; ++i) {
            pedidos::Produto prod;
            prod.nprod = QStringLiteral("%1").arg(int(r(kProdutos)) + 1, 6, 10, QChar(u'0'));
            prod.descricao = QStringLiteral("PRODUTO");
            pedidos::inclui_produto(p, pedidos::linha_produto(prod, 2, 12, {}, {}, QString(), QStringLiteral("Varejo"), c),
                                    documentos::Juncao::Nenhuma, std::nullopt, c, {});
        }
        const money::Centavos parcela(p.totais.total.centavos().valor() / 12);
        for (int i = 0; i < 12; ++i)
            p.plano.push_back({documentos::rotulo_parcela(i + 1, 12), formas[i % 3], sv.agora.date().addMonths(i),
                               i < 11 ? parcela : p.totais.total.centavos() - money::Centavos(parcela.valor() * 11)});
        state.ResumeTiming();
        const auto conf = pedidos::confere_faturamento(d, 1, p, false);
        benchmark::DoNotOptimize(conf);
        pedidos::fatura_pedido(d, 1, p, sv);
    }
}
BENCHMARK(BM_FaturaPedido50Linhas12Parcelas)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    registra_scripts_do_banco(); // the kept file gets the start-up upkeep (its indexes) as a shop's does
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
