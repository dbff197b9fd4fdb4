/*
 * Exercises the refill rules of recargas against a test database: numbering, saving, searching,
 * cartridge history, billing, deletion, the width of the billing log and the printout. The small
 * helpers put rows straight into the tables and read them back with plain SQL, so a result is
 * judged by what is stored. Tests on RecargasTest build their own rows, while those on
 * FaturamentoRecargaTest start from one refill, one chart-of-accounts entry and two cash accounts
 * made in SetUp. A billing test fills a Faturamento, passes it with the settings to one of the two
 * billing calls, then looks at the receivables, the cash movements and the refill row. Refusals
 * are checked twice over: by the error raised and by the tables staying as they were.
 */
#include "service_orders/recargas/recargas.h"

#include "apps/common/NovoBanco.h"
#include "core/SchemaUpkeep.h"

#include "core/documentos/validacao.h"
#include "platform/db/Consulta.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Record.h"
#include "platform/report/Format.h"
#include "platform/report/Printout.h"
#include "tests/support/DbFixture.h"
#include "tests/support/PdfText.h"
#include "tests/support/QtText.h"


namespace {

// The day handed to the rules as today. Being fixed, it lets the stored dates and the log lines be
// written out as constants, such as 05/03/2025.
const QDate kHojeRec(2025, 3, 5);

// Reads a single value by SQL, mostly a count or one stored column, without passing through the
// functions under test.
QVariant valor_rec(db::Database& d, const QString& sql, const QVariantHash& p = {}) { return db::scalar(d, sql, p); }

// Adds the company only when its id is absent, so the call works whatever rows the fixture already
// made and leaves an existing company as it is.
void empresa_rec(db::Database& d, int id)
{
    if (valor_rec(d, QStringLiteral("select count(*) from empresa where idempresa = :id"), {{QStringLiteral("id"), id}}).toInt() == 0)
        db::execute(d, QStringLiteral("insert into empresa (idempresa, razao) values (:id, 'OUTRA')"), {{QStringLiteral("id"), id}});
}

// Inserts a refill directly, without recargas::grava, so a test can store what the numbering would
// not produce itself, such as "ABC" or an empty number. Returns the new id.
int recarga_rec(db::Database& d, int empresa, const QString& numero, const QVariantMap& colunas = {})
{
    // The id is drawn before the insert because the updates below and the caller both need it to
    // address the row.
    const int id = int(db::nextId(d, QStringLiteral("GEN_RECARGAS_ID")));
    db::execute(d, QStringLiteral("insert into recargas (idrecarga, empresa, nrecarga) values (:id, :e, :n)"),
                {{QStringLiteral("id"), id}, {QStringLiteral("e"), empresa}, {QStringLiteral("n"), numero}});
    // One update per extra column. A column name cannot be a bound parameter, so it goes into the
    // SQL text, while the value stays bound and keeps its type.
    for (auto it = colunas.begin(); it != colunas.end(); ++it) {
        // the column names are the test's own
        db::execute(d, QStringLiteral("update recargas set %1 = :v where idrecarga = :id").arg(it.key()),
                    {{QStringLiteral("v"), it.value()}, {QStringLiteral("id"), id}});
    }
    return id;
}

// Takes the path of a new refill from start to end: empty record, prepara_nova, grava. The number
// is then read from the table by r.id(), so the id must be in the record once grava returns.
QString nova_rec(db::Database& d, int empresa, const QString& digitos)
{
    db::Record r = recargas::registro(d);
    recargas::ConfigRecarga cfg;
    cfg.statusInicial = QStringLiteral("Aberta");
    cfg.digitos = digitos;
    recargas::prepara_nova(r, cfg, kHojeRec);
    recargas::grava(d, r, empresa, cfg);
    return valor_rec(d, QStringLiteral("select nrecarga from recargas where idrecarga = :id"), {{QStringLiteral("id"), r.id()}}).toString();
}

// Runs the search that recargas::consulta builds and returns the numbers found. The order clause
// is appended to its SQL, so that text must end where one can follow. The sorting is by text,
// which suits the equally long numbers used here.
QStringList numeros_rec(db::Database& d, const recargas::Filtro& f)
{
    const db::Consulta c = recargas::consulta(f);
    QStringList r;
    for (const QVariantMap& l : db::le_linhas(d, c.sql + QStringLiteral(" order by nrecarga"), c.parametros))
        r << l.value(QStringLiteral("NRECARGA")).toString();
    return r;
}

// The query passed in must name its one parameter :id.
std::vector<QVariantMap> linhas_rec(db::Database& d, const QString& sql, int id)
{
    return db::le_linhas(d, sql, {{QStringLiteral("id"), id}});
}

// Adds nothing to DbTest; it gives these tests their own suite name and the inherited db.
class RecargasTest : public DbTest
{
};

} // namespace

