/*
 * Checks a spreadsheet reader against workbooks written by a Python helper script: cells must
 * match what the script itself reads, grid texts must read back to the same numbers, and damaged
 * or oversized files must be refused. Tests that need a workbook first have the script write it
 * into the test directory, some then change its bytes, and the path goes to sheet::lePlanilha.
 * That call returns a variant holding either the sheet or an error text. le unwraps the sheet and
 * recusa the error, and each records a failure when it meets the other one.
 */
#include "platform/spreadsheet/Leitura.h"
#include "tests/support/DbFixture.h"
#include "tests/support/Pastas.h"
#include "tests/support/Processo.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Built during static initialisation, so pasta_fonte() must not depend on anything that main or a
// test sets up.
const QString kScript = pasta_fonte() + u"/tests/platform/spreadsheet/planilhas.py"_s;

// Runs the helper script to its end and returns its standard output; the first argument picks what
// the script does. gtest's ASSERT macros need a void function, so the checks here are EXPECTs:
// after a failed run the caller still goes on, with whatever output there was.
QByteArray python(const QStringList& args)
{
    QProcess p;
    p.start(u"/usr/bin/python3"_s, QStringList{kScript} + args);
    EXPECT_TRUE(terminou(p));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return p.readAllStandardOutput();
}

// Reads a file that must be accepted. On a refusal the test is marked failed but continues with an
// empty sheet, so callers check the row count before they index.
sheet::Planilha le(const QString& arquivo, const sheet::Limites& l = {})
{
    auto r = sheet::lePlanilha(arquivo, l);
    if (auto* erro = std::get_if<QString>(&r)) {
        ADD_FAILURE() << erro->toStdString();
        return {};
    }
    // Moving r makes std::get yield an rvalue, so the sheet is moved out of the variant instead of
    // copied.
    return std::get<sheet::Planilha>(std::move(r));
}

// Counterpart of le for files that must be refused. If the file is read after all, the empty text
// returned also fails the callers' checks on the message.
QString recusa(const QString& arquivo, const sheet::Limites& l = {})
{
    auto r = sheet::lePlanilha(arquivo, l);
    if (!std::holds_alternative<QString>(r)) {
        ADD_FAILURE() << "lido: " << arquivo.toStdString();
        return {};
    }
    return std::get<QString>(r);
}

