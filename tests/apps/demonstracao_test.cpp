// The demonstration database's first day, through the rules alone: a sale billed at once, one on
// boleto collected, a purchase delivered and invoiced, a service order invoiced and concluded,
// with nothing set up before.

#include "apps/common/NovoBanco.h"
#include "core/DM.h"
#include "core/config.h"
#include "finance/baixas/baixas.h"
#include "finance/boletos/BoletoImpresso.h"
#include "finance/boletos/boletos.h"
#include "finance/contasrec/contasrec.h"
#include "finance/contratos/contratos.h"
#include "platform/db/Query.h"
#include "registries/produtos/produtos.h"
#include "registries/servicos/servicos.h"
#include "sales/pedidos/faturamento.h"
#include "sales/pedidos/pedidos.h"
#include "service_orders/faturamento/faturamento_os.h"
#include "service_orders/impressao/impressao_os.h"
#include "service_orders/os/linhas_os.h"
#include "service_orders/os/ordens.h"
#include "stock/compras/compras.h"
#include "tests/support/DbFixture.h"
#include "tests/support/QtText.h"

#include <QDir>
#include <cmath>

namespace {

// Drives the sale, boleto, receipt, purchase, service order and contract rules directly against a
// freshly filled demonstration database, with no window involved. The fixture creates the data and
// opens company 1 before each test; its helpers lay out an order and then bill it. Each step goes
// through the rule functions, and its effect is then mostly read back with plain SQL, as rows
// flattened to text. Within the long first test the steps share one database, so stock counts
// carry over from one to the next. The date is taken once here, so due dates and timestamps agree
// throughout.
const QDate kHoje = QDate::currentDate();
const QDateTime kAgora(kHoje, QTime(10, 0));

// Runs the query and flattens its result: columns joined by "|", rows by a line break. No rows
// gives an empty text, which a caller's toInt() turns into 0.
QString texto(const char* sql, const QVariantHash& p = {})
{
    db::Query q(DM->Database, QString::fromUtf8(sql));
    for (auto it = p.cbegin(); it != p.cend(); ++it)
        q.bind(it.key(), it.value());
    QStringList linhas;
    for (q.open(); !q.eof(); q.next()) {
        QStringList c;
        // A NULL column becomes an empty piece between the bars, so it cannot be told from an
        // empty string in an expected value.
        for (int i = 0; i < q.columns().size(); ++i)
            c << q.value(i).toString();
        linhas << c.join(u'|');
    }
    return linhas.join(u'\n');
}
double estoque(const char* nprod)
{
    return db::scalar(DM->Database, QStringLiteral("select qtdedisp from produtos where nprod = :n and empresa = 1"),
                      {{QStringLiteral("n"), QString::fromLatin1(nprod)}})
        .toDouble();
}
// Takes the decimal comma, as in "16,06". The parse result is dereferenced at once, so pass only
// text that is a valid number.
documentos::Decimal d(const char* t) { return *documentos::Decimal::le(QString::fromLatin1(t)); }

class DemonstracaoTest : public DmTest
{
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        // The data must exist before the company is opened, since company 1 comes with it.
        cria_demonstracao(DM->Database);
        DM->abre_empresa(1);
    }

    // A sales order of the client, `qtde` of the product at its table price, laid out by the
    // kind and term given (the settings' when empty).
    pedidos::Pedido pedido(const char* cliente, const char* nprod, const char* qtde, const QString& especie = {},
                           const QString& termo = {})
    {
        using namespace pedidos;
        const ConfigPedido c = ConfigPedido::atual();
        Pedido p = novo_pedido(DM->Database, 1, c, kAgora, faz_vhash(kAgora, QStringLiteral("1")));
        const auto cli = cliente_por_codigo(DM->Database, 1, QString::fromLatin1(cliente));
        // EXPECT and not ASSERT, because ASSERT returns without a value and this helper returns an
        // order. The codes passed in must therefore exist in the demonstration data: the next
        // lines dereference what was found.
        EXPECT_TRUE(cli);
        p.cab[QStringLiteral("IDCLIENTE")] = cli->cod;
        p.cab[QStringLiteral("NOMECLI")] = cli->razao;
        // With no kind given, the kind and term that the new order already carries are kept, and
        // `termo` is ignored.
        if (!especie.isEmpty()) {
            p.cab[QStringLiteral("FORMAPAGTO")] = especie;
            p.cab[QStringLiteral("CONDPAGTO")] = termo;
        }
        const auto prod = produto_por_nprod(DM->Database, 1, QString::fromLatin1(nprod));
        EXPECT_TRUE(prod);
        const auto preco = preco_produto(*prod, p.texto("TABELAPRECO"), c);
        EXPECT_TRUE(preco);
        // The last argument answers yes to whatever the rule asks, so the inclusion never waits
        // for a person; the result must still be "Incluida".
        const auto r = inclui_produto(p, linha_produto(*prod, d(qtde), *preco, {}, {}, {}, p.texto("TABELAPRECO"), c),
                                      documentos::Juncao::Codigo,
                                      estoque_produto(DM->Database, 1, prod->nprod, c.reserva), c, [](const QString&) { return true; });
        EXPECT_EQ(r.situacao, documentos::Inclusao::Incluida) << r.mensagem.toStdString();
        // The payment plan is laid out after the product is in, because the instalments divide the
        // order's total.
        EXPECT_TRUE(lanca_plano(DM->Database, 1, p, kHoje));
        return p;
    }

