/*
 * Runs the incoming invoice's fiscal entry, a header with its items, against a test database. A
 * test starts from an order imported out of an XML invoice. The usual path is le_entrada for the
 * stored header, recarrega to write the items and fill the header and the order's invoice columns
 * in the caller's variables, then grava_entrada to store those two. The save is handed both the
 * new values and the values as first read, and by comparing them it refuses to overwrite another
 * terminal's work. Item listing, bulk item changes and the clearing of ICMS are checked on the
 * same rows.
 */
#include "stock/compras/entrada_fiscal.h"
#include "stock/compras/nfe_compras.h"
#include "stock/compras/compras.h"

#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "tests/support/DbFixture.h"
#include "tests/support/Pastas.h"

#include <QFile>

using namespace compras;
using money::Decimal;

namespace {

QString TE(const char* s) { return QString::fromUtf8(s); }
// Decimal::le reads a decimal comma, so "0.89" is turned into "0,89" first. The result is
// dereferenced unchecked: the literal must be a valid number.
Decimal DE(const char* s) { return *Decimal::le(QString::fromLatin1(s).replace(u'.', u',')); }
const QString kNotasEntrada = pasta_fonte() + TE("/tests/platform/nfe/notas/");

// EXPECT_TRUE lets the function go on, but std::get throws when the file did not parse, so the
// calling test still ends as failed.
nfe::Nota notaEntrada(const char* arquivo)
{
    auto r = nfe::leArquivo(kNotasEntrada + TE(arquivo));
    EXPECT_TRUE(std::holds_alternative<nfe::Nota>(r));
    return std::get<nfe::Nota>(r);
}

// Leaves one imported order of company 1 in `compra` for each test. Several statements below have
// no where clause on the order and count on it being the sole one.
class EntradaFiscalTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        auto r = importa_arquivo(db, 1, kNotasEntrada + TE("nfe400_protocolo.xml"), QDate(2026, 12, 15), [](const QString&) { return true; });
        // The text after << is evaluated only when the assertion fails, so taking the QString out
        // of the variant does no harm after a good import.
        ASSERT_TRUE(std::holds_alternative<Importada>(r)) << std::get<QString>(r).toStdString();
        compra = std::get<Importada>(r);
    }
    QVariant um(const char* sql) { return db::scalar(db, TE(sql)); }
    // Gives one column of the order's items as text, by ascending id, which the tests compare with
    // the invoice's own order. A null would come out as an empty string, not as "0". The column
    // name is spliced in because SQL cannot bind identifiers, so pass literals here.
    QStringList coluna(const char* col)
    {
        QStringList r;
        db::Query q(db, TE("select ") + TE(col) + TE(" from notafiscalentprod where ncompra = :n and empresa = 1 order by idnotafiscalentprod"));
        q.bind(TE("n"), compra.ncompra).open();
        for (; !q.eof(); q.next())
            r << q.value(0).toString();
        return r;
    }
    Importada compra;
};

} // namespace

