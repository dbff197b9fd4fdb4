#include "core/encerramento.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <atomic>

namespace encerramento {

namespace {
std::atomic<bool> pedido_{false};
}

void pede()
{
    pedido_ = true;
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

} // namespace encerramento
