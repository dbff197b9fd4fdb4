/*
 * Checks the rules behind the stock movement editor, then the stock adjustment and the transfer
 * between companies, by calling them without any screen. Movement lines are first stored under a
 * provisional key; grava() gives the header its number and moves the lines to it with stock
 * untouched, while conclui() also gives stock-controlled lines status 2, at which point the stock
 * moves. Refusals come back as text or are thrown as db::Error, so tests compare the exact words
 * and then look at the tables for leftovers. Several tests open a second connection, which sees
 * committed work and so tells a stored change from a pending one.
 */
#include "stock/acerto/acerto.h"
#include "stock/movestoque/movestoque.h"

#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Record.h"
#include "tests/support/DbFixture.h"
#include "tests/support/QtText.h"

#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;
using money::Decimal;

namespace {

// For literals known to be good numbers: the result of Decimal::le() is dereferenced without a
// check. Decimals take a comma, as in "2,001".
Decimal dec(const char* t) { return *Decimal::le(QString::fromLatin1(t)); }

// The company belongs to the search because the same code can exist in more than one: 00001 is in
// both companies here, each with its own stock.
double qtdedisp(db::Database& d, const QString& nprod, int empresa = 1)
{
    return db::scalar(d, u"select qtdedisp from produtos where nprod = :n and empresa = :e"_s, {{u"n"_s, nprod}, {u"e"_s, empresa}})
        .toDouble();
}

// Returns the first column of the first row as an integer. It therefore serves for count(*) and
// just as well for reading a single number such as qtdeitens.
int conta(db::Database& d, const QString& sql, const QVariantHash& p = {}) { return db::scalar(d, sql, p).toInt(); }

// controla and serial take "Sim" or "Não". An empty barcode is stored as null, not as an empty
// text. The fixed price of 12.5 is what the transfer test looks for in the copied product.
void produto(db::Database& d, int id, int empresa, const QString& nprod, const QString& controla, double qtde,
             const QString& barras = {}, const QString& serial = u"Não"_s)
{
    db::execute(d, u"insert into produtos (idproduto, empresa, nprod, descricao, controlaestoque, controlaserial, controlalote,"
                   " qtdedisp, situacao, codbarras, precovenda) values (:id, :e, :n, :d, :c, :s, 'Não', :q, 'Ativo', :b, 12.5)"_s,
                {{u"id"_s, id}, {u"e"_s, empresa}, {u"n"_s, nprod}, {u"d"_s, u"PRODUTO "_s + nprod}, {u"c"_s, controla},
                 {u"s"_s, serial}, {u"q"_s, qtde}, {u"b"_s, barras.isEmpty() ? QVariant() : QVariant(barras)}});
}

// Gives an unfilled header record with its key and generator named. novo_cabecalho() or
// carrega_cabecalho() has to fill it before it can be saved.
db::Record cabecalho(db::Database& d) { return db::Record(d, u"PRODMOV"_s, u"IDPRODMOV"_s, u"GEN_PRODMOV_ID"_s); }

} // namespace

// Company 1: A counted with barcode 7891000100103 and 2 in stock, N without stock control, S
// serial-controlled; company 2 (FILIAL) holds its own A.
class MovEstoqueTest : public DbTest
{
protected:
    // Code 00001 gets 2 units in company 1 and 1 unit in company 2, so a change made in the wrong
    // company shows. The final commit makes the products visible to the second connections that
    // tests open.
    void SetUp() override
    {
        DbTest::SetUp();
        db::execute(db, u"insert into empresa (idempresa, razao) values (2, 'FILIAL')"_s);
        produto(db, 1, 1, u"00001"_s, u"Sim"_s, 2, u"7891000100103"_s);
        produto(db, 2, 1, u"00002"_s, u"Não"_s, 0, u"7891000100110"_s);
        produto(db, 3, 1, u"00003"_s, u"Sim"_s, 0, {}, u"Sim"_s);
        produto(db, 4, 2, u"00001"_s, u"Sim"_s, 1);
        db.transaction().commit();
    }

    // A line typed as the editor's barcode field takes it.
    QString leitura(const QString& chave, const QString& tipo, const QString& texto)
    {
        // Three outcomes: the reader's message when the text cannot be taken, "nada" when no
        // product has the barcode, and "ok" once the line is stored. A db::Error from
        // inclui_linha() is not caught here and would fail the test.
        QString erro;
        // Splits "quantity*barcode"; a text without "*" is a barcode alone and counts as one unit.
        const auto l = movestoque::le_leitura(texto, &erro);
        if (!l)
            return erro;
        const auto p = movestoque::produto_por_barras(db, 1, l->barras);
        if (!p)
            return u"nada"_s;
        movestoque::inclui_linha(db, 1, chave, tipo, movestoque::linha(l->barras, p->nprod, p->descricao, l->qtde));
        return u"ok"_s;
    }
};

