// Billing a sales order and reversing it, against the real database: the checks of a billing
// save, the stock exit with its lot lines, the posting of the plan row by row, billing as one
// unit of work, and the reversal.

#include "core/SchemaUpkeep.h"
#include "core/senhas.h"
#include "platform/db/Error.h"
#include "platform/db/Unidade.h"
#include "sales/pedidos/faturamento.h"
#include "stock/seriais/seriais.h"
#include "tests/sales/pedidos/fixture.h"

#include <QDateTime>

using documentos::Decimal;
using namespace pedidos;

namespace {

// The text must be a valid number, as the result is read without a test. Both "2,5" and "999.70"
// are accepted.
Decimal d(const char* t) { return *Decimal::le(QString::fromLatin1(t)); }
// Due date of the first plan row; `pedido` puts each further row one month later.
const QDate kVence(2027, 2, 10);

std::vector<db::Row> linhas(const QString& sql)
{
    db::Query q(DM->Database, sql);
    q.open();
    return q.fetchAll();
}
// Joins each row's columns with "|"; a null becomes an empty field.
QStringList textos(const QString& sql)
{
    QStringList r;
    for (const db::Row& l : linhas(sql)) {
        QStringList c;
        for (int i = 0; i < l.size(); ++i)
            c << l[i].toString();
        r << c.join(u'|');
    }
    return r;
}
double qtdedisp(const char* nprod)
{
    return db::scalar(DM->Database, QStringLiteral("select qtdedisp from produtos where nprod = :n and empresa = 1"),
                      {{"n", QString::fromLatin1(nprod)}})
        .toDouble();
}

} // namespace

// Kinds of every class, a cash account (2) and a bank account (4) whose last boleto was 57, two
// lot-controlled products sharing the lot number "L1", and a serial-controlled product.
class FaturamentoTest : public PedidoTest
{
protected:
    // Adds to the base fixture's data, so it has to run after it: kind 100, for example, is
    // updated here and not inserted.
    void SetUp() override
    {
        PedidoTest::SetUp();
        // Several rows exist to be refused or passed over. Kind 105 is a boleto without an
        // account, and kind 107 points to account 77, which is not there. Lot 3 repeats the number
        // "L1" in company 2. Boleto 900 carries bank number 57, so the next one is 58.
        for (const char* s : {
                 "insert into contas (idconta, nome, empresa) values (2, 'CAIXA', 1)",
                 "insert into contas (idconta, nome, empresa, obs, juros, multa, carac, incluirtarifa, tarifabancaria)"
                 " values (4, 'BANCO', 1, 'Não receber após 30 dias', 0.33, 2, 'Simples', 1, 3.5)",
                 "update grupofin set conta = 2 where idgrupo = 100",
                 "insert into grupofin (idgrupo, tipo, empresa, descricao, tipo2, conta) values (101, 'ES', 1, 'Boleto', 'Boleto (a Prazo)', 4)",
                 "insert into grupofin (idgrupo, tipo, empresa, descricao, tipo2) values (102, 'ES', 1, 'Crediário', 'Crediário (a Prazo)')",
                 "insert into grupofin (idgrupo, tipo, empresa, descricao, tipo2) values (103, 'ES', 1, 'Pix', 'Outros (a Vista)')",
                 "insert into grupofin (idgrupo, tipo, empresa, descricao, tipo2) values (104, 'ES', 1, 'Cartão 3x', 'Cartão (a Prazo)')",
                 "insert into grupofin (idgrupo, tipo, empresa, descricao, tipo2) values (105, 'ES', 1, 'Boleto sem conta', 'Boleto (a Prazo)')",
                 "insert into grupofin (idgrupo, tipo, empresa, descricao, tipo2) values (106, 'ES', 1, 'Cheque pré', 'Cheque (a Prazo)')",
                 "insert into grupofin (idgrupo, tipo, empresa, descricao, tipo2, conta) values (107, 'ES', 1, 'Depósito', 'Outros (a Vista)', 77)",
                 "insert into contasrec (idcontarec, situacao, blt_conta, especie, empresa, idcrediario) values (900, 'Recebida', 4, 'Boleto', 1, 0)",
                 "insert into contasrec_boletos (idboleto, idcontarec, idconta, nossonumero) values (900, 900, 4, 57)",
                 "update clientes set limitecred = 0 where cod = '000010'",
                 "insert into produtoslote (idprodutoslote, empresa, numerolote, nomelote, qtdedisp) values (1, 1, 'L1', 'LOTE 1', 0)",
                 "insert into produtoslote (idprodutoslote, empresa, numerolote, nomelote, qtdedisp) values (2, 1, 'L2', 'LOTE 2', 0)",
                 "insert into produtoslote (idprodutoslote, empresa, numerolote, nomelote, qtdedisp) values (3, 2, 'L1', 'OUTRA EMPRESA', 0)",
             })
            exec(s);
        produto(5, "P5", "557", "MONITOR", 100, 90, 80, 50, "Sim");
        // The stock of 3 matches the three serial numbers inserted below.
        produto(6, "P6", "558", "CELULAR", 500, 450, 400, 3);
        exec("update produtos set controlaserial = 'Sim' where nprod = 'P6'");
        for (const char* s : {"SN-1", "SN-2", "SN-3"})
            db::execute(DM->Database,
                        QStringLiteral("insert into produtosserial (idprodutosserial, codigo, serial, empresa, status)"
                                       " values (gen_id(gen_produtosserial_id, 1), 'P6', :s, 1, 'Disponível')"),
                        {{"s", QString::fromLatin1(s)}});
        // Committed so that the second terminal sees the data and a rollback within a test does
        // not lose it.
        DM->Transaction().commitRetaining();
    }

