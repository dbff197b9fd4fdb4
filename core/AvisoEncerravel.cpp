#include "core/AvisoEncerravel.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>

namespace encerramento {

void avisa(const ui::Message& m)
{
    if (pedido())
        return;
    QPointer<QDialog> caixa;
    ao_pedir([&caixa] {
        if (caixa)
            caixa->reject();
    });
    // The box becomes the modal window before its own loop runs the first timer; the timer dies
    // with `vigia` where a test answers in its place and no box opens.
    QObject vigia;
    QTimer::singleShot(0, &vigia, [&caixa] {
        caixa = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (pedido() && caixa)
            caixa->reject();
    });
    ui::show(m);
    ao_pedir({});
}

} // namespace encerramento
