#include "platform/textprint/TextJob.h"

#include <QStringEncoder>

namespace textprint {

QString fitLeft(const QString& s, int n, QChar c)
{
    if (n <= 0)
        return {};
    if (s.size() >= n)
        return s.left(n);
    return s + QString(n - s.size(), c);
}

QString fitRight(const QString& s, int n, QChar c)
{
    if (n <= 0)
        return {};
    if (s.size() >= n)
        return s.left(n);
    return QString(n - s.size(), c) + s;
}

QString fitCentre(const QString& s, int n, QChar c)
{
    if (n <= 0)
        return {};
    if (s.size() >= n)
        return s.left(n);
    return fitLeft(QString((n - s.size()) / 2, c) + s, n, c);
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

Job::Job(int columns, int pageLength) : columns_(columns), pageLength_(pageLength) {}

void Job::print(int column, const QString& text)
{
    if (text.isEmpty())
        return;
    int at = std::max(0, column);
    const int used = int(line_.size());
    if (at < used && !line_.trimmed().isEmpty())
        at = used + 1;
    if (at >= columns_)
        return;
    if (line_.size() < at)
        line_ += QString(at - line_.size(), u' ');
    line_ = line_.left(at) + text;
    line_.truncate(columns_);
}

void Job::endLine(int count)
{
    if (count <= 0)
        return;
    pages_.back().append(line_);
    line_.clear();
    for (int i = 1; i < count; ++i)
        pages_.back().append(QString());
}

void Job::eject()
{
    if (!line_.isEmpty())
        endLine();
    pages_.emplace_back();
}

QStringList Job::lines() const
{
    QStringList r;
    for (const QStringList& p : pages_)
        r += p;
    if (!line_.isEmpty())
        r.append(line_);
    return r;
}

std::vector<QStringList> Job::printedPages() const
{
    std::vector<QStringList> r = pages_;
    if (!line_.isEmpty())
        r.back().append(line_);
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
        if (i + 1 == pages_.size() && !line_.isEmpty())
            out += ansi(line_) + "\r\n";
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
