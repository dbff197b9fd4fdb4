/*
 * Checks the product list search, the fixed-width e-commerce export, the price check, product
 * deletion and the search table a trigger keeps, all but the export format against a test
 * database. For searches, one FiltroProdutos goes both to the code under test and to oraculo,
 * valores runs the SQL, and ordenados takes row order out of the comparison. The tests on
 * ListaProdutosTest rely on its fixture rows and write through DM->Database. What must be
 * committed, or come from elsewhere, goes through a second connection, so the places where they
 * commit matter.
 */
#include "core/SchemaUpkeep.h"
#include "platform/db/Savepoint.h"
#include "registries/produtos/lista/lista_produtos.h"
#include "tests/registries/produtos/lista/fixture.h"
#include "tests/support/QtText.h"

#include <QFile>
#include <algorithm>

namespace {

// Works on its own copy, so the caller's list keeps its order. Duplicates survive the sort, so a
// row found twice on one side only still fails the comparison.
QStringList ordenados(QStringList l)
{
    l.sort();
    return l;
}

// The list's rows found by the Part-free oracle: the plain statement over the view with every
// value written into it (quotes doubled), as the list was first specified to build it.
QString oraculo(const FiltroProdutos& f, bool ecommerce)
{
    // Takes the text by value because replace changes it in place: d'água becomes d''água and
    // leaves the filter untouched.
    const auto q = [](QString t) { return t.replace(u'\'', QStringLiteral("''")); };
    // A text of blanks only trims to empty and then adds no condition at all.
    const QString t = f.texto.trimmed();
    // The e-commerce statement gives the view no alias, so its columns must stay bare.
    const QString a = ecommerce ? QString() : QStringLiteral("p.");
    QString w;
    // Joined for the supplier criterion only. A product with several supplier codes then yields
    // several rows, which the distinct in the final select folds into one.
    if (!ecommerce && !t.isEmpty() && f.criterio == ProdFornecedor)
        w += QStringLiteral(" inner join produtosforne f on f.idproduto=p.idproduto");
    // This condition is in every statement, so each later one can start with "and".
    w += QStringLiteral(" where %1nprod is not null").arg(a);
    // An empty company means every company. The value goes in unquoted, so it has to be a number.
    if (!f.empresa.isEmpty())
        w += QStringLiteral(" and %1empresa = %2").arg(a, f.empresa);
    if (!f.classe.isEmpty() && f.classe != QLatin1String("Todas"))
        w += QStringLiteral(" and %1classe = '%2'").arg(a, q(f.classe));
    if (!f.inativos)
        w += QStringLiteral(" and %1situacao = 'Ativo'").arg(a);
    if (f.comEstoque)
        w += QStringLiteral(" and %1qtdedisp > 0").arg(a);
    // No wildcard is added here or in the next two filters: "A%" matches by prefix only because
    // the caller wrote the percent sign.
    if (!f.marca.isEmpty())
        w += QStringLiteral(" and %1marca like '%2'").arg(a, q(f.marca));
    if (!f.localizacao.isEmpty())
        w += QStringLiteral(" and %1localiza like '%2'").arg(a, q(f.localizacao));
    if (!f.grupo.isEmpty())
        w += QStringLiteral(" and %1grupo like '%2'").arg(a, q(f.grupo));
    if (!t.isEmpty()) {
        switch (f.criterio) {
        case ProdDescricao: {
            // In the list, each inner blank becomes a wildcard: " cabo  usb " ends as
            // '%CABO%%USB%' and finds CABO DE REDE USB 2M. The e-commerce search keeps the blanks,
            // so there the same text needs two blanks side by side.
            QString d = t;
            if (!ecommerce)
                d.replace(u' ', u'%');
            // In '%%2%' the outer percent signs stay literal and %2 is the marker. Both values go
            // in with one arg call, so a percent sign typed in the text cannot be taken for a
            // marker.
            w += QStringLiteral(" and upper(%1descricao) like '%%2%'").arg(a, q(d.trimmed().toUpper()));
            break;
        }
        // Matches the end of the code: 456 becomes '%456' and finds 000456 but not 004560.
        case ProdCodigo: w += QStringLiteral(" and %1nprod like '%%2'").arg(a, q(t)); break;
        case ProdReferencia: w += QStringLiteral(" and %1reforigi like '%2'").arg(a, q(t)); break;
        case ProdCodigoForne: w += QStringLiteral(" and %1nprod_forne like '%2'").arg(a, q(t)); break;
        // Supplier and annotation texts narrow the list only. For the e-commerce file they add no
        // condition, so every product that passes the other filters is expected.
        case ProdFornecedor:
            if (!ecommerce)
                w += QStringLiteral(" and upper(f.fornecedor) like '%%1%'").arg(q(t.toUpper()));
            break;
        case ProdAnotacao:
            if (!ecommerce)
                w += QStringLiteral(" and upper(p.anota) like '%%1%'").arg(q(t.toUpper()));
            break;
        }
    }
    return ecommerce ? QStringLiteral("select nprod from VI_LISTA_PROD") + w
                     : QStringLiteral("select distinct p.idproduto from VI_LISTA_PROD p") + w;
}

// Runs a statement and returns its first column as text, one entry per row. Parameters are bound
// by name, so the hash's arbitrary order does no harm.
QStringList valores(const QString& sql, const QVariantHash& p = {})
{
    QStringList r;
    db::Query q(DM->Database, sql);
    for (auto it = p.begin(); it != p.end(); ++it)
        q.bind(it.key(), it.value());
    q.open();
    while (!q.eof()) {
        r << q.value(0).toString();
        q.next();
    }
    q.close();
    return r;
}

} // namespace

