#pragma once

#include "platform/money/Dinheiro.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>
#include <vector>

// Rules of billing several ticked orders at once (no widgets): the choice, the simulation of
// the receivables and the billing, which writes for each order one plan row, one receivable and
// one stock exit, all the orders in one unit of work.

namespace db { class Database; }

namespace fatmulti {

// One chosen order as the desk listed it.
struct PedidoEscolhido
{
    QVariant idvenda;
    QString nvenda, hora, idcliente, nomecli, planoconta;
    QDate data;
    money::Centavos total;
    QVariant idplanoconta;
};

// The ticked rows, in list order: the refusal ("Marque ..." or "Existem ..."), or the orders.
struct Escolha
{
    std::optional<QString> recusa;
    std::vector<PedidoEscolhido> pedidos;
    money::Centavos total;
};
Escolha escolhe(const std::vector<QVariantMap>& marcadas);

// One row of "Contas a receber a serem geradas".
struct ContaSimulada
{
    QDate emissao, vencimento;
    QString planoconta, historico, idcliente, cliente;
    money::Centavos valor;
};
std::vector<ContaSimulada> simula(const std::vector<PedidoEscolhido>& pedidos, const QDate& hoje, const QDate& vencimento);

QString pergunta();

// Bills every order in one unit of work. Each order is read again under a lock; one that another
// terminal holds or billed meanwhile (or that is gone) stops the whole billing with a message
// naming it, and nothing of any order is written. A database failure on any order (a trigger)
// likewise leaves every order unbilled.
void fatura(db::Database& db, int empresa, const std::vector<PedidoEscolhido>& pedidos, const QDate& vencimento, const QDate& hoje);

} // namespace fatmulti
