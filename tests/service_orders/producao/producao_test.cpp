/*
 * Tests production orders from the in-memory order to its effect on stock. An order is built by
 * adding finished products, which bring their materials, and other materials; it is then saved,
 * read back, concluded and deleted, with tables and balances checked after these steps. Two
 * fixtures seed the products, compositions and lots whose costs and quantities the expected
 * numbers come from. Some tests run a second terminal on its own thread to check numbering and
 * conclusion under contention. The last ones cover the list's query and the upgrade of an older
 * order table.
 */
#include "service_orders/producao/producao.h"

#include "apps/common/NovoBanco.h"
#include "core/SchemaUpkeep.h"
#include "platform/db/Catalog.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Unidade.h"
#include "tests/support/DbFixture.h"
#include "tests/support/Espera.h"
#include "tests/support/QtText.h"

#include <thread>

using namespace producao;

namespace {

QString T(const char* t) { return QString::fromUtf8(t); }
// A fixed day keeps the generated keys and the movement dates predictable.
const QDate kHoje(2026, 12, 15);

// Seeds the products that the worked numbers rest on: M1 costs 3, M2 costs 10 and O costs 2. The
// finished products cost 0 themselves, so an order's cost comes from its materials.
class ProducaoTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        exec("insert into empresa (idempresa, razao) values (2, 'SEGUNDA')");
        // A is made in batches of 4 from 2 of M1 and 1.5 of M2; B in batches of 0.1
        produto("A", "ACABADO A", 0, "Sim", 4);
        produto("B", "ACABADO B", 0, "Sim", 0.1);
        produto("Z", "SEM LOTE", 0, "Sim", 0);
        produto("M1", "MATERIA UM", 3, "Sim");
        produto("M2", "MATERIA DOIS", 10, "Sim");
        produto("O", "OUTRO", 2, "Sim");
        composicao_de("A", "M1", 2);
        composicao_de("A", "M2", 1.5);
        composicao_de("B", "M1", 1);
        composicao_de("Z", "M1", 1);
        db.transaction().commitRetaining();
    }
    void exec(const char* sql, const QVariantHash& p = {}) { db::execute(db, T(sql), p); }
    QVariant valor(const QString& sql, const QVariantHash& p = {}) { return db::scalar(db, sql, p); }
    int conta(const char* tabela) { return valor(T("select count(*) from ") + T(tabela)).toInt(); }
    // Leaving out batelada stores a null batch, unlike Z, whose batch is an explicit 0. Stock
    // starts at 100 unless given.
    void produto(const char* nprod, const char* descricao, double custo, const char* controla, QVariant batelada = {},
                 const char* lote = "Não", double qtdedisp = 100)
    {
        exec("insert into produtos (idproduto, empresa, nprod, descricao, precocusto, controlaestoque, qtdeproducao, uncompra,"
             " controlalote, qtdedisp, situacao) values (next value for gen_produtos_id, 1, :n, :d, :c, :ce, :b, 'UN', :l, :q, 'Ativo')",
             {{"n", T(nprod)}, {"d", T(descricao)}, {"c", custo}, {"ce", T(controla)}, {"b", batelada}, {"l", T(lote)}, {"q", qtdedisp}});
    }
    // The description is copied from produtos by the select, so the material must be inserted
    // first; an unknown nprod would insert no row and raise no error. Calling it twice for one
    // material gives two composition rows.
    void composicao_de(const char* origem, const char* nprod, double qtde)
    {
        exec("insert into iprodup (idiprodup, empresa, nprodorigi, nprod, descricao, un, qtde)"
             " select next value for gen_iprodup_id, 1, :o, nprod, descricao, 'KG', :q from produtos where nprod = :n",
             {{"o", T(origem)}, {"n", T(nprod)}, {"q", qtde}});
    }
    // Adds a product the way the editor does, with responde as the answer to the rounding
    // question. pergunta is written only when the question is asked, so a caller that clears it
    // first can tell that none came up. Each call moves the key's time on by a millisecond, so two
    // additions of one product do not build their keys from the same moment.
    Adicao adiciona(Ordem& o, const char* nprod, const char* q, bool responde = true, QString* pergunta = nullptr)
    {
        const auto p = produto_producao(db, 1, T(nprod));
        return adiciona_acabado(o, *p, composicao(db, 1, T(nprod)), *Decimal::le(T(q)),
                                chave_item(T(nprod), "00-11", QDateTime(kHoje, QTime(10, 0)).addMSecs(++ms_)),
                                [&](const QString& t) {
                                    if (pergunta)
                                        *pergunta = t;
                                    return responde;
                                });
    }
    // Reads the product again on each call, so a cost changed in between reaches the order.
    void outro(Ordem& o, const char* nprod, const char* q) { adiciona_outro(o, *produto_producao(db, 1, T(nprod)), *Decimal::le(T(q))); }
    // `aqui` runs in a unit of work this terminal holds open while `outro` runs on a second
    // terminal, and commits once that terminal has met its hold; what the other terminal threw, if
    // anything.
    QString com_outro_terminal(const std::function<void()>& aqui, const std::function<void(db::Database&)>& outro)
    {
        // Makes the rows seeded so far visible to the second terminal and ends earlier work,
        // leaving the hold to what aqui does.
        db.transaction().commitRetaining();
        QString falha;
        db::Unidade u(db);
        aqui();
        espera::Conflitos conflitos;
        // An exception leaving the thread function would end the whole test program, so its text
        // is handed back through falha instead.
        std::thread t([&] {
            try {
                auto b = segundoTerminal();
                outro(*b);
                b->transaction().commit();
            } catch (const std::exception& e) {
                falha = QString::fromUtf8(e.what());
            }
        });
        // Committing before the other terminal has run into the hold would let the two simply
        // follow one another, and the test would pass without any contention.
        espera::conflito(conflitos, "the other terminal to meet the hold");
        u.conclui();
        // falha and whatever outro stored belong to the other thread until the join; reading them
        // earlier would be a data race.
        t.join();
        return falha;
    }
    int ms_ = 0;
};

