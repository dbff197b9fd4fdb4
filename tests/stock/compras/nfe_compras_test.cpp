/*
 * Imports sample NF-e files into a test database and compares the purchase order, lines,
 * instalments and supplier they produce with figures worked out beforehand. Most tests go through
 * the fixture's importa, which passes on a recorder of the questions the import asks and fails the
 * test when an error text comes back. From there the order is read with plain SQL, or taken
 * through le_compra and grava_compra to see what later saves keep. Other tests cover refusals that
 * must write nothing, the upgrade of an older table layout, and supplier codes not yet tied to a
 * product.
 */
#include "apps/common/NovoBanco.h"
#include "stock/compras/nfe_compras.h"
#include "stock/compras/compras.h"

#include "core/SchemaUpkeep.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "tests/support/DbFixture.h"
#include "tests/support/Pastas.h"

#include <QSet>

using namespace compras;
using money::Decimal;

namespace {

// The current date is handed to the import. Being far from the invoices' 2024 dates, it tells an
// order date taken from here from one taken from the file.
const QDate kHojeNfe(2026, 12, 15);
QString TN(const char* s) { return QString::fromUtf8(s); }
// numbers as the layout writes them, with a decimal point
Decimal DN(const char* s) { return *Decimal::le(QString::fromLatin1(s).replace(u'.', u',')); }
const QString kPastaNfe = pasta_fonte() + TN("/tests/platform/nfe/");

// Registers one supplier, one product linked to that supplier's code A-100 and one carrier, all
// for company 1. The other codes of the invoice therefore arrive unlinked, and expected row counts
// must allow for these rows.
class NfeCompraTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // the issuer of most fixtures, its CNPJ written with its marks; a product linked to A-100
        exec("insert into fornecedores (idfornecedor, empresa, cod, razao, cnpjcpf, status) values"
             " (7, 1, '0007', 'AÇÚCAR DISTRIBUIDORA', '12.345.678/0001-95', 'Ativo')");
        // The factor 12 turns the purchase unit into the stock unit: 2.5 bought are 30 in stock.
        exec("insert into produtos (idproduto, empresa, nprod, descricao, situacao, uncompra, unvenda, fatconversao)"
             " values (45, 1, '000045', 'PARAFUSO 1/4 DA CASA', 'Ativo', 'CX', 'UN', 12)");
        exec("insert into produtosforne (idprodutosforne, idproduto, codigo, codigoforne, idfornecedor, idempresa)"
             " values (1, 45, '000045', 'A-100', '0007', 1)");
        exec("insert into transportador (idtransportador, empresa, razaosocial, cnpj) values (3, 1, 'RAPIDOS', '11.222.333/0001-81')");
    }
    void exec(const char* sql) { db::execute(db, TN(sql)); }
    QVariant um(const QString& sql, const QVariantHash& p = {}) { return db::scalar(db, sql, p); }
    int conta(const char* tabela) { return um(TN("select count(*) from ") + TN(tabela)).toInt(); }

    // On an error text the failure is recorded and an empty Importada returned, so the test runs
    // on with null ids. A declined import holds neither alternative and makes std::get throw;
    // tests that answer no call importa_arquivo directly.
    Importada importa(const char* arquivo, int empresa = 1)
    {
        auto r = importa_arquivo(db, empresa, kPastaNfe + TN(arquivo), kHojeNfe, confirma());
        if (auto* m = std::get_if<QString>(&r)) {
            ADD_FAILURE() << arquivo << ": " << m->toStdString();
            return {};
        }
        return std::get<Importada>(r);
    }
    // The questions asked, answered `sim`.
    std::function<bool(const QString&)> confirma()
    {
        // Captures `this`, so `sim` is read when the question is asked, not when the callback is
        // made. `perguntas` keeps growing until a test clears it.
        return [this](const QString& texto) {
            perguntas << texto;
            return sim;
        };
    }
    QStringList perguntas;
    bool sim = true;
    // Returns the first row keyed by upper-case column name, and an empty map when there is no
    // row. A missing row or a misspelt column then reads as a null value, not as an error.
    QVariantMap linha(const QString& sql, const QVariantHash& p)
    {
        db::Query q(db, sql);
        for (auto it = p.cbegin(); it != p.cend(); ++it)
            q.bind(it.key(), it.value());
        q.open();
        QVariantMap m;
        if (!q.eof())
            for (int c = 0; c < q.columnCount(); ++c)
                m.insert(q.columns().at(c).toUpper(), q.value(c));
        return m;
    }
    // Numbers are read as double. Converting them back to Decimal lets them be compared exactly
    // with the literals.
    static Decimal dec(const QVariant& v) { return Decimal::de_double(v.toDouble()); }
};

} // namespace

