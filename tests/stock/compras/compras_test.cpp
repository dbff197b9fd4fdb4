/*
 * Checks purchase orders from line arithmetic up to stock, prices and payables. The first tests
 * work on a Compra in memory; those built on CompraTest save it and take it through the states
 * pendente, entregue and faturado with entrega, estorna, fatura and exclui. Small builders make
 * the data: linha and pedido make an order, produto inserts a product row, and sessao and sim
 * stand for the user's settings and answers. A product must exist before its order is delivered,
 * and an order must be delivered before it is invoiced or reopened. Refusals come back as a
 * Resultado with its text, while a lock conflict or database exception is thrown as db::Error.
 */
#include "stock/compras/compras.h"

#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Unidade.h"
#include "stock/seriais/seriais.h"
#include "tests/support/DbFixture.h"
#include "tests/support/QtText.h"
#include "tests/support/RazaoEstoque.h"

#include <cmath>
#include <limits>

using namespace compras;
using money::Decimal;

namespace {

// A fixed day, so that due dates and order dates do not depend on the clock.
const QDate kHoje(2026, 12, 15);
QString S(const char* s) { return QString::fromUtf8(s); }
// Dereferences the parse without a check, so the literal must be a valid number. Both "7.5" and
// "1,003" are accepted as decimals.
Decimal D(const char* s) { return *Decimal::le(QString::fromLatin1(s)); }

// Binds each named parameter before opening and returns the whole result, so tests can index rows
// and columns by position. The column order of the select therefore matters to the caller.
std::vector<db::Row> rows(db::Database& d, const QString& sql, const QVariantHash& p = {})
{
    db::Query q(d, sql);
    for (auto it = p.cbegin(); it != p.cend(); ++it)
        q.bind(it.key(), it.value());
    q.open();
    return q.fetchAll();
}
QVariant um(db::Database& d, const QString& sql, const QVariantHash& p = {}) { return db::scalar(d, sql, p); }
// Goes through a double, so a null column reads as 0. Use um with isNull where null and zero must
// be told apart.
Decimal num(db::Database& d, const QString& sql, const QVariantHash& p = {}) { return Decimal::de_double(um(d, sql, p).toDouble()); }

// The column values of one product row, with defaults for a product under stock control with
// nothing in stock, no prices, and margins of 10, 20 and 30 percent. A test sets just the fields
// it is about.
struct Prod
{
    explicit Prod(QString n) : nprod(std::move(n)) {}
    QString nprod;
    QString controla = S("Sim");
    double qtde = 0, custo = 0, compra = 0, compra2 = 0;
    // Left empty it is stored as null, meaning the product has no conversion factor of its own.
    QVariant fator;
    std::array<QVariant, 3> margem{10.0, 20.0, 30.0};
    std::array<double, 3> venda{0, 0, 0};
    QString serial = S("Não"), lote = S("Não");
};

// Inserts the product under an id chosen by the caller, which must not repeat within a test. The
// description is built as in linha, so the order line and the product agree.
void produto(db::Database& d, int id, const Prod& p, int empresa = 1)
{
    const db::AceitaNaoFinito legado; // an infinite margin, as an older program left it
    db::execute(d, S("insert into produtos (idproduto, empresa, nprod, descricao, controlaestoque, controlaserial, controlalote,"
                     " qtdedisp, precocusto, precocompra, precocompra2, fatconversao, plucro, plucro2, plucro3, precovenda,"
                     " precovenda2, precovenda3, situacao, uncompra, unvenda) values (:id, :e, :n, :d, :c, :s, :l, :q, :cu, :pc,"
                     " :pc2, :f, :m1, :m2, :m3, :v1, :v2, :v3, 'Ativo', 'CX', 'UN')"),
                {{S("id"), id}, {S("e"), empresa}, {S("n"), p.nprod}, {S("d"), S("PRODUTO ") + p.nprod},
                 {S("c"), p.controla}, {S("s"), p.serial}, {S("l"), p.lote}, {S("q"), p.qtde}, {S("cu"), p.custo},
                 {S("pc"), p.compra}, {S("pc2"), p.compra2}, {S("f"), p.fator}, {S("m1"), p.margem[0]},
                 {S("m2"), p.margem[1]}, {S("m3"), p.margem[2]}, {S("v1"), p.venda[0]}, {S("v2"), p.venda[1]},
                 {S("v3"), p.venda[2]}});
}

// Builds a line the way the screen would leave it: the total first, then the conversion to stock
// units, then the cost. The cost comes last because the unit cost is spread over the stock units.
// A null fator leaves the factor unset, which differs from a factor of 0.
documentos::Linha linha(const QString& nprod, const char* qtde, const char* valor, const char* fator = nullptr)
{
    documentos::Linha i;
    i.codigo = nprod;
    i.descricao = S("PRODUTO ") + nprod;
    i.qtde = D(qtde);
    i.valor = D(valor);
    i.total = i.qtde * i.valor;
    if (fator)
        i.fator = D(fator);
    documentos::conversao(i);
    documentos::custo(i);
    return i;
}

// An order for supplier F1 with the header filled far enough to be saved and invoiced; fatura
// refuses an order whose PLANODECONTA is empty. The totals are derived from the lines at the end,
// so a test that changes a line afterwards must call recalcula again.
Compra pedido(std::vector<documentos::Linha> itens)
{
    Compra c = nova_compra(kHoje);
    c.cab[S("CODFORNECEDOR")] = S("F1");
    c.cab[S("FORNECEDOR")] = S("FORNECEDOR UM");
    c.cab[S("COMPRADOR")] = S("ANA");
    c.cab[S("PLANODECONTA")] = S("COMPRAS");
    c.cab[S("IDPLANODECONTA")] = 7;
    c.itens = std::move(itens);
    recalcula(c);
    return c;
}

// Company 1 on the fixed day. The price method decides what a delivery does to the product's
// prices, and lote turns on the check of the lots typed for the order.
Sessao sessao(const QString& metodo, bool lote = false) { return {1, kHoje, metodo, lote}; }
// Answers yes to every question; tests that care about the question pass their own function.
const Confirma sim = [](const QString&) { return true; };

} // namespace

// ---- the value's rules, without a database

