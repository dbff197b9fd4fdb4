#pragma once

#include "sales/pedidos/relvenda.h"

#include <QString>
#include <QVariant>
#include <optional>

namespace report { class Document; }

// The printouts of a saved sales order, widget-free: which ones the settings show and offer
// after a save, the order read for them, their documents and the e-mail PDF. The screens print
// through sales/pedidos/ImpressaoPedido.h.
namespace pedidos {

enum class Impresso { A4, A4DuasVias, Matricial, MatricialDuasVias, Cupom, Romaneio, ReciboEntrega };

// The refusal when no order is chosen (no id, 0, or an order no longer there).
QString pedido_nao_escolhido();
// The order to print by its IDVENDA, or nothing when none is chosen.
std::optional<relvenda::Venda> pedido_para_imprimir(const QVariant& idvenda);

// The A4 order (`duas`: two copies a sheet, without the letterhead) and the packing list
// (`recibo`: the delivery receipt), with the settings' heading.
report::Document documento_a4(const relvenda::Venda& v, bool duas);
report::Document documento_romaneio(const relvenda::Venda& v, bool recibo);

// The printout V_IMPDIRETO_MOD names ("A4 - 1 via", "A4 - 2 vias", "Matricial - 1 via",
// "Matricial - 2 vias", "Cupom"; anything else the A4 order in one copy).
Impresso impresso_direto(const QString& modelo);

// Whether "Gravar [F5]" offers to print the order (V_IMPDIRETO is "S"), and which printout.
bool imprime_ao_gravar();
Impresso impresso_ao_gravar();

// Whether the settings show each order printout of the menu (V_MOD_A1, V_MOD_A2, V_MOD_MAT1,
// V_MOD_MAT2, V_MOD_CUPOM not "N"; the packing list and the delivery receipt always).
bool impresso_visivel(Impresso qual);

// Registered at start-up: the A4 order in one copy as the PDF of the order's e-mail ("venda").
void registra_impressao_pedido();

} // namespace pedidos
