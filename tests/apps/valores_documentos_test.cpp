// Every document's save refuses a value it cannot store in the system's words, before it writes
// anything: one row per document and value, each counting every table's rows before and after.
// What a save stores of a line (its total, its stock quantity, a return's price) is what it works
// out itself, never what it is handed: one row per document and value, read back as stored.

#include "core/DM.h"
#include "finance/cadconta/cadconta.h"
#include "platform/db/Larguras.h"
#include "platform/db/Error.h"
#include "platform/db/Record.h"
#include "quotes/consignacao/consignacao.h"
#include "quotes/orcamentos/orcamentos.h"
#include "registries/clientes/clientes.h"
#include "registries/fornecedores/fornecedores.h"
#include "sales/pedidos/pedidos.h"
#include "sales/prevendas/prevendas.h"
#include "sales/trocas/trocas.h"
#include "service_orders/os/ordens.h"
#include "service_orders/producao/producao.h"
#include "service_orders/recargas/recargas.h"
#include "stock/compras/compras.h"
#include "stock/cotacao/cotacoes.h"
#include "stock/movestoque/movestoque.h"
#include "stock/movimentos/movimentos.h"
#include "tests/support/Contagem.h"
#include "tests/support/DbFixture.h"

#include <QDateTime>
#include <cmath>
#include <functional>
#include <limits>

namespace {

// One plain ASCII letter repeated, so that n is the length in characters and in UTF-8 bytes alike.
// Accented text, where the two differ, has a test of its own below.
QString longo(int n) { return QString(n, u'x'); }

// DM is followed at each call rather than once at program start, so the helpers use the database
// of the test that is running.
db::Database& banco() { return DM->Database; }

// Fixed dates keep the documents the same whatever day the tests run.
const QDate kDiaDoc(2026, 12, 15);
const QDateTime kMomentoDoc(kDiaDoc, QTime(10, 0));

// A consistent line to start from: 1 × 1 = 1. Each case then spoils just the field it is about, so
// a refusal can have no other cause in the line.
documentos::Linha linha(const char* codigo)
{
    documentos::Linha l;
    l.codigo = QString::fromLatin1(codigo);
    l.descricao = QStringLiteral("PRODUTO");
    l.qtde = l.valor = l.total = documentos::Decimal(1);
    return l;
}

// Each document as its "Novo" starts it, changed by `muda`, then saved.
void pedido(const std::function<void(pedidos::Pedido&)>& muda)
{
    // `muda` runs after the defaults are in place and before the save, so a case can overwrite any
    // of them. Exceptions from the save pass straight through to the test's loop, which reads
    // their text. The other helpers follow the same pattern.
    pedidos::Pedido p = pedidos::novo_pedido(banco(), 1, pedidos::ConfigPedido::atual(), kMomentoDoc, QStringLiteral("K"));
    p.cab[QStringLiteral("NOMECLI")] = QStringLiteral("MARIA");
    muda(p);
    pedidos::grava_pedido(banco(), 1, p);
}

void prevenda(const std::function<void(prevendas::PreVenda&)>& muda)
{
    prevendas::PreVenda p = prevendas::nova_prevenda(prevendas::ConfigPreVenda::atual(), 1, kMomentoDoc);
    muda(p);
    prevendas::grava_prevenda(banco(), p);
}

void compra(const std::function<void(compras::Compra&)>& muda)
{
    compras::Compra c = compras::nova_compra(kDiaDoc);
    c.cab[QStringLiteral("FORNECEDOR")] = QStringLiteral("FERRAGENS");
    muda(c);
    compras::grava_compra(banco(), 1, c);
}

void orcamento(const std::function<void(orcamentos::Orcamento&)>& muda)
{
    // The client's name is given when the quote is created, and the case about a client of 151
    // characters replaces it through `muda`.
    orcamentos::Orcamento o = orcamentos::novo_orcamento(1, kDiaDoc, {}, {}, QStringLiteral("MARIA"));
    muda(o);
    orcamentos::grava(banco(), 1, o, false);
}

// The trailing underscore keeps the function's name apart from the namespace it uses; cotacao_,
// producao_ and movimento_ do the same.
void consignacao_(const std::function<void(consignacao::Consignacao&)>& muda)
{
    consignacao::Consignacao c = consignacao::nova(1, QStringLiteral("Varejo"), kDiaDoc);
    muda(c);
    consignacao::grava(banco(), c, {1, QStringLiteral("ADMIN"), {}, kMomentoDoc});
}

void cotacao_(const std::function<void(cotacao::Cotacao&)>& muda)
{
    cotacao::Cotacao c = cotacao::nova(kDiaDoc);
    muda(c);
    cotacao::grava(banco(), 1, c);
}

void producao_(const std::function<void(producao::Ordem&)>& muda)
{
    producao::Ordem o = producao::nova_ordem(kDiaDoc, QStringLiteral("K"));
    muda(o);
    producao::grava_producao(banco(), 1, o);
}

void ordem_servico(const std::function<void(os::Documento&)>& muda)
{
    // The same configuration and session serve both the start and the save of the order, so the
    // two steps work from the same settings, user and moment.
    const os::ConfigOS cfg = os::config_os();
    const os::Sessao s{1, QStringLiteral("ADMIN"), kMomentoDoc};
    os::Documento d(banco());
    os::nova_os(d, cfg, s);
    muda(d);
    os::grava_os(banco(), d, cfg, s, false);
}

void recarga(const std::function<void(db::Record&)>& muda)
{
    // A refill has no document type here: its record is built directly from table, key and
    // generator. Date and value are filled in with good values, so that only what `muda` changes
    // can be refused.
    db::Record r(banco(), QStringLiteral("RECARGAS"), QStringLiteral("IDRECARGA"), QStringLiteral("GEN_RECARGAS_ID"));
    r.setValue(QStringLiteral("DATACAD"), kDiaDoc);
    r.setValue(QStringLiteral("VALOR"), 10.0);
    muda(r);
    recargas::grava(banco(), r, 1, {});
}

void movimento_(const std::function<void(db::Record&)>& muda)
{
    db::Record cab(banco(), QStringLiteral("PRODMOV"), QStringLiteral("IDPRODMOV"), QStringLiteral("GEN_PRODMOV_ID"));
    // The new header is completed by novo_cabecalho before `muda` runs; a change made earlier
    // could be overwritten by it.
    movestoque::novo_cabecalho(cab, 1, movimento::saida, kMomentoDoc);
    muda(cab);
    movestoque::grava(banco(), cab, QStringLiteral("K"));
}

// The text must be a valid decimal, since the result of `le` is dereferenced unchecked. Writing
// amounts as text also keeps them exact, with no detour through a double.
documentos::Decimal dec(const char* t) { return *documentos::Decimal::le(QString::fromLatin1(t)); }

// 1 × 10,00 handed a total of 999
documentos::Linha de_999(const char* codigo)
{
    // The quantity stays at the 1 that linha() gives, so the right total is 10 and a stored 999
    // can only be the handed figure.
    documentos::Linha l = linha(codigo);
    l.valor = dec("10");
    l.total = dec("999");
    return l;
}

// Takes the name exactly as the message shows it. The cases use it for columns quoted by their
// database name; those with a label of their own, such as "KM Total", spell the message out.
QString nao_numero(const char* coluna) { return QStringLiteral("Valor inválido em \"%1\": não é um número.").arg(QString::fromLatin1(coluna)); }

// The label is UTF-8 because many of them carry accents, unlike the column names above.
QString acima(const char* campo, int n) { return QStringLiteral("O campo %1 aceita no máximo %2 caracteres.").arg(QString::fromUtf8(campo)).arg(n); }

} // namespace

