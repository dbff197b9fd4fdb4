#pragma once

#include "tests/support/Processo.h"

#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <vector>

// A word of a PDF as pdftotext -bbox reads it: its page (1-based) and its box in points.
struct PdfPalavra
{
    int pagina;
    QRectF caixa;
    QString texto;
};

inline std::vector<PdfPalavra> pdfPalavras(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    EXPECT_TRUE(terminou(p));
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression marca(
        QStringLiteral("<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    std::vector<PdfPalavra> r;
    int pagina = 0;
    for (auto it = marca.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(1).isEmpty()) {
            ++pagina;
            continue;
        }
        const QPointF a(m.captured(1).toDouble(), m.captured(2).toDouble()), b(m.captured(3).toDouble(), m.captured(4).toDouble());
        r.push_back({pagina, QRectF(a, b), m.captured(5)});
    }
    return r;
}

// No two words of the PDF drawn over each other (boxes crossing by more than a hair across and
// by more than half a line down): those that are, in pairs, in the failure.
inline ::testing::AssertionResult semSobrepor(const QString& path)
{
    const std::vector<PdfPalavra> ps = pdfPalavras(path);
    QStringList ruins;
    for (size_t i = 0; i < ps.size(); ++i)
        for (size_t j = i + 1; j < ps.size(); ++j) {
            if (ps[i].pagina != ps[j].pagina)
                continue;
            const QRectF x = ps[i].caixa.intersected(ps[j].caixa);
            if (x.width() > 0.5 && x.height() > 0.5 * std::min(ps[i].caixa.height(), ps[j].caixa.height()))
                ruins << QStringLiteral("página %1: \"%2\" sobre \"%3\"").arg(ps[i].pagina).arg(ps[i].texto, ps[j].texto);
        }
    if (ruins.isEmpty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << ruins.join(u'\n').toStdString();
}
