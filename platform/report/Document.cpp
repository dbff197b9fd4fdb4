#include "platform/report/Document.h"

#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include "platform/ini/Gravacao.h"
#include <QPrinter>

namespace report {

Document::Document() : d_(std::make_shared<Data>()) {}

QSizeF Document::paperSize() const
{
    const QSizeF folha = d_->paper.isEmpty() ? QPageSize::size(QPageSize::A4, QPageSize::Millimeter) : d_->paper;
    return d_->landscape ? folha.transposed() : folha;
}

QPageLayout Document::pageLayout() const
{
    const QPageSize folha = d_->paper.isEmpty() ? QPageSize(QPageSize::A4)
                                                : QPageSize(d_->paper, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    return QPageLayout(folha,
                       d_->landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

Document Document::stack(const std::vector<Document>& parts, const std::vector<qreal>& offsets)
{
    auto data = std::make_shared<Data>();
    if (parts.empty())
        return Document(data);
    data->landscape = parts.front().d_->landscape;
    data->paper = parts.front().d_->paper;
    data->name = parts.front().d_->name;
    data->firstPageNumber = parts.front().d_->firstPageNumber;
    size_t sheets = 0;
    for (const Document& d : parts)
        sheets = std::max(sheets, d.d_->pages.size());
    data->pages.resize(sheets);
    for (size_t n = 0; n < parts.size(); ++n) {
        const qreal dy = n < offsets.size() ? offsets[n] : 0;
        const auto& pages = parts[n].d_->pages;
        for (size_t i = 0; i < pages.size(); ++i)
            for (Prim p : pages[i]) {
                p.rect.translate(0, dy);
                data->pages[i].push_back(std::move(p));
            }
    }
    return Document(data);
}

QStringList Document::shortened() const
{
    QStringList r;
    for (const auto& page : d_->pages)
        for (const Prim& p : page)
            if (!p.whole.isEmpty())
                r << p.whole;
    return r;
}

std::vector<std::pair<QString, qreal>> Document::sizes(int index) const
{
    std::vector<std::pair<QString, qreal>> r;
    for (const Prim& p : d_->pages.at(size_t(index)))
        if (p.kind == Prim::Text && !textOf(p, index).trimmed().isEmpty())
            r.emplace_back(textOf(p, index), p.font.pixelSize() > 0 ? p.font.pixelSize() * 72.0 / gridDpi : p.font.pointSizeF());
    return r;
}

QString Document::textOf(const Prim& p, int index) const
{
    if (p.pageNumber) {
        const QString pagina = QString(p.text).arg(d_->firstPageNumber + index);
        return p.text.contains(QStringLiteral("%2")) ? pagina.arg(pageCount()) : pagina;
    }
    if (p.late)
        return *p.late;
    return p.text;
}

void Document::paintPage(QPainter& painter, int index, qreal dpi) const
{
    if (index < 0 || index >= pageCount())
        return;
    // Drawn on the grid the layout measured its texts on, scaled to the device.
    const qreal k = gridDpi / 25.4;
    const qreal onePixel = gridDpi / dpi;
    auto px = [k](const QRectF& r) { return QRectF(r.x() * k, r.y() * k, r.width() * k, r.height() * k); };
    painter.save();
    painter.scale(dpi / gridDpi, dpi / gridDpi);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const Prim& p : d_->pages[index]) {
        switch (p.kind) {
        case Prim::Text:
            painter.setFont(p.font);
            painter.setPen(p.color);
            painter.drawText(px(p.rect), int(p.align) | Qt::TextDontClip | Qt::TextSingleLine, textOf(p, index));
            break;
        case Prim::Line:
            painter.setPen(QPen(p.color, std::max(p.penWidth * k, onePixel), Qt::SolidLine, Qt::FlatCap));
            painter.drawLine(p.rect.topLeft() * k, p.rect.bottomRight() * k);
            break;
        case Prim::Box:
            if (p.penWidth > 0)
                painter.setPen(QPen(p.color, std::max(p.penWidth * k, onePixel), Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
            else
                painter.setPen(Qt::NoPen);
            painter.setBrush(p.fill.isValid() ? QBrush(p.fill) : QBrush(Qt::NoBrush));
            painter.drawRect(px(p.rect));
            painter.setBrush(Qt::NoBrush);
            break;
        case Prim::Image:
            painter.drawImage(px(p.rect), p.image);
            break;
        }
    }
    painter.restore();
}

void Document::print(QPrinter& printer) const
{
    printer.setFullPage(true);
    printer.setPageLayout(pageLayout());
    if (!d_->name.isEmpty() && printer.docName().isEmpty())
        printer.setDocName(d_->name);
    int from = 1, to = pageCount();
    if (printer.fromPage() > 0) {
        from = std::max(from, printer.fromPage());
        to = std::min(to, printer.toPage() > 0 ? printer.toPage() : to);
    }
    QPainter painter;
    if (!painter.begin(&printer))
        return;
    for (int i = from - 1; i < to; ++i) {
        if (i > from - 1)
            printer.newPage();
        paintPage(painter, i, printer.resolution());
    }
    painter.end();
}

bool Document::savePdf(const QString& path) const
{
    // the old file stays until the whole PDF is written
    return ini::grava_arquivo(path, [this](QIODevice& saida) {
        QPdfWriter writer(&saida);
        writer.setPageLayout(pageLayout());
        writer.setResolution(1200);
        writer.setCreator(QStringLiteral("Zeltra5"));
        writer.setTitle(d_->name);
        QPainter painter;
        if (!painter.begin(&writer))
            return false;
        for (int i = 0; i < pageCount(); ++i) {
            if (i > 0)
                writer.newPage();
            paintPage(painter, i, writer.resolution());
        }
        return painter.end();
    });
}

QImage Document::image(int index, qreal dpi) const
{
    QSizeF mm = paperSize();
    QImage img(qRound(mm.width() / 25.4 * dpi), qRound(mm.height() / 25.4 * dpi), QImage::Format_RGB32);
    img.setDotsPerMeterX(qRound(dpi / 0.0254));
    img.setDotsPerMeterY(qRound(dpi / 0.0254));
    img.fill(Qt::white);
    QPainter painter(&img);
    paintPage(painter, index, dpi);
    return img;
}

bool Document::savePng(int index, const QString& path, qreal dpi) const
{
    return image(index, dpi).save(path, "PNG");
}

QStringList Document::texts(int index) const
{
    QStringList out;
    if (index < 0 || index >= pageCount())
        return out;
    for (const Prim& p : d_->pages[index])
        if (p.kind == Prim::Text)
            out << textOf(p, index);
    return out;
}

} // namespace report