// The file is closed, and so flushed, when f goes out of scope, which lets callers read it as soon
// as this returns. A failed ASSERT leaves only this function, not the calling test.
void grava(const QString& arquivo, const QByteArray& bytes)
{
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Each cell as the independent reader read it. freexl hands an .xls's booleans over as 1 and 0.
void confereComReferencia(const QString& arquivo, bool logicoComoNumero = false)
{
    const QJsonObject ref = QJsonDocument::fromJson(python({u"le"_s, arquivo})).object();
    const sheet::Planilha p = le(arquivo);
    // The corner is compared on its own: the cells below are matched by their index within the
    // grid, which would not show a grid shifted as a whole.
    EXPECT_EQ(p.primeiraLinha, ref[u"linha"_s].toInt());
    EXPECT_EQ(p.primeiraColuna, ref[u"coluna"_s].toInt());
    const QJsonArray linhas = ref[u"celulas"_s].toArray();
    // Row and column counts are ASSERTs because the loops index the sheet by the reference's
    // sizes, and a smaller sheet would be read out of range.
    ASSERT_EQ(qsizetype(p.linhas.size()), linhas.size());
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        const QJsonArray l = linhas[i].toArray();
        ASSERT_EQ(p.colunas, l.size());
        for (qsizetype j = 0; j < l.size(); ++j) {
            SCOPED_TRACE(u"linha %1 coluna %2"_s.arg(i).arg(j).toStdString());
            const QVariant v = p.linhas[size_t(i)][j];
            const QJsonObject e = l[j].toObject();
            // An empty cell has to be an invalid QVariant; an empty string would not do.
            if (l[j].isNull())
                EXPECT_FALSE(v.isValid()) << v.toString().toStdString();
            else if (e.contains(u"numero"_s)) {
                ASSERT_EQ(v.typeId(), QMetaType::Double);
                // The reference sends numbers as JSON strings and the comparison is exact:
                // 0.30000000000000004 and 0.3 are different doubles and must not pass for each
                // other.
                EXPECT_EQ(v.toDouble(), e[u"numero"_s].toString().toDouble()) << "every bit of the number";
            } else if (e.contains(u"data"_s)) {
                ASSERT_EQ(v.typeId(), QMetaType::QDate);
                EXPECT_EQ(v.toDate().toString(Qt::ISODate), e[u"data"_s].toString());
            } else if (e.contains(u"datahora"_s)) {
                ASSERT_EQ(v.typeId(), QMetaType::QDateTime);
                // Qt::ISODate writes whole seconds, so date-times are compared to the second.
                EXPECT_EQ(v.toDateTime().toString(Qt::ISODate), e[u"datahora"_s].toString());
            } else if (e.contains(u"logico"_s) && logicoComoNumero) {
                // Has to come before the plain boolean branch, which tests the same key and would
                // demand a Bool.
                ASSERT_EQ(v.typeId(), QMetaType::Double);
                EXPECT_EQ(v.toDouble(), e[u"logico"_s].toBool() ? 1.0 : 0.0);
            } else if (e.contains(u"logico"_s)) {
                ASSERT_EQ(v.typeId(), QMetaType::Bool);
                EXPECT_EQ(v.toBool(), e[u"logico"_s].toBool());
            } else {
                ASSERT_EQ(v.typeId(), QMetaType::QString);
                EXPECT_EQ(v.toString(), e[u"texto"_s].toString());
            }
        }
    }
}

} // namespace

TEST(LeituraPlanilha, ReadsWhatIndependentReadersReadCellForCell)
{
    const QString xlsx = test_dir() + u"/dados.xlsx"_s, xls = test_dir() + u"/dados.xls"_s;
    python({u"xlsx"_s, xlsx});
    python({u"xls"_s, xls});
    {
        SCOPED_TRACE("xlsx: second sheet active, data from C3");
        confereComReferencia(xlsx);
    }
    {
        SCOPED_TRACE("xls: data from B2");
        confereComReferencia(xls, true);
    }
    // the grid's texts of the .xls (where the written double survives whole)
    const sheet::Planilha p = le(xls);
    // Guards the fixed row indexes below, which go up to 4.
    ASSERT_EQ(p.linhas.size(), 5u);
    EXPECT_EQ(sheet::textoCelula(p.linhas[1][2]), u"1234,5"_s);
    EXPECT_EQ(sheet::textoCelula(p.linhas[1][3]), u"14/12/2026"_s);
    // Shorter text would not do: 0,3 reads back as a different double.
    EXPECT_EQ(sheet::textoCelula(p.linhas[2][2]), u"0,30000000000000004"_s);
    EXPECT_EQ(sheet::textoCelula(p.linhas[3][3]), u"02/01/2026 13:45:30"_s);
    EXPECT_EQ(sheet::textoCelula(p.linhas[3][5]), u"123456789012,25"_s);
    EXPECT_EQ(sheet::textoCelula(p.linhas[4][2]), u"0,0000001"_s);
    // Excel's 1900 calendar counts a 29 February 1900 that never existed, so days before it need a
    // different offset from later ones. Counting from 30/12/1899 gives 14/12/2026 correctly but
    // would turn this day into 09/01/1900.
    EXPECT_EQ(sheet::textoCelula(p.linhas[4][3]), u"10/01/1900"_s);
    EXPECT_EQ(sheet::textoCelula(p.linhas[1][4]), u"1"_s);
    EXPECT_EQ(sheet::textoCelula(p.linhas[1][0]), u"0001"_s) << "a code typed as text keeps its zeros";
}

