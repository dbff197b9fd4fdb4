#pragma once

#include "chat/mensagem.h"

#include <QList>
#include <QObject>
#include <QTcpServer>

class QTcpSocket;

namespace chat {

// The relay of the chat: whatever it reads on a connection it writes, as read, to every open
// connection, the sender included. It keeps no names, no history and no state per connection.
// A connection that breaks or closes leaves the list; one whose peer stops reading is dropped
// once its backlog passes kPendenteMax, so nobody can make the relay hoard memory. Writes never
// wait: the socket queues them and the event loop sends them.
class Relay : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 kPendenteMax = 4 * 1024 * 1024;

    explicit Relay(QObject* parent = nullptr);
    ~Relay() override;

    // Listens on every IPv4 interface; false (see erro()) when the port cannot be had.
    bool escuta(quint16 porta = kPorta);
    quint16 porta() const { return servidor_.serverPort(); }
    QString erro() const { return servidor_.errorString(); }
    int conexoes() const { return int(conexoes_.size()); }

private:
    void aceita();
    void repassa(QTcpSocket* origem);
    void solta(QTcpSocket* s);

    QTcpServer servidor_;
    QList<QTcpSocket*> conexoes_;
};

} // namespace chat
