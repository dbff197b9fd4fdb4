// The picker's add rules against targets made here: the documents' merge and stock rules, the
// panel's arithmetic, the production targets and what "OK" writes for a purchase line.

#include "core/DM.h"
#include "platform/db/Query.h"
#include "platform/db/Record.h"
#include "registries/produtos/busca/alvos_producao.h"
#include "registries/produtos/busca/busca_produtos.h"
#include "tests/support/DbFixture.h"
#include "tests/support/QtText.h"
#include "tests/registries/produtos/busca/Documento.h"

#include <cmath>

namespace {

void exec_alvos(const QString& sql, const QVariantHash& p = {})
{
    db::execute(DM->Database, sql, p);
}

// Turns each row into one text with its columns joined by a bar, so a whole row is compared at
// once. An invalid value becomes "null", which keeps it apart from an empty text: a row that
// starts with a bar has an empty first column. Row order is whatever the query gives.
QStringList linhas(const QString& sql)
{
    db::Query q(DM->Database, sql);
    q.open();
    QStringList r;
    for (; !q.eof(); q.next()) {
        QStringList c;
        for (int i = 0; i < q.columnCount(); ++i)
            c << (q.value(i).isValid() ? q.value(i).toString() : QStringLiteral("null"));
        r << c.join(u'|');
    }
    return r;
}

// The five prices all differ, so the value that comes out tells which price was taken. The stock
// given goes to qtdedisp, and the code 0001 is the one the tests use for existing rows.
ProdutoEscolhido cabo(double estoque)
{
    ProdutoEscolhido p;
    p.idproduto = 1;
    p.nprod = QStringLiteral("0001");
    p.descricao = QStringLiteral("CABO USB");
    p.qtdedisp = documentos::Decimal::de_double(estoque);
    p.precovenda = 10;
    p.precovenda2 = 9;
    p.precovenda3 = 8;
    p.precocompra = 4;
    p.precocusto = 5;
    p.unvenda = QStringLiteral("PC");
    p.anota = QStringLiteral("Cabo de 2 m");
    p.empresa = 1;
    return p;
}

// The position of a name ties it to a price column: Varejo to PRECOVENDA, Atacado to PRECOVENDA2
// and Especial to PRECOVENDA3. Settings not assigned here keep their defaults.
RegrasItem regras(bool negativo, bool reserva = false)
{
    RegrasItem r;
    r.tabelas[0] = QStringLiteral("Varejo");
    r.tabelas[1] = QStringLiteral("Atacado");
    r.tabelas[2] = QStringLiteral("Especial");
    r.permite_negativo = negativo;
    r.reserva = reserva;
    return r;
}

} // namespace

class AlvosTest : public DmTest
{
protected:
    // Builds the context of an add with a scripted user: every question gets the same answer and,
    // when a list is given, is recorded there. The value in vhash reappears as NVENDA in the rows
    // of a sales order.
    Inclusao inclusao(const RegrasItem& r, QStringList* perguntas = nullptr, bool resposta = true)
    {
        Inclusao inc;
        inc.db = &DM->Database;
        inc.empresa = 1;
        inc.regras = r;
        inc.vhash = QStringLiteral("H-77");
        // The pointer is captured, not the list, so the list must outlive the returned Inclusao.
        inc.confirma = [perguntas, resposta](const QString& t) {
            if (perguntas)
                *perguntas << t;
            return resposta;
        };
        return inc;
    }
};

