/*
 * Checks the three printed forms of a receipt: the coupon, the matrix text and the page. The
 * coupon and the matrix text are plain bytes, so they are compared with stored files and then
 * probed for single lines, while the page is saved as a PDF and judged by the text read back from
 * it. The tests start from a small receipt in memory and fill in or lengthen the fields they need.
 * The tests on the device, the saved defaults and the PDF work on real files under a folder given
 * by the test fixture.
 */
#include "core/documentos/validacao.h"
#include "core/helpers.h"
#include "finance/recibo/recibo.h"
#include "platform/textprint/TextPrinter.h"
#include "tests/support/DbFixture.h"
#include "tests/support/Pastas.h"
#include "tests/support/PdfText.h"
#include "tests/support/QtText.h"

#include <QDir>
#include <QFile>

namespace {
QString S(const char* s) { return QString::fromUtf8(s); }
}

namespace {

QByteArray fixture_recibo(const char* nome)
{
    // The path lies in the source tree, so the comparison doesn't depend on the directory the
    // tests are started from.
    QFile f(pasta_fonte() + QStringLiteral("/tests/finance/recibo/dados/") + QLatin1String(nome));
    // A function that returns a value cannot use ASSERT_TRUE. When the file can't be opened this
    // records the failure with its name and goes on, and the caller compares against empty bytes.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << nome;
    return f.readAll();
}

// Compares with the fixture; ZELTRA_GRAVA_FIXTURES=1 writes it instead (to be read by a person).
void confere_recibo(const QByteArray& bytes, const char* nome)
{
    // Only the presence of the variable counts, so a value of 0 also switches to writing. Tests
    // that call fixture_recibo directly, as the matrix ones do, still compare and leave their
    // files as they are.
    if (qEnvironmentVariableIsSet("ZELTRA_GRAVA_FIXTURES")) {
        QFile f(pasta_fonte() + QStringLiteral("/tests/finance/recibo/dados/") + QLatin1String(nome));
        // A failed ASSERT leaves this helper only; the test that called it goes on with its next
        // line.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return;
    }
    EXPECT_EQ(bytes, fixture_recibo(nome)) << nome;
}

// The coupon takes its time as an argument, and a fixed one keeps its bytes the same on every run.
// Another value here means recording the coupon fixtures again.
const QDateTime kAgoraRecibo(QDate(2026, 12, 14), QTime(9, 5, 41));

recibo::Recibo recibo_exemplo()
{
    // The amount in words, the city and the date parts stay empty here, and the page tests set
    // them on their own copy. 123450 centavos is the R$ 1.234,50 that the PDF test looks for. A
    // change to a field set here also changes the coupon fixtures.
    recibo::Recibo r;
    r.pagador = QStringLiteral("JOSÉ DA SILVA");
    r.valor = money::Centavos(123450);
    r.referente = QStringLiteral("Pagamento de Crediário");
    r.referente2 = QStringLiteral("Parcela: 01/03 - Vencimento: 10/01/2027");
    r.titulo = QStringLiteral("RECIBO DE PAGAMENTO");
    r.emitente = QStringLiteral("Loja Ótica");
    return r;
}

// CAB1 of 10 characters (accented), CAB2 of 45, CAB3 empty.
recibo::Emissor emissor(int w)
{
    // The name is cut to 10 characters so that 40 - 10 leaves 30 blanks, an even 15 on each side.
    // The values go in by position: the header lines first, then the width.
    return {{QStringLiteral("ÓTICA VISÃ"), QStringLiteral("Rua das Flores, 1000 - Centro - Sao Paulo/SPX"), QString(),
             QStringLiteral("Fone 3333-4444")},
            w,
            QStringLiteral("ADMIN")};
}

} // namespace

