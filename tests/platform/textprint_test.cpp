// The text-printer layer: fitting, placing texts at columns, the bytes a printer receives, the
// device, the raw spooler, the graphic rendering and the dialog before printing.

#include "platform/textprint/TextPrinter.h"
#include "tests/support/DbFixture.h"
#include "tests/support/Dialogos.h"
#include "tests/support/PdfText.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace textprint;

namespace {

// The marker keeps a file that was never written distinct from one written empty.
QByteArray le_arquivo(const QString& arquivo)
{
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
}

// Empties the folder before use, so output left by an earlier run cannot satisfy an expectation.
QString pasta(const char* nome)
{
    const QString p = test_dir() + QStringLiteral("/textprint_") + QString::fromLatin1(nome);
    QDir(p).removeRecursively();
    QDir().mkpath(p);
    return p;
}

} // namespace

// The fit functions only pad: a text already wider than the column, or a width of zero or less,
// comes back unchanged. Centring "AB" in 5 leaves three blanks, one on the left and two on the
// right.
TEST(TextPrint, FitsTextsIntoColumnsWithoutCuttingThem)
{
    struct Caso { const char* como; QString s; int n; QChar c; QString esperado; };
    const Caso casos[] = {
        {"L", "ABC", 5, u' ', "ABC  "}, {"L", "ABCDEF", 4, u' ', "ABCDEF"}, {"L", "AB", 0, u' ', "AB"}, {"L", "AB", -1, u' ', "AB"},
        {"R", "ABC", 5, u'.', "..ABC"}, {"R", "R$ 123456,78", 8, u' ', "R$ 123456,78"},
        // an odd leftover blank goes to the right
        {"C", "CUPOM NAO FISCAL", 40, u' ', QString(12, u' ') + "CUPOM NAO FISCAL" + QString(12, u' ')},
        {"C", "AB", 5, u' ', " AB  "}, {"C", "=", 6, u'=', "======"}, {"C", "=", 0, u'=', "="}, {"R", "R$ 1,00", 0, u' ', "R$ 1,00"}, {"C", "ABCDEF", 3, u' ', "ABCDEF"},
    };
    for (const Caso& c : casos) {
        // The first letter of como picks the function: L for left, R for right, anything else for
        // centre.
        const QString r = c.como[0] == 'L' ? fitLeft(c.s, c.n, c.c) : c.como[0] == 'R' ? fitRight(c.s, c.n, c.c) : fitCentre(c.s, c.n, c.c);
        EXPECT_EQ(r, c.esperado) << c.como << " " << c.s.toStdString() << " " << c.n;
    }
    struct Quebra { QString s; int w; QStringList esperado; };
    // In the second case "TOTAL REMESSA...: 3  |  R$" would fill the 26 columns exactly, yet "R$"
    // moves down so that it is not parted from its amount. Width 0 splits only at line ends, and
    // an empty or blank text still gives one empty line.
    const Quebra quebras[] = {
        // at blanks; an amount stays with its "R$"
        {"a quantia de [ R$ 77.777,77 ] setenta", 16, {"a quantia de [", "R$ 77.777,77 ]", "setenta"}},
        {"TOTAL REMESSA...: 3  |  R$ 10,00", 26, {"TOTAL REMESSA...: 3  |", "R$ 10,00"}},
        {"Telefones: (19) 3333-1111 (19) 99999-2222", 30, {"Telefones: (19) 3333-1111", "(19) 99999-2222"}},
        {"abcdefg", 3, {"abc", "def", "g"}}, // a word wider than the line has to break
        {"ab\r\ncd", 0, {"ab", "cd"}}, {"", 5, {""}}, {"   ", 2, {""}},
    };
    for (const Quebra& q : quebras)
        EXPECT_EQ(wrapWords(q.s, q.w), q.esperado) << q.s.toStdString();
    // SANTA LUZIA needs 11 columns, so each word gets its own line, and each line is then centred
    // in 10.
    EXPECT_EQ(fitCentreLines(QStringLiteral("ELETRICA SANTA LUZIA"), 10), (QStringList{" ELETRICA ", "  SANTA   ", "  LUZIA   "}));
    // One character in, one out: accents are dropped and a character with no plain counterpart
    // becomes a blank, so columns keep their positions. The line ending passes through.
    EXPECT_EQ(plain(QStringLiteral("AÇÃO àéîõü Ñ ç\tº€\r\n")), QStringLiteral("ACAO aeiou N c   \r\n"));
    // One byte a character in Windows-1252, where the euro sign is 0x80; what the code page lacks
    // becomes a question mark.
    EXPECT_EQ(ansi(QStringLiteral("Razão € ☺")), QByteArray("Raz\xe3o \x80 ?"));
}