// The value typed drives the other one. By percentage, 3 at 10 is 30, 10 % takes 3 and leaves 27.
// By amount, 5 off a gross of 20 becomes 25 % and leaves 15. The amount is for the whole line, not
// for each unit.
TEST(PainelIncluir, DiscountArithmeticAndItsCaps)
{
    struct Caso { double qtde, unitario, descv, descp; bool porValor; double descpEsperado, descvEsperado, total; };
    const Caso casos[] = {
        {2, 10, 0, 150, false, 100, 20, 0},   // a percentage above 100 becomes 100
        {2, 10, 5, 0, true, 25, 5, 15},       // the percentage follows the amount
        {3, 10, 0, 10, false, 10, 3, 27},
        {2, 10, 25, 0, true, 100, 20, 0},     // an amount above the whole is cut to it
        {0, 10, 5, 0, true, 0, 0, 0},         // nothing to discount from: no division by zero
        {2.5, 4, 0, 0, false, 0, 0, 10},
    };
    for (const Caso& c : casos) {
        ItemPainel p;
        p.qtde = documentos::Decimal::de_double(c.qtde);
        p.valor = documentos::Decimal::de_double(c.unitario);
        p.descv = documentos::Decimal::de_double(c.descv);
        p.descp = documentos::Decimal::de_double(c.descp);
        // porValor chooses the entry point: one starts from the amount in descv, the other from
        // the percentage in descp.
        c.porValor ? painel_desconto_digitado(p) : painel_digitado(p);
        EXPECT_DOUBLE_EQ(p.descp.toDouble(), c.descpEsperado) << c.qtde << " " << c.descv << " " << c.descp;
        EXPECT_DOUBLE_EQ(p.descv.toDouble(), c.descvEsperado) << c.qtde << " " << c.descv << " " << c.descp;
        EXPECT_DOUBLE_EQ(p.total.toDouble(), c.total) << c.qtde << " " << c.descv << " " << c.descp;
        EXPECT_FALSE(std::isnan(p.descp.toDouble()));
    }
}

// Checks two separate answers: the price column shown in the grid and the price put in the panel.
// An unknown or empty table name falls back to the first table for the column, while the panel
// gets no price at all.
TEST(PainelIncluir, PriceColumnAndPanelPriceByTheDocumentsTable)
{
    const RegrasItem r = regras(true);
    const ProdutoEscolhido p = cabo(5);
    // An empty alvo means there is no target document; an empty preco means the target offers no
    // price for the panel.
    struct Caso { std::optional<TipoAlvo> alvo; QString tabela; QString campo, titulo; std::optional<documentos::Decimal> preco; };
    const Caso casos[] = {
        {TipoAlvo::PedidoVenda, "Atacado", "PRECOVENDA2", "Atacado", 9},
        {TipoAlvo::PreVenda, "Especial", "PRECOVENDA3", "Especial", 8},
        {TipoAlvo::Orcamento, "Varejo", "PRECOVENDA", "Varejo", 10},
        {TipoAlvo::PedidoVenda, "Outra", "PRECOVENDA", "Varejo", std::nullopt}, // the panel keeps its price
        {TipoAlvo::Consignacao, "Atacado", "PRECOVENDA", "Varejo", 9},        // grid of table 1, panel by its table
        {TipoAlvo::ProducaoAcabado, "Atacado", "PRECOCUSTO", "Preço de Custo", std::nullopt},
        {TipoAlvo::ProducaoMaterial, "", "PRECOCUSTO", "Preço de Custo", std::nullopt},
        {TipoAlvo::Composicao, "Atacado", "PRECOVENDA", "Varejo", std::nullopt},
        {std::nullopt, "Especial", "PRECOVENDA3", "Especial", std::nullopt}, // the service order's table
        {std::nullopt, "", "PRECOVENDA", "Varejo", std::nullopt},
    };
    // The panel depends on the kind and the rules alone, so a document without rows is enough to
    // ask for it.
    auto painel = [](TipoAlvo t, const RegrasItem& x) {
        Documento d;
        d.tipo_ = t;
        return d.painel(x);
    };
    for (const Caso& c : casos) {
        // The optional stays in scope during the call because coluna_valor receives a pointer into
        // it, or null when there is no target.
        const std::optional<PainelAlvo> a = c.alvo ? std::optional(painel(*c.alvo, r)) : std::nullopt;
        const ColunaValor v = coluna_valor(a ? &*a : nullptr, c.tabela, r);
        EXPECT_EQ(v.campo, c.campo) << c.tabela.toStdString();
        EXPECT_EQ(v.titulo, c.titulo) << c.tabela.toStdString();
        if (a) {
            EXPECT_EQ(preco_painel(*a, c.tabela, r, p), c.preco) << c.tabela.toStdString();
        }
    }
    // Two settings lock the price separately: altera_preco_venda governs the order and the
    // pre-sale, altera_preco_orcamento the quote. With both off, the consignment's price can still
    // be changed.
    RegrasItem fixo = r;
    fixo.altera_preco_venda = false;
    EXPECT_TRUE(painel(TipoAlvo::PedidoVenda, fixo).preco_fixo);
    EXPECT_TRUE(painel(TipoAlvo::PreVenda, fixo).preco_fixo);
    EXPECT_FALSE(painel(TipoAlvo::Orcamento, fixo).preco_fixo);
    fixo.altera_preco_orcamento = false;
    EXPECT_TRUE(painel(TipoAlvo::Orcamento, fixo).preco_fixo);
    EXPECT_FALSE(painel(TipoAlvo::Consignacao, fixo).preco_fixo);
}

