#pragma once

#include "core/direitos.h"
#include "platform/db/Consulta.h"
#include "platform/money/Dinheiro.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>
#include <vector>

// Rules of the cartridge refills (no widgets): the register of its own numbering per company, its
// search, history, deletion with what its billings wrote, and the billing into a receivable or
// into the cash book.

namespace db { class Database; class Record; }
namespace report { struct Printout; }

namespace recargas {

inline constexpr Direito OS_RECA_CAD{"OS_RECA_CAD"};
inline constexpr Direito OS_RECA_ALT{"OS_RECA_ALT"};
inline constexpr Direito OS_RECA_DEL{"OS_RECA_DEL"};
inline constexpr Direito OS_RECA_FAT{"OS_RECA_FAT"};
inline constexpr Direito OS_RECA_IMP{"OS_RECA_IMP"};
inline constexpr Direito OS_RECA_RECIBO{"OS_RECA_RECIBO"};
inline constexpr Direito OS_RECA_EXP{"OS_RECA_EXP"};

// The company's settings that shape refills (CONFIG).
struct ConfigRecarga
{
    QString statusInicial;  // RECA_STATUSINI
    QString statusFinal;    // RECA_STATUSFIN
    QString digitos;        // OS_QTDEDIGNORDEM
    int contaPadrao = 0;    // CONTAPADRAOFAT, 0 when empty
};
ConfigRecarga config_recarga();

// A refill row (RECARGAS) bound to its generator; a new one carries today and the opening status.
db::Record registro(db::Database& db);
void prepara_nova(db::Record& r, const ConfigRecarga& cfg, const QDate& hoje);

// ---- search -------------------------------------------------------------------------------------

QStringList criterios();  // "por Nº de Recarga", "por Nº do Cartucho", "por Cliente"
QStringList tipos_data(); // "Nenhum", "Cadastro", "Entrega"
struct Filtro
{
    int empresa = 0;
    int criterio = 0;     // of criterios()
    QString texto;
    QString situacao;     // empty: every status ("Todos")
    int tipoData = 0;     // of tipos_data()
    QDate inicio, fim;
};
// Numbers and cartridges match the end of the stored text, the client's name anywhere in it.
db::Consulta consulta(const Filtro& f);

// The descriptions of a lookup list of the company ('RCIMP', 'RCSIT'), by description.
QStringList lista(db::Database& db, int empresa, const QString& tipo);

// ---- numbering and save -------------------------------------------------------------------------

// The company's highest refill number; 0 when none. A number not made of digits, or too large to
// be followed, is refused by name.
qint64 maior_numero(db::Database& db, int empresa);
// The number of a new refill, read under the company's numbering lock that holds until the
// caller's unit of work ends; never cut, a width of 0 pads nothing.
QString numera(db::Database& db, int empresa, const QString& digitos);
// The whole row checked before "Gravar" writes anything: the value not below zero and within
// the exact range, the dates from 1900 to 2099, each text within its column (a refill needs no
// client). The refusal, or empty.
QString valida(db::Database& db, const db::Record& r);
// "Gravar": refused by valida, else a new row takes its number, every row the company; one unit
// of work.
void grava(db::Database& db, db::Record& r, int empresa, const ConfigRecarga& cfg);
// "Excluir": the refill with its cash movements and receivables, settled ones included; one unit
// of work. Refused (a db::Error naming the new rows) while a renegotiation replaced its receivables.
void exclui(db::Database& db, int idrecarga);
// The row as stored (every column), empty when gone.
QVariantMap le(db::Database& db, const QVariant& idrecarga);

// ---- the cartridge's history ------------------------------------------------------

// Refills of the company with that cartridge number.
int refills_do_cartucho(db::Database& db, int empresa, const QString& ncartucho);
// The cartridge's refills by number: NRECARGA, SITUACAO, DATACAD, DATAENTREGA, VALOR.
std::vector<QVariantMap> historico(db::Database& db, int empresa, const QString& ncartucho);

// ---- billing ------------------------------------------------------------------------------------

enum class Forma { Vista, Prazo };
struct Faturamento
{
    int idrecarga = 0;
    Forma forma = Forma::Vista;
    QDate vencimento;          // "à Prazo" only
    QVariant idplanoconta;     // the revenue account chosen
    QString plano;             // its description
    QDate hoje;
    QString login;             // the user's login, on the cash movement
};
inline constexpr int kTamanhoHistorico = 8000;
// R$ #,##0.00
QString moeda(money::Centavos v);
// The value billed: the refill's value in cents.
money::Centavos valor(const QVariantMap& recarga);
// The log line a billing appends, with its CR LF.
QString linha_historico(const Faturamento& f, money::Centavos valor);
// Why "Gravar" writes nothing: an empty text for a value of 0 (nothing said), the missing plan,
// the missing due date, a log that would pass its size; nothing when it may bill.
std::optional<QString> recusa(const Faturamento& f, const QVariantMap& recarga);
// The cash billing's account (the settings' default, else account 1) not registered: the
// refusal, in the billing's words, asked before the question and again inside the billing; empty
// when it is registered or the billing books no cash.
QString recusa_conta(db::Database& db, const Faturamento& f, const ConfigRecarga& cfg);
// The question before billing.
QString pergunta(const Faturamento& f, const QVariantMap& recarga);
// The term billing: an open receivable "01/01" and the refill's status and log; one unit of work.
int lanca_contas_receber(db::Database& db, const Faturamento& f, const ConfigRecarga& cfg);
// The cash billing: a settled receivable, its cash movement and the refill's status and log; one
// unit of work. Returns the receivable's id.
int lanca_caixa(db::Database& db, const Faturamento& f, const ConfigRecarga& cfg);

// ---- printout ------------------------------------------------------------------------------------

// "RECARGA DE CARTUCHO - Nº ...": the client's and the refill's data; empty name when the refill
// is gone.
report::Printout impressao(db::Database& db, int empresa, int idrecarga);

} // namespace recargas
