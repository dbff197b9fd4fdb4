/*
 * Reads a colour text by trying a fixed name table, then names answered from the application
 * palette, then a number, with an invalid QColor for whatever fits none.
 */
#include "core/cores.h"

#include <QGuiApplication>
#include <QPalette>
#include <QPalette>

namespace {
struct Nome
{
    const char* nome;
    QRgb rgb;
};
// These values are 0xRRGGBB, the reverse byte order of the numeric texts: clRed is 0xFF0000 here
// but $0000FF as a number.
const Nome kNomes[] = {
    {"clBlack", 0x000000},   {"clMaroon", 0x800000},     {"clGreen", 0x008000},   {"clOlive", 0x808000},
    {"clNavy", 0x000080},    {"clPurple", 0x800080},     {"clTeal", 0x008080},    {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0},  {"clRed", 0xFF0000},        {"clLime", 0x00FF00},    {"clYellow", 0xFFFF00},
    {"clBlue", 0x0000FF},    {"clFuchsia", 0xFF00FF},    {"clAqua", 0x00FFFF},    {"clWhite", 0xFFFFFF},
    {"clMoneyGreen", 0xC0DCC0}, {"clSkyBlue", 0xA6CAF0}, {"clCream", 0xFFFBF0},   {"clMedGray", 0xA0A0A4},
    {"clDkGray", 0x808080},  {"clLtGray", 0xC0C0C0},
};

QColor sistema(const QString& nome)
{
    const QPalette p = QGuiApplication::palette();
    if (nome == u"clbtnface" || nome == u"cl3dlight")
        return p.color(QPalette::Button);
    if (nome == u"clwindow")
        return p.color(QPalette::Base);
    if (nome == u"clwindowtext" || nome == u"clbtntext")
        return p.color(QPalette::WindowText);
    if (nome == u"clhighlight")
        return p.color(QPalette::Highlight);
    return {};
}

QColor de_numero(qint64 n)
{
    if (n < 0 || n > 0xFFFFFF) // system colours and palette indexes are not plain colours
        return {};
    // The low byte is red: 255 gives (255, 0, 0), and $FF0000 gives pure blue.
    return QColor(int(n & 0xFF), int((n >> 8) & 0xFF), int((n >> 16) & 0xFF));
}
} // namespace

QColor cor_texto(const QString& texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return {};
    // fromRgb ignores the table's zero alpha byte, so these colours come out opaque.
    for (const Nome& n : kNomes)
        if (t.compare(QLatin1String(n.nome), Qt::CaseInsensitive) == 0)
            return QColor::fromRgb(n.rgb);
    // Comes after the table because a cl name that sistema does not know ends here as invalid;
    // sistema compares lower-case text.
    if (t.startsWith(QLatin1String("cl"), Qt::CaseInsensitive))
        return sistema(t.toLower());
    bool ok = false;
    qint64 n = 0;
    if (t.startsWith(u'$'))
        n = t.mid(1).toLongLong(&ok, 16);
    else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        n = t.mid(2).toLongLong(&ok, 16);
    else
        n = t.toLongLong(&ok, 10);
    // A failed toLongLong gives 0, which would pass as black without ok.
    return ok ? de_numero(n) : QColor();
}
