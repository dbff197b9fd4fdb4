// The quote's rules: totals, the tax estimate, cost and profit, numbering with two terminals, the
// save, delete and copy as units of work, the list's search and the conversion into a service order.

#include "quotes/orcamentos/conversao.h"
#include "quotes/orcamentos/orcamentos.h"

#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Unidade.h"
#include "tests/support/Contagem.h"
#include "tests/support/DbFixture.h"
#include "tests/support/QtText.h"

#include <functional>

// Inside the namespace: the subsystem's other tests share this program and its names.
namespace orcamentos {

namespace {

// Dereferences the parse result at once, so the text has to be a readable number. Fractions are
// written with a comma here, as in "15,72".
Decimal d(const char* t) { return *Decimal::le(QString::fromLatin1(t)); }
QString U(const char* t) { return QString::fromUtf8(t); }

// Sets quantity, price and discount percentage before calling calcula, because the line's discount
// value and total are worked out from them. For example, 2 × 10 with 10 % gives a discount of 2
// and a total of 18. The description is derived from the code: "P1" becomes "ITEM P1".
Linha linha(const char* codigo, const char* qtde, const char* valor, const char* descp = "0")
{
    Linha l;
    l.codigo = U(codigo);
    l.descricao = U("ITEM ") + l.codigo;
    l.qtde = d(qtde);
    l.valor = d(valor);
    l.descp = d(descp);
    documentos::calcula(l);
    return l;
}

class OrcamentoTest : public DbTest
{
protected:
    void exec(const QString& sql, const QVariantHash& p = {}) { db::execute(db, sql, p); }
    // Makes the work so far permanent while the transaction stays open, so the fixture's db can go
    // on being used. The tests call it after creating an exception or a trigger, since such
    // definitions take effect on commit.
    void commit() { db.transaction().commitRetaining(); }
    // The argument is whatever follows "from", so a where clause may come with the table name. It
    // is pasted into the SQL as it stands.
    int conta(const QString& resto) { return db::scalar(db, U("select count(*) from ") + resto).toInt(); }
    // Turns each row into one text with its columns joined by "|", so a whole result compares with
    // a QStringList. A null and an empty text both come out as nothing between the bars; queries
    // that must tell them apart use coalesce.
    QStringList linhas_sql(const QString& sql)
    {
        QStringList r;
        db::Query q(db, sql);
        q.open();
        for (; !q.eof(); q.next()) {
            QStringList c;
            for (int i = 0; i < q.columnCount(); ++i)
                c << q.value(i).toString();
            r << c.join(u'|');
        }
        return r;
    }
    // A new, unsaved quote with no number of its own. Its products come to 18 + 5 = 23 and its
    // service to 50, so a plain save stores a total of 73; many expectations below rest on these
    // figures. The sums are not worked out here: the tests call recalcula or leave it to the save.
    Orcamento um(const char* cliente = "MARIA", int empresa = 1)
    {
        Orcamento o = novo_orcamento(empresa, QDate(2026, 3, 15), {U("Prezados"), U("30 dias"), U("Varejo"), U("Normal")});
        o.cab[U("NOMECLI")] = U(cliente);
        o.produtos = {linha("P1", "2", "10", "10"), linha("P2", "1", "5")};
        o.servicos = {linha("S1", "1", "50")};
        return o;
    }
    // A cost of 0 is stored as null, which gives a product that exists but has no cost. The
    // product's code also serves as its description.
    void produto(const char* nprod, double ipi, const char* ncm, double custo, int empresa = 1)
    {
        exec(U("insert into produtos (idproduto, empresa, nprod, descricao, ipi, ncmsh, precocusto, situacao)"
               " values (gen_id(gen_produtos_id, 1), :e, :n, :n, :ipi, :ncm, :c, 'Ativo')"),
             {{"e", empresa}, {"n", U(nprod)}, {"ipi", ipi}, {"ncm", U(ncm)}, {"c", custo > 0 ? QVariant(custo) : QVariant()}});
    }
};

} // namespace

TEST(OrcamentoTotais, SumsDiscountAndTheEstimatesTaxes)
{
    Orcamento o;
    o.totais.prod = 500;
    o.totais.serv = 200;
    frete(o, 30);
    // 70 over 500 + 200 is 10 %, and 700 − 70 + 30 of freight leaves 660. The percentage is taken
    // over products and services, without the freight.
    desconto_valor(o, 70);
    EXPECT_EQ(o.total, d("700"));
    EXPECT_EQ(o.total2, d("660"));
    EXPECT_EQ(o.totais.descp, d("10"));
    o.totais.ipi = 50;
    o.totais.icmsst = 20;
    // The taxes set by hand enter only total3: 660 + 50 + 20 = 730.
    soma(o);
    EXPECT_EQ(o.total3, d("730"));

    // A percentage above 100 is held at 100, so the discount becomes the whole 700 and no more.
    desconto_percentual(o, 150);
    EXPECT_EQ(o.totais.descp, d("100"));
    EXPECT_EQ(o.totais.desc, d("700"));

    // lines after the estimate change the sums but never the estimate
    o.produtos = {linha("P1", "1", "100")};
    recalcula(o);
    EXPECT_EQ(o.totais.ipi, d("50"));
    EXPECT_EQ(o.totais.prod, d("100"));
    EXPECT_EQ(o.total3, o.total2 + d("70"));

    Orcamento vazio;
    desconto_valor(vazio, 5); // over a total of 0: 0 %
    EXPECT_EQ(vazio.totais.descp, d("0"));
    // The discount by value is not held back as the percentage is, so the total may go below zero
    // at this stage. It is valida that refuses a discount larger than what it applies to.
    EXPECT_EQ(vazio.total2, d("-5"));
}

TEST(OrcamentoTotais, IcmsStOnTheGrossBaseWithTheLinesOwnIpi)
{
    // The rates are origin 12 %, destination 18 % and margin 40 %. For a base of 100 with IPI of
    // 10: (100 + 10) × 1.40 = 154, 18 % of it is 27.72, less 12 % of the bare 100 gives 15.72.
    const RelacionamentoST r{d("12"), d("18"), d("40")};
    EXPECT_EQ(calc_icmsst(r, d("100"), d("10")), d("15,72"));
    // With no relation for the product there is no ST at all, whatever the base and the IPI.
    EXPECT_EQ(calc_icmsst(std::nullopt, d("100"), d("10")), d("0"));
    // 5 % of 100 is 5, less the origin's 12, which leaves −7.
    EXPECT_EQ(calc_icmsst(RelacionamentoST{d("12"), d("5"), d("0")}, d("100"), d("0")), d("-7")); // not clamped
}

// Follows one quote through the estimate and then through the cost and profit figures. The four
// lines cover a product with IPI and ST, one with ST only, one with IPI only and a code that has
// no product.
TEST_F(OrcamentoTest, EstimateWritesEachLinesTaxesAndTheHeadersSums)
{
    produto("P1", 10, "8471", 4);
    produto("P2", 0, "8471", 0); // the same NCM, no IPI: its ST base has none
    produto("P3", 10, "9999", 0);
    // The relation is found by state and NCM, so it reaches P1 and P2 but not P3, whose NCM is
    // 9999. The quote's CLI_UF has to be SP for it to apply.
    exec(U("insert into relacionamentost (codigo, empresa, uf, ncm, aliqori, aliqdesti, mva) values (1, 1, 'SP', '8471', 12, 18, 40)"));
    Orcamento o = um();
    o.cab[U("CLI_UF")] = U("SP");
    // P1's 10 % discount must not lower its taxes: they are expected on the gross 100, as IPI 10
    // and ST 15.72.
    o.produtos = {linha("P1", "1", "100", "10"), linha("P2", "1", "100"), linha("P3", "1", "100"), linha("GONE", "1", "100")};
    recalcula(o);
    estima_impostos(db, 1, o);
    const char* ipi[] = {"10", "0", "10", "0"};
    const char* st[] = {"15,72", "13,2", "0", "0"};
    // The final total also starts from the gross value: 100 + 10 + 15.72 = 125.72 for P1. A line
    // without a product adds no tax and stays at 100.
    const char* vipi[] = {"125,72", "113,2", "110", "100"};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(o.produtos[i].ipi, d(ipi[i])) << i;
        EXPECT_EQ(o.produtos[i].icmsst, d(st[i])) << i;
        EXPECT_EQ(o.produtos[i].totalfinal.value_or(Decimal()), d(vipi[i])) << i;
    }
    EXPECT_EQ(o.totais.ipi, d("20"));
    EXPECT_EQ(o.totais.icmsst, d("28,92"));
    EXPECT_EQ(o.total3, o.total2 + d("48,92"));

