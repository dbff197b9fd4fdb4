#include "chat/relay.h"

#include <QTcpSocket>

namespace chat {

Relay::Relay(QObject* parent) : QObject(parent)
{
    connect(&servidor_, &QTcpServer::newConnection, this, &Relay::aceita);
    vigia_.setInterval(kParadoMs / 5);
    connect(&vigia_, &QTimer::timeout, this, &Relay::vigia);
}

Relay::~Relay()
{
    // the sockets go with the listener; none may call back into a relay being destroyed
    for (QTcpSocket* s : std::as_const(conexoes_))
        s->disconnect(this);
    conexoes_.clear();
    abertas_.clear();
}

bool Relay::escuta(quint16 porta)
{
    return servidor_.listen(QHostAddress::AnyIPv4, porta);
}

void Relay::aceita()
{
    while (QTcpSocket* s = servidor_.nextPendingConnection()) {
        conexoes_.append(s);
        abertas_.insert(s);
        // what waits to be relayed stays in the system's buffers, which slows the sender down
        s->setReadBufferSize(kLeitura);
        // a peer that vanished without a word (a PC switched off) is found by the system in time
        s->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
        connect(s, &QTcpSocket::readyRead, this, [this, s] { repassa(s); });
        connect(s, &QTcpSocket::bytesWritten, this, [this, s] { enviou(s); });
        connect(s, &QTcpSocket::disconnected, this, [this, s] { solta(s); });
        connect(s, &QTcpSocket::errorOccurred, this, [this, s] { solta(s); });
    }
}

// a queue grows past kCheio only by a write and shrinks only as it is sent: the full ones are
// those written past it and not yet sent below it
bool Relay::cheio() const { return !parados_.isEmpty(); }

void Relay::repassa(QTcpSocket* origem)
{
    while (abertas_.contains(origem) && !cheio() && origem->bytesAvailable() > 0) {
        const QByteArray dados = origem->read(kLeitura);
        if (dados.isEmpty())
            return;
        // the list as it stands now: a connection dropped on the way is skipped
        const QList<QTcpSocket*> destinos = conexoes_;
        for (QTcpSocket* s : destinos) {
            if (!abertas_.contains(s) || s->state() != QAbstractSocket::ConnectedState)
                continue;
            if (s->write(dados) < 0) {
                solta(s);
                continue;
            }
            if (s->bytesToWrite() > kCheio && !parados_.contains(s)) {
                parados_[s].start();
                vigia_.start();
            }
        }
    }
    // left behind a full queue: read again once every queue has room
    if (abertas_.contains(origem) && origem->bytesAvailable() > 0)
        esperando_ = true;
}

void Relay::enviou(QTcpSocket* s)
{
    // it reads: its clock starts again, and once it has room the senders are read again
    if (parados_.contains(s)) {
        if (s->bytesToWrite() > kCheio)
            parados_[s].restart();
        else
            parados_.remove(s);
    }
    if (!cheio())
        retoma();
}

void Relay::retoma()
{
    if (parados_.isEmpty())
        vigia_.stop();
    // the senders whose bytes waited while a queue was full; none waits at each write sent
    if (!esperando_)
        return;
    esperando_ = false;
    const QList<QTcpSocket*> origens = conexoes_;
    for (QTcpSocket* s : origens) {
        if (cheio()) {
            esperando_ = true;
            return;
        }
        if (abertas_.contains(s) && s->bytesAvailable() > 0)
            repassa(s);
    }
}

void Relay::vigia()
{
    const QList<QTcpSocket*> cheias = parados_.keys();
    for (QTcpSocket* s : cheias)
        if (parados_.value(s).elapsed() >= kParadoMs)
            solta(s);
    if (!cheio())
        retoma();
}

void Relay::solta(QTcpSocket* s)
{
    parados_.remove(s);
    if (!abertas_.remove(s))
        return;
    conexoes_.removeOne(s);
    s->disconnect(this);
    s->abort();
    s->deleteLater();
    // later, never in the middle of a read being relayed: the bytes keep their order
    QTimer::singleShot(0, this, [this] {
        if (!cheio())
            retoma();
    });
}

} // namespace chat