TEST(CompraRegras, ConversionAndCostOfALine)
{
    struct Caso
    {
        const char *qtde, *valor, *fator, *qtdeent, *unent;
    };
    // 2 boxes at 60 with factor 12 give 24 units at 60 / 12 = 5. A missing factor and a factor of
    // 0 both count as 1. With 1,003 the quantity is 2.5 × 1.003 = 2.5075 and the unit value has no
    // short decimal form.
    for (const Caso& c : std::vector<Caso>{{"2", "60", "12", "24", "5"},
                                           {"3", "7.5", nullptr, "3", "7.5"},
                                           {"3", "7.5", "0", "3", "7.5"},
                                           {"2.5", "10", "1,003", "2.5075", "9.970089730807577268"}}) {
        documentos::Linha i = linha(S("A"), c.qtde, c.valor, c.fator);
        EXPECT_EQ(i.qtdeent, D(c.qtdeent)) << c.qtde << " x " << (c.fator ? c.fator : "-");
        // The length of the expected text picks the check. The long value is not compared itself:
        // multiplying the unit value back by 2.5075 must give exactly the total of 25, which a
        // rounded unit value would miss.
        if (QString::fromLatin1(c.unent).size() < 10)
            EXPECT_EQ(i.valorunent, D(c.unent));
        else // unrounded: the value over the stock units, exactly
            EXPECT_EQ(i.valorunent * i.qtdeent, i.total);
    }
    // The charges join the total before the division: 100 + 10 + 5 = 115, over 10 units 11.5 each.
    documentos::Linha i = linha(S("A"), "10", "10");
    i.ipi = D("10");
    i.frete = D("5");
    documentos::custo(i);
    EXPECT_EQ(i.custototal, D("115"));
    EXPECT_EQ(i.custoun, D("11.5"));
    // over 0 stock units the unit cost keeps its value
    i.qtde = Decimal();
    // The total is a stored field that has to be zeroed by hand along with the quantity. With
    // nothing to divide by, custo must leave the earlier 11.5 alone instead of dividing by zero.
    i.total = Decimal();
    documentos::conversao(i);
    documentos::custo(i);
    EXPECT_EQ(i.custoun, D("11.5"));
}

TEST(CompraRegras, MergeKeepsTheLinesPriceTaxesAndCost)
{
    Compra c = pedido({});
    // The factor of 12 is what turns the 3 merged boxes below into 36 stock units.
    ProdutoCompra p{{}, S("A"), S("PRODUTO A"), S("CX"), S("UN"), D("12"), {}, {}, false};
    // Leaves the stock quantity and the costs unset on purpose, since inclui has to derive them
    // from the product's factor.
    const auto entrada = [](const char* codforne, const char* qtde, const char* valor, const char* total, const char* ipi,
                            const char* st) {
        documentos::Linha e;
        e.codigo = S("A");
        e.codforne = S(codforne);
        e.descricao = S("PRODUTO A");
        e.qtde = D(qtde);
        e.valor = D(valor);
        e.total = D(total);
        e.ipi = D(ipi);
        e.icmsst = D(st);
        return e;
    };
    documentos::Linha e = entrada("FA", "2", "60", "120", "6", "1");
    // inclui returns the index of the line that received the entry, both for a new line and for a
    // merge, and -1 when it takes nothing.
    ASSERT_EQ(inclui(c, e, p), 0);
    // Taken before the merge, because the merge raises the quantity from 2 to 3 and yet must leave
    // the line's cost total as it was.
    const Decimal custo0 = c.itens[0].custototal;
    // Price and taxes differ from the first entry so that a merge taking them over would show.
    // Just the quantity is added: 3 × 60 = 180, with the tax still 6. The empty supplier code does
    // not keep the two entries apart.
    documentos::Linha outra = entrada("", "1", "99", "99", "50", "50");
    ASSERT_EQ(inclui(c, outra, p), 0);
    ASSERT_EQ(c.itens.size(), 1u);
    EXPECT_EQ(c.itens[0].qtde, D("3"));
    EXPECT_EQ(c.itens[0].total, D("180"));
    EXPECT_EQ(c.itens[0].qtdeent, D("36"));
    EXPECT_EQ(c.itens[0].ipi, D("6"));
    EXPECT_EQ(c.itens[0].custototal, custo0);
    // The order's totals follow without a call to recalcula, so inclui has to refresh them itself.
    EXPECT_EQ(c.totais.prod, D("180"));
    // nothing without a code, a description or a quantity
    documentos::Linha sem;
    sem.codigo = S("B");
    EXPECT_EQ(inclui(c, sem, std::nullopt), -1);
    sem.descricao = S("B");
    sem.qtde = Decimal();
    EXPECT_EQ(inclui(c, sem, std::nullopt), -1);
    // Taking 1 from 3 leaves 2 × 60 = 120. Taking 5 from the remaining 2 removes the line instead
    // of leaving a negative quantity, and the totals fall back to zero.
    retira(c, 0, D("1"));
    EXPECT_EQ(c.itens[0].total, D("120"));
    retira(c, 0, D("5"));
    EXPECT_TRUE(c.itens.empty());
    EXPECT_EQ(c.totais.total, Decimal());
}

TEST(CompraRegras, SpreadingSharesStayUnroundedAndSumBack)
{
    Compra c = pedido({linha(S("A"), "1", "100"), linha(S("B"), "1", "200")});
    // The charge is shared in proportion to the line totals: 30 × 100 / 300 = 10 and 30 × 200 /
    // 300 = 20. The share then enters the line's cost, so the second becomes 200 + 20.
    c.totais.frete = D("30");
    EXPECT_TRUE(rateia(c, Encargo::Frete).isEmpty());
    EXPECT_EQ(c.itens[0].frete, D("10"));
    EXPECT_EQ(c.itens[1].frete, D("20"));
    EXPECT_EQ(c.itens[1].custototal, D("220"));

    // Three equal lines share 10. Shares rounded to 3.33 would add up to 9.99, and recalcula,
    // which takes the header charge from the lines, would then change what the user typed.
    Compra t = pedido({linha(S("A"), "1", "10"), linha(S("B"), "1", "10"), linha(S("C"), "1", "10")});
    t.totais.outros = D("10");
    rateia(t, Encargo::Outros);
    EXPECT_NE(t.itens[0].outros, D("3.33"));
    recalcula(t);
    EXPECT_EQ(t.totais.outros, D("10"));

    // With no line to carry the charge, rateia returns a message; an empty text means success.
    Compra vazio = pedido({});
    vazio.totais.ipi = D("5");
    EXPECT_FALSE(rateia(vazio, Encargo::Ipi).isEmpty());
}

