#include "platform/report/Format.h"

#include <QDate>
#include <QDateTime>
#include <gtest/gtest.h>

using report::formatNumber;
using report::formatValue;

namespace {

struct MaskCase
{
    double value;
    const char* mask;
    const char* expected;
};

} // namespace

TEST(ReportFormat, NumericMasksUseBrazilianSeparators)
{
    const MaskCase cases[] = {
        {1234.5, "R$ #,##0.00", "R$ 1.234,50"},
        {0, "R$ #,##0.00", "R$ 0,00"},
        {0.5, "R$ #,##0.00", "R$ 0,50"},
        {1234567.891, "R$ #,##0.00", "R$ 1.234.567,89"},
        {999.995, "R$ #,##0.00", "R$ 1.000,00"},
        {-1234.5, "R$ #,##0.00", "-R$ 1.234,50"},
        {-0.001, "R$ #,##0.00", "R$ 0,00"},          // no "-" on a value that rounds to zero
        {1.005, "R$ #,##0.00", "R$ 1,01"},           // rounded on the decimal value typed
        {2.675, "#,##0.00", "2,68"},
        {12.3456, "#,##0.000", "12,346"},
        {1234.5, "#,##0.000", "1.234,500"},
        {12.3456, "R$ #,###0.000", "R$ 12,346"},     // the three-decimal price mask
        {1234.56789, "R$ #,####0.0000", "R$ 1.234,5679"},
        {7.25, "R$ #,#0.0", "R$ 7,3"},
        {1234.5, "R$ 0.00", "R$ 1234,50"},           // no grouping without ","
        {5, "00", "05"},
        {123, "00", "123"},
        {3.7, "0", "4"},
        {1234.5, "#,##0.##", "1.234,5"},
        {1234, "#,##0.##", "1.234"},
        {12.5, "0.0 \"%\"", "12,5 %"},
        {-5, "#,##0.00;(#,##0.00)", "(5,00)"},
        {0, "#,##0.00;(#,##0.00);\"zero\"", "zero"},
        {1234.5, "", "1234,5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mask) + " " + std::to_string(c.value));
        EXPECT_EQ(formatNumber(c.value, QString::fromUtf8(c.mask)).toStdString(), c.expected);
    }
}

TEST(ReportFormat, ValuesByType)
{
    EXPECT_EQ(formatValue(QVariant()), QString());
    EXPECT_EQ(formatValue(QVariant(QMetaType(QMetaType::Double)), QStringLiteral("R$ #,##0.00")), QString());
    EXPECT_EQ(formatValue(QDate(2026, 3, 9)), QStringLiteral("09/03/2026"));
    EXPECT_EQ(formatValue(QDate(2026, 3, 9), QStringLiteral("dd/mm/yy")), QStringLiteral("09/03/26"));
    EXPECT_EQ(formatValue(QDateTime(QDate(2026, 3, 9), QTime(14, 5, 7)), QStringLiteral("dd/mm/yyyy hh:mm")),
              QStringLiteral("09/03/2026 14:05"));
    EXPECT_EQ(formatValue(QDateTime(QDate(2026, 3, 9), QTime(14, 5, 7))), QStringLiteral("09/03/2026 14:05:07"));
    EXPECT_EQ(formatValue(QDate(2026, 3, 9), QStringLiteral("mmmm/yyyy")), QStringLiteral("março/2026"));
    EXPECT_EQ(formatValue(42), QStringLiteral("42"));
    EXPECT_EQ(formatValue(42, QStringLiteral("00000")), QStringLiteral("00042"));
    EXPECT_EQ(formatValue(qlonglong(1234567), QStringLiteral("#,##0")), QStringLiteral("1.234.567"));
    EXPECT_EQ(formatValue(0.1 + 0.2), QStringLiteral("0,3"));
    EXPECT_EQ(formatValue(QStringLiteral("D'Ávila")), QStringLiteral("D'Ávila"));
}

// A row's quantity times its price prints as the exact decimal it stands for, rounded once by the
// mask, however long; past exact reach it says so.
TEST(ReportFormat, ExactProductsPrintTheirWholeDecimal)
{
    const double limite = 9223372036854.77;
    const struct
    {
        QVariant a, b;
        const char* mascara;
        const char* texto;
    } casos[] = {
        {1.5, 10.01, "#,##0.000", "15,015"},
        {1.5, 10.01, "R$ #,##0.00", "R$ 15,02"},
        {2.5, 1.003, "", "2,5075"},
        {-2.5, 1.003, "R$ #,##0.00", "-R$ 2,51"},
        {-2.5, 1.003, "#,##0.00;(#,##0.00)", "(2,51)"},
        {1.0 / 3.0, 3, "R$ #,##0.00", "R$ 1,00"},
        {qlonglong(3), QVariant(), "R$ #,##0.00", ""},
        {limite, limite, "#,##0.00", "85.070.591.730.234.508.727.154.071,75"},
        {limite, -limite, "R$ #,####0.0000", "-R$ 85.070.591.730.234.508.727.154.071,7529"},
        {1e300, 2.0, "R$ #,##0.00", "fora do alcance"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(formatValue(report::exactProduct(c.a, c.b), QString::fromLatin1(c.mascara)), QString::fromUtf8(c.texto));
    }
}

TEST(ReportFormat, UnitsAgreeWithWhatIsPrinted)
{
    EXPECT_EQ(report::toUnits(1.005, 2), 101);
    EXPECT_EQ(report::toUnits(-1.005, 2), -101);
    EXPECT_EQ(report::toUnits(0.1 + 0.2, 2), 30);
    EXPECT_EQ(report::toUnits(12.3456, 3), 12346);
    EXPECT_EQ(report::maskDecimals(QStringLiteral("R$ #,##0.00")), 2);
    EXPECT_EQ(report::maskDecimals(QStringLiteral("R$ #,###0.000")), 3);
    EXPECT_EQ(report::maskDecimals(QStringLiteral("00")), 0);
    EXPECT_EQ(report::formatUnits(123456789, 2, QStringLiteral("R$ #,##0.00")), QStringLiteral("R$ 1.234.567,89"));
    EXPECT_EQ(report::formatUnits(-5, 2, QStringLiteral("R$ #,##0.00")), QStringLiteral("-R$ 0,05"));
}
