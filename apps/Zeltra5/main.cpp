#include "apps/common/Inicio.h"
#include "apps/common/Sinais.h"
#include "core/AvisoEncerravel.h"
#include "platform/ui/Aplicacao.h"
#include "platform/ui/Messages.h"

int main(int argc, char** argv)
{
    ui::Aplicacao app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zeltra 5.0 - Marvo Divezuro"));
    QStringList args = app.arguments();
    args.removeFirst();
    Programa programa;
    // Before the first connection: the Firebird client keeps a handler it finds and calls it
    // from its own, so a signal during the start-up also ends the program.
    const auto encerra = [&programa](int) { encerra_por_sinal(programa); };
    trata_sinais_de_termino(encerra);
    try {
        if (!inicia_programa(programa, args))
            return 1;
    } catch (const db::Error& e) {
        encerramento::avisa({e.message(), QStringLiteral("ERRO"), ui::Icon::Error, ui::Buttons::Ok});
        return 1;
    }
    // and again after it, to take them back from the client's handlers, which keep it running
    trata_sinais_de_termino(encerra);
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
