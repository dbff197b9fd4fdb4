#pragma once

#include "sales/pedidos/faturamento.h"

#include <functional>
#include <optional>

class QWidget;

// What "Gravar [F5]" asks before the order is written: the refusals and questions of the checks
// (a refusal of the plan brings its page to the front through `mostraPlano`), and for an order
// "Faturado" the manager's release of each limit passed, its refusals and the confirmation.
// The sales session to bill in when the save may go on; nothing (after saying why) otherwise.
std::optional<pedidos::SessaoVenda> confere_gravacao(QWidget* pai, const pedidos::Pedido& p, bool fatura,
                                                     const std::function<void()>& mostraPlano);