    // Checks and bills the order as a user would. Refusals are recorded as failures but do not
    // stop the billing. The order is taken by reference, and callers use its `idvenda` afterwards
    // to find the stored rows.
    void fatura(pedidos::Pedido& p)
    {
        using namespace pedidos;
        for (const Recusa& r : confere_pedido(DM->Database, 1, p))
            ADD_FAILURE() << r.texto.toStdString();
        // The status is set before the billing check, so that the check sees the order as it is
        // about to be stored.
        p.cab[QStringLiteral("STATUS")] = QStringLiteral("Faturado");
        const ConferenciaFaturamento f = confere_faturamento(DM->Database, 1, p, SessaoVenda::atual().lote);
        EXPECT_TRUE(f.liberacoes.empty());
        EXPECT_FALSE(f.recusa) << (f.recusa ? f.recusa->texto.toStdString() : std::string());
        // A copy of the current session with its clock replaced, so the billing is stamped with
        // the fixed time and not the moment the test runs.
        SessaoVenda s = SessaoVenda::atual();
        s.agora = kAgora;
        fatura_pedido(DM->Database, 1, p, s);
    }
};

} // namespace

TEST_F(DemonstracaoTest, SellsBillsCollectsBuysDeliversAndServicesWithNoSetUp)
{
    // a sale at sight: the table's price at the product prices' decimals, paid into the cash
    pedidos::Pedido vista = pedido("0001", "000001", "3");
    // The unit price behind the total checked below: 3 x 16,06 = 48,18.
    EXPECT_EQ(vista.produtos[0].valor, d("16,06"));
    fatura(vista);
    EXPECT_EQ(texto("select status, totalvenda, formapagto, condpagto from vendas where idvenda = :id", {{"id", vista.idvenda}}),
              QStringLiteral("Faturado|48.18|Dinheiro|À Vista"));
    EXPECT_EQ(texto("select c.nome, i.valor from icontas i join contas c on c.idconta = i.idconta where i.idvenda = :id",
                    {{"id", vista.idvenda}}),
              QStringLiteral("Caixa|48.18"));
    // The sale took 3 units, so the stock stood at 40 before it. The purchase further down starts
    // from this 37.
    EXPECT_EQ(estoque("000001"), 37.0);

    // a sale on boleto in three instalments, the first collected into the cash
    pedidos::Pedido prazo = pedido("0002", "000003", "2", QStringLiteral("Boleto"), QStringLiteral("30/60/90"));
    fatura(prazo);
    // Two units come to 120 in three instalments. The account id is looked up by name and
    // appended, so the test does not depend on its number.
    EXPECT_EQ(texto("select count(*), sum(valor), min(blt_conta) from contasrec where idvenda = :id", {{"id", prazo.idvenda}}),
              QStringLiteral("3|120|") + texto("select idconta from contas where nome = 'Banco do Brasil'"));
    // The join counts boleto rows through their receivables: three means that every instalment got
    // its boleto.
    EXPECT_EQ(texto("select count(*) from contasrec_boletos b join contasrec r on r.idcontarec = b.idcontarec where r.idvenda = :id",
                    {{"id", prazo.idvenda}}),
              QStringLiteral("3"));
    // the bank account prints them: its bank heads each slip, the payer's line has no CEP gap
    {
        std::vector<int> ids;
        // One column per row makes the flattened text a plain list of ids, one per line, in due
        // date order.
        for (const QString& id : texto("select idcontarec from contasrec where idvenda = :id order by datavencto", {{"id", prazo.idvenda}})
                                     .split(u'\n'))
            ids.push_back(id.toInt());
        const boletos::ContaBoleto conta = boletos::le_conta(DM->Database, texto("select idconta from contas where nome = 'Banco do Brasil'").toInt());
        const auto montados = boletos::monta_boletos(DM->Database, conta, ids, QStringLiteral("vencto"), kAgora);
        ASSERT_EQ(montados.size(), 3u);
        const QString pdf = test_dir() + QStringLiteral("/demo-boletos.pdf");
        // The folder has to exist before the PDF is saved into it.
        QDir().mkpath(test_dir());
        ASSERT_TRUE(boletos::imprime_boletos(conta, montados, boletos::modelo_boleto(QStringLiteral("Meia Folha")), kAgora).savePdf(pdf));
        EXPECT_EQ(conta.banco, QStringLiteral("001 - Banco do Brasil"));
    }
    // Ordering by due date makes this the 30-day instalment of the 30/60/90 term.
    const int primeira = texto("select first 1 idcontarec from contasrec where idvenda = :id order by datavencto",
                               {{"id", prazo.idvenda}})
                             .toInt();
    baixas::BaixaSimples b;
    // Opening the settlement on the receivable comes before the account and kind are filled in. No
    // amount is set here, yet 40 is stored as paid: the whole instalment, 120 / 3.
    b.abre(*baixas::le_conta(DM->Database, baixas::Lado::Receber, primeira), {1, QStringLiteral("ADMIN")}, kHoje);
    b.idconta = texto("select idconta from contas where nome = 'Caixa'").toInt();
    b.nomeConta = QStringLiteral("Caixa");
    b.especie = QStringLiteral("Dinheiro");
    // A value returned here would be a refusal, so false means the settlement may be confirmed.
    EXPECT_FALSE(baixas::confere_baixa(b));
    baixas::confirma_baixa(DM->Database, b, kHoje, kAgora);
    EXPECT_EQ(texto("select situacao, valorpag from contasrec where idcontarec = :id", {{"id", primeira}}),
              situacao::recebida + QStringLiteral("|40"));

    // a purchase of two boxes at the purchase-unit price, delivered into stock and invoiced
    {
        using namespace compras;
        Compra c = nova_compra(kHoje);
        const auto f = fornecedor_por_codigo(DM->Database, 1, QStringLiteral("0001"));
        ASSERT_TRUE(f);
        c.cab[QStringLiteral("IDFORNECEDOR")] = f->id;
        c.cab[QStringLiteral("CODFORNECEDOR")] = f->cod;
        c.cab[QStringLiteral("FORNECEDOR")] = f->razao;
        // the expense account picked from the editor's list
        for (const auto& [plano, id] : planos_despesa(DM->Database))
            if (plano.contains(QStringLiteral("Compras de Mercadorias"))) {
                // The list's label holds more than the account's name, hence the search by part of
                // it. The id is stored along with the label, and the assertion after the loop
                // stops the test if nothing matched.
                c.cab[QStringLiteral("PLANODECONTA")] = plano;
                c.cab[QStringLiteral("IDPLANODECONTA")] = id;
            }
        ASSERT_TRUE(c.cab.contains(QStringLiteral("IDPLANODECONTA")));
        const auto p = produto_por_codigo(DM->Database, 1, QStringLiteral("000001"));
        ASSERT_TRUE(p);
        EXPECT_EQ(p->precocompra2, d("99"));
        documentos::Linha e;
        e.codigo = p->nprod;
        e.descricao = p->descricao;
        e.qtde = d("2");
        e.valor = p->precocompra2;
        // The line's total is worked out by the caller: 2 boxes x 99 = 198, the amount later
        // expected on the purchase and on its payable.
        e.total = e.qtde * e.valor;
        ASSERT_EQ(inclui(c, e, p), 0);
        // The single payment is generated once the item is in and before saving, so that it covers
        // the purchase's total and is stored with it.
        gera_a_vista(c, numero_seguinte(DM->Database, 1), kHoje);
        grava_compra(DM->Database, 1, c);
        const Sessao s{1, kHoje, config::coluna(QStringLiteral("EST_METODOPRECO")), false};
        const auto sim = [](const QString&) { return true; };
        const Resultado entregue = entrega(DM->Database, s, c.idcompra, sim);
        ASSERT_TRUE(entregue.ok()) << entregue.recusa.texto.toStdString();
        // Two boxes raised the stock from 37 to 57, so each box enters as 10 sale units: stock is
        // kept in sale units although the purchase is priced per box.
        EXPECT_EQ(estoque("000001"), 57.0);
        // The namespace is spelled out because the fixture has its own `fatura`, which would be
        // found first and hide this one.
        const Resultado faturada = compras::fatura(DM->Database, s, c.idcompra, sim);
        ASSERT_TRUE(faturada.ok()) << faturada.recusa.texto.toStdString();
        EXPECT_EQ(texto("select situacao, vltotal from compras where idcompra = :id", {{"id", c.idcompra}}),
                  faturado + QStringLiteral("|198"));
        EXPECT_EQ(texto("select count(*), sum(valor) from contaspag where idcompra = :id", {{"id", c.idcompra}}),
                  QStringLiteral("1|198"));
    }

    // a service order with a product and a service, invoiced at sight and concluded
    {
        const os::ConfigOS cfg = os::config_os();
        const os::Sessao s{1, QStringLiteral("ADMIN"), kAgora};
        os::Documento doc(DM->Database);
        os::nova_os(doc, cfg, s);
        EXPECT_EQ(doc.ordem().value("SITUACAO").toString(), QStringLiteral("Aberta"));
        doc.ordem().setValue("IDCLIENTE", QStringLiteral("0003"));
        doc.ordem().setValue("NOMECLIENTE", QStringLiteral("JOSÉ CARLOS PEREIRA"));
        // The names of the three price tables, handed over with the configured table so that the
        // product and service rules can pick the price.
        const std::array<QString, 3> produtos{QStringLiteral("Tabela 01"), QStringLiteral("Tabela 02"), QStringLiteral("Tabela 03")};
        const auto prod = os::produto_por_codigo(DM->Database, 1, QStringLiteral("000002"));
        ASSERT_TRUE(prod);
        os::inclui_produto(doc.produtos(), *prod, 2, produtos, cfg.tabelaVenda, cfg.baixaManual);
        const auto serv = os::servico_por_codigo(DM->Database, 1, QStringLiteral("0001"));
        ASSERT_TRUE(serv);
        documentos::Linha linha = os::linha_os(os::Grade::Servicos, {{QStringLiteral("QTDE"), 1.0}});
        os::poe_servico(linha, *serv, produtos, cfg.tabelaServico);
        doc.servicos().push_back(linha);
        // Summed after both the product and the service are in, and before saving, so the stored
        // order carries the 170 checked below.
        os::soma_itens(doc);
        const os::Gravacao g = os::grava_os(DM->Database, doc, cfg, s, false);
        auto o = osfat::ordem_fat(DM->Database, g.idordem);
        ASSERT_TRUE(o);
        EXPECT_EQ(o->vltotal, money::Decimal(170));
        const auto termo = osfat::termo_por_codigo(DM->Database, 1, QStringLiteral("Dinheiro"), QStringLiteral("01"));
        ASSERT_TRUE(termo);
        // Splits the amount still to be billed by the term found; nothing is stored until the next
        // call.
        auto parcelas = osfat::lanca(osfat::totais(*o).aFaturar(), termo->termo, QStringLiteral("Dinheiro"), kHoje);
        osfat::grava_parcelas(DM->Database, *o, parcelas, QVariant(), s);
        // Read again because the copy in hand dates from before the instalments were stored, and
        // the conclusion should work on the current state.
        o = osfat::ordem_fat(DM->Database, g.idordem);
        osfat::conclui_os(DM->Database, *o, cfg, s);
        EXPECT_EQ(texto("select situacao, vlsaldo from ordemservico where idordem = :id", {{"id", g.idordem}}),
                  QStringLiteral("Concluída|170"));
        // Two units left the stock, which stood at 25.
        EXPECT_EQ(estoque("000002"), 23.0);
        EXPECT_EQ(texto("select c.nome, sum(i.valor) from icontas i join contas c on c.idconta = i.idconta where i.idos = :id"
                        " group by c.nome",
                        {{"id", g.idordem}}),
                  QStringLiteral("Caixa|170"));
    }
}

