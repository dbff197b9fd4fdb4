#include "platform/spreadsheet/Xlsx.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <filesystem>
#include <xlsxwriter.h>

namespace sheet {

QString withExtension(const QString& file, const QString& extension)
{
    return file.endsWith(extension, Qt::CaseInsensitive) ? file : file + extension;
}

namespace {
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
} // namespace

bool writeXlsx(const QString& file, const std::vector<Column>& columns, const std::vector<QVariantList>& rows,
               QString* error, const QString& sheetName, int headerFill)
{
    // written beside the target and put in its place only when complete: a failed write keeps the old file
    const QString temporario = file + QStringLiteral(".gravando");
    const QByteArray path = QFile::encodeName(temporario);
    // rows go to disk as they are written, their texts inline: a shared-string table and a tree
    // of every cell made large sheets slow
    lxw_workbook_options opcoes{};
    opcoes.constant_memory = LXW_TRUE;
    lxw_workbook* wb = workbook_new_opt(path.constData(), &opcoes);
    if (!wb) {
        if (error) *error = QStringLiteral("Não foi possível criar o arquivo %1.").arg(file);
        return false;
    }
    const QByteArray name = sheetName.left(31).toUtf8();
    lxw_worksheet* ws = workbook_add_worksheet(wb, name.constData());
    if (!ws) {
        workbook_close(wb);
        QFile::remove(temporario);
        if (error) *error = QStringLiteral("Não foi possível criar o arquivo %1.").arg(file);
        return false;
    }
    lxw_format* bold = workbook_add_format(wb);
    format_set_bold(bold);
    if (headerFill >= 0)
        format_set_bg_color(bold, lxw_color_t(headerFill));
    lxw_format* dateFmt = workbook_add_format(wb);
    format_set_num_format(dateFmt, "dd/mm/yyyy");
    lxw_format* dateTimeFmt = workbook_add_format(wb);
    format_set_num_format(dateTimeFmt, "dd/mm/yyyy hh:mm:ss");
    std::vector<lxw_format*> colFmt(columns.size(), nullptr);
    for (size_t c = 0; c < columns.size(); ++c) {
        const QByteArray title = columns[c].title.toUtf8();
        worksheet_write_string(ws, 0, lxw_col_t(c), title.constData(), bold);
        if (!columns[c].format.isEmpty()) {
            colFmt[c] = workbook_add_format(wb);
            const QByteArray f = columns[c].format.toUtf8();
            format_set_num_format(colFmt[c], f.constData());
        }
        const double width = columns[c].width > 0 ? columns[c].width : std::max<double>(10, columns[c].title.size() + 2);
        worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), width, nullptr);
    }
    lxw_row_t r = 1;
    for (const QVariantList& row : rows) {
        for (int c = 0; c < row.size() && c < int(columns.size()); ++c) {
            const QVariant& v = row[c];
            if (!v.isValid() || v.isNull())
                continue;
            lxw_format* f = colFmt[size_t(c)];
            switch (v.typeId()) {
            case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
            case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
                worksheet_write_number(ws, r, lxw_col_t(c), v.toDouble(), f);
                break;
            case QMetaType::QDate: {
                // straight from the date: a local date-time looked up the time zone on every cell
                const QDate dia = v.toDate();
                lxw_datetime d{dia.year(), dia.month(), dia.day(), 0, 0, 0};
                worksheet_write_datetime(ws, r, lxw_col_t(c), &d, f ? f : dateFmt);
                break;
            }
            case QMetaType::QDateTime: {
                lxw_datetime d = toLxw(v.toDateTime());
                worksheet_write_datetime(ws, r, lxw_col_t(c), &d, f ? f : dateTimeFmt);
                break;
            }
            default: {
                const QByteArray s = v.toString().toUtf8();
                worksheet_write_string(ws, r, lxw_col_t(c), s.constData(), f);
            }
            }
        }
        ++r;
    }
    const lxw_error rc = workbook_close(wb);
    if (rc != LXW_NO_ERROR) {
        QFile::remove(temporario);
        if (error) *error = QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(file, QString::fromUtf8(lxw_strerror(rc)));
        return false;
    }
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(path.constData()), std::filesystem::path(QFile::encodeName(file).constData()), ec);
    if (ec) {
        QFile::remove(temporario);
        if (error) *error = QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(file, QString::fromStdString(ec.message()));
        return false;
    }
    return true;
}

} // namespace sheet