// Adds nothing to the base fixture; it only gives these tests a suite name of their own.
class ValoresDocumentosTest : public DmTest
{
};

// Each row is a save that must fail with exactly the given text and leave the row count of each
// table as it was. The message is compared whole, so a change of wording or of a column's width
// has to be made here too.
TEST_F(ValoresDocumentosTest, EachSaveRefusesWhatItCannotStoreAndWritesNothing)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct
    {
        const char* caso;
        // Kept as a function so that nothing runs while the table is being built; the save happens
        // in the loop, between the two counts.
        std::function<void()> grava;
        QString texto;
    } casos[] = {
        {"sales order: invoice remarks of 4000",
         [] { pedido([](pedidos::Pedido& p) { p.cab[QStringLiteral("NF_OBS")] = longo(4000); }); },
         acima("Informações Complementares", 2000)},
        {"sales order: line remarks of 2001", [] {
             // The expected text opens with the line's position, counted from 1, and its code, so
             // the user can tell which line to correct.
             pedido([](pedidos::Pedido& p) {
                 p.produtos.push_back(linha("P1"));
                 p.produtos.back().obs = longo(2001);
             });
         },
         QStringLiteral("Produto 1 (P1): ") + acima("Observações", 2000)},
        {"sales order: a plan of 5,00 on an order of 10,00", [] {
             // The line is consistent at 10,00 and the single instalment is 500 cents, that is
             // 5,00, so the mismatch between plan and order is the only thing to refuse.
             pedido([](pedidos::Pedido& p) {
                 p.produtos.push_back(linha("P1"));
                 p.produtos.back().valor = p.produtos.back().total = dec("10");
                 p.plano.push_back({QStringLiteral("01/01"), QStringLiteral("Dinheiro"), kDiaDoc, money::Centavos(500)});
             });
         },
         QStringLiteral("O total do parcelamento não confere com o total do pedido. Verifique!")},
        {"sales order: service description of 501", [] {
             // Services are numbered apart from products, so the first one is "Serviço 1" whatever
             // products the order holds.
             pedido([](pedidos::Pedido& p) {
                 p.servicos.push_back(linha("S1"));
                 p.servicos.back().descricao = longo(501);
             });
         },
         QStringLiteral("Serviço 1 (S1): ") + acima("Descrição", 500)},
        {"pre-sale: remarks of 201", [] { prevenda([](prevendas::PreVenda& p) { p.cab[QStringLiteral("OBS")] = longo(201); }); },
         acima("Observações", 200)},
        {"purchase: remarks of 10000", [] { compra([](compras::Compra& c) { c.cab[QStringLiteral("OBS")] = longo(10000); }); },
         acima("Observações", 2000)},
        {"purchase: a line's supplier code of 31", [] {
             compra([](compras::Compra& c) {
                 c.itens.push_back(linha("A"));
                 c.itens.back().codforne = longo(31);
             });
         },
         QStringLiteral("Produto 1 (A): ") + acima("Código do Fornecedor", 30)},
        {"purchase: a stock-unit quantity past the limit (10¹² × a factor of 12)", [] {
             // The quantity of 10¹² is itself below the limit of about 9,22 × 10¹². Only the
             // product with the factor, 12 × 10¹², passes it, so the check has to cover the
             // derived quantity. Price and total are zero to keep the line's amount from passing
             // the limit first.
             compra([](compras::Compra& c) {
                 c.itens.push_back(linha("A"));
                 c.itens.back().qtde = dec("1000000000000");
                 c.itens.back().fator = dec("12");
                 c.itens.back().valor = c.itens.back().total = {};
             });
         },
         QStringLiteral("Produto 1 (A): Valor inválido em \"Qtde Entrada\": acima do limite de 9.223.372.036.854,77.")},
        {"quote: client of 151", [] { orcamento([](orcamentos::Orcamento& o) { o.cab[QStringLiteral("NOMECLI")] = longo(151); }); },
         acima("Cliente", 150)},
        {"consignment: remarks of 5001",
         [] { consignacao_([](consignacao::Consignacao& c) { c.cab[QStringLiteral("ANOTA")] = longo(5001); }); },
         acima("Anotações", 5000)},
        {"consignment: a line's remarks of 2001", [] {
             consignacao_([](consignacao::Consignacao& c) {
                 c.linhas.push_back(linha("P1"));
                 c.linhas.back().obs = longo(2001);
             });
         },
         QStringLiteral("Produto 1 (P1): ") + acima("Observações", 2000)},
        {"supplier quotation: remarks of 5001", [] { cotacao_([](cotacao::Cotacao& c) { c.cab[QStringLiteral("OBS")] = longo(5001); }); },
         acima("Observações", 5000)},
        {"production order: remarks of 5001",
         [] { producao_([](producao::Ordem& o) { o.cab[QStringLiteral("ANOTA")] = longo(5001); }); }, acima("Anotações", 5000)},
        {"production order: the company's highest number is no number", [] {
             // This calls the save directly because producao_ works for company 1, while the
             // number 'ABC' that blocks the next one is inserted for company 2.
             producao::Ordem o = producao::nova_ordem(kDiaDoc, QStringLiteral("K2"));
             producao::grava_producao(banco(), 2, o);
         },
         QStringLiteral("A ordem de produção de número \"ABC\" não é um número. Corrija a numeração antes de gravar.")},
        {"service order: description of 201",
         [] { ordem_servico([](os::Documento& d) { d.ordem().setValue(QStringLiteral("DESCRICAO"), longo(201)); }); },
         acima("Descrição", 200)},
        {"service order: a KM total NaN",
         [&] { ordem_servico([&](os::Documento& d) { d.ordem().setValue(QStringLiteral("KMTOTAL"), nan); }); },
         QStringLiteral("Valor inválido em \"KM Total\": não é um número.")},
        {"refill: remarks of 10000", [] { recarga([](db::Record& r) { r.setValue(QStringLiteral("OBS"), longo(10000)); }); },
         acima("Observações", 2000)},
        {"refill: value NaN", [&] { recarga([&](db::Record& r) { r.setValue(QStringLiteral("VALOR"), nan); }); },
         QStringLiteral("Valor inválido em \"Valor Total\": não é um número.")},
        {"refill: value infinite", [&] { recarga([&](db::Record& r) { r.setValue(QStringLiteral("VALOR"), -inf); }); },
         QStringLiteral("Valor inválido em \"Valor Total\": não é um número.")},
        {"sales order: gross weight NaN",
         [&] { pedido([&](pedidos::Pedido& p) { p.cab[QStringLiteral("NF_PESOB")] = nan; }); }, nao_numero("NF_PESOB")},
        {"sales order: net weight infinite",
         [&] { pedido([&](pedidos::Pedido& p) { p.cab[QStringLiteral("NF_PESOL")] = inf; }); }, nao_numero("NF_PESOL")},
        {"service order: balance NaN",
         [&] { ordem_servico([&](os::Documento& d) { d.ordem().setValue(QStringLiteral("VLSALDO"), nan); }); },
         nao_numero("VLSALDO")},
        {"service order: parts commission NaN",
         [&] { ordem_servico([&](os::Documento& d) { d.ordem().setValue(QStringLiteral("COMPROD"), nan); }); },
         nao_numero("COMPROD")},
        {"service order: order commission infinite",
         [&] { ordem_servico([&](os::Documento& d) { d.ordem().setValue(QStringLiteral("COMOS"), -inf); }); },
         nao_numero("COMOS")},
        {"stock movement: items total NaN",
         [&] { movimento_([&](db::Record& c) { c.setValue(QStringLiteral("TOTALITENS"), nan); }); }, nao_numero("TOTALITENS")},
        {"production order: a time-sheet remark of 201", [] {
             // A time-sheet line carries only its remark. The expected message has no position or
             // code in front, unlike that of a product line.
             producao_([](producao::Ordem& o) {
                 documentos::Linha h;
                 h.obs = longo(201);
                 o.horas.push_back(h);
             });
         },
         acima("Observações", 200)},
        {"stock movement: remarks of 2001", [] { movimento_([](db::Record& c) { c.setValue(QStringLiteral("OBS"), longo(2001)); }); },
         acima("Observações", 2000)},
        {"stock movement: the company's highest code is no number", [] {
             // Built by hand for company 2, as movimento_ starts its header for company 1.
             db::Record cab(banco(), QStringLiteral("PRODMOV"), QStringLiteral("IDPRODMOV"), QStringLiteral("GEN_PRODMOV_ID"));
             movestoque::novo_cabecalho(cab, 2, movimento::saida, kMomentoDoc);
             movestoque::grava(banco(), cab, QStringLiteral("K2"));
         },
         QStringLiteral("O movimento de estoque de número \"ABC\" não é um número. Corrija a numeração antes de gravar.")},
    };
    // company 2's numbers were once typed by hand
    db::execute(banco(), QStringLiteral("insert into producao (idproducao, empresa, nproducao) values (92, 2, 'ABC')"));
    // Both rows go in before the loop, so they are already part of each `antes` and never show up
    // as a change made by a save.
    db::execute(banco(), QStringLiteral("insert into prodmov (idprodmov, codigo, empresa) values (93, 'ABC', 2)"));
    for (const auto& k : casos) {
        SCOPED_TRACE(k.caso);
        // Counted afresh for each case: a save that does write something is reported under its own
        // name and does not spoil the cases after it.
        const auto antes = contagem_tabelas(banco());
        QString recusa;
        // Without an exception `recusa` stays empty and fails the comparison below, as no case
        // expects an empty text.
        try {
            k.grava();
        } catch (const db::Error& e) {
            // This handler has to come before the general one, since the first that matches wins;
            // it takes the message directly as a QString.
            recusa = e.message();
        } catch (const std::exception& e) {
            recusa = QString::fromUtf8(e.what());
        }
        // as plain text: a list of Qt's is printed by its bytes where another test of the program
        // instantiated the printer first
        EXPECT_EQ(recusa.toStdString(), k.texto.toStdString());
        // The list of changed tables is compared with an empty text rather than just tested, so
        // that a failure prints which tables were written.
        EXPECT_EQ(tabelas_alteradas(antes, contagem_tabelas(banco())).join(QStringLiteral("; ")).toStdString(), "");
    }
}

