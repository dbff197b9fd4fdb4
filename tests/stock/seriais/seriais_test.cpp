/*
 * Checks the life of stock units that carry serial numbers, against a database the fixture
 * prepares. A stock movement is written first; unidades_serie then turns a document's lines into
 * one entry per unit. Those entries fill either the entry dialog, which stores units as
 * 'Disponível', or the exit dialog, which picks stored units and marks them 'Indisponível'. The
 * database tests work through db and read produtosserial back as text, so that whole rows can be
 * compared. Where two terminals matter a second connection is opened, and what has been committed
 * by then decides what each side sees.
 */
#include "platform/db/Query.h"
#include "stock/seriais/SerieEntradaForm.h"
#include "stock/seriais/SerieSaidaForm.h"
#include "tests/support/DbFixture.h"
#include "tests/support/Dialogos.h"
#include "tests/support/QtText.h"
#include "tests/support/UiScript.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableWidget>

namespace {

// Each row becomes one string, its columns joined by bars in the order of the select, with NULL
// read as an empty field. A unit still in stock looks like S|SN008|Disponível|000001|||7: the two
// empty fields are the exit's code and order number. `where` is pasted into the SQL as it stands,
// so text values in it must bring their own quotes.
QStringList seriais(db::Database& d, const QString& where = QStringLiteral("1 = 1"))
{
    db::Query q(d, QStringLiteral("select codigo, serial, status, codigomovimento, codigomovimentosaida, numeropedidov, idprodmov"
                                  " from produtosserial where %1 order by idprodutosserial").arg(where));
    q.open();
    QStringList r;
    for (const db::Row& l : q.fetchAll()) {
        QStringList c;
        for (const QVariant& v : l)
            c << v.toString();
        r << c.join(u'|');
    }
    return r;
}

} // namespace

// Company 1: S and T follow serial numbers, N does not; company 2 has its own S.
class SeriaisTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        for (const char* s : {
                 "insert into produtos (idproduto, empresa, nprod, descricao, controlaserial) values (1, 1, 'S', 'SERIADO', 'Sim')",
                 "insert into produtos (idproduto, empresa, nprod, descricao, controlaserial) values (2, 1, 'T', 'OUTRO SERIADO', 'Sim')",
                 "insert into produtos (idproduto, empresa, nprod, descricao, controlaserial) values (3, 1, 'N', 'SEM SERIE', 'Não')",
                 "insert into produtos (idproduto, empresa, nprod, descricao, controlaserial) values (4, 2, 'S', 'SERIADO 2', 'Sim')",
             })
            db::execute(db, QString::fromUtf8(s));
        // Without this commit a second connection would not see the products, and a rollback on db
        // would take them away.
        db.transaction().commit();
    }

    // Writes a movement of company 1 and returns what gera_movimento_estoque gave; its codigo and
    // idprodmov are what the tests later look for on the units. The helper does not commit, so a
    // test that needs another terminal to see the movement must do it.
    MovimentoGravado movimento(const QString& tipo, std::vector<LinhaMovimento> linhas, const QString& pedido = {})
    {
        Movimento m;
        m.empresa = 1;
        m.tipo = tipo;
        m.data = QDate(2026, 12, 14);
        m.numeropedido = pedido;
        m.linhas = std::move(linhas);
        return gera_movimento_estoque(db, m);
    }
    // units of S available under an entry movement
    MovimentoGravado entrada(const QStringList& textos)
    {
        // The quantity comes from the number of texts, so the movement line and the units stored
        // under it agree: three texts give an entry of 3. An empty text counts as well and becomes
        // a unit without a number.
        const MovimentoGravado e = movimento(movimento::entrada, {{QStringLiteral("S"), QStringLiteral("SERIADO"), int(textos.size()), 0, 0, {}}});
        std::vector<UnidadeSerie> u;
        for (const QString& t : textos)
            u.push_back({QStringLiteral("S"), {}, t});
        grava_seriais_entrada(db, e, u);
        return e;
    }
};

