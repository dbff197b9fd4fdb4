#pragma once

#include "core/documentos/linhas.h"
#include "core/documentos/plano.h"
#include "core/documentos/totais.h"

#include <QDate>
#include <QString>
#include <QVariantMap>
#include <vector>

namespace db { class Database; }

// The check every document's save runs over its whole value before it writes anything: each
// document's `valida` states its lines, totals, plan and dates to this base, which keeps the
// first refusal in the system's words. Where a document allows what is refused here (a return
// line, a surcharge) it says so as data.
namespace documentos {

// The magnitude a document's number may reach: what one row of a kept total (NUMERIC(18,6),
// as VENDASDIA's) holds, to the cent. Each document is one such row, so no save meets a kept
// total's overflow; a day's many rows are summed where they are read.
Decimal limite();
// "Valor inválido em "<campo>": acima do limite de <limite>."
QString acima_do_limite(const QString& campo);
// The dates a document accepts.
inline QDate data_minima() { return QDate(1900, 1, 1); }
inline QDate data_maxima() { return QDate(2099, 12, 31); }

// The columns a line's texts are stored in (empty: not stored); the extras go under their own names.
struct ColunasLinha
{
    const char* codigo = "NPROD";
    const char* descricao = "DESCRICAO";
    const char* obs = "OBS";
    const char* un = "UN";
    const char* codforne = "CODFORNE";
    const char* unent = "UNENT";
};

// What a document's lines may hold below zero.
struct PermiteNegativo
{
    bool qtde = false;  // a return line
    bool valor = false;
};

// A line as it is added or typed: quantity and unit price not below zero unless allowed, the
// discount 0–100 % and at most the line's gross value, magnitudes within the limit. The
// refusal's text, or empty.
QString confere_linha(const Linha& l, const PermiteNegativo& permite = {}, const RotulosDesconto& rotulos = {});

class Validacao
{
public:
    // A number within the limit, and (unless `negativo`) not below zero.
    Validacao& numero(const Decimal& v, const QString& campo, bool negativo = false);
    // The same of a stored number (a double column): one that is no finite number is refused.
    Validacao& numero(const QVariant& v, const QString& campo, bool negativo = false);
    // A percentage from 0 to 100.
    Validacao& percentual(const Decimal& p, const QString& campo);
    // A discount amount from 0 to what it applies to.
    Validacao& desconto(const Decimal& v, const Decimal& base, const QString& campo);
    // An empty date (QDate() or nothing) passes unless `obrigatoria`; a date outside
    // data_minima()..data_maxima() is refused.
    Validacao& data(const QVariant& d, const QString& campo, bool obrigatoria = false);
    // Every date and date-time of a header (its column names in the text).
    Validacao& datas(const QVariantMap& cab);
    // Each line by confere_linha; `tipo` names them in the text ("Produto 2 (0001): ...").
    Validacao& linhas(const std::vector<Linha>& linhas, const QString& tipo, const PermiteNegativo& permite = {});
    // The totals: discount 0–100 % and at most the sub-total, surcharge, freight and taxes not
    // below zero, everything within the limit.
    Validacao& totais(const Totais& t);
    // Each instalment's amount and due date.
    Validacao& plano(const std::vector<Parcela>& plano);
    Validacao& termo(const TermoPagto& t);
    // A text of at most `max` characters (0: any): "O campo <nome> aceita no máximo N caracteres."
    Validacao& texto(const QString& valor, int max, const QString& nome);
    // Each text of `valores` (upper-case columns of `tabela`) within its column's length, as the
    // database's catalogue gives it; a value of no text column is left alone.
    Validacao& textos(db::Database& db, const QString& tabela, const QVariantMap& valores);
    // Each line's texts within their columns of `tabela`, named as `linhas` names them.
    Validacao& textos(db::Database& db, const QString& tabela, const std::vector<Linha>& linhas, const QString& tipo,
                      const ColunasLinha& colunas = {});
    // A document's own check: refused with `texto` when `recusado`.
    Validacao& recusa(bool recusado, const QString& texto);

    bool ok() const { return texto_.isEmpty(); }
    // The first refusal; empty when the value may be written.
    const QString& texto() const { return texto_; }
    // Throws db::Error with the refusal (the save then writes nothing).
    void exige() const;

private:
    bool falhou(const QString& texto);
    QString texto_;
};

} // namespace documentos
