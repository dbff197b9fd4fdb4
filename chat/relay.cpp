#include "chat/relay.h"

#include <QTcpSocket>

namespace chat {

Relay::Relay(QObject* parent) : QObject(parent)
{
    connect(&servidor_, &QTcpServer::newConnection, this, &Relay::aceita);
}

Relay::~Relay()
{
    // the sockets go with the listener; none may call back into a relay being destroyed
    for (QTcpSocket* s : std::as_const(conexoes_))
        s->disconnect(this);
    conexoes_.clear();
}

bool Relay::escuta(quint16 porta)
{
    return servidor_.listen(QHostAddress::AnyIPv4, porta);
}

void Relay::aceita()
{
    while (QTcpSocket* s = servidor_.nextPendingConnection()) {
        conexoes_.append(s);
        // a peer that vanished without a word (a PC switched off) is found by the system in time
        s->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
        connect(s, &QTcpSocket::readyRead, this, [this, s] { repassa(s); });
        connect(s, &QTcpSocket::disconnected, this, [this, s] { solta(s); });
        connect(s, &QTcpSocket::errorOccurred, this, [this, s] { solta(s); });
    }
}

void Relay::repassa(QTcpSocket* origem)
{
    const QByteArray dados = origem->readAll();
    if (dados.isEmpty())
        return;
    // the list as it stands now: a connection dropped on the way is skipped
    const QList<QTcpSocket*> destinos = conexoes_;
    for (QTcpSocket* s : destinos) {
        if (!conexoes_.contains(s) || s->state() != QAbstractSocket::ConnectedState)
            continue;
        if (s->write(dados) < 0 || s->bytesToWrite() > kPendenteMax)
            solta(s);
    }
}

void Relay::solta(QTcpSocket* s)
{
    if (!conexoes_.removeOne(s))
        return;
    s->disconnect(this);
    s->abort();
    s->deleteLater();
}

} // namespace chat
