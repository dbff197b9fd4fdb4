// The sales order's after-sale work on filled databases: an exchange saved (lines, its stock
// movement, the difference posted, committed) over 1,000,000 movement lines; a draft NF-e of a
// 200-line order as the issuer's drafts grow from 1,000 to 100,000; twelve boletos of an order
// composed and written to a PDF.
#include "apps/common/NovoBanco.h"
#include "bench/comum_bench.h"
#include "platform/db/Query.h"
#include "sales/boletos/boletos_pedido.h"
#include "sales/nfe/rascunho_nfe.h"
#include "sales/trocas/trocas.h"

#include <QDateTime>
#include <QFile>
#include <QGuiApplication>
#include <benchmark/benchmark.h>

namespace {

constexpr int kLinhasMovimento = 20;

// A billed order of 200 lines (quantities no exchange exhausts), its products, a cash kind and an
// issuer; `movimentos` stock movement lines and `rascunhos` drafts of the issuer.
void enche_venda(db::Database& d, int movimentos, int rascunhos)
{
    for (const char* s : {
             "insert into nfemitente (idnfemitente, empresa, razao, uf, regimetribut, credicms) values (7, 1, 'LOJA', 'SP', '1 - Simples Nacional', 2.5)",
             "insert into clientes (idcliente, empresa, cod, razao, tipo, uf) values (1, 1, '000001', 'CLIENTE', 'F', 'SP')",
             "insert into grupofin (idgrupo, descricao, tipo, tipo2, empresa) values (1, 'Dinheiro', 'ES', 'Dinheiro (a Vista)', 1)",
             "insert into vendas (idvenda, empresa, nvenda, idcliente, nomecli, status, tabelapreco, idnfemitente, nf_cfop,"
             " nf_formapagto, totalvenda, totaldesc, totaldescp) values (1, 1, '000001', '000001', 'CLIENTE', 'Faturado', 'Varejo', 7,"
             " '5102', '1 - Pagamento à vista', 2000, 0, 0)",
         })
        db::execute(d, QString::fromUtf8(s));
    d.executeImmediate(QStringLiteral(
        "execute block as declare i integer = 1; begin while (i <= 200) do begin"
        " insert into produtos (idproduto, empresa, nprod, descricao, ncmsh, unvenda, csticms, icms, bcicms, controlaestoque, qtdedisp,"
        "  precovenda, situacao) values (:i, 1, lpad(:i, 6, '0'), 'PRODUTO ' || :i, '84821010', 'UN', '00', 18, 100, 'Sim', 0, 10, 'Ativo');"
        " insert into ivendas (idivenda, empresa, nvenda, nprod, descricao, qtde, valorprod, descp, descv, valortotal)"
        "  values (:i, 1, '000001', lpad(:i, 6, '0'), 'PRODUTO ' || :i, 1000000000, 10, 0, 0, 10);"
        " i = i + 1; end end"));
    d.transaction().commit();
    // The stock and day-sum triggers stay out of the movement lines: a million updates of 200
    // product rows made most of this fill's time. The block writes each line's day row as the
    // trigger would, and the stock is taken down once at the end.
    for (const char* t : {"iprodmov_ai0", "iprodmov_movproddia", "prodmov_movproddia"})
        d.executeImmediate(QStringLiteral("alter trigger %1 inactive").arg(QString::fromLatin1(t)));
    d.transaction().commit();
    constexpr int kParte = 2500;
    const int cabecalhos = movimentos / kLinhasMovimento;
    for (int de = 1; de <= cabecalhos; de += kParte) {
        d.executeImmediate(QStringLiteral(
                               "execute block as declare m integer = %1; declare c varchar(20); declare l integer; begin"
                               " while (m <= %2) do begin c = lpad(m, 6, '0');"
                               "  insert into prodmov (idprodmov, codigo, tipo, historico, data, status, empresa)"
                               "  values (:m, :c, 'Saída', 'Pedido de Venda', current_date, 'Concluído', 1);"
                               "  l = 0; while (l < %3) do begin"
                               "   insert into iprodmov (idiprodmov, codigomovimento, nprod, descricao, qtdeent, valor, valortotal, empresa, tipo, status)"
                               "   values (:m * %3 + :l, :c, lpad(1 + mod(:m * 7 + :l * 13, 200), 6, '0'), 'PRODUTO', 1, 2, 2, 1, 'Saída', 2);"
                               "   insert into movproddia (empresa, nprod, data, qtde) values (1, lpad(1 + mod(:m * 7 + :l * 13, 200), 6, '0'),"
                               "    current_date, -1);"
                               "   l = l + 1; end m = m + 1; end end")
                               .arg(de)
                               .arg(std::min(cabecalhos, de + kParte - 1))
                               .arg(kLinhasMovimento));
        d.transaction().commit();
    }
    d.executeImmediate(QStringLiteral("update produtos p set qtdedisp = coalesce(qtdedisp, 0) - (select coalesce(sum(i.qtdeent), 0)"
                                      " from iprodmov i where i.nprod = p.nprod and i.empresa = p.empresa and i.status = 2)"));
    for (const char* t : {"iprodmov_ai0", "iprodmov_movproddia", "prodmov_movproddia"})
        d.executeImmediate(QStringLiteral("alter trigger %1 active").arg(QString::fromLatin1(t)));
    d.transaction().commit();
    constexpr int kParteNotas = 50000;
    for (int de = 1; de <= rascunhos; de += kParteNotas) {
        d.executeImmediate(QStringLiteral("execute block as declare i integer = %1; begin while (i <= %2) do begin"
                                          " insert into notafiscal (idnf, empresa, idnfemitente, modelo, numero, serie, status, totalnota)"
                                          " values (:i, 1, 7, iif(mod(:i, 10) = 0, '65', '55'), lpad(:i, 6, '0'), 1, 'Enviada', 100);"
                                          " i = i + 1; end end")
                               .arg(de)
                               .arg(std::min(rascunhos, de + kParteNotas - 1)));
        d.transaction().commit();
    }
    for (const char* g : {"gen_notafiscal_id", "gen_prodmov_id", "gen_iprodmov_id"})
        d.executeImmediate(QStringLiteral("alter sequence %1 restart with 200000000").arg(QString::fromLatin1(g)));
    d.transaction().commit();
}

// A copy of the kept database for this run (the saves must not grow the kept file).
struct Base
{
    db::Database d;
    Base(const QString& nome, int movimentos, int rascunhos)
    {
        const QString mantido = bench::banco_mantido(
            nome, movimentos + rascunhos, {QStringLiteral("PRODMOV"), QStringLiteral("NOTAFISCAL"), QStringLiteral("TROCA")}, "trocas 2",
            [&](db::Database& x) { enche_venda(x, movimentos, rascunhos); });
        db::ConnectParams cp;
        cp.path = bench::arquivo_da_execucao(nome + QStringLiteral("_copia.fdb"));
        QFile::remove(cp.path);
        QFile::copy(mantido, cp.path);
        QFile::setPermissions(cp.path, QFile::ReadOwner | QFile::WriteOwner);
        cp.cachePages = bench::cache_programa(); // the program's desktop default
        d.connect(cp);
    }
};

} // namespace