    // cost: lines whose product has a cost; "Gerência" and F9 count profit differently
    o.produtos = {linha("P1", "3", "10"), linha("P2", "1", "7"), linha("GONE", "1", "9")};
    o.servicos = {};
    recalcula(o);
    // Freight and discount come after recalcula so that they work on the new sum: 46 + 10 − 6 =
    // 50.
    frete(o, 10);
    desconto_valor(o, 6);
    calcula_gerencia(db, 1, o);
    EXPECT_EQ(*o.custo, d("12"));
    // This profit leaves the freight out: 46 − 12 − 6 = 28, and 28 over the cost of 12 is 233.33
    // %.
    EXPECT_EQ(*o.lucro, d("46") - d("12") - d("6"));
    EXPECT_EQ(o.lucrop->texto(2), "233,33");
    // The message counts the freight as well: 50 − 12 = 38, and 38 over 12 is 316.67 %. The taxes
    // still held from the estimate are in neither figure.
    EXPECT_EQ(mensagem_lucro(db, 1, o), U("Valor Total Orçamento: R$ 50,00\rValor Total Custo: R$ 12,00\r"
                                          "Valor Lucro: R$ 38,00 / 316,67 %"));
    // The item's message shows the cost of one unit, 4, although the line has a quantity of 3. A
    // code without a product shows 0.
    EXPECT_EQ(mensagem_custo_item(db, 1, o.produtos[0]), U("ITEM P1\rValor Custo: R$ 4,00"));
    EXPECT_EQ(mensagem_custo_item(db, 1, o.produtos[2]), U("ITEM GONE\rValor Custo: R$ 0,00"));
    Orcamento semCusto = um();
    semCusto.produtos = {linha("P2", "1", "7")};
    // A value set beforehand tells "left as it was" from "set to 0". The message, which works out
    // its own percentage, prints 0,00 for the same quote.
    semCusto.lucrop = d("5");
    calcula_gerencia(db, 1, semCusto);
    EXPECT_EQ(*semCusto.lucrop, d("5")) << "over a cost of 0 the percentage keeps its value";
    EXPECT_TRUE(mensagem_lucro(db, 1, semCusto).endsWith(U(" / 0,00 %")));
}