// The coupon against its fixtures: W = 40 centres CAB1 between 15 and 15 blanks without its
// accents and takes the 45-character CAB2 on to a second centred line; W = 0 prints headers,
// rules, title and issuer as empty lines, and the other lines whole.
TEST(ReciboCupom, bytes)
{
    const QByteArray w40 = recibo::cupom(recibo_exemplo(), emissor(40), kAgoraRecibo);
    confere_recibo(w40, "cupom_w40.txt");
    EXPECT_TRUE(w40.startsWith(QByteArray(15, ' ') + "OTICA VISA" + QByteArray(15, ' ') + "\r\n"));
    // The break falls at a blank: the first 35 characters stay and leave 5 blanks, 2 before and 3
    // after. The remaining 9 leave 31, split 15 and 16. An odd blank goes to the right.
    EXPECT_TRUE(w40.contains("  Rua das Flores, 1000 - Centro - Sao   \r\n               Paulo/SPX                \r\n")) << w40.toStdString();
    confere_recibo(recibo::cupom(recibo_exemplo(), emissor(0), kAgoraRecibo), "cupom_w0.txt");

    recibo::ParcelaRecibo p{QStringLiteral("MARIA 100% SILVA"), QStringLiteral("01/03"), money::Centavos(8000), QDate(2027, 1, 10)};
    confere_recibo(recibo::cupom_crediario(p, emissor(40), kAgoraRecibo), "cupom_crediario_w40.txt");
    // at 24 columns a long payer and a large amount go on to the next line, the amount whole
    recibo::Recibo r = recibo_exemplo();
    r.pagador = QStringLiteral("COMERCIAL DE ALIMENTOS BOA ESPERANCA");
    r.valor = money::Centavos(999999999999);
    // Latin-1 turns each byte into one character, so the sizes checked below are counts of printed
    // bytes.
    const QStringList l = QString::fromLatin1(recibo::cupom(r, emissor(24), kAgoraRecibo)).split(QStringLiteral("\r\n"));
    for (const QString& x : l)
        EXPECT_LE(x.size(), 24) << x.toStdString();
    // The amount takes 16 characters with its currency sign and has no thousands separators, so it
    // fits 24 columns only on a line of its own.
    EXPECT_TRUE(l.contains(QStringLiteral("R$ 9999999999,99"))) << l.join(u'|').toStdString();
    // This line has 23 characters, and the next word with its blank would make 26, so the payer's
    // name breaks there.
    EXPECT_TRUE(l.contains(QStringLiteral("RECEBEMOS DE: COMERCIAL"))) << l.join(u'|').toStdString();
}

TEST(ReciboCupom, centra)
{
    // 8 - 3 leaves 5 fill characters, 2 before and 3 after. A text wider than the field comes back
    // uncut, so the caller must wrap first, and a width of zero or less gives an empty string.
    EXPECT_EQ(recibo::centra(QStringLiteral("abc"), 8), QStringLiteral("  abc   "));
    EXPECT_EQ(recibo::centra(QStringLiteral("="), 5, u'='), QStringLiteral("====="));
    EXPECT_EQ(recibo::centra(QStringLiteral("abcdef"), 4), QStringLiteral("abcdef"));
    EXPECT_EQ(recibo::centra(QStringLiteral("abc"), 0), QString());
    EXPECT_EQ(recibo::centra(QStringLiteral("abc"), -3), QString());
    // Months count from 1, as in QDate, and a number past 12 gives an empty string instead of
    // failing.
    EXPECT_EQ(recibo::mes_extenso(3), QStringLiteral("Março"));
    EXPECT_EQ(recibo::mes_extenso(12), QStringLiteral("Dezembro"));
    EXPECT_EQ(recibo::mes_extenso(13), QString());
}

// Adds nothing to DbTest; the tests under this name take the paths of their files from pasta().
class ReciboArquivos : public DbTest
{
};

