// The chat relay. "confabd [--porta N]": N in place of the chat's port 3333 (0: any free port),
// for tests; the port taken is written on the standard output.

#include "chat/ServidorForm.h"
#include "platform/ui/Aplicacao.h"
#include "platform/ui/Messages.h"

#include <QSystemTrayIcon>

#include <QTextStream>
#include <csignal>

int main(int argc, char** argv)
{
    // a machine without a desktop runs the relay headless
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#ifdef SIGPIPE
    std::signal(SIGPIPE, SIG_IGN); // a peer gone mid-write is the socket's error, not the end of the relay
#endif
    ui::Aplicacao app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Servidor Chat - Marvo Divezuro"));
    QApplication::setQuitOnLastWindowClosed(false);
    const QStringList args = app.arguments();
    quint16 porta = chat::kPorta;
    const qsizetype i = args.indexOf(QStringLiteral("--porta"));
    if (i > 0 && i + 1 < args.size())
        porta = quint16(args.at(i + 1).toUInt());

    chat::TServidorForm servidor;
    QTextStream saida(stdout);
    if (!servidor.inicia(porta)) {
        QTextStream(stderr) << "confabd: " << servidor.Servidor.erro() << Qt::endl;
        if (QSystemTrayIcon::isSystemTrayAvailable())
            ui::erro(servidor.Servidor.erro());
        return 1;
    }
    QObject::connect(&servidor, &chat::TServidorForm::fechar, &app, [] {
        QCoreApplication::processEvents();
        QCoreApplication::quit();
    });
    saida << "confabd: porta " << servidor.Servidor.porta() << Qt::endl;
    return app.exec();
}