TEST_F(OrcamentoTest, ClientByTheEndOfItsCode)
{
    // Each text holds a whole row in the order of the insert's columns. The set has an inactive
    // client with the smallest code, a blocked one, another company's client and a code with a
    // literal "%".
    for (const char* v : {"1, 1, '000007', 'INATIVO', 'Inativo', 'F', '', '', 'SP'",
                          "2, 1, '000017', 'BLOQUEADA', 'Bloqueado', 'F', 'IE1', 'RG1', 'SP'",
                          "3, 1, '000027', 'FIRMA', 'Ativo', 'J', 'IE3', 'RG3', 'RJ'", "4, 2, '000001', 'OUTRA', 'Ativo', 'J', '', '', 'RJ'",
                          "5, 1, '10%7', 'PORCENTO', null, 'J', 'IE5', '', 'MG'"})
        exec(U("insert into clientes (idcliente, empresa, cod, razao, bloqueado, tipo, ie, rg, uf) values (") + U(v) + u')');
    struct Caso { const char* codigo; const char* cod; const char* ie; };
    // The document shown follows the client's type: a person (F) gives the RG even when an IE is
    // filled in, and a firm (J) gives the IE. If "%7" were taken as a pattern it would find 000017
    // instead of 10%7, and "_7" would find somebody too.
    const Caso casos[] = {
        {"7", "000017", "RG1"},    // the smallest code ending in 7 not inactive; blocked is found
        {"27", "000027", "IE3"},   // a firm: its IE
        {"000001", "", ""},        // another company's
        {"%7", "10%7", "IE5"},     // literally; never set BLOQUEADO is not inactive
        {"_7", "", ""},
    };
    for (const Caso& c : casos) {
        const QVariantMap m = cliente_por_codigo(db, 1, U(c.codigo));
        // A client not found gives a map without these keys, which reads as empty text, so the
        // same comparison serves for found and not found.
        EXPECT_EQ(m.value("IDCLIENTE").toString(), U(c.cod)) << c.codigo;
        EXPECT_EQ(m.value("CLI_IE").toString(), U(c.ie)) << c.codigo;
    }
    EXPECT_EQ(cliente_por_codigo(db, 1, U("27")).value("CLI_TIPO").toString(), "J");
}

// The next number is the largest digit-only number of the company plus one, padded to six digits.
// With no such number the company starts at 000001.
TEST_F(OrcamentoTest, AutomaticNumbersCountOnlyTheCompanysDigitOnlyNumbers)
{
    EXPECT_EQ(numero_seguinte(db, 1), "000001");
    // "9" sorts after "000041" as text but is smaller as a number, so the answer 000042 shows that
    // the comparison is numeric. "A-12" and the empty number are passed over, and 000099 counts
    // only for company 2.
    for (const char* v : {"101, 1, '000041'", "102, 1, 'A-12'", "103, 2, '000099'", "104, 1, '9'", "105, 1, ''"})
        exec(U("insert into orcamento (idorcamento, empresa, norcamento) values (") + U(v) + u')');
    EXPECT_EQ(numero_seguinte(db, 1), "000042");
    EXPECT_EQ(numero_seguinte(db, 2), "000100");
    EXPECT_EQ(numero_seguinte(db, 3), "000001");
    Orcamento o = um();
    // With the last argument false the save picks the number itself and leaves it in the quote.
    grava(db, 1, o, false);
    EXPECT_EQ(o.numero(), "000042");

    // a number past the 64-bit range stops the save by name instead of starting over at 000001
    exec(U("insert into orcamento (idorcamento, empresa, norcamento) values (106, 1, '99999999999999999999')"));
    const int antes = conta(U("orcamento")) + conta(U("iorcamento"));
    // The refused save must leave header and product lines as they were, hence the count of both
    // tables taken just before it.
    Orcamento outro = um();
    try {
        grava(db, 1, outro, false);
        ADD_FAILURE() << "saved as " << outro.numero().toStdString();
    } catch (const db::Error& e) {
        EXPECT_EQ(e.message(), U("O orçamento de número \"99999999999999999999\" é grande demais para a numeração continuar depois dele. "
                                 "Corrija a numeração antes de gravar."));
    }
    EXPECT_EQ(conta(U("orcamento")) + conta(U("iorcamento")), antes);
}

TEST_F(OrcamentoTest, SaveChecksFirstThenWritesTheWholeQuote)
{
    // The flag tells whether the number was typed. An empty number is refused only when typed,
    // since otherwise the save chooses one; the first case leaves it empty and is stopped by the
    // blank client alone.
    struct Caso { const char* cliente; const char* numero; bool digitado; const char* erro; };
    const Caso recusas[] = {
        {"  ", "", false, "Campo \"Cliente\" de preenchimento obrigatório!"},
        {"ANA", " ", true, "Campo \"Número do orçamento\" de preenchimento obrigatório!"},
        // numbers travel to the sales order joined by commas: "10,11" would hand over quotes 10 and 11
        {"ANA", "10,11", true, "O número do orçamento não pode conter vírgula."},
    };
    for (const Caso& c : recusas) {
        Orcamento o = um(c.cliente);
        o.cab["NORCAMENTO"] = U(c.numero);
        const auto r = valida(db, o, c.digitado);
        ASSERT_TRUE(r.has_value()) << c.erro;
        EXPECT_EQ(r->texto, U(c.erro));
        EXPECT_EQ(r->titulo, U("ATENÇÃO"));
        // The save makes the same checks by itself, so a caller that skips valida still cannot
        // store the quote.
        EXPECT_THROW(grava(db, 1, o, c.digitado), db::Error);
    }
    Orcamento ruim = um();
    // The quantity is changed without working the line out again, so the check has to look at the
    // quantity itself and not only at the totals.
    ruim.produtos[0].qtde = d("-1");
    EXPECT_TRUE(valida(db, ruim, false).has_value()) << "the kit refuses a negative quantity";
    EXPECT_EQ(conta(U("orcamento")) + conta(U("iorcamento")), 0);

    Orcamento o = um();
    // Extras are columns kept by name beside the line's own fields. Here the unit must reach the
    // UN column of P2 and leave P1's empty.
    o.produtos[1].extras["UN"] = U("PC");
    grava(db, 1, o, false);
    EXPECT_EQ(o.numero(), "000001");
    EXPECT_EQ(linhas_sql(U("select norcamento, empresa, nomecli, status, intro, valorprod, valorserv, valortotal3 from orcamento")),
              QStringList{U("000001|1|MARIA|Aguard. Aprovação|Prezados|23|50|73")});
    EXPECT_EQ(linhas_sql(U("select norcamento, empresa, nprod, qtde, descp, descv, valortotal, un from iorcamento order by nprod")),
              (QStringList{U("000001|1|P1|2|10|2|18|"), U("000001|1|P2|1|0|0|5|PC")}));
    EXPECT_EQ(conta(U("iorcamento2 where norcamento = '000001' and empresa = 1")), 1);

    // read back, a line removed, saved again: the same rows, no copies
    Orcamento lido;
    // Loads by the id the save left in the quote. The loaded copy is then saved over the same row,
    // so the removed P1 must disappear and the product sum must fall from 23 to 5.
    ASSERT_TRUE(carrega(db, o.id, lido));
    EXPECT_EQ(lido.total3, d("73"));
    lido.produtos.erase(lido.produtos.begin());
    grava(db, 1, lido, true); // an existing quote's number is not checked again
    EXPECT_EQ(conta(U("iorcamento")), 1);
    EXPECT_EQ(db::scalar(db, U("select valorprod from orcamento")).toDouble(), 5.0);

    // typed numbers: unique in the company, any in another; kept trimmed
    Orcamento t = um("BETO");
    t.cab["NORCAMENTO"] = U("000001");
    try {
        grava(db, 1, t, true);
        ADD_FAILURE() << "a repeated number";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.message(), numero_repetido());
    }
    // After a refusal the quote still counts as new, so it can be saved again under another number
    // as an insert.
    EXPECT_TRUE(t.novo());
    Orcamento outra = um("CIA", 2);
    // The blanks around the number must go before it is stored and compared, otherwise " 000001 "
    // and "000001" would pass as two different numbers.
    outra.cab["NORCAMENTO"] = U(" 000001 ");
    grava(db, 2, outra, true);
    EXPECT_EQ(outra.numero(), "000001");
}