    // A new order of MARIA with `linhas` ("code", qty, unit price) and a plan of (kind, value) rows.
    Pedido pedido(std::initializer_list<std::tuple<const char*, const char*, const char*>> itens,
                  std::initializer_list<std::pair<const char*, const char*>> plano, const char* status = "Faturado")
    {
        // Builds the order in memory only; a test saves it with grava_pedido or fatura_pedido. The
        // clock is fixed, so the dates in the expected rows do not depend on the day of the run.
        const ConfigPedido c = ConfigPedido::atual();
        Pedido p = novo_pedido(DM->Database, 1, c, QDateTime(QDate(2027, 1, 10), QTime(10, 0)), QStringLiteral("1001100000000.A1F0"),
                               QStringLiteral("000010"), QStringLiteral("MARIA"));
        p.cab[QStringLiteral("STATUS")] = QString::fromLatin1(status);
        p.cab[QStringLiteral("VENDEDOR")] = QStringLiteral("JOAO");
        p.cab[QStringLiteral("IDPLANOCONTA")] = 12;
        p.cab[QStringLiteral("PLANOCONTA")] = QStringLiteral("1.01 - Vendas");
        for (const auto& [cod, qtde, valor] : itens) {
            // Reads the product without testing that it was found, so a test can only use codes
            // that exist in company 1.
            const Produto prod = *produto_por_nprod(DM->Database, 1, QString::fromLatin1(cod));
            inclui_produto(p, linha_produto(prod, d(qtde), d(valor), {}, {}, {}, QStringLiteral("Varejo"), c),
                           documentos::Juncao::Codigo, std::nullopt, c, {});
        }
        int i = 0;
        // Row i of n is labelled "i/n" and falls due i - 1 months after kVence: the third of seven
        // is "03/07", due 2027-04-10. Amounts are kept in whole cents.
        for (const auto& [forma, valor] : plano) {
            ++i;
            p.plano.push_back({documentos::rotulo_parcela(i, int(plano.size())), QString::fromUtf8(forma), kVence.addMonths(i - 1),
                               d(valor).centavos()});
        }
        return p;
    }
    // The user and moment that the billing records: "ANA" ends up on the cash entries, and 10
    // January 2027 as the date of the exit and of the payments. With `lote` false the lots are not
    // checked.
    SessaoVenda sessao(bool lote = true) const
    {
        SessaoVenda s;
        s.login = QStringLiteral("ANA");
        s.lote = lote;
        s.agora = QDateTime(QDate(2027, 1, 10), QTime(10, 0));
        return s;
    }
    // The text goes after "from" as it is, so a test can add a condition, as in "vendas where
    // idvenda <> 800".
    int rows(const char* tabela) { return conta(QString::fromLatin1(tabela)); }
};

