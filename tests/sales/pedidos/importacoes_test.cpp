// New orders from a pre-sale ticket, quotes and a service order: what each import copies, and
// the editor's bar with its status questions.

#include "platform/db/Error.h"
#include "sales/pedidos/ImportacaoPedido.h"
#include "sales/prevendas/BuscaPrevendaForm.h"
#include "sales/telas.h"
#include "service_orders/busca/BuscaOSForm.h"
#include "sales/pedidos/VendasForm.h"
#include "sales/pedidos/importacoes.h"
#include "sales/prevendas/prevendas.h"
#include "quotes/orcamentos/conversao.h"
#include "service_orders/os/ordens.h"
#include "tests/sales/pedidos/fixture.h"
#include "tests/support/Controles.h"
#include "tests/support/Dialogos.h"
#include "tests/support/UiScript.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

using namespace pedidos;

namespace {

// UTF-8 decoding for the accented statuses and messages compared below.
QString qi(const char* s) { return QString::fromUtf8(s); }

// Products come first and services follow with a "*" in front, each as code, quantity and total:
// "P1 2 20,*S1 1 50".
QString resumo(const Pedido& p)
{
    QStringList r;
    for (const auto& l : p.produtos)
        r << l.codigo + u' ' + l.qtde.curto() + u' ' + l.total.curto();
    for (const auto& l : p.servicos)
        r << u'*' + l.codigo + u' ' + l.qtde.curto() + u' ' + l.total.curto();
    return r.join(u',');
}

// The order of the figures is products, services, subtotal, discount, its percentage, surcharge,
// its percentage, freight, IPI, ICMS-ST and total. In "20|30|50|2|10|0|0|1|0,5|0|49,5" the total
// is 50 - 2 + 1 + 0,5.
QString totais(const Pedido& p)
{
    const auto& t = p.totais;
    return QStringList{t.prod.curto(), t.serv.curto(), t.sub.curto(), t.desc.curto(), t.descp.curto(), t.acr.curto(), t.acrp.curto(),
                       t.frete.curto(), t.ipi.curto(), t.icmsst.curto(), t.total.curto()}
        .join(u'|');
}

} // namespace