TEST_F(AlvosTest, StockRulesPerDocumentKind)
{
    // The shared tail of the refusal text, completed by the stock figure with a decimal comma
    // (2,5). The sales order puts two carriage returns after the product name, the other kinds
    // one.
    const QString acima = QStringLiteral("Quantidade a retirar é maior que a quantidade em estoque.\r"
                                         "Quantidade desse produto em estoque = ");
    struct Caso
    {
        TipoAlvo tipo;
        bool negativo;
        double estoque, naLinha, qtde; // naLinha 0: no line of the product yet
        ResultadoItem::Situacao situacao;
        QString mensagem;
    };
    // The limit is inclusive: taking 5 from a stock of 5 passes. For a product already in the
    // document, the row's quantity counts together with the new one.
    const Caso casos[] = {
        // a line of 3 with stock 5: 2 more pass, 3 more are refused (3 + 3 > 5)
        {TipoAlvo::PedidoVenda, false, 5, 3, 2, ResultadoItem::Somado, {}},
        {TipoAlvo::PedidoVenda, false, 5, 3, 3, ResultadoItem::Recusado, "CABO USB\r\r" + acima + "5"},
        {TipoAlvo::PedidoVenda, false, 2.5, 0, 3, ResultadoItem::Recusado, "CABO USB\r\r" + acima + "2,5"},
        {TipoAlvo::PedidoVenda, true, 5, 3, 300, ResultadoItem::Somado, {}},
        {TipoAlvo::Consignacao, false, 5, 0, 6, ResultadoItem::Recusado, "CABO USB\r" + acima + "5"},
        {TipoAlvo::Consignacao, true, 5, 0, 6, ResultadoItem::Incluido, {}},
        // a pre-sale refuses whatever the setting
        {TipoAlvo::PreVenda, true, 5, 0, 6, ResultadoItem::Recusado, "CABO USB\r" + acima + "5"},
        {TipoAlvo::PreVenda, true, 5, 0, 5, ResultadoItem::Incluido, {}},
        {TipoAlvo::Orcamento, false, 0, 4, 100, ResultadoItem::Somado, {}},
    };
    for (const Caso& c : casos) {
        Documento d;
        d.tipo_ = c.tipo;
        // The seeded row has no discount, so its total is simply 10 times the quantity.
        if (c.naLinha > 0)
            d.itens.push_back({{"NPROD", "0001"}, {"QTDE", c.naLinha}, {"VALORPROD", 10.0}, {"VALORTOTAL", 10 * c.naLinha}});
        const size_t antes = d.itens.size();
        ItemPainel p;
        p.qtde = documentos::Decimal::de_double(c.qtde);
        p.valor = 10;
        painel_digitado(p);
        QStringList perguntas;
        // The reservation setting is off here, hence no question is expected in any case, not even
        // for an accepted sales order.
        const ResultadoItem r = d.adiciona_item(cabo(c.estoque), p, inclusao(regras(c.negativo), &perguntas));
        const std::string nome = std::to_string(int(c.tipo)) + " qtde " + std::to_string(c.qtde);
        EXPECT_EQ(r.situacao, c.situacao) << nome;
        EXPECT_EQ(r.mensagem, c.mensagem) << nome;
        EXPECT_TRUE(perguntas.isEmpty()) << nome;
        // A refusal must leave no trace: same rows, no recalculation and the panel untouched, so
        // the user can correct the quantity.
        if (c.situacao == ResultadoItem::Recusado) {
            EXPECT_EQ(d.itens.size(), antes) << nome;
            EXPECT_EQ(d.recalculos, 0) << nome;
            EXPECT_DOUBLE_EQ(p.qtde.toDouble(), c.qtde) << nome; // the panel keeps what was typed
        } else {
            // One row is right for both outcomes: a merge keeps the seeded row (3 + 2 = 5) and an
            // inclusion creates the first (0 + 6 = 6).
            EXPECT_EQ(d.itens.size(), size_t(1)) << nome;
            EXPECT_DOUBLE_EQ(d.itens[0].value("QTDE").toDouble(), c.naLinha + c.qtde) << nome;
            EXPECT_EQ(d.recalculos, 1) << nome;
        }
    }
}