// A line of a 20-column job: what is placed where, and the printed lines it gives. Nothing is
// cut, no two texts run together, and a figure never breaks.
TEST(TextPrint, PlacesTextsAtColumnsWithoutLosingAny)
{
    // Columns count from 0. A largura of 0 gives the text no cell of its own; a positive one wraps
    // it inside that many columns.
    struct Texto { int coluna; QString t; int largura = 0; };
    struct Caso { const char* nome; std::vector<Texto> textos; QStringList esperado; int w = 20; };
    // The 13-character figure asked for at column 10 would end at 23, so it moves back to column 7
    // and ends at 20. After "Total" that place is free; after "Total a pagar", itself 13 long, it
    // is not, and the figure drops to the next line.
    const Caso casos[] = {
        {"columns", {{0, "Código"}, {10, "Qtde"}}, {"Código    Qtde"}},
        {"starts after the text it would overwrite", {{0, "15/12/2026 - 10"}, {10, "X"}}, {"15/12/2026 - 10 X"}},
        {"texts that meet keep a blank", {{0, "9999999,99"}, {10, "19999,98"}}, {"9999999,99 19999,98"}},
        {"a figure past the edge ends at the edge", {{0, "Total"}, {10, fitRight("19.999.999,98", 10)}}, {"Total  19.999.999,98"}},
        {"...on the next line when its own has no room", {{0, "Total a pagar"}, {10, fitRight("19.999.999,98", 10)}},
         {"Total a pagar", "       19.999.999,98"}},
        {"past the edge on an empty line: as far right as it fits", {{15, "cortado aqui"}}, {"        cortado aqui"}},
        {"beyond the width", {{25, "fora da linha"}}, {"       fora da linha"}},
        {"wider than the line: at blanks over whole lines", {{0, "Cliente: MARIA APARECIDA DOS SANTOS"}, {14, "CPF: 123"}},
         {"Cliente: MARIA", "APARECIDA DOS SANTOS", "            CPF: 123"}},
        {"a cell goes on under itself", {{0, "P1"}, {3, "PARAFUSO SEXTAVADO M8", 10}, {14, "2,5"}},
         {"P1 PARAFUSO   2,5", "   SEXTAVADO", "   M8"}},
        {"an amount keeps its R$", {{0, "TOTAL: R$ 1.234,56"}}, {"TOTAL:", "R$ 1.234,56"}, 12},
        {"no width: one line however long", {{0, "x"}, {30, "y"}}, {"x" + QString(29, u' ') + "y"}, 0},
    };
    for (const Caso& c : casos) {
        Job j(c.w, 0);
        for (const Texto& t : c.textos)
            j.print(t.coluna, t.t, t.largura);
        // The line still being built is already included, before endLine is called.
        EXPECT_EQ(j.lines(), c.esperado) << c.nome;
        j.endLine(2);
        // endLine(2) closes the current line and adds one blank line.
        EXPECT_EQ(j.lines(), c.esperado + QStringList{QString()}) << c.nome;
    }
    // the receipts' quantity, unit value and total, each in its share
    Job j(20, 0);
    // The first two texts and a blank take 17 of the 20 columns. The 13-character total cannot
    // follow them, so it goes to the next line, ending at the right edge.
    printInShares(j, {{"10,5", 0}, {"R$ 99.999,99", 9}, {"R$ 999.999,99", 0}});
    EXPECT_EQ(j.lines(), (QStringList{"10,5 R$ 99.999,99", "       R$ 999.999,99"}));
    // a line that took two goes on the form as two
    j.eject();
    EXPECT_EQ(j.bytes(), QByteArray("10,5 R$ 99.999,99\r\n       R$ 999.999,99\r\n\f"));
}