// Every criterion over texts with wildcards, quotes, accents, blanks and case, under each filter:
// the bound statements find what the plain statement finds (each product once), the list and
// the e-commerce file alike.
TEST_F(ListaProdutosTest, StatementsFindWhatThePlainStatementFinds)
{
    // The text with quotes and "or" must stay plain data in the bound statement, just as the
    // doubled quotes keep it in the oracle. "REF_005" and "_" try the single-character wildcard.
    const QStringList textos = {"", " ", "cabo", "CABO USB", " cabo  usb ", "456", "4560", "56", "12%", "%", "_", "REF-00%",
                                "ref-003", "REF-003", "REF_005", "BT-9", "AL-1", "CS-77", "beta", "a", "china", "d'água",
                                "pão", "ÇÃO", "x' or '1'='1", "50%", "000456 ", "7890000000017"};
    std::vector<FiltroProdutos> filtros(9);
    filtros[0].empresa = "1";
    filtros[1].empresa = "1";
    filtros[1].inativos = true;
    filtros[2].inativos = true; // every company
    filtros[3].empresa = "2";
    filtros[4].empresa = "1";
    filtros[4].comEstoque = true;
    filtros[5].classe = QStringLiteral("Matéria-Prima");
    filtros[6].empresa = "1";
    filtros[6].inativos = true;
    filtros[6].marca = "Elgin";
    filtros[7].grupo = QStringLiteral("Informática");
    filtros[7].localizacao = "A%";
    filtros[8].empresa = "99";
    int comLinhas = 0;
    // Each filter is copied, so setting the criterion and text below leaves the vector as it was.
    for (FiltroProdutos f : filtros)
        for (int criterio = ProdDescricao; criterio <= ProdAnotacao; ++criterio)
            for (const QString& t : textos) {
                f.criterio = criterio;
                f.texto = t;
                // The text and the company go in together, so a percent sign in the text is not
                // read as a marker for the company.
                const std::string caso = QStringLiteral("%1 [%2] empresa %3").arg(criterio).arg(t, f.empresa).toStdString();
                QVariantHash p;
                p[QStringLiteral("plimite")] = 1000;
                // The statement must be built before valores runs: it is handed the same hash p
                // that valores then binds.
                const QString sql = sql_lista_produtos(f, false, ordem_produtos(QStringLiteral("NPROD"), false, false), p);
                QStringList ids;
                // The wrapping select leaves idproduto as the only column, since valores reads
                // just the first.
                for (const QString& l : valores(QStringLiteral("select p.idproduto from (%1) p").arg(sql), p))
                    ids << l;
                EXPECT_EQ(ids.size(), QSet<QString>(ids.begin(), ids.end()).size()) << caso; // once each
                EXPECT_EQ(ordenados(ids), ordenados(valores(oraculo(f, false)))) << caso;
                // Two empty results agree trivially, so the cases with rows are counted and
                // checked after the loops.
                comLinhas += ids.isEmpty() ? 0 : 1;

                QStringList arquivo;
                for (const ProdutoEcommerce& e : produtos_ecommerce(DM->Database, f))
                    arquivo << e.nprod;
                // Codes are compared with their repeats: 000456 exists in companies 1 and 2, so a
                // filter without a company can rightly give it twice.
                EXPECT_EQ(ordenados(arquivo), ordenados(valores(oraculo(f, true)))) << "e-commerce " << caso;
            }
    EXPECT_GT(comLinhas, 100); // the table is not a table of empty results
}

