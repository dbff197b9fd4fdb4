#pragma once

#include "stock/movimentos/movimentos.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// Rules of the serial numbers (no widgets): one PRODUTOSSERIAL row per unit of a product whose
// CONTROLASERIAL is "Sim", created by an entry movement and taken by an exit movement.

namespace db { class Database; }

namespace serie {
inline const QString disponivel = QStringLiteral("Disponível");
inline const QString indisponivel = QStringLiteral("Indisponível");
} // namespace serie

// The document whose serial-controlled lines the pickers list, one grid row per unit.
struct FonteSeries
{
    enum Tipo {
        Movimento,    // a manual movement's lines: the movement's own number
        Compra,       // a purchase delivery: the purchase number, quantity in stock units
        Venda,        // a sales order: the order number
        OrdemServico, // a service order: the order id; its lines not written off yet, `somenteMarcadas` the marked ones only
    } tipo = Movimento;
    QString chave;
    bool somenteMarcadas = false;
};

// One unit: the product and its serial number (typed, generated or chosen).
struct UnidadeSerie
{
    QString codigo;
    QString descricao;
    QString serial;
};

// The units of the document's serial-controlled lines of the company, in line order: each line
// gives its quantity rounded to a whole number, halves to the even one (2.5 gives 2, 3.5 gives 4).
std::vector<UnidadeSerie> unidades_serie(db::Database& db, int empresa, const FonteSeries& fonte);

// The picker lists one row per unit, so a serial-controlled line carries at most this many units.
constexpr qint64 maximo_unidades_serie = 100000;
// A line of a document about to move stock: product code, description and quantity in stock units.
struct LinhaSerie
{
    QString codigo;
    QString descricao;
    money::Decimal qtde;
};
// The refusal of the first line of a serial-controlled product (CONTROLASERIAL "Sim") whose
// units, counted as the picker counts them, pass the maximum; nothing when every line fits.
// Checked before the document writes anything.
std::optional<QString> recusa_unidades_serie(db::Database& db, int empresa, const std::vector<LinhaSerie>& linhas);
// The same over the lines of a movement about to be written.
std::optional<QString> recusa_unidades_serie(db::Database& db, int empresa, const Movimento& mov);

// The generated serial of unit `i` (from 1): the prefix and the number "inicio + i - 1" with at
// least `digitos` digits, zeros in front; a longer number keeps only its first `digitos` digits.
QString serial_gerado(const QString& prefixo, int inicio, int digitos, int i);

// Creates one available unit per row under the entry movement, one unit of work.
void grava_seriais_entrada(db::Database& db, const MovimentoGravado& mov, const std::vector<UnidadeSerie>& unidades);

// The product's available serial texts, each once, sorted.
QStringList seriais_para_saida(db::Database& db, int empresa, const QString& codigo);

// Takes one available unit of the product with that serial text for the exit movement, one
// unit of work. A unit that another terminal took (or is taking) is never
// taken twice: the next available unit with the same text is tried, and when there is none the
// answer is Indisponivel, so the user picks again. An empty text takes an available unit with an
// empty serial when there is one, and nothing otherwise (Vazio).
enum class BaixaSerial { Baixado, Indisponivel, Vazio };
BaixaSerial baixa_serial(db::Database& db, const MovimentoGravado& mov, const QString& codigo, const QString& serial);