TEST(TextPrint, EjectFillsTheFormOrFeedsThePage)
{
    // With a form length set, eject pads with blank lines and sends no form feed: two lines on a
    // form of four get two more.
    Job meia(10, 4);
    meia.print(0, QStringLiteral("um"));
    meia.endLine();
    meia.print(2, QStringLiteral("dois"));
    meia.eject();
    EXPECT_EQ(meia.bytes(), QByteArray("um\r\n  dois\r\n\r\n\r\n"));
    // a page longer than its form goes on to the end of the next form
    Job longa(10, 2);
    // Three lines on a form of two need one blank line to reach the end of the second form.
    for (int i = 0; i < 3; ++i) {
        longa.print(0, QString::number(i));
        longa.endLine();
    }
    longa.eject();
    longa.print(0, QStringLiteral("fim"));
    // "fim" was never ended, yet bytes() closes it with a line ending.
    EXPECT_EQ(longa.bytes(), QByteArray("0\r\n1\r\n2\r\n\r\nfim\r\n"));
    // Pages are divided by eject, not by form length: the overlong page counts once and "fim" is
    // the second.
    EXPECT_EQ(longa.printedPages().size(), 2u);
    // Length 0 stands for continuous paper: eject closes the open line and sends a form feed, with
    // no padding.
    Job rolo(10, 0);
    rolo.print(0, QStringLiteral("a"));
    rolo.eject();
    rolo.print(0, QStringLiteral("b"));
    rolo.endLine();
    EXPECT_EQ(rolo.bytes(), QByteArray("a\r\n\fb\r\n"));
}

TEST(TextPrint, DeliversRawToAFileADeviceOrASpooler)
{
    const QString p = pasta("raw");
    Job j(80, 0);
    j.setTitle(QStringLiteral("Recibo"));
    j.print(0, QStringLiteral("Descrição"));
    j.endLine();
    // A path receives the bytes directly, while a bare name such as Epson_LX below goes to the
    // spooler as a queue.
    deliver(j, Mode::Raw, p + QStringLiteral("/porta.txt"));
    EXPECT_EQ(le_arquivo(p + QStringLiteral("/porta.txt")), QByteArray("Descri\xe7\xe3o\r\n"));

    try {
        writeDevice(p + QStringLiteral("/nao/existe/porta"), "x");
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message.startsWith(QStringLiteral("Não foi possível abrir a impressora"))) << e.message.toStdString();
    }

    // the queue gets the bytes through the spooler, raw
    const QString script = p + QStringLiteral("/lp.sh");
    {
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\necho \"$@\" > \"$(dirname \"$0\")/args\"\ncat > \"$(dirname \"$0\")/dados\"\n");
    }
    // The script is started as a program, so it needs the execute permission.
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    setSpooler({script});
    deliver(j, Mode::Raw, QStringLiteral("Epson_LX"));
    // The queue, the raw option and the job's title are appended to the configured command. Raw
    // keeps the spooler from reformatting the bytes.
    EXPECT_EQ(le_arquivo(p + QStringLiteral("/args")), QByteArray("-d Epson_LX -o raw -t Recibo\n"));
    EXPECT_EQ(le_arquivo(p + QStringLiteral("/dados")), j.bytes());

    // With sh -c, the word after the command becomes $0, so "lp" fills that place and the appended
    // arguments are ignored. The command then fails with a message on standard error.
    setSpooler({QStringLiteral("sh"), QStringLiteral("-c"), QStringLiteral("echo fila desconhecida >&2; exit 1"), QStringLiteral("lp")});
    try {
        deliver(j, Mode::Raw, QStringLiteral("Nenhuma"));
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        // The spooler's own message is passed on to the user, without its trailing line end.
        EXPECT_EQ(e.message, QStringLiteral("Não foi possível enviar à impressora Nenhuma.\nfila desconhecida"));
    }
    // The spooler setting is not part of the job, so it is cleared here instead of being left for
    // later tests. An empty printer name must raise an error.
    setSpooler({});
    EXPECT_THROW(deliver(j, Mode::Raw, QString()), Error);
}