TEST_F(EntradaFiscalTest, ReloadWritesTheItemsAndSaveKeepsTheHeaderToTheCent)
{
    EntradaFiscal cab = le_entrada(db, 1, compra.ncompra);
    // The import writes no fiscal entry of its own: a null id is how a header that is not stored
    // yet is told.
    EXPECT_FALSE(cab.id.isValid());
    QVariantMap nf;
    recarrega(db, 1, compra.ncompra, notaEntrada("nfe400_protocolo.xml"), cab, nf);
    EXPECT_EQ(coluna("nprodforne"), (QStringList{TE("A-100"), TE("B-200"), TE("C-300")}));
    EXPECT_EQ(coluna("cfop"), (QStringList{TE("5102"), TE("5405"), TE("6102")}));
    // The entry CFOP is derived from the supplier's. The first digit turns from outgoing to
    // incoming (5102 to 1102, 6102 to 2102), but 5405 becomes 1403, not 1405.
    EXPECT_EQ(coluna("cfopent"), (QStringList{TE("1102"), TE("1403"), TE("2102")}));
    EXPECT_EQ(coluna("cst_icms"), (QStringList{TE("00"), TE("10"), TE("00")}));
    EXPECT_EQ(coluna("cst_ipi"), (QStringList{TE("50"), TE("53"), TE("50")}));
    EXPECT_EQ(coluna("cst_pis"), (QStringList{TE("01"), TE("07"), TE("01")}));
    EXPECT_EQ(coluna("quant_bc_pis"), (QStringList{TE("0"), TE("0"), TE("0")}));
    EXPECT_EQ(Decimal::de_double(um("select vl_icms_st from notafiscalentprod where nprodforne = 'B-200'").toDouble()), DE("0.89"));
    EXPECT_EQ(cab.datasaida, QDate(2024, 11, 6));
    EXPECT_EQ(cab.formapagto, TE("2 - Pagamento à prazo"));
    // These two amounts show that the header's columns are wide enough: 1234.56 would lose its
    // cents in an integer column, and 40000 is past the 32767 a smallint can hold.
    EXPECT_EQ(cab.basest, DE("1234.56"));
    EXPECT_EQ(cab.pis, DE("40000"));
    EXPECT_EQ(nf.value(TE("NFENTRADA")).toString(), TE("001234"));

    // every item is shown while its order line is as imported
    EXPECT_EQ(itens_fiscais(db, 1, compra.ncompra).size(), 3u);
    // The empty EntradaFiscal stands for what was read, since no entry existed then. The last
    // argument is the order's invoice columns as read, against which `nf` is compared.
    grava_entrada(db, 1, compra.ncompra, compra.idcompra, cab, EntradaFiscal(), nf, le_compra(db, compra.idcompra)->nf_lida);
    EXPECT_TRUE(cab.id.isValid());
    const EntradaFiscal lida = le_entrada(db, 1, compra.ncompra);
    EXPECT_EQ(lida.basest, DE("1234.56"));
    EXPECT_EQ(lida.pis, DE("40000"));
    EXPECT_EQ(lida.icms, DE("224.8"));
    EXPECT_EQ(lida.formapagto, TE("2 - Pagamento à prazo"));
    EXPECT_EQ(um("select count(*) from notafiscalent").toInt(), 1);
    nf[TE("NFCHAVE")] = TE("CHAVE DIGITADA");
    // `cab` now carries the id the first save gave it and `lida` is the stored state, so this save
    // updates the row: the count stays at 1. The typed key goes to the order, not to the entry.
    grava_entrada(db, 1, compra.ncompra, compra.idcompra, cab, lida, nf, le_compra(db, compra.idcompra)->nf_lida);
    EXPECT_EQ(um("select count(*) from notafiscalent").toInt(), 1);
    EXPECT_EQ(um("select nfchave from compras").toString(), TE("CHAVE DIGITADA"));

    // a line changed after the import hides its item
    db::execute(db, TE("update icompra set qtde = 3 where codforne = 'B-200'"));
    const auto itens = itens_fiscais(db, 1, compra.ncompra);
    // Must stop the test on a wrong size, because the lines below index the vector. With B-200
    // hidden, C-300 moves up from index 2 to index 1.
    ASSERT_EQ(itens.size(), 2u);
    EXPECT_EQ(itens[0].nprodforne, TE("A-100"));
    EXPECT_EQ(itens[0].nprod, TE("0")); // not linked: the order line's code
    EXPECT_EQ(itens[1].nprodforne, TE("C-300"));

    // an order never saved has no number to keep its entry by
    EntradaFiscal outra;
    EXPECT_THROW(grava_entrada(db, 1, QString(), QVariant(), outra, EntradaFiscal(), nf, {}), db::Error);
}

