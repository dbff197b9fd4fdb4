#pragma once

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include "tests/support/Processo.h"

// The text of a PDF as pdftotext -layout reads it: all pages, or page `page` (1-based).
inline QString pdfText(const QString& path, int page = 0)
{
    QStringList args{QStringLiteral("-layout")};
    if (page > 0)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    args << path << QStringLiteral("-");
    QProcess p;
    p.start(QStringLiteral("pdftotext"), args);
    EXPECT_TRUE(terminou(p));
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Number of pages pdftotext sees (form feeds between pages).
inline int pdfPages(const QString& path)
{
    QString t = pdfText(path);
    return int(t.count(QChar(u'\f')));
}

// The layout's runs of blanks collapsed, so a test can look for "label value" pairs.
inline QString simples(QString t)
{
    return t.replace(QRegularExpression(QStringLiteral("[ \t]+")), QStringLiteral(" "));
}

// Positions of `items` in `text`; all found and strictly increasing.
inline ::testing::AssertionResult emOrdem(const QString& text, const QStringList& items)
{
    qsizetype last = -1;
    for (const QString& s : items) {
        qsizetype at = text.indexOf(s, last + 1);
        if (at < 0)
            return ::testing::AssertionFailure() << "\"" << s.toStdString() << "\" not found after position " << last
                                                 << " in:\n" << text.toStdString();
        last = at;
    }
    return ::testing::AssertionSuccess();
}

// Every word of `expected` among the words of `text`, whole and in order (other words may stand
// between them, as a text that goes on over more lines meets the columns beside it): a cut word
// or figure, or one with "…", is not found.
inline ::testing::AssertionResult palavrasInteiras(const QString& text, const QString& expected)
{
    static const QRegularExpression branco(QStringLiteral("\\s+"));
    const QStringList have = text.split(branco, Qt::SkipEmptyParts);
    qsizetype at = 0;
    for (const QString& w : expected.split(branco, Qt::SkipEmptyParts)) {
        while (at < have.size() && have[at] != w)
            ++at;
        if (at >= have.size())
            return ::testing::AssertionFailure() << "\"" << w.toStdString() << "\" of \"" << expected.toStdString()
                                                 << "\" not found whole in:\n" << text.toStdString();
        ++at;
    }
    return ::testing::AssertionSuccess();
}

// The words of a PDF printed over one another (a text running into the next block), as
// "page n: word / word", as pdftotext -bbox places them; empty when none. Boxes that only touch
// (neighbours on a line, lines one under the other) do not count.
inline QStringList palavrasSobrepostas(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    EXPECT_TRUE(terminou(p));
    static const QRegularExpression re(QStringLiteral(
        "<page |<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    struct Palavra
    {
        QString texto;
        qreal x0, y0, x1, y1;
    };
    std::vector<std::vector<Palavra>> paginas;
    for (auto it = re.globalMatch(QString::fromUtf8(p.readAllStandardOutput())); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0).startsWith(QStringLiteral("<page"))) {
            paginas.emplace_back();
            continue;
        }
        if (paginas.empty())
            paginas.emplace_back();
        // a point in from each side: boxes of neighbouring words and lines touch
        paginas.back().push_back({m.captured(5), m.captured(1).toDouble() + 1, m.captured(2).toDouble() + 1,
                                  m.captured(3).toDouble() - 1, m.captured(4).toDouble() - 1});
    }
    QStringList r;
    for (size_t n = 0; n < paginas.size(); ++n) {
        const auto& ps = paginas[n];
        for (size_t i = 0; i < ps.size(); ++i)
            for (size_t j = i + 1; j < ps.size(); ++j)
                if (ps[i].x0 < ps[j].x1 && ps[j].x0 < ps[i].x1 && ps[i].y0 < ps[j].y1 && ps[j].y0 < ps[i].y1)
                    r << QStringLiteral("página %1: %2 / %3").arg(n + 1).arg(ps[i].texto, ps[j].texto);
    }
    return r;
}