// Each row hands a save figures that contradict the document's own lines, then reads back what was
// stored. The cases share one database and run in order, so each query picks its rows by a product
// code or client name that belongs to that case.
TEST_F(ValoresDocumentosTest, EachSaveStoresWhatItWorksOutNotWhatItIsHanded)
{
    // an order billed: 1 × 10,00 of R1, 3 × 10,00 of R2 with 1,00 off (29,00); a product to lend
    for (const char* s : {
             "update config set est_permnegativo = 'S' where empresa = 1",
             "insert into vendas (idvenda, empresa, nvenda, nomecli, status, tabelapreco, formapagto, datavenda, horavenda)"
             " values (9077, 1, '000452', 'MARIA', 'Faturado', 'Varejo', 'Dinheiro', '2026-12-01', '10:00')",
             "insert into ivendas (idivenda, empresa, nvenda, nprod, descricao, qtde, valorprod, descp, descv, valortotal)"
             " values (9001, 1, '000452', 'R1', 'CABO', 1, 10, 0, 0, 10)",
             "insert into ivendas (idivenda, empresa, nvenda, nprod, descricao, qtde, valorprod, descp, descv, valortotal)"
             " values (9002, 1, '000452', 'R2', 'MOUSE', 3, 10, 0, 1, 29)",
             "insert into produtos (idproduto, empresa, nprod, descricao, precovenda, qtdedisp, situacao, controlaestoque)"
             " values (9001, 1, 'R1', 'CABO', 10, 100, 'Ativo', 'Sim')",
             "insert into produtos (idproduto, empresa, nprod, descricao, precovenda, qtdedisp, situacao, controlaestoque)"
             " values (9002, 1, 'R2', 'MOUSE', 10, 100, 'Ativo', 'Sim')",
             "insert into produtos (idproduto, empresa, nprod, descricao, precovenda, qtdedisp, situacao, controlaestoque)"
             " values (9003, 1, 'C1', 'TECLADO', 10, 100, 'Ativo', 'Sim')",
         })
        db::execute(banco(), QString::fromLatin1(s));
    const trocas::Faturamento fat{QStringLiteral("Dinheiro"), kDiaDoc, false, QStringLiteral("ADMIN"), {}, kDiaDoc};
    // Finds the billed order by "452" although it is stored as '000452', and starts a new exchange
    // from it. Both are returned because grava_troca needs the order as well as the exchange. The
    // order must exist, since the result is dereferenced unchecked. Each call reads the order
    // again, so a case that saves several returns starts each one from what is then stored.
    const auto troca = [] {
        const trocas::PedidoTroca p = *trocas::localiza_pedido(banco(), 1, QStringLiteral("452"));
        return std::pair{p, trocas::nova_troca(p, 1, kMomentoDoc)};
    };
    const struct
    {
        const char* caso;
        std::function<void()> grava;
        // The query's rows are turned into texts, with columns joined by "|", and compared in
        // order with `guardado`. Where more than one row is expected the query therefore sorts
        // them.
        const char* consulta;
        QStringList guardado;
    } casos[] = {
        {"sales order: a line handed a total of 999", [] {
             // The line, and the order's totals too, are handed 999. The instalment is 1000 cents,
             // the 10,00 the save should arrive at: a plan that differs from the order's total is
             // refused, as the test above shows, so the save gets through only if it compares the
             // plan with its own total.
             pedido([](pedidos::Pedido& p) {
                 p.produtos.push_back(de_999("T1"));
                 p.totais.prod = p.totais.sub = p.totais.total = dec("999");
                 p.plano.push_back({QStringLiteral("01/01"), QStringLiteral("Dinheiro"), kDiaDoc, money::Centavos(1000)});
             });
         },
         "select i.qtde, i.valorprod, i.valortotal, v.totalvenda from ivendas i"
         " join vendas v on v.empresa = i.empresa and v.nvenda = i.nvenda where i.nprod = 'T1'",
         {"1|10|10|10"}},
        {"pre-sale: a line handed a total of 999",
         [] { prevenda([](prevendas::PreVenda& p) { p.produtos.push_back(de_999("T2")); }); },
         "select i.valortotal, p.total from iprevenda i join prevenda p on p.empresa = i.empresa and p.codigo = i.nprevenda"
         " where i.nprod = 'T2'",
         {"10|10"}},
        {"quote: a line handed a total of 999",
         [] { orcamento([](orcamentos::Orcamento& o) { o.produtos.push_back(de_999("T3")); }); },
         "select i.valortotal, o.valortotal from iorcamento i join orcamento o on o.empresa = i.empresa and o.norcamento = i.norcamento"
         " where i.nprod = 'T3'",
         {"10|10"}},
        {"purchase: a line handed a total of 999, stock-unit quantities of -5 and 10¹⁵", [] {
             // T4 has quantity 1 and factor 12, so 12 must be stored in place of -5. T5 is left
             // with the factor it started with and must store 1. Its 10¹⁵ lies beyond the limit
             // seen in the refusal test, yet it must not be refused, because the handed quantity
             // is not used. The purchase's total is 10 + 1 = 11.
             compra([](compras::Compra& c) {
                 c.itens.push_back(de_999("T4"));
                 c.itens.back().fator = dec("12");
                 c.itens.back().qtdeent = dec("-5");
                 c.itens.push_back(linha("T5"));
                 c.itens.back().qtdeent = dec("1000000000000000");
             });
         },
         "select i.nprod, i.valortotal, i.qtdeent, c.vltotal from icompra i join compras c on c.empresa = i.empresa and c.ncompra = i.ncompra"
         " where i.nprod in ('T4', 'T5') order by i.nprod",
         {"T4|10|12|11", "T5|1|1|11"}},
        {"consignment: 5 lent, 2 back, handed a sold quantity of -3 and a sale of -30", [] {
             // Goes through the whole cycle rather than a single save: lend, take back, then
             // settle.
             consignacao::Consignacao c = consignacao::nova(1, QStringLiteral("Varejo"), kDiaDoc);
             c.cab[QStringLiteral("NOMECLI")] = QStringLiteral("MARIA");
             c.linhas.push_back(linha("C1"));
             c.linhas.back().qtde = dec("5");
             c.linhas.back().valor = dec("10");
             c.linhas.back().total = dec("50");
             // The totals are summed before the goods go out, with the line already complete at 5
             // × 10 = 50.
             consignacao::somatotal(c);
             const consignacao::Sessao s{1, QStringLiteral("ADMIN"), {}, kMomentoDoc};
             consignacao::remete(banco(), c, s);
             // A result that tests true here counts as a refusal. The assertion then leaves only
             // this lambda, and the query after it still runs.
             ASSERT_FALSE(consignacao::devolve(c, 0, dec("2")));
             // Spoiled after devolve, so that only retorna can put them right: 5 lent less 2 back
             // makes 3 sold, and 3 × 10 = 30.
             c.linhas[0].qtdevend = dec("-3");
             c.totalvenda = dec("-30");
             consignacao::retorna(banco(), c, s);
         },
         "select i.qtdedev, i.qtdevend, c.totalvenda from ivendas_consig i join vendas_consig c on c.empresa = i.empresa"
         " and c.nconsig = i.nconsig where i.nprod = 'C1'",
         {"2|3|30"}},
        {"return: 1 × 1000,00 of a line sold at 10,00", [&] {
             // The line claims 1000,00 for something sold at 10,00. The stored price has to come
             // from the order, and the difference becomes -10, in the customer's favour, instead
             // of -1000.
             auto [p, t] = troca();
             documentos::Linha l = linha("R1");
             l.valor = l.total = dec("1000");
             // TIPO tells which way the line goes: `entrada` for goods coming back, `saida` for
             // goods taken in exchange.
             l.extras.insert(QStringLiteral("TIPO"), trocas::entrada);
             t.linhas.push_back(l);
             t.totaldev = dec("1000");
             t.totaldif = dec("-1000");
             trocas::grava_troca(banco(), t, p, fat);
         },
         "select i.qtde, i.valorprod, i.valortotal, t.totaldif from itroca i join troca t on t.idtroca = i.idtroca"
         " where i.nprod = 'R1'",
         {"1|10|10|-10"}},
        {"exchange: the line taken, 1 × 10,00 handed a total of 999", [&] {
             // Here the goods go out, so the unit price of 10 stands and only the totals are
             // corrected: 1 × 10 = 10 for the line, the exchange and the difference.
             auto [p, t] = troca();
             documentos::Linha l = de_999("C1");
             l.extras.insert(QStringLiteral("TIPO"), trocas::saida);
             t.linhas.push_back(l);
             t.totalpedido = t.totaldif = dec("999");
             trocas::grava_troca(banco(), t, p, fat);
         },
         "select i.valortotal, t.totalpedido, t.totaldif from itroca i join troca t on t.idtroca = i.idtroca where i.nprod = 'C1'",
         {"10|10|10"}},
        {"production order: materials 1 × 10,00 handed 999, costs handed 0 and 777", [] {
             // Materials and other items are each worked out from their lines as 10, replacing the
             // 0 and the 777. There are no time-sheet lines and the labour cost of 5 is kept as
             // handed, so the total is 10 + 10 + 5 = 25 instead of 999.
             producao_([](producao::Ordem& o) {
                 o.materiais.push_back(de_999("M1"));
                 o.outros.push_back(de_999("M2"));
                 o.vlcustomat = {};
                 o.vlcustoout = dec("777");
                 o.vlcustomaoobra = dec("5");
                 o.vlcustototal = dec("999");
             });
         },
         "select i.tipo, i.vltotal, p.vlcustomat, p.vlcustoout, p.vlcustomaoobra, p.vlcustototal from iprodu2 i"
         " join producao p on p.empresa = i.empresa and p.nproducao = i.nproducao where i.nprod in ('M1', 'M2') order by i.tipo",
         {"1|10|10|10|5|25", "2|10|10|10|5|25"}},
        {"service order: outsourced 999 and hours 555 handed with no such lines", [] {
             // With no lines behind them both amounts must fall to 0. The client's name serves
             // only to find this order again in the query.
             ordem_servico([](os::Documento& d) {
                 d.ordem().setValue(QStringLiteral("NOMECLIENTE"), QStringLiteral("OS TOTAIS"));
                 d.ordem().setValue(QStringLiteral("VLTERCERIZADO"), 999.0);
                 d.ordem().setValue(QStringLiteral("VLTOTHORAS"), 555.0);
             });
         },
         "select vltercerizado, vltothoras from ordemservico where nomecliente = 'OS TOTAIS'", {"0|0"}},
        {"return: three returns of one of a 29,00 line of three", [&] {
             // The line was sold as 3 × 10 less 1, that is 29, which does not divide evenly by
             // three: 9,67 three times would give 29,01. The three returns together must give back
             // exactly 29, so the rounding has to be made up in one of them. Each turn saves
             // before the next begins, because a later return depends on what was already given
             // back.
             for (int i = 0; i < 3; ++i) {
                 auto [p, t] = troca();
                 ASSERT_FALSE(trocas::inclui(banco(), t, p, trocas::Devolvido{QStringLiteral("R2"), dec("1")}, std::nullopt));
                 trocas::grava_troca(banco(), t, p, fat);
             }
         },
         "select count(*), sum(valortotal) from itroca where nprod = 'R2'", {"3|29"}},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.caso);
        try {
            k.grava();
        } catch (const std::exception& e) {
            // Recorded without stopping: the query still runs and the remaining cases are still
            // tried.
            ADD_FAILURE() << e.what();
        }
        db::Query q(banco(), QString::fromUtf8(k.consulta));
        QStringList guardado;
        // A query that finds nothing leaves the list empty, which fails the comparison because
        // each case expects at least one row.
        for (q.open(); !q.eof(); q.next()) {
            QStringList c;
            for (int i = 0; i < q.columnCount(); ++i)
                c << q.value(i).toString();
            guardado << c.join(u'|');
        }
        EXPECT_EQ(guardado.join(QStringLiteral("; ")).toStdString(), k.guardado.join(QStringLiteral("; ")).toStdString());
    }
}