// The checks of a billing save, each case from one table: what confere_pedido and
// confere_faturamento answer, in the order the save asks them.
TEST_F(FaturamentoTest, ChecksOfABillingSaveFromOneTable)
{
    // Brings a client who is refused whatever the order holds.
    exec("insert into clientes (idcliente, empresa, cod, razao, bloqueado, motivobloqueio) values"
         " (1002, 1, '000020', 'JOSE', 'Bloqueado', 'Cheque devolvido')");
    // MARIA owes 300 due in the past and 200 to come
    exec("insert into contasrec (idcontarec, empresa, idcliente, situacao, valor, datavencto, idcrediario)"
         " values (901, 1, '000010', 'a Receber', 300, '2020-01-10', 0)");
    exec("insert into contasrec (idcontarec, empresa, idcliente, situacao, valor, datavencto, idcrediario)"
         " values (902, 1, '000010', 'a Receber', 200, '2099-01-10', 0)");
    // Belongs to company 2. If it were counted, the amount used would be 5,500.00 instead of
    // 500.00.
    exec("insert into contasrec (idcontarec, empresa, idcliente, situacao, valor, datavencto, idcrediario)"
         " values (903, 2, '000010', 'a Receber', 5000, '2020-01-10', 0)");
    DM->Transaction().commitRetaining();
    // 300 overdue plus 200 to come are the 500 already used; the boleto of 1,000 takes the sum to
    // 1,500, over the limit of 1,000.
    const QString limite = QStringLiteral("LIMITE DE CRÉDITO ESTOURADO!\n\nLimite: R$ 1.000,00\nTotal já utilizado: R$ 500,00\n"
                                          "Total já utilizado + Venda atual: R$ 1.500,00\n\n"
                                          "DIGITE A SENHA DO GERENTE PARA A LIBERAÇÃO DO PEDIDO:");
    const QString vencidos = QStringLiteral("O CLIENTE POSSUI DÉBITOS VENCIDOS!\n\nDIGITE A SENHA DO GERENTE PARA A LIBERAÇÃO DO PEDIDO:");
    const QString lotes = QStringLiteral("Produtos com quantidade incorreta no lote.\nFavor verificar o lote dos produtos.");
    struct Caso
    {
        const char* nome;
        // Spoils one thing in an order that is otherwise ready to bill. It may also change the
        // client's row in the database.
        std::function<void(Pedido&)> prepara;
        QStringList esperado; // "title|text" of the refusal, then the releases' prompts
    };
    const std::vector<Caso> casos = {
        {"a blocked client stops first, even with an empty plan",
         [](Pedido& p) {
             // Two faults at once, the blocked client and the empty plan: only the first may be
             // reported.
             p.cab[QStringLiteral("IDCLIENTE")] = QStringLiteral("000020");
             p.plano.clear();
         },
         {QStringLiteral("CLIENTE BLOQUEADO|Motivo: Cheque devolvido")}},
        {"99.99 against 100.00",
         [](Pedido& p) { p.plano[0].valor = money::Centavos(9999); },
         {QStringLiteral("ATENÇÃO|O total do parcelamento não confere com o total do pedido. Verifique!")}},
        {"over the limit on a boleto, with overdue debts", [](Pedido&) {}, {limite, vencidos}},
        {"an all-cash plan over the limit and owing asks nothing",
         [](Pedido& p) {
             p.plano[0].forma = QStringLiteral("Dinheiro");
             p.plano[0].valor = money::Centavos(100000);
         },
         {}},
        {"a card plan counts as no credit",
         [](Pedido& p) { p.plano[0].forma = QStringLiteral("Cartão 3x"); },
         {}},
        {"a row without a due date is not credit",
         [](Pedido& p) { p.plano[0].vencto = QDate(); },
         {}},
        {"LIMITECRED 0 is never limited; the overdue debts still ask",
         [this](Pedido&) { exec("update clientes set limitecred = 0 where cod = '000010'"); },
         {vencidos}},
        {"within the limit, only the overdue debts",
         [this](Pedido&) { exec("update clientes set limitecred = 1500 where cod = '000010'"); },
         {vencidos}},
        {"2.5 in lots against 3 sold",
         [](Pedido& p) {
             // The lot cases pay in cash, so that no credit prompt joins the lot refusal in the
             // list.
             p.plano[0].forma = QStringLiteral("Dinheiro");
             p.lotes.front().qtde = d("2,5");
         },
         {QStringLiteral("ERRO|") + lotes}},
        {"a lot product without lots",
         [](Pedido& p) {
             p.plano[0].forma = QStringLiteral("Dinheiro");
             p.lotes.clear();
         },
         {QStringLiteral("ERRO|") + lotes}},
        {"lots that agree at three decimals pass",
         [](Pedido& p) {
             p.plano[0].forma = QStringLiteral("Dinheiro");
             // 2.9996 rounds to 3.000 at three decimals, which is the quantity sold.
             p.lotes.front().qtde = d("2,9996");
         },
         {}},
        {"lots of a product no longer in the order",
         [](Pedido& p) {
             p.plano[0].forma = QStringLiteral("Dinheiro");
             // The order has no line of P5, so this lot has nothing to agree with.
             documentos::adiciona_lote(p.lotes, QStringLiteral("P5"), QStringLiteral("L1"), d("1"));
         },
         {QStringLiteral("ERRO|") + lotes}},
        {"a boleto kind without an account refuses before anything is written",
         [](Pedido& p) {
             // Moves the order away from MARIA, whose limit and overdue debts could add prompts of
             // their own.
             p.plano[0].forma = QStringLiteral("Boleto sem conta");
             p.cab[QStringLiteral("IDCLIENTE")] = QStringLiteral("999");
         },
         {QStringLiteral("ATENÇÃO|A forma de pagamento \"Boleto sem conta\" é do tipo boleto e não tem conta bancária cadastrada.\n"
                         "Informe a conta no cadastro da forma de pagamento para faturar o pedido.")}},
        // the posting would skip these rows and bill the sale with no receivable; the plan's page comes to the front
        {"the desk's plan row \"a Receber\", billed again from the editor",
         [](Pedido& p) { p.plano[0].forma = QStringLiteral("a Receber"); },
         {QStringLiteral("ATENÇÃO|Parcela 01/01: a forma de pagamento \"a Receber\" não está cadastrada como espécie de faturamento. [plano]")}},
        {"a kind renamed in its register while the order waited",
         [](Pedido& p) {
             p.cab[QStringLiteral("IDCLIENTE")] = QStringLiteral("999");
             // 400 and 600 still make 1,000, so the plan total agrees and the unknown kind in the
             // second row is the only fault.
             p.plano[0].valor = money::Centavos(40000);
             p.plano.push_back({QStringLiteral("02/02"), QStringLiteral("Cheque 30 dias"), kVence.addMonths(1), money::Centavos(60000)});
         },
         {QStringLiteral("ATENÇÃO|Parcela 02/02: a forma de pagamento \"Cheque 30 dias\" não está cadastrada como espécie de faturamento. [plano]")}},
        {"a cash kind whose account is gone",
         [](Pedido& p) { p.plano[0].forma = QStringLiteral("Depósito"); },
         {QStringLiteral("ATENÇÃO|A conta 77 da forma de pagamento \"Depósito\" não está cadastrada.\n"
                         "Informe a conta no cadastro da forma de pagamento para faturar. [plano]")}},
    };
    for (const Caso& c : casos) {
        // Set again in every round, because two of the cases write another limit to the same
        // client.
        exec("update clientes set limitecred = 1000 where cod = '000010'");
        // 3 × 10 + 970 = 1,000, paid by one boleto and with the lots complete: without a change by
        // the case, only the credit prompts come up.
        Pedido p = pedido({{"P4", "3", "10"}, {"P1", "1", "970"}}, {{"Boleto", "1000"}});
        documentos::adiciona_lote(p.lotes, QStringLiteral("P4"), QStringLiteral("L1"), d("3"));
        c.prepara(p);
        QStringList r;
        // Entries marked `pergunta` are questions to the user and do not stop the save, so they
        // stay out of the list.
        for (const Recusa& x : confere_pedido(DM->Database, 1, p))
            if (!x.pergunta)
                r << x.titulo + u'|' + x.texto;
        // The billing's check is asked only when the order itself was not refused, so an earlier
        // refusal hides the later ones.
        if (r.isEmpty()) {
            const ConferenciaFaturamento f = confere_faturamento(DM->Database, 1, p, true);
            // The suffix makes visible which refusals ask for the plan's page to be shown.
            if (f.recusa)
                r << f.recusa->titulo + u'|' + f.recusa->texto + (f.recusa->aba_faturamento ? QStringLiteral(" [plano]") : QString());
            for (const Liberacao& l : f.liberacoes) {
                EXPECT_EQ(l.titulo, "ATENÇÃO") << c.nome;
                r << l.texto;
            }
        }
        EXPECT_EQ(r, c.esperado) << c.nome;
    }
    // The checks only read: after all the cases there is no order and no stock movement.
    EXPECT_EQ(rows("prodmov"), 0);
    EXPECT_EQ(rows("vendas"), 0);
}