// Two tickets with card 5 (the newer one concluded), quotes of two clients, a service order whose
// lines do not add up to its totals.
class ImportacaoTest : public PedidoTest
{
protected:
    // The base class prepares the database first; the rows go on top of it. Several rows disagree
    // with themselves on purpose, such as quote 000100 with a services total of 30 over a service
    // line of 50, so a test can tell a copied total from a summed one.
    void SetUp() override
    {
        PedidoTest::SetUp();
        for (const char* s : {
                 "insert into prevenda (idprevenda, empresa, codigo, data, hora, idcliente, nomecliente, idvendedor, nomevendedor, status,"
                 " ficha, tabelapreco, tabelaprecos, formapagto, totalprodutos, totalserv, totalsub, totaldesc, totaldescp, totalacre,"
                 " totalacrep, total) values (1, 1, '000001', '2026-03-02', '08:15', '000010', 'MARIA', 7, 'ANA', 'Aberto', '5',"
                 " 'Atacado', 'Normal', 'Dinheiro', 20, 50, 70, 7, 10, 0, 0, 63)",
                 "insert into prevenda (idprevenda, empresa, codigo, data, hora, status, ficha, total)"
                 " values (2, 1, '000002', '2026-03-03', '09:00', 'Concluído', '5', 0)",
                 "insert into prevenda (idprevenda, empresa, codigo, data, status, ficha) values (3, 1, '000011', '2026-03-04', 'Aberto', '6')",
                 "insert into iprevenda (idiprevenda, empresa, nprevenda, nprod, descricao, qtde, valorprod, descp, descv, valortotal, obs)"
                 " values (1, 1, '000001', 'P1', 'CABO USB', 2, 10, 0, 0, 20, 'azul')",
                 "insert into iprevenda2 (idiprevenda2, empresa, nprevenda, nserv, descricao, qtde, valorserv, valortotal)"
                 " values (1, 1, '000001', 'S1', 'INSTALACAO', 1, 50, 50)",
                 "insert into orcamento (idorcamento, empresa, norcamento, idcliente, nomecli, status, desconto, pdesc, acrescimo, pacre,"
                 " vlfrete, vlipi, vicmsst, valorserv, tabelapreco) values (1, 1, '000100', '000010', 'MARIA', 'Aguard. Aprovação', 2, 10, 0, 0,"
                 " 1, 0.5, 0, 30, 'Varejo')",
                 "insert into orcamento (idorcamento, empresa, norcamento, idcliente, nomecli, status, desconto, pdesc, acrescimo, pacre,"
                 " vlfrete, vlipi, vicmsst, valorserv) values (2, 1, '000101', '000010', 'MARIA', 'Aprovado', 9, 5, 11, 4, 0, 0, 0.25, 0)",
                 "insert into orcamento (idorcamento, empresa, norcamento, idcliente, nomecli, status) values (3, 1, '000102', '000099', 'JOSE', 'Aprovado')",
                 "insert into iorcamento (idiorcamento, empresa, norcamento, nprod, descricao, qtde, valorprod, descp, descv, valortotal, ipi, icmsst)"
                 " values (1, 1, '000100', 'P1', 'CABO USB', 2, 10, 0, 0, 20, 0.5, 0)",
                 "insert into iorcamento (idiorcamento, empresa, norcamento, nprod, descricao, qtde, valorprod, descp, descv, valortotal)"
                 " values (2, 1, '000101', 'P1', 'CABO USB', 6, 10, 0, 0, 60)",
                 "insert into iorcamento2 (idiorcamento2, empresa, norcamento, nserv, descricao, qtde, valorserv, valortotal)"
                 " values (1, 1, '000100', 'S1', 'INSTALACAO', 1, 50, 50)",
                 "insert into ordemservico (idordem, empresa, nordem, idcliente, nomecliente, idtecnico, tecnico, vlpecas, vlservicos,"
                 " vldesconto, vldescontoporc, vlacrescimo, vlacrescimoporc, vldeslocamento, vltotal, tabelapreco, idplanodeconta)"
                 " values (9, 1, '000777', '000010', 'MARIA', 3, 'TEC', 100, 40, 10, 7.1429, 0, 0, 15, 145, 'Varejo', 12)",
                 "insert into osprod (idosprod, idordem, empresa, nprod, descricao, qtde, valor, valortotal) values (1, 9, 1, 'P2', 'MOUSE', 1, 20, 20)",
                 "insert into osserv (idosserv, idordem, empresa, nservico, descricao, qtde, valor, valortotal) values (1, 9, 1, 'S1', 'INSTALACAO', 1, 40, 40)",
             })
            exec(s);
        // Committed so that cancelling or rolling back in a test does not take the sources away.
        DM->Transaction().commitRetaining();
        // A snapshot of the settings. A test that changes them later has to call
        // ConfigPedido::atual() again, as the stock case does.
        cfg = ConfigPedido::atual();
        // The three sources register themselves before a test asks importa for one of them.
        prevendas::registra_repasse();
        orcamentos::registra_repasse();
        os::registra_repasse();
    }
    ConfigPedido cfg;
    // A fixed moment: quotes and service orders take their sale date from it, whereas tickets keep
    // their own.
    const QDateTime agora{QDate(2026, 5, 20), QTime(14, 5)};

    // The user's plan over the total the save counts (the lines' sums); false for a total of 0,
    // which needs none.
    bool planeja(Pedido& p) const
    {
        // Sums are replaced in a copy, so p keeps the totals it was imported with. For the service
        // order the copy has products of 20 where the import brought 100, and the plan is made for
        // the copy's total.
        Pedido t = p;
        t.totais.prod = documentos::soma(t.produtos);
        t.totais.serv = documentos::soma(t.servicos);
        t.totais.somatotal();
        if (t.totais.total.zero())
            return false;
        // Payment form and condition are set on the copy to make the plan; p receives the plan and
        // nothing else.
        t.cab[qi("FORMAPAGTO")] = qi("Dinheiro");
        t.cab[qi("CONDPAGTO")] = qi("A vista");
        EXPECT_TRUE(lanca_plano(DM->Database, 1, t, agora.date()));
        p.plano = t.plano;
        return true;
    }
};