TEST_F(ListaProdutosTest, TheListedColumnsCarryReservationsOnlyWithThem)
{
    // With 10 available and 4 reserved the balance is 6. Without reservations the same columns
    // must still be there, reading 0 and 10, and QTDEDISP stays 10 both times.
    reserva("000456", 4);
    for (bool comReserva : {true, false}) {
        FiltroProdutos f;
        f.empresa = "1";
        f.texto = "cabo de rede";
        QVariantHash p{{QStringLiteral("plimite"), 10}};
        db::Query q(DM->Database, sql_lista_produtos(f, comReserva, ordem_produtos("DESCRICAO", false, comReserva), p));
        for (auto it = p.begin(); it != p.end(); ++it)
            q.bind(it.key(), it.value());
        q.open();
        ASSERT_FALSE(q.eof());
        EXPECT_EQ(q.value(QStringLiteral("NPROD_FORNE")).toString(), QStringLiteral("BT-9"));
        EXPECT_EQ(q.value(QStringLiteral("ANOTA")).toString(), QStringLiteral("Importado da China"));
        EXPECT_DOUBLE_EQ(q.value(QStringLiteral("QTDEDISP")).toDouble(), 10);
        EXPECT_DOUBLE_EQ(q.value(QStringLiteral("QTDE_RES")).toDouble(), comReserva ? 4 : 0);
        EXPECT_DOUBLE_EQ(q.value(QStringLiteral("QTDE_SALDO")).toDouble(), comReserva ? 6 : 10);
        q.close();
    }
}

TEST(EcommerceArquivo, LinesAreByteExactInWindows1252WithCrLf)
{
    const std::vector<ProdutoEcommerce> produtos = {
        {"ABC", 7, 987.65},
        {"1234567890123", 567890, 1},
        {" PÃO-Ç01 ", 1.5, 8.4},
        {"", -3, -12.5},
        {"7", QVariant(), QVariant()},
        {"A", 0.125, 0.125},      // half a cent rounds away from zero
        {"B", 12345.678, 99999999999.994},
    };
    // Each line is 11 characters of code, 5 of quantity and 13 of price in cents, padded with
    // zeros on the left and cut on the right. So 1234567890123 gives 12345678901, 567890 gives
    // 56789, and 987.65 gives 0000000098765. The code is trimmed first, a negative price loses its
    // sign while a negative quantity keeps it, and null values become zeros. The literal is split
    // after \xC7 because the digits 01 would otherwise join the hex escape.
    const QByteArray esperado = QByteArray("00000000ABC000070000000098765\r\n"
                                           "12345678901567890000000000100\r\n"
                                           "0000P\xC3O-\xC7" "01001,50000000000840\r\n"
                                           "00000000000000-30000000001250\r\n"
                                           "00000000007000000000000000000\r\n"
                                           "0000000000A0,1250000000000013\r\n"
                                           "0000000000B12345" "9999999999999\r\n");
    const QByteArray t = texto_ecommerce(produtos);
    EXPECT_EQ(t, esperado);
    // The text ends with a line break, so the last piece of the split is empty and is skipped.
    for (const QByteArray& l : t.split('\n')) {
        if (!l.isEmpty()) {
            EXPECT_EQ(l.size(), 30) << l.toStdString(); // 29 and the CR
        }
    }

    EXPECT_EQ(numero_texto(25), QStringLiteral("25"));
    EXPECT_EQ(numero_texto(1.5), QStringLiteral("1,5"));
    EXPECT_EQ(numero_texto(-3), QStringLiteral("-3"));
    // The sum is slightly more than 0.3 in a double, and that excess must not show in the text.
    EXPECT_EQ(numero_texto(0.1 + 0.2), QStringLiteral("0,3"));

    // over a file already there, whole
    const QString arquivo = test_dir() + QStringLiteral("/ecommerce.txt");
    {
        // The 500 bytes are longer than the 217 of the new content (7 lines of 31), so a write
        // that did not truncate would leave a tail of x. The inner scope closes the file before it
        // is written again.
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(500, 'x'));
    }
    ASSERT_TRUE(grava_ecommerce(arquivo, produtos));
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), esperado);
    QString erro;
    // The folder is not there, so the write must return false and fill in the message.
    EXPECT_FALSE(grava_ecommerce(test_dir() + QStringLiteral("/sem-pasta/x.txt"), produtos, &erro));
    EXPECT_FALSE(erro.isEmpty());
}