// In the worked key the address loses its dashes and is regrouped in fours, 001A-2B3C-4D5E; then
// come day, month and year 151226, the time 090507, and the connection number 42 after a dash.
TEST_F(MovEstoqueTest, ProvisionalKeyIsTheAdapterAddressTheMomentAndTheConnection)
{
    EXPECT_EQ(movestoque::chave_provisoria(u"00-1A-2B-3C-4D-5E"_s, QDateTime(QDate(2026, 12, 15), QTime(9, 5, 7)), 42),
              u"001A-2B3C-4D5E151226090507-42"_s);
    // An empty address is accepted too, so the test passes on a machine without a usable network
    // adapter.
    const QString mac = movestoque::endereco_rede();
    EXPECT_TRUE(mac.isEmpty() || QRegularExpression(u"^[0-9A-F]{12}$"_s).match(mac).hasMatch()) << mac.toStdString();
    const QString k = movestoque::nova_chave(db);
    EXPECT_LE(k.size(), 50);
    // The address and the second may be the same for both keys; the connection number at the end
    // is what keeps them apart.
    auto outro = segundoTerminal();
    EXPECT_NE(movestoque::nova_chave(*outro), k) << "two terminals of one machine in the same second";
}

// A line and a header are checked before anything is written, however they come (the barcode
// field, the typed quantity, a caller of the rules): a quantity below zero or beyond the exact
// range, a date outside 1900–2099 are refused in the system's words and no table changes.
TEST_F(MovEstoqueTest, RefusesWhatNoMovementCanHoldAndWritesNothing)
{
    // A single key is used for the whole test, so the count at the end would reveal any refused
    // line that had been stored after all.
    const QString chave = movestoque::nova_chave(db);
    const QString negativo = u"Valor inválido em \"Qtde\": não pode ser menor que zero."_s;
    const QString enorme = u"Valor inválido em \"Qtde\": acima do limite de 9.223.372.036.854,77."_s;
    struct Caso { const char* texto; QString recusa; };
    // Two of the quantities are too large: one far beyond the limit, the other,
    // 10,000,000,000,000, only a little above it.
    for (const Caso& c : {Caso{"-3*7891000100103", negativo}, Caso{"1000000000000000*7891000100103", enorme},
                          Caso{"10000000000000*7891000100103", enorme}}) {
        SCOPED_TRACE(c.texto);
        // Taken again in every round, so the comparison covers just the one attempt that follows
        // it.
        const auto antes = linhas_por_tabela(db);
        EXPECT_EQ(leitura(chave, movimento::entrada, QString::fromUtf8(c.texto)), c.recusa);
        EXPECT_EQ(linhas_por_tabela(db), antes);
    }
    // The same refusals without the barcode reader: inclui_linha() is called directly and must
    // check for itself. Here the refusal is thrown and not returned as text.
    for (const char* q : {"-3", "1000000000000000"}) {
        SCOPED_TRACE(q);
        const auto antes = linhas_por_tabela(db);
        try {
            movestoque::inclui_linha(db, 1, chave, movimento::saida, movestoque::linha(u"7891000100103"_s, u"00001"_s, u"PRODUTO 00001"_s, dec(q)));
            // Reached only if nothing was thrown, which would mean that the line had been
            // accepted.
            ADD_FAILURE() << "added";
        } catch (const db::Error& e) {
            EXPECT_EQ(e.message(), dec(q).negativo() ? negativo : enorme);
        }
        EXPECT_EQ(linhas_por_tabela(db), antes);
    }

    // the largest quantity the range holds goes in; the header's date is checked at "Gravar" and "Concluir"
    EXPECT_EQ(leitura(chave, movimento::entrada, u"9223372036854*7891000100103"_s), u"ok"_s);
    // One date before the accepted range and one on the first day after it.
    for (const QDate& d : {QDate(1800, 1, 1), QDate(2100, 1, 1)}) {
        db::Record cab = cabecalho(db);
        movestoque::novo_cabecalho(cab, 1, movimento::entrada, QDateTime(QDate(2026, 12, 15), QTime(9, 0)));
        // Replaces the valid date that novo_cabecalho() was given, leaving the date as the one
        // thing wrong with the header.
        cab.setValue(u"DATA"_s, QDateTime(d, QTime(9, 0)));
        const QString recusa = u"Data inválida em \"Data\": %1. Informe uma data de 01/01/1900 a 31/12/2099."_s.arg(d.toString(u"dd/MM/yyyy"_s));
        const auto antes = linhas_por_tabela(db);
        // Round 0 saves and round 1 concludes; both must refuse the date with the same words. They
        // share the header and the key, so the first refusal must not have changed either.
        for (int etapa = 0; etapa < 2; ++etapa) {
            try {
                if (etapa == 0)
                    movestoque::grava(db, cab, chave);
                else
                    movestoque::conclui(db, cab, chave);
                ADD_FAILURE() << "saved " << etapa;
            } catch (const db::Error& e) {
                EXPECT_EQ(e.message(), recusa);
            }
        }
        EXPECT_EQ(linhas_por_tabela(db), antes);
        // The one accepted line is still under the provisional key: neither attempt moved it to a
        // movement number.
        EXPECT_EQ(conta(db, u"select count(*) from iprodmov where codigomovimento = :c"_s, {{u"c"_s, chave}}), 1);
    }
}