// A company's number is its highest number plus one, padded to the width and never cut; other
// companies' numbers do not count.
TEST_F(RecargasTest, NumberIsTheCompanysHighestPlusOnePaddedNeverCut)
{
    empresa_rec(db, 2);
    struct Caso
    {
        const char* digitos;
        QStringList existentes; // of company 1
        const char* esperado;
    };
    // Stored numbers are compared as numbers, not as text: of "7" and "12" the highest is 12, so
    // the next is 13, padded to "013"; by text "7" would win and give "008". A width of "0" or an
    // empty one means no padding, which is why "0041" is followed by "42".
    const Caso casos[] = {
        {"3", {}, "001"},
        {"3", {"009"}, "010"},
        {"3", {"7", "12"}, "013"},
        {"3", {"999"}, "1000"},  // past the width: whole, not "000"
        {"0", {"41"}, "42"},
        {"", {"0041"}, "42"},
        {"6", {"", "5"}, "000006"}, // an empty number counts as none
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.esperado);
        // Cleared at the start of a case rather than at its end, so the rows of the last case,
        // with number 000006, are still there for the check after the loop.
        db::execute(db, QStringLiteral("delete from recargas"));
        // Company 2 holds a far higher number in every case. If it counted, the first case would
        // give "901" instead of "001".
        recarga_rec(db, 2, QStringLiteral("900"));
        for (const QString& n : c.existentes)
            recarga_rec(db, 1, n);
        EXPECT_EQ(nova_rec(db, 1, QString::fromLatin1(c.digitos)), QString::fromLatin1(c.esperado));
    }
    // the new row carries the company, the day and the opening status
    const auto l = db::le_linhas(db, QStringLiteral("select empresa, datacad, situacao from recargas where nrecarga = '000006'"), {});
    // An assertion that stops the test, because l[0] below needs a row to exist.
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(l[0].value(QStringLiteral("EMPRESA")).toInt(), 1);
    EXPECT_EQ(l[0].value(QStringLiteral("DATACAD")).toDate(), kHojeRec);
    EXPECT_EQ(l[0].value(QStringLiteral("SITUACAO")).toString(), QStringLiteral("Aberta"));
}

// A change keeps the number; a number that is not made of digits stops a new save by name,
// writing nothing.
TEST_F(RecargasTest, ChangeKeepsItsNumberAndABadStoredNumberStopsTheSave)
{
    const int id = recarga_rec(db, 1, QStringLiteral("005"));
    db::Record r = recargas::registro(db);
    ASSERT_TRUE(r.load(id));
    r.setValue(QStringLiteral("NCARTUCHO"), QStringLiteral("C-1"));
    // The settings passed are empty, with no width, and the number must still come back as "005":
    // a change neither renumbers the refill nor rewrites its padding.
    recargas::grava(db, r, 1, {});
    EXPECT_EQ(valor_rec(db, QStringLiteral("select nrecarga || '/' || ncartucho from recargas where idrecarga = :id"), {{QStringLiteral("id"), id}})
                  .toString(),
              QStringLiteral("005/C-1"));

    // Stored in the same company as the new refill, since only that company's numbers are looked
    // at when the next one is worked out.
    recarga_rec(db, 1, QStringLiteral("ABC"));
    db::Record n = recargas::registro(db);
    recargas::prepara_nova(n, {}, kHojeRec);
    EXPECT_THROW(recargas::grava(db, n, 1, {}), db::Error);
    // The two rows are the ones inserted above, "005" and "ABC"; the refused refill added none.
    EXPECT_EQ(valor_rec(db, QStringLiteral("select count(*) from recargas")).toInt(), 2);
}

// "Gravar" checks the whole row before writing anything: a negative or unbounded value and a date
// outside 1900–2099 are refused in the system's words, and no table gains or loses a row. A refill
// without a client, of no value, is a refill (nothing requires a field).
TEST_F(RecargasTest, SaveRefusesWhatNoRefillCanBeAndWritesNothing)
{
    struct Caso { const char* coluna; QVariant valor; const char* recusa; };
    // The limit is a little over 9.2 trillion, so 1e15 passes it as surely as 1e30 does.
    // 31/12/1899 is the day just before the first allowed one. The messages name the field by its
    // label on screen, not by its column: DATAENTREGA is reported as "Entregue".
    const Caso recusas[] = {
        {"VALOR", -10.0, "Valor inválido em \"Valor Total\": não pode ser menor que zero."},
        {"VALOR", 1e30, "Valor inválido em \"Valor Total\": acima do limite de 9.223.372.036.854,77."},
        {"VALOR", 1e15, "Valor inválido em \"Valor Total\": acima do limite de 9.223.372.036.854,77."},
        {"DATACAD", QDate(1800, 1, 1), "Data inválida em \"Data de Cadastro\": 01/01/1800. Informe uma data de 01/01/1900 a 31/12/2099."},
        {"DATACAD", QDate(2100, 12, 31), "Data inválida em \"Data de Cadastro\": 31/12/2100. Informe uma data de 01/01/1900 a 31/12/2099."},
        {"DATAENTREGA", QDate(1899, 12, 31), "Data inválida em \"Entregue\": 31/12/1899. Informe uma data de 01/01/1900 a 31/12/2099."},
    };
    // The stored refill that the change half of every case loads. Its value of 25 is read again
    // after the loop.
    const int existente = recarga_rec(db, 1, QStringLiteral("000007"), {{QStringLiteral("VALOR"), 25.0}});
    for (const Caso& c : recusas) {
        SCOPED_TRACE(c.coluna);
        // Each bad value is tried on a new refill and on a change to the stored one, so the check
        // has to cover the insert and the update alike.
        for (bool nova : {true, false}) {
            db::Record r = recargas::registro(db);
            if (nova)
                recargas::prepara_nova(r, {}, kHojeRec);
            else
                ASSERT_TRUE(r.load(existente));
            r.setValue(QString::fromLatin1(c.coluna), c.valor);
            // Taken after the record is prepared and just before the save, so the comparison
            // covers grava alone.
            const auto antes = linhas_por_tabela(db);
            try {
                recargas::grava(db, r, 1, {});
                // Reached only when grava returns normally. Without it a change that was wrongly
                // accepted would pass here, as it adds no row.
                ADD_FAILURE() << "saved";
            } catch (const db::Error& e) {
                EXPECT_EQ(e.message(), QString::fromUtf8(c.recusa));
            }
            EXPECT_EQ(linhas_por_tabela(db), antes);
        }
    }
    // An update leaves the number of rows alone, so the stored value itself is read to show that
    // no refused change reached it.
    EXPECT_EQ(valor_rec(db, QStringLiteral("select valor from recargas where idrecarga = :id"), {{QStringLiteral("id"), existente}}).toInt(), 25);

    // allowed: no client, a value of 0, the bounds of the dates
    db::Record r = recargas::registro(db);
    // With empty settings there is no width, so the number after 000007 is plain "8", which the
    // query below looks for. The two dates set are the first and the last day allowed.
    recargas::prepara_nova(r, {}, kHojeRec);
    r.setValue(QStringLiteral("VALOR"), 0.0);
    r.setValue(QStringLiteral("DATACAD"), QDate(1900, 1, 1));
    r.setValue(QStringLiteral("DATAENTREGA"), QDate(2099, 12, 31));
    EXPECT_NO_THROW(recargas::grava(db, r, 1, {}));
    EXPECT_EQ(valor_rec(db, QStringLiteral("select count(*) from recargas where idcliente is null and nrecarga = '8'")).toInt(), 1);
}