TEST(NfeCompraRegras, EntryCfopOfTheSuppliersCfop)
{
    // The rule works in both directions: 5, 6 and 7 become 1, 2 and 3, and 1, 2 and 3 become 5, 6
    // and 7. The other digits stay, save that 5405 gives 1403 while 6405 keeps its ending as 2405.
    // A code with another first digit, such as 9999, is returned unchanged.
    const std::pair<const char*, const char*> casos[] = {
        {"5102", "1102"}, {"6102", "2102"}, {"7101", "3101"}, {"5405", "1403"}, {"6405", "2405"},
        {"1202", "5202"}, {"6403", "2403"}, {"5929", "1929"}, {"2102", "6102"}, {"3101", "7101"}, {"9999", "9999"},
    };
    for (const auto& [de, para] : casos)
        EXPECT_EQ(cfop_entrada(TN(de)), TN(para)) << de;
}

TEST_F(NfeCompraTest, AnInvoiceBecomesAPendingOrderRowByRow)
{
    const Importada r = importa("notas/nfe400_protocolo.xml");
    EXPECT_FALSE(r.fornecedor_novo);
    EXPECT_EQ(r.idfornecedor.toInt(), 7);
    EXPECT_EQ(r.ncompra, TN("000001"));
    // Still one supplier: the issuer was matched to the registered one although that CNPJ is
    // stored with marks, and no duplicate was added.
    EXPECT_EQ(conta("fornecedores"), 1);

    const QVariantMap c = linha(TN("select * from compras where idcompra = :id"), {{TN("id"), r.idcompra}});
    EXPECT_EQ(c[TN("NCOMPRA")].toString(), TN("000001"));
    EXPECT_EQ(c[TN("SITUACAO")].toString(), TN("Pendente"));
    EXPECT_EQ(c[TN("DATAPEDIDO")].toDate(), kHojeNfe);
    EXPECT_EQ(c[TN("EMPRESA")].toInt(), 1);
    EXPECT_EQ(c[TN("NFENTRADA")].toString(), TN("001234"));
    EXPECT_EQ(c[TN("NFSERIE")].toString(), TN("1"));
    EXPECT_EQ(c[TN("NFMODELO")].toString(), TN("55"));
    EXPECT_EQ(c[TN("NFDATA")].toDate(), QDate(2024, 11, 5));
    EXPECT_EQ(c[TN("NFCHAVE")].toString(), TN("35241112345678000195550010000012341000012348"));
    EXPECT_TRUE(c[TN("FRETEINC")].isNull());
    EXPECT_EQ(c[TN("CODFORNECEDOR")].toString(), TN("0007"));
    EXPECT_EQ(c[TN("FORNECEDOR")].toString(), TN("AÇÚCAR DISTRIBUIDORA"));
    EXPECT_EQ(c[TN("FRETEPORCONTA")].toString(), TN("Emitente"));
    EXPECT_EQ(c[TN("IDTRANSPORTADORA")].toInt(), 3);
    // The figures tie together. The three lines make 1234.56 + 12.35 + 3 = 1249.91; less the
    // discount of 4, plus 10, 1.5, 2.25, 0.3, 0.89 and 61.73, this gives 1322.58.
    const std::pair<const char*, const char*> totais[] = {
        {"VLPROD", "1249.91"}, {"DESCONTO", "4"}, {"VLFRETE", "10"}, {"VLSEGURO", "1.5"}, {"VLOUTRO", "2.25"},
        {"VLII", "0.3"}, {"ICMSST", "0.89"}, {"IPI", "61.73"}, {"VLTOTAL", "1322.58"}};
    for (const auto& [col, v] : totais)
        EXPECT_EQ(dec(c[TN(col)]), DN(v)) << col;

    struct Item
    {
        const char *nprod, *descricao, *codforne, *un, *unent, *qtde, *valor, *total, *fator, *qtdeent, *ipi, *st, *ii,
            *frete, *ncm;
    };
    // Only A-100 is linked, so it takes the product's code, description and stock unit, and 2.5 ×
    // 12 = 30 as its stock quantity. An unlinked line has product "0", factor 0, the invoice's own
    // description and unit, and its stock quantity equal to the quantity bought.
    const Item itens[] = {
        {"000045", "PARAFUSO 1/4 DA CASA", "A-100", "CAI", "UN", "2.5", "493.824", "1234.56", "12", "30", "61.73", "0", "0", "10",
         "73181500"},
        {"0", "PORCA 1/4", "B-200", "UN", "UN", "100", "0.1234567891", "12.35", "0", "100", "0", "0.89", "0", "0", "73181600"},
        // IPI over a base of 0 is not taken
        {"0", "ARRUELA LISA", "C-300", "PC", "PC", "3", "1", "3", "0", "3", "0", "0", "0.3", "0", "73182200"},
    };
    // Sorting by id returns the lines in the order they were inserted, which lets the loop walk
    // the cursor and the table of expected lines in step.
    db::Query q(db, TN("select * from icompra where ncompra = '000001' and empresa = 1 order by idicompra"));
    q.open();
    for (const Item& i : itens) {
        // Stops the test when a line is missing, before values are read past the end. The eof
        // check after the loop catches a surplus line.
        ASSERT_FALSE(q.eof());
        SCOPED_TRACE(i.codforne);
        EXPECT_EQ(q.value(TN("NPROD")).toString(), TN(i.nprod));
        EXPECT_EQ(q.value(TN("DESCRICAO")).toString(), TN(i.descricao));
        EXPECT_EQ(q.value(TN("CODFORNE")).toString(), TN(i.codforne));
        EXPECT_EQ(q.value(TN("UN")).toString(), TN(i.un));
        EXPECT_EQ(q.value(TN("UNENT")).toString(), TN(i.unent));
        EXPECT_EQ(dec(q.value(TN("QTDE"))), DN(i.qtde));
        EXPECT_EQ(dec(q.value(TN("VALORPROD"))), DN(i.valor));
        EXPECT_EQ(dec(q.value(TN("VALORTOTAL"))), DN(i.total));
        EXPECT_EQ(dec(q.value(TN("FATCONVERSAO"))), DN(i.fator));
        EXPECT_EQ(dec(q.value(TN("QTDEENT"))), DN(i.qtdeent));
        EXPECT_EQ(dec(q.value(TN("IPI"))), DN(i.ipi));
        EXPECT_EQ(dec(q.value(TN("ICMSST"))), DN(i.st));
        EXPECT_EQ(dec(q.value(TN("II"))), DN(i.ii));
        EXPECT_EQ(dec(q.value(TN("FRETE"))), DN(i.frete));
        EXPECT_EQ(q.value(TN("NCM")).toString(), TN(i.ncm));
        q.next();
    }
    EXPECT_TRUE(q.eof());
    // the cost of the linked line: its value and every charge, per stock unit
    EXPECT_EQ(dec(um(TN("select custototal from icompra where codforne = 'A-100'"))), DN("1234.56") + DN("61.73") + DN("10") + DN("1.5") + DN("2.25"));

    // Two instalments are expected. The first, 661.29, is half of the 1322.58 total, and its
    // idcompra ties it to the order.
    db::Query f(db, TN("select numero, vencto, valor, idcompra from fatcompras order by idfatcompras"));
    f.open();
    ASSERT_FALSE(f.eof());
    EXPECT_EQ(f.value(0).toString(), TN("1"));
    EXPECT_EQ(f.value(1).toDate(), QDate(2024, 12, 5));
    EXPECT_EQ(dec(f.value(2)), DN("661.29"));
    EXPECT_EQ(f.value(3), r.idcompra);
    f.next();
    EXPECT_EQ(f.value(0).toString(), TN("2"));
}