// The Part's cases, each from a fresh movement: what the entry adds, what it refuses, what the
// stock holds after "Gravar" and after "Concluir".
TEST_F(MovEstoqueTest, EntryCasesOfTheEditor)
{
    // The cases share one key and their lines pile up, so each case looks at the newest line or at
    // the change in the count.
    const QString chave = movestoque::nova_chave(db);
    struct Caso
    {
        // What is typed into the barcode field.
        const char* texto;
        // The answer expected from leitura(): "ok", "nada" or the reader's message.
        const char* resposta;
        double qtde; // of the line added
    };
    // Spaces around "*" are allowed and the quantity takes a decimal comma. A "%" finds no
    // product, so it does not act as a wildcard for barcodes.
    for (const Caso& c : {Caso{"3*7891000100103", "ok", 3}, Caso{"7891000100103", "ok", 1}, Caso{"2,5 * 7891000100103", "ok", 2.5},
                          Caso{"9999999999999", "nada", 0}, Caso{"%", "nada", 0},
                          Caso{"x*7891000100103", "'x' não é uma quantidade válida.", 0}}) {
        SCOPED_TRACE(c.texto);
        const int antes = conta(db, u"select count(*) from iprodmov"_s);
        EXPECT_EQ(leitura(chave, movimento::entrada, QString::fromUtf8(c.texto)), QString::fromUtf8(c.resposta));
        // Zero in the case means that no line is expected. Otherwise the highest id is the line
        // just added, and its quantity is compared.
        if (c.qtde > 0)
            EXPECT_DOUBLE_EQ(db::scalar(db, u"select first 1 qtdeent from iprodmov order by idiprodmov desc"_s).toDouble(), c.qtde);
        else
            EXPECT_EQ(conta(db, u"select count(*) from iprodmov"_s), antes);
    }
    EXPECT_DOUBLE_EQ(qtdedisp(db, u"00001"_s), 2) << "lines under the key count nothing";
}

// The product has 2 in stock. Taking 5 is refused with a text naming that stock, and the same 5
// passes once negative stock is allowed; an empty text means there is no objection.
TEST_F(MovEstoqueTest, ExitAboveStockIsRefusedOnlyWhenNegativeStockIsForbidden)
{
    const QString recusa = movestoque::recusa_saida(db, 1, u"00001"_s, 5, false);
    EXPECT_EQ(recusa, u"PRODUTO 00001\nQuantidade a retirar é maior que a quantidade em estoque.\nQuantidade desse produto em estoque = 2"_s);
    EXPECT_EQ(movestoque::recusa_saida(db, 1, u"00001"_s, 5, true), QString());
    EXPECT_EQ(movestoque::recusa_saida(db, 1, u"00001"_s, 2, false), QString()) << "the whole stock may leave";
    // One thousandth over the stock is already too much, so the comparison does not round.
    EXPECT_EQ(movestoque::recusa_saida(db, 1, u"00001"_s, dec("2,001"), false).isEmpty(), false);
}