TEST(LeituraPlanilha, GridTextReadsBackToTheSameNumberAndDate)
{
    // The extremes are here because the usual shortest formatting turns to an exponent for them.
    // Written out, 5e-324, the smallest positive double, needs 324 decimal places, and it must
    // still read back exactly.
    for (const double d : {0.1 + 0.2, 1234.56, -0.5, 1e-7, 123456789012.25, 2.675, 1e21, 5e-324, 0.0}) {
        const QString t = sheet::textoCelula(d);
        EXPECT_FALSE(t.contains(u'e') || t.contains(u'E')) << t.toStdString();
        const auto volta = sheet::numeroTexto(t);
        ASSERT_TRUE(volta) << t.toStdString();
        EXPECT_EQ(*volta, d) << t.toStdString();
    }
    struct Caso
    {
        const char* texto;
        std::optional<double> numero;
    };
    // A dot only groups thousands and the comma marks decimals, so "1.234,56" is 1234.56. "12.5"
    // and "1.23,4" are refused because a dot must be followed by a full group of three digits. An
    // empty optional stands for a refusal.
    for (const Caso& c : {Caso{"1.234,56", 1234.56}, Caso{"1234,56", 1234.56}, Caso{" -0,5 ", -0.5}, Caso{"+3", 3.0},
                          Caso{"1.234.567", 1234567.0}, Caso{"12.5", {}}, Caso{"1,2,3", {}}, Caso{"", {}},
                          Caso{"abc", {}}, Caso{"1.23,4", {}}, Caso{"R$ 10", {}}}) {
        EXPECT_EQ(sheet::numeroTexto(QString::fromUtf8(c.texto)), c.numero) << c.texto;
    }
    // The day comes before the month, so 1/2/2026 is 1 February, and a time after the date is
    // dropped.
    EXPECT_EQ(sheet::dataTexto(u"14/12/2026"_s), QDate(2026, 12, 14));
    EXPECT_EQ(sheet::dataTexto(u"02/01/2026 13:45:30"_s), QDate(2026, 1, 2));
    EXPECT_EQ(sheet::dataTexto(u"1/2/2026"_s), QDate(2026, 2, 1));
    // Refused in turn are a day the calendar lacks, ISO order, a two-digit year, a word and an
    // empty text.
    for (const char* ruim : {"31/02/2026", "2026-12-14", "14/12/26", "hoje", ""})
        EXPECT_FALSE(sheet::dataTexto(QString::fromUtf8(ruim))) << ruim;
}

