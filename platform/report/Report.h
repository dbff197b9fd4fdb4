#pragma once

#include "platform/report/Document.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QRectF>
#include <QStringList>
#include <QVariant>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace db { class Query; }

// A small band report engine. A layout declares its bands and their elements in millimetres;
// run() lays the rows out into pages (so "page x of N" knows N) and returns a Document that is
// painted on the preview, the printer, a PDF or a PNG.
namespace report {

// One row of the data, read by column name (case-insensitive).
class Row
{
public:
    Row() = default;
    Row(std::shared_ptr<const QHash<QString, int>> columns, QVariantList values)
        : columns_(std::move(columns)), values_(std::move(values)) {}
    // An unknown column is a fault of the layout: throws std::invalid_argument. A row with no
    // columns (bands printed before the first row, or a report without rows) gives NULL.
    QVariant value(const QString& column) const;
    QVariant operator[](const QString& column) const { return value(column); }
    bool isEmpty() const { return !columns_; }
    const QVariantList& values() const { return values_; }

private:
    std::shared_ptr<const QHash<QString, int>> columns_;
    QVariantList values_;
};

// A value worked out from a row; a figure computed from others is best handed as the exact
// money::Decimal of report::exactProduct (Format.h), which prints and totals without a double.
using Value = std::function<QVariant(const Row&)>;

// Where the rows come from: read once, from the first row to the last.
class DataSource
{
public:
    virtual ~DataSource() = default;
    virtual QStringList columns() = 0;
    virtual bool fetch(QVariantList& row) = 0; // false at the end
};
// The query's rows from its current row on; a closed query is opened first.
std::unique_ptr<DataSource> fromQuery(db::Query& query);
std::unique_ptr<DataSource> fromRows(QStringList columns, std::vector<QVariantList> rows);
std::unique_ptr<DataSource> fromCallback(QStringList columns, std::function<bool(QVariantList&)> next);

// A text, a field, a total, a page number, an image, a line or a box inside a band.
// Position in mm from the band's top-left corner; a width of 0 reaches the right margin.
class Element
{
public:
    enum Kind { Text, Field, Sum, Count, PageNumber, Image, Line, Box };
    Element(Kind kind, const QRectF& rect) : kind_(kind), rect_(rect) {}

    Element& name(const QString& n) { name_ = n; return *this; }
    Element& text(const QString& t) { text_ = t; return *this; }
    Element& column(const QString& c) { column_ = c; value_ = nullptr; return *this; }
    Element& value(Value v) { value_ = std::move(v); column_.clear(); return *this; }
    Element& mask(const QString& m) { mask_ = m; return *this; }
    Element& rect(const QRectF& r) { rect_ = r; return *this; }
    Element& width(qreal mm) { rect_.setWidth(mm); return *this; }
    Element& visible(bool v) { visible_ = v; return *this; }
    Element& align(Qt::Alignment a) { align_ = a; return *this; }
    Element& right() { return align((align_ & ~Qt::AlignHorizontal_Mask) | Qt::AlignRight); }
    Element& center() { return align((align_ & ~Qt::AlignHorizontal_Mask) | Qt::AlignHCenter); }
    Element& bold(bool b = true) { bold_ = b; return *this; }
    Element& italic(bool i = true) { italic_ = i; return *this; }
    Element& size(qreal points) { size_ = points; return *this; }
    Element& family(const QString& f) { family_ = f; return *this; }
    Element& color(const QColor& c) { color_ = c; return *this; }
    // Word-wraps the text and lets the band grow to fit it; a figure (a mask of digits, on a text
    // too when it holds a figure formatted already) too wide for its place prints whole on one line
    // in the largest size down to 5,5 pt that holds it, and only wider than that goes on over more
    // lines, after a blank or a thousands separator, each line a whole part of it. Without it (and without wrap) a text wider than its place prints on
    // one line in a smaller size, whole, down to the report's minimum size
    // (Report::setMinimumSize), and below that over the lines its place holds.
    Element& stretch(bool s = true) { stretch_ = s; return *this; }
    // Word-wraps the text inside its rect, which keeps its height: the lines that do not fit are
    // left out and the last one shown ends in "…".
    Element& wrap(bool w = true) { wrap_ = w; return *this; }
    Element& image(const QImage& img) { image_ = img; return *this; }
    Element& pen(qreal widthMm, const QColor& c = Qt::black) { penWidth_ = widthMm; color_ = c; return *this; }
    // A line that ends at the band's bottom however far stretching texts push it (a table's
    // column rules next to a growing note).
    Element& toBottom(bool b = true) { toBottom_ = b; return *this; }
    Element& fill(const QColor& c) { fill_ = c; return *this; }
    // A text's box drawn around its place, as tall as the place grows (over the pages it goes on to).
    Element& frame(qreal penMm) { frame_ = penMm; return *this; }