// The serial picker lists one row per unit: a serial-controlled line past 100.000 units is refused
// when it is typed and, for a line stored before, at the conclusion, before the stock moves.
TEST_F(MovEstoqueTest, ASerialLinePastTheBoundIsRefusedBeforeAnythingIsWritten)
{
    // The header is not saved until conclui() runs, so an empty prodmov at the end shows that the
    // refusal came before the header was written.
    auto cab = cabecalho(db);
    movestoque::novo_cabecalho(cab, 1, movimento::saida, QDateTime(QDate(2026, 12, 15), QTime(10, 0)));
    const QString chave = movestoque::nova_chave(db);
    // The line breaks are "\r", as they are in the message itself; the comparison is exact, so
    // they must stay.
    const QString recusa = u"00003 - PRODUTO 00003\rProduto com controle de número de série: cada item aceita no máximo 100.000"
                           " unidades (informado: 1.000.000).\rNada foi gravado."_s;
    // The first of the two places that check the bound: here, when the line is typed, and again in
    // conclui() for lines already stored.
    try {
        movestoque::inclui_linha(db, 1, chave, movimento::saida, movestoque::linha({}, u"00003"_s, u"PRODUTO 00003"_s, 1000000));
        ADD_FAILURE() << "a million units of a serial-controlled product";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.message(), recusa);
    }
    EXPECT_EQ(conta(db, u"select count(*) from iprodmov"_s), 0);
    // the same quantity of a product without serials, and the bound itself, are lines
    movestoque::inclui_linha(db, 1, chave, movimento::saida, movestoque::linha({}, u"00001"_s, u"PRODUTO 00001"_s, 1000000));
    // Exactly 100.000 units are still accepted; the refusal starts above that.
    movestoque::inclui_linha(db, 1, chave, movimento::saida, movestoque::linha({}, u"00003"_s, u"PRODUTO 00003"_s, 100000));
    // a line an older version stored under the key: the conclusion refuses and moves nothing
    db::execute(db, u"update iprodmov set qtdeent = 1000000 where nprod = '00003'"_s);
    // Stores the enlarged quantity before conclui() is called, so a rollback on its way out cannot
    // bring back the valid 100.000.
    db.transaction().commitRetaining();
    try {
        movestoque::conclui(db, cab, chave);
        ADD_FAILURE() << "the conclusion should refuse";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.message(), recusa);
    }
    EXPECT_EQ(conta(db, u"select count(*) from prodmov"_s), 0);
    // The line of 00001 has nothing wrong with it, yet it was not counted either: one refused line
    // holds back the whole movement, and the stock stays at 2.
    EXPECT_EQ(conta(db, u"select count(*) from iprodmov where status = 2"_s), 0);
    EXPECT_DOUBLE_EQ(qtdedisp(db, u"00001"_s), 2);
}

TEST_F(MovEstoqueTest, ProductLookUpsBindTheTypedText)
{
    // "1" finds 00001, so the user can leave out the leading zeros.
    EXPECT_EQ(movestoque::produto_por_codigo(db, 1, u"1"_s)->nprod, u"00001"_s) << "codes ending with the text";
    // The typed quotes stay part of the value searched for and no code ends with that text, so
    // nothing is found.
    EXPECT_EQ(movestoque::produto_por_codigo(db, 1, u"' or '1'='1"_s), std::nullopt);
    EXPECT_EQ(movestoque::produto_por_codigo(db, 1, u"%"_s), std::nullopt) << "a wildcard typed is a character";
    EXPECT_EQ(movestoque::produto_por_barras(db, 1, u"7891000100103' or 'a'='a"_s), std::nullopt);
    // Comes last because it makes product 1 inactive; the look-up of "1" above needs it active.
    db::execute(db, u"update produtos set situacao = 'Inativo' where idproduto = 1"_s);
    EXPECT_EQ(movestoque::produto_por_barras(db, 1, u"7891000100103"_s), std::nullopt) << "inactive";
}