// Two terminals saving or copying at once: the automatic number passes over the one the other terminal holds;
// a typed number the other terminal is saving is refused like a stored one.
// Every value the save cannot hold is refused in the system's words before anything is written
// anywhere; the sums it stores are its lines' own.
TEST_F(OrcamentoTest, BadValuesAreRefusedWritingNothingAndTheSumsAreTheLines)
{
    const QString neg = U("não pode ser menor que zero.");
    // Builds a change to the first product and works the line out again afterwards, so its total
    // agrees with the bad value. The inner function keeps its own copy of the change, because it
    // is called long after linha0 has returned.
    const auto linha0 = [](std::function<void(Linha&)> muda) {
        return [muda](Orcamento& o) {
            muda(o.produtos.at(0));
            documentos::calcula(o.produtos[0]);
        };
    };
    const struct
    {
        const char* caso;
        std::function<void(Orcamento&)> muda;
        QString texto;
    } casos[] = {
        {"quantity -3", linha0([](Linha& l) { l.qtde = -3; }), U("Produto 1 (P1): Valor inválido em \"Qtde\": ") + neg},
        {"price -10", linha0([](Linha& l) { l.valor = -10; }), U("Produto 1 (P1): Valor inválido em \"Unitário\": ") + neg},
        {"service price -50", [](Orcamento& o) { o.servicos.at(0).valor = -50; documentos::calcula(o.servicos[0]); },
         U("Serviço 1 (S1): Valor inválido em \"Unitário\": ") + neg},
        {"line discount 150 %", linha0([](Linha& l) { l.descp = 150; }),
         U("Produto 1 (P1): Percentual inválido em \"% Desc.\": informe um valor de 0 a 100.")},
        {"overall discount 150 %", [](Orcamento& o) { o.totais.descp = 150; },
         U("Percentual inválido em \"Desconto %\": informe um valor de 0 a 100.")},
        {"discount 100 over 73, a total below zero", [](Orcamento& o) { o.totais.desc = 100; },
         U("Desconto inválido em \"Desconto R$\": 100,00 é maior que o valor a que se aplica (73,00).")},
        {"negative freight", [](Orcamento& o) { o.totais.frete = -5; }, U("Valor inválido em \"Frete\": ") + neg},
        {"1e15 × 1e15", linha0([](Linha& l) { l.qtde = d("1000000000000000"); l.valor = l.qtde; }),
         U("Produto 1 (P1): Valor inválido em \"Qtde\": acima do limite de 9.223.372.036.854,77.")},
        {"dated 1800", [](Orcamento& o) { o.cab[U("DATA")] = QDate(1800, 1, 1); },
         U("Data inválida em \"DATA\": 01/01/1800. Informe uma data de 01/01/1900 a 31/12/2099.")},
        {"dated 2100", [](Orcamento& o) { o.cab[U("DATA")] = QDate(2100, 1, 1); },
         U("Data inválida em \"DATA\": 01/01/2100. Informe uma data de 01/01/1900 a 31/12/2099.")},
        {"no client", [](Orcamento& o) { o.cab[U("NOMECLI")] = QString(); }, U("Campo \"Cliente\" de preenchimento obrigatório!")},
    };
    // One snapshot taken before the loop serves for every case, because none of them may change a
    // table. A single leftover row would also show up in the cases after it.
    const auto antes = contagem_tabelas(db);
    for (const auto& k : casos) {
        Orcamento o = um();
        // The untouched quote must pass first; only then does a refusal prove anything about the
        // one value changed after it.
        ASSERT_FALSE(valida(db, o, false).has_value()) << k.caso;
        k.muda(o);
        const auto r = valida(db, o, false);
        EXPECT_EQ(r ? r->texto : QString(), k.texto) << k.caso;
        try {
            grava(db, 1, o, false);
            ADD_FAILURE() << k.caso << " was saved";
        } catch (const db::Error& e) {
            EXPECT_EQ(e.message(), k.texto) << k.caso;
        }
        // A refused save must not leave the quote looking stored, or the next attempt would try to
        // update a row that does not exist.
        EXPECT_TRUE(o.novo()) << k.caso;
        EXPECT_EQ(tabelas_alteradas(antes, contagem_tabelas(db)), QStringList()) << k.caso;
    }

    // sums and line totals handed in are not stored
    Orcamento o = um();
    // These false sums have to be replaced by ones worked out from quantity, price and discount:
    // 23, 50 and 73.
    o.totais.prod = o.totais.serv = d("999");
    o.total = o.total2 = o.total3 = d("999");
    o.produtos.at(1).total = o.servicos.at(0).total = d("999"); // 1 × 5,00 and 1 × 50,00
    grava(db, 1, o, false);
    EXPECT_EQ(linhas_sql(U("select valorprod, valorserv, valortotal, valortotal3 from orcamento")), QStringList{U("23|50|73|73")});
    EXPECT_EQ(linhas_sql(U("select nprod, valortotal from iorcamento order by nprod")), (QStringList{U("P1|18"), U("P2|5")}));
    EXPECT_EQ(linhas_sql(U("select valortotal from iorcamento2")), QStringList{U("50")});
}

