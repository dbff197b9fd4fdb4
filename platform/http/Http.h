#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>

// One HTTP or HTTPS request (libcurl): the server's certificate and host name checked, a time
// limit on the connection and on the whole exchange. No business rules: the caller says what to
// send where and reads the reply.
namespace http {

struct Pedido
{
    QString servico;  // names the service in the messages ("consulta de CEP")
    QString url;
    bool post = false;
    QList<QPair<QByteArray, QByteArray>> cabecalhos;
    QByteArray corpo; // sent as is with a post
    bool autentica = false; // HTTP basic authentication
    QString usuario, senha;
    QStringList cookies; // cookies kept from an earlier reply of the same service
};

struct Resposta
{
    bool ok = false;   // the server answered (any status)
    QString erro;      // why it did not, in the user's words
    int status = 0;
    QByteArray tipo;   // Content-Type
    QByteArray corpo;
    QStringList cookies; // the cookies to send back on the next request
};

// Sends the request and returns once the whole reply is in, or the time limit ran out.
// `aguardando` is called now and then while it waits, so a window can keep painting.
Resposta envia(const Pedido& pedido, const std::function<void()>& aguardando = {});

// "application/x-www-form-urlencoded" body: each name and value percent-encoded, joined by "&".
QByteArray formulario(const QList<QPair<QString, QString>>& campos);

// The certificate authorities trusted (empty: the system's). Tests point it at their own.
void define_autoridades(const QString& arquivo);
// Seconds to wait for the connection and for the whole exchange (defaults 15 and 30).
void define_espera(int conexao, int total);
// Largest reply body taken, in bytes (default 5 MB); a longer one ends in a message.
void define_limite(qint64 bytes);

} // namespace http