// Follows one movement through its life: saved with two lines, reopened, given a third and
// concluded. Product 00001 is stock-controlled and 00002 is not, so the same steps must move the
// stock of one and leave the other alone.
TEST_F(MovEstoqueTest, GravarKeepsStockAloneAndConcluirCountsOnlyStockControlledLines)
{
    auto cab = cabecalho(db);
    movestoque::novo_cabecalho(cab, 1, movimento::entrada, QDateTime(QDate(2026, 12, 15), QTime(10, 0)));
    const QString chave = movestoque::nova_chave(db);
    movestoque::inclui_linha(db, 1, chave, movimento::entrada, movestoque::linha(QString(), u"00001"_s, u"PRODUTO 00001"_s, 4));
    movestoque::inclui_linha(db, 1, chave, movimento::entrada, movestoque::linha(QString(), u"00002"_s, u"PRODUTO 00002"_s, 3));
    // The first movement in an empty table gets 000001. From here on its lines are found under
    // that number and no longer under the key.
    const QString codigo = movestoque::grava(db, cab, chave);
    EXPECT_EQ(codigo, u"000001"_s);
    EXPECT_DOUBLE_EQ(qtdedisp(db, u"00001"_s), 2) << "\"Em Andamento\" leaves stock alone";
    EXPECT_EQ(conta(db, u"select count(*) from iprodmov where codigomovimento = '000001' and status = 1"_s), 2);
    // Counts lines, not units: two lines, though they hold 4 + 3 = 7 units.
    EXPECT_EQ(conta(db, u"select qtdeitens from prodmov where codigo = '000001'"_s), 2);
    EXPECT_EQ(db::scalar(db, u"select status from prodmov where codigo = '000001'"_s).toString(), movimento::emAndamento);

    // reopened: one line more under a new key, then concluded
    auto reaberto = cabecalho(db);
    // Loads the stored header by its id, so that conclui() goes on with movement 000001 and does
    // not create another.
    ASSERT_TRUE(movestoque::carrega_cabecalho(reaberto, 1, db::scalar(db, u"select idprodmov from prodmov"_s).toInt()));
    // The key is exact to the second and the connection is the same, so a second call could give
    // the same key again; the added letter rules that out.
    const QString chave2 = movestoque::nova_chave(db) + u"b"_s;
    movestoque::inclui_linha(db, 1, chave2, movimento::entrada, movestoque::linha(QString(), u"00001"_s, u"PRODUTO 00001"_s, dec("0,5")));
    // Given both a number and a key, linhas() returns the two saved lines together with the one
    // still waiting under the key.
    EXPECT_EQ(movestoque::linhas(db, 1, codigo, chave2).size(), 3u);
    const auto g = movestoque::conclui(db, reaberto, chave2);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->codigo, codigo);
    // 2 at the start, plus 4 from the first session and 0.5 from the second: concluding counts the
    // earlier lines too.
    EXPECT_DOUBLE_EQ(qtdedisp(db, u"00001"_s), 6.5);
    EXPECT_DOUBLE_EQ(qtdedisp(db, u"00002"_s), 0);
    EXPECT_EQ(conta(db, u"select count(*) from iprodmov where nprod = '00002' and status = 1"_s), 1) << "no stock control: status 1";
    EXPECT_EQ(conta(db, u"select qtdeitens from prodmov where codigo = '000001'"_s), 3);

    // "Concluir" without lines does nothing
    auto vazio = cabecalho(db);
    movestoque::novo_cabecalho(vazio, 1, movimento::saida, QDateTime::currentDateTime());
    // No line is stored under this key, so the result is empty and no header is written; the count
    // after it still finds one movement.
    EXPECT_FALSE(movestoque::conclui(db, vazio, u"nenhuma"_s));
    EXPECT_EQ(conta(db, u"select count(*) from prodmov"_s), 1);
}

// A movement is saved with one line, then reopened under a new key and closed without saving. What
// was typed in the second session must go, and the saved line must stay.
TEST_F(MovEstoqueTest, ClosingWithoutSavingDropsTheKeysLinesAlsoOfAReopenedMovement)
{
    auto cab = cabecalho(db);
    movestoque::novo_cabecalho(cab, 1, movimento::entrada, QDateTime::currentDateTime());
    const QString chave = movestoque::nova_chave(db);
    movestoque::inclui_linha(db, 1, chave, movimento::entrada, movestoque::linha(QString(), u"00001"_s, u"PRODUTO 00001"_s, 1));
    const QString codigo = movestoque::grava(db, cab, chave);
    // The letter keeps this key different from the first, as a reopened editor's own key would be.
    const QString chave2 = chave + u"x"_s;
    movestoque::inclui_linha(db, 1, chave2, movimento::entrada, movestoque::linha(QString(), u"00001"_s, u"PRODUTO 00001"_s, 7));
    movestoque::descarta(db, 1, chave2);
    db.transaction().rollbackRetaining(); // nothing of it was left pending either
    // The line of 1 unit is still under its number, and the total after it shows that the line of
    // 7 is gone.
    EXPECT_EQ(conta(db, u"select count(*) from iprodmov where codigomovimento = :c"_s, {{u"c"_s, codigo}}), 1);
    EXPECT_EQ(conta(db, u"select count(*) from iprodmov"_s), 1);
}

