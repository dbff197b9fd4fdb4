/*
 * Exports rows with sheet::writeXlsx into the test directory, then opens the result with a
 * separate reader, so that an error in the writer cannot hide behind matching code on the reading
 * side. Cell types, formats and bold go through openpyxl in a Python process, while long texts and
 * row counts go through le_xlsx. The returned Gravacao is checked along with the file: gravado
 * tells whether a file was written, erro carries a failure, and aviso carries a message for the
 * user, which can accompany a written file (cut texts) or a refused one (too many rows).
 */
#include "platform/spreadsheet/Xlsx.h"
#include "tests/support/DbFixture.h"
#include "tests/support/Processo.h"
#include "tests/support/XlsxLido.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

namespace {
// Reads the first sheet back with an independent reader: rows of [value, number format].
QJsonArray leComOpenpyxl(const QString& arquivo)
{
    // Each cell becomes [value, number format, bold]. Dates are turned into "date:YYYY-MM-DD"
    // strings because json.dumps cannot serialise a datetime, and the prefix tells a real date
    // cell from a text that looks like one.
    const char* script =
        "import json, sys, datetime, openpyxl\n"
        "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
        "out = []\n"
        "for row in ws.iter_rows():\n"
        "    r = []\n"
        "    for c in row:\n"
        "        v = c.value\n"
        "        if isinstance(v, datetime.datetime): v = 'date:' + v.strftime('%Y-%m-%d')\n"
        "        r.append([v, c.number_format, bool(c.font.b)])\n"
        "    out.append(r)\n"
        "print(json.dumps(out))\n";
    // Output that is not valid JSON gives an empty array, so the callers' size assertions must
    // come before they index into the rows.
    return QJsonDocument::fromJson(roda_python(script, arquivo)).array();
}
} // namespace

TEST(Xlsx, WritesHeadersAndTypedValuesThatAnotherReaderSees)
{
    const QString arquivo = test_dir() + QStringLiteral("/clientes.xlsx");
    std::vector<sheet::Column> cols = {{QStringLiteral("Código")}, {QStringLiteral("Razão Social")},
                                       {QStringLiteral("Limite"), QStringLiteral("#,##0.00")},
                                       {QStringLiteral("Cadastro")}};
    // The second row leaves out a text and a date, so a null QVariant is tried in the middle of a
    // row and at its end.
    std::vector<QVariantList> linhas = {
        {QStringLiteral("0001"), QStringLiteral("José D'Ávila & Cia"), 1234.5, QDate(2026, 12, 14)},
        {QStringLiteral("0002"), QVariant(), 0.1 + 0.2, QVariant()},
    };
    const sheet::Gravacao g = sheet::writeXlsx(arquivo, cols, linhas);
    ASSERT_TRUE(g.gravado) << g.erro.toStdString();
    EXPECT_TRUE(g.aviso.isEmpty());
    const QJsonArray a = leComOpenpyxl(arquivo);
    // The header plus two rows.
    ASSERT_EQ(a.size(), 3);
    const QJsonArray cab = a[0].toArray();
    EXPECT_EQ(cab[0].toArray()[0].toString(), QStringLiteral("Código"));
    EXPECT_EQ(cab[1].toArray()[0].toString(), QStringLiteral("Razão Social"));
    EXPECT_TRUE(cab[0].toArray()[2].toBool()) << "header is bold";
    const QJsonArray l1 = a[1].toArray();
    // toString() gives an empty string for a JSON number, so a code stored as the number 1 would
    // fail here.
    EXPECT_EQ(l1[0].toArray()[0].toString(), QStringLiteral("0001")) << "codes stay text, zeros kept";
    EXPECT_EQ(l1[1].toArray()[0].toString(), QStringLiteral("José D'Ávila & Cia"));
    EXPECT_DOUBLE_EQ(l1[2].toArray()[0].toDouble(), 1234.5);
    EXPECT_EQ(l1[2].toArray()[1].toString(), QStringLiteral("#,##0.00"));
    // openpyxl returns a datetime only when the cell's number format is a date format. The column
    // asks for none, so the writer has to supply one for a QDate.
    EXPECT_EQ(l1[3].toArray()[0].toString(), QStringLiteral("date:2026-12-14"));
    const QJsonArray l2 = a[2].toArray();
    // A null QVariant must leave the cell empty, which is read as None; a cell holding an empty
    // text would not be null here.
    EXPECT_TRUE(l2[1].toArray()[0].isNull());
}

