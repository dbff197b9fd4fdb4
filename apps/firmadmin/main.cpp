#include "firmadmin/PrincipalForm.h"
#include "platform/ui/Aplicacao.h"

#include <QDir>

int main(int argc, char** argv)
{
    ui::Aplicacao app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Gerenciamento de Empresas"));
    firmadmin::TPrincipalForm w(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("config.ini")));
    w.show();
    return app.exec();
}