TEST(CompraRegras, TotalsFreightAndInstalments)
{
    Compra c = pedido({linha(S("A"), "1", "100")});
    // The line's freight reaches the order's total: 100 + 50. It drops out when FRETEINC is "Não",
    // and an empty FRETEINC counts as included. After a change of that header field, soma is
    // enough to refresh the total.
    c.itens[0].frete = D("50");
    recalcula(c);
    EXPECT_EQ(c.totais.total, D("150"));
    c.cab[S("FRETEINC")] = S("Não");
    soma(c);
    EXPECT_EQ(c.totais.total, D("100"));
    c.cab[S("FRETEINC")] = QString();
    soma(c);
    EXPECT_EQ(c.totais.total, D("150"));
    // an unspread header charge gives way to the lines' sum
    c.totais.seguro = D("9");
    recalcula(c);
    EXPECT_EQ(c.totais.seguro, Decimal());

    struct Caso
    {
        const char* total;
        // In cents, because rounding to the cent is the point of the cases.
        std::vector<qint64> parcelas;
    };
    // Each instalment is rounded to the cent and the last takes the difference, up or down: 33.33
    // + 33.33 + 33.34 = 100, and 66.67 + 66.67 + 66.66 = 200.
    for (const Caso& k : std::vector<Caso>{{"100", {3333, 3333, 3334}}, {"200", {6667, 6667, 6666}}}) {
        Compra p = pedido({linha(S("A"), "1", k.total)});
        ASSERT_TRUE(gera_a_prazo(p, S("000012"), 3, QDate(2027, 1, 10), 30).isEmpty());
        ASSERT_EQ(p.parcelas.size(), 3u);
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(p.parcelas[i].valor.valor(), k.parcelas[i]) << k.total;
        EXPECT_EQ(p.parcelas[0].parcela, S("000012/01"));
        EXPECT_EQ(p.parcelas[2].parcela, S("000012/03"));
        // The interval is in days, not months: 10 January plus 2 × 30 days is 11 March.
        EXPECT_EQ(p.parcelas[2].vencto, QDate(2027, 3, 11));
    }
    Compra p = pedido({linha(S("A"), "1", "100")});
    // Counts outside 1 to 120 are refused with a message and leave the list empty; 120 itself is
    // accepted.
    EXPECT_EQ(gera_a_prazo(p, S("1"), 121, kHoje, 30), S("Qtde de parcelas ultrapassou o limite.\rLimite: 120"));
    EXPECT_TRUE(p.parcelas.empty());
    EXPECT_FALSE(gera_a_prazo(p, S("1"), 0, kHoje, 30).isEmpty());
    EXPECT_TRUE(gera_a_prazo(p, S("1"), 120, kHoje, 30).isEmpty());
    // The cash instalment is appended to the 120 already there, so the earlier ones stay and the
    // list reaches 121. The limit belongs to gera_a_prazo and does not stop this.
    gera_a_vista(p, S("1"), kHoje);
    EXPECT_EQ(p.parcelas.size(), 121u);
    EXPECT_EQ(p.parcelas.back().forma, S("Dinheiro"));
}

TEST(CompraRegras, SalePriceAndMovingAverage)
{
    EXPECT_EQ(preco_venda(D("10"), 50.0), D("15"));
    // the cost cut to three decimals under the margin, whole above it
    EXPECT_EQ(preco_venda(D("10.0009"), 100.0), D("20.0009"));
    // A margin that is infinite or empty cannot give a price, so the cost is returned unchanged.
    EXPECT_EQ(preco_venda(D("11"), std::numeric_limits<double>::infinity()), D("11"));
    EXPECT_EQ(preco_venda(D("11"), QVariant()), D("11"));
    // The arguments are the incoming cost and quantity, then the current cost and stock: (12 × 30
    // + 8 × 10) / 40 = 11.
    EXPECT_EQ(custo_medio(D("12"), D("30"), D("8"), D("10")), D("11"));
    // Negative stock takes part in the average as it is: (12 × 10 - 8 × 5) / 5 = 16.
    EXPECT_EQ(custo_medio(D("12"), D("10"), D("8"), D("-5")), D("16"));
    // 5 units coming into a stock of -5 leave a divisor of 0, so the incoming cost is taken.
    EXPECT_EQ(custo_medio(D("12"), D("5"), D("8"), D("-5")), D("12"));
    EXPECT_EQ(custo_medio(D("1"), D("1"), D("0"), D("2")), D("0.333333"));
    // halves to even at the sixth decimal: (0.0000025 × 2 + 0) / 2
    EXPECT_EQ(custo_medio(D("0.0000025"), D("1"), D("0.0000025"), D("1")), D("0.000002"));
}

// ---- with the database

class CompraTest : public DbTest
{
protected:
    // Works on a copy and returns it, since saving fills in the order's id and number. A test that
    // goes on with the order must use the returned value.
    Compra grava(Compra c)
    {
        grava_compra(db, 1, c);
        return c;
    }
    // Reads company 1 only. The column name is put into the text because a name cannot be bound as
    // a parameter, and a null column comes back as 0.
    Decimal col(const QString& nprod, const char* coluna)
    {
        return num(db, S("select %1 from produtos where nprod = :n and empresa = 1").arg(QString::fromLatin1(coluna)),
                   {{S("n"), nprod}});
    }
    int conta(const QString& sql, const QVariantHash& p = {}) { return um(db, sql, p).toInt(); }
};

TEST_F(CompraTest, NumbersPerCompanyAndInstalmentsTakeTheNumber)
{
    // The count starts at 1 for a company without orders. Afterwards it follows the company's own
    // highest number, so company 2's 000090 has no effect on company 1.
    EXPECT_EQ(numero_seguinte(db, 1), S("000001"));
    db::execute(db, S("insert into compras (idcompra, empresa, ncompra) values (900, 1, '000041')"));
    db::execute(db, S("insert into compras (idcompra, empresa, ncompra) values (901, 2, '000090')"));
    EXPECT_EQ(numero_seguinte(db, 1), S("000042"));
    // a number typed with letters in another company stops only that company's count, by name
    db::execute(db, S("insert into compras (idcompra, empresa, ncompra) values (903, 3, '00A041')"));
    try {
        numero_seguinte(db, 3);
        ADD_FAILURE() << "counted";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.message(), S("A compra de número \"00A041\" não é um número. Corrija a numeração antes de gravar."));
    }

    Compra c = pedido({linha(S("A"), "2.5", "10", "1")});
    c.totais.frete = D("30"); // typed, not spread: the save puts the lines' sum there
    ASSERT_TRUE(gera_a_prazo(c, S("000042"), 2, kHoje, 30).isEmpty());
    // another terminal saving at the same moment holds 000042 uncommitted
    auto outro = segundoTerminal();
    db::execute(*outro, S("insert into compras (idcompra, empresa, ncompra) values (902, 1, '000042')"));
    // The number is settled at the save, not when the instalments were made. With 000042 held by
    // the other terminal, the order takes 000043, and the instalments created as 000042/01 and /02
    // must be renamed with it.
    c = grava(c);
    EXPECT_EQ(c.ncompra(), S("000043"));
    const auto lidas = rows(db, S("select numero, idcompra from fatcompras where ncompra = '000043' order by idfatcompras"));
    ASSERT_EQ(lidas.size(), 2u);
    EXPECT_EQ(lidas[0][0].toString(), S("000043/01"));
    EXPECT_EQ(lidas[1][1], c.idcompra);
    const auto lido = le_compra(db, c.idcompra);
    ASSERT_TRUE(lido);
    EXPECT_EQ(lido->totais.frete, Decimal());
    EXPECT_EQ(lido->itens.at(0).qtdeent, D("2.5"));
    EXPECT_EQ(*lido->itens.at(0).fator, D("1"));
    EXPECT_EQ(lido->situacao(), pendente);

    // a factor typed over 1 on the stored line is saved
    Compra e = *lido;
    e.itens[0].fator = D("1,003");
    e.itens[0].qtde = D("3");
    e.itens[0].total = D("30");
    grava_custos(e, 0);
    grava_compra(db, 1, e);
    EXPECT_EQ(num(db, S("select qtdeent from icompra where ncompra = '000043'")), D("3,009"));
    EXPECT_EQ(num(db, S("select fatconversao from icompra where ncompra = '000043'")), D("1,003"));
    // Saving an order again replaces its lines; a second row here would mean they had been added
    // to the old ones.
    EXPECT_EQ(conta(S("select count(*) from icompra where ncompra = '000043'")), 1);
}

