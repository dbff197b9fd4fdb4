#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>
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

// Rows of data a sheet holds below its header row.
inline constexpr qint64 kLinhasPlanilha = 1048575;
// Characters one cell holds; a longer text is cut to this.
inline constexpr int kCaracteresCelula = 32767;

// How a write went. Not written: `erro` (the file could not be written) or `aviso` (refused, as a
// result with more rows than a sheet holds). Written: `aviso` names the cells whose texts were cut
// to fit, or is empty when everything went in whole.
struct Gravacao
{
    bool gravado = false;
    QString erro;
    QString aviso;
};

// The refusal of a result of `linhas` rows, or nothing when they fit in a sheet. Callers that
// gather the rows first ask this before they do.
std::optional<QString> excedeLinhas(qint64 linhas);

// Writes a workbook with one sheet: a bold header row, then the rows. Numbers stay numbers,
// dates stay dates, everything else is text. More rows than a sheet holds are refused before
// anything is written. `headerFill` (0xRRGGBB) fills the header cells; negative: no fill.
[[nodiscard]] Gravacao writeXlsx(const QString& file, const std::vector<Column>& columns,
                                 const std::vector<QVariantList>& rows,
                                 const QString& sheetName = QStringLiteral("Planilha1"), int headerFill = -1);
// The same with the rows handed one at a time (`row(i)`, i from 0 to `count` - 1), so a caller
// need not copy its rows into a list first.
[[nodiscard]] Gravacao writeXlsx(const QString& file, const std::vector<Column>& columns, qint64 count,
                                 const std::function<QVariantList(qint64)>& row,
                                 const QString& sheetName = QStringLiteral("Planilha1"), int headerFill = -1);

// The file name with the extension added once ("a" -> "a.xlsx", "a.xlsx" -> "a.xlsx").
QString withExtension(const QString& file, const QString& extension = QStringLiteral(".xlsx"));

} // namespace sheet