TEST_F(AlvosTest, SalesOrderAsksBeforeUsingReservedStock)
{
    // stock 10, 6 held by an order "a Faturar" (and 50 by a billed one, which holds nothing)
    exec_alvos(QStringLiteral("insert into produtos (idproduto, empresa, nprod, descricao, qtdedisp, situacao) values (1, 1, '0001', 'CABO USB', 10, 'Ativo')"));
    exec_alvos(QStringLiteral("insert into vendas (idvenda, empresa, nvenda, status) values (1, 1, '000001', 'a Faturar')"));
    exec_alvos(QStringLiteral("insert into vendas (idvenda, empresa, nvenda, status) values (2, 1, '000002', 'Faturado')"));
    exec_alvos(QStringLiteral("insert into ivendas (idivenda, empresa, nvenda, nprod, qtde) values (1, 1, '000001', '0001', 6)"));
    exec_alvos(QStringLiteral("insert into ivendas (idivenda, empresa, nvenda, nprod, qtde) values (2, 1, '000002', '0001', 50)"));
    // 10 in stock less the 6 held gives 4; the 50 of the billed order must not be subtracted.
    EXPECT_DOUBLE_EQ(saldo_sem_reserva(DM->Database, 1, QStringLiteral("0001")).toDouble(), 4);

    // resposta is what the scripted user answers; pergunta tells whether a question is expected at
    // all.
    struct Caso { bool negativo, reserva; double qtde; bool resposta; bool pergunta; ResultadoItem::Situacao situacao; };
    // A quantity of 5 fits the stock of 10 but not the balance of 4, so it asks; 4 equals the
    // balance and does not. Where no question is expected the answer is set to no, so an
    // unexpected question would stop the add and show.
    const Caso casos[] = {
        {false, true, 5, true, true, ResultadoItem::Incluido},
        {false, true, 5, false, true, ResultadoItem::Desistiu},
        {false, true, 4, false, false, ResultadoItem::Incluido}, // within the unreserved balance
        {false, false, 5, false, false, ResultadoItem::Incluido},
        {true, true, 50, false, false, ResultadoItem::Incluido}, // negative stock allowed: no question
    };
    for (const Caso& c : casos) {
        Documento d;
        ItemPainel p;
        p.qtde = documentos::Decimal::de_double(c.qtde);
        QStringList perguntas;
        // The stock of 10 repeats the qtdedisp of the inserted product, and both it and the
        // balance of 4 appear in the question.
        const ResultadoItem r = d.adiciona_item(cabo(10), p, inclusao(regras(c.negativo, c.reserva), &perguntas, c.resposta));
        EXPECT_EQ(r.situacao, c.situacao) << c.qtde << " " << c.resposta;
        EXPECT_EQ(d.itens.size(), c.situacao == ResultadoItem::Incluido ? size_t(1) : size_t(0));
        // Stops the test on a wrong count, because the text is read from perguntas[0] next.
        ASSERT_EQ(perguntas.size(), c.pergunta ? 1 : 0);
        if (c.pergunta) {
            EXPECT_EQ(perguntas[0], QStringLiteral("CABO USB\r\r** UTILIZANDO RESERVA DE ESTOQUE **\r"
                                                   "Quantidade a retirar é maior que o saldo disponível em estoque.\r"
                                                   "Quantidade desse produto em estoque = 10\r"
                                                   "Saldo desse produto em estoque (descontando o reservado) = 4\r\r"
                                                   "Deseja continuar?"));
        }
    }
}

