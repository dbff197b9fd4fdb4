#pragma once

// A consignment made into a draft NF-e (model "55") for the outside invoicing program: the
// remittance, the sale of what the client kept or the return of what came back, with its lines
// and the consignment's payment rows, in one unit of work under the issuer's one numbering.
// Amounts are written unrounded.

#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

namespace db { class Database; }

namespace consignacao {

// "remessa", "venda" or "dev".
enum class TipoNf { Remessa, Venda, Devolucao };
std::optional<TipoNf> tipo_nf(const QString& tipo);

struct NfConsig
{
    QVariant idnf;
    QString numero;
};

// The draft of the consignment `idconsig` for the issuer profile `idnfemitente`; nothing for a
// consignment never saved (no id or 0) or no longer stored. Each call makes a new draft; the
// consignment is not changed. Refused (db::Error) without an issuer profile. A failure writes none
// of the draft's rows.
std::optional<NfConsig> gera_nfe_rascunho(db::Database& db, const QVariant& idconsig, TipoNf tipo, const QVariant& idnfemitente,
                                          const QDate& hoje);

// The company's issuer profiles: id and name, in id order.
std::vector<std::pair<QVariant, QString>> emitentes_nf(db::Database& db, int empresa);

} // namespace consignacao
