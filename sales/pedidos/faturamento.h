#pragma once

#include "finance/contasrec/reparcelamentos.h"
#include "sales/pedidos/pedidos.h"
#include "stock/movimentos/movimentos.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

// Rules of billing a sales order and of its reversal (no widgets). Billing writes the order, its
// stock exit with its lot lines and the finance rows of its plan in one unit of work: afterwards
// the order is "Faturado" with all of them, or nothing of it changed.

namespace db { class Database; }

namespace pedidos {

// What billing reads of the session and of the company's settings.
struct SessaoVenda
{
    QString login;             // the user's LOGIN, on cash movements
    QVariant contapadraofat;   // CONTAPADRAOFAT
    bool lote = false;         // EST_LOTE is "S"
    QDateTime agora;

    static SessaoVenda atual();
};

// A manager's release the billing asks for: the password box's caption and prompt.
struct Liberacao
{
    QString titulo, texto;
};

// The checks of a billing save after those of every save (confere_pedido), in order: the credit
// limit and the overdue debts (each a release by the manager password), then the lots (when
// `lote`), then the payment kinds: a boleto kind without an account refuses before anything is
// written. `recusa` stops the save; the releases are asked first.
struct ConferenciaFaturamento
{
    std::vector<Liberacao> liberacoes;
    std::optional<Recusa> recusa;
};
ConferenciaFaturamento confere_faturamento(db::Database& db, int empresa, const Pedido& p, bool lote);

// The sums of the credit check: the plan rows of a credit kind, the client's open and overdue
// receivables, its limit.
struct CreditoCliente
{
    Decimal limite, credito, usado, vencido;
};
CreditoCliente credito_cliente(db::Database& db, int empresa, const Pedido& p, const QDate& hoje);

// The question asked before billing.
QString pergunta_faturamento();

// Bills the order: saves it ("Faturado"), writes its stock exit (a line per product line, the lot
// lines of its lots) and posts its plan. One unit of work; when another terminal holds a
// product's stock the whole unit is tried again after a pause. On success `p` carries its id and
// number and the movement is returned for the serial picker; on failure `p` is as it was.
MovimentoGravado fatura_pedido(db::Database& db, int empresa, Pedido& p, const SessaoVenda& s);

// Why the reversal or reopening of the order must wait, or nothing, checked before anything is
// written: an exchange of it (a deleted one whose stock movement stands too: its goods and money
// stay), or receivables of it replaced by a renegotiation. `acao` says what was asked
// ("estornar o pedido 000012"). A renegotiation's refusal carries its undo (reparcelamentos::Recusa).
std::optional<reparcelamentos::Recusa> recusa_desfazer(db::Database& db, int empresa, const QVariant& idvenda, const QString& nvenda, const QString& acao);

// recusa_desfazer for the editor's "Estornar" of the order, asked before its question.
std::optional<reparcelamentos::Recusa> recusa_estorno(db::Database& db, const Pedido& p);

// "Estornar": every receivable and store-credit contract of the order, its stock movements with
// their lot lines (its serial numbers available again), its cash movements, the quote's link;
// its flex rows marked and its number queued for the mobile service; the order "Estornado".
// Boleto rows, the plan and the order's lots stay. One unit of work. Nothing for an order never
// saved. Refused (a db::Error with recusa_desfazer's text) with nothing written.
void estorna_pedido(db::Database& db, Pedido& p);

} // namespace pedidos
