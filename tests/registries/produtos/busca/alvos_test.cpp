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

ProdutoEscolhido cabo(double estoque)
{
    ProdutoEscolhido p;
    p.idproduto = 1;
    p.nprod = QStringLiteral("0001");
    p.descricao = QStringLiteral("CABO USB");
    p.qtdedisp = estoque;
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
    Inclusao inclusao(const RegrasItem& r, QStringList* perguntas = nullptr, bool resposta = true)
    {
        Inclusao inc;
        inc.db = &DM->Database;
        inc.empresa = 1;
        inc.regras = r;
        inc.vhash = QStringLiteral("H-77");
        inc.confirma = [perguntas, resposta](const QString& t) {
            if (perguntas)
                *perguntas << t;
            return resposta;
        };
        return inc;
    }
};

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
        c.porValor ? painel_desconto_digitado(p) : painel_digitado(p);
        EXPECT_DOUBLE_EQ(p.descp.toDouble(), c.descpEsperado) << c.qtde << " " << c.descv << " " << c.descp;
        EXPECT_DOUBLE_EQ(p.descv.toDouble(), c.descvEsperado) << c.qtde << " " << c.descv << " " << c.descp;
        EXPECT_DOUBLE_EQ(p.total.toDouble(), c.total) << c.qtde << " " << c.descv << " " << c.descp;
        EXPECT_FALSE(std::isnan(p.descp.toDouble()));
    }
}