TEST_F(AlvosTest, NewLineColumnsPerDocumentKind)
{
    // extras lists columns the row must have with these values; ausentes lists keys that must not
    // exist, not even empty.
    struct Caso { TipoAlvo tipo; QString tabela; bool info; QVariantMap extras; QStringList ausentes; };
    const Caso casos[] = {
        {TipoAlvo::PedidoVenda, "Atacado", false,
         {{"NVENDA", "H-77"}, {"PRECOCOMPRA", 4.0}, {"PRECOCUSTO", 5.0}, {"PRECOVENDA", 9.0}}, {"UN", "OBS", "NPREVENDA"}},
        {TipoAlvo::PedidoVenda, "Outra", false, {{"NVENDA", "H-77"}}, {"PRECOVENDA"}}, // no table: no list price
        {TipoAlvo::PreVenda, "Varejo", false, {{"NPREVENDA", ""}}, {"NVENDA", "PRECOCUSTO"}},
        {TipoAlvo::Orcamento, "Varejo", true, {{"UN", "PC"}, {"OBS", "Cabo de 2 m"}}, {"NVENDA"}},
        {TipoAlvo::Orcamento, "Varejo", false, {{"UN", "PC"}}, {"OBS"}},
        {TipoAlvo::Consignacao, "Varejo", false, {}, {"NVENDA", "UN", "OBS", "NPREVENDA", "PRECOCUSTO"}},
    };
    for (const Caso& c : casos) {
        Documento d;
        d.tipo_ = c.tipo;
        d.tabela = c.tabela;
        d.totalProdutos = 100;
        ItemPainel p;
        p.qtde = 2;
        p.valor = 9;
        p.descp = 10;
        // Works out the amounts before the add: 2 at 9 is 18, 10 % of it is 1.8, and 16.2 remains.
        painel_digitado(p);
        RegrasItem r = regras(true);
        r.info_produto = c.info;
        ASSERT_EQ(d.adiciona_item(cabo(5), p, inclusao(r)).situacao, ResultadoItem::Incluido);
        ASSERT_EQ(d.itens.size(), size_t(1));
        const QVariantMap& l = d.itens[0];
        const QVariantMap comuns{{"NPROD", "0001"}, {"DESCRICAO", "CABO USB"}, {"QTDE", 2.0}, {"DESCP", 10.0},
                                 {"DESCV", 1.8}, {"VALORPROD", 9.0}, {"VALORTOTAL", 16.2}};
        for (auto it = comuns.begin(); it != comuns.end(); ++it)
            EXPECT_DOUBLE_EQ(l.value(it.key()).toDouble(), it.value().toDouble()) << it.key().toStdString();
        // The code is compared again as text, since as a number 0001 would equal 1 and lost zeros
        // would go unnoticed.
        EXPECT_EQ(l.value("NPROD").toString(), QStringLiteral("0001"));
        for (auto it = c.extras.begin(); it != c.extras.end(); ++it) {
            // Presence is checked first because value() on a missing key gives an empty text,
            // which would pass for the empty NPREVENDA of a pre-sale.
            ASSERT_TRUE(l.contains(it.key())) << it.key().toStdString();
            EXPECT_EQ(l.value(it.key()).toString(), it.value().toString()) << it.key().toStdString();
        }
        for (const QString& a : c.ausentes)
            EXPECT_FALSE(l.contains(a)) << a.toStdString();
        // The total started at 100, so the new row's 16.2 has to be added to it rather than
        // replace it.
        EXPECT_DOUBLE_EQ(d.totalProdutos, 116.2);
        // the panel is back to quantity 1 and nothing else
        EXPECT_DOUBLE_EQ(p.qtde.toDouble(), 1);
        EXPECT_DOUBLE_EQ((p.valor + p.total + p.descv + p.descp).toDouble(), 0);
    }
}