// A save that breaks off must be repeatable: the header has to be as new as before and its lines
// still under the key, so the same objects can be saved again once the obstacle is gone.
TEST_F(MovEstoqueTest, AFailedSaveLeavesTheHeaderNewAndItsLinesUnderTheKey)
{
    const QString chave = movestoque::nova_chave(db);
    // The id returned identifies the line for retira_linha() further down, which leaves the line
    // of 2 units as the only one.
    const int id = movestoque::inclui_linha(db, 1, chave, movimento::entrada, movestoque::linha(QString(), u"00001"_s, u"PRODUTO 00001"_s, 1));
    movestoque::inclui_linha(db, 1, chave, movimento::entrada, movestoque::linha(QString(), u"00001"_s, u"PRODUTO 00001"_s, 2));
    movestoque::retira_linha(db, 1, id);
    // Reads through another connection, which does not see pending work. Two lines added and one
    // removed must already be committed to give 1.
    auto outro = segundoTerminal();
    EXPECT_EQ(conta(*outro, u"select count(*) from iprodmov"_s), 1) << "each line action is its own committed unit";

    db::execute(db, u"create exception e_teste 'recusado'"_s);
    // Committed on its own because the trigger below refers to the exception, which has to exist
    // by then.
    db.transaction().commit();
    // Makes every insert into prodmov fail after the row is written, so conclui() breaks off in
    // the middle of its work and not at its first checks.
    db::execute(db, u"create trigger prodmov_falha for prodmov after insert as begin exception e_teste; end"_s);
    db.transaction().commit();
    auto cab = cabecalho(db);
    movestoque::novo_cabecalho(cab, 1, movimento::entrada, QDateTime::currentDateTime());
    EXPECT_THROW(movestoque::conclui(db, cab, chave), db::Error);
    EXPECT_TRUE(cab.isNew());
    // conclui() had a new status to give; after the failure the header must show the old one
    // again.
    EXPECT_EQ(cab.value(u"STATUS"_s).toString(), movimento::emAndamento);
    EXPECT_EQ(movestoque::linhas(db, 1, {}, chave).size(), 1u);
    db::execute(db, u"drop trigger prodmov_falha"_s);
    db.transaction().commit();
    // The same header and key now save. The number is still 000001, so the failed attempt did not
    // use one up.
    EXPECT_EQ(movestoque::grava(db, cab, chave), u"000001"_s);
}

// Concluding the exit takes the unit out, 1 - 1 = 0; deleting the movement must bring back the
// stock, free the serial and remove both header and line.
TEST_F(MovEstoqueTest, DeletingAConcludedExitGivesBackItsSerialsAndStock)
{
    db::execute(db, u"insert into produtosserial (idprodutosserial, codigo, serial, status, empresa) values (1, '00003', 'SN1', 'Disponível', 1)"_s);
    db::execute(db, u"update produtos set qtdedisp = 1 where nprod = '00003'"_s);
    auto cab = cabecalho(db);
    movestoque::novo_cabecalho(cab, 1, movimento::saida, QDateTime::currentDateTime());
    const QString chave = movestoque::nova_chave(db);
    movestoque::inclui_linha(db, 1, chave, movimento::saida, movestoque::linha(QString(), u"00003"_s, u"PRODUTO 00003"_s, 1));
    const auto g = movestoque::conclui(db, cab, chave);
    ASSERT_TRUE(g);
    // Marks the serial by hand as gone with this movement, since the test runs without the step in
    // which a user picks serials. The id and the number written here tie it to the movement.
    db::execute(db, u"update produtosserial set status = 'Indisponível', idprodmov = :id, codigomovimentosaida = :c where idprodutosserial = 1"_s,
                {{u"id"_s, g->idprodmov}, {u"c"_s, g->codigo}});
    EXPECT_DOUBLE_EQ(qtdedisp(db, u"00003"_s), 0);
    // Builds the confirmation text only; nothing is deleted until exclui() is called.
    EXPECT_EQ(movestoque::pergunta_exclusao(movimento::saida, g->codigo, u"Saída de Mercadoria"_s),
              u"Deseja excluir o registro selecionado?\rCom isso os produtos que sairam do estoque, serão adicionados automaticamente."
              "\r\rCódigo: 000001\rHistórico: Saída de Mercadoria"_s);
    movestoque::exclui(db, 1, g->codigo, g->idprodmov);
    EXPECT_DOUBLE_EQ(qtdedisp(db, u"00003"_s), 1);
    EXPECT_EQ(db::scalar(db, u"select status from produtosserial where idprodutosserial = 1"_s).toString(), u"Disponível"_s);
    // Neither count can be negative, so a sum of zero means that both tables are empty.
    EXPECT_EQ(conta(db, u"select count(*) from prodmov"_s) + conta(db, u"select count(*) from iprodmov"_s), 0);
}

