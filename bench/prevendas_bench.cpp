// Pre-sale tickets and the sales order's imports on a filled database of 100,000 tickets (two
// lines each, about a thousand a month) and 100,000 clients: a 50-line ticket saved and
// committed; a month of the list under a search limit of 2,000, in number order; a 500-item NF-e
// file read and made into a new order.
#include "apps/common/NovoBanco.h"
#include "bench/comum_bench.h"
#include "platform/db/Consulta.h"
#include "platform/db/Query.h"
#include "platform/nfe/Nfe.h"
#include "sales/pedidos/importacoes.h"
#include "sales/prevendas/prevendas.h"

#include <QFile>
#include <QGuiApplication>
#include <benchmark/benchmark.h>

namespace {

constexpr int kTickets = 100000;

void enche_prevendas(db::Database& d)
{
    d.executeImmediate(QStringLiteral(
        "execute block as declare i integer = 1; begin while (i <= 500) do begin"
        " insert into produtos (idproduto, empresa, nprod, descricao, qtdedisp, precovenda, situacao)"
        "  values (:i, 1, lpad(:i, 6, '0'), 'PRODUTO ' || :i, 1000000, 10, 'Ativo');"
        " i = i + 1; end end"));
    d.transaction().commit();
    constexpr int kParte = 20000;
    // Five blocks, 1 to 20,000 up to 80,001 to 100,000, each committed by itself so no transaction
    // holds the whole fill; the std::min cuts the last block short if kTickets is no multiple of
    // kParte.
    for (int de = 1; de <= kTickets; de += kParte) {
        // Ticket i belongs to client i and is dated mod(i, 3000) days before 2026-06-30: ticket 30
        // falls on May 31 and ticket 60 on May 1. Its lines take the ids 2 * i and 2 * i + 1, so
        // ticket 1 gets 2 and 3, ticket 2 gets 4 and 5, and none meet. The product codes stay
        // within the 500 seeded above.
        d.executeImmediate(QStringLiteral(
                               "execute block as declare i integer = %1; declare c varchar(20); begin while (i <= %2) do begin"
                               " c = lpad(i, 6, '0');"
                               " insert into clientes (idcliente, empresa, cod, razao, bloqueado, cnpjcpf)"
                               "  values (:i, 1, lpad(:i, 6, '0'), 'CLIENTE ' || :i, 'Ativo', lpad(:i, 11, '0'));"
                               " insert into prevenda (idprevenda, empresa, codigo, data, hora, idcliente, nomecliente, status, total)"
                               "  values (:i, 1, :c, dateadd(-mod(:i, 3000) day to date '2026-06-30'), '10:00', :c, 'CLIENTE ' || :i,"
                               "  iif(mod(:i, 3) = 0, 'Concluído', 'Aberto'), 20);"
                               " insert into iprevenda (idiprevenda, empresa, nprevenda, nprod, descricao, qtde, valorprod, valortotal)"
                               "  values (2 * :i, 1, :c, lpad(1 + mod(:i, 500), 6, '0'), 'PRODUTO', 1, 10, 10);"
                               " insert into iprevenda (idiprevenda, empresa, nprevenda, nprod, descricao, qtde, valorprod, valortotal)"
                               "  values (2 * :i + 1, 1, :c, lpad(1 + mod(:i * 7, 500), 6, '0'), 'PRODUTO', 1, 10, 10);"
                               " i = i + 1; end end")
                               .arg(de)
                               .arg(std::min(kTickets, de + kParte - 1)));
        d.transaction().commit();
    }
    // The highest id given by hand is 200,001, a ticket line's, so numbers from 10,000,000 on are
    // free in all three tables.
    for (const char* g : {"gen_prevenda_id", "gen_iprevenda_id", "gen_clientes_id"})
        d.executeImmediate(QStringLiteral("alter sequence %1 restart with 10000000").arg(QString::fromLatin1(g)));
    d.transaction().commit();
}

// Each benchmark function builds one of these before its loop and so works on a copy of its own;
// the tickets one run saves reach neither the kept file nor the next run.
struct BasePV
{
    db::Database d;
    BasePV()
    {
        const QString mantido = bench::banco_mantido(QStringLiteral("prevendas"), kTickets,
                                                     {QStringLiteral("PREVENDA"), QStringLiteral("IPREVENDA"), QStringLiteral("CLIENTES")},
                                                     "prevendas 2", enche_prevendas);
        db::ConnectParams cp;
        cp.path = bench::arquivo_da_execucao(QStringLiteral("prevendas_copia.fdb"));
        // QFile::copy does not overwrite, so a copy left by an earlier run has to go first or the
        // old data would be measured.
        QFile::remove(cp.path);
        QFile::copy(mantido, cp.path);
        // QFile::copy hands on the source's permissions; the benchmarks write, so the copy is made
        // writable whatever the kept file allows.
        QFile::setPermissions(cp.path, QFile::ReadOwner | QFile::WriteOwner);
        cp.cachePages = bench::cache_programa(); // the program's desktop default
        d.connect(cp);
    }
};

// A sale of `itens` items to the client whose document is 00000054321.
QByteArray nota_venda(int itens)
{
    QByteArray x = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe versao=\"4.00\">"
                   "<ide><natOp>VENDA</natOp><mod>55</mod><serie>1</serie><nNF>10</nNF><dhEmi>2026-05-20T10:00:00-03:00</dhEmi>"
                   "<dhSaiEnt>2026-05-20T11:00:00-03:00</dhSaiEnt></ide><emit><CNPJ>12345678000195</CNPJ><xNome>LOJA</xNome></emit>"
                   "<dest><CPF>00000054321</CPF><xNome>CLIENTE 54321</xNome><enderDest><xLgr>RUA</xLgr><nro>1</nro><xBairro>C</xBairro>"
                   "<cMun>3550308</cMun><xMun>SAO PAULO</xMun><UF>SP</UF><CEP>01310100</CEP></enderDest></dest>";
    // Codes run from 000002 for item 1 to 000500 for item 499 and back to 000001 for item 500, so
    // 500 items name every seeded product once. The vProd is 1.2345 * 3.1234567891 = 3.8559...,
    // rounded to 3.86.
    for (int i = 1; i <= itens; ++i)
        x += QStringLiteral("<det nItem=\"%1\"><prod><cProd>%2</cProd><xProd>PRODUTO %1</xProd><qCom>1.2345</qCom>"
                            "<vUnCom>3.1234567891</vUnCom><vProd>3.86</vProd></prod></det>")
                 .arg(i)
                 .arg(QString::number(1 + i % 500).rightJustified(6, u'0'))
                 .toUtf8();
    // The sum is taken in whole cents to stay exact: 500 * 386 = 193,000 gives 1930 and 0, and the
    // padding turns that 0 into the 00 of 1930.00.
    x += QStringLiteral("<total><ICMSTot><vProd>%1</vProd><vNF>%1</vNF></ICMSTot></total><transp><modFrete>9</modFrete></transp>"
                        "<pag><detPag><indPag>0</indPag><tPag>01</tPag><vPag>%1</vPag></detPag></pag></infNFe></NFe>")
             .arg(QString::number(itens * 386 / 100) + u'.' + QString::number(itens * 386 % 100).rightJustified(2, u'0'))
             .toUtf8();
    return x;
}

} // namespace

