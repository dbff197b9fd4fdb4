#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPageLayout>
#include <QRectF>
#include <QString>
#include <memory>
#include <vector>

class QPainter;
class QPrinter;

namespace report {

// Texts are measured and fonts sized on a grid of this many dots per inch.
constexpr qreal gridDpi = 1200;

// One thing drawn on a page, in millimetres from the paper's top-left corner.
struct Prim
{
    // pages grow by moving their prims, never copying them (QFont's own move is not noexcept)
    Prim() = default;
    Prim(const Prim&) = default;
    Prim(Prim&&) noexcept = default;
    Prim& operator=(const Prim&) = default;
    Prim& operator=(Prim&&) noexcept = default;

    enum Kind { Text, Line, Box, Image };
    Kind kind = Text;
    QRectF rect;                 // Line: from topLeft to bottomRight
    QString text;                // Text; with pageNumber, the format ("%1" page, "%2" count)
    QFont font;                  // pixel-sized on the grid
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    QColor color = Qt::black;
    qreal penWidth = 0;          // mm; 0 = no outline (Box)
    QColor fill;                 // Box; invalid = none
    QImage image;
    bool pageNumber = false;
    std::shared_ptr<const QString> late; // a total known only when its group or report ends
    QString whole;               // Text shown shortened ("…"): the whole text; else empty
};

// A report laid out into pages: page count known, ready to be painted any number of times on
// any device (preview, printer, PDF, PNG).
class Document
{
public:
    Document();

    int pageCount() const { return int(d_->pages.size()); }
    bool landscape() const { return d_->landscape; }
    QSizeF paperSize() const;  // mm
    QPageLayout pageLayout() const;
    QString name() const { return d_->name; }
    int firstPageNumber() const { return d_->firstPageNumber; }

    // Paints page `index` (0-based) on a painter whose origin is the paper's corner, at `dpi`
    // device pixels per inch.
    void paintPage(QPainter& painter, int index, qreal dpi) const;
    // All pages, or the printer's from/to range when one is set.
    void print(QPrinter& printer) const;
    bool savePdf(const QString& path) const;
    QImage image(int index, qreal dpi = 150) const;
    bool savePng(int index, const QString& path, qreal dpi = 150) const;

    // Sheets that carry the pages of several documents laid out short (Report::setPageHeight),
    // one below the other: sheet i holds page i of each, the n-th moved down by `offsetsMm`[n].
    // The first document gives the name and orientation.
    static Document stack(const std::vector<Document>& parts, const std::vector<qreal>& offsetsMm);

    // The text of page `index` as painted (late totals and page numbers resolved), in drawing
    // order; for diagnostics.
    QStringList texts(int index) const;
    // The texts shown shortened with "…" because their fixed box (Element::wrap) was too small,
    // whole, in page order: a printout that must print everything checks that there are none.
    QStringList shortened() const;
    // Each text of page `index` with the size in points it is drawn in: a printout checks that no
    // value is smaller than its captions.
    std::vector<std::pair<QString, qreal>> sizes(int index) const;

    struct Data
    {
        bool landscape = false;
        QSizeF paper; // upright, mm; empty: A4
        QString name;
        int firstPageNumber = 1;
        std::vector<std::vector<Prim>> pages;
    };
    explicit Document(std::shared_ptr<Data> d) : d_(std::move(d)) {}

private:
    QString textOf(const Prim& p, int index) const;
    std::shared_ptr<const Data> d_;
};

} // namespace report
