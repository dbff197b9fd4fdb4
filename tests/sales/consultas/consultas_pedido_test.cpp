// The order lookup, the client's credit summary and purchase history against the real database.

#include "platform/ui/Grade.h"
#include "sales/consultas/ConsultasPedidoForms.h"
#include "sales/consultas/consultas_pedido.h"
#include "tests/sales/pedidos/fixture.h"
#include "tests/support/Dialogos.h"

#include <QLineEdit>
#include <QSpinBox>
#include <QTableWidget>

using namespace consultaspedido;

namespace {

// Runs the search and returns the order numbers. The sort is appended to c.sql, so that text must
// not end in an order by of its own; it makes the result independent of row order.
QStringList cp_numeros(const db::Consulta& c)
{
    QStringList r;
    for (const QVariantMap& l : db::le_linhas(DM->Database, c.sql + " order by nvenda", c.parametros))
        r << l.value("NVENDA").toString();
    return r;
}

} // namespace

// Adds orders and order lines to the PedidoTest database. Both helpers write straight to the
// tables, filling only the columns given in the insert.
class ConsultasPedidoTest : public PedidoTest
{
protected:
    // The id must be new each time, but a number may repeat in another company, as 000012 does in
    // the lookup test.
    void venda(int id, const char* n, const QDate& d, const char* cod, const char* nome, int empresa = 1)
    {
        db::execute(DM->Database,
                    "insert into vendas (idvenda, empresa, nvenda, datavenda, idcliente, nomecli, status, totalvenda, formapagto, condpagto)"
                    " values (:id, :e, :n, :d, :c, :nome, 'a Faturar', 10, 'Dinheiro', 'A vista')",
                    {{"id", id}, {"e", empresa}, {"n", QString::fromLatin1(n)}, {"d", d}, {"c", QString::fromLatin1(cod)},
                     {"nome", QString::fromUtf8(nome)}});
    }
    // A line is tied to its order by company and number, not by idvenda; its own key comes from
    // the generator.
    void item(const char* n, const char* nprod, const char* desc, int empresa = 1)
    {
        db::execute(DM->Database,
                    "insert into ivendas (idivenda, empresa, nvenda, nprod, descricao, qtde, valorprod, valortotal)"
                    " values (gen_id(gen_ivendas_id, 1), :e, :n, :p, :d, 1, 2.5, 2.5)",
                    {{"e", empresa}, {"n", QString::fromLatin1(n)}, {"p", QString::fromLatin1(nprod)}, {"d", QString::fromUtf8(desc)}});
    }
};

TEST_F(ConsultasPedidoTest, LookupMatchesEndingsNamesAndTheDay)
{
    // The dialog further down searches the current day, so these orders need the real date and not
    // a fixed one.
    const QDate hoje = QDate::currentDate();
    venda(1, "000012", hoje, "000112", "JOSÉ D'ARC");
    venda(2, "000112", hoje.addDays(-1), "000010", "MARIA");
    venda(3, "000120", hoje, "000012", "ANA 50%");
    // Same number as order 1 but in company 2. The searches are for company 1, so it must not show
    // up.
    venda(4, "000012", hoje, "000012", "OUTRA EMPRESA", 2);
    // Search type, text, day and expected numbers. A null date drops the day filter: "12" then
    // finds 000012 and 000112, and with today only 000012. The text matches endings, so 000120 is
    // not found by number. Names match in any case, and % and _ count as plain characters: "_"
    // finds nothing.
    const std::vector<std::tuple<TipoBusca, const char*, QDate, QStringList>> casos{
        {TipoBusca::Codigo, "", hoje, {"000012", "000120"}},
        {TipoBusca::Codigo, "12", {}, {"000012", "000112"}},
        {TipoBusca::Codigo, "12", hoje, {"000012"}},
        {TipoBusca::CodCliente, "12", {}, {"000012", "000120"}},
        {TipoBusca::NomeCliente, "d'arc", {}, {"000012"}},
        {TipoBusca::NomeCliente, "50%", {}, {"000120"}},
        {TipoBusca::NomeCliente, "_", {}, {}},
    };
    for (size_t i = 0; i < casos.size(); ++i) {
        const auto& [tipo, texto, dia, esperado] = casos[i];
        EXPECT_EQ(cp_numeros(busca_pedidos(1, tipo, QString::fromUtf8(texto), dia)), esperado) << "case " << i;
    }

    // the dialog: today's orders at once, the number handed to the caller, an empty grid keeps it open
    QString recebido;
    TBuscaPedidoForm f;
    f.recebe_pedido = [&](const QString& n) { recebido = n; };
    f.pesquisar();
    ASSERT_EQ(f.grade()->linhas(), 2);
    // Rows count from 0, so this picks the second of today's two orders, 000120.
    f.grade()->setLinhaAtual(1);
    f.ok();
    EXPECT_EQ(recebido, "000120");
    EXPECT_EQ(f.result(), QDialog::Accepted);
    TBuscaPedidoForm vazio;
    // No order number ends in 999, so the grid stays empty.
    vazio.findChild<QLineEdit*>("ed_texto")->setText("999");
    vazio.pesquisar();
    // Still holds 000120 from the first dialog; emptied so that a call from this one would show.
    recebido.clear();
    vazio.recebe_pedido = [&](const QString& n) { recebido = n; };
    vazio.ok();
    EXPECT_TRUE(recebido.isEmpty());
    // A QDialog's result is 0 until it is accepted, so ok() on an empty grid did not accept it.
    EXPECT_EQ(vazio.result(), 0);
}

