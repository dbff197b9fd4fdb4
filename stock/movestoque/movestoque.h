#pragma once

#include "core/documentos/linhas.h"
#include "platform/money/Decimal.h"
#include "stock/movimentos/movimentos.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariantHash>
#include <QVariantMap>
#include <optional>
#include <vector>

// Rules of the manual stock movements (no widgets): the movements list's search, the two-stage
// editor (lines typed under a provisional key, "Gravar" that numbers the movement and keeps it
// "Em Andamento", "Concluir" that makes its lines count) and the list's removal. Each action that
// writes is one unit of work of its own: it commits its rows and nothing another screen left
// pending.

namespace db { class Database; class Record; }
struct LinhaLote;

namespace movestoque {

// ---- the list
enum class Status { Todos, EmAndamento, Concluido };
enum class Tipo { Ambos, Entradas, Saidas };
enum class Campo { Nenhum, Codigo, NumeroPedido, Responsavel, Historico };

struct Filtro
{
    int empresa = 0;
    QDate de, ate;
    Status status = Status::Todos;
    Tipo tipo = Tipo::Ambos;
    Campo campo = Campo::Nenhum;
    QString texto;
};

// The list's statement without its ORDER BY, every value bound into `p`.
QString busca_movimentos(const Filtro& f, QVariantHash& p);

// ---- the provisional key
// The first network adapter's address (not the loopback), 12 hex digits without separators;
// empty when the machine has none.
QString endereco_rede();
// The adapter address as "XXXX-XXXX-XXXX" and the moment as "ddMMyyhhmmss"; the connection's
// number after a "-" keeps two terminals of one machine apart in the same second.
QString chave_provisoria(const QString& mac, const QDateTime& agora, qint64 conexao);
// The key of this connection now.
QString nova_chave(db::Database& db);

// ---- products of the line entry
struct Produto
{
    QString nprod;
    QString descricao;
    QString codbarras;
};
// The first active product of the company whose code ends with the text.
std::optional<Produto> produto_por_codigo(db::Database& db, int empresa, const QString& codigo);
// The first active product of the company with exactly that barcode.
std::optional<Produto> produto_por_barras(db::Database& db, int empresa, const QString& barras);

// "3*789..." or a bare barcode: quantity and barcode. A quantity that is no number, or that
// valida refuses, gives nothing and `erro` says why.
struct Leitura
{
    money::Decimal qtde;
    QString barras;
};
std::optional<Leitura> le_leitura(const QString& texto, QString* erro = nullptr);

// The refusal of an exit line whose quantity is above the product's stock on hand, when the
// settings forbid negative stock; empty when the line may go in.
QString recusa_saida(db::Database& db, int empresa, const QString& nprod, const money::Decimal& qtde, bool permiteNegativo);

// ---- lines
// A movement's line is a document line: the product's code, description and quantity, its
// barcode kept as read (CODBARRAS).
using Linha = documentos::Linha;
Linha linha(const QString& codbarras, const QString& nprod, const QString& descricao, const money::Decimal& qtde);
// A line's quantity not below zero and within the exact range, its texts within their columns.
// The refusal, or empty.
QString valida(db::Database& db, const Linha& l);
// Posts one uncounted line (STATUS 1) under the key, refused by valida before anything is
// written; one unit of work. Its id.
int inclui_linha(db::Database& db, int empresa, const QString& chave, const QString& tipo, const Linha& l);
// Removes one line of the movement (by its id, within the company); one unit of work.
void retira_linha(db::Database& db, int empresa, int idiprodmov);
// The movement's lines: those under its number and those under the editor's key, in id order.
std::vector<QVariantMap> linhas(db::Database& db, int empresa, const QString& codigo, const QString& chave);

// ---- the header
// A new manual header: today, the type and its history text, "Em Andamento", nothing counted.
void novo_cabecalho(db::Record& cab, int empresa, const QString& tipo, const QDateTime& agora);
// Loads a movement of the company; false when it is gone.
bool carrega_cabecalho(db::Record& cab, int empresa, int idprodmov);

// The header's date from 1900 to 2099, the texts it writes within their columns. The refusal, or
// empty.
QString valida(db::Database& db, const db::Record& cab);
// "Gravar" (refused by valida before anything is written): numbers a new header, counts its lines, saves the header and moves the key's lines
// under its number; still "Em Andamento", no stock moves. One unit of work on a copy of the
// header (a failure leaves it as it was); the number.
QString grava(db::Database& db, const db::Record& cab, const QString& chave);
// "Concluir": as "Gravar", then "Concluído" and the lines of products whose CONTROLAESTOQUE is
// exactly "Sim" become counted (the stock moves); one unit of work. Nothing without lines.
std::optional<MovimentoGravado> conclui(db::Database& db, const db::Record& cab, const QString& chave);
// Closing an unsaved editor: the lines typed under its key go; one unit of work.
void descarta(db::Database& db, int empresa, const QString& chave);
// The list's removal of any movement, with its lots and serials; one unit of work.
void exclui(db::Database& db, int empresa, const QString& codigo, int idprodmov);
// The question of that removal.
QString pergunta_exclusao(const QString& tipo, const QString& codigo, const QString& historico);

// The lines of lot-controlled products of a concluded movement, for the lot dialogs.
struct LinhaComLote
{
    int idiprodmov = 0;
    QString nprod;
    QString descricao;
    QString tipo;
    money::Decimal qtde;
};
std::vector<LinhaComLote> linhas_com_lote(db::Database& db, int empresa, const QString& codigo);

} // namespace movestoque