// Numbers and cartridges match the ending of the text; the client's name anywhere; status and
// period narrow it; typed wildcards are plain characters.
TEST_F(RecargasTest, SearchMatchesNumbersByTheirEnding)
{
    empresa_rec(db, 2);
    recarga_rec(db, 1, QStringLiteral("005"), {{"NCARTUCHO", "HP-15"}, {"NOMECLIENTE", "Maria Souza"}, {"SITUACAO", "Aberta"}, {"DATACAD", QDate(2025, 1, 10)}});
    recarga_rec(db, 1, QStringLiteral("015"), {{"NCARTUCHO", "HP-51"}, {"NOMECLIENTE", "JOAO"}, {"SITUACAO", "Entregue"}, {"DATACAD", QDate(2025, 2, 10)}, {"DATAENTREGA", QDate(2025, 2, 12)}});
    recarga_rec(db, 1, QStringLiteral("050"), {{"NCARTUCHO", "50%"}, {"NOMECLIENTE", "ANA MARIA"}, {"SITUACAO", "Aberta"}, {"DATACAD", QDate(2025, 3, 1)}});
    // Same number and cartridge as the first refill and a matching client name, but in company 2.
    // A search that forgot the company would list "005" twice.
    recarga_rec(db, 2, QStringLiteral("005"), {{"NCARTUCHO", "HP-15"}, {"NOMECLIENTE", "MARIA"}});
    // As the cases show, criterio picks the column searched: 0 the number, 1 the cartridge, 2 the
    // client's name. tipoData picks the date the period applies to: 0 none, 1 registration, 2
    // delivery. An empty situacao does not filter.
    struct Caso
    {
        int criterio;
        const char* texto;
        const char* situacao;
        int tipoData;
        QStringList esperado;
    };
    const QDate ini(2025, 2, 1), fim(2025, 2, 28);
    // "5" finds 005 and 015 but not 050, which only contains it. Read as a wildcard, "%" would
    // bring all three refills; as a plain character it matches only the cartridge "50%".
    const Caso casos[] = {
        {0, "5", "", 0, {"005", "015"}},          // ends in 5, not contains 5
        {0, " 05 ", "", 0, {"005"}},              // trimmed
        {0, "", "", 0, {"005", "015", "050"}},
        {1, "15", "", 0, {"005"}},
        {1, "%", "", 0, {"050"}},                 // a literal percent sign
        {2, "maria", "", 0, {"005", "050"}},      // contains, any case
        {0, "", "Aberta", 0, {"005", "050"}},
        {0, "", "", 1, {"015"}},                  // registered in February
        {0, "", "", 2, {"015"}},                  // delivered in February
        {0, "0000000000000000000000000000005", "", 0, {}}, // longer than the column: nothing, no error
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        recargas::Filtro f;
        f.empresa = 1;
        f.criterio = c.criterio;
        f.texto = QString::fromUtf8(c.texto);
        f.situacao = QString::fromLatin1(c.situacao);
        f.tipoData = c.tipoData;
        // The period is filled in for every case, even with tipoData 0. Those cases still list
        // refills registered in January and March, so they also show that the dates are ignored
        // unless a date type is chosen.
        f.inicio = ini;
        f.fim = fim;
        EXPECT_EQ(numeros_rec(db, f), c.esperado);
    }
}