QString agrupado_texto(const Ordem& o)
{
    QStringList r;
    for (const Linha& l : agrupado(o))
        r << l.codigo + u' ' + l.qtde.curto() + u' ' + l.total.curto();
    return r.join(u"; ");
}

// Lists the material rows ungrouped and in their stored order, so the rows brought by one product
// can be told from those of another.
QString materiais_texto(const Ordem& o)
{
    QStringList r;
    for (const Linha& l : o.materiais)
        r << l.codigo + u' ' + l.qtde.curto();
    return r.join(u"; ");
}

} // namespace

// The editor's steps on one order, each followed by the costs, the grouped view and the breakdown.
TEST_F(ProducaoTest, AddingRoundingAndRemovingKeepMaterialsCostsAndBreakdownInStep)
{
    Ordem o = nova_ordem(kHoje, chave_ordem("00-11-22", QDateTime(kHoje, QTime(9, 5, 7))));
    EXPECT_EQ(o.id(), "001122-1512260905077");
    QString pergunta;
    // The steps share one order, so each expectation starts from the state the step before left.
    // Taking 4 of the 12 turns 6 and 4.5 into 4 and 3; asking for 100 when 8 are left removes the
    // row instead of going negative.
    struct Passo
    {
        const char* passo;
        std::function<void()> faz;
        const char* materiais;
        const char* vlcustomat;
        const char* agrupado;
        int decomposicao;
    } passos[] = {
        {"10 of a batch of 4, rounded up when asked",
         [&] {
             // 10 / 4 is 2.5 batches, rounded up to 3, so 12 are made. Materials follow the
             // batches: 3 × 2 = 6 of M1 and 3 × 1.5 = 4.5 of M2, costing 18 + 45 = 63.
             const Adicao a = adiciona(o, "A", "10", true, &pergunta);
             EXPECT_EQ(a.qtde, Decimal(12));
             EXPECT_EQ(pergunta, T("Não foi possível incluir a qtde na produção.\rValor obrigatório ser múltiplo de 4.\r\rDeseja arredondar o valor?"));
         },
         "M1 6; M2 4,5", "63", "M2 4,5 45; M1 6 18", 2},
        {"declining the rounding adds nothing",
         [&] { EXPECT_EQ(adiciona(o, "A", "10", false).situacao, Adicao::Desistiu); }, "M1 6; M2 4,5", "63", "M2 4,5 45; M1 6 18", 2},
        {"8 is a multiple: no question, rows of their own",
         [&] {
             // Cleared so that text left from the first step cannot pass for a new question. Two
             // whole batches add 4 of M1 and 3 of M2, or 42, which takes the cost from 63 to 105.
             pergunta.clear();
             EXPECT_EQ(adiciona(o, "A", "8", true, &pergunta).situacao, Adicao::Incluido);
             EXPECT_TRUE(pergunta.isEmpty());
         },
         "M1 6; M2 4,5; M1 4; M2 3", "105", "M2 7,5 75; M1 10 30", 4},
        {"removing 4 of 12 takes a third of that row's materials",
         [&] { retira_acabado(o, 0, 4, Decimal(4)); }, "M1 4; M2 3; M1 4; M2 3", "84", "M2 6 60; M1 8 24", 4},
        {"removing more than is left removes the row with its materials and breakdown",
         [&] { retira_acabado(o, 0, 100, Decimal(4)); }, "M1 4; M2 3", "42", "M2 3 30; M1 4 12", 2},
        {"0.3 of a batch of 0.1 is a multiple",
         [&] {
             // In binary floating point 0.3 / 0.1 falls just under 3, so a check on doubles would
             // ask to round. Three batches bring 3 of M1, and the cost goes from 42 to 51.
             pergunta.clear();
             EXPECT_EQ(adiciona(o, "B", "0,3", true, &pergunta).qtde, *Decimal::le("0,3"));
             EXPECT_TRUE(pergunta.isEmpty());
         },
         "M1 4; M2 3; M1 3", "51", "M2 3 30; M1 7 21", 3},
        {"a composition without a batch is refused",
         [&] {
             // Z has a material but a batch of 0, so there is nothing to scale its composition by;
             // the order stays as it was.
             const Adicao a = adiciona(o, "Z", "1");
             EXPECT_EQ(a.situacao, Adicao::Recusado);
             EXPECT_TRUE(a.mensagem.contains("quantidade mínima")) << a.mensagem.toStdString();
         },
         "M1 4; M2 3; M1 3", "51", "M2 3 30; M1 7 21", 3},
        {"a quantity of 0 adds nothing", [&] { EXPECT_EQ(adiciona(o, "A", "0").situacao, Adicao::Nada); }, "M1 4; M2 3; M1 3", "51",
         "M2 3 30; M1 7 21", 3},
        {"Retirar Tudo keeps the other materials", [&] {
             // Two of O at 2 cost 4. Clearing the finished products empties materials and
             // breakdown, but this row and its cost must outlive it, as checked after the loop.
             outro(o, "O", "2");
             retira_tudo(o);
         },
         "", "0", "", 0},
    };
    for (const Passo& p : passos) {
        p.faz();
        EXPECT_EQ(materiais_texto(o), T(p.materiais)) << p.passo;
        EXPECT_EQ(o.vlcustomat.curto(), T(p.vlcustomat)) << p.passo;
        EXPECT_EQ(agrupado_texto(o), T(p.agrupado)) << p.passo;
        EXPECT_EQ(int(o.decomposicao.size()), p.decomposicao) << p.passo;
        // Holds after each step, including the refused ones: the total is the sum of materials,
        // other materials and labour.
        EXPECT_EQ(o.vlcustototal, o.vlcustomat + o.vlcustoout + o.vlcustomaoobra) << p.passo;
    }
    EXPECT_TRUE(o.produtos.empty());
    EXPECT_EQ(o.outros.size(), 1u);
    EXPECT_EQ(o.vlcustoout, Decimal(4));
    EXPECT_TRUE(o.limpa_lotes);
    // nothing of an order that was never saved is in the database ("Cancelar")
    for (const char* t : {"producao", "iprodu", "iprodu2", "iprodu3", "iprodulote"})
        EXPECT_EQ(conta(t), 0) << t;
}

