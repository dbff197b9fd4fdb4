#include "apps/common/Sinais.h"
#include "firmadmin/PrincipalForm.h"
#include "platform/ui/Aplicacao.h"

#include <QDir>
#include <QScreen>

int main(int argc, char** argv)
{
    ui::Aplicacao app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Gerenciamento de Empresas"));
    firmadmin::TPrincipalForm w(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("config.ini")));
    // a stop signal (a desktop log-out) ends the program as "Fechar" does; every change is
    // already committed
    const auto encerra = [](int) { QCoreApplication::exit(0); };
    trata_sinais_de_termino(encerra);
    // again after each connection: the Firebird client takes the signals for itself
    QObject::connect(&w, &firmadmin::TPrincipalForm::conectado, &app, [&] { trata_sinais_de_termino(encerra); });
    if (const QScreen* tela = QGuiApplication::primaryScreen())
        w.move(tela->availableGeometry().center() - w.rect().center());
    w.show();
    return app.exec();
}