TEST_F(OrcamentoTest, TwoTerminalsNeverSaveOrCopyUnderOneNumber)
{
    // A second connection with its own transaction stands for the other terminal; what db has not
    // concluded is still pending while it works.
    auto b = segundoTerminal();
    Orcamento pa = um("ANA"), pb = um("BETO");
    {
        // The outer unit keeps the first save pending while the second terminal saves. Concluding
        // before the second grava would let it simply read 000001 as a stored number, and the test
        // would no longer cover two saves at once.
        db::Unidade a(db);
        grava(db, 1, pa, false);
        grava(*b, 1, pb, false);
        a.conclui();
    }
    EXPECT_EQ(pa.numero(), "000001");
    EXPECT_EQ(pb.numero(), "000002");
    Orcamento ta = um("CARLA"), tb = um("DUDA");
    ta.cab["NORCAMENTO"] = tb.cab["NORCAMENTO"] = U("X-1");
    {
        db::Unidade a(db);
        grava(db, 1, ta, true);
        // The inner catch checks the message and throws again, so the test demands both the right
        // text and that the error leaves grava.
        EXPECT_THROW(
            try { grava(*b, 1, tb, true); } catch (const db::Error& e) {
                EXPECT_EQ(e.message(), numero_repetido());
                throw;
            },
            db::Error);
        a.conclui();
    }
    Orcamento c = um("EVA");
    grava(*b, 1, c, false);
    EXPECT_EQ(c.numero(), "000003") << "a typed number does not stop the numbering";
    // ANA, BETO, CARLA and EVA are stored; DUDA's refused quote left no row.
    EXPECT_EQ(conta(U("orcamento")), 4);
    // copies likewise
    QVariant ida, idb;
    {
        db::Unidade a(db);
        // Without a given number the copy takes the next automatic one. Both copies run while the
        // first is still pending, as with the saves above.
        ida = espelha(db, 1, pa.id, std::nullopt);
        idb = espelha(*b, 1, pb.id, std::nullopt);
        a.conclui();
    }
    const auto numero = [this](const QVariant& id) {
        return db::scalar(db, U("select norcamento from orcamento where idorcamento = :id"), {{"id", id}}).toString();
    };
    EXPECT_EQ(numero(ida), "000004");
    EXPECT_EQ(numero(idb), "000005");
    EXPECT_EQ(conta(U("iorcamento where norcamento = '000005'")), 2) << "the copy's lines carry its own number";
}

// The source quote is filled with values that a copy must drop and others that it must keep, and
// the copy's row is then compared column by column.
TEST_F(OrcamentoTest, DeleteAndCopyAreEachOneUnit)
{
    Orcamento a = um();
    // The client's type and document, the order and sale numbers and the internal note are not
    // carried over, and the status goes back to awaiting approval. The date stays that of the
    // source, 2025-01-02.
    a.cab["CLI_TIPO"] = U("F");
    a.cab["CLI_IE"] = U("RG9");
    a.cab["NOS"] = U("000010");
    a.cab["NVENDA"] = U("000020");
    a.cab["ANOTAADM"] = U("margem");
    a.cab["STATUS"] = U("Aprovado");
    a.cab["DATA"] = QDate(2025, 1, 2);
    // The estimate's taxes belong to what is copied, both on the line and in the header: the
    // copy's final total is 73 + 1.5 = 74.5.
    a.produtos[0].ipi = d("1,5");
    a.produtos[0].totalfinal = d("19,5");
    a.produtos[0].extras["NOVAONLINE"] = 3.0;
    a.totais.ipi = d("1,5");
    grava(db, 1, a, false);
    Orcamento outra = um("OUTRA", 2);
    // Two quotes now share the number 000001 in different companies. As the lines are tied to
    // their quote by number and company, the deletion below has to use both.
    grava(db, 2, outra, false); // the same number in company 2

    const QVariant id = espelha(db, 1, a.id, std::nullopt);
    EXPECT_EQ(linhas_sql(U("select norcamento, data, status, coalesce(cli_tipo, '-'), coalesce(cli_ie, '-'), coalesce(nos, '-'),"
                           " coalesce(nvenda, '-'), coalesce(anotaadm, '-'), vlipi, valortotal3 from orcamento where idorcamento = ")
                         + id.toString()),
              QStringList{U("000002|2025-01-02|Aguard. Aprovação|-|-|-|-|-|1.5|74.5")});
    EXPECT_EQ(linhas_sql(U("select nprod, ipi, vipi, coalesce(novaonline, -1) from iorcamento where norcamento = '000002' order by nprod")),
              (QStringList{U("P1|1.5|19.5|-1"), U("P2|0||-1")}));
    EXPECT_EQ(conta(U("iorcamento2 where norcamento = '000002'")), 1);
    // A typed number for a copy follows the rules of a typed number in a save: not taken, not
    // blank and without a comma.
    EXPECT_THROW(espelha(db, 1, a.id, U("000002")), db::Error);
    EXPECT_THROW(espelha(db, 1, a.id, U("  ")), db::Error);
    try {
        espelha(db, 1, a.id, U("10,11"));
        ADD_FAILURE() << "copied under a number with a comma";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.message(), U("O número do orçamento não pode conter vírgula."));
    }
    EXPECT_EQ(conta(U("orcamento where norcamento = '10,11'")), 0);
    EXPECT_THROW(espelha(db, 2, a.id, std::nullopt), db::Error) << "another company's quote";
    EXPECT_EQ(db::scalar(db, U("select norcamento from orcamento where idorcamento = :id"), {{"id", espelha(db, 1, a.id, U("C-1"))}}).toString(), "C-1");

    // a copy failing on its lines writes nothing
    exec(U("create exception falha_teste 'falha no meio'"));
    commit();
    exec(U("create trigger iorcamento2_falha for iorcamento2 before insert as begin exception falha_teste; end"));
    commit();
    const int antes = conta(U("orcamento")) + conta(U("iorcamento"));
    EXPECT_THROW(espelha(db, 1, a.id, std::nullopt), db::Error);
    EXPECT_EQ(conta(U("orcamento")) + conta(U("iorcamento")), antes);

    // Removes the header and both kinds of line for company 1. Company 2 has two product lines
    // under the same number, and they must remain.
    exclui(db, 1, a.id);
    EXPECT_EQ(conta(U("orcamento where idorcamento = ") + a.id.toString()), 0);
    EXPECT_EQ(conta(U("iorcamento where norcamento = '000001'")), 2) << "company 2's lines of the same number stay";
    EXPECT_EQ(conta(U("iorcamento where norcamento = '000001' and empresa = 1")), 0);
    EXPECT_EQ(conta(U("iorcamento2 where norcamento = '000001' and empresa = 1")), 0);
}