// Two connections add lines by turns, each under its own key, before either movement is saved.
// This is the case in which a shared key or a shared number would mix the lines.
TEST_F(MovEstoqueTest, TwoTerminalsTypingAtOnceKeepTheirLinesApartAndGetDifferentNumbers)
{
    auto outro = segundoTerminal();
    const QString ka = movestoque::nova_chave(db), kb = movestoque::nova_chave(*outro);
    ASSERT_NE(ka, kb);
    auto ca = cabecalho(db);
    auto cb = cabecalho(*outro);
    movestoque::novo_cabecalho(ca, 1, movimento::entrada, QDateTime::currentDateTime());
    movestoque::novo_cabecalho(cb, 1, movimento::entrada, QDateTime::currentDateTime());
    for (int i = 0; i < 3; ++i) {
        movestoque::inclui_linha(db, 1, ka, movimento::entrada, movestoque::linha(QString(), u"00001"_s, u"A"_s, 1));
        movestoque::inclui_linha(*outro, 1, kb, movimento::entrada, movestoque::linha(QString(), u"00002"_s, u"B"_s, 1));
    }
    // Three and not six: the other terminal's lines are under the other key.
    EXPECT_EQ(movestoque::linhas(db, 1, {}, ka).size(), 3u);
    const QString na = movestoque::grava(db, ca, ka);
    const QString nb = movestoque::grava(*outro, cb, kb);
    EXPECT_NE(na, nb);
    // Each terminal used a product of its own, so three lines of the right product under each
    // number show that none went astray.
    for (const auto& [n, prod] : {std::pair{na, u"00001"_s}, std::pair{nb, u"00002"_s}})
        EXPECT_EQ(conta(db, u"select count(*) from iprodmov where codigomovimento = :c and nprod = :p"_s, {{u"c"_s, n}, {u"p"_s, prod}}), 3);
}

// ---- adjustment and transfer -----------------------------------------------------------------

TEST_F(MovEstoqueTest, AdjustmentWritesTheDifferenceOrTheFigure)
{
    // The cases below run one after another on this stock: 10 to 7 is an exit of 3, 7 to 12 an
    // entry of 5, 12 to 12 nothing at all, and 12 to 4.5 is written directly. Changing their order
    // changes the expected differences.
    db::execute(db, u"update produtos set qtdedisp = 10 where idproduto = 1"_s);
    struct Caso
    {
        const char* nova;
        // True asks for a movement holding the difference; false writes the new figure into the
        // product without one.
        bool movimento;
        acerto::Acerto resultado;
        // An empty type means that no movement is expected, and then qtdeent is not looked at.
        const char* tipo;
        double qtdeent;
    };
    for (const Caso& c : {Caso{"7", true, acerto::Acerto::Movimento, "Saída", 3}, Caso{"12", true, acerto::Acerto::Movimento, "Entrada", 5},
                          Caso{"12", true, acerto::Acerto::Nada, "", 0}, Caso{"4,5", false, acerto::Acerto::Direto, "", 0}}) {
        SCOPED_TRACE(c.nova);
        const int antes = conta(db, u"select count(*) from prodmov"_s);
        EXPECT_EQ(acerto::grava_acerto(db, 1, dec(c.nova), c.movimento, QDate(2026, 12, 15)), c.resultado);
        EXPECT_DOUBLE_EQ(qtdedisp(db, u"00001"_s), dec(c.nova).toDouble());
        // One movement more when a type is expected, otherwise the same number as before.
        EXPECT_EQ(conta(db, u"select count(*) from prodmov"_s), antes + (*c.tipo ? 1 : 0));
        if (*c.tipo) {
            // The newest movement with its line, joined by number and company, since numbers may
            // repeat between companies.
            db::Query q(db, u"select first 1 m.tipo, m.historico, m.status, i.qtdeent, i.status from prodmov m join iprodmov i"
                            " on i.codigomovimento = m.codigo and i.empresa = m.empresa order by m.idprodmov desc"_s);
            q.open();
            EXPECT_EQ(q.value(0).toString(), QString::fromUtf8(c.tipo));
            EXPECT_EQ(q.value(1).toString(), u"Acerto de Estoque"_s);
            EXPECT_EQ(q.value(2).toString(), movimento::concluido);
            EXPECT_DOUBLE_EQ(q.value(3).toDouble(), c.qtdeent);
            EXPECT_EQ(q.value(4).toInt(), 2);
        }
    }
    EXPECT_EQ(acerto::pergunta_acerto(10, dec("7")), u"Confirma a alteração da qtde em estoque?\r\rQtde Atual: 10\rNova Qtde: 7"_s);
    // without stock control the movement's line does not count
    EXPECT_EQ(acerto::grava_acerto(db, 2, 5, true, QDate(2026, 12, 15)), acerto::Acerto::Movimento);
    // The movement was written, but product 00002 is not stock-controlled, so its stock stays at 0
    // and does not become 5.
    EXPECT_DOUBLE_EQ(qtdedisp(db, u"00002"_s), 0);
}