TEST_F(CompraTest, SaveRefusesAnOrderAnotherTerminalDelivered)
{
    produto(db, 1, Prod{S("A")});
    Compra c = grava(pedido({linha(S("A"), "1", "10")}));
    // The second connection sees only committed rows, so the order has to be committed before it
    // can be delivered there.
    db.transaction().commitRetaining();
    auto outro = segundoTerminal();
    ASSERT_TRUE(entrega(*outro, sessao(metodo::compra), c.idcompra, sim).ok());
    c.cab[S("OBS")] = S("mudou");
    // The copy in memory still says pending, so the refusal must come from the status stored in
    // the database. The note typed into the stale copy is not written.
    EXPECT_THROW(grava_compra(db, 1, c), db::Error);
    EXPECT_TRUE(um(db, S("select obs from compras where idcompra = :id"), {{S("id"), c.idcompra}}).isNull());
}

// With FRETEINC at "Não" the freight needs a supplier, an account and a due date of its own.
// valida_compra reports one missing field at a time, in that order, and an empty text means the
// order passes. The order here has no lines, so their absence is not among its refusals.
TEST_F(CompraTest, FreightBilledApartNeedsItsFields)
{
    Compra c = pedido({});
    c.cab[S("FRETEINC")] = S("Não");
    EXPECT_EQ(valida_compra(db, c), S("Campo \"Fornecedor do Frete\" de preenchimento obrigatório."));
    c.cab[S("FRETE_CODFORNECEDOR")] = S("F2");
    EXPECT_EQ(valida_compra(db, c), S("Campo \"Plano de Conta do Frete\" de preenchimento obrigatório."));
    c.cab[S("FRETE_IDPLANODECONTA")] = 3;
    EXPECT_EQ(valida_compra(db, c), S("Campo \"Vencimento do Frete\" de preenchimento obrigatório."));
    c.cab[S("FRETE_VENC")] = kHoje;
    EXPECT_TRUE(valida_compra(db, c).isEmpty());
}

// Each method, with the product's prices before and after one delivery.
TEST_F(CompraTest, DeliveryPricesByMethodAndReopeningRestoresThem)
{
    struct Caso
    {
        QString metodo;
        const char* custo_linha;
        double custo, venda1, margem1; // after delivery
    };
    // product: cost 10, margins 10/20/30, sale prices 11/12/13, then one line of 10 units
    const std::vector<Caso> casos = {
        {metodo::compra, "12", 10, 11, 10},
        {S("texto qualquer"), "12", 10, 11, 10},
        {metodo::todos, "12", 12, 13.2, 10},
        {metodo::se_maior, "9", 10, 11, 10},
        {metodo::se_maior, "11", 11, 12.1, 10},
        {metodo::margem, "12", 12, 13.2, 10},
        {metodo::margem, "5", 5, 11, 120},
        {metodo::medio, "12", 11, 12.1, 10}, // (10 × 10 + 10 × 12) / 20
    };
    int id = 1;
    for (const Caso& k : casos) {
        // A product per case, so that the prices left by one case do not become the starting point
        // of the next.
        const QString nprod = S("P%1").arg(id);
        Prod p{nprod};
        p.qtde = 10;
        p.custo = 10;
        p.compra = 9;
        p.compra2 = 90;
        p.venda = {11, 12, 13};
        produto(db, id, p);
        Compra c = grava(pedido({linha(nprod, "10", k.custo_linha)}));
        const Resultado r = entrega(db, sessao(k.metodo), c.idcompra, sim);
        ASSERT_TRUE(r.ok()) << k.metodo.toStdString() << r.recusa.texto.toStdString();
        const std::string nome = k.metodo.toStdString() + " " + k.custo_linha;
        EXPECT_EQ(col(nprod, "precocompra"), D(k.custo_linha)) << nome;
        // The delivery keeps the earlier prices in the _old columns and the order's id beside
        // them; reopening restores the prices from there.
        EXPECT_EQ(col(nprod, "precocompra_old"), D("9")) << nome;
        EXPECT_EQ(col(nprod, "precocompra2_old"), D("90")) << nome;
        EXPECT_EQ(col(nprod, "precocusto_old"), D("10")) << nome;
        EXPECT_EQ(col(nprod, "precocompra_idcompra"), Decimal::de_double(c.idcompra.toDouble())) << nome;
        EXPECT_EQ(col(nprod, "precocusto"), Decimal::de_double(k.custo)) << nome;
        EXPECT_EQ(col(nprod, "precovenda"), Decimal::de_double(k.venda1)) << nome;
        // The margin can come out of a division, so it is compared with a tolerance, unlike the
        // prices.
        EXPECT_NEAR(col(nprod, "plucro").toDouble(), k.margem1, 1e-9) << nome;
        EXPECT_EQ(col(nprod, "qtdedisp"), D("20")) << nome;

        // Reopening restores cost, purchase prices and stock, but not the margin. In the case of
        // margem with 5 the margin stays at 120, so the sale price comes back as 10 + 12 = 22 and
        // not as the 11 it was before.
        ASSERT_TRUE(estorna(db, sessao(k.metodo), c.idcompra, sim).ok()) << nome;
        EXPECT_EQ(col(nprod, "qtdedisp"), D("10")) << nome;
        EXPECT_EQ(col(nprod, "precocompra"), D("9")) << nome;
        EXPECT_EQ(col(nprod, "precocompra2"), D("90")) << nome;
        EXPECT_EQ(col(nprod, "precocusto"), D("10")) << nome;
        // sale prices from the restored cost and the margins as they are now
        EXPECT_EQ(col(nprod, "precovenda"), Decimal::de_double(10 + 10 * k.margem1 / 100)) << nome;
        // The saved prices and the order's id are cleared once used.
        EXPECT_EQ(col(nprod, "precocompra_old"), Decimal()) << nome;
        EXPECT_EQ(col(nprod, "precocompra_idcompra"), Decimal()) << nome;
        // The movement is deleted, not balanced by an opposite one.
        EXPECT_EQ(conta(S("select count(*) from prodmov where idcompra = :id"), {{S("id"), c.idcompra}}), 0);
        EXPECT_EQ(um(db, S("select situacao from compras where idcompra = :id"), {{S("id"), c.idcompra}}).toString(), pendente);
        ++id;
    }
}