TEST(TextPrint, GraphicModeDrawsTheSameLinesInAFixedPitchFont)
{
    const QString p = pasta("grafico");
    Job j(80, 66);
    j.print(0, QStringLiteral("Código"));
    j.print(55, QStringLiteral("Qtde"));
    j.endLine();
    j.print(0, QStringLiteral("P1"));
    j.print(55, QStringLiteral("2,5"));
    j.endLine();
    j.eject();
    j.print(0, QStringLiteral("SEGUNDA FOLHA"));
    j.endLine();
    const QString pdf = p + QStringLiteral("/texto.pdf");
    deliver(j, Mode::Graphic, pdf, GraphicPage{QStringLiteral("Courier New"), 10, 72, 5, 5});
    // The first page holds only two lines, so the second sheet comes from eject and not from a
    // full page.
    EXPECT_EQ(pdfPages(pdf), 2);
    const QString t = pdfText(pdf, 1);
    // fixed pitch: the columns stay one under the other
    const QStringList linhas = t.split(u'\n');
    // -1 means not found. Both positions are measured in the extracted text, where the second
    // column should begin at the same offset on both lines.
    int codigo = -1, p1 = -1;
    for (const QString& l : linhas) {
        if (l.contains(QStringLiteral("Código")))
            codigo = int(l.indexOf(QStringLiteral("Qtde")));
        if (l.trimmed().startsWith(QStringLiteral("P1")))
            p1 = int(l.indexOf(QStringLiteral("2,5")));
    }
    // Needed before the comparison: if neither line were found, both values would be -1 and would
    // count as equal.
    EXPECT_GT(codigo, 0) << t.toStdString();
    EXPECT_EQ(codigo, p1) << t.toStdString();
    EXPECT_TRUE(pdfText(pdf, 2).contains(QStringLiteral("SEGUNDA FOLHA")));
    // 72 lines a sheet: the 73rd starts the next one
    Job longo(80, 0);
    // No form length and no eject, so only the sheet's capacity can start a second page.
    for (int i = 1; i <= 73; ++i) {
        longo.print(0, QStringLiteral("linha %1").arg(i));
        longo.endLine();
    }
    EXPECT_EQ(render(longo).pageCount(), 2);
}

TEST(TextPrint, DialogShowsThePreviewAndTakesPrinterAndMode)
{
    const QString p = pasta("dialogo");
    Job j(80, 33);
    j.setTitle(QStringLiteral("Recibo"));
    j.print(0, QStringLiteral("PEDIDO DE VENDA"));
    j.endLine();
    j.eject();

    Options o;
    o.mode = Mode::Raw;
    {
        Dialogos d;
        QString previa;
        // The handler has to be in place before print is called, since print opens the dialog and
        // returns only once it is closed.
        d.quando<PrintDialog>([&](PrintDialog& dlg) {
            auto* v = dlg.findChild<QPlainTextEdit*>(QStringLiteral("previa"));
            ASSERT_NE(v, nullptr);
            // Copied out because the dialog's widgets are not available after print returns.
            previa = v->toPlainText();
            dlg.setPrinter(p + QStringLiteral("/lpt1"));
            dlg.setMode(Mode::Raw);
            dlg.accept();
        }, Dialogos::Janela::Oculta);
        // The options name no printer, so the path chosen in the dialog is what receives the job.
        EXPECT_TRUE(print(j, o));
        EXPECT_TRUE(previa.startsWith(QStringLiteral("PEDIDO DE VENDA")));
        EXPECT_EQ(le_arquivo(p + QStringLiteral("/lpt1")), j.bytes());
    }
    {
        // cancelled: nothing printed
        Dialogos d;
        d.quando<PrintDialog>([&](PrintDialog& dlg) { dlg.reject(); }, Dialogos::Janela::Oculta);
        // This printer stays in the options for the next block, where the same file, absent so
        // far, must appear.
        o.printer = p + QStringLiteral("/lpt2");
        EXPECT_FALSE(print(j, o));
        EXPECT_FALSE(QFileInfo::exists(p + QStringLiteral("/lpt2")));
    }
    {
        // a named printer without preview and without the question prints at once
        Dialogos d(true);
        o.preview = false;
        o.askMode = false;
        EXPECT_TRUE(print(j, o));
        // Counts the dialogs opened; zero proves that the job was printed without asking.
        EXPECT_EQ(d.aberturas, 0);
        EXPECT_EQ(le_arquivo(p + QStringLiteral("/lpt2")), j.bytes());
    }
}