TEST_F(OrcamentoTest, ListSearchesLiterallyAndSumsPerStatus)
{
    struct Q { int id; const char* numero; const char* data; const char* status; const char* cliente; const char* nos;
               const char* campo1; double total; int vendedor; };
    // Each row is there to catch a wrong match: ANA_MARIA against ANAXMARIA for "_", 1%2 for "%",
    // AZUL against AZUL CLARO for exact search, and Cancelado as a status that the sums do not
    // know.
    const Q qs[] = {
        {1, "000012", "2026-03-01", "Aguard. Aprovação", "ANA_MARIA", "000005", "AZUL", 100, 7},
        {2, "000112", "2026-03-10", "Aprovado", "ANAXMARIA", "000015", "AZUL CLARO", 200, 8},
        {3, "000013", "2026-04-01", "Não Aprovado", "O'BRIEN", "", "", 300, 7},
        {4, "1%2", "2026-03-05", "Aprovado/Concluído", "BETO", "", "", 400, 7},
        {5, "000212", "2026-03-05", "Cancelado", "BETO", "", "", 500, 7},
    };
    for (const Q& q : qs)
        exec(U("insert into orcamento (idorcamento, empresa, norcamento, data, status, nomecli, nos, campo1, valortotal3, idvendedor)"
               " values (:id, 1, :n, :d, :s, :c, :nos, :c1, :t, :v)"),
             {{"id", q.id}, {"n", U(q.numero)}, {"d", QDate::fromString(U(q.data), Qt::ISODate)}, {"s", U(q.status)},
              {"c", U(q.cliente)}, {"nos", U(q.nos)}, {"c1", U(q.campo1)}, {"t", q.total}, {"v", q.vendedor}});
    // The same number in company 2, with an approved status, must show up neither in the list nor
    // in the sums.
    exec(U("insert into orcamento (idorcamento, empresa, norcamento, status, valortotal3) values (9, 2, '000012', 'Aprovado', 1)"));
    struct Caso { const char* nome; Filtro f; std::vector<int> ids; };
    const auto filtro = [](auto&& muda) { Filtro f; muda(f); return f; };
    // Number and client are searched literally, the number by its end and the client anywhere in
    // the name without regard to case. The additional field is different: it is compared whole,
    // but a "%" typed in it works as a wildcard, so "AZUL%" finds both rows.
    const Caso casos[] = {
        {"todos", {}, {1, 2, 3, 4, 5}},
        {"aguardando", filtro([](Filtro& f) { f.status = U("Aguard. Aprovação"); }), {1}},
        {"número terminando em 12", filtro([](Filtro& f) { f.numero = U("12"); }), {1, 2, 5}},
        {"número com %", filtro([](Filtro& f) { f.numero = U("%2"); }), {4}},
        {"OS terminando em 5", filtro([](Filtro& f) { f.tipo = TipoNumero::OS; f.numero = U("5"); }), {1, 2}},
        {"cliente com _", filtro([](Filtro& f) { f.cliente = U("a_m"); }), {1}},
        {"cliente com aspas", filtro([](Filtro& f) { f.cliente = U("o'b"); }), {3}},
        {"adicional exato", filtro([](Filtro& f) { f.tipo = TipoNumero::Campo1; f.numero = U("AZUL"); }), {1}},
        {"adicional com %", filtro([](Filtro& f) { f.tipo = TipoNumero::Campo1; f.numero = U("AZUL%"); }), {1, 2}},
        {"período", filtro([](Filtro& f) { f.inicio = QDate(2026, 3, 2); f.fim = QDate(2026, 3, 31); }), {2, 4, 5}},
        {"vendedor", filtro([](Filtro& f) { f.idvendedor = 8; }), {2}},
    };
    for (const Caso& c : casos) {
        const db::Consulta k = consulta(1, c.f);
        std::vector<int> ids;
        // The column name given is not one the list can sort by, so ordem falls back to the number
        // and the extra text never reaches the SQL. The id is added as a second sort key after it.
        for (const QVariantMap& r : db::le_linhas(db, k.sql + ordem(U("IDORCAMENTO; drop table x"), false) + U(", idorcamento"), k.parametros))
            ids.push_back(r.value("IDORCAMENTO").toInt());
        // The cases state which rows are found, not their order, so the ids are sorted before
        // comparing.
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(ids, c.ids) << c.nome;
    }
    EXPECT_EQ(ordem(U("valortotal3"), true), U(" order by VALORTOTAL3 desc"));
    EXPECT_EQ(ordem(U("1; delete"), false), U(" order by NORCAMENTO"));
    const std::vector<Decimal> somas = somas_por_status(db, consulta(1, {}));
    // The positions are awaiting, approved, approved and concluded, and not approved. The
    // cancelled quote's 500 is in none of them.
    EXPECT_EQ(somas, (std::vector<Decimal>{100, 200, 400, 300})) << "an unknown status is not summed";
    Filtro so;
    so.status = aguardando();
    // The sums obey the list's filter: with one status chosen, the other positions are 0.
    EXPECT_EQ(somas_por_status(db, consulta(1, so)), (std::vector<Decimal>{100, 0, 0, 0}));
}

