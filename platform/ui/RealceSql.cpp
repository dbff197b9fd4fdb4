#include "platform/ui/RealceSql.h"

namespace ui {

namespace {
enum Estado { Normal = 0, EmComentario = 1, EmTexto = 2 };

bool letra(QChar c) { return c.isLetter() || c == u'_'; }
bool parte_nome(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; }

// Where the text opened before `de` ends (its closing quote included): -1 when it runs past the line.
qsizetype fim_texto(const QString& t, qsizetype de)
{
    for (qsizetype i = de; i < t.size(); ++i) {
        if (t[i] != u'\'')
            continue;
        if (i + 1 < t.size() && t[i + 1] == u'\'') {
            ++i; // a doubled quote stays inside
            continue;
        }
        return i + 1;
    }
    return -1;
}
} // namespace

RealceSql::RealceSql(QTextDocument* doc) : QSyntaxHighlighter(doc)
{
    formatos_[int(Tipo::Palavra)].setForeground(QColor(0, 0, 160));
    formatos_[int(Tipo::Palavra)].setFontWeight(QFont::Bold);
    formatos_[int(Tipo::Texto)].setForeground(QColor(160, 0, 0));
    formatos_[int(Tipo::Numero)].setForeground(QColor(0, 128, 128));
    formatos_[int(Tipo::Comentario)].setForeground(QColor(0, 128, 0));
    formatos_[int(Tipo::Comentario)].setFontItalic(true);
    formatos_[int(Tipo::Parametro)].setForeground(QColor(128, 0, 128));
    for (const char* p : {
             "select", "from", "where", "and", "or", "not", "insert", "into", "values", "update", "set", "delete",
             "alter", "create", "drop", "table", "index", "view", "trigger", "procedure", "sequence", "generator",
             "join", "left", "right", "inner", "outer", "full", "on", "group", "by", "order", "having", "as", "is",
             "null", "in", "exists", "like", "between", "distinct", "first", "skip", "rows", "union", "all", "case",
             "when", "then", "else", "end", "asc", "desc", "containing", "starting", "with", "execute", "block",
             "returning", "primary", "key", "foreign", "references", "add", "column", "default", "constraint",
             "unique", "cast", "coalesce", "count", "sum", "min", "max", "avg", "upper", "lower", "grant", "revoke",
             "any", "some", "escape", "similar", "to", "nulls", "last", "iif", "decode", "nullif", "extract",
             "substring", "trim", "position", "current_date", "current_time", "current_timestamp", "dateadd",
             "datediff", "list", "limit", "offset", "fetch", "next", "only", "plan", "natural", "cross", "using",
             "merge", "matched", "begin", "declare", "variable", "do", "while", "if", "suspend", "commit", "rollback",
             "date", "time", "timestamp", "integer", "smallint", "bigint", "numeric", "decimal", "double", "precision",
             "float", "char", "varchar", "blob", "boolean", "true", "false", "for", "recursive"})
        palavras_.insert(QString::fromLatin1(p));
}

void RealceSql::highlightBlock(const QString& t)
{
    const qsizetype n = t.size();
    qsizetype i = 0;
    setCurrentBlockState(Normal);
    // what the previous line left open
    if (previousBlockState() == EmComentario || previousBlockState() == EmTexto) {
        const bool comentario = previousBlockState() == EmComentario;
        qsizetype fim = comentario ? t.indexOf(QStringLiteral("*/")) : fim_texto(t, 0);
        if (fim < 0) {
            setFormat(0, int(n), formato(comentario ? Tipo::Comentario : Tipo::Texto));
            setCurrentBlockState(previousBlockState());
            return;
        }
        i = comentario ? fim + 2 : fim;
        setFormat(0, int(i), formato(comentario ? Tipo::Comentario : Tipo::Texto));
    }
    while (i < n) {
        const QChar c = t[i];
        const QChar seguinte = i + 1 < n ? t[i + 1] : QChar();
        if (c == u'-' && seguinte == u'-') {
            setFormat(int(i), int(n - i), formato(Tipo::Comentario));
            return;
        }
        if (c == u'/' && seguinte == u'*') {
            const qsizetype fim = t.indexOf(QStringLiteral("*/"), i + 2);
            const qsizetype ate = fim < 0 ? n : fim + 2;
            setFormat(int(i), int(ate - i), formato(Tipo::Comentario));
            if (fim < 0)
                setCurrentBlockState(EmComentario);
            i = ate;
        } else if (c == u'\'') {
            const qsizetype fim = fim_texto(t, i + 1);
            const qsizetype ate = fim < 0 ? n : fim;
            setFormat(int(i), int(ate - i), formato(Tipo::Texto));
            if (fim < 0)
                setCurrentBlockState(EmTexto);
            i = ate;
        } else if (c == u'"') {
            // a quoted name is a name, whatever words it holds
            const qsizetype fim = t.indexOf(u'"', i + 1);
            i = fim < 0 ? n : fim + 1;
        } else if (c == u':' && letra(seguinte)) {
            qsizetype fim = i + 1;
            while (fim < n && parte_nome(t[fim]))
                ++fim;
            setFormat(int(i), int(fim - i), formato(Tipo::Parametro));
            i = fim;
        } else if (letra(c)) {
            qsizetype fim = i + 1;
            while (fim < n && parte_nome(t[fim]))
                ++fim;
            if (palavras_.contains(t.sliced(i, fim - i).toLower()))
                setFormat(int(i), int(fim - i), formato(Tipo::Palavra));
            i = fim;
        } else if (c.isDigit() || (c == u'.' && seguinte.isDigit())) {
            qsizetype fim = i + 1;
            while (fim < n && (t[fim].isDigit() || t[fim] == u'.'))
                ++fim;
            if (fim < n && (t[fim] == u'e' || t[fim] == u'E')) {
                qsizetype e = fim + 1;
                if (e < n && (t[e] == u'+' || t[e] == u'-'))
                    ++e;
                if (e < n && t[e].isDigit()) {
                    while (e < n && t[e].isDigit())
                        ++e;
                    fim = e;
                }
            }
            setFormat(int(i), int(fim - i), formato(Tipo::Numero));
            i = fim;
        } else {
            ++i;
        }
    }
}

} // namespace ui