TEST_F(ProducaoTest, OtherMaterialsMergeAndTakeTheCurrentCostAndTheChoiceFlagAddsNothingByItself)
{
    Ordem o = nova_ordem(kHoje, "K");
    outro(o, "O", "3");
    EXPECT_EQ(o.vlcustoout, Decimal(6));
    exec("update produtos set precocusto = 2.5 where nprod = 'O'");
    // The second addition joins the existing row and reprices all of it: 3 + 1 = 4 at the new cost
    // of 2.5 gives 10, not 6 + 2.5.
    outro(o, "O", "1");
    ASSERT_EQ(o.outros.size(), 1u);
    EXPECT_EQ(o.outros[0].qtde, Decimal(4));
    EXPECT_EQ(o.outros[0].total, Decimal(10));
    EXPECT_EQ(o.vlcustoout, Decimal(10));
    // An edit sets both quantity and unit cost, 2 × 3 = 6. The removal after it keeps the edited
    // cost, leaving 1 × 3 = 3.
    outro_editado(o, 0, 2, Decimal(3));
    EXPECT_EQ(o.vlcustoout, Decimal(6));
    retira_outro(o, 0, 1);
    EXPECT_EQ(o.vlcustoout, Decimal(3));
    // Taking 5 when 1 is left drops the row and brings the total back to 0.
    retira_outro(o, 0, 5);
    EXPECT_TRUE(o.outros.empty());
    EXPECT_EQ(o.vlcustototal, Decimal(0));

    exec("update produtos set producaoescolha = 'S' where nprod = 'A'");
    // With the choice flag set, the quantity is still rounded, 5 to 8 in batches of 4, but the
    // order is left alone until the user has picked the materials.
    const Adicao a = adiciona(o, "A", "5");
    EXPECT_EQ(a.situacao, Adicao::Escolher);
    EXPECT_EQ(a.qtde, Decimal(8));
    EXPECT_TRUE(o.produtos.empty());
    // the choice dialog adds the product even with nothing ticked
    inclui_acabado(o, *produto_producao(db, 1, "A"), {}, a.qtde, "A-K");
    EXPECT_EQ(o.produtos.size(), 1u);
    EXPECT_TRUE(o.materiais.empty());

    // Unreadable text gives an empty result instead of 0; a decimal comma and a decimal point read
    // as the same quantity.
    EXPECT_FALSE(le_retirada("abc"));
    EXPECT_EQ(*le_retirada("2,5"), *Decimal::le("2.5"));
}