TEST_F(EntradaFiscalTest, ItemChangesAndClearingIcms)
{
    EntradaFiscal cab;
    QVariantMap nf;
    recarrega(db, 1, compra.ncompra, notaEntrada("nfe400_protocolo.xml"), cab, nf);
    // Index 1 is B-200, the middle item, so a change that spilled over to a neighbour would show
    // in the lists below.
    const QVariant id = itens_fiscais(db, 1, compra.ncompra)[1].id;

    // one item, empty fields left as they were
    EXPECT_EQ(altera_itens(db, 1, compra.ncompra, id, {TE("1405"), {}, TE("99"), {}, {}}), QString());
    // The braces hold, by position, the entry CFOP, the IPI CST, the PIS CST, a value left empty
    // throughout this test, and the ICMS CST. An empty QString returned means the change was
    // accepted.
    EXPECT_EQ(coluna("cfopent"), (QStringList{TE("1102"), TE("1405"), TE("2102")}));
    EXPECT_EQ(coluna("cst_pis"), (QStringList{TE("01"), TE("99"), TE("01")}));
    EXPECT_EQ(coluna("cst_ipi"), (QStringList{TE("50"), TE("53"), TE("50")}));
    // every item; the values are data, never statement text
    EXPECT_EQ(altera_itens(db, 1, compra.ncompra, {}, {{}, TE("'; --"), {}, {}, TE("102")}), QString());
    // A null id addresses all items of the order. The quote and dashes come back unchanged as the
    // stored value, as they do when a value is bound and not pasted into the SQL.
    EXPECT_EQ(coluna("cst_ipi"), (QStringList{TE("'; --"), TE("'; --"), TE("'; --")}));
    EXPECT_EQ(coluna("cst_icms"), (QStringList{TE("102"), TE("102"), TE("102")}));
    // A CFOP must be exactly four digits. Tried here are five digits, a letter among them, three
    // digits, and four characters with a blank; each has to return a message and leave the column
    // alone.
    for (const char* ruim : {"12345", "12a4", "110", "1 02"})
        EXPECT_FALSE(altera_itens(db, 1, compra.ncompra, {}, {TE(ruim), {}, {}, {}, {}}).isEmpty()) << ruim;
    EXPECT_EQ(coluna("cfopent"), (QStringList{TE("1102"), TE("1405"), TE("2102")}));

    // Clears the ICMS and ST amounts and rates on the items, but in the header just the ICMS base
    // and value: basest keeps its 1234.56.
    zera_icms(db, 1, compra.ncompra, cab);
    for (const char* col : {"vl_bc_icms", "vl_icms", "vl_bc_icms_st", "vl_icms_st", "aliq_icms", "aliq_st"})
        EXPECT_EQ(coluna(col), (QStringList{TE("0"), TE("0"), TE("0")})) << col;
    EXPECT_TRUE(cab.baseicms.zero());
    EXPECT_TRUE(cab.icms.zero());
    EXPECT_EQ(cab.basest, DE("1234.56"));
}

TEST_F(EntradaFiscalTest, AFailedReloadKeepsTheItemsItHad)
{
    EntradaFiscal cab;
    QVariantMap nf;
    recarrega(db, 1, compra.ncompra, notaEntrada("nfe400_protocolo.xml"), cab, nf);
    db::execute(db, TE("create exception recusa_item 'item recusado'"));
    // Firebird puts DDL into effect at commit, so the exception is committed before the trigger
    // names it, and the trigger before the reload has to run into it.
    db.transaction().commitRetaining();
    db::execute(db, TE("create trigger nfentprod_recusa for notafiscalentprod before insert as begin"
                      " if (new.nprodforne = '7892') then exception recusa_item; end"));
    db.transaction().commitRetaining();
    EntradaFiscal outra = cab;
    // The second invoice holds an item 7892, which the trigger refuses. A reload replaces the
    // items, so the three old codes can only survive if their removal is undone along with the
    // failed insert.
    EXPECT_THROW(recarrega(db, 1, compra.ncompra, notaEntrada("nfe400_simples_cpf.xml"), outra, nf), db::Error);
    EXPECT_EQ(coluna("nprodforne"), (QStringList{TE("A-100"), TE("B-200"), TE("C-300")}));
    // a Simples Nacional issuer's CSOSN stands in the ICMS CST
    db::execute(db, TE("drop trigger nfentprod_recusa"));
    db.transaction().commitRetaining();
    recarrega(db, 1, compra.ncompra, notaEntrada("nfe400_simples_cpf.xml"), outra, nf);
    EXPECT_EQ(coluna("cst_icms"), (QStringList{TE("101"), TE("102")}));
    EXPECT_EQ(coluna("cfopent"), (QStringList{TE("1102"), TE("1929")}));
    EXPECT_EQ(outra.formapagto, TE("1 - Pagamento à vista"));
}