TEST_F(MovEstoqueTest, TransferMovesBothCompaniesAndCopiesTheMissingProduct)
{
    // Equal companies are refused first; company 77 does not exist, and is refused as a company
    // that was not filled in.
    EXPECT_EQ(acerto::recusa_empresas(u"1"_s, u"EMPRESA"_s, u"1"_s, u"EMPRESA"_s), u"Empresa origem e destino não podem ser iguais."_s);
    EXPECT_EQ(acerto::recusa_empresas(u"1"_s, u"EMPRESA"_s, u"77"_s, acerto::nome_empresa(db, 77)),
              u"Empresa origem e destino de preenchimento obrigatório!"_s);
    db::execute(db, u"update produtos set qtdedisp = 10 where idproduto = 1"_s);
    db::execute(db, u"alter sequence gen_produtos_id restart with 500"_s);
    // From company 1 to company 2: 4 units of 00001, which both have, and 2 units of 00002, which
    // the target lacks.
    acerto::Transferencia t{1, 2, u"JOSE"_s, QDate(2026, 12, 15), {}, {{u"00001"_s, u"PRODUTO 00001"_s, 4}, {u"00002"_s, u"PRODUTO 00002"_s, 2}}};
    const auto falta = acerto::faltantes(db, t);
    // The result holds positions in the list of items, not product codes: 1 is the second item,
    // 00002.
    ASSERT_EQ(falta, std::vector<int>{1});
    // The last argument names the products that may be copied to the target company before the
    // entry is written.
    acerto::transfere(db, t, {u"00002"_s});
    // The source goes from 10 to 6 and the target from 1 to 5: the same 4 units on both sides.
    EXPECT_DOUBLE_EQ(qtdedisp(db, u"00001"_s, 1), 6);
    EXPECT_DOUBLE_EQ(qtdedisp(db, u"00001"_s, 2), 5);
    EXPECT_DOUBLE_EQ(qtdedisp(db, u"00002"_s, 2), 0) << "the copy keeps its source's stock control \"Não\"";
    EXPECT_GT(db::scalar(db, u"select idproduto from produtos where empresa = 2 and nprod = '00002'"_s).toInt(), 500)
        << "the copy's id comes from the generator";
    EXPECT_EQ(db::scalar(db, u"select precovenda from produtos where empresa = 2 and nprod = '00002'"_s).toDouble(), 12.5);
    // A transfer is two movements, the exit in company 1 and then the entry in company 2. Ordering
    // by id fixes which of them is rs[0].
    db::Query q(db, u"select empresa, tipo, historico, responsavel, qtdeitens, idvenda, idtroca, idcompra from prodmov order by idprodmov"_s);
    q.open();
    const auto rs = q.fetchAll();
    ASSERT_EQ(rs.size(), 2u);
    EXPECT_EQ(rs[0], (db::Row{1, movimento::saida, u"Transferência de Mercadoria"_s, u"JOSE"_s, 2, 0, 0, 0}));
    EXPECT_EQ(rs[1], (db::Row{2, movimento::entrada, u"Transferência de Mercadoria"_s, u"JOSE"_s, 2, 0, 0, 0}));
}

// The exit, the product copy and the entry must succeed or fail together. The failure is placed in
// the target's lines, when part of the work is already written.
TEST_F(MovEstoqueTest, TransferFailingHalfWayChangesNeitherCompany)
{
    db::execute(db, u"update produtos set qtdedisp = 10 where idproduto = 1"_s);
    // Commits the stock of 10, so that undoing the transfer goes back to 10 and not to the 2 of
    // SetUp.
    db.transaction().commit();
    // the target's entry refused by the database, after the source's exit was written
    db::execute(db, u"create exception e_teste 'entrada recusada'"_s);
    db.transaction().commit();
    // Refuses lines of company 2 only, so the exit of company 1 passes and the transfer fails at
    // its second half.
    db::execute(db, u"create trigger iprodmov_falha for iprodmov before insert as begin"
                    " if (new.empresa = 2) then exception e_teste; end"_s);
    db.transaction().commit();
    acerto::Transferencia t{1, 2, u"JOSE"_s, QDate(2026, 12, 15), {}, {{u"00001"_s, u"PRODUTO 00001"_s, 4}, {u"00002"_s, u"PRODUTO 00002"_s, 2}}};
    EXPECT_THROW(acerto::transfere(db, t, {u"00002"_s}), db::Error);
    // Commits whatever the failed transfer might have left pending. Without this the second
    // connection could not see such leftovers, and the checks below would pass for the wrong
    // reason.
    db.transaction().commitRetaining();
    auto outro = segundoTerminal();
    EXPECT_DOUBLE_EQ(qtdedisp(*outro, u"00001"_s, 1), 10);
    // The 1 unit that company 2 started with.
    EXPECT_DOUBLE_EQ(qtdedisp(*outro, u"00001"_s, 2), 1);
    EXPECT_EQ(conta(*outro, u"select count(*) from produtos where empresa = 2"_s), 1) << "the copy went back too";
    // Not even the header of the exit remains, although the exit had been written without an
    // error.
    EXPECT_EQ(conta(*outro, u"select count(*) from prodmov"_s), 0);
}
