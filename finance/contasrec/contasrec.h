#pragma once

#include "core/documentos/plano.h"
#include "finance/contasrec/reparcelamentos.h"
#include "platform/db/Query.h"
#include "platform/money/Decimal.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

// Rules of the receivable and payable records (no widgets) and the posting of a billed
// document's instalments into finance, which sales, consignments and service orders call.

namespace db { class Record; }

// The status texts, compared literally.
namespace situacao {
inline const QString aReceber = QStringLiteral("a Receber");
inline const QString recebida = QStringLiteral("Recebida");
inline const QString cancelada = QStringLiteral("Cancelada");
inline const QString aPagar = QStringLiteral("a Pagar");
inline const QString paga = QStringLiteral("Paga");
} // namespace situacao

// The ten behaviour classes of a payment kind (GRUPOFIN 'ES' TIPO2), in the editor's order.
const QStringList& classes_especie();

// Days late: from the due date to today while the row is "a Receber" and due before today.
int dias_atrazo(const QDate& vencto, const QString& situacao, const QDate& hoje);
// The receivables with the computed DIAS_ATRAZO in front, as the lists read them.
QString sql_contasrec();

// The receivables list's statement: the rows of company :pempresa outside store-credit contracts
// (IDCREDIARIO 0; a row left empty there is never listed) and not replaced in a renegotiation
// (IDCONTAREC_REPARC empty). A caller adds its filters and order behind it.
QString sql_lista_contasrec();

// Deletes a receivable with its boleto row and the receivables it replaced in a renegotiation
// (and their boleto rows). A settled one is refused: the text to show ("Estorne a conta para
// poder excluí-la!"), empty when deleted. One unit of work.
QString exclui_contarec(db::Database& db, int idcontarec);

// Fills what every writer of a receivable owes the lists: IDCREDIARIO 0 outside a store-credit
// contract, ANEXOS "Não" until an attachment exists; refuses a status that is not one of the three.
void completa_contarec(db::Record& r);

// An attachment's file in the attachments folder: IDCONTA + "rec"/"pag" + CODIGO + extension.
QString nome_anexo(int idconta, const QString& tipoconta, int codigo, const QString& extensao);
// The extension with its dot as ANEXOS keeps it (".jpeg"); empty for a name without one.
QString extensao_anexo(const QString& arquivo);
// Registers an attachment of receivable ("rec") or payable ("pag") `idconta` and marks the row
// ANEXOS "Sim", one unit of work; returns its CODIGO.
int registra_anexo(db::Database& db, int idconta, const QString& tipoconta, const QString& descricao,
                   const QString& extensao, const QDate& data);

// The posting of billed instalments.

// Recarga: a refill's rows carry IDRECARGA (it posts its own; recusa_reparcelada reads it).
enum class OrigemFaturamento { Venda, Consignacao, OrdemServico, Recarga };

struct DocumentoFaturado
{
    OrigemFaturamento origem = OrigemFaturamento::Venda;
    QString numero;         // NVENDA, NCONSIG, NORDEM
    int id = 0;             // IDVENDA, IDCONSIG, IDOS
    QString idcliente;      // the client's code
    QString cliente;        // the client's name
    QVariant idplanoconta;
    QString planoconta;     // the chart row's display name
    QString centrocusto;    // empty for sales and consignments
    std::optional<money::Decimal> total; // the document total for a store-credit contract (none for consignments)
    int empresa = 0;        // the document's company, each receivable's EMPRESA
};

struct SessaoFaturamento
{
    int empresa = 0;
    QString login;
    QVariant contapadraofat; // CONFIG.CONTAPADRAOFAT
    QDate hoje;
};

// Service orders keep one store-credit contract per save of their invoicing dialog across calls.
struct CrediarioAberto
{
    int parcelas = 0;
    QVariant idcrediario;
};

// Why an instalment of the payment kind `forma` cannot be booked to the cash book (empty when it
// can, or when the kind books no cash): the account it goes to (the kind's, else the settings'
// default, else account 1) is not registered. The text names the kind and where to fix it.
QString recusa_conta_caixa(db::Database& db, int empresa, const QString& forma, const QVariant& contapadraofat);
// The account a cash row that takes no kind's account goes to (an exchange's difference, a
// front-of-store payment, a refill paid in cash): the settings' default, else account 1; with the
// posting's refusal, naming `forma`, when that account is not registered (empty when it is).
struct ContaPadrao
{
    int conta = 1;
    QString recusa;
};
ContaPadrao conta_padrao(db::Database& db, const QString& forma, const QVariant& contapadraofat);

// Writes each instalment (its `forma` a payment kind's description) as a receivable and, by its kind, a boleto row with the account's next bank
// number, a cash movement or the call's store-credit contract, inside the caller's transaction.
// Each instalment's rows go in under one savepoint; the variant's commit points (after each
// instalment; service orders only after a store-credit one) are db::confirmaAgora: outside a
// unit a database error stops the posting with the instalments before it kept; inside a caller's
// unit that unit keeps all of them or none. A cash instalment whose account recusa_conta_caixa
// refuses stops the posting with that text. NDOC numbers the rows from `primeira` (a service
// order posts one row a call, at its place in the plan). A consignment row's `id` gets DATAFAT.
void gera_contas_receber(db::Database& db, const DocumentoFaturado& doc, const std::vector<documentos::Parcela>& parcelas,
                         const SessaoFaturamento& sessao, CrediarioAberto* crediario = nullptr, int primeira = 1);

// Why the undo of a document (its reversal or reopening) must wait, or nothing: receivables of it
// that a renegotiation replaced, named by the new receivables that hold its debt now (those still
// standing), with the renegotiation's undo offered (reparcelamentos::recusa). `acao` says what was
// asked ("estornar o pedido 000012"). Thrown as it is, it keeps its undo for the screen.
std::optional<reparcelamentos::Recusa> recusa_reparcelada(db::Database& db, OrigemFaturamento origem, const QVariant& id, const QString& acao);

// A consignment's instalments not yet billed (DATAFAT empty), in plan order, with their keys.
std::vector<documentos::Parcela> parcelas_consignacao(db::Database& db, int idconsig);

// Issues the account's next boleto number: one above the highest of its boletos and never below
// the account's counter (`NOSSONUM`, the next number), which it moves past the number issued; so
// a number whose boleto row was deleted never comes back. Runs under a lock on the account row
// that the caller's commit releases, so two terminals never read the same highest. `quantos`
// numbers from the one returned are taken at once, the counter moved past all of them.
qint64 proximo_nosso_numero(db::Database& db, int idconta, int quantos = 1);