// A line whose vProd is not its quantity times price (3 × 1,00 billed 3,50) is stored at the
// invoice's value, keeps it through later saves of the purchase, also once "Chave NFe:" is
// cleared, and so its fiscal item is listed.
TEST_F(EntradaFiscalTest, ALineBilledApartFromItsQuantityTimesPriceKeepsItsValueAndItsItem)
{
    QFile origem(kNotasEntrada + TE("nfe400_protocolo.xml"));
    ASSERT_TRUE(origem.open(QIODevice::ReadOnly));
    QByteArray xml = origem.readAll();
    const QByteArray linha("<qCom>3</qCom><vUnCom>1.00</vUnCom><vProd>3.00</vProd>");
    // Exactly one match is required: with none the file would stay as it was, and with more than
    // one another line would change too.
    ASSERT_EQ(xml.count(linha), 1);
    xml.replace(linha, "<qCom>3</qCom><vUnCom>1.00</vUnCom><vProd>3.50</vProd>");
    const QString arquivo = test_dir() + TE("/nota_350.xml");
    QFile destino(arquivo);
    ASSERT_TRUE(destino.open(QIODevice::WriteOnly));
    destino.write(xml);
    // Closing flushes the file, which the import then opens by its path.
    destino.close();

    // SetUp has already imported an invoice with this access key, so the import asks whether to go
    // on, and the callback says yes. From here there are two orders with a C-300 line, which is
    // why the query below filters by ncompra.
    auto r = importa_arquivo(db, 1, arquivo, QDate(2026, 12, 15), [](const QString&) { return true; });
    ASSERT_TRUE(std::holds_alternative<Importada>(r)) << std::get<QString>(r).toStdString();
    const Importada nota = std::get<Importada>(r);
    const auto valor = [&] {
        return Decimal::de_double(
            db::scalar(db, TE("select valortotal from icompra where codforne = 'C-300' and empresa = 1 and ncompra = :n"),
                       {{TE("n"), nota.ncompra}})
                .toDouble());
    };
    EXPECT_EQ(valor(), DE("3.5"));
    Compra c = *le_compra(db, nota.idcompra);
    grava_compra(db, 1, c);
    EXPECT_EQ(valor(), DE("3.5")) << "saved again";
    // The order is read again before each save, so that every save starts from what the previous
    // one stored and not from values left in memory.
    c = *le_compra(db, nota.idcompra);
    c.cab[TE("NFCHAVE")] = QString();
    grava_compra(db, 1, c);
    EXPECT_EQ(valor(), DE("3.5")) << "saved without the key";
    c = *le_compra(db, nota.idcompra);
    ASSERT_EQ(c.cab.value(TE("NFCHAVE")).toString(), QString());
    grava_compra(db, 1, c);
    EXPECT_EQ(valor(), DE("3.5")) << "saved again without the key";

    EntradaFiscal cab = le_entrada(db, 1, nota.ncompra);
    QVariantMap nf;
    auto lida = nfe::leArquivo(arquivo);
    ASSERT_TRUE(std::holds_alternative<nfe::Nota>(lida));
    recarrega(db, 1, nota.ncompra, std::get<nfe::Nota>(lida), cab, nf);
    const auto itens = itens_fiscais(db, 1, nota.ncompra);
    ASSERT_EQ(itens.size(), 3u);
    EXPECT_EQ(itens[2].nprodforne, TE("C-300"));
}

