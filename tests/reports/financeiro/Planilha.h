#pragma once

#include <QProcess>
#include <QStringList>
#include <gtest/gtest.h>
#include "tests/support/Processo.h"

// The workbook as another reader sees it: sheet name, fills of A1, L1 and M1, widths of C and D,
// then each row's cells as text ("date:" before a date).
inline QStringList le_planilha(const QString& arquivo)
{
    const char* script = "import sys, datetime, openpyxl\n"
                         "ws = openpyxl.load_workbook(sys.argv[1])['Relatório']\n"
                         "rows = ['|'.join('date:' + v.strftime('%d/%m/%Y') if isinstance(v, datetime.datetime) else"
                         " ('' if v is None else str(v)) for v in row) for row in ws.iter_rows(values_only=True)]\n"
                         "print(ws.title)\n"
                         "print(' '.join(str(ws[c].fill.fgColor.rgb) if ws[c].fill.fill_type else '-' for c in ('A1', 'L1', 'M1')))\n"
                         "print(ws.column_dimensions['C'].width, ws.column_dimensions['D'].width)\n"
                         "print('\\n'.join(rows))\n";
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PYTHONIOENCODING"), QStringLiteral("utf-8"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(script), arquivo});
    EXPECT_TRUE(terminou(p));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

