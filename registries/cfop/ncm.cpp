#include "registries/cfop/cfop.h"

#include "core/helpers.h"

#include <QRegularExpression>
#include <QStringDecoder>

// The reading of the NCM file, apart from the database so that it can be fuzzed alone.

namespace {
// Splits one CSV line; quotes may hold the separator and doubled quotes.
QStringList campos_csv(const QString& linha, QChar sep)
{
    QStringList out;
    QString atual;
    bool aspas = false;
    for (qsizetype i = 0; i < linha.size(); ++i) {
        const QChar c = linha.at(i);
        if (aspas) {
            if (c == u'"' && i + 1 < linha.size() && linha.at(i + 1) == u'"') {
                atual += u'"';
                ++i;
            } else if (c == u'"') {
                aspas = false;
            } else {
                atual += c;
            }
        } else if (c == u'"') {
            aspas = true;
        } else if (c == sep) {
            out << atual;
            atual.clear();
        } else {
            atual += c;
        }
    }
    out << atual;
    return out;
}

QString texto_arquivo(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString t = utf8.decode(bytes);
    if (utf8.hasError())
        t = de_1252(bytes);
    if (t.startsWith(QChar(0xFEFF)))
        t.remove(0, 1);
    return t;
}
} // namespace

QMap<QString, QString> le_codigos_ncm(const QByteArray& bytes)
{
    const QStringList linhas = texto_arquivo(bytes).split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    QMap<QString, QString> codigos; // a code listed twice keeps its last line
    static const QRegularExpression codigo(QStringLiteral("^\\d{2}[\\d.]*$"));
    for (const QString& l : linhas) {
        if (l.trimmed().isEmpty())
            continue;
        const QChar sep = l.count(u';') >= 1 ? u';' : u',';
        const QStringList c = campos_csv(l, sep);
        const QString cod = c.value(0).trimmed();
        if (c.size() < 2 || !codigo.match(cod).hasMatch())
            continue; // a heading or a note line
        QString numero = cod;
        numero.remove(u'.');
        if (numero.size() > 10)
            continue;
        codigos.insert(numero, c.value(1).simplified().left(1000));
    }
    return codigos;
}