TEST_F(ProducaoTest, SaveNumbersPerCompanyWritesEveryTableAndReadsBackTheSameOrder)
{
    // A higher number in company 2 would show up in the new order's number if the count ran across
    // companies.
    exec("insert into producao (idproducao, empresa, nproducao) values (90, 2, '000050')");
    Ordem o = nova_ordem(kHoje, "KEY1");
    adiciona(o, "A", "8");
    outro(o, "O", "1");
    o.vlcustomaoobra = 5;
    // Labour was assigned straight to the field, so the total has to be worked out again; the
    // calls that add rows already do this themselves.
    soma(o);
    // The time sheet's value of 15 is not part of the order's total: the 49 read back below holds
    // only the labour of 5 set by hand.
    Linha h = os::linha_os(os::Grade::Horas, {{"HORAINI", "08:00"}, {"HORAFIN", "09:30"}, {"HORATOT", "01:30"}, {"VALORHORA", 10.0}, {"VALORTOT", 15.0}});
    o.horas.push_back(h);
    // Saving also fills in the order passed to it: its number, its id and the summed hours are
    // read from o right after.
    grava_producao(db, 1, o);
    EXPECT_EQ(o.nproducao(), "000001") << "another company's numbers do not count";
    EXPECT_EQ(o.cab.value("TOTALHORAS").toString(), "01:30");
    const auto lida = le_ordem(db, 1, o.idproducao);
    ASSERT_TRUE(lida);
    EXPECT_EQ(lida->produtos.size(), 1u);
    EXPECT_EQ(materiais_texto(*lida), "M1 4; M2 3");
    EXPECT_EQ(lida->outros.size(), 1u);
    EXPECT_EQ(lida->decomposicao.size(), 2u);
    EXPECT_EQ(lida->horas.size(), 1u);
    EXPECT_EQ(lida->vlcustototal, Decimal(49)); // 12 + 30 of materials, 2 other, 5 labour
    EXPECT_EQ(lida->situacao(), emAndamento);
    // Materials and other materials share this table: two rows from A and one for O.
    EXPECT_EQ(valor("select count(*) from iprodu2 where nproducao = '000001' and empresa = 1").toInt(), 3);

    // a second save rewrites, never doubles; a number past 999999 keeps every digit
    Ordem d = *lida;
    // Halves the 8 of A without removing any row, so the row counts after the second save must
    // equal those after the first.
    retira_acabado(d, 0, 4, Decimal(4));
    grava_producao(db, 1, d);
    EXPECT_EQ(conta("iprodu"), 1);
    EXPECT_EQ(conta("iprodu2"), 3);
    EXPECT_EQ(conta("oshoras"), 1);
    // Numbers are padded to six digits but not limited to them, so the one after 999999 gets a
    // seventh.
    exec("insert into producao (idproducao, empresa, nproducao) values (91, 1, '999999')");
    Ordem n = nova_ordem(kHoje, "KEY2");
    grava_producao(db, 1, n);
    EXPECT_EQ(n.nproducao(), "1000000");
    // a company's highest stored number that is no number is named, not passed over
    exec("insert into producao (idproducao, empresa, nproducao) values (92, 3, 'ABC')");
    Ordem x = nova_ordem(kHoje, "KEY3");
    try {
        grava_producao(db, 3, x);
        ADD_FAILURE() << "numbered past a text";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.message(), "A ordem de produção de número \"ABC\" não é um número. Corrija a numeração antes de gravar.");
    }
    // A refused save must leave the order marked as new, so that a later attempt still counts as a
    // first save.
    EXPECT_TRUE(x.nova());
}

TEST_F(ProducaoTest, TwoTerminalsSavingNewOrdersGetDifferentNumbers)
{
    db.transaction().commitRetaining();
    Ordem a = nova_ordem(kHoje, "KA");
    QString numero_b;
    // The first terminal saves and keeps its work open while the second asks for a number. The
    // second has to wait and then count on from the committed 000001; an empty falha shows that
    // the wait did not end in an error.
    const QString falha = com_outro_terminal([&] { grava_producao(db, 1, a); },
                                             [&](db::Database& t) {
                                                 Ordem b = nova_ordem(kHoje, "KB");
                                                 grava_producao(t, 1, b);
                                                 numero_b = b.nproducao();
                                             });
    EXPECT_TRUE(falha.isEmpty()) << falha.toStdString();
    EXPECT_EQ(a.nproducao(), "000001");
    EXPECT_EQ(numero_b, "000002");
}

// ---- conclusion and deletion