// An imported line is worth the invoice's vProd (100 × 0,1234567891 billed as 12,35), also read
// back and saved again, whatever value is handed in; a new quantity makes it quantity × price
// like any line.
TEST_F(NfeCompraTest, AnImportedLineKeepsTheInvoicesValueUntilItIsChanged)
{
    const Importada r = importa("notas/nfe400_protocolo.xml");
    const auto valor_b = [this] { return dec(um(TN("select valortotal from icompra where codforne = 'B-200'"))); };
    // Returns -1 when the line is gone. The ASSERT_GE further down must come before the index is
    // cast to size_t, where -1 would become a huge number.
    const auto linha_b = [](const Compra& c) {
        for (size_t k = 0; k < c.itens.size(); ++k)
            if (c.itens[k].codforne == TN("B-200"))
                return int(k);
        return -1;
    };
    Compra c = *le_compra(db, r.idcompra);
    grava_compra(db, 1, c);
    EXPECT_EQ(valor_b(), DN("12.35")) << "saved unchanged";
    c = *le_compra(db, r.idcompra);
    const int k = linha_b(c);
    ASSERT_GE(k, 0);
    // Sets a total that belongs to neither the invoice nor the product of quantity and price, so a
    // save that trusted the caller's figure would show at once.
    c.itens[size_t(k)].total = DN("999");
    grava_compra(db, 1, c);
    EXPECT_EQ(valor_b(), DN("12.35")) << "a value handed in is not taken";
    c = *le_compra(db, r.idcompra);
    // The quantity goes in through qtde_digitada, as a typed one. The line then leaves the
    // invoice's value: 200 × 0.1234567891 = 24.69135782, unrounded, and the 999 is ignored again.
    qtde_digitada(c, k, DN("200"));
    c.itens[size_t(k)].total = DN("999");
    grava_compra(db, 1, c);
    EXPECT_EQ(valor_b(), DN("24.69135782"));
    // With no conversion factor on this line, the stock quantity follows the new quantity one to
    // one.
    EXPECT_EQ(dec(um(TN("select qtdeent from icompra where codforne = 'B-200'"))), DN("200"));
}