// A whole number a cell's number (a double) cannot hold as it is goes as its digits, never as a
// neighbouring number.
TEST(Xlsx, WholeNumbersPastADoublesDigitsGoAsTheirDigits)
{
    const QString arquivo = test_dir() + QStringLiteral("/inteiros.xlsx");
    // valor is what is exported and lido what must be read back. Above 2^53 a double skips odd
    // numbers: 9007199254740993 would turn into 9007199254740992. The largest qulonglong also lies
    // outside the range of qlonglong, so it cannot pass through a signed conversion.
    const struct
    {
        QVariant valor;
        QJsonValue lido;
    } casos[] = {
        {qlonglong(9007199254740992), 9007199254740992.0}, // 2^53: still a number
        {qlonglong(-9007199254740992), -9007199254740992.0},
        {qlonglong(9007199254740993), QStringLiteral("9007199254740993")},
        {qlonglong(-9223372036854775807), QStringLiteral("-9223372036854775807")},
        {qulonglong(18446744073709551615u), QStringLiteral("18446744073709551615")},
        {42, 42.0},
    };
    std::vector<QVariantList> linhas;
    for (const auto& c : casos)
        linhas.push_back({c.valor});
    const sheet::Gravacao g = sheet::writeXlsx(arquivo, {{QStringLiteral("N")}}, linhas);
    ASSERT_TRUE(g.gravado) << g.erro.toStdString();
    const QJsonArray a = leComOpenpyxl(arquivo);
    ASSERT_EQ(a.size(), qsizetype(std::size(casos)) + 1);
    for (size_t i = 0; i < std::size(casos); ++i) {
        SCOPED_TRACE(casos[i].valor.toString().toStdString());
        // QJsonValue compares type as well as value, so digits written as text do not equal the
        // same number. Row i + 1 skips the header.
        EXPECT_EQ(a[qsizetype(i) + 1].toArray()[0].toArray()[0], casos[i].lido);
    }
}

// The suffix is matched without regard to case, so "a.XLSX" does not become "a.XLSX.xlsx". A
// missing folder is not created; it is reported through erro.
TEST(Xlsx, ExtensionAddedOnceAndUnwritablePathReported)
{
    EXPECT_EQ(sheet::withExtension(QStringLiteral("/tmp/a")), QStringLiteral("/tmp/a.xlsx"));
    EXPECT_EQ(sheet::withExtension(QStringLiteral("/tmp/a.XLSX")), QStringLiteral("/tmp/a.XLSX"));
    const sheet::Gravacao g = sheet::writeXlsx(test_dir() + QStringLiteral("/nao/existe/a.xlsx"), {{QStringLiteral("A")}}, {});
    EXPECT_FALSE(g.gravado);
    EXPECT_FALSE(g.erro.isEmpty());
}

// A text longer than a cell holds is cut to fit (never between a character's two halves), the
// file is still written, and the user is told which cells lost what: by the sheet's row number and
// the column's title. Many cut cells: the first ones named, the rest counted.
TEST(Xlsx, TextsPastWhatACellHoldsAreCutAndTheirCellsNamed)
{
    const QString arquivo = test_dir() + QStringLiteral("/longos.xlsx");
    const QString cheio(sheet::kCaracteresCelula, u'a');
    // 40003 characters, so the closing FIM falls in the part that is cut off.
    const QString longo = QString(40000, u'x') + QStringLiteral("FIM");
    // a character of two halves across the limit: the whole character goes
    const QString metade = QString(sheet::kCaracteresCelula - 1, u'b') + QStringLiteral("😀");
    const std::vector<sheet::Column> cols = {{QStringLiteral("Código")}, {QStringLiteral("OBS")}, {QStringLiteral("XML")}};
    const std::vector<QVariantList> linhas = {
        {QStringLiteral("1"), cheio, QStringLiteral("<a/>")},
        {QStringLiteral("2"), longo, QVariant()},
        {QStringLiteral("3"), QString(), metade},
    };
    const sheet::Gravacao g = sheet::writeXlsx(arquivo, cols, linhas);
    ASSERT_TRUE(g.gravado) << g.erro.toStdString();
    // Sheet rows count from 1 and the header takes the first, so the text at index 1 of linhas is
    // reported as "linha 3".
    EXPECT_EQ(g.aviso, QStringLiteral("A planilha foi gravada, mas uma célula comporta no máximo 32.767 caracteres e estes "
                                      "textos foram cortados:\nlinha 3, coluna \"OBS\"\nlinha 4, coluna \"XML\""));
    const XlsxLido x = le_xlsx(arquivo);
    ASSERT_EQ(x.linhas.size(), 4);
    // texto counts rows and columns from 0 with the header as row 0, so (1, 1) is the first data
    // row under OBS.
    EXPECT_EQ(x.texto(1, 1), cheio) << "a text that fits exactly is whole";
    EXPECT_EQ(x.texto(2, 1), longo.left(sheet::kCaracteresCelula));
    // The emoji takes two UTF-16 units, which makes the text one unit too long. Cutting right at
    // the limit would leave half a surrogate pair, so the result is one unit shorter than the
    // limit.
    EXPECT_EQ(x.texto(3, 2), metade.left(sheet::kCaracteresCelula - 1));
    EXPECT_EQ(x.texto(1, 2), QStringLiteral("<a/>"));

    std::vector<QVariantList> muitas;
    for (int i = 0; i < 25; ++i)
        muitas.push_back({QString::number(i), longo});
    const sheet::Gravacao m = sheet::writeXlsx(arquivo, cols, muitas);
    ASSERT_TRUE(m.gravado);
    const QStringList partes = m.aviso.split(u'\n');
    // One introductory line, 20 named cells and one line for the remaining 25 - 20 = 5.
    ASSERT_EQ(partes.size(), 22) << m.aviso.toStdString();
    EXPECT_EQ(partes[1], QStringLiteral("linha 2, coluna \"OBS\""));
    EXPECT_EQ(partes[20], QStringLiteral("linha 21, coluna \"OBS\""));
    EXPECT_EQ(partes[21], QStringLiteral("e mais 5 células."));
    EXPECT_EQ(le_xlsx(arquivo).ultima, 26);
}