// A contract billed with boletos on the demonstration's bank: its boleto is written under the
// kind the boleto list reads.
TEST_F(DemonstracaoTest, ContractBoletosAreBilledUnderTheBoletoKind)
{
    // Takes the client's own key from its row, so exactly one contract exists if that client does,
    // which is why one billing is expected below.
    db::execute(DM->Database, QStringLiteral("insert into contratoscli (idcontratoscli, idcliente, numero, descritivo, valor, diavencto, status)"
                                             " select 1, idcliente, 'C-1', 'Manutenção', 150, '10', 'Em Andamento' from clientes"
                                             " where cod = '0001' and empresa = 1"));
    contratos::Faturamento f;
    f.empresa = 1;
    // The month and year billed are today's, so the test holds whenever it runs.
    f.mes = kHoje.month();
    f.ano = kHoje.year();
    f.idconta = texto("select idconta from contas where nome = 'Banco do Brasil'").toInt();
    f.hoje = kHoje;
    const contratos::Resultado r = contratos::lanca_contratos(DM->Database, f);
    EXPECT_EQ(r.recusa, QString());
    EXPECT_EQ(r.lancados, 1);
    // The join goes through the kind's description. A boleto stored under a kind that is not
    // registered would match no row, and the comparison would fail on an empty text.
    EXPECT_EQ(texto("select b.situacao2, g.tipo2 from contasrec_boletos b join contasrec c on c.idcontarec = b.idcontarec"
                    " join grupofin g on g.descricao = c.especie and g.empresa = c.empresa and g.tipo = 'ES'"),
              QStringLiteral("Novo|Boleto (a Prazo)"));
}

