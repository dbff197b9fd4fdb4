/*
 * Opens the chat client's window centred on the primary screen, handing it the path of
 * batepapo.ini beside the executable, whatever the working directory.
 */
#include "chat/ChatCliForm.h"
#include "platform/ui/Aplicacao.h"

#include <QDir>
#include <QScreen>
#include <csignal>

int main(int argc, char** argv)
{
#ifdef SIGPIPE
    std::signal(SIGPIPE, SIG_IGN); // a relay gone mid-write is the socket's error
#endif
    ui::Aplicacao app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Chat - Marvo Divezuro"));
    chat::TChatCliForm w(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("batepapo.ini")));
    // Queued, so quit() runs from the event loop after the emitting code has returned.
    QObject::connect(&w, &chat::TChatCliForm::encerrado, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    if (const QScreen* tela = QGuiApplication::primaryScreen())
        w.move(tela->availableGeometry().center() - w.rect().center());
    w.show();
    return app.exec();
}
