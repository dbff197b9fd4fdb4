/*
 * Checks how the next invoice and RPS numbers are chosen per issuer, and that an older database is
 * brought up to the structure the fiscal tables need. The fixture adds two issuers to a new
 * database and commits them; the cases then insert notes or RPS rows through small helpers and
 * compare what the consulting and the taking functions return. The expected numbers follow from
 * the rows stored at that moment, whatever order they were inserted in. Rows stay in the open
 * transaction, so a case can undo its own data and keep the issuers.
 */
#include "service_orders/fiscal/numeracao_fiscal.h"

#include "apps/common/NovoBanco.h"
#include "core/SchemaUpkeep.h"
#include "platform/db/Catalog.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "tests/support/DbFixture.h"

using namespace fiscal;

namespace {

QString qsn(const char* s) { return QString::fromUtf8(s); }

// razao matters beyond the insert: the numbering errors quote it, and a later case looks for it in
// the message.
void emitente_num(db::Database& d, int id, int empresa, const QString& razao)
{
    db::execute(d, qsn("insert into nfemitente (idnfemitente, empresa, razao) values (:id, :e, :r)"),
                {{qsn("id"), id}, {qsn("e"), empresa}, {qsn("r"), razao}});
}

// terceiros decides whether a note counts: 1 marks a third party's note, while null and 2 both
// count as the issuer's own.
struct Nota
{
    int emitente;
    const char* modelo;
    const char* numero; // nullptr: no number
    QVariant terceiros;
};

void nota_num(db::Database& d, const Nota& n)
{
    // Company and status are fixed, so a case varies just issuer, model, number and terceiros. A
    // null numero is bound as an empty QVariant, which stores SQL null.
    db::execute(d, qsn("insert into notafiscal (idnf, empresa, idnfemitente, modelo, numero, terceiros, status)"
                     " values (next value for gen_notafiscal_id, 1, :e, :m, :n, :t, 'Enviada')"),
                {{qsn("e"), n.emitente}, {qsn("m"), qsn(n.modelo)}, {qsn("n"), n.numero ? qsn(n.numero) : QVariant()}, {qsn("t"), n.terceiros}});
}

// Takes the status as well, since the count has to hold over cancelled and unfinished rows.
void rps_num(db::Database& d, int emitente, const char* numero, const char* status)
{
    db::execute(d, qsn("insert into nfse (idnfse, empresa, idnfemitente, rps, status) values (next value for gen_nfse_id, 1, :e, :r, :s)"),
                {{qsn("e"), emitente}, {qsn("r"), qsn(numero)}, {qsn("s"), qsn(status)}});
}

// issuers of their own beside the new database's one
constexpr int kCentral = 7, kFilial = 8;

class NumeracaoFiscal : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        emitente_num(db, kCentral, 1, qsn("OFICINA CENTRAL"));
        emitente_num(db, kFilial, 1, qsn("OFICINA FILIAL"));
        // The issuers must be committed before the test body, or the rollbackRetaining after each
        // numbering case would remove them along with the notes.
        db.transaction().commitRetaining();
    }
};

} // namespace

// Six is a minimum width: 1 becomes 000001, and 1000000 keeps its seven digits. The duplicate
// takes the ready number and adds its second argument padded to two digits.
TEST(NumeroDocumento, SixDigitsAtLeastNeverCutAndDuplicates)
{
    EXPECT_EQ(numero_documento(1), qsn("000001"));
    EXPECT_EQ(numero_documento(999999), qsn("999999"));
    EXPECT_EQ(numero_documento(1000000), qsn("1000000"));
    EXPECT_EQ(numero_duplicata(qsn("000235"), 1), qsn("000235 - 01"));
    EXPECT_EQ(numero_duplicata(qsn("1000000"), 12), qsn("1000000 - 12"));
}