// The history lists one cartridge's refills of the company by number.
TEST_F(RecargasTest, HistoryOfOneCartridge)
{
    empresa_rec(db, 2);
    // Inserted before 001 on purpose: the history has to sort by number, since insertion order
    // would put 002 first.
    recarga_rec(db, 1, QStringLiteral("002"), {{"NCARTUCHO", "X1"}, {"VALOR", 20.0}});
    recarga_rec(db, 1, QStringLiteral("001"), {{"NCARTUCHO", "X1"}, {"VALOR", 10.0}});
    // Begins with the same text as X1. Together with the search for "X" below, it shows that the
    // cartridge must match whole, not by its beginning.
    recarga_rec(db, 1, QStringLiteral("003"), {{"NCARTUCHO", "X10"}});
    recarga_rec(db, 2, QStringLiteral("004"), {{"NCARTUCHO", "X1"}});
    EXPECT_EQ(recargas::refills_do_cartucho(db, 1, QStringLiteral("X1")), 2);
    EXPECT_EQ(recargas::refills_do_cartucho(db, 1, QStringLiteral("X")), 0);
    const auto h = recargas::historico(db, 1, QStringLiteral("X1"));
    ASSERT_EQ(h.size(), 2u);
    EXPECT_EQ(h[0].value(QStringLiteral("NRECARGA")).toString(), QStringLiteral("001"));
    EXPECT_EQ(h[1].value(QStringLiteral("VALOR")).toDouble(), 20.0);
}

namespace {

// Common ground for the billing tests: refill 007 of company 1, worth 1,234.50, with accounts 1
// and 4 to receive cash and entry 30 to classify it. Tests change cfg, the refill row or the
// accounts from there.
class FaturamentoRecargaTest : public DbTest
{
protected:
    void SetUp() override
    {
        // Has to come first, as the inserts below use the db of the base fixture.
        DbTest::SetUp();
        db::execute(db, QStringLiteral("insert into planodeconta (idplanoconta, idcontamae, descricao, tipo) values (30, 0, 'RECARGAS', 'Receitas')"));
        db::execute(db, QStringLiteral("insert into contas (idconta, nome, empresa) values (1, 'CAIXA', 1)"));
        db::execute(db, QStringLiteral("insert into contas (idconta, nome, empresa) values (4, 'BANCO', 1)"));
        id = recarga_rec(db, 1, QStringLiteral("007"),
                     {{"NCARTUCHO", "HP-60"}, {"IDCLIENTE", "00012"}, {"NOMECLIENTE", "MARIA"}, {"VALOR", 1234.5}, {"SITUACAO", "Aberta"}});
        // Only the final status is set. The default account stays unset, so a cash billing falls
        // back to account 1 unless a test fills in contaPadrao.
        cfg.statusFinal = QStringLiteral("Faturada");
    }
    // Builds a billing request for the fixture's refill. The due date may be left out, as cash
    // billing does without one. No amount is given here: it comes from the stored refill, so a
    // test that wants another amount updates the row.
    recargas::Faturamento fat(recargas::Forma forma, const QDate& vencto = {}) const
    {
        recargas::Faturamento f;
        f.idrecarga = id;
        f.forma = forma;
        f.vencimento = vencto;
        f.idplanoconta = 30;
        f.plano = QStringLiteral("RECARGAS");
        f.hoje = kHojeRec;
        f.login = QStringLiteral("ADMIN");
        return f;
    }
    // Read anew at every call, so a copy kept from before a billing can be compared with the row
    // after it.
    QVariantMap refil() { return recargas::le(db, id); }
    // Counts the whole table, whatever the refill, so rows left by an earlier step in the same
    // test are included.
    int contas() { return valor_rec(db, QStringLiteral("select count(*) from contasrec")).toInt(); }
    int movimentos() { return valor_rec(db, QStringLiteral("select count(*) from icontas")).toInt(); }

    int id = 0;
    recargas::ConfigRecarga cfg;
};

// Must name every column the expectations below use. A column left out would read as null from the
// row, and an expected null would then pass without having been checked.
const char* const kColunasContaRec = "select nomeconta, parcela, situacao, ndoc, datacad, datavencto, datapag, valor, valorpag, idcliente,"
                                  " cliente, empresa, idplanoconta, grupo, centrocusto, especie, anexos, idcrediario, idrecarga"
                                  " from contasrec where idcontarec = :id";

} // namespace

