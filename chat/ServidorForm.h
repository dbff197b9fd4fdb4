#pragma once

#include "chat/relay.h"

#include <QWidget>

class QMenu;
class QSystemTrayIcon;

namespace chat {

// "Servidor Chat - Marvo Divezuro": never shown. The relay, and an icon in the notification
// area whose menu ends the server where the desktop has one; without it the relay runs
// headless until it is told to end.
class TServidorForm : public QWidget
{
    Q_OBJECT
public:
    explicit TServidorForm(QWidget* parent = nullptr);

    // Starts listening and puts up the icon; false when the port cannot be had.
    bool inicia(quint16 porta = kPorta);
    bool naBandeja() const { return bandeja_ != nullptr; }

    Relay Servidor;
    QMenu* pm1;

Q_SIGNALS:
    // "Fechar Servidor Chat"
    void fechar();

private:
    QSystemTrayIcon* bandeja_ = nullptr;
};

} // namespace chat
