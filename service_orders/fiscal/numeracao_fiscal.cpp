/*
 * Works out the next number for draft NF-e, NFC-e and RPS documents by finding the highest number
 * under an issuer's key prefix and adding one. The consulta functions read without a lock, while
 * the toma functions and Numerador first hold the numbering of the issuer's company and then make
 * the same reading. No number is stored here: it counts only once the caller has written the
 * draft, so holding, reading and writing belong in one unit of work. The issuer row the builders
 * need is also read here.
 */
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
// A number of 1 to 18 digits gives '0' and its zero-filled digits, so text order equals numeric
// order: 235 becomes 0 followed by 000000000000000235. Other text gives '1' and falls outside the
// numeric range; a null adds nothing after the prefix.
const QString kChaveRps = QStringLiteral(
    "lpad(cast(IDNFEMITENTE as varchar(11)), 11, '0') || "
    "case when RPS is null then '' when RPS similar to '[0-9]{1,18}' then '0' || lpad(RPS, 18, '0') else '1' end");

// Must be filled exactly as the lpad of the key expressions: issuer 7 gives 00000000007, and model
// 55 then adds 00055.
QString prefixo(int idEmitente) { return QString::number(idEmitente).rightJustified(11, u'0'); }

QString nome_emitente(db::Database& db, int idEmitente)
{
    const QVariant r = db::scalar(db, QStringLiteral("select razao from nfemitente where idnfemitente = :id"),
                                  {{QStringLiteral("id"), idEmitente}});
    // A missing or blank name falls back to the bare id, so messages still say which issuer is
    // meant.
    return r.toString().trimmed().isEmpty() ? QString::number(idEmitente) : QStringLiteral("%1 - %2").arg(idEmitente).arg(r.toString().trimmed());
}

numeracao::Serie serie_nfe(const QString& nome)
{
    // The filter limits the count to the issuer's own notes; serie_rps passes an empty one and so
    // counts them all.
    return {QStringLiteral("notafiscal"), QStringLiteral("numero"), kChaveNfe, nome, QStringLiteral("emitir"),
            QStringLiteral("terceiros = 2 or terceiros is null"), true};
}

numeracao::Serie serie_rps(const QString& nome)
{
    return {QStringLiteral("nfse"), QStringLiteral("rps"), kChaveRps, nome, QStringLiteral("emitir"), {}, true};
}

QString seguinte_nfe(db::Database& db, int idEmitente, const QString& modelo)
{
    const auto serie = serie_nfe(QStringLiteral("A NF-e do emitente %1 de número").arg(nome_emitente(db, idEmitente)));
    return numero_documento(numeracao::maior(db, serie, prefixo(idEmitente) + modelo.rightJustified(5, u'0')) + 1);
}

QString seguinte_rps(db::Database& db, int idEmitente)
{
    const auto serie = serie_rps(QStringLiteral("O RPS do emitente %1 de número").arg(nome_emitente(db, idEmitente)));
    return numero_documento(numeracao::maior(db, serie, prefixo(idEmitente)) + 1);
}

// The hold is per company, so issuers that share one also wait for each other. An issuer not found
// throws before any hold is asked for.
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
    // The values are read by position, 0 to 14, so a column added or moved here must be moved in
    // the assignments below too.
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
    // The temporary Numerador holds anew on each call; several drafts in one unit should share a
    // single Numerador.
    return Numerador(db, idEmitente).nfe(modelo);
}

QString consulta_numero_rps(db::Database& db, int idEmitente) { return seguinte_rps(db, idEmitente); }

QString toma_numero_rps(db::Database& db, int idEmitente) { return Numerador(db, idEmitente).rps(); }

void Numerador::trava()
{
    if (!travado_)
        trava_do_emitente(db_, emitente_);
    // Set after the hold succeeded: if trava_do_emitente throws, the flag stays false and the next
    // call tries again.
    travado_ = true;
}

QString Numerador::nfe(const QString& modelo)
{
    // The hold must come before the reading, or two terminals could read the same highest number.
    // Two calls with no draft written between them return the same number.
    trava();
    return seguinte_nfe(db_, emitente_, modelo);
}

QString Numerador::rps()
{
    trava();
    return seguinte_rps(db_, emitente_);
}

QString plano_numeracao(db::Database& db)
{
    return numeracao::plano(db, serie_nfe({})) + u'\n' + numeracao::plano(db, serie_rps({}));
}

} // namespace fiscal