    Kind kind() const { return kind_; }
    const QString& name() const { return name_; }
    const QString& text() const { return text_; }
    const QString& column() const { return column_; }
    const QString& mask() const { return mask_; }
    QRectF rect() const { return rect_; }
    bool visible() const { return visible_; }

private:
    friend class Layouter;
    friend class Band;
    Kind kind_;
    QRectF rect_;
    QString name_, text_, column_, mask_, family_;
    Value value_;
    bool visible_ = true, bold_ = false, italic_ = false, stretch_ = false, wrap_ = false, fullWidth_ = false,
         toBottom_ = false;
    qreal size_ = 0, frame_ = 0;
    Qt::Alignment align_ = Qt::AlignLeft | Qt::AlignVCenter;
    QColor color_ = Qt::black, fill_;
    qreal penWidth_ = 0.2;
    QImage image_;
};

// A horizontal strip printed as a whole; as tall as its height or its lowest element,
// whichever is more (stretching texts included), unless clipped.
class Band
{
public:
    Element& label(const QRectF& r, const QString& text);
    Element& field(const QRectF& r, const QString& column, const QString& mask = {});
    Element& field(const QRectF& r, Value value, const QString& mask = {});
    // Totals over the rows of the band's scope: its group (group header or footer), its page
    // (page header or footer) or the whole report (any other band). The stored values are added
    // exactly and the sum rounded once, to the mask's last decimal: three rows of 0,255 total 0,77.
    Element& sum(const QRectF& r, const QString& column, const QString& mask = QStringLiteral("R$ #,##0.00"));
    Element& sum(const QRectF& r, Value value, const QString& mask = QStringLiteral("R$ #,##0.00"));
    Element& count(const QRectF& r, const QString& mask = {});
    // "%1" the page number, "%2" the number of pages.
    Element& pageNumber(const QRectF& r, const QString& format = QStringLiteral("Página: %1 / %2"));
    // Images keep their proportions inside the rect, at its top-left unless aligned otherwise.
    Element& image(const QRectF& r, const QImage& img);
    Element& image(const QRectF& r, const QString& column); // the column holds the image file's bytes
    Element& line(const QPointF& from, const QPointF& to, qreal widthMm = 0.2);
    Element& hline(qreal y, qreal widthMm = 0.2); // margin to margin
    Element& box(const QRectF& r, qreal penMm = 0.2, const QColor& fill = {});

    Band& height(qreal mm) { height_ = mm; return *this; }
    // Exactly `mm` tall whatever its elements: what does not end inside it is left out.
    Band& clip(qreal mm) { height_ = mm; clipped_ = true; return *this; }
    // Row colours: `first` while the toggle is off, `second` while it is on; the toggle flips
    // after each printed band. A layout that keeps its toggle between runs passes its own.
    Band& alternate(const QColor& first, const QColor& second, bool* toggle = nullptr);
    Band& background(const QColor& c) { background_ = c; return *this; }
    Band& printIf(std::function<bool(const Row&)> f) { printIf_ = std::move(f); return *this; }
    // What lies wholly below a stretching text that grew moves down as far, and the band grows
    // with it: a row's second line stays under its first however many lines the first takes.
    Band& flow(bool f = true) { flow_ = f; return *this; }
    Band& fromSecondPage(bool b = true) { fromSecondPage_ = b; return *this; }

