#pragma once

#include "platform/money/Decimal.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

namespace db {
class Database;
class Query;
class Transaction;
}

// What the two tax files share: the issuer profile, the period and folder checks, the desktop
// folder, and the reading of stored values into exact decimals.
namespace livros {

struct Emitente
{
    int id = 0;
    int empresa = 0;
    QString cnpj, ie, im, razao, fantasia, fone, cep, endereco, numero, complemento, bairro, cidade, uf, codcidade;
    QString cont_nome, cont_cpf, cont_crc, cont_cnpj, cont_cep, cont_end, cont_num, cont_compl, cont_bairro,
        cont_fone, cont_fax, cont_email, cont_codibge;
};

struct OpcaoEmitente
{
    int id = 0;
    QString razao;
};

// The company's issuer profiles by name, for the dialogs' list.
std::vector<OpcaoEmitente> emitentes(db::Database& db, int empresa);

// The profile `id` read on `q`'s transaction; nothing when there is none.
std::optional<Emitente> le_emitente(db::Query& q, int id);

// The clock of both dialogs (their default period, E116's due date, record 74's date); a test
// sets another and gets the previous one back.
QDateTime agora();
std::function<QDateTime()> define_relogio(std::function<QDateTime()> relogio);

// The desktop folder of the user: the default folder of both files.
QString pasta_desktop();

// The refusal of a profile that lacks what a file's opening records need (SPED: 0000, 0005 and
// the accountant's 0100; Sintegra: records 10 and 11), or whose numbers hold digits other than 0
// to 9, naming the fields; nothing when it is whole.
std::optional<QString> emitente_incompleto(const Emitente& e, bool sped);

// The refusal of a period, folder or profile before anything is read or written, in the system's
// words; nothing when the run may go on.
std::optional<QString> confere(const QDate& inicio, const QDate& fim, const QString& pasta, int idemitente);
extern const char* const kSemEmitente;

// A text as a file in ISO-8859-1 holds it, one character per byte: an accent typed apart joins its
// letter (one left alone is dropped), a line break or tab is a blank, a character the code page
// lacks is one "?"; blanks around removed.
QString texto_latin1(const QString& t);
// The digits 0 to 9 of a text, its punctuation dropped ("24.681.357/0001-41" -> "24681357000141");
// a number typed in other digits is refused first (outro_algarismo).
QString digitos(const QString& t);
// Whether a text holds a digit other than 0 to 9 (typed in full width, "２", of another script, or a
// superscript, circled or fraction figure, "²", "①", "½"): the files take the digits 0 to 9 alone,
// and dropping one would give another number.
bool outro_algarismo(const QString& t);
// Whether a text holds a letter: refused in a field of digits alone (a CPF/CNPJ, a CEP, a
// SUFRAMA registration), where it would be dropped with the punctuation.
bool tem_letra(const QString& t);
// A state registration as the files carry it: its letters and digits, upper-cased, without the
// dots, dashes and slashes it is printed with ("110.042.490.114" -> "110042490114") nor the
// accents typed on its letters ("ísento" -> "ISENTO").
QString inscricao_estadual(const QString& ie);
// The refusal of a registration that even so is longer than the files' field of 14, or that holds
// a digit other than 0 to 9, naming whose it is (`dono`: "do emitente ACME", "da transportadora 3 -
// RAPIDO LTDA"); nothing when it fits.
std::optional<QString> ie_nao_cabe(const QString& ie, const QString& dono);
// A stored number as the exact decimal it stands for; NULL is zero.
money::Decimal dec(const QVariant& v);
// A whole-number text ("0" when it is not a number), as the profile's and clients' city codes.
QString inteiro_ou_zero(const QString& t);

} // namespace livros