// One delivery under the average-cost method with a different difficulty per product: a conversion
// factor, no stock control, unusable margins, the same product on two lines, and negative stock.
TEST_F(CompraTest, DeliveryEdgeCases)
{
    Prod caixa{S("CX")};
    caixa.fator = 12;
    produto(db, 1, caixa);
    Prod livre{S("NAO")};
    livre.controla = S("Não");
    livre.qtde = 4;
    produto(db, 2, livre);
    Prod inf{S("INF")};
    inf.margem = {std::numeric_limits<double>::infinity(), QVariant(), 50.0};
    produto(db, 3, inf);
    Prod duas{S("DUAS")};
    duas.qtde = 10;
    duas.custo = 8;
    duas.compra = 7;
    produto(db, 4, duas);
    Prod neg{S("NEG")};
    neg.qtde = -5;
    neg.custo = 8;
    produto(db, 5, neg);

    // The order of the lines matters: the movement rows are read by position below, and the two
    // lines of DUAS build on each other.
    Compra c = grava(pedido({linha(S("CX"), "2", "60", "12"), linha(S("NAO"), "3", "4"), linha(S("INF"), "1", "11"),
                             linha(S("DUAS"), "30", "12"), linha(S("DUAS"), "10", "4"), linha(S("NEG"), "10", "12")}));
    ASSERT_TRUE(entrega(db, sessao(metodo::medio), c.idcompra, sim).ok());

    const auto mov = rows(db, S("select nprod, qtdeent, valor, valortotal, status from iprodmov where idcompra = :id"
                                " order by idiprodmov"),
                          {{S("id"), c.idcompra}});
    ASSERT_EQ(mov.size(), 6u);
    // The movement records the quantity in stock units, 2 × 12 = 24, but keeps the value per box,
    // so the total is 2 × 60 and not 24 × 60.
    EXPECT_EQ(mov[0][1].toDouble(), 24);
    EXPECT_EQ(mov[0][2].toDouble(), 60);
    EXPECT_EQ(mov[0][3].toDouble(), 120);
    // A product without stock control still gets its movement row, marked with status 1.
    EXPECT_EQ(mov[1][4].toInt(), 1);
    EXPECT_EQ(col(S("CX"), "qtdedisp"), D("24"));
    // precocompra is per stock unit, 60 / 12 = 5, and precocompra2 is per box.
    EXPECT_EQ(col(S("CX"), "precocompra"), D("5"));
    EXPECT_EQ(col(S("CX"), "precocompra2"), D("60"));
    // Without stock control the quantity stays at 4, yet the purchase price is updated.
    EXPECT_EQ(col(S("NAO"), "qtdedisp"), D("4"));
    EXPECT_EQ(col(S("NAO"), "precocompra"), D("4"));
    // an infinite or empty margin gives the cost
    EXPECT_EQ(col(S("INF"), "precovenda"), D("11"));
    EXPECT_EQ(col(S("INF"), "precovenda2"), D("11"));
    // The third margin is usable and is applied on its own: 11 × 1.5.
    EXPECT_EQ(col(S("INF"), "precovenda3"), D("16.5"));
    // the second line sees the first: (30 × 12 + 10 × 8) / 40 = 11, then (10 × 4 + 40 × 11) / 50 = 9.6
    EXPECT_EQ(col(S("DUAS"), "precocusto"), D("9.6"));
    EXPECT_EQ(col(S("DUAS"), "qtdedisp"), D("50"));
    // the prices before the delivery, not those the first line left
    EXPECT_EQ(col(S("DUAS"), "precocusto_old"), D("8"));
    EXPECT_EQ(col(S("DUAS"), "precocompra_old"), D("7"));
    // (10 × 12 - 5 × 8) / 5 = 16, the stock of -5 taking part in the average.
    EXPECT_EQ(col(S("NEG"), "precocusto"), D("16"));

    ASSERT_TRUE(estorna(db, sessao(metodo::medio), c.idcompra, sim).ok());
    // Both lines are undone together: 50 - 30 - 10 = 10 units, with the cost going straight to 8
    // and not to the 11 that stood between the lines.
    EXPECT_EQ(col(S("DUAS"), "precocusto"), D("8"));
    EXPECT_EQ(col(S("DUAS"), "qtdedisp"), D("10"));
    EXPECT_EQ(col(S("NEG"), "qtdedisp"), D("-5"));
    EXPECT_EQ(col(S("CX"), "qtdedisp"), Decimal());
}

TEST_F(CompraTest, LotsAndSerialsComeAndGoWithTheDelivery)
{
    Prod l{S("LOTE")};
    l.lote = S("Sim");
    l.fator = 10;
    produto(db, 1, l);
    Prod s{S("SER")};
    s.serial = S("Sim");
    produto(db, 2, s);
    db::execute(db, S("insert into produtoslote (idprodutoslote, empresa, numerolote, qtdedisp) values (1, 1, 'L1', 0)"));
    Compra c = grava(pedido({linha(S("LOTE"), "2", "50"), linha(S("SER"), "2", "30")}));
    // The line was built without a factor, so the saved order holds 2 stock units. Setting 10,
    // recomputing the line and saving again makes them 20, the quantity the lots have to match.
    c.itens[0].fator = D("10");
    grava_custos(c, 0);
    grava_compra(db, 1, c);
    // the lots are counted in stock units: 20, not 2
    db::execute(db, S("insert into icompralote (idicompralote, ncompra, empresa, nprod, qtde, nlote) values (1, :n, 1, 'LOTE', 2,"
                      " 'L1')"),
                {{S("n"), c.ncompra()}});
    const Resultado errado = entrega(db, sessao(metodo::compra, true), c.idcompra, sim);
    EXPECT_EQ(errado.recusa.texto, S("Produtos com quantidade incorreta no lote.\rFavor verificar o lote dos produtos."));
    db::execute(db, S("update icompralote set qtde = 20"));
    const Resultado r = entrega(db, sessao(metodo::compra, true), c.idcompra, sim);
    ASSERT_TRUE(r.ok()) << r.recusa.texto.toStdString();
    EXPECT_EQ(num(db, S("select qtdedisp from produtoslote where idprodutoslote = 1")), D("20"));
    // the serial picker after the delivery's commit
    const auto unidades = unidades_serie(db, 1, FonteSeries{FonteSeries::Compra, c.ncompra()});
    // Two units of SER and no others: the product controlled by lot is not offered for serial
    // numbers.
    ASSERT_EQ(unidades.size(), 2u);
    std::vector<UnidadeSerie> u = unidades;
    u[0].serial = S("S1");
    u[1].serial = S("S2");
    // The serials are tied to the movement that the delivery returned, which is how reopening can
    // find and remove them.
    grava_seriais_entrada(db, r.movimento, u);
    EXPECT_EQ(conta(S("select count(*) from produtosserial")), 2);

    // Reopening removes the serials and lot entries made by the delivery and takes the 20 back out
    // of the lot. The lots typed for the order stay, so it can be delivered again without typing
    // them anew.
    ASSERT_TRUE(estorna(db, sessao(metodo::compra, true), c.idcompra, sim).ok());
    EXPECT_EQ(conta(S("select count(*) from produtosserial")), 0);
    EXPECT_EQ(conta(S("select count(*) from produtosloteitens")), 0);
    EXPECT_EQ(num(db, S("select qtdedisp from produtoslote where idprodutoslote = 1")), Decimal());
    EXPECT_EQ(conta(S("select count(*) from icompralote")), 1);
    EXPECT_EQ(col(S("LOTE"), "qtdedisp"), Decimal());
}

