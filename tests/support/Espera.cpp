/*
 * Polls a condition with short sleeps until it holds or the limit passes, and turns a timeout into
 * a test failure.
 */
#include "tests/support/Espera.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

namespace espera {

bool ate(const std::function<bool()>& condicao, const std::string& oQue, int limiteMs)
{
    QElapsedTimer relogio;
    relogio.start();
    const bool principal = QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
    for (;;) {
        // Looked at before the clock, so a condition already true succeeds even with a limit of 0.
        if (condicao())
            return true;
        if (relogio.elapsed() >= limiteMs)
            break;
        if (principal)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    ADD_FAILURE() << "waited " << relogio.elapsed() / 1000 << " s for " << oQue << ", in vain";
    return false;
}

bool conflito(const Conflitos& conflitos, const std::string& oQue, int desde, int limiteMs)
{
    // Strictly more: with `desde` 3, the fourth refusal ends the wait.
    return ate([&] { return conflitos.vistos() > desde; }, oQue + " (a held row or key met)", limiteMs);
}

} // namespace espera