// The client's open receivables are summed to the cent: 0.10 + 0.20 is 0.30, not the binary sum
// just above it, so a sale that takes the client exactly to the limit asks no password.
TEST_F(FaturamentoTest, CreditSumsAreExactToTheCent)
{
    exec("insert into contasrec (idcontarec, empresa, idcliente, situacao, valor, datavencto, idcrediario)"
         " values (901, 1, '000010', 'a Receber', 0.1, '2099-01-10', 0)");
    exec("insert into contasrec (idcontarec, empresa, idcliente, situacao, valor, datavencto, idcrediario)"
         " values (902, 1, '000010', 'a Receber', 0.2, '2099-02-10', 0)");
    // 999.70 plus the 0.30 already open is exactly 1,000.00. Both receivables fall due in 2099, so
    // no overdue prompt can get into the count of releases.
    const Pedido p = pedido({{"P1", "1", "999.70"}}, {{"Boleto", "999.70"}});
    exec("update clientes set limitecred = 1000 where cod = '000010'");
    EXPECT_EQ(credito_cliente(DM->Database, 1, p, QDate(2027, 1, 10)).usado, d("0,30"));
    EXPECT_TRUE(confere_faturamento(DM->Database, 1, p, false).liberacoes.empty()) << "exactly at the limit";
    // One cent less of limit brings the prompt back, which shows that the comparison is strict and
    // that the cents are not lost.
    exec("update clientes set limitecred = 999.99 where cod = '000010'");
    const ConferenciaFaturamento f = confere_faturamento(DM->Database, 1, p, false);
    ASSERT_EQ(f.liberacoes.size(), 1u);
    EXPECT_EQ(f.liberacoes[0].texto, QStringLiteral("LIMITE DE CRÉDITO ESTOURADO!\n\nLimite: R$ 999,99\nTotal já utilizado: R$ 0,30\n"
                                                   "Total já utilizado + Venda atual: R$ 1.000,00\n\n"
                                                   "DIGITE A SENHA DO GERENTE PARA A LIBERAÇÃO DO PEDIDO:"));
}

// The first argument is the typed text and the second the password that is set. Letter case
// counts, and so does the length: a beginning of the password is not enough.
TEST_F(FaturamentoTest, ManagerPasswordIsComparedWholeAndAnEmptyOneOnlyWhenNoneIsSet)
{
    EXPECT_TRUE(senha_gerente_confere(QStringLiteral("g3r3nte"), QStringLiteral("g3r3nte")));
    EXPECT_FALSE(senha_gerente_confere(QStringLiteral("G3R3NTE"), QStringLiteral("g3r3nte")));
    EXPECT_FALSE(senha_gerente_confere(QStringLiteral("g3r3nt"), QStringLiteral("g3r3nte")));
    EXPECT_FALSE(senha_gerente_confere(QString(), QStringLiteral("g3r3nte")));
    EXPECT_TRUE(senha_gerente_confere(QString(), QString())) << "no manager password set: the empty answer matches it";
    EXPECT_FALSE(senha_gerente_confere(QStringLiteral("g3r3nte"), QString())) << "a typed text differs from no password";
}