// A conversion factor of ten decimals gives longer stock quantities (1,125 × 2,2046226218 =
// 2,480200449525): three deliveries keep the stock equal to its movements, and lots typed to the
// shown decimals match them.
TEST_F(CompraTest, DeliveriesThroughALongConversionFactorKeepStockEqualToItsMovements)
{
    Prod p{S("000002")};
    p.fator = 2.2046226218;
    p.lote = S("Sim");
    p.qtde = 1;
    produto(db, 1, p);
    db::execute(db, S("insert into produtoslote (idprodutoslote, empresa, numerolote, qtdedisp) values (1, 1, 'L1', 0)"));
    // The stock before any movement. fora_do_razao starts from it and lists the products whose
    // stock differs from it plus their movements, so an empty list means agreement.
    const auto abertura = razao::estoques(db);
    for (int i = 1; i <= 3; ++i) {
        // The order has to be saved first, because the lot row refers to it by the number the save
        // assigns.
        Compra c = grava(pedido({linha(S("000002"), "1,125", "10", "2,2046226218")}));
        db::execute(db, S("insert into icompralote (idicompralote, ncompra, empresa, nprod, qtde, nlote)"
                          " values (:i, :n, 1, '000002', 2.48, 'L1')"),
                    {{S("i"), i}, {S("n"), c.ncompra()}});
        const Resultado r = entrega(db, sessao(metodo::compra, true), c.idcompra, sim);
        ASSERT_TRUE(r.ok()) << r.recusa.texto.toStdString();
        EXPECT_EQ(razao::fora_do_razao(db, abertura), QStringList()) << "after delivery " << i;
    }
    // Each delivery enters at ten decimals. Adding the unrounded 2,480200449525 three times would
    // give 8,440601348575 and drift from what the movements hold.
    EXPECT_EQ(col(S("000002"), "qtdedisp"), D("8,4406013485")) << "1 + 3 × 2,4802004495";
}

// The entry serial picker lists one row per unit in stock units: 100.000 boxes of 10 are past its
// bound, refused before the question and before anything is written.
TEST_F(CompraTest, ADeliveryPastTheSerialPickersBoundIsRefusedBeforeItAsks)
{
    Prod s{S("SER")};
    s.serial = S("Sim");
    s.fator = 10;
    produto(db, 1, s);
    Compra c = grava(pedido({linha(S("SER"), "100000", "1", "10")}));
    bool perguntou = false;
    // The answer would be yes, so the refusal cannot come from the user, and the flag shows
    // whether the question was reached at all.
    const Resultado r = entrega(db, sessao(metodo::compra), c.idcompra, [&](const QString&) { return perguntou = true; });
    EXPECT_EQ(r.recusa.texto, S("SER - PRODUTO SER\rProduto com controle de número de série: cada item aceita no máximo 100.000"
                                " unidades (informado: 1.000.000).\rNada foi gravado."));
    EXPECT_FALSE(perguntou);
    EXPECT_EQ(um(db, S("select situacao from compras where idcompra = :id"), {{S("id"), c.idcompra}}).toString(), pendente);
    EXPECT_EQ(conta(S("select count(*) from prodmov")), 0);
    EXPECT_EQ(col(S("SER"), "qtdedisp"), Decimal());
}

TEST_F(CompraTest, ActionsRefuseByStatusAndCodeZero)
{
    produto(db, 1, Prod{S("A")});
    Compra c = grava(pedido({linha(S("A"), "1", "10")}));
    EXPECT_EQ(fatura(db, sessao(metodo::compra), c.idcompra, sim).recusa.texto,
              S("O procedimento de faturamento só pode ser feito com o pedido de status ENTREGUE."));
    EXPECT_EQ(estorna(db, sessao(metodo::compra), c.idcompra, sim).recusa.texto,
              S("O procedimento de estorno de entrega só pode ser feito com o pedido de status ENTREGUE."));
    bool perguntou = false;
    // An empty method is no reason to refuse: the question is still asked, with nothing after the
    // label. Answering no gives Desistiu, which is distinct from a refusal, and writes nothing.
    EXPECT_EQ(entrega(db, sessao(S("")), c.idcompra,
                      [&](const QString& t) {
                          perguntou = true;
                          EXPECT_TRUE(t.endsWith(S("Método de atualização de preços:\r")));
                          return false;
                      })
                  .tipo,
              Resultado::Desistiu);
    EXPECT_TRUE(perguntou);
    EXPECT_EQ(conta(S("select count(*) from prodmov")), 0);
    ASSERT_TRUE(entrega(db, sessao(metodo::compra), c.idcompra, sim).ok());
    // A second delivery is refused by status before it can add the stock twice.
    EXPECT_EQ(entrega(db, sessao(metodo::compra), c.idcompra, sim).recusa.texto,
              S("O procedimento de confirmação de entrega só pode ser feito com o pedido de status PENDENTE."));
    db::execute(db, S("update compras set planodeconta = null"));
    EXPECT_EQ(fatura(db, sessao(metodo::compra), c.idcompra, sim).recusa.texto,
              S("O procedimento de faturamento só pode ser feito se o PLANO DE CONTA estiver preenchido."));

    // An order with product code 0 can be saved; it is the delivery that refuses it.
    Compra z = grava(pedido({linha(S("0"), "1", "10")}));
    EXPECT_TRUE(entrega(db, sessao(metodo::compra), z.idcompra, sim).recusa.texto.startsWith(S("Existem produtos que não estão")));
    EXPECT_EQ(entrega(db, sessao(metodo::compra), 9999, sim).recusa.texto, S("Registro não localizado!"));
}