// "Gravar" writes over what the dialog read and the order as its editor read it: a first entry
// another dialog saved meanwhile, an entry changed or deleted since, an invoice column changed
// under the one typed here, or an order deleted refuse the save with nothing written; an invoice
// column left as read keeps the other's value.
TEST_F(EntradaFiscalTest, ASaveWritesOverWhatItReadOnly)
{
    const auto abre = [&] { return le_compra(db, compra.idcompra).value(); };
    // Packs the state into one string: number of entries, ICMS without decimals, series, key. "1 8
    // 9 AAA" is one entry with ICMS 8, series 9 and key AAA. The coalesce keeps the string whole
    // when no entry exists, since max is then null and would make the whole concatenation null.
    const auto guardado = [&] {
        return um("select (select count(*) || ' ' || coalesce(cast(max(icms) as integer), 0) from notafiscalent) || ' ' || nfserie"
                  " || ' ' || nfchave from compras")
            .toString();
    };
    const QString alterada = TE("A nota fiscal de entrada do pedido %1 foi alterada em outro terminal. Nada foi gravado: feche a nota "
                                "fiscal e abra-a novamente.")
                                 .arg(compra.ncompra);
    // An empty `recusa` means that the save must succeed. A null `depois` skips the comparison of
    // the stored state.
    struct Passo
    {
        const char* nome;
        const char* icms;   // typed here, or nothing
        const char* chave;  // typed here, or nothing
        const char* outro;  // another terminal's change, after the reading
        QString recusa;
        const char* depois; // entries, ICMS, series, key
    };
    db::execute(db, TE("update compras set nfserie = '1', nfchave = 'K0'"));
    // The steps share one database and build on each other. The first leaves the entry with ICMS 7
    // that the second changes to 8, and that 8 still stands in the fourth. Reordering them or
    // adding one in between changes the later expectations.
    const Passo passos[] = {
        {"a first entry saved meanwhile", "5", nullptr,
         "insert into notafiscalent (idnotafiscalent, empresa, ncompra, icms) select 900, 1, ncompra, 7 from compras", alterada,
         "1 7 1 K0"},
        {"an entry changed meanwhile", "5", nullptr, "update notafiscalent set icms = 8", alterada, "1 8 1 K0"},
        {"a key typed over another's key", nullptr, "AAA", "update compras set nfchave = 'BBB'",
         TE("O pedido %1 foi alterado em outro terminal. Nada foi gravado: feche o pedido e abra-o novamente.").arg(compra.ncompra),
         "1 8 1 BBB"},
        {"a key typed beside another's series", nullptr, "AAA", "update compras set nfserie = '9'", {}, "1 8 9 AAA"},
        {"an entry changed beside another's key", "6", nullptr, "update compras set nfchave = 'CCC'", {}, "1 6 9 CCC"},
        {"an entry deleted meanwhile", "5", nullptr, "delete from notafiscalent",
         TE("A nota fiscal de entrada do pedido %1 foi excluída em outro terminal. Nada foi gravado.").arg(compra.ncompra), "0 0 9 CCC"},
        {"an order deleted meanwhile", "5", nullptr, "delete from compras",
         TE("O pedido %1 foi excluído em outro terminal. Nada foi gravado.").arg(compra.ncompra), nullptr},
    };
    for (const Passo& p : passos) {
        SCOPED_TRACE(p.nome);
        // Both readings must come before the other terminal's statement, or the save would have
        // nothing to detect.
        const Compra c = abre();
        const EntradaFiscal lida = le_entrada(db, 1, compra.ncompra);
        EntradaFiscal cab = lida;
        QVariantMap nf;
        // All invoice columns start out equal to what was read, so at most NFCHAVE counts as
        // typed. That is why another's series 9 survives a save that carries the old series 1.
        for (const QString& col : colunas_nf())
            nf[col] = c.cab.value(col);
        if (p.icms)
            cab.icms = DE(p.icms);
        if (p.chave)
            nf[TE("NFCHAVE")] = TE(p.chave);
        db::execute(db, TE(p.outro));
        QString r;
        // An empty `r` afterwards means the save went through. Exceptions of other types are not
        // caught and fail the test.
        try {
            grava_entrada(db, 1, compra.ncompra, compra.idcompra, cab, lida, nf, c.nf_lida);
        } catch (const db::Error& e) {
            r = e.message();
        }
        EXPECT_EQ(r, p.recusa);
        if (p.depois)
            EXPECT_EQ(guardado(), TE(p.depois));
    }
    // The last step deleted the order, so guardado() has no row to read. What is left to check is
    // that the refused save inserted no entry.
    EXPECT_EQ(um("select count(*) from notafiscalent").toInt(), 0);
}
