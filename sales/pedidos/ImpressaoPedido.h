#pragma once

#include "sales/pedidos/impressao_pedido.h"

#include <QVariant>
#include <functional>

class QMenu;
class QWidget;

// Printing a saved sales order from the editor's "Imprimir" menu, the save and the order desk.
// An order not chosen (no id, or 0) gets "Selecione um pedido para poder imprimir!" and nothing
// prints.
namespace pedidos {

// Prints one printout of the order: the A4 ones, the delivery receipt and the packing list in
// the preview (`direta`: the A4 ones straight to the printer), the 80-column order through the
// text printer, the coupon to the device of config.ini [geral] portaimp. Errors are shown.
void imprime_pedido(Impresso qual, const QVariant& idvenda, QWidget* parent = nullptr, bool direta = false);

// After "Gravar [F5]": when V_IMPDIRETO is "S" asks "Deseja imprimir o pedido de venda?" and on
// "Sim" prints the order by V_IMPDIRETO_MOD, the A4 ones straight to the printer.
void imprime_apos_gravar(const QVariant& idvenda, QWidget* parent = nullptr);

// The drop-down of "Imprimir" (`pmRECIBO`): "Menu Impressão", the five order printouts the
// settings show, "Romaneio" and "Recibo de Entrega"; each prints the order `idvenda` gives.
QMenu* menu_impressao(QWidget* parent, std::function<QVariant()> idvenda);

} // namespace pedidos