TEST_F(ListaProdutosTest, DeleteRemovesCodesAndVehicleDataAndLeavesTheMovements)
{
    exec("insert into prodmov (idprodmov, codigo, empresa, tipo, data) values (next value for gen_prodmov_id, '1', 1, 'E', current_date)");
    exec("insert into iprodmov (idiprodmov, codigomovimento, nprod, descricao, qtdeent, empresa, tipo, status)"
         " values (next value for gen_iprodmov_id, '1', '000456', 'CABO', 5, 1, 'E', 2)");
    DM->Transaction().commitRetaining();
    // Nothing in the test commits after this call, so the second connection sees the rows gone
    // only if exclui_produto commits them itself.
    exclui_produto(DM->Database, 1001);
    auto t2 = segundoTerminal(); // committed
    const auto conta = [&](const char* sql) { return db::scalar(*t2, QString::fromLatin1(sql)).toInt(); };
    EXPECT_EQ(conta("select count(*) from produtos where idproduto = 1001"), 0);
    EXPECT_EQ(conta("select count(*) from produtosforne where idproduto = 1001"), 0);
    EXPECT_EQ(conta("select count(*) from produtosveic where idproduto = 1001"), 0);
    EXPECT_EQ(conta("select count(*) from produtosforne"), 1); // another product's code stays
    EXPECT_EQ(conta("select count(*) from prodmov"), 1);
    // The movement line refers to the product by its code, not by idproduto, and must outlive it.
    EXPECT_EQ(conta("select count(*) from iprodmov where nprod = '000456'"), 1);
    EXPECT_EQ(conta("select count(*) from produtos where idproduto = 1006"), 1); // the same code in company 2
}

TEST_F(ListaProdutosTest, PriceCheckFindsTheFirstActiveProductOfTheCompany)
{
    struct Caso { int criterio; QString texto; QString descricao; };
    // An empty descricao means that no product may be found. "45" occurs inside 000456 but does
    // not end it, so a search by code must miss.
    const Caso casos[] = {
        {ConsBarras, "7890000000017", "CABO DE REDE USB 2M"},
        {ConsBarras, "789000000001", ""},             // the whole bar code
        {ConsBarras, "78900000000%7", "CABO DE REDE USB 2M"}, // a typed wildcard keeps its meaning
        {ConsBarras, "7890000000048", ""},            // inactive
        {ConsBarras, "7890000000062", ""},            // company 2
        {ConsCodigo, "456", "CABO DE REDE USB 2M"},   // ends with: not 004560
        {ConsCodigo, "4560", "Microcabo HDMI"},
        {ConsCodigo, "45", ""},
        {ConsReferencia, "ref-003", "Parafuso Sextavado 1/4"},
        {ConsReferencia, "REF-003", "Parafuso Sextavado 1/4"}, // whatever the case
        {ConsReferencia, "x' or '1'='1", ""},
    };
    for (const Caso& c : casos) {
        const auto r = consulta_preco(DM->Database, 1, c.criterio, c.texto);
        // Nothing found gives a null QString, which compares equal to the empty text in the table.
        EXPECT_EQ(r ? r->value("DESCRICAO").toString() : QString(), c.descricao) << c.criterio << " " << c.texto.toStdString();
    }
    const auto r = consulta_preco(DM->Database, 1, ConsCodigo, "456");
    // Stops the test here if nothing was found, since the lines below dereference r.
    ASSERT_TRUE(r);
    EXPECT_EQ(r->value("MARCA").toString(), QStringLiteral("Multilaser"));
    EXPECT_EQ(r->value("LOCALIZA").toString(), QStringLiteral("A1"));
    EXPECT_DOUBLE_EQ(r->value("PRECOVENDA3").toDouble(), 23);
}

