#pragma once

#include <QByteArray>
#include <QString>

// The chat's wire rule: TCP on port 3333, no framing, texts in the Windows ANSI code page
// (Windows-1252), a message being the nickname, " diz: " and the typed text. Peers on the
// network rely on it byte for byte.
namespace chat {

constexpr quint16 kPorta = 3333;

// Windows-1252 both ways; a character the code page lacks goes out as "?". Line breaks travel
// as CR LF, as Windows peers write them, and come back as line breaks.
QByteArray para_ansi(const QString& texto);
QString de_ansi(const QByteArray& bytes);

// The bytes of one message: apelido + " diz: " + texto.
QByteArray mensagem(const QString& apelido, const QString& texto);

// `batepapo.ini` next to the client, section `config`.
struct Preferencias
{
    QString apelido;
    QString ip;
};
Preferencias le_preferencias(const QString& arquivoIni);
bool grava_preferencias(const QString& arquivoIni, const Preferencias& p);

} // namespace chat