// Below the header a sheet holds 1.048.575 rows. One row more is refused before a row is asked
// for or a byte written: the file already there stays as it was, nothing is left beside it.
// Exactly as many fit, the last one on the sheet's last row.
TEST(Xlsx, MoreRowsThanASheetHoldsAreRefusedBeforeAnythingIsWritten)
{
    const QString arquivo = test_dir() + QStringLiteral("/linhas-demais.xlsx");
    {
        // Known content that any write would destroy. The block closes the file, so the text is on
        // disk before the export runs.
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("anterior");
    }
    const std::vector<sheet::Column> cols = {{QStringLiteral("N")}};
    qint64 pedidas = 0;
    // Counts the rows asked for. Rows are empty except the last allowed one, which keeps a full
    // sheet cheap and makes its final row recognisable.
    const auto linha = [&](qint64 i) {
        ++pedidas;
        return i == sheet::kLinhasPlanilha - 1 ? QVariantList{QStringLiteral("última")} : QVariantList{};
    };
    const QString recusa = QStringLiteral("O resultado tem 1.048.576 linhas e a planilha comporta no máximo 1.048.575. "
                                          "Nada foi exportado.");
    for (const qint64 n : {sheet::kLinhasPlanilha + 1, qint64(12345678)}) {
        const sheet::Gravacao g = sheet::writeXlsx(arquivo, cols, n, linha);
        EXPECT_FALSE(g.gravado);
        // A refusal is a message for the user, not a failure, so it comes in aviso and erro stays
        // empty.
        EXPECT_TRUE(g.erro.isEmpty());
        if (n == sheet::kLinhasPlanilha + 1)
            EXPECT_EQ(g.aviso, recusa);
        else
            EXPECT_EQ(g.aviso, QStringLiteral("O resultado tem 12.345.678 linhas e a planilha comporta no máximo 1.048.575. "
                                              "Nada foi exportado."));
    }
    // the same from a list of rows
    const sheet::Gravacao v = sheet::writeXlsx(arquivo, cols, std::vector<QVariantList>(size_t(sheet::kLinhasPlanilha + 1)));
    EXPECT_FALSE(v.gravado);
    EXPECT_EQ(v.aviso, recusa);
    EXPECT_EQ(pedidas, 0);
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("anterior"));
    // The wildcard also catches a leftover whose name merely begins like the target's.
    EXPECT_EQ(QDir(test_dir()).entryList({QStringLiteral("linhas-demais*")}, QDir::Files),
              QStringList{QStringLiteral("linhas-demais.xlsx")});

    const sheet::Gravacao cabe = sheet::writeXlsx(arquivo, cols, sheet::kLinhasPlanilha, linha);
    ASSERT_TRUE(cabe.gravado) << cabe.erro.toStdString();
    EXPECT_TRUE(cabe.aviso.isEmpty());
    // The refused calls added nothing, so this count belongs to the full sheet alone: one request
    // for each row.
    EXPECT_EQ(pedidas, sheet::kLinhasPlanilha);
    const XlsxLido x = le_xlsx(arquivo);
    // 1,048,575 data rows plus the header.
    EXPECT_EQ(x.ultima, 1048576);
    EXPECT_EQ(x.fim, QJsonArray{QStringLiteral("última")});
}
