// A batch's share of a material is a fraction (a third of 2): the productions that move such
// shares keep every product's stock equal to its movements, and its lots, typed to the shown
// decimals, still match it.

#include "service_orders/producao/producao.h"

#include "platform/db/Query.h"
#include "stock/movestoque/movestoque.h"
#include "tests/support/DbFixture.h"
#include "tests/support/QtText.h"
#include "tests/support/RazaoEstoque.h"

using namespace producao;

namespace {

// The source is read as UTF-8, which keeps accented text such as "Não" whole on its way into SQL
// and into message comparisons.
QString Tr(const char* t) { return QString::fromUtf8(t); }
const QDate kHojeRazao(2026, 12, 15);
const QString kLoteMateriaisRazao =
    QStringLiteral("Produtos com quantidade incorreta no lote.\rFavor verificar o lote das MATÉRIAS-PRIMAS e/ou OUTROS MATERIAIS.");

// Builds two parallel product chains, one without and one with lot control, and turns production
// into short helpers. The tests then differ just in which chain they run and which lots they type.
class RazaoProducaoTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // 000001 is made in batches of 3, each taking 2 of 000002; 000003 likewise of the
        // lot-controlled 000004
        produto("000001", "ACABADO", "Não", 3);
        // The empty batelada leaves qtdeproducao null, since a raw material is not itself
        // produced. The 25 goes straight into qtdedisp with no movement behind it, so the tests
        // take an opening snapshot before comparing.
        produto("000002", "MATERIA", "Não", {}, 25);
        produto("000003", "ACABADO DO LOTE", "Não", 3);
        produto("000004", "MATERIA COM LOTE", "Sim", {}, 25);
        composicao_de("000001", "000002");
        composicao_de("000003", "000004");
        // L1 and L2 are the lots that lote() refers to by number; both start with nothing
        // available.
        for (int i = 1; i <= 2; ++i)
            db::execute(db, Tr("insert into produtoslote (idprodutoslote, empresa, numerolote, qtdedisp) values (:i, 1, :n, 0)"),
                        {{"i", i}, {"n", QStringLiteral("L%1").arg(i)}});
        db.transaction().commitRetaining();
    }
    void produto(const char* nprod, const char* descricao, const char* lote, QVariant batelada, double qtdedisp = 0)
    {
        db::execute(db, Tr("insert into produtos (idproduto, empresa, nprod, descricao, precocusto, controlaestoque, qtdeproducao,"
                          " uncompra, controlalote, qtdedisp, situacao) values (next value for gen_produtos_id, 1, :n, :d, 1,"
                          " 'Sim', :b, 'UN', :l, :q, 'Ativo')"),
                    {{"n", Tr(nprod)}, {"d", Tr(descricao)}, {"b", batelada}, {"l", Tr(lote)}, {"q", qtdedisp}});
    }
    // The description is copied from the material's own row, so produto() must have run for it
    // first. Without that row the select yields nothing and no composition is inserted.
    void composicao_de(const char* origem, const char* nprod)
    {
        db::execute(db, Tr("insert into iprodup (idiprodup, empresa, nprodorigi, nprod, descricao, un, qtde)"
                          " select next value for gen_iprodup_id, 1, :o, nprod, descricao, 'UN', 2 from produtos where nprod = :n"),
                    {{"o", Tr(origem)}, {"n", Tr(nprod)}});
    }
    // "Incluir" 3 of the product, "Retirar" 2 of it, "Gravar": the material row holds 2 − 2 × 2/3
    QVariant ordem_retirada(const char* nprod)
    {
        // The counter gives each order and its product line a fresh key, K1 with I1, then K2 with
        // I2, so repeated calls in one test do not collide.
        Ordem o = nova_ordem(kHojeRazao, QStringLiteral("K%1").arg(++n_));
        inclui_acabado(o, *produto_producao(db, 1, Tr(nprod)), composicao(db, 1, Tr(nprod)), 3, QStringLiteral("I%1").arg(n_));
        // Two of the three units leave, so each order ends up producing 1 and consuming about
        // 0,667 of the material.
        retira_acabado(o, 0, 2, Decimal(3));
        grava_producao(db, 1, o);
        return o.idproducao;
    }
    // Types one lot line for material 000004 of a stored order. The order number is looked up from
    // the id, so an unknown id would insert nothing. The quantity is text with a decimal comma, as
    // a user would type it.
    void lote(const QVariant& id, const char* qtde, int nlote)
    {
        db::execute(db, Tr("insert into iprodulote (idiprodulote, nproducao, empresa, nprod, qtde, nlote, tipo)"
                          " select next value for gen_iprodulote_id, nproducao, 1, '000004', :q, :l, 2 from producao"
                          " where idproducao = :id"),
                    {{"q", Decimal::le(Tr(qtde))->toDouble()}, {"l", QStringLiteral("L%1").arg(nlote)}, {"id", id}});
    }
    Decimal estoque(const char* nprod)
    {
        return Decimal::de_double(db::scalar(db, Tr("select qtdedisp from produtos where nprod = :n"), {{"n", Tr(nprod)}}).toDouble());
    }
    int n_ = 0;
};

} // namespace

