#pragma once

#include "platform/money/Decimal.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

// Rules of the stock movement ledger (no widgets): the movement header (PRODMOV) with its lines
// (IPRODMOV), the company's movement numbering, and the service every goods-moving document
// calls to write and to remove its movement. Stock on hand (PRODUTOS.QTDEDISP) is never written
// here: the database's triggers keep it from the lines with STATUS 2.

namespace db { class Database; class Error; class Record; }

namespace movimento {
// Header and line types and header states, compared literally.
inline const QString entrada = QStringLiteral("Entrada");
inline const QString saida = QStringLiteral("Saída");
inline const QString troca = QStringLiteral("Troca");
inline const QString entSai = QStringLiteral("Ent/Saí");
inline const QString concluido = QStringLiteral("Concluído");
inline const QString emAndamento = QStringLiteral("Em Andamento");
// Line STATUS: counted in stock or not.
constexpr int naoConta = 1;
constexpr int conta = 2;
} // namespace movimento

// The source document a movement is linked to (one of the six id columns of header and lines).
enum class OrigemMovimento { Nenhuma, Venda, Compra, Troca, OrdemServico, Producao, Consignacao };
// IDVENDA, IDCOMPRA, IDTROCA, IDOS, IDPRODUCAO, IDCONSIG; empty for none.
QString coluna_origem(OrigemMovimento origem);

// The document lot table whose assignments become the movement's lot lines.
enum class LotesDocumento { Nenhum, Venda, Compra, Producao };

// A line's quantity as it is stored: to the ten decimals the stock is kept at, so stock on hand
// stays the sum of its lines (a third of 2 is 0,6666666667, not a longer binary neighbour).
money::Decimal qtde_movimento(const money::Decimal& q);

struct LinhaMovimento
{
    QString nprod;
    QString descricao;
    money::Decimal qtdeent; // in stock units
    money::Decimal valor;
    money::Decimal valortotal;
    QString tipo; // the line's own type, read only on "Troca" and "Ent/Saí" headers
};

struct Movimento
{
    int empresa = 0;
    QString tipo;       // movimento::entrada, saida, troca or entSai
    QString historico;
    OrigemMovimento origem = OrigemMovimento::Nenhuma;
    QVariant idorigem;  // the source document's id
    QString numeropedido;
    QString responsavel;
    QDate data;
    QVariant qtdeitens;  // set by the callers that count their lines
    QVariant totalitens; // the source's products total, where it has one
    QString status = movimento::concluido;
    std::vector<LinhaMovimento> linhas; // in the source document's order
    // Lot assignments of the document (its number in `numerolotes`) become lot lines. Production
    // takes the rows of TIPO 1 on its entry movement and the others on its exit movement.
    LotesDocumento lotes = LotesDocumento::Nenhum;
    QString numerolotes;
};

// The movement just written, as the serial pickers and lot dialogs read it.
struct MovimentoGravado
{
    int idprodmov = 0;
    QString codigo;
    QString numeropedido;
    int empresa = 0;
    QString tipo;
};

// "000001": the number written with at least six digits.
QString formata_codigo_movimento(qint64 numero);
// The company's next movement number: its highest number + 1 ("000001" for the first).
QString proximo_codigo_movimento(db::Database& db, int empresa);
// Numbers a new header (CODIGO) and inserts it; every writer of a header goes through here. When
// another terminal saved or is saving the same number (the unique key on company and number),
// the header takes the next number and is tried again. Returns the number given.
QString grava_cabecalho_movimento(db::Database& db, db::Record& prodmov);

// Writes one movement: the numbered header, one line per source line (STATUS 1 for a product
// whose CONTROLAESTOQUE is "Não", 2 otherwise) and the lot lines of the document's assignments.
// Runs inside the caller's unit of work and does not commit; a failure takes back its own rows
// only and raises the database error.
MovimentoGravado gera_movimento_estoque(db::Database& db, const Movimento& mov);

// Removes one movement (the movements list): its lines, its lot lines, its serial numbers (an
// exit's are freed, an entry's deleted) and the header. Does not commit.
void exclui_movimento_estoque(db::Database& db, int empresa, const QString& codigo, int idprodmov);

// Removes the movements of a source document. `tipo`, when given, narrows to the headers and
// lines of that type (the consignment's remittance reversal takes only its exits). Lot lines and
// serial numbers of every such movement follow unless the caller's variant leaves them.
struct ExclusaoMovimentos
{
    int empresa = 0;
    OrigemMovimento origem = OrigemMovimento::Nenhuma;
    QVariant idorigem{};
    QString tipo{};
    bool lotes = true;
    bool seriais = true;
};
void exclui_movimento_estoque(db::Database& db, const ExclusaoMovimentos& exclusao);

// The message a user reads when a unit of work that moves stock fails: another terminal holding
// a product's stock gets words of its own, anything else the database's message.
QString mensagem_erro_estoque(const db::Error& e);

// A caller's unit of work that moves stock (a document save, an adjustment): runs `trabalho` as one
// unit of work (the adjustment's and the transfer's own commit when no outer unit is open). A
// database failure rolls back that unit only and gives the refusal a user reads (the caller shows
// it); nothing when it went through.
std::optional<QString> executa_movimentacao(db::Database& db, const std::function<void()>& trabalho);

