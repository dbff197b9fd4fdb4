#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>
#include <variant>
#include <vector>

namespace sheet {

// What a workbook may hold before it is refused; a file past them is refused whole, never cut.
struct Limites
{
    qint64 arquivo = 64LL << 20;  // bytes of the file
    qint64 parte = 256LL << 20;   // bytes of one part of an .xlsx once unpacked
    int linhas = 1048576;         // rows and columns of the used range (Excel's own limits)
    int colunas = 16384;
    qint64 celulas = 5000000;     // cells of the used range
    qint64 textos = 1000000;      // entries of the shared strings
};

// The used range of the workbook's active sheet (an .xls: its first sheet), from its first used
// row and column to its last ones. Cells: invalid QVariant when empty, double for numbers,
// QDate / QDateTime / QTime for cells formatted as dates or times, bool, QString.
struct Planilha
{
    int primeiraLinha = 0, primeiraColuna = 0; // of the range in the sheet, from 0
    int colunas = 0;
    std::vector<QVariantList> linhas;
};

// By the file's contents (.xls or .xlsx), whatever its name; a refusal is the message to show.
std::variant<Planilha, QString> lePlanilha(const QString& arquivo, const Limites& limites = {});
std::variant<Planilha, QString> leXlsx(const QByteArray& bytes, const QString& nome, const Limites& limites = {});
std::variant<Planilha, QString> leXls(const QString& arquivo, const Limites& limites = {});

// The text a grid shows for a cell: numbers in full with a decimal comma and no thousands mark,
// dates dd/mm/aaaa (with hh:mm:ss when they hold a time), "VERDADEIRO"/"FALSO".
QString textoCelula(const QVariant& valor);

// Reads the grid's texts back: "1.234,56", "1234,56", "-0,5"; nothing when not a number.
std::optional<double> numeroTexto(const QString& texto);
// "dd/mm/aaaa", optionally followed by a time; nothing when not a valid date.
std::optional<QDate> dataTexto(const QString& texto);

} // namespace sheet
