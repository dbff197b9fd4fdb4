/*
 * Cuts an SQL script into statements in one pass from left to right, then runs and commits them
 * one by one. The terminator in force is part of the scan's state, so a directive changes how the
 * text after it is cut.
 */
#include "platform/db/Script.h"

#include <QRegularExpression>

namespace db {

QStringList splitScript(const QString& script)
{
    QStringList out;
    QString term = QStringLiteral(";");
    QString cur;
    const qsizetype n = script.size();
    static const QRegularExpression setTerm(QStringLiteral("^\\s*SET\\s+TERM\\s+(\\S+)\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption);
    // "SET TERM ^ ;" reaches here as "SET TERM ^": the terminator becomes "^" and nothing is added
    // to the list.
    auto flush = [&] {
        QString s = cur.trimmed();
        cur.clear();
        if (s.isEmpty())
            return;
        auto m = setTerm.match(s);
        if (m.hasMatch()) {
            term = m.captured(1);
            return;
        }
        out << s;
    };
    for (qsizetype i = 0; i < n;) {
        QChar c = script[i];
        // Quoted text is copied whole, so a terminator or comment mark inside it does not count;
        // 'a''b' passes as two adjacent literals.
        if (c == u'\'' || c == u'"') {
            qsizetype j = i + 1;
            while (j < n && script[j] != c) ++j;
            cur += script.mid(i, j - i + 1);
            i = j + 1;
        } else if (c == u'-' && i + 1 < n && script[i + 1] == u'-') {
            qsizetype j = script.indexOf(u'\n', i);
            if (j < 0) j = n;
            i = j; // comment dropped
        } else if (c == u'/' && i + 1 < n && script[i + 1] == u'*') {
            qsizetype j = script.indexOf(QStringLiteral("*/"), i + 2);
            i = j < 0 ? n : j + 2;
        } else if (script.mid(i, term.size()) == term) {
            flush();
            i += term.size();
        } else {
            cur += c;
            ++i;
        }
    }
    flush();
    return out;
}

void runScript(Database& db, const QString& script)
{
    for (const QString& stmt : splitScript(script)) {
        try {
            db.executeImmediate(stmt);
            db.transaction().commit();
        } catch (const Error& e) {
            // Undoes the failing statement only; those before it stay committed.
            db.transaction().rollback();
            throw Error(e.message(), e.gdscode(), e.sqlcode(), e.codes(), e.sistema(),
                        e.tecnico() + QStringLiteral("\n") + stmt.left(300));
        }
    }
}

} // namespace db