namespace {

// The figures show up in the expected orders: 8 digits give "00000008", and a term of 5 days from
// 2026-05-04 gives delivery on 2026-05-09.
os::ConfigOS config_os_teste()
{
    os::ConfigOS c;
    c.digitos = U("8");
    c.situacaoCadastro = U("Em Aberto");
    c.prazoPadrao = U("5");
    c.planoConta = 3;
    c.valorKm = 1.5;
    return c;
}

} // namespace

// Converts one quote as a technician and another as a seller, then makes a conversion fail
// halfway. The orders already made feed the numbering of the later ones, so the steps depend on
// their sequence.
TEST_F(OrcamentoTest, ConversionMakesOneServiceOrderOrNothing)
{
    // Company 2 is at 50 and company 1 at 7, so the next number is 8 when only the company counts
    // and 51 when all companies do.
    exec(U("insert into ordemservico (idordem, empresa, nordem) values (900, 2, '00000050')"));
    exec(U("insert into ordemservico (idordem, empresa, nordem) values (901, 1, '00000007')"));
    Orcamento o = um();
    o.cab["IDVENDEDOR"] = 7;
    o.cab["VENDEDOR"] = U("JOAO");
    o.cab["CAMPO1"] = U("PLACA");
    // Texts longer than the order's columns must be cut and not make the conversion fail: 3500
    // becomes 2999 in defeito, 30 becomes 20 in the price table, 800 becomes 500 in a line's note
    // and 400 becomes 200 in a service's description.
    o.cab["INTRO"] = QString(3500, u'x');
    o.cab["TABELAPRECO"] = QString(30, u't');
    o.produtos.push_back(linha("P3", "3", "1"));
    o.produtos[0].obs = QString(800, u'o');
    o.servicos.push_back(linha("S2", "2", "25"));
    o.servicos[1].descricao = QString(400, u'd');
    recalcula(o);
    // Products 18 + 5 + 3 = 26 and services 50 + 2 × 25 = 100, plus freight 10 and less the
    // discount 5, make the order's 131. The freight ends up in vldeslocamento.
    frete(o, 10);
    desconto_valor(o, 5);
    grava(db, 1, o, false);
    Orcamento parecida = um("OUTRO"); // its number matches the first's only as a pattern
    parecida.cab["NORCAMENTO"] = U("00000_");
    parecida.cab["IDVENDEDOR"] = 7;
    parecida.cab["VENDEDOR"] = U("JOAO");
    grava(db, 1, parecida, true);
    // The quote is given a status that is not approved, so that the conversion reports
    // perguntaStatus and the call to aprova below has something to change.
    exec(U("update orcamento set status = 'Não Aprovado' where idorcamento = :id"), {{"id", o.id}});
    commit();

    const os::Sessao s{1, U("ADMIN"), QDateTime(QDate(2026, 5, 4), QTime(9, 7))};
    // The two flags mark the user as technician and as seller, in that order. A technician is put
    // on the order himself, and the quote's seller is then left out, as the -1 and "-" in the
    // expected row show.
    const os::FuncionarioUsuario tecnico{12, U("PEDRO"), true, false};
    const OrdemGerada g = gera_os_orcamento(db, o.id, config_os_teste(), s, tecnico);
    EXPECT_EQ(g.nordem, "00000008") << "the company's own numbers";
    EXPECT_TRUE(g.perguntaStatus);
    EXPECT_EQ(linhas_sql(U("select nordem, empresa, situacao, datapentrega, idcliente, nomecliente, coalesce(idvendedor, -1),"
                           " coalesce(vendedor, '-'), idtecnico, tecnico, vlpecas, vlservicos, vldeslocamento, vldesconto,"
                           " vltotal, vlsaldo, horaini, prioridade, campo1, char_length(defeito), char_length(tabelapreco),"
                           " coalesce(nprotocolo, '-'), usuariocad from ordemservico where idordem = ")
                         + g.idordem.toString()),
              QStringList{U("00000008|1|Em Aberto|2026-05-09||MARIA|-1|-|12|PEDRO|26|100|10|5|131|0|09:07|Normal|PLACA|2999|20|-|ADMIN")});
    EXPECT_EQ(conta(U("osprod where idordem = ") + g.idordem.toString()), 3);
    EXPECT_EQ(conta(U("osserv where idordem = ") + g.idordem.toString()), 2);
    EXPECT_EQ(linhas_sql(U("select max(char_length(obs)) from osprod")), QStringList{U("500")});
    EXPECT_EQ(linhas_sql(U("select max(char_length(descricao)) from osserv")), QStringList{U("200")});
    EXPECT_EQ(linhas_sql(U("select situacao, hora, usuario from oshist where idordem = ") + g.idordem.toString()),
              QStringList{U("Em Aberto|09:07|ADMIN")});
    // The order's number is written back to the quote's NOS, in the same operation that creates
    // the order.
    EXPECT_EQ(db::scalar(db, U("select nos from orcamento where idorcamento = :id"), {{"id", o.id}}).toString(), "00000008");
    aprova(db, 1, o.id);
    EXPECT_EQ(db::scalar(db, U("select status from orcamento where idorcamento = :id"), {{"id", o.id}}).toString(), "Aprovado");

    // a seller converting: the quote's seller; every company's numbers; a protocol by the date
    os::ConfigOS multi = config_os_teste();
    multi.multiNumeracao = true;
    // The pattern is filled from the session's date and time and its dots are dropped: 2026-05-04
    // 09:07 gives 202605040907.
    multi.padraoProtocolo = U("AAAA.MM.DD.HH.MM");
    const OrdemGerada h = gera_os_orcamento(db, parecida.id, multi, s, {13, U("RITA"), false, true});
    EXPECT_EQ(h.nordem, "00000051");
    EXPECT_TRUE(h.perguntaStatus);
    // Taken as a pattern, "00000_" would also match 000001 and bring its three product lines
    // along, five in all.
    EXPECT_EQ(conta(U("osprod where idordem = ") + h.idordem.toString()), 2) << "only its own lines, by equality";
    EXPECT_EQ(conta(U("osserv where idordem = ") + h.idordem.toString()), 1);
    // The first quote is converted again, now approved. This second order takes 00000052 and
    // replaces 00000008 in NOS, which is the value the failure below must leave untouched.
    EXPECT_FALSE(gera_os_orcamento(db, o.id, multi, s, tecnico).perguntaStatus) << "approved: not asked";
    EXPECT_EQ(linhas_sql(U("select idvendedor, vendedor, coalesce(idtecnico, -1), nprotocolo from ordemservico where idordem = ")
                         + h.idordem.toString()),
              QStringList{U("7|JOAO|-1|202605040907")});

    // failing on the second service line: no order, no lines, NOS as it was
    exec(U("create exception falha_teste 'falha no meio'"));
    commit();
    // The trigger lets the first service line in and stops the second, so the failure comes when
    // part of the order's lines has already been written.
    exec(U("create trigger osserv_falha for osserv before insert as begin"
           " if ((select count(*) from osserv where idordem = new.idordem) >= 1) then exception falha_teste; end"));
    commit();
    const int ordens = conta(U("ordemservico")), produtos = conta(U("osprod")), historicos = conta(U("oshist"));
    EXPECT_THROW(gera_os_orcamento(db, o.id, config_os_teste(), s, tecnico), db::Error);
    EXPECT_EQ(conta(U("ordemservico")), ordens);
    EXPECT_EQ(conta(U("osprod")), produtos);
    EXPECT_EQ(conta(U("oshist")), historicos);
    EXPECT_EQ(db::scalar(db, U("select nos from orcamento where idorcamento = :id"), {{"id", o.id}}).toString(), "00000052");
    EXPECT_THROW(gera_os_orcamento(db, o.id, config_os_teste(), {2, U("X"), s.agora}, tecnico), db::Error)
        << "another company's quote";
    // The numbers are joined with a bare comma, without a space.
    EXPECT_EQ(numeros_para_venda({U("A"), U("B")}), "A,B");
}

} // namespace orcamentos