// The stock exit and the posting, row by row.
TEST_F(FaturamentoTest, BillingWritesTheExitItsLotLinesAndEachPlanRow)
{
    // An order with OPERADOR and number 000050. The order billed below must still get 000001, not
    // 000051.
    exec("insert into vendas (idvenda, empresa, nvenda, operador, status) values (800, 1, '000050', 'CAIXA1', 'Faturado')");
    DM->Transaction().commitRetaining();
    // The lines come to 30 + 200 + 70 and the seven plan rows to 300 as well. "Sumida" has no kind
    // yet, which gives the refusal below.
    Pedido p = pedido({{"P4", "3", "10"}, {"P5", "2", "100"}, {"P1", "1", "70"}},
                      {{"Dinheiro", "50"}, {"Sumida", "50"}, {"Boleto", "60"}, {"Boleto", "40"}, {"Crediário", "30"},
                       {"Crediário", "30"}, {"Pix", "40"}});
    // P4's 3 units are split between two lots, and P5 uses the number "L1" too, so a lot line can
    // only be told apart by its product.
    documentos::adiciona_lote(p.lotes, QStringLiteral("P4"), QStringLiteral("L1"), d("2"));
    documentos::adiciona_lote(p.lotes, QStringLiteral("P4"), QStringLiteral("L2"), d("1"));
    documentos::adiciona_lote(p.lotes, QStringLiteral("P5"), QStringLiteral("L1"), d("2"));
    ASSERT_EQ(p.totais.total.texto(2), "300,00");
    // the billing's check refuses the unknown kind, and so does the billing itself, with nothing
    // written; once it is a kind that books nothing, its row gets no receivable
    ASSERT_TRUE(confere_faturamento(DM->Database, 1, p, true).recusa);
    const QString sumida = QStringLiteral("Parcela 02/07: a forma de pagamento \"Sumida\" não está cadastrada como espécie de faturamento.");
    EXPECT_EQ(confere_faturamento(DM->Database, 1, p, true).recusa->texto, sumida);
    // Written with try and catch because the message is compared as well; ADD_FAILURE reports a
    // billing that went through.
    try {
        fatura_pedido(DM->Database, 1, p, sessao());
        ADD_FAILURE() << "billed with a kind not registered";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.message(), sumida);
    }
    // The refused billing must leave the order marked as new, because the same object is billed
    // again below.
    EXPECT_TRUE(p.novo());
    // The conditions leave out what the setup put there: order 800 and the older boleto's
    // receivable, which has no order.
    for (const char* t : {"vendas where idvenda <> 800", "prodmov", "contasrec where idvenda is not null", "fatvendas", "crediario"})
        EXPECT_EQ(rows(t), 0) << t;
    // With a kind that books nothing, row 2 is accepted and skipped. The others keep their place
    // in the plan, so the documents go from 000001/01 to 000001/03.
    exec("insert into grupofin (idgrupo, tipo, empresa, descricao, tipo2) values (199, 'ES', 1, 'Sumida', 'Sem Financeiro')");
    const MovimentoGravado g = fatura_pedido(DM->Database, 1, p, sessao());

    EXPECT_EQ(p.nvenda(), "000001") << "orders with OPERADOR number apart";
    EXPECT_EQ(p.status(), "Faturado");
    EXPECT_EQ(textos(QStringLiteral("select nvenda, status from vendas where idvenda = %1").arg(p.idvenda.toInt())),
              QStringList{"000001|Faturado"});
    EXPECT_EQ(textos(QStringLiteral("select codigo, tipo, historico, data, numeropedido, qtdeitens, totalitens, status, empresa,"
                                    " responsavel, idvenda from prodmov")),
              QStringList{QStringLiteral("000001|Saída|Pedido de Venda|2027-01-10|000001|3|300|Concluído|1|JOAO|%1").arg(p.idvenda.toInt())});
    EXPECT_EQ(g.codigo, "000001");
    EXPECT_EQ(textos(QStringLiteral("select nprod, qtdeent, valor, valortotal, tipo, status, codigomovimento, idvenda from iprodmov"
                                    " order by idiprodmov")),
              (QStringList{QStringLiteral("P4|3|10|30|Saída|2|000001|%1").arg(p.idvenda.toInt()),
                           QStringLiteral("P5|2|100|200|Saída|2|000001|%1").arg(p.idvenda.toInt()),
                           QStringLiteral("P1|1|70|70|Saída|2|000001|%1").arg(p.idvenda.toInt())}));
    // Each stock falls by what was sold; P5 goes from 50 to 48.
    EXPECT_EQ(qtdedisp("P4"), 97);
    EXPECT_EQ(qtdedisp("P5"), 48);
    EXPECT_EQ(qtdedisp("P1"), 4);
    // each lot line carries its own product; the lot numbered "L1" of company 2 is not touched
    EXPECT_EQ(textos(QStringLiteral("select idprodutoslote, nprod, tipo, qtde, empresa, idiprodmov from produtosloteitens"
                                    " where idprodmov = %1 order by nprod, idprodutoslote").arg(g.idprodmov)),
              (QStringList{"1|P4|Saída|2|1|0", "2|P4|Saída|1|1|0", "1|P5|Saída|2|1|0"}));

    // Rows of sight kinds are received at once, with the session's date as payment date, even
    // though their due date is later. Rows on term stay open with no payment. "|C|" holds the
    // place of the crediario id, which the database gives out, and both crediario rows must carry
    // the same one.
    const int id = p.idvenda.toInt();
    EXPECT_EQ(textos(QStringLiteral("select ndoc, nomeconta, parcela, especie, situacao, valor, valorpag, datapag, datavencto,"
                                    " idcliente, cliente, grupo, idplanoconta, blt_conta, idcrediario, idvenda from contasrec"
                                    " where idvenda = %1 order by idcontarec").arg(id)),
              (QStringList{
                  QStringLiteral("000001/01|Pedido de Venda 000001|01/07|Dinheiro|Recebida|50|50|2027-01-10|2027-02-10|000010|MARIA|1.01 - Vendas|12||0|%1").arg(id),
                  QStringLiteral("000001/03|Pedido de Venda 000001|03/07|Boleto|a Receber|60|||2027-04-10|000010|MARIA|1.01 - Vendas|12|4|0|%1").arg(id),
                  QStringLiteral("000001/04|Pedido de Venda 000001|04/07|Boleto|a Receber|40|||2027-05-10|000010|MARIA|1.01 - Vendas|12|4|0|%1").arg(id),
                  QStringLiteral("000001/05|Pedido de Venda 000001|05/07|Parcela/Crediário|a Receber|30|||2027-06-10|000010|MARIA|1.01 - Vendas|12||C|%1").arg(id),
                  QStringLiteral("000001/06|Pedido de Venda 000001|06/07|Parcela/Crediário|a Receber|30|||2027-07-10|000010|MARIA|1.01 - Vendas|12||C|%1").arg(id),
                  QStringLiteral("000001/07|Pedido de Venda 000001|07/07|Pix|Recebida|40|40|2027-01-10|2027-08-10|000010|MARIA|1.01 - Vendas|12||0|%1").arg(id),
              }
                   .replaceInStrings(QStringLiteral("|C|"),
                                     QStringLiteral("|%1|").arg(db::scalar(DM->Database, QStringLiteral("select idcrediario from crediario")).toInt()))));
    // The numbering goes on from 57, the last one of account 4, and the rate, fine and fee are
    // copied from that account.
    EXPECT_EQ(textos(QStringLiteral("select nossonumero, situacao2, aceite, moradiariap, multa, carac, valortaxa, idconta from contasrec_boletos"
                                    " where idcontarec <> 900 order by idboleto")),
              (QStringList{"58|Novo|Não|0.33|2|Simples|3.5|4", "59|Novo|Não|0.33|2|Simples|3.5|4"}));
    // Two instalments share one crediario row, and its value is that of the whole sale, 300, not
    // the 60 paid that way.
    EXPECT_EQ(textos(QStringLiteral("select count(*), max(valorvenda), max(situacao), max(nmovimento), max(idcliente) from crediario")),
              QStringList{"1|300|Aberto|Pedido de Venda 000001|000010"});
    EXPECT_EQ(textos(QStringLiteral("select datalancamento, empresa, nomecliente, grupo, idplanoconta, idvenda from crediario")),
              QStringList{QStringLiteral("2027-01-10|1|MARIA|1.01 - Vendas|12|%1").arg(id)});
    // the rest of each receivable, and what ties a boleto and a cash movement to theirs
    EXPECT_EQ(textos(QStringLiteral("select distinct datacad, anexos, empresa, coalesce(centrocusto, '') from contasrec where idvenda = %1").arg(id)),
              QStringList{"2027-01-10|Não|1|"});
    // `moradiaria` is the account's 0.33 % of each boleto as an amount: 0.198 on 60 and 0.132 on
    // 40.
    EXPECT_EQ(textos(QStringLiteral("select b.instrucao, b.moradiaria, b.datagera, r.valor from contasrec_boletos b"
                                    " join contasrec r on r.idcontarec = b.idcontarec where r.idvenda = %1 order by b.idboleto").arg(id)),
              (QStringList{"Não receber após 30 dias|0.198|2027-01-10|60", "Não receber após 30 dias|0.132|2027-01-10|40"}));
    // Only the two sight rows have a cash entry, each tied to its own receivable.
    EXPECT_EQ(textos(QStringLiteral("select m.grupo, m.idplanoconta, r.ndoc from icontas m join contasrec r on r.idcontarec = m.idcontarec"
                                    " where m.idvenda = %1 order by m.idiconta").arg(id)),
              (QStringList{"1.01 - Vendas|12|000001/01", "1.01 - Vendas|12|000001/07"}));
    // a cash kind without an account and no CONTAPADRAOFAT goes to account 1; the movement is dated on the due date
    EXPECT_EQ(textos(QStringLiteral("select idconta, data, valor, descricao, cliforne, formapagto, usuario, associada from icontas"
                                    " where idvenda = %1 order by idiconta").arg(id)),
              (QStringList{"2|2027-02-10|50|Pedido de Venda 000001|000010 - MARIA|Dinheiro|ANA|1",
                           "1|2027-08-10|40|Pedido de Venda 000001|000010 - MARIA|Pix|ANA|1"}));
    // The plan keeps all seven rows, including the one that got no receivable.
    EXPECT_EQ(textos(QStringLiteral("select parcela, formapagto, valor from fatvendas where nvenda = '000001' order by idfatvendas")).size(), 7);
}