// What the confirmation shows and what the draft takes agree, whatever the issuer holds.
TEST_F(NumeracaoFiscal, NextNumbersPerIssuerAndModel)
{
    const QVariant nulo;
    // Each expected number is the highest own one plus one, compared as a number. As text, 999999
    // would rank above 1000000 and the next would come out as 1000000 again instead of 1000001.
    struct Caso
    {
        const char* nome;
        std::vector<Nota> notas;
        int emitente;
        const char* modelo;
        const char* esperado;
    } casos[] = {
        {"first note of the issuer", {}, kCentral, "55", "000001"},
        {"third-party notes with higher numbers are ignored",
         {{kCentral, "55", "000007", nulo}, {kCentral, "55", "000900", 1}, {kCentral, "55", "000008", 2}}, kCentral, "55", "000009"},
        {"a third-party note alone counts nothing", {{kCentral, "55", "000500", 1}}, kCentral, "55", "000001"},
        {"models 55 and 65 apart", {{kCentral, "65", "000050", nulo}, {kCentral, "55", "000003", nulo}}, kCentral, "55", "000004"},
        {"model 65 over its own notes", {{kCentral, "65", "000050", nulo}, {kCentral, "55", "000003", nulo}}, kCentral, "65", "000051"},
        {"999999 then 1000000", {{kCentral, "55", "999999", nulo}, {kCentral, "55", "000012", nulo}}, kCentral, "55", "1000000"},
        {"seven digits count above six", {{kCentral, "55", "999999", nulo}, {kCentral, "55", "1000000", nulo}}, kCentral, "55", "1000001"},
        {"unpadded numbers count as numbers", {{kCentral, "55", "42", nulo}, {kCentral, "55", "000041", nulo}}, kCentral, "55", "000043"},
        {"a note without number is skipped", {{kCentral, "55", nullptr, nulo}, {kCentral, "55", "000002", nulo}}, kCentral, "55", "000003"},
        {"two issuers apart", {{kFilial, "55", "000100", nulo}, {kCentral, "55", "000005", nulo}}, kCentral, "55", "000006"},
        {"the other issuer", {{kFilial, "55", "000100", nulo}, {kCentral, "55", "000005", nulo}}, kFilial, "55", "000101"},
        {"a third-party number that is no number is ignored", {{kCentral, "55", "ABC-1", 1}, {kCentral, "55", "000002", nulo}}, kCentral, "55", "000003"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        // Clears the whole table, so a case sees nothing but its own notes.
        db::execute(db, qsn("delete from notafiscal"));
        for (const Nota& n : k.notas)
            nota_num(db, n);
        // The consultation runs first and must not use the number up: the take right after it has
        // to return the same one.
        EXPECT_EQ(consulta_numero_nfe(db, k.emitente, qsn(k.modelo)), qsn(k.esperado));
        EXPECT_EQ(toma_numero_nfe(db, k.emitente, qsn(k.modelo)), qsn(k.esperado));
        // Undoes the delete and the inserts together, and the retained transaction stays open for
        // the next case.
        db.transaction().rollbackRetaining();
    }
}

// Without rows the count starts at 000001. The cancelled 6 outranks the unfinished 4, so 7 comes
// next, and the other issuer's 90 leads to 91 on its own.
TEST_F(NumeracaoFiscal, RpsPerIssuerOverEveryStatus)
{
    EXPECT_EQ(consulta_numero_rps(db, kCentral), qsn("000001"));
    rps_num(db, kCentral, "000006", "Cancelada");
    rps_num(db, kCentral, "000004", "Em Digitação");
    rps_num(db, kFilial, "000090", "Enviada");
    EXPECT_EQ(consulta_numero_rps(db, kCentral), qsn("000007"));
    EXPECT_EQ(toma_numero_rps(db, kCentral), qsn("000007"));
    EXPECT_EQ(toma_numero_rps(db, kFilial), qsn("000091"));
    rps_num(db, kFilial, "999999", "Em Digitação");
    EXPECT_EQ(toma_numero_rps(db, kFilial), qsn("1000000"));
}

// A number that is not made of digits stops the emission with the issuer named, before anything is written.
TEST_F(NumeracaoFiscal, NumberThatIsNoNumberNamesTheIssuer)
{
    // A readable number beside the bad one does not help: 000010 is there, and the take still has
    // to fail.
    nota_num(db, {kCentral, "55", "000010", QVariant()});
    nota_num(db, {kCentral, "55", "10A", QVariant()});
    // An empty text is not a null number, so it is refused rather than skipped.
    rps_num(db, kFilial, "", "Em Digitação");
    for (const auto& f : std::vector<std::function<QString()>>{[&] { return toma_numero_nfe(db, kCentral); },
                                                               [&] { return consulta_numero_rps(db, kFilial); }}) {
        try {
            f();
            // Reached only when f() did not throw; without it a call that succeeds would pass
            // unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const db::Error& e) {
            // Both issuers' names hold OFICINA, so one search serves the two calls.
            EXPECT_TRUE(e.message().contains(qsn("OFICINA"))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(qsn("não é um número"))) << e.message().toStdString();
        }
    }
    // the other model and the other issuer still number
    EXPECT_EQ(toma_numero_nfe(db, kCentral, qsn("65")), qsn("000001"));
    EXPECT_EQ(toma_numero_rps(db, kCentral), qsn("000001"));
}

// Large tables: the number is read from the top of the numbering index, not from every row.
TEST_F(NumeracaoFiscal, NumbersAreReadThroughTheirIndexes)
{
    // The check reads the query plan as text, so it depends on the index names and not on timing
    // or table size.
    const QString plano = plano_numeracao(db);
    EXPECT_TRUE(plano.contains(qsn("IX_NOTAFISCAL_NUMERACAO"))) << plano.toStdString();
    EXPECT_TRUE(plano.contains(qsn("IX_NFSE_NUMERACAO"))) << plano.toStdString();
}

// An older database gets every column of the fiscal tables and the tables it lacks; columns of
// earlier drafts it holds stay untouched.
TEST_F(NumeracaoFiscal, UpkeepCompletesTheFiscalTablesOfAnOlderDatabase)
{
    registra_scripts_do_banco();
    // Twelve objects are removed: three tables, three generators, one index and five columns. The
    // last two statements add columns instead, to play the part of those an earlier draft left
    // behind.
    for (const char* s : {"DROP TABLE NFINFO", "DROP TABLE NFSE_FPAGTO", "DROP TABLE NFFPAGTO", "DROP GENERATOR GEN_NFINFO_ID",
                          "DROP GENERATOR GEN_NFSE_FPAGTO_ID", "DROP GENERATOR GEN_NFFPAGTO_ID", "DROP INDEX IX_NOTAFISCAL_NUMERACAO",
                          "ALTER TABLE NOTAFISCAL DROP NATUREZAOP", "ALTER TABLE NOTAFISCAL DROP CFOP",
                          "ALTER TABLE NFPROD DROP CST", "ALTER TABLE NFFAT DROP NDUP", "ALTER TABLE NFSE DROP FORMAPAGTO",
                          "ALTER TABLE NOTAFISCAL ADD DATAEMISSAO DATE", "ALTER TABLE NFFAT ADD PARCELA VARCHAR(10)"})
        db.executeImmediate(qsn(s));
    // The added PARCELA column has to be committed before the insert can name it.
    db.transaction().commitRetaining();
    db::execute(db, qsn("insert into nffat (idnffat, idnf, parcela) values (1, 1, '01/02')"));
    db.transaction().commitRetaining();

    EXPECT_GE(garante_estrutura(db), 12);
    db::Catalog cat(db);
    for (const char* t : {"NFINFO", "NFSE_FPAGTO", "NFFPAGTO"})
        EXPECT_TRUE(cat.hasTable(qsn(t))) << t;
    for (const char* g : {"GEN_NFINFO_ID", "GEN_NFSE_FPAGTO_ID", "GEN_NFFPAGTO_ID"})
        EXPECT_TRUE(cat.hasGenerator(qsn(g))) << g;
    // The first five pairs were dropped and must be back; DATAEMISSAO and PARCELA were added above
    // and must survive.
    for (auto [t, c] : std::vector<std::pair<const char*, const char*>>{
             {"NOTAFISCAL", "NATUREZAOP"}, {"NOTAFISCAL", "CFOP"}, {"NFPROD", "CST"}, {"NFFAT", "NDUP"}, {"NFSE", "FORMAPAGTO"},
             {"NOTAFISCAL", "DATAEMISSAO"}, {"NFFAT", "PARCELA"}})
        EXPECT_TRUE(cat.hasColumn(qsn(t), qsn(c))) << t << "." << c;
    EXPECT_TRUE(cat.hasIndex(qsn("IX_NOTAFISCAL_NUMERACAO")));
    EXPECT_EQ(db::scalar(db, qsn("select parcela from nffat where idnffat = 1")).toString(), qsn("01/02"));
    // A second run finds nothing left to do, so repeating the upkeep changes nothing.
    EXPECT_EQ(garante_estrutura(db), 0);
}