TEST_F(NfeCompraTest, AnUnknownIssuerIsRegisteredWithItsPostcodeWhole)
{
    exec("insert into fornecedores (idfornecedor, empresa, cod, razao, cnpjcpf) values (8, 1, '0009', 'OUTRO', '1')");
    // This row has the issuer's very number but belongs to company 2. It must neither be taken as
    // the supplier nor have its code 0050 counted: the new code is 0010, one after company 1's
    // highest, 0009.
    exec("insert into fornecedores (idfornecedor, empresa, cod, razao, cnpjcpf) values (9, 2, '0050', 'DE OUTRA EMPRESA', '12345678909')");
    const Importada r = importa("notas/nfe400_simples_cpf.xml");
    EXPECT_TRUE(r.fornecedor_novo);
    const QVariantMap f = linha(TN("select * from fornecedores where idfornecedor = :id"), {{TN("id"), r.idfornecedor}});
    EXPECT_EQ(f[TN("COD")].toString(), TN("0010"));
    EXPECT_EQ(f[TN("EMPRESA")].toInt(), 1);
    EXPECT_EQ(f[TN("TIPO")].toString(), TN("J"));
    EXPECT_EQ(f[TN("STATUS")].toString(), TN("Ativo"));
    EXPECT_EQ(f[TN("RAZAO")].toString(), TN("JOSE DA SILVA"));
    EXPECT_EQ(f[TN("FANTASIA")].toString(), TN("ZE FERRAGENS"));
    EXPECT_EQ(f[TN("CNPJCPF")].toString(), TN("12345678909"));
    // The postcode is kept as text. Stored as a number, 08090100 would lose its leading zero.
    EXPECT_EQ(f[TN("CEP")].toString(), TN("08090100"));
    EXPECT_EQ(f[TN("IDCIDADE")].toInt(), 3550308);
    EXPECT_EQ(f[TN("CIDADE")].toString(), TN("SAO PAULO"));
    EXPECT_EQ(f[TN("PAISCOD")].toString(), TN("1058"));
    EXPECT_EQ(f[TN("IE")].toString(), TN("ISENTO"));
    const QVariantMap c = linha(TN("select * from compras where idcompra = :id"), {{TN("id"), r.idcompra}});
    EXPECT_EQ(c[TN("CODFORNECEDOR")].toString(), TN("0010"));
    EXPECT_EQ(c[TN("FRETEPORCONTA")].toString(), TN("Sem Frete"));
    EXPECT_TRUE(c[TN("IDTRANSPORTADORA")].isNull()); // a carrier not registered is left out
    EXPECT_TRUE(c[TN("NFCHAVE")].toString().isEmpty());
    // No instalment rows are expected from this file, and the carrier count of 1 below is the
    // fixture's own row: the import registers suppliers but not carriers.
    EXPECT_EQ(um(TN("select count(*) from fatcompras")).toInt(), 0);
    EXPECT_EQ(conta("transportador"), 1);
}