TEST_F(RazaoProducaoTest, ThreePartialRemovalsKeepStockEqualToItsMovementsAndItsShownStockLeaves)
{
    // Taken before the first production; the opening 25 then counts as given and later differences
    // must be explained by movements.
    const auto abertura = razao::estoques(db);
    for (int i = 0; i < 3; ++i) {
        const QVariant id = ordem_retirada("000001");
        // An empty result means the production was concluded; otherwise it carries the refusal
        // text.
        ASSERT_FALSE(conclui_producao(db, 1, id, false, kHojeRazao));
        EXPECT_EQ(razao::fora_do_razao(db, abertura), QStringList()) << "after production " << i + 1;
    }
    // each line held to ten decimals: 25 − 3 × 0,6666666667
    EXPECT_EQ(estoque("000002"), *Decimal::le(Tr("22,9999999999")));
    // Three orders with 1 unit left in each.
    EXPECT_EQ(estoque("000001"), Decimal(3));
    // shown as 23,000, so 23 may leave and 23,001 may not
    EXPECT_EQ(movestoque::recusa_saida(db, 1, Tr("000002"), 23, false), QString());
    // The refusal quotes the stock at its full ten decimals, not the 23,000 that the comparison
    // goes by.
    EXPECT_EQ(movestoque::recusa_saida(db, 1, Tr("000002"), *Decimal::le(Tr("23,001")), false),
              Tr("MATERIA\nQuantidade a retirar é maior que a quantidade em estoque.\n"
                "Quantidade desse produto em estoque = 22,9999999999"));
}

TEST_F(RazaoProducaoTest, AMaterialsShareSplitOverLotsConcludesWhenItsLotsMatchAtTheShownDecimals)
{
    // An empty recusa stands for a conclusion that must succeed.
    struct Caso
    {
        const char* caso;
        std::vector<std::pair<const char*, int>> lotes;
        QString recusa;
    } casos[] = {
        {"0,333 + 0,334 over two lots", {{"0,333", 1}, {"0,334", 2}}, {}},
        {"one lot of 0,667", {{"0,667", 1}}, {}},
        {"0,333 + 0,333 is short", {{"0,333", 1}, {"0,333", 2}}, kLoteMateriaisRazao},
        {"0,668 is over", {{"0,668", 2}}, kLoteMateriaisRazao},
    };
    const auto abertura = razao::estoques(db);
    for (const Caso& c : casos) {
        // Each case gets its own order, while the stock runs on from case to case; refused ones
        // must therefore leave it untouched for the closing figure to hold.
        const QVariant id = ordem_retirada("000003");
        for (const auto& [qtde, nlote] : c.lotes)
            lote(id, qtde, nlote);
        db.transaction().commitRetaining();
        EXPECT_EQ(conclui_producao(db, 1, id, true, kHojeRazao).value_or(QString()), c.recusa) << c.caso;
        // Checked after refusals as well: a conclusion stopped by its lots may not leave half of
        // its movements behind.
        EXPECT_EQ(razao::fora_do_razao(db, abertura), QStringList()) << c.caso;
    }
    // two conclusions of 0,6666666667 each
    EXPECT_EQ(estoque("000004"), *Decimal::le(Tr("23,6666666666")));
}
