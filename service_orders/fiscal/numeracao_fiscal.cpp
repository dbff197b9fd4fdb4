#include "service_orders/fiscal/numeracao_fiscal.h"

#include "core/documentos/linhas.h"
#include "core/numeracao.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"

namespace fiscal {

namespace {

// The indexes' keys (garante_fiscal.sql); the statements must spell them as the indexes do.
const QString kChaveNfe = QStringLiteral(
    "lpad(cast(IDNFEMITENTE as varchar(11)), 11, '0') || lpad(MODELO, 5, '0') || "
    "case when NUMERO is null then '' when NUMERO similar to '[0-9]{1,18}' then '0' || lpad(NUMERO, 18, '0') else '1' end");
const QString kChaveRps = QStringLiteral(
    "lpad(cast(IDNFEMITENTE as varchar(11)), 11, '0') || "
    "case when RPS is null then '' when RPS similar to '[0-9]{1,18}' then '0' || lpad(RPS, 18, '0') else '1' end");

QString prefixo(int idEmitente) { return QString::number(idEmitente).rightJustified(11, u'0'); }

QString nome_emitente(db::Database& db, int idEmitente)
{
    const QVariant r = db::scalar(db, QStringLiteral("select razao from nfemitente where idnfemitente = :id"),
                                  {{QStringLiteral("id"), idEmitente}});
    return r.toString().trimmed().isEmpty() ? QString::number(idEmitente) : QStringLiteral("%1 - %2").arg(idEmitente).arg(r.toString().trimmed());
}

// The highest number under the prefix + 1; a number made of anything but digits is refused by name
// instead of failing in the middle of an emission.
QString seguinte(db::Database& db, int idEmitente, const QString& sql, const QString& de, const QString& doc)
{
    db::Query q(db, sql);
    q.bind(QStringLiteral("de"), de);
    q.bind(QStringLiteral("ate"), de + u'2');
    q.open();
    if (q.eof() || q.value(0).isNull())
        return numero_documento(1);
    const QString atual = q.value(0).toString();
    if (q.value(1).toString().size() == de.size() + 1)
        throw db::Error(QStringLiteral("O emitente %1 tem %2 \"%3\" que não é um número. Corrija a numeração antes de emitir.")
                            .arg(nome_emitente(db, idEmitente), doc, atual));
    return numero_documento(atual.toLongLong() + 1);
}

QString sql_nfe()
{
    return QStringLiteral("select first 1 numero, %1 from notafiscal where %1 between :de and :ate"
                                       " and (terceiros = 2 or terceiros is null) order by %1 desc")
        .arg(kChaveNfe);
}

QString sql_rps()
{
    return QStringLiteral("select first 1 rps, %1 from nfse where %1 between :de and :ate order by %1 desc").arg(kChaveRps);
}

QString seguinte_nfe(db::Database& db, int idEmitente, const QString& modelo)
{
    const QString sql = sql_nfe();
    return seguinte(db, idEmitente, sql, prefixo(idEmitente) + modelo.rightJustified(5, u'0'), QStringLiteral("NF-e de número"));
}

QString seguinte_rps(db::Database& db, int idEmitente)
{
    return seguinte(db, idEmitente, sql_rps(), prefixo(idEmitente), QStringLiteral("RPS"));
}

void trava_do_emitente(db::Database& db, int idEmitente)
{
    const QVariant empresa = db::scalar(db, QStringLiteral("select empresa from nfemitente where idnfemitente = :id"),
                                        {{QStringLiteral("id"), idEmitente}});
    if (!empresa.isValid())
        throw db::Error(QStringLiteral("Emitente %1 não encontrado.").arg(idEmitente));
    trava_numeracao(db, empresa.toInt());
}

} // namespace

std::optional<Emitente> le_emitente(db::Database& db, int idEmitente)
{
    db::Query q(db, QStringLiteral(
                        "select idnfemitente, empresa, razao, uf, codcidade, cfinalidadeimp, cimpressao, regimetribut, "
                        "credicms, ean, nfseserie, nfsecoditem, nfsecoditemmun, nfsecalciss, nfsealiq "
                        "from nfemitente where idnfemitente = :id"));
    q.bind(QStringLiteral("id"), idEmitente);
    q.open();
    if (q.eof())
        return std::nullopt;
    Emitente e;
    e.id = q.value(0).toInt();
    e.empresa = q.value(1).toInt();
    e.razao = q.value(2).toString();
    e.uf = q.value(3).toString();
    e.codcidade = q.value(4);
    e.finalidade = q.value(5).toString();
    e.impressao = q.value(6).toString();
    e.regime = q.value(7).toString();
    e.credicms = documentos::decimal(q.value(8));
    e.ean = q.value(9).toInt();
    e.nfseserie = q.value(10).toString();
    e.nfsecoditem = q.value(11).toString();
    e.nfsecoditemmun = q.value(12).toString();
    e.nfsecalciss = q.value(13).toString();
    e.nfsealiq = documentos::decimal(q.value(14));
    return e;
}

QString numero_documento(qint64 n) { return QString::number(n).rightJustified(6, u'0'); }

QString numero_duplicata(const QString& numero, int ordinal)
{
    return numero + QStringLiteral(" - ") + QString::number(ordinal).rightJustified(2, u'0');
}

QString consulta_numero_nfe(db::Database& db, int idEmitente, const QString& modelo)
{
    return seguinte_nfe(db, idEmitente, modelo);
}

QString toma_numero_nfe(db::Database& db, int idEmitente, const QString& modelo)
{
    trava_do_emitente(db, idEmitente);
    return seguinte_nfe(db, idEmitente, modelo);
}

QString consulta_numero_rps(db::Database& db, int idEmitente) { return seguinte_rps(db, idEmitente); }

QString toma_numero_rps(db::Database& db, int idEmitente)
{
    trava_do_emitente(db, idEmitente);
    return seguinte_rps(db, idEmitente);
}

QString plano_numeracao(db::Database& db)
{
    db::Query nfe(db, sql_nfe());
    db::Query rps(db, sql_rps());
    return nfe.plan() + u'\n' + rps.plan();
}

} // namespace fiscal