TEST_F(NfeCompraTest, LayoutsFreightModesAndRepeatedImports)
{
    struct Caso
    {
        const char *arquivo, *frete, *nf;
        QDate data;
    };
    // The files differ in layout, freight mode and wrapping. An empty `frete` means that the
    // order's freight field must come out blank.
    const Caso casos[] = {
        {"notas/nfe400_frete3.xml", "", "000078", {2024, 11, 5}},
        {"notas/nfe400_lote.xml", "Destinatário", "000501", {2024, 11, 5}},
        {"notas/nfe310.xml", "Emitente", "001234", {2024, 11, 5}},
        {"notas/nfe200.xml", "Emitente", "001234", {2024, 11, 5}},
        {"notas/nfe400_sem_protocolo.xml", "Emitente", "001234", {2024, 11, 5}},
    };
    QSet<QString> numeros;
    for (const Caso& k : casos) {
        // Some of these files carry the same access key, so the import may ask before going on.
        // `sim` is true by default, which lets each one through.
        const Importada r = importa(k.arquivo);
        const QVariantMap c = linha(TN("select * from compras where idcompra = :id"), {{TN("id"), r.idcompra}});
        EXPECT_EQ(c[TN("FRETEPORCONTA")].toString(), TN(k.frete)) << k.arquivo;
        EXPECT_EQ(c[TN("NFENTRADA")].toString(), TN(k.nf)) << k.arquivo;
        EXPECT_EQ(c[TN("NFDATA")].toDate(), k.data) << k.arquivo;
        numeros << r.ncompra;
    }
    // the same invoice again is another order once "Sim" is answered
    numeros << importa("notas/nfe310.xml").ncompra;
    // The set drops duplicates, so six entries prove that no order number was given twice.
    EXPECT_EQ(numeros.size(), 6);
    EXPECT_EQ(conta("compras"), 6);
}

// An invoice whose access key a purchase of the company holds is imported again only on "Sim":
// "Não" writes nothing. Another company's purchase, or a file without key, asks nothing.
TEST_F(NfeCompraTest, AnInvoiceAlreadyImportedIsAskedAboutAndNaoImportsNothing)
{
    const Importada primeira = importa("notas/nfe400_protocolo.xml");
    EXPECT_TRUE(perguntas.isEmpty());
    // `compras` has to stay first, because antes[0] is used further down as its row count.
    const char* tabelas[] = {"compras", "icompra", "fatcompras", "fornecedores", "produtosforne", "notafiscalent"};
    std::vector<int> antes;
    for (const char* t : tabelas)
        antes.push_back(conta(t));

    sim = false;
    // Called directly because importa accepts nothing but an imported order. The question is
    // recorded all the same, and the lookup goes by access key, so a different layout of the
    // invoice is still recognised.
    auto r = importa_arquivo(db, 1, kPastaNfe + TN("notas/nfe310.xml"), kHojeNfe, confirma()); // another layout, the same key
    EXPECT_TRUE(std::holds_alternative<NaoImportada>(r));
    EXPECT_EQ(perguntas, QStringList{TN("Esta NF-e já foi importada no pedido de compra %1 (AÇÚCAR DISTRIBUIDORA).\r"
                                        "Deseja importá-la novamente?").arg(primeira.ncompra)});
    for (size_t i = 0; i < std::size(tabelas); ++i)
        EXPECT_EQ(conta(tabelas[i]), antes[i]) << tabelas[i];

    perguntas.clear();
    // `sim` is still false here, so the import can succeed only because no question is put for a
    // file without a key.
    importa("notas/nfe400_sem_protocolo.xml");
    EXPECT_TRUE(perguntas.isEmpty()) << "no key, nothing to look up";
    sim = true;
    const Importada segunda = importa("notas/nfe310.xml");
    EXPECT_EQ(perguntas.size(), 1);
    // Two more than at the start: the file without a key and the repeat that was confirmed. The
    // declined one added nothing.
    EXPECT_EQ(conta("compras"), antes[0] + 2);
    EXPECT_EQ(compra_da_chave(db, 1, TN("35241112345678000195550010000012341000012348"))->ncompra, primeira.ncompra) << "the first that holds it";
    EXPECT_NE(segunda.ncompra, primeira.ncompra);
    EXPECT_FALSE(compra_da_chave(db, 2, TN("35241112345678000195550010000012341000012348")).has_value()) << "another company's purchases";
}

