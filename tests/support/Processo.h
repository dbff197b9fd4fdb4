#pragma once

#include <QCoreApplication>
#include <QProcess>
#include <QString>
#include <gtest/gtest.h>

// Waits for a child process to end, however long a loaded machine makes it take: no deadline,
// the event itself. Fails, naming the program and its errors, when it did not start or crashed.
inline ::testing::AssertionResult terminou(QProcess& p)
{
    const auto nome = [&] { return (p.program() + u' ' + p.arguments().join(u' ')).left(300).toStdString(); };
    if (p.state() == QProcess::Starting && !p.waitForStarted(-1))
        return ::testing::AssertionFailure() << "did not start: " << nome() << " (" << p.errorString().toStdString() << ")";
    if (p.state() != QProcess::NotRunning)
        p.waitForFinished(-1);
    if (p.error() == QProcess::FailedToStart)
        return ::testing::AssertionFailure() << "did not start: " << nome() << " (" << p.errorString().toStdString() << ")";
    if (p.exitStatus() != QProcess::NormalExit)
        return ::testing::AssertionFailure() << "crashed before its end: " << nome() << "; its errors: "
                                             << p.readAllStandardError().toStdString();
    return ::testing::AssertionSuccess();
}

// Looks at `pronto` until it holds, or `p` has ended (false: it ended first); events keep flowing.
template <class F> bool espera_enquanto_roda(QProcess& p, F pronto)
{
    while (!pronto()) {
        if (p.state() == QProcess::NotRunning)
            return pronto();
        // a short look: back at once when it ends, else another look at `pronto`
        const bool acabou = p.waitForFinished(50);
        QCoreApplication::processEvents();
        if (acabou)
            return pronto();
    }
    return true;
}

// The first line a child server writes (its port, its ready mark), waited for without a deadline;
// empty, with a failure naming the program and its errors, when it ended before writing it.
inline QByteArray primeira_linha(QProcess& p)
{
    while (!p.canReadLine()) {
        if (!p.waitForReadyRead(-1)) {
            ADD_FAILURE() << "ended before its first line: " << p.program().toStdString() << ' '
                          << p.arguments().join(u' ').left(300).toStdString() << "; its errors: "
                          << p.readAllStandardError().toStdString();
            return {};
        }
    }
    return p.readLine().trimmed();
}
