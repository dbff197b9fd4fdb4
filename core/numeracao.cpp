#include "core/numeracao.h"

#include "platform/db/Query.h"

#include <QThread>

void trava_numeracao(db::Database& db, int empresa)
{
    // the company's own row is the lock: every terminal of the company passes through it
    constexpr int kTentativas = 200;
    constexpr int kEsperaMs = 25;
    for (int tentativa = 1;; ++tentativa) {
        try {
            db::Query q(db, QStringLiteral("select idempresa from empresa where idempresa = :pempresa with lock"));
            q.bind(QStringLiteral("pempresa"), empresa);
            q.open();
            q.close();
            return;
        } catch (const db::Error& e) {
            if (!e.isLockConflict() || tentativa == kTentativas)
                throw;
        }
        QThread::msleep(kEsperaMs);
    }
}