TEST_F(AlvosTest, SecondAddMergesIntoTheLineAtItsOwnPriceWithTheDocumentsDiscountRule)
{
    // quantity 2 at 10 with 5 off (25 %) takes 1 more: the sales order keeps the percentage,
    // the quote and the consignment drop the discount
    struct Caso { TipoAlvo tipo; double total, descv, descp, totalProdutos; };
    // Three at 10 is 30. Keeping 25 % takes 7.5 off and leaves 22.5, so the document goes from 18
    // to 18 - 15 + 22.5 = 25.5. Dropping the discount leaves 30, and the document goes to 18 - 15
    // + 30 = 33.
    const Caso casos[] = {
        {TipoAlvo::PedidoVenda, 22.5, 7.5, 25, 25.5},
        {TipoAlvo::PreVenda, 22.5, 7.5, 25, 25.5},
        {TipoAlvo::Orcamento, 30, 0, 0, 33},
        {TipoAlvo::Consignacao, 30, 0, 0, 33},
    };
    for (const Caso& c : casos) {
        Documento d;
        d.tipo_ = c.tipo;
        // Another product comes first, so the merge has to find its row by code; the row to change
        // is at index 1.
        d.itens.push_back({{"NPROD", "0002"}, {"QTDE", 1.0}, {"VALORPROD", 3.0}, {"VALORTOTAL", 3.0}});
        d.itens.push_back({{"NPROD", "0001"}, {"QTDE", 2.0}, {"VALORPROD", 10.0}, {"DESCV", 5.0}, {"DESCP", 25.0}, {"VALORTOTAL", 15.0}});
        d.totalProdutos = 18;
        ItemPainel p;
        p.qtde = 1;
        p.valor = 99; // the panel's price and discount are not used
        p.descp = 50;
        painel_digitado(p);
        const int tipo = int(c.tipo);
        // With stock 1000 and negative stock allowed, no stock rule interferes with the merge.
        EXPECT_EQ(d.adiciona_item(cabo(1000), p, inclusao(regras(true))).situacao, ResultadoItem::Somado) << tipo;
        ASSERT_EQ(d.itens.size(), size_t(2));
        EXPECT_DOUBLE_EQ(d.itens[1].value("QTDE").toDouble(), 3) << tipo;
        EXPECT_DOUBLE_EQ(d.itens[1].value("VALORTOTAL").toDouble(), c.total) << tipo;
        EXPECT_DOUBLE_EQ(d.itens[1].value("DESCV").toDouble(), c.descv) << tipo;
        EXPECT_DOUBLE_EQ(d.itens[1].value("DESCP").toDouble(), c.descp) << tipo;
        EXPECT_DOUBLE_EQ(d.totalProdutos, c.totalProdutos) << tipo; // changed by the difference
        EXPECT_EQ(d.recalculos, 1) << tipo;
    }

    Documento d;
    d.tipo_ = TipoAlvo::Orcamento;
    d.itens.push_back({{"NPROD", "0002"}, {"QTDE", 1.0}, {"VALORPROD", 3.0}, {"VALORTOTAL", 3.0}});
    d.itens.push_back({{"NPROD", "0001"}, {"QTDE", 3.0}, {"VALORPROD", 10.0}, {"VALORTOTAL", 30.0}});
    // Set to 1 beforehand, so that finding 1 at the end shows neither of the two calls below
    // recalculated.
    d.recalculos = 1;
    // nothing without a quantity or while the document is not being edited
    ItemPainel zero;
    zero.qtde = 0;
    EXPECT_EQ(d.adiciona_item(cabo(0), zero, inclusao(regras(true))).situacao, ResultadoItem::Nada);
    d.emEdicao = false;
    ItemPainel um;
    EXPECT_EQ(d.adiciona_item(cabo(0), um, inclusao(regras(true))).situacao, ResultadoItem::Nada);
    EXPECT_EQ(d.recalculos, 1);
    EXPECT_DOUBLE_EQ(d.itens[1].value("QTDE").toDouble(), 3);
}

// ---- production

namespace {

// An order whose own rules round 30 up to 36 when asked, and decline otherwise.
struct Ordem : OrdemProducao
{
    bool emEdicao = true;
    // Holds accepted adds only, with the quantity as it stands after rounding.
    std::vector<std::pair<QString, documentos::Decimal>> recebidos;
    // Filled on entry, before the question, so a declined add is counted here though not in
    // recebidos.
    std::vector<bool> tipos;
    bool editando() const override { return emEdicao; }
    // The quantity comes by reference, and the rounded value is written back to the caller through
    // it.
    ResultadoItem adiciona(const ProdutoEscolhido& p, documentos::Decimal& q, bool acabado, const Inclusao& inc) override
    {
        ResultadoItem r;
        tipos.push_back(acabado);
        if (q == documentos::Decimal(30)) {
            // Declining returns before q is changed, which is why the panel can still show 30.
            if (!inc.confirma(QStringLiteral("arredondar?"))) {
                r.situacao = ResultadoItem::Desistiu;
                return r;
            }
            q = 36;
        }
        recebidos.emplace_back(p.nprod, q);
        r.situacao = ResultadoItem::Incluido;
        return r;
    }
};

// Its code PA is the nprodorigi of the composition rows that ProducaoTest inserts, and company 1
// selects two of the three.
ProdutoEscolhido produzido()
{
    ProdutoEscolhido p;
    p.nprod = QStringLiteral("PA");
    p.descricao = QStringLiteral("Mesa");
    p.unvenda = QStringLiteral("PC");
    p.empresa = 1;
    return p;
}

} // namespace