TEST(PainelIncluir, PriceColumnAndPanelPriceByTheDocumentsTable)
{
    const RegrasItem r = regras(true);
    const ProdutoEscolhido p = cabo(5);
    struct Caso { std::optional<TipoAlvo> alvo; QString tabela; QString campo, titulo; std::optional<double> preco; };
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
    auto painel = [](TipoAlvo t, const RegrasItem& x) {
        Documento d;
        d.tipo_ = t;
        return d.painel(x);
    };
    for (const Caso& c : casos) {
        const std::optional<PainelAlvo> a = c.alvo ? std::optional(painel(*c.alvo, r)) : std::nullopt;
        const ColunaValor v = coluna_valor(a ? &*a : nullptr, c.tabela, r);
        EXPECT_EQ(v.campo, c.campo) << c.tabela.toStdString();
        EXPECT_EQ(v.titulo, c.titulo) << c.tabela.toStdString();
        if (a) {
            EXPECT_EQ(preco_painel(*a, c.tabela, r, p), c.preco) << c.tabela.toStdString();
        }
    }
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
        if (c.naLinha > 0)
            d.itens.push_back({{"NPROD", "0001"}, {"QTDE", c.naLinha}, {"VALORPROD", 10.0}, {"VALORTOTAL", 10 * c.naLinha}});
        const size_t antes = d.itens.size();
        ItemPainel p;
        p.qtde = documentos::Decimal::de_double(c.qtde);
        p.valor = 10;
        painel_digitado(p);
        QStringList perguntas;
        const ResultadoItem r = d.adiciona_item(cabo(c.estoque), p, inclusao(regras(c.negativo), &perguntas));
        const std::string nome = std::to_string(int(c.tipo)) + " qtde " + std::to_string(c.qtde);
        EXPECT_EQ(r.situacao, c.situacao) << nome;
        EXPECT_EQ(r.mensagem, c.mensagem) << nome;
        EXPECT_TRUE(perguntas.isEmpty()) << nome;
        if (c.situacao == ResultadoItem::Recusado) {
            EXPECT_EQ(d.itens.size(), antes) << nome;
            EXPECT_EQ(d.recalculos, 0) << nome;
            EXPECT_DOUBLE_EQ(p.qtde.toDouble(), c.qtde) << nome; // the panel keeps what was typed
        } else {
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
    EXPECT_DOUBLE_EQ(saldo_sem_reserva(DM->Database, 1, QStringLiteral("0001")).toDouble(), 4);

    struct Caso { bool negativo, reserva; double qtde; bool resposta; bool pergunta; ResultadoItem::Situacao situacao; };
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
        const ResultadoItem r = d.adiciona_item(cabo(10), p, inclusao(regras(c.negativo, c.reserva), &perguntas, c.resposta));
        EXPECT_EQ(r.situacao, c.situacao) << c.qtde << " " << c.resposta;
        EXPECT_EQ(d.itens.size(), c.situacao == ResultadoItem::Incluido ? size_t(1) : size_t(0));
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
        EXPECT_EQ(l.value("NPROD").toString(), QStringLiteral("0001"));
        for (auto it = c.extras.begin(); it != c.extras.end(); ++it) {
            ASSERT_TRUE(l.contains(it.key())) << it.key().toStdString();
            EXPECT_EQ(l.value(it.key()).toString(), it.value().toString()) << it.key().toStdString();
        }
        for (const QString& a : c.ausentes)
            EXPECT_FALSE(l.contains(a)) << a.toStdString();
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
    const Caso casos[] = {
        {TipoAlvo::PedidoVenda, 22.5, 7.5, 25, 25.5},
        {TipoAlvo::PreVenda, 22.5, 7.5, 25, 25.5},
        {TipoAlvo::Orcamento, 30, 0, 0, 33},
        {TipoAlvo::Consignacao, 30, 0, 0, 33},
    };
    for (const Caso& c : casos) {
        Documento d;
        d.tipo_ = c.tipo;
        d.itens.push_back({{"NPROD", "0002"}, {"QTDE", 1.0}, {"VALORPROD", 3.0}, {"VALORTOTAL", 3.0}});
        d.itens.push_back({{"NPROD", "0001"}, {"QTDE", 2.0}, {"VALORPROD", 10.0}, {"DESCV", 5.0}, {"DESCP", 25.0}, {"VALORTOTAL", 15.0}});
        d.totalProdutos = 18;
        ItemPainel p;
        p.qtde = 1;
        p.valor = 99; // the panel's price and discount are not used
        p.descp = 50;
        painel_digitado(p);
        const int tipo = int(c.tipo);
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

struct Ordem : OrdemProducao
{
    std::vector<QVariantMap> acabados;
    std::vector<std::pair<int, QVariant>> materiais;
    double custo[3] = {0, 0, 0};
    int somas = 0, agrupados = 0;
    std::vector<EscolhaMateriais> escolhas;

    bool editando() const override { return true; }
    QString id() const override { return QStringLiteral("ORD-1"); }
    void acrescenta_acabado(const QVariantMap& l) override { acabados.push_back(l); }
    QVariant outro_material(const QString& nprod) const override
    {
        for (const auto& [tipo, id] : materiais)
            if (tipo == 2 && db::scalar(DM->Database, QStringLiteral("select nprod from iprodu2 where idiprodu2 = :id"),
                                        {{QStringLiteral("id"), id}})
                                     .toString()
                                 == nprod)
                return id;
        return {};
    }
    void material_gravado(int tipo, const QVariant& id) override { materiais.emplace_back(tipo, id); }
    void soma_custo(int tipo, const documentos::Decimal& v) override { custo[tipo] += v.toDouble(); }
    void soma() override { ++somas; }
    void carrega_iprod2_agrupado() override { ++agrupados; }
    void escolhe_materiais(const EscolhaMateriais& e) override { escolhas.push_back(e); }
};

ProdutoEscolhido produzido(const QString& escolha = QString())
{
    ProdutoEscolhido p;
    p.nprod = QStringLiteral("PA");
    p.descricao = QStringLiteral("Mesa");
    p.uncompra = QStringLiteral("UN");
    p.qtdeproducao = 12.0;
    p.producaoescolha = escolha;
    p.empresa = 1;
    return p;
}

} // namespace

class ProducaoTest : public AlvosTest
{
protected:
    void SetUp() override
    {
        AlvosTest::SetUp();
        exec_alvos(QStringLiteral("insert into produtos (idproduto, empresa, nprod, descricao, precocusto, situacao) values (1, 1, 'MP1', 'Tábua', 1.5, 'Ativo')"));
        exec_alvos(QStringLiteral("insert into produtos (idproduto, empresa, nprod, descricao, precocusto, situacao) values (2, 1, 'MP2', 'Verniz', 10, 'Ativo')"));
        exec_alvos(QStringLiteral("insert into produtos (idproduto, empresa, nprod, descricao, precocusto, situacao) values (3, 2, 'MP2', 'Verniz', 99, 'Ativo')"));
        exec_alvos(QStringLiteral("insert into iprodup (idiprodup, empresa, nprodorigi, nprod, descricao, un, qtde, obs) values (1, 1, 'PA', 'MP1', 'Tábua', 'PC', 2, 'lixada')"));
        exec_alvos(QStringLiteral("insert into iprodup (idiprodup, empresa, nprodorigi, nprod, descricao, un, qtde) values (2, 1, 'PA', 'MP2', 'Verniz', 'L', 0.5)"));
        exec_alvos(QStringLiteral("insert into iprodup (idiprodup, empresa, nprodorigi, nprod, descricao, un, qtde) values (3, 2, 'PA', 'MP2', 'Verniz', 'L', 7)"));
    }
};

TEST_F(ProducaoTest, FinishedProductExpandsItsBillByTheBatch)
{
    struct Caso { double qtde; bool resposta; bool pergunta; double feita; };
    const Caso casos[] = {
        {30, true, true, 36},  // rounded up to the next multiple of 12
        {30, false, true, 0},  // declined: nothing added
        {24, false, false, 24},
    };
    for (const Caso& c : casos) {
        exec_alvos(QStringLiteral("delete from iprodu2"));
        exec_alvos(QStringLiteral("delete from iprodu3"));
        Ordem o;
        AlvoProducao alvo(o, true);
        alvo.mac = QStringLiteral("00-1A-2B-3C-4D-5E");
        alvo.agora = [] { return QDateTime(QDate(2026, 3, 14), QTime(15, 30, 45, 123)); };
        ItemPainel p;
        p.qtde = documentos::Decimal::de_double(c.qtde);
        QStringList perguntas;
        const ResultadoItem r = alvo.adiciona_item(produzido(), p, inclusao(regras(true), &perguntas, c.resposta));
        ASSERT_EQ(perguntas.size(), c.pergunta ? 1 : 0) << c.qtde;
        if (c.pergunta) {
            EXPECT_EQ(perguntas[0], QStringLiteral("Não foi possível incluir a qtde na produção.\rValor obrigatório ser múltiplo de 12.\r\r"
                                                   "Deseja arredondar o valor?"));
        }
        if (c.feita == 0) {
            EXPECT_EQ(r.situacao, ResultadoItem::Desistiu);
            EXPECT_TRUE(o.acabados.empty());
            EXPECT_TRUE(linhas(QStringLiteral("select nprod from iprodu2")).isEmpty());
            continue;
        }
        EXPECT_EQ(r.situacao, ResultadoItem::Incluido);
        const QString chave = QStringLiteral("PA-001A2B3C4D5E-140326153045123");
        ASSERT_EQ(o.acabados.size(), size_t(1));
        EXPECT_EQ(o.acabados[0].value("ID").toString(), chave);
        EXPECT_DOUBLE_EQ(o.acabados[0].value("QTDE").toDouble(), c.feita);
        EXPECT_EQ(o.acabados[0].value("UN").toString(), QStringLiteral("UN"));
        EXPECT_EQ(o.acabados[0].value("NPRODUCAO").toString(), QString());
        const double vezes = c.feita / 12;
        // the components of this company at their cost, quantities scaled; the breakdown per batch
        EXPECT_EQ(linhas(QStringLiteral("select tipo, nprod, descricao, obs, un, qtde, vlcusto, vltotal, empresa, id, id_iprod, nproducao"
                                        " from iprodu2 order by idiprodu2")),
                  QStringList({QStringLiteral("1|MP1|Tábua|lixada|PC|%1|1.5|%2|1|ORD-1|%3|").arg(2 * vezes).arg(3 * vezes).arg(chave),
                               QStringLiteral("1|MP2|Verniz|null|L|%1|10|%2|1|ORD-1|%3|").arg(0.5 * vezes).arg(5 * vezes).arg(chave)}));
        EXPECT_EQ(linhas(QStringLiteral("select nprod, qtde, nprodorigi, empresa, id, id_iprod from iprodu3 order by idiprodu3")),
                  QStringList({QStringLiteral("MP1|2|PA|1|ORD-1|%1").arg(chave), QStringLiteral("MP2|0.5|PA|1|ORD-1|%1").arg(chave)}));
        EXPECT_DOUBLE_EQ(o.custo[1], 8 * vezes);
        EXPECT_EQ(o.materiais.size(), size_t(2));
        EXPECT_EQ(o.somas, 1);
        EXPECT_EQ(o.agrupados, 1);
        EXPECT_DOUBLE_EQ(p.qtde.toDouble(), 1);
    }

    // posted in the shared transaction, not committed: another terminal does not see them yet
    auto outro = segundoTerminal();
    EXPECT_EQ(db::scalar(*outro, QStringLiteral("select count(*) from iprodu2")).toInt(), 0);
}

TEST_F(ProducaoTest, ChoiceOfMaterialsAndProductsWithoutABill)
{
    Ordem o;
    AlvoProducao alvo(o, true);
    ItemPainel p;
    p.qtde = 24;
    EXPECT_EQ(alvo.adiciona_item(produzido(QStringLiteral("S")), p, inclusao(regras(true))).situacao, ResultadoItem::Incluido);
    ASSERT_EQ(o.escolhas.size(), size_t(1));
    EXPECT_EQ(o.escolhas[0].qtdeadd5, documentos::Decimal(24));
    EXPECT_EQ(o.escolhas[0].qtdemin5, documentos::Decimal(12));
    EXPECT_EQ(o.escolhas[0].prod_cod, QStringLiteral("PA"));
    EXPECT_EQ(o.escolhas[0].prod_un, QStringLiteral("UN"));
    EXPECT_TRUE(o.acabados.empty()); // the dialog adds the lines
    EXPECT_TRUE(linhas(QStringLiteral("select nprod from iprodu2")).isEmpty());

    // no bill of materials: the finished product alone, any quantity, no batch question
    ProdutoEscolhido semLista = produzido();
    semLista.nprod = QStringLiteral("PB");
    p.qtde = 5;
    QStringList perguntas;
    EXPECT_EQ(alvo.adiciona_item(semLista, p, inclusao(regras(true), &perguntas)).situacao, ResultadoItem::Incluido);
    EXPECT_TRUE(perguntas.isEmpty());
    ASSERT_EQ(o.acabados.size(), size_t(1));
    EXPECT_EQ(o.somas, 0);

    // a bill without a batch: quantities per unit made, no question
    ProdutoEscolhido semLote = produzido();
    semLote.qtdeproducao = QVariant();
    p.qtde = 5;
    EXPECT_EQ(alvo.adiciona_item(semLote, p, inclusao(regras(true), &perguntas)).situacao, ResultadoItem::Incluido);
    EXPECT_TRUE(perguntas.isEmpty());
    EXPECT_EQ(linhas(QStringLiteral("select nprod, qtde from iprodu2 order by idiprodu2")),
              QStringList({QStringLiteral("MP1|10"), QStringLiteral("MP2|2.5")}));
}

TEST_F(ProducaoTest, OtherMaterialMergesIntoItsLine)
{
    Ordem o;
    AlvoProducao alvo(o, false);
    ProdutoEscolhido mp;
    mp.nprod = QStringLiteral("MP1");
    mp.descricao = QStringLiteral("Tábua");
    mp.uncompra = QStringLiteral("PC");
    mp.precocusto = 1.5;
    ItemPainel p;
    p.qtde = 2;
    EXPECT_EQ(alvo.adiciona_item(mp, p, inclusao(regras(true))).situacao, ResultadoItem::Incluido);
    EXPECT_DOUBLE_EQ(p.qtde.toDouble(), 1);
    mp.precocusto = 2; // the line takes the latest cost
    p.qtde = 3;
    EXPECT_EQ(alvo.adiciona_item(mp, p, inclusao(regras(true))).situacao, ResultadoItem::Somado);
    EXPECT_EQ(linhas(QStringLiteral("select tipo, nprod, descricao, qtde, un, vlcusto, vltotal, nproducao from iprodu2")),
              QStringList({QStringLiteral("2|MP1|Tábua|5|PC|2|10|")}));
    EXPECT_DOUBLE_EQ(o.custo[2], 10);
    EXPECT_EQ(o.somas, 2);
}

TEST_F(ProducaoTest, CompositionCopyAndAdd)
{
    ProdutoEscolhido pa = produzido();
    const std::vector<QVariantMap> copia = copia_composicao(DM->Database, pa, QStringLiteral("NOVO"), 1);
    ASSERT_EQ(copia.size(), size_t(2));
    EXPECT_EQ(copia[0].value("NPROD").toString(), QStringLiteral("MP1"));
    EXPECT_DOUBLE_EQ(copia[0].value("QTDE").toDouble(), 2);
    EXPECT_EQ(copia[0].value("UN").toString(), QStringLiteral("PC"));
    EXPECT_EQ(copia[1].value("NPRODORIGI").toString(), QStringLiteral("NOVO"));
    EXPECT_EQ(copia[1].value("EMPRESA").toInt(), 1);
    pa.empresa = 2; // the chosen row's company
    ASSERT_EQ(copia_composicao(DM->Database, pa, QStringLiteral("NOVO"), 1).size(), size_t(1));

    struct Composicao : ComposicaoProduto
    {
        std::vector<QVariantMap> linhas;
        bool editando() const override { return true; }
        QString nprod() const override { return QStringLiteral("NOVO"); }
        int empresa() const override { return 1; }
        void acrescenta(const QVariantMap& l) override { linhas.push_back(l); }
    } c;
    AlvoComposicao alvo(c);
    ProdutoEscolhido mp;
    mp.nprod = QStringLiteral("MP1");
    mp.unvenda = QStringLiteral("PC");
    ItemPainel p;
    p.qtde = documentos::Decimal::de_double(0.25);
    alvo.adiciona_item(mp, p, inclusao(regras(true)));
    p.qtde = documentos::Decimal::de_double(0.5);
    alvo.adiciona_item(mp, p, inclusao(regras(true))); // no merge
    ASSERT_EQ(c.linhas.size(), size_t(2));
    EXPECT_EQ(c.linhas[1].value("UN").toString(), QStringLiteral("PC"));
    EXPECT_EQ(c.linhas[1].value("NPRODORIGI").toString(), QStringLiteral("NOVO"));
    EXPECT_DOUBLE_EQ(c.linhas[1].value("QTDE").toDouble(), 0.5);
}

// ---- purchase association

TEST_F(AlvosTest, PurchaseLineTakesTheProductAndTheSupplierCode)
{
    struct Caso { QVariant fator; QString codforne; QString linha; bool codigoGravado; };
    const Caso casos[] = {
        // 2 boxes of 12 at 60: 24 units at 5; cost 120 + 10 IPI + 2 freight
        {12.0, "F-10", "F-10|0001|CABO USB|UN|12|24|5|132|5.5", true},
        {QVariant(), "F-10", "F-10|0001|CABO USB|UN|null|2|60|132|66", true},
        {12.0, "", "|0001|CABO USB|UN|12|24|5|132|5.5", false}, // an empty answer associates no code
    };
    int n = 0;
    for (const Caso& c : casos) {
        exec_alvos(QStringLiteral("delete from produtosforne"));
        db::Record l(DM->Database, QStringLiteral("ICOMPRA"), QStringLiteral("IDICOMPRA"), QStringLiteral("GEN_ICOMPRA_ID"));
        l.setValue("NCOMPRA", "000010");
        l.setValue("EMPRESA", 1);
        l.setValue("QTDE", 2.0);
        l.setValue("VALORPROD", 60.0);
        l.setValue("VALORTOTAL", 120.0);
        l.setValue("IPI", 10.0);
        l.setValue("FRETE", 2.0);
        l.setValue("CODFORNE", "ANTIGO");
        l.post();
        ProdutoEscolhido p = cabo(0);
        p.unvenda = QStringLiteral("UN");
        p.fatconversao = c.fator;
        associa_linha_compra(DM->Database, 1, p, c.codforne, {QStringLiteral("F01"), QStringLiteral("Fios S.A.")}, l,
                             QDateTime(QDate(2026, 3, 14), QTime(10, 0)));
        EXPECT_EQ(linhas(QStringLiteral("select codforne, nprod, descricao, unent, fatconversao, qtdeent, valorprodunent, custototal,"
                                        " custoun from icompra where idicompra = %1").arg(l.id().toInt())),
                  QStringList{c.linha}) << ++n;
        EXPECT_EQ(linhas(QStringLiteral("select idproduto, codigo, codigoforne, idfornecedor, fornecedor, preco, dataatualiza, idempresa"
                                        " from produtosforne")),
                  c.codigoGravado ? QStringList{QStringLiteral("1|0001|F-10|F01|Fios S.A.|60|2026-03-14|1")} : QStringList())
            << n;
    }
}
