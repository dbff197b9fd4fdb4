#include "apps/common/Inicio.h"
#include "platform/ui/Aplicacao.h"
#include "platform/ui/Messages.h"

int main(int argc, char** argv)
{
    ui::Aplicacao app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zeltra 5.0 - Marvo Divezuro"));
    QStringList args = app.arguments();
    args.removeFirst();
    Programa programa;
    try {
        if (!inicia_programa(programa, args))
            return 1;
    } catch (const db::Error& e) {
        ui::erro(e.message());
        return 1;
    }
    try {
        if (!abre_principal(programa))
            return 0;
    } catch (const db::Error& e) {
        ui::erro(e.message());
        return 1;
    }
    programa.principal->showMaximized();
    return app.exec();
}