// The two billings' rows, column by column.
TEST_F(FaturamentoRecargaTest, TermAndCashBillingWriteTheirRows)
{
    // Both billings are made on the same refill, term first, and the order matters: the log at the
    // end is expected to hold its lines in that order. Each call returns the id of the receivable
    // it wrote.
    const int prazo = recargas::lanca_contas_receber(db, fat(recargas::Forma::Prazo, QDate(2025, 4, 10)), cfg);
    // Account 4 rather than 1, so the movement's account can only have come from the settings and
    // not from the fallback.
    cfg.contaPadrao = 4;
    const int vista = recargas::lanca_caixa(db, fat(recargas::Forma::Vista), cfg);
    struct Caso
    {
        int idconta;
        QVariantMap esperado;
    };
    // What the two receivables have in common. The number and the client come from the refill, the
    // plan from the request, and both are a single instalment, "01/01".
    const QVariantMap comum{{"NOMECONTA", "Recarga de Cartucho 007"}, {"PARCELA", "01/01"}, {"NDOC", "007"}, {"DATACAD", kHojeRec},
                            {"VALOR", 1234.5}, {"IDCLIENTE", "00012"}, {"CLIENTE", "MARIA"}, {"EMPRESA", 1}, {"IDPLANOCONTA", 30},
                            {"GRUPO", "RECARGAS"}, {"CENTROCUSTO", ""}, {"ANEXOS", "Não"}, {"IDCREDIARIO", 0}, {"IDRECARGA", id}};
    // Adds the common columns to those of one case. An insert replaces a key already present, so a
    // column that differs between the billings must stay out of comum.
    auto com = [&](QVariantMap m) {
        for (auto it = comum.begin(); it != comum.end(); ++it)
            m.insert(it.key(), it.value());
        return m;
    };
    const Caso casos[] = {
        {prazo, com({{"SITUACAO", "a Receber"}, {"DATAVENCTO", QDate(2025, 4, 10)}, {"DATAPAG", QVariant()}, {"VALORPAG", QVariant()}, {"ESPECIE", ""}})},
        {vista, com({{"SITUACAO", "Recebida"}, {"DATAVENCTO", kHojeRec}, {"DATAPAG", kHojeRec}, {"VALORPAG", 1234.5}, {"ESPECIE", "Dinheiro"}})},
    };
    for (const Caso& c : casos) {
        const auto l = linhas_rec(db, QString::fromLatin1(kColunasContaRec), c.idconta);
        ASSERT_EQ(l.size(), 1u);
        for (auto it = c.esperado.begin(); it != c.esperado.end(); ++it) {
            SCOPED_TRACE(it.key().toStdString());
            const QVariant v = l[0].value(it.key());
            // An empty QVariant in the expectations means the column must be null. Other values
            // are compared as text, so the numeric type a column comes back with does not matter;
            // an expected "" also accepts a null, whose text is empty.
            if (it.value().isNull())
                EXPECT_TRUE(v.isNull()) << v.toString().toStdString();
            else
                EXPECT_EQ(v.toString(), it.value().toString());
        }
    }
    // only the cash billing moves the cash book, on the default account
    ASSERT_EQ(movimentos(), 1);
    const auto m = db::le_linhas(db, QStringLiteral("select * from icontas"), {});
    // The movement points to the cash receivable by its id, and CLIFORNE joins the client's code
    // and name into "00012 - MARIA".
    const QVariantMap esperado{{"IDCONTA", 4}, {"DATA", kHojeRec}, {"DESCRICAO", "Recarga de Cartucho 007"}, {"IDPLANOCONTA", 30},
                               {"GRUPO", "RECARGAS"}, {"VALOR", 1234.5}, {"IDCONTAREC", vista}, {"CLIFORNE", "00012 - MARIA"},
                               {"FORMAPAGTO", "Dinheiro"}, {"IDRECARGA", id}, {"USUARIO", "ADMIN"}, {"ASSOCIADA", 1}};
    for (auto it = esperado.begin(); it != esperado.end(); ++it)
        EXPECT_EQ(m[0].value(it.key()).toString(), it.value().toString()) << it.key().toStdString();
    // the refill: the final status and both lines, in order
    EXPECT_EQ(refil().value(QStringLiteral("SITUACAO")).toString(), QStringLiteral("Faturada"));
    // New lines are added after the old ones and each closes with CR LF. Only the term line
    // carries a due date.
    EXPECT_EQ(refil().value(QStringLiteral("HISTORICOLANCA")).toString(),
              QStringLiteral(" * [à Receber]: R$ 1.234,50 / Vencto: 10/04/2025 - Data: 05/03/2025\r\n"
                             " * [à Vista]: R$ 1.234,50 - Data: 05/03/2025\r\n"));
}

