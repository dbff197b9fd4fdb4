#pragma once

#include <QObject>

// What one screen changed that other open screens show: the screen that changed it emits, the
// others connect, and neither knows the other.
class Avisos : public QObject
{
    Q_OBJECT
public:
    static Avisos& instancia();

Q_SIGNALS:
    // A setting open screens show changed (the main window's background colour).
    void configuracoesMudaram();
    // The access profile changed: menus and commands are built again.
    void acessoMudou();
};