// A trigger refuses the third receivable: nothing of the billing stays, and the order is as it
// was before "Gravar [F5]" (new: not saved; "a Faturar": still so).
TEST_F(FaturamentoTest, AFailureInTheMiddleOfBillingLeavesNothing)
{
    // The exception has to be committed before a trigger can name it.
    exec("create exception recusa_terceira 'terceira parcela recusada'");
    DM->Transaction().commitRetaining();
    // Counts only the receivables of the same order, so the older one does not matter: the first
    // two pass and the third is refused.
    exec("create trigger contasrec_recusa for contasrec before insert as begin"
         " if ((select count(*) from contasrec where idvenda = new.idvenda) >= 2) then exception recusa_terceira; end");
    DM->Transaction().commitRetaining();
    const double antes = qtdedisp("P5");
    for (const bool novo : {true, false}) {
        // By the time the third row is refused, a boleto with its bank number and a cash entry
        // have been written, so both kinds of posting have to be undone.
        Pedido p = pedido({{"P5", "2", "100"}}, {{"Boleto", "50"}, {"Dinheiro", "50"}, {"Boleto", "50"}, {"Dinheiro", "50"}});
        documentos::adiciona_lote(p.lotes, QStringLiteral("P5"), QStringLiteral("L1"), d("2"));
        if (!novo) {
            // Saves the order as still to be billed, then sets the new status in memory only. The
            // table must go on saying "a Faturar" after the failure.
            p.cab[QStringLiteral("STATUS")] = QStringLiteral("a Faturar");
            grava_pedido(DM->Database, 1, p);
            p.cab[QStringLiteral("STATUS")] = QStringLiteral("Faturado");
        }
        // Kept to show that the failed call puts back the order object too, not just the tables:
        // its id and number must be those from before.
        const Pedido copia = p;
        EXPECT_THROW(fatura_pedido(DM->Database, 1, p, sessao()), db::Error) << novo;
        EXPECT_EQ(p.nvenda(), copia.nvenda()) << novo;
        EXPECT_EQ(p.idvenda, copia.idvenda) << novo;
        DM->Transaction().commitRetaining(); // whatever a later commit would keep
        EXPECT_EQ(rows("prodmov"), 0) << novo;
        EXPECT_EQ(rows("iprodmov"), 0) << novo;
        EXPECT_EQ(rows("produtosloteitens"), 0) << novo;
        EXPECT_EQ(rows("contasrec"), 1) << novo << " only the older boleto's receivable";
        EXPECT_EQ(rows("contasrec_boletos"), 1) << novo;
        EXPECT_EQ(rows("icontas"), 0) << novo;
        EXPECT_EQ(qtdedisp("P5"), antes) << novo;
        EXPECT_EQ(textos(QStringLiteral("select nvenda, status from vendas")),
                  novo ? QStringList() : QStringList{QStringLiteral("%1|a Faturar").arg(copia.nvenda())})
            << novo;
    }
    // the bank numbers taken by the failed billing come back to the next one
    exec("drop trigger contasrec_recusa");
    DM->Transaction().commitRetaining();
    Pedido p = pedido({{"P5", "2", "100"}}, {{"Boleto", "200"}});
    documentos::adiciona_lote(p.lotes, QStringLiteral("P5"), QStringLiteral("L1"), d("2"));
    fatura_pedido(DM->Database, 1, p, sessao());
    EXPECT_EQ(textos(QStringLiteral("select nossonumero from contasrec_boletos where idcontarec <> 900")), QStringList{"58"});
}

// The exit serial picker that follows a billing lists one row per unit: a mistyped million units of
// the serial-controlled P6 is refused by the check before the questions and by the billing itself,
// before anything is written.
TEST_F(FaturamentoTest, ABillingPastTheSerialPickersBoundIsRefusedBeforeAnythingIsWritten)
{
    // 100 plus 1,000,000 at 1 each makes the plan's 1,000,100, so the totals agree and only the
    // quantity can be refused.
    Pedido p = pedido({{"P5", "1", "100"}, {"P6", "1000000", "1"}}, {{"Dinheiro", "1000100"}});
    const char* const tabelas[] = {"vendas", "ivendas", "prodmov", "iprodmov", "contasrec"};
    // Counted beforehand because the setup already puts a row in contasrec.
    std::map<QString, int> antes;
    for (const char* t : tabelas)
        antes[QString::fromLatin1(t)] = rows(t);
    const QString recusa = QStringLiteral("P6 - CELULAR\rProduto com controle de número de série: cada item aceita no máximo 100.000"
                                          " unidades (informado: 1.000.000).\rNada foi gravado.");
    // value_or gives an empty text when there is no refusal, so the comparison fails plainly
    // instead of reading an empty optional.
    EXPECT_EQ(confere_faturamento(DM->Database, 1, p, false).recusa.value_or(Recusa{}).texto, recusa);
    try {
        // Lot control is off because P5 is sold here without lots.
        fatura_pedido(DM->Database, 1, p, sessao(false));
        ADD_FAILURE() << "the billing should refuse";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.message(), recusa);
    }
    for (const char* t : tabelas)
        EXPECT_EQ(rows(t), antes[QString::fromLatin1(t)]) << t;
    EXPECT_EQ(qtdedisp("P6"), 3);
}

TEST_F(FaturamentoTest, SavingAFaturarWritesTheOrderOnly)
{
    Pedido p = pedido({{"P1", "1", "100"}}, {{"Boleto", "100"}}, "a Faturar");
    grava_pedido(DM->Database, 1, p);
    EXPECT_EQ(rows("vendas"), 1);
    EXPECT_EQ(rows("ivendas"), 1);
    EXPECT_EQ(rows("fatvendas"), 1);
    // Counts cannot be negative, so a sum of 0 means that each of these tables is empty.
    EXPECT_EQ(rows("prodmov") + rows("iprodmov") + rows("icontas") + rows("crediario"), 0);
    // The one row is the older boleto's receivable from the setup.
    EXPECT_EQ(rows("contasrec"), 1);
}