TEST_F(ConsultasPedidoTest, CreditSummaryOfOpenOverdueAndPaidReceivables)
{
    // Passed in as the current day, which keeps the overdue count and the days exact on any run.
    const QDate hoje(2027, 3, 10);
    const auto conta = [](int id, const char* situacao, const QDate& vence, double valor, double pago, const char* cli = "000010") {
        db::execute(DM->Database,
                    "insert into contasrec (idcontarec, empresa, idcliente, situacao, datavencto, valor, valorpag, idcrediario)"
                    " values (:id, 1, :c, :s, :v, :valor, :pago, 0)",
                    {{"id", id}, {"c", QString::fromLatin1(cli)}, {"s", QString::fromUtf8(situacao)}, {"v", vence}, {"valor", valor}, {"pago", pago}});
    };
    // Half a cent rounds up: 100.005 is counted as 100.01.
    conta(1, "a Receber", QDate(2027, 3, 1), 100.005, 0);
    conta(2, "a Receber", QDate(2027, 2, 20), 50, 0);
    conta(3, "a Receber", hoje, 30, 0); // due today: not overdue
    conta(4, "Recebida", QDate(2027, 1, 1), 80, 82.5);
    // Another client's debt; it would add 999 to the totals if the client filter were lost.
    conta(5, "a Receber", QDate(2027, 1, 1), 999, 0, "000011");
    exec("update clientes set limitecred = 150 where cod = '000010'");
    ResumoCredito r = resumo_credito(DM->Database, 1, "000010", hoje);
    EXPECT_EQ(r.limite.valor(), 15000);
    // Amounts are in cents: 10001 + 5000 + 3000 = 18001 still to pay, and 15000 - 18001 leaves the
    // balance at -3001.
    EXPECT_EQ(r.aPagar.valor(), 18001);
    EXPECT_EQ(r.saldo.valor(), -3001);
    // Only the first two receivables, 10001 + 5000; the 30 due today is left out.
    EXPECT_EQ(r.vencido.valor(), 15001);
    EXPECT_EQ(r.quantidade, 2);
    // The earliest overdue date, with the days counted from it: 20 February to 10 March 2027 is
    // 18.
    EXPECT_EQ(r.maiorVencto, QDate(2027, 2, 20));
    EXPECT_EQ(r.dias, 18);
    // Sums what was paid, 82.50, and not the receivable's value of 80.
    EXPECT_EQ(r.pagos.valor(), 8250);
    // no limit: the balance stays 0 whatever it owes; nothing overdue: no date
    exec("update clientes set limitecred = 0 where cod = '000010'");
    r = resumo_credito(DM->Database, 1, "000010", QDate(2027, 1, 1));
    EXPECT_EQ(r.saldo.valor(), 0);
    EXPECT_EQ(r.quantidade, 0);
    EXPECT_FALSE(r.maiorVencto.isValid());
    // A client code with a quote that matches nobody gives zero and no SQL error.
    EXPECT_EQ(resumo_credito(DM->Database, 1, "X'", hoje).aPagar.valor(), 0);
}

// Orders of four lines each: "Mostrar ultimos" counts lines, newest order first.
TEST_F(ConsultasPedidoTest, HistoryShowsTheLastLinesNewestFirst)
{
    for (int i = 1; i <= 3; ++i) {
        const QByteArray n = QByteArray("00000") + QByteArray::number(i);
        venda(i, n.constData(), QDate(2027, 1, i), "000010", "MARIA");
        // Only P4 carries the text "TECLADO 50%", one line per order. Comparing through QByteArray
        // checks the letters, not the pointers.
        for (const char* p : {"P1", "P2", "P3", "P4"})
            item(n.constData(), p, p == QByteArray("P4") ? "TECLADO 50%" : "OUTRO");
    }
    // Newer than the other orders but of another client, so it would come first if the history
    // ignored the client.
    venda(9, "000009", QDate(2027, 2, 1), "000011", "ANA");
    item("000009", "P1", "OUTRO");
    // Returns the order number of each line found, so an order appears as often as it has lines in
    // the result.
    const auto hist = [](int n, TipoHistorico t = TipoHistorico::DescricaoProduto, const char* texto = "") {
        QStringList r;
        for (const QVariantMap& l : historico(DM->Database, 1, "000010", n, t, QString::fromUtf8(texto)))
            r << l.value("NVENDA").toString();
        return r;
    };
    const QStringList dez = hist(10);
    ASSERT_EQ(dez.size(), 10);
    // Ten lines counted from the newest order: 4 + 4 and then only 2 of the oldest order's four.
    EXPECT_EQ(dez.count("000003"), 4);
    EXPECT_EQ(dez.count("000002"), 4);
    EXPECT_EQ(dez.count("000001"), 2);
    EXPECT_EQ(dez.mid(0, 4), QStringList(4, "000003"));
    EXPECT_EQ(hist(10, TipoHistorico::DescricaoProduto, "50%"), (QStringList{"000003", "000002", "000001"}));
    // The code's ending matches P4 in three orders; the next search finds the four lines of order
    // 000002.
    EXPECT_EQ(hist(10, TipoHistorico::CodigoProduto, "4").size(), 3);
    EXPECT_EQ(hist(10, TipoHistorico::Pedido, "2").size(), 4);
    EXPECT_TRUE(hist(0).isEmpty());

    THistComprasCliForm f;
    f.setCliente("000010", "MARIA");
    // QSpinBox signals only a real change, so the form's starting count must differ from 3 for
    // this to search.
    f.ultimos()->setValue(3);
    EXPECT_EQ(f.grade()->rowCount(), 3) << "a change of the count searches";
    EXPECT_EQ(f.grade()->item(0, 7)->text(), "2,50");
}
