#include "core/trava_produtos.h"

#include "platform/db/Error.h"
#include "platform/db/Query.h"

#include <QElapsedTimer>
#include <QThread>

namespace {

const QString kRegistro = QStringLiteral("PRODUTOS");

QString assunto(CadastroProdutos o)
{
    return kRegistro + (o == CadastroProdutos::Transferencia ? QStringLiteral(" TRANSFERENCIA") : QStringLiteral(" CLONAGEM"));
}

// The row of the subject under a lock for this transaction, made when the company has none yet.
// False when another transaction holds it (or is making it).
bool trava_linha(db::Database& db, int empresa, const QString& assunto)
{
    const QVariantHash p{{QStringLiteral("e"), empresa}, {QStringLiteral("a"), assunto}};
    try {
        db::Query q(db, QStringLiteral("select 1 from travas_empresa where empresa = :e and assunto = :a with lock"));
        q.bind(QStringLiteral("e"), empresa).bind(QStringLiteral("a"), assunto).open();
        if (!q.eof())
            return true;
        q.close();
        db::execute(db, QStringLiteral("insert into travas_empresa (empresa, assunto) values (:e, :a)"), p);
        return true;
    } catch (const db::Error& e) {
        if (e.isLockConflict() || e.isUniqueViolation())
            return false;
        throw;
    }
}

QString recusa(db::Database& db, int empresa)
{
    // the other run holds its own subject as well: the one this transaction cannot take is it
    for (const CadastroProdutos o : {CadastroProdutos::Transferencia, CadastroProdutos::Clonagem})
        if (!trava_linha(db, empresa, assunto(o)))
            return QStringLiteral("Uma %1 de produtos para a empresa %2 está em andamento em outro terminal.\nNada foi gravado; aguarde o "
                                  "término e tente novamente.")
                .arg(o == CadastroProdutos::Transferencia ? QStringLiteral("transferência") : QStringLiteral("clonagem"))
                .arg(empresa);
    return QStringLiteral("Uma transferência ou clonagem de produtos para a empresa %1 está em andamento em outro terminal.\nNada foi "
                          "gravado; aguarde o término e tente novamente.")
        .arg(empresa);
}

} // namespace

void trava_produtos_empresa(db::Database& db, int empresa, CadastroProdutos operacao, int esperaMs)
{
    constexpr int kEsperaMs = 25;
    QElapsedTimer relogio;
    relogio.start();
    while (!trava_linha(db, empresa, kRegistro)) {
        if (relogio.elapsed() >= esperaMs)
            throw db::Error(recusa(db, empresa));
        QThread::msleep(kEsperaMs);
    }
    trava_linha(db, empresa, assunto(operacao));
}