// The device: an empty setting says so and writes nothing; a device that cannot be opened
// is told in Portuguese.
TEST_F(ReciboArquivos, porta)
{
    try {
        recibo::imprime_cupom(QString(), "x");
        // Reached only if the call returns without throwing. An exception of another type isn't
        // caught here, and the test framework reports it as a failure.
        ADD_FAILURE();
    } catch (const textprint::Error& e) {
        EXPECT_TRUE(e.message.startsWith(QStringLiteral("A impressora de cupom não está definida"))) << e.message.toStdString();
    }
    try {
        // The parent folder doesn't exist, so opening for writing can't simply create the file, as
        // it does in the case further down.
        recibo::imprime_cupom(pasta() + QStringLiteral("/nao/existe/lpt1"), "x");
        ADD_FAILURE();
    } catch (const textprint::Error& e) {
        EXPECT_TRUE(e.message.startsWith(QStringLiteral("Não foi possível abrir a impressora"))) << e.message.toStdString();
    }
    const QString porta = pasta() + QStringLiteral("/lpt1");
    recibo::imprime_cupom(porta, "abc\r\n");
    QFile f(porta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // An ordinary file takes the place of the device, and the bytes must arrive unchanged, with CR
    // LF neither doubled nor reduced.
    EXPECT_EQ(f.readAll(), QByteArray("abc\r\n"));
}

// parametros.ini: absent, unknown or non-numeric model reads as the page model.
TEST_F(ReciboArquivos, padroes)
{
    const QString ini = pasta() + QStringLiteral("/parametros.ini");
    auto p = recibo::le_padroes(ini);
    EXPECT_EQ(p.titulo, QString());
    EXPECT_EQ(p.modelo, 0);
    // The values go in by position: city, title, issuer, model. The accented city shows that the
    // text survives writing and reading back.
    recibo::grava_padroes(ini, {QStringLiteral("São Paulo"), QStringLiteral("RECIBO"), QStringLiteral("Loja"), 2});
    p = recibo::le_padroes(ini);
    EXPECT_EQ(p.cidade, QStringLiteral("São Paulo"));
    EXPECT_EQ(p.titulo, QStringLiteral("RECIBO"));
    EXPECT_EQ(p.emitente, QStringLiteral("Loja"));
    EXPECT_EQ(p.modelo, 2);
    // 7 and -1 are numbers but not known models, and the other two aren't numbers at all. All four
    // must read as 0, whereas the 2 saved above came back as 2.
    for (const char* m : {"7", "abc", "-1", ""}) {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray("[recibo]\r\nmodelopadrao=") + m + "\r\n");
        // Closing flushes the buffered text; without it le_padroes could read a file that is still
        // empty.
        f.close();
        EXPECT_EQ(recibo::le_padroes(ini).modelo, 0) << m;
    }
}

// The matrix receipt: one copy, and two with the second starting on line 34.
TEST(ReciboMatricial, bytes)
{
    recibo::Recibo r;
    r.pagador = QStringLiteral("JOSÉ DA SILVA");
    r.valor = money::Centavos(23450);
    r.extenso = QStringLiteral("duzentos e trinta e quatro reais e cinquenta centavos");
    r.referente = QStringLiteral("Pagamento de Crediário");
    r.referente2 = QStringLiteral("Parcela: 01/03");
    r.cidade = QStringLiteral("São Paulo");
    r.dia = QStringLiteral("05");
    r.mes = recibo::mes_extenso(3);
    r.ano = QStringLiteral("2026");
    r.titulo = QStringLiteral("RECIBO");
    r.emitente = QStringLiteral("Loja Ótica");
    const QStringList cab{QStringLiteral("ÓTICA VISÃO"), QStringLiteral("Rua das Flores, 1000"), QString(), QStringLiteral("Fone 3333-4444")};
    EXPECT_EQ(recibo::matricial(r, cab).bytes(), fixture_recibo("matricial_1via.txt"));
    r.duasVias = true;
    const QByteArray dois = recibo::matricial(r, cab).bytes();
    EXPECT_EQ(dois, fixture_recibo("matricial_2vias.txt"));
    // Splitting at the line feed makes index 33 the 34th line and leaves the carriage return at
    // its end, which is why the expected text ends in one. Unlike the coupon, the matrix text
    // keeps its accents, here in ANSI bytes.
    EXPECT_EQ(dois.split('\n').at(33), textprint::ansi(QStringLiteral("ÓTICA VISÃO\r")));
}

