#pragma once

#include "chat/mensagem.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QTcpServer>
#include <QTimer>

class QTcpSocket;

namespace chat {

// The relay of the chat: whatever it reads on a connection it writes, as read, to every open
// connection, the sender included. It keeps no names, no history and no state per connection
// beyond the flow of its bytes. A connection that breaks or closes leaves the list.
//
// Flow: each read takes at most kLeitura bytes, and while any connection holds more than kCheio
// bytes not yet sent, no sender is read at all: the bytes wait in the system's buffers and the
// senders' own sockets slow down, so one fast sender cannot fill the others' queues. A connection
// that holds more than kCheio and sends nothing for kParadoMs has stopped reading: it alone is
// dropped, and the others go on. Writes never wait: the socket queues them and the event loop
// sends them. A line to every connection costs work in proportion to the connections.
class Relay : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 kLeitura = 64 * 1024;
    static constexpr qint64 kCheio = 1024 * 1024;
    static constexpr int kParadoMs = 5000;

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
    void enviou(QTcpSocket* s);
    void retoma();
    void vigia();
    bool cheio() const;
    void solta(QTcpSocket* s);

    QTcpServer servidor_;
    QList<QTcpSocket*> conexoes_; // in the order they came
    QSet<QTcpSocket*> abertas_;   // the same, to be asked
    // each connection holding more than kCheio: since when it has sent nothing
    QHash<QTcpSocket*, QElapsedTimer> parados_;
    bool esperando_ = false; // a sender's bytes wait for a full queue to empty
    QTimer vigia_;
};

} // namespace chat