namespace {

// Adds what conclusion and deletion need: a finished product and a material with lot control, and
// a product without stock control. L starts at 0 and LM at 50, so movements in either direction
// can be read straight from the balances. Lot number L6 exists in two companies, to show that only
// the order's own company is touched.
class ConclusaoTest : public ProducaoTest
{
protected:
    void SetUp() override
    {
        ProducaoTest::SetUp();
        produto("L", "ACABADO COM LOTE", 0, "Sim", {}, "Sim", 0);
        produto("LM", "MATERIAL COM LOTE", 1, "Sim", {}, "Sim", 50);
        produto("NE", "SEM ESTOQUE", 1, "Não", {}, "Não", 7);
        exec("insert into produtoslote (idprodutoslote, empresa, numerolote, qtdedisp) values (1, 1, 'L6', 0)");
        exec("insert into produtoslote (idprodutoslote, empresa, numerolote, qtdedisp) values (2, 1, 'L4', 0)");
        exec("insert into produtoslote (idprodutoslote, empresa, numerolote, qtdedisp) values (3, 2, 'L6', 0)");
        db.transaction().commitRetaining();
    }
    // Builds and saves an order without committing it. It includes the products directly, past the
    // batch check, so L can be ordered although it has no batch, in whatever quantity the case
    // needs.
    QVariant ordem(std::initializer_list<std::pair<const char*, const char*>> acabados,
                   std::initializer_list<std::pair<const char*, const char*>> outros = {})
    {
        Ordem o = nova_ordem(kHoje, "K" + QString::number(++ms_));
        for (auto [n, q] : acabados) {
            auto p = produto_producao(db, 1, T(n));
            inclui_acabado(o, *p, composicao(db, 1, T(n)), *Decimal::le(T(q)), T(n) + QString::number(ms_));
        }
        for (auto [n, q] : outros)
            outro(o, n, q);
        grava_producao(db, 1, o);
        return o.idproducao;
    }
    // Books a quantity of the order on a lot; these tests pass tipo 1 for finished products and 2
    // for materials. The order's number is selected from producao, so the order must be saved
    // first, or no row is inserted.
    void lote(const QVariant& id, const char* nprod, double qtde, const char* nlote, int tipo)
    {
        exec("insert into iprodulote (idiprodulote, nproducao, empresa, nprod, qtde, nlote, tipo)"
             " select next value for gen_iprodulote_id, nproducao, 1, :n, :q, :l, :t from producao where idproducao = :id",
             {{"n", T(nprod)}, {"q", qtde}, {"l", T(nlote)}, {"t", tipo}, {"id", id}});
    }
    double estoque(const char* nprod) { return valor("select qtdedisp from produtos where empresa = 1 and nprod = :n", {{"n", T(nprod)}}).toDouble(); }
    double saldo(int idlote) { return valor("select qtdedisp from produtoslote where idprodutoslote = :i", {{"i", idlote}}).toDouble(); }
    // One entry per movement header: type, history, date, order number and how many lines it has.
    // Counting lines in a subquery keeps headers without lines in the result.
    QString movimentos(const QVariant& id)
    {
        QStringList r;
        db::Query q(db, T("select m.tipo, m.historico, m.data, m.numeropedido, (select count(*) from iprodmov i where i.codigomovimento = m.codigo and i.empresa = m.empresa)"
                          " from prodmov m where m.idproducao = :id order by m.idprodmov"));
        q.bind("id", id).open();
        for (; !q.eof(); q.next())
            r << q.value(0).toString() + u' ' + q.value(1).toString() + u' ' + q.value(2).toDate().toString("dd/MM/yyyy") + u' '
                     + q.value(3).toString() + u' ' + q.value(4).toString();
        return r.join(u"; ");
    }
    QString situacao(const QVariant& id) { return valor("select situacao from producao where idproducao = :id", {{"id", id}}).toString(); }
};

const QString kLoteAcabados = QStringLiteral("Produtos com quantidade incorreta no lote.\rFavor verificar o lote dos PRODUTOS A SEREM PRODUZIDOS.");
const QString kLoteMateriais =
    QStringLiteral("Produtos com quantidade incorreta no lote.\rFavor verificar o lote das MATÉRIAS-PRIMAS e/ou OUTROS MATERIAIS.");

} // namespace

