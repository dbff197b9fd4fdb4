/*
 * Runs the order list's search, information panel and export selection against a small set of
 * orders and compares what comes back. The search tests fill in a Pesquisa, have consulta turn it
 * into a statement with its parameters, run that on the fixture's database and compare the order
 * numbers as one line of text, so the sequence of rows counts too. The fixture inserts its orders
 * afresh before each of its tests, which lets a test change or delete them freely. The selection
 * test needs no database and works on hand-made rows.
 */
#include "service_orders/lista/lista_os.h"

#include "platform/db/Query.h"
#include "tests/support/DbFixture.h"
#include "tests/support/QtText.h"

using namespace oslista;

namespace {

class ListaOSTest : public DbTest
{
protected:
    void SetUp() override
    {
        // The base fixture goes first, as the inserts below run on its db.
        DbTest::SetUp();
        // The rows are picked so that a wrong match shows: three numbers share the start 00012,
        // ACME and ACMEX differ by one character, and a quote and a percent sign stand inside
        // names. Order 4 has a single blank as its status, which the search treats differently
        // from the named ones.
        struct O
        {
            int id;
            const char *nordem, *cliente, *situacao, *marca, *nserie, *campo2, *prioridade;
            QDate cadastro;
        } ordens[] = {
            {1, "000123", "Maria Silva", "Aberta", "ACME", "SN-1", "AZUL", "Alta", QDate(2025, 3, 1)},
            {2, "001234", "JOAO D'AVILA", "Aberta", "ACMEX", "SN-2", "", "Normal", QDate(2025, 3, 5)},
            {3, "000124", "100% CERTO LTDA", "Concluída", "O'NEIL", "SN-3", "VERDE", "Normal", QDate(2025, 3, 10)},
            {4, "000125", "SILVANA", " ", "ACME", "SN-4", "", "Normal", QDate(2025, 3, 5)},
        };
        for (const O& o : ordens)
            db::execute(db, QStringLiteral("insert into ordemservico (idordem, empresa, nordem, nomecliente, situacao, marca, nserie, campo2,"
                                           " prioridade, datacadastro, vltotal) values (:id, 1, :n, :c, :s, :m, :ns, :c2, :p, :d, 10)"),
                        {{QStringLiteral("id"), o.id}, {QStringLiteral("n"), QString::fromUtf8(o.nordem)},
                         {QStringLiteral("c"), QString::fromUtf8(o.cliente)}, {QStringLiteral("s"), QString::fromUtf8(o.situacao)},
                         {QStringLiteral("m"), QString::fromUtf8(o.marca)}, {QStringLiteral("ns"), QString::fromUtf8(o.nserie)},
                         {QStringLiteral("c2"), QString::fromUtf8(o.campo2)}, {QStringLiteral("p"), QString::fromUtf8(o.prioridade)},
                         {QStringLiteral("d"), o.cadastro}});
        // Order 5 repeats number 000123 under company 2. A search that forgot the company would
        // list 000123 twice, and the panel would count one more Aberta.
        db::execute(db, QStringLiteral("insert into ordemservico (idordem, empresa, nordem, situacao) values (5, 2, '000123', 'Aberta')"));
    }
    // Runs the search for company 1 and joins the order numbers found with blanks, in the order
    // the database returns them. No rows give an empty text.
    QString numeros(const Pesquisa& p, const NomesOS& n = {}, const QString& ordem = QStringLiteral("NORDEM"), bool desc = false)
    {
        const Comando c = consulta(p, n, 1, ordem, desc);
        db::Query q(db, c.sql);
        // The typed values travel as bound parameters, apart from the SQL text, which is why the
        // quotes in the cases below can be matched as plain characters.
        for (auto it = c.parametros.cbegin(); it != c.parametros.cend(); ++it)
            q.bind(it.key(), it.value());
        QStringList r;
        // The number is read by position: the third column of the statement has to stay NORDEM, or
        // every comparison made through this helper breaks.
        for (q.open(); !q.eof(); q.next())
            r << q.value(2).toString();
        return r.join(u' ');
    }
    // With both named statuses ticked, and the one-blank status coming along, the four orders of
    // company 1 pass. Whatever is missing from a result was then removed by the filter under test.
    static Pesquisa todas()
    {
        Pesquisa p;
        p.situacoes = {QStringLiteral("Aberta"), QStringLiteral("Concluída")};
        return p;
    }
};

} // namespace