// Bill, then reverse: stock, lots and serial numbers come back, every receivable and cash entry
// goes, the boleto rows, the plan and the order's lots stay, the flex rows of the order are
// marked and its number queued.
// Another terminal bills the same order in the moment between this billing's read of the status
// and its update of the order: it meets the row this save holds, and the order is billed once.
TEST_F(FaturamentoTest, AnotherTerminalBillingBetweenTheStatusReadAndTheUpdateBillsOnce)
{
    Pedido p = pedido({{"P1", "2", "100"}}, {{"Crediário", "200"}}, "a Faturar");
    grava_pedido(DM->Database, 1, p);
    auto outro = segundoTerminal();
    // Two copies of the same saved order, one per connection, both read while it is still "a
    // Faturar".
    Pedido la = le_pedido(*outro, p.idvenda);
    Pedido aqui = le_pedido(DM->Database, p.idvenda);
    ASSERT_EQ(la.texto("STATUS"), "a Faturar");

    QString outroTerminal;
    bool noIntervalo = false;
    // The hook sees each statement just before it runs. It acts once, on this connection's first
    // update of vendas. The flag is set before the nested billing starts, and statements of the
    // other connection are passed over.
    const db::StatementHook antes = db::setStatementHook([&](db::Database& db, const QString& sql) {
        if (&db != &DM->Database || noIntervalo || !sql.startsWith(QLatin1String("update vendas set")))
            return;
        noIntervalo = true; // this save has read the status, its update comes next
        try {
            // Runs inside the hook on the same thread, so this save cannot go on until it returns.
            // The other billing must be refused at once, since waiting for the row would never
            // end.
            fatura_pedido(*outro, 1, la, sessao());
            outroTerminal = QStringLiteral("faturou");
        } catch (const db::Error& e) {
            outroTerminal = e.message();
        }
    });
    try {
        fatura_pedido(DM->Database, 1, aqui, sessao());
    } catch (...) {
        // The hook refers to local variables of this test, so it has to be taken out on the
        // failure path too, before they are gone.
        db::setStatementHook(antes);
        throw;
    }
    db::setStatementHook(antes);

    // Without this the test could pass with no overlap at all, for instance if the text of the
    // update changed.
    ASSERT_TRUE(noIntervalo);
    // The message is about the stock: the other billing stops at the product row that this save
    // already holds.
    EXPECT_EQ(outroTerminal, QStringLiteral("O estoque de um dos produtos está sendo alterado em outro terminal.\n"
                                            "Nada foi gravado. Aguarde a gravação do outro terminal e tente novamente."));
    // Reads through the connection it is given. Called with the other terminal's, it sees what was
    // committed, not what this save merely has pending.
    const auto uma_vez = [&](db::Database& db) {
        const QVariantHash id{{"id", p.idvenda}};
        EXPECT_EQ(db::scalar(db, QStringLiteral("select status from vendas where idvenda = :id"), id).toString(), "Faturado");
        EXPECT_EQ(db::scalar(db, QStringLiteral("select count(*) from prodmov where idvenda = :id"), id).toInt(), 1);
        EXPECT_EQ(db::scalar(db, QStringLiteral("select count(*) from contasrec where idvenda = :id"), id).toInt(), 1);
        EXPECT_EQ(db::scalar(db, QStringLiteral("select sum(qtdeent) from iprodmov where idvenda = :id"), id).toDouble(), 2.0);
    };
    uma_vez(*outro);

    // and once this billing is committed, the other terminal's try again is refused
    try {
        // `la` still says "a Faturar" in memory, so the refusal must come from the status read
        // again in the database.
        fatura_pedido(*outro, 1, la, sessao());
        ADD_FAILURE() << "billed twice";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.message(), "É permitido somente editar um pedido com o status de \"a Faturar\"");
    }
    uma_vez(*outro);
}