TEST_F(ConclusaoTest, ConclusionCasesMoveStockAndLotsOrRefuseBeforeWriting)
{
    struct Caso
    {
        const char* caso;
        std::function<QVariant()> prepara;
        bool est_lote;
        QString recusa;
        const char* movimentos; // when concluded
    } casos[] = {
        {"an order without items: two headers without lines", [&] { return ordem({}); }, true, {},
         "Entrada Produção 15/12/2026 %1 0; Saída Produção 15/12/2026 %1 0"},
        {"finished lots 6 + 3 of 10 refuse",
         [&] {
             // The lots add up to 9 for the 10 to be made, so the check of finished products
             // fails.
             auto id = ordem({{"L", "10"}});
             lote(id, "L", 6, "L6", 1);
             lote(id, "L", 3, "L4", 1);
             return id;
         },
         true, kLoteAcabados, ""},
        {"a material with lot control and no lot row refuses", [&] { return ordem({}, {{"LM", "2"}}); }, true, kLoteMateriais, ""},
        {"0.1 + 0.2 of 0.3 is equal: compared exactly",
         [&] {
             // As doubles, 0.1 + 0.2 is not equal to 0.3, and a plain comparison would refuse this
             // order.
             auto id = ordem({{"L", "0,3"}});
             lote(id, "L", 0.1, "L6", 1);
             lote(id, "L", 0.2, "L4", 1);
             return id;
         },
         true, {}, "Entrada Produção 15/12/2026 %1 1; Saída Produção 15/12/2026 %1 0"},
        {"lots unchecked without lot control, still booked",
         [&] {
             // With the lot check off, 3 of 10 on the lot and no lot row for LM are both accepted.
             // Stock still moves by the full 10, while lot L6 moves by the 3 booked on it.
             auto id = ordem({{"L", "10"}}, {{"LM", "2"}});
             lote(id, "L", 3, "L6", 1);
             return id;
         },
         false, {}, "Entrada Produção 15/12/2026 %1 1; Saída Produção 15/12/2026 %1 1"},
        {"a typed conclusion date is the movements' date",
         [&] {
             // One batch of A enters as one line, and its two materials, 2 of M1 and 1.5 of M2,
             // leave as two.
             auto id = ordem({{"A", "4"}});
             exec("update producao set dataconclusao = '2026-11-30' where idproducao = :id", {{"id", id}});
             return id;
         },
         true, {}, "Entrada Produção 30/11/2026 %1 1; Saída Produção 30/11/2026 %1 2"},
        {"a cancelled order is refused",
         [&] {
             auto id = ordem({{"A", "4"}});
             exec("update producao set situacao = 'Cancelado' where idproducao = :id", {{"id", id}});
             return id;
         },
         true, T("O procedimento de conclusão só pode ser feito com a produção de status EM ANDAMENTO."), ""},
    };
    for (const Caso& c : casos) {
        const QVariant id = c.prepara();
        db.transaction().commitRetaining();
        // The cases share their products, so stock carries over from one to the next; a refusal is
        // compared with the balance just before it, not with the seeded one.
        const double antes_l = estoque("L"), lote6 = saldo(1);
        // The preparation must give the same refusal as the conclusion itself. It must also leave
        // the order open, since the conclusion on the next lines still has to go through.
        const Conclusao pre = prepara_conclusao(db, 1, id, c.est_lote, kHoje);
        EXPECT_EQ(pre.recusa.value_or(QString()), c.recusa) << c.caso;
        const auto r = conclui_producao(db, 1, id, c.est_lote, kHoje);
        const QString numero = valor("select nproducao from producao where idproducao = :id", {{"id", id}}).toString();
        if (!c.recusa.isEmpty()) {
            EXPECT_EQ(r.value_or(QString()), c.recusa) << c.caso;
            EXPECT_EQ(movimentos(id), "") << c.caso;
            EXPECT_NE(situacao(id), concluido) << c.caso;
            EXPECT_EQ(estoque("L"), antes_l) << c.caso;
            EXPECT_EQ(saldo(1), lote6) << c.caso;
        } else {
            EXPECT_FALSE(r) << c.caso << ' ' << r.value_or(QString()).toStdString();
            EXPECT_EQ(movimentos(id), T(c.movimentos).arg(numero)) << c.caso;
            EXPECT_EQ(situacao(id), concluido) << c.caso;
            EXPECT_TRUE(valor("select dataconclusao from producao where idproducao = :id", {{"id", id}}).toDate().isValid()) << c.caso;
        }
    }
    // stock and lot balances after the three conclusions that went through
    EXPECT_DOUBLE_EQ(estoque("L"), 10.3);
    EXPECT_DOUBLE_EQ(estoque("A"), 104);
    EXPECT_DOUBLE_EQ(estoque("M1"), 98);
    EXPECT_DOUBLE_EQ(estoque("M2"), 98.5);
    EXPECT_DOUBLE_EQ(estoque("LM"), 48);
    EXPECT_DOUBLE_EQ(saldo(1), 3.1) << "0.1 and the unchecked 3";
    EXPECT_DOUBLE_EQ(saldo(2), 0.2);
    EXPECT_DOUBLE_EQ(saldo(3), 0) << "another company's lot of the same number";
}

// A composition may list one material twice (R: 2 and 3 of M1 per unit): each breakdown row keeps
// its own material row, so removing part of the product takes each row's share and the exit is
// the quantity left times the sum of the per-unit quantities.
TEST_F(ConclusaoTest, AMaterialListedTwiceInACompositionLeavesStockByWhatIsLeftToMake)
{
    produto("R", "ACABADO R", 0, "Sim", 1);
    composicao_de("R", "M1", 2);
    composicao_de("R", "M1", 3);
    db.transaction().commitRetaining();
    Ordem o = nova_ordem(kHoje, "KR");
    ASSERT_EQ(adiciona(o, "R", "4").situacao, Adicao::Incluido);
    EXPECT_EQ(materiais_texto(o), "M1 8; M1 12");
    // Two of the four are taken, so both rows of M1 halve, 8 to 4 and 12 to 6; the grouped view
    // joins them into 10 at a cost of 30.
    retira_acabado(o, 0, 2, Decimal(1));
    EXPECT_EQ(materiais_texto(o), "M1 4; M1 6");
    EXPECT_EQ(o.vlcustomat, Decimal(30)) << "10 of M1 at 3";
    EXPECT_EQ(agrupado_texto(o), "M1 10 30");
    retira_acabado(o, 0, 1, Decimal(1));
    EXPECT_EQ(materiais_texto(o), "M1 2; M1 3");
    grava_producao(db, 1, o);
    db.transaction().commitRetaining();

    EXPECT_FALSE(conclui_producao(db, 1, o.idproducao, false, kHoje));
    EXPECT_DOUBLE_EQ(estoque("R"), 101);
    EXPECT_DOUBLE_EQ(estoque("M1"), 95) << "1 left to make × (2 + 3)";
    // The quantity sits in qtdeent for exit movements too, so the sum over the Saída lines is what
    // left stock: 2 + 3 = 5.
    EXPECT_DOUBLE_EQ(valor("select sum(i.qtdeent) from iprodmov i join prodmov m on m.codigo = i.codigomovimento and m.empresa = i.empresa"
                           " where m.idproducao = :id and m.tipo = 'Saída'",
                           {{"id", o.idproducao}})
                         .toDouble(),
                     5);
}