TEST_F(NfeCompraTest, HostileFilesAndAFailedLineWriteNothing)
{
    // Covers an external entity, nested entities, a truncated file, XML of another kind and a
    // quantity written with a comma. Each must come back as a text that starts with the common
    // import error, not as an exception.
    for (const char* arquivo : {"hostis/entidade_externa.xml", "hostis/entidades_aninhadas.xml", "hostis/truncada.xml",
                                "hostis/outro_xml.xml", "hostis/qcom_virgula.xml"}) {
        auto r = importa_arquivo(db, 1, kPastaNfe + TN(arquivo), kHojeNfe, confirma());
        ASSERT_TRUE(std::holds_alternative<QString>(r)) << arquivo;
        EXPECT_TRUE(std::get<QString>(r).startsWith(erro_importacao())) << arquivo;
    }
    EXPECT_EQ(conta("compras"), 0);

    // the issuer not registered: the supplier would be new
    exec("delete from produtosforne");
    exec("delete from fornecedores");
    exec("create exception recusa_terceira 'terceira linha recusada'");
    // The commit puts the exception in force before the trigger refers to it. It also settles the
    // deletions above, so they do not depend on what the failing import undoes.
    db.transaction().commitRetaining();
    exec("create trigger icompra_recusa for icompra before insert as begin"
         " if (new.codforne = 'C-300') then exception recusa_terceira; end");
    db.transaction().commitRetaining();
    auto r = importa_arquivo(db, 1, kPastaNfe + TN("notas/nfe400_protocolo.xml"), kHojeNfe, confirma());
    ASSERT_TRUE(std::holds_alternative<QString>(r));
    EXPECT_TRUE(std::get<QString>(r).contains(TN("terceira linha recusada"))) << std::get<QString>(r).toStdString();
    // The refusal comes at the third line, after the work on the earlier ones. Zero rows in all
    // four tables, the new supplier's included, show that the import is undone as a whole.
    for (const char* t : {"compras", "icompra", "fatcompras", "fornecedores"})
        EXPECT_EQ(conta(t), 0) << t;
}

TEST_F(NfeCompraTest, OlderDatabasesKeepTheFiscalEntrysMoneyToTheCent)
{
    // a database made when the three columns held whole numbers and a float
    exec("drop index produtosforne_idx_forne");
    db.transaction().commitRetaining();
    // The columns are dropped and added again to get the old types, with a commit between so that
    // the names are free when they are reused.
    exec("alter table notafiscalent drop basest");
    exec("alter table notafiscalent drop pis");
    exec("alter table notafiscalent drop icms");
    db.transaction().commitRetaining();
    exec("alter table notafiscalent add basest integer");
    exec("alter table notafiscalent add pis smallint");
    exec("alter table notafiscalent add icms float");
    db.transaction().commitRetaining();
    // The amounts are ones the old types can take: a whole number, one below the smallint limit of
    // 32767, and a float with cents. They must survive the conversion.
    exec("insert into notafiscalent (idnotafiscalent, empresa, ncompra, basest, pis, icms) values (1, 1, '000001', 1234, 40, 1234.56)");
    db.transaction().commitRetaining();

    registra_scripts_do_banco(); // the upkeep's steps, as the program's start-up has them
    garante_estrutura(db);
    // Reads a column's type from Firebird's system tables and packs it as type × 100 + scale. Type
    // 16 is the 64-bit integer behind NUMERIC, and its scale is stored as a negative number, so
    // two decimals give 1600 - 2 = 1598.
    const auto tipo = [&](const char* col) {
        return um(TN("select f.rdb$field_type * 100 + f.rdb$field_scale from rdb$relation_fields r join rdb$fields f"
                    " on f.rdb$field_name = r.rdb$field_source where r.rdb$relation_name = 'NOTAFISCALENT'"
                    " and r.rdb$field_name = :c"),
                  {{TN("c"), TN(col)}})
            .toInt();
    };
    for (const char* col : {"BASEST", "PIS", "ICMS"})
        EXPECT_EQ(tipo(col), 16 * 100 - 2) << col; // NUMERIC(18,2)
    const QVariantMap m = linha(TN("select basest, pis, icms from notafiscalent where idnotafiscalent = 1"), {});
    EXPECT_EQ(dec(m[TN("BASEST")]), DN("1234"));
    EXPECT_EQ(dec(m[TN("PIS")]), DN("40"));
    EXPECT_EQ(dec(m[TN("ICMS")]), DN("1234.56"));
    // Stores what the old columns could not hold: cents in basest, which was an integer, and 40000
    // in pis, which was a smallint.
    exec("update notafiscalent set basest = 1234.56, pis = 40000.00, icms = 98765.43");
    const QVariantMap n = linha(TN("select basest, pis, icms from notafiscalent where idnotafiscalent = 1"), {});
    EXPECT_EQ(dec(n[TN("BASEST")]), DN("1234.56"));
    EXPECT_EQ(dec(n[TN("PIS")]), DN("40000"));
    EXPECT_EQ(dec(n[TN("ICMS")]), DN("98765.43"));
    // A second run must find nothing to do, since the upkeep is meant to be repeatable on a
    // database already brought up to date.
    EXPECT_EQ(garante_estrutura(db), 0) << "once mended, nothing more to do";
}

