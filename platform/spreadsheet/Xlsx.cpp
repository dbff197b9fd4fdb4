/*
 * Writes a table to an .xlsx with libxlsxwriter: titles in the first row, then one sheet row for
 * each index asked of the row callback. The overload that takes a vector wraps it in such a
 * callback. The result is built in a temporary file and renamed over the target once the workbook
 * has closed without error. Gravacao tells the outcome: gravado is set only after the rename, erro
 * explains a failure, and aviso holds either the refusal for too many rows or the list of texts
 * that were cut.
 */
#include "platform/spreadsheet/Xlsx.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <QStringList>
#include <filesystem>
#include <xlsxwriter.h>

namespace sheet {

// The case of an extension already there does not matter: "A.XLSX" stays as it is, while "a"
// becomes "a.xlsx".
QString withExtension(const QString& file, const QString& extension)
{
    return file.endsWith(extension, Qt::CaseInsensitive) ? file : file + extension;
}

namespace {

// Whether a cell's number (a double) holds the whole number as it is.
bool inteiroExato(const QVariant& v)
{
    // A double has 53 bits of precision: 9007199254740992 is held as it is, while 9007199254740993
    // would be rounded.
    constexpr qint64 exato = qint64(1) << 53;
    // Unsigned values are compared apart, since the upper half of their range does not fit a
    // qint64.
    if (v.typeId() == QMetaType::ULongLong)
        return v.toULongLong() <= quint64(exato);
    const qint64 n = v.toLongLong();
    return n <= exato && n >= -exato;
}
// Milliseconds go into the fractional seconds: 5 s and 250 ms give 5.25.
lxw_datetime toLxw(const QDateTime& dt)
{
    lxw_datetime d{};
    d.year = dt.date().year();
    d.month = dt.date().month();
    d.day = dt.date().day();
    d.hour = dt.time().hour();
    d.min = dt.time().minute();
    d.sec = dt.time().second() + dt.time().msec() / 1000.0;
    return d;
}

// Brazilian grouping for the messages: 1048576 becomes "1.048.576".
QString milhares(qint64 n) { return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(n); }

// The cells whose texts were cut: the first few by name, the rest counted.
class Cortes
{
public:
    // Bounds the length of the message, not the count: 23 cuts give 20 names and "e mais 3
    // células".
    static constexpr int kNomeados = 20;
    void anota(lxw_row_t linha, const QString& coluna)
    {
        // linha counts from 0 with the titles in row 0, so adding 1 gives the number the user sees
        // beside the row.
        if (nomes_.size() < kNomeados)
            nomes_ << QStringLiteral("linha %1, coluna \"%2\"").arg(qint64(linha) + 1).arg(coluna);
        ++total_;
    }
    QString aviso() const
    {
        // An empty text means that nothing was cut, and writeXlsx passes it on as it is.
        if (total_ == 0)
            return {};
        QString t = QStringLiteral("A planilha foi gravada, mas uma célula comporta no máximo %1 caracteres e estes "
                                   "textos foram cortados:\n%2")
                        .arg(milhares(kCaracteresCelula), nomes_.join(u'\n'));
        if (total_ > nomes_.size())
            t += QStringLiteral("\ne mais %1 células.").arg(milhares(total_ - nomes_.size()));
        return t;
    }

private:
    QStringList nomes_;
    qint64 total_ = 0;
};

// The text as a cell holds it, cut where it would not fit (never inside a character's two halves).
QByteArray celula(const QString& texto, bool& cortado)
{
    cortado = texto.size() > kCaracteresCelula;
    if (!cortado)
        return texto.toUtf8();
    qsizetype n = kCaracteresCelula;
    // Sizes are in UTF-16 units. When the last unit kept is the first half of a pair, its other
    // half is already past the cut, so the text ends one unit earlier.
    if (texto[n - 1].isHighSurrogate())
        --n;
    return texto.left(n).toUtf8();
}
} // namespace

std::optional<QString> excedeLinhas(qint64 linhas)
{
    if (linhas <= kLinhasPlanilha)
        return std::nullopt;
    return QStringLiteral("O resultado tem %1 linhas e a planilha comporta no máximo %2. Nada foi exportado.")
        .arg(milhares(linhas), milhares(kLinhasPlanilha));
}

// The callback holds rows by reference, which is enough because it is used only while this call
// lasts.
Gravacao writeXlsx(const QString& file, const std::vector<Column>& columns, const std::vector<QVariantList>& rows,
                   const QString& sheetName, int headerFill)
{
    return writeXlsx(file, columns, qint64(rows.size()), [&rows](qint64 i) { return rows[size_t(i)]; }, sheetName,
                     headerFill);
}

Gravacao writeXlsx(const QString& file, const std::vector<Column>& columns, qint64 count,
                   const std::function<QVariantList(qint64)>& row, const QString& sheetName, int headerFill)
{
    Gravacao g;
    // Refused before any file is touched; the reason goes into aviso, and erro is left alone.
    if (const auto recusa = excedeLinhas(count)) {
        g.aviso = *recusa;
        return g;
    }
    const auto falha = [&g, &file](const QString& detalhe) {
        g.erro = QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(file, detalhe);
        return g;
    };
    // written beside the target and put in its place only when complete: a failed write keeps the old file
    const QString temporario = file + QStringLiteral(".gravando");
    const QByteArray path = QFile::encodeName(temporario);
    // rows go to disk as they are written, their texts inline: a shared-string table and a tree
    // of every cell made large sheets slow
    lxw_workbook_options opcoes{};
    // In this mode the library keeps only the current row in memory, so cells must be written row
    // by row from the top; one written to an earlier row would be lost.
    opcoes.constant_memory = LXW_TRUE;
    lxw_workbook* wb = workbook_new_opt(path.constData(), &opcoes);
    if (!wb) {
        g.erro = QStringLiteral("Não foi possível criar o arquivo %1.").arg(file);
        return g;
    }
    // Excel allows at most 31 characters in a sheet name.
    const QByteArray name = sheetName.left(31).toUtf8();
    lxw_worksheet* ws = workbook_add_worksheet(wb, name.constData());
    if (!ws) {
        // Closing is also what frees the workbook, and it may leave a file behind, so the removal
        // comes after it.
        workbook_close(wb);
        QFile::remove(temporario);
        g.erro = QStringLiteral("Não foi possível criar o arquivo %1.").arg(file);
        return g;
    }
    lxw_format* bold = workbook_add_format(wb);
    format_set_bold(bold);
    // A negative headerFill means no fill; otherwise it is the colour as an RGB number.
    if (headerFill >= 0)
        format_set_bg_color(bold, lxw_color_t(headerFill));
    lxw_format* dateFmt = workbook_add_format(wb);
    format_set_num_format(dateFmt, "dd/mm/yyyy");
    lxw_format* dateTimeFmt = workbook_add_format(wb);
    format_set_num_format(dateTimeFmt, "dd/mm/yyyy hh:mm:ss");
    Cortes cortes;
    // every cell's write is checked: one that did not go in spoils the file
    lxw_error rc = LXW_NO_ERROR;
    // Every text goes through here, titles included, so each cut is noted with its row and column
    // title. c must be a valid index into columns.
    const auto texto = [&](lxw_row_t r, size_t c, const QString& t, lxw_format* f) {
        bool cortado = false;
        const QByteArray s = celula(t, cortado);
        if (cortado)
            cortes.anota(r, columns[c].title);
        return worksheet_write_string(ws, r, lxw_col_t(c), s.constData(), f);
    };
    // Null marks a column without a format of its own. The formats belong to the workbook and are
    // freed when it closes.
    std::vector<lxw_format*> colFmt(columns.size(), nullptr);
    for (size_t c = 0; c < columns.size() && rc == LXW_NO_ERROR; ++c) {
        rc = texto(0, c, columns[c].title, bold);
        if (!columns[c].format.isEmpty()) {
            colFmt[c] = workbook_add_format(wb);
            const QByteArray f = columns[c].format.toUtf8();
            format_set_num_format(colFmt[c], f.constData());
        }
        // Without a given width a title of 12 characters gets 14, and a short one gets the minimum
        // of 10.
        const double width = columns[c].width > 0 ? columns[c].width : std::max<double>(10, columns[c].title.size() + 2);
        if (rc == LXW_NO_ERROR)
            rc = worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), width, nullptr);
    }
    for (qint64 i = 0; i < count && rc == LXW_NO_ERROR; ++i) {
        // Row 0 holds the titles, so the first data row is 1.
        const lxw_row_t r = lxw_row_t(i + 1);
        const QVariantList valores = row(i);
        // Values beyond the last column are dropped, and a row that is too short leaves its
        // remaining cells empty.
        for (int c = 0; c < valores.size() && c < int(columns.size()) && rc == LXW_NO_ERROR; ++c) {
            const QVariant& v = valores[c];
            // A null value writes no cell at all, not even a formatted blank.
            if (!v.isValid() || v.isNull())
                continue;
            lxw_format* f = colFmt[size_t(c)];
            switch (v.typeId()) {
            case QMetaType::LongLong: case QMetaType::ULongLong:
                // a cell's number is a double: a whole number past 2^53 goes as its digits, whole
                if (!inteiroExato(v)) {
                    rc = texto(r, size_t(c), v.toString(), f);
                    break;
                }
                rc = worksheet_write_number(ws, r, lxw_col_t(c), v.toDouble(), f);
                break;
            case QMetaType::Int: case QMetaType::UInt:
            case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
                rc = worksheet_write_number(ws, r, lxw_col_t(c), v.toDouble(), f);
                break;
            case QMetaType::QDate: {
                // straight from the date: a local date-time looked up the time zone on every cell
                const QDate dia = v.toDate();
                lxw_datetime d{dia.year(), dia.month(), dia.day(), 0, 0, 0};
                // A date is stored as a number, so some date format is needed for it to show as
                // one; the column's own takes precedence.
                rc = worksheet_write_datetime(ws, r, lxw_col_t(c), &d, f ? f : dateFmt);
                break;
            }
            case QMetaType::QDateTime: {
                lxw_datetime d = toLxw(v.toDateTime());
                rc = worksheet_write_datetime(ws, r, lxw_col_t(c), &d, f ? f : dateTimeFmt);
                break;
            }
            // Strings arrive here, and so does any type without a case above, written as its
            // toString() text.
            default:
                rc = texto(r, size_t(c), v.toString(), f);
            }
        }
    }
    // The workbook still has to be closed to free it. The result of that close is ignored because
    // the first error is the one to report.
    if (rc != LXW_NO_ERROR) {
        workbook_close(wb);
        QFile::remove(temporario);
        return falha(QString::fromUtf8(lxw_strerror(rc)));
    }
    // The package is put together and written during the close, so a full disk may show up only
    // here.
    rc = workbook_close(wb);
    if (rc != LXW_NO_ERROR) {
        QFile::remove(temporario);
        return falha(QString::fromUtf8(lxw_strerror(rc)));
    }
    std::error_code ec;
    // The temporary file lies in the target's folder, so the rename stays within one file system
    // and replaces an existing file in one step. With ec a failure is reported instead of thrown.
    std::filesystem::rename(std::filesystem::path(path.constData()), std::filesystem::path(QFile::encodeName(file).constData()), ec);
    if (ec) {
        QFile::remove(temporario);
        return falha(QString::fromStdString(ec.message()));
    }
    g.gravado = true;
    // Cut texts do not undo the success: gravado and a warning can come together.
    g.aviso = cortes.aviso();
    return g;
}

} // namespace sheet