TEST_F(ConclusaoTest, DeletingAConcludedOrderPutsStockAndLotsBackAndKeepsItsTimeSheet)
{
    const QVariant id = ordem({{"L", "10"}, {"NE", "2"}}, {{"LM", "2"}});
    // The lots match the order's 10 of L and 2 of LM exactly, because this conclusion runs with
    // the lot check on.
    lote(id, "L", 10, "L6", 1);
    lote(id, "LM", 2, "L4", 2);
    exec("insert into oshoras (idoshoras, idproducao, empresa, horatot) values (1, :id, 1, '01:00')", {{"id", id}});
    db.transaction().commitRetaining();
    ASSERT_FALSE(conclui_producao(db, 1, id, true, kHoje));
    EXPECT_DOUBLE_EQ(estoque("L"), 10);
    EXPECT_DOUBLE_EQ(estoque("LM"), 48);
    EXPECT_DOUBLE_EQ(estoque("NE"), 7) << "a product without stock control";
    // The product without stock control still gets a movement line; only its balance stays at 7. A
    // single status in the list means a single line.
    EXPECT_EQ(valor("select list(status) from iprodmov where nprod = 'NE'").toString(), "1");
    EXPECT_DOUBLE_EQ(saldo(1), 10);
    // L4 started at 0, so taking 2 leaves it at -2: a lot's balance may go below zero.
    EXPECT_DOUBLE_EQ(saldo(2), -2);
    EXPECT_EQ(conta("produtosloteitens"), 2);
    EXPECT_EQ(*conclui_producao(db, 1, id, true, kHoje), T("O procedimento de conclusão só pode ser feito com a produção de status EM ANDAMENTO."));

    // Deleting reverses the movements before the rows are gone for good: L returns to 0, LM to 50
    // and both lots to 0. A second deletion finds no order and returns false.
    EXPECT_TRUE(exclui_producao(db, 1, id));
    EXPECT_DOUBLE_EQ(estoque("L"), 0);
    EXPECT_DOUBLE_EQ(estoque("LM"), 50);
    EXPECT_DOUBLE_EQ(saldo(1), 0);
    EXPECT_DOUBLE_EQ(saldo(2), 0);
    for (const char* t : {"producao", "iprodu", "iprodu2", "iprodu3", "iprodulote", "prodmov", "iprodmov", "produtosloteitens"})
        EXPECT_EQ(conta(t), 0) << t;
    EXPECT_EQ(conta("oshoras"), 1);
    EXPECT_FALSE(exclui_producao(db, 1, id));
}

TEST_F(ConclusaoTest, AFailingMovementLineLeavesStockLotsAndStatusUntouched)
{
    Ordem o = nova_ordem(kHoje, "K30");
    // a finished product and thirty material lines
    for (int i = 0; i < 30; ++i) {
        Linha l;
        l.codigo = i == 0 ? QStringLiteral("LM") : QStringLiteral("M1");
        l.qtde = 1;
        o.outros.push_back(l);
    }
    Linha f;
    f.codigo = "L";
    f.qtde = 1;
    o.produtos.push_back(f);
    grava_producao(db, 1, o);
    lote(o.idproducao, "L", 1, "L6", 1);
    lote(o.idproducao, "LM", 1, "L4", 2);
    exec("create exception falha_trinta 'trigésima linha recusada'");
    // The exception is committed on its own first, so that the trigger created next can refer to
    // it.
    db.transaction().commitRetaining();
    // Refuses an insert once 29 lines of the same order exist, which lets the first 29 through and
    // fails the thirtieth.
    exec("create trigger iprodmov_trinta for iprodmov before insert as begin"
         " if ((select count(*) from iprodmov where idproducao = new.idproducao) >= 29) then exception falha_trinta; end");
    db.transaction().commitRetaining();
    try {
        conclui_producao(db, 1, o.idproducao, true, kHoje);
        ADD_FAILURE() << "the trigger should refuse";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.message().contains("trigésima")) << e.message().toStdString();
    }
    // This commit would make permanent whatever the failed conclusion had left pending, so the
    // untouched balances below prove that it undid its own writes.
    db.transaction().commitRetaining();
    EXPECT_EQ(situacao(o.idproducao), emAndamento);
    EXPECT_EQ(conta("prodmov"), 0);
    EXPECT_EQ(conta("iprodmov"), 0);
    EXPECT_EQ(conta("produtosloteitens"), 0);
    EXPECT_DOUBLE_EQ(estoque("L"), 0);
    EXPECT_DOUBLE_EQ(estoque("M1"), 100);
    EXPECT_DOUBLE_EQ(saldo(1), 0);
    EXPECT_DOUBLE_EQ(saldo(2), 0);
}

