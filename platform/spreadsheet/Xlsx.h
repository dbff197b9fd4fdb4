#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace sheet {

struct Column
{
    QString title;
    // Excel number format for the column ("#,##0.00", "0.000", "dd/mm/yyyy"); empty: as the
    // value comes (dates still get dd/mm/yyyy).
    QString format = QString();
    double width = 0; // characters; 0 chooses from the title
};

// Writes a workbook with one sheet: a bold header row, then the rows. Numbers stay numbers,
// dates stay dates, everything else is text. False with `error` set when it cannot be written.
// `headerFill` (0xRRGGBB) fills the header cells; negative: no fill.
bool writeXlsx(const QString& file, const std::vector<Column>& columns, const std::vector<QVariantList>& rows,
               QString* error = nullptr, const QString& sheetName = QStringLiteral("Planilha1"), int headerFill = -1);

// The file name with the extension added once ("a" -> "a.xlsx", "a.xlsx" -> "a.xlsx").
QString withExtension(const QString& file, const QString& extension = QStringLiteral(".xlsx"));

} // namespace sheet