static void BM_TrocaGravada(benchmark::State& state)
{
    Base b(QStringLiteral("trocas_mov"), int(state.range(0)), 0);
    const trocas::PedidoTroca p = *trocas::localiza_pedido(b.d, 1, QStringLiteral("1"));
    const trocas::Faturamento f{QStringLiteral("Dinheiro"), QDate::currentDate(), true, QStringLiteral("ADMIN"), 1, QDate::currentDate()};
    int i = 0;
    for (auto _ : state) {
        trocas::Troca t = trocas::nova_troca(p, 1, QDateTime::currentDateTime());
        ++i;
        trocas::inclui(b.d, t, p, trocas::Devolvido{QString::number(1 + i % 200).rightJustified(6, u'0'), 1},
                       trocas::Levado{QString::number(1 + (i + 7) % 200).rightJustified(6, u'0'), QStringLiteral("PRODUTO"), 2, 10, {}, {}});
        trocas::grava_troca(b.d, t, p, f);
        b.d.transaction().commitRetaining();
    }
}
BENCHMARK(BM_TrocaGravada)->Arg(1000000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

static void BM_RascunhoNfe200Linhas(benchmark::State& state)
{
    Base b(QStringLiteral("trocas_nfe"), 0, int(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(pedidos::gera_nfe_rascunho(b.d, 1, QStringLiteral("55"), QDate::currentDate()));
        b.d.transaction().commitRetaining();
    }
}
BENCHMARK(BM_RascunhoNfe200Linhas)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

static void BM_Boletos12Pdf(benchmark::State& state)
{
    Base b(QStringLiteral("trocas_bol"), 0, 0);
    db::execute(b.d, QStringLiteral("insert into contas (idconta, nome, empresa, numerobanco, banco, agencia, agenciadig, numero, numerodig,"
                                    " codcedente, carteira, nomefavorecido, cpfcnpj, cnab) values (4, 'BRADESCO', 1, '237', 'Bradesco',"
                                    " '1234', '0', '1234567', '1', '4567890', '09', 'LOJA', '12.345.678/0001-95', '400')"));
    for (int i = 1; i <= 12; ++i) {
        const QVariantHash p{{QStringLiteral("id"), i}, {QStringLiteral("d"), QDate(2026, 1, 10).addMonths(i)}};
        db::execute(b.d, QStringLiteral("insert into contasrec (idcontarec, ndoc, parcela, situacao, datacad, datavencto, valor, idcliente,"
                                        " cliente, empresa, blt_conta, idcrediario, idvenda) values (:id, '000001', '01/12', 'a Receber',"
                                        " current_date, :d, 100, '000001', 'CLIENTE', 1, 4, 0, 1)"),
                    p);
        db::execute(b.d, QStringLiteral("insert into contasrec_boletos (idboleto, idcontarec, idconta, nossonumero, situacao2, valortaxa)"
                                        " values (:id, :id, 4, :id, 'Novo', 1.5)"),
                    p);
    }
    b.d.transaction().commitRetaining();
    const QString pdf = bench::arquivo_da_execucao(QStringLiteral("boletos.pdf"));
    for (auto _ : state)
        benchmark::DoNotOptimize(pedidos::boletos_do_pedido(b.d, 1, {}, QDateTime::currentDateTime()).savePdf(pdf));
}
BENCHMARK(BM_Boletos12Pdf)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv)
{
    // the layout measures its texts with the fonts: a GUI application without a screen
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    registra_scripts_do_banco(); // the kept file gets the start-up upkeep's steps as a shop's does
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
