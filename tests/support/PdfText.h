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
