#include "platform/textprint/TextJob.h"

#include <QRegularExpression>
#include <QStringEncoder>

#include <algorithm>

namespace textprint {

QString fitLeft(const QString& s, int n, QChar c)
{
    if (s.size() >= n)
        return s;
    return s + QString(n - s.size(), c);
}

QString fitRight(const QString& s, int n, QChar c)
{
    if (s.size() >= n)
        return s;
    return QString(n - s.size(), c) + s;
}

QString fitCentre(const QString& s, int n, QChar c)
{
    if (s.size() >= n)
        return s;
    return fitLeft(QString((n - s.size()) / 2, c) + s, n, c);
}

namespace {

// Where the words of a line begin and end; "R$" keeps the figure after it, an area code "(19)"
// its number.
std::vector<std::pair<qsizetype, qsizetype>> words(const QString& p)
{
    std::vector<std::pair<qsizetype, qsizetype>> r;
    qsizetype i = 0;
    while (i < p.size()) {
        while (i < p.size() && p.at(i) == u' ')
            ++i;
        if (i >= p.size())
            break;
        qsizetype e = i;
        while (e < p.size() && p.at(e) != u' ')
            ++e;
        static const QRegularExpression junto(QStringLiteral("^(R\\$|\\(\\d+\\))$"));
        if (!r.empty() && junto.match(p.mid(r.back().first, r.back().second - r.back().first)).hasMatch())
            r.back().second = e;
        else
            r.emplace_back(i, e);
        i = e;
    }
    return r;
}

} // namespace

QStringList wrapWords(const QString& s, int width)
{
    QString t = s;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QStringList paragraphs = t.split(u'\n');
    if (width <= 0)
        return paragraphs;
    QStringList out;
    for (const QString& p : paragraphs) {
        if (p.size() <= width) {
            out << p;
            continue;
        }
        qsizetype start = -1, end = -1;
        const qsizetype before = out.size();
        for (auto [ws, we] : words(p)) {
            if (start >= 0 && we - start <= width) {
                end = we;
                continue;
            }
            if (start >= 0)
                out << p.mid(start, end - start);
            // a word wider than a whole line: nothing else to do but break it
            while (we - ws > width) {
                out << p.mid(ws, width);
                ws += width;
            }
            start = ws;
            end = we;
        }
        if (start >= 0)
            out << p.mid(start, end - start);
        if (out.size() == before)
            out << QString();
    }
    return out;
}

QString plain(const QString& s)
{
    QString r;
    r.reserve(s.size());
    for (QChar ch : s) {
        const ushort u = ch.unicode();
        if (u == 8 || u == 10 || u == 13 || (u >= 32 && u <= 126)) {
            r += ch;
            continue;
        }
        // the base letter of an accented one (NFD puts it first)
        const QString d = QString(ch).normalized(QString::NormalizationForm_D);
        const QChar base = d.isEmpty() ? QChar() : d.at(0);
        if (d.size() > 1 && base.unicode() >= 32 && base.unicode() <= 126 && base.isLetter())
            r += base;
        else
            r += u' ';
    }
    return r;
}

QByteArray ansi(const QString& s)
{
    QStringEncoder enc("windows-1252");
    QByteArray out;
    out.reserve(s.size());
    for (QChar ch : s) {
        const QByteArray b = enc.encode(QStringView(&ch, 1));
        // a character the code page lacks would come out as nothing or as a replacement
        if (b.size() != 1 || enc.hasError() || (b == "?" && ch != u'?')) {
            enc.resetState();
            out += '?';
        } else {
            out += b;
        }
    }
    return out;
}

QStringList fitCentreLines(const QString& s, int n, QChar c)
{
    QStringList r;
    for (const QString& l : wrapWords(s, n))
        r << fitCentre(l, n, c);
    return r;
}

void printInShares(Job& j, const std::vector<std::pair<QString, int>>& texts)
{
    int column = 0;
    for (const auto& [t, share] : texts) {
        j.print(column, t);
        column += share > 0 ? share : int(t.size());
    }
}

Job::Job(int columns, int pageLength) : columns_(columns), pageLength_(pageLength) {}

void Job::print(int column, const QString& text, int width)
{
    if (!text.isEmpty())
        line_.push_back({std::max(0, column), text, width});
}

namespace {

qsizetype endOf(const QString& t)
{
    qsizetype n = t.size();
    while (n > 0 && t.at(n - 1) == u' ')
        --n;
    return n;
}

qsizetype leadOf(const QString& t)
{
    qsizetype n = 0;
    while (n < t.size() && t.at(n) == u' ')
        ++n;
    return n;
}

} // namespace

QStringList Job::laidOut() const
{
    const int w = columns_;
    QStringList rows{QString()};
    qsizetype cur = 0;
    // where a text may start on a row: its column, or one blank after what the row holds
    const auto startOn = [](const QString& row, int column, const QString& t) {
        qsizetype at = column;
        const qsizetype end = endOf(row), lead = leadOf(t);
        if (end > 0 && lead < t.size() && at + lead < end + 1)
            at = end + 1 - lead;
        return at;
    };
    // writes a text's characters over the row's blanks
    const auto put = [&rows](qsizetype r, qsizetype at, const QString& t) {
        while (rows.size() <= r)
            rows << QString();
        QString& row = rows[r];
        if (row.size() < at + t.size())
            row += QString(at + t.size() - row.size(), u' ');
        for (qsizetype i = 0; i < t.size(); ++i)
            if (t.at(i) != u' ')
                row[at + i] = t.at(i);
    };
    // a text that does not fit where it was placed: a line of its own below everything so far
    const auto below = [&](const Piece& p) {
        const QString vis = p.text.trimmed();
        if (vis.isEmpty())
            return;
        const qsizetype target = endOf(rows[cur]) == 0 ? cur : rows.size();
        if (vis.size() <= w) {
            const qsizetype want = p.column + leadOf(p.text);
            put(target, std::clamp<qsizetype>(want, 0, w - vis.size()), vis);
            cur = target;
            return;
        }
        const QStringList parts = wrapWords(vis, w);
        for (qsizetype k = 0; k < parts.size(); ++k)
            put(target + k, 0, parts[k]);
        cur = target + parts.size() - 1;
    };
    for (const Piece& p : line_) {
        if (p.width > 0) {
            const QStringList parts = wrapWords(p.text, p.width);
            qsizetype widest = 0;
            for (const QString& l : parts)
                widest = std::max(widest, endOf(l));
            const qsizetype at = startOn(rows[cur], p.column, parts.value(0));
            if (w > 0 && at + widest > w) {
                below(p);
                continue;
            }
            for (qsizetype k = 0; k < parts.size(); ++k)
                put(cur + k, at, parts[k]);
            continue;
        }
        const qsizetype at = startOn(rows[cur], p.column, p.text);
        if (w > 0 && at + endOf(p.text) > w) {
            // further left on the same line, ending at the edge, when the line has room there
            const QString vis = p.text.trimmed();
            const qsizetype end = endOf(rows[cur]);
            if (vis.size() <= w && w - vis.size() >= (end > 0 ? end + 1 : 0))
                put(cur, w - vis.size(), vis);
            else
                below(p);
            continue;
        }
        put(cur, at, p.text);
    }
    // blanks past the edge would make the printer feed an empty line
    if (w > 0)
        for (QString& r : rows)
            if (r.size() > w)
                r.truncate(std::max<qsizetype>(w, endOf(r)));
    return rows;
}

void Job::endLine(int count)
{
    if (count <= 0)
        return;
    pages_.back() += laidOut();
    line_.clear();
    for (int i = 1; i < count; ++i)
        pages_.back().append(QString());
}

void Job::eject()
{
    if (!line_.empty())
        endLine();
    pages_.emplace_back();
}

QStringList Job::lines() const
{
    QStringList r;
    for (const QStringList& p : pages_)
        r += p;
    if (!line_.empty())
        r += laidOut();
    return r;
}

std::vector<QStringList> Job::printedPages() const
{
    std::vector<QStringList> r = pages_;
    if (!line_.empty())
        r.back() += laidOut();
    if (r.size() > 1 && r.back().isEmpty())
        r.pop_back();
    return r;
}

QByteArray Job::bytes() const
{
    QByteArray out;
    for (size_t i = 0; i < pages_.size(); ++i) {
        const QStringList& page = pages_[i];
        for (const QString& l : page)
            out += ansi(l) + "\r\n";
        const bool ejected = i + 1 < pages_.size();
        if (i + 1 == pages_.size() && !line_.empty())
            for (const QString& l : laidOut())
                out += ansi(l) + "\r\n";
        if (!ejected)
            continue;
        if (pageLength_ <= 0) {
            out += '\f';
            continue;
        }
        const qsizetype rest = page.size() % pageLength_;
        if (rest != 0 || page.isEmpty())
            for (qsizetype k = page.isEmpty() ? 0 : rest; k < pageLength_; ++k)
                out += "\r\n";
    }
    return out;
}

} // namespace textprint