TEST_F(ConclusaoTest, TwoTerminalsConcludingOneOrderWriteOnePairOfMovements)
{
    const QVariant id = ordem({{"A", "4"}});
    db.transaction().commitRetaining();
    std::optional<QString> segundo;
    // The second terminal waits on the first one's hold and then must look at the status as
    // committed. It gets the ordinary refusal as a return value, not a database error, and stock
    // rises by 4 once, to 104.
    const QString falha = com_outro_terminal([&] { ASSERT_FALSE(conclui_producao(db, 1, id, false, kHoje)); },
                                             [&](db::Database& t) { segundo = conclui_producao(t, 1, id, false, kHoje); });
    EXPECT_TRUE(falha.isEmpty()) << falha.toStdString();
    EXPECT_EQ(segundo.value_or(QString()), T("O procedimento de conclusão só pode ser feito com a produção de status EM ANDAMENTO."));
    EXPECT_EQ(conta("prodmov"), 2);
    EXPECT_DOUBLE_EQ(estoque("A"), 104);
}

TEST(ProducaoListaTest, SearchTextsAreBoundAndNumbersMatchTheirEnding)
{
    FiltroProducao f;
    // The surrounding blanks are trimmed, while the quote must reach the query only as a bound
    // value and not become part of the SQL text. A number search puts the wildcard in front alone,
    // so 12 would find 000012 but not 000120.
    f.texto = " 12' ";
    const ConsultaProducao c = consulta_producao(7, f);
    EXPECT_FALSE(c.sql.contains("12'"));
    EXPECT_EQ(c.parametros.value("texto").toString(), "%12'");
    EXPECT_EQ(c.parametros.value("situacao").toString(), emAndamento);
    f.situacao = "Todos";
    f.por_numero = false;
    f.data = FiltroProducao::Conclusao;
    const ConsultaProducao d = consulta_producao(7, f);
    EXPECT_TRUE(d.sql.contains("dataconclusao between"));
    EXPECT_FALSE(d.parametros.contains("situacao"));
    EXPECT_EQ(d.parametros.value("texto").toString(), "%12'%");
}

// An older database's order table is the stub with DATACAD and STATUS: the upkeep adds the
// order's own columns, keeps the rows, and a saved order then reads back.
TEST_F(ProducaoTest, UpkeepCompletesTheOrderTableOfAnOlderDatabase)
{
    registra_scripts_do_banco();
    // an older database has neither the columns nor the status index over them
    db.executeImmediate(T("DROP INDEX PRODUCAO_IDX_SITUACAO_NUMERO"));
    for (const char* c : {"DATA", "SITUACAO", "ANOTA", "VLCUSTOMAT", "VLCUSTOOUT", "VLCUSTOMAOOBRA", "VLCUSTOTOTAL", "DATACONCLUSAO", "ID"})
        db.executeImmediate(T("ALTER TABLE PRODUCAO DROP ") + T(c));
    db.executeImmediate(T("DROP INDEX IPRODU2_IDX_NPRODUCAO"));
    db.transaction().commitRetaining();
    // A row in the old shape, to show that the upkeep keeps existing orders: the next number below
    // has to follow this 000007.
    exec("insert into producao (idproducao, empresa, nproducao, datacad, status) values (900, 1, '000007', '2020-01-02', 'X')");
    db.transaction().commitRetaining();
    EXPECT_GE(garante_estrutura(db), 10);
    db::Catalog cat(db);
    for (const char* c : {"DATA", "SITUACAO", "ANOTA", "VLCUSTOMAT", "VLCUSTOOUT", "VLCUSTOMAOOBRA", "VLCUSTOTOTAL", "DATACONCLUSAO", "ID",
                          "MODALIDADE", "NPEDIDO", "TOTALHORAS", "VLTOTHORAS", "PREVISAO", "DATACAD", "STATUS"})
        EXPECT_TRUE(cat.hasColumn("PRODUCAO", T(c))) << c;
    EXPECT_TRUE(cat.hasIndex("IPRODU2_IDX_NPRODUCAO"));
    EXPECT_TRUE(cat.hasIndex("PRODUCAO_IDX_SITUACAO_NUMERO"));
    // A second run finds nothing left to change, so the upkeep can be repeated on a database that
    // is already complete.
    EXPECT_EQ(garante_estrutura(db), 0);
    Ordem o = nova_ordem(kHoje, "K");
    grava_producao(db, 1, o);
    // Saving and reading back uses the restored columns for real, beyond their mere presence in
    // the catalog.
    EXPECT_EQ(o.nproducao(), "000008");
    EXPECT_EQ(le_ordem(db, 1, o.idproducao)->situacao(), emAndamento);
}