class ProducaoTest : public AlvosTest
{
protected:
    // PA has two materials in company 1 and one in company 2. MP2 is in both with different
    // quantities (0.5 and 7), so a search that ignored the company would return a third row. MP1
    // alone has a note, for the check that notes are not copied.
    void SetUp() override
    {
        AlvosTest::SetUp();
        exec_alvos(QStringLiteral("insert into iprodup (idiprodup, empresa, nprodorigi, nprod, descricao, un, qtde, obs) values (1, 1, 'PA', 'MP1', 'Tábua', 'PC', 2, 'lixada')"));
        exec_alvos(QStringLiteral("insert into iprodup (idiprodup, empresa, nprodorigi, nprod, descricao, un, qtde) values (2, 1, 'PA', 'MP2', 'Verniz', 'L', 0.5)"));
        exec_alvos(QStringLiteral("insert into iprodup (idiprodup, empresa, nprodorigi, nprod, descricao, un, qtde) values (3, 2, 'PA', 'MP2', 'Verniz', 'L', 7)"));
    }
};

TEST_F(ProducaoTest, TheOrderTakesThePanelsQuantityAndThePanelFollowsWhatItDid)
{
    // Quantities are written as the user types them, with a decimal comma, and must be readable by
    // Decimal::le, whose result is dereferenced unchecked. painel is the quantity the panel shows
    // afterwards.
    struct Caso { const char* qtde; bool resposta; ResultadoItem::Situacao situacao; const char* painel; };
    const Caso casos[] = {
        {"2,5", true, ResultadoItem::Incluido, "1"},
        {"30", true, ResultadoItem::Incluido, "1"},   // rounded by the order, then back to 1
        {"30", false, ResultadoItem::Desistiu, "30"}, // declined: the typed quantity stays
        {"0", true, ResultadoItem::Nada, "0"},
    };
    // Runs everything for finished goods and for materials; the flag given to the target must
    // reach the order unchanged.
    for (bool acabados : {true, false}) {
        // One order serves all four cases, so what it records builds up and is checked after the
        // loop.
        Ordem o;
        AlvoProducao alvo(o, acabados);
        for (const Caso& c : casos) {
            ItemPainel p;
            p.qtde = *documentos::Decimal::le(QString::fromUtf8(c.qtde));
            EXPECT_EQ(alvo.adiciona_item(produzido(), p, inclusao(regras(true), nullptr, c.resposta)).situacao, c.situacao) << c.qtde;
            EXPECT_EQ(p.qtde, *documentos::Decimal::le(QString::fromUtf8(c.painel))) << c.qtde;
        }
        // Two of the four cases are accepted: 2,5 as typed and 30 as 36.
        ASSERT_EQ(o.recebidos.size(), size_t(2));
        EXPECT_EQ(o.recebidos[0].second, *documentos::Decimal::le(QStringLiteral("2,5")));
        EXPECT_EQ(o.recebidos[1].second, documentos::Decimal(36));
        // Three calls reach the order: 2,5, 30 accepted and 30 declined. The zero quantity is
        // stopped by the target before that.
        EXPECT_EQ(o.tipos, std::vector<bool>(3, acabados));
        // The target consults the order at each add, so closing the order now affects a target
        // created earlier.
        o.emEdicao = false;
        ItemPainel um;
        EXPECT_EQ(alvo.adiciona_item(produzido(), um, inclusao(regras(true))).situacao, ResultadoItem::Nada);
    }
}

TEST_F(ProducaoTest, CompositionAddsExactLinesAndTheCopyLeavesNotesOut)
{
    ProdutoEscolhido pa = produzido();
    // The copy reads the materials of the product's code within its company and returns them as
    // lines, MP1 before MP2, with the unit among the extras.
    const std::vector<documentos::Linha> copia = copia_composicao(DM->Database, pa);
    ASSERT_EQ(copia.size(), size_t(2));
    EXPECT_EQ(copia[0].codigo, QStringLiteral("MP1"));
    EXPECT_EQ(copia[0].qtde, documentos::Decimal(2));
    EXPECT_EQ(copia[0].extras.value("UN").toString(), QStringLiteral("PC"));
    EXPECT_TRUE(copia[0].obs.isEmpty()) << "notes are not copied";
    EXPECT_EQ(copia[1].qtde, *documentos::Decimal::le(QStringLiteral("0,5")));
    pa.empresa = 2; // the chosen row's company
    ASSERT_EQ(copia_composicao(DM->Database, pa).size(), size_t(1));
    pa.nprod = QStringLiteral("NADA");
    EXPECT_TRUE(copia_composicao(DM->Database, pa).empty());

    // Collects the lines it is given and is open for editing at all times, leaving the quantity as
    // the one thing that can stop an add.
    struct Composicao : ComposicaoProduto
    {
        std::vector<documentos::Linha> linhas;
        bool editando() const override { return true; }
        void acrescenta(const documentos::Linha& l) override { linhas.push_back(l); }
    } c;
    AlvoComposicao alvo(c);
    // The same product is added four times, so a merge would show as fewer lines; 0,1 and 0,2 are
    // there for the exactness check below.
    for (const char* q : {"0,1", "0,2", "0", "-1"}) {
        ItemPainel p;
        p.qtde = *documentos::Decimal::le(QString::fromUtf8(q));
        alvo.adiciona_item(produzido(), p, inclusao(regras(true)));
    }
    ASSERT_EQ(c.linhas.size(), size_t(3)) << "no merge; 0 adds nothing; a negative quantity is a line";
    // Holds because the quantities are decimal: as doubles, 0.1 + 0.2 is not equal to 0.3.
    EXPECT_EQ(c.linhas[0].qtde + c.linhas[1].qtde, *documentos::Decimal::le(QStringLiteral("0,3")));
    EXPECT_EQ(c.linhas[2].qtde, documentos::Decimal(-1));
    EXPECT_EQ(c.linhas[2].extras.value("UN").toString(), QStringLiteral("PC"));
}