TEST_F(CompraTest, InvoicingWritesPayablesAndDeletionLeavesNothing)
{
    produto(db, 1, Prod{S("A")});
    Compra c = pedido({linha(S("A"), "10", "10")});
    c.itens[0].frete = D("50");
    recalcula(c);
    // The freight of 50 is billed apart, so it leaves what is owed to F1 and becomes a payable of
    // its own to F9.
    c.cab[S("FRETEINC")] = S("Não");
    c.cab[S("FRETE_CODFORNECEDOR")] = S("F9");
    c.cab[S("FRETE_FORNECEDOR")] = S("TRANSPORTE");
    c.cab[S("FRETE_IDPLANODECONTA")] = 8;
    c.cab[S("FRETE_PLANODECONTA")] = S("FRETES");
    c.cab[S("FRETE_VENC")] = kHoje;
    // The number given here is a placeholder, as the save puts the order's own number into the
    // instalments. The document numbers checked below depend on that.
    ASSERT_TRUE(gera_a_prazo(c, S("x"), 3, kHoje, 30).isEmpty());
    c = grava(c);
    db::execute(db, S("insert into notafiscalent (idnotafiscalent, empresa, ncompra) values (1, 1, :n)"), {{S("n"), c.ncompra()}});
    ASSERT_TRUE(entrega(db, sessao(metodo::todos), c.idcompra, sim).ok());
    QString pergunta;
    ASSERT_TRUE(fatura(db, sessao(metodo::todos), c.idcompra, [&](const QString& t) { pergunta = t; return true; }).ok());
    EXPECT_EQ(pergunta, S("Confirma faturamento do pedido de compra?\rNúmero: ") + c.ncompra());
    const auto pag = rows(db, S("select parcela, nomeconta, valor, idforne, ndoc from contaspag where idcompra = :id"
                                " order by idcontapag"),
                          {{S("id"), c.idcompra}});
    // Three instalments and then the freight, in the order they were written. The instalments add
    // up to the goods alone, 100, and the freight holds the other 50.
    ASSERT_EQ(pag.size(), 4u);
    EXPECT_EQ(pag[0][0].toString(), S("01/03"));
    EXPECT_EQ(pag[2][0].toString(), S("03/03"));
    EXPECT_EQ(pag[0][1].toString(), S("Pedido de Compra ") + c.ncompra());
    EXPECT_EQ(pag[0][4].toString(), c.ncompra() + S("/01"));
    EXPECT_EQ(pag[0][2].toDouble() + pag[1][2].toDouble() + pag[2][2].toDouble(), 100);
    EXPECT_EQ(pag[3][0].toString(), S("01/01"));
    EXPECT_EQ(pag[3][1].toString(), S("(Frete) Pedido de Compra ") + c.ncompra());
    EXPECT_EQ(pag[3][2].toDouble(), 50);
    EXPECT_EQ(pag[3][3].toString(), S("F9"));
    EXPECT_EQ(um(db, S("select situacao from compras")).toString(), faturado);
    // Once invoiced, an order can no longer be reopened, though it can still be deleted.
    EXPECT_EQ(estorna(db, sessao(metodo::todos), c.idcompra, sim).tipo, Resultado::Recusado);

    // a settled payable needs the right to delete payables
    db::execute(db, S("update contaspag set situacao = 'Paga' where parcela = '01/03'"));
    db::execute(db, S("insert into icontas (idiconta, idcompra) values (1, :id)"), {{S("id"), c.idcompra}});
    // The fourth argument says whether the user may delete payables. Without it the settled one
    // blocks the whole deletion, and all 4 remain.
    EXPECT_EQ(exclui(db, sessao(metodo::todos), c.idcompra, false, sim).tipo, Resultado::Recusado);
    EXPECT_EQ(conta(S("select count(*) from contaspag")), 4);
    // Deleting an invoiced order also undoes its delivery, so besides its rows the stock and the
    // purchase price must go back to what they were.
    ASSERT_TRUE(exclui(db, sessao(metodo::todos), c.idcompra, true, sim).ok());
    for (const char* t : {"compras", "icompra", "fatcompras", "icompralote", "prodmov", "iprodmov", "contaspag", "icontas",
                          "notafiscalent", "produtosforne"})
        EXPECT_EQ(conta(S("select count(*) from %1").arg(QString::fromLatin1(t))), 0) << t;
    EXPECT_EQ(col(S("A"), "qtdedisp"), Decimal());
    EXPECT_EQ(col(S("A"), "precocompra"), Decimal());
    // Read with um because col would turn a null into 0 and hide the difference.
    EXPECT_TRUE(um(db, S("select precocompra_idcompra from produtos")).isNull());
    // invoicing an order without instalments writes the freight payable only
    Compra s = pedido({linha(S("A"), "1", "10")});
    s = grava(s);
    ASSERT_TRUE(entrega(db, sessao(metodo::compra), s.idcompra, sim).ok());
    ASSERT_TRUE(fatura(db, sessao(metodo::compra), s.idcompra, sim).ok());
    EXPECT_EQ(conta(S("select count(*) from contaspag")), 0);
}

// A database refusal in the middle of an action leaves everything as it was.
TEST_F(CompraTest, ARefusedRowLeavesAllAsBefore)
{
    db::execute(db, S("create exception e_teste 'recusado pelo teste'"));
    // Lets 49 rows of a movement in and refuses the 50th, so the delivery below fails on its last
    // line with the others already handled.
    db::execute(db, S("create trigger t_iprodmov for iprodmov before insert as begin if ((select count(*) from iprodmov"
                      " where codigomovimento = new.codigomovimento and empresa = new.empresa) >= 49) then exception e_teste;"
                      " end"));
    // Refuses the third payable of an order, so invoicing in three instalments fails after two are
    // written.
    db::execute(db, S("create trigger t_contaspag for contaspag before insert as begin if ((select count(*) from contaspag"
                      " where idcompra = new.idcompra) >= 2) then exception e_teste; end"));
    // The triggers take effect for the actions below once their creation is committed.
    db.transaction().commitRetaining();
    std::vector<documentos::Linha> itens;
    for (int i = 1; i <= 50; ++i) {
        Prod p{S("P%1").arg(i)};
        p.custo = 1;
        produto(db, i, p);
        itens.push_back(linha(p.nprod, "1", "2"));
    }
    Compra c = pedido(itens);
    ASSERT_TRUE(gera_a_prazo(c, S("x"), 3, kHoje, 30).isEmpty());
    c = grava(c);
    EXPECT_THROW(entrega(db, sessao(metodo::todos), c.idcompra, sim), db::Error);
    EXPECT_EQ(um(db, S("select situacao from compras")).toString(), pendente);
    EXPECT_EQ(conta(S("select count(*) from prodmov")), 0);
    EXPECT_EQ(conta(S("select count(*) from iprodmov")), 0);
    EXPECT_EQ(conta(S("select count(*) from produtosforne")), 0);
    // P1 is the first line and would have had its cost raised to 2 and its stock to 1 before the
    // failure, so this shows that the earlier lines are undone too.
    EXPECT_EQ(col(S("P1"), "precocusto"), D("1"));
    EXPECT_EQ(col(S("P1"), "qtdedisp"), Decimal());

    db::execute(db, S("drop trigger t_iprodmov"));
    db.transaction().commitRetaining();
    ASSERT_TRUE(entrega(db, sessao(metodo::todos), c.idcompra, sim).ok());
    EXPECT_THROW(fatura(db, sessao(metodo::todos), c.idcompra, sim), db::Error);
    EXPECT_EQ(conta(S("select count(*) from contaspag")), 0);
    // Only the failed action is undone: the order stays delivered and does not fall back to
    // pending.
    EXPECT_EQ(um(db, S("select situacao from compras")).toString(), entregue);
}