    bool isEmpty() const { return elements_.empty() && height_ <= 0; }
    std::deque<Element>& elements() { return elements_; }
    const std::deque<Element>& elements() const { return elements_; }

private:
    friend class Layouter;
    Element& add(Element e);
    std::deque<Element> elements_;
    qreal height_ = 0;
    QColor first_, second_, background_;
    bool* toggle_ = nullptr;
    bool alternating_ = false;
    bool fromSecondPage_ = false;
    bool clipped_ = false;
    bool flow_ = false;
    std::function<bool(const Row&)> printIf_;
};

// Rows with the same key in a run make a group: header before its first row, footer after its
// last. Groups nest in the order they were added (outermost first).
class Group
{
public:
    explicit Group(Value key) : key_(std::move(key)) {}
    Band& header() { return header_; }
    Band& footer() { return footer_; }
    // Every group but the first starts on a new page.
    Group& newPage(bool b = true) { newPage_ = b; return *this; }

private:
    friend class Layouter;
    friend class Report;
    Value key_;
    Band header_, footer_;
    bool newPage_ = false;
};

class Report
{
public:
    Report();
    virtual ~Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    // A4, portrait unless set; margins in mm.
    void setLandscape(bool l) { landscape_ = l; }
    // Another sheet than A4, given upright in mm (A4 Plus: 210 x 330); empty: A4.
    void setPaper(const QSizeF& portraitMm) { paper_ = portraitMm; }
    bool landscape() const { return landscape_; }
    void setMargins(qreal left, qreal top, qreal right, qreal bottom);
    QSizeF paperSize() const;
    // Lays the pages out this tall (a copy that fills half a sheet, stacked by Document::stack);
    // 0: the paper's height.
    void setPageHeight(qreal mm) { pageHeight_ = mm; }
    qreal contentWidth() const; // between the side margins
    void setFont(const QFont& f) { font_ = f; }
    const QFont& font() const { return font_; }
    // No value prints smaller than `points` (a layout passes its captions' size): a one-line text
    // too wide for its place at that size goes over the lines its place holds, in the largest size
    // that shows it whole, and a wrapping block shrinks down to it before it is cut; only where no
    // room is left the last line ends in "…" (Document::shortened). Unset, a one-line text shrinks
    // as far as it must to stay whole and a block keeps its size.
    void setMinimumSize(qreal points) { minimumSize_ = points; }
    void setName(const QString& n) { name_ = n; } // the document's name (PDF title, preview)
    // Number printed on the first page (a register book goes on from its last sheet); the
    // count "%2" stays the number of pages.
    void setFirstPageNumber(int n) { firstPage_ = n; }

    Band& title() { return title_; }             // first page, once
    Band& pageHeader() { return pageHeader_; }   // top of each page
    Band& columnHeader() { return columnHeader_; } // each page, below the title or page header
    Band& detail() { return details_.front(); }  // once per row
    Band& addDetail();                           // another band per row, below the previous
    Group& addGroup(const QString& column);
    Group& addGroup(Value key);
    Band& summary() { return summary_; }         // after the last row
    Band& pageFooter() { return pageFooter_; }   // bottom of each page

    // A listing column: the caption in the column header and the field in the detail band,
    // placed left to right from the left margin.
    struct Column { Element& caption; Element& field; };
    Column column(const QString& caption, const QString& column, qreal widthMm, const QString& mask = {});
    Column column(const QString& caption, Value value, qreal widthMm, const QString& mask = {});
    void setColumnGap(qreal mm) { columnGap_ = mm; }

    // The element given that name anywhere in the layout; throws std::invalid_argument.
    Element& item(const QString& name);
    // Every band of the layout: title, headers, details, groups' headers and footers, summary,
    // page footer.
    std::vector<Band*> bands();

    Document run(DataSource& source) const;
    Document run(db::Query& query) const;
    Document run(const QStringList& columns, std::vector<QVariantList> rows) const;
    Document run() const; // no rows

private:
    friend class Layouter;
    bool landscape_ = false;
    QSizeF paper_;
    qreal left_ = 10, top_ = 10, right_ = 10, bottom_ = 10;
    QFont font_;
    QString name_;
    int firstPage_ = 1;
    qreal pageHeight_ = 0;
    qreal minimumSize_ = 0;
    qreal nextColumn_ = 0, columnGap_ = 1.5;
    Band title_, pageHeader_, columnHeader_, summary_, pageFooter_;
    std::deque<Band> details_;
    std::deque<Group> groups_;
};

// A text broken into the lines a stretching element `widthMm` wide shows it in, in `font`
// (sized in points), as the layout measures it: at blanks, inside a word only when the word alone
// is wider. For layouts that place what follows a growing text themselves.
QStringList wrapLines(const QFont& font, const QString& text, qreal widthMm);

} // namespace report
