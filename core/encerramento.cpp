/*
 * Keeps one process-wide flag for a requested end, which pede() raises and espera() polls while it
 * processes the program's events.
 */
#include "core/encerramento.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <atomic>

namespace encerramento {

namespace {
std::atomic<bool> pedido_{false};
std::function<void()> ao_pedir_;
}

void pede()
{
    pedido_ = true;
    if (ao_pedir_)
        ao_pedir_();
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
    // The body runs before the clock is tested, so espera(0) still looks at the flag once.
    do {
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        if (pedido_)
            return false;
        QThread::msleep(10);
    } while (t.elapsed() < ms);
    return !pedido_;
}

void ao_pedir(std::function<void()> f)
{
    ao_pedir_ = std::move(f);
}

} // namespace encerramento
