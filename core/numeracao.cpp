#include "core/numeracao.h"

#include "platform/db/Query.h"
#include "platform/db/Savepoint.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QThread>

#include <limits>

namespace numeracao {

QString chave_empresa(const QString& coluna, int largura)
{
    return QStringLiteral("lpad(empresa, 11, '0') || lpad(%1, %2, '0')").arg(coluna).arg(largura);
}

QString grupo_empresa(int empresa) { return QString::number(empresa).rightJustified(11, u'0'); }

namespace {
QString contagem(const Serie& s)
{
    return QStringLiteral("select first 1 %1 from %2 where %3 starting with :grupo%4 order by %3 desc")
        .arg(s.coluna, s.tabela, s.chave, s.filtro.isEmpty() ? QString() : QStringLiteral(" and (%1)").arg(s.filtro));
}
} // namespace

QString plano(db::Database& db, const Serie& serie) { return db::Query(db, contagem(serie)).plan(); }

qint64 maior(db::Database& db, const Serie& serie, const QString& grupo)
{
    // a text sorts above the digits of its length, so a stored text is met here and refused
    // instead of being passed over
    db::Query q(db, contagem(serie));
    q.bind(QStringLiteral("grupo"), grupo).open();
    if (q.eof())
        return 0;
    const QString t = q.value(0).toString().trimmed();
    if (t.isEmpty() && (!serie.recusaVazio || q.value(0).isNull()))
        return 0;
    static const QRegularExpression digitos(QStringLiteral("^[0-9]+$"));
    if (t.isEmpty() || !digitos.match(t).hasMatch())
        throw db::Error(QStringLiteral("%1 \"%2\" não é um número. Corrija a numeração antes de %3.").arg(serie.nome, t, serie.antes));
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    if (!ok || n == std::numeric_limits<qint64>::max())
        throw db::Error(QStringLiteral("%1 \"%2\" é grande demais para a numeração continuar depois dele. Corrija a numeração "
                                       "antes de %3.")
                            .arg(serie.nome, t, serie.antes));
    return n;
}

QString seguinte(db::Database& db, const Serie& serie, int empresa, int largura)
{
    return QString::number(maior(db, serie, grupo_empresa(empresa)) + 1).rightJustified(largura, u'0');
}

} // namespace numeracao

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
                throw e.comMensagem(QStringLiteral("Outro terminal está gravando e ainda não terminou. Aguarde o término "
                                                   "da gravação no outro terminal e tente novamente."));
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
