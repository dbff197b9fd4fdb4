/*
 * Translates chat text to and from single-byte Windows-1252 and keeps the client's preferences in
 * an ini file. An outgoing message is joined with its nickname first and encoded as a whole
 * afterwards. Encoding and decoding share one table for the bytes 0x80 to 0x9F, so a change to it
 * affects both directions.
 */
#include "chat/mensagem.h"

#include "platform/ini/IniFile.h"

#include <algorithm>
#include <iterator>

namespace chat {

namespace {

// Windows-1252 in 0x80..0x9F; its five unassigned codes stand for the C1 control of the same
// value, so every byte comes back as it went.
constexpr char16_t kAlto[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

const QString kSecao = QStringLiteral("config");

} // namespace

QByteArray para_ansi(const QString& texto)
{
    QString t = texto;
    // Existing CR LF pairs are folded to LF first; otherwise "a\r\nb" would leave as "a\r\r\nb".
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\n', QStringLiteral("\r\n"));
    QByteArray r;
    r.reserve(t.size());
    for (qsizetype i = 0; i < t.size(); ++i) {
        const char16_t u = t.at(i).unicode();
        // In these two ranges the Unicode value equals the byte. 0x80 to 0x9F is left out because
        // the table decides there.
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            r.append(char(u));
            continue;
        }
        if (QChar::isHighSurrogate(u) && i + 1 < t.size() && QChar::isLowSurrogate(t.at(i + 1).unicode()))
            ++i; // one "?" for the whole character
        // The position in the table gives the byte: U+20AC is at index 0 and becomes 0x80, U+2122
        // is at index 25 and becomes 0x99. A surrogate is not in the table and so ends as "?".
        const auto* p = std::find(std::begin(kAlto), std::end(kAlto), u);
        r.append(p != std::end(kAlto) ? char(0x80 + (p - std::begin(kAlto))) : '?');
    }
    return r;
}

QString de_ansi(const QByteArray& bytes)
{
    QString r;
    r.reserve(bytes.size());
    for (const char c : bytes) {
        // Made unsigned first, since a plain char may be negative from 0x80 up and would fail the
        // range test and the table index.
        const auto b = static_cast<unsigned char>(c);
        r.append(b >= 0x80 && b < 0xA0 ? QChar(kAlto[b - 0x80]) : QChar(b));
    }
    return r.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

QByteArray mensagem(const QString& apelido, const QString& texto)
{
    return para_ansi(apelido + QStringLiteral(" diz: ") + texto);
}

Preferencias le_preferencias(const QString& arquivoIni)
{
    const ini::IniFile f(arquivoIni);
    return {f.read(kSecao, QStringLiteral("apelido")), f.read(kSecao, QStringLiteral("ip"))};
}

bool grava_preferencias(const QString& arquivoIni, const Preferencias& p)
{
    ini::IniFile f(arquivoIni);
    f.write(kSecao, QStringLiteral("apelido"), p.apelido);
    f.write(kSecao, QStringLiteral("ip"), p.ip);
    return f.saveAs(arquivoIni);
}

} // namespace chat