// What "Gravar" decides before writing: value 0 bills nothing silently, a negative value bills,
// a missing account or due date is refused; billing twice gives two receivables; no default
// account books account 1.
TEST_F(FaturamentoRecargaTest, CasesOfTheBillingDialog)
{
    struct Caso
    {
        const char* nome;
        double valor;
        recargas::Forma forma;
        QDate vencto;
        QVariant plano;
        // Three outcomes: no value means the billing goes ahead, an empty text means it is refused
        // without a message, and any other text is the message of the refusal.
        std::optional<QString> recusa;
    };
    const Caso casos[] = {
        {"zero", 0.0, recargas::Forma::Vista, {}, 30, QString()},
        {"zero a prazo", 0.0, recargas::Forma::Prazo, QDate(2025, 4, 1), 30, QString()},
        {"negativo", -10.0, recargas::Forma::Vista, {}, 30, std::nullopt},
        {"sem plano", 10.0, recargas::Forma::Vista, {}, QVariant(), QStringLiteral("Plano de conta de preenchimento obrigatório!")},
        {"sem vencimento", 10.0, recargas::Forma::Prazo, {}, 30, QStringLiteral("Informe a data de vencimento para faturar à prazo.")},
        {"com vencimento", 10.0, recargas::Forma::Prazo, QDate(2025, 4, 1), 30, std::nullopt},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // All cases reuse one refill, so receivables and log lines add up over the loop, and the
        // amount of the last case stays in the row.
        db::execute(db, QStringLiteral("update recargas set valor = :v where idrecarga = :id"), {{QStringLiteral("v"), c.valor}, {QStringLiteral("id"), id}});
        recargas::Faturamento f = fat(c.forma, c.vencto);
        f.idplanoconta = c.plano;
        EXPECT_EQ(recargas::recusa(f, refil()), c.recusa);
        const int antes = contas();
        // Tests whether a refusal is present, not whether it has text, so the silent refusal of a
        // zero value takes this branch too.
        if (c.recusa) {
            // the rules refuse it too, writing nothing
            EXPECT_THROW(c.forma == recargas::Forma::Vista ? recargas::lanca_caixa(db, f, cfg) : recargas::lanca_contas_receber(db, f, cfg), db::Error);
            EXPECT_EQ(contas(), antes);
        } else {
            c.forma == recargas::Forma::Vista ? recargas::lanca_caixa(db, f, cfg) : recargas::lanca_contas_receber(db, f, cfg);
            EXPECT_EQ(contas(), antes + 1);
        }
    }
    // The negative amount is written as it is, neither turned positive nor set to zero.
    EXPECT_EQ(valor_rec(db, QStringLiteral("select valor from contasrec where valor < 0")).toDouble(), -10.0);
    // billed twice over the cases: two receivables "01/01" of the refill, and the cash one on account 1
    EXPECT_EQ(valor_rec(db, QStringLiteral("select count(*) from contasrec where parcela = '01/01' and idrecarga = :id"), {{QStringLiteral("id"), id}}).toInt(), 2);
    // Of the two cases that went through, only "negativo" was cash, so there is one movement; with
    // no default account set it went to account 1.
    EXPECT_EQ(valor_rec(db, QStringLiteral("select idconta from icontas")).toInt(), 1);
    // Two line ends for two billings: the refused cases left nothing in the log.
    EXPECT_EQ(refil().value(QStringLiteral("HISTORICOLANCA")).toString().count(QStringLiteral("\r\n")), 2);
    // The question shows R$ 10,00 because the last case left that value in the refill.
    EXPECT_EQ(recargas::pergunta(fat(recargas::Forma::Vista), refil()),
              QStringLiteral("Faturar o valor de R$ 10,00 desta recarga no caixa.\nPlano de conta: RECARGAS\nDeseja continuar?"));
}

// The cash billing goes to the settings' default account, else account 1: one that is not
// registered refuses it before anything is written, in the billing's words; the term billing
// books no cash and goes on.
TEST_F(FaturamentoRecargaTest, CashIntoAnAccountNotRegisteredIsRefusedWithNothingWritten)
{
    const QVariantMap antes = refil();
    // 9 is a default account that is not registered; 0 means none is set, which leads to account
    // 1. The two messages differ so that the user learns which account is at fault.
    const std::pair<int, QString> casos[] = {
        {9, QStringLiteral("A forma de pagamento \"Dinheiro\" não tem conta e a conta padrão de faturamento (9) não está cadastrada.\n"
                           "Informe a conta no cadastro da forma de pagamento ou nas configurações para faturar.")},
        {0, QStringLiteral("A forma de pagamento \"Dinheiro\" não tem conta, não há conta padrão de faturamento e a conta 1 não está"
                           " cadastrada.\nInforme a conta no cadastro da forma de pagamento ou nas configurações para faturar.")},
    };
    // Account 4 stays registered, so the refusals also show that no other account is taken in
    // place of the missing one. For the case of 9, account 1 is no way out either.
    db::execute(db, QStringLiteral("delete from contas where idconta = 1"));
    for (const auto& [conta, texto] : casos) {
        cfg.contaPadrao = conta;
        try {
            recargas::lanca_caixa(db, fat(recargas::Forma::Vista), cfg);
            ADD_FAILURE() << conta << " billed";
        } catch (const db::Error& e) {
            EXPECT_EQ(e.message(), texto);
        }
        EXPECT_EQ(contas(), 0);
        EXPECT_EQ(movimentos(), 0);
        // Compares the whole row, so neither the status nor the log may have moved.
        EXPECT_EQ(refil(), antes);
    }
    // contaPadrao is still 0 from the last case and account 1 is gone, yet the term billing
    // succeeds, as it never needs a cash account.
    recargas::lanca_contas_receber(db, fat(recargas::Forma::Prazo, QDate(2025, 4, 10)), cfg);
    EXPECT_EQ(contas(), 1);
    EXPECT_EQ(movimentos(), 0);
}

// A database refusing the cash movement leaves no receivable and the refill as it was.
TEST_F(FaturamentoRecargaTest, RefusedCashMovementLeavesNothing)
{
    db.executeImmediate(QStringLiteral("create exception recusa_caixa 'caixa fechado'"));
    // Fails the insert of the movement, not that of the receivable. Finding no receivable
    // afterwards therefore shows that the two stand or fall together.
    db.executeImmediate(QStringLiteral("create trigger icontas_recusa for icontas before insert as begin exception recusa_caixa; end"));
    // Firebird completes metadata changes at commit, so the trigger has to be committed before the
    // billing that should run into it.
    db.transaction().commitRetaining();
    const QVariantMap antes = refil();
    EXPECT_THROW(recargas::lanca_caixa(db, fat(recargas::Forma::Vista), cfg), db::Error);
    EXPECT_EQ(contas(), 0);
    EXPECT_EQ(movimentos(), 0);
    EXPECT_EQ(refil(), antes);
}