TEST_F(SeriaisTest, OpenersListOneRowPerUnitOfTheSerialLinesOfEachDocument)
{
    // The N line sits between the two serial ones to show that it is skipped without disturbing
    // their order. Both quantities end in a half, which tells rounding to the even number (2 and
    // 4) from rounding up (3 and 4).
    const MovimentoGravado m = movimento(movimento::entrada, {{QStringLiteral("S"), QStringLiteral("SERIADO"), money::Decimal::de_double(2.5), 0, 0, {}},
                                                             {QStringLiteral("N"), QStringLiteral("SEM SERIE"), 4, 0, 0, {}},
                                                             {QStringLiteral("T"), QStringLiteral("OUTRO SERIADO"), money::Decimal::de_double(3.5), 0, 0, {}}});
    // The purchase line has qtde 1 and qtdeent 12, so only a count taken from qtdeent gives twelve
    // units. Sale 000452 also has a line of company 2, which must not add its 5 units, and order
    // 31 has one line with baixa 'Sim' and one with 'Não'.
    for (const char* s : {
             "insert into icompra (idicompra, ncompra, empresa, nprod, descricao, qtde, qtdeent) values (1, '0009', 1, 'S', 'SERIADO', 1, 12)",
             "insert into icompra (idicompra, ncompra, empresa, nprod, descricao, qtde, qtdeent) values (2, '0009', 1, 'N', 'SEM SERIE', 1, 12)",
             "insert into ivendas (idivenda, nvenda, empresa, nprod, descricao, qtde) values (1, '000452', 1, 'T', 'OUTRO SERIADO', 1)",
             "insert into ivendas (idivenda, nvenda, empresa, nprod, descricao, qtde) values (2, '000452', 1, 'S', 'SERIADO', 2)",
             "insert into ivendas (idivenda, nvenda, empresa, nprod, descricao, qtde) values (3, '000452', 2, 'S', 'SERIADO 2', 5)",
             "insert into osprod (idosprod, idordem, empresa, nprod, descricao, qtde, baixa) values (1, 31, 1, 'S', 'SERIADO', 1, 'Sim')",
             "insert into osprod (idosprod, idordem, empresa, nprod, descricao, qtde, baixa) values (2, 31, 1, 'T', 'OUTRO SERIADO', 2, 'Não')",
         })
        db::execute(db, QString::fromUtf8(s));
    // Joining the one-letter codes puts the number of units and their order into a single
    // comparison: "TSS" is one T followed by two S.
    const auto codigos = [&](const FonteSeries& f) {
        QStringList r;
        for (const UnidadeSerie& u : unidades_serie(db, 1, f))
            r << u.codigo;
        return r.join(QString());
    };
    struct Caso
    {
        FonteSeries fonte;
        const char* esperado;
    };
    const Caso casos[] = {
        {{FonteSeries::Movimento, m.codigo}, "SSTTTT"}, // 2.5 gives 2 units, 3.5 gives 4
        {{FonteSeries::Compra, QStringLiteral("0009")}, "SSSSSSSSSSSS"},  // in stock units
        {{FonteSeries::Venda, QStringLiteral("000452")}, "TSS"},          // only the company's lines
        {{FonteSeries::OrdemServico, QStringLiteral("31")}, "STT"},
        {{FonteSeries::OrdemServico, QStringLiteral("31"), true}, "S"},   // the marked lines only
        {{FonteSeries::Venda, QStringLiteral("999")}, ""},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(codigos(c.fonte), QString::fromLatin1(c.esperado)) << c.fonte.tipo << ' ' << c.fonte.chave.toStdString();
    // The first unit of the sale comes from its T line, so it must bring that line's description.
    EXPECT_EQ(unidades_serie(db, 1, {FonteSeries::Venda, QStringLiteral("000452")})[0].descricao, QStringLiteral("OUTRO SERIADO"));

    // nothing to list: no dialog
    Dialogos dialogos(true);
    // The movement m does have serial lines, but the units are taken from the source passed beside
    // it. Sale 999 has no lines, so neither opener may show its dialog.
    abre_series_entrada(db, m, {FonteSeries::Venda, QStringLiteral("999")});
    abre_series_saida(db, m, {FonteSeries::Venda, QStringLiteral("999")});
    EXPECT_EQ(dialogos.aberturas, 0);
}

// Units are counted as the picker counts them (halves to the even number); only products that
// follow serial numbers in the company are bounded.
TEST_F(SeriaisTest, ALinePastTheUnitsThePickerListsIsRefused)
{
    // The limit applies to the rounded count, not to the quantity typed. 100000,5 rounds to 100000
    // and passes, while 100001,5 rounds to 100002 and is refused, and the message shows that
    // rounded figure. N does not follow serials and X is not a product of the company, so neither
    // is bounded.
    struct Caso
    {
        const char* codigo;
        const char* qtde;
        const char* informado; // empty: accepted
    } casos[] = {
        {"S", "100000", ""},
        {"S", "100000,5", ""},
        {"S", "100001,5", "100.002"},
        {"S", "100000000", "100.000.000"},
        {"N", "100000000", ""},
        {"X", "100000000", ""},
    };
    for (const Caso& c : casos) {
        // The result is dereferenced without a check, so each qtde in the table must be a number
        // that Decimal::le can read, with a comma before the decimals.
        const money::Decimal q = *money::Decimal::le(QString::fromLatin1(c.qtde));
        // The line under test comes second, after a harmless N line, so a check that stopped at
        // the first line would fail here.
        const auto r = recusa_unidades_serie(db, 1, {{QStringLiteral("N"), QStringLiteral("SEM SERIE"), 1},
                                                     {QString::fromLatin1(c.codigo), QStringLiteral("PRODUTO"), q}});
        if (!*c.informado)
            EXPECT_EQ(r, std::nullopt) << c.codigo << ' ' << c.qtde;
        else
            EXPECT_EQ(r.value_or(QString()), QStringLiteral("%1 - PRODUTO\rProduto com controle de número de série: cada item aceita no"
                                                            " máximo 100.000 unidades (informado: %2).\rNada foi gravado.")
                                                 .arg(QString::fromLatin1(c.codigo), QString::fromLatin1(c.informado)));
    }
    // another company's S is its own: company 2 follows serials too, company 3 has no such product
    EXPECT_TRUE(recusa_unidades_serie(db, 2, {{QStringLiteral("S"), {}, 200000}}));
    EXPECT_FALSE(recusa_unidades_serie(db, 3, {{QStringLiteral("S"), {}, 200000}}));
}

// The arguments are prefix, first number, digits and row counted from 1; the number is the first
// plus the row less one. Row 3 from 8 gives 10, padded to "010". When the number has more digits
// than asked for, the leading ones are kept: 1000 and 1006 both become "10" with two digits, so
// cut numbers can repeat.
TEST(SerialGerado, PrefixAndNumberWithAtLeastTheDigitsAndCutWhenLonger)
{
    EXPECT_EQ(serial_gerado(QStringLiteral("SN"), 8, 3, 1), QStringLiteral("SN008"));
    EXPECT_EQ(serial_gerado(QStringLiteral("SN"), 8, 3, 2), QStringLiteral("SN009"));
    EXPECT_EQ(serial_gerado(QStringLiteral("SN"), 8, 3, 3), QStringLiteral("SN010"));
    EXPECT_EQ(serial_gerado(QStringLiteral("A"), 1000, 2, 1), QStringLiteral("A10"));
    EXPECT_EQ(serial_gerado(QStringLiteral("A"), 1000, 2, 7), QStringLiteral("A10"));
    EXPECT_EQ(serial_gerado(QStringLiteral("X-"), 1, 1, 12), QStringLiteral("X-1"));
}

TEST_F(SeriaisTest, EntryDialogGeneratesAndSavesOneAvailableUnitPerRow)
{
    // Three units of S and one of T make four rows, numbered from 0 in the grid; row 3 is the T.
    const MovimentoGravado m = movimento(movimento::entrada, {{QStringLiteral("S"), QStringLiteral("SERIADO"), 3, 0, 0, {}},
                                                             {QStringLiteral("T"), QStringLiteral("OUTRO SERIADO"), 1, 0, 0, {}}});
    UiScript caixas;
    Dialogos dialogos(true);
    dialogos.quando<TSerieEntradaForm>([&](TSerieEntradaForm& f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Movimentação de Estoque - Número de Serie"));
        EXPECT_EQ(f.unidades(), 4);
        // only the serial column can be edited
        EXPECT_FALSE(f.grade()->item(0, 1)->flags() & Qt::ItemIsEditable);
        EXPECT_TRUE(f.grade()->item(0, 3)->flags() & Qt::ItemIsEditable);
        // A text in ed_todos goes to every row alike; the last row is looked at to show that the
        // filling reaches the end.
        f.findChild<QLineEdit*>(QStringLiteral("ed_todos"))->setText(QStringLiteral("IGUAL"));
        f.gera();
        EXPECT_EQ(f.serial(3), QStringLiteral("IGUAL"));
        // ed_todos is not emptied by the test, yet this second run must replace IGUAL with SN008
        // to SN011, one number per row across both products.
        f.findChild<QLineEdit*>(QStringLiteral("ed_prefixo"))->setText(QStringLiteral("SN"));
        f.findChild<QSpinBox*>(QStringLiteral("ed_inicio"))->setValue(8);
        f.findChild<QSpinBox*>(QStringLiteral("ed_digitos"))->setValue(3);
        f.gera();
        // Clearing row 2 drops SN010 only. Numbers belong to rows and are not closed up, so the T
        // in row 3 keeps SN011.
        f.defineSerial(2, QString()); // a unit left without a number is saved empty
        // Escape and the close box do nothing; "Não" keeps the dialog
        f.reject();
        EXPECT_FALSE(f.close());
        // The "Não" is used up by the first grava(), which must leave the dialog open. The second
        // asks again and this time saves and closes, which is why the same question is expected
        // twice below.
        caixas.answer(ui::Answer::No);
        f.grava();
        EXPECT_TRUE(f.isVisible());
        f.grava();
        EXPECT_FALSE(f.isVisible());
    });
    abre_series_entrada(db, m, {FonteSeries::Movimento, m.codigo});
    EXPECT_EQ(dialogos.aberturas, 1);
    EXPECT_EQ(caixas.texts(), (QStringList{QStringLiteral("Confirma entrada dos seriais no estoque?"),
                                           QStringLiteral("Confirma entrada dos seriais no estoque?")}));
    // The common tail of the expected rows: status, entry code, empty exit code, empty order
    // number and the movement's line id.
    const QString sufixo = QStringLiteral("|Disponível|%1|||%2").arg(m.codigo).arg(m.idprodmov);
    // committed: another terminal sees the units
    auto outro = segundoTerminal();
    EXPECT_EQ(seriais(*outro), (QStringList{QStringLiteral("S|SN008") + sufixo, QStringLiteral("S|SN009") + sufixo,
                                            QStringLiteral("S|") + sufixo, QStringLiteral("T|SN011") + sufixo}));
}

TEST_F(SeriaisTest, ExitDialogOffersEachAvailableTextOnceAndTakesDistinctUnits)
{
    // Five units are stored, out of order, with A1 twice and one unit without a number, so that
    // sorting, repeated texts and the empty text are all put to use.
    entrada({QStringLiteral("B2"), QStringLiteral("A1"), QStringLiteral("A1"), QStringLiteral("C3"), QString()});
    const MovimentoGravado s = movimento(movimento::saida, {{QStringLiteral("S"), QStringLiteral("SERIADO"), 4, 0, 0, {}}}, QStringLiteral("000452"));
    // The dialog is built directly instead of through abre_series_saida, so the test can go on
    // using it after grava() and look at result() between attempts.
    TSerieSaidaForm f(db, s, unidades_serie(db, 1, {FonteSeries::Movimento, s.codigo}));
    ASSERT_EQ(f.unidades(), 4);
    // The first empty string is the blank choice; the second stands for the unit without a number.
    // A1 shows once although two units have it.
    EXPECT_EQ(f.opcoes(0), (QStringList{QString(), QString(), QStringLiteral("A1"), QStringLiteral("B2"), QStringLiteral("C3")}));
    // the cell's editor is that pick-only list
    f.show();
    f.grade()->setCurrentCell(0, 3);
    f.grade()->editItem(f.grade()->item(0, 3));
    auto* lista = f.grade()->findChild<QComboBox*>(QStringLiteral("cb_serial"));
    ASSERT_NE(lista, nullptr);
    EXPECT_FALSE(lista->isEditable());
    EXPECT_EQ(lista->count(), 5);

    // Two rows may choose the same text as long as that many units have it; each row must then
    // take a unit of its own.
    for (int i : {0, 1})
        f.defineSerial(i, QStringLiteral("A1"));
    f.defineSerial(2, QString());  // takes the unit whose number is empty
    f.defineSerial(3, QStringLiteral("A1")); // a third A1 does not exist
    UiScript caixas;
    f.grava();
    EXPECT_EQ(seriais(db, QStringLiteral("status = 'Indisponível'")).size(), 3);
    // Both A1 units keep the entry code 000001 and gain the exit's code, its order number and its
    // line id, which replaces the one from the entry.
    EXPECT_EQ(seriais(db, QStringLiteral("serial = 'A1'")),
              (QStringList{QStringLiteral("S|A1|Indisponível|000001|%1|000452|%2").arg(s.codigo).arg(s.idprodmov),
                           QStringLiteral("S|A1|Indisponível|000001|%1|000452|%2").arg(s.codigo).arg(s.idprodmov)}));
    // Only one empty string is left, the blank choice, because the unit without a number has been
    // taken. A1 is gone as both its units are booked.
    EXPECT_EQ(f.opcoes(3), (QStringList{QString(), QStringLiteral("B2"), QStringLiteral("C3")}));
    // the missing unit is refused; the units booked stay booked and are not booked again
    EXPECT_EQ(f.result(), QDialog::Rejected);
    // Only row 3 was still open. The total must go from 3 to 4; booking the other rows again would
    // ask for units no longer available.
    f.defineSerial(3, QStringLiteral("C3"));
    f.grava();
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(seriais(db, QStringLiteral("status = 'Indisponível'")).size(), 4);

    // the exit undone: its units are offered again
    exclui_movimento_estoque(db, 1, s.codigo, s.idprodmov);
    // The same dialog object shows the full list again, so opcoes() has to follow the present
    // stock and not a list kept from when it opened.
    EXPECT_EQ(f.opcoes(0), (QStringList{QString(), QString(), QStringLiteral("A1"), QStringLiteral("B2"), QStringLiteral("C3")}));
}

// The mend: a unit another terminal took after the list was read is refused with a message, the
// user picks again, and no unit is ever marked twice.
TEST_F(SeriaisTest, ExitDialogRefusesAUnitAnotherTerminalTookAndLetsTheUserPickAgain)
{
    const MovimentoGravado e = entrada({QStringLiteral("A1"), QStringLiteral("B2"), QStringLiteral("C3")});
    // The entry has to be committed before the second connection can take units from it. The exit
    // written next stays in this transaction.
    db.transaction().commit();
    const MovimentoGravado s = movimento(movimento::saida, {{QStringLiteral("S"), QStringLiteral("SERIADO"), 2, 0, 0, {}}}, QStringLiteral("000452"));
    TSerieSaidaForm f(db, s, unidades_serie(db, 1, {FonteSeries::Movimento, s.codigo}));
    f.defineSerial(0, QStringLiteral("A1"));
    f.defineSerial(1, QStringLiteral("B2"));

    // meanwhile another terminal took A1 (committed) and is taking B2 (not committed yet)
    auto outro = segundoTerminal();
    // Stands for the other terminal's exit: line id 999, code 000777, order 000900, as they appear
    // on the A1 row checked further down.
    MovimentoGravado deles{999, QStringLiteral("000777"), QStringLiteral("000900"), 1, movimento::saida};
    ASSERT_EQ(baixa_serial(*outro, deles, QStringLiteral("S"), QStringLiteral("A1")), BaixaSerial::Baixado);
    outro->transaction().commit();
    // This update changes no status, but while it is uncommitted it holds the B2 row, so the
    // dialog meets a locked row as well as one already sold.
    db::execute(*outro, QStringLiteral("update produtosserial set numeropedidov = '000901' where serial = 'B2'"));

    UiScript caixas;
    f.grava();
    EXPECT_EQ(f.result(), QDialog::Rejected);
    // Both lost units are named in one notice, the second box, whether the unit was sold (A1) or
    // only held (B2).
    ASSERT_EQ(caixas.messages().size(), 2);
    EXPECT_EQ(caixas.messages()[1].text, QStringLiteral("Número(s) de serie retirado(s) do estoque em outro terminal:\nS - A1\nS - B2\n"
                                                        "Escolha outro número de serie."));
    EXPECT_EQ(caixas.messages()[1].title, QStringLiteral("ATENÇÃO"));
    // Refused rows are emptied, so the user has to choose again before they can be saved.
    EXPECT_EQ(f.serial(0), QString());
    EXPECT_EQ(f.serial(1), QString());
    // A1 must still carry the other terminal's exit; the refused save may not write over it.
    EXPECT_EQ(seriais(db, QStringLiteral("serial = 'A1'")),
              (QStringList{QStringLiteral("S|A1|Indisponível|%1|000777|000900|999").arg(e.codigo)}));

    // the other terminal gave B2 up; the user picks B2 and C3
    outro->transaction().rollback();
    EXPECT_EQ(f.opcoes(0), (QStringList{QString(), QStringLiteral("B2"), QStringLiteral("C3")}));
    f.defineSerial(0, QStringLiteral("B2"));
    f.defineSerial(1, QStringLiteral("C3"));
    f.grava();
    EXPECT_EQ(f.result(), QDialog::Accepted);
    // B2 and C3 are booked under this exit and A1 under the other terminal's, so none of the three
    // units is left available.
    EXPECT_EQ(seriais(db, QStringLiteral("codigomovimentosaida = '%1'").arg(s.codigo)).size(), 2);
    EXPECT_EQ(seriais(db, QStringLiteral("status = 'Disponível'")).size(), 0);
}
