#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// Sending one message over SMTP (libcurl): TLS with the server's certificate and host name
// checked, MIME with attachments. No business rules: the caller says what to send where.
namespace mail {

enum class Seguranca
{
    Nenhuma,      // plain connection
    TlsImplicito, // TLS from the first byte (smtps, usually port 465)
    StartTls      // plain connection upgraded by STARTTLS, which the server must offer
};

struct Servidor
{
    QString host;
    int porta = 25;
    Seguranca seguranca = Seguranca::Nenhuma;
    bool autentica = false; // log in with usuario and senha
    QString usuario;
    QString senha;
    QString autoridades; // PEM file of the certificate authorities trusted; empty: the system's
    int esperaConexao = 30; // seconds to wait for the connection
    int esperaTotal = 300;  // seconds for the whole exchange, however slowly the server answers
};

struct Endereco
{
    QString email;
    QString nome; // display name; may be empty
};

struct Mensagem
{
    Endereco de;
    QList<Endereco> para;
    QList<Endereco> cc;
    QList<Endereco> cco; // blind copies: in the envelope, not in the headers
    QString assunto;
    QString corpo;
    bool html = false;
    QStringList anexos; // files, attached in this order
};

struct Resultado
{
    bool ok = false;
    QString erro; // the reason, in the user's words, when not ok
};

// Sends the message and returns once the server has accepted it (or refused it, or could not be
// reached). `aguardando` is called now and then while it waits, so a window can keep painting.
Resultado envia(const Servidor& servidor, const Mensagem& mensagem, const std::function<void()>& aguardando = {});

// The certificate authorities trusted when a Servidor names none (empty: the system's).
void define_autoridades(const QString& arquivo);

// "a@x.com, b@y.com" -> {"a@x.com", "b@y.com"}; empty pieces dropped.
QStringList separa_enderecos(const QString& lista);

// A header value with non-ASCII text as RFC 2047 encoded words (UTF-8, base64).
QByteArray codifica_cabecalho(const QString& texto);

} // namespace mail
