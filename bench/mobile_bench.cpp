// The mobile exchange on the loopback MariaDB server: exporting 100,000 new products and importing
// 1,000 orders of 10 items; and the flex ledger over 1,000,000 rows (about 500 a day over five and a
// half years, 50 sellers): a month's search and a seller's balance.
#include "apps/common/NovoBanco.h"
#include "bench/comum_bench.h"
#include "platform/db/Consulta.h"
#include "platform/db/Query.h"
#include "sales/flex/flex.h"
#include "sales/mobile/mobile.h"
#include "tests/support/MariaDbServidor.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>

namespace {

constexpr int kProdutos = 100000;
constexpr int kPedidos = 1000;
constexpr int kItens = 10;
constexpr int kFlex = 1000000;
const QDate kHoje(2026, 12, 15);

QString S(const char* t) { return QString::fromUtf8(t); }

struct Remota
{
    QString banco;
    mobile::Acesso acesso;
    Remota()
    {
        MariaDbServidor& s = MariaDbServidor::instancia();
        banco = s.novoBanco();
        s.sql(banco, S("CREATE TABLE tb_empresas (codigodeacesso VARCHAR(50), empresa INT, cod_controle INT, desc_preco1 VARCHAR(30),"
                       " desc_preco2 VARCHAR(30), desc_preco3 VARCHAR(30));"
                       "CREATE TABLE tb_produtos (id_produto INT AUTO_INCREMENT PRIMARY KEY, cod_controle INT, nprod VARCHAR(20), codproduto INT,"
                       " descricao VARCHAR(300), qtdedisp DECIMAL(15,4), un VARCHAR(3), grupo VARCHAR(50), preco1 DECIMAL(15,4),"
                       " preco2 DECIMAL(15,4), preco3 DECIMAL(15,4), empresa INT, KEY (cod_controle, nprod), KEY (cod_controle, codproduto));"
                       "CREATE TABLE tb_clientes (id_cliente INT AUTO_INCREMENT PRIMARY KEY, cod_controle INT, empresa INT, cod VARCHAR(20),"
                       " cnpj VARCHAR(30), razao VARCHAR(150), var_import INT DEFAULT 0, data_import DATE, KEY (cod_controle, empresa, var_import));"
                       "CREATE TABLE tb_vendas (id_vendas INT AUTO_INCREMENT PRIMARY KEY, cod_controle INT, empresa INT, var_import INT DEFAULT 0,"
                       " idcliente INT, data DATE, hora TIME, nomecli VARCHAR(300), idvendedor INT, vendedor VARCHAR(100),"
                       " totalprod DECIMAL(15,2), totalvenda DECIMAL(15,2), obs TEXT, tabelapreco VARCHAR(30), status VARCHAR(20),"
                       " nvenda VARCHAR(20), data_import DATE, KEY (cod_controle, empresa, var_import));"
                       "CREATE TABLE tb_ivendas (id_ivendas INT AUTO_INCREMENT PRIMARY KEY, idvenda INT, cod_controle INT, empresa INT,"
                       " var_import INT DEFAULT 0, nprod VARCHAR(20), descricao VARCHAR(300), qtde DECIMAL(15,4), valor DECIMAL(15,4),"
                       " valortot DECIMAL(15,2), nvenda VARCHAR(20), data_import DATE, KEY (idvenda));"
                       "CREATE TABLE tb_ivendas_flex (id_ivendas_flex INT AUTO_INCREMENT PRIMARY KEY, cod_controle INT, empresa INT,"
                       " nvenda VARCHAR(20), idvenda INT, nprod VARCHAR(20), descricao VARCHAR(300), qtde DECIMAL(15,4), valorun DECIMAL(15,4),"
                       " valortot DECIMAL(15,4), valorunorigi DECIMAL(15,4), valortotorigi DECIMAL(15,4), valorflex DECIMAL(15,4),"
                       " idvendedor INT, var_import INT DEFAULT 0, data_import DATE, datacad DATE, KEY (idvenda));"
                       "INSERT INTO tb_empresas VALUES ('A', 1, 77, NULL, NULL, NULL);"));
        acesso = {S("127.0.0.1"), s.porta(), banco, s.usuario(), s.senha()};
    }
};

Remota& remota()
{
    static Remota r;
    return r;
}

void BM_Exporta100milProdutosNovos(benchmark::State& state)
{
    db::Database d;
    db::ConnectParams cp;
    cp.path = bench::copia_banco_novo(S("mobile_exporta.fdb"));
    d.connect(cp);
    d.executeImmediate(S("execute block as declare i integer = 1; begin while (i <= %1) do begin"
                         " insert into produtos (idproduto, empresa, nprod, descricao, precovenda, precovenda2, precovenda3, qtdedisp, unvenda,"
                         " grupo, situacao, var_mobile) values (:i, 1, lpad(:i, 6, '0'), 'PRODUTO ' || :i, 10.5, 9.75, 9, 12.5, 'UN', 'GERAL',"
                         " 'Ativo', 'N'); i = i + 1; end end")
                           .arg(kProdutos));
    d.transaction().commit();
    for (auto _ : state) {
        state.PauseTiming();
        MariaDbServidor::instancia().sql(remota().banco, S("TRUNCATE tb_produtos;"));
        db::execute(d, S("update produtos set var_mobile = 'N'"));
        d.transaction().commitRetaining();
        state.ResumeTiming();
        mobile::Remoto r(remota().acesso);
        const auto res = mobile::exporta(d, r, 77, 1, {.produtos = true, .hoje = kHoje});
        if (res.produtosAdicionados != kProdutos)
            state.SkipWithError("produtos não exportados");
    }
}
BENCHMARK(BM_Exporta100milProdutosNovos)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Importa1000PedidosDe10Itens(benchmark::State& state)
{
    QString sql = S("INSERT INTO tb_clientes (id_cliente, cod_controle, empresa, cod, cnpj, razao, var_import) VALUES (1, 77, 1, '0001', '1', 'C', 1);");
    for (int p = 1; p <= kPedidos; ++p) {
        sql += S("INSERT INTO tb_vendas (id_vendas, cod_controle, empresa, idcliente, data, hora, nomecli, idvendedor, vendedor, totalprod,"
                 " totalvenda, tabelapreco, status) VALUES (%1, 77, 1, 1, '2026-12-10', '10:00:00', 'CLIENTE', 3, 'V', 100, 100, 'Varejo', 'Mobile');"
                 "INSERT INTO tb_ivendas (idvenda, cod_controle, empresa, nprod, descricao, qtde, valor, valortot) VALUES ")
                   .arg(p);
        for (int i = 1; i <= kItens; ++i)
            sql += S("(%1, 77, 1, '%2', 'PRODUTO', 1, 10, 10)%3").arg(p).arg(i, 6, 10, QChar(u'0')).arg(i < kItens ? S(", ") : S(";"));
        sql += S("INSERT INTO tb_ivendas_flex (cod_controle, empresa, idvenda, nprod, qtde, valorflex, datacad) VALUES (77, 1, %1, '000001', 1, 0.5,"
                 " '2026-12-10');")
                   .arg(p);
    }
    MariaDbServidor::instancia().sql(remota().banco, sql);
    db::Database d;
    db::ConnectParams cp;
    cp.path = bench::copia_banco_novo(S("mobile_importa.fdb"));
    d.connect(cp);
    for (auto _ : state) {
        state.PauseTiming();
        MariaDbServidor::instancia().sql(remota().banco, S("UPDATE tb_vendas SET var_import = 0; UPDATE tb_ivendas SET var_import = 0;"
                                                           " UPDATE tb_ivendas_flex SET var_import = 0;"));
        state.ResumeTiming();
        mobile::Remoto r(remota().acesso);
        const auto res = mobile::importa(d, r, 77, 1, {.hoje = kHoje});
        if (res.pedidos != kPedidos)
            state.SkipWithError("pedidos não importados");
    }
}
BENCHMARK(BM_Importa1000PedidosDe10Itens)->Unit(benchmark::kMillisecond)->Iterations(1);

QString banco_flex()
{
    return bench::banco_mantido(S("flex"), kFlex, {S("IVENDASFLEX")}, "flex 1", [](db::Database& d) {
        constexpr int kParte = 100000;
        for (int de = 1; de <= kFlex; de += kParte) {
            d.executeImmediate(S("execute block as declare i integer = %1; begin while (i <= %2) do begin"
                                 " insert into ivendasflex (idivendasflex, empresa, nvenda, nprod, descricao, qtde, valorun, valortot, valorunorigi,"
                                 " valortotorigi, valorflex, idvendedor, excluido, cod_externo, idatacad) values (:i, 1, lpad(:i / 10, 6, '0'),"
                                 " lpad(mod(:i, 2000), 6, '0'), 'PRODUTO', 2, 9.5, 19, 10, 20, -0.5, mod(:i, 50) + 1, iif(mod(:i, 100) = 0, 1, 0),"
                                 " :i, dateadd(-((%3 - :i) / 500) day to date '2026-12-15')); i = i + 1; end end")
                                   .arg(de)
                                   .arg(std::min(kFlex, de + kParte - 1))
                                   .arg(kFlex));
            d.transaction().commit();
        }
    });
}

db::Database& flexDb()
{
    static db::Database d;
    if (!d.connected()) {
        db::ConnectParams cp;
        cp.path = banco_flex();
        cp.cachePages = bench::cache_programa(); // the program's desktop default
        d.connect(cp);
    }
    return d;
}

void BM_FlexBuscaDoMes(benchmark::State& state)
{
    db::Database& d = flexDb();
    flex::Filtro f;
    f.empresa = 1;
    f.inicio = kHoje.addDays(-30);
    f.fim = kHoje;
    if (state.range(0) > 0)
        f.vendedor = int(state.range(0));
    const db::Consulta c = flex::consulta_flex(f);
    // the first read fills the engine's page cache from the file: counted apart
    QElapsedTimer frio;
    frio.start();
    int n = int(db::le_linhas(d, c.sql, c.parametros).size());
    state.counters["primeira_ms"] = double(frio.nsecsElapsed()) / 1e6;
    for (auto _ : state) {
        n = int(db::le_linhas(d, c.sql, c.parametros).size());
        d.transaction().commitRetaining();
    }
    state.counters["linhas"] = n;
}
BENCHMARK(BM_FlexBuscaDoMes)->Arg(0)->Arg(7)->Unit(benchmark::kMillisecond);

void BM_FlexSaldoDoVendedor(benchmark::State& state)
{
    db::Database& d = flexDb();
    QElapsedTimer frio;
    frio.start();
    benchmark::DoNotOptimize(flex::saldo_vendedor(d, 1, 7));
    state.counters["primeira_ms"] = double(frio.nsecsElapsed()) / 1e6;
    for (auto _ : state) {
        benchmark::DoNotOptimize(flex::saldo_vendedor(d, 1, 7));
        d.transaction().commitRetaining();
    }
}
BENCHMARK(BM_FlexSaldoDoVendedor)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    registra_scripts_do_banco();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    MariaDbServidor::encerra();
    return 0;
}