// Without the concluded status set, a conclusion is refused and the order keeps its status.
// The blank-printout menu takes its entries' captions from the settings: none is empty.
TEST_F(DemonstracaoTest, TheBlankPrintoutModelsHaveTheirNames)
{
    // The extra parentheses keep the preprocessor from splitting the braced lists at their commas.
    EXPECT_EQ((QStringList{config::modelo_os(1), config::modelo_os(2), config::modelo_os(3)}),
              (QStringList{QStringLiteral("Modelo 01"), QStringLiteral("Modelo 02"), QStringLiteral("Modelo 03")}));
    // the service order's print menu shows no entry without a caption
    QStringList mostradas;
    // Only visible entries are collected, so a visible one with an empty caption would show up as
    // an extra item and fail the comparison, which also fixes the order.
    for (const osimp::EntradaMenu& e : osimp::entradas_menu(osimp::Config::atual(DM->Database, 1), false))
        if (e.visivel)
            mostradas << e.legenda;
    EXPECT_EQ(mostradas, (QStringList{QStringLiteral("Modelo 01"), QStringLiteral("Modelo 02"), QStringLiteral("Modelo 03")}));
}

TEST_F(DemonstracaoTest, ConclusionRefusedWhileTheConcludedStatusIsNotSet)
{
    // A local copy of the settings: blanking a field in it below changes what the rule is given,
    // not what is stored.
    os::ConfigOS cfg = os::config_os();
    const os::Sessao s{1, QStringLiteral("ADMIN"), kAgora};
    os::Documento doc(DM->Database);
    os::nova_os(doc, cfg, s);
    // A status other than the "Aberta" of a new order, so that the check below shows the order's
    // own status was kept.
    doc.ordem().setValue("SITUACAO", QStringLiteral("Pronto"));
    doc.ordem().setValue("IDCLIENTE", QStringLiteral("0003"));
    doc.ordem().setValue("NOMECLIENTE", QStringLiteral("JOSÉ CARLOS PEREIRA"));
    const os::Gravacao g = os::grava_os(DM->Database, doc, cfg, s, false);
    // Both an empty text and one of blanks only must count as not set.
    for (const QString& vazia : {QString(), QStringLiteral("  ")}) {
        cfg.situacaoConcluida = vazia;
        try {
            osfat::conclui_os(DM->Database, *osfat::ordem_fat(DM->Database, g.idordem), cfg, s);
            // Reached only if the conclusion did not throw.
            ADD_FAILURE() << "concluded without a status";
        } catch (const db::Error& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("\"Situação de OS Concluída\""))) << e.message().toStdString();
        }
        // Checked after each refusal, so the second round also starts from an unconcluded order.
        EXPECT_EQ(texto("select situacao from ordemservico where idordem = :id", {{"id", g.idordem}}), QStringLiteral("Pronto"));
    }
}

// The demo is set up as a real shop is: a new product or service takes the width of the codes
// beside it, and every price is at the cents the screens and reports show, so that a report's
// rows add up to its total.
TEST_F(DemonstracaoTest, NewCodesMatchTheStoredOnesAndPricesAreAtCents)
{
    // Five products are stored, so the sixth code comes next, padded to the six digits of the
    // others.
    EXPECT_EQ(proximo_codigo_produto(DM->Database, 1, config::digitos_codigo_produto()), QStringLiteral("000006"));
    EXPECT_EQ(codigo_servico(DM->Database, 1, QString(), true, config::digitos_codigo_servico()).codigo, QStringLiteral("0004"));
    db::Query q(DM->Database, QStringLiteral("select nprod, precovenda, precovenda2, precovenda3 from produtos where empresa = 1"));
    int produtos = 0;
    for (q.open(); !q.eof(); q.next(), ++produtos)
        for (int c = 1; c <= 3; ++c)
            EXPECT_EQ(std::llround(q.value(c).toDouble() * 1000) % 10, 0) << q.value(0).toString().toStdString() << " " << c;
    // Without this count the price loop would pass on an empty table.
    EXPECT_EQ(produtos, 5);
}