// Besides the billing's own rows this sets up links made around it, such as serial numbers, flex
// rows and a quote, with neighbours that the reversal must not touch.
TEST_F(FaturamentoTest, ReversalUndoesTheBillingAndLeavesTheBoletoRows)
{
    const double p4 = qtdedisp("P4"), p6 = qtdedisp("P6");
    // 30 + 200 = 230, paid as 30 + 100 + 100: one row for each way of posting.
    Pedido p = pedido({{"P4", "3", "10"}, {"P6", "2", "100"}}, {{"Dinheiro", "30"}, {"Boleto", "100"}, {"Crediário", "100"}});
    documentos::adiciona_lote(p.lotes, QStringLiteral("P4"), QStringLiteral("L1"), d("3"));
    const MovimentoGravado g = fatura_pedido(DM->Database, 1, p, sessao());
    // Ties two of the three units to the exit. SN-2 stays available throughout, so a reversal that
    // touched every unit could not be told by it alone; the links checked below show the rest.
    for (const char* s : {"SN-1", "SN-3"})
        ASSERT_EQ(baixa_serial(DM->Database, g, QStringLiteral("P6"), QString::fromLatin1(s)), BaixaSerial::Baixado);
    // Marks the boleto as paid, to show that the reversal removes received rows as well as open
    // ones.
    exec("update contasrec set situacao = 'Recebida' where especie = 'Boleto' and idvenda is not null");
    const QString n = p.nvenda();
    // Order, product and company. The first two belong to the order; the third has the same number
    // in company 2, and the last is an adjustment without an order. Only the first two may be
    // marked.
    const std::vector<std::tuple<QString, QString, int>> flex{
        {n, QStringLiteral("P4"), 1}, {n, QStringLiteral("P6"), 1}, {n, QStringLiteral("P4"), 2}, {QStringLiteral("000000"), QStringLiteral("000000"), 1}};
    for (const auto& [nvenda, nprod, emp] : flex)
        db::execute(DM->Database,
                    QStringLiteral("insert into ivendasflex (idivendasflex, empresa, nvenda, nprod, qtde, valorflex, excluido, cod_externo)"
                                   " values (gen_id(gen_ivendasflex_id, 1), :e, :n, :p, 1, 2, 0, 0)"),
                    {{"e", emp}, {"n", nvenda}, {"p", nprod}});
    // A quote that was turned into this order; the reversal has to clear its order number and keep
    // the quote.
    exec("insert into orcamento (idorcamento, empresa, norcamento, nvenda) values (1, 1, '000007', (select max(nvenda) from vendas))");
    DM->Transaction().commitRetaining();
    EXPECT_EQ(qtdedisp("P4"), p4 - 3);
    ASSERT_EQ(textos(QStringLiteral("select serial, status from produtosserial where codigo = 'P6' order by serial")),
              (QStringList{"SN-1|Indisponível", "SN-2|Disponível", "SN-3|Indisponível"}));

    estorna_pedido(DM->Database, p);
    DM->Transaction().rollbackRetaining(); // the reversal committed on its own
    EXPECT_EQ(p.status(), "Estornado");
    EXPECT_EQ(textos(QStringLiteral("select status from vendas")), QStringList{"Estornado"});
    EXPECT_EQ(qtdedisp("P4"), p4);
    EXPECT_EQ(qtdedisp("P6"), p6);
    // The units must also lose their links to the exit and to the order, not just change status.
    EXPECT_EQ(textos(QStringLiteral("select serial, status, coalesce(idprodmov, 0), coalesce(numeropedidov, '-') from produtosserial"
                                    " where codigo = 'P6' order by serial")),
              (QStringList{"SN-1|Disponível|0|-", "SN-2|Disponível|0|-", "SN-3|Disponível|0|-"}));
    EXPECT_EQ(rows("prodmov") + rows("iprodmov") + rows("produtosloteitens") + rows("icontas") + rows("crediario"), 0);
    EXPECT_EQ(textos(QStringLiteral("select idcontarec from contasrec")), QStringList{"900"}) << "received ones too";
    // The older boleto's row and the one from this billing, whose receivable is already gone.
    EXPECT_EQ(rows("contasrec_boletos"), 2) << "the boleto rows stay";
    EXPECT_EQ(rows("fatvendas"), 3);
    EXPECT_EQ(rows("ivendaslote"), 1);
    EXPECT_EQ(textos(QStringLiteral("select coalesce(nvenda, '-') from orcamento")), QStringList{"-"});
    EXPECT_EQ(textos(QStringLiteral("select nvenda, nprod, empresa, excluido from ivendasflex order by idivendasflex")),
              (QStringList{n + "|P4|1|1", n + "|P6|1|1", n + "|P4|2|0", "000000|000000|1|0"}));
    EXPECT_EQ(textos(QStringLiteral("select empresa, nvenda from vendasflexdel")), QStringList{"1|" + n});
}

TEST_F(FaturamentoTest, ReversingAnUnbilledOrderMarksItsFlexRowsAndQueuesIt)
{
    // A billed order beside the one reversed, so that its rows show whether the reversal reaches
    // too far.
    Pedido outro = pedido({{"P1", "1", "100"}}, {{"Dinheiro", "100"}});
    fatura_pedido(DM->Database, 1, outro, sessao());
    Pedido p = pedido({{"P1", "1", "100"}}, {{"Dinheiro", "100"}}, "a Faturar");
    grava_pedido(DM->Database, 1, p);
    const int antes = rows("contasrec") + rows("prodmov") + rows("iprodmov") + rows("icontas");
    estorna_pedido(DM->Database, p);
    EXPECT_EQ(rows("contasrec") + rows("prodmov") + rows("iprodmov") + rows("icontas"), antes) << "the other order's rows stay";
    EXPECT_EQ(textos(QStringLiteral("select nvenda, status from vendas order by nvenda")),
              (QStringList{outro.nvenda() + "|Faturado", p.nvenda() + "|Estornado"}));
    EXPECT_EQ(textos(QStringLiteral("select empresa, nvenda from vendasflexdel")), QStringList{"1|" + p.nvenda()});
    // Never saved, so it has no id: the reversal must return without an error and without queuing
    // a number.
    Pedido nunca = pedido({{"P1", "1", "100"}}, {{"Dinheiro", "100"}});
    estorna_pedido(DM->Database, nunca);
    EXPECT_EQ(rows("vendasflexdel"), 1) << "an order never saved has nothing to reverse";
}

// The flex tables are there in a new database and come back to an older one at its next start.
TEST_F(FaturamentoTest, SchemaUpkeepMakesTheFlexTables)
{
    // Firebird stores unquoted names in capitals and pads them with blanks, hence the capital
    // names and the trim.
    const auto tabelas = [] {
        return textos(QStringLiteral("select trim(rdb$relation_name) from rdb$relations where rdb$relation_name in"
                                     " ('IVENDASFLEX', 'VENDASFLEXDEL') order by 1"));
    };
    EXPECT_EQ(tabelas(), (QStringList{"IVENDASFLEX", "VENDASFLEXDEL"}));
    DM->Transaction().commitRetaining();
    // Drops the index before the table it belongs to. Each drop is committed by itself, because
    // Firebird carries out such changes at commit.
    for (const char* s : {"drop index ivendasflex_idx_nvenda", "drop table ivendasflex", "drop table vendasflexdel",
                          "drop generator gen_ivendasflex_id", "drop generator gen_vendasflexdel_id"}) {
        exec(s);
        DM->Transaction().commitRetaining();
    }
    ASSERT_TRUE(tabelas().isEmpty());
    // Five objects were dropped above: an index, two tables and two generators. The check accepts
    // more, so other upkeep steps do not break it.
    EXPECT_GE(garante_estrutura(DM->Database), 5);
    EXPECT_EQ(tabelas(), (QStringList{"IVENDASFLEX", "VENDASFLEXDEL"}));
    // A billing and its reversal show that the tables made again can be used, as the reversal
    // writes the order's number to the queue.
    Pedido p = pedido({{"P1", "1", "100"}}, {{"Dinheiro", "100"}});
    fatura_pedido(DM->Database, 1, p, sessao());
    estorna_pedido(DM->Database, p);
    EXPECT_EQ(rows("vendasflexdel"), 1);
}
