#pragma once

#include "platform/report/Document.h"

#include <gtest/gtest.h>

// Every text of `doc` drawn at `pontos` or more (the printout's smallest caption) and none
// shortened with "…": those that are not, with their sizes, in the failure. The texts `exceto`
// holds are not looked at for their size.
inline ::testing::AssertionResult legivel(const report::Document& doc, qreal pontos, const QStringList& exceto = {})
{
    QStringList ruins;
    for (int i = 0; i < doc.pageCount(); ++i)
        for (const auto& [texto, tamanho] : doc.sizes(i))
            if (tamanho < pontos - 0.07 && !exceto.contains(texto)) // a pixel of the grid: 8 pt is drawn at 7,98
                ruins << QStringLiteral("página %1: \"%2\" em %3 pt").arg(i + 1).arg(texto).arg(tamanho, 0, 'f', 1);
    for (const QString& t : doc.shortened())
        ruins << QStringLiteral("encurtado: \"%1\"").arg(t);
    if (ruins.isEmpty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << ruins.join(u'\n').toStdString();
}