TEST_F(CompraTest, TwoTerminalsDeliveringOneOrderOrOneProduct)
{
    Prod p{S("A")};
    p.qtde = 10;
    p.custo = 8;
    produto(db, 1, p);
    Compra c1 = grava(pedido({linha(S("A"), "30", "12")}));
    Compra c2 = grava(pedido({linha(S("A"), "10", "4")}));
    auto outro = segundoTerminal();
    {
        // Keeps the other terminal's transaction open after entrega returns, so its changes stay
        // locked and unseen until conclui.
        db::Unidade u(*outro); // the other terminal's delivery, not yet committed
        ASSERT_TRUE(entrega(*outro, sessao(metodo::medio), c1.idcompra, sim).ok());
        try {
            entrega(db, sessao(metodo::medio), c1.idcompra, sim);
            ADD_FAILURE() << "delivered twice";
        } catch (const db::Error& e) {
            // The uncommitted delivery is not visible here, so the order still looks pending. What
            // stops the second delivery is the row lock, not the status check, which takes over
            // once the other terminal has committed.
            EXPECT_TRUE(e.isLockConflict()) << e.message().toStdString();
        }
        // another order of the same product waits for the product's stock
        EXPECT_THROW(entrega(db, sessao(metodo::medio), c2.idcompra, sim), db::Error);
        EXPECT_EQ(um(db, S("select situacao from compras where idcompra = :id"), {{S("id"), c2.idcompra}}).toString(), pendente);
        u.conclui();
    }
    EXPECT_EQ(entrega(db, sessao(metodo::medio), c1.idcompra, sim).recusa.texto,
              S("O procedimento de confirmação de entrega só pode ser feito com o pedido de status PENDENTE."));
    ASSERT_TRUE(entrega(db, sessao(metodo::medio), c2.idcompra, sim).ok());
    EXPECT_EQ(col(S("A"), "qtdedisp"), D("50"));
    // The second order must start from what the first left, 40 units at 11: (10 × 4 + 40 × 11) /
    // 50 = 9.6. Starting from the old 10 units at 8 would give 6.
    EXPECT_EQ(col(S("A"), "precocusto"), D("9.6"));
    EXPECT_EQ(conta(S("select count(*) from prodmov")), 2);
}

TEST_F(CompraTest, ListSearchAndLabels)
{
    const auto insere = [&](int id, const char* n, const char* sit, const QDate& d, const char* nf, double total) {
        db::execute(db, S("insert into compras (idcompra, empresa, ncompra, situacao, datapedido, nfentrada, fornecedor, vltotal)"
                          " values (:id, 1, :n, :s, :d, :nf, 'Fornecedor Ágil', :t)"),
                    {{S("id"), id}, {S("n"), S(n)}, {S("s"), S(sit)}, {S("d"), d}, {S("nf"), S(nf)}, {S("t"), total}});
    };
    insere(901, "000073", "Pendente", QDate(2026, 12, 1), "000045", 10.10);
    insere(902, "000573", "Entregue", QDate(2026, 12, 2), "000450", 20.20);
    insere(903, "000001", "Entregue / Faturado", QDate(2026, 11, 2), "1", 5);
    // An untouched filter leaves the invoiced order out, and the total covers just the two listed:
    // 10.10 + 20.20, in cents.
    Filtro f;
    Lista l = busca(db, 1, f, 500);
    EXPECT_EQ(l.linhas.size(), 2u);
    EXPECT_EQ(l.total.valor(), 3030);
    // A piece of the number is enough, so 73 finds both 000073 and 000573.
    f.numero = S("73");
    EXPECT_EQ(busca(db, 1, f, 500).linhas.size(), 2u);
    f.numero.clear();
    // 000450 also contains 45, but not at its end, and is not found.
    f.nota = S("45");
    ASSERT_EQ(busca(db, 1, f, 500).linhas.size(), 1u);
    f.nota.clear();
    // Upper and lower case are treated alike, including the accented first letter.
    f.fornecedor = S("ágil");
    EXPECT_EQ(busca(db, 1, f, 500).linhas.size(), 2u);
    f.fornecedor = S("50%");
    EXPECT_EQ(busca(db, 1, f, 500).linhas.size(), 0u);
    f.fornecedor.clear();
    f.inicio = QDate(2026, 12, 1);
    EXPECT_EQ(busca(db, 1, f, 500).linhas.size(), 0u); // the empty final date
    // The final date is inclusive: the order found is dated that very day.
    f.fim = QDate(2026, 12, 1);
    EXPECT_EQ(busca(db, 1, f, 500).linhas.size(), 1u);
    f = Filtro();
    // Numbers in descending order, now with the invoiced order included, put 000573 first of
    // three.
    f.ordem = S("ncompra");
    f.desc = true;
    f.faturado = true;
    l = busca(db, 1, f, 500);
    ASSERT_EQ(l.linhas.size(), 3u);
    EXPECT_EQ(l.linhas[0].value(S("NCOMPRA")).toString(), S("000573"));
    // the guard counts without the status boxes
    f.faturado = false;
    EXPECT_TRUE(busca(db, 1, f, 2).excedeu);
    // A text that is no column name must not disturb the search, which still returns the two
    // orders.
    f.ordem = S("1; drop table compras");
    EXPECT_EQ(busca(db, 1, f, 500).linhas.size(), 2u);

    produto(db, 1, Prod{S("A")});
    produto(db, 2, Prod{S("B")});
    db::execute(db, S("insert into etiquetas (idetiqueta, var1) values (1, 'OUTRA')"));
    Compra c = grava(pedido({linha(S("A"), "3", "1"), linha(S("B"), "2.5", "1"), linha(S("A"), "0.5", "1")}));
    // Whole labels per line: 3 for 3, 2 for 2.5 and none for 0.5, which makes 5; rounding up would
    // give 7. The label left from before is removed first, so the table holds only the new ones.
    EXPECT_EQ(gera_etiquetas(db, 1, c.ncompra()), 5);
    EXPECT_EQ(conta(S("select count(*) from etiquetas")), 5);
    EXPECT_EQ(conta(S("select count(*) from etiquetas where var1 = 'OUTRA'")), 0);
}
