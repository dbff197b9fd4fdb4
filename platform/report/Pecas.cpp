/*
 * Supplies the pieces a report is put together from, before any layout. A query, a list of rows
 * and a callback are wrapped as sources that answer alike: columns() for the names, then fetch()
 * row by row until it gives false. Band's methods append an element and return it by reference, so
 * the caller goes on setting it in the same expression. Report keeps the bands, derives the usable
 * width from paper and margins, and places table columns side by side with a running x position.
 */
#include "platform/report/Report.h"

#include "platform/db/Query.h"

#include <QPageSize>
#include <stdexcept>

// What a report is built of: its rows and their sources, its bands and their elements, its groups
// and columns. Laying them out on pages is Report.cpp's.
namespace report {

// ---------------------------------------------------------------- rows and sources

QVariant Row::value(const QString& column) const
{
    // A row with no column map reads as null for any name; only a row with one can tell that a
    // name is wrong.
    if (!columns_)
        return {};
    // The asked name is put in upper case, so the map's keys have to be in upper case too.
    int i = columns_->value(column.toUpper(), -1);
    if (i < 0)
        throw std::invalid_argument(("report: no column " + column).toStdString());
    // A row may hold fewer values than there are columns; the ones it lacks read as null.
    return i < values_.size() ? values_[i] : QVariant();
}

namespace {

// Reads from wherever the query stands and moves it forward. It holds only a reference, so the
// query must outlive the source.
class QuerySource : public DataSource
{
public:
    explicit QuerySource(db::Query& q) : q_(q) {}
    QStringList columns() override
    {
        // A query already open is used as it is. fetch() does not open it, so a closed query needs
        // columns() called first.
        if (!q_.isOpen())
            q_.open();
        return q_.columns();
    }
    bool fetch(QVariantList& row) override
    {
        if (q_.eof())
            return false;
        // The row is taken before next(), which moves the query off it.
        row = q_.row();
        q_.next();
        return true;
    }

private:
    db::Query& q_;
};

// Serves rows held in memory, for one pass only.
class RowsSource : public DataSource
{
public:
    RowsSource(QStringList c, std::vector<QVariantList> r) : columns_(std::move(c)), rows_(std::move(r)) {}
    QStringList columns() override { return columns_; }
    bool fetch(QVariantList& row) override
    {
        if (next_ >= rows_.size())
            return false;
        // The values are moved out instead of copied, so a row already fetched cannot be read
        // again from here.
        row = std::move(rows_[next_++]);
        return true;
    }

private:
    QStringList columns_;
    std::vector<QVariantList> rows_;
    size_t next_ = 0;
};

// Hands each fetch to the function, which fills the row and returns false when there are no more.
class CallbackSource : public DataSource
{
public:
    CallbackSource(QStringList c, std::function<bool(QVariantList&)> f) : columns_(std::move(c)), next_(std::move(f)) {}
    QStringList columns() override { return columns_; }
    bool fetch(QVariantList& row) override { return next_(row); }

private:
    QStringList columns_;
    std::function<bool(QVariantList&)> next_;
};

} // namespace

std::unique_ptr<DataSource> fromQuery(db::Query& query) { return std::make_unique<QuerySource>(query); }
std::unique_ptr<DataSource> fromRows(QStringList columns, std::vector<QVariantList> rows)
{
    return std::make_unique<RowsSource>(std::move(columns), std::move(rows));
}
std::unique_ptr<DataSource> fromCallback(QStringList columns, std::function<bool(QVariantList&)> next)
{
    return std::make_unique<CallbackSource>(std::move(columns), std::move(next));
}

// ---------------------------------------------------------------- bands

Element& Band::add(Element e)
{
    elements_.push_back(std::move(e));
    return elements_.back();
}

Element& Band::label(const QRectF& r, const QString& text) { return add(Element(Element::Text, r)).text(text); }
Element& Band::field(const QRectF& r, const QString& column, const QString& mask)
{
    return add(Element(Element::Field, r)).column(column).mask(mask);
}
Element& Band::field(const QRectF& r, Value value, const QString& mask)
{
    return add(Element(Element::Field, r)).value(std::move(value)).mask(mask);
}
Element& Band::sum(const QRectF& r, const QString& column, const QString& mask)
{
    // Sums and counts start right-aligned, as figures; the caller can still change that on the
    // returned element.
    return add(Element(Element::Sum, r)).column(column).mask(mask).right();
}
Element& Band::sum(const QRectF& r, Value value, const QString& mask)
{
    return add(Element(Element::Sum, r)).value(std::move(value)).mask(mask).right();
}
Element& Band::count(const QRectF& r, const QString& mask) { return add(Element(Element::Count, r)).mask(mask).right(); }
Element& Band::pageNumber(const QRectF& r, const QString& format)
{
    return add(Element(Element::PageNumber, r)).text(format);
}
Element& Band::image(const QRectF& r, const QImage& img)
{
    return add(Element(Element::Image, r)).image(img).align(Qt::AlignLeft | Qt::AlignTop);
}
Element& Band::image(const QRectF& r, const QString& column)
{
    return add(Element(Element::Image, r)).column(column).align(Qt::AlignLeft | Qt::AlignTop);
}
Element& Band::line(const QPointF& from, const QPointF& to, qreal widthMm)
{
    // The rectangle's corners carry the two ends: from (10, 5) to (60, 5) is a width of 50 and a
    // height of 0.
    return add(Element(Element::Line, QRectF(from, to))).pen(widthMm);
}
Element& Band::hline(qreal y, qreal widthMm)
{
    // Only y matters here. The width stays 0 and the fullWidth_ mark set below stands for it.
    Element& e = add(Element(Element::Line, QRectF(0, y, 0, 0))).pen(widthMm);
    e.fullWidth_ = true;
    return e;
}
Element& Band::box(const QRectF& r, qreal penMm, const QColor& fill)
{
    Element& e = add(Element(Element::Box, r)).fill(fill);
    e.penWidth_ = penMm;
    return e;
}

Band& Band::alternate(const QColor& first, const QColor& second, bool* toggle)
{
    alternating_ = true;
    first_ = first;
    second_ = second;
    // Only the pointer is kept, so the caller's flag must live as long as the band uses it.
    toggle_ = toggle;
    return *this;
}

// ---------------------------------------------------------------- report

Report::Report()
{
    font_.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    font_.setStyleHint(QFont::SansSerif);
    font_.setPointSizeF(8);
    // There is one detail band from the start; column() puts its fields in this first one and
    // relies on its being there.
    details_.emplace_back();
}

Report::~Report() = default;

void Report::setMargins(qreal left, qreal top, qreal right, qreal bottom)
{
    left_ = left;
    top_ = top;
    right_ = right;
    bottom_ = bottom;
}

QSizeF Report::paperSize() const
{
    // Without a paper size of its own the report is A4: 210 x 297 mm, or 297 x 210 when landscape.
    const QSizeF folha = paper_.isEmpty() ? QPageSize::size(QPageSize::A4, QPageSize::Millimeter) : paper_;
    return landscape_ ? folha.transposed() : folha;
}

// Worked out on each call, so set paper, orientation and margins first: A4 upright with side
// margins of 10 gives 190 mm.
qreal Report::contentWidth() const { return paperSize().width() - left_ - right_; }

Band& Report::addDetail()
{
    details_.emplace_back();
    return details_.back();
}

Group& Report::addGroup(const QString& column)
{
    // The name is captured by value, as the key is read later, row by row. A wrong name therefore
    // throws from Row::value at that time, not here.
    return addGroup([column](const Row& r) { return r.value(column); });
}

Group& Report::addGroup(Value key)
{
    groups_.emplace_back(std::move(key));
    return groups_.back();
}

Report::Column Report::column(const QString& caption, const QString& column, qreal widthMm, const QString& mask)
{
    // The parameter hides the method of the same name, hence this->. The field is made with an
    // empty Value and then given its column name.
    Column c = this->column(caption, Value(), widthMm, mask);
    c.field.column(column);
    return c;
}

Report::Column Report::column(const QString& caption, Value value, qreal widthMm, const QString& mask)
{
    // Caption and field take the same x and width in their two bands, which keeps them lined up.
    Element& cap = columnHeader_.label(QRectF(nextColumn_, 0, widthMm, 0), caption).bold();
    Element& fld = details_.front().field(QRectF(nextColumn_, 0, widthMm, 0), std::move(value), mask);
    // A "0" or "#" in the mask marks a column of figures, set to the right with its caption;
    // "dd/mm/yyyy" or no mask leaves both as they were.
    if (mask.contains(u'0') || mask.contains(u'#')) {
        cap.right();
        fld.right();
    }
    // After a 30 mm column at x, the next one starts at x + 30 + columnGap_.
    nextColumn_ += widthMm + columnGap_;
    return {cap, fld};
}

std::vector<Band*> Report::bands()
{
    // This is the order item() searches in, not the order of printing.
    std::vector<Band*> bands{&title_, &pageHeader_, &columnHeader_, &summary_, &pageFooter_};
    for (Band& b : details_)
        bands.push_back(&b);
    for (Group& g : groups_) {
        bands.push_back(&g.header_);
        bands.push_back(&g.footer_);
    }
    return bands;
}

Element& Report::item(const QString& name)
{
    auto find = [&](Band& b) -> Element* {
        for (Element& e : b.elements())
            if (e.name() == name)
                return &e;
        return nullptr;
    };
    // When two elements share a name, the first in the order of bands() is returned.
    for (Band* b : bands())
        if (Element* e = find(*b))
            return *e;
    throw std::invalid_argument(("report: no element " + name).toStdString());
}

} // namespace report