TEST_F(ImportacaoTest, EachSourceBecomesANewOrderValue)
{
    struct Caso
    {
        int tipo;
        const char* texto;
        const char* linhas;  // nullptr: nothing found
        const char* totais;
        const char* data;
    };
    // Ticket 000011 ends in 1 as well, yet "1" must give 000001. A small "f" or a "%" finds
    // nothing, so neither acts as a card prefix or a wildcard. With a blank after the comma the
    // second quote is not found, and the result equals that of 000100 alone.
    const Caso casos[] = {
        // "F" + card: the newest ticket with it, whatever its status
        {0, "F5", "", "0|0|0|0|0|0|0|0|0|0|0", "2026-03-03"},
        // digits alone: the number's ending; the ticket's date and time
        {0, "1", "P1 2 20,*S1 1 50", "20|50|70|7|10|0|0|0|0|0|63", "2026-03-02"},
        {0, "f5", nullptr, nullptr, nullptr},
        {0, "%", nullptr, nullptr, nullptr},
        // one quote: its amounts and percentages; services from the quote's services total
        {1, "000100", "P1 2 20,*S1 1 50", "20|30|50|2|10|0|0|1|0,5|0|49,5", "2026-05-20"},
        // two quotes of one client: amounts summed, percentages follow
        {1, "000100,000101", "P1 2 20,P1 6 60,*S1 1 50", "80|30|110|11|10|11|10|1|0,5|0,25|111,75", "2026-05-20"},
        {1, "000100, 000101", "P1 2 20,*S1 1 50", "20|30|50|2|10|0|0|1|0,5|0|49,5", "2026-05-20"},
        {1, "999", nullptr, nullptr, nullptr},
        // a service order: its totals as they stand
        {2, "777", "P2 1 20,*S1 1 40", "100|40|140|10|7,1429|0|0|15|0|0|145", "2026-05-20"},
        {2, "1", nullptr, nullptr, nullptr},
    };
    // Indexed by Caso::tipo. The tests of the bar choose the kinds by the same positions: 0
    // ticket, 1 quote, 2 service order.
    const documentos::Fonte fontes[] = {documentos::Fonte::PreVenda, documentos::Fonte::Orcamento, documentos::Fonte::OrdemServico};
    for (const Caso& c : casos) {
        QString erro;
        const auto r = importa(fontes[c.tipo], DM->Database, 1, qi(c.texto), cfg, agora, qi("k"), &erro);
        // Asserted, because a result that is there when none is expected would send a nullptr row
        // to the comparisons below.
        ASSERT_EQ(r.has_value(), c.linhas != nullptr) << c.texto;
        if (!r)
            continue;
        EXPECT_EQ(resumo(r->pedido), qi(c.linhas)) << c.texto;
        // One quote keeps its stored 10 %, although 2 is 4 % of 50. Two quotes have theirs worked
        // out again: discounts 2 + 9 = 11 over a subtotal of 110 is 10 %, and the surcharge of 11
        // likewise.
        EXPECT_EQ(totais(r->pedido), qi(c.totais)) << c.texto;
        EXPECT_EQ(r->pedido.cab.value(qi("DATAVENDA")).toDate(), QDate::fromString(qi(c.data), Qt::ISODate)) << c.texto;
        EXPECT_EQ(r->pedido.status(), "a Faturar") << c.texto;
        EXPECT_TRUE(r->pedido.novo());
        // The key passed to importa comes back in the new order.
        EXPECT_EQ(r->pedido.vhash, "k");
        // its plan is the user's to make; a ticket may have no client, the order it becomes asks
        // for one at its save
        Pedido v = r->pedido;
        // False for the ticket found by "F5", whose total is 0; the plan check is then left out.
        if (planeja(v)) {
            Pedido sem = r->pedido;
            // A client name is filled in so that the missing client is not reported first and the
            // missing plan is what the validation names.
            sem.cab[qi("NOMECLI")] = qi("ANA");
            EXPECT_EQ(valida_pedido(DM->Database, sem), qi("O total do parcelamento não confere com o total do pedido. Verifique!")) << c.texto;
        }
        // Ticket 000002 has no client, so this is the one found source whose order is still
        // refused once planned.
        EXPECT_EQ(valida_pedido(DM->Database, v), v.texto("NOMECLI").isEmpty() ? qi("Campo cliente de preenchimento obrigatório!") : QString())
            << c.texto;
    }
    // No place for an error text is given here: the last argument may be nullptr.
    const auto pv = importa(fontes[0], DM->Database, 1, qi("01"), cfg, agora, qi("k"), nullptr);
    EXPECT_EQ(pv->pedido.texto("HORAVENDA"), "08:15");
    EXPECT_EQ(pv->pedido.texto("VENDEDOR"), "ANA");
    EXPECT_EQ(pv->pedido.texto("TABELAPRECO"), "Atacado");
    // The ticket's line was inserted without a cost, so this 5 is not copied from it.
    EXPECT_EQ(pv->pedido.produtos[0].precocusto.curto(), "5");
    EXPECT_EQ(pv->pergunta, qi("Deseja alterar o status da pré-venda para CONCLUÍDA ?"));
    const auto os = importa(fontes[2], DM->Database, 1, qi("777"), cfg, agora, qi("k"), nullptr);
    EXPECT_EQ(os->pedido.texto("TECNICO"), "TEC");
    EXPECT_EQ(os->pedido.cab.value(qi("IDPLANOCONTA")).toInt(), 12);
    // A service order brings no status question, unlike the open ticket above.
    EXPECT_TRUE(os->pergunta.isEmpty());

    QString erro;
    // The quotes belong to clients 000010 and 000099; no order comes back and the reason is in
    // erro.
    EXPECT_FALSE(importa(fontes[1], DM->Database, 1, qi("000100,000102"), cfg, agora, qi("k"), &erro));
    EXPECT_EQ(erro, qi("Não é permitido orçamentos de diferentes clientes."));
    // the last quote read is approved already: no question
    EXPECT_TRUE(importa(fontes[1], DM->Database, 1, qi("000100,000101"), cfg, agora, qi("k"), &erro)->pergunta.isEmpty());

    // negative stock not allowed: the line beyond the stock is left out and said
    config(qi("EST_PERMNEGATIVO = 'N'"));
    // The settings are read anew because cfg dates from before the change. The 2 pieces of the
    // first quote fit the stock and the 6 of the second do not; the service is not affected, and
    // the import still succeeds with a notice.
    const auto semEstoque = importa(fontes[1], DM->Database, 1, qi("000100,000101"), ConfigPedido::atual(), agora, qi("k"), &erro);
    EXPECT_EQ(resumo(semEstoque->pedido), "P1 2 20,*S1 1 50");
    EXPECT_EQ(semEstoque->aviso, qi("Existem produtos que não foram adicionados no pedido devido a falta no estoque."));
}

