#pragma once

// The boletos and the payment booklet of a saved sales order, widget-free and read-only: the
// slips are composed from each receivable's own account and boleto row, nothing is numbered or
// marked.

#include "finance/carne/carne.h"
#include "platform/report/Document.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace db { class Database; }

namespace pedidos {

// The refusals, in the system's words.
QString sem_pedido_boletos();   // "Selecione um pedido para poder imprimir os boletos."
QString sem_pedido_crediario(); // "Selecione um pedido para poder imprimir o crediário"
QString sem_boletos();          // "Boleto(s) não localizado(s) para o pedido selecionado !"
QString sem_crediario();        // "Crediário não localizado para o pedido selecionado !"

// The company's V_PAD_BOLETO.
QString padrao_boleto();

// The slips of the order's receivables that have a boleto row, in due-date order: "Meia Folha"
// when `padBoleto` (V_PAD_BOLETO) says so, else the full sheet with the delivery receipt.
// boleto::Erro with sem_boletos() when no receivable has one, or with the bank rules' refusal.
report::Document boletos_do_pedido(db::Database& db, int idvenda, const QString& padBoleto, const QDateTime& agora);

// The booklet of the order's store-credit contract, without the client band; nothing when the
// order has no contract with instalments.
std::optional<report::Document> carne_do_pedido(db::Database& db, int empresa, int idvenda);

} // namespace pedidos
