#include "platform/report/Printout.h"

#include "platform/report/Report.h"

#include <QFontMetricsF>

#include <algorithm>

namespace report {

namespace {

constexpr qreal lineMm = 4.2;   // one line of 8 pt text
constexpr qreal headerMm = 4.4; // one header line (9 pt)

// Width in mm of a text in the family at that size.
qreal widthMm(const QString& family, qreal points, bool bold, const QString& text)
{
    QFont f(family);
    f.setBold(bold);
    f.setPixelSize(1000);
    return QFontMetricsF(f).horizontalAdvance(text) / 1000 * points * 25.4 / 72;
}

// Column x positions and widths across `width`; zero widths share what is left.
std::vector<std::pair<qreal, qreal>> columnsAcross(const std::vector<qreal>& widths, qreal width, qreal gap = 1.5)
{
    qreal fixed = 0;
    int open = 0;
    for (qreal w : widths) {
        if (w > 0)
            fixed += w;
        else
            ++open;
    }
    const qreal rest = std::max<qreal>(0, width - fixed - gap * qreal(widths.size() > 0 ? widths.size() - 1 : 0));
    std::vector<std::pair<qreal, qreal>> out;
    qreal x = 0;
    for (qreal w : widths) {
        const qreal ww = w > 0 ? w : (open > 0 ? rest / open : 0);
        out.emplace_back(x, ww);
        x += ww + gap;
    }
    return out;
}

qreal labelMm(const QString& family, const QString& label)
{
    return widthMm(family, 8, true, label) + 1.2;
}

// The room a value needs to show whole; a little over what it measures, as the page's printer
// measures a hair differently.
qreal valueMm(const QString& family, const QString& text, qreal points = 8, bool bold = false)
{
    return widthMm(family, points, bold, text) * 1.02 + 0.5;
}

// A row's fields across `width`, as columnsAcross shares it. When a wrapping field's text does
// not fit its share, the open fields that fit take what they need and those that do not share
// the rest, each given no more than it needs.
std::vector<std::pair<qreal, qreal>> fieldsAcross(const QString& family, const Printout::FieldRow& row, qreal width)
{
    constexpr qreal gap = 2;
    std::vector<qreal> widths;
    for (const auto& f : row) {
        qreal w = f.widthMm;
        if (w > 0 && f.wraps) {
            // a fixed field keeps its longest word (a code, a number) on one line
            qreal word = 0;
            for (const QString& p : f.value.split(u' ', Qt::SkipEmptyParts))
                word = std::max(word, valueMm(family, p));
            w = std::max(w, (f.label.isEmpty() ? 0 : labelMm(family, f.label)) + word + 0.5);
        }
        widths.push_back(w);
    }
    auto cols = columnsAcross(widths, width, gap);
    std::vector<qreal> need(row.size());
    bool overflows = false;
    for (size_t i = 0; i < row.size(); ++i) {
        need[i] = (row[i].label.isEmpty() ? 0 : labelMm(family, row[i].label)) + valueMm(family, row[i].value) + 0.5;
        overflows = overflows || (row[i].wraps && row[i].widthMm <= 0 && need[i] > cols[i].second);
    }
    if (!overflows)
        return cols;
    // fill the open fields from the least needy up, each to its need or an equal share of the rest
    std::vector<size_t> open;
    qreal rest = width - gap * qreal(row.size() - 1);
    for (size_t i = 0; i < row.size(); ++i) {
        if (row[i].widthMm > 0)
            rest -= widths[i];
        else
            open.push_back(i);
    }
    std::sort(open.begin(), open.end(), [&](size_t a, size_t b) { return need[a] < need[b]; });
    for (size_t k = 0; k < open.size(); ++k) {
        const qreal share = std::max<qreal>(0, rest) / qreal(open.size() - k);
        widths[open[k]] = std::min(need[open[k]], share);
        rest -= widths[open[k]];
    }
    // what the needs leave goes to the last open field, the widest
    if (!open.empty() && rest > 0)
        widths[open.back()] += rest;
    qreal x = 0;
    for (size_t i = 0; i < row.size(); ++i) {
        cols[i] = {x, widths[i]};
        x += widths[i] + gap;
    }
    return cols;
}

// A text broken into lines of at most `width`, at blanks, and inside a word only when the word
// alone is wider.
QStringList wrapped(const QString& family, const QString& text, qreal width, qreal points = 8, bool bold = false)
{
    QStringList lines;
    QString line;
    const auto fits = [&](const QString& t) { return valueMm(family, t, points, bold) <= width + 0.01; };
    for (const QString& word : text.simplified().split(u' ', Qt::SkipEmptyParts)) {
        const QString withWord = line.isEmpty() ? word : line + u' ' + word;
        if (fits(withWord)) {
            line = withWord;
            continue;
        }
        if (!line.isEmpty())
            lines << line;
        line = word;
        while (line.size() > 1 && !fits(line)) {
            qsizetype n = line.size() - 1;
            while (n > 1 && !fits(line.left(n)))
                --n;
            lines << line.left(n);
            line = line.mid(n);
        }
    }
    if (!line.isEmpty() || lines.isEmpty())
        lines << line;
    return lines;
}

// A signature at (x, y), `width` wide: the name above the rule, over more lines when it is
// longer, the caption below. Gives the bottom of the caption.
qreal signature(Band& b, const QString& family, const Printout::Signature& sig, qreal x, qreal y, qreal width)
{
    const QStringList names = wrapped(family, sig.name, width);
    for (qsizetype l = 0; l < names.size(); ++l)
        b.label({x, y + l * lineMm, width, lineMm}, names[l]).center();
    const qreal rule = y + qreal(names.size()) * lineMm + 0.5;
    b.line({x, rule}, {x + width, rule}, 0.2);
    b.label({x, rule + 0.5, width, 0}, sig.caption).center().stretch();
    return rule + 0.5 + lineMm;
}

// What the widened columns of a table give back, `missing` mm at most, so that its open columns
// keep their room; gives what is still missing. The codes and other left-aligned texts give down
// to 15 mm (or their set width when less) and their caption's width, as a code goes on over more
// lines of its row and stays whole; the `figures` down to their set width.
qreal giveBack(const QString& family, std::vector<qreal>& widths, const std::vector<Printout::Column>& columns, qreal missing,
               bool figures)
{
    std::vector<qreal> can(widths.size(), 0);
    qreal total = 0;
    for (size_t i = 0; i < widths.size(); ++i) {
        const auto& c = columns[i];
        if (widths[i] <= 0 || c.wraps || ((c.align & Qt::AlignLeft) != 0) == figures)
            continue;
        const qreal floor = figures ? c.widthMm : std::max(std::min<qreal>(c.widthMm, 15), valueMm(family, c.caption, 8, true));
        can[i] = std::max<qreal>(0, widths[i] - floor);
        total += can[i];
    }
    const qreal back = std::clamp<qreal>(missing, 0, total);
    for (size_t i = 0; i < widths.size() && total > 0; ++i)
        widths[i] -= can[i] * back / total;
    return missing - back;
}

// A row whose cells go on over more lines than kPartes split into rows of kPartes lines each, the
// cells' lines in order: a page break can fall between them, as a row is never split. The cells
// after the columns (a second row's) go with the last part.
constexpr int kPartes = 12;
std::vector<QStringList> emPartes(const QStringList& r, const std::vector<std::pair<qreal, qreal>>& cols, const QFont& font)
{
    std::vector<QStringList> linhas;
    qsizetype mais = 1;
    for (size_t i = 0; i < cols.size() && qsizetype(i) < r.size(); ++i) {
        linhas.push_back(wrapLines(font, r[qsizetype(i)], cols[i].second));
        mais = std::max(mais, linhas.back().size());
    }
    if (mais <= kPartes)
        return {r};
    std::vector<QStringList> partes;
    for (qsizetype de = 0; de < mais; de += kPartes) {
        QStringList parte;
        for (const QStringList& l : linhas)
            parte << l.mid(de, kPartes).join(u'\n');
        if (de + kPartes >= mais)
            parte += r.mid(qsizetype(linhas.size()));
        partes.push_back(parte);
    }
    return partes;
}

Value cell(int i)
{
    return [i](const Row& r) { return r.values().value(i + 1); };
}

std::function<bool(const Row&)> kind(const char* k)
{
    const QString kk = QString::fromLatin1(k);
    return [kk](const Row& r) { return r.values().value(0).toString() == kk; };
}

// One copy: `mark` "1ª via" / "2ª via" or empty; `compact` the half-sheet arrangement.
Document copy(const Printout& p, const QString& mark, bool compact)
{
    Report rep;
    rep.setName(p.name);
    QFont font(p.family);
    font.setPointSizeF(8);
    rep.setFont(font);
    // no value smaller than the captions
    rep.setMinimumSize(8);
    if (compact) {
        rep.setMargins(10, 6, 10, 6);
        rep.setPageHeight(297.0 / 2);
    } else {
        rep.setMargins(10, 8, 10, 10);
    }
    const qreal w = rep.contentWidth();

    // the top: letterhead or header lines and logo, title, fields
    Band& t = rep.title();
    qreal y = 0;
    if (p.letterhead) {
        if (!p.letterheadImage.isNull()) {
            const qreal h = std::min<qreal>(45, w * p.letterheadImage.height() / std::max(1, p.letterheadImage.width()));
            t.image({0, 0, w, h}, p.letterheadImage);
            y = h + 1;
        }
    } else {
        qreal hy = 0;
        // a header line longer than its room goes on over another line beside the logo
        for (int i = 0; i < p.header.size(); ++i) {
            const QStringList parts = wrapped(p.family, p.header[i], w - 50, 9, i == 0);
            for (qsizetype l = 0; l < parts.size(); ++l) {
                auto& e = t.label({0, hy, w - 50, headerMm}, parts[l]).size(9);
                if (l == 0)
                    e.name(QStringLiteral("CAB%1").arg(i + 1));
                if (i == 0)
                    e.bold();
                hy += headerMm;
            }
        }
        qreal logo = 0;
        if (!p.logo.isNull()) {
            logo = 22;
            t.image({w - 48, 0, 48, logo}, p.logo).name(QStringLiteral("logo")).align(Qt::AlignRight | Qt::AlignTop);
        }
        y = std::max(hy, logo) + 1;
    }
    if (!mark.isEmpty())
        t.label({0, y, 30, 6}, mark).bold().name(QStringLiteral("via"));
    // a long title (one the user typed) goes on over more lines, clear of the copy's mark
    const qreal markMm = mark.isEmpty() ? 0 : 32;
    const QStringList titleLines = wrapped(p.family, p.title, w - 2 * markMm, 11, true);
    for (qsizetype l = 0; l < titleLines.size(); ++l) {
        auto& e = t.label({markMm, y + l * 5, w - 2 * markMm, 6}, titleLines[l]).bold().size(11).center();
        if (l == 0)
            e.name(QStringLiteral("titulo"));
    }
    y += 7 + 5 * qreal(titleLines.size() - 1);
    t.hline(y, 0.3);
    y += 1;
    for (const Printout::FieldRow& row : p.fields) {
        const auto cols = fieldsAcross(p.family, row, w);
        int lines = 1;
        for (size_t i = 0; i < row.size(); ++i) {
            const auto& f = row[i];
            qreal x = cols[i].first;
            qreal lw = 0;
            if (!f.label.isEmpty()) {
                lw = labelMm(p.family, f.label);
                t.label({x, y, lw, lineMm}, f.label).bold();
            }
            const qreal vw = std::max<qreal>(1, cols[i].second - lw);
            const QStringList parts = f.wraps ? wrapped(p.family, f.value, vw) : QStringList{f.value};
            for (qsizetype l = 0; l < parts.size(); ++l)
                t.label({x + lw, y + l * lineMm, vw, lineMm}, parts[l]);
            lines = std::max(lines, int(parts.size()));
        }
        y += lines * lineMm;
    }
    if (!p.fields.empty()) {
        y += 1;
        t.hline(y, 0.3);
        y += 1.5;
    }
    t.height(y);

    // every row of the flow: kind, then the cells
    std::vector<QVariantList> rows;
    auto add = [&rows](const char* k, const QStringList& cells = {}) {
        QVariantList r{QString::fromLatin1(k)};
        for (const QString& c : cells)
            r << c;
        rows.push_back(std::move(r));
    };

    qreal pageCaptionsMm = lineMm + 1.5; // the captions repeated on a table's next page
    auto table = [&](const Printout::Table& tb, const char* k) {
        if (tb.columns.empty())
            return;
        // the parts of a tall row stay in their table's group
        Group& g = rep.addGroup([](const Row& r) {
            QString t = r.values().value(0).toString();
            if (t.endsWith(u'C'))
                t.chop(1);
            return QVariant(t);
        });
        const QByteArray kc = QByteArray(k) + 'C';
        Band& h = g.header();
        h.printIf([e = kind(k), c = kind(kc.constData())](const Row& r) { return e(r) || c(r); });
        h.label({0, 0.5, w, 5}, tb.title).bold().size(9);
        // a column of a fixed width is as wide as its widest cell (a figure near the limit), as
        // far as the open columns keep a usable width; a text still wider goes on over more lines
        std::vector<qreal> widths;
        qreal fixed = 0;
        int open = 0;
        for (size_t i = 0; i < tb.columns.size(); ++i) {
            qreal need = tb.columns[i].widthMm;
            if (need > 0 && !tb.columns[i].wraps) {
                for (const QStringList& r : tb.rows)
                    need = std::max(need, valueMm(p.family, r.value(qsizetype(i))));
                need = std::max(need, valueMm(p.family, tb.footer.value(qsizetype(i)), 8, true));
            }
            widths.push_back(need);
            fixed += need;
            open += need > 0 ? 0 : 1;
        }
        const qreal leftOpen = w - fixed - 1.5 * qreal(widths.size() - 1);
        // an open column keeps a usable width, and its caption's on one line
        qreal minOpen = 0;
        for (size_t i = 0; i < tb.columns.size(); ++i)
            if (widths[i] <= 0)
                minOpen += std::max<qreal>(30, valueMm(p.family, tb.columns[i].caption, 8, true));
        if (open > 0 && leftOpen < minOpen) {
            // give back what the open columns need: first from the fixed columns whose texts go on
            // over more lines anyway (down to 20 mm), then from the widened columns
            qreal missing = minOpen - leftOpen;
            for (size_t i = 0; i < widths.size() && missing > 0; ++i)
                if (widths[i] > 20 && tb.columns[i].wraps) {
                    const qreal give = std::min(missing, widths[i] - 20);
                    widths[i] -= give;
                    missing -= give;
                }
            // then the open columns, down to 20 mm and their captions' widest word (a caption then
            // goes on over more lines), when that keeps the codes whole; else the codes first, as
            // they break anyway; the figures only where no room is left, as a figure broken over
            // two lines reads as another
            qreal openFloor = 0;
            for (size_t i = 0; i < tb.columns.size(); ++i)
                if (widths[i] <= 0) {
                    qreal word = 20;
                    for (const QString& c : tb.columns[i].caption.split(u' ', Qt::SkipEmptyParts))
                        word = std::max(word, valueMm(p.family, c, 8, true));
                    openFloor += word;
                }
            const qreal relax = std::max<qreal>(0, minOpen - openFloor);
            if (missing > relax)
                missing = giveBack(p.family, widths, tb.columns, missing, false);
            missing -= std::clamp<qreal>(missing, 0, relax);
            missing = giveBack(p.family, widths, tb.columns, missing, false);
            giveBack(p.family, widths, tb.columns, missing, true);
        }
        const auto cols = columnsAcross(widths, w);
        // a caption wider than its column goes on over more lines
        std::vector<QStringList> captionLines;
        qsizetype firstCaptions = 1;
        for (size_t i = 0; i < tb.columns.size(); ++i) {
            captionLines.push_back(wrapped(p.family, tb.columns[i].caption, cols[i].second, 8, true));
            firstCaptions = std::max(firstCaptions, captionLines.back().size());
        }
        const qreal firstMm = qreal(firstCaptions) * lineMm;
        for (size_t i = 0; i < tb.columns.size(); ++i)
            for (qsizetype l = 0; l < captionLines[i].size(); ++l)
                h.label({cols[i].first, 6 + qreal(l) * lineMm, cols[i].second, lineMm}, captionLines[i][l])
                    .bold()
                    .align(tb.columns[i].align | Qt::AlignVCenter);
        std::vector<qreal> widths2;
        for (const auto& c : tb.second)
            widths2.push_back(c.widthMm);
        const auto cols2 = columnsAcross(widths2, w);
        const qreal captions = firstMm + (tb.second.empty() ? 0 : lineMm);
        for (size_t i = 0; i < tb.second.size(); ++i)
            h.label({cols2[i].first, 6 + firstMm, cols2[i].second, lineMm}, tb.second[i].caption).bold().align(tb.second[i].align | Qt::AlignVCenter);
        h.hline(6 + captions + 0.3, 0.2);
        h.height(6 + captions + 1);
        // a table that goes on over another page shows its captions again at the top
        Band& ph = rep.pageHeader();
        ph.fromSecondPage();
        const QString kk = QString::fromLatin1(k);
        for (size_t i = 0; i < tb.columns.size(); ++i)
            for (qsizetype l = 0; l < captionLines[i].size(); ++l) {
                const QString caption = captionLines[i][l];
                ph.field({cols[i].first, qreal(l) * lineMm, cols[i].second, lineMm},
                         [kk, caption](const Row& r) {
                             const QString t = r.values().value(0).toString();
                             return t == kk || t == kk + u'C' ? caption : QString();
                         })
                    .bold()
                    .align(tb.columns[i].align | Qt::AlignVCenter);
            }
        for (size_t i = 0; i < tb.second.size(); ++i) {
            const QString caption = tb.second[i].caption;
            ph.field({cols2[i].first, firstMm, cols2[i].second, lineMm},
                     [kk, caption](const Row& r) {
                         const QString t = r.values().value(0).toString();
                         return t == kk || t == kk + u'C' ? caption : QString();
                     })
                .bold()
                .align(tb.second[i].align | Qt::AlignVCenter);
        }
        pageCaptionsMm = std::max(pageCaptionsMm, captions + 1.5);
        ph.height(pageCaptionsMm);
        // a row taller than a page holds goes on in rows of its own, each of kind k + "C", the
        // second row's band under the last of them
        Band& d = rep.addDetail();
        d.printIf([e = kind(k), c = kind(kc.constData())](const Row& r) { return e(r) || c(r); });
        d.height(lineMm);
        for (size_t i = 0; i < tb.columns.size(); ++i) {
            // the font's own line height, as a wrapping text's lines take
            auto& e = d.field({cols[i].first, 0, cols[i].second, 0}, cell(int(i)));
            e.align(tb.columns[i].align | Qt::AlignVCenter);
            e.stretch();
        }
        if (!tb.second.empty()) {
            // a band of its own, so that it goes under however many lines the first row took
            Band& d2 = rep.addDetail();
            d2.printIf(kind(k));
            d2.height(lineMm);
            const int antes = int(tb.columns.size());
            for (size_t i = 0; i < tb.second.size(); ++i) {
                auto& e = d2.field({cols2[i].first, 0, cols2[i].second, 0}, cell(antes + int(i)));
                e.align(tb.second[i].align | Qt::AlignVCenter);
                e.stretch();
            }
        }
        QFont fonte(p.family);
        fonte.setPointSizeF(8);
        for (const QStringList& r : tb.rows) {
            const std::vector<QStringList> partes = emPartes(r, cols, fonte);
            for (size_t i = 0; i < partes.size(); ++i)
                add(i + 1 < partes.size() ? kc.constData() : k, partes[i]);
        }
        if (!tb.footer.isEmpty()) {
            const QByteArray kf = QByteArray(k) + 'F';
            Band& f = rep.addDetail();
            f.printIf(kind(kf.constData()));
            f.height(lineMm + 1);
            f.hline(0.3, 0.2);
            for (size_t i = 0; i < tb.columns.size(); ++i)
                f.field({cols[i].first, 0.5, cols[i].second, 0}, cell(int(i))).bold().stretch().align(tb.columns[i].align | Qt::AlignVCenter);
            add(kf.constData(), tb.footer);
        }
    };
    // the first detail band of the report stays unused: every band prints by its kind
    rep.detail().printIf([](const Row&) { return false; });
    // a text that may run longer than a page: its first lines in the band `b` of kind `k`, the
    // rest in rows of their own (kind k + "C"), as a band never goes over two pages
    auto longText = [&](Band& b, const char* k, qreal x, const QString& text, bool centred, const QString& name, qreal top = 2) {
        QFont f(p.family);
        f.setPointSizeF(8);
        const QStringList lines = wrapLines(f, text, w - x);
        constexpr qsizetype first = 40, part = 12;
        auto& e = b.label({x, top, w - x, lineMm}, lines.mid(0, first).join(u'\n')).stretch().name(name);
        if (centred)
            e.center();
        b.height(top + 1 + lineMm);
        add(k);
        if (lines.size() <= first)
            return;
        const QByteArray kc = QByteArray(k) + 'C';
        Band& c = rep.addDetail();
        c.printIf(kind(kc.constData()));
        c.height(lineMm);
        auto& ce = c.field({x, 0, w - x, 0}, cell(0)).stretch();
        if (centred)
            ce.center();
        for (qsizetype de = first; de < lines.size(); de += part)
            add(kc.constData(), {lines.mid(de, part).join(u'\n')});
    };
    // the introduction under the fields, before the lines
    if (!p.intro.trimmed().isEmpty()) {
        Band& b = rep.addDetail();
        b.printIf(kind("I"));
        longText(b, "I", 0, p.intro, p.introCentred, QStringLiteral("introducao"), 0);
    }
    table(p.lines, "L");
    static const char* const mais[] = {"L1", "L2", "L3", "L4"};
    for (size_t i = 0; i < p.moreLines.size() && i < std::size(mais); ++i)
        table(p.moreLines[i], mais[i]);

    // totals: label and value at the right; compact: the signatures beside them at the left
    const bool signaturesBeside = compact && !p.signatures.empty();
    if (!p.totals.empty() || signaturesBeside) {
        Band& b = rep.addDetail();
        b.printIf(kind("T"));
        // as wide as the widest figure and label
        qreal valueW = 32, labelW = 40;
        for (const auto& tot : p.totals) {
            valueW = std::max(valueW, valueMm(p.family, tot.value, 8, tot.bold));
            labelW = std::max(labelW, valueMm(p.family, tot.label, 8, tot.bold));
        }
        labelW = std::min(labelW, w - valueW - 1);
        qreal ty = 1.5;
        b.hline(0.5, 0.2);
        for (const auto& tot : p.totals) {
            auto& l = b.label({w - valueW - labelW - 1, ty, labelW, 0}, tot.label).right().stretch();
            auto& v = b.label({w - valueW, ty, valueW, lineMm}, tot.value).right();
            if (tot.bold) {
                l.bold();
                v.bold();
            }
            ty += lineMm;
        }
        if (signaturesBeside) {
            const qreal n = qreal(p.signatures.size());
            const qreal sw = std::min<qreal>(52, (w - valueW - labelW - 4 * n) / n);
            const qreal sy = 1.5 + lineMm;
            qreal bottom = 0;
            for (size_t i = 0; i < p.signatures.size(); ++i)
                bottom = std::max(bottom, signature(b, p.family, p.signatures[i], qreal(i) * (sw + 4), sy, sw));
            ty = std::max(ty, bottom);
        }
        b.height(ty + 1.5);
        add("T");
    }

    table(p.plan, "P");

    if (!p.notes.trimmed().isEmpty()) {
        Band& b = rep.addDetail();
        b.printIf(kind("N"));
        qreal lw = 0;
        if (!p.notesLabel.isEmpty()) {
            lw = widthMm(p.family, 8, true, p.notesLabel) + 1.5;
            b.label({0, 2, lw, 0}, p.notesLabel).bold();
        }
        longText(b, "N", lw, p.notes, p.notesCentred, QStringLiteral("observacoes"));
    }
    if (!p.terms.trimmed().isEmpty()) {
        Band& b = rep.addDetail();
        b.printIf(kind("R"));
        longText(b, "R", 0, p.terms, true, QStringLiteral("termos"));
    }

    if (!p.signatures.empty() && !signaturesBeside) {
        Band& s = rep.summary();
        // spread from the left margin to the right one: two stand at the edges, a third between
        const size_t n = p.signatures.size();
        const qreal sw = std::min<qreal>(75, (w - 6 * qreal(n - 1)) / qreal(n));
        const qreal top = 14;
        qreal bottom = 0;
        for (size_t i = 0; i < n; ++i) {
            const qreal x = n == 1 ? 0 : qreal(i) * (w - sw) / qreal(n - 1);
            bottom = std::max(bottom, signature(s, p.family, p.signatures[i], x, top, sw));
        }
        s.height(bottom + 1);
    }

    QStringList columns{QStringLiteral("KIND")};
    qsizetype most = 0;
    for (const auto& r : rows)
        most = std::max(most, r.size() - 1);
    for (qsizetype i = 0; i < most; ++i)
        columns << QStringLiteral("C%1").arg(i);
    for (auto& r : rows)
        while (r.size() < columns.size())
            r << QString();
    return rep.run(columns, std::move(rows));
}

} // namespace

Document layout(const Printout& p, Copies copies)
{
    if (copies == Copies::One)
        return copy(p, {}, false);
    Printout half = p;
    half.letterhead = false;
    const Document first = copy(half, QStringLiteral("1ª via"), true);
    const Document second = copy(half, QStringLiteral("2ª via"), true);
    return Document::stack({first, second}, {0, 297.0 / 2});
}

} // namespace report
