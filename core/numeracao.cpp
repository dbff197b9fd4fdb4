#include "core/numeracao.h"

#include "platform/db/Query.h"
#include "platform/db/Savepoint.h"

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

QString grava_com_numero(db::Database& db, const std::function<QString()>& proximo,
                         const std::function<void(const QString&)>& grava)
{
    QString candidato;
    for (int tentativa = 0;; ++tentativa) {
        const QString n = proximo();
        if (candidato.isEmpty() || n.toLongLong() > candidato.toLongLong())
            candidato = n;
        db::Savepoint sp(db);
        try {
            grava(candidato);
            sp.release();
            return candidato;
        } catch (const db::Error& e) {
            sp.rollback();
            if (!(e.isUniqueViolation() || e.isLockConflict()) || tentativa >= 50)
                throw;
            candidato = QString::number(candidato.toLongLong() + 1).rightJustified(6, u'0');
        }
    }
}