// An amount in words past the 80 columns goes on to the next line at a word; nothing is lost.
TEST(ReciboMatricial, LongWordsWrapAtAWord)
{
    recibo::Recibo r;
    r.valor = money::Centavos(123456789);
    r.extenso = QStringLiteral("um milhão, duzentos e trinta e quatro mil, quinhentos e sessenta e sete reais e oitenta e nove centavos");
    r.extenso2 = QStringLiteral("SEGUNDA LINHA");
    const QStringList linhas = QString::fromLatin1(recibo::matricial(r, {}).bytes()).split(QStringLiteral("\r\n"));
    // Searching a string list by expression must match the whole entry, so the trailing .* is
    // needed to find a line that goes on after these words.
    const qsizetype i = linhas.indexOf(QRegularExpression(QStringLiteral("^a quantia de .*")));
    ASSERT_GE(i, 0) << linhas.join(u'|').toStdString();
    // The second text starts its own line and so marks where the words of the amount end. Prefix
    // and words come to 136 characters, which can't fit in 80 columns.
    const qsizetype fim = linhas.indexOf(QStringLiteral("SEGUNDA LINHA"), i);
    ASSERT_GT(fim, i + 1) << "the words take more than one line";
    QStringList partes;
    for (qsizetype k = i; k < fim; ++k) {
        EXPECT_LE(linhas[k].size(), 80) << linhas[k].toStdString();
        partes << linhas[k];
    }
    // rejoined at the breaks the text comes back whole: each break fell on a blank
    EXPECT_EQ(partes.join(u' '), QStringLiteral("a quantia de [ R$ 1.234.567,89 ] ") + r.extenso);
}

// The page receipt read back from its PDF: one and two copies, and an amount of "zero" without
// its amount line.
TEST_F(ReciboArquivos, pagina_pdf)
{
    recibo::Recibo r = recibo_exemplo();
    r.extenso = QStringLiteral("um mil, duzentos e trinta e quatro reais e cinquenta centavos");
    r.cidade = QStringLiteral("Campinas");
    r.dia = QStringLiteral("05");
    r.mes = QStringLiteral("Março");
    r.ano = QStringLiteral("2026");
    const QStringList cab{QStringLiteral("ÓTICA VISÃO"), QStringLiteral("Rua das Flores, 1000")};
    const QString pdf = pasta() + QStringLiteral("/recibo.pdf");
    // A failed save must stop the test here, since the text below is read from that file. The
    // later saves reuse the same path.
    ASSERT_TRUE(recibo::pagina(r, cab, QImage()).savePdf(pdf));
    QString t = simples(pdfText(pdf));
    EXPECT_EQ(t.count(QStringLiteral("RECIBO DE PAGAMENTO")), 1) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("[ R$ 1.234,50 ] um mil, duzentos e trinta e quatro reais e cinquenta centavos"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Recebi(emos) do Sr(a)")));
    EXPECT_TRUE(t.contains(QStringLiteral("JOSÉ DA SILVA")));
    EXPECT_TRUE(t.contains(QStringLiteral("E para clareza firmo(amos) o presente.")));
    EXPECT_TRUE(t.contains(QStringLiteral("Campinas, 05 de Março de 2026")));
    EXPECT_TRUE(t.contains(QStringLiteral("Loja Ótica")));
    EXPECT_TRUE(t.contains(QStringLiteral("ÓTICA VISÃO")));

    r.duasVias = true;
    ASSERT_TRUE(recibo::pagina(r, cab, QImage()).savePdf(pdf));
    t = simples(pdfText(pdf));
    EXPECT_EQ(t.count(QStringLiteral("RECIBO DE PAGAMENTO")), 2) << t.toStdString();
    EXPECT_EQ(t.count(QStringLiteral("[ R$ 1.234,50 ]")), 2);

    // Two copies are still switched on, so the absence of the currency sign holds for both of
    // them.
    r.valor = money::Centavos();
    r.extenso = QStringLiteral("zero");
    ASSERT_TRUE(recibo::pagina(r, cab, QImage()).savePdf(pdf));
    t = simples(pdfText(pdf));
    EXPECT_FALSE(t.contains(QStringLiteral("R$"))) << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("zero")));
}

