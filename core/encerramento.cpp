#include "core/encerramento.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <atomic>

namespace encerramento {

namespace {
std::atomic<bool> pedido_{false};
// the box `avisa` has up, which the request closes
QPointer<QDialog> caixa_;
}

void pede()
{
    pedido_ = true;
    if (caixa_)
        caixa_->reject();
}

bool pedido()
{
    return pedido_;
}

void esquece()
{
    pedido_ = false;
}

bool espera(int ms)
{
    QElapsedTimer t;
    t.start();
    do {
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        if (pedido_)
            return false;
        QThread::msleep(10);
    } while (t.elapsed() < ms);
    return !pedido_;
}

void avisa(const ui::Message& m)
{
    if (pedido_)
        return;
    // The box becomes the modal window before its own loop runs the first timer; the timer dies
    // with `vigia` where a test answers in its place and no box opens.
    QObject vigia;
    QTimer::singleShot(0, &vigia, [] {
        caixa_ = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (pedido_ && caixa_)
            caixa_->reject();
    });
    ui::show(m);
    caixa_ = nullptr;
}

} // namespace encerramento