TEST_F(ListaOSTest, FilterKindsBoundWithTheirWildcards)
{
    NomesOS n;
    // The additional columns are offered under the captions from the settings: index 1 stands for
    // campo2, so the kind "Cor" with VERDE finds order 3. The serial number is likewise searched
    // under its own caption, "por Chassi".
    n.campo[1] = QStringLiteral("Cor");
    n.nomSerie = QStringLiteral("por Chassi");
    struct Caso
    {
        const char* tipo;
        const char* valor;
        const char* esperado;
    } casos[] = {
        {"por Nº da OS", "123", ""},                            // the whole number only
        {"por Nº da OS", "000123", "000123"},
        {"por Nº da OS", "00012%", "000123 000124 000125"},            // the user's wildcard acts
        {"por Nº da OS", "00012_", "000123 000124 000125"},
        {"por Nº da OS", " 000124 ", "000124"},                 // trimmed
        {"por Cliente", " silva ", "000123 000125"},                   // contained, upper-cased
        {"por Cliente", "d'avila", "001234"},                   // a quote is a character
        {"por Cliente", "100%", "000124"},
        {"por Marca", "ACME", "000123 000125"},
        {"por Marca", "ACME_", "001234"},
        {"por Marca", "O'NEIL", "000124"},
        {"por Marca", "' or 1=1 --", ""},
        {"Cor", "VERDE", "000124"},                             // a settings kind
        {"por Chassi", "SN-2", "001234"},
        {"por Garantia Serviços", "", "000123 000124 000125 001234"},  // an empty value adds nothing
        {"", "ACME", "000123 000124 000125 001234"},                   // no kind adds nothing
        {"por Qualquer", "ACME", "000123 000124 000125 001234"},       // a kind that matches nothing
    };
    for (const Caso& k : casos) {
        Pesquisa p = todas();
        // The second filter row is used while the first stays empty, so an unused row ahead of it
        // must not stop it from working.
        p.filtros[1] = {QString::fromUtf8(k.tipo), QString::fromUtf8(k.valor)};
        EXPECT_EQ(numeros(p, n), QString::fromUtf8(k.esperado)) << k.tipo << " " << k.valor;
    }
    // three rows add up
    // statuses ticked: the one-blank status is listed as well (the closing element)
    Pesquisa p = todas();
    // The rows narrow each other: the brand keeps 000123, 001234 and 000125, the client keeps
    // 001234 and 000124, and the number keeps the same two as the client. The one order in all
    // three sets is 001234.
    p.filtros = {Filtro{QStringLiteral("por Marca"), QStringLiteral("ACME%")}, Filtro{QStringLiteral("por Cliente"), QStringLiteral("o")},
                 Filtro{QStringLiteral("por Nº da OS"), QStringLiteral("%4")}};
    EXPECT_EQ(numeros(p, n), QStringLiteral("001234"));
}