namespace orcamentos {

// Service-order lines keep no discount and the order's save works each total out again as
// quantity × value: a converted order saved unchanged still charges what the quote did, to the
// cent, also for a line whose net total does not divide evenly by its quantity.
TEST_F(OrcamentoTest, AConvertedOrderSavedUnchangedKeepsTheQuotesPrice)
{
    Orcamento o = um();
    // P2 is the hard line: 3 × 33.33 = 99.99, less 10 % is 89.99 to the cent, and a third of that
    // is 29.9966…. A unit price rounded to cents would give 3 × 30.00 = 90.00.
    o.produtos = {linha("P1", "2", "50", "10"), linha("P2", "3", "33,33", "10"), linha("P3", "1", "7")};
    o.servicos = {linha("S1", "1", "80")};
    recalcula(o);
    grava(db, 1, o, false);
    commit();
    const os::Sessao s{1, U("ADMIN"), QDateTime(QDate(2026, 5, 4), QTime(9, 7))};
    const OrdemGerada g = gera_os_orcamento(db, o.id, config_os_teste(), s, {12, U("PEDRO"), true, false});
    // Brings the stored value to cents before comparing, since the rule holds to the cent and the
    // stored figures may carry more decimals.
    const auto centavos = [&](const QString& sql) { return documentos::decimal(db::scalar(db, sql, {{"id", g.idordem}})).centavos(); };
    // Reads the order's product lines by their id, to be compared with the quote's lines in the
    // quote's order. It is a function because the same check runs before and after the order is
    // saved again.
    const auto linhas_os = [&] {
        QStringList r;
        db::Query q(db, U("select nprod, valortotal from osprod where idordem = :id order by idosprod"));
        q.bind(U("id"), g.idordem).open();
        for (; !q.eof(); q.next())
            r << q.value(0).toString() + u' ' + documentos::decimal(q.value(1)).centavos().texto();
        return r;
    };
    QStringList cotadas;
    for (const Linha& l : o.produtos)
        cotadas << l.codigo + u' ' + l.total.centavos().texto();
    // Checked before the order is opened, so a difference made by the conversion is not confused
    // with one made by the order's own save.
    EXPECT_EQ(linhas_os(), cotadas);
    EXPECT_EQ(centavos(U("select vltotal from ordemservico where idordem = :id")), o.total2.centavos());

    // "Alterar" and "Gravar" with nothing typed
    os::Documento d(db);
    // Goes through the order's real load and save, because that save is what works out each line
    // again from the stored quantity and price.
    ASSERT_TRUE(os::carrega_os(d, g.idordem));
    os::grava_os(db, d, config_os_teste(), s, false);
    EXPECT_EQ(linhas_os(), cotadas);
    // The products must still add up to 90.00 + 89.99 + 7.00 = 186.99, so a cent gained on one
    // line cannot hide in the order's total.
    EXPECT_EQ(centavos(U("select vlpecas from ordemservico where idordem = :id")), o.totais.prod.centavos());
    EXPECT_EQ(centavos(U("select vltotal from ordemservico where idordem = :id")), o.total2.centavos());
    EXPECT_EQ(o.total2.centavos().texto(), U("266,99")) << "90,00 + 89,99 + 7,00 + 80,00";
}

} // namespace orcamentos
