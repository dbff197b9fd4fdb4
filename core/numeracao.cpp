#include "core/numeracao.h"

#include "platform/db/Query.h"

#include <QElapsedTimer>
#include <QThread>

void trava_numeracao(db::Database& db, int empresa, int esperaMs)
{
    // the company's own row is the lock: every terminal of the company passes through it
    constexpr int kEsperaMs = 25;
    QElapsedTimer relogio;
    relogio.start();
    for (;;) {
        try {
            db::Query q(db, QStringLiteral("select idempresa from empresa where idempresa = :pempresa with lock"));
            q.bind(QStringLiteral("pempresa"), empresa);
            q.open();
            q.close();
            return;
        } catch (const db::Error& e) {
            if (!e.isLockConflict())
                throw;
            if (relogio.elapsed() >= esperaMs)
                throw db::Error(QStringLiteral("Outro terminal está gravando e ainda não terminou. Aguarde o término da "
                                               "gravação no outro terminal e tente novamente.\n")
                                    + e.message(),
                                e.gdscode(), e.sqlcode(), e.codes());
        }
        QThread::msleep(kEsperaMs);
    }
}
