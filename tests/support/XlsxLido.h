#pragma once

#include "tests/support/Processo.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>

// A workbook's active sheet as another program reads it (openpyxl), for tests of what this one
// writes: `linhas` the first thousand rows' values (texts, numbers, null; dates as "AAAA-MM-DD"),
// `ultima` the number of the sheet's last row and `fim` that row's values.
struct XlsxLido
{
    QJsonArray linhas;
    int ultima = 0;
    QJsonArray fim;
    QString texto(int linha, int coluna) const { return linhas[linha].toArray()[coluna].toString(); }
};

// What a Python script that reads `arquivo` (its sys.argv[1]) prints.
inline QByteArray roda_python(const char* script, const QString& arquivo)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(script), arquivo});
    EXPECT_TRUE(terminou(p));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return p.readAllStandardOutput();
}

inline XlsxLido le_xlsx(const QString& arquivo)
{
    // the sheet is loaded whole (not read-only): only the cells it holds are kept, so a last row
    // far down costs nothing
    const char* script = "import json, sys, datetime, openpyxl\n"
                         "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
                         "def v(x):\n"
                         "    return x.strftime('%Y-%m-%d') if isinstance(x, datetime.datetime) else x\n"
                         "rows = [[v(c.value) for c in r] for r in ws.iter_rows(max_row=min(ws.max_row, 1000))]\n"
                         "fim = [v(c.value) for c in ws[ws.max_row]]\n"
                         "print(json.dumps({'linhas': rows, 'ultima': ws.max_row, 'fim': fim}))\n";
    const QJsonObject o = QJsonDocument::fromJson(roda_python(script, arquivo)).object();
    return {o.value(QStringLiteral("linhas")).toArray(), o.value(QStringLiteral("ultima")).toInt(),
            o.value(QStringLiteral("fim")).toArray()};
}
