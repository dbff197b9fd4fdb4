#include "platform/spreadsheet/Xlsx.h"
#include "tests/support/DbFixture.h"
#include "tests/support/Processo.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

namespace {
// Reads the first sheet back with an independent reader: rows of [value, number format].
QJsonArray leComOpenpyxl(const QString& arquivo)
{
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
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(script), arquivo});
    EXPECT_TRUE(terminou(p));
    return QJsonDocument::fromJson(p.readAllStandardOutput()).array();
}
} // namespace

TEST(Xlsx, WritesHeadersAndTypedValuesThatAnotherReaderSees)
{
    const QString arquivo = test_dir() + QStringLiteral("/clientes.xlsx");
    std::vector<sheet::Column> cols = {{QStringLiteral("Código")}, {QStringLiteral("Razão Social")},
                                       {QStringLiteral("Limite"), QStringLiteral("#,##0.00")},
                                       {QStringLiteral("Cadastro")}};
    std::vector<QVariantList> linhas = {
        {QStringLiteral("0001"), QStringLiteral("José D'Ávila & Cia"), 1234.5, QDate(2026, 12, 14)},
        {QStringLiteral("0002"), QVariant(), 0.1 + 0.2, QVariant()},
    };
    QString erro;
    ASSERT_TRUE(sheet::writeXlsx(arquivo, cols, linhas, &erro)) << erro.toStdString();
    const QJsonArray a = leComOpenpyxl(arquivo);
    ASSERT_EQ(a.size(), 3);
    const QJsonArray cab = a[0].toArray();
    EXPECT_EQ(cab[0].toArray()[0].toString(), QStringLiteral("Código"));
    EXPECT_EQ(cab[1].toArray()[0].toString(), QStringLiteral("Razão Social"));
    EXPECT_TRUE(cab[0].toArray()[2].toBool()) << "header is bold";
    const QJsonArray l1 = a[1].toArray();
    EXPECT_EQ(l1[0].toArray()[0].toString(), QStringLiteral("0001")) << "codes stay text, zeros kept";
    EXPECT_EQ(l1[1].toArray()[0].toString(), QStringLiteral("José D'Ávila & Cia"));
    EXPECT_DOUBLE_EQ(l1[2].toArray()[0].toDouble(), 1234.5);
    EXPECT_EQ(l1[2].toArray()[1].toString(), QStringLiteral("#,##0.00"));
    EXPECT_EQ(l1[3].toArray()[0].toString(), QStringLiteral("date:2026-12-14"));
    const QJsonArray l2 = a[2].toArray();
    EXPECT_TRUE(l2[1].toArray()[0].isNull());
}

TEST(Xlsx, ExtensionAddedOnceAndUnwritablePathReported)
{
    EXPECT_EQ(sheet::withExtension(QStringLiteral("/tmp/a")), QStringLiteral("/tmp/a.xlsx"));
    EXPECT_EQ(sheet::withExtension(QStringLiteral("/tmp/a.XLSX")), QStringLiteral("/tmp/a.XLSX"));
    QString erro;
    EXPECT_FALSE(sheet::writeXlsx(test_dir() + QStringLiteral("/nao/existe/a.xlsx"), {{QStringLiteral("A")}}, {}, &erro));
    EXPECT_FALSE(erro.isEmpty());
}