// A text as long as its column is stored whole: the limit is the column's, not a shorter one.
TEST_F(ValoresDocumentosTest, ATextAsLongAsItsColumnIsStoredWhole)
{
    // "ç" takes two bytes in UTF-8, so 2000 of them make 4000 bytes: a limit counted in bytes
    // would refuse or cut this text. The query below has no filter and relies on this order being
    // the only one in the test's database.
    pedido([](pedidos::Pedido& p) { p.cab[QStringLiteral("NF_OBS")] = QString(2000, u'ç'); });
    EXPECT_EQ(db::scalar(banco(), QStringLiteral("select nf_obs from vendas")).toString(), QString(2000, u'ç'));
    recarga([](db::Record& r) { r.setValue(QStringLiteral("OBS"), QString(2000, u'é')); });
    // Here the engine itself counts the characters, so the check does not depend on how the text
    // is read back.
    EXPECT_EQ(db::scalar(banco(), QStringLiteral("select char_length(obs) from recargas")).toInt(), 2000);
}

// The record and finance saves pass every value through the database layer's binding: a text
// longer than its column and a number that is no number are refused in the system's words, with
// nothing written, whichever column it is.
TEST_F(ValoresDocumentosTest, RecordAndFinanceSavesRefuseLongTextsAndNonNumbersInEveryColumn)
{
    // Describes one kind of save: the table whose columns are walked, its key, the values the save
    // insists on and the call that stores a record.
    struct Cadastro
    {
        const char* tabela;
        const char* chave;
        QVariantMap base; // what the save asks of every row
        std::function<void(db::Record&)> grava;
    };
    const Cadastro cadastros[] = {
        {"CLIENTES", "IDCLIENTE", {},
         [](db::Record& r) {
             // The name is filled in only when it is not the column under test. Setting it
             // regardless would replace the overlong text with a good one, and the refusal would
             // never be seen.
             if (!r.isChanged(QStringLiteral("RAZAO")))
                 r.setValue(QStringLiteral("RAZAO"), QStringLiteral("CLIENTE"));
             grava_cliente(banco(), r, 1);
         }},
        {"FORNECEDORES", "IDFORNECEDOR", {}, [](db::Record& r) { grava_fornecedor(banco(), r, 1); }},
        {"CONTASPAG", "IDCONTAPAG", {{QStringLiteral("SITUACAO"), QStringLiteral("a Pagar")}},
         [](db::Record& r) { cadconta::grava_conta(banco(), cadconta::Lado::Pagar, r, 1, false, kDiaDoc); }},
        {"CONTASREC", "IDCONTAREC", {{QStringLiteral("SITUACAO"), QStringLiteral("a Receber")}},
         [](db::Record& r) { cadconta::grava_conta(banco(), cadconta::Lado::Receber, r, 1, false, kDiaDoc); }},
    };
    for (const Cadastro& c : cadastros) {
        const QString tabela = QString::fromLatin1(c.tabela);
        // The columns come from the engine's catalogue, so one added to a table later is tested
        // without a change here. Type 27 is let in beside the text types and is tested with a
        // value that is no number. The table's name must be in capitals, as the catalogue holds
        // it.
        db::Query q(banco(), QStringLiteral("select trim(rf.rdb$field_name), f.rdb$character_length, f.rdb$field_type"
                                            " from rdb$relation_fields rf join rdb$fields f on f.rdb$field_name = rf.rdb$field_source"
                                            " where rf.rdb$relation_name = :t and f.rdb$field_type in (14, 37, 27)"
                                            " order by rf.rdb$field_position"));
        q.bind(QStringLiteral("t"), tabela);
        int textos = 0;
        for (q.open(); !q.eof(); q.next()) {
            const QString coluna = q.value(0).toString();
            const bool texto = q.value(2).toInt() != 27;
            const int n = q.value(1).toInt();
            SCOPED_TRACE((tabela + u'.' + coluna).toStdString());
            // A new record for each column, so the bad value of one never reaches the next. The
            // generator follows the pattern of the table's name, such as GEN_CLIENTES_ID.
            db::Record r(banco(), tabela, QString::fromLatin1(c.chave), QStringLiteral("GEN_%1_ID").arg(tabela));
            // One character too many is the smallest text that must be refused: for a column of
            // 60, a text of 61.
            const QVariant ruim = texto ? QVariant(longo(n + 1)) : QVariant(std::numeric_limits<double>::quiet_NaN());
            for (auto b = c.base.cbegin(); b != c.base.cend(); ++b)
                r.setValue(b.key(), b.value());
            // Set after the base values, so that when the column under test is one of them, as
            // with SITUACAO, the bad value is the one that stays.
            r.setValue(coluna, ruim);
            textos += texto;
            // Taken for each column, just before the save, so a change can be traced to the column
            // named in the trace.
            const auto antes = contagem_tabelas(banco());
            QString recusa;
            try {
                c.grava(r);
            } catch (const db::Error& e) {
                recusa = e.message();
                // A code other than 0 would mean that the engine had turned the value down; the
                // refusal has to come from the program before the value gets that far. Other kinds
                // of exception are not caught here and fail the test.
                EXPECT_EQ(e.gdscode(), 0) << e.tecnico().toStdString();
            }
            // No refusal is right only where the save replaced the bad value with one of its own,
            // so the record must now hold a text that fits or a finite number. The row was then
            // written legitimately, and the comparison of table counts is skipped.
            if (recusa.isEmpty()) {
                // the save set the column itself
                const QVariant guardado = r.value(coluna);
                EXPECT_TRUE(texto ? guardado.toString().size() <= n : std::isfinite(guardado.toDouble()))
                    << guardado.toString().left(20).toStdString();
                continue;
            }
            // The message names the field through db::nome_coluna, so the expected text follows
            // that function instead of repeating its wording here.
            const QString esperado = texto ? QStringLiteral("O campo %1 aceita no máximo %2 caracteres.").arg(db::nome_coluna(coluna)).arg(n)
                                           : QStringLiteral("Valor inválido em \"%1\": não é um número.").arg(db::nome_coluna(coluna));
            // a receivable's status is refused first by its own rule
            if (tabela == u"CONTASREC" && coluna == u"SITUACAO")
                EXPECT_TRUE(recusa.startsWith(QStringLiteral("Situação inválida"))) << recusa.toStdString();
            else
                EXPECT_EQ(recusa.toStdString(), esperado.toStdString());
            EXPECT_EQ(tabelas_alteradas(antes, contagem_tabelas(banco())).join(QStringLiteral("; ")).toStdString(), "");
        }
        // Makes sure the catalogue query found the table's columns; with a mistyped table name the
        // loop would not run and nothing would have been tested.
        EXPECT_GT(textos, 10) << c.tabela;
    }
}