// ---- purchase association

TEST_F(AlvosTest, PurchaseLineTakesTheProductAndTheSupplierCode)
{
    // An invalid fator stands for a product without a conversion factor. linha is the expected
    // purchase row in the column order of the query below, and codigoGravado tells whether
    // produtosforne must get a row.
    struct Caso { QVariant fator; QString codforne; QString linha; bool codigoGravado; };
    // Without a factor the entry quantity and price stay 2 and 60, and the cost of 132 gives 132 /
    // 2 = 66 a unit. With 12 it gives 132 / 24 = 5.5.
    const Caso casos[] = {
        // 2 boxes of 12 at 60: 24 units at 5; cost 120 + 10 IPI + 2 freight
        {12.0, "F-10", "F-10|0001|CABO USB|UN|12|24|5|132|5.5", true},
        {QVariant(), "F-10", "F-10|0001|CABO USB|UN|null|2|60|132|66", true},
        {12.0, "", "|0001|CABO USB|UN|12|24|5|132|5.5", false}, // an empty answer associates no code
    };
    int n = 0;
    for (const Caso& c : casos) {
        // Clears the association left by the previous case, since the last check reads the whole
        // table. Purchase rows do pile up, which is why that query filters by id.
        exec_alvos(QStringLiteral("delete from produtosforne"));
        db::Record l(DM->Database, QStringLiteral("ICOMPRA"), QStringLiteral("IDICOMPRA"), QStringLiteral("GEN_ICOMPRA_ID"));
        l.setValue("NCOMPRA", "000010");
        l.setValue("EMPRESA", 1);
        l.setValue("QTDE", 2.0);
        l.setValue("VALORPROD", 60.0);
        l.setValue("VALORTOTAL", 120.0);
        l.setValue("IPI", 10.0);
        l.setValue("FRETE", 2.0);
        // An earlier supplier code, which must be replaced even when the new answer is empty.
        l.setValue("CODFORNE", "ANTIGO");
        l.post();
        ProdutoEscolhido p = cabo(0);
        p.unvenda = QStringLiteral("UN");
        p.fatconversao = c.fator;
        // The time is passed in rather than taken from the clock, which makes the stored date
        // predictable.
        associa_linha_compra(DM->Database, 1, p, c.codforne, {QStringLiteral("F01"), QStringLiteral("Fios S.A.")}, l,
                             QDateTime(QDate(2026, 3, 14), QTime(10, 0)));
        EXPECT_EQ(linhas(QStringLiteral("select codforne, nprod, descricao, unent, fatconversao, qtdeent, valorprodunent, custototal,"
                                        " custoun from icompra where idicompra = %1").arg(l.id().toInt())),
                  QStringList{c.linha}) << ++n;
        // The price kept for the supplier is the 60 of the purchase line, per box, not the
        // converted 5 per unit.
        EXPECT_EQ(linhas(QStringLiteral("select idproduto, codigo, codigoforne, idfornecedor, fornecedor, preco, dataatualiza, idempresa"
                                        " from produtosforne")),
                  c.codigoGravado ? QStringList{QStringLiteral("1|0001|F-10|F01|Fios S.A.|60|2026-03-14|1")} : QStringList())
            << n;
    }
}
