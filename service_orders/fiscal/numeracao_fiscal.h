#pragma once

// Numbers of the draft fiscal documents the outside invoicing programs transmit: NF-e and NFC-e
// per issuer and model, RPS per issuer. Every builder of drafts takes its numbers here.

#include "platform/money/Decimal.h"

#include <QString>
#include <QVariant>
#include <optional>

namespace db { class Database; }

namespace fiscal {

// The issuer row (NFEMITENTE) as the builders read it.
struct Emitente
{
    int id = 0;
    int empresa = 0;
    QString razao, uf;
    QVariant codcidade;
    QString finalidade, impressao, regime; // CFINALIDADEIMP, CIMPRESSAO, REGIMETRIBUT
    money::Decimal credicms;
    int ean = 0;
    QString nfseserie, nfsecoditem, nfsecoditemmun, nfsecalciss;
    money::Decimal nfsealiq;
};
std::optional<Emitente> le_emitente(db::Database& db, int idEmitente);

// A document number as text: at least six digits, never cut (1000000 keeps its seven).
QString numero_documento(qint64 n);
// An instalment's duplicate number: "000235 - 01".
QString numero_duplicata(const QString& numero, int ordinal);

// What the next NF-e of the issuer and model will be, over the issuer's own notes (TERCEIROS 2 or
// empty): for a confirmation, taking no lock.
QString consulta_numero_nfe(db::Database& db, int idEmitente, const QString& modelo = QStringLiteral("55"));
// The next NF-e number taken for a draft about to be written: call inside the emission's unit of
// work. It holds the numbering of the issuer's company until the unit ends, so that a second
// terminal waits and then counts this draft.
QString toma_numero_nfe(db::Database& db, int idEmitente, const QString& modelo = QStringLiteral("55"));

// The RPS counterparts, over every NFS-e of the issuer whatever its status.
QString consulta_numero_rps(db::Database& db, int idEmitente);
QString toma_numero_rps(db::Database& db, int idEmitente);

// The numbers of the several drafts one unit of work writes for one issuer (an emission of one
// note per order): the numbering of the issuer's company is held at the first number and kept,
// not taken again per draft, since each hold writes the company's row once more in the unit.
// Lives inside the unit, which must not roll back a savepoint that took the first number and go on.
class Numerador
{
public:
    Numerador(db::Database& db, int idEmitente) : db_(db), emitente_(idEmitente) {}
    QString nfe(const QString& modelo = QStringLiteral("55"));
    QString rps();

private:
    void trava();
    db::Database& db_;
    int emitente_;
    bool travado_ = false;
};

// The engine's plans of the two numbering statements (they must read the numbering indexes).
QString plano_numeracao(db::Database& db);

} // namespace fiscal