TEST(LeituraPlanilha, MalformedFilesAreRefusedWithAMessageNamingThem)
{
    const QString pasta = test_dir();
    QByteArray truncada;
    {
        // f only supplies the path at this point; it can be opened once the script has written the
        // file.
        QFile f(pasta + u"/base.xlsx"_s);
        python({u"xlsx"_s, f.fileName()});
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        truncada = f.readAll();
        // A ZIP archive keeps its central directory at the end, so cutting off the second half
        // loses the list of entries.
        truncada.truncate(truncada.size() / 2);
    }
    QByteArray xlsTruncada;
    {
        QFile f(pasta + u"/base.xls"_s);
        python({u"xls"_s, f.fileName()});
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The compound-file header takes the first 512 bytes, so this cut keeps it whole with just
        // 688 bytes after it: the file begins like a real .xls but lacks most of its contents.
        xlsTruncada = f.readAll().left(1200);
    }
    const struct
    {
        const char* nome;
        QByteArray bytes;
    } casos[] = {
        {"vazia.xlsx", QByteArray()},
        {"texto.xls", QByteArray("Codigo;Descricao\n1;Caneta\n")},
        {"cortada.xlsx", truncada},
        {"cortada.xls", xlsTruncada},
        {"zip.xlsx", QByteArray::fromHex("504b0506000000000000000000000000000000000000")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString arquivo = pasta + u'/' + QString::fromLatin1(c.nome);
        grava(arquivo, c.bytes);
        const QString m = recusa(arquivo);
        // The user may have picked one of several files, so the message has to carry the file's
        // name, whatever the damage was.
        EXPECT_TRUE(m.contains(QString::fromLatin1(c.nome))) << m.toStdString();
    }
    EXPECT_TRUE(recusa(pasta + u"/nao-existe.xlsx"_s).contains(u"nao-existe.xlsx"_s));
}

// A directory entry whose name claims more than its 64 bytes would have the library read past the
// entry: the file is refused before it is read; so is a directory chain that leaves the file.
TEST(LeituraPlanilha, AnXlsDirectoryThatPointsPastItselfIsRefused)
{
    const QString pasta = test_dir();
    const QString base = pasta + u"/diretorio.xls"_s;
    python({u"xls"_s, base});
    QFile f(base);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bom = f.readAll();
    f.close();
    // The unaltered file must be readable, otherwise refusing the altered copies would prove
    // nothing.
    ASSERT_TRUE(std::holds_alternative<sheet::Planilha>(sheet::lePlanilha(base)));
    // the header names the sector size (a power of two at 0x1E) and the first directory sector (0x30)
    const auto u32 = [&](int o) { return quint32(uchar(bom[o])) | quint32(uchar(bom[o + 1])) << 8 | quint32(uchar(bom[o + 2])) << 16 | quint32(uchar(bom[o + 3])) << 24; };
    // The header stores an exponent: 9 means sectors of 1 << 9 = 512 bytes.
    const qsizetype setor = qsizetype(1) << uchar(bom[0x1E]);
    // Sector numbers start after the header, which fills one sector's place, hence the + 1: with
    // 512-byte sectors, sector 3 begins at byte 2048.
    const qsizetype diretorio = (qsizetype(u32(0x30)) + 1) * setor;
    QByteArray nomeLongo = bom;
    // Directory entries are 128 bytes each and hold their name's length at 0x40, low byte first,
    // so 00 F4 reads as 0xF400.
    nomeLongo[diretorio + 128 + 0x40] = '\x00'; // the second entry's name: 62464 bytes
    nomeLongo[diretorio + 128 + 0x41] = '\xF4';
    QByteArray foraDoArquivo = bom;
    // The first directory sector becomes 0x7F7F7F7F, or 2139062143, far past the end of this file.
    for (int i = 0; i < 4; ++i)
        foraDoArquivo[0x30 + i] = '\x7F';
    for (const auto& [nome, bytes] : {std::pair{u"nome-longo.xls"_s, nomeLongo}, std::pair{u"fora.xls"_s, foraDoArquivo}}) {
        SCOPED_TRACE(nome.toStdString());
        grava(pasta + u'/' + nome, bytes);
        // Comparing the whole message shows that the directory check made the refusal, not some
        // later one.
        EXPECT_EQ(recusa(pasta + u'/' + nome),
                  u"A planilha %1 está corrompida ou não é uma planilha do Excel (diretório)."_s.arg(nome));
    }
}

// A text whose count claims more than its record holds would have the library copy past its
// buffer: the file is refused before it is read. A long text cut over two records, as a writer
// lays it out, still reads whole.
TEST(LeituraPlanilha, AnXlsTextLongerThanItsRecordIsRefused)
{
    const QString pasta = test_dir();
    // The character lies outside Latin-1, so each takes two bytes: 12000 bytes in all, more than
    // the 8224 a single BIFF8 record may hold.
    const QString longo = QString(6000, QChar(0x0436));
    const QString boa = pasta + u"/longa.xls"_s;
    python({u"longa"_s, boa, longo});
    const sheet::Planilha p = le(boa);
    ASSERT_EQ(p.linhas.size(), 2u);
    EXPECT_EQ(p.linhas[0].value(0).toString(), longo);
    // The row after the long text shows that reading picks up at the right place once the cut text
    // is joined.
    EXPECT_EQ(p.linhas[1].value(0).toDate(), QDate(2026, 12, 16));
    for (const char* dano : {"sst", "formato"}) {
        SCOPED_TRACE(dano);
        const QString nome = u"dano-%1.xls"_s.arg(QString::fromLatin1(dano));
        python({u"xls-dano"_s, pasta + u'/' + nome, QString::fromLatin1(dano)});
        EXPECT_EQ(recusa(pasta + u'/' + nome), u"A planilha %1 está corrompida ou não é uma planilha do Excel (texto)."_s.arg(nome));
    }
}

// The library lays the grid out by each DIMENSIONS it meets and trusts every cell to fall inside:
// a second, larger DIMENSIONS had it free a grid of that size over the first one's memory. A sheet
// whose DIMENSIONS, rows or cells disagree with its first DIMENSIONS is refused before it is read.
TEST(LeituraPlanilha, AnXlsSheetWhoseRecordsLeaveItsFirstDimensionsIsRefused)
{
    const QString pasta = test_dir();
    // Each kind of damage must end in the (dimensões) message, so a refusal by the directory or
    // text check would not count.
    for (const char* dano : {"dimensoes", "dimensoes-menores", "celula-fora", "linha-fora"}) {
        SCOPED_TRACE(dano);
        const QString nome = u"dano-%1.xls"_s.arg(QString::fromLatin1(dano));
        python({u"xls-dano"_s, pasta + u'/' + nome, QString::fromLatin1(dano)});
        EXPECT_EQ(recusa(pasta + u'/' + nome),
                  u"A planilha %1 está corrompida ou não é uma planilha do Excel (dimensões)."_s.arg(nome));
    }
}

TEST(LeituraPlanilha, OutsideEntitiesAreNeverLoaded)
{
    // a sheet whose cell asks for a file of this machine
    const QString arquivo = test_dir() + u"/entidade.xlsx"_s;
    // Starting from a well-formed workbook and swapping only its sheet leaves the document type as
    // the reason for a refusal.
    python({u"linhas"_s, arquivo, uR"([["a", "b"], [1, 2]])"_s});
    QFile segredo(test_dir() + u"/segredo.txt"_s);
    ASSERT_TRUE(segredo.open(QIODevice::WriteOnly));
    segredo.write("SEGREDO");
    segredo.close();
    // The cell holds its text inline, so an expanded entity would show up directly as the cell's
    // value, without a shared-strings table.
    const QString xml = uR"(<?xml version="1.0"?><!DOCTYPE x [<!ENTITY e SYSTEM "file://%1">]>)"
                        uR"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)"
                        uR"(<row r="1"><c r="A1" t="inlineStr"><is><t>&e;</t></is></c></row></sheetData></worksheet>)"_s
                            .arg(segredo.fileName());
    // Runs an inline script instead of the helper. Its arguments are the source workbook, the
    // target and the new XML; entries under worksheets/ get that XML and the others are copied as
    // they are.
    QProcess p;
    p.start(u"/usr/bin/python3"_s, {u"-c"_s,
                                    u"import sys, zipfile\n"
                                    "src = zipfile.ZipFile(sys.argv[1])\n"
                                    "dst = zipfile.ZipFile(sys.argv[2], 'w')\n"
                                    "for i in src.infolist():\n"
                                    "    dst.writestr(i, src.read(i) if 'worksheets/' not in i.filename else sys.argv[3])\n"
                                    "dst.close()\n"_s,
                                    arquivo, arquivo + u".x.xlsx"_s, xml});
    EXPECT_TRUE(terminou(p));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    // Called directly rather than through recusa, so that if the file were read, its cells could
    // still be searched for the secret before the test fails.
    auto r = sheet::lePlanilha(arquivo + u".x.xlsx"_s);
    if (auto* pl = std::get_if<sheet::Planilha>(&r))
        for (const auto& l : pl->linhas)
            for (const QVariant& v : l)
                EXPECT_FALSE(v.toString().contains(u"SEGREDO"_s));
    EXPECT_TRUE(std::holds_alternative<QString>(r)) << "a document type is refused";
}

TEST(LeituraPlanilha, LimitsRefuseTheWholeFile)
{
    const QString xlsx = test_dir() + u"/grande.xlsx"_s, xls = test_dir() + u"/grande.xls"_s;
    // Four rows of three columns make 12 cells, so the limits of 3 rows, 2 columns and 11 cells
    // below are each exceeded by just one.
    const QString linhas = uR"([["a", "b", "c"], [1, 2, 3], [4, 5, 6], ["x", "y", "z"]])"_s;
    python({u"linhas"_s, xlsx, linhas});
    python({u"linhas"_s, xls, linhas});
    for (const QString& arquivo : {xlsx, xls}) {
        SCOPED_TRACE(arquivo.toStdString());
        EXPECT_EQ(le(arquivo).linhas.size(), 4u);
        // l is reset before each new limit, so that only one is tightened at a time and each
        // refusal is down to that one.
        sheet::Limites l;
        l.linhas = 3;
        EXPECT_TRUE(recusa(arquivo, l).contains(u"grande demais"_s));
        l = {};
        l.colunas = 2;
        EXPECT_FALSE(recusa(arquivo, l).isEmpty());
        l = {};
        l.celulas = 11;
        EXPECT_FALSE(recusa(arquivo, l).isEmpty());
        l = {};
        l.arquivo = 100;
        EXPECT_FALSE(recusa(arquivo, l).isEmpty());
    }
    sheet::Limites l;
    l.parte = 300; // the sheet's part unpacks past it
    EXPECT_FALSE(recusa(xlsx, l).isEmpty());
    const QString excel = test_dir() + u"/excel.xlsx"_s;
    python({u"excel"_s, excel});
    l = {};
    l.textos = 1;
    EXPECT_FALSE(recusa(excel, l).isEmpty()) << "more shared strings than allowed";
}

TEST(LeituraPlanilha, SharedStringsAndCellFormatsAsExcelLaysThemOut)
{
    const QString arquivo = test_dir() + u"/excel.xlsx"_s;
    python({u"excel"_s, arquivo});
    const sheet::Planilha p = le(arquivo);
    ASSERT_EQ(p.linhas.size(), 3u);
    ASSERT_EQ(p.colunas, 3);
    const auto& l = p.linhas;
    EXPECT_EQ(l[0][0], QVariant(u"Olá"_s)) << "rich-text runs joined";
    EXPECT_EQ(l[0][1], QVariant(u" Preço "_s)) << "phonetic runs left out, blanks kept";
    EXPECT_FALSE(l[0][2].isValid());
    // Excel stores dates and times as plain day counts, and only the cell's format tells them from
    // numbers: 45000 is 15/03/2023 and 0.5 is noon.
    EXPECT_EQ(l[1][0], QVariant(QDate(2023, 3, 15))) << "built-in date format";
    EXPECT_EQ(l[1][1], QVariant(QTime(12, 0))) << "own time format";
    // A colour such as [Red] contains a d, which is also the day code, so bracketed parts must not
    // count when looking for a date format.
    EXPECT_EQ(l[1][2], QVariant(1234.5)) << "a number format with a colour section stays a number";
    EXPECT_EQ(l[2][0], QVariant(true));
    EXPECT_EQ(l[2][1], QVariant(u"#DIV/0!"_s));
    EXPECT_EQ(l[2][2], QVariant(u"Olá!"_s)) << "a formula's text result";
    EXPECT_EQ(sheet::textoCelula(l[1][1]), u"12:00:00"_s);
}