// A new product's supplier codes wait under its editor's negative key, and a stop leaves them
// there (an older version's with the product code typed in the editor). Such a row, met before the
// linked one, is no product's: the invoice's line takes the linked product, a product registered
// later with the typed code shows no supplier code of it, and linking a line takes no other
// terminal's waiting row.
TEST_F(NfeCompraTest, ASupplierCodeWaitingForANewProductIsNoProducts)
{
    exec("delete from produtosforne");
    // Inserted ahead of the linked row 901 and with the same supplier code, so a lookup that
    // ignored the negative product key could settle on this one.
    exec("insert into produtosforne (idprodutosforne, idproduto, codigo, codigoforne, idfornecedor, idempresa)"
         " values (905, -40, '000099', 'A-100', '0007', 1)");
    exec("insert into produtosforne (idprodutosforne, idproduto, codigo, codigoforne, idfornecedor, idempresa)"
         " values (906, -41, null, 'B-200', '0007', 1)");
    exec("insert into produtosforne (idprodutosforne, idproduto, codigo, codigoforne, idfornecedor, idempresa)"
         " values (901, 45, '000045', 'A-100', '0007', 1)");
    exec("insert into produtos (idproduto, empresa, nprod, descricao, situacao) values (99, 1, '000099', 'REGISTRADO DEPOIS', 'Ativo')");
    const Importada r = importa("notas/nfe400_protocolo.xml");
    // Lists each line as supplier code and product code in invoice order. A-100 gets the linked
    // product 000045; B-200 stays at 0, although a waiting row carries its code.
    EXPECT_EQ(um(TN("select list(codforne || '=' || nprod, ' ') from (select * from icompra order by idicompra)")).toString(),
              TN("A-100=000045 B-200=0 C-300=0"));
    // Product 000099 exists, but the row bearing its code sits under key -40, so the answer is
    // empty. The lookup has to go by the product's key and not by the typed code alone.
    EXPECT_EQ(codigo_fornecedor(db, 1, TN("0007"), TN("000099")), QString());
    EXPECT_EQ(codigo_fornecedor(db, 1, TN("0007"), TN("000045")), TN("A-100"));

    auto c = le_compra(db, r.idcompra);
    ASSERT_TRUE(c);
    // associa_produto takes the line by index, so index 1 is confirmed to be B-200 before product
    // 99 is linked to it.
    ASSERT_EQ(c->itens[1].codforne, TN("B-200"));
    ASSERT_TRUE(associa_produto(db, 1, *c, 1, 99));
    // The link is a new row for product 99. The waiting row keeps its key -41 and its null code,
    // shown as "-"; had it been taken over, the list would hold a single entry.
    EXPECT_EQ(um(TN("select list(idproduto || ':' || coalesce(codigo, '-'), ' ') from"
                    " (select * from produtosforne where codigoforne = 'B-200' order by idproduto)"))
                  .toString(),
              TN("-41:- 99:000099"));
}