TEST_F(ListaOSTest, StatusesPeriodPriorityAndOrder)
{
    Pesquisa p;
    // nothing ticked: only the one-blank status
    EXPECT_EQ(numeros(p), QStringLiteral("000125"));
    p.situacoes = {QStringLiteral("Aberta")};
    EXPECT_EQ(numeros(p), QStringLiteral("000123 000125 001234"));
    // The third status carries quotes and SQL words; it has to count as one more status that no
    // order has, and add no rows.
    p.situacoes = {QStringLiteral("Aberta"), QStringLiteral("Concluída"), QStringLiteral("x' or '1'='1")};
    p.porData = PorData::Cadastro;
    // Both ends of the period belong to it: 000125 and 001234 were registered on its first day and
    // 000124 on its last, while 000123, from 1 March, drops out.
    p.inicio = QDate(2025, 3, 5);
    p.fim = QDate(2025, 3, 10);
    EXPECT_EQ(numeros(p), QStringLiteral("000124 000125 001234"));
    // The period has already removed 000123, the one order with priority Alta, so the same three
    // return, now from the highest number down.
    p.prioridade = QStringLiteral("Normal");
    EXPECT_EQ(numeros(p, {}, QStringLiteral("NORDEM"), true), QStringLiteral("001234 000125 000124"));
    p.prioridade.clear();
    p.porData = PorData::Nenhum;
    // By name the sequence is 100% CERTO, JOAO, Maria, SILVANA, which differs from the sequence by
    // number and so proves the sort field was used.
    EXPECT_EQ(numeros(p, {}, QStringLiteral("NOMECLIENTE")), QStringLiteral("000124 001234 000123 000125"));
    // SITUACAO is in both tables: the order clause names the order's
    EXPECT_TRUE(numeros(p, {}, QStringLiteral("SITUACAO"), true).startsWith(QStringLiteral("000124 ")));
    // only the grid's fields sort
    EXPECT_FALSE(consulta(p, {}, 1, QStringLiteral("1; drop table x")).sql.contains(QStringLiteral("ORDER BY")));
    // The field is recognised in small letters too, and the clause gets the known column name
    // instead of the text passed in.
    EXPECT_TRUE(consulta(p, {}, 1, QStringLiteral("cor")).sql.endsWith(QStringLiteral(" ORDER BY s.COR")));
}

TEST_F(ListaOSTest, InformationPanelIgnoresTheFilters)
{
    // Orders 1 and 2 now have a promised date one day after the day asked about and a change date
    // on that very day, which gives the counts below something to find.
    db::execute(db, QStringLiteral("update ordemservico set datapentrega = '2025-03-06', dataalt = '2025-03-05' where idordem in (1, 2)"));
    db::execute(db, QStringLiteral("insert into oshist (idoshist, empresa, idordem, situacao, data) values (1, 1, 1, 'Aberta', '2025-03-05')"));
    db::execute(db, QStringLiteral("insert into ostipo (idostipo, empresa, situacao, cor, corfundo) values (1, 1, 'Aberta', 'clRed', 'clWhite')"));
    db::execute(db, QStringLiteral("insert into ostipo (idostipo, empresa, situacao) values (2, 1, 'Concluída')"));
    // No order has the status Parada; it must still be listed, with a total of 0.
    db::execute(db, QStringLiteral("insert into ostipo (idostipo, empresa, situacao) values (3, 1, 'Parada')"));
    const Informacoes i = informacoes(db, 1, QDate(2025, 3, 5));
    // The seven counts are compared by position, so their sequence is part of what callers rely
    // on.
    EXPECT_EQ(i.contagens, (std::array<int, 7>{2, 0, 0, 2, 0, 2, 1}));
    // Stops the test here if the size is wrong, before the entries are read by index.
    ASSERT_EQ(i.situacoes.size(), 3u);
    EXPECT_EQ(i.situacoes[0].situacao, QStringLiteral("Aberta"));
    // Orders 1 and 2. The Aberta order of company 2 stays out.
    EXPECT_EQ(i.situacoes[0].total, 2);
    EXPECT_EQ(i.situacoes[0].cor, QStringLiteral("clRed"));
    EXPECT_EQ(i.situacoes[1].total, 1);
    EXPECT_EQ(i.situacoes[2].total, 0);
}