// Ten term billings keep ten lines; a line that would pass the log's size is refused before
// anything is written.
TEST_F(FaturamentoRecargaTest, TenBillingsKeepTenLinesAndAFullLogIsRefused)
{
    // Due dates run monthly from 01/04/2025. The tenth, with i = 9, falls on 01/01/2026, the date
    // expected in the last line below.
    for (int i = 0; i < 10; ++i)
        recargas::lanca_contas_receber(db, fat(recargas::Forma::Prazo, QDate(2025, 4, 1).addMonths(i)), cfg);
    // The log ends with a line break, so a plain split would yield an empty eleventh part.
    const QStringList l = refil().value(QStringLiteral("HISTORICOLANCA")).toString().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(l.size(), 10);
    EXPECT_EQ(l[9], QStringLiteral(" * [à Receber]: R$ 1.234,50 / Vencto: 01/01/2026 - Data: 05/03/2025"));
    EXPECT_EQ(contas(), 10);

    // Leaves 20 characters free. The cash line for this refill takes 46 with its line end, so it
    // cannot fit.
    const QString cheio(recargas::kTamanhoHistorico - 20, u'x');
    db::execute(db, QStringLiteral("update recargas set historicolanca = :h where idrecarga = :id"), {{QStringLiteral("h"), cheio}, {QStringLiteral("id"), id}});
    const auto r = recargas::recusa(fat(recargas::Forma::Vista), refil());
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->contains(QStringLiteral("8000"))) << r->toStdString();
    // The billing is called directly here and must refuse by itself, without relying on the caller
    // having asked recusa first.
    EXPECT_THROW(recargas::lanca_caixa(db, fat(recargas::Forma::Vista), cfg), db::Error);
    EXPECT_EQ(contas(), 10);
    EXPECT_EQ(refil().value(QStringLiteral("HISTORICOLANCA")).toString(), cheio);
}

// Deleting a refill removes its receivables, settled ones too, and its cash movements; another
// refill's rows stay.
TEST_F(FaturamentoRecargaTest, DeletionTakesItsReceivablesAndMovements)
{
    const int outra = recarga_rec(db, 1, QStringLiteral("008"), {{"VALOR", 5.0}});
    recargas::lanca_caixa(db, fat(recargas::Forma::Vista), cfg);
    recargas::lanca_contas_receber(db, fat(recargas::Forma::Prazo, QDate(2025, 5, 1)), cfg);
    // Starts from the usual request and only points it at the other refill, giving that one a
    // receivable and a movement which must outlive the deletion.
    recargas::Faturamento f = fat(recargas::Forma::Vista);
    f.idrecarga = outra;
    recargas::lanca_caixa(db, f, cfg);
    recargas::exclui(db, id);
    EXPECT_TRUE(refil().isEmpty());
    // Firebird's list() joins the values of all rows with commas. Equality with the one id thus
    // proves that a single row is left and that it belongs to the other refill.
    EXPECT_EQ(valor_rec(db, QStringLiteral("select list(idrecarga) from contasrec")).toString(), QString::number(outra));
    EXPECT_EQ(valor_rec(db, QStringLiteral("select list(idrecarga) from icontas")).toString(), QString::number(outra));
}

// The refill's log holds 8000 characters on a new database, and an older database's log of 500
// is widened by the start-up upkeep, keeping its rows; the planner's table is made there too.
TEST_F(RecargasTest, BillingLogIsWideOnNewAndOlderDatabases)
{
    // Firebird keeps a column's type in rdb$fields, reached through rdb$field_source. The length
    // read there is in characters, not bytes.
    const QString largura = QStringLiteral("select f.rdb$character_length from rdb$relation_fields r join rdb$fields f"
                                           " on f.rdb$field_name = r.rdb$field_source"
                                           " where r.rdb$relation_name = 'RECARGAS' and r.rdb$field_name = 'HISTORICOLANCA'");
    EXPECT_EQ(valor_rec(db, largura).toInt(), 8000);

    // Puts the database back into an older shape: recargas with a log of 500 characters, and no
    // agenda at all, since it is dropped and not made again.
    for (const char* s : {"drop table recargas", "drop table agenda",
                          "create table recargas (idrecarga integer not null, empresa integer, nrecarga varchar(20), datacad date,"
                          " ncartucho varchar(20), idcliente varchar(20), nomecliente varchar(300), solicitante varchar(100),"
                          " fonesolicitante varchar(15), modeloimpressora varchar(100), modelocartucho varchar(50),"
                          " pretocolorido varchar(20), dataentrega date, tipoderecarga varchar(20), valor double precision,"
                          " obs varchar(2000), idtecnico integer, tecnico varchar(100), idvendedor integer, vendedor varchar(100),"
                          " situacao varchar(30), historicolanca varchar(500))"}) {
        db.executeImmediate(QString::fromUtf8(s));
        // Committed one statement at a time, so that the drop is complete before a table of the
        // same name is created.
        db.transaction().commitRetaining();
    }
    // Fills the old column to its last character, so any loss while widening would show in the
    // comparison below.
    recarga_rec(db, 1, QStringLiteral("001"), {{"HISTORICOLANCA", QString(500, u'h')}});
    db.transaction().commitRetaining();
    registra_scripts_do_banco();
    // A result above zero tells that the upkeep had something to do. The second run at the end
    // must return 0: once the structure is right, another start-up changes nothing.
    EXPECT_GT(garante_estrutura(db), 0);
    EXPECT_EQ(valor_rec(db, largura).toInt(), 8000);
    EXPECT_EQ(valor_rec(db, QStringLiteral("select historicolanca from recargas")).toString(), QString(500, u'h'));
    // Expects an empty table, but the query would also raise an error if agenda had not been
    // created.
    EXPECT_EQ(valor_rec(db, QStringLiteral("select count(*) from agenda")).toInt(), 0);
    EXPECT_EQ(garante_estrutura(db), 0);
}