// The bar: the status question commits the status alone; the order stays unsaved until
// "Gravar", which links every imported quote.
TEST_F(ImportacaoTest, BarAsksTheStatusAndTheSaveLinksEveryQuote)
{
    UiScript ui;
    TVendasForm f;
    ASSERT_TRUE(abre(f));
    auto* bar = f.importacao();
    bar->tipo()->setCurrentIndex(0);
    bar->codigo()->setText(qi("1"));
    // The answer is queued before importar(), which puts the question while it runs.
    ui.answer(ui::Answer::Yes);
    bar->importar();
    EXPECT_TRUE(f.emEdicao());
    EXPECT_EQ(f.pedido().produtos.size(), 1u);
    EXPECT_EQ(linhas_sql(qi("select status from prevenda where codigo = '000001'")), QStringList({"Concluído"}));
    f.cancelar();
    EXPECT_FALSE(f.emEdicao());
    EXPECT_EQ(conta(qi("vendas")), 0) << "no order row after Cancelar";
    EXPECT_EQ(conta(qi("ivendas")) + conta(qi("ivendas2")), 0);
    // Cancelling drops the order but not the status: it was committed when the question was
    // answered.
    EXPECT_EQ(linhas_sql(qi("select status from prevenda where codigo = '000001'")), QStringList({"Concluído"}));

    // "Não" keeps the quotes' status and the imported order; the save links both quotes
    bar->tipo()->setCurrentIndex(1);
    bar->codigo()->setText(qi("000100,000101"));
    // Quote 000101 was approved already, and no question comes when the last quote read is
    // approved. Both go back to waiting so that the "Não" has a question to answer.
    exec("update orcamento set status = 'Aguard. Aprovação'");
    DM->Transaction().commitRetaining();
    ui.answer(ui::Answer::No);
    bar->importar();
    ASSERT_TRUE(f.emEdicao());
    EXPECT_EQ(linhas_sql(qi("select distinct status from orcamento where norcamento in ('000100', '000101')")),
              QStringList({qi("Aguard. Aprovação")}));
    Pedido p = f.pedido();
    ASSERT_TRUE(planeja(p));
    // The copy is saved directly and the form then drops its own unsaved order, so the rows
    // checked below come from this one save.
    grava_pedido(DM->Database, 1, p);
    f.cancelar();
    EXPECT_EQ(linhas_sql(qi("select norcamento, nvenda from orcamento where nvenda is not null order by norcamento")),
              QStringList({"000100|000001", "000101|000001"}));
    // conta() takes the table with a condition behind it. The two rows are the P1 line of either
    // quote; equal products are not merged.
    EXPECT_EQ(conta(qi("ivendas where nvenda = '000001'")), 2);

    // the same kind's lookups fill the box; a refused mix of clients changes nothing
    bar->codigo()->setText(qi("000100,000102"));
    // Clears the earlier question, so the texts compared below hold the refusal alone.
    ui.clear();
    bar->importar();
    EXPECT_FALSE(f.emEdicao());
    EXPECT_EQ(ui.texts(), QStringList({qi("Não é permitido orçamentos de diferentes clientes.")}));
}