// The page receipt with amounts whose words run past their framed line, up to the largest a
// document saves, and long texts in every box: read back from the PDF, every word and figure
// whole and in order, nothing shortened, one or two copies on one sheet.
TEST_F(ReciboArquivos, PaginaKeepsEveryWordWhole)
{
    const QStringList cab{QStringLiteral("COMERCIAL DE FERRAGENS, MATERIAIS ELÉTRICOS E HIDRÁULICOS SÃO JOSÉ LTDA"),
                          QStringLiteral("Rua das Flores, 1000"), QString(), QStringLiteral("Fone 3333-4444")};
    // These are R$ 77.777,77, R$ 1.234.567,89 and the limit asked of documentos, so the last case
    // follows that limit if it changes.
    const qint64 valores[] = {7777777, 123456789, documentos::limite().centavos().valor()};
    for (const qint64 centavos : valores)
        for (const bool duas : {false, true}) {
            recibo::Recibo r = recibo_exemplo();
            r.valor = money::Centavos(centavos);
            r.extenso = valor_extenso(r.valor.reais());
            r.extenso2 = QStringLiteral("referente à compra de materiais de construção entregues na obra da rua das palmeiras, "
                                        "conforme notas fiscais 1234, 1235 e 1236");
            r.pagador = QStringLiteral("COMERCIAL DE ALIMENTOS BOA ESPERANÇA DO NORTE E NORDESTE DO BRASIL IMPORTAÇÃO E EXPORTAÇÃO LTDA");
            r.referente = QStringLiteral("Pagamento das parcelas 01, 02 e 03 do contrato de fornecimento de materiais de construção");
            r.cidade = QStringLiteral("São José do Rio Preto");
            r.dia = QStringLiteral("05");
            r.mes = QStringLiteral("Março");
            r.ano = QStringLiteral("2026");
            r.emitente = QStringLiteral("Comercial de Ferragens São José Ltda - Departamento Financeiro");
            r.duasVias = duas;
            const report::Document d = recibo::pagina(r, cab, QImage());
            EXPECT_EQ(d.shortened(), QStringList()) << centavos;
            EXPECT_EQ(d.pageCount(), 1) << centavos;
            // Amount and copy flag are both in the name, so the six combinations write six
            // separate files.
            const QString pdf = pasta() + QStringLiteral("/recibo_%1_%2.pdf").arg(centavos).arg(duas);
            ASSERT_TRUE(d.savePdf(pdf));
            const QString t = pdfText(pdf);
            const QString valor = recibo::formata(r.valor);
            for (const QString& esperado : {cab[0], r.pagador, S("[ ") + valor + S(" ] ") + r.extenso, r.extenso2, r.referente, r.referente2,
                                            r.cidade + S(", 05 de Março de 2026"), r.emitente})
                EXPECT_TRUE(palavrasInteiras(t, esperado)) << centavos;
            // The figure must appear exactly once in each copy, which also catches a copy drawn
            // twice.
            EXPECT_EQ(t.count(valor), duas ? 2 : 1) << t.toStdString();
            // Only the first combination leaves a picture in the build folder, and no check
            // depends on it.
            if (centavos == valores[0] && !duas) {
                QDir().mkpath(pasta_build() + QStringLiteral("/screenshots"));
                d.savePng(0, pasta_build() + QStringLiteral("/screenshots/recibo_longo.png"), 100);
            }
        }
}