static void BM_PreVenda50LinhasGravada(benchmark::State& state)
{
    BasePV b;
    prevendas::ConfigPreVenda cfg;
    int n = 0;
    for (auto _ : state) {
        prevendas::PreVenda p = prevendas::nova_prevenda(cfg, 1, QDateTime::currentDateTime());
        for (int i = 0; i < 50; ++i) {
            documentos::Linha l;
            // n moves the window one product on with each ticket: the first takes 000001 to
            // 000050, the second 000002 to 000051. Fifty lines never repeat a code, there being
            // 500.
            l.codigo = QString::number(1 + (n + i) % 500).rightJustified(6, u'0');
            l.descricao = QStringLiteral("PRODUTO");
            l.qtde = 1;
            l.valor = 10;
            l.obs = QString::number(i);
            prevendas::inclui_produto(p, l, prevendas::Caminho::Incluir, 1000000);
        }
        ++n;
        prevendas::grava_prevenda(b.d, p);
    }
}
BENCHMARK(BM_PreVenda50LinhasGravada)->Unit(benchmark::kMillisecond)->MinTime(2.0);

static void BM_ListaPreVendasMes(benchmark::State& state)
{
    BasePV b;
    prevendas::FiltroLista f;
    f.empresa = 1;
    f.inicio = QDate(2026, 5, 1);
    f.fim = QDate(2026, 5, 31);
    const db::Consulta c = prevendas::consulta_lista(f);
    // as the list reads it: the guard's unsorted read, then the month sorted by number
    for (auto _ : state) {
        const auto linhas = db::le_guardado(b.d, c, QStringLiteral(" ORDER BY CODIGO"), int(state.range(0)));
        // The fill dates 1,054 tickets in May 2026, 34 for each of 31 days, which is above this
        // floor and below the limit of 2,000 from Arg.
        if (!linhas || linhas->size() < 900)
            state.SkipWithError("the month was not listed");
    }
}
BENCHMARK(BM_ListaPreVendasMes)->Arg(2000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

static void BM_XmlNfe500Itens(benchmark::State& state)
{
    BasePV b;
    const QString arquivo = bench::arquivo_da_execucao(QStringLiteral("venda500.xml"));
    QFile f(arquivo);
    f.open(QIODevice::WriteOnly);
    f.write(nota_venda(500));
    // Closed before the loop so the whole text is written out when leArquivo opens the file by its
    // path.
    f.close();
    pedidos::ConfigPedido cfg;
    cfg.status = QStringLiteral("a Faturar");
    for (auto _ : state) {
        const auto lida = nfe::leArquivo(arquivo);
        const pedidos::Pedido p = pedidos::importa_xml_nfe_venda(b.d, 1, std::get<nfe::Nota>(lida), cfg, QDateTime::currentDateTime(),
                                                                  QStringLiteral("k"));
        // The CPF in the file is that of seeded client 54321, so the order has to come back with a
        // client already known.
        if (p.produtos.size() != 500 || p.cliente_novo)
            state.SkipWithError("the file was not made into the expected order");
    }
}
BENCHMARK(BM_XmlNfe500Itens)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv)
{
    // Qt picks its platform plugin while QGuiApplication is constructed, so the variable must be
    // set before it; a value already given in the environment is kept.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    registra_scripts_do_banco(); // the kept file gets the start-up upkeep's steps as a shop's does
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