// The refill's printout with the columns' longest texts, a long phone type and the largest amount:
// read back, every word and figure whole, the phone's number after its type, nothing shortened.
TEST_F(RecargasTest, PrintoutKeepsEveryWordAndFigureWhole)
{
    // Builds a text of numbered words, cut at n characters, so a lost or shortened word can be
    // told from its neighbours. longo("RUA", 10) grows to "RUA1 RUA2 RUA3", is cut to "RUA1 RUA2 "
    // and trimmed to nine characters; the result can therefore be slightly shorter than n.
    const auto longo = [](const char* base, int n) {
        QString t;
        for (int i = 1; t.size() < n; ++i)
            t += (t.isEmpty() ? QString() : QStringLiteral(" ")) + QString::fromUtf8(base) + QString::number(i);
        return t.left(n).trimmed();
    };
    // The keys serve twice: as the parameter names of the insert and, further down, to look up the
    // texts expected in the PDF.
    const QVariantHash cli{{"RAZAO", longo("CLIENTE", 150)},     {"FANTASIA", longo("FANTASIA", 150)}, {"ENDERECO", longo("RUA", 150)},
                           {"BAIRRO", longo("BAIRRO", 80)},      {"CIDADE", longo("CIDADE", 100)},     {"CONTATO", longo("CONTATO", 100)},
                           {"COMPLEMENTO", longo("COMPL", 100)},
                           {"FONE1TIPO", QStringLiteral("Celular Comercial do Responsável Financeiro")}, {"FONE1", "(19) 99999-2222"}};
    db::execute(db, QStringLiteral("insert into clientes (idcliente, empresa, cod, razao, fantasia, endereco, bairro, cidade, contato,"
                                   " complemento, fone1tipo, fone1) values (1, 1, '0001', :RAZAO, :FANTASIA, :ENDERECO, :BAIRRO, :CIDADE,"
                                   " :CONTATO, :COMPLEMENTO, :FONE1TIPO, :FONE1)"),
                cli);
    // The refill refers to the client by code, '0001', not by the client's numeric id. The address
    // and phone expected in the PDF are stored only in the client's row, so the printout has to
    // find it by that code.
    db::execute(db, QStringLiteral("insert into recargas (idrecarga, empresa, nrecarga, idcliente, nomecliente, modeloimpressora,"
                                   " modelocartucho, solicitante, valor, obs) values (1, 1, '000001', '0001', :n, :m, :c, :s, :v, :o)"),
                {{"n", cli.value("RAZAO")}, {"m", longo("IMPRESSORA", 100)}, {"c", longo("CARTUCHO", 50)}, {"s", longo("SOLIC", 100)},
                 {"v", documentos::coluna(documentos::limite())}, {"o", longo("obs", 2000)}});
    const report::Document d = report::layout(recargas::impressao(db, 1, 1));
    // The layout's own account of what it had to shorten. The PDF is then read back as a second
    // check that does not depend on it.
    EXPECT_EQ(d.shortened(), QStringList());
    const QString arq = test_dir() + QStringLiteral("/recarga_longa.pdf");
    ASSERT_TRUE(d.savePdf(arq));
    const QString t = pdfText(arq);
    for (const char* c : {"RAZAO", "FANTASIA", "ENDERECO", "BAIRRO", "CIDADE", "CONTATO", "COMPLEMENTO"})
        EXPECT_TRUE(palavrasInteiras(t, cli.value(QString::fromLatin1(c)).toString())) << c;
    // Type and number of the phone are looked for as one text, which fixes their order. The amount
    // is the largest one accepted, formatted here the way it should be printed.
    for (const QString& e : {longo("IMPRESSORA", 100), longo("CARTUCHO", 50), longo("SOLIC", 100), longo("obs", 2000),
                             QStringLiteral("Celular Comercial do Responsável Financeiro: (19) 99999-2222"),
                             QStringLiteral("R$ ") + report::formatNumber(documentos::coluna(documentos::limite()).toDouble(), QStringLiteral("#,##0.00"))})
        EXPECT_TRUE(palavrasInteiras(t, e));
}