// "Pesquisar" of the bar: the kind's lookup fills the code box and nothing is imported yet.
TEST_F(ImportacaoTest, TheBarsLookupsFillTheCodeBox)
{
    // Registers the sales screens before the bar has to open a lookup.
    registra_telas_sales();
    UiScript ui;
    Dialogos d;
    TVendasForm f;
    ASSERT_TRUE(abre(f));
    auto* bar = f.importacao();
    // The handler is set before pesquisar() because it works the lookup while that call is
    // running.
    d.quando<TBuscaPrevendaForm>([](TBuscaPrevendaForm& b) {
        b.pesquisar();
        ASSERT_EQ(b.linhas(), 2) << "open tickets only";
        // Tickets 000001 and 000011 are listed and 000002, concluded, is not; the second row is
        // therefore 000011.
        b.setLinhaAtual(1);
        b.confirmar();
    });
    bar->tipo()->setCurrentIndex(0);
    bar->pesquisar();
    EXPECT_EQ(bar->codigo()->text(), "000011");
    EXPECT_FALSE(f.emEdicao());
    d.quando<TBuscaOSForm>([](TBuscaOSForm& b) {
        // The service order was inserted without a date, so the search by date is switched off
        // before looking for it.
        b.porData()->setChecked(false);
        b.pesquisar();
        b.setLinhaAtual(0);
        b.confirmar();
    });
    bar->tipo()->setCurrentIndex(2);
    bar->pesquisar();
    EXPECT_EQ(bar->codigo()->text(), "000777");
    // Filling the box leaves the form out of editing; an order appears after importar() alone.
    EXPECT_FALSE(f.emEdicao());
}