TEST_F(ListaProdutosTest, SearchRowsFollowTheProductsInTheSameTransaction)
{
    // Joins company and description in one text, so a single comparison checks both. A missing
    // search row comes back as an invalid value.
    const auto busca = [](int id) {
        return db::scalar(DM->Database, QStringLiteral("select empresa || '|' || descricao from produtos_pesquisa where idproduto = :id"),
                          {{"id", id}});
    };
    EXPECT_EQ(busca(1004).toString(), QStringLiteral("1|PÃO DE AÇÚCAR DECORATIVO"));
    exec("insert into produtos (idproduto, empresa, nprod, descricao) values (1010, 1, '000900', 'Pé de cabra')");
    EXPECT_EQ(busca(1010).toString(), QStringLiteral("1|PÉ DE CABRA"));
    exec("update produtos set descricao = 'Cabo HDMI 2.1' where idproduto = 1002");
    EXPECT_EQ(busca(1002).toString(), QStringLiteral("1|CABO HDMI 2.1"));
    // A changed id must move the search row: the old id disappears and the new one carries the
    // same text.
    exec("update produtos set idproduto = 1020 where idproduto = 1002");
    EXPECT_FALSE(busca(1002).isValid());
    EXPECT_EQ(busca(1020).toString(), QStringLiteral("1|CABO HDMI 2.1"));
    // Only the company changes here, and the search row must follow that too.
    exec("update produtos set empresa = 2 where idproduto = 1003");
    EXPECT_EQ(busca(1003).toString(), QStringLiteral("2|PARAFUSO SEXTAVADO 1/4"));
    exec("delete from produtos where idproduto = 1005");
    EXPECT_FALSE(busca(1005).isValid());
    {
        // The search row is written in the same transaction as the product, so undoing to the
        // savepoint must take both back.
        db::Savepoint sp(DM->Database);
        exec("update produtos set descricao = 'Outro' where idproduto = 1001");
        EXPECT_EQ(busca(1001).toString(), QStringLiteral("1|OUTRO"));
    } // rolled back
    EXPECT_EQ(busca(1001).toString(), QStringLiteral("1|CABO DE REDE USB 2M"));
    // The pending changes are committed before another connection writes to the same tables, as
    // the two could otherwise block each other.
    DM->Transaction().commitRetaining();
    {
        auto t2 = segundoTerminal();
        db::execute(*t2, QStringLiteral("update produtos set descricao = 'Cabo de força' where idproduto = 1001"));
        t2->transaction().commit();
    }
    EXPECT_EQ(busca(1001).toString(), QStringLiteral("1|CABO DE FORÇA"));
    // After the insert, id change and deletion, equal counts show that no search row was left
    // behind or lost.
    EXPECT_EQ(db::scalar(DM->Database, QStringLiteral("select count(*) from produtos_pesquisa")).toInt(),
              db::scalar(DM->Database, QStringLiteral("select count(*) from produtos")).toInt());
}

// Built on DbTest and not on ListaProdutosTest, because the test expects exactly the two products
// it inserts.
class ProdutosPesquisaUpkeepTest : public DbTest
{
};

TEST_F(ProdutosPesquisaUpkeepTest, SearchRowsComeToADatabaseThatHadProductsBeforeThem)
{
    // The trigger goes first because it depends on the table.
    for (const char* s : {"DROP TRIGGER PRODUTOS_PESQUISA_AIUD", "DROP TABLE PRODUTOS_PESQUISA"})
        db.executeImmediate(QString::fromLatin1(s));
    db.transaction().commit();
    // With the trigger gone, these inserts leave no search rows, so only the fill done by
    // garante_estrutura can bring them in.
    db::execute(db, QStringLiteral("insert into produtos (idproduto, empresa, nprod, descricao) values (1, 1, '1', 'Lâmpada')"));
    db::execute(db, QStringLiteral("insert into produtos (idproduto, empresa, nprod, descricao) values (2, 2, '1', 'Óleo 1 L')"));
    db.transaction().commit();
    EXPECT_EQ(garante_estrutura(db), 3); // the table, its fill and the trigger
    // The inner order by fixes the order in which list joins the rows, so the text can be compared
    // whole.
    EXPECT_EQ(db::scalar(db, QStringLiteral("select list(empresa || ':' || descricao, '|') from"
                                            " (select * from produtos_pesquisa order by idproduto)")).toString(),
              QStringLiteral("1:LÂMPADA|2:ÓLEO 1 L"));
    // The fill alone would pass the check above; this update shows that the new trigger works as
    // well.
    db::execute(db, QStringLiteral("update produtos set descricao = 'Lâmpada LED' where idproduto = 1"));
    EXPECT_EQ(db::scalar(db, QStringLiteral("select descricao from produtos_pesquisa where idproduto = 1")).toString(),
              QStringLiteral("LÂMPADA LED"));
    // A second run finds everything in place and must report no step done, so it can be repeated
    // at will.
    EXPECT_EQ(garante_estrutura(db), 0);
}
