/*
 * Owns the chat relay and the tray menu that asks for its end. The constructor prepares the menu
 * but opens no port; inicia does that and then adds the icon. Choosing the menu entry only emits
 * fechar, leaving the shutdown to whoever is connected to it.
 */
#include "chat/ServidorForm.h"

#include <QApplication>
#include <QMenu>
#include <QStyle>
#include <QSystemTrayIcon>

namespace chat {

TServidorForm::TServidorForm(QWidget* parent) : QWidget(parent), Servidor(this)
{
    setObjectName(QStringLiteral("ServidorForm"));
    setWindowTitle(QStringLiteral("Servidor Chat - Marvo Divezuro"));
    resize(302, 84);
    pm1 = new QMenu(this);
    pm1->setObjectName(QStringLiteral("pm1"));
    QAction* sair = pm1->addAction(QStringLiteral("Fechar Servidor Chat"));
    sair->setObjectName(QStringLiteral("pmnuiExit"));
    connect(sair, &QAction::triggered, this, &TServidorForm::fechar);
}

bool TServidorForm::inicia(quint16 porta)
{
    // The port comes first, so a failed start leaves no icon behind. Without a tray the result is
    // still true and bandeja_ stays null.
    if (!Servidor.escuta(porta))
        return false;
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        bandeja_ = new QSystemTrayIcon(this);
        QIcon icone = QApplication::windowIcon();
        if (icone.isNull())
            icone = style()->standardIcon(QStyle::SP_ComputerIcon);
        bandeja_->setIcon(icone);
        bandeja_->setToolTip(QApplication::applicationName());
        // the menu opens on the right button; a left click does nothing
        bandeja_->setContextMenu(pm1);
        bandeja_->show();
    }
    return true;
}

} // namespace chat