TEST(SelecaoOS, TickedRowsOfOneClientInRowOrder)
{
    // Builds a row as a map from column name to value, the shape both selection functions take.
    auto l = [](int id, const char* n, const char* cli, double serv, double pecas) {
        return QVariantMap{{"IDORDEM", id}, {"NORDEM", QString::fromLatin1(n)}, {"IDCLIENTE", QString::fromLatin1(cli)},
                           {"NOMECLIENTE", QStringLiteral("CLIENTE ") + QString::fromLatin1(cli)}, {"VLSERVICOS", serv}, {"VLPECAS", pecas}};
    };
    // The amounts are chosen for their rounding: added as doubles, 0.1 and 0.2 give
    // 0.30000000000000004, which would fail the exact comparison with 0.3 below.
    const SelecaoNFe s = selecao_nfe({l(12, "000012", "7", 0.1, 0.2), l(15, "000015", "7", 0.2, 0.1)});
    EXPECT_TRUE(s.erro.isEmpty());
    EXPECT_EQ(s.numeros, (QStringList{"000012", "000015"}));
    // The list of ids closes with an extra 0 after the last one.
    EXPECT_EQ(s.idordens, QStringLiteral("12,15,0"));
    EXPECT_EQ(s.servicos.toDouble(), 0.3);
    EXPECT_EQ(s.pecas.toDouble(), 0.3);
    EXPECT_EQ(s.idcliente, QStringLiteral("7"));
    // Clients 7 and 8 together refuse the whole selection: the message is set and no number is
    // handed back, not even the first client's.
    const SelecaoNFe d = selecao_nfe({l(12, "000012", "7", 1, 1), l(15, "000015", "8", 1, 1)});
    EXPECT_EQ(d.erro, QStringLiteral("Não foi possível exportar as OSs p/ a NFe pois são de clientes diferentes!"));
    EXPECT_TRUE(d.numeros.isEmpty());
    EXPECT_EQ(selecao_nfe({}).erro, QStringLiteral("Marque as OSs desejadas"));
    // The numbers keep the sequence of the rows, 3 before 1, and here different clients are no
    // obstacle.
    EXPECT_EQ(numeros_marcados({l(3, "000003", "1", 0, 0), l(1, "000001", "2", 0, 0)}), (QStringList{"000003", "000001"}));
}

// The client-name search reads a copy of each order's company, status and name that the
// database keeps in step with every insert, change and deletion.
TEST_F(ListaOSTest, NarrowCopyFollowsTheOrders)
{
    // Gives the copied row as company|status|name. The coalesce calls matter because one null
    // would turn the whole concatenation into null, and a row that exists would look like a
    // deleted one.
    auto copia = [&](int id) {
        return db::scalar(db, QStringLiteral("select empresa || '|' || coalesce(situacao, '') || '|' || coalesce(nomecliente, '')"
                                             " from ordemservico_busca where idordem = :id"),
                          {{QStringLiteral("id"), id}})
            .toString();
    };
    EXPECT_EQ(copia(1), QStringLiteral("1|Aberta|MARIA SILVA"));
    db::execute(db, QStringLiteral("update ordemservico set nomecliente = 'Mário Souza', situacao = 'Concluída' where idordem = 1"));
    // The name is copied in capitals, accented letters included, so the lower-case "mário" typed
    // below can still find it.
    EXPECT_EQ(copia(1), QStringLiteral("1|Concluída|MÁRIO SOUZA"));
    Pesquisa p = todas();
    p.filtros[0] = {QStringLiteral("por Cliente"), QStringLiteral("mário")};
    EXPECT_EQ(numeros(p), QStringLiteral("000123"));
    p.filtros[0] = {QStringLiteral("por Cliente"), QStringLiteral("silva")};
    // MARIA SILVA is gone from the copy after the renaming; SILVANA remains as the one name
    // containing the text.
    EXPECT_EQ(numeros(p), QStringLiteral("000125"));
    db::execute(db, QStringLiteral("delete from ordemservico where idordem = 1"));
    EXPECT_TRUE(copia(1).isEmpty());
    // Five orders were inserted, the one of company 2 included, and one was deleted.
    EXPECT_EQ(db::scalar(db, QStringLiteral("select count(*) from ordemservico_busca")).toInt(), 4);
}
